/*
 * Turns a chain of defining vertices into two parallel outlines, sides a and b, and draws, breaks
 * and exports the band between them. CornersOf does the geometry: it offsets each segment to both
 * sides and joins neighbouring offset lines where they meet. The result is indexed by vertex, so
 * a[k] and b[k] face each other across vertex k, and caps and joints are simply lines between such
 * pairs. BandSegments and TurningVertices hold the difference between open and closed for the
 * loops that walk the band. Below two vertices there are no corners, so code that indexes them
 * must check the count first or loop over BandSegments.
 */
#include "shapes/KVParallelPolygon.h"

#include <memory>

#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/gdi/GdiObject.h"
#include "render/DrawContext.h"
#include "shapes/Edge.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KvdRecord.h"

// Its run-time record names the fillable shape as base: a kind test for the polygon is false
// for it, as stored drawings and their readers expect.
IMPLEMENT_SERIAL(CKVParallelPolygon, CKVFillShape, 1)

namespace {

constexpr WORD kKvdParallelPolygon = 101;
// Offsets before the converter's shifts are added. From 58 on come three runs of points, each as
// long as the vertex count.
constexpr int kBandOffset = 44;
constexpr int kClosedOffset = 54;
constexpr int kCountOffset = 56;
constexpr int kPointsOffset = 58;
constexpr BYTE kDefiningFlag = 0x81;
constexpr BYTE kComputedFlag = 0x90;
constexpr BYTE kPenWithoutMarks = 0xF3;
// The edge flags of a double line's start and end caps.
constexpr int kStartCap = 0x1000;
constexpr int kEndCap = 0x2000;

// One segment's offset lines before they are joined to their neighbours; at a turn their ends do
// not yet coincide with those of the next segment.
struct OffsetSegment {
  LongPoint aStart, aEnd, bStart, bEnd;
};

OffsetSegment OffsetBand(const LongPoint& from, const LongPoint& to, const ParallelAttr& attr) {
  OffsetSegment s;
  OffsetLine(from, to, attr.width, attr.alignment, s.aStart, s.aEnd, s.bStart, s.bEnd);
  return s;
}

// Where the line through p1 and p2 meets the line through q1 and q2; p2 when they are parallel.
LongPoint Meet(const LongPoint& p1, const LongPoint& p2, const LongPoint& q1, const LongPoint& q2) {
  // The order of arguments matters: callers pass the earlier segment's offset end as p2, so that
  // on a straight run, where the lines are parallel, the corner falls there.
  LongPoint out;
  IntersectLines(p1, p2, q1, q2, out);
  return out;
}

bool HitThinLine(POINT point, const LongPoint& a, const LongPoint& b, const CMapper* mapper) {
  const CPoint da = mapper->ToDevicePoint(a), db = mapper->ToDevicePoint(b);
  return HitLineSegment(point.x, point.y, da.x, da.y, db.x, db.y, 1, PenModel::borderCentred);
}

}  // namespace

CKVParallelPolygon::CKVParallelPolygon() = default;

CKVParallelPolygon::CKVParallelPolygon(int count, bool closed, const ParallelAttr& attr)
    : ParallelBandOf(kindParallel, count, closed) {
  CopyParallelAttr(m_attr, attr);
}

CKVParallelPolygon::~CKVParallelPolygon() = default;

void CKVParallelPolygon::Serialize(CArchive& ar) {
  CKVPolygonShape::Serialize(ar);
  if (ar.IsStoring())
    WriteParallelAttr(ar, m_attr);
  else
    ReadParallelAttr(ar, m_attr);
}

// ---- the corners ----

int CKVParallelPolygon::BandSegments(int count, bool closed) {
  // A closed outline has one more segment, from the last vertex back to vertex 0: four vertices
  // make three segments open and four closed. With 0 for fewer than two vertices, the loops over
  // segments do nothing.
  if (count < 2) return 0;
  return closed ? count : count - 1;
}

// The vertices where two segments meet: 1 and 2 of an open outline of four, and 1, 2, 3, 0 of a
// closed one. Vertex 0 has to come last, because CornersOf works out each corner from the one
// before it.
std::vector<int> CKVParallelPolygon::TurningVertices(int count, bool closed) {
  std::vector<int> vertices;
  if (count < 2) return vertices;
  for (int k = 1; k < (closed ? count : count - 1); ++k) vertices.push_back(k);
  if (closed) vertices.push_back(0);
  return vertices;
}

CKVParallelPolygon::Corners CKVParallelPolygon::CornersOf(const LongPoint* v, int n, bool closed,
                                                          const ParallelAttr& attr) {
  Corners corners;
  if (!v || n < 2) return corners;
  corners.a.resize(static_cast<std::size_t>(n));
  corners.b.resize(static_cast<std::size_t>(n));
  std::vector<OffsetSegment> segments;
  // The remainder matters only for the closing segment, which ends at vertex 0.
  for (int i = 0; i < BandSegments(n, closed); ++i) segments.push_back(OffsetBand(v[i], v[(i + 1) % n], attr));
  const auto at = [](std::vector<LongPoint>& points, int k) -> LongPoint& { return points[static_cast<std::size_t>(k)]; };
  const auto segment = [&](int i) -> const OffsetSegment& { return segments[static_cast<std::size_t>(i)]; };
  if (closed) {
    // Corner 1 needs a corner 0 to start from, and the corner before that is not known yet. This
    // first value comes from the offset lines of the last and first segments; the loop below
    // replaces it once corner n - 1 is there.
    const OffsetSegment& last = segment(n - 1);
    const OffsetSegment& first = segment(0);
    at(corners.a, 0) = Meet(last.aStart, last.aEnd, first.aStart, first.aEnd);
    at(corners.b, 0) = Meet(last.bStart, last.bEnd, first.bStart, first.bEnd);
  } else {
    at(corners.a, 0) = segment(0).aStart;
    at(corners.b, 0) = segment(0).bStart;
  }
  // Each corner continues the line from the previous corner through the previous segment's
  // offset end until it meets the next segment's offset line.
  for (const int k : TurningVertices(n, closed)) {
    // Adding n keeps the index from going negative: for vertex 0 the previous one is n - 1.
    const int previous = (k + n - 1) % n;
    const OffsetSegment& before = segment(previous);
    const OffsetSegment& after = segment(k);
    at(corners.a, k) = Meet(at(corners.a, previous), before.aEnd, after.aStart, after.aEnd);
    at(corners.b, k) = Meet(at(corners.b, previous), before.bEnd, after.bStart, after.bEnd);
  }
  // An open outline's last vertex has no following segment to meet, so its corners are the plain
  // offset ends.
  if (!closed) {
    at(corners.a, n - 1) = segment(n - 2).aEnd;
    at(corners.b, n - 1) = segment(n - 2).bEnd;
  }
  return corners;
}

LongRect CKVParallelPolygon::CalcExtent() const {
  const Corners corners = GetCorners();
  // Fewer than two vertices have no band, so the polygon's own extent stands in.
  if (corners.a.empty()) return CKVPolygonShape::CalcExtent();
  LongRect extent = kEmptyExtent;
  for (const std::vector<LongPoint>* side : {&corners.a, &corners.b})
    for (const LongPoint& p : *side) extent.Include(p);
  return extent;
}

// ---- edges, drawing and hit testing ----

int CKVParallelPolygon::GetNumEdges() const { return 0; }

// Segments are tried in order, side a before side b, and the first hit is returned as a new edge
// for the caller to delete. Caps and joints are not tested.
CEdge* CKVParallelPolygon::FindEdgeAt(POINT devicePoint, const CMapper* mapper) const {
  const Corners c = GetCorners();
  const int n = Count();
  for (int i = 0; i < BandSegments(n, m_bClosed); ++i) {
    const std::size_t from = static_cast<std::size_t>(i), to = static_cast<std::size_t>((i + 1) % n);
    if (HitThinLine(devicePoint, c.a[from], c.a[to], mapper)) return new CEdge(c.a[from], c.a[to]);
    if (HitThinLine(devicePoint, c.b[from], c.b[to], mapper)) return new CEdge(c.b[from], c.b[to]);
  }
  return nullptr;
}

void CKVParallelPolygon::Draw(CDrawContext* dc) {
  // The order is the stacking: the own fill lies lowest, the band's fill over it and the lines on
  // top.
  DrawFill(dc);
  dc->SetFeedbackMode(true);
  const Corners c = GetCorners();
  const int n = Count();
  CRgn band;
  // CombineRgn needs an existing region as its target, so the union starts from an empty one.
  band.CreateRectRgn(0, 0, 0, 0);
  for (int i = 0; i < BandSegments(n, m_bClosed); ++i) {
    const std::size_t from = static_cast<std::size_t>(i), to = static_cast<std::size_t>((i + 1) % n);
    if (!dc->BeginPath()) continue;
    dc->MoveTo(c.a[from]);
    for (const LongPoint& p : {c.a[to], c.b[to], c.b[from], c.a[from]}) dc->LineTo(p, 0, 0, 0);
    CRgn piece;
    // The segments' quadrilaterals are gathered and painted as one region, so that the fill is
    // laid down once even where they overlap. A segment whose path or region fails is just left
    // out.
    if (dc->EndPathToRegion(&piece) && piece.m_hObject && band.m_hObject) band.CombineRgn(&band, &piece, RGN_OR);
  }
  if (band.m_hObject) {
    dc->SetFill(m_attr.fill);
    dc->PaintFill(&band);
  }
  dc->SetPen(m_pen);
  DrawShape(dc);
}

void CKVParallelPolygon::DrawShape(CDrawContext* dc) {
  const int n = Count();
  if (n < 2) return;
  const Corners c = GetCorners();
  const bool open = !m_bClosed;
  // The cap is given the end's whole segment, not just its vertex; the flag says which end to
  // draw. A closed outline has no ends and so no caps.
  if (open && (m_attr.endCaps & ParallelAttr::capStart)) dc->DrawParallelCaps(m_vertices[0], m_vertices[1], m_attr, kStartCap);
  if (m_attr.joints != 0) {
    for (const int k : TurningVertices(n, m_bClosed)) {
      dc->Line(c.a[static_cast<std::size_t>(k)], c.b[static_cast<std::size_t>(k)], 0, 0, 0);
      dc->ResetJoint();
    }
  }
  if (open && (m_attr.endCaps & ParallelAttr::capEnd))
    dc->DrawParallelCaps(m_vertices[n - 2], m_vertices[n - 1], m_attr, kEndCap);
  for (const std::vector<LongPoint>* side : {&c.a, &c.b}) {
    dc->Polygon(side->data(), n, m_bClosed, 0, 0);
    dc->ResetJoint();
  }
}

// The own fill covers the area of the defining vertices. The call must name the polygon class:
// this class's DrawShape would put both sides, the joints and the caps into the path.
void CKVParallelPolygon::AddFillPath(CDrawContext* dc) { CKVPolygonShape::DrawShape(dc); }

bool CKVParallelPolygon::HitOutline(POINT devicePoint, const CMapper* mapper) {
  const int n = Count();
  const int width = WholeBandWidth(m_attr.width);
  for (int i = 0; i < BandSegments(n, m_bClosed); ++i) {
    const CPoint a = mapper->ToDevicePoint(m_vertices[i]), b = mapper->ToDevicePoint(m_vertices[(i + 1) % n]);
    if (HitLineSegment(devicePoint.x, devicePoint.y, a.x, a.y, b.x, b.y, width, m_attr.alignment)) return true;
  }
  return false;
}

// ---- editing ----

bool CKVParallelPolygon::CanBreak() const { return true; }

// The cross lines come first, then each side as a polygon of n vertices. A closed outline of four
// vertices with joints gives four lines and two polygons. Ownership of the pieces passes to the
// list.
void CKVParallelPolygon::Break(CObList& pieces) {
  const int n = Count();
  if (n < 2) return;
  const Corners c = GetCorners();
  // Run only after a piece has its points, since the extent is computed from them.
  const auto finish = [&](CKVShape* piece) {
    piece->SetPenModelMasked(m_pen, kPenWithoutMarks);
    piece->UpdateExtent();
    piece->SetDatumIndex(datumDefault);
  };
  const auto across = [&](int k) {
    const std::size_t i = static_cast<std::size_t>(k);
    auto line = std::make_unique<CKVLineShape>(c.a[i], c.b[i], 0);
    finish(line.get());
    pieces.AddTail(line.release());
  };
  const bool open = !m_bClosed;
  if (open && (m_attr.endCaps & ParallelAttr::capStart)) across(0);
  if (m_attr.joints != 0)
    for (const int k : TurningVertices(n, m_bClosed)) across(k);
  if (open && (m_attr.endCaps & ParallelAttr::capEnd)) across(n - 1);

  std::unique_ptr<CKVPolygonShape> sides[2];
  for (int s = 0; s < 2; ++s) {
    sides[s] = std::make_unique<CKVPolygonShape>(kindPolygon, n, m_bClosed);
    const std::vector<LongPoint>& corners = s == 0 ? c.a : c.b;
    for (int i = 0; i < n; ++i) sides[s]->SetShapePoint(i, corners[static_cast<std::size_t>(i)]);
  }
  // The smaller outline takes the own fill, the larger one the band fill.
  const LongRatio oneToOne{1, 1};
  // On equal areas side a counts as the smaller. The scale does not matter as long as both sides
  // use the same one.
  const bool aSmaller = sides[0]->GetArea(oneToOne) <= sides[1]->GetArea(oneToOne);
  std::unique_ptr<CKVPolygonShape> smaller = std::move(sides[aSmaller ? 0 : 1]);
  std::unique_ptr<CKVPolygonShape> larger = std::move(sides[aSmaller ? 1 : 0]);
  smaller->SetFillModelRaw(m_fill);
  larger->SetFillModelRaw(m_attr.fill);
  for (std::unique_ptr<CKVPolygonShape>* side : {&smaller, &larger}) {
    finish(side->get());
    pieces.AddTail(side->release());
  }
}

// The replacement stays null unless exactly two vertices are left, so deleting one of three yields
// a new double line for the caller to put in this shape's place. An index out of range changes
// nothing.
void CKVParallelPolygon::DeleteVertex(int index, CKVShape*& replacement) {
  replacement = nullptr;
  if (index < 0 || index >= Count()) return;
  m_vertices.RemoveAt(index);
  UpdateExtent();
  if (Count() != 2) return;
  // Two vertices are a double line, which takes the polygon's place.
  m_bClosed = false;
  // The own fill ends here, as a double line has no area of its own; the band's fill goes on with
  // the attributes.
  m_fill.DeleteBitmap();
  m_fill.kind = FillModel::kindNone;
  auto line = std::make_unique<CKVParallelLine>(m_vertices[0], m_vertices[1], m_attr);
  line->SetPenModel(m_pen);
  line->UpdateExtent();
  line->SetDatumIndex(datumDefault);
  replacement = line.release();
}

void CKVParallelPolygon::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CPolyTrackContext*>(context);
  const int n = static_cast<int>(track->m_points.GetSize());
  if (n < 2) return;
  // The corners come from the dragged points, while closedness and band attributes are still the
  // shape's.
  const Corners c = CornersOf(track->m_points.GetData(), n, m_bClosed, m_attr);
  const auto line = [&](const std::vector<LongPoint>& from, int i, const std::vector<LongPoint>& to, int j) {
    dc->Line(from[static_cast<std::size_t>(i)], to[static_cast<std::size_t>(j)], 0, 0, 0);
  };
  const bool open = !m_bClosed;
  if (open && (m_attr.endCaps & ParallelAttr::capStart)) line(c.a, 0, c.b, 0);
  // As the joint is drawn at the later corner j, a closed outline gets one at each vertex, with
  // vertex 0 last, and an open one at vertices 1 to n - 2.
  for (int i = 0; i < BandSegments(n, m_bClosed); ++i) {
    const int j = (i + 1) % n;
    line(c.a, i, c.a, j);
    line(c.b, i, c.b, j);
    // The later corner of an open polygon's last segment is its end.
    if (m_attr.joints != 0 && (m_bClosed || j < n - 1)) line(c.a, j, c.b, j);
  }
  if (open && (m_attr.endCaps & ParallelAttr::capEnd)) line(c.a, n - 1, c.b, n - 1);
  // With a handle of 0 or above, the polygon's own tracking is drawn over the band; with a
  // negative one the band stands alone.
  if (track->m_nHandle >= 0) CKVPolygonShape::TrackDraw(dc, context);
}

// ---- the other drawing formats and links ----

int CKVParallelPolygon::WriteKvd(CMacDocConverter* converter) {
  const int n = Count();
  if (n < 2) return 0;
  // ".v55": the header, the fill and the band's fill are each 2 bytes longer.
  const int band = kBandOffset + converter->FillShift();
  const int d = converter->FillShift() + converter->HeaderShift();
  // Three points per vertex: the defining one and its two corners. The product is taken in 64 bits
  // so that it cannot overflow an int.
  CKvdRecord record(converter, kPointsOffset + d + 3 * std::int64_t(CKvdRecord::kFlaggedPointBytes) * n);
  // This calls the fill shape's writer and not the polygon's, because the body that follows has
  // its own layout.
  CKVFillShape::WriteKvd(converter);
  record.SetType(kKvdParallelPolygon);
  converter->ExportParallelAttr(m_attr, record.Data() + band);
  record.Put<BYTE>(kClosedOffset + d, m_bClosed ? 1 : 0);
  record.Put<SHORT>(kCountOffset + d, static_cast<SHORT>(n));
  const Corners c = GetCorners();
  // Vertex i fills three slots, i, n + i and 2n + i: with four vertices, vertex 1 goes to slots 1,
  // 5 and 9.
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const int at = kPointsOffset + d + CKvdRecord::kFlaggedPointBytes * i;
    record.PutFlaggedPoint(at, 0x00, kDefiningFlag, m_vertices[i]);
    record.PutFlaggedPoint(at + CKvdRecord::kFlaggedPointBytes * n, 0x00, kComputedFlag, c.a[k]);
    record.PutFlaggedPoint(at + 2 * CKvdRecord::kFlaggedPointBytes * n, 0x00, kComputedFlag, c.b[k]);
  }
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, true);
  cursor.SwapShorts(converter->FillBytes() / 2);
  cursor.SwapLongs(1);
  cursor.SwapShorts(1);
  // The closed flag is a single byte at 54, so it and the byte after it are passed over; the next
  // short is the count at 56.
  cursor.Skip(2);
  cursor.SwapShorts(1);
  cursor.SwapFlaggedPoints(3 * n);
  record.Write();
  WriteKvdInfoAndLabel(converter);
  return 1;
}

// The result gives the defining vertices of the matching segment, whichever side matched; for the
// closing segment these are n - 1 and 0. Without a match both are left unset.
CKVShape* CKVParallelPolygon::FindMatchingEdge(const CEdge* edge, int& startVertex, int& endVertex) {
  const Corners c = GetCorners();
  const int n = Count();
  for (int i = 0; i < BandSegments(n, m_bClosed); ++i) {
    const int j = (i + 1) % n;
    const std::size_t from = static_cast<std::size_t>(i), to = static_cast<std::size_t>(j);
    const CEdge a(c.a[from], c.a[to]), b(c.b[from], c.b[to]);
    if (!edge->IsEqual(&a) && !edge->IsEqual(&b)) continue;
    startVertex = i;
    endVertex = j;
    return this;
  }
  return nullptr;
}
