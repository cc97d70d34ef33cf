/*
 * Models a dimension that shows the radius or diameter of a circle or ellipse. The centre, the
 * line point and the radius are the inputs; CalcRadialDimGeometry derives the line, its
 * continuation, the leader and the text position from them into a LinearDimContext whose second
 * point and witness points it leaves alone. The stored shape and the working copy of a drag go
 * through that same function, so both follow one set of rules. After a change to an input the
 * geometry has to be computed first and the text placed second, because the text takes its anchor,
 * angle and alignment from the context.
 */
#include "dimensions/KVRadialDim.h"

#include <memory>

#include "dimensions/DimTexts.h"
#include "dimensions/KVDimStr.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/gdi/Gdi.h"
#include "render/DrawContext.h"
#include "resources/DimensionsIds.h"
#include "resources/ShapesIds.h"
#include "shapes/KVLineShape.h"
#include "shapes/KvdRecord.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeView.h"

IMPLEMENT_SERIAL(CKVRadialDim, CKVAssocDim, 1)

namespace {

// These continue the linear dimension's record types, where kinds 0 to 3 give 0x8051 to 0x8054.
constexpr WORD kKvdTypeRadius = 0x8055;
constexpr WORD kKvdTypeDiameter = 0x8056;
// The direction of the ellipse point is found from a vector of this length.
constexpr int kDirectionLength = 256;

// Scales the raw value, relying on MulDiv's 64-bit intermediate product so that a large coordinate
// times the numerator does not overflow before the division.
Fixed MulDivFixed(Fixed v, std::int32_t numerator, std::int32_t denominator) {
  return Fixed::FromRaw(MulDiv(v.Raw(), numerator, denominator));
}

// The texts of the measured radius or diameter, with the format's symbol.
DimTexts RadialTexts(const DimFormat& format, bool diameter, Fixed radius, CShapeView* view) {
  // The stored measure is a radius for both kinds, so a diameter is doubled only for display:
  // radius 5 reads as 10.
  DimTexts texts = ComposeLengthTexts(format, diameter ? radius << 1 : radius, view);
  // An empty value stays empty, since a symbol without a number would say nothing.
  if (texts.value.IsEmpty()) return texts;
  CString symbol;
  if (format.symbol == DimFormat::kSymbolLeading) {
    symbol.LoadString(diameter ? IDS_DIAMETER_LEADING : IDS_RADIUS_LEADING);
    texts.value = symbol + texts.value;
  } else if (format.symbol == DimFormat::kSymbolTrailing) {
    symbol.LoadString(diameter ? IDS_DIAMETER_TRAILING : IDS_RADIUS_TRAILING);
    texts.value += symbol;
  }
  return texts;
}

// The pivot of a radial dimension's rotation: its centre, the datum, the given point.
LongPoint RadialPivot(SHORT mode, const LongPoint& centre, const LongPoint& datum, const LongPoint& point) {
  // The result is a copy, so callers can turn the centre or the datum itself without shifting the
  // pivot for the points that follow. Modes other than these three turn about the origin.
  switch (mode) {
    case CKVShape::pivotExtentCentre: return centre;
    case CKVShape::pivotDatum: return datum;
    case CKVShape::pivotPoint: return point;
    default: return LongPoint();
  }
}

}  // namespace

// The line point is both input and output: it gives the direction, and centred text replaces it
// with the middle of the line. With centre (0,0), radius 5 and line point (8,0), a radius runs
// from (0,0) to (5,0) and a diameter from (-5,0) to (5,0), and both continue to (8,0). A context
// without a format gets level text without a leader, and one without a standard a leader of length
// 0.
void CalcRadialDimGeometry(bool diameter, LinearDimContext& c, Fixed radius, const CMapper* mapper) {
  static const CMapper plain;
  // Stands in for a missing mapper, so the leader length can still be converted when there is no
  // view.
  if (!mapper) mapper = &plain;
  const LongPoint centre = c.firstPoint;
  // 1 to 3: the line toward the line point, continued to it when it lies outside the circle.
  c.lineStart = c.lineEnd = centre;
  const Fixed a = AngleOfVector(c.linePoint - centre);
  c.lineEnd = RotatePoint(LongPoint(centre.x + radius, centre.y), a, centre);
  if (diameter) c.lineStart = RotatePoint(LongPoint(centre.x - radius, centre.y), a, centre);
  // A line point on or inside the circle needs no continuation, so the extension ends where the
  // line does.
  c.extensionEnd = radius < VectorLength(c.linePoint - centre) ? c.linePoint : c.lineEnd;
  // 4 and 5: a centred text on the middle of the line.
  if (c.format && c.format->textCentred) {
    c.linePoint = c.lineStart + ((c.lineEnd - c.lineStart) >> 1);
    c.extensionEnd = c.lineEnd;
  }
  const LongPoint l = c.linePoint;
  c.textPoint = l;
  const SHORT display = c.format ? c.format->textDisplay : SHORT{DimFormat::kHorizontal};
  if (display == DimFormat::kAlongLine || display == DimFormat::kAbove || display == DimFormat::kBelow) {
    // 6: along the line, never upside down; above and below stand off it across the line.
    c.leaderEnd = c.extensionEnd;
    PlaceTextAlongLine(c, display);
    return;
  }
  // 7: a level text, on the line or beside the line point outside it.
  c.textAngle = Fixed();
  LongRect span = MakeLongRect(c.lineStart, c.lineEnd);
  // Grows the box by one raw unit on each side. A level or upright line has a box without height
  // or width, and a line point on the line could otherwise fail the test, also through the
  // rounding of the rotation.
  span.Inset(Fixed::FromRaw(-1), Fixed::FromRaw(-1));
  if (span.Contains(l)) {
    // The text stands on the line itself here, so the continuation and the leader shrink to
    // nothing at the line's end.
    c.leaderEnd = c.extensionEnd = c.lineEnd;
    c.textAlignment = CKVDimStr::alignCentred;
    return;
  }
  c.leaderEnd = c.extensionEnd = l;
  const SHORT leader = c.format ? c.format->leader : SHORT{DimFormat::kLeaderNone};
  if (leader == DimFormat::kLeaderLeft || leader == DimFormat::kLeaderRight) {
    // The leader stays level because only x changes, and the text moves to its far end. With the
    // line point at x 8 and a length of 2, kLeaderLeft ends the leader at 10 and kLeaderRight at
    // 6.
    const Fixed length = c.standard ? mapper->UnitsToFixed(c.standard->leaderLength) : Fixed();
    if (leader == DimFormat::kLeaderRight) {
      c.textAlignment = CKVDimStr::alignLeft;
      c.leaderEnd.x -= length;
    } else {
      c.textAlignment = CKVDimStr::alignRight;
      c.leaderEnd.x += length;
    }
    c.textPoint = c.leaderEnd;
    return;
  }
  const Fixed back = AngleOfVector(c.lineStart - c.lineEnd);
  c.textAlignment = back > kAngle90 && back <= kAngle270 ? CKVDimStr::alignLeft : CKVDimStr::alignRight;
}

// Finds the distance from the centre to the outline of the measured shape in the direction of the
// line point. The direction is first taken into the shape's unturned frame, then changed to the
// ellipse's own parameter angle, because cosine and sine of the plain direction would miss the
// point unless the radii are equal. With radii 10 and 5 and a direction of 90 degrees the radius
// is 5; if the shape itself is turned by 90 degrees, it is 10.
void RadialRadiusToward(const DimContext& c, Fixed& radius, const CKVShape& measured) {
  const LongPoint radii = measured.GetRadii();
  // A circle has the same radius in every direction, so it is taken exactly, without the rounding
  // of the trigonometry.
  if (radii.x == radii.y) {
    radius = radii.x;
    return;
  }
  const Fixed rotation = measured.GetRotation();
  const Fixed a = AngleOfVector(c.linePoint - c.firstPoint) - rotation;
  const LongPoint v = RotateVector(LongPoint(Fixed(kDirectionLength), Fixed()), a);
  const Fixed p = AngleOfEllipsePoint(v, radii.x, radii.y);
  const LongPoint onEllipse = LongPoint::FromRaw(RoundHalfAway(radii.x.Raw() * CosOfAngle(p)),
                                                 RoundHalfAway(radii.y.Raw() * SinOfAngle(p)));
  radius = VectorLength(RotateVector(onEllipse, rotation));
}

CKVRadialDim::CKVRadialDim() = default;

CKVRadialDim::CKVRadialDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark,
                           bool diameter, const LongPoint& centre, Fixed radius, const LongPoint& linePoint)
    : CKVAssocDim(standard, format, startMark, endMark), m_bDiameter(diameter), m_radius(radius) {
  // The context points at this object's own standard and format. Only the centre and line point
  // are set here, so the geometry must be computed before the derived points are used.
  m_context.Init(&m_standard, &m_format);
  m_context.firstPoint = centre;
  m_context.linePoint = linePoint;
}

CKVRadialDim::~CKVRadialDim() = default;

// Frees the working text of a drag that was given up; TrackApply clears the pointer when the
// dimension takes the text over.
CRadialDimTrackContext::~CRadialDimTrackContext() { delete m_pText; }

// Reading must keep the exact order of writing. The derived points are stored too, so a loaded
// dimension has its geometry without a mapper.
void CKVRadialDim::Serialize(CArchive& ar) {
  CKVAssocDim::Serialize(ar);
  LinearDimContext& c = m_context;
  if (ar.IsStoring()) {
    ar << c.firstPoint << c.linePoint << c.lineStart << c.lineEnd << c.extensionEnd << c.leaderEnd << c.textPoint;
    ar << c.textAlignment << static_cast<LONG>(c.textAngle.Raw()) << static_cast<LONG>(m_radius.Raw());
    ar << static_cast<BYTE>(m_bDiameter ? 1 : 0);
    return;
  }
  LONG textAngle = 0, radius = 0;
  BYTE diameter = 0;
  ar >> c.firstPoint >> c.linePoint >> c.lineStart >> c.lineEnd >> c.extensionEnd >> c.leaderEnd >> c.textPoint;
  ar >> c.textAlignment >> textAngle >> radius >> diameter;
  c.textAngle = Fixed::FromRaw(textAngle);
  m_radius = Fixed::FromRaw(radius);
  m_bDiameter = diameter == 1;
  // The pointers are not in the archive, and the default constructor leaves them unset, so they
  // are tied to the records of this object here.
  c.standard = &m_standard;
  c.format = &m_format;
}

// ---- points, handles and extent ----

SHORT CKVRadialDim::GetDefaultDatumIndex() const { return datumCentre; }

LongPoint CKVRadialDim::GetCentrePoint() const { return m_context.firstPoint; }

int CKVRadialDim::GetNumShapePoints() const { return kNumShapePoints; }

LongPoint CKVRadialDim::GetShapePoint(int index) const {
  const LinearDimContext& c = m_context;
  // Index 1 repeats the line point, so that the indices from 2 on name the same points as in the
  // linear dimension up to the text point.
  const LongPoint points[kNumShapePoints] = {c.firstPoint, c.linePoint,    c.linePoint, c.lineStart,
                                             c.lineEnd,    c.extensionEnd, c.leaderEnd, c.textPoint};
  return index >= 0 && index < kNumShapePoints ? points[index] : LongPoint();
}

void CKVRadialDim::SetShapePoint(int index, const LongPoint& point) {
  LinearDimContext& c = m_context;
  // Index 1 has no place of its own and is ignored on writing; otherwise code that writes all
  // points in turn would set the line point twice.
  LongPoint* points[kNumShapePoints] = {&c.firstPoint, nullptr,         &c.linePoint, &c.lineStart,
                                        &c.lineEnd,    &c.extensionEnd, &c.leaderEnd, &c.textPoint};
  if (index >= 0 && index < kNumShapePoints && points[index]) *points[index] = point;
}

int CKVRadialDim::GetNumHandles() const { return 2; }

// Handles are computed from the radius and the direction of the line point, not read from the
// shape points. Handle 1 is the point of the circle toward the line point; handle 0 is the centre
// of a radius, or the opposite end of a diameter.
LongPoint CKVRadialDim::GetHandle(int index) const {
  const LongPoint centre = m_context.firstPoint;
  const LongPoint toward = m_context.linePoint - centre;
  if (index == 0) {
    if (!m_bDiameter) return centre;
    return centre + RotateVector(LongPoint(m_radius, Fixed()), AngleOfVector(LongPoint() - toward));
  }
  return centre + RotateVector(LongPoint(m_radius, Fixed()), AngleOfVector(toward));
}

LongRect CKVRadialDim::CalcExtent() const {
  LongRect extent = CKVShape::CalcExtent();
  if (const CKVDimStr* text = GetDimStr()) extent.Union(text->CalcExtent());
  return extent;
}

const DimContext* CKVRadialDim::GetDimContext() const { return &m_context; }

void CKVRadialDim::CalcGeometry(const CMapper* mapper) {
  CalcRadialDimGeometry(m_bDiameter, m_context, m_radius, mapper);
}

void CKVRadialDim::UpdateDimStr(const CMapper* mapper) {
  CalcGeometry(mapper);
  PlaceTextAndExtent(m_context);
}

void CKVRadialDim::UpdateMeasureLabel(CShapeView* view) {
  CKVAssocDim::UpdateMeasureLabel(view);
  if (!GetDimStr()) return;
  // The text shows the stored radius and not the length of the drawn line, whose ends have been
  // rounded by the rotation.
  RelabelText(view, RadialTexts(m_format, m_bDiameter, m_radius, view), m_context);
}

// ---- drawing and hit testing ----

void CKVRadialDim::Draw(CDrawContext* dc) {
  // A radius line starts at the centre, where no mark belongs, so its start mark is passed as 0.
  DrawWithText(dc, [&](CRgn* clip) { dc->DrawRadialDim(m_context, m_bDiameter ? m_startMark : 0, m_endMark, clip); });
}

void CKVRadialDim::DrawShape(CDrawContext* dc) {
  dc->DrawRadialDim(m_context, m_bDiameter ? m_startMark : 0, m_endMark, nullptr);
}

bool CKVRadialDim::HitOutline(POINT devicePoint, const CMapper* mapper) {
  const LinearDimContext& c = m_context;
  // The continuation and the leader can have no length; they then coincide with the end of the
  // line.
  return HitSegments(devicePoint, mapper,
                     {{c.lineStart, c.lineEnd}, {c.extensionEnd, c.lineEnd}, {c.extensionEnd, c.leaderEnd}});
}

// ---- transforms ----

void CKVRadialDim::Scale(const LongRatio& ratio, double factor) {
  // The radius is a plain length and not one of the shape points, so it has to be scaled
  // separately. Radius 10 at a ratio of 3 to 2 becomes 15, and a factor of 0 counts as no factor.
  m_radius = MulDivFixed(m_radius, ratio.numerator, ratio.denominator);
  if (factor != 0.0) m_radius.Scale(factor);
  CKVAssocDim::Scale(ratio, factor);
}

void CKVRadialDim::Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) {
  // The radius is treated as a vector toward the line point, so an uneven resize changes it by
  // what happens in that direction. Radius 10 along x becomes 20 when the width doubles and stays
  // 10 when only the height changes. The direction must be read before the base class gets to move
  // the points.
  LongPoint v = RotateVector(LongPoint(m_radius, Fixed()), AngleOfVector(m_context.linePoint - m_context.firstPoint));
  v.x = MulDivFixed(v.x, to.Width().Raw(), from.Width().Raw());
  v.y = MulDivFixed(v.y, to.Height().Raw(), from.Height().Raw());
  m_radius = VectorLength(v);
  CKVAssocDim::Resize(from, to, replacement);
}

void CKVRadialDim::Rotate(Fixed angle, SHORT pivotMode, const LongPoint& point) {
  const LongPoint pivot = RadialPivot(pivotMode, m_context.firstPoint, m_ptDatum, point);
  const Fixed a = NormalizeAngle(angle);
  // Only the two defining points are turned here; the radius does not depend on the angle, and the
  // derived points follow from the next geometry computation.
  m_context.firstPoint = RotatePoint(m_context.firstPoint, a, pivot);
  m_context.linePoint = RotatePoint(m_context.linePoint, a, pivot);
  // A datum that is the pivot stays where it is.
  if (pivotMode != pivotDatum) m_ptDatum = RotatePoint(m_ptDatum, a, pivot);
  UpdateExtent();
}

// ---- Edit Coordinates ----

const ResizeField* CKVRadialDim::GetResizeFieldTable() const { return kLengthFields; }

void CKVRadialDim::GetResizeValues(ResizeValues& values, int handle) const {
  CKVShape::GetResizeValues(values, handle);
  values.values[0].length = m_bDiameter ? m_radius << 1 : m_radius;
}

void CKVRadialDim::SetResizeValues(const ResizeValues& values, int reference) {
  const Fixed length = values.values[0].length;
  // The edited value is the one displayed, so a diameter is halved: entering 12 stores a radius of
  // 6. This mirrors GetResizeValues.
  m_radius = m_bDiameter ? length >> 1 : length;
  CKVShape::SetResizeValues(values, reference);
}

// ---- breaking ----

void CKVRadialDim::Break(CObList& pieces) {
  const LinearDimContext& c = m_context;
  PenModel pen = m_pen;
  // The end mark goes into the high four bits and the start mark into the low four: end mark 2 and
  // start mark 1 give 0x21. For a radius the low bits stay 0.
  pen.endMarks = static_cast<BYTE>(((m_endMark & 0x0F) << 4) | (m_bDiameter ? (m_startMark & 0x0F) : 0));
  // Display values beyond kAbove are passed on as kAbove.
  const int placement = m_format.textDisplay > DimFormat::kAbove ? SHORT{DimFormat::kAbove} : m_format.textDisplay;
  AppendBreakDimLine(pieces, c.lineStart, c.lineEnd, placement, pen);
  // With level text a leader starts only from a continued line, so it is looked for only when
  // there is a continuation.
  if (c.lineEnd != c.extensionEnd) {
    pieces.AddTail(MakeBreakLine(c.lineEnd, c.extensionEnd));
    if (c.extensionEnd != c.leaderEnd) pieces.AddTail(MakeBreakLine(c.extensionEnd, c.leaderEnd));
  }
}

// ---- dragging ----

CTrackContext* CKVRadialDim::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) {
  // The drag works on copies of the geometry, the radius and the text, so the dimension stays
  // unchanged until TrackApply. The smart pointer frees the context, and with it the text, if a
  // later step throws.
  auto context = std::make_unique<CRadialDimTrackContext>(handle, params);
  context->m_dim = m_context;
  context->m_radius = m_radius;
  context->m_pText = CloneText();
  LinearDimContext& dim = context->m_dim;
  if (handle == CTrackContext::handleRotated && params) {
    const LongPoint pivot = RadialPivot(params->pivotMode, m_context.firstPoint, m_ptDatum, params->point);
    dim.firstPoint = RotatePoint(dim.firstPoint, params->angle, pivot);
    dim.linePoint = RotatePoint(dim.linePoint, params->angle, pivot);
    if (CKVDimStr* text = context->m_pText)
      text->SetShapePoint(0, RotatePoint(text->GetShapePoint(0), params->angle, pivot));
  }
  CalcRadialDimGeometry(m_bDiameter, dim, context->m_radius, mapper);
  return context.release();
}

void CKVRadialDim::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CRadialDimTrackContext*>(context);
  LinearDimContext& dim = track->m_dim;
  CShapeView* view = track->m_pView;
  const CMapper* mapper = view ? view->GetMapper() : nullptr;
  const LongPoint point(x, y);
  const int handle = track->m_nHandle;
  // For the whole shape, x and y are a displacement since the last update and add up on the
  // working copy; for the other handles they are a position. Nothing measured changes, so the text
  // only moves along and is not composed again.
  if (handle == CTrackContext::handleWhole) {
    dim.firstPoint += point;
    dim.linePoint += point;
    CalcRadialDimGeometry(m_bDiameter, dim, track->m_radius, mapper);
    if (track->m_pText) track->m_pText->Offset(point);
    return;
  }
  CKVShape* linked = nullptr;
  // Looks for the shape tied through handle -3, the link that SnapHandleTo serves. Without a view
  // there is no link to find.
  const auto findLinked = [&] { return view && view->FindLinkedShape(this, -3, linked) && linked; };
  // Centre and distance come from the stored dimension and not from the working copy, so repeated
  // updates do not build up errors.
  const LongPoint centre = m_context.firstPoint;
  const Fixed a = AngleOfVector(point - centre);
  const Fixed d = VectorLength(m_context.linePoint - centre);
  if (handle == 2) {
    // Moving the line point turns the line only; the radius changes just when a linked shape, such
    // as an ellipse, has another one in the new direction.
    dim.linePoint = point;
    if (findLinked()) RadialRadiusToward(dim, track->m_radius, *linked);
  } else if (m_bDiameter && (handle == 0 || handle == 1)) {
    // Handle 0 is the end opposite the line point, hence the negative distance: the line point
    // keeps its distance from the centre and swings to the other side.
    dim.linePoint = centre + RotateVector(LongPoint(handle == 0 ? -d : d, Fixed()), a);
    if (findLinked()) {
      RadialRadiusToward(dim, track->m_radius, *linked);
    } else {
      // The far end stays; the centre lies halfway to the point.
      const LongPoint far = centre + RotateVector(LongPoint(-m_radius, Fixed()), a);
      // With centre (0,0), radius 10 and handle 1 dragged to (14,0), the far end is (-10,0), the
      // centre moves to (2,0) and the radius becomes 12.
      dim.firstPoint = far + ((point - far) >> 1);
      track->m_radius = VectorLength(point - dim.firstPoint);
    }
  } else if (!m_bDiameter && handle == 1) {
    // The line point turns with the handle at its old distance, while an unlinked radius grows or
    // shrinks to reach the dragged point.
    dim.linePoint = centre + RotateVector(LongPoint(d, Fixed()), a);
    if (findLinked())
      RadialRadiusToward(dim, track->m_radius, *linked);
    else
      track->m_radius = VectorLength(point - centre);
  } else {
    // The centre handle of a radius changes nothing here.
    return;
  }
  // The geometry must come before the text, which is laid out at the text point, angle and
  // alignment computed here.
  CalcRadialDimGeometry(m_bDiameter, dim, track->m_radius, mapper);
  LayOutText(track->m_pText, view, RadialTexts(m_format, m_bDiameter, track->m_radius, view), dim);
}

void CKVRadialDim::TrackReport(CTrackContext*) {}

void CKVRadialDim::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CRadialDimTrackContext*>(context);
  // The moving outline is drawn without end marks and without a clip region for the text.
  dc->DrawRadialDim(track->m_dim, 0, 0, nullptr);
  if (track->m_pText) track->m_pText->DrawShape(dc);
}

void CKVRadialDim::TrackApply(CTrackContext* context) {
  auto* track = static_cast<CRadialDimTrackContext*>(context);
  m_context = track->m_dim;
  // The working geometry was copied as a whole, pointers included, so they are set again to the
  // records of this object.
  m_context.standard = &m_standard;
  m_context.format = &m_format;
  m_radius = track->m_radius;
  SetDimStr(track->m_pText);
  // The dimension owns the text from here on; left in place, the pointer would make the context's
  // destructor delete it.
  track->m_pText = nullptr;
  UpdateExtent();
}

// ---- links ----

void CKVRadialDim::CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint,
                                        const CMapper* mapper) {
  // Only the centre handle of a radius can be linked; handle 0 of a diameter lies on the circle.
  if (m_bDiameter || !HitHandleRect(mapper->ToDevicePoint(GetHandle(0)), devicePoint)) return;
  handles.Add(0);
  shapes.Add(this);
}

void CKVRadialDim::SnapHandleTo(CShapeView* view, int handle, CKVShape* other, int otherHandle) {
  if (other == this) return;
  // Handle -3 ties the dimension to the shape it measures; other handles take the general route.
  if (handle != -3) {
    CKVShape::SnapHandleTo(view, handle, other, otherHandle);
    return;
  }
  if (!view || !other) return;
  // Replays a drag of the line point that ends where it began. With the centre first moved to that
  // of the other shape, TrackUpdate takes the radius from the linked shape and composes the text
  // again, so snapping and dragging give the same result.
  std::unique_ptr<CTrackContext> context(CreateTrackContext(2, nullptr, view->GetMapper()));
  // Must be set before TrackUpdate, which finds the linked shape and the mapper through the view.
  context->m_pView = view;
  auto* track = static_cast<CRadialDimTrackContext*>(context.get());
  track->m_dim.firstPoint = other->GetCentre();
  const LongPoint line = track->m_dim.linePoint;
  TrackUpdate(line.x, line.y, context.get());
  TrackApply(context.get());
}

// ---- the Kestova binary drawing file ----

int CKVRadialDim::WriteKvd(CMacDocConverter* converter) {
  const int d = converter->FillShift();
  CKvdRecord record(converter, kKvdRecordBytes + d);
  CKVAssocDim::WriteKvd(converter);
  record.SetType(m_bDiameter ? kKvdTypeDiameter : kKvdTypeRadius);
  const LinearDimContext& c = m_context;
  const LongPoint none;
  // The points fill the same 13 places as in the linear dimension's record. The centre stands in
  // for the second point, and the four witness places hold default points because this dimension
  // has no witness lines.
  WriteKvdPoints(record, converter,
                 {c.firstPoint, c.firstPoint, c.linePoint, none, none, none, none, c.lineStart, c.lineEnd, c.lineEnd,
                  c.extensionEnd, c.extensionEnd, c.leaderEnd});
  return 1;
}

int CKVRadialDim::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }
