#pragma once
// An outline edge: one piece of a shape's outline. CEdge is the straight edge and the base of
// the arc and Bezier edges; callers never ask which kind they hold except through the kind
// field, so every operation is virtual.
//
// Splitting two edges at a crossing answers a verdict for the vertex of an outline that
// touches the other edge: the two edges meeting at that vertex are split in succession, and a
// process-wide memory between the two calls tells whether the outline turned back (-1) or
// passed through (1). Only the user-interface thread uses edges.

#include "geometry/Fixed.h"
#include "platform/base/Object.h"
#include "platform/base/Rect.h"
#include "platform/files/Collections.h"
#include "shapes/Forward.h"

class CEdge : public CObject {
  DECLARE_SERIAL(CEdge)

 public:
  enum : SHORT { kindLine = 0, kindArc = 1, kindBezier = 2 };

  // A straight edge from (0, 0) to (0, 0).
  CEdge();
  CEdge(const LongPoint& start, const LongPoint& end, SHORT kind = kindLine);
  ~CEdge() override;

  // Kind, start, end; the subclasses append their fields.
  void Serialize(CArchive& ar) override;

  // Summed over a closed outline: its signed area in the unit of the ratio (document units
  // per Fixed unit, numerator over denominator).
  virtual double GetAreaTerm(const LongRatio& unitRatio) const;
  virtual void Draw(CDrawContext* dc) const;
  // On the edge within the coincidence tolerance, ends included.
  virtual bool ContainsPoint(const LongPoint& p) const;
  virtual bool HitTest(POINT devicePoint, const CMapper* mapper) const;
  // The foot of the perpendicular from the point; false when it cannot be computed.
  virtual bool ProjectPoint(const LongPoint& p, LongPoint& out) const;
  virtual LongPoint GetMidpoint() const;
  // A new shape of the edge, owned by the caller, with the default pen and no fill; a straight
  // edge gives an unconstrained line.
  virtual CKVShape* CreateShape() const;
  virtual CEdge* Clone() const;
  virtual void Reverse();
  virtual LongRect GetBounds() const;
  virtual void Offset(const LongPoint& delta);
  virtual bool IsEqual(const CEdge* other) const;
  // Splits this edge and the other at their crossing: the pieces from the crossing to the
  // old ends go to the tail of the lists (when given) and the edges end at the crossing. The
  // result is 2 when both were cut, else 0, 1 or the verdict -1 / 1 of the crossing memory.
  virtual int SplitAtIntersection(CEdge* other, CEdgeList* listThis, CEdgeList* listOther, bool swapped);
  // Takes the other edge's end when it continues this one straight on, horizontally or
  // vertically.
  virtual bool JoinCollinear(const CEdge* other);
  virtual void Rotate(Fixed angle, const LongPoint& pivot);
  // MulDiv by the ratio, then, when the factor is not 0, times the factor.
  virtual void Scale(const LongRatio& ratio, double factor);
  virtual void Resize(const LongRect& from, const LongRect& to);
  virtual void Mirror(const LongPoint& a, const LongPoint& b);
  // About the axis whose doubled position is `sums` (x for a horizontal flip, y for a vertical).
  virtual void Flip(bool vertical, const LongPoint& sums);
  virtual bool FindPointInRect(LongPoint& out, const LongRect& rect) const;
  virtual int GetNumPoints() const;
  // 0 the start, 1 the end; any other index the zero point.
  virtual LongPoint GetPoint(int index) const;
  virtual void SetPoint(int index, const LongPoint& p);

  // Forgets the first half of a pending crossing test (before each run of tests).
  static void ResetCrossingMemory();

  SHORT m_nKind;
  LongPoint m_ptEnd;
  LongPoint m_ptStart;
  LONG m_nWorkIndex;  // the list owner's scratch value; -1 when made
};

// A list of edges as shapes and editing contexts keep them; whoever holds the list deletes
// the edges in it.
class CEdgeList : public CTypedPtrList<CObList, CEdge*> {
 public:
  CEdgeList() = default;
};
