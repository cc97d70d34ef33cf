// The Edit menu of the drawing view: cut, copy, paste, clear, duplicate, select all and
// none, repeated paste, smooth and unsmooth, and the moves and resizes of the selection that
// the editing dialogs apply. Each records its undo step before it changes shapes.

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/base/GlobalMemory.h"
#include "platform/files/MemFile.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "resources/PlatformIds.h"
#include "shapes/KVShape.h"
#include "shapes/KVText.h"
#include "resources/ViewIds.h"
#include "view/VellaraView.h"
#include "view/ViewShapeSets.h"
#include "view/EditCommandDialogs.h"
#include "view/ViewTools.h"
#include "geometry/Angles.h"
#include "platform/win/Cursor.h"

using namespace view_ids;

namespace {


// Takes raw fixed-point units, not drawing units, and rounds halves away from zero: 0.5 gives 1
// and -0.5 gives -1.
Fixed RoundedUnits(double units) { return Fixed::FromRaw(static_cast<std::int32_t>(units < 0 ? std::ceil(units - 0.5) : std::floor(units + 0.5))); }

}  // namespace

void CVellaraView::DropLockedFromSelection() {
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    POSITION at = pos;
    // GetNext has already moved pos on, so removing the node at the saved position does not break
    // the walk. The shape itself stays in its layer.
    if (selection.GetNext(pos)->IsLocked()) selection.RemoveAt(at);
  }
}

// Ends a change begun with PrepareUndo by putting the drawing back. After the restore, shape
// pointers taken earlier should not be used, so callers return at once. A messageId of 0 refuses
// silently.
void CVellaraView::RefuseWithSnapshot(UINT messageId) {
  if (pendingSnapshot) {
    std::unique_ptr<CMemFile> snapshot(pendingSnapshot);
    // The member is cleared before the restore, so the snapshot has a single owner and is freed on
    // leaving this block.
    pendingSnapshot = nullptr;
    RestoreSnapshot(*snapshot);
    GetDocument()->UpdateAllViews(nullptr, HINT_DOCUMENT);
  }
  if (messageId) AfxMessageBox(messageId, MB_OK | MB_ICONEXCLAMATION);
}

// ---- the commands ----

void CVellaraView::OnEditCut() {
  // While text is edited in place the command belongs to the text, and the shapes and their undo
  // steps are left alone.
  if (editingText) {
    inplaceEdit.Cut();
    return;
  }
  SaveUndo(512);
  // Deletes only after the copy reports success; otherwise a failed copy would lose the shapes.
  if (CopySelection()) DeleteSelection();
}

void CVellaraView::OnEditCopy() {
  if (editingText) {
    inplaceEdit.Copy();
    return;
  }
  CopySelection();
}

void CVellaraView::OnEditPaste() {
  if (editingText) {
    inplaceEdit.Paste();
    return;
  }
  Paste(false, nullptr);
}

void CVellaraView::OnEditPasteUnscaled() { Paste(true, nullptr); }

void CVellaraView::OnEditClear() {
  if (editingText) {
    inplaceEdit.DeleteForward();
    return;
  }
  SaveUndo(506);
  DeleteSelection();
}

// Only switches the view to tool 41050 after ending text editing and the running command tool;
// nothing is pasted here.
void CVellaraView::OnEditRepeatedPaste() {
  mistakeCounter.count = 0;
  ShowCursorFeedback(false, false);
  EndTextEditing();
  // Has to test paletteTool before it is overwritten below.
  if (paletteTool == 41051 && !selection.IsEmpty()) InvalidateShape(selection.GetHead(), true);
  editCoordinatesShape = nullptr;
  EndCommandTool();
  paletteTool = 41050;
  snapMode = 2;
  SetCursorPrompt(0);
  view_sets::ShowToolOnPalette(41050);
}

void CVellaraView::OnEditDuplicate() { DuplicateSelection(IsKeyDownNow(VK_MENU), IsKeyDownNow(VK_SHIFT)); }

// Copies the selection by writing it to a shape list in global memory and inserting that list
// again. Shift puts the copies exactly on the originals; otherwise they are set off by the current
// move step. Alt leaves locked shapes out, and beeps if none remain.
void CVellaraView::DuplicateSelection(bool alt, bool shift) {
  SaveUndo(507);
  if (alt) {
    DropLockedFromSelection();
    if (selection.IsEmpty()) {
      ::MessageBeep(MB_ICONERROR);
      return;
    }
  }
  HGLOBAL data = MakeShapeListData(false);
  if (!data) return;
  // Kept aside because the deselecting and inserting below may change moveStep. It is written back
  // at the end, so the next duplicate can use the same step.
  const Fixed step[2] = {moveStep[0], moveStep[1]};
  DeselectAll();
  // InsertShapeList is given the offset in device units, hence the conversion at the current zoom.
  const POINT offset = shift ? POINT{0, 0} : POINT{mapper.ToDeviceLength(step[0]), mapper.ToDeviceLength(step[1])};
  try {
    InsertShapeList(data, true, &offset, true);
  } catch (CException* e) {
    // The failure ends here, so that the memory block is still freed and the move step still
    // restored.
    e->Delete();
  }
  ::GlobalFree(data);
  // DeselectAll emptied the selection before the insert, so this unlocks the new copies and not
  // their originals.
  for (POSITION pos = selection.GetHeadPosition(); pos;) selection.GetNext(pos)->SetLocked(false);
  GetDocument()->FitPagesToDrawing(true);
  moveStep[0] = step[0];
  moveStep[1] = step[1];
  moveStepArmed = true;
}

void CVellaraView::OnEditSelectAll() {
  if (editingText) {
    inplaceEdit.SelectAll();
    return;
  }
  SelectAllShapes();
}

void CVellaraView::SelectAllShapes() {
  CVellaraDoc* doc = GetDocument();
  SaveUndo(0);
  selection.RemoveAll();
  CLayer* layer = doc->GetActiveLayer();
  if (!layer) return;
  const CKVShapeArray& shapes = layer->m_shapes;
  // Runs from the last index down, so the head of the selection is the shape with the highest
  // index.
  for (INT_PTR i = shapes.GetSize() - 1; i >= 0; --i) {
    CKVShape* shape = shapes[i];
    // Hidden text stays unselected, so that a later command does not change shapes the user cannot
    // see.
    if (doc->m_bHideText && shape->IsKindOf(RUNTIME_CLASS(CKVText))) continue;
    selection.AddTail(shape);
  }
  // One repaint for the lot: thousands of shapes make the window's region too costly.
  if (m_hWnd) Invalidate(TRUE);
  ResetMoveStep();
  SendFillToAttributePane();
}

void CVellaraView::OnEditSelectNone() {
  if (editingText) return;
  SaveUndo(504);
  DeselectAll();
}

void CVellaraView::OnEditSmooth() {
  SaveUndo(535);
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked() || !shape->CanSmooth()) continue;
    // Repainted before and after the change, since the old outline and the new one may cover
    // different areas. The extent is updated before the second call.
    InvalidateShape(shape, true);
    shape->Smooth();
    shape->UpdateExtent();
    shape->UpdateMeasureLabel(this);
    InvalidateShape(shape, true);
  }
  GetDocument()->SetModifiedFlag(TRUE);
}

void CVellaraView::OnEditUnsmooth() {
  SaveUndo(536);
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked() || !shape->IsSmoothed()) continue;
    InvalidateShape(shape, true);
    shape->Unsmooth();
    shape->UpdateExtent();
    shape->UpdateMeasureLabel(this);
    InvalidateShape(shape, true);
  }
  GetDocument()->SetModifiedFlag(TRUE);
}

void CVellaraView::OnEditDatum() {}

// ---- moves and resizes the dialogs apply ----

bool CVellaraView::MoveSelection(const LongPoint& delta, bool asCopies, int targetLayer) {
  CVellaraDoc* doc = GetDocument();
  CLayer* active = doc->GetActiveLayer();
  if (!active || targetLayer < 0 || targetLayer >= doc->GetLayerCount()) return false;
  CLayer* target = doc->GetLayer(targetLayer);
  PrepareUndo();
  DropLockedFromSelection();

  // Copies of the links, taken before the loop because moving to another layer strips the shapes'
  // links from the active one. This list owns them, so each way out deletes them or hands them on.
  CLinkVertexList links;
  view_sets::CopyLinksOf(active->m_links, view_sets::SelectedDeep(selection), links);
  bool lostLinks = false;
  std::vector<CKVShape*> moved;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    POSITION at = pos;
    CKVShape* shape = selection.GetNext(pos);
    if (asCopies) {
      CKVShape* clone = shape->Clone();
      if (!clone) continue;
      // Points the copied links at the clone, so that clones made together stay tied to each other
      // and not to the originals.
      links.ReplaceShape(shape, clone);
      clone->UpdateExtent();
      clone->SetLocked(false);
      target->m_shapes.InsertAt(0, clone);
      shape = clone;
    } else if (target != active) {
      // A shape leaving the active layer also leaves the selection; the saved position allows this
      // during the walk.
      selection.RemoveAt(at);
      InvalidateShape(shape, true);
      const int index = active->FindShape(shape);
      if (index >= 0) active->m_shapes.RemoveAt(index);
      CKVShape* other = nullptr;
      // Must look before RemoveLinks, which would leave nothing to find. The user is told once,
      // after the loop.
      if (shape->FindLinks(&active->m_links, -1, other)) lostLinks = true;
      shape->RemoveLinks(&active->m_links);
      target->m_shapes.InsertAt(0, shape);
    }
    InvalidateShape(shape, true);
    shape->Offset(delta);
    InvalidateShape(shape, true);
    moved.push_back(shape);
  }
  // Copies skip this step because their originals did not move, so nothing tied to those has to
  // follow.
  if (!asCopies && !PropagateSelectionLinks(true)) {
    links.DeleteAll();
    RefuseWithSnapshot(IDS_TIED_TO_LOCKED);
    return false;
  }
  if (!doc->FitPagesToDrawing(false)) {
    links.DeleteAll();
    RefuseWithSnapshot(IDS_MOVE_BEYOND_DOCUMENT);
    return false;
  }
  // The new shapes or new layer need the links, and RemoveHead passes ownership on. A move within
  // the layer still has its original links, so there the copies are just deleted.
  if (asCopies || target != active) {
    while (!links.IsEmpty()) target->m_links.AddTail(links.RemoveHead());
  }
  links.DeleteAll();
  doc->SetModifiedFlag(TRUE);
  if (lostLinks) AfxMessageBox(IDS_TIED_TO_LOCKED, MB_OK | MB_ICONEXCLAMATION);
  CommitUndo(517);
  editCoordinatesShape = nullptr;
  if (m_hWnd) Invalidate(TRUE);
  return true;
}

// Scales the unlocked selected shapes about the centre of their common extent. A zero factor is
// turned away first, since contracting divides by it.
void CVellaraView::ExpandContractSelection(double fx, double fy, bool contract) {
  if (fx == 0 || fy == 0) return;
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  if (!layer) return;
  PrepareUndo();
  LongRect from = CKVShape::kEmptyExtent;
  bool any = false;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    const CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked()) continue;
    const LongRect& e = shape->GetExtent();
    from.left = std::min(from.left, e.left);
    from.top = std::min(from.top, e.top);
    from.right = std::max(from.right, e.right);
    from.bottom = std::max(from.bottom, e.bottom);
    any = true;
  }
  if (!any) {
    // With nothing unlocked there is no change, so the snapshot goes and no undo step is recorded.
    DropPendingSnapshot();
    return;
  }
  // Added in 64 bits, as the sum of two raw 32-bit coordinates can overflow; the shift then halves
  // it.
  const Fixed cx = Fixed::FromRaw(static_cast<std::int32_t>((static_cast<std::int64_t>(from.left.Raw()) + from.right.Raw()) >> 1));
  const Fixed cy = Fixed::FromRaw(static_cast<std::int32_t>((static_cast<std::int64_t>(from.top.Raw()) + from.bottom.Raw()) >> 1));
  // Scales an edge's distance from the centre. An extent from 0 to 200 has its centre at 100:
  // factor 2 expands it to -100 and 300, and contracts it to 50 and 150.
  const auto edge = [&](Fixed v, Fixed c, double f) {
    const double d = static_cast<double>(v.Raw() - c.Raw());
    return c + RoundedUnits(contract ? d / f : d * f);
  };
  const LongRect to(edge(from.left, cx, fx), edge(from.top, cy, fy), edge(from.right, cx, fx), edge(from.bottom, cy, fy));
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    POSITION at = pos;
    CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked()) continue;
    InvalidateShape(shape, true);
    CKVShape* replacement = nullptr;
    // Each shape gets the same pair of rectangles, so the shapes keep their places relative to one
    // another.
    shape->Resize(from, to, replacement);
    if (replacement && replacement != shape) {
      // Resize may answer with a different shape. Selection and layer must both take it, and the
      // local pointer follows so that the final repaint uses the new one.
      selection.SetAt(at, replacement);
      layer->ReplaceShape(shape, replacement);
      replacement->UpdateMeasureLabel(this);
      shape = replacement;
    } else {
      shape->UpdateMeasureLabel(this);
    }
    InvalidateShape(shape, true);
  }
  if (!PropagateSelectionLinks(true)) {
    RefuseWithSnapshot(IDS_TIED_TO_LOCKED);
    return;
  }
  if (!doc->FitPagesToDrawing(false)) {
    RefuseWithSnapshot(IDS_RESIZE_BEYOND_DOCUMENT);
    return;
  }
  CommitUndo(contract ? 566 : 567);
  editCoordinatesShape = nullptr;
  doc->SetModifiedFlag(TRUE);
  if (m_hWnd) Invalidate(TRUE);
}

// ---- the editing dialogs' commands ----

namespace {
// Null until SetEditCommandDialogs is called; until then the commands that ask through it do
// nothing.
CEditCommandDialogs* g_editDialogs = nullptr;

// A step of the dialogs: a distance and an angle (90 upward on the screen), or an offset.
LongPoint DialogStep(int mode, Fixed a, Fixed b) {
  if (mode == 1) return LongPoint(a, b);
  const double d = a.Raw() / 65536.0, radians = b.Raw() / 65536.0 * 3.14159265358979323846 / 180.0;
  // Screen y grows downward, hence the minus sign: distance 10 at angle 90 gives (0, -10).
  return LongPoint(Fixed(d * std::cos(radians)), Fixed(-d * std::sin(radians)));
}

// Multiplies the whole step at once, so rounding does not build up from copy to copy: 1.5 times 3
// is 4.5.
Fixed Times(Fixed v, int k) { return Fixed::FromRaw(static_cast<std::int32_t>(std::llround(static_cast<double>(v.Raw()) * k))); }
}  // namespace

void SetEditCommandDialogs(CEditCommandDialogs* dialogs) { g_editDialogs = dialogs; }
CEditCommandDialogs* GetEditCommandDialogs() { return g_editDialogs; }

// Adds the copy to the drawing and extends the selection, together with the copy's area label if
// it has one. Callers that walk the selection must therefore work from a list taken beforehand.
void CVellaraView::AddCopyToSelection(CKVShape* copy) {
  GetDocument()->AddShape(copy, nullptr);
  selection.AddTail(copy);
  if (CKVShape* label = copy->GetAreaLabel()) selection.AddTail(label);
  InvalidateShape(copy, true);
  ResetMoveStep();
  SendFillToAttributePane();
}

void CVellaraView::OnLinearDuplicate() {
  LinearDupSettings settings;
  if (!g_editDialogs || !g_editDialogs->AskLinearDuplicate(this, settings)) return;
  LinearDuplicate(settings);
}

// Lays the selection out in a grid in which the original counts as the first place: 3 copies and 2
// rows make 6 places and 5 new shapes for each selected shape.
void CVellaraView::LinearDuplicate(const LinearDupSettings& s) {
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  SaveUndo(507);
  if (!layer) return;
  const int n = std::max(1, s.copies), m = s.twoDirections ? std::max(1, s.rows) : 1;
  if (n * m == 1) return;
  const LongPoint step = DialogStep(s.firstMode, s.firstA, s.firstB);
  const LongPoint rowStep = s.twoDirections ? DialogStep(s.secondMode, s.secondA, s.secondB) : LongPoint();
  CObList ordered;
  for (POSITION pos = selection.GetHeadPosition(); pos;) ordered.AddTail(selection.GetNext(pos));
  // The order of adding then follows the layer and not the order in which shapes were selected.
  layer->SortByLayerOrder(ordered, false);
  for (POSITION pos = ordered.GetHeadPosition(); pos;) {
    auto* shape = static_cast<CKVShape*>(ordered.GetNext(pos));
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j) {
        if (i == 0 && j == 0) continue;
        CKVShape* copy = shape->Clone();
        if (!copy) continue;
        copy->SetLocked(false);
        // Measured from the original: with steps (10, 0) and (0, 5), column 2 of row 1 moves by
        // (20, 5).
        copy->Offset(LongPoint(Times(step.x, j) + Times(rowStep.x, i), Times(step.y, j) + Times(rowStep.y, i)));
        AddCopyToSelection(copy);
      }
  }
  doc->FitPagesToDrawing(true);
}

void CVellaraView::OnCircularDuplicate() {
  CircularDupSettings settings;
  if (!g_editDialogs || !g_editDialogs->AskCircularDuplicate(this, settings)) return;
  if (settings.pickCentre) {
    CViewToolFactory* tools = GetViewToolFactory();
    std::unique_ptr<CViewSketcher> sketcher = tools ? tools->CreateSketcher(ID_EDIT_CIRCULAR_DUPLICATE, SketcherArgs{}) : nullptr;
    if (!sketcher || !m_hWnd) return;
    CRect clip;
    GetDrawingClipRect(clip);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const CPoint origin = DeviceOrigin();
    // The cursor is passed with the device origin added, not as a plain client point. If tracking
    // is given up, nothing is duplicated.
    if (!sketcher->Track(this, POINT{cursor.x + origin.x, cursor.y + origin.y}, clip, 0)) return;
    settings.centre = sketcher->GetResultPoint();
  }
  CircularDuplicate(settings);
}

void CVellaraView::CircularDuplicate(const CircularDupSettings& s) {
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  SaveUndo(507);
  if (!layer) return;
  const int n = std::max(1, s.copies), m = std::max(1, s.rings);
  if (n * m == 1) return;
  double step = s.angle.Raw() / 65536.0;
  // A full turn is divided by n, since a last copy at 360 would cover the first: 4 copies stand 90
  // apart. Any other arc is divided by n - 1 so that the last copy reaches its end: 90 over 4
  // copies gives 30.
  if (!s.angleBetweenCopies && n > 1) step = s.angle == Fixed(360) ? step / n : step / (n - 1);
  CObList ordered;
  for (POSITION pos = selection.GetHeadPosition(); pos;) ordered.AddTail(selection.GetNext(pos));
  layer->SortByLayerOrder(ordered, false);
  for (POSITION pos = ordered.GetHeadPosition(); pos;) {
    auto* shape = static_cast<CKVShape*>(ordered.GetNext(pos));
    for (int i = 0; i < m; ++i) {
      // Each ring starts further round: with a ring angle of 15, ring 2 starts at 30 degrees.
      const double start = s.ringAngle.Raw() / 65536.0 * i;
      const double distance = s.radialStep.Raw() / 65536.0 * i;
      for (int j = 0; j < n; ++j) {
        if (i == 0 && j == 0) continue;
        CKVShape* copy = shape->Clone();
        if (!copy) continue;
        copy->SetLocked(false);
        const Fixed angle(start + j * step);
        const LongPoint reference = s.byDatum ? copy->GetDatum() : copy->GetExtent().CenterPoint();
        const LongPoint turned = RotatePoint(reference, angle, s.centre);
        // Only the reference point is turned about the centre and the copy is shifted after it, so
        // the copy stays upright unless rotateCopies turns it about that new point.
        copy->Offset(turned - reference);
        if (s.rotateCopies) {
          copy->Rotate(angle, CKVShape::pivotPoint, turned);
          copy->UpdateDimStr(&mapper);
          copy->UpdateMeasureLabel(this);
        }
        if (distance != 0) {
          const double vx = (turned - s.centre).x.Raw(), vy = (turned - s.centre).y.Raw();
          const double length = std::sqrt(vx * vx + vy * vy);
          if (length > 0)
            copy->Offset(LongPoint(Fixed::FromRaw(static_cast<std::int32_t>(vx * distance / length)),
                                   Fixed::FromRaw(static_cast<std::int32_t>(vy * distance / length))));
        }
        AddCopyToSelection(copy);
      }
    }
  }
  doc->FitPagesToDrawing(true);
}

void CVellaraView::OnEditMove() {
  LongPoint position;
  if (!GetSelectionPosition(position) || !g_editDialogs) return;
  MoveObjectSettings settings;
  if (!g_editDialogs->AskMoveObject(this, position, settings)) return;
  // A negative target layer stands for the active one; MoveSelection itself would refuse it.
  const int layer = settings.targetLayer < 0 ? static_cast<int>(GetDocument()->m_nActiveLayer) : settings.targetLayer;
  MoveSelection(settings.offset, settings.asCopy, layer);
  editCoordinatesShape = nullptr;
}

void CVellaraView::OnEditExpand() {
  // The factors stay between uses for the length of the run, as the dialog keeps them.
  static double fx = 1.5, fy = 1.5;
  if (!g_editDialogs || !g_editDialogs->AskContractExpand(this, false, fx, fy)) return;
  ExpandContractSelection(fx, fy, false);
}

void CVellaraView::OnEditContract() {
  // A pair separate from the one in OnEditExpand, so each command remembers its own factors.
  static double fx = 1.5, fy = 1.5;
  if (!g_editDialogs || !g_editDialogs->AskContractExpand(this, true, fx, fy)) return;
  ExpandContractSelection(fx, fy, true);
}
