/*
 * Implements a circle that is stored as its defining points plus the method that says how to read
 * them. Drawing, hit testing, area, perimeter and export derive the centre and radius afresh
 * through CircleOf, so there is no cached pair to keep in step. A drag works on a copy of the
 * points: CreateTrackContext makes it, TrackUpdate moves it, TrackDraw shows it and TrackApply
 * copies it back if it still forms a circle. SetShapePoint only stores a point, so the extent has
 * to be refreshed once the points are set.
 */
#include "shapes/KVCircle.h"

#include <memory>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "platform/win/MessageBox.h"
#include "render/DrawContext.h"
#include "resources/ShapesIds.h"
#include "shapes/ArcEdge.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KvdRecord.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeMeasures.h"
#include "shapes/ShapeView.h"

IMPLEMENT_SERIAL(CKVCircle, CKVFillShape, 1)

namespace {

constexpr WORD kKvdCircle = 20;
// The length and the offsets below hold for a record without a fill shift; WriteKvd adds FillShift
// to each of them. The centre takes 8 bytes (48 to 56) and the radius 4 (56 to 60), which is why
// the flagged points begin at 60.
constexpr int kKvdLength = 90;
constexpr int kMethodOffset = 44;
constexpr int kFlagOffset = 47;
constexpr int kCentreOffset = 48;
constexpr int kRadiusOffset = 56;
constexpr int kPointsOffset = 60;
constexpr BYTE kPointFlag = 0x81;

// In these tables the first entry carries the number of fields that follow, and the zero pair ends
// the list. GetResizeValues and SetResizeValues use values[] in the order of the fields, so a
// change here must be matched there.
constexpr ResizeField kDiameterFields[] = {{static_cast<LONG>(IDS_FIELDS_CIRCLE), 1},
                                           {static_cast<LONG>(IDS_FIELD_DIAMETER), ResizeField::kindLength},
                                           {0, 0}};
constexpr ResizeField kRadiusFields[] = {{static_cast<LONG>(IDS_FIELDS_CIRCLE), 1},
                                         {static_cast<LONG>(IDS_FIELD_RADIUS), ResizeField::kindLength},
                                         {0, 0}};
// The x and y fields alternate, so point i uses values[2 * i] and values[2 * i + 1]; the third
// point, for instance, is in values[4] and values[5].
constexpr ResizeField kThreePointFields[] = {{static_cast<LONG>(IDS_FIELDS_CIRCLE_3_POINTS), 6},
                                             {static_cast<LONG>(IDS_FIELD_POINT_1_X), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_COORDINATE_Y), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_FIELD_POINT_2_X), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_COORDINATE_Y), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_FIELD_POINT_3_X), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_COORDINATE_Y), ResizeField::kindLength},
                                             {0, 0}};

}  // namespace

CKVCircle::CKVCircle() : CKVCircle(methodCentreRadius) {}

CKVCircle::CKVCircle(LONG method) : m_nMethod(method) {}

CKVCircle::~CKVCircle() = default;

// Loading must read in exactly the order in which storing writes, the base class first, because
// the archive holds no field markers here.
void CKVCircle::Serialize(CArchive& ar) {
  CKVFillShape::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_nMethod;
    StorePoints(ar, m_points, m_nMethod == methodThreePoints ? 3 : 2);
    return;
  }
  LONG method = 0;
  ar >> method;
  if (method < methodDiameter || method > methodThreePoints) AfxThrowArchiveException(CArchiveException::badIndex);
  // The member is set only after the range check, so a refused method never reaches the object.
  m_nMethod = method;
  ar >> m_points[0] >> m_points[1];
  // For the two-point methods m_points[2] is left as it was; CircleOf does not look at it for
  // them.
  if (m_nMethod == methodThreePoints) ar >> m_points[2];
}

// ---- centre and radius ----

bool CKVCircle::CircleOf(LONG method, const LongPoint (&points)[3], LongPoint& centre, Fixed& radius) {
  switch (method) {
    case methodDiameter:
      centre = CKVPolygonShape::MidPoint(points[0], points[1]);
      // The ends (0, 0) and (6, 8) are 10 apart, which gives radius 5 about the centre (3, 4).
      radius = VectorLength(points[1] - points[0]) / 2;
      return true;
    case methodThreePoints:
      if (CircleThroughPoints(centre, radius, points[0], points[1], points[2])) return true;
      // Points on one straight line have no circle through them. The radius is cleared so that
      // callers which ignore the result, such as Radius and CalcExtent, work with zero.
      radius = Fixed();
      return false;
    // Besides centre and radius this takes any other method value, as the constructor stores its
    // argument unchecked.
    default:
      centre = points[0];
      radius = VectorLength(points[1] - points[0]);
      return true;
  }
}

LongPoint CKVCircle::GetCentre() const {
  LongPoint centre;
  Fixed radius;
  CircleOf(m_nMethod, m_points, centre, radius);
  return centre;
}

Fixed CKVCircle::Radius() const {
  LongPoint centre;
  Fixed radius;
  CircleOf(m_nMethod, m_points, centre, radius);
  return radius;
}

LongPoint CKVCircle::GetRadii() const {
  const Fixed r = Radius();
  return LongPoint(r, r);
}

bool CKVCircle::IsClosed() const { return true; }

bool CKVCircle::IsRadial() const { return true; }

LongPoint CKVCircle::GetCentrePoint() const { return GetCentre(); }

// The box covers the bare circle, centre plus and minus radius, without the pen width. Centre (3,
// 4) with radius 5 gives (-2, -1, 8, 9).
LongRect CKVCircle::CalcExtent() const {
  const LongPoint c = GetCentre();
  const Fixed r = Radius();
  return LongRect(c.x - r, c.y - r, c.x + r, c.y + r);
}

// ---- points, edges, drawing ----

int CKVCircle::GetNumShapePoints() const { return m_nMethod == methodThreePoints ? 3 : 2; }

// All three slots can be read whatever the method, so a caller that wants only the points in use
// must stop at GetNumShapePoints. An index outside 0 to 2 yields a default point instead of
// reading past the array.
LongPoint CKVCircle::GetShapePoint(int index) const { return index >= 0 && index < 3 ? m_points[index] : LongPoint(); }

void CKVCircle::SetShapePoint(int index, const LongPoint& point) {
  if (index >= 0 && index < 3) m_points[index] = point;
}

int CKVCircle::GetNumEdges() const { return 1; }

// The whole circle is one arc whose start and end are the same point, the rightmost one. The
// caller owns the new edge.
CEdge* CKVCircle::CreateEdge(int) const {
  const LongPoint c = GetCentre();
  const Fixed r = Radius();
  const LongPoint start(c.x + r, c.y);
  return new CArcEdge(c, LongPoint(r, r), start, start, CArcEdge::directionClockwise, Fixed());
}

void CKVCircle::Draw(CDrawContext* dc) {
  // The fill goes first so that the outline is painted over its rim.
  DrawFill(dc);
  dc->SetPen(m_pen);
  DrawShape(dc);
}

void CKVCircle::DrawShape(CDrawContext* dc) { dc->Ellipse(GetCentre(), GetRadii(), Fixed()); }

bool CKVCircle::HitOutline(POINT devicePoint, const CMapper* mapper) {
  const Fixed r = Radius();
  // The radius is mapped as a rectangle of side r, which gives a pixel radius for each axis;
  // HitEllipse takes the two separately.
  const CRect size = mapper->ToDeviceRect(LongRect(Fixed(), Fixed(), r, r));
  return HitEllipse(devicePoint.x, devicePoint.y, mapper->ToDevicePoint(GetCentre()), size.Width(), size.Height(),
                    Fixed(), mapper->PenWidthToPixels(m_pen.width), m_pen.GetBorderPosition(), false);
}

int CKVCircle::FindHandleAt(POINT devicePoint, const CMapper* mapper) const {
  // Only the points in use are tried; for centre and radius, index 0 is the centre, which
  // CollectLinkablePoint relies on.
  for (int i = 0; i < GetNumShapePoints(); ++i)
    if (HitHandleRect(mapper->ToDevicePoint(m_points[i]), devicePoint)) return i;
  return -1;
}

// ---- transforms ----

void CKVCircle::Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) {
  // The scales are 16.16 numbers: a width going from 2 to 3 gives 0x18000, an unchanged height
  // 0x10000. They are compared exactly, so a difference of a single raw unit already turns the
  // circle into an ellipse.
  const int sx = MulDiv(to.Width().Raw(), 0x10000, from.Width().Raw());
  const int sy = MulDiv(to.Height().Raw(), 0x10000, from.Height().Raw());
  if (sx != sy) {
    // Out of proportion the circle becomes an ellipse, which takes its place.
    const LongRect box = CalcExtent();
    auto ellipse = std::make_unique<CKVEllipse>();
    // The ellipse starts as the circle's bounding square, still at the old size; its own Resize
    // below then stretches it from one rectangle to the other.
    for (int i = 0; i < 4; ++i) ellipse->SetShapePoint(i, box.GetCorner(i));
    ellipse->SetPenModel(m_pen);
    ellipse->SetFillModelRaw(m_fill);
    CStringArray strings;
    GetInfoFieldArray(strings);
    ellipse->SetInfoFieldArray(strings);
    ellipse->SetDatum(m_ptDatum);
    ellipse->UpdateExtent();
    CKVShape* unused = nullptr;
    ellipse->Resize(from, to, unused);
    // The label is detached from the circle before the ellipse gets it, so that the two shapes do
    // not both hold it.
    if (CKVDimStr* label = DetachAreaLabel()) ellipse->SetAreaLabel(label);
    // Ownership passes to the caller here; until this line the unique_ptr frees the ellipse if a
    // step throws.
    replacement = ellipse.release();
  }
  CKVFillShape::Resize(from, to, replacement);
}

// ---- dragging ----

CTrackContext* CKVCircle::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) {
  auto context = std::make_unique<CCircleTrackContext>(handle, params);
  // All three points are copied whatever the method, because TrackApply writes all three back.
  for (int i = 0; i < 3; ++i) context->m_points[i] = m_points[i];
  // A rotation is applied once, here, to the copies; TrackUpdate has no branch for it and leaves
  // such a context alone.
  if (handle == CTrackContext::handleRotated && params) {
    const LongPoint pivot = RotationPivot(*params);
    for (LongPoint& p : context->m_points) p = RotatePoint(p, params->angle, pivot);
  }
  return context.release();
}

void CKVCircle::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CCircleTrackContext*>(context);
  const LongPoint point(x, y);
  const int handle = track->m_nHandle;
  // For the whole shape x and y are a displacement that is added on each call, so the caller
  // passes steps and not a total. For a single handle they are the new position itself.
  if (handle == CTrackContext::handleWhole) {
    for (LongPoint& p : track->m_points) p += point;
  } else if (handle >= 0 && handle < GetNumShapePoints()) {
    track->m_points[handle] = point;
  }
}

void CKVCircle::TrackReport(CTrackContext* context) {
  auto* track = static_cast<CCircleTrackContext*>(context);
  if (!track->m_pView || m_nMethod == methodThreePoints) return;
  // The distance between the two points is the diameter for one method and the radius for the
  // other, hence the differing third argument with the same length.
  track->m_pView->UpdateShowSize(0, m_nMethod == methodDiameter ? 3 : 4,
                                 VectorLength(track->m_points[1] - track->m_points[0]));
}

void CKVCircle::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CCircleTrackContext*>(context);
  const LongPoint* w = track->m_points;
  LongPoint centre;
  Fixed radius;
  if (!CircleOf(m_nMethod, track->m_points, centre, radius)) return;
  const bool dragged = track->m_nHandle >= 0;
  // The guide lines appear only while a single point is dragged: here the open path through the
  // three points, and after the ellipse the diameter or radius line for the other methods.
  if (m_nMethod == methodThreePoints && dragged) {
    dc->MoveTo(w[0]);
    dc->LineTo(w[1], 0, 0, 0);
    dc->LineTo(w[2], 0, 0, 0);
  }
  dc->Ellipse(centre, LongPoint(radius, radius), Fixed());
  if (m_nMethod != methodThreePoints && dragged) dc->Line(w[0], w[1], 0, 0, 0);
}

void CKVCircle::TrackApply(CTrackContext* context) {
  auto* track = static_cast<CCircleTrackContext*>(context);
  LongPoint centre;
  Fixed radius;
  // This test comes before the first store, so a drag that ends with the three points in line
  // leaves the circle as it was.
  if (!CircleOf(m_nMethod, track->m_points, centre, radius)) return;
  for (int i = 0; i < 3; ++i) SetShapePoint(i, track->m_points[i]);
  UpdateExtent();
}

// ---- measures ----

bool CKVCircle::CanHaveArea() const { return true; }

double CKVCircle::GetArea(const LongRatio& scale) {
  // The radius is converted to units before it is squared, so the scale enters the area twice, as
  // it must.
  const double r = FixedToUnits(scale, Radius());
  return r * r * 3.141592653589793;
}

double CKVCircle::GetPerimeter(const LongRatio& scale) {
  // The circumference is worked out as a raw 16.16 value, and the added 0.5 turns the truncation
  // into rounding. Radius 1.0 (raw 65536) gives about 411774.83, which is stored as 411775.
  const double raw = Radius().Raw() / 65536.0 * 6.283185307179586 * 65536.0 + 0.5;
  return FixedToUnits(scale, Fixed::FromRawDoubleTrunc(raw));
}

// ---- Edit Coordinates ----

const ResizeField* CKVCircle::GetResizeFieldTable() const {
  switch (m_nMethod) {
    case methodDiameter: return kDiameterFields;
    case methodThreePoints: return kThreePointFields;
    default: return kRadiusFields;
  }
}

void CKVCircle::GetResizeValues(ResizeValues& values, int handle) const {
  CKVFillShape::GetResizeValues(values, handle);
  if (m_nMethod != methodThreePoints) {
    values.values[0].length = VectorLength(m_points[1] - m_points[0]);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    values.values[2 * i].length = m_points[i].x;
    values.values[2 * i + 1].length = m_points[i].y;
  }
}

void CKVCircle::SetResizeValues(const ResizeValues& values, int reference) {
  if (m_nMethod == methodThreePoints) {
    const LongPoint typed[3] = {LongPoint(values.values[0].length, values.values[1].length),
                                LongPoint(values.values[2].length, values.values[3].length),
                                LongPoint(values.values[4].length, values.values[5].length)};
    LongPoint centre;
    Fixed radius;
    // The typed points are tested before they replace the old ones, and the early return also
    // skips the base class, so nothing of the input is taken.
    if (!CircleThroughPoints(centre, radius, typed[0], typed[1], typed[2])) {
      MessageBeep(MB_ICONWARNING);
      return;
    }
    for (int i = 0; i < 3; ++i) m_points[i] = typed[i];
  } else {
    // The point that moves keeps the direction from the other one.
    const int moving = reference == 0 ? 0 : 1;
    // Reference 0 moves P0 and keeps P1; any other value moves P1 and keeps P0.
    const LongPoint& fixedPoint = m_points[1 - moving];
    const Fixed length = values.values[0].length;
    // The moving point is first set on the horizontal through the fixed one, then turned about it
    // to the old angle. With P0 (0, 0), P1 (10, 0) and length 4, P1 moves to (4, 0), or P0 to (6,
    // 0) with reference 0. The angle is taken before the assignment, while both old points are
    // still there.
    const LongPoint along = moving == 1 ? LongPoint(fixedPoint.x + length, fixedPoint.y)
                                        : LongPoint(fixedPoint.x - length, fixedPoint.y);
    m_points[moving] = RotatePoint(along, AngleOfVector(m_points[1] - m_points[0]), fixedPoint);
  }
  CKVFillShape::SetResizeValues(values, 0);
}

// ---- the other drawing formats and links ----

int CKVCircle::WriteKvd(CMacDocConverter* converter) {
  const int d = converter->FillShift();
  CKvdRecord record(converter, kKvdLength + d);
  CKVFillShape::WriteKvd(converter);
  record.SetType(kKvdCircle);
  // The record numbers the methods differently: diameter is written as 1, centre and radius as 0,
  // three points as 2. A method out of range falls back to the code 0.
  const BYTE codes[3] = {1, 0, 2};
  record.Put<BYTE>(kMethodOffset + d, codes[m_nMethod >= 0 && m_nMethod < 3 ? m_nMethod : 1]);
  record.Put<BYTE>(kFlagOffset + d, kPointFlag);
  record.PutPoint(kCentreOffset + d, GetCentre());
  record.Put(kRadiusOffset + d, Radius().Raw());
  // The points the method is drawn from; a centre is not one of them.
  const int first = m_nMethod == methodCentreRadius ? 1 : 0;
  for (int i = first, slot = 0; i < GetNumShapePoints(); ++i, ++slot)
    record.PutFlaggedPoint(kPointsOffset + d + CKvdRecord::kFlaggedPointBytes * slot, 0x00, kPointFlag, m_points[i]);
  // Swapping comes after the last value is put and before Write, and walks the fields in the order
  // of their offsets. The 4 bytes from the method to the centre are skipped because the codes
  // there are single bytes. All three point slots are swapped, filled or not.
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, true);
  cursor.Skip(kCentreOffset - kMethodOffset);
  cursor.SwapPoints(1);
  cursor.SwapLongs(1);
  cursor.SwapFlaggedPoints(3);
  record.Write();
  WriteKvdInfoAndLabel(converter);
  return 1;
}

int CKVCircle::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }

void CKVCircle::CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint,
                                     const CMapper* mapper) {
  if (m_nMethod != methodCentreRadius || FindHandleAt(devicePoint, mapper) != 0) return;
  // Both arrays grow together, so a handle and its shape share the same index.
  handles.Add(0);
  shapes.Add(this);
}
