#include "shapes/KVBezierShape.h"

#include <memory>

#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "platform/win/Input.h"
#include "render/DrawContext.h"
#include "shapes/BezierEdge.h"

IMPLEMENT_SERIAL(CKVBezierShape, CKVPolygonShape, 1)

namespace {

constexpr WORD kKvdBezier = 30;
constexpr BYTE kPointFlag = 0x81;

bool IsAnchor(int index) { return index % 3 == 0; }

// (p + q) / 2 floored, summed in 64 bits: far from the origin 32-bit sums overflow.
LongPoint Average(const LongPoint& p, const LongPoint& q) {
  return LongPoint::FromRaw(static_cast<std::int32_t>((std::int64_t(p.x.Raw()) + q.x.Raw()) >> 1),
                            static_cast<std::int32_t>((std::int64_t(p.y.Raw()) + q.y.Raw()) >> 1));
}

}  // namespace

CKVBezierShape::CKVBezierShape() { m_nKind = kindBezier; }

CKVBezierShape::CKVBezierShape(int count) : CKVPolygonShape(kindBezier, count, false) {}

CKVBezierShape::~CKVBezierShape() = default;

std::vector<BezierSegment> CKVBezierShape::Segments() const {
  std::vector<BezierSegment> segments;
  for (int j = 0; j < GetNumEdges(); ++j)
    segments.push_back(BezierSegment{{m_vertices[3 * j], m_vertices[3 * j + 1], m_vertices[3 * j + 2],
                                      m_vertices[3 * j + 3]}});
  return segments;
}

// ---- edges, drawing and hit testing ----

int CKVBezierShape::GetNumEdges() const { return Count() > 0 ? (Count() - 1) / 3 : 0; }

CEdge* CKVBezierShape::CreateEdge(int index) const {
  if (index < 0 || index >= GetNumEdges()) return nullptr;
  const int a = 3 * index;
  auto* edge = new CBezierEdge(m_vertices[a], m_vertices[a + 1], m_vertices[a + 2], m_vertices[a + 3]);
  edge->m_nWorkIndex = a;
  return edge;
}

void CKVBezierShape::Draw(CDrawContext* dc) {
  DrawFill(dc);
  dc->SetPen(m_pen);
  DrawSegments(dc, Segments(), m_bClosed);
}

void CKVBezierShape::DrawShape(CDrawContext* dc) {
  const int n = Count();
  if (n == 0) return;
  dc->MoveTo(m_vertices[0]);
  for (int i = 1; i < n - 2; i += 3) dc->BezierTo(m_vertices[i], m_vertices[i + 1], m_vertices[i + 2]);
}

void CKVBezierShape::DrawHandles(CDrawContext* dc) {
  for (int i = 0; i < Count(); ++i) {
    const LongPoint& p = m_vertices[i];
    // Anchor to its out-control, in-control to its anchor.
    if (i % 3 == 1 || (i > 0 && IsAnchor(i)))
      dc->LineTo(p, 0, 0, 0);
    else
      dc->MoveTo(p);
    if (i == 0 || p != m_vertices[i - 1]) dc->DrawHandle(p, m_bLocked);
  }
}

bool CKVBezierShape::HitOutline(POINT devicePoint, const CMapper* mapper) {
  return HitSegment(Segments(), devicePoint, mapper, mapper->PenWidthToPixels(m_pen.width)) >= 0;
}

int CKVBezierShape::FindHandleAt(POINT devicePoint, const CMapper* mapper) const {
  const auto hit = [&](int i) { return HitHandleRect(mapper->ToDevicePoint(m_vertices[i]), devicePoint); };
  for (int i = 0; i < Count(); ++i)
    if (!IsAnchor(i) && hit(i)) return i;
  for (int i = 0; i < Count(); i += 3)
    if (hit(i)) return i;
  return -1;
}

// ---- editing ----

bool CKVBezierShape::CanBreak() const { return true; }

void CKVBezierShape::Break(CObList& pieces) {
  for (const BezierSegment& segment : Segments()) {
    auto piece = std::make_unique<CKVBezierShape>(4);
    for (int i = 0; i < 4; ++i) piece->SetShapePoint(i, segment.p[i]);
    AppendPiece(pieces, piece.release());
  }
}

int CKVBezierShape::InsertVertexAt(POINT devicePoint, const CMapper* mapper, bool) {
  const int segment = HitSegment(Segments(), devicePoint, mapper, mapper->PenWidthToPixels(m_pen.width));
  if (segment < 0) return -1;
  // The segment's first control.
  const int a = 3 * segment + 1;
  LongPoint in, anchor, out;
  if (IsKeyDownNow(VK_SHIFT)) {
    // Halved at its parameter midpoint: both halves together are the curve as it was.
    const LongPoint middle = Average(m_vertices[a], m_vertices[a + 1]);
    m_vertices[a] = Average(m_vertices[a - 1], m_vertices[a]);
    m_vertices[a + 1] = Average(m_vertices[a + 1], m_vertices[a + 2]);
    in = Average(m_vertices[a], middle);
    out = Average(m_vertices[a + 1], middle);
    anchor = Average(in, out);
  } else {
    anchor = mapper->FromDevicePoint(devicePoint);
    SmoothVertex(m_vertices[a - 1], anchor, m_vertices[a + 2], in, out);
  }
  m_vertices.InsertAt(a + 1, out);
  m_vertices.InsertAt(a + 1, anchor);
  m_vertices.InsertAt(a + 1, in);
  UpdateExtent();
  return a + 2;
}

bool CKVBezierShape::CanDeleteVertex() const { return Count() > 4; }

void CKVBezierShape::DeleteVertex(int index, CKVShape*& replacement) {
  replacement = nullptr;
  const int n = Count();
  if (index < 0 || index >= n || !IsAnchor(index) || n <= 4) return;
  if (index == 0)
    m_vertices.RemoveAt(0, 3);
  else if (index == n - 1)
    m_vertices.RemoveAt(n - 3, 3);
  else if (index + 1 < n)
    m_vertices.RemoveAt(index - 1, 3);  // the two segments around it become one
  else
    return;
  if (Count() == 4) {
    m_bClosed = false;
    m_fill.DeleteBitmap();
    m_fill.kind = FillModel::kindNone;
  }
  UpdateExtent();
}

// ---- dragging ----

void CKVBezierShape::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CPolyTrackContext*>(context);
  CArray<LongPoint, const LongPoint&>& points = track->m_points;
  const int n = static_cast<int>(points.GetSize());
  const int handle = track->m_nHandle;
  const LongPoint point(x, y);
  if (handle == CTrackContext::handleWhole) {
    for (int i = 0; i < n; ++i) points[i] += point;
    return;
  }
  if (handle < 0 || handle >= n || n != Count()) return;
  if (IsAnchor(handle)) {
    const LongPoint d = point - points[handle];
    points[handle] = point;
    if (handle > 0) points[handle - 1] += d;
    if (handle < n - 1) points[handle + 1] += d;
    return;
  }
  points[handle] = point;
  // The control on the other side of the same anchor.
  int anchor = -1, other = -1;
  if (IsAnchor(handle - 1) && handle > 3) {
    anchor = handle - 1;
    other = handle - 2;
  } else if (IsAnchor(handle + 1) && handle < n - 4) {
    anchor = handle + 1;
    other = handle + 2;
  }
  if (other < 0) return;
  points[other] = track->m_bShift ? points[anchor] + points[anchor] - point : m_vertices[other];
}

void CKVBezierShape::TrackReport(CTrackContext*) {}

void CKVBezierShape::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  const CArray<LongPoint, const LongPoint&>& points = static_cast<CPolyTrackContext*>(context)->m_points;
  for (int a = 0; a + 3 < points.GetSize(); a += 3) {
    dc->MoveTo(points[a + 1]);
    dc->LineTo(points[a], 0, 0, 0);
    dc->BezierTo(points[a + 1], points[a + 2], points[a + 3]);
    dc->MoveTo(points[a + 2]);
    dc->LineTo(points[a + 3], 0, 0, 0);
  }
}

// ---- measures and records ----

bool CKVBezierShape::CanHaveArea() const { return true; }

double CKVBezierShape::GetArea(const LongRatio& scale) { return CurveArea(scale, Segments(), m_bClosed); }

int CKVBezierShape::WriteKvd(CMacDocConverter* converter) {
  std::vector<FlaggedPoint> points;
  for (int i = 0; i < Count(); ++i) points.push_back({kPointFlag, m_vertices[i]});
  return WriteKvdRecord(converter, kKvdBezier, GetNumEdges(), points);
}
