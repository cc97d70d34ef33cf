// Kestova 7 shape records to shapes: one conversion per type id.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVCenterDim.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "document/ImageEncoders.h"
#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "kvexchange/kv60/RecordShapes.h"
#include "kvexchange/kv60/WriteContext.h"
#include "kvexchange/kv70/KV70Reader.h"
#include "kvexchange/kv70/TextRtf.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Image.h"
#include "render/FillModel.h"
#include "render/ImageHelpers.h"
#include "render/ParallelAttr.h"
#include "render/PenModel.h"
#include "render/TextParams.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVCircle.h"
#include "shapes/KVCubicShape.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/KVText.h"

namespace formatKV70 {

using kvformat::FixedFromFileAngle;
using kvformat::FixedFromFileLength;

namespace {

using kvformat::record_shapes::ListPoint;
using kvformat::record_shapes::MakeArc;
using kvformat::record_shapes::MakeCircle;
using kvformat::record_shapes::MakeEllipse;
using kvformat::record_shapes::MakePolygon;
using kvformat::record_shapes::MakeRoundedRectangle;
using kvformat::record_shapes::Offset;

// PointFromFile takes y before x. Converting through this one function keeps the two from being
// exchanged at the call sites.
LongPoint P(const DDBPoint& p) { return PointFromFile(p.y, p.x); }

// The vertices this program writes after a smoothed polygon's curve carry role 129.
bool HasVertexRoles(const CArray<DDBPoint>& points) {
  for (INT_PTR i = 0; i < points.GetSize(); ++i)
    if (points[i].kind == 129) return true;
  return false;
}
// Builds the polygon from the points of role 129 alone, in stored order; the curve points before
// them are dropped. The caller chooses the kind: smoothed for a free spline, spline for type 14.
CKVShape* MakeFromVertices(LONG kind, const CArray<DDBPoint>& points, bool closed) {
  CArray<DDBPoint> vertices;
  for (INT_PTR i = 0; i < points.GetSize(); ++i)
    if (points[i].kind == 129) vertices.Add(points[i]);
  return MakePolygon(kind, vertices, vertices.GetSize(), closed);
}

// A free spline: a closed one of the sibling's stores a point before and after its vertices.
CKVShape* MakeFreeSpline(const RnKVFreeSpline& r) {
  const bool closed = r.closed != 0;
  if (HasVertexRoles(r.points)) return MakeFromVertices(CKVPolygonShape::kindSmoothed, r.points, closed);
  // Without marked vertices the stored count, narrowed by low32, decides how many points are used,
  // not the size of the list.
  const std::int64_t n = kvformat::low32(r.point_count);
  if (!closed) return MakePolygon(CKVPolygonShape::kindSmoothed, r.points, n, false);
  // A closed spline needs at least two stored points, because stored point 1 is used below even in
  // the shortest case.
  if (n < 2) AfxThrowInvalidArgException();
  auto shape = std::make_unique<CKVPolygonShape>(CKVPolygonShape::kindSmoothed, static_cast<int>(n), true);
  // Stored point 0 is left out. With n = 5 the shape's points 0 to 4 take the stored points 1, 2,
  // 3, 3, 1; with n = 2 the loop does not run and both points take stored point 1.
  for (std::int64_t i = 1; i <= n - 2; ++i) shape->SetShapePoint(static_cast<int>(i - 1), ListPoint(r.points, i));
  shape->SetShapePoint(static_cast<int>(n - 2), ListPoint(r.points, n - 2 >= 1 ? n - 2 : 1));
  shape->SetShapePoint(static_cast<int>(n - 1), ListPoint(r.points, 1));
  return shape.release();
}

CKVShape* MakeText(import_context& ic, const RnKVText& r) {
  // A nonzero flag gives a box of fixed size, zero one that fits itself to the text. The shape
  // stays in the unique_ptr until the RTF is read, so an exception from the processor frees it.
  auto shape = std::make_unique<CKVText>(r.rtf_flag != 0 ? CKVText::boxFixed : CKVText::boxAutoSize);
  for (int i = 0; i < 4; ++i) shape->SetShapePoint(i, P(r.corners[i]));
  TextParams params = shape->GetTextParams();
  // Values other than -1 and 1 become left, which includes the stored -2 for other.
  params.horzJust = r.justification == -1 ? TextParams::justRight
                    : r.justification == 1 ? TextParams::justCentre
                                           : TextParams::justLeft;
  shape->SetTextParamsRaw(params);
  // The RTF ends at its first zero byte.
  const char* bytes = r.rtf_text.GetString();
  // The search is bounded by the string's length, so bytes without a zero are used whole.
  const std::size_t length = strnlen(bytes, static_cast<std::size_t>(r.rtf_text.GetLength()));
  kv_text_rtf_processor rtf;
  // The processor works on the shape through a plain pointer and does not own it. The target and
  // the resolution must be set before Read.
  rtf.target = shape.get();
  rtf.pixels_per_inch = ic.ctx.pixels_per_inch;
  rtf.Read(bytes, length);
  return shape.release();
}

// The image of a table entry, upright; null when there is none or it does not decode.
HBITMAP DecodeImage(const import_context& ic, std::int32_t index) {
  // A negative index means no image, and it must be ruled out before the cast, which would turn it
  // into a large unsigned number.
  if (index < 0 || static_cast<std::size_t>(index) >= ic.images.size()) return nullptr;
  const CByteArray& bytes = ic.images[static_cast<std::size_t>(index)].bytes;
  if (bytes.GetSize() == 0) return nullptr;
  // A picture that cannot be decoded must not end the import, so exceptions stop here and the
  // bitmap shape is made with a null image. MFC throws its exceptions as pointers, so the handler
  // has to delete what it caught.
  try {
    std::unique_ptr<Gdiplus::Bitmap> image(CreateBitmapFromBuffer(bytes));
    return image ? HBitmapFromGdiplusBitmap(image.get(), true) : nullptr;
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  return nullptr;
}

CKVShape* MakeBitmap(import_context& ic, const RnKVBitmap& r) {
  const RECT source{r.source_rect.left, r.source_rect.top, r.source_rect.right, r.source_rect.bottom};
  LongRect placement;
  // Two opposite corners fix the placement; the record's corners 1 and 3 are not used.
  placement.SetFromPoints(P(r.corners[0]), P(r.corners[2]));
  return new CKVBitmap(source, placement, DecodeImage(ic, r.image_index));
}

// The dimension's text: the record's pen and fill, the font by name and size, its strings and
// place; then the dimension recomputes it (not a centre mark).
CKVShape* FinishDim(import_context& ic, std::unique_ptr<CKVAssocDim> dim, const RnKVAssocDim& r, const PenModel& pen,
                    const FillModel& fill, const LongPoint& textPoint, const CString* label, bool update) {
  auto text = std::make_unique<CKVDimStr>(true, nullptr);
  text->SetPenModelRaw(pen);
  text->SetFillModelRaw(fill);
  // The default font is set first, and FontFromStruct then works on it with the record's name and
  // size.
  text->m_font = TextParams().font;
  ic.ctx.FontFromStruct(r.font_name, r.font_points, text->m_font);
  text->m_ptAnchor = textPoint;
  // A null label and an empty one differ: null takes the record's value and both tolerances, while
  // an empty label gives an empty text without tolerances.
  if (label) {
    text->m_strValue = *label;
  } else {
    text->m_strValue = r.value_text;
    text->m_strTolerance1 = r.tolerance_text1;
    text->m_strTolerance2 = r.tolerance_text2;
  }
  // The box is computed after the font, the anchor and the strings are in place, as it is the step
  // that works from them.
  text->ComputeBox();
  dim->SetDimStr(text.release());
  // Comes after SetDimStr, because the dimension needs its text before it can recompute it.
  if (update) dim->UpdateDimStr(ic.mapper);
  return dim.release();
}

CKVShape* MakeDimension(import_context& ic, const RnKVAssocDim& r, std::int32_t type, const PenModel& pen,
                        const FillModel& fill) {
  DimStandard standard;
  DimFormat format;
  ic.ctx.DimStandardFromStruct(r.standard, standard);
  ic.ctx.DimFormatFromStruct(r.format, r.label_text, format);
  // Types up to 70 keep the rounding in bits 8 to 11 of dim_kind: 0x0340 gives 3.
  if (type <= 70) format.roundOff = static_cast<SHORT>((r.dim_kind >> 8) & 0x0F);
  const auto* line = dynamic_cast<const RnKVLineDim*>(&r);
  const auto element = [](const DDBPoint* points, int i) { return P(points[i]); };
  // Radial and angular dimensions: the format's label alone when it is shown.
  const CString* shownLabel = format.labelShown ? &r.label_text : nullptr;
  if (type <= 68 && line) {
    // Must be done before the CKVLineDim below is built, because the format is passed to its
    // constructor.
    if (format.labelShown) format.label = r.value_text;
    // Types 65 to 68 become kinds 0 to 3. The record's rotation counts for 67 and 68 alone; 65 and
    // 66 get a zero angle.
    const LONG kind = type - 65;
    const Fixed angle = type >= 67 ? FixedFromFileAngle(r.rotation) : Fixed();
    // The two end marks share one byte: 0x62 gives 2 for the first argument and 6 for the second.
    auto dim = std::make_unique<CKVLineDim>(standard, format, static_cast<BYTE>(pen.endMarks & 0x0F),
                                            static_cast<BYTE>(pen.endMarks >> 4), kind, angle);
    LongPoint p[CKVLineDim::kNumShapePoints];
    // The stored points come in another order than the shape's: shape points 0 to 4 take the
    // stored 0, 1, 2, 7 and 8, and shape points 8 to 11 take the stored 3 to 6.
    const int from[5] = {0, 1, 2, 7, 8};
    for (int i = 0; i < 5; ++i) p[i] = element(line->dim_points, from[i]);
    // Stored 9 to 10 and 11 to 12 are two further stretches that may be empty. When the ends of
    // one coincide, the shape point repeats the one before it: with both empty, points 5, 6 and 7
    // all equal point 4.
    p[5] = element(line->dim_points, 9) == element(line->dim_points, 10) ? p[4] : element(line->dim_points, 10);
    p[6] = element(line->dim_points, 11) == element(line->dim_points, 12) ? p[5] : element(line->dim_points, 12);
    p[7] = p[6];
    for (int i = 0; i < 4; ++i) p[8 + i] = element(line->dim_points, 3 + i);
    for (int i = 0; i < CKVLineDim::kNumShapePoints; ++i) dim->SetShapePoint(i, p[i]);
    std::unique_ptr<CKVAssocDim> owned(std::move(dim));
    // Three cases in order: a shown label that is not empty becomes the whole text; otherwise a
    // stored value brings its tolerances with it; otherwise the text is empty. In all three the
    // text stands at stored point 2, and the dimension updates it.
    if (format.labelShown && !format.label.IsEmpty()) return FinishDim(ic, std::move(owned), r, pen, fill, p[2], &format.label, true);
    if (!r.value_text.IsEmpty()) return FinishDim(ic, std::move(owned), r, pen, fill, p[2], nullptr, true);
    static const CString none;
    return FinishDim(ic, std::move(owned), r, pen, fill, p[2], &none, true);
  }
  if (type <= 70 && line) {
    // The value is the distance between stored points 7 and 8. For type 70 it is halved on the raw
    // fixed-point number, so a raw 401 gives 200.
    Fixed value = VectorLength(element(line->dim_points, 8) - element(line->dim_points, 7));
    if (type == 70) value = Fixed::FromRaw(value.Raw() >> 1);
    const LongPoint textPoint = element(line->dim_points, 2);
    auto dim = std::make_unique<CKVRadialDim>(standard, format, 6, 6, type == 70, element(line->dim_points, 0), value,
                                              textPoint);
    return FinishDim(ic, std::move(dim), r, pen, fill, textPoint, shownLabel, true);
  }
  if (const auto* centre = dynamic_cast<const RnKVCenterDim*>(&r)) {
    const LongPoint c = P(centre->centre);
    auto dim = std::make_unique<CKVCenterDim>(standard, format, c, FixedFromFileLength(centre->sizes.x),
                                              FixedFromFileLength(centre->sizes.y));
    // The text is anchored at the centre itself, and false keeps FinishDim from recomputing it.
    return FinishDim(ic, std::move(dim), r, pen, fill, c, shownLabel, false);
  }
  if (const auto* angular = dynamic_cast<const RnKVAngularDim*>(&r)) {
    auto dim = std::make_unique<CKVAngularDim>(standard, format, 6, 6, true);
    // Both tables map shape points to stored ones. Points 0 to 5 take the stored 0, 1, 4, 2, 3, 5,
    // and points 8 to 12 take the stored 7, 8, 9, 10, 6. Points 6 and 7 are not set here and keep
    // what the constructor gave them.
    const int from[6] = {0, 1, 4, 2, 3, 5};
    for (int i = 0; i < 6; ++i) dim->SetShapePoint(i, element(angular->dim_points, from[i]));
    const int from2[5] = {7, 8, 9, 10, 6};
    for (int i = 0; i < 5; ++i) dim->SetShapePoint(8 + i, element(angular->dim_points, from2[i]));
    return FinishDim(ic, std::move(dim), r, pen, fill, element(angular->dim_points, 4), shownLabel, true);
  }
  // The classes that CreateKV70Record pairs with types 65 to 72 all return above; a new dimension
  // type needs a branch of its own.
  return nullptr;
}

// A dimension text or area label: font, place and strings.
void SetUpLabel(import_context& ic, CKVDimStr& text, const RnKVDimension& r, const LongPoint& anchor,
                const CString& value) {
  text.m_font = TextParams().font;
  ic.ctx.FontFromStruct(r.font_name, r.font_points, text.m_font);
  text.m_ptAnchor = anchor;
  // The rotation, like the font and the strings, is set before ComputeBox.
  text.SetRotation(FixedFromFileAngle(r.rotation));
  text.m_strValue = value;
  text.ComputeBox();
}

// ---- walls

// The stored vertex k; an index outside the list ends the read.
const DDBPoint& Vertex(const RnKVWall& r, int k) {
  // Segment indexes are kept as the file gave them, so this is where they are tested. Reach a
  // wall's vertices by segment index through this function.
  if (k < 0 || k >= r.vertices.GetSize()) AfxThrowInvalidArgException();
  return r.vertices[k];
}

// Whether the two segments run in one direction, on the stored values.
bool Parallel(const RnKVWall& r, CPoint previous, CPoint segment) {
  const DDBPoint &pa = Vertex(r, previous.x), &pb = Vertex(r, previous.y);
  const DDBPoint &a = Vertex(r, segment.x), &b = Vertex(r, segment.y);
  const double dy1 = pa.y - pb.y, dx1 = pa.x - pb.x, dy2 = a.y - b.y, dx2 = a.x - b.x;
  // Level and upright segments are settled first, which keeps dy1 from being a zero divisor. A
  // zero dy2 gives an infinite or undefined quotient, and the comparison is then false. Opposite
  // directions count as parallel: differences of (2, 4) and (-1, -2) both have the quotient 0.5.
  if (dy1 == 0) return dy2 == 0;
  if (dx1 == 0) return dx2 == 0;
  return std::fabs(dx1 / dy1 - dx2 / dy2) < 0.00001;
}

// A piece of a run of vertices: a lone segment's double line, else a double-line polygon,
// closed when the run returns to its start. Runs of fewer than two vertices make none.
CKVShape* MakePiece(import_context& ic, const RnKVWall& r, const std::vector<const DDBPoint*>& run) {
  ParallelAttr attr(FillModel::kindColor);
  ic.ctx.ParallelFromStruct(r.parallel, attr);
  const std::size_t k = run.size();
  // The whole wall must be one segment for a double line; a run of two vertices in a longer wall
  // becomes an open polygon of two points.
  if (k == 2 && r.segments.GetSize() == 1) return new CKVParallelLine(P(*run[0]), P(*run[1]), attr);
  // Compared by coordinates, not by index. The run A, B, C, A is closed and drops its last vertex,
  // so the polygon has n = 3 points; A, A leaves n = 1 and makes none.
  const bool closed = k > 1 && run[k - 1]->y == run[0]->y && run[k - 1]->x == run[0]->x;
  const std::size_t n = closed ? k - 1 : k;
  if (n < 2) return nullptr;
  auto piece = std::make_unique<CKVParallelPolygon>(static_cast<int>(n), closed, attr);
  for (std::size_t j = 0; j < n; ++j) piece->SetShapePoint(static_cast<int>(j), P(*run[j]));
  return piece.release();
}

CKVShape* MakeWall(import_context& ic, KV70LayerContext& lc, RnKVWall& r, PenModel& pen, const FillModel& fill) {
  const INT_PTR s = r.segments.GetSize();
  // A wall without segments is one open double-line polygon through its vertices in order. It is
  // returned unfinished, unlike the group below.
  if (s == 0) {
    const INT_PTR v = r.vertices.GetSize();
    if (v < 2) return nullptr;
    ParallelAttr attr(FillModel::kindColor);
    ic.ctx.ParallelFromStruct(r.parallel, attr);
    auto shape = std::make_unique<CKVParallelPolygon>(static_cast<int>(v), false, attr);
    for (INT_PTR k = 0; k < v; ++k) shape->SetShapePoint(static_cast<int>(k), P(r.vertices[k]));
    return shape.release();
  }
  auto* group = new CKVGroupShape;
  // The group goes to the layer context before its pieces are made, and it is also noted in
  // lc.walls.
  lc.FinishShape(r, group, pen, fill);
  lc.walls.push_back(group);
  // Turns one run into a finished member of the group; a run too short for a shape is passed over.
  const auto piece = [&](const std::vector<const DDBPoint*>& run) {
    CKVShape* made = MakePiece(ic, r, run);
    if (!made) return;
    lc.FinishShape(r, made, pen, fill, false);
    group->AddMemberHead(made);
  };
  // A chain of segments joined end to start is one piece. Of two parallel segments in a row
  // the second changes places with the one after it, once per place, and the walk goes on
  // where it was.
  std::vector<const DDBPoint*> run;
  // One mark for each place, which bounds the exchanges: without it two parallel segments could
  // change places forever, as an exchange does not advance i.
  std::vector<bool> exchanged(static_cast<std::size_t>(s), false);
  // An index of -1 means that no segment has been walked yet; the tests on previous.y rely on it.
  CPoint previous(-1, -1), segment(-1, -1);
  // The extra turn at i == s closes the last run. Segments 0-1, 1-2, 2-0 push vertices 0, 1 and 2,
  // and the last turn adds vertex 0, so MakePiece sees a closed run of three.
  for (INT_PTR i = 0; i <= s;) {
    if (i < s) segment = r.segments[i];
    // A segment from a vertex to itself adds nothing to the run, but it becomes the previous one,
    // so the next segment is compared with its vertex.
    if (i < s && segment.x == segment.y) {
      previous = segment;
      ++i;
      continue;
    }
    if (previous.y >= 0 && i < s - 1 && !exchanged[static_cast<std::size_t>(i)] && Parallel(r, previous, segment)) {
      // Say 0-1, 1-2, 2-3 where the first two are parallel. At i = 1 the order becomes 0-1, 2-3,
      // 1-2, the chain breaks, and three pieces result instead of one polygon with a vertex in the
      // middle of a straight side. The record itself is changed, which is why it is not const.
      std::swap(r.segments[i], r.segments[i + 1]);
      exchanged[static_cast<std::size_t>(i)] = true;
      continue;
    }
    if (i >= s || (previous.y >= 0 && segment.x != previous.y)) {
      // A run collects the start vertices of its segments, so the end of the last one is added
      // when the run closes.
      if (previous.y >= 0) run.push_back(&Vertex(r, previous.y));
      piece(run);
      run.clear();
    }
    // On the last turn this adds a vertex once more, but the loop then ends and the run is
    // dropped.
    run.push_back(&Vertex(r, segment.x));
    previous = segment;
    ++i;
  }
  group->UpdateExtent();
  // The group and its pieces have already gone through FinishShape, so the caller gets null and
  // not a shape to finish again.
  return nullptr;
}

}  // namespace

// Null means that the record gives the caller no shape to add. The casts rest on the pairing of
// ids and classes in CreateKV70Record and are not tested here. The pen is the caller's and may be
// changed, so it must be applied after this call.
CKVShape* MakeShape(import_context& ic, KV70LayerContext& lc, RnKVShape& record, std::int32_t type, PenModel& pen,
                    const FillModel& fill) {
  switch (type) {
    case 1:
    case 257: {
      auto& r = static_cast<RnKVLine&>(record);
      return new CKVLineShape(P(r.start), P(r.end), r.constrained);
    }
    case 3:
    case 4: {
      auto& r = static_cast<RnKVPolygon&>(record);
      // The two end marks change places, 0x21 becoming 0x12, in the caller's pen.
      pen.endMarks = static_cast<BYTE>((pen.endMarks << 4) | (pen.endMarks >> 4));
      return MakePolygon(type == 3 ? CKVPolygonShape::kindFreehand : CKVPolygonShape::kindPolygon, r.points,
                         kvformat::low32(r.point_count), r.closed != 0);
    }
    case 9:
    case 10: {
      auto& r = static_cast<RnKVRectangle&>(record);
      auto shape = std::make_unique<CKVRectangle>(type == 9 ? CKVRectangle::methodCentre : CKVRectangle::methodCorner);
      for (int i = 0; i < 4; ++i) shape->SetShapePoint(i, P(r.corners[i]));
      return shape.release();
    }
    case 11:
      return MakeRoundedRectangle(static_cast<RnKVRndRectangle&>(record));
    case 12:
      return MakeFreeSpline(static_cast<RnKVFreeSpline&>(record));
    case 14: {
      // As the older format's: the vertices after the curve, or every point when none is marked.
      auto& r = static_cast<RnKVPolySpline&>(record);
      if (HasVertexRoles(r.points)) return MakeFromVertices(CKVPolygonShape::kindSpline, r.points, r.closed != 0);
      return MakePolygon(CKVPolygonShape::kindSpline, r.points, r.points.GetSize(), r.closed != 0);
    }
    case 20:
      return MakeCircle(static_cast<RnKVCircle&>(record));
    case 21:
    case 22:
    case 23:
      return MakeArc(static_cast<RnKVArc&>(record));
    case 24:
      return MakeEllipse(static_cast<RnKVEllipse&>(record));
    case 31: {
      auto& r = static_cast<RnKVCubic&>(record);
      // An open chain has one anchor more than it has segments: two segments give m = 3, taken
      // from stored points 0, 3 and 6. The two points between anchors are not carried over. A
      // closed chain of three segments also gives 3, as its end is its start.
      const std::int64_t m = kvformat::low32(r.segment_count) + (r.closed ? 0 : 1);
      if (m < 2) return nullptr;
      auto shape = std::make_unique<CKVCubicShape>(static_cast<int>(m), r.closed != 0);
      for (std::int64_t k = 0; k < m; ++k) shape->SetShapePoint(static_cast<int>(k), ListPoint(r.points, 3 * k));
      return shape.release();
    }
    case 32: {
      auto& r = static_cast<RnKVSpecificBezier&>(record);
      const std::int64_t n = kvformat::low32(r.point_count);
      // A chain of whole segments: an anchor and three points each after the first.
      if (n < 4 || (n - 1) % 3 != 0) return nullptr;
      auto shape = std::make_unique<CKVBezierShape>(static_cast<int>(n));
      shape->SetClosed(r.closed != 0);
      for (std::int64_t i = 0; i < n; ++i) shape->SetShapePoint(static_cast<int>(i), ListPoint(r.points, i));
      return shape.release();
    }
    case 41:
      return MakeText(ic, static_cast<RnKVText&>(record));
    case 48:
      return MakeBitmap(ic, static_cast<RnKVBitmap&>(record));
    case 51: {
      auto shape = std::make_unique<CKVGroupShape>();
      // The map holds a plain pointer for finding the group by id. A second group of the same id
      // fails and leaves the first entry alone. The unary plus makes a temporary of the id, so
      // that emplace binds no reference to the record's field.
      if (!lc.groups.emplace(+record.id, shape.get()).second) kvformat::fail();
      return shape.release();
    }
    case 53: {
      auto& r = static_cast<RnKVMetaPoly&>(record);
      auto shape = std::make_unique<CKVMetaPolyShape>();
      if (!lc.metas.emplace(+r.id, shape.get()).second) kvformat::fail();
      // The edges are stored under the shape's id and not looked up here.
      lc.member_ids[+r.id].assign(r.edges.GetData(), r.edges.GetData() + r.edges.GetSize());
      return shape.release();
    }
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71:
    case 72:
      return MakeDimension(ic, static_cast<RnKVAssocDim&>(record), type, pen, fill);
    case 74: {
      auto& r = static_cast<RnKVArea&>(record);
      // The owner must already be in lc.ids, so an area that comes before the shape it measures
      // gives no label.
      const auto owner = lc.ids.find(+r.owner_id);
      // A shape takes one area label; an edge that joins its outline goes.
      if (owner == lc.ids.end() || owner->second->GetAttachedLabel() || lc.edges.count(owner->second)) return nullptr;
      CKVShape* measured = owner->second;
      auto area = std::make_unique<CKVArea>((r.dim_kind & 1) != 0, measured);
      const LongRect& e = measured->GetExtent();
      // Half the extent is added to the near side, which avoids the sum of two large raw values:
      // left 100 and right 301 give 100 + (201 >> 1) = 200.
      const LongPoint centre(Fixed::FromRaw(e.left.Raw() + ((e.right.Raw() - e.left.Raw()) >> 1)),
                             Fixed::FromRaw(e.top.Raw() + ((e.bottom.Raw() - e.top.Raw()) >> 1)));
      SetUpLabel(ic, *area, r, centre, r.area_text);
      // The measured shape gets a plain pointer while the label itself goes to the caller. The
      // link must exist before UpdateMeasureLabel.
      measured->SetAreaLabel(area.get());
      measured->UpdateMeasureLabel(ic.view);
      return area.release();
    }
    case 79: {
      auto& r = static_cast<RnKVDimStr&>(record);
      const auto owner = lc.dim_lines.find(+r.owner_id);
      if (owner == lc.dim_lines.end()) return nullptr;
      CKVDimLine* line = owner->second;
      // Removed before the tests that follow, so a second text for the same line finds no owner
      // and gives null.
      lc.dim_lines.erase(owner);
      if (line->GetAttachedLabel() || lc.edges.count(line)) return nullptr;
      auto text = std::make_unique<CKVDimStr>((r.dim_kind & 1) != 0, line);
      // Both bits of 0x18 give 2, 0x10 alone gives 1, and 0x08 alone or neither gives 0. The pair
      // is tested first because it also contains 0x10.
      line->SetPlacement((r.dim_kind & 0x18) == 0x18 ? 2 : (r.dim_kind & 0x10) ? 1 : 0);
      SetUpLabel(ic, *text, r, P(Offset(r.text_pos, r.zero_point.y, r.zero_point.x)), r.value_text);
      line->SetAreaLabel(text.get());
      return text.release();
    }
    case 90: {
      auto& r = static_cast<RnKVDim&>(record);
      auto line = std::make_unique<CKVDimLine>(P(r.start), P(r.end), 0);
      // Noted by id for the text of type 79, which must come later in the layer to find it. Unlike
      // a group, a line with an id already present replaces the earlier entry.
      lc.dim_lines[+r.id] = line.get();
      return line.release();
    }
    case 103:
      return MakeWall(ic, lc, static_cast<RnKVWall&>(record), pen, fill);
    default:
      // Reached by ids that CreateKV70Record accepts but that have no shape here, such as 61.
      return nullptr;
  }
}

}  // namespace formatKV70
