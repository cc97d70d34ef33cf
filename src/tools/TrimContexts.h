#pragma once
// Trim, chamfer and fillet of two straight lines at the crossing of their lines. The drawing
// view owns one context of each kind for its lifetime, so the settings last as long as the
// window.

#include <memory>

#include "geometry/Fixed.h"

class CDrawContext;
class CKVArcShape;
class CKVShape;
class CObList;

class CTrimContext {
 public:
  CTrimContext() = default;
  CTrimContext(const CTrimContext&) = delete;
  CTrimContext& operator=(const CTrimContext&) = delete;
  // Deletes the pieces nobody took.
  virtual ~CTrimContext();

  // 0 automatic trim, 1 manual trim, 2 no trim (trim itself uses 0 and 1).
  int mode = 0;

  // Exactly two shapes, first and last of the list, both unlocked and of exactly the plain
  // line class, whose infinite lines cross: the lines, their ends (A1, B1, A2, B2) and the
  // crossing are kept.
  bool FindTwoLines(const CObList& selection, LongPoint ends[4]);
  // FindTwoLines, and the crossing lies within the bounds of one of the lines (a flat bound
  // widened by one raw unit across the line), or with `strict` within both.
  bool CheckSelection(const CObList& selection, bool strict);
  // Cuts the line at the foot P of the cut point Q on it. With `extend` a foot beyond the
  // line moves its nearer end there. Mode 1 splits the line at P (unless P is an end); mode 0
  // moves the end the rule picks (0: |A - C| < |A - P|, 1: |A - C| < |B - C|,
  // 2: |A - P| < |B - P| moves A, else B; rule 2 splits on equal distances); mode 2 changes
  // nothing. Returns the piece split off (owned by the caller), or null.
  CKVShape* TrimLineAt(const LongPoint& c, const LongPoint& q, CKVShape* line, bool extend, int rule);
  // Both lines cut at the crossing by the mode (rule 2); the pieces are kept for the caller.
  void TrimBothLines();

  CKVShape* FirstLine() const { return m_lines[0]; }
  CKVShape* SecondLine() const { return m_lines[1]; }
  const LongPoint& Intersection() const { return m_intersection; }
  // The line split off the first (0) or second (1) line, or null; the caller takes it.
  CKVShape* TakePiece(int i);

 protected:
  void SetPiece(int i, CKVShape* piece);

  CKVShape* m_lines[2] = {};  // not owned
  LongPoint m_intersection;
  LongPoint m_ends[4];
  CKVShape* m_pieces[2] = {};  // owned until taken
};

class CChamferContext : public CTrimContext {
 public:
  Fixed lengths[2] = {Fixed(18), Fixed(18)};

  // Two lines that cross, and the end of each that stays: the one farther from the crossing.
  bool FindChamferEnds(const CObList& selection);
  // The bevel between the lines (owned by the caller), with the first line's pen, the lines
  // trimmed to it; null, and nothing changed, when a length does not fit on its line.
  CKVShape* MakeChamfer();
  const LongPoint& KeptEnd(int i) const { return m_kept[i]; }

 private:
  LongPoint m_kept[2];
};

class CFilletContext : public CTrimContext {
 public:
  CFilletContext();
  ~CFilletContext() override;

  Fixed radius = Fixed(18);
  bool smallerArc = true;

  // No candidates shown and two crossing lines selected.
  bool CanFillet(const CObList& selection);
  // The arcs of the usable corners: 0 none, n > 0 exactly one (slot n - 1), -1 several.
  int BuildCandidates();
  // The slot of the first candidate whose centre sees the point without crossing a line,
  // or -1.
  int FindCandidateAt(const LongPoint& point) const;
  // Keeps candidate `index` (returned, owned by the caller), drops the others and trims both
  // lines at their tangent points; the pieces trimming split off wait in TakePiece. Null when
  // there is no such candidate.
  CKVShape* ChooseCandidate(int index);
  // Each candidate with its handles.
  void DrawCandidates(CDrawContext& dc);
  // Drops the candidates and clears the shown flag.
  void DeleteCandidates();

  bool CandidatesShown() const { return m_shown; }
  void SetCandidatesShown(bool shown) { m_shown = shown; }
  const CKVArcShape* Candidate(int i) const { return m_candidates[i].get(); }

 private:
  // The arc tangent to both lines in the corner of the arms E1 (other end F1) and E2 (F2),
  // or null when the geometry leaves the coordinate range.
  std::unique_ptr<CKVArcShape> MakeCandidate(const LongPoint& e1, const LongPoint& f1, const LongPoint& e2,
                                              const LongPoint& f2) const;

  std::unique_ptr<CKVArcShape> m_candidates[4];
  bool m_shown = false;
};
