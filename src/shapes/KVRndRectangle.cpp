/*
 * Rounds the corners of the inherited rectangle by keeping two radii beside its four corners and
 * deriving the rest from both. RoundRectOutlinePoints turns them into twelve points, CreateEdge
 * makes lines and arcs of these, and hit testing and breaking up run over those edges; drawing
 * hands corners and radii to the draw context instead. A drag works on copies in its context,
 * which TrackUpdate changes and TrackApply takes into the shape. The corners are stored turned, so
 * a size is measured by turning them back first. Resize, SetResizeValues and TrackUpdate settle
 * the corners before ClampRadii, because the limit depends on the new size.
 */
#include "shapes/KVRndRectangle.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "platform/files/Archive.h"
#include "render/DrawContext.h"
#include "resources/ShapesIds.h"
#include "shapes/ArcEdge.h"
#include "shapes/KvdRecord.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeMeasures.h"
#include "shapes/ShapeView.h"

IMPLEMENT_SERIAL(CKVRndRectangle, CKVRectangle, 1)

namespace {

constexpr WORD kKvdRoundRect = 11;
// The length and the two offsets below hold for a fill shift of 0; WriteKvd adds the converter's
// shift to each.
constexpr int kKvdLength = 96;
constexpr int kCornerCodeOffset = 84;
constexpr int kRadiiOffset = 88;
constexpr int kEdges = 8;
// 1 - pi / 4: what a corner arc cuts off its box of (2 rx) x (2 ry), a quarter each.
constexpr double kCutOffCorners = -0.2146018366025517;

// The first entry holds the title and the number of fields, and {0, 0} ends the table. The fields
// stand in the order of the value slots, so the radii belong to slots 2 and 3 in GetResizeValues
// and SetResizeValues.
constexpr ResizeField kCircularFields[] = {{static_cast<LONG>(IDS_FIELDS_ROUNDED_RECT), 3},
                                           {static_cast<LONG>(IDS_FIELD_WIDTH), ResizeField::kindLength},
                                           {static_cast<LONG>(IDS_FIELD_HEIGHT), ResizeField::kindLength},
                                           {static_cast<LONG>(IDS_FIELD_CORNER_RADIUS), ResizeField::kindLength},
                                           {0, 0}};
constexpr ResizeField kEllipticalFields[] = {{static_cast<LONG>(IDS_FIELDS_ELLIPTICAL_RECT), 4},
                                             {static_cast<LONG>(IDS_FIELD_WIDTH), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_FIELD_HEIGHT), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_FIELD_X_RADIUS), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_FIELD_Y_RADIUS), ResizeField::kindLength},
                                             {0, 0}};

// The absolute width and height of the box from c0 to c2 in its own frame.
LongPoint OwnSize(const LongPoint& c0, const LongPoint& c2, Fixed rotation) {
  // Abs keeps the size positive while a box is dragged inside out, when c2 lies left of or above
  // c0.
  return RotateVector(c2 - c0, NormalizeAngle(-rotation)).Abs();
}

Fixed MulDivFixed(Fixed v, std::int32_t numerator, std::int32_t denominator) {
  return Fixed::FromRaw(MulDiv(v.Raw(), numerator, denominator));
}

}  // namespace

void RoundRectOutlinePoints(const LongPoint (&corners)[4], Fixed rx, Fixed ry, Fixed rotation,
                            LongPoint (&points)[12]) {
  // Only c0 and c2 are read. Both turns are about the origin, so turning back and then forward
  // returns the outline to its place.
  const Fixed back = NormalizeAngle(-rotation);
  LongRect box;
  box.SetFromPoints(RotateVector(corners[0], back), RotateVector(corners[2], back));
  rx = rx.Abs();
  ry = ry.Abs();
  const Fixed l = box.left, t = box.top, r = box.right, b = box.bottom;
  // For an unturned box from (0, 0) to (100, 60) with radii 20 and 10, the first three points are
  // (20, 0), (80, 0) and the arc centre (80, 10).
  const LongPoint unturned[12] = {{l + rx, t},      {r - rx, t},      {r - rx, t + ry}, {r, t + ry},
                                  {r, b - ry},      {r - rx, b - ry}, {r - rx, b},      {l + rx, b},
                                  {l + rx, b - ry}, {l, b - ry},      {l, t + ry},      {l + rx, t + ry}};
  for (int i = 0; i < 12; ++i) points[i] = RotateVector(unturned[i], rotation);
}

CKVRndRectangle::CKVRndRectangle() : CKVRndRectangle(cornersElliptical) {}

CKVRndRectangle::CKVRndRectangle(LONG kind) : CKVRectangle(methodCorner), m_nCornerKind(kind) {}

CKVRndRectangle::~CKVRndRectangle() = default;

void CKVRndRectangle::Serialize(CArchive& ar) {
  CKVRectangle::Serialize(ar);
  if (ar.IsStoring())
    ar << m_nCornerKind << m_ptRadii;
  else
    ar >> m_nCornerKind >> m_ptRadii;
}

LongPoint CKVRndRectangle::ClampRadii(const LongPoint& radii, const LongPoint& size) const {
  // With a size of 100 x 30, radii (20, 40) become (20, 15), and circular corners then take 15 for
  // both.
  const auto clamp = [](Fixed r, Fixed side) { return r <= Fixed() ? Fixed(1) : Min(r, side >> 1); };
  LongPoint clamped(clamp(radii.x, size.x), clamp(radii.y, size.y));
  if (IsCircular()) clamped.x = clamped.y = Min(clamped.x, clamped.y);
  return clamped;
}

// ---- handles and edges ----

int CKVRndRectangle::GetNumHandles() const { return 9; }

LongPoint CKVRndRectangle::GetHandle(int index) const {
  // The radii are kept in the unturned frame, so they are turned before being added to c0.
  // TrackUpdate does the reverse when this handle is dragged.
  if (index == kRadiusHandle) return m_corners[0] + RotateVector(m_ptRadii, m_rotation);
  return CKVRectangle::GetHandle(index);
}

int CKVRndRectangle::GetNumEdges() const { return kEdges; }

// The caller owns the new edge; an index out of range gives null.
CEdge* CKVRndRectangle::CreateEdge(int index) const {
  if (index < 0 || index >= kEdges) return nullptr;
  LongPoint points[12];
  RoundRectOutlinePoints(m_corners, m_ptRadii.x, m_ptRadii.y, m_rotation, points);
  // Even indexes are sides, odd ones the arcs that follow them, and each pair shares three points.
  // Index 7 has group 9: its arc runs about point 11 from point 10 to point 12 % 12 = 0, which
  // closes the outline.
  const int group = 3 * (index / 2);
  if (index % 2 == 0) return new CEdge(points[group], points[group + 1]);
  // Turning a circle about its centre changes nothing, so circular arcs take no rotation.
  return new CArcEdge(points[group + 2], m_ptRadii.Abs(), points[group + 1], points[(group + 3) % 12],
                      CArcEdge::directionClockwise, IsCircular() ? Fixed() : m_rotation);
}

// ---- drawing and hit testing ----

void CKVRndRectangle::DrawShape(CDrawContext* dc) {
  // The clamped radii are used for this drawing only; the stored ones stay as they are.
  const LongPoint radii = ClampRadii(m_ptRadii, OwnSize(m_corners[0], m_corners[2], m_rotation));
  dc->RoundRect(m_corners[0], m_corners[2], radii, m_rotation);
}

bool CKVRndRectangle::HitOutline(POINT devicePoint, const CMapper* mapper) {
  for (int i = 0; i < kEdges; ++i) {
    const std::unique_ptr<CEdge> edge(CreateEdge(i));
    if (edge->HitTest(devicePoint, mapper)) return true;
  }
  return false;
}

// ---- transforms ----

void CKVRndRectangle::Scale(const LongRatio& ratio, double factor) {
  for (Fixed* r : {&m_ptRadii.x, &m_ptRadii.y}) {
    // A factor of 0 means that only the ratio applies; multiplying by it would wipe out the radii.
    if (factor != 0.0) r->Scale(factor);
    *r = MulDivFixed(*r, ratio.numerator, ratio.denominator);
  }
  CKVRectangle::Scale(ratio, factor);
}

void CKVRndRectangle::Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) {
  const LongRect box = KeepProportions(from, to);
  for (Fixed* r : {&m_ptRadii.x, &m_ptRadii.y}) {
    // A radius of 10 in a box going from 100 x 100 to 200 x 50 gives h = 20 and v = 5, and so
    // sqrt(20 * 5) = 10. Both radii use the same two factors, so equal radii stay equal.
    const Fixed h = MulDivFixed(*r, box.Width().Raw(), from.Width().Raw()).Abs();
    const Fixed v = MulDivFixed(*r, box.Height().Raw(), from.Height().Raw()).Abs();
    // Out of proportion, the geometric mean of the two.
    *r = h == v ? h : Fixed::FromRawDoubleTrunc(std::sqrt(double(h.Raw()) * v.Raw()));
  }
  // The rectangle's own Resize is passed over on purpose: it would hand out a polygon for a turned
  // box, which has no arcs. KeepProportions has already adjusted the box for that case.
  CKVFillShape::Resize(from, box, replacement);
  NormalizeCorners(m_corners);
  m_ptRadii = ClampRadii(m_ptRadii, OwnSize(m_corners[0], m_corners[2], m_rotation));
  RefreshDatum();
}

// ---- editing ----

void CKVRndRectangle::Break(CObList& pieces) {
  for (int i = 0; i < kEdges; ++i) {
    const std::unique_ptr<CEdge> edge(CreateEdge(i));
    CKVShape* piece = edge->CreateShape();
    // An edge may yield no shape, and is then left out. The pieces take the pen but not the fill.
    if (!piece) continue;
    piece->SetPenModel(m_pen);
    piece->UpdateExtent();
    piece->SetDatumIndex(datumDefault);
    pieces.AddTail(piece);
  }
}

// Switches off the inherited conversion, whose polygon of four corners would lose the arcs; the
// argument is left untouched.
bool CKVRndRectangle::ToPolygon(CKVShape*&) { return false; }

bool CKVRndRectangle::CanDeleteVertex() const { return false; }

// ---- dragging ----

CTrackContext* CKVRndRectangle::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) {
  auto context = std::make_unique<CRndRectTrackContext>(handle, params);
  StartTrack(*context, params);
  context->m_ptRadii = m_ptRadii;
  context->m_rotation = m_rotation;
  // While the shape is being rotated, StartTrack has turned the working corners, so the working
  // rotation must include the same angle or sizes would be measured in the wrong frame.
  if (handle == CTrackContext::handleRotated && params) context->m_rotation = NormalizeAngle(m_rotation + params->angle);
  return context.release();
}

void CKVRndRectangle::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CRndRectTrackContext*>(context);
  LongPoint* w = track->m_corners;
  const Fixed turn = track->m_rotation;
  if (track->m_nHandle == kRadiusHandle) {
    // With c0 at (10, 10) and no rotation, a pointer at (25, 18) asks for radii (15, 8). The
    // corners do not move.
    track->m_ptRadii = RotateVector(LongPoint(x, y) - w[0], NormalizeAngle(-turn));
    track->m_ptRadii = ClampRadii(track->m_ptRadii, OwnSize(w[0], w[2], turn));
    return;
  }
  // Must be taken before the base class moves the working corners.
  const LongPoint before = OwnSize(w[0], w[2], turn);
  CKVRectangle::TrackUpdate(x, y, context);
  const LongPoint after = OwnSize(w[0], w[2], turn);
  // This kind builds on the radius of the previous step: when the smaller side grows from 40 to
  // 60, a radius of 8 becomes 8 + 20 / 4 = 13.
  if (m_nCornerKind == cornersScaling) {
    // A quarter of the change of the smaller side.
    const Fixed r = track->m_ptRadii.x + ((Min(after.x, after.y) - Min(before.x, before.y)) >> 2);
    track->m_ptRadii = LongPoint(r, r);
  } else {
    // Starting again from the shape's own radii lets them return in full when a box made too small
    // for them is widened in the same drag.
    track->m_ptRadii = m_ptRadii;
  }
  track->m_ptRadii = ClampRadii(track->m_ptRadii, after);
}

void CKVRndRectangle::TrackReport(CTrackContext* context) {
  auto* track = static_cast<CRndRectTrackContext*>(context);
  CShapeView* view = track->m_pView;
  if (!view) return;
  const LongPoint* w = track->m_corners;
  view->UpdateShowSize(0, 1, VectorLength(w[1] - w[0]));
  view->UpdateShowSize(2, 2, VectorLength(w[2] - w[1]));
  if (IsCircular()) {
    view->UpdateShowSize(1, 4, track->m_ptRadii.x);
  } else {
    view->UpdateShowSize(1, 5, track->m_ptRadii.x);
    view->UpdateShowSize(3, 6, track->m_ptRadii.y);
  }
}

void CKVRndRectangle::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CRndRectTrackContext*>(context);
  dc->RoundRect(track->m_corners[0], track->m_corners[2], track->m_ptRadii, track->m_rotation);
}

void CKVRndRectangle::TrackApply(CTrackContext* context) {
  // The radii stay valid when the base class puts an inside-out box right, since its width and
  // height do not change.
  m_ptRadii = static_cast<CRndRectTrackContext*>(context)->m_ptRadii;
  CKVRectangle::TrackApply(context);
}

// ---- measures ----

double CKVRndRectangle::GetArea(const LongRatio& scale) {
  // The constant is negative, so adding the product takes the corners away: 100 x 60 with radii of
  // 10 gives 6000 - 400 * 0.2146, about 5914.
  return CKVRectangle::GetArea(scale) +
         FixedToUnits(scale, m_ptRadii.x << 1) * FixedToUnits(scale, m_ptRadii.y << 1) * kCutOffCorners;
}

double CKVRndRectangle::GetPerimeter(const LongRatio& scale) {
  // Each side loses a radius at both ends: 100 x 60 with radii of 10 leaves 80 and 40, so the
  // straight parts come to 240.
  const Fixed sides = VectorLength(m_corners[1] - m_corners[0]) - (m_ptRadii.x << 1);
  const Fixed ends = VectorLength(m_corners[2] - m_corners[1]) - (m_ptRadii.y << 1);
  // The four corner arcs together make one ellipse.
  return 2 * (FixedToUnits(scale, sides) + FixedToUnits(scale, ends)) +
         FixedToUnits(scale, EllipseCircumference(m_ptRadii.x, m_ptRadii.y));
}

// ---- Edit Coordinates ----

const ResizeField* CKVRndRectangle::GetResizeFieldTable() const {
  return IsCircular() ? kCircularFields : kEllipticalFields;
}

void CKVRndRectangle::GetResizeValues(ResizeValues& values, int handle) const {
  CKVRectangle::GetResizeValues(values, handle);
  values.values[2].length = m_ptRadii.x;
  // Filled for circular corners too, although their table has no field for it; SetResizeValues
  // then ignores this slot.
  values.values[3].length = m_ptRadii.y;
}

void CKVRndRectangle::SetResizeValues(const ResizeValues& values, int reference) {
  m_ptRadii.x = values.values[2].length;
  m_ptRadii.y = IsCircular() ? m_ptRadii.x : values.values[3].length;
  CKVRectangle::SetResizeValues(values, reference);
  // Clamped only now, against the size the base class has just set; the extent is then updated
  // with the final radii.
  m_ptRadii = ClampRadii(m_ptRadii, OwnSize(m_corners[0], m_corners[2], m_rotation));
  UpdateExtent();
}

// ---- the other drawing formats ----

int CKVRndRectangle::WriteKvd(CMacDocConverter* converter) {
  const int d = converter->FillShift();
  CKvdRecord record(converter, kKvdLength + d);
  CKVFillShape::WriteKvd(converter);
  record.SetType(kKvdRoundRect);
  // The midpoint of the diagonal from c1 to c3, which holds for a turned box as well.
  const LongPoint centre = m_corners[1] + ((m_corners[3] - m_corners[1]) >> 1);
  const Fixed back = NormalizeAngle(-m_rotation);
  LongPoint unturned[4];
  for (int i = 0; i < 4; ++i) unturned[i] = RotatePoint(m_corners[i], back, centre);
  PutKvdCorners(record, unturned);
  // The record numbers the kinds differently: 0, 1 and 2 are written as 3, 2 and 1.
  const BYTE code = m_nCornerKind == cornersCircular ? 2 : (m_nCornerKind == cornersScaling ? 1 : 3);
  record.Put<BYTE>(kCornerCodeOffset + d, code);
  // The record takes the full width and height of the corner ellipse, so radii (10, 5) are written
  // as (20, 10).
  record.PutPoint(kRadiiOffset + d, LongPoint(m_ptRadii.x << 1, m_ptRadii.y << 1));
  // The cursor moves through the record in sequence, so these calls must follow its layout, and
  // the values must be in place first. The skip passes over the corner code, a single byte that
  // needs no swapping.
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, true);
  cursor.SwapFlaggedPoints(4);
  cursor.Skip(2);
  cursor.SwapShorts(1);
  cursor.SwapPoints(1);
  record.Write();
  WriteKvdInfoAndLabel(converter);
  return 1;
}

int CKVRndRectangle::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }
