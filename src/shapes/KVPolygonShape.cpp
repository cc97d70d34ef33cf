// The polygon shape's model: vertices and handles, edges, drawing, hit testing, smoothing, area
// and perimeter.

#include "shapes/KVPolygonShape.h"

#include <cmath>

#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/base/Exception.h"
#include "render/DrawContext.h"
#include "render/DrawPrim.h"
#include "shapes/BezierEdge.h"
#include "shapes/ShapeMeasures.h"

IMPLEMENT_SERIAL(CKVPolygonShape, CKVFillShape, 1)

CKVPolygonShape::CKVPolygonShape() : m_nKind(kindPolygon) {}

// A negative count gives an empty polygon instead of reaching SetSize.
CKVPolygonShape::CKVPolygonShape(LONG kind, int count, bool closed) : m_nKind(kind), m_bClosed(closed) {
  m_vertices.SetSize(count < 0 ? 0 : count);
}

CKVPolygonShape::~CKVPolygonShape() = default;

void CKVPolygonShape::SetClosed(bool closed) { m_bClosed = closed; }

bool CKVPolygonShape::IsClosed() const { return m_bClosed; }

LongRect CKVPolygonShape::CalcExtent() const {
  LongRect extent = CKVFillShape::CalcExtent();
  // A Bezier curve stays within the hull of its four points, so including the controls surely
  // covers the curve, though the extent can be larger than the drawn outline.
  for (const BezierSegment& segment : CurveSegments())
    for (const LongPoint& p : segment.p) extent.Include(p);
  return extent;
}

void CKVPolygonShape::InflateByPenWidth(LongRect& rect) const { InflateForPen(rect, PenModel::borderCentred); }

// ---- vertices and handles ----

int CKVPolygonShape::GetNumShapePoints() const { return Count(); }

LongPoint CKVPolygonShape::GetShapePoint(int index) const {
  if (index < 0 || index >= Count()) AfxThrowInvalidArgException();
  return m_vertices[index];
}

// Changes the vertex alone. The extent is not refreshed here, so a caller setting vertices has to
// call UpdateExtent afterwards, as CKVRectangle::MakePolygon does.
void CKVPolygonShape::SetShapePoint(int index, const LongPoint& point) {
  if (index < 0 || index >= Count()) AfxThrowInvalidArgException();
  m_vertices[index] = point;
}

int CKVPolygonShape::GetNumHandles() const {
  const int n = Count();
  // One handle per vertex plus one per edge, and an open outline has one edge fewer: four vertices
  // give 8 handles closed and 7 open.
  if (m_nKind == kindPolygon || m_nKind == kindParallel) return m_bClosed ? 2 * n : 2 * n - 1;
  return n;
}

// Handles from n upwards are edge midpoints, found by wrapping the index. With four vertices,
// handle 7 lies between vertices 7 % 4 = 3 and 8 % 4 = 0, on the closing edge. A negative index
// goes to GetShapePoint, which throws.
LongPoint CKVPolygonShape::GetHandle(int index) const {
  const int n = Count();
  if (index < n) return GetShapePoint(index);
  return MidPoint(GetShapePoint(index % n), GetShapePoint((index + 1) % n));
}

// ---- edges ----

int CKVPolygonShape::GetNumEdges() const {
  const int n = Count();
  const bool curve = m_nKind == kindSmoothed || m_nKind == kindSpline;
  // The curves need three vertices.
  if (n < (curve ? 3 : 2)) return 0;
  // An open spline has one edge per inner vertex, since its two end vertices have no curve turning
  // about them: five vertices give 3 edges open and 5 closed.
  if (m_nKind == kindSpline) return m_bClosed ? n : n - 2;
  return m_bClosed ? n : n - 1;
}

// Allocates a new edge on every successful call and keeps no pointer to it. An index outside the
// edges, or a kind without a case here, gives nullptr.
CEdge* CKVPolygonShape::CreateEdge(int index) const {
  if (index < 0 || index >= GetNumEdges()) return nullptr;
  const int n = Count();
  switch (m_nKind) {
    case kindFreehand:
    case kindPolygon: return new CEdge(m_vertices[index], m_vertices[(index + 1) % n]);
    case kindSpline: {
      const BezierSegment s = CurveSegments()[static_cast<std::size_t>(index)];
      return new CBezierEdge(s.p[0], s.p[1], s.p[2], s.p[3]);
    }
    case kindSmoothed: break;
    default: return nullptr;
  }
  // A smoothed polygon's edge takes its controls from the vertices around it alone, not from
  // the chain the drawn curve follows.
  if (!m_bClosed && index == 0) {
    // The range check above has already assured three vertices, so the chain has a first segment
    // to take.
    const BezierSegment s = CurveSegments().front();
    return new CBezierEdge(s.p[0], s.p[1], s.p[2], s.p[3]);
  }
  // The remainder of a negative number is negative in C++, so n is added before the second one:
  // with n = 4, the neighbour before vertex 0 is wrap(-1) = 3.
  const auto wrap = [n](int i) { return ((i % n) + n) % n; };
  const auto Q = [&](int i) {
    i = wrap(i);
    // The ends of an open polygon lack a neighbour on one side and stay where they are.
    if (!m_bClosed && (i == 0 || i == n - 1)) return m_vertices[i];
    return SplineVertexPoint(m_vertices[i], m_vertices[wrap(i - 1)], m_vertices[wrap(i + 1)]);
  };
  // Edges of a closed polygon start one vertex later than their index. With n = 4, edge 0 runs
  // from Q(1) to Q(2) and edge 3 from Q(0) to Q(1).
  const int from = m_bClosed ? index + 1 : index;
  LongPoint unused, control1, control2;
  // The order of the two calls matters: the control found after the start point is passed to the
  // second call as the point before the end. The last edge of an open polygon has no vertex beyond
  // it, where Q would wrap to vertex 0, so its second control is the end point itself.
  SmoothVertex(Q(from - 1), Q(from), Q(from + 1), unused, control1);
  const bool lastOpen = !m_bClosed && index == n - 2;
  if (lastOpen)
    control2 = Q(from + 1);
  else
    SmoothVertex(control1, Q(from + 1), Q(from + 2), control2, unused);
  return new CBezierEdge(Q(from), control1, control2, Q(from + 1));
}

// ---- drawing and hit testing ----

void CKVPolygonShape::Draw(CDrawContext* dc) {
  DrawFill(dc);
  dc->SetPen(m_pen);
  DrawShape(dc);
}

void CKVPolygonShape::DrawSegments(CDrawContext* dc, const std::vector<BezierSegment>& segments, bool closed) {
  if (segments.empty()) return;
  if (closed) dc->MoveTo(segments.front().p[0]);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const BezierSegment& s = segments[i];
    // Only the first segment of an open outline gets a start mark and only the last an end mark; a
    // single segment gets both.
    const int startMark = !closed && i == 0 ? kPenMark : 0;
    const int endMark = !closed && i + 1 == segments.size() ? kPenMark : 0;
    dc->Bezier(s.p[0], s.p[1], s.p[2], s.p[3], startMark, endMark);
  }
}

void CKVPolygonShape::DrawShape(CDrawContext* dc) {
  switch (m_nKind) {
    case kindFreehand:
    case kindPolygon:
    case kindParallel: dc->Polygon(m_vertices.GetData(), Count(), m_bClosed, kPenMark, kPenMark); break;
    case kindSmoothed:
    case kindSpline: DrawSegments(dc, CurveSegments(), m_bClosed); break;
    default: break;
  }
}

void CKVPolygonShape::DrawHandles(CDrawContext* dc) {
  const int n = Count();
  for (int i = 0; i < n; ++i) dc->DrawHandle(m_vertices[i], m_bLocked);
  // The curve does not pass through a spline's vertices, so thin connecting lines show which
  // vertices shape it.
  if (m_nKind == kindSpline && n > 0) {
    dc->MoveTo(m_vertices[0]);
    for (int i = 1; i < n; ++i) dc->LineTo(m_vertices[i], 0, 0, 0);
    if (m_bClosed) dc->LineTo(m_vertices[0], 0, 0, 0);
  }
  if (m_nKind == kindPolygon || m_nKind == kindParallel)
    for (int i = n; i < GetNumHandles(); ++i) dc->DrawHandle(GetHandle(i), m_bLocked);
}

int CKVPolygonShape::HitSegment(const std::vector<BezierSegment>& segments, POINT devicePoint, const CMapper* mapper,
                                int width) {
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const BezierSegment& s = segments[i];
    // Tested in device pixels, the unit of the width. Where segments overlap, the earliest in
    // drawing order wins.
    if (CDrawPrim::HitBezier(mapper->ToDevicePoint(s.p[0]), mapper->ToDevicePoint(s.p[1]),
                             mapper->ToDevicePoint(s.p[2]), mapper->ToDevicePoint(s.p[3]), devicePoint, width))
      return static_cast<int>(i);
  }
  return -1;
}

bool CKVPolygonShape::HitOutline(POINT devicePoint, const CMapper* mapper) {
  const int width = mapper->PenWidthToPixels(m_pen.width);
  const int n = Count();
  switch (m_nKind) {
    case kindFreehand:
    case kindPolygon: {
      const auto hit = [&](const LongPoint& a, const LongPoint& b) {
        const CPoint da = mapper->ToDevicePoint(a), db = mapper->ToDevicePoint(b);
        return HitLineSegment(devicePoint.x, devicePoint.y, da.x, da.y, db.x, db.y, width, PenModel::borderCentred);
      };
      for (int i = 1; i < n; ++i)
        if (hit(m_vertices[i - 1], m_vertices[i])) return true;
      // The n > 1 test comes before the access, so an empty polygon never reads index -1.
      return m_bClosed && n > 1 && hit(m_vertices[n - 1], m_vertices[0]);
    }
    case kindSmoothed:
    case kindSpline: return HitSegment(CurveSegments(), devicePoint, mapper, width) >= 0;
    default: return false;
  }
}

// ---- smoothing ----

bool CKVPolygonShape::CanSmooth() const {
  return (m_nKind == kindFreehand || m_nKind == kindPolygon || m_nKind == kindSmoothed) && Count() >= 3;
}

// The first smoothing changes only the kind, so Unsmooth gets the same corners back. Smoothing a
// smoothed polygon again moves the vertices themselves, which Unsmooth does not reverse. A spline
// stays as it is.
void CKVPolygonShape::Smooth() {
  if (m_nKind == kindFreehand) {
    m_nKind = kindSmoothed;
  } else if (m_nKind == kindPolygon) {
    m_nKind = kindSpline;
  } else if (m_nKind == kindSmoothed && Count() >= 3) {
    const int n = Count();
    // The new positions are worked out from a copy, because each vertex needs its neighbours' old
    // places. Heights 0, 8, 0 turn the middle one into 0.75 x 8 = 6; in place, the next vertex
    // would already see 6 instead of 8.
    const std::vector<LongPoint> before(m_vertices.GetData(), m_vertices.GetData() + n);
    const auto old = [&](int i) { return before[static_cast<std::size_t>((i + n) % n)]; };
    for (int i = m_bClosed ? 0 : 1; i < (m_bClosed ? n : n - 1); ++i)
      m_vertices[i] = SplineVertexPoint(old(i), old(i - 1), old(i + 1));
  }
}

bool CKVPolygonShape::IsSmoothed() const { return m_nKind == kindSmoothed || m_nKind == kindSpline; }

void CKVPolygonShape::Unsmooth() {
  if (m_nKind == kindSmoothed)
    m_nKind = kindFreehand;
  else if (m_nKind == kindSpline)
    m_nKind = kindPolygon;
}

// ---- measures ----

bool CKVPolygonShape::CanHaveArea() const { return m_nKind != kindBezier && m_nKind != kindCubic; }

double CKVPolygonShape::GetArea(const LongRatio& scale) {
  const int n = Count();
  switch (m_nKind) {
    case kindFreehand:
    case kindPolygon:
    case kindParallel: {
      // Without this test the closing chord would read vertex -1 of an empty polygon.
      if (n == 0) return 0.0;
      double sum = 0.0;
      for (int i = 1; i < n; ++i) sum += ChordAreaTerm(scale, m_vertices[i - 1], m_vertices[i]);
      // The closing chord counts whether the outline is closed or not.
      sum += ChordAreaTerm(scale, m_vertices[n - 1], m_vertices[0]);
      // The terms carry a sign, so the absolute value makes the area the same whichever way round
      // the vertices run.
      return std::abs(sum);
    }
    case kindSmoothed:
    case kindSpline: return CurveArea(scale, CurveSegments(), m_bClosed);
    default: return 0.0;
  }
}

// Unlike the area, the length counts the closing edge only when the outline is closed: three
// vertices left open give two sides here, but the whole triangle in GetArea.
double CKVPolygonShape::GetPerimeter(const LongRatio& scale) {
  if (m_nKind != kindFreehand && m_nKind != kindPolygon && m_nKind != kindParallel)
    return CKVFillShape::GetPerimeter(scale);
  const int n = Count();
  double sum = 0.0;
  for (int i = 1; i < n; ++i) sum += FixedToUnits(scale, VectorLength(m_vertices[i] - m_vertices[i - 1]));
  if (IsClosed() && n > 1) sum += FixedToUnits(scale, VectorLength(m_vertices[0] - m_vertices[n - 1]));
  return sum;
}
