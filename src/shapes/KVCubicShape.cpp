/*
 * Implements a smooth spline through its vertices, which are its only stored geometry. The static
 * Segments turns a vertex list into Bezier segments, and extent, edges, drawing, hit testing, area
 * and export are built on its result. Edges are numbered from P(0), but drawing and hit testing
 * take the segments through DrawingOrder, which for a closed spline starts one later, so a hit
 * index has to be converted before it is used on the vertices. Two vertices are handled as a plain
 * line throughout. A drag runs the same calculation on the context's working points.
 */
#include "shapes/KVCubicShape.h"

#include <algorithm>
#include <memory>

#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/win/Input.h"
#include "render/DrawContext.h"
#include "shapes/BezierEdge.h"

IMPLEMENT_SERIAL(CKVCubicShape, CKVPolygonShape, 1)

namespace {

constexpr WORD kKvdCubic = 31;
constexpr BYTE kPointFlag = 0x81;

}  // namespace

// The base class's default constructor does not receive the kind, so it is set here.
CKVCubicShape::CKVCubicShape() { m_nKind = kindCubic; }

CKVCubicShape::CKVCubicShape(int count, bool closed) : CKVPolygonShape(kindCubic, count, closed) {}

CKVCubicShape::~CKVCubicShape() = default;

// ---- the curve ----

std::vector<BezierSegment> CKVCubicShape::Segments(bool closed, const LongPoint* p, int n) {
  std::vector<BezierSegment> segments;
  // Fewer than two vertices give an empty list, which WriteKvd tests for before it uses the first
  // segment.
  if (!p || n < 2) return segments;
  if (n == 2) {
    segments.push_back(BezierSegment{{p[0], p[0], p[1], p[1]}});
    return segments;
  }
  // In C++ -1 % n is negative, so n is added before the second remainder: with n = 4, index -1
  // becomes 3 and 4 becomes 0.
  const auto wrap = [n](int i) { return static_cast<std::size_t>(((i % n) + n) % n); };
  // in[k] toward P(k - 1), out[k] toward P(k + 1); an open spline's ends have none.
  std::vector<LongPoint> in(static_cast<std::size_t>(n)), out(static_cast<std::size_t>(n));
  // An open spline's first and last vertex lack a neighbour, so they are left out; their entries
  // in the two arrays are never read below.
  for (int k = closed ? 0 : 1; k < (closed ? n : n - 1); ++k)
    SmoothVertex(p[wrap(k - 1)], p[k], p[wrap(k + 1)], in[wrap(k)], out[wrap(k)]);
  const auto add = [&](const LongPoint& a, const LongPoint& b, const LongPoint& c, const LongPoint& d) {
    segments.push_back(BezierSegment{{a, b, c, d}});
  };
  if (closed) {
    // There are n segments, the last running from P(n - 1) back to P(0).
    for (int k = 0; k < n; ++k) add(p[k], out[wrap(k)], in[wrap(k + 1)], p[wrap(k + 1)]);
    return segments;
  }
  // The open spline gets n - 1 segments, the first and last with their outer control on the end
  // point. With n = 3 the loop does not run and these two are all; with n = 4 it adds the one from
  // P(1) to P(2).
  add(p[0], p[0], in[1], p[1]);
  for (int k = 1; k <= n - 3; ++k) add(p[k], out[wrap(k)], in[wrap(k + 1)], p[k + 1]);
  add(p[n - 2], out[wrap(n - 2)], p[n - 1], p[n - 1]);
  return segments;
}

std::vector<BezierSegment> CKVCubicShape::Segments() const { return Segments(m_bClosed, m_vertices.GetData(), Count()); }

std::vector<BezierSegment> CKVCubicShape::DrawingOrder(std::vector<BezierSegment> segments, bool closed) {
  // Four segments 0, 1, 2, 3 come out as 1, 2, 3, 0.
  if (closed && segments.size() > 1) std::rotate(segments.begin(), segments.begin() + 1, segments.end());
  return segments;
}

LongRect CKVCubicShape::CalcExtent() const {
  LongRect extent = CKVPolygonShape::CalcExtent();
  if (Count() <= 2) return extent;
  // A Bezier curve stays within the hull of its four points, so including the controls is enough
  // to enclose it; the box may be larger than the curve itself.
  for (const BezierSegment& segment : Segments())
    for (const LongPoint& p : segment.p) extent.Include(p);
  return extent;
}

// ---- edges, drawing and hit testing ----

int CKVCubicShape::GetNumEdges() const {
  const int n = Count();
  if (n < 2) return 0;
  if (n == 2) return 1;
  // This must agree with the number of segments that Segments returns, since CreateEdge uses it as
  // the bound for its index.
  return m_bClosed ? n : n - 1;
}

CEdge* CKVCubicShape::CreateEdge(int index) const {
  if (index < 0 || index >= GetNumEdges()) return nullptr;
  // The whole list is built anew on each call, and the index counts in edge order, not in drawing
  // order. The caller owns the edge returned.
  const BezierSegment s = Segments()[static_cast<std::size_t>(index)];
  auto* edge = new CBezierEdge(s.p[0], s.p[1], s.p[2], s.p[3]);
  edge->m_nWorkIndex = index;
  return edge;
}

void CKVCubicShape::Draw(CDrawContext* dc) {
  DrawFill(dc);
  dc->SetPen(m_pen);
  DrawShape(dc);
}

void CKVCubicShape::DrawShape(CDrawContext* dc) {
  const int n = Count();
  if (n < 2) return;
  if (n == 2) {
    dc->Line(m_vertices[0], m_vertices[1], 0, 0, 0);
    return;
  }
  DrawSegments(dc, DrawingOrder(Segments(), m_bClosed), m_bClosed);
}

bool CKVCubicShape::HitOutline(POINT devicePoint, const CMapper* mapper) {
  const int n = Count();
  const int width = mapper->PenWidthToPixels(m_pen.width);
  if (n < 2) return false;
  if (n == 2) {
    const CPoint a = mapper->ToDevicePoint(m_vertices[0]), b = mapper->ToDevicePoint(m_vertices[1]);
    return HitLineSegment(devicePoint.x, devicePoint.y, a.x, a.y, b.x, b.y, width, PenModel::borderInside);
  }
  // Only whether a segment was hit matters here, so the index needs no conversion, unlike in
  // InsertVertexAt.
  return HitSegment(DrawingOrder(Segments(), m_bClosed), devicePoint, mapper, width) >= 0;
}

// ---- editing ----

bool CKVCubicShape::CanBreak() const { return true; }

void CKVCubicShape::Break(CObList& pieces) {
  for (int i = 0; i < GetNumEdges(); ++i) {
    // The edge is only needed to make its piece and is freed at the end of each round.
    const std::unique_ptr<CEdge> edge(CreateEdge(i));
    if (CKVShape* piece = edge->CreateShape()) AppendPiece(pieces, piece);
  }
}

bool CKVCubicShape::ToPolygon(CKVShape*&) { return true; }

int CKVCubicShape::InsertVertexAt(POINT devicePoint, const CMapper* mapper, bool) {
  const int n = Count();
  if (n < 2) return -1;
  const int width = mapper->PenWidthToPixels(m_pen.width);
  int at = -1;
  if (n == 2) {
    const CPoint a = mapper->ToDevicePoint(m_vertices[0]), b = mapper->ToDevicePoint(m_vertices[1]);
    if (!HitLineSegment(devicePoint.x, devicePoint.y, a.x, a.y, b.x, b.y, width, PenModel::borderInside)) return -1;
    at = 1;
    // On a straight line Shift puts the vertex exactly halfway; otherwise it goes where the
    // pointer is.
    const LongPoint vertex = IsKeyDownNow(VK_SHIFT) ? MidPoint(m_vertices[0], m_vertices[1])
                                                    : mapper->FromDevicePoint(devicePoint);
    m_vertices.InsertAt(at, vertex);
  } else {
    const int hit = HitSegment(DrawingOrder(Segments(), m_bClosed), devicePoint, mapper, width);
    if (hit < 0) return -1;
    // The segment from P(k) to P(k + 1); the closing one of a closed spline ends at P(0).
    const int k = m_bClosed ? (hit + 1) % n : hit;
    // For a closed spline with n = 4, hit 0 is the segment from P(1) to P(2) and the vertex goes
    // in at 2. Hit 2 is the closing segment, k = 3, and the vertex goes in at 0, becoming the new
    // P(0) between the old last and first ones.
    at = m_bClosed && k == n - 1 ? 0 : k + 1;
    m_vertices.InsertAt(at, mapper->FromDevicePoint(devicePoint));
  }
  // A new vertex changes the controls of its neighbours as well, so the extent is worked out again
  // from the full list.
  UpdateExtent();
  return at;
}

// ---- dragging ----

void CKVCubicShape::TrackReport(CTrackContext*) {}

void CKVCubicShape::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  // The cast relies on the context being a CPolyTrackContext. The points come from it, while open
  // or closed is still read from the shape.
  const CArray<LongPoint, const LongPoint&>& points = static_cast<CPolyTrackContext*>(context)->m_points;
  const int n = static_cast<int>(points.GetSize());
  if (n < 2) return;
  if (n == 2) {
    dc->MoveTo(points[0]);
    dc->LineTo(points[1], 0, 0, 0);
    return;
  }
  DrawTrackSegments(dc, DrawingOrder(Segments(m_bClosed, points.GetData(), n), m_bClosed), m_bClosed);
}

// ---- measures and records ----

bool CKVCubicShape::CanHaveArea() const { return true; }

double CKVCubicShape::GetArea(const LongRatio& scale) { return CurveArea(scale, Segments(), m_bClosed); }

int CKVCubicShape::WriteKvd(CMacDocConverter* converter) {
  const std::vector<BezierSegment> segments = Segments();
  if (segments.empty()) return 0;
  // P(0), then each segment's two controls and its end.
  std::vector<FlaggedPoint> points{{kPointFlag, segments.front().p[0]}};
  for (const BezierSegment& s : segments)
    for (int i = 1; i < 4; ++i) points.push_back({kPointFlag, s.p[i]});
  return WriteKvdRecord(converter, kKvdCubic, static_cast<int>(segments.size()), points);
}
