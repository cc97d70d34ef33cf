/*
 * Implements an ellipse held as the four corners of a possibly turned rectangle, inherited from
 * CKVRectangle, together with a rotation angle. CentreOf and RadiiOf derive the centre and radii
 * from any such set of corners, so the stored shape and the working copy of a drag share the same
 * calculation. The corners give size and position, and the angle is passed separately wherever the
 * curve is drawn, hit or made into an edge. Both therefore have to turn together.
 */
#include "shapes/KVEllipse.h"

#include <memory>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "render/DrawContext.h"
#include "resources/ShapesIds.h"
#include "shapes/ArcEdge.h"
#include "shapes/KvdRecord.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeMeasures.h"

IMPLEMENT_SERIAL(CKVEllipse, CKVRectangle, 1)

namespace {

constexpr WORD kKvdEllipse = 24;
// The two radii take 4 bytes each from 56, which brings the record to 64; WriteKvd adds the fill
// shift to the length and to each offset.
constexpr int kKvdLength = 64;
constexpr int kMethodOffset = 44;
constexpr int kFlagOffset = 47;
constexpr int kCentreOffset = 48;
constexpr int kRadiiOffset = 56;

constexpr ResizeField kEllipseFields[] = {{static_cast<LONG>(IDS_FIELDS_ELLIPSE), 2},
                                          {static_cast<LONG>(IDS_FIELD_WIDTH), ResizeField::kindLength},
                                          {static_cast<LONG>(IDS_FIELD_HEIGHT), ResizeField::kindLength},
                                          {0, 0}};

}  // namespace

CKVEllipse::CKVEllipse() = default;

CKVEllipse::CKVEllipse(LONG method) : CKVRectangle(method) {}

CKVEllipse::~CKVEllipse() = default;

LongPoint CKVEllipse::CentreOf(const LongPoint (&corners)[4]) {
  // Four 32-bit values can exceed 32 bits when added, so the sums are 64 bits wide; their mean
  // fits again.
  std::int64_t x = 0, y = 0;
  for (const LongPoint& c : corners) {
    x += c.x.Raw();
    y += c.y.Raw();
  }
  // The shift divides by four and rounds down, also below zero: a raw sum of 20 gives 5, and -5
  // gives -2.
  return LongPoint::FromRaw(static_cast<std::int32_t>(x >> 2), static_cast<std::int32_t>(y >> 2));
}

LongPoint CKVEllipse::RadiiOf(const LongPoint (&corners)[4]) {
  // Half the side from corner 0 to 1 is the first radius, half of that from 1 to 2 the second. The
  // corners (0, 0), (8, 0), (8, 6), (0, 6) give 4 and 3, and turning them changes neither length.
  // The order of the corners matters: starting one corner later would swap the radii.
  return LongPoint(VectorLength(corners[1] - corners[0]) >> 1, VectorLength(corners[2] - corners[1]) >> 1);
}

SHORT CKVEllipse::GetDefaultDatumIndex() const { return datumCentre; }

bool CKVEllipse::IsRadial() const { return true; }

LongPoint CKVEllipse::GetCentre() const { return CentreOf(m_corners); }

LongPoint CKVEllipse::GetRadii() const { return RadiiOf(m_corners); }

int CKVEllipse::GetNumEdges() const { return 1; }

CEdge* CKVEllipse::CreateEdge(int) const {
  const LongPoint centre = GetCentre(), radii = GetRadii();
  // The arc starts on the ellipse also when it is turned.
  const LongPoint start = centre + RotateVector(LongPoint(radii.x, Fixed()), m_rotation);
  // Equal start and end make the arc the full ellipse.
  return new CArcEdge(centre, radii, start, start, CArcEdge::directionClockwise, m_rotation);
}

void CKVEllipse::DrawShape(CDrawContext* dc) { dc->Ellipse(GetCentre(), GetRadii(), m_rotation); }

bool CKVEllipse::HitOutline(POINT devicePoint, const CMapper* mapper) {
  const LongPoint radii = GetRadii();
  // The radii are converted to pixels unturned, and the rotation is handed to HitEllipse on its
  // own.
  return HitEllipse(devicePoint.x, devicePoint.y, mapper->ToDevicePoint(GetCentre()), mapper->ToDeviceLength(radii.x),
                    mapper->ToDeviceLength(radii.y), m_rotation, mapper->PenWidthToPixels(m_pen.width),
                    m_pen.GetBorderPosition(), false);
}

// The corners only frame the curve and do not lie on it, so this and the next two overrides
// decline the editing that works on corners as vertices.
bool CKVEllipse::CanBreak() const { return false; }

bool CKVEllipse::ToPolygon(CKVShape*&) { return false; }

bool CKVEllipse::CanDeleteVertex() const { return false; }

CTrackContext* CKVEllipse::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) {
  auto context = std::make_unique<CEllipseTrackContext>(handle, params);
  StartTrack(*context, params);
  context->m_rotation = m_rotation;
  // The context needs its own angle, since the centre and radii from the working corners say
  // nothing about the turn. The sum is normalized, as adding two angles may leave the usual range.
  if (handle == CTrackContext::handleRotated && params) context->m_rotation = NormalizeAngle(m_rotation + params->angle);
  return context.release();
}

void CKVEllipse::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CEllipseTrackContext*>(context);
  // Everything drawn comes from the context; the shape's own corners and rotation are not touched
  // during the drag.
  dc->Ellipse(CentreOf(track->m_corners), RadiiOf(track->m_corners), track->m_rotation);
}

double CKVEllipse::GetArea(const LongRatio& scale) {
  const LongPoint radii = GetRadii();
  // Each radius is converted to units by itself, so the product carries the scale twice, as an
  // area needs.
  return 3.141592653589793 * FixedToUnits(scale, radii.x) * FixedToUnits(scale, radii.y);
}

double CKVEllipse::GetPerimeter(const LongRatio& scale) {
  const LongPoint radii = GetRadii();
  // The circumference is a length in drawing units and is converted once, after it has been worked
  // out.
  return FixedToUnits(scale, EllipseCircumference(radii.x, radii.y));
}

const ResizeField* CKVEllipse::GetResizeFieldTable() const { return kEllipseFields; }

int CKVEllipse::WriteKvd(CMacDocConverter* converter) {
  const int d = converter->FillShift();
  CKvdRecord record(converter, kKvdLength + d);
  // The fillable shape's writer is called directly, passing over CKVRectangle, because the fields
  // from the method on are laid out here.
  CKVFillShape::WriteKvd(converter);
  record.SetType(kKvdEllipse);
  record.Put<BYTE>(kMethodOffset + d, m_nMethod != methodCentre ? 1 : 0);
  record.Put<BYTE>(kFlagOffset + d, 0x81);
  const LongPoint radii = GetRadii();
  record.PutPoint(kCentreOffset + d, GetCentre());
  record.Put(kRadiiOffset + d, radii.x.Raw());
  record.Put(kRadiiOffset + d + 4, radii.y.Raw());
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, true);
  // The 4 bytes before the centre hold single-byte codes, which need no swapping. The centre and
  // the two radii follow in the order of their offsets, and the record is written only after they
  // are swapped.
  cursor.Skip(kCentreOffset - kMethodOffset);
  cursor.SwapPoints(1);
  cursor.SwapLongs(2);
  record.Write();
  WriteKvdInfoAndLabel(converter);
  return 1;
}

int CKVEllipse::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }

void CKVEllipse::CollectLinkablePoint(CUIntArray&, CObArray&, POINT, const CMapper*) {}
