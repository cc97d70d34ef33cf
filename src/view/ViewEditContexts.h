#pragma once
// What the view's editing commands ask of the contexts the tools give it: the trim family
// (trim, chamfer, fillet), which keep their settings for the life of the window. The tools
// build them (CSketcherFactory::CreateEditContext); the commands reach them through these.

#include "geometry/Fixed.h"
#include "view/ViewFillet.h"
#include "view/ViewTools.h"

class CKVShape;
class CObList;

class CViewTrimContext : public CViewEditContext {
 public:
  // 0 automatic trim, 1 manual trim, 2 no trim.
  int mode = 0;

  // Exactly two unlocked plain lines, first and last of the list, whose lines cross; the
  // crossing lies on (the bounds of) one of them, or with `strict` on both.
  virtual bool CheckSelection(const CObList& selection, bool strict) = 0;
  // Each line cut at the crossing by the mode; the pieces split off are kept for the caller.
  virtual void TrimBothLines() = 0;

  CKVShape* FirstLine() const { return m_lines[0]; }
  CKVShape* SecondLine() const { return m_lines[1]; }
  // The line split off the first (0) or second (1) line, or null; the caller takes it.
  CKVShape* TakePiece(int i) {
    CKVShape* piece = m_pieces[i];
    m_pieces[i] = nullptr;
    return piece;
  }
  const LongPoint& Intersection() const { return m_intersection; }

 protected:
  CKVShape* m_lines[2] = {};
  LongPoint m_intersection;
  CKVShape* m_pieces[2] = {};
};

class CViewChamferContext : public CViewTrimContext {
 public:
  Fixed lengths[2] = {Fixed(18), Fixed(18)};

  // Two lines that cross, and the end of each that stays.
  virtual bool FindChamferEnds(const CObList& selection) = 0;
  // The bevel between the lines (owned by the caller), the lines trimmed to it; null, and
  // nothing changed, when a length does not fit on its line.
  virtual CKVShape* MakeChamfer() = 0;
};

// The fillet command's side of the fillet context (its chosen arc goes through the view's
// ApplyFillet and the interface it asks for).
class CViewFilletCommandContext : public CViewFilletContext {
 public:
  int mode = 0;
  Fixed radius = Fixed(18);
  bool smallerArc = true;

  // No candidates shown and two crossing lines selected.
  virtual bool CanFillet(const CObList& selection) = 0;
  // 0 no candidate, n > 0 one (index n - 1), -1 several.
  virtual int BuildCandidates() = 0;
  // The candidate a click picks, or -1.
  virtual int FindCandidateAt(const LongPoint& point) const = 0;
  virtual bool CandidatesShown() const = 0;
  virtual void SetCandidatesShown(bool shown) = 0;
};
