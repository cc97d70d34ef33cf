// Outline edges turned back into shapes of their own: a straight edge becomes a line, an arc
// edge an arc shape, a Bezier edge a four-point Bezier shape. Breaking shapes into pieces and
// building shapes from edge chains go through these. The arc edge's share of an enclosed area
// is measured through its arc shape.

#include <memory>

#include "geometry/Angles.h"
#include "shapes/ArcEdge.h"
#include "shapes/BezierEdge.h"
#include "shapes/Edge.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/ShapeMeasures.h"

CKVShape* CEdge::CreateShape() const {
  auto line = std::make_unique<CKVLineShape>(m_ptStart, m_ptEnd, 0);
  line->UpdateExtent();
  return line.release();
}

CKVShape* CArcEdge::CreateShape() const {
  const bool circular = m_ptRadii.x == m_ptRadii.y;
  auto arc = std::make_unique<CKVArcShape>(circular ? CKVArcShape::methodRadius : CKVArcShape::methodElliptical);
  arc->SetShapePoint(0, m_ptCentre);
  arc->SetShapePoint(1, m_ptStart);
  arc->SetShapePoint(2, m_ptEnd);
  if (!circular) {
    arc->SetShapePoint(3, m_ptCentre + RotateVector(m_ptRadii, m_rotation));
    arc->SetRotation(m_rotation);
  }
  arc->SetDirection(m_nDirection);
  arc->UpdateExtent();
  return arc.release();
}

CKVShape* CBezierEdge::CreateShape() const {
  auto curve = std::make_unique<CKVBezierShape>(4);
  const LongPoint points[4] = {m_ptStart, m_ptControl1, m_ptControl2, m_ptEnd};
  for (int i = 0; i < 4; ++i) curve->SetShapePoint(i, points[i]);
  curve->UpdateExtent();
  return curve.release();
}

double CArcEdge::GetAreaTerm(const LongRatio& unitRatio) const {
  double cx, cy, sx, sy, ex, ey, mx, my;
  PointToUnits(unitRatio, m_ptCentre, cx, cy);
  PointToUnits(unitRatio, m_ptStart, sx, sy);
  PointToUnits(unitRatio, m_ptEnd, ex, ey);
  PointToUnits(unitRatio, GetMidpoint(), mx, my);
  // The side of the chord the arc bulges to.
  const double side = (my + sy) * (mx - sx) + (ey + my) * (ex - mx) + (ey + sy) * (sx - ex);
  const double sign = side >= 0.0 ? 1.0 : -1.0;
  const std::unique_ptr<CKVShape> arc(CreateShape());
  const double pie = arc->GetArea(unitRatio);
  return ((cy + sy) * (cx - sx) + 2.0 * sign * pie + (ex - cx) * (cy + ey)) / 2.0;
}
