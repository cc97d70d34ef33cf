#pragma once
// Trim, chamfer and fillet of two straight lines at the crossing of their lines.

#include <memory>

#include "view/ViewEditContexts.h"

class CKVArcShape;

// Two unlocked shapes of exactly the plain line class, first and last of the list, whose
// infinite lines cross: the lines, their ends (A1, B1, A2, B2) and the crossing.
bool FindTwoLines(const CObList& selection, CKVShape* lines[2], LongPoint ends[4], LongPoint& crossing);

// Cuts the line at the foot P of the cut point Q on it. With `extend` a foot beyond the line
// moves its nearer end there. Mode 1 splits the line at P; mode 0 moves the end the rule picks
// (0: |A - C| < |A - P|, 1: |A - C| < |B - C|, 2: |A - P| < |B - P| moves A, else B; rule 2
// splits on equal distances); mode 2 changes nothing. The piece split off, or null.
CKVShape* TrimLineAt(int mode, const LongPoint& c, const LongPoint& q, CKVShape* line, bool extend, int rule);

// What the three contexts share: the two lines, the crossing and the pieces.
template <class Base>
class CTrimOperations : public Base {
 public:
  ~CTrimOperations() override {
    for (CKVShape*& piece : this->m_pieces) DeletePiece(piece);
  }
  bool FindTwoLines(const CObList& selection, LongPoint ends[4]) {
    return ::FindTwoLines(selection, this->m_lines, ends, this->m_intersection);
  }
  bool CheckSelection(const CObList& selection, bool strict) override;
  void TrimBothLines() override {
    for (int i = 0; i < 2; ++i) {
      DeletePiece(this->m_pieces[i]);
      this->m_pieces[i] = TrimLineAt(this->mode, this->m_intersection, this->m_intersection, this->m_lines[i], false, 2);
    }
  }

 protected:
  static void DeletePiece(CKVShape*& piece);
};

class CTrimContext : public CTrimOperations<CViewTrimContext> {};

class CChamferContext : public CTrimOperations<CViewChamferContext> {
 public:
  bool FindChamferEnds(const CObList& selection) override;
  CKVShape* MakeChamfer() override;
  const LongPoint& KeptEnd(int i) const { return m_kept[i]; }

 private:
  LongPoint m_kept[2];
};

class CFilletContext : public CViewFilletCommandContext {
 public:
  ~CFilletContext() override;
  bool CanFillet(const CObList& selection) override;
  int BuildCandidates() override;
  int FindCandidateAt(const LongPoint& point) const override;
  CKVShape* GetLine(int index) override { return index == 0 || index == 1 ? m_lines[index] : nullptr; }
  CKVShape* ChooseCandidate(int index, CKVShape* pieces[2]) override;
  bool CandidatesShown() const override { return m_shown; }
  void SetCandidatesShown(bool shown) override { m_shown = shown; }
  void DrawCandidates(CDrawContext& dc) override;
  void DropCandidates() override;

  const CKVArcShape* Candidate(int i) const { return m_candidates[i].get(); }

 private:
  // The arc tangent to both lines in the corner of the arms E1 (other end F1) and E2 (F2),
  // or null when the geometry leaves the coordinate range.
  std::unique_ptr<CKVArcShape> MakeCandidate(const LongPoint& e1, const LongPoint& f1, const LongPoint& e2,
                                              const LongPoint& f2) const;

  CKVShape* m_lines[2] = {};
  LongPoint m_intersection;
  LongPoint m_ends[4];
  std::unique_ptr<CKVArcShape> m_candidates[4];
  bool m_shown = false;
};
