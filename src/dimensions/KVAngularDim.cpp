/*
 * Measures the angle between two rays from a shared vertex and draws, drags, breaks and stores it
 * as a dimension. Four points define the shape: the two measured points, the vertex and the line
 * point, which gives the arc's radius and the text's direction. CalcAngularDimGeometry derives arc
 * ends, witness lines and the continuation to the text from them, so it has to run after a
 * defining point changes and before the text or extent is placed. A drag works on copies of the
 * context and the text, which TrackApply then moves into the shape.
 */
#include "dimensions/KVAngularDim.h"

#include <memory>

#include "dimensions/DimTexts.h"
#include "dimensions/KVDimStr.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/gdi/Gdi.h"
#include "render/DrawContext.h"
#include "resources/DimensionsIds.h"
#include "resources/ShapesIds.h"
#include "shapes/ArcEdge.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KvdRecord.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeView.h"

IMPLEMENT_SERIAL(CKVAngularDim, CKVAssocDim, 1)

namespace {

constexpr WORD kKvdType = 0x8058;
// The points a user can place carry this flag, the vertex has its own, and the derived points are
// written with zero.
constexpr BYTE kPointFlag = 0x81;
constexpr BYTE kVertexFlag = 0x91;
constexpr int kKvdPoints = 11;
// Offset of the radius and angles, counted after the fill shift. It has to be where the flagged
// points end, because WriteKvd swaps the bytes in one run from the points into these values.
constexpr int kKvdRadius = 354;

// The first row holds the heading and the number of fields, and the zero row ends the table. The
// field order is the index order of values in GetResizeValues and SetResizeValues.
constexpr ResizeField kFields[] = {{static_cast<LONG>(IDS_FIELDS_ANGULAR_DIMENSION), 3},
                                   {static_cast<LONG>(IDS_FIELD_FIRST_ANGLE), ResizeField::kindAngle},
                                   {static_cast<LONG>(IDS_FIELD_END_ANGLE), ResizeField::kindAngle},
                                   {static_cast<LONG>(IDS_FIELD_RADIUS), ResizeField::kindLength},
                                   {0, 0}};

// The point at a distance from the vertex along a direction.
LongPoint AlongRay(const LongPoint& vertex, Fixed distance, const SinCos& direction) {
  return RotatePointSinCos(LongPoint(vertex.x + distance, vertex.y), direction, vertex);
}

// The angle between the rays, inner or outer as the flag asks.
Fixed MeasuredAngle(bool inner, const AngularDimContext& c) {
  Fixed a = (AngleOfVector(c.secondPoint - c.vertex) - AngleOfVector(c.firstPoint - c.vertex)).Abs();
  // Rays at 10 and 350 degrees differ by 340. That is not below 180, so the inner angle becomes
  // 360 - 340 = 20, while the outer one stays 340.
  if ((a < kAngle180) != inner) a = kAngle360 - a;
  return a;
}

}  // namespace

// Overwrites the derived points, the direction and the text placement in the context; a centred
// text also moves the line point. Without a mapper a plain one is used, and without a standard the
// witness gap and extension are zero.
void CalcAngularDimGeometry(bool inner, AngularDimContext& c, const CMapper* mapper) {
  static const CMapper plain;
  if (!mapper) mapper = &plain;
  const LongPoint v = c.vertex;
  // 1 and 2: the arc runs from the first ray to the second over the angle measured.
  const Fixed a1 = AngleOfVector(c.firstPoint - v), a2 = AngleOfVector(c.secondPoint - v);
  const Fixed d = a2 - a1;
  // The sign of the difference gives the way round for the shorter arc, and the other arc needs
  // the opposite way. Rays at 10 and 350 degrees with the inner angle give d = 340, which is not
  // small, so the arc runs clockwise from 10 through 0 to 350.
  const bool small = d.Abs() < kAngle180;
  if (small == inner)
    c.direction = d < Fixed() ? CArcEdge::directionClockwise : CArcEdge::directionCounterClockwise;
  else
    c.direction = d >= Fixed() ? CArcEdge::directionClockwise : CArcEdge::directionCounterClockwise;
  const bool clockwise = c.direction == CArcEdge::directionClockwise;

  // 3 and 4: the radius and the text's direction; a centred text on the bisector.
  const Fixed r = VectorLength(c.linePoint - v);
  Fixed t;
  if (c.format && c.format->textCentred) {
    // Half the sum is the bisector only if the arc does not pass through zero; otherwise a full
    // turn is added first. Clockwise from 10 to 350 gives (360 + 360) / 2 = 360, normalized to 0,
    // where the plain half would be 180, on the wrong side. The line point keeps its radius and
    // only changes direction.
    Fixed s = a1 + a2;
    if ((clockwise && a1 <= a2) || (!clockwise && a1 >= a2)) s += kAngle360;
    t = NormalizeAngle(s >> 1);
    c.linePoint = v + RotateVector(LongPoint(r, Fixed()), t);
  } else {
    t = AngleOfVector(c.linePoint - v);
  }

  // 5 to 8: the arc's ends and the witness lines along the rays.
  const Fixed rA = VectorLength(c.firstPoint - v), rC = VectorLength(c.secondPoint - v);
  // Sine and cosine are worked out once per ray and shared by the arc end and both ends of the
  // witness line.
  const SinCos ray1(a1), ray2(a2);
  c.lineStart = AlongRay(v, r, ray1);
  c.lineEnd = AlongRay(v, r, ray2);
  const Fixed gap = c.standard ? mapper->UnitsToFixed(c.standard->witnessGap) : Fixed();
  const Fixed extension = c.standard ? mapper->UnitsToFixed(c.standard->witnessExtension) : Fixed();
  // A witness line starts a gap away from the measured point and runs past the arc by the
  // extension, outwards or inwards. With radius 100, gap 2 and extension 3, a point at 50 gives 52
  // to 103, and a point at 150 gives 148 to 97. A point no further than the gap from the arc gets
  // a line of zero length, which Break relies on to leave it out.
  const auto witness = [&](Fixed measured, const SinCos& ray, LongPoint& start, LongPoint& end) {
    const bool inside = measured < r;
    start = AlongRay(v, inside ? measured + gap : measured - gap, ray);
    end = (measured - r).Abs() > gap ? AlongRay(v, inside ? r + extension : r - extension, ray) : start;
  };
  witness(rA, ray1, c.witness1Start, c.witness1End);
  witness(rC, ray2, c.witness2Start, c.witness2End);

  // 9: a text outside the arc gets the arc continued to it, from the end nearer to it.
  const Fixed d1 = NormalizeAngle(a1 - t), d2 = NormalizeAngle(a2 - t);
  if (clockwise != (d1 > d2)) {
    c.extensionEnd = c.lineEnd;
  } else {
    c.extensionEnd = RotatePoint(LongPoint(v.x + r, v.y), t, v);
    // Compares the gaps from the text to the two arc ends. With the arc from 30 to 90 and the text
    // at 0, d1 is 30 and 360 - d2 is 270, so the first end is nearer.
    const bool nearerFirst = clockwise ? d2 > kAngle360 - d1 : d1 < kAngle360 - d2;
    if (nearerFirst) {
      // The extension has to continue from the line end in the same direction, so the arc is
      // turned round: 30 to 90 becomes 90 to 30 clockwise, then on to 0. From here on the line
      // start may lie on the second ray; the witness lines are not exchanged.
      std::swap(c.lineStart, c.lineEnd);
      c.direction = clockwise ? CArcEdge::directionCounterClockwise : CArcEdge::directionClockwise;
    }
  }
  // 10: a level text centred on the line point.
  c.leaderEnd = c.extensionEnd;
  c.textPoint = c.linePoint;
  c.textAlignment = 0;
  c.textAngle = Fixed();
}

CKVAngularDim::CKVAngularDim() = default;

CKVAngularDim::CKVAngularDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark,
                             bool innerAngle)
    : CKVAssocDim(standard, format, startMark, endMark), m_bInner(innerAngle) {
  // The context points at this object's own standard and format, so later changes to them are seen
  // by the geometry.
  m_context.InitAngular(LongPoint(), LongPoint(), LongPoint(), LongPoint(), &m_standard, &m_format);
}

CKVAngularDim::~CKVAngularDim() = default;

// The context owns its text copy until TrackApply hands it over and clears the pointer.
CAngDimTrackContext::~CAngDimTrackContext() { delete m_pText; }

// Reading must follow the order and widths of writing exactly. The derived points are stored too,
// so loading does no recalculation. The pointers to standard and format are not stored and are set
// again after reading.
void CKVAngularDim::Serialize(CArchive& ar) {
  CKVAssocDim::Serialize(ar);
  AngularDimContext& c = m_context;
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_bInner ? 1 : 0);
    ar << c.firstPoint << c.secondPoint << c.linePoint << c.vertex << c.lineStart << c.lineEnd << c.extensionEnd
       << c.leaderEnd << c.witness1Start << c.witness1End << c.witness2Start << c.witness2End << c.textPoint;
    ar << c.textAlignment << static_cast<LONG>(c.textAngle.Raw()) << static_cast<LONG>(c.direction);
    return;
  }
  BYTE inner = 0;
  LONG textAngle = 0, direction = 0;
  ar >> inner;
  m_bInner = inner == 1;
  ar >> c.firstPoint >> c.secondPoint >> c.linePoint >> c.vertex >> c.lineStart >> c.lineEnd >> c.extensionEnd >>
      c.leaderEnd >> c.witness1Start >> c.witness1End >> c.witness2Start >> c.witness2End >> c.textPoint;
  ar >> c.textAlignment >> textAngle >> direction;
  c.textAngle = Fixed::FromRaw(textAngle);
  c.direction = direction;
  c.standard = &m_standard;
  c.format = &m_format;
}

// ---- points and extent ----

int CKVAngularDim::GetNumShapePoints() const { return kNumShapePoints; }

LongPoint CKVAngularDim::GetShapePoint(int index) const {
  const AngularDimContext& c = m_context;
  // SetShapePoint uses the same order, so the two tables have to change together. The vertex
  // stands last because CalcExtent leaves out the last index.
  const LongPoint points[kNumShapePoints] = {c.firstPoint,   c.secondPoint,   c.linePoint,   c.lineStart,
                                             c.lineEnd,      c.extensionEnd,  c.leaderEnd,   c.textPoint,
                                             c.witness1Start, c.witness1End,  c.witness2Start, c.witness2End,
                                             c.vertex};
  return index >= 0 && index < kNumShapePoints ? points[index] : LongPoint();
}

// Only stores the point; the derived points stay as they were until CalcGeometry runs. An index
// out of range is ignored.
void CKVAngularDim::SetShapePoint(int index, const LongPoint& point) {
  AngularDimContext& c = m_context;
  LongPoint* points[kNumShapePoints] = {&c.firstPoint,   &c.secondPoint,   &c.linePoint,   &c.lineStart,
                                        &c.lineEnd,      &c.extensionEnd,  &c.leaderEnd,   &c.textPoint,
                                        &c.witness1Start, &c.witness1End,  &c.witness2Start, &c.witness2End,
                                        &c.vertex};
  if (index >= 0 && index < kNumShapePoints) *points[index] = point;
}

// Handles 0 and 1 are the measured points; TrackUpdate also takes 2, for the line point.
int CKVAngularDim::GetNumHandles() const { return 2; }

LongRect CKVAngularDim::CalcExtent() const {
  const AngularDimContext& c = m_context;
  const Fixed r = VectorLength(c.linePoint - c.vertex);
  // The arc can reach beyond its end points, for example at 90 degrees when it runs from 30 to
  // 150, so its own bounds are needed. It is taken up to the extension end to cover the
  // continuation to the text.
  LongRect extent =
      CArcEdge(c.vertex, LongPoint(r, r), c.lineStart, c.extensionEnd, c.direction, Fixed()).GetBounds();
  for (int i = 0; i < kNumShapePoints - 1; ++i) extent.Include(GetShapePoint(i));
  if (const CKVDimStr* text = GetDimStr()) extent.Union(text->CalcExtent());
  return extent;
}

const DimContext* CKVAngularDim::GetDimContext() const { return &m_context; }

void CKVAngularDim::CalcGeometry(const CMapper* mapper) { CalcAngularDimGeometry(m_bInner, m_context, mapper); }

Fixed CKVAngularDim::GetMeasuredAngle() const { return MeasuredAngle(m_bInner, m_context); }

void CKVAngularDim::UpdateDimStr(const CMapper* mapper) {
  // The geometry comes first because the text is placed from the text point it sets.
  CalcGeometry(mapper);
  PlaceTextAndExtent(m_context);
}

void CKVAngularDim::UpdateMeasureLabel(CShapeView* view) {
  CKVAssocDim::UpdateMeasureLabel(view);
  if (!GetDimStr()) return;
  RelabelText(view, ComposeAngleTexts(m_format, GetMeasuredAngle(), view), m_context);
}

// ---- drawing and hit testing ----

void CKVAngularDim::Draw(CDrawContext* dc) {
  DrawWithText(dc, [&](CRgn* clip) { dc->DrawAngularDim(m_context, m_startMark, m_endMark, clip); });
}

void CKVAngularDim::DrawShape(CDrawContext* dc) { dc->DrawAngularDim(m_context, m_startMark, m_endMark, nullptr); }

bool CKVAngularDim::HitOutline(POINT devicePoint, const CMapper* mapper) {
  const AngularDimContext& c = m_context;
  if (HitSegments(devicePoint, mapper, {{c.witness1Start, c.witness1End}, {c.witness2Start, c.witness2End}}))
    return true;
  // Only the drawn part of the circle, from the line start to the extension end.
  const Fixed a = AngleOfVector(mapper->FromDevicePoint(devicePoint) - c.vertex);
  // The same test by relative angles as for the text: counterclockwise from 30 to 90, a click at
  // 60 gives 330 and 30 and goes on, while one at 120 gives 270 and 330 and is rejected. It must
  // precede HitEllipse, which is asked about the full circle.
  const Fixed e1 = NormalizeAngle(AngleOfVector(c.lineStart - c.vertex) - a);
  const Fixed e2 = NormalizeAngle(AngleOfVector(c.extensionEnd - c.vertex) - a);
  if ((e1 < e2) != (c.direction == CArcEdge::directionClockwise)) return false;
  const int r = mapper->ToDeviceLength(VectorLength(c.lineStart - c.vertex));
  return HitEllipse(devicePoint.x, devicePoint.y, mapper->ToDevicePoint(c.vertex), r, r, Fixed(),
                    mapper->PenWidthToPixels(m_pen.width), m_pen.GetBorderPosition(), false);
}

// ---- Edit Coordinates ----

const ResizeField* CKVAngularDim::GetResizeFieldTable() const { return kFields; }

void CKVAngularDim::GetResizeValues(ResizeValues& values, int handle) const {
  CKVShape::GetResizeValues(values, handle);
  const AngularDimContext& c = m_context;
  values.values[0].angle = AngleOfVector(c.firstPoint - c.vertex);
  values.values[1].angle = AngleOfVector(c.secondPoint - c.vertex);
  values.values[2].length = VectorLength(c.linePoint - c.vertex);
}

void CKVAngularDim::SetResizeValues(const ResizeValues& values, int reference) {
  AngularDimContext& c = m_context;
  const LongPoint v = c.vertex;
  const auto place = [&](LongPoint& p, Fixed distance, Fixed angle) {
    p = RotatePoint(LongPoint(v.x + distance, v.y), angle, v);
  };
  // Each point changes in one respect only: the line point takes the new radius and keeps its
  // direction, while the measured points take new directions and keep their distances from the
  // vertex.
  place(c.linePoint, values.values[2].length, AngleOfVector(c.linePoint - v));
  place(c.firstPoint, VectorLength(c.firstPoint - v), values.values[0].angle);
  place(c.secondPoint, VectorLength(c.secondPoint - v), values.values[1].angle);
  CKVShape::SetResizeValues(values, reference);
}

// ---- breaking ----

bool CKVAngularDim::CanBreak() const { return true; }

// Adds new shapes to the list, which does not delete its elements, so whoever receives the list
// owns them. Witness lines are left out if the format hides them or they have no length.
void CKVAngularDim::Break(CObList& pieces) {
  const AngularDimContext& c = m_context;
  if (m_format.witnessLines) {
    if (c.witness1Start != c.witness1End) pieces.AddTail(MakeBreakLine(c.witness1Start, c.witness1End));
    if (c.witness2Start != c.witness2End) pieces.AddTail(MakeBreakLine(c.witness2Start, c.witness2End));
  }
  const auto arc = [&](const LongPoint& start, const LongPoint& end) {
    auto* made = new CKVArcShape(CKVArcShape::methodRadius);
    made->SetShapePoint(0, c.vertex);
    made->SetShapePoint(1, start);
    made->SetShapePoint(2, end);
    made->SetDirection(c.direction);
    made->SetPenModel(m_pen);
    made->UpdateExtent();
    made->SetDatumIndex(datumDefault);
    pieces.AddTail(made);
  };
  // A text outside the arc gives two arcs in one direction, meeting at the line end. If the text
  // is inside, the extension end equals the line end and one arc is enough.
  arc(c.lineStart, c.lineEnd);
  if (c.lineEnd != c.extensionEnd) arc(c.lineEnd, c.extensionEnd);
}

// ---- dragging ----

CTrackContext* CKVAngularDim::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) {
  // Held by a smart pointer until everything is set up; the caller then owns the released context.
  auto context = std::make_unique<CAngDimTrackContext>(handle, params);
  context->m_dim = m_context;
  context->m_bInner = m_bInner;
  context->m_pText = CloneText();
  AngularDimContext& dim = context->m_dim;
  if (handle == CTrackContext::handleRotated && params) {
    // Only the four defining points are rotated, since the calculation below derives the others.
    // The text copy is turned separately through its point 0.
    const LongPoint pivot = RotationPivot(*params);
    for (LongPoint* p : {&dim.firstPoint, &dim.secondPoint, &dim.linePoint, &dim.vertex})
      *p = RotatePoint(*p, params->angle, pivot);
    if (CKVDimStr* text = context->m_pText)
      text->SetShapePoint(0, RotatePoint(text->GetShapePoint(0), params->angle, pivot));
  }
  CalcAngularDimGeometry(context->m_bInner, dim, mapper);
  return context.release();
}

void CKVAngularDim::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CAngDimTrackContext*>(context);
  AngularDimContext& dim = track->m_dim;
  const LongPoint point(x, y);
  switch (track->m_nHandle) {
    case 0: dim.firstPoint = point; break;
    case 1: dim.secondPoint = point; break;
    // With a centred text only the distance from the vertex has an effect, as the calculation puts
    // the line point back on the bisector.
    case 2:
      if (track->m_bShift) {
        // The text goes round the arc at the dimension's radius.
        const Fixed r = VectorLength(m_context.linePoint - m_context.vertex);
        dim.linePoint = m_context.vertex + RotateVector(LongPoint(r, Fixed()), LineAngle(m_context.vertex, point));
      } else {
        dim.linePoint = point;
      }
      break;
    // Here the coordinates are an offset, not a position. It is added to the copy that earlier
    // calls have already moved, so each call has to pass only the step since the last one.
    case CTrackContext::handleWhole:
      for (LongPoint* p : {&dim.firstPoint, &dim.secondPoint, &dim.linePoint, &dim.vertex}) *p += point;
      break;
    default: return;
  }
  CShapeView* view = track->m_pView;
  // The geometry must be ready before the text is laid out, because both the measured angle and
  // the text's place are read from the updated copy.
  CalcAngularDimGeometry(track->m_bInner, dim, view ? view->GetMapper() : nullptr);
  LayOutText(track->m_pText, view, ComposeAngleTexts(m_format, MeasuredAngle(track->m_bInner, dim), view), dim);
}

void CKVAngularDim::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CAngDimTrackContext*>(context);
  dc->DrawAngularDim(track->m_dim, 0, 0, nullptr);
  if (track->m_pText) track->m_pText->DrawShape(dc);
}

void CKVAngularDim::TrackApply(CTrackContext* context) {
  auto* track = static_cast<CAngDimTrackContext*>(context);
  m_context = track->m_dim;
  m_context.standard = &m_standard;
  m_context.format = &m_format;
  m_bInner = track->m_bInner;
  // The shape takes over the text copy. The pointer is cleared so that the context's destructor
  // does not delete it, and the extent is updated last because it depends on both geometry and
  // text.
  SetDimStr(track->m_pText);
  track->m_pText = nullptr;
  UpdateExtent();
}

// ---- links ----

void CKVAngularDim::CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint,
                                         const CMapper* mapper) {
  CollectMeasuredPoint(handles, shapes, devicePoint, mapper);
}

// Moves one measured point to the segment's first end and the vertex to where the segment's line
// meets the line through the other measured point and the old vertex, so that the ray follows the
// segment. With the other point at (50, 0), the vertex at (0, 0) and a segment from (30, 10) to
// (10, -10), the vertex becomes (20, 0) and the handle goes to (30, 10). Handles other than 0 and
// 1 are ignored.
void CKVAngularDim::SnapHandleToSegment(CShapeView* view, int handle, CKVShape* other, int vertex1, int vertex2) {
  if (!view || !other || (handle != 0 && handle != 1)) return;
  AngularDimContext& c = m_context;
  const LongPoint kept = handle == 0 ? c.secondPoint : c.firstPoint;
  LongPoint vertex;
  if (IntersectLines(other->GetHandle(vertex1), other->GetHandle(vertex2), kept, c.vertex, vertex))
    c.vertex = vertex;
  else
    c.vertex = c.secondPoint + ((c.firstPoint - c.secondPoint) >> 1);
  // Made only after the vertex is changed, because the context copies the geometry as it stands.
  // The view has to be set before TrackUpdate, which takes its mapper from it.
  std::unique_ptr<CTrackContext> context(CreateTrackContext(handle, nullptr, view->GetMapper()));
  context->m_pView = view;
  const LongPoint target = other->GetHandle(vertex1);
  TrackUpdate(target.x, target.y, context.get());
  TrackApply(context.get());
}

// ---- the Kestova binary drawing file ----

int CKVAngularDim::WriteKvd(CMacDocConverter* converter) {
  // The record is longer by the fill shift, and every offset below has to include it.
  const int d = converter->FillShift();
  CKvdRecord record(converter, kKvdRecordBytes + d);
  CKVAssocDim::WriteKvd(converter);
  // Set after the base class has written its part, so that this type is the one that remains.
  record.SetType(kKvdType);
  const AngularDimContext& c = m_context;
  const struct {
    BYTE flag;
    // The file order differs from that of GetShapePoint, and the leader end and text point are not
    // in this table.
    LongPoint point;
  } points[kKvdPoints] = {{kPointFlag, c.firstPoint},  {kPointFlag, c.secondPoint}, {0x00, c.lineStart},
                          {0x00, c.lineEnd},           {kPointFlag, c.linePoint},   {0x00, c.extensionEnd},
                          {kVertexFlag, c.vertex},     {0x00, c.witness1Start},     {0x00, c.witness1End},
                          {0x00, c.witness2Start},     {0x00, c.witness2End}};
  for (int i = 0; i < kKvdPoints; ++i)
    record.PutFlaggedPoint(d + kKvdBodyBytes + i * CKvdRecord::kFlaggedPointBytes, 0x00, points[i].flag, points[i].point);
  const Fixed first = AngleOfVector(c.firstPoint - c.vertex), second = AngleOfVector(c.secondPoint - c.vertex);
  const Fixed extension = AngleOfVector(c.extensionEnd - c.vertex);
  // Angles are written as a start and a signed difference. Rays at 30 and 90 with the text at 120
  // give 30 and 60, then 90 and 30.
  record.Put<std::int32_t>(d + kKvdRadius, VectorLength(c.linePoint - c.vertex).Raw());
  record.Put<std::int32_t>(d + kKvdRadius + 4, first.Raw());
  record.Put<std::int32_t>(d + kKvdRadius + 8, (second - first).Raw());
  record.Put<std::int32_t>(d + kKvdRadius + 14, second.Raw());
  record.Put<std::int32_t>(d + kKvdRadius + 18, (extension - second).Raw());
  SwapKvdBody(record);
  // Starts behind the part that SwapKvdBody handles and walks the rest in file order, so the
  // counts must match the layout: three longs from 354, a short at 366, two longs from 368 and a
  // short at 376. The values have to be stored before this and the record written after it.
  ByteSwapCursor cursor(record.Data() + d + kKvdBodyBytes);
  cursor.SwapFlaggedPoints(kKvdPoints);
  cursor.SwapLongs(3);
  cursor.SwapShorts(1);
  cursor.SwapLongs(2);
  cursor.SwapShorts(1);
  record.Write();
  WriteKvdTrailers(converter);
  return 1;
}

int CKVAngularDim::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }
