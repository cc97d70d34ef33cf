/*
 * Models a rectangle as four stored corners plus a rotation, and derives width, height, edges and
 * handles from them. Corners run from top left through top right and bottom right to bottom left,
 * an order that handles, edges and link indexes share. Editing works in the rectangle's own frame:
 * corners are turned back, an axis-aligned box is changed, and its corners are turned again. A
 * drag first copies the corners into a track context, updates, reports and draws that copy, and
 * writes it to the shape only in TrackApply. Edits that would not leave a rectangle hand out a
 * polygon as replacement.
 */
#include "shapes/KVRectangle.h"

#include <cmath>
#include <memory>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "render/DrawContext.h"
#include "resources/ShapesIds.h"
#include "shapes/Edge.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVText.h"
#include "shapes/KvdRecord.h"
#include "shapes/LinkVertex.h"
#include "shapes/ReplacedShapes.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeMeasures.h"
#include "shapes/ShapeView.h"

IMPLEMENT_SERIAL(CKVRectangle, CKVFillShape, 1)

namespace {

constexpr WORD kKvdCornerMethod = 10;
constexpr WORD kKvdCentreMethod = 9;
constexpr int kKvdLength = 84;
constexpr int kCornersOffset = 44;
constexpr BYTE kPointFlag = 0x81;
// 90 degrees as a raw fixed-point value: 0x5A is 90, above 16 fraction bits.
constexpr std::int32_t kQuarterTurn = 0x5A0000;

constexpr ResizeField kRectangleFields[] = {{static_cast<LONG>(IDS_FIELDS_RECTANGLE), 2},
                                            {static_cast<LONG>(IDS_FIELD_WIDTH), ResizeField::kindLength},
                                            {static_cast<LONG>(IDS_FIELD_HEIGHT), ResizeField::kindLength},
                                            {0, 0}};

// The sides a handle moves: x -1 left, 1 right; y -1 top, 1 bottom; 0 neither.
struct Sides {
  int x;
  int y;
};
// Indexed by handle: the four corners, then the top, right, bottom and left sides. The order has
// to match GetHandle, where handle 4 is the midpoint of corners 0 and 1.
constexpr Sides kHandleSides[8] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// Sides may pass each other here. The box is then left inverted, which keeps each corner's index
// during a drag; TrackApply puts it right.
void MoveSide(LongRect& box, int xSide, int ySide, const LongPoint& d) {
  if (xSide < 0) box.left += d.x;
  if (xSide > 0) box.right += d.x;
  if (ySide < 0) box.top += d.y;
  if (ySide > 0) box.bottom += d.y;
}

// a / b x v on raw values, rounded half away from zero.
Fixed Proportional(double a, double b, double v) { return Fixed::FromRaw(RoundHalfAway(a * (1.0 / b) * (v / 65536.0) * 65536.0)); }

}  // namespace

CKVRectangle::CKVRectangle() : CKVRectangle(methodCorner) {}

CKVRectangle::CKVRectangle(LONG method) : m_nMethod(method) {}

CKVRectangle::~CKVRectangle() = default;

void CKVRectangle::Serialize(CArchive& ar) {
  CKVFillShape::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_nMethod;
    StorePoints(ar, m_corners, 4);
  } else {
    // Read in the order it was stored: the method, then the four corners.
    ar >> m_nMethod;
    for (LongPoint& corner : m_corners) ar >> corner;
  }
}

bool CKVRectangle::IsClosed() const { return true; }

SHORT CKVRectangle::GetDefaultDatumIndex() const { return m_nMethod == methodCentre ? datumCentre : 0; }

// ---- corners and handles ----

int CKVRectangle::GetNumShapePoints() const { return 4; }

// An index out of range gives a default point and, in the setter, is ignored, where the polygon
// shape throws.
LongPoint CKVRectangle::GetShapePoint(int index) const {
  return index >= 0 && index < 4 ? m_corners[index] : LongPoint();
}

void CKVRectangle::SetShapePoint(int index, const LongPoint& point) {
  if (index >= 0 && index < 4) m_corners[index] = point;
}

int CKVRectangle::GetNumHandles() const { return 8; }

LongPoint CKVRectangle::GetHandle(int index) const {
  if (index >= 0 && index < 4) return m_corners[index];
  // Handle 7 takes corners 3 and (7 - 3) % 4 = 0, the left side.
  if (index >= 4 && index < 8) return CKVPolygonShape::MidPoint(m_corners[index - 4], m_corners[(index - 3) % 4]);
  return LongPoint();
}

int CKVRectangle::GetNumEdges() const { return 4; }

CEdge* CKVRectangle::CreateEdge(int index) const {
  if (index < 0 || index >= 4) return nullptr;
  return new CEdge(m_corners[index], m_corners[(index + 1) % 4]);
}

// Measured between corners, so the result does not depend on the rotation and is not negative even
// for an inverted rectangle.
Fixed CKVRectangle::Width() const { return VectorLength(m_corners[0] - m_corners[1]); }

Fixed CKVRectangle::Height() const { return VectorLength(m_corners[1] - m_corners[2]); }

// Turns about the origin, not about the rectangle, so the result is a position in a turned
// coordinate system that only Turned brings back. Points must not be mixed between the two
// systems.
LongPoint CKVRectangle::Unturned(const LongPoint& p) const {
  return m_rotation.Raw() == 0 ? p : RotateVector(p, NormalizeAngle(-m_rotation));
}

LongPoint CKVRectangle::Turned(const LongPoint& p) const { return RotateVector(p, m_rotation); }

LongRect CKVRectangle::OwnBox(const LongPoint (&corners)[4]) const {
  // Two opposite corners define the box. They are not sorted, so a rectangle dragged through
  // itself shows up as right < left or bottom < top.
  const LongPoint a = Unturned(corners[0]), c = Unturned(corners[2]);
  return LongRect(a.x, a.y, c.x, c.y);
}

// ---- drawing and hit testing ----

void CKVRectangle::Draw(CDrawContext* dc) {
  DrawFill(dc);
  dc->SetPen(m_pen);
  DrawShape(dc);
}

// Only two corners and the angle are passed on, so m_rotation has to agree with the stored corners
// or the drawing differs from the edges and handles.
void CKVRectangle::DrawShape(CDrawContext* dc) { dc->Rectangle(m_corners[0], m_corners[2], m_rotation); }

bool CKVRectangle::HitOutline(POINT devicePoint, const CMapper* mapper) {
  const int width = mapper->PenWidthToPixels(m_pen.width);
  for (int i = 0; i < 4; ++i) {
    const CPoint a = mapper->ToDevicePoint(m_corners[i]), b = mapper->ToDevicePoint(m_corners[(i + 1) % 4]);
    if (HitLineSegment(devicePoint.x, devicePoint.y, a.x, a.y, b.x, b.y, width, m_pen.GetBorderPosition()))
      return true;
  }
  return false;
}

// ---- transforms ----

LongRect CKVRectangle::KeepProportions(const LongRect& from, const LongRect& to) const {
  const double W = std::abs(double(from.Width().Raw())), H = std::abs(double(from.Height().Raw()));
  // Scaling by a quarter turn's multiple keeps right angles, so the target needs no change; a zero
  // side has no proportion to keep.
  if (m_rotation.Raw() % kQuarterTurn == 0 || W == 0 || H == 0) return to;
  const double w = std::abs(double(to.Width().Raw())), h = std::abs(double(to.Height().Raw()));
  const double rx = w / W - 1.0, ry = h / H - 1.0;
  Fixed width = Fixed::FromRawDoubleTrunc(w), height = Fixed::FromRawDoubleTrunc(h);
  // The side with the larger relative change leads and the other follows. From 100 x 50 to 150 x
  // 60 the changes are 0.5 and 0.2, so the width stays 150 and the height becomes 50 / 100 x 150 =
  // 75.
  if (std::abs(rx) > std::abs(ry))
    height = Proportional(H, W, w);
  else
    width = Proportional(W, H, h);
  LongRect adjusted = to;
  // The left and top of the target stay, and a mirrored target keeps its direction.
  adjusted.right = to.right < to.left ? to.left - width : to.left + width;
  adjusted.bottom = to.bottom < to.top ? to.top - height : to.top + height;
  return adjusted;
}

void CKVRectangle::Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) {
  // Scale factors in 16.16 form: a width going from 100 to 150 gives 0x18000.
  const int sx = MulDiv(to.Width().Raw(), 0x10000, from.Width().Raw());
  const int sy = MulDiv(to.Height().Raw(), 0x10000, from.Height().Raw());
  CKVShape* polygon = nullptr;
  // Unequal scaling of a slanted rectangle would skew it, so a polygon takes over the resize and
  // this shape's corners stay as they were. If ToPolygon yields nothing, the code below keeps the
  // proportions instead.
  if (sx != sy && m_rotation.Raw() % kQuarterTurn != 0 && ToPolygon(polygon)) {
    polygon->SetDatum(m_ptDatum);
    CKVShape* unused = nullptr;
    polygon->Resize(from, to, unused);
    // The label is detached before the polygon gets it, so the two shapes do not both hold it.
    if (CKVDimStr* label = DetachAreaLabel()) polygon->SetAreaLabel(label);
    CReplacedShapes::Record(this, polygon);
    replacement = polygon;
    return;
  }
  CKVFillShape::Resize(from, KeepProportions(from, to), replacement);
  NormalizeCorners(m_corners);
  RefreshDatum();
}

// A reflection reverses the direction in which the corners run, so they are put in order
// afterwards. A rectangle turned by 180 degrees covers the same area, so the angle is brought
// below 180: 270 becomes 90.
void CKVRectangle::Mirror(const LongPoint& a, const LongPoint& b) {
  CKVFillShape::Mirror(a, b);
  while (m_rotation >= kAngle180) m_rotation -= kAngle180;
  NormalizeCorners(m_corners);
}

void CKVRectangle::Flip(bool vertical, const LongPoint* sums) {
  CKVFillShape::Flip(vertical, sums);
  NormalizeCorners(m_corners);
}

// ---- editing ----

CKVPolygonShape* CKVRectangle::MakePolygon(const int* corners, int count) const {
  // The array holds corner indexes, in the order the vertices are to have. The smart pointer frees
  // the polygon if a step throws; release then passes it to the caller.
  auto polygon = std::make_unique<CKVPolygonShape>(CKVPolygonShape::kindPolygon, count, true);
  for (int i = 0; i < count; ++i) polygon->SetShapePoint(i, m_corners[corners[i]]);
  polygon->SetPenModel(m_pen);
  polygon->SetFillModelRaw(GetFillModel());
  // The replacement keeps the user's object information.
  CStringArray strings;
  GetInfoFieldArray(strings);
  polygon->SetInfoFieldArray(strings);
  // Needed after the vertices are set, because SetShapePoint leaves the extent alone.
  polygon->UpdateExtent();
  polygon->SetDatumIndex(datumDefault);
  return polygon.release();
}

bool CKVRectangle::CanBreak() const { return true; }

// Each side becomes a line with the rectangle's pen, the last one running from corner 3 back to
// corner 0. The fill is not carried over, and the rectangle itself is unchanged.
void CKVRectangle::Break(CObList& pieces) {
  for (int i = 0; i < 4; ++i) {
    auto* line = new CKVLineShape(m_corners[i], m_corners[(i + 1) % 4], 0);
    line->SetPenModel(m_pen);
    line->UpdateExtent();
    line->SetDatumIndex(datumDefault);
    pieces.AddTail(line);
  }
}

bool CKVRectangle::ToPolygon(CKVShape*& polygon) {
  const int corners[4] = {0, 1, 2, 3};
  polygon = MakePolygon(corners, 4);
  return true;
}

bool CKVRectangle::CanDeleteVertex() const { return true; }

void CKVRectangle::DeleteVertex(int index, CKVShape*& replacement) {
  if (index < 0 || index >= 4) return;
  // Starts after the removed corner and keeps the direction: without corner 1 the triangle is 2,
  // 3, 0.
  const int corners[3] = {(index + 1) % 4, (index + 2) % 4, (index + 3) % 4};
  replacement = MakePolygon(corners, 3);
}

// ---- dragging ----

void CKVRectangle::StartTrack(CRectTrackContext& context, const RotateTrackParams* params) const {
  for (int i = 0; i < 4; ++i) context.m_corners[i] = m_corners[i];
  // A rotation drag starts from corners already turned about the pivot; the shape's own corners
  // are untouched.
  if (context.m_nHandle == CTrackContext::handleRotated && params) {
    const LongPoint pivot = RotationPivot(*params);
    for (LongPoint& corner : context.m_corners) corner = RotatePoint(corner, params->angle, pivot);
  }
}

CTrackContext* CKVRectangle::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) {
  auto context = std::make_unique<CRectTrackContext>(handle, params);
  StartTrack(*context, params);
  return context.release();
}

void CKVRectangle::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CRectTrackContext*>(context);
  LongPoint* w = track->m_corners;
  const LongPoint point(x, y);
  const int k = track->m_nHandle;
  // For the whole shape, x and y are an offset to add; for a single handle they are the position
  // it should reach.
  if (k == CTrackContext::handleWhole) {
    for (int i = 0; i < 4; ++i) w[i] += point;
    return;
  }
  if (k < 0 || k > 7) return;
  // Worked in the rectangle's own frame, where its sides are axis-aligned.
  LongPoint d = Unturned(point - w[k % 4]);
  LongRect box = OwnBox(track->m_corners);

  if (k < 4 && track->m_bShift) {
    // Proportions come from the shape's stored corners, not the working copy, so rounding does not
    // build up and a drag through zero size does not lose them.
    const LongRect own = OwnBox(m_corners);
    const double W = std::abs(double(own.Width().Raw())), H = std::abs(double(own.Height().Raw()));
    if (W != 0 && H != 0) {
      // The fixed point is the centre or the opposite corner; k ^ 2 pairs 0 with 2 and 1 with 3.
      const LongPoint anchor = m_nMethod == methodCentre
                                   ? LongPoint(own.left + (own.Width() >> 1), own.top + (own.Height() >> 1))
                                   : own.GetCorner(k ^ 2);
      const LongPoint at = Unturned(point);
      const double dx = double(at.x.Raw()) - anchor.x.Raw(), dy = double(at.y.Raw()) - anchor.y.Raw();
      Fixed sizeX = Fixed::FromRawDoubleTrunc(std::abs(dx)), sizeY = Fixed::FromRawDoubleTrunc(std::abs(dy));
      // The smaller relative distance leads, so the result fits within the pointer's offset. For a
      // 100 x 50 rectangle and an offset of 80 x 60, 60 / 50 exceeds 80 / 100, and the height
      // becomes 50 / 100 x 80 = 40.
      if (std::abs(dy) / H > std::abs(dx) / W)
        sizeY = Proportional(H, W, std::abs(dx));
      else
        sizeX = Proportional(W, H, std::abs(dy));
      // The signs keep the corner on the pointer's side of the anchor, and the move is expressed
      // again as a distance from the working corner.
      d = LongPoint(anchor.x + (dx < 0 ? -sizeX : sizeX), anchor.y + (dy < 0 ? -sizeY : sizeY)) - Unturned(w[k]);
    }
  }

  // An edge handle's distance was measured from corner k % 4, which lies on the side being moved:
  // handle 5 uses corner 1 on the right. The table drops the component along that side.
  const Sides sides = kHandleSides[k];
  MoveSide(box, sides.x, sides.y, d);
  // Drawn from the centre, the opposite sides move the other way.
  if (m_nMethod == methodCentre) MoveSide(box, -sides.x, -sides.y, LongPoint() - d);
  // All four corners are rebuilt from the box, so the angles stay right whichever handle moved.
  for (int i = 0; i < 4; ++i) w[i] = Turned(box.GetCorner(i));
}

void CKVRectangle::TrackReport(CTrackContext* context) {
  auto* track = static_cast<CRectTrackContext*>(context);
  if (!track->m_pView) return;
  const LongPoint* w = track->m_corners;
  track->m_pView->UpdateShowSize(0, 1, VectorLength(w[1] - w[0]));
  track->m_pView->UpdateShowSize(1, 2, VectorLength(w[2] - w[1]));
}

void CKVRectangle::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  const LongPoint* w = static_cast<CRectTrackContext*>(context)->m_corners;
  dc->MoveTo(w[0]);
  for (int i = 1; i <= 4; ++i) dc->LineTo(w[i % 4], 0, 0, 0);
}

void CKVRectangle::TrackApply(CTrackContext* context) {
  auto* track = static_cast<CRectTrackContext*>(context);
  LongRect box = OwnBox(track->m_corners);
  CLinkVertexList* links = track->m_pView ? track->m_pView->GetActiveLinkVertexList() : nullptr;
  // Dragged past its opposite side, the box is sorted again, which renumbers the corners. Links
  // must follow or they would stick to the wrong corner. When both directions are crossed, a link
  // on corner 0 goes to 1 and then to 2.
  if (box.right < box.left) {
    std::swap(box.left, box.right);
    if (links) {
      links->SwapVertexIndexes(this, 0, 1);
      links->SwapVertexIndexes(this, 2, 3);
    }
  }
  if (box.bottom < box.top) {
    std::swap(box.top, box.bottom);
    if (links) {
      links->SwapVertexIndexes(this, 0, 3);
      links->SwapVertexIndexes(this, 1, 2);
    }
  }
  for (int i = 0; i < 4; ++i) SetShapePoint(i, Turned(box.GetCorner(i)));
  UpdateExtent();
}

// ---- measures ----

bool CKVRectangle::CanHaveArea() const { return true; }

double CKVRectangle::GetArea(const LongRatio& scale) { return GetWidth(scale) * GetHeight(scale); }

double CKVRectangle::GetWidth(const LongRatio& scale) { return FixedToUnits(scale, Width()); }

double CKVRectangle::GetHeight(const LongRatio& scale) { return FixedToUnits(scale, Height()); }

double CKVRectangle::GetLength(const LongRatio& scale) { return std::max(GetWidth(scale), GetHeight(scale)); }

double CKVRectangle::GetPerimeter(const LongRatio& scale) { return 2 * GetWidth(scale) + 2 * GetHeight(scale); }

// ---- Edit Coordinates ----

const ResizeField* CKVRectangle::GetResizeFieldTable() const { return kRectangleFields; }

void CKVRectangle::GetResizeValues(ResizeValues& values, int handle) const {
  CKVFillShape::GetResizeValues(values, handle);
  // Slots 0 and 1 match the width and height rows of kRectangleFields, and SetResizeValues reads
  // them the same way.
  values.values[0].length = Width();
  values.values[1].length = Height();
}

void CKVRectangle::SetResizeValues(const ResizeValues& values, int reference) {
  Fixed w = values.values[0].length, h = values.values[1].length;
  // The corner that stays: the opposite of a corner handle; an edge handle keeps the other
  // dimension and the opposite side.
  int b = 0;
  if (reference >= 0 && reference < 4) b = reference ^ 2;
  if (reference == 4 || reference == 6) w = Width();
  if (reference == 5 || reference == 7) h = Height();
  // The top and left handles hold the bottom right corner; the right and bottom ones keep corner
  // 0.
  if (reference == 4 || reference == 7) b = 2;
  LongPoint anchor = m_corners[b];
  if (m_nMethod == methodCentre) {
    const LongPoint centre = m_corners[0] + ((m_corners[2] - m_corners[0]) >> 1);
    // The new corner 0 is placed half the new size from the old centre and then serves as anchor,
    // so the centre stays put.
    m_corners[0] = RotatePoint(LongPoint(centre.x - (w >> 1), centre.y - (h >> 1)), m_rotation, centre);
    anchor = m_corners[0];
    b = 0;
  }
  const Fixed e = anchor.x, d = anchor.y;
  // Indexed by the corner the anchor is. With corner 2 at (100, 50), width 30 and height 20, the
  // box is (70, 30, 100, 50). Turning it about the anchor leaves that corner in place.
  const LongRect boxes[4] = {LongRect(e, d, e + w, d + h), LongRect(e - w, d, e, d + h), LongRect(e - w, d - h, e, d),
                             LongRect(e, d - h, e + w, d)};
  for (int i = 0; i < 4; ++i) m_corners[i] = RotatePoint(boxes[b].GetCorner(i), m_rotation, anchor);
  CKVFillShape::SetResizeValues(values, reference);
}

// ---- the other drawing formats and links ----

void CKVRectangle::PutKvdCorners(CKvdRecord& record, const LongPoint (&corners)[4]) const {
  for (int i = 0; i < 4; ++i)
    record.PutFlaggedPoint(kCornersOffset + (record.IsNative() ? 4 : 0) + CKvdRecord::kFlaggedPointBytes * i, 0x00,
                           kPointFlag, corners[i]);
}

int CKVRectangle::WriteKvd(CMacDocConverter* converter) {
  CKvdRecord record(converter, kKvdLength + converter->FillShift());
  CKVFillShape::WriteKvd(converter);
  record.SetType(m_nMethod == methodCentre ? kKvdCentreMethod : kKvdCornerMethod);
  PutKvdCorners(record, m_corners);
  // The values are put in before the swap, which goes through the header and then the four points,
  // in the order of the record.
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, true);
  cursor.SwapFlaggedPoints(4);
  record.Write();
  WriteKvdInfoAndLabel(converter);
  return 1;
}

int CKVRectangle::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }

void CKVRectangle::SnapHandleTo(CShapeView* view, int handle, CKVShape* other, int otherHandle) {
  // Tied to a text, the rectangle turns with it first.
  Fixed textRotation;
  if (GetTextRotation(other, textRotation)) m_rotation = textRotation;
  // By the centre method, moving a handle also moves the opposite side. The base class therefore
  // snaps with the corner method, and the real one is restored afterwards.
  const LONG method = m_nMethod;
  m_nMethod = methodCorner;
  CKVFillShape::SnapHandleTo(view, handle, other, otherHandle);
  m_nMethod = method;
}

void CKVRectangle::CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint,
                                        const CMapper* mapper) {
  const int handle = FindHandleAt(devicePoint, mapper);
  // Only corners can be linked; side midpoints, handles 4 to 7, are passed over. Both arrays grow
  // together, so equal positions belong to the same hit.
  if (handle < 0 || handle >= 4) return;
  handles.Add(static_cast<UINT>(handle));
  shapes.Add(this);
}
