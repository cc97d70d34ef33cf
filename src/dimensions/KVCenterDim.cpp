/*
 * Keeps a centre, two radii and a rotation, and derives from them and three stored sizes the line
 * segments that make up the mark. GetSegments is the shared source: drawing, breaking into lines
 * and the extent of a turned mark read it, while hit testing builds its own two axes. UpdateDimStr
 * has to fill the sizes before the segments show the standard's lengths. A drag works on copies
 * held in a track context, from CreateTrackContext through TrackUpdate and TrackDraw, and reaches
 * the mark in TrackApply. SnapHandleTo, with handle -3, copies a radial shape's geometry.
 */
#include "dimensions/KVCenterDim.h"

#include <memory>

#include "geometry/Angles.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "render/DrawContext.h"
#include "shapes/KVCircle.h"
#include "shapes/KVLineShape.h"
#include "shapes/KvdRecord.h"
#include "shapes/ShapeView.h"

// VERSIONABLE_SCHEMA makes MFC pass an older schema number on to Serialize instead of throwing on
// the mismatch.
IMPLEMENT_SERIAL(CKVCenterDim, CKVAssocDim, VERSIONABLE_SCHEMA | 2)

namespace {

constexpr WORD kKvdType = 0x8057;
constexpr BYTE kPointFlag = 0x81;
constexpr int kKvdRadii = CKVAssocDim::kKvdBodyBytes + CKvdRecord::kFlaggedPointBytes;
// The schema that stores the three sizes.
constexpr UINT kSizesSchema = 2;

}  // namespace

CKVCenterDim::CKVCenterDim() = default;

CKVCenterDim::CKVCenterDim(const DimStandard& standard, const DimFormat& format, const LongPoint& centre,
                           Fixed xRadius, Fixed yRadius)
    : CKVAssocDim(standard, format, 6, 6), m_centre(centre), m_xRadius(xRadius), m_yRadius(yRadius) {}

CKVCenterDim::~CKVCenterDim() = default;

void CKVCenterDim::Serialize(CArchive& ar) {
  CKVAssocDim::Serialize(ar);
  if (ar.IsStoring()) {
    // Raw values go out as LONG so that the stored width is fixed; the loading half below must
    // read the same fields in the same order.
    ar << m_centre << static_cast<LONG>(m_xRadius.Raw()) << static_cast<LONG>(m_yRadius.Raw())
       << static_cast<LONG>(m_crossSize.Raw()) << static_cast<LONG>(m_gap.Raw()) << static_cast<LONG>(m_extension.Raw());
    return;
  }
  const UINT schema = ar.GetObjectSchema();
  LONG rx = 0, ry = 0;
  ar >> m_centre >> rx >> ry;
  m_xRadius = Fixed::FromRaw(rx);
  m_yRadius = Fixed::FromRaw(ry);
  LONG cross = 0, gap = 0, extension = 0;
  if (schema >= kSizesSchema) ar >> cross >> gap >> extension;
  m_crossSize = Fixed::FromRaw(cross);
  m_gap = Fixed::FromRaw(gap);
  m_extension = Fixed::FromRaw(extension);
}

// ---- points, handles and extent ----

LongPoint CKVCenterDim::GetCentrePoint() const { return m_centre; }

int CKVCenterDim::GetNumShapePoints() const { return 1; }

LongPoint CKVCenterDim::GetShapePoint(int) const { return m_centre; }

void CKVCenterDim::SetShapePoint(int, const LongPoint& point) { m_centre = point; }

int CKVCenterDim::GetNumHandles() const { return kNumHandles; }

LongPoint CKVCenterDim::GetHandle(int index) const {
  const LongPoint& c = m_centre;
  LongPoint p;
  switch (index) {
    case 1: p = LongPoint(c.x, c.y - m_yRadius); break;
    case 2: p = LongPoint(c.x + m_xRadius, c.y); break;
    case 3: p = LongPoint(c.x, c.y + m_yRadius); break;
    case 4: p = LongPoint(c.x - m_xRadius, c.y); break;
    default: return c;
  }
  return m_rotation != Fixed() ? RotatePointSinCos(p, SinCos(m_rotation), c) : p;
}

std::vector<CKVAssocDim::Segment> CKVCenterDim::GetSegments() const {
  const LongPoint& c = m_centre;
  const Fixed h = m_crossSize >> 1, g = m_gap, e = m_extension;
  std::vector<Segment> segments;
  segments.reserve(6);
  if (m_crossSize > Fixed()) {
    segments.push_back({LongPoint(c.x - h, c.y), LongPoint(c.x + h, c.y)});
    segments.push_back({LongPoint(c.x, c.y - h), LongPoint(c.x, c.y + h)});
  }
  // Each line starts where half the cross and the gap end. With centre x 100, cross 10, gap 3, x
  // radius 50 and extension 4, the right line runs from 108 to 154 and the horizontal arm from 95
  // to 105.
  segments.push_back({LongPoint(c.x + h + g, c.y), LongPoint(c.x + m_xRadius + e, c.y)});
  segments.push_back({LongPoint(c.x - h - g, c.y), LongPoint(c.x - m_xRadius - e, c.y)});
  segments.push_back({LongPoint(c.x, c.y - h - g), LongPoint(c.x, c.y - m_yRadius - e)});
  segments.push_back({LongPoint(c.x, c.y + h + g), LongPoint(c.x, c.y + m_yRadius + e)});
  if (m_rotation != Fixed()) {
    const SinCos turn(m_rotation);
    for (Segment& s : segments) {
      s.first = RotatePointSinCos(s.first, turn, c);
      s.second = RotatePointSinCos(s.second, turn, c);
    }
  }
  return segments;
}

LongRect CKVCenterDim::CalcExtent() const {
  const LongPoint& c = m_centre;
  const Fixed e = m_extension;
  // Centre (100, 100), radii 50 and 20 and extension 4 give a box of 46 to 154 by 76 to 124. After
  // a quarter turn the long axis runs from 46 to 154 in y, and only the segments bring those ends
  // in.
  LongRect extent(c.x - e - m_xRadius, c.y - e - m_yRadius, c.x + e + m_xRadius, c.y + e + m_yRadius);
  // A turned mark of unequal radii reaches beyond the unturned box.
  if (m_rotation != Fixed())
    for (const Segment& s : GetSegments()) {
      extent.Include(s.first);
      extent.Include(s.second);
    }
  return extent;
}

// ---- drawing and hit testing ----

void CKVCenterDim::DrawHandles(CDrawContext* dc) { CKVShape::DrawHandles(dc); }

bool CKVCenterDim::HitFill(POINT, const CMapper*) { return false; }

int CKVCenterDim::FindHandleAt(POINT devicePoint, const CMapper* mapper) const {
  return CKVShape::FindHandleAt(devicePoint, mapper);
}

void CKVCenterDim::Draw(CDrawContext* dc) {
  dc->SetPen(m_pen);
  DrawShape(dc);
}

void CKVCenterDim::DrawShape(CDrawContext* dc) {
  for (const Segment& s : GetSegments()) {
    dc->MoveTo(s.first);
    dc->CapLineTo(s.second);
    dc->ResetJoint();
  }
}

bool CKVCenterDim::HitOutline(POINT devicePoint, const CMapper* mapper) {
  // The extension is converted afresh with the caller's mapper, whereas drawing uses the
  // m_extension stored by UpdateDimStr.
  const Fixed e = mapper->UnitsToFixed(m_standard.centreExtension);
  const LongPoint& c = m_centre;
  Segment across{LongPoint(c.x - m_xRadius - e, c.y), LongPoint(c.x + m_xRadius + e, c.y)};
  Segment down{LongPoint(c.x, c.y - m_yRadius - e), LongPoint(c.x, c.y + m_yRadius + e)};
  if (m_rotation != Fixed()) {
    const SinCos turn(m_rotation);
    for (Segment* s : {&across, &down}) {
      s->first = RotatePointSinCos(s->first, turn, c);
      s->second = RotatePointSinCos(s->second, turn, c);
    }
  }
  return HitSegments(devicePoint, mapper, {across, down});
}

// ---- transforms and sizes ----

void CKVCenterDim::Scale(const LongRatio& ratio, double factor) {
  // A factor of 0 is skipped; any other is applied first and the ratio after it, so both take
  // effect.
  if (factor != 0.0) {
    m_xRadius.Scale(factor);
    m_yRadius.Scale(factor);
  }
  // MulDiv multiplies in 64 bits before it divides and rounds, so large raw values do not overflow
  // midway: raw 300 at 2/3 gives 200.
  m_xRadius = Fixed::FromRaw(MulDiv(m_xRadius.Raw(), ratio.numerator, ratio.denominator));
  m_yRadius = Fixed::FromRaw(MulDiv(m_yRadius.Raw(), ratio.numerator, ratio.denominator));
  CKVAssocDim::Scale(ratio, factor);
}

void CKVCenterDim::UpdateDimStr(const CMapper* mapper) {
  static const CMapper plain;
  // A null mapper is replaced by a default-built one. CalcExtent reads m_extension, so the extent
  // has to be recomputed after the sizes change.
  if (!mapper) mapper = &plain;
  m_gap = mapper->UnitsToFixed(m_standard.centreGap);
  m_extension = mapper->UnitsToFixed(m_standard.centreExtension);
  m_crossSize = mapper->UnitsToFixed(m_standard.centreLength);
}

void CKVCenterDim::Break(CObList& pieces) {
  for (const Segment& s : GetSegments()) pieces.AddTail(MakeBreakLine(s.first, s.second));
}

// ---- dragging and links ----

CTrackContext* CKVCenterDim::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) {
  // The caller owns the returned context. TrackUpdate, TrackDraw and TrackApply cast it back
  // without a check, so they must be given a context of this type.
  auto context = std::make_unique<CCenterDimTrackContext>(handle, params);
  context->m_centre = m_centre;
  context->m_xRadius = m_xRadius;
  context->m_yRadius = m_yRadius;
  return context.release();
}

void CKVCenterDim::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CCenterDimTrackContext*>(context);
  const int handle = track->m_nHandle;
  if (handle == 0 || handle == CTrackContext::handleRotated) return;
  // A mark tied to its shape takes its size from the shape alone.
  CKVShape* linked = nullptr;
  if (track->m_pView && track->m_pView->FindLinkedShape(this, -3, linked) && linked) return;
  // For a whole drag x and y are an offset, added on each call; for handles 1 to 4 below they are
  // a position.
  if (handle == CTrackContext::handleWhole) {
    track->m_centre += LongPoint(x, y);
    return;
  }
  if (handle < 1 || handle > 4) return;
  // In the mark's own axes, so that a turned mark's handles size their own radius.
  const LongPoint p = RotatePoint(LongPoint(x, y), NormalizeAngle(-m_rotation), track->m_centre);
  // Even handles lie on the mark's x axis, odd ones on its y axis. Abs lets a drag cross the
  // centre: with centre x 100, a p.x of 70 or of 130 gives a radius of 30.
  if (handle % 2 == 0)
    track->m_xRadius = (track->m_centre.x - p.x).Abs();
  else
    track->m_yRadius = (track->m_centre.y - p.y).Abs();
}

void CKVCenterDim::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CCenterDimTrackContext*>(context);
  if (track->m_nHandle == 0 || track->m_nHandle == CTrackContext::handleRotated) return;
  dc->Ellipse(track->m_centre, LongPoint(track->m_xRadius, track->m_yRadius), m_rotation);
}

void CKVCenterDim::TrackApply(CTrackContext* context) {
  auto* track = static_cast<CCenterDimTrackContext*>(context);
  m_centre = track->m_centre;
  m_xRadius = track->m_xRadius;
  m_yRadius = track->m_yRadius;
  UpdateExtent();
}

void CKVCenterDim::SnapHandleTo(CShapeView* view, int handle, CKVShape* other, int otherHandle) {
  // Handle -3 is the link to a whole shape, the same one TrackUpdate looks for. A null or
  // non-radial shape leaves the mark as it was, and a circle leaves its rotation alone.
  if (handle != -3) {
    CKVShape::SnapHandleTo(view, handle, other, otherHandle);
    return;
  }
  if (!other || !other->IsRadial()) return;
  m_centre = other->GetCentre();
  const LongPoint radii = other->GetRadii();
  m_xRadius = radii.x;
  m_yRadius = radii.y;
  if (!other->IsKindOf(RUNTIME_CLASS(CKVCircle))) m_rotation = other->GetRotation();
  UpdateExtent();
}

// ---- the Kestova binary drawing file ----

int CKVCenterDim::WriteKvd(CMacDocConverter* converter) {
  const int d = converter->FillShift();
  CKvdRecord record(converter, kKvdRecordBytes + d);
  CKVAssocDim::WriteKvd(converter);
  record.SetType(kKvdType);
  record.PutFlaggedPoint(d + kKvdBodyBytes, 0x00, kPointFlag, m_centre);
  record.Put<std::int32_t>(d + kKvdRadii, m_xRadius.Raw());
  record.Put<std::int32_t>(d + kKvdRadii + 4, m_yRadius.Raw());
  // The fields above are put in machine order and swapped once, so nothing may be put after this.
  // The cursor starts at the centre point and takes that point and the two radii, matching the
  // order of the puts.
  SwapKvdBody(record);
  ByteSwapCursor cursor(record.Data() + d + kKvdBodyBytes);
  cursor.SwapFlaggedPoints(1);
  cursor.SwapLongs(2);
  record.Write();
  // No label block: a centre mark shows no text.
  WriteKvdInfoAndLabel(converter);
  return 1;
}

int CKVCenterDim::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }
