// The text shape: its stored form, attributes, box and handles, drawing, transforms, handle
// drags and links. Its Kestova record is in KVTextKvd.cpp.

#include "shapes/KVText.h"

#include <cmath>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/afx/PaintDC.h"
#include "platform/files/Archive.h"
#include "render/DrawContext.h"
#include "render/RenderDocument.h"
#include "shapes/KVRectangle.h"
#include "shapes/ShapeView.h"

// The box of a text is four corners, stored already rotated, with corner 0 as the fixed point;
// work on its sides turns them back by m_rotation, changes them upright and turns them again. The
// box mode decides who rules the size: a fixed box keeps its sides and the text is laid out in it,
// while an auto-size box is measured from the text by FitBoxToText. Fonts and colours live in the
// styled text as well as in the shape's attributes, so setters change both. A drag works on the
// track context's copy of the corners until TrackApply carries it over.
IMPLEMENT_SERIAL(CKVText, CKVFillShape, 1)

namespace {

// The first two are bits of the pen mask, the other two bits of the text parameter mask; 0x01
// therefore means colour in one and font in the other.
constexpr BYTE kPenColourMask = 0x01;
constexpr BYTE kPenWidthMask = 0x20;
constexpr BYTE kFontMask = 0x01;
constexpr BYTE kCaseMask = 0x10;

// Both margins of a side.
constexpr Fixed kMargins = Fixed(2 * CKVText::kMargin);

// Rectangles, rounded rectangles and ellipses.
bool IsRectangleShape(const CKVShape* shape) { return shape && shape->IsKindOf(RUNTIME_CLASS(CKVRectangle)); }

// Scales one side of an auto-size box: the smaller of the two stretches decides, so that the
// box keeps its proportions and stays between the anchor and the point.
LongPoint ProportionalDrag(const LongPoint& oldSide, const LongPoint& newSide) {
  const double ox = oldSide.x.Raw(), oy = oldSide.y.Raw();
  const double nx = newSide.x.Raw(), ny = newSide.y.Raw();
  if (ox == 0.0 && oy == 0.0) return newSide;
  // A side of length 0 gives no stretch of its own, so the infinite value leaves the choice to the
  // other side. An old side of (100, 50) dragged to (150, 100) stretches by 1.5 and 2, and the
  // result is (150, 75).
  const double sx = ox != 0.0 ? std::fabs(nx / ox) : HUGE_VAL;
  const double sy = oy != 0.0 ? std::fabs(ny / oy) : HUGE_VAL;
  const auto side = [](double old, double stretch, double towards) {
    // The computed side points the way the mouse went, so the box can be pulled across its anchor:
    // with (150, -100) in the example above, y becomes -75. A drag exactly level with the anchor
    // keeps the old direction.
    const double sign = towards == 0.0 || (towards < 0.0) == (old < 0.0) ? 1.0 : -1.0;
    return Fixed::FromRawDouble(old * stretch * sign);
  };
  if (sx <= sy) return LongPoint(newSide.x, side(oy, sx, ny));
  return LongPoint(side(ox, sy, nx), newSide.y);
}

// The zoom exponent of the view's document, 0 while this lives.
class ZoomAtZero {
 public:
  explicit ZoomAtZero(CShapeDocument* doc) : m_pDoc(doc) {
    if (!m_pDoc) return;
    m_nZoom = m_pDoc->GetZoomExponent();
    m_pDoc->SetZoomExponent(0);
  }
  // A copy would write the saved exponent back a second time.
  ZoomAtZero(const ZoomAtZero&) = delete;
  ZoomAtZero& operator=(const ZoomAtZero&) = delete;
  ~ZoomAtZero() {
    if (m_pDoc) m_pDoc->SetZoomExponent(m_nZoom);
  }

 private:
  CShapeDocument* m_pDoc;
  int m_nZoom = 0;
};

}  // namespace

// On false the caller's rotation is left untouched.
bool GetTextRotation(const CKVShape* shape, Fixed& rotation) {
  if (!shape || !shape->IsKindOf(RUNTIME_CLASS(CKVText))) return false;
  rotation = shape->GetRotation();
  return true;
}

CKVText::CKVText() : CKVText(boxAutoSize) {}

CKVText::CKVText(LONG boxMode) : m_nBoxMode(boxMode) {}

CKVText::~CKVText() = default;

void CKVText::Serialize(CArchive& ar) {
  CKVFillShape::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_nBoxMode;
    StorePoints(ar, m_corners, 4);
    WriteTextParams(ar, m_textParams);
    m_text.Serialize(ar);
    return;
  }
  LONG mode = 0;
  ar >> mode;
  // Mode, corners and parameters go through locals and are assigned after the last read, so a read
  // that throws leaves these members as they were. The base part and m_text are read in place. The
  // order must match the storing branch.
  LongPoint corners[4];
  for (LongPoint& corner : corners) ar >> corner;
  TextParams params;
  ReadTextParams(ar, params);
  m_text.Serialize(ar);
  m_nBoxMode = mode;
  for (int i = 0; i < 4; ++i) m_corners[i] = corners[i];
  m_textParams = params;
}

// ---- attributes ----

bool CKVText::SetPenModelMasked(const PenModel& pen, BYTE mask) {
  // A text takes no pen width: the bit is dropped before the base sees the mask. A colour also
  // goes into the styles, which carry their own; other pen kinds leave the style colours alone.
  mask &= static_cast<BYTE>(~kPenWidthMask);
  if ((mask & kPenColourMask) && pen.kind == PenModel::kindColor)
    m_text.ChangeStyles([&](CStyledTextStyle& style) { style.color = pen.color; });
  return CKVFillShape::SetPenModelMasked(pen, mask);
}

bool CKVText::UsesTextParams(BYTE) const { return true; }

const TextParams& CKVText::GetTextParams() const { return m_textParams; }

void CKVText::SetTextParamsRaw(const TextParams& params) { m_textParams = params; }

// The text itself is changed first, then the shape's own parameters, and the box is measured last,
// since it depends on both. Without a drawing context an auto-size box keeps its old size.
void CKVText::ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc) {
  if (mask & kFontMask) m_text.ChangeStyles([&](CStyledTextStyle& style) { style.font = params.font; });
  if (mask & kCaseMask) m_text.ChangeCase(params.textCase, 0, -1);
  m_textParams.CopyMasked(params, mask);
  if (dc && !IsFixedBox()) FitBoxToText(dc);
}

// Corner 0 stays, and the other three are laid out upright from it and turned about it. The text
// is measured in device units, converted by the context's mapper and widened by both margins. The
// extent comes before the datum, because RefreshDatum checks a free datum against it.
void CKVText::FitBoxToText(CDrawContext* dc) {
  RECT bounds{};
  dc->CalcTextBounds(m_text, m_textParams, bounds, true, 0);
  const CMapper* mapper = dc->GetMapper();
  const Fixed width = mapper->FromDeviceLength(bounds.right - bounds.left) + kMargins;
  const Fixed height = mapper->FromDeviceLength(bounds.bottom - bounds.top) + kMargins;
  const LongPoint origin = m_corners[0];
  m_corners[1] = RotatePoint(origin + LongPoint(width, Fixed()), m_rotation, origin);
  m_corners[2] = RotatePoint(origin + LongPoint(width, height), m_rotation, origin);
  m_corners[3] = RotatePoint(origin + LongPoint(Fixed(), height), m_rotation, origin);
  UpdateExtent();
  RefreshDatum();
}

// ---- points and handles ----

int CKVText::GetNumShapePoints() const { return 4; }

LongPoint CKVText::GetShapePoint(int index) const { return index >= 0 && index < 4 ? m_corners[index] : LongPoint(); }

// Sets this corner alone: neither the other corners nor the cached extent follow.
void CKVText::SetShapePoint(int index, const LongPoint& point) {
  if (index >= 0 && index < 4) m_corners[index] = point;
}

int CKVText::GetNumHandles() const { return IsFixedBox() ? 8 : 4; }

LongPoint CKVText::GetHandle(int index) const {
  if (index >= 0 && index < 4) return m_corners[index];
  if (index < 4 || index >= GetNumHandles()) return LongPoint();
  // Handles 4 to 7 are the middles of the sides: 4 lies between corners 0 and 1, and 7 between
  // corners 3 and 0, where the modulo wraps round.
  const LongPoint& a = m_corners[index - 4];
  const LongPoint& b = m_corners[(index - 3) % 4];
  return a + ((b - a) >> 1);
}

// The pivot is corner 0, so out[0] equals m_corners[0] and a result can be turned back about the
// same point.
void CKVText::UnrotatedCorners(LongPoint out[4]) const {
  const Fixed back = NormalizeAngle(-m_rotation);
  for (int i = 0; i < 4; ++i) out[i] = RotatePoint(m_corners[i], back, m_corners[0]);
}

// Rebuilds all corners from the diagonal 0 to 2. The old corner 0 is the pivot both ways, so the
// box stays in place while its corners are numbered anew.
void CKVText::NormalizeCorners() {
  const LongPoint origin = m_corners[0];
  LongRect box;
  box.SetFromPoints(origin, RotatePoint(m_corners[2], NormalizeAngle(-m_rotation), origin));
  for (int i = 0; i < 4; ++i) m_corners[i] = RotatePoint(box.GetCorner(i), m_rotation, origin);
}

// ---- drawing and hit testing ----

void CKVText::Draw(CDrawContext* dc) {
  DrawFill(dc);
  // Kind 0 is no pen.
  if (m_pen.kind == 0 || (m_pen.kind != PenModel::kindBitmap && static_cast<LONG>(m_pen.color) < 0)) return;
  CRgn region;
  // The region goes to the text drawing below; when none can be built, the text is not drawn.
  if (!MakeFillRegion(&region, dc)) return;
  LongPoint corners[4] = {m_corners[0], m_corners[1], m_corners[2], m_corners[3]};
  if (IsFixedBox() && (m_textParams.vertJust == TextParams::justMiddle || m_textParams.vertJust == TextParams::justBottom)) {
    LongPoint own[4];
    UnrotatedCorners(own);
    const CMapper* mapper = dc->GetMapper();
    RECT bounds{};
    // The text is measured at the width left between the margins, as its height depends on where
    // the lines break.
    dc->CalcTextBounds(m_text, m_textParams, bounds, false, mapper->ToDeviceLength(own[1].x - own[0].x - kMargins));
    const Fixed textHeight = mapper->FromDeviceLength(bounds.bottom - bounds.top) + kMargins;
    // With a box 100 high and a text of 40 including margins, the top moves down by 30 for the
    // middle and by 60 for the bottom. A text higher than the box gets a top above it.
    const Fixed top = m_textParams.vertJust == TextParams::justMiddle
                          ? own[0].y + ((own[3].y - own[0].y - textHeight) >> 1)
                          : own[3].y - textHeight;
    own[0].y = top;
    own[1].y = top;
    // Only the upper two corners move, and only in the local copy; the pivot must be the stored
    // corner 0, about which they were turned back.
    corners[0] = RotatePoint(own[0], m_rotation, m_corners[0]);
    corners[1] = RotatePoint(own[1], m_rotation, m_corners[0]);
  }
  dc->SetPen(m_pen);
  dc->SetTextParams(m_textParams);
  dc->DrawStyledText(static_cast<int>(m_pen.opacity), m_text, corners, !IsFixedBox(), &region, -1, -1);
}

void CKVText::DrawHandles(CDrawContext* dc) {
  CKVFillShape::DrawHandles(dc);
  if (!IsFixedBox()) return;
  dc->SetFeedbackMode(false);
  dc->SetDottedPen();
  DrawShape(dc);
}

void CKVText::DrawShape(CDrawContext* dc) {
  // Starting at the last corner lets the four lines close the box.
  dc->MoveTo(m_corners[3]);
  for (const LongPoint& corner : m_corners) dc->LineTo(corner, 0, 0, 0);
}

bool CKVText::HitOutline(POINT devicePoint, const CMapper* mapper) {
  const LongPoint p = mapper->FromDevicePoint(devicePoint);
  // The three calls form one test and must stay in this order: the first two results are dropped,
  // and the last call gives the answer for the whole box.
  PointInPolygonStep(1, p, m_corners[0], m_corners[1]);
  PointInPolygonStep(2, p, m_corners[1], m_corners[2]);
  return PointInPolygonStep(4, p, m_corners[2], m_corners[3]);
}

// ---- transforms ----

void CKVText::Scale(const LongRatio& ratio, double factor) {
  const bool resized = ratio.numerator != ratio.denominator;
  // A ratio of 1 leaves the font heights alone, in the styles and in the shape's own parameters
  // alike.
  if (resized) {
    m_text.ScaleFontHeights(ratio, 0.0);
    CStyledText::ScaleHeight(m_textParams.font.lfHeight, ratio, 0.0);
  }
  // A factor alone (a change of units) still moves the box.
  if (resized || factor != 0.0) CKVFillShape::Scale(ratio, factor);
}

void CKVText::Resize(const LongRect& from, const LongRect& to, CKVShape*&) {
  // The two stretches as 16.16 factors: from 200 x 100 to 300 x 150 both are 0x18000. Only an
  // equal stretch of an auto-size box scales the text.
  const int sx = MulDiv(0x10000, to.Width().Raw(), from.Width().Raw());
  const int sy = MulDiv(0x10000, to.Height().Raw(), from.Height().Raw());
  if (!IsFixedBox() && sx == sy) {
    // Scale works about (0, 0), so the old rectangle's centre is brought there first and then
    // taken to the new centre.
    Offset(LongPoint() - from.CenterPoint());
    Scale(LongRatio{to.Height().Raw(), from.Height().Raw()}, 0.0);
    Offset(to.CenterPoint());
  } else {
    // Otherwise the text keeps its size and only its centre is mapped: a centre 50 into a width of
    // 200 lands 75 into a width of 300.
    const LongPoint centre = m_corners[0] + ((m_corners[2] - m_corners[0]) >> 1);
    const LongPoint moved(
        to.left + Fixed::FromRaw(MulDiv((centre.x - from.left).Raw(), to.Width().Raw(), from.Width().Raw())),
        to.top + Fixed::FromRaw(MulDiv((centre.y - from.top).Raw(), to.Height().Raw(), from.Height().Raw())));
    Offset(moved - centre);
    // Flip without an axis uses the centre of the cached extent, which Offset has moved along. It
    // does not update that extent, hence the call below.
    if (to.Height() < 0) Flip(true, nullptr);
  }
  UpdateExtent();
  RefreshDatum();
}

// A text is moved, not reversed, so it stays readable. Its centre goes twice the way to the foot
// on the line: from x = 10 with the foot at 25 it lands at 40. Without a foot nothing moves.
void CKVText::Mirror(const LongPoint& a, const LongPoint& b) {
  const LongPoint centre = CachedExtent().CenterPoint();
  LongPoint foot;
  if (!PerpendicularFoot(centre, a, b, foot)) return;
  Offset((foot - centre) << 1);
}

void CKVText::Flip(bool vertical, const LongPoint* sums) {
  CKVFillShape::Flip(vertical, sums);
  NormalizeCorners();
}

void CKVText::ResolvePaletteColours(CRenderDocument* doc, bool convertPatterns) {
  CKVFillShape::ResolvePaletteColours(doc, convertPatterns);
  if (doc) m_text.ResolvePaletteColours(doc->GetPalette());
}

// ---- handle tracking ----

CTrackContext* CKVText::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) {
  if (handle < CTrackContext::handleRotated || handle >= GetNumHandles()) return nullptr;
  auto* context = new CTextTrackContext(handle, params);
  for (int i = 0; i < 4; ++i) context->m_corners[i] = m_corners[i];
  // The rotated copy is turned once, here; TrackUpdate leaves it as it is and TrackApply ignores
  // it.
  if (handle == CTrackContext::handleRotated && params) {
    LongPoint pivot = CachedExtent().CenterPoint();
    if (params->pivotMode == pivotDatum) pivot = m_ptDatum;
    if (params->pivotMode == pivotPoint) pivot = params->point;
    for (LongPoint& corner : context->m_corners) corner = RotatePoint(corner, params->angle, pivot);
  }
  return context;
}

void CKVText::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CTextTrackContext*>(context);
  LongPoint* corners = track->m_corners;
  const int handle = track->m_nHandle;
  if (handle == CTrackContext::handleWhole) {
    // For the whole shape x and y are a displacement added to the copy at each call; for a handle
    // they are the point it is dragged to.
    for (int i = 0; i < 4; ++i) corners[i] += LongPoint(x, y);
    return;
  }
  if (handle < 0 || handle >= GetNumHandles()) return;
  // In the box's own frame, turned back about the origin.
  const Fixed back = NormalizeAngle(-m_rotation);
  LongPoint own[4];
  for (int i = 0; i < 4; ++i) own[i] = RotateVector(corners[i], back);
  const LongPoint point = RotateVector(LongPoint(x, y), back);
  if (IsFixedBox()) {
    // A corner handle moves two sides and a middle handle one: 5 moves only the right. Sides may
    // cross during the drag; TrackApply rebuilds the box from its diagonal.
    Fixed left = own[0].x, top = own[0].y, right = own[2].x, bottom = own[2].y;
    if (handle == 0 || handle == 3 || handle == 7) left = point.x;
    if (handle == 1 || handle == 2 || handle == 5) right = point.x;
    if (handle == 0 || handle == 1 || handle == 4) top = point.y;
    if (handle == 2 || handle == 3 || handle == 6) bottom = point.y;
    own[0] = LongPoint(left, top);
    own[2] = LongPoint(right, bottom);
  } else {
    // The opposite corner holds still: the exclusive or pairs 0 with 2 and 1 with 3.
    const LongPoint anchor = own[handle ^ 2];
    own[handle] = anchor + ProportionalDrag(own[handle] - anchor, point - anchor);
    // Corners 1 and 3 are derived from 0 and 2 below, so when one of them was dragged, 0 and 2
    // must be brought up to date first.
    if (handle == 1 || handle == 3) {
      own[0] = LongPoint(own[3].x, own[1].y);
      own[2] = LongPoint(own[1].x, own[3].y);
    }
  }
  own[1] = LongPoint(own[2].x, own[0].y);
  own[3] = LongPoint(own[0].x, own[2].y);
  for (int i = 0; i < 4; ++i) corners[i] = RotateVector(own[i], m_rotation);
}

void CKVText::TrackReport(CTrackContext* context) {
  CShapeView* view = context->m_pView;
  if (!view) return;
  const LongPoint* corners = static_cast<CTextTrackContext*>(context)->m_corners;
  view->UpdateShowSize(0, 1, VectorLength(corners[1] - corners[0]));
  view->UpdateShowSize(1, 2, VectorLength(corners[2] - corners[1]));
}

void CKVText::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  const LongPoint* corners = static_cast<CTextTrackContext*>(context)->m_corners;
  dc->MoveTo(corners[3]);
  for (int i = 0; i < 4; ++i) dc->LineTo(corners[i], 0, 0, 0);
}

void CKVText::TrackApply(CTrackContext* context) {
  auto* track = static_cast<CTextTrackContext*>(context);
  const LongPoint* dragged = track->m_corners;
  // A rotation drag only shows.
  if (track->m_nHandle == CTrackContext::handleRotated) return;
  if (IsFixedBox()) {
    const Fixed back = NormalizeAngle(-m_rotation);
    LongRect box;
    box.SetFromPoints(RotateVector(dragged[0], back), RotateVector(dragged[2], back));
    for (int i = 0; i < 4; ++i) m_corners[i] = RotateVector(box.GetCorner(i), m_rotation);
    UpdateExtent();
    return;
  }
  const Fixed oldWidth = VectorLength(m_corners[1] - m_corners[0]);
  const Fixed newWidth = VectorLength(dragged[1] - dragged[0]);
  const LongPoint target = dragged[0];
  // The dragged width sets the font size: from 200 to 300 the fonts grow by 3/2. A width of 0 on
  // either side would give no usable ratio, and a plain move has equal widths and skips the
  // scaling.
  if (oldWidth.Raw() != 0 && newWidth.Raw() != 0 && newWidth != oldWidth) Scale(LongRatio{newWidth.Raw(), oldWidth.Raw()}, 0.0);
  if (CShapeView* view = track->m_pView) {
    // Measured where one drawing unit is one pixel, so that the box fits at every zoom.
    if (CWnd* wnd = view->GetViewWnd()) {
      CClientDC dc(wnd);
      view->PrepareViewDC(&dc);
      // Set before the drawing context is made and, being declared earlier, undone after that
      // context is gone.
      const ZoomAtZero zoom(view->GetShapeDocument());
      CDrawContext draw(&dc, view->GetMapper(), view->GetRenderDocument(), nullptr);
      FitBoxToText(&draw);
    }
  }
  // Scaling about (0, 0) has shifted the box, so corner 0 is put where the drag left it.
  Offset(target - m_corners[0]);
  UpdateExtent();
}

// ---- measures: a text has none ----

double CKVText::GetWidth(const LongRatio&) { return 0.0; }
double CKVText::GetHeight(const LongRatio&) { return 0.0; }
double CKVText::GetLength(const LongRatio&) { return 0.0; }
double CKVText::GetPerimeter(const LongRatio&) { return 0.0; }
double CKVText::GetExtentWidth(const LongRatio&) { return 0.0; }
double CKVText::GetExtentHeight(const LongRatio&) { return 0.0; }

// ---- links ----

void CKVText::SnapHandleTo(CShapeView* view, int handle, CKVShape* other, int otherHandle) {
  // A text linked to such a shape takes its rotation, before the base does the snapping.
  if (IsRectangleShape(other)) m_rotation = other->GetRotation();
  CKVFillShape::SnapHandleTo(view, handle, other, otherHandle);
}

void CKVText::CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) {
  // An auto-size box offers no points to link to.
  if (IsFixedBox()) CKVFillShape::CollectLinkablePoint(handles, shapes, devicePoint, mapper);
}
