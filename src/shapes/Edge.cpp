/*
 * Implements the straight edge and the behaviour that curved edges build on: two ends that
 * transforms change in place. Side and containment tests turn the point about the line's start
 * until the line is horizontal, then compare plain coordinates. SplitAtIntersection shortens an
 * edge at the crossing and hands the remainder to a list. It also keeps a side verdict between
 * calls in one variable shared by all edges, so ResetCrossingMemory must separate independent
 * series of tests.
 */
#include "shapes/Edge.h"

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "render/DrawContext.h"
#include "shapes/ArcEdge.h"
#include "shapes/BezierEdge.h"
#include "shapes/ShapeMeasures.h"

IMPLEMENT_SERIAL(CEdge, CObject, 1)

namespace {

// The side verdict of the first of two successive crossing tests; 0 when none is pending.
SHORT g_crossingMemory = 0;

int Sign(std::int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Which side of the other edge's line the point lies on, measured across that line.
int SideOfLine(const LongPoint& p, const CEdge& line) {
  // After the turn the line is horizontal, so the sign of the height difference is the side, with
  // 0 on the line itself.
  const Fixed angle = AngleOfVector(line.m_ptEnd - line.m_ptStart);
  const LongPoint turned = RotatePoint(p, -angle, line.m_ptStart);
  return Sign((turned.y - line.m_ptStart.y).Raw());
}

LongRect GrownBounds(const CEdge& edge) {
  LongRect r = MakeLongRect(edge.m_ptStart, edge.m_ptEnd);
  // A negative inset grows the box by one raw unit per side; a horizontal or vertical edge would
  // otherwise have no height or width.
  r.Inset(Fixed::FromRaw(-1), Fixed::FromRaw(-1));
  return r;
}

Fixed MulDivFixed(Fixed v, std::int32_t numerator, std::int32_t denominator) {
  return Fixed::FromRaw(MulDiv(v.Raw(), numerator, denominator));
}

}  // namespace

CEdge::CEdge() : CEdge(LongPoint(), LongPoint(), kindLine) {}

CEdge::CEdge(const LongPoint& start, const LongPoint& end, SHORT kind)
    : m_nKind(kind), m_ptEnd(end), m_ptStart(start), m_nWorkIndex(-1) {}

CEdge::~CEdge() = default;

void CEdge::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_nKind << m_ptStart << m_ptEnd;
  else
    ar >> m_nKind >> m_ptStart >> m_ptEnd;
}

double CEdge::GetAreaTerm(const LongRatio& unitRatio) const { return ChordAreaTerm(unitRatio, m_ptStart, m_ptEnd); }

void CEdge::Draw(CDrawContext* dc) const { dc->Line(m_ptStart, m_ptEnd, 0, 0, 0); }

bool CEdge::ContainsPoint(const LongPoint& p) const {
  LongPoint foot;
  if (!PerpendicularFoot(p, m_ptStart, m_ptEnd, foot) || !PointsCoincide(foot, p)) return false;
  // The point is on the infinite line by now; the turn reduces lying between the ends to an x
  // range. An edge from (0,0) to (30,40) ends at (50,0), and (15,20) turns to (25,0), which is
  // inside.
  const Fixed angle = AngleOfVector(m_ptEnd - m_ptStart);
  const LongPoint pTurned = RotatePoint(p, -angle, m_ptStart);
  const LongPoint endTurned = RotatePoint(m_ptEnd, -angle, m_ptStart);
  return m_ptStart.x <= pTurned.x && pTurned.x <= endTurned.x;
}

bool CEdge::HitTest(POINT devicePoint, const CMapper* mapper) const {
  const CPoint end = mapper->ToDevicePoint(m_ptEnd);
  const CPoint start = mapper->ToDevicePoint(m_ptStart);
  return HitLineSegment(devicePoint.x, devicePoint.y, start.x, start.y, end.x, end.y, 1, 0);
}

bool CEdge::ProjectPoint(const LongPoint& p, LongPoint& out) const {
  return PerpendicularFoot(p, m_ptStart, m_ptEnd, out);
}

LongPoint CEdge::GetMidpoint() const {
  return LongPoint((m_ptStart.x + m_ptEnd.x) >> 1, (m_ptStart.y + m_ptEnd.y) >> 1);
}

// Edges become shapes once the shapes they become exist.
CKVShape* CEdge::CreateShape() const { return nullptr; }

CEdge* CEdge::Clone() const { return new CEdge(m_ptStart, m_ptEnd, kindLine); }

void CEdge::Reverse() { std::swap(m_ptStart, m_ptEnd); }

LongRect CEdge::GetBounds() const { return MakeLongRect(m_ptStart, m_ptEnd); }

void CEdge::Offset(const LongPoint& delta) {
  m_ptStart += delta;
  m_ptEnd += delta;
}

bool CEdge::IsEqual(const CEdge* other) const {
  return m_nKind == other->m_nKind && m_ptStart == other->m_ptStart && m_ptEnd == other->m_ptEnd;
}

int CEdge::SplitAtIntersection(CEdge* other, CEdgeList* listThis, CEdgeList* listOther, bool swapped) {
  // An arc splits itself against straight edges. The class decides, not the kind value, which
  // a damaged file may give any edge: the call must not go back and forth.
  if (other->IsKindOf(RUNTIME_CLASS(CArcEdge))) return other->SplitAtIntersection(this, listOther, listThis, true);
  if (other->m_nKind == kindBezier || other->IsKindOf(RUNTIME_CLASS(CBezierEdge))) return 0;
  (void)swapped;

  if (PointsCoincide(m_ptStart, other->m_ptStart) || PointsCoincide(m_ptStart, other->m_ptEnd) ||
      PointsCoincide(m_ptEnd, other->m_ptStart) || PointsCoincide(m_ptEnd, other->m_ptEnd))
    return 0;

  LongRect common;
  if (!IntersectLongRects(GrownBounds(*this), GrownBounds(*other), common)) return 0;
  LongPoint x;
  if (!IntersectLines(m_ptStart, m_ptEnd, other->m_ptStart, other->m_ptEnd, x)) return 0;
  // The crossing belongs to the infinite lines; lying in both boxes puts it on both edges.
  if (!common.Contains(x)) return 0;

  int side = 0;
  bool thisSplit = false;
  if (PointsCoincide(x, m_ptStart)) {
    side = SideOfLine(m_ptEnd, *other);
  } else if (PointsCoincide(x, m_ptEnd)) {
    side = SideOfLine(m_ptStart, *other);
  } else {
    thisSplit = true;
    // Without a list the crossing is only counted and the edge stays whole. With one, this edge
    // keeps start to x and the list gets the rest.
    if (listThis) {
      listThis->AddTail(new CEdge(x, m_ptEnd));
      m_ptEnd = x;
    }
  }

  bool otherSplit = false;
  if (!PointsCoincide(x, other->m_ptStart) && !PointsCoincide(x, other->m_ptEnd)) {
    otherSplit = true;
    if (listOther) {
      listOther->AddTail(new CEdge(x, other->m_ptEnd));
      other->m_ptEnd = x;
    }
  }

  const int count = (thisSplit ? 1 : 0) + (otherSplit ? 1 : 0);
  if (count == 2) return 2;
  // A chain that meets the other edge at a corner is tested twice, once per adjoining edge. The
  // first call stores its side and returns 1. The second returns 1 if its edge lies on the
  // opposite side, making 2 as for a plain crossing, or -1 on the same side, cancelling a mere
  // touch to 0.
  if (g_crossingMemory != 0) {
    const SHORT first = g_crossingMemory;
    g_crossingMemory = 0;
    return first == side ? -1 : 1;
  }
  g_crossingMemory = static_cast<SHORT>(side);
  return count;
}

bool CEdge::JoinCollinear(const CEdge* other) {
  // Only axis-parallel edges are joined, where equal coordinates prove a common line: (0,0)-(10,0)
  // and (10,0)-(25,0) become (0,0)-(25,0).
  if (other->m_nKind != kindLine || other->m_ptStart != m_ptEnd) return false;
  const bool vertical = m_ptStart.x == m_ptEnd.x && m_ptEnd.x == other->m_ptEnd.x;
  const bool horizontal = m_ptStart.y == m_ptEnd.y && m_ptEnd.y == other->m_ptEnd.y;
  if (!vertical && !horizontal) return false;
  m_ptEnd = other->m_ptEnd;
  return true;
}

void CEdge::Rotate(Fixed angle, const LongPoint& pivot) {
  m_ptStart = RotatePoint(m_ptStart, angle, pivot);
  m_ptEnd = RotatePoint(m_ptEnd, angle, pivot);
}

void CEdge::Scale(const LongRatio& ratio, double factor) {
  for (LongPoint* p : {&m_ptStart, &m_ptEnd}) {
    p->x = MulDivFixed(p->x, ratio.numerator, ratio.denominator);
    p->y = MulDivFixed(p->y, ratio.numerator, ratio.denominator);
    // A factor of 0 means that only the ratio applies.
    if (factor != 0.0) p->Scale(factor);
  }
}

void CEdge::Resize(const LongRect& from, const LongRect& to) {
  const std::int32_t fromWidth = from.Width().Raw(), fromHeight = from.Height().Raw();
  const std::int32_t toWidth = to.Width().Raw(), toHeight = to.Height().Raw();
  // The virtual point access lets a Bezier edge's controls move too. With x going from 0..100 to
  // 50..250, 25 becomes 25 * 200 / 100 + 50 = 100. The source width and height are divisors and
  // must not be 0.
  for (int i = 0; i < GetNumPoints(); ++i) {
    const LongPoint p = GetPoint(i);
    SetPoint(i, LongPoint(MulDivFixed(p.x - from.left, toWidth, fromWidth) + to.left,
                          MulDivFixed(p.y - from.top, toHeight, fromHeight) + to.top));
  }
}

void CEdge::Mirror(const LongPoint& a, const LongPoint& b) {
  for (LongPoint* p : {&m_ptStart, &m_ptEnd}) {
    LongPoint foot;
    // Twice the way to the foot lands equally far beyond the axis: (2,5) across the x axis has
    // foot (2,0) and goes to (2,-5). Without a foot the point stays.
    if (PerpendicularFoot(*p, a, b, foot)) *p += (foot - *p) << 1;
  }
}

void CEdge::Flip(bool vertical, const LongPoint& sums) {
  for (LongPoint* p : {&m_ptStart, &m_ptEnd}) {
    // Each sum is twice the axis position, such as left + right of a box: with 10 + 110, x = 30
    // becomes 90.
    if (vertical)
      p->y = sums.y - p->y;
    else
      p->x = sums.x - p->x;
  }
}

bool CEdge::FindPointInRect(LongPoint& out, const LongRect& rect) const {
  for (const LongPoint& p : {m_ptStart, m_ptEnd}) {
    if (rect.Contains(p)) {
      out = p;
      return true;
    }
  }
  return false;
}

int CEdge::GetNumPoints() const { return 2; }

LongPoint CEdge::GetPoint(int index) const {
  switch (index) {
    case 0: return m_ptStart;
    case 1: return m_ptEnd;
    default: return LongPoint();
  }
}

void CEdge::SetPoint(int index, const LongPoint& p) {
  if (index == 0)
    m_ptStart = p;
  else if (index == 1)
    m_ptEnd = p;
}

void CEdge::ResetCrossingMemory() { g_crossingMemory = 0; }
