// Editing the polygon shape: adding and removing vertices, breaking the outline into pieces,
// dragging its handles and the Edit Coordinates values of one point.

#include <cstdlib>
#include <memory>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/Wnd.h"
#include "platform/win/Input.h"
#include "render/DrawContext.h"
#include "resources/ProgramResources.h"
#include "resources/ShapesIds.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/LinkVertex.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeView.h"

namespace {

// The two length rows stand in the order of values[0] and values[1] in GetResizeValues and
// SetResizeValues, so reordering one side means reordering the other. The handle number travels in
// values[2] and has no row here.
constexpr ResizeField kPointFields[] = {{static_cast<LONG>(IDS_EDIT_COORDINATES), 2},
                                        {static_cast<LONG>(IDS_COORDINATE_X), ResizeField::kindLength},
                                        {static_cast<LONG>(IDS_COORDINATE_Y), ResizeField::kindLength},
                                        {0, 0}};

// |a - b| < |c - d| without wrapping.
bool CloserInX(Fixed x, Fixed fromX, Fixed y, Fixed fromY) {
  // One operand of each subtraction is widened to 64 bits first, so the difference of two far
  // apart coordinates keeps its sign and size. The comparison is strict: on a tie the callers hold
  // y.
  return std::llabs(std::int64_t(x.Raw()) - fromX.Raw()) < std::llabs(std::int64_t(y.Raw()) - fromY.Raw());
}

// The edges beside a dragged vertex or edge, as the size read-out and its markers name them:
// the incoming edge ends at the first dragged vertex, the outgoing one starts at the last. An
// open outline has no edge before its first vertex or after its last.
struct DraggedEdges {
  DraggedEdges(const CArray<LongPoint, const LongPoint&>& points, int handle, bool closed) {
    const int n = static_cast<int>(points.GetSize());
    // Both flags keep their false defaults here, so the read-out and the markers show no edge for
    // a negative handle or a single point.
    if (handle < 0 || n < 2) return;
    // Handles below n are vertices, those from n on are edges. With n = 4, handle 6 is the edge
    // from vertex 2 to 3, and handle 7 the closing edge from 3 to 0.
    const int a = handle < n ? handle : handle % n;
    const int b = handle < n ? handle : (handle + 1) % n;
    first = points[a];
    last = points[b];
    incoming = closed || a > 0;
    outgoing = closed || b < n - 1;
    // Adding n before the modulo keeps the index from going negative: for a = 0 it gives n - 1,
    // the last vertex.
    if (incoming) incomingFar = points[(a + n - 1) % n];
    if (outgoing) outgoingFar = points[(b + 1) % n];
  }
  bool incoming = false;
  bool outgoing = false;
  LongPoint first, incomingFar, last, outgoingFar;
};

// A quarter of the way along the edge from the dragged point.
LongPoint MarkerPoint(const LongPoint& dragged, const LongPoint& far) {
  // Halves the way twice: for an edge running from 0 to 800 the midpoint is 400 and the marker
  // sits at 200.
  return dragged + ((CKVPolygonShape::MidPoint(dragged, far) - dragged) >> 1);
}

bool IsMainWindowVisible() {
  const CWnd* main = AfxGetMainWnd();
  return main && main->GetSafeHwnd() && main->IsWindowVisible();
}

}  // namespace

// ---- vertices ----

bool CKVPolygonShape::ToPolygon(CKVShape*&) { return true; }

// Returns the index of the new vertex, or -1 when no edge was hit. Edges are tested in device
// coordinates as straight lines between neighbouring vertices, whatever the polygon's kind.
int CKVPolygonShape::InsertVertexAt(POINT devicePoint, const CMapper* mapper, bool) {
  const int n = Count();
  if (n < 2) return -1;
  const int border = m_pen.GetBorderPosition();
  const auto hit = [&](int a, int b) {
    const CPoint da = mapper->ToDevicePoint(m_vertices[a]), db = mapper->ToDevicePoint(m_vertices[b]);
    return HitLineSegment(devicePoint.x, devicePoint.y, da.x, da.y, db.x, db.y, 1, border);
  };
  int at = -1;
  for (int i = 1; i < n && at < 0; ++i)
    if (hit(i - 1, i)) at = i;
  // The closing edge has no vertex after it in the array, so its insertion index is n and InsertAt
  // appends the vertex behind the last one.
  if (at < 0 && m_bClosed && hit(n - 1, 0)) at = n;
  if (at < 0) return -1;
  // With Shift the new vertex halves the edge instead of lying under the pointer. The modulo
  // serves the closing edge: with n = 4 and at = 4 the ends are vertices 3 and 0.
  const LongPoint vertex = IsKeyDownNow(VK_SHIFT) ? MidPoint(m_vertices[at - 1], m_vertices[at % n])
                                                  : mapper->FromDevicePoint(devicePoint);
  m_vertices.InsertAt(at, vertex);
  UpdateExtent();
  return at;
}

bool CKVPolygonShape::CanDeleteVertex() const { return Count() > 2; }

// The replacement stays null while at least three vertices remain. Going from three to two returns
// a new line that the caller owns; this polygon is not deleted here and is left open and unfilled.
void CKVPolygonShape::DeleteVertex(int index, CKVShape*& replacement) {
  replacement = nullptr;
  if (index < 0 || index >= Count() || Count() <= 2) return;
  m_vertices.RemoveAt(index);
  UpdateExtent();
  if (Count() > 2) return;
  // Two vertices are a line, which takes the polygon's place.
  m_bClosed = false;
  m_fill.DeleteBitmap();
  m_fill.kind = FillModel::kindNone;
  auto line = std::make_unique<CKVLineShape>(m_vertices[0], m_vertices[1], 0);
  line->SetPenModel(m_pen);
  line->UpdateExtent();
  line->SetDatumIndex(datumDefault);
  replacement = line.release();
}

// ---- breaking ----

bool CKVPolygonShape::CanBreak() const { return true; }

// Takes over the piece and passes it on through the list as a raw pointer. Only the pen is carried
// over, not the fill.
void CKVPolygonShape::AppendPiece(CObList& pieces, CKVShape* piece) const {
  piece->SetPenModel(m_pen);
  piece->UpdateExtent();
  piece->SetDatumIndex(datumDefault);
  pieces.AddTail(piece);
}

// Adds the pieces to the list and leaves this polygon unchanged. Four vertices give three lines
// when open and four when closed; a curved kind gives one Bezier shape per curve segment.
void CKVPolygonShape::Break(CObList& pieces) {
  const int n = Count();
  if (m_nKind == kindFreehand || m_nKind == kindPolygon) {
    for (int i = 1; i < n; ++i) AppendPiece(pieces, new CKVLineShape(m_vertices[i - 1], m_vertices[i], 0));
    // Without the count test a closed outline of one vertex would yield a line from that vertex to
    // itself.
    if (m_bClosed && n > 1) AppendPiece(pieces, new CKVLineShape(m_vertices[n - 1], m_vertices[0], 0));
    return;
  }
  if (m_nKind != kindSmoothed && m_nKind != kindSpline) return;
  // CurveSegments is empty below three vertices, so such a curve adds no pieces.
  for (const BezierSegment& segment : CurveSegments()) {
    auto piece = std::make_unique<CKVBezierShape>(4);
    for (int i = 0; i < 4; ++i) piece->SetShapePoint(i, segment.p[i]);
    AppendPiece(pieces, piece.release());
  }
}

// ---- dragging ----

CTrackContext* CKVPolygonShape::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) {
  auto context = std::make_unique<CPolyTrackContext>(handle, params);
  // The drag works on this copy. The shape's own vertices stay as they were until TrackApply, and
  // TrackUpdate relies on them as the reference for Shift.
  context->m_points.Copy(m_vertices);
  if (handle == CTrackContext::handleRotated && params) {
    const LongPoint pivot = RotationPivot(*params);
    for (INT_PTR i = 0; i < context->m_points.GetSize(); ++i)
      context->m_points[i] = RotatePoint(context->m_points[i], params->angle, pivot);
  }
  return context.release();
}

void CKVPolygonShape::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CPolyTrackContext*>(context);
  CArray<LongPoint, const LongPoint&>& points = track->m_points;
  const int n = static_cast<int>(points.GetSize());
  const int handle = track->m_nHandle;
  LongPoint point(x, y);
  // For the whole shape x and y are an offset that adds up over successive calls; for a vertex or
  // edge handle they are the position to reach.
  if (handle == CTrackContext::handleWhole) {
    for (int i = 0; i < n; ++i) points[i] += point;
    return;
  }
  // The code below uses one index for both the dragged copy and m_vertices, so their counts must
  // agree.
  if (n != Count() || handle < 0 || handle >= GetNumHandles()) return;
  if (handle < n) {
    // Shift keeps the vertex on one axis through where it was.
    if (track->m_bShift) {
      const LongPoint& own = m_vertices[handle];
      // The axis with the smaller movement is held. From (100, 100) to (103, 140) the distances
      // are 3 and 40, so x returns to 100 and the vertex moves vertically.
      if (CloserInX(x, own.x, y, own.y))
        point.x = own.x;
      else
        point.y = own.y;
    }
    points[handle] = point;
    return;
  }
  // An edge moves parallel to itself.
  const int a = handle % n, b = (handle + 1) % n;
  if (track->m_bShift) {
    // Measured from the edge's place before the drag, not from the moving copy, so the held axis
    // stays put during the drag.
    const LongPoint middle = MidPoint(m_vertices[a], m_vertices[b]);
    if (CloserInX(x, middle.x, y, middle.y))
      point.x = middle.x;
    else
      point.y = middle.y;
  }
  // Taken from the copy's current midpoint, so repeated calls do not add up. With the midpoint at
  // (50, 0) and the pointer at (60, 20), both ends move by (10, 20), which keeps length and
  // direction.
  const LongPoint d = point - MidPoint(points[a], points[b]);
  points[a] += d;
  points[b] += d;
}

void CKVPolygonShape::TrackReport(CTrackContext* context) {
  auto* track = static_cast<CPolyTrackContext*>(context);
  CShapeView* view = track->m_pView;
  if (!view) return;
  const DraggedEdges edges(track->m_points, track->m_nHandle, m_bClosed);
  int field = 0;
  if (edges.incoming) {
    view->UpdateShowSize(0, 5, VectorLength(edges.first - edges.incomingFar));
    view->UpdateShowSize(2, -1, AngleOfVector(edges.first - edges.incomingFar));
    field = 1;
  }
  // The outgoing edge takes fields 1 and 3 after an incoming one, but 0 and 2 when it is alone, as
  // at the first vertex of an open outline. Both angles run from the far neighbour towards the
  // dragged point.
  if (edges.outgoing) {
    view->UpdateShowSize(field, field + 5, VectorLength(edges.outgoingFar - edges.last));
    view->UpdateShowSize(field + 2, -1 - field, AngleOfVector(edges.last - edges.outgoingFar));
  }
}

void CKVPolygonShape::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CPolyTrackContext*>(context);
  const CArray<LongPoint, const LongPoint&>& points = track->m_points;
  const int n = static_cast<int>(points.GetSize());
  if (n == 0) return;
  if (m_nKind == kindSmoothed || m_nKind == kindSpline) {
    // Rebuilt from the dragged points on each call, so the curve follows the drag; below three
    // points there are no segments and nothing is drawn.
    const std::vector<BezierSegment> segments = CurveSegments(m_nKind, m_bClosed, points.GetData(), n);
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const BezierSegment& s = segments[i];
      if (i == 0 && !m_bClosed) {
        dc->PolyBezier(s.p[0], s.p[1], s.p[2], s.p[3]);
        continue;
      }
      // A closed curve needs no closing step, because its last segment ends where the first one
      // starts.
      if (i == 0) dc->MoveTo(s.p[0]);
      dc->BezierTo(s.p[1], s.p[2], s.p[3]);
    }
    return;
  }
  if (m_nKind != kindFreehand && m_nKind != kindPolygon && m_nKind != kindParallel) return;
  dc->MoveTo(points[0]);
  for (int i = 1; i < n; ++i) dc->LineTo(points[i], 0, 0, 0);
  if (m_bClosed) dc->LineTo(points[0], 0, 0, 0);
  if (track->m_nHandle < 0 || !IsMainWindowVisible()) return;
  const DraggedEdges edges(points, track->m_nHandle, m_bClosed);
  if (edges.incoming) dc->DrawBitmapMarker(MarkerPoint(edges.first, edges.incomingFar), IDB_MARKER_A);
  // A lone outgoing edge gets marker A, in step with TrackReport, which then gives it the first
  // field.
  if (edges.outgoing)
    dc->DrawBitmapMarker(MarkerPoint(edges.last, edges.outgoingFar), edges.incoming ? IDB_MARKER_B : IDB_MARKER_A);
}

void CKVPolygonShape::TrackApply(CTrackContext* context) {
  auto* track = static_cast<CPolyTrackContext*>(context);
  const CArray<LongPoint, const LongPoint&>& points = track->m_points;
  // The smaller count keeps both arrays within bounds should they differ; the links below are then
  // followed only if every vertex was covered.
  const int n = std::min(static_cast<int>(points.GetSize()), Count());
  for (int i = 0; i < n; ++i) SetShapePoint(i, points[i]);

  // Vertices of this polygon tied to a dragged one go with it.
  CLinkVertexList* links = track->m_pView ? track->m_pView->GetActiveLinkVertexList() : nullptr;
  const int handle = track->m_nHandle;
  if (links && handle >= 0 && n == Count() && handle < GetNumHandles()) {
    // An edge handle drags two vertices. For a vertex handle both entries are the same, and the
    // second pass merely writes the same values again.
    const int dragged[2] = {handle < n ? handle : handle % n, handle < n ? handle : (handle + 1) % n};
    for (const int vertex : dragged) {
      CUIntArray group;
      links->CollectGroupVertices(group, this, vertex);
      for (INT_PTR i = 0; i < group.GetSize(); ++i) {
        const int other = static_cast<int>(group[i]);
        if (other != vertex && other < n) m_vertices[other] = m_vertices[vertex];
      }
    }
  }
  // Needed after the loop above, which writes linked vertices straight into m_vertices.
  UpdateExtent();
}

// ---- Edit Coordinates ----

const ResizeField* CKVPolygonShape::GetResizeFieldTable() const { return kPointFields; }

void CKVPolygonShape::GetResizeValues(ResizeValues& values, int handle) const {
  CKVFillShape::GetResizeValues(values, handle);
  if (handle >= 0 && handle < GetNumHandles()) {
    const LongPoint p = GetHandle(handle);
    values.values[0].length = p.x;
    values.values[1].length = p.y;
  }
  // Stored even for a handle out of range, since SetResizeValues learns from it which point was
  // edited.
  values.values[2].integer = handle;
}

void CKVPolygonShape::SetResizeValues(const ResizeValues& values, int reference) {
  const int handle = values.values[2].integer;
  const int n = Count();
  // A reference of -1 leaves the vertices alone; the base class still gets the values.
  if (reference != -1 && handle >= 0 && handle < GetNumHandles()) {
    const LongPoint typed(values.values[0].length, values.values[1].length);
    if (handle < n) {
      SetShapePoint(handle, typed);
    } else {
      // The edge's midpoint lands on the typed position.
      const int a = handle % n, b = (handle + 1) % n;
      // For an edge from (0, 0) to (100, 0) and typed (60, 20), the shift is (10, 20) and the ends
      // become (10, 20) and (110, 20).
      const LongPoint d = typed - MidPoint(m_vertices[a], m_vertices[b]);
      m_vertices[a] += d;
      m_vertices[b] += d;
    }
  }
  CKVFillShape::SetResizeValues(values, reference);
}

// ---- links ----

void CKVPolygonShape::CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint,
                                           const CMapper* mapper) {
  // Every vertex in reach is added, highest index first, not just the nearest.
  for (int i = Count() - 1; i >= 0; --i) {
    const CPoint p = mapper->ToDevicePoint(m_vertices[i]);
    // The box is half open: with the pointer at 100, a vertex at 95 counts and one at 105 does
    // not.
    if (p.x >= devicePoint.x - 5 && p.x < devicePoint.x + 5 && p.y >= devicePoint.y - 5 && p.y < devicePoint.y + 5) {
      // The two arrays run in parallel: entry k of one belongs to entry k of the other, so both
      // must grow together.
      handles.Add(static_cast<UINT>(i));
      shapes.Add(this);
    }
  }
}
