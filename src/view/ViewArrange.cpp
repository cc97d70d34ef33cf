// The Arrange menu and the alignment palette of the drawing view: stacking order, grouping,
// locking, rotating to zero, flipping, aligning and distributing the selected shapes of the
// active layer, and the angle-snap choices. Commands that move shapes let the links of the
// selection follow and, when a locked shape is tied, put everything back.

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "dimensions/KVAssocDim.h"
#include "dimensions/KVDimStr.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/CmdTarget.h"
#include "platform/win/MessageBox.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVShape.h"
#include "resources/ViewIds.h"
#include "view/VellaraView.h"
#include "view/ViewShapeSets.h"
#include "view/ViewDialogs.h"
#include "view/ViewTools.h"
#include "geometry/Angles.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"

using namespace view_ids;

namespace {

// Each edge has its own bit, and both bits of one direction together mean the middle: kHorizontal
// is 4 + 16 = 20 and kVertical is 2 + 8 = 10. The two directions share no bits, so one flags value
// can name a point in x, in y or in both.
constexpr int kLeft = 4, kRight = 0x10, kTop = 2, kBottom = 8;
constexpr int kHorizontal = kLeft | kRight, kVertical = kTop | kBottom;

// The alignment state as it stood before the last palette button press. AlignSelection copies it
// back once and then clears g_savedFlag.
AlignmentState g_saved;
bool g_savedFlag = false;

// Adds half the difference to a, so the sum of two large coordinates is never formed. An odd raw
// difference rounds down: raw 10 and 15 give 10 + (5 >> 1) = 12.
Fixed Middle(Fixed a, Fixed b) { return a + Fixed::FromRaw((b - a).Raw() >> 1); }

// The point of the extent the flags name in one direction; false when they name none.
bool PointOf(int flags, Fixed low, Fixed high, Fixed& out, int lowBit, int highBit) {
  // Bits of the other direction are masked off first, so kVertical tested against the left and
  // right bits leaves 0 and returns false. out is not written in that case.
  const int bits = flags & (lowBit | highBit);
  if (bits == (lowBit | highBit)) out = Middle(low, high);
  else if (bits == lowBit) out = low;
  else if (bits == highBit) out = high;
  else return false;
  return true;
}

// The stacking and grouping loops ask for each shape of the layer whether it is selected; a hash
// set keeps that from becoming a list search per shape.
std::unordered_set<const CKVShape*> SelectedSet(const CShapeList& selection) {
  std::unordered_set<const CKVShape*> set;
  set.reserve(static_cast<size_t>(selection.GetCount()));
  for (POSITION pos = selection.GetHeadPosition(); pos;) set.insert(selection.GetNext(pos));
  return set;
}

}  // namespace

// A single state shared by all views, created on the first call. Callers get a reference, so what
// they write stays in force for later commands.
AlignmentState& GetAlignmentState() {
  static AlignmentState state;
  return state;
}

// ---- stacking order ----

// how: 0 bring to front, 1 send to back, 2 forward one, 3 back one.
void CVellaraView::MoveInStack(int how) {
  // Indexed by how, which must therefore lie in 0 to 3.
  static constexpr UINT kActions[] = {508, 509, 510, 511};
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  SaveUndo(kActions[how]);
  DropLockedFromSelection();
  if (!layer || selection.IsEmpty()) return;
  // Taken after the locked shapes have been dropped, so a locked shape counts as unselected here
  // and others may pass it.
  const std::unordered_set<const CKVShape*> chosen = SelectedSet(selection);
  CKVShapeArray& shapes = layer->m_shapes;
  const INT_PTR n = shapes.GetSize();
  // Index 0 is the front. The new order is worked out on copies of the pointers, and the layer's
  // array is touched only once it is known to differ.
  std::vector<CKVShape*> order(shapes.GetData(), shapes.GetData() + n);
  std::vector<CKVShape*> result;
  result.reserve(order.size());
  const auto selected = [&](CKVShape* s) { return chosen.count(s) != 0; };
  // Forward one, front to back: each run of selected shapes changes places with the
  // unselected shape just in front of it. Back one is the same from the back.
  const auto stepOver = [&](std::vector<CKVShape*>& in) {
    std::vector<CKVShape*> out;
    out.reserve(in.size());
    // The last unselected shape is held back until the selected run behind it has been written.
    // With capitals selected, a B C d becomes B C a d: a waits while B and C go out, then follows
    // when d arrives. A selected run already in front has nothing pending and stays put.
    CKVShape* pending = nullptr;
    for (CKVShape* s : in) {
      if (selected(s)) {
        out.push_back(s);
      } else {
        if (pending) out.push_back(pending);
        pending = s;
      }
    }
    if (pending) out.push_back(pending);
    in.swap(out);
  };
  switch (how) {
    case 0: {
      // Selected shapes already at the front keep their places; the rest of the selected follow,
      // then the unselected, each set in its old order. A b C d becomes A C b d.
      const auto first = std::find_if_not(order.begin(), order.end(), selected);
      result.assign(order.begin(), first);
      for (auto it = first; it != order.end(); ++it)
        if (selected(*it)) result.push_back(*it);
      for (auto it = first; it != order.end(); ++it)
        if (!selected(*it)) result.push_back(*it);
      break;
    }
    case 1: {
      // The search runs from the back, and base() turns the reverse iterator into the forward
      // position just behind the shape found. For A b C it finds b, cut points at C, and the
      // result is b A C. If all shapes are selected, cut is begin() and the order is copied
      // unchanged.
      const auto last = std::find_if_not(order.rbegin(), order.rend(), selected);
      const auto cut = last.base();  // one past the backmost unselected shape
      for (auto it = order.begin(); it != cut; ++it)
        if (!selected(*it)) result.push_back(*it);
      for (auto it = order.begin(); it != cut; ++it)
        if (selected(*it)) result.push_back(*it);
      result.insert(result.end(), cut, order.end());
      break;
    }
    case 2:
      result = order;
      stepOver(result);
      break;
    default:
      // Run on the reversed order, the same step moves shapes backward: a B C d is reversed to d C
      // B a, stepped to C B d a, and reversed again to a d B C.
      result.assign(order.rbegin(), order.rend());
      stepOver(result);
      std::reverse(result.begin(), result.end());
      break;
  }
  // result is a permutation of order, so the lengths match. When nothing moved, as with shapes
  // already in front, there is no repaint and the document is not marked modified.
  if (std::equal(result.begin(), result.end(), order.begin())) return;
  CKVShape** data = shapes.GetData();
  for (INT_PTR i = 0; i < n; ++i) {
    if (data[i] == result[static_cast<size_t>(i)]) continue;
    data[i] = result[static_cast<size_t>(i)];
    // Selected shapes keep their order among themselves, and so do unselected ones, so any pair
    // that changed order includes a selected shape that moved. Repainting those is enough.
    if (selected(data[i])) InvalidateShape(data[i], true);
  }
  doc->SetModifiedFlag(TRUE);
}

void CVellaraView::OnBringToFront() { MoveInStack(0); }
void CVellaraView::OnSendToBack() { MoveInStack(1); }
void CVellaraView::OnMoveForward() { MoveInStack(2); }
void CVellaraView::OnMoveBack() { MoveInStack(3); }

// ---- groups and locks ----

void CVellaraView::OnGroup() {
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  SaveUndo(519);
  if (!layer) return;
  // A shape selected together with its own attached label is not put into a group object; the
  // label's flag is set and the layer's array stays as it is. OnUngroup clears the same flag.
  if (selection.GetCount() == 2) {
    CKVShape* a = selection.GetHead();
    CKVShape* b = selection.GetTail();
    CKVDimStr* label = a->GetAttachedLabel() == b ? a->GetAttachedLabel() : b->GetAttachedLabel() == a ? b->GetAttachedLabel() : nullptr;
    if (label) {
      label->m_bAttached = true;
      doc->SetModifiedFlag(TRUE);
      return;
    }
  }
  DropLockedFromSelection();
  if (selection.IsEmpty()) return;
  const std::unordered_set<const CKVShape*> chosen = SelectedSet(selection);
  CKVShapeArray& shapes = layer->m_shapes;
  CObList members;
  // The layer's new array, without the chosen shapes. The group takes the place of the frontmost
  // one: from a B c D with B and D chosen, kept becomes a, null, c, firstIndex is 1, and the null
  // is later replaced by the group.
  std::vector<CKVShape*> kept;
  INT_PTR firstIndex = -1;
  for (INT_PTR i = 0; i < shapes.GetSize(); ++i) {
    CKVShape* s = shapes[i];
    if (!chosen.count(s)) {
      kept.push_back(s);
      continue;
    }
    if (firstIndex < 0) {
      firstIndex = static_cast<INT_PTR>(kept.size());
      kept.push_back(nullptr);  // the group's place
    }
    members.AddTail(s);
  }
  // Selected shapes that are not directly in this layer's array give no members; leaving here
  // keeps the selection and the array unchanged.
  if (members.IsEmpty()) return;
  // The selection must let go of the members before they move into the group, which is then
  // selected in their stead.
  DeselectAll();
  auto* group = new CKVGroupShape(members);
  group->UpdateExtent();
  group->SetDatumIndex(CKVShape::datumDefault);
  kept[static_cast<size_t>(firstIndex)] = group;
  // The group replaces at least one shape, so this never grows the array. The size must be set
  // before the copy, which writes through the raw data pointer.
  shapes.SetSize(static_cast<INT_PTR>(kept.size()));
  std::copy(kept.begin(), kept.end(), shapes.GetData());
  doc->UpdateAllViews(nullptr, HINT_SHAPE, group);
  doc->SetModifiedFlag(TRUE);
  SelectShape(group, true, false);
}

void CVellaraView::OnUngroup() {
  CVellaraDoc* doc = GetDocument();
  SaveUndo(520);
  if (!doc->GetActiveLayer()) return;
  DropLockedFromSelection();
  // Copied out because DeselectAll empties the list that the loop would otherwise be walking.
  std::vector<CKVShape*> formerly;
  for (POSITION pos = selection.GetHeadPosition(); pos;) formerly.push_back(selection.GetNext(pos));
  DeselectAll();
  for (CKVShape* shape : formerly) {
    if (auto* group = dynamic_cast<CKVGroupShape*>(shape)) {
      CObList members;
      group->ReleaseMembers(members);
      doc->AddShapes(members, group);
    } else if (CKVDimStr* label = shape->GetAttachedLabel(); label && label->m_bAttached) {
      label->m_bAttached = false;
      InvalidateShape(shape, true);
      InvalidateShape(label, true);
      doc->SetModifiedFlag(TRUE);
    }
  }
}

void CVellaraView::OnLock() {
  SaveUndo(543);
  EndTextEditing();
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    shape->SetLocked(true);
    InvalidateShape(shape, true);
  }
  GetDocument()->SetModifiedFlag(TRUE);
}

// Unlike the moving commands, this must not call DropLockedFromSelection, which would take out the
// very shapes to be unlocked.
void CVellaraView::OnUnlock() {
  SaveUndo(544);
  EndTextEditing();
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    shape->SetLocked(false);
    InvalidateShape(shape, true);
  }
  GetDocument()->SetModifiedFlag(TRUE);
}

// ---- rotate and flip ----

void CVellaraView::OnRotateToZero() {
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  if (!layer) return;
  // Opens a pending snapshot that each path below has to close, with CommitUndo on success or
  // RefuseWithSnapshot on refusal. It comes before the first change so that a refusal can put
  // everything back.
  PrepareUndo();
  DropLockedFromSelection();
  // Two selected shapes tied together would pull at each other while each turns.
  const std::unordered_set<const CKVShape*> deep = view_sets::SelectedDeep(selection);
  std::unordered_set<const CKVShape*> top = SelectedSet(selection);
  // A link may name a shape deep inside a selected group. This maps it to the selected top-level
  // shape that contains it, since that is what turns as one piece.
  const auto ownerOf = [&](const CKVShape* s) -> const CKVShape* {
    if (top.count(s)) return s;
    for (const CKVShape* t : top)
      if (auto* g = dynamic_cast<const CKVGroupShape*>(t); g && g->ContainsShape(s, true)) return t;
    return nullptr;
  };
  CLinkGroupWalk walk(layer->m_links);
  const CKVShape* groupFirst = nullptr;
  bool tied = false;
  // groupFirst is the first selected owner met in the current link group; a different owner later
  // in that group means a tie. For links to S1, an unselected X and S2, X is passed over and S2
  // differs from S1. Two members of one selected group have the same owner and do not count as
  // tied. If the group starts with an unselected shape, the last branch fills groupFirst in later.
  while (CLinkVertex* link = walk.Next()) {
    const CKVShape* owner = link->m_pShape && deep.count(link->m_pShape) ? ownerOf(link->m_pShape) : nullptr;
    if (walk.StartsGroup()) groupFirst = owner;
    else if (owner && groupFirst && owner != groupFirst) tied = true;
    else if (owner && !groupFirst) groupFirst = owner;
  }
  // Refused before any shape has turned.
  if (tied) {
    RefuseWithSnapshot(0);
    ::MessageBeep(MB_ICONERROR);
    return;
  }
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    InvalidateShape(shape, true);
    // Turning by the negative of the present rotation brings it to zero: a shape at 30 degrees
    // turns by -30 about the centre of its own extent. The labels are updated afterwards because
    // they depend on the turned shape.
    shape->Rotate(Fixed() - shape->GetRotation(), CKVShape::pivotExtentCentre, LongPoint());
    shape->UpdateDimStr(&mapper);
    shape->UpdateMeasureLabel(this);
    InvalidateShape(shape, true);
  }
  // Links follow only after all shapes have turned. A false result means a locked shape is tied,
  // and the rotations above are undone from the snapshot.
  if (!PropagateSelectionLinks(false)) {
    RefuseWithSnapshot(IDS_TIED_TO_LOCKED);
    return;
  }
  CommitUndo(526);
  doc->SetModifiedFlag(TRUE);
  editCoordinatesShape = nullptr;
}

// The commands end a command tool first; the flip itself is the selection's service.
void CVellaraView::OnFlipHorizontal() {
  EndCommandTool();
  FlipSelection(0);
}

void CVellaraView::OnFlipVertical() {
  EndCommandTool();
  FlipSelection(1);
}

// ---- alignment ----

void CVellaraView::OnAlignButton(UINT id) {
  // Indexed by the offset from ID_ALIGN_LEFT, so the six command ids must be consecutive and in
  // this order.
  static constexpr int kFlags[] = {kLeft, kRight, kTop, kBottom, kVertical, kHorizontal};
  AlignmentState& state = GetAlignmentState();
  g_saved = state;
  g_savedFlag = true;
  state.mode = 1;
  // The same point is used on both sides, so left edges go to the reference's left edge and
  // middles to its middle.
  state.movingFlags = state.referenceFlags = kFlags[id - ID_ALIGN_LEFT];
  OnAlignAgain();
}

// Nothing moves yet. The flags have to stay in the shared state until AlignToShape and
// AlignSelection read them.
void CVellaraView::OnAlignAgain() {
  if (GetAlignmentState().mode != 1) return;
  StartCommandTool(41162, IDS_CLICK_REFERENCE_OBJECT, 0);
}

void CVellaraView::OnAlignmentOptions() {}

void CVellaraView::AlignToShape(CKVShape* reference) {
  if (!reference) return;
  const AlignmentState& state = GetAlignmentState();
  const LongRect& e = reference->GetExtent();
  // A copied point, not a reference into the extent, so the goal stays fixed even if the reference
  // shape is itself selected and moved. A coordinate whose direction is not named is left unset by
  // PointOf, and AlignSelection does not read it.
  LongPoint target;
  bool hasX = PointOf(state.referenceFlags, e.left, e.right, target.x, kLeft, kRight);
  bool hasY = PointOf(state.referenceFlags, e.top, e.bottom, target.y, kTop, kBottom);
  if (!hasX && !hasY) {
    // With no point named there is nothing to align to, but the call is still needed to put back
    // the state saved by the palette button.
    AlignSelection(nullptr);
    return;
  }
  AlignSelection(&target);
}

void CVellaraView::AlignSelection(const LongPoint* target) {
  AlignmentState& state = GetAlignmentState();
  if (target) {
    CVellaraDoc* doc = GetDocument();
    PrepareUndo();
    DropLockedFromSelection();
    for (POSITION pos = selection.GetHeadPosition(); pos;) {
      CKVShape* shape = selection.GetNext(pos);
      const LongRect& e = shape->GetExtent();
      LongPoint from;
      LongPoint by;
      // A direction moves only if both the moving and the reference flags name it. Aligning left
      // edges with e.left at 30 and the target at 10 gives by.x = -20 and leaves by.y alone.
      if (PointOf(state.movingFlags, e.left, e.right, from.x, kLeft, kRight) && (state.referenceFlags & kHorizontal))
        by.x = target->x - from.x;
      if (PointOf(state.movingFlags, e.top, e.bottom, from.y, kTop, kBottom) && (state.referenceFlags & kVertical))
        by.y = target->y - from.y;
      InvalidateShape(shape, true);
      shape->Offset(by);
      InvalidateShape(shape, true);
    }
    doc->SetModifiedFlag(TRUE);
    if (PropagateSelectionLinks(false)) {
      CommitUndo(541);
      editCoordinatesShape = nullptr;
    } else {
      RefuseWithSnapshot(IDS_TIED_TO_LOCKED);
    }
  }
  // Outside the target test on purpose, so the saved state also returns after a refused alignment
  // or a null target.
  if (g_savedFlag) {
    state = g_saved;
    g_savedFlag = false;
  }
}

void CVellaraView::OnDistributeButton(UINT id) {
  // Bit 0 picks the direction and k from 2 up picks datums: 0 is centres across, 1 centres down, 2
  // datums across, 3 datums down.
  const UINT k = id - ID_DISTRIBUTE_FIRST;
  DistributeSelection(k >= 2, (k & 1) != 0);
}

void CVellaraView::DistributeSelection(bool byDatum, bool vertical) {
  CVellaraDoc* doc = GetDocument();
  CLinkVertexList* links = GetActiveLinkVertexList();
  ShowCursorFeedback(false, false);
  PrepareUndo();
  std::vector<CKVShape*> shapes;
  std::vector<LongPoint> points;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    // These stay selected but take no place in the spacing, as do associative dimensions with
    // links, so n can be smaller than the selection count.
    if (shape->IsLocked() || shape->IsKindOf(RUNTIME_CLASS(CKVDimStr))) continue;
    CKVShape* other = nullptr;
    if (shape->IsKindOf(RUNTIME_CLASS(CKVAssocDim)) && links && shape->FindLinks(links, -1, other)) continue;
    shapes.push_back(shape);
    // shapes and points run in parallel; points[k] is where shapes[k] stands now, by datum or by
    // extent centre.
    points.push_back(byDatum ? shape->GetDatum() : shape->GetExtent().CenterPoint());
  }
  const size_t n = shapes.size();
  // At least two shapes are needed, which also keeps n - 1 from being zero in the divisions below.
  if (n >= 2) {
    // Starts as the first point rather than an empty rectangle, so the origin is not drawn into
    // the span.
    LongRect span(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const LongPoint& p : points) span.Include(p);
    // The shapes end up on one straight line, so both coordinates can change. Points (0,0),
    // (10,40) and (100,20) distributed across give a line from (0,20) to (100,20), a step of 50,
    // and places at x = 0, 50 and 100.
    const LongPoint start = vertical ? LongPoint(Middle(span.left, span.right), span.top) : LongPoint(span.left, Middle(span.top, span.bottom));
    const LongPoint end = vertical ? LongPoint(start.x, span.bottom) : LongPoint(span.right, start.y);
    const double stepX = (static_cast<double>(end.x.Raw()) - start.x.Raw()) / static_cast<double>(n - 1);
    const double stepY = (static_cast<double>(end.y.Raw()) - start.y.Raw()) / static_cast<double>(n - 1);
    // Places are handed out in the order of the selection list, not by present position, so shapes
    // may pass each other. Each place is computed from start, so the fractions cut off by the cast
    // do not add up.
    for (size_t k = 0; k < n; ++k) {
      const LongPoint to(Fixed::FromRaw(static_cast<std::int32_t>(start.x.Raw() + k * stepX)),
                         Fixed::FromRaw(static_cast<std::int32_t>(start.y.Raw() + k * stepY)));
      InvalidateShape(shapes[k], true);
      shapes[k]->Offset(to - points[k]);
      InvalidateShape(shapes[k], true);
    }
    doc->SetModifiedFlag(TRUE);
  }
  if (PropagateSelectionLinks(false)) {
    if (n >= 2) {
      CommitUndo(542);
      editCoordinatesShape = nullptr;
    } else {
      // Nothing was moved, so the pending snapshot is discarded instead of becoming an undo step.
      DropPendingSnapshot();
    }
  } else {
    RefuseWithSnapshot(IDS_TIED_TO_LOCKED);
  }
  if (m_hWnd) UpdateWindow();
  ShowCursorFeedback(true, false);
}

bool CVellaraView::GetSelectionPosition(LongPoint& position) {
  bool found = false;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    const CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked() || shape->IsKindOf(RUNTIME_CLASS(CKVDimStr))) continue;
    const LongPoint d = shape->GetDatum();
    if (!found) {
      position = d;
      found = true;
    } else if (d.x <= position.x && d.y <= position.y) {
      position = d;
    }
  }
  // Given relative to the document's origin. When no unlocked, non-label shape is selected,
  // position keeps the caller's value.
  if (found) position = position - GetDocument()->m_origin;
  return found;
}

// ---- angle snap ----

void CVellaraView::OnAngleSnap(UINT id) {
  AngleSnap& snap = GetDocument()->m_angleSnap;
  if (id == ID_ANGLE_SNAP_OFF) {
    snap.m_nSelected = -1;
    snap.m_nSteps = 0;
    return;
  }
  // The choices follow ID_ANGLE_SNAP_OFF directly, so the first id after it selects index 0.
  snap.Select(static_cast<int>(id - ID_ANGLE_SNAP_OFF - 1));
}

void CVellaraView::OnUpdateAngleSnap(CCmdUI* cmdUI) {
  // Inverse of the mapping in OnAngleSnap. With snapping off, m_nSelected is -1 and the sum is
  // ID_ANGLE_SNAP_OFF itself, so that item gets the check.
  cmdUI->SetCheck(static_cast<LONG>(cmdUI->m_nID) == GetDocument()->m_angleSnap.m_nSelected + static_cast<LONG>(ID_ANGLE_SNAP_OFF) + 1);
}

// ---- Rotate, Rotate Options, Distribute On Line ----

void CVellaraView::OnRotate() {
  // The free-rotate tool, chosen as the tool palette chooses it.
  if (m_hWnd) SendMessage(WM_COMMAND, 41001, 0);
}

// Returns false when the rotation was refused and the shapes were put back; locked shapes are left
// out beforehand.
bool CVellaraView::RotateSelectionStep(Fixed angle, SHORT pivotMode, const LongPoint& pivot) {
  PrepareUndo();
  DropLockedFromSelection();
  if (!RotateSelection(angle, pivotMode, pivot)) {
    RefuseWithSnapshot(IDS_TIED_TO_LOCKED);
    return false;
  }
  CommitUndo(521);
  editCoordinatesShape = nullptr;
  return true;
}

void CVellaraView::OnRotateOptions() {
  const Fixed current = selection.GetCount() == 1 ? selection.GetHead()->GetRotation() : Fixed();
  CRotateOptionsDlg dialog(current, GetDocument(), this);
  if (dialog.DoModal() != IDOK) return;
  LongPoint pivot;
  if (dialog.rotateAbout == CRotateOptionsDlg::aboutPoint) {
    CViewToolFactory* tools = GetViewToolFactory();
    std::unique_ptr<CViewSketcher> sketcher = tools ? tools->CreateSketcher(ID_ARRANGE_ROTATE_OPTIONS, SketcherArgs{}) : nullptr;
    // Leaving here or after a cancelled Track needs no rollback, because the snapshot is only
    // prepared in RotateSelectionStep.
    if (!sketcher || !m_hWnd) return;
    CRect clip;
    GetDrawingClipRect(clip);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // The cursor is converted to client coordinates and then shifted by the device origin before
    // tracking starts there.
    const CPoint origin = DeviceOrigin();
    if (!sketcher->Track(this, POINT{cursor.x + origin.x, cursor.y + origin.y}, clip, 0)) return;
    pivot = sketcher->GetResultPoint();
  }
  Fixed angle = dialog.clockwise ? Fixed() - dialog.angle : dialog.angle;
  angle = NormalizeAngle(angle);
  // The dialog's angle is where a single shape ends up, not how far it turns.
  if (selection.GetCount() == 1) angle = NormalizeAngle(angle - current);
  RotateSelectionStep(angle, static_cast<SHORT>(dialog.rotateAbout), pivot);
}

void CVellaraView::OnDistributeOnLine() { StartCommandTool(41164, 0, 2); }
