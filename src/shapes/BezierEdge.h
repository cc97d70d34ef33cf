#pragma once
// The outline edge of one cubic Bezier segment: the pieces of Bezier and spline shapes and of
// smoothed polygons. Its two control points move with it; intersection, containment,
// projection and the midpoint are those of its chord from start to end.

#include "shapes/Edge.h"

class CBezierEdge : public CEdge {
  DECLARE_SERIAL(CBezierEdge)

 public:
  // All zero.
  CBezierEdge();
  CBezierEdge(const LongPoint& start, const LongPoint& control1, const LongPoint& control2, const LongPoint& end);
  ~CBezierEdge() override;

  // The edge's form, then the two controls.
  void Serialize(CArchive& ar) override;

  // The chord's term and the area between the curve and its chord.
  double GetAreaTerm(const LongRatio& unitRatio) const override;
  void Draw(CDrawContext* dc) const override;
  bool HitTest(POINT devicePoint, const CMapper* mapper) const override;
  // Belongs with the edge conversions; null until they exist.
  CKVShape* CreateShape() const override;
  CEdge* Clone() const override;
  // Also swaps the controls.
  void Reverse() override;
  // The control polygon's bounds.
  LongRect GetBounds() const override;
  void Offset(const LongPoint& delta) override;
  bool IsEqual(const CEdge* other) const override;
  // Never joined.
  bool JoinCollinear(const CEdge* other) override;
  void Rotate(Fixed angle, const LongPoint& pivot) override;
  void Scale(const LongRatio& ratio, double factor) override;
  void Mirror(const LongPoint& a, const LongPoint& b) override;
  void Flip(bool vertical, const LongPoint& sums) override;
  int GetNumPoints() const override;
  // 2 and 3 are the controls next to the start and to the end.
  LongPoint GetPoint(int index) const override;
  void SetPoint(int index, const LongPoint& p) override;

  LongPoint m_ptControl1;  // next to the start
  LongPoint m_ptControl2;  // next to the end
};
