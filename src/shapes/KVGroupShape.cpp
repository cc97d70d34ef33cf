/*
 * Makes a list of shapes behave as one shape: most operations are handed to the members, while
 * extent, handles and drags work on the box around them. A table shared by the groups maps a
 * member to its group, and the destructor deletes whatever the list still holds, so list and table
 * have to change together. A drag changes a box in its track context, and TrackApply turns that
 * box into a Resize of the members. The common pen and fill are worked out from the members
 * whenever they are asked for.
 */
#include "shapes/KVGroupShape.h"

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "geometry/Angles.h"
#include "geometry/Mapper.h"
#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "render/DrawContext.h"
#include "resources/ShapesIds.h"
#include "dimensions/KVAssocDim.h"
#include "shapes/KvdRecord.h"
#include "shapes/LinkVertex.h"
#include "shapes/ReplacedShapes.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeView.h"

IMPLEMENT_SERIAL(CKVGroupShape, CKVShape, 1)

namespace {

constexpr WORD kKvdGroup = 0x8033;
constexpr int kCountOffset = 40;
constexpr int kIdentitiesOffset = 42;

// The three rows after the first stand in the order of values[0], values[1] and values[2] in
// GetResizeValues and SetResizeValues; a change of order here has to be made there too. The zero
// row ends the table.
constexpr ResizeField kGroupFields[] = {{static_cast<LONG>(IDS_FIELDS_GROUP), 3},
                                        {static_cast<LONG>(IDS_FIELD_PERCENT), ResizeField::kindInteger},
                                        {static_cast<LONG>(IDS_FIELD_WIDTH), ResizeField::kindLength},
                                        {static_cast<LONG>(IDS_FIELD_HEIGHT), ResizeField::kindLength},
                                        {0, 0}};

// Which group holds each member; only the user-interface thread edits shapes.
std::unordered_map<const CKVShape*, CKVGroupShape*>& Owners() {
  static std::unordered_map<const CKVShape*, CKVGroupShape*> owners;
  return owners;
}

// The groups whose members are being read, innermost last.
std::vector<const CKVGroupShape*>& GroupsBeingRead() {
  static thread_local std::vector<const CKVGroupShape*> groups;
  return groups;
}

// Keeps the group on the stack for the length of its read; the destructor also takes it off when
// reading throws, so a failed read leaves no stale entry.
struct ReadingGroup {
  explicit ReadingGroup(const CKVGroupShape* group) { GroupsBeingRead().push_back(group); }
  ~ReadingGroup() { GroupsBeingRead().pop_back(); }
  ReadingGroup(const ReadingGroup&) = delete;
  ReadingGroup& operator=(const ReadingGroup&) = delete;
};

bool IsBeingRead(const CObject* object) {
  for (const CKVGroupShape* group : GroupsBeingRead())
    if (group == object) return true;
  return false;
}

// The writer's container is the group while its members write.
struct ContainerScope {
  ContainerScope(CMacDocConverter* converter, CKVShape* group) : converter(converter), previous(converter->m_pParent) {
    converter->m_pParent = group;
  }
  // Puts back the former container rather than null, so a nested group returns the writer to the
  // group around it.
  ~ContainerScope() { converter->m_pParent = previous; }
  ContainerScope(const ContainerScope&) = delete;
  ContainerScope& operator=(const ContainerScope&) = delete;
  CMacDocConverter* converter;
  CKVShape* previous;
};

LongPoint PivotOf(SHORT mode, const LongRect& extent, const LongPoint& datum, const LongPoint& point) {
  switch (mode) {
    case CKVShape::pivotExtentCentre: return extent.CenterPoint();
    case CKVShape::pivotDatum: return datum;
    case CKVShape::pivotPoint: return point;
    default: return LongPoint();
  }
}


}  // namespace

CKVGroupShape::CKVGroupShape() = default;

// Takes ownership of the shapes in list order; the list passed in keeps its entries but no longer
// owns them.
CKVGroupShape::CKVGroupShape(const CObList& shapes) {
  for (POSITION p = shapes.GetHeadPosition(); p;) Adopt(static_cast<CKVShape*>(shapes.GetNext(p)));
}

CKVGroupShape::CKVGroupShape(CKVShape* shape) {
  if (shape) Adopt(shape);
}

// A member leaves the list and the table before it is deleted. Should its destruction reach
// MemberDestroyed, no entry is found there and the list being emptied is left alone.
CKVGroupShape::~CKVGroupShape() {
  while (!m_members.IsEmpty()) {
    CKVShape* member = m_members.RemoveHead();
    Owners().erase(member);
    delete member;
  }
}

// Overwrites the shape's table entry without looking at a former owner, so the shape has to be
// free when it gets here; Serialize checks that before calling.
void CKVGroupShape::Adopt(CKVShape* shape) {
  m_members.AddTail(shape);
  Owners()[shape] = this;
  BoundsChanged();
}

// Takes a shape that is going away out of its group's list, so the group does not delete it a
// second time. The pointer serves only as a key and is not dereferenced, which keeps this usable
// while the shape is being destroyed. A shape without a group is ignored.
void CKVGroupShape::MemberDestroyed(const CKVShape* shape) {
  auto& owners = Owners();
  if (owners.empty()) return;
  const auto it = owners.find(shape);
  if (it == owners.end()) return;
  MemberList& members = it->second->m_members;
  if (POSITION p = members.Find(const_cast<CKVShape*>(shape))) members.RemoveAt(p);
  it->second->BoundsChanged();
  owners.erase(it);
}

CKVGroupShape* CKVGroupShape::GroupOf(const CKVShape* shape) {
  const auto it = Owners().find(shape);
  return it == Owners().end() ? nullptr : it->second;
}

void CKVGroupShape::Serialize(CArchive& ar) {
  CKVShape::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_members.GetCount()));
    ForEachMember([&](CKVShape* member) { ar.WriteObject(member); });
    return;
  }
  // Has to be in place before the first ReadObject: a nested group is read inside that call, and
  // its check must find the groups around it.
  const ReadingGroup reading(this);
  const DWORD_PTR count = ar.ReadCount();
  for (DWORD_PTR i = 0; i < count; ++i) {
    auto* member = static_cast<CKVShape*>(ar.ReadObject(RUNTIME_CLASS(CKVShape)));
    // One owner per shape, and no group inside itself; a shape's part belongs to that shape.
    if (!member || member == this || IsBeingRead(member) || GroupOf(member) || member->GetPartOwner())
      AfxThrowArchiveException(CArchiveException::badIndex);
    // Adopted at once, not after the loop: a second reference to the same shape further on then
    // finds an owner and is rejected. If a later member throws, those read so far already belong
    // to the group and go with it.
    Adopt(member);
  }
}

// ---- the members ----

void CKVGroupShape::AddMemberHead(CKVShape* shape) {
  if (!shape) return;
  m_members.AddHead(shape);
  Owners()[shape] = this;
  BoundsChanged();
}

// Hands the members over in order at the end of the caller's list. The caller owns them from here
// on, and the emptied group can be deleted without touching them.
void CKVGroupShape::ReleaseMembers(CObList& shapes) {
  BoundsChanged();
  while (!m_members.IsEmpty()) {
    CKVShape* member = m_members.RemoveHead();
    Owners().erase(member);
    shapes.AddTail(member);
  }
}

// The group itself does not count as contained. With nested set, the search goes down into a
// member group before it moves on to the next member.
bool CKVGroupShape::ContainsShape(const CKVShape* shape, bool nested) const {
  for (POSITION p = m_members.GetHeadPosition(); p;) {
    CKVShape* member = m_members.GetNext(p);
    if (member == shape) return true;
    if (nested)
      if (auto* group = DYNAMIC_DOWNCAST(CKVGroupShape, member); group && group->ContainsShape(shape, true))
        return true;
  }
  return false;
}

bool CKVGroupShape::UpdateIfContains(const CKVShape* shape) {
  bool found = false;
  for (POSITION p = m_members.GetHeadPosition(); p && !found;) {
    CKVShape* member = m_members.GetNext(p);
    if (member == shape) {
      found = true;
    } else if (auto* group = DYNAMIC_DOWNCAST(CKVGroupShape, member)) {
      // The inner group refreshes its own extent before this returns, so extents are renewed from
      // the inside out and the outer one is built on current values.
      found = group->UpdateIfContains(shape);
    }
  }
  if (found) UpdateExtent();
  return found;
}

// The first hit in list order wins. With nested set, a member group is searched and the shape
// inside it is returned, never that group; otherwise a member group is tested and returned like a
// plain shape.
CKVShape* CKVGroupShape::FindMemberAt(POINT devicePoint, const CMapper* mapper, bool nested) {
  for (POSITION p = m_members.GetHeadPosition(); p;) {
    CKVShape* member = m_members.GetNext(p);
    auto* group = nested ? DYNAMIC_DOWNCAST(CKVGroupShape, member) : nullptr;
    if (group) {
      if (CKVShape* found = group->FindMemberAt(devicePoint, mapper, true)) return found;
    } else if (member->HitTest(devicePoint, mapper)) {
      return member;
    }
  }
  return nullptr;
}

// The extent without pen widths, unlike CalcExtent. Dimensions are joined only until the first
// other member replaces what was gathered; later ones are skipped. For dimension, rectangle,
// dimension, line the result is rectangle joined with line. With dimensions alone, it is their
// union.
LongRect CKVGroupShape::GetMembersExtent() const {
  LongRect extent = kEmptyExtent;
  bool other = false;
  ForEachMember([&](CKVShape* member) {
    const bool dimension = member->IsKindOf(RUNTIME_CLASS(CKVAssocDim));
    if (dimension && other) return;
    const auto* group = DYNAMIC_DOWNCAST(CKVGroupShape, member);
    const LongRect own = group ? group->GetMembersExtent() : member->CalcExtent();
    if (!dimension && !other) {
      // Dimensions count only while there is nothing else.
      extent = own;
      other = true;
    } else {
      extent.Union(own);
    }
  });
  return extent;
}

// ---- common attributes ----

int CKVGroupShape::CommonFillOpacity() const {
  int opacity = -1;
  return GetFillOpacity(opacity) ? opacity : -1;
}

// Compares each visited member with the first one, not with its neighbour. Returns null both when
// two differ and when no member was visited, so callers treat these cases alike.
const CKVShape* CKVGroupShape::FirstIfAllAlike(bool (*alike)(const CKVShape&, const CKVShape&)) const {
  const CKVShape* first = nullptr;
  bool same = true;
  ForEachUnlocked([&](CKVShape* member) {
    if (!first)
      first = member;
    else if (!alike(*first, *member))
      same = false;
  });
  return same ? first : nullptr;
}

// Opacity is left out of the comparison and settled separately. Two members with equal kind and
// value but opacities 50 and 80 keep the common fill and get opacity -1; members with different
// fills leave a default fill, whose opacity can still be the common one.
int CKVGroupShape::UpdateCommonFill() {
  const CKVShape* first = FirstIfAllAlike([](const CKVShape& a, const CKVShape& b) {
    return a.GetFillModel().kind == b.GetFillModel().kind && a.GetFillModel().value == b.GetFillModel().value;
  });
  m_commonFill = first ? first->GetFillModel() : FillModel();
  const int opacity = CommonFillOpacity();
  m_commonFill.opacity = opacity;
  return opacity;
}

// Only colour and opacity are compared and copied, so the other pen fields keep their defaults
// even when the members agree on them. The value returned is the common fill opacity, not the
// pen's.
int CKVGroupShape::UpdateCommonPen() {
  const CKVShape* first = FirstIfAllAlike([](const CKVShape& a, const CKVShape& b) {
    return a.GetPenModel().color == b.GetPenModel().color && a.GetPenModel().opacity == b.GetPenModel().opacity;
  });
  m_pen = PenModel();
  if (first) {
    m_pen.color = first->GetPenModel().color;
    m_pen.opacity = first->GetPenModel().opacity;
  }
  const int opacity = CommonFillOpacity();
  m_commonFill.opacity = opacity;
  return opacity;
}

// The reference is to the group's own field, which is worked out anew by each call; a caller that
// needs the old pen across a change has to copy it.
const PenModel& CKVGroupShape::GetPenModel() const {
  const_cast<CKVGroupShape*>(this)->UpdateCommonPen();
  return m_pen;
}

bool CKVGroupShape::SetPenModelMasked(const PenModel& pen, BYTE mask) {
  ForEachUnlocked([&](CKVShape* member) { member->SetPenModelMasked(pen, mask); });
  // CalcExtent includes the members' pen widths, so a new pen can change the group's extent.
  UpdateExtent();
  return true;
}

const FillModel& CKVGroupShape::GetFillModel() const {
  const_cast<CKVGroupShape*>(this)->UpdateCommonFill();
  return m_commonFill;
}

void CKVGroupShape::SetFillModelRaw(const FillModel& fill) {
  ForEachUnlocked([&](CKVShape* member) { member->SetFillModelRaw(fill); });
}

void CKVGroupShape::SetFillModel(const FillModel& fill, BYTE mask) {
  ForEachUnlocked([&](CKVShape* member) { member->SetFillModel(fill, mask); });
}

void CKVGroupShape::SetFillOpacity(int opacity) {
  ForEachUnlocked([&](CKVShape* member) { member->SetFillOpacity(opacity); });
}

// One member without an opacity makes the whole answer false. On false the output may still hold
// the first member's value, which is why CommonFillOpacity replaces it with -1.
bool CKVGroupShape::GetFillOpacity(int& opacity) const {
  opacity = -1;
  bool any = false, same = true;
  ForEachUnlocked([&](CKVShape* member) {
    int own = 0;
    if (!member->GetFillOpacity(own)) {
      same = false;
      return;
    }
    if (!any) opacity = own;
    else if (own != opacity) same = false;
    any = true;
  });
  return any && same;
}

// ---- datum, extent and handles ----

SHORT CKVGroupShape::GetDefaultDatumIndex() const { return datumFree; }

// Uses the first direct member that is not itself a group. A group that holds only groups, or
// nothing, falls back to corner 0 of its extent.
LongPoint CKVGroupShape::GetDefaultDatumPoint() const {
  for (POSITION p = m_members.GetHeadPosition(); p;) {
    const CKVShape* member = m_members.GetNext(p);
    if (!member->IsKindOf(RUNTIME_CLASS(CKVGroupShape))) return member->GetDatum();
  }
  return CachedExtent().GetCorner(0);
}

LongPoint CKVGroupShape::GetCentrePoint() const { return CachedExtent().CenterPoint(); }

LongRect CKVGroupShape::CalcExtent() const {
  LongRect extent = kEmptyExtent;
  ForEachMember([&](CKVShape* member) {
    LongRect own = member->CalcExtent();
    member->InflateByPenWidth(own);
    extent.Union(own);
  });
  return extent;
}

// Adds nothing, because CalcExtent has already widened each member's box by its own pen. An outer
// group calls this on a nested one, and widening here would count pens twice.
void CKVGroupShape::InflateByPenWidth(LongRect&) const {}

int CKVGroupShape::GetNumHandles() const { return 8; }

LongPoint CKVGroupShape::GetHandle(int index) const { return BoxHandlePoint(CachedExtent(), index); }

// ---- drawing and hit testing ----

void CKVGroupShape::Draw(CDrawContext* dc) {
  ForEachMember([&](CKVShape* member) { member->Draw(dc); });
}

void CKVGroupShape::DrawShape(CDrawContext* dc) {
  ForEachMember([&](CKVShape* member) { member->DrawShape(dc); });
}

bool CKVGroupShape::HitOutline(POINT devicePoint, const CMapper* mapper) {
  for (POSITION p = m_members.GetHeadPosition(); p;)
    if (m_members.GetNext(p)->HitOutline(devicePoint, mapper)) return true;
  return false;
}

bool CKVGroupShape::HitFill(POINT devicePoint, const CMapper* mapper) {
  for (POSITION p = m_members.GetHeadPosition(); p;)
    if (m_members.GetNext(p)->HitFill(devicePoint, mapper)) return true;
  return false;
}

// ---- transforms ----

void CKVGroupShape::Offset(const LongPoint& displacement) {
  CKVShape::Offset(displacement);
  ForEachMember([&](CKVShape* member) { member->Offset(displacement); });
}

void CKVGroupShape::Scale(const LongRatio& ratio, double factor) {
  ForEachMember([&](CKVShape* member) { member->Scale(ratio, factor); });
  CKVShape::Scale(ratio, factor);
}

void CKVGroupShape::Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) {
  for (POSITION p = m_members.GetHeadPosition(); p;) {
    // Remembered before GetNext moves on, so that a replacement can be set in this very place
    // without disturbing the walk or the members' order.
    const POSITION at = p;
    CKVShape* member = m_members.GetNext(p);
    CKVShape* replaced = nullptr;
    member->Resize(from, to, replaced);
    if (!replaced || replaced == member) continue;
    // The replacement takes the member's place; the member waits for its links to be moved.
    m_members.SetAt(at, replaced);
    BoundsChanged();
    Owners().erase(member);
    Owners()[replaced] = this;
    CReplacedShapes::Retire(member);
  }
  CKVShape* none = nullptr;
  CKVShape::Resize(from, to, none);
  // The members may be replaced, but the group stays the same object, so the caller is told of no
  // replacement.
  replacement = nullptr;
}

void CKVGroupShape::Rotate(Fixed angle, SHORT pivotMode, const LongPoint& point) {
  // Fixed once, before a member moves. Passed on as an explicit point, it turns the members about
  // one common pivot; passing the mode on would let each use its own centre or datum.
  const LongPoint pivot = PivotOf(pivotMode, CachedExtent(), m_ptDatum, point);
  ForEachMember([&](CKVShape* member) { member->Rotate(angle, pivotPoint, pivot); });
  CKVShape::Rotate(angle, pivotMode, point);
  RefreshDatum();
}

void CKVGroupShape::Mirror(const LongPoint& a, const LongPoint& b) {
  ForEachMember([&](CKVShape* member) { member->Mirror(a, b); });
  CKVShape::Mirror(a, b);
}

void CKVGroupShape::Flip(bool vertical, const LongPoint* sums) {
  // The axis is held as the sums of opposite sides, twice the centre: sides at 10 and 30 give 40.
  // The members receive the group's sums, nested groups included, so the whole flips about one
  // axis and not each part about its own.
  const LongPoint axis = sums ? *sums
                              : LongPoint(CachedExtent().left + CachedExtent().right, CachedExtent().top + CachedExtent().bottom);
  ForEachMember([&](CKVShape* member) {
    member->Flip(vertical, &axis);
    member->UpdateExtent();
  });
  CKVShape::Flip(vertical, &axis);
}

void CKVGroupShape::UpdateMeasureLabel(CShapeView* view) {
  ForEachMember([&](CKVShape* member) { member->UpdateMeasureLabel(view); });
}

void CKVGroupShape::ResolvePaletteColours(CRenderDocument* doc, bool convertPatterns) {
  ForEachMember([&](CKVShape* member) { member->ResolvePaletteColours(doc, convertPatterns); });
}

void CKVGroupShape::UpdateDimStr(const CMapper* mapper) {
  ForEachMember([&](CKVShape* member) { member->UpdateDimStr(mapper); });
  UpdateExtent();
}

// A hit answers 0 whichever member it came from, since the member's own index would mean nothing
// to a caller that knows only the group. The point itself is filled in by that member.
int CKVGroupShape::FindShapePointInRect(LongPoint& out, const LongRect& rect, SHORT flag) const {
  if ((flag & 0xFFFF) == 0) return -1;
  for (POSITION p = m_members.GetHeadPosition(); p;)
    if (m_members.GetNext(p)->FindShapePointInRect(out, rect, flag) >= 0) return 0;
  return -1;
}

// ---- dragging ----

CTrackContext* CKVGroupShape::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) {
  auto context = std::make_unique<CGroupTrackContext>(handle, params);
  context->m_box = CachedExtent();
  return context.release();
}

// What x and y mean depends on the handle: a displacement when the whole group is dragged, the
// position of the dragged point for handles 0 to 7. Only the context changes here; the members
// stay as they are until TrackApply.
void CKVGroupShape::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CGroupTrackContext*>(context);
  LongRect& box = track->m_box;
  const int handle = track->m_nHandle;
  if (handle == CTrackContext::handleWhole) {
    track->m_ptDisplacement = LongPoint(x, y);
    box = LongRect(box.left + x, box.top + y, box.right + x, box.bottom + y);
    return;
  }
  if (handle < 0 || handle > 7) return;
  // Measured on the group's extent, not on the dragged box, so the proportion does not drift from
  // one mouse move to the next.
  const double w = CachedExtent().Width().Raw(), h = CachedExtent().Height().Raw();
  // Handles 0 to 3 are the corners. Alt, a side handle or an extent without width or height takes
  // the free branch; the size test also keeps the divisions below from dividing by zero.
  if (handle < 4 && !track->m_bAlt && w > 0 && h > 0) {
    // Proportional: the opposite corner stays, the drag keeps the extent's shape.
    const LongPoint anchor = CachedExtent().GetCorner(handle ^ 2);
    const double dx = (x - anchor.x).Raw(), dy = (y - anchor.y).Raw();
    // The side stretched more sets the size. With an extent of 100 by 50, handle 2, the anchor at
    // 0,0 and the point at 160,60, the ratios are 1.6 and 1.2, so the height becomes 80 and the
    // box 160 by 80.
    double ax = std::abs(dx), ay = std::abs(dy);
    if (ax / w > ay / h)
      ay = h / w * ax;
    else
      ax = w / h * ay;
    const bool sameSigns = (dx < 0) == (dy < 0);
    // Handles 0 and 2 lie on the diagonal where both distances have the same sign, 1 and 3 on the
    // other. Continuing the example, -160,-60 is still on the diagonal and turns the box over to
    // -160,-80, while -160,60 is off it and gives 160,80 again.
    const bool onDiagonal = (handle == 0 || handle == 2) ? sameSigns : !sameSigns;
    // Off the handle's diagonal the signs are those of the handle's own corner.
    const int cornerX = handle == 1 || handle == 2 ? 1 : -1, cornerY = handle >= 2 ? 1 : -1;
    const double sx = onDiagonal ? (dx < 0 ? -1 : 1) : cornerX, sy = onDiagonal ? (dy < 0 ? -1 : 1) : cornerY;
    const LongPoint moved(anchor.x + Fixed::FromRawDouble(sx * ax), anchor.y + Fixed::FromRawDouble(sy * ay));
    // Starts from the extent again, because only two sides are set below; sides moved by an
    // earlier free step would otherwise remain.
    box = CachedExtent();
    (cornerX < 0 ? box.left : box.right) = moved.x;
    (cornerY < 0 ? box.top : box.bottom) = moved.y;
    return;
  }
  // Free: the handle's sides follow the point.
  MoveBoxHandle(box, handle, LongPoint(x, y));
}

void CKVGroupShape::TrackReport(CTrackContext* context) {
  auto* track = static_cast<CGroupTrackContext*>(context);
  if (!track->m_pView) return;
  // A drag past the opposite side leaves the box turned over with a negative size, so the size is
  // shown without its sign.
  track->m_pView->UpdateShowSize(0, 1, track->m_box.Width().Abs());
  track->m_pView->UpdateShowSize(1, 2, track->m_box.Height().Abs());
}

void CKVGroupShape::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CGroupTrackContext*>(context);
  CShapeView* view = track->m_pView;
  const CMapper* mapper = view ? view->GetMapper() : dc->GetMapper();
  const int handle = track->m_nHandle;
  if (handle == CTrackContext::handleRotated) {
    if (!track->m_pParams) return;
    // The same pivot that Rotate works out, so the preview shows the members where the turn will
    // put them.
    const RotateTrackParams turn{track->m_pParams->angle, pivotPoint,
                                 PivotOf(track->m_pParams->pivotMode, CachedExtent(), m_ptDatum, track->m_pParams->point)};
    ForEachMember([&](CKVShape* member) {
      const std::unique_ptr<CTrackContext> own(member->CreateTrackContext(CTrackContext::handleRotated, &turn, mapper));
      if (!own) return;
      own->m_pView = view;
      member->TrackDraw(dc, own.get());
    });
    return;
  }
  if (handle == CTrackContext::handleWhole) {
    ForEachMember([&](CKVShape* member) {
      // A member's context lives only for this one drawing. It starts from the member's unmoved
      // state and receives the whole displacement in one update, so nothing has to be kept per
      // member between mouse moves.
      const std::unique_ptr<CTrackContext> own(member->CreateTrackContext(CTrackContext::handleWhole, nullptr, mapper));
      if (!own) return;
      own->m_pView = view;
      member->TrackUpdate(track->m_ptDisplacement.x, track->m_ptDisplacement.y, own.get());
      member->TrackDraw(dc, own.get());
    });
    return;
  }
  // Starting at corner 3 lets the four lines to corners 0, 1, 2 and 3 close the box.
  dc->MoveTo(track->m_box.GetCorner(3));
  for (int i = 0; i < 4; ++i) dc->LineTo(track->m_box.GetCorner(i), 0, 0, 0);
}

void CKVGroupShape::TrackApply(CTrackContext* context) {
  auto* track = static_cast<CGroupTrackContext*>(context);
  if (track->m_nHandle < 0) return;
  CKVShape* none = nullptr;
  Resize(CachedExtent(), track->m_box, none);
  CShapeView* view = track->m_pView;
  // Links are flushed after the resize and before the dimension texts and labels are renewed. This
  // also happens without a view, then with no list, whereas the texts and labels need the view.
  FlushPendingLinkUpdates(view ? view->GetActiveLinkVertexList() : nullptr);
  if (!view) return;
  UpdateDimStr(view->GetMapper());
  UpdateMeasureLabel(view);
}

// ---- measures and Edit Coordinates ----

void CKVGroupShape::DeleteAreaLabel(CShapeView* view) {
  ForEachMember([&](CKVShape* member) { member->DeleteAreaLabel(view); });
}

// A plain sum: members that overlap count in full, so two areas of 10 give 20 however they lie.
double CKVGroupShape::GetAreaValue(const LongRatio& scale) {
  double sum = 0.0;
  ForEachMember([&](CKVShape* member) { sum += member->GetAreaValue(scale); });
  return sum;
}

const ResizeField* CKVGroupShape::GetResizeFieldTable() const { return kGroupFields; }

void CKVGroupShape::GetResizeValues(ResizeValues& values, int handle) const {
  CKVShape::GetResizeValues(values, handle);
  // The members' extent, without pen widths, is what the user sees and types against;
  // SetResizeValues starts from the same box.
  const LongRect extent = GetMembersExtent();
  values.values[0].integer = 100;
  values.values[1].length = extent.Width();
  values.values[2].length = extent.Height();
}

void CKVGroupShape::SetResizeValues(const ResizeValues& values, int reference) {
  CKVShape::SetResizeValues(values, reference);
  const LongRect extent = GetMembersExtent();
  const LONG percent = values.values[0].integer;
  // At 100 percent the typed length counts. With another figure the typed length is ignored and
  // the percentage is taken of the present length, so the two never combine.
  const auto sized = [&](Fixed typed, Fixed own) { return percent == 100 ? typed : PercentOfLength(own, percent); };
  Fixed w = extent.Width(), h = extent.Height();
  const bool inRange = reference >= 0 && reference <= 7;
  // References 4 and 6 change the height alone, 5 and 7 the width alone; the other length stays as
  // measured. A corner, or a reference outside 0 to 7, changes both.
  const bool heightOnly = reference == 4 || reference == 6;
  const bool widthOnly = reference == 5 || reference == 7;
  if (!heightOnly) w = sized(values.values[1].length, w);
  if (!widthOnly) h = sized(values.values[2].length, h);
  // The corner that stays put lies opposite the reference: 0 keeps 2, 1 keeps 3, 2 keeps 0 and 3
  // keeps 1. References 4 and 7 keep corner 2; 5, 6 and those out of range keep corner 0.
  int fixedCorner = 0;
  if (inRange && reference < 4)
    fixedCorner = (reference + 2) % 4;
  else if (reference == 4 || reference == 7)
    fixedCorner = 2;
  const LongRect to = BoxFromCorner(fixedCorner, extent.GetCorner(fixedCorner), w, h);
  CKVShape* none = nullptr;
  Resize(extent, to, none);
}

// ---- the other drawing formats ----

int CKVGroupShape::WriteKvd(CMacDocConverter* converter) {
  int records = 0;
  std::vector<CKVShape*> written;
  {
    // The inner block ends before the group's own record is written, so that record is made with
    // the outer container back in place.
    const ContainerScope scope(converter, this);
    // Last member first: a reader that puts each member at the head of its list gets the
    // members back in order.
    for (POSITION p = m_members.GetTailPosition(); p;) {
      CKVShape* member = m_members.GetPrev(p);
      const int count = converter->IsNative() ? member->WriteNative(converter) : member->WriteKvd(converter);
      records += count;
      // A member that wrote no record is left out of the identity list, so the group does not
      // refer to something absent from the output.
      if (count > 0) written.push_back(member);
    }
  }
  // A group whose members wrote nothing leaves no record either, and reports 0 so that an outer
  // group omits it in turn.
  if (written.empty()) return 0;
  const int n = static_cast<int>(written.size());
  const int d = converter->HeaderShift();
  // One identity takes 4 bytes. Three members with no header shift need 42 + 12 = 54 bytes, with
  // the identities at 42, 46 and 50. The product is formed in 64 bits so that a large count cannot
  // overflow it.
  CKvdRecord record(converter, kIdentitiesOffset + d + 4 * std::int64_t(n));
  CKVShape::WriteKvd(converter);
  record.SetType(kKvdGroup);
  record.Put<SHORT>(kCountOffset + d, static_cast<SHORT>(n));
  for (int i = 0; i < n; ++i)
    record.Put<DWORD>(kIdentitiesOffset + d + 4 * i, converter->GetIdentity(written[static_cast<std::size_t>(i)]));
  ByteSwapCursor cursor = record.Cursor();
  // The swaps walk the record in the order of its layout: header, one count, n identities. A field
  // added to the record needs its swap at the same place, and values have to be put in before this
  // point.
  record.SwapHeader(cursor, false);
  cursor.SwapShorts(1);
  cursor.SwapLongs(n);
  record.Write();
  WriteKvdInfoAndLabel(converter);
  return records + 1;
}

int CKVGroupShape::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }

int CKVGroupShape::CountShapes() const {
  // The group counts as a shape itself, in addition to what its members report.
  int count = 1;
  ForEachMember([&](CKVShape* member) { count += member->CountShapes(); });
  return count;
}

// ---- patterns between documents ----

void CKVGroupShape::MarkUsedPatterns(CRenderDocument* doc, int used[]) {
  ForEachMember([&](CKVShape* member) { member->MarkUsedPatterns(doc, used); });
}

void CKVGroupShape::RemapPatterns(CRenderDocument* target, const int map[]) {
  ForEachMember([&](CKVShape* member) { member->RemapPatterns(target, map); });
}

void CKVGroupShape::ApplyPackedPatterns(CPackedItemList* items, const int map[]) {
  ForEachMember([&](CKVShape* member) { member->ApplyPackedPatterns(items, map); });
}

void CKVGroupShape::PackPatterns(CPackedItemList* list, CRenderDocument* source, int map[]) {
  ForEachMember([&](CKVShape* member) { member->PackPatterns(list, source, map); });
}

void CKVGroupShape::UnpackPatterns(CRenderDocument* target, CPackedItemList* list) {
  ForEachMember([&](CKVShape* member) { member->UnpackPatterns(target, list); });
}

// ---- vertex links ----

void CKVGroupShape::AddToArray(CObArray& shapes) {
  ForEachMember([&](CKVShape* member) { member->AddToArray(shapes); });
}

void CKVGroupShape::UpdateLinks(CLinkVertexContext* context) {
  ForEachMember([&](CKVShape* member) {
    // Each member works on its own copy of the context, so what one changes in it does not reach
    // the next member or the caller.
    CLinkVertexContext copy(context->m_pList, context->m_pView);
    copy.Append(*context);
    member->UpdateLinks(&copy);
  });
}

void CKVGroupShape::CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint,
                                         const CMapper* mapper) {
  ForEachMember([&](CKVShape* member) { member->CollectLinkablePoint(handles, shapes, devicePoint, mapper); });
}

bool CKVGroupShape::RemoveLinks(CLinkVertexList* list) {
  bool any = false;
  // The call stands before the ||, so it runs for each member even after one has reported a
  // removal; the other way round, later links would be left in the list.
  ForEachMember([&](CKVShape* member) { any = member->RemoveLinks(list) || any; });
  return any;
}

// Pairs the members of both groups by position, so the old group must hold its shapes in the same
// order. Too short an old group throws, by which time the earlier pairs have already been handled;
// extra old members are ignored.
void CKVGroupShape::ReplaceInLinks(CLinkVertexList* list, CKVShape* oldShape) {
  auto* other = DYNAMIC_DOWNCAST(CKVGroupShape, oldShape);
  if (!other) AfxThrowInvalidArgException();
  POSITION theirs = other->m_members.GetHeadPosition();
  for (POSITION p = m_members.GetHeadPosition(); p;) {
    if (!theirs) AfxThrowInvalidArgException();
    CKVShape* member = m_members.GetNext(p);
    member->ReplaceInLinks(list, other->m_members.GetNext(theirs));
  }
}

bool CKVGroupShape::FindLinks(CLinkVertexList* list, int vertex, CKVShape*& other) {
  // A definite vertex number would not tell which member it belongs to, so only -1 is passed on;
  // the first member with a link ends the search.
  if (vertex != -1) return false;
  for (POSITION p = m_members.GetHeadPosition(); p;)
    if (m_members.GetNext(p)->FindLinks(list, -1, other)) return true;
  return false;
}

// Returns the shape found inside the group, not the group, and the two vertex numbers are those
// set by that search.
CKVShape* CKVGroupShape::FindMatchingEdge(const CEdge* edge, int& startVertex, int& endVertex) {
  for (POSITION p = m_members.GetHeadPosition(); p;)
    if (CKVShape* found = m_members.GetNext(p)->FindMatchingEdge(edge, startVertex, endVertex)) return found;
  return nullptr;
}
