/*
 * Keeps a cubic curve as a straight edge plus two control points and leaves to CEdge whatever the
 * ends alone decide. Area, drawing and hit testing use all four points. Transforms treat the
 * controls as the ends of a temporary CEdge, so both pairs go through the same arithmetic. Resize
 * is inherited and reaches the controls through GetNumPoints, GetPoint and SetPoint, which must
 * therefore agree on the indices.
 */
#include "shapes/BezierEdge.h"

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "render/DrawContext.h"
#include "render/DrawPrim.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/ShapeMeasures.h"

IMPLEMENT_SERIAL(CBezierEdge, CEdge, 1)

CBezierEdge::CBezierEdge() : CBezierEdge(LongPoint(), LongPoint(), LongPoint(), LongPoint()) {}

CBezierEdge::CBezierEdge(const LongPoint& start, const LongPoint& control1, const LongPoint& control2,
                         const LongPoint& end)
    : CEdge(start, end, kindBezier), m_ptControl1(control1), m_ptControl2(control2) {}

CBezierEdge::~CBezierEdge() = default;

void CBezierEdge::Serialize(CArchive& ar) {
  // The kind and the ends come first in both directions; reading in another order would assign the
  // wrong values.
  CEdge::Serialize(ar);
  if (ar.IsStoring())
    ar << m_ptControl1 << m_ptControl2;
  else
    ar >> m_ptControl1 >> m_ptControl2;
}

double CBezierEdge::GetAreaTerm(const LongRatio& unitRatio) const {
  return ChordAreaTerm(unitRatio, m_ptStart, m_ptEnd) +
         CKVPolygonShape::BezierSegmentArea(unitRatio, m_ptStart, m_ptControl1, m_ptControl2, m_ptEnd);
}

void CBezierEdge::Draw(CDrawContext* dc) const { dc->Bezier(m_ptStart, m_ptControl1, m_ptControl2, m_ptEnd, 0, 0); }

bool CBezierEdge::HitTest(POINT devicePoint, const CMapper* mapper) const {
  return CDrawPrim::HitBezier(mapper->ToDevicePoint(m_ptStart), mapper->ToDevicePoint(m_ptControl1),
                              mapper->ToDevicePoint(m_ptControl2), mapper->ToDevicePoint(m_ptEnd), devicePoint, 1);
}

// Bezier shapes of edges come with the edge conversions.
CKVShape* CBezierEdge::CreateShape() const { return nullptr; }

CEdge* CBezierEdge::Clone() const { return new CBezierEdge(m_ptStart, m_ptControl1, m_ptControl2, m_ptEnd); }

void CBezierEdge::Reverse() {
  CEdge::Reverse();
  // Each control must stay next to its own end; swapping only the ends would change the curve.
  std::swap(m_ptControl1, m_ptControl2);
}

LongRect CBezierEdge::GetBounds() const {
  LongRect bounds = MakeLongRect(m_ptStart, m_ptEnd);
  // A cubic lies inside the hull of its four points, so this box holds the curve but can be
  // larger. With ends (0,0) and (100,0) and controls (0,100) and (100,100) the curve reaches y =
  // 75, the box y = 100.
  bounds.Include(m_ptControl1);
  bounds.Include(m_ptControl2);
  return bounds;
}

void CBezierEdge::Offset(const LongPoint& delta) {
  CEdge::Offset(delta);
  m_ptControl1 += delta;
  m_ptControl2 += delta;
}

bool CBezierEdge::IsEqual(const CEdge* other) const {
  // The base compares kind and ends; the class is checked as well because the kind alone does not
  // prove that the cast is valid.
  if (!CEdge::IsEqual(other) || !other->IsKindOf(RUNTIME_CLASS(CBezierEdge))) return false;
  const auto* bezier = static_cast<const CBezierEdge*>(other);
  return bezier->m_ptControl1 == m_ptControl1 && bezier->m_ptControl2 == m_ptControl2;
}

bool CBezierEdge::JoinCollinear(const CEdge*) { return false; }

namespace {

// The controls go with the ends: the straight edge's transform, applied to the ends and to
// the controls as a second pair. The transform calls the straight edge's own operation.
template <class Transform>
void TransformBothPairs(CBezierEdge& edge, Transform transform) {
  CEdge controls(edge.m_ptControl1, edge.m_ptControl2);
  transform(static_cast<CEdge&>(edge));
  transform(controls);
  edge.m_ptControl1 = controls.m_ptStart;
  edge.m_ptControl2 = controls.m_ptEnd;
}

}  // namespace

void CBezierEdge::Rotate(Fixed angle, const LongPoint& pivot) {
  // The qualified call bypasses virtual dispatch; a plain pair.Rotate would come back here for the
  // edge itself and recurse without end.
  TransformBothPairs(*this, [&](CEdge& pair) { pair.CEdge::Rotate(angle, pivot); });
}

void CBezierEdge::Scale(const LongRatio& ratio, double factor) {
  TransformBothPairs(*this, [&](CEdge& pair) { pair.CEdge::Scale(ratio, factor); });
}

void CBezierEdge::Mirror(const LongPoint& a, const LongPoint& b) {
  TransformBothPairs(*this, [&](CEdge& pair) { pair.CEdge::Mirror(a, b); });
}

void CBezierEdge::Flip(bool vertical, const LongPoint& sums) {
  TransformBothPairs(*this, [&](CEdge& pair) { pair.CEdge::Flip(vertical, sums); });
}

int CBezierEdge::GetNumPoints() const { return 4; }

LongPoint CBezierEdge::GetPoint(int index) const {
  switch (index) {
    case 2: return m_ptControl1;
    case 3: return m_ptControl2;
    // Indices 0 and 1 are the ends; any other index gives a zero point.
    default: return CEdge::GetPoint(index);
  }
}

void CBezierEdge::SetPoint(int index, const LongPoint& p) {
  if (index == 2)
    m_ptControl1 = p;
  else if (index == 3)
    m_ptControl2 = p;
  else
    CEdge::SetPoint(index, p);
}
