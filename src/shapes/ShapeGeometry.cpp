// The geometric defaults of the shape base class: datum, extent, pen, points and handles,
// edges, drawing and hit-testing hooks, the transforms, the editing hooks and the Edit
// Coordinates values. They work through the shape points alone, so a concrete shape that
// supplies its points gets all of them.

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "render/DrawContext.h"
#include "render/EndMarks.h"
#include "render/FillModel.h"
#include "render/ParallelAttr.h"
#include "render/TextParams.h"
#include "shapes/Edge.h"
#include "dimensions/KVAssocDim.h"
#include "shapes/KVShape.h"
#include "shapes/ResizeValues.h"

namespace {

// The pen's width in points for the extent: the fractional codes by their value, except the
// thinnest, which adds nothing.
Fixed PenAllowance(BYTE widthCode) {
  // The three special codes all have 1 in their low five bits, so without cases of their own each
  // would count as a full point. An ordinary code such as 3 gives 3.
  switch (widthCode) {
    case 129: return Fixed();
    case 161: return Fixed::FromRaw(0x8000);
    case 193: return Fixed::FromRaw(0xC000);
    default: return Fixed(widthCode & 31);
  }
}

// MulDiv forms the product in 64 bits, so two large raw values do not overflow before the
// division, and it rounds to the nearest: raw 7 times 1/2 gives 4.
Fixed MulDivFixed(Fixed v, std::int32_t numerator, std::int32_t denominator) {
  return Fixed::FromRaw(MulDiv(v.Raw(), numerator, denominator));
}

Fixed ScaleCoordinate(Fixed v, const LongRatio& ratio, double factor) {
  // A factor of 0.0 stands for no factor, so the ratio alone applies. Otherwise the factor comes
  // first and the ratio works on its result.
  if (factor != 0.0) v.Scale(factor);
  return MulDivFixed(v, ratio.numerator, ratio.denominator);
}

LongPoint ScalePoint(const LongPoint& p, const LongRatio& ratio, double factor) {
  return LongPoint(ScaleCoordinate(p.x, ratio, factor), ScaleCoordinate(p.y, ratio, factor));
}

LongPoint MapBetween(const LongPoint& p, const LongRect& from, const LongRect& to) {
  // With a source from 10 and 20 wide and a target from 100 and 40 wide, x = 15 lands at 100 + 5 *
  // 40 / 20 = 110. A target width of -40 gives 90 instead, which is how a resize dragged past the
  // opposite side mirrors the points.
  return LongPoint(to.left + MulDivFixed(p.x - from.left, to.Width().Raw(), from.Width().Raw()),
                   to.top + MulDivFixed(p.y - from.top, to.Height().Raw(), from.Height().Raw()));
}

// The reflection of p in the line a-b; p itself when the foot cannot be computed.
LongPoint Reflect(const LongPoint& p, const LongPoint& a, const LongPoint& b) {
  LongPoint foot;
  if (!PerpendicularFoot(p, a, b, foot)) return p;
  // Going twice the way to the foot lands as far beyond the line: (0, 4) with its foot at (0, 0)
  // becomes (0, -4).
  return p + ((foot - p) << 1);
}

// The axis comes as the sum of the two opposite edges, twice its position, so nothing is halved
// and no rounding creeps in. With edges 10 and 30 the sum is 40, and x = 12 goes to 28.
LongPoint FlipPoint(LongPoint p, bool vertical, const LongPoint& sums) {
  if (vertical)
    p.y = sums.y - p.y;
  else
    p.x = sums.x - p.x;
  return p;
}

}  // namespace

bool HitHandleRect(POINT handle, POINT devicePoint) {
  // The box is half open, ten pixels each way: a handle at x = 100 is hit from 95 to 104.
  return devicePoint.x >= handle.x - 5 && devicePoint.x < handle.x + 5 && devicePoint.y >= handle.y - 5 &&
         devicePoint.y < handle.y + 5;
}

// ---- datum and extent ----

bool CKVShape::IsClosed() const { return false; }

SHORT CKVShape::GetDefaultDatumIndex() const { return 0; }

LongPoint CKVShape::GetDefaultDatumPoint() const { return GetShapePoint(0); }

LongPoint CKVShape::GetCentrePoint() const {
  const int count = GetNumShapePoints();
  if (count <= 0) return LongPoint();
  double x = 0.0, y = 0.0;
  // This is the mean of the points, not the middle of the extent. The raw values are added as
  // doubles because their sum could pass 32 bits.
  for (int i = 0; i < count; ++i) {
    const LongPoint p = GetShapePoint(i);
    x += p.x.Raw();
    y += p.y.Raw();
  }
  const double scale = 1.0 / count;
  return LongPoint::FromRaw(TruncateDouble(x * scale), TruncateDouble(y * scale));
}

LongPoint CKVShape::GetDatum() const { return m_ptDatum; }

void CKVShape::SetDatum(const LongPoint& point) {
  // From here on the datum no longer follows a point; RefreshDatum leaves it in place until it
  // falls outside the extent.
  m_nDatumIndex = datumFree;
  m_ptDatum = point;
}

// Ties the datum to a point or to the centre and places it there at once. An index past the last
// point falls back to the default, which covers a datum whose vertex has since been removed.
void CKVShape::SetDatumIndex(SHORT index) {
  // A free datum is never kept from here: -1 asks for the default like -3.
  if (index == datumFree || index == datumDefault || index >= GetNumShapePoints()) {
    index = GetDefaultDatumIndex();
    // This is reached only when the shape's own default is a free datum, which has no point index
    // to take its position from.
    if (index == datumFree) m_ptDatum = GetDefaultDatumPoint();
  }
  if (index == datumCentre)
    m_ptDatum = GetCentrePoint();
  else if (index >= 0)
    m_ptDatum = GetShapePoint(index);
  m_nDatumIndex = index;
}

void CKVShape::RefreshDatum() {
  // A tied datum is worked out again from the moved points. The free case tests the cached extent,
  // so callers must update the extent before they call this.
  if (m_nDatumIndex != datumFree)
    SetDatumIndex(m_nDatumIndex);
  else if (!m_rcExtent.Contains(m_ptDatum))
    SetDatumIndex(datumDefault);
}

LongRect CKVShape::CalcExtent() const {
  // Starting from the empty extent lets the first point set all the sides; a shape without points
  // returns it unchanged.
  LongRect extent = kEmptyExtent;
  for (int i = 0; i < GetNumShapePoints(); ++i) extent.Include(GetShapePoint(i));
  return extent;
}

void CKVShape::InflateByPenWidth(LongRect& rect) const { InflateForPen(rect, m_pen.GetBorderPosition()); }

void CKVShape::InflateForPen(LongRect& rect, int border) const {
  // A border inside the outline adds nothing, a centred one adds half its width and any other the
  // whole: width 4 grows each side by 2 or by 4. The negative inset enlarges the rectangle.
  if (border != PenModel::borderInside) {
    Fixed w = PenAllowance(m_pen.width);
    if (border == PenModel::borderCentred) w >>= 1;
    rect.Inset(-w, -w);
  }
  // A closed outline has no ends to carry marks.
  if (IsClosed()) return;
  const auto addMark = [&](int style, const LongPoint& at) {
    if (style == 0) return;
    // The square reaches the mark's full length to every side of the end point, so the direction
    // of the line need not be known.
    const Fixed h = Fixed(EndMarkTable[static_cast<std::size_t>(LookupEndMark(style, m_pen.width & 31))].length);
    rect.Union(LongRect(at.x - h, at.y - h, at.x + h + 1, at.y + h + 1));
  };
  addMark(m_pen.GetStartMark(), GetFirstShapePoint());
  addMark(m_pen.GetEndMark(), GetLastShapePoint());
}

void CKVShape::UpdateExtent() { SetCachedExtent(CalcExtent()); }

const LongRect& CKVShape::GetExtent() const { return m_rcExtent; }

LongRect CKVShape::GetDrawnBounds() const {
  LongRect bounds = GetExtent();
  InflateByPenWidth(bounds);
  return bounds;
}

void CKVShape::SetExtent(const LongRect& rect) { SetCachedExtent(rect); }

namespace {

// The indexes by number (0 is none). A number given back is taken again only after every
// other one, so that a shape stamped by a gone index hardly ever speaks to a new one (and
// one that does is no entry there, which the index checks).
struct IndexRegistry {
  std::mutex lock;
  // Slot 0 is filled with null from the start, so real numbers begin at 1 and a lookup with 0
  // finds no watcher.
  std::vector<CShapeIndexWatcher*> watchers = std::vector<CShapeIndexWatcher*>(1, nullptr);
  // Numbers are added at the back and taken from the front, which reuses the one that has been
  // idle longest.
  std::deque<std::uint16_t> free;
};

IndexRegistry& Registry() {
  static IndexRegistry* registry = new IndexRegistry;  // outlives every static layer
  return *registry;
}

}  // namespace

std::uint16_t CKVShape::RegisterIndex(CShapeIndexWatcher* watcher) {
  IndexRegistry& r = Registry();
  const std::lock_guard<std::mutex> hold(r.lock);
  // Fresh numbers are used up first, the last being 65535, the largest a 16-bit stamp can hold.
  // After that only returned numbers are left, and 0 tells the caller that there is none.
  if (r.watchers.size() <= 0xFFFF) {
    r.watchers.push_back(watcher);
    return static_cast<std::uint16_t>(r.watchers.size() - 1);
  }
  if (r.free.empty()) return 0;
  const std::uint16_t index = r.free.front();
  r.free.pop_front();
  r.watchers[index] = watcher;
  return index;
}

void CKVShape::UnregisterIndex(std::uint16_t index) {
  if (!index) return;
  IndexRegistry& r = Registry();
  const std::lock_guard<std::mutex> hold(r.lock);
  // Shapes may still carry this number. The null makes their later reports do nothing until the
  // number is given out again.
  r.watchers[index] = nullptr;
  r.free.push_back(index);
}

void CKVShape::StampIndex(std::uint16_t index, std::uint32_t key) const {
  // A shape carries one stamp, so an index that takes it over first has the previous one drop its
  // entry. Watchers are called with the registry lock held, and that lock is not recursive: a
  // watcher must not register, unregister or otherwise come back to the registry from the call.
  if (m_nIndexNumber && m_nIndexNumber != index) {
    IndexRegistry& r = Registry();
    const std::lock_guard<std::mutex> hold(r.lock);
    if (CShapeIndexWatcher* other = r.watchers[m_nIndexNumber]) other->ShapeGone(this, m_nIndexKey);
  }
  m_nIndexNumber = index;
  m_nIndexKey = key;
  // Clearing the flag arms BoundsChanged again for the next change.
  m_nIndexFlags = 0;
}

void CKVShape::BoundsChanged() const {
  // Only the first change after a stamp is reported; later ones return here until the index stamps
  // the shape again. Call this before changing anything that affects the bounds, since the watcher
  // is given the old ones.
  if (!m_nIndexNumber || m_nIndexFlags) return;
  m_nIndexFlags = 1;
  const LongRect before = GetDrawnBounds();
  IndexRegistry& r = Registry();
  const std::lock_guard<std::mutex> hold(r.lock);
  if (CShapeIndexWatcher* watcher = r.watchers[m_nIndexNumber]) watcher->ShapeChanging(this, before);
}

void CKVShape::IndexedShapeGone() const {
  IndexRegistry& r = Registry();
  const std::lock_guard<std::mutex> hold(r.lock);
  // An unstamped shape has number 0, whose slot is null, so no watcher is called for it.
  if (CShapeIndexWatcher* watcher = r.watchers[m_nIndexNumber]) watcher->ShapeGone(this, m_nIndexKey);
  m_nIndexNumber = 0;
}

void CKVShape::SetCachedExtent(const LongRect& rect) {
  // An unchanged extent returns early and does not disturb the index. Otherwise the report must
  // precede the assignment, because it reads the old extent.
  if (rect == m_rcExtent) return;
  BoundsChanged();
  m_rcExtent = rect;
}

// ---- attributes ----

const PenModel& CKVShape::GetPenModel() const { return m_pen; }

void CKVShape::SetPenModel(const PenModel& pen) { SetPenModelMasked(pen, 0xFF); }

bool CKVShape::SetPenModelMasked(const PenModel& pen, BYTE mask) {
  constexpr BYTE kMarks = 0x04 | 0x08;
  bool taken = true;
  // Marks are refused for these shapes, but the rest of the mask still applies: 0xFF becomes 0xF3.
  // A mask of 0x0C becomes 0 and changes nothing. The false result reports only the refused marks.
  if ((mask & kMarks) && (IsClosed() || IsRadial() || IsParallel() || IsKindOf(RUNTIME_CLASS(CKVAssocDim)))) {
    mask &= static_cast<BYTE>(~kMarks);
    taken = false;
  }
  if (mask) {
    // The pen widens the drawn bounds without touching the extent, so UpdateExtent alone could
    // find nothing changed and leave the index uninformed.
    BoundsChanged();
    m_pen.CopyMasked(pen, mask);
    UpdateExtent();
  }
  return taken;
}

// Takes the pen as it is, with no check of the marks and no new extent; both are left to the
// caller.
void CKVShape::SetPenModelRaw(const PenModel& pen) {
  BoundsChanged();
  m_pen = pen;
}

bool CKVShape::IsFilled() const { return false; }

const FillModel& CKVShape::GetFillModel() const {
  // The result is a reference, so it needs an object that outlives the call; all shapes without a
  // fill share this one.
  static const FillModel empty;
  return empty;
}

void CKVShape::SetFillModelRaw(const FillModel&) {}

bool CKVShape::MakeFillRegion(CRgn*, CDrawContext*) { return false; }

void CKVShape::SetFillModel(const FillModel& fill, BYTE mask) {
  // The masked attributes are merged into a copy, so those outside the mask keep their values. On
  // a shape without a fill the base setter discards the result.
  FillModel copy = GetFillModel();
  copy.CopyMasked(fill, mask);
  SetFillModelRaw(copy);
}

void CKVShape::SetFillOpacity(int) {}

bool CKVShape::GetFillOpacity(int&) const { return false; }

bool CKVShape::IsParallel() const { return false; }

const ParallelAttr& CKVShape::GetParallelAttr() const {
  static const ParallelAttr shared(FillModel::kindNone);
  return shared;
}

void CKVShape::SetParallelAttr(const ParallelAttr&) {}

bool CKVShape::UsesTextParams(BYTE) const { return false; }

const TextParams& CKVShape::GetTextParams() const {
  static const TextParams shared;
  return shared;
}

void CKVShape::SetTextParamsRaw(const TextParams&) {}

void CKVShape::ApplyTextParams(const TextParams&, BYTE, CDrawContext*) {}

bool CKVShape::IsRadial() const { return false; }

LongPoint CKVShape::GetCentre() const { return LongPoint(); }

LongPoint CKVShape::GetRadii() const { return LongPoint(); }

// ---- points, handles and edges ----

int CKVShape::GetNumShapePoints() const { return 0; }

LongPoint CKVShape::GetShapePoint(int) const { return LongPoint(); }

void CKVShape::SetShapePoint(int, const LongPoint&) {}

// Only an exact match counts, and among points that coincide the lowest index wins.
int CKVShape::FindShapePoint(const LongPoint& point) const {
  for (int i = 0; i < GetNumShapePoints(); ++i)
    if (GetShapePoint(i) == point) return i;
  return -1;
}

LongPoint CKVShape::GetFirstShapePoint() const { return GetShapePoint(0); }

LongPoint CKVShape::GetLastShapePoint() const { return GetShapePoint(GetNumShapePoints() - 1); }

int CKVShape::GetNumHandles() const { return GetNumShapePoints(); }

LongPoint CKVShape::GetHandle(int index) const { return GetShapePoint(index); }

int CKVShape::GetNumEdges() const { return 0; }

CEdge* CKVShape::CreateEdge(int) const { return nullptr; }

CEdge* CKVShape::FindEdgeAt(POINT devicePoint, const CMapper* mapper) const {
  for (int i = 0; i < GetNumEdges(); ++i) {
    // Each edge is made just for its test and destroyed on a miss. The one that is hit is released
    // to the caller, who then owns it; the lowest-numbered edge wins.
    std::unique_ptr<CEdge> edge(CreateEdge(i));
    if (edge && edge->HitTest(devicePoint, mapper)) return edge.release();
  }
  return nullptr;
}

// ---- drawing and hit testing ----

void CKVShape::Draw(CDrawContext*) {}

void CKVShape::DrawFill(CDrawContext*) {}

void CKVShape::DrawHandles(CDrawContext* dc) {
  for (int i = 0; i < GetNumHandles(); ++i) dc->DrawHandle(GetHandle(i), m_bLocked);
}

void CKVShape::DrawShape(CDrawContext*) {}

void CKVShape::AddFillPath(CDrawContext*) {}

LongRect PickArea(POINT p, const CMapper* mapper) {
  constexpr LongRect kEverywhere = LongRect::FromRaw(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  const RECT square{p.x - kPickSlop, p.y - kPickSlop, p.x + kPickSlop, p.y + kPickSlop};
  LongRect area = mapper->FromDeviceRect(square);
  // The mapper may turn an axis round, which would leave the sides swapped.
  area.Normalize();
  // Far out, device coordinates wrap in drawing units; the square must come back round the point.
  CRect back = mapper->ToDeviceRect(area);
  back.NormalizeRect();
  // Rounding may bring each side back one pixel short. Anything worse means the mapping wrapped,
  // and the area that covers everything then keeps the bounds test from rejecting a shape that was
  // really hit.
  if (back.left > p.x - kPickSlop + 1 || back.top > p.y - kPickSlop + 1 || back.right < p.x + kPickSlop - 1 ||
      back.bottom < p.y + kPickSlop - 1)
    return kEverywhere;
  return area;
}

bool CKVShape::HitTest(POINT devicePoint, const CMapper* mapper) {
  // Far from its bounds nothing of a shape is hit: no fill region or outline is worked out.
  if (!BoundsMayMeet(GetDrawnBounds(), PickArea(devicePoint, mapper))) return false;
  // The outline is tried only when the fill is missed.
  return HitFill(devicePoint, mapper) || HitOutline(devicePoint, mapper);
}

bool CKVShape::HitOutline(POINT, const CMapper*) { return false; }

bool CKVShape::HitFill(POINT, const CMapper*) { return false; }

int CKVShape::FindHandleAt(POINT devicePoint, const CMapper* mapper) const {
  // DrawHandles paints upwards from 0, so searching downwards picks the handle on top where
  // several overlap.
  for (int i = GetNumHandles() - 1; i >= 0; --i)
    if (HitHandleRect(mapper->ToDevicePoint(GetHandle(i)), devicePoint)) return i;
  return -1;
}

int CKVShape::FindHandleAt2(POINT devicePoint, const CMapper* mapper) const {
  return FindHandleAt(devicePoint, mapper);
}

// ---- transforms ----

void CKVShape::Offset(const LongPoint& displacement) {
  const int count = GetNumShapePoints();
  for (int i = 0; i < count; ++i) SetShapePoint(i, GetShapePoint(i) + displacement);
  // The datum moves by the same amount as the points, so a tied one stays on its point and keeps
  // its index.
  m_ptDatum += displacement;
  // A plain move keeps the size, so the cached extent is shifted instead of being measured again.
  SetCachedExtent(LongRect(m_rcExtent.left + displacement.x, m_rcExtent.top + displacement.y,
                           m_rcExtent.right + displacement.x, m_rcExtent.bottom + displacement.y));
}

void CKVShape::MoveDatumTo(const LongPoint& point) {
  const LongPoint displacement = point - m_ptDatum;
  Offset(displacement);
  // The area label is not among the shape points, so Offset on this shape does not carry it along.
  if (CKVShape* label = GetAreaLabel()) label->Offset(displacement);
}

void CKVShape::Scale(const LongRatio& ratio, double factor) {
  for (int i = 0; i < GetNumShapePoints(); ++i) SetShapePoint(i, ScalePoint(GetShapePoint(i), ratio, factor));
  // Only a free datum is scaled by hand; a tied one is read from the scaled points by RefreshDatum
  // below.
  if (m_nDatumIndex == datumFree) m_ptDatum = ScalePoint(m_ptDatum, ratio, factor);
  UpdateExtent();
  RefreshDatum();
}

void CKVShape::Resize(const LongRect& from, const LongRect& to, CKVShape*&) {
  // A negative target width or height means the shape is turned over, so its angle must turn too.
  // An angle of 30 becomes -30 for the width and 150 for the height; with both it becomes 180 + 30
  // = 210, a half turn.
  if (to.Width() < 0) m_rotation = NormalizeAngle(-m_rotation);
  if (to.Height() < 0) m_rotation = NormalizeAngle(kAngle180 - m_rotation);
  for (int i = 0; i < GetNumShapePoints(); ++i) SetShapePoint(i, MapBetween(GetShapePoint(i), from, to));
  if (m_nDatumIndex == datumFree) m_ptDatum = MapBetween(m_ptDatum, from, to);
  UpdateExtent();
  RefreshDatum();
}

void CKVShape::Rotate(Fixed angle, SHORT pivotMode, const LongPoint& point) {
  LongPoint pivot;
  // The pivot is settled before any point moves, while the extent and the datum still hold their
  // old places. An unknown mode leaves it at the origin.
  switch (pivotMode) {
    case pivotExtentCentre: pivot = IsRadial() ? GetCentre() : m_rcExtent.CenterPoint(); break;
    case pivotDatum: pivot = m_ptDatum; break;
    case pivotPoint: pivot = point; break;
    default: break;
  }
  const Fixed a = NormalizeAngle(angle);
  m_rotation = NormalizeAngle(m_rotation + a);
  for (int i = 0; i < GetNumShapePoints(); ++i) SetShapePoint(i, RotatePoint(GetShapePoint(i), a, pivot));
  // A datum that is itself the pivot stays where it is.
  if (pivotMode != pivotDatum) m_ptDatum = RotatePoint(m_ptDatum, a, pivot);
  UpdateExtent();
}

void CKVShape::Mirror(const LongPoint& a, const LongPoint& b) {
  // A line at angle t takes a direction r to 2t - r: for a line at 45 degrees, 30 becomes 60.
  m_rotation = NormalizeAngle(AngleOfVector(b - a) * 2 - m_rotation);
  for (int i = 0; i < GetNumShapePoints(); ++i) SetShapePoint(i, Reflect(GetShapePoint(i), a, b));
  // A datum on a vertex takes that vertex's mirrored position directly. SetDatum then leaves it
  // free in both branches.
  if (m_nDatumIndex >= 0 && m_nDatumIndex < GetNumShapePoints())
    SetDatum(GetShapePoint(m_nDatumIndex));
  else
    SetDatum(Reflect(m_ptDatum, a, b));
  UpdateExtent();
}

void CKVShape::Flip(bool vertical, const LongPoint* sums) {
  m_rotation = NormalizeAngle((vertical ? kAngle180 : Fixed()) - m_rotation);
  // Sums from the caller let several shapes flip about one common axis; without them the shape
  // flips about the middle of its own extent.
  const LongPoint axis = sums ? *sums
                              : LongPoint(m_rcExtent.left + m_rcExtent.right, m_rcExtent.top + m_rcExtent.bottom);
  for (int i = 0; i < GetNumShapePoints(); ++i) SetShapePoint(i, FlipPoint(GetShapePoint(i), vertical, axis));
  if (m_nDatumIndex >= 0 && m_nDatumIndex < GetNumShapePoints())
    SetDatum(GetShapePoint(m_nDatumIndex));
  else
    SetDatum(FlipPoint(m_ptDatum, vertical, axis));
}

void CKVShape::UpdateDimStr(const CMapper*) {}

// ---- editing hooks ----

int CKVShape::FindShapePointInRect(LongPoint& out, const LongRect& rect, SHORT) const {
  // The first point inside wins. When none is, the result is -1 and out keeps its old value.
  for (int i = 0; i < GetNumShapePoints(); ++i) {
    const LongPoint p = GetShapePoint(i);
    if (rect.Contains(p)) {
      out = p;
      return i;
    }
  }
  return -1;
}

// By default a shape offers none of these edits: the questions answer no, the actions do nothing,
// and inserting a vertex gives -1 for no index.
bool CKVShape::CanSmooth() const { return false; }
void CKVShape::Smooth() {}
bool CKVShape::IsSmoothed() const { return false; }
void CKVShape::Unsmooth() {}
bool CKVShape::CanBreak() const { return false; }
void CKVShape::Break(CObList&) {}
bool CKVShape::ToPolygon(CKVShape*&) { return false; }
int CKVShape::InsertVertexAt(POINT, const CMapper*, bool) { return -1; }
bool CKVShape::CanDeleteVertex() const { return false; }
void CKVShape::DeleteVertex(int, CKVShape*&) {}

// ---- Edit Coordinates ----

const ResizeField* CKVShape::GetResizeFieldTable() const { return nullptr; }

// Only the two datum slots are filled here; slots 0 to 5 are left as they came, for the fields of
// the shape kind.
void CKVShape::GetResizeValues(ResizeValues& values, int) const {
  values.values[ResizeValues::kDatumX].length = m_ptDatum.x;
  values.values[ResizeValues::kDatumY].length = m_ptDatum.y;
}

void CKVShape::SetResizeValues(const ResizeValues& values, int) {
  const LongPoint target(values.values[ResizeValues::kDatumX].length, values.values[ResizeValues::kDatumY].length);
  // The whole shape moves so that its datum lands on the entered position: from x = 10 to an
  // entered 25, every point shifts by 15.
  Offset(target - m_ptDatum);
  UpdateExtent();
  RefreshDatum();
}
