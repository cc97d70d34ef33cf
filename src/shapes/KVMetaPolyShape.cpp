// The meta polygon: an outline of edges, its transforms, handles, area, Edit Coordinates
// values, chaining of shapes onto it and its records in the Kestova binary drawing file.

#include "shapes/KVMetaPolyShape.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_set>
#include <vector>

#include "geometry/GeometryUtils.h"
#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "render/DrawContext.h"
#include "resources/ShapesIds.h"
#include "shapes/KvdRecord.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeView.h"

IMPLEMENT_SERIAL(CKVMetaPolyShape, CKVFillShape, 1)

namespace {

constexpr WORD kKvdMetaPolygon = 53;
// Before the fill shift, the start point takes bytes 44 to 51, the closed byte and its padding 52
// and 53, and three shorts 54 to 59, the first and last of them holding the member count. The
// identities follow from 60, four bytes each.
constexpr int kFirstStartOffset = 44;
constexpr int kClosedOffset = 52;
constexpr int kCountOffset = 54;
constexpr int kCountAgainOffset = 58;
constexpr int kIdentitiesOffset = 60;

// The order must match values[0] to values[2] in GetResizeValues and SetResizeValues: percentage,
// width, height.
constexpr ResizeField kMetaFields[] = {{static_cast<LONG>(IDS_FIELDS_META_POLYGON), 3},
                                       {static_cast<LONG>(IDS_FIELD_PERCENT), ResizeField::kindInteger},
                                       {static_cast<LONG>(IDS_FIELD_WIDTH), ResizeField::kindLength},
                                       {static_cast<LONG>(IDS_FIELD_HEIGHT), ResizeField::kindLength},
                                       {0, 0}};

// The edges that belong to a meta polygon; only the user-interface thread edits shapes.
std::unordered_set<const CEdge*>& OwnedEdges() {
  // One set serves all meta polygons: Adopt adds an edge, the destructor removes it and Serialize
  // looks it up. An edge must leave the set before it is deleted, or a later edge at the same
  // address would be taken for an owned one.
  static std::unordered_set<const CEdge*> owned;
  return owned;
}

// The writer's container and output while the members write into a buffer of their own.
struct MemberScope {
  MemberScope(CMacDocConverter* converter, CKVShape* outline, CFile* buffer)
      : converter(converter), parent(converter->m_pParent), file(converter->m_pFile) {
    converter->m_pParent = outline;
    converter->m_pFile = buffer;
  }
  // Runs on every way out of the scope, an exception included, so the converter is not left
  // pointing at a buffer that has gone.
  ~MemberScope() {
    converter->m_pParent = parent;
    converter->m_pFile = file;
  }
  MemberScope(const MemberScope&) = delete;
  MemberScope& operator=(const MemberScope&) = delete;
  CMacDocConverter* converter;
  CKVShape* parent;
  CFile* file;
};

// A box that a resize can map from: one of no width or height would divide by zero.
bool CanScaleFrom(const LongRect& box) { return box.Width() != 0 && box.Height() != 0; }

}  // namespace

CKVMetaPolyShape::CKVMetaPolyShape() = default;

// Takes over the edges in list order. The caller's list keeps its pointers but must no longer
// delete them.
CKVMetaPolyShape::CKVMetaPolyShape(const CEdgeList& edges) {
  for (POSITION p = edges.GetHeadPosition(); p;) Adopt(edges.GetNext(p), false);
}

CKVMetaPolyShape::~CKVMetaPolyShape() {
  while (!m_edges.IsEmpty()) {
    CEdge* edge = m_edges.RemoveHead();
    OwnedEdges().erase(edge);
    delete edge;
  }
}

// From here on the polygon deletes the edge. Each edge added at the head lands before the earlier
// ones, so a run that should keep its order has to be passed last edge first.
void CKVMetaPolyShape::Adopt(CEdge* edge, bool atHead) {
  OwnedEdges().insert(edge);
  if (atHead)
    m_edges.AddHead(edge);
  else
    m_edges.AddTail(edge);
}

void CKVMetaPolyShape::Serialize(CArchive& ar) {
  CKVFillShape::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_edges.GetCount()));
    ForEachEdge([&](CEdge* edge) { ar.WriteObject(edge); });
    return;
  }
  const DWORD_PTR count = ar.ReadCount();
  for (DWORD_PTR i = 0; i < count; ++i) {
    auto* edge = static_cast<CEdge*>(ar.ReadObject(RUNTIME_CLASS(CEdge)));
    // The other methods use their edges without a null test, so an empty entry is refused here.
    // Edges read before a refusal are already adopted and go with the polygon.
    if (!edge) AfxThrowArchiveException(CArchiveException::badClass);
    // An edge has one owner: a second mention of it is a damaged stream.
    if (OwnedEdges().count(edge)) AfxThrowArchiveException(CArchiveException::badIndex);
    Adopt(edge, false);
  }
}

// ---- datum and extent ----

bool CKVMetaPolyShape::IsClosed() const {
  // Only the outer ends are compared, not the joins between edges. A single edge counts as open
  // even when it returns to its own start.
  return m_edges.GetCount() > 1 && PointsCoincide(m_edges.GetHead()->m_ptStart, m_edges.GetTail()->m_ptEnd);
}

SHORT CKVMetaPolyShape::GetDefaultDatumIndex() const { return datumFree; }

LongPoint CKVMetaPolyShape::GetDefaultDatumPoint() const { return GetFirstShapePoint(); }

LongPoint CKVMetaPolyShape::GetCentrePoint() const { return CachedExtent().CenterPoint(); }

LongRect CKVMetaPolyShape::CalcExtent() const {
  // With no edges this starting value is also the result.
  LongRect extent = kEmptyExtent;
  ForEachEdge([&](const CEdge* edge) { extent.Union(edge->GetBounds()); });
  return extent;
}

LongPoint CKVMetaPolyShape::GetFirstShapePoint() const {
  return m_edges.IsEmpty() ? LongPoint() : m_edges.GetHead()->m_ptStart;
}

LongPoint CKVMetaPolyShape::GetLastShapePoint() const {
  return m_edges.IsEmpty() ? LongPoint() : m_edges.GetTail()->m_ptEnd;
}

// ---- handles and edges ----

int CKVMetaPolyShape::GetNumHandles() const { return 4; }

// Corners run 0 left top, 1 right top, 2 right bottom, 3 left bottom. TrackUpdate and
// SetResizeValues rely on this to find the opposite corner as index ^ 2, for example 1 ^ 2 = 3.
LongPoint CKVMetaPolyShape::GetHandle(int index) const { return CachedExtent().GetCorner(index); }

int CKVMetaPolyShape::GetNumEdges() const { return static_cast<int>(m_edges.GetCount()); }

CEdge* CKVMetaPolyShape::CreateEdge(int index) const {
  if (index < 0 || index >= GetNumEdges()) AfxThrowInvalidArgException();
  // The caller gets a copy to own, so reversing or deleting it leaves this outline alone. The
  // range test comes first because FindIndex gives no position for a bad index.
  return m_edges.GetAt(m_edges.FindIndex(index))->Clone();
}

// ---- drawing and hit testing ----

void CKVMetaPolyShape::Draw(CDrawContext* dc) {
  // The fill goes first so that the outline is painted over it.
  DrawFill(dc);
  dc->SetPen(m_pen);
  DrawShape(dc);
}

void CKVMetaPolyShape::DrawShape(CDrawContext* dc) { dc->DrawEdges(m_edges, IsClosed()); }

bool CKVMetaPolyShape::HitOutline(POINT devicePoint, const CMapper* mapper) {
  for (POSITION p = m_edges.GetHeadPosition(); p;)
    if (m_edges.GetNext(p)->HitTest(devicePoint, mapper)) return true;
  return false;
}

// ---- transforms ----

void CKVMetaPolyShape::Offset(const LongPoint& displacement) {
  CKVFillShape::Offset(displacement);
  ForEachEdge([&](CEdge* edge) { edge->Offset(displacement); });
}

void CKVMetaPolyShape::Scale(const LongRatio& ratio, double factor) {
  ForEachEdge([&](CEdge* edge) { edge->Scale(ratio, factor); });
  CKVFillShape::Scale(ratio, factor);
}

// The edges are mapped from one box to the other, so the source box needs both width and height;
// TrackApply and SetResizeValues test this with CanScaleFrom before they call.
void CKVMetaPolyShape::Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) {
  ForEachEdge([&](CEdge* edge) { edge->Resize(from, to); });
  CKVFillShape::Resize(from, to, replacement);
}

// Rotate and the rotation preview in TrackDraw both resolve their pivot here, so the preview turns
// about the same point as the real rotation. An unknown mode gives a default point.
LongPoint CKVMetaPolyShape::PivotOf(SHORT pivotMode, const LongPoint& point) const {
  switch (pivotMode) {
    case pivotExtentCentre: return GetCentrePoint();
    case pivotDatum: return m_ptDatum;
    case pivotPoint: return point;
    default: return LongPoint();
  }
}

void CKVMetaPolyShape::Rotate(Fixed angle, SHORT pivotMode, const LongPoint& point) {
  // Resolved once, before any edge moves, because the centre and the datum can change with the
  // rotation. The base class then gets this same point as an explicit pivot instead of working out
  // the mode again.
  const LongPoint pivot = PivotOf(pivotMode, point);
  ForEachEdge([&](CEdge* edge) { edge->Rotate(angle, pivot); });
  CKVFillShape::Rotate(angle, pivotPoint, pivot);
  RefreshDatum();
}

// Reverses both the order and the direction of the edges, so the outline stays connected: A to B,
// B to C becomes C to B, B to A. The edges themselves are kept, so their ownership does not
// change.
void CKVMetaPolyShape::ReverseOutline() {
  CEdgeList reversed;
  while (!m_edges.IsEmpty()) {
    CEdge* edge = m_edges.RemoveTail();
    edge->Reverse();
    reversed.AddTail(edge);
  }
  m_edges.AddTail(&reversed);
}

void CKVMetaPolyShape::Mirror(const LongPoint& a, const LongPoint& b) {
  ForEachEdge([&](CEdge* edge) { edge->Mirror(a, b); });
  // A reflection turns clockwise into anticlockwise; walking the outline backwards restores the
  // direction it had. The former last point thereby becomes the first.
  ReverseOutline();
  CKVFillShape::Mirror(a, b);
}

void CKVMetaPolyShape::Flip(bool vertical, const LongPoint* sums) {
  // The sums are twice the centre, so a coordinate reflects to the sum minus itself: with left 10
  // and right 30 the sum is 40, and 10 becomes 30. The value is taken before the edges move and
  // handed to the base class, so both use the same axis.
  const LongPoint axis = sums ? *sums
                              : LongPoint(CachedExtent().left + CachedExtent().right, CachedExtent().top + CachedExtent().bottom);
  ForEachEdge([&](CEdge* edge) { edge->Flip(vertical, axis); });
  ReverseOutline();
  CKVFillShape::Flip(vertical, &axis);
}

// ---- editing hooks ----

int CKVMetaPolyShape::FindShapePointInRect(LongPoint& out, const LongRect& rect, SHORT flag) const {
  // A zero flag switches the search off. A hit returns 0 whichever edge it was on, with the
  // position in out; -1 means no hit.
  if ((flag & 0xFFFF) == 0) return -1;
  for (POSITION p = m_edges.GetHeadPosition(); p;)
    if (m_edges.GetNext(p)->FindPointInRect(out, rect)) return 0;
  return -1;
}

bool CKVMetaPolyShape::CanBreak() const { return true; }

void CKVMetaPolyShape::Break(CObList& pieces) {
  ForEachEdge([&](const CEdge* edge) {
    std::unique_ptr<CKVShape> piece(edge->CreateShape());
    // An edge that makes no shape is left out of the pieces. The polygon keeps its own edges, and
    // the list's holder takes over the new shapes.
    if (!piece) return;
    piece->SetPenModel(m_pen);
    piece->UpdateExtent();
    piece->SetDatumIndex(datumDefault);
    pieces.AddTail(piece.release());
  });
}

void CKVMetaPolyShape::CollectLinkablePoint(CUIntArray&, CObArray&, POINT, const CMapper*) {}

// Joins copies of the shape's edges to whichever end of the outline they meet, reversed where
// needed, and returns false when no ends coincide. The tests run in order, so appending wins when
// several fit. With an outline from A to B and a shape from C to B, the last points meet, so the
// shape is turned to run from B to C and appended.
bool CKVMetaPolyShape::ChainShape(const CKVShape* shape) {
  const int n = shape->GetNumEdges();
  const LongPoint first = shape->GetFirstShapePoint(), last = shape->GetLastShapePoint();
  enum class Join { append, appendReversed, prependReversed, prepend };
  Join join;
  // An empty outline takes any shape in its own direction.
  if (m_edges.IsEmpty() || PointsCoincide(GetLastShapePoint(), first))
    join = Join::append;
  else if (PointsCoincide(GetLastShapePoint(), last))
    join = Join::appendReversed;
  else if (PointsCoincide(GetFirstShapePoint(), first))
    join = Join::prependReversed;
  else if (PointsCoincide(GetFirstShapePoint(), last))
    join = Join::prepend;
  else
    return false;

  // Every edge is made before the outline changes, so that a failure leaves it as it was.
  std::vector<std::unique_ptr<CEdge>> edges;
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<CEdge> edge(shape->CreateEdge(i));
    if (edge) edges.push_back(std::move(edge));
  }
  const auto count = static_cast<LONG>(edges.size());
  switch (join) {
    case Join::append:
      for (auto& edge : edges) Adopt(edge.release(), false);
      break;
    case Join::appendReversed: {
      LONG work = 0;
      for (LONG i = count - 1; i >= 0; --i) {
        CEdge* edge = edges[static_cast<std::size_t>(i)].release();
        edge->Reverse();
        // Reversal changes the order, so the indices are dealt out again in steps of three: the
        // edge that was last gets 0, the one before it 3. A negative index is left alone and uses
        // up no number.
        if (edge->m_nWorkIndex >= 0) {
          edge->m_nWorkIndex = work;
          work += 3;
        }
        Adopt(edge, false);
      }
      break;
    }
    case Join::prependReversed:
      // Going forwards while adding at the head reverses the order as well: edges 0 and 1 end up
      // as 1, 0, outline, with edge 0 now ending at the old first point.
      for (auto& edge : edges) {
        edge->Reverse();
        Adopt(edge.release(), true);
      }
      break;
    case Join::prepend:
      // Going backwards while adding at the head keeps the shape's own order, and 3 * i numbers
      // each edge by its place in it, so edge 2 gets 6.
      for (LONG i = count - 1; i >= 0; --i) {
        CEdge* edge = edges[static_cast<std::size_t>(i)].release();
        if (edge->m_nWorkIndex >= 0) edge->m_nWorkIndex = 3 * i;
        Adopt(edge, true);
      }
      break;
  }
  return true;
}

// ---- dragging ----

CTrackContext* CKVMetaPolyShape::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) {
  auto context = std::make_unique<CMetaTrackContext>(handle, params);
  // The drag changes this copy of the extent alone; the edges stay as they are until TrackApply.
  context->m_box = CachedExtent();
  return context.release();
}

void CKVMetaPolyShape::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CMetaTrackContext*>(context);
  LongRect& box = track->m_box;
  const int k = track->m_nHandle;
  // Here x and y are a displacement; for a corner they are the pointer's position.
  if (k == CTrackContext::handleWhole) {
    box = LongRect(box.left + x, box.top + y, box.right + x, box.bottom + y);
    return;
  }
  // Only the four corners resize, and the divisions below need a box with width and height.
  if (k < 0 || k > 3 || !CanScaleFrom(CachedExtent())) return;
  const double w = CachedExtent().Width().Raw(), h = CachedExtent().Height().Raw();
  const LongPoint anchor = box.GetCorner(k ^ 2);
  const double dx = double(x.Raw()) - anchor.x.Raw(), dy = double(y.Raw()) - anchor.y.Raw();
  const double ax = std::abs(dx), ay = std::abs(dy);
  double offsetX, offsetY;
  // The side that moved further in proportion decides, and the other follows to keep the
  // proportions. For a 100 by 50 box with the pointer 150 across and 20 down from the anchor, 1.5
  // beats 0.4, so the offsets are 150 and 75.
  if (ax / w > ay / h) {
    offsetX = ax;
    offsetY = Fixed::FromRawDouble(h * (1.0 / w) * (ax * (1.0 / 65536.0)) * 65536.0).Raw();
  } else {
    offsetX = Fixed::FromRawDouble(w * (1.0 / h) * (ay * (1.0 / 65536.0)) * 65536.0).Raw();
    offsetY = ay;
  }
  // Along the handle's own diagonal the box may turn over through its anchor; off it the
  // offsets keep the side of the handle's corner.
  const bool sameSigns = (dx < 0) == (dy < 0);
  // For handle 2, a pointer left of and above the anchor makes both signs negative and the box
  // turns over; left of but below it, both signs stay positive.
  const bool alongDiagonal = (k == 0 || k == 2) ? sameSigns : !sameSigns;
  const int cornerX = k == 1 || k == 2 ? 1 : -1, cornerY = k >= 2 ? 1 : -1;
  const int signX = alongDiagonal ? (dx < 0 ? -1 : 1) : cornerX;
  const int signY = alongDiagonal ? (dy < 0 ? -1 : 1) : cornerY;
  // The same point as the anchor: a corner drag writes just the two sides that meet at its handle,
  // so the opposite corner keeps its place from the extent.
  const LongPoint from = CachedExtent().GetCorner(k ^ 2);
  const Fixed movedX = from.x + Fixed::FromRawDouble(signX * offsetX);
  const Fixed movedY = from.y + Fixed::FromRawDouble(signY * offsetY);
  (cornerX < 0 ? box.left : box.right) = movedX;
  (cornerY < 0 ? box.top : box.bottom) = movedY;
}

void CKVMetaPolyShape::TrackReport(CTrackContext* context) {
  auto* track = static_cast<CMetaTrackContext*>(context);
  if (!track->m_pView) return;
  track->m_pView->UpdateShowSize(0, 1, track->m_box.Width());
  track->m_pView->UpdateShowSize(1, 2, track->m_box.Height());
}

void CKVMetaPolyShape::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CMetaTrackContext*>(context);
  if (track->m_nHandle != CTrackContext::handleRotated) {
    // Starting at corner 3 lets four lines, to corners 0, 1, 2 and 3, close the frame.
    dc->MoveTo(track->m_box.GetCorner(3));
    for (int i = 0; i < 4; ++i) dc->LineTo(track->m_box.GetCorner(i), 0, 0, 0);
    return;
  }
  if (!track->m_pParams) return;
  const LongPoint pivot = PivotOf(track->m_pParams->pivotMode, track->m_pParams->point);
  ForEachEdge([&](const CEdge* edge) {
    // Each edge is turned as a copy, so redrawing the preview does not add up rotations in the
    // real outline.
    const std::unique_ptr<CEdge> turned(edge->Clone());
    turned->Rotate(track->m_pParams->angle, pivot);
    turned->Draw(dc);
  });
}

void CKVMetaPolyShape::TrackApply(CTrackContext* context) {
  auto* track = static_cast<CMetaTrackContext*>(context);
  if (track->m_nHandle < 0 || !CanScaleFrom(CachedExtent())) return;
  // Copied because Resize takes its boxes by reference and the cached extent can change while it
  // runs.
  const LongRect from = CachedExtent();
  CKVShape* none = nullptr;
  Resize(from, track->m_box, none);
}

// ---- measures and Edit Coordinates ----

bool CKVMetaPolyShape::CanHaveArea() const { return true; }

double CKVMetaPolyShape::GetArea(const LongRatio& scale) {
  // The terms carry the sign of the outline's direction, so they are summed first and the sign
  // dropped at the end. Without edges the result is this small starting value, not zero.
  double sum = 0.00001;
  ForEachEdge([&](const CEdge* edge) { sum += edge->GetAreaTerm(scale); });
  return std::abs(sum);
}

const ResizeField* CKVMetaPolyShape::GetResizeFieldTable() const { return kMetaFields; }

void CKVMetaPolyShape::GetResizeValues(ResizeValues& values, int handle) const {
  CKVFillShape::GetResizeValues(values, handle);
  // 100 is the neutral percentage: SetResizeValues then goes by the width and height fields.
  values.values[0].integer = 100;
  values.values[1].length = CachedExtent().Width();
  values.values[2].length = CachedExtent().Height();
}

void CKVMetaPolyShape::SetResizeValues(const ResizeValues& values, int reference) {
  CKVFillShape::SetResizeValues(values, 0);
  const LongRect extent = CachedExtent();
  if (!CanScaleFrom(extent)) return;
  const LONG percent = values.values[0].integer;
  // Any percentage other than 100 overrides the two lengths: 50 on a 200 by 80 box gives 100 by
  // 40, whatever the fields say.
  const Fixed w = percent == 100 ? values.values[1].length : PercentOfLength(extent.Width(), percent);
  const Fixed h = percent == 100 ? values.values[2].length : PercentOfLength(extent.Height(), percent);
  // The reference is the corner that moves and its opposite stays put, so reference 1 anchors
  // corner 3. Any other reference anchors corner 0.
  const int anchorCorner = reference >= 0 && reference <= 3 ? (reference ^ 2) : 0;
  const LongRect to = BoxFromCorner(anchorCorner, extent.GetCorner(anchorCorner), w, h);
  CKVShape* none = nullptr;
  Resize(extent, to, none);
}

// ---- the Kestova binary drawing file ----

int CKVMetaPolyShape::WriteKvd(CMacDocConverter* converter) {
  // The members are written first, into a memory buffer, because the polygon's own record goes out
  // ahead of them yet must hold their number and identities. Returns the total number of records,
  // or 0 when no member wrote any.
  int records = 0;
  std::vector<CKVShape*> written;
  CMemFile members;
  {
    const MemberScope scope(converter, this, &members);
    ForEachEdge([&](const CEdge* edge) {
      std::unique_ptr<CKVShape> member(edge->CreateShape());
      if (!member) return;
      member->SetPenModel(m_pen);
      member->UpdateExtent();
      member->SetDatumIndex(datumDefault);
      const int count = converter->IsNative() ? member->WriteNative(converter) : member->WriteKvd(converter);
      // A member that wrote nothing is deleted here and gets no identity in the record.
      if (count <= 0) return;
      records += count;
      // The writer keeps the member, whose identity the records name, until the file is done.
      written.push_back(member.get());
      converter->KeepMetaMember(member.release());
    });
  }
  if (records == 0) return 0;

  const int m = static_cast<int>(written.size());
  const int d = converter->FillShift();
  // Sized for four bytes per member: three members and no shift make 60 + 12 = 72 bytes.
  CKvdRecord record(converter, kIdentitiesOffset + d + 4 * std::int64_t(m));
  CKVFillShape::WriteKvd(converter);
  record.SetType(kKvdMetaPolygon);
  record.PutPoint(kFirstStartOffset + d, GetFirstShapePoint());
  record.Put<BYTE>(kClosedOffset + d, IsClosed() ? 1 : 0);
  record.Put<SHORT>(kCountOffset + d, static_cast<SHORT>(m));
  record.Put<SHORT>(kCountAgainOffset + d, static_cast<SHORT>(m));
  for (int i = 0; i < m; ++i)
    record.Put<DWORD>(kIdentitiesOffset + d + 4 * i, converter->GetIdentity(written[static_cast<std::size_t>(i)]));
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, true);
  cursor.SwapPoints(1);
  // Passes over the closed byte and its padding, which need no swapping, so that the three shorts
  // start at 54 and the identities at 60.
  cursor.Skip(2);
  cursor.SwapShorts(3);
  cursor.SwapLongs(m);
  record.Write();
  WriteKvdInfoAndLabel(converter);

  // The scope has ended, so the converter has its real output back and the buffered members follow
  // the record that names them.
  const auto length = static_cast<UINT>(members.GetLength());
  if (length > 0) {
    std::vector<BYTE> bytes(length);
    members.SeekToBegin();
    members.Read(bytes.data(), length);
    converter->Write(bytes.data(), length);
  }
  // The extra one is the polygon's own record.
  return records + 1;
}
