// The drawing view's left button: where a press goes (the in-place editor, the rulers, the
// armed command tool, the palette tool), what each tool makes of it, and the arrow tool's
// select, move and resize.

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <memory>

#include "dimensions/KVAssocDim.h"
#include "dimensions/KVCenterDim.h"
#include "dimensions/KVDimStr.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/GeometryUtils.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/Dialog.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/afx/Wnd.h"
#include "render/PickedAttributes.h"
#include "platform/afx/PaintDC.h"
#include "render/GDI.h"
#include "view/ViewFrame.h"
#include "resources/ViewToolIds.h"
#include "shapes/ArcEdge.h"
#include "shapes/Edge.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVCircle.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVShape.h"
#include "shapes/KVText.h"
#include "shapes/ResizeValues.h"
#include "view/VellaraView.h"

namespace {

bool AltDown() { return (::GetKeyState(VK_MENU) & 0x8000) != 0; }
bool CtrlDown() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool ShiftDown() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// Wrong picks.
constexpr UINT kNeedsLineOrArc = 6101;
constexpr UINT kNeedsEdge = 6102;
constexpr UINT kNeedsCircleOrArc = 6104;
constexpr UINT kNeedsRadial = 6105;
constexpr UINT kNeedsStraightEdges = 6106;
constexpr UINT kExtrusionOffEdge = 6107;
constexpr UINT kNeedsCircle = 6108;
constexpr UINT kNeedsArc = 6109;
constexpr UINT kNeedsStraightLineEdges = 6110;
// Refusals.
constexpr UINT kTiedToLocked = 6118;
// Prompts.
constexpr UINT kPromptSecondPoint = 683;
constexpr UINT kPromptNextPoint = 684;
constexpr UINT kPromptClickObject = 686;
constexpr UINT kPromptClickArc = 689;
constexpr UINT kPromptClickCircle = 690;
constexpr UINT kPromptLineOrArc = 691;
constexpr UINT kPromptLineOrEdge = 692;
constexpr UINT kPromptCircleOrArc = 695;
constexpr UINT kPromptFirstCircleOrArc = 696;
// The attribute applicator's cursors: a locked shape, nothing under the press.
constexpr UINT kCursorLocked = 204;
constexpr UINT kCursorNothing = 206;
// The title of the Edit Coordinates bar's position fields.
constexpr UINT kPositionFieldsTitle = 639;

// An edge the view picked, deleted when its gesture is over.
using EdgeHolder = std::unique_ptr<CEdge>;

// Accepts null, which lets callers test a failed pick and a curved edge in one go.
bool IsStraight(const CEdge* edge) { return edge && edge->m_nKind == CEdge::kindLine; }

bool IsCircularArc(const CEdge* edge) {
  // The kind is tested before the cast, so a null edge or one of another kind ends as a null arc
  // and the answer is false.
  const auto* arc = edge && edge->m_nKind == CEdge::kindArc ? dynamic_cast<const CArcEdge*>(edge) : nullptr;
  return arc && arc->IsCircular();
}

bool IsCircular(const CKVShape* shape) {
  // Equal radii are what count, so an ellipse fails although it is radial. Null gives false.
  return shape && shape->IsRadial() && shape->GetRadii().x == shape->GetRadii().y;
}

// The point of a rectangle nearest to p (edges included).
LongPoint ClampInto(LongPoint p, const LongRect& r) {
  // std::clamp requires the lower bound not to exceed the upper one, so the rectangle must be
  // normalized.
  p.x = std::clamp(p.x, r.left, r.right);
  p.y = std::clamp(p.y, r.top, r.bottom);
  return p;
}

}  // namespace

// Adds the scroll origin: with the view scrolled to (300, 0), client point (10, 20) becomes (310,
// 20). Hit tests and sketchers take this device point, while the rulers and the clip rectangle are
// tested with the client point.
CPoint CVellaraView::ClientToDevice(POINT client) { return CPoint(client) + DeviceOrigin(); }

CKVShape* CVellaraView::PickShape(CPoint device, bool intoGroups) {
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  // Searches the active layer alone and gives null without one, so callers have to expect null
  // even over visible shapes. The hide-text setting is passed on to the search.
  return layer ? layer->FindShapeAt(device, &mapper, doc->m_bHideText, intoGroups, nullptr) : nullptr;
}

LongPoint CVellaraView::SnappedClick(CPoint device) {
  LongPoint p = mapper.FromDevicePoint(device);
  // Ctrl suspends all snapping for this click. Otherwise a nearby vertex wins over the grid, and
  // the grid is tried only in snap mode 2.
  if (CtrlDown()) return p;
  if (GetDocument()->m_bSnapToObject && SnapToNearbyVertex(p)) return p;
  if (snapMode == 2) SnapToGridPoint(p);
  return p;
}

std::unique_ptr<CViewSketcher> CVellaraView::MakeSketcher(UINT toolId, const SketcherArgs& args) {
  CViewToolFactory* tools = GetViewToolFactory();
  // Null when there is no factory. TrackTool accepts that, but code that uses the sketcher's
  // results must check first.
  return tools ? tools->CreateSketcher(toolId, args) : nullptr;
}

bool CVellaraView::TrackTool(CViewSketcher* sketcher, CPoint device, UINT trackFlags) {
  // False covers two cases. Without a sketcher the current tool stays, while a gesture that ended
  // without a result has already gone back to the arrow tool.
  if (!sketcher) return false;
  CRect clip;
  GetDrawingClipRect(clip);
  if (sketcher->Track(this, device, clip, trackFlags)) return true;
  ReturnToArrowTool();
  return false;
}

// ---- the press ----

void CVellaraView::OnLButtonDown(UINT flags, CPoint point) {
  const CPoint device = ClientToDevice(point);
  // The in-place editor takes the presses inside its box; any other press ends the editing.
  if (editingText) {
    if (inplaceEdit.BoxContains(device)) {
      inplaceEdit.ButtonDown(device);
      return;
    }
    // The press is not used up by ending the edit; it goes on to the rulers and tools below.
    EndTextEditing();
  }
  // The rulers come before the clip test, and a press they take goes no further.
  if (GetDocument()->m_bShowRulers && ClickRuler(point)) return;
  CRect clip;
  GetDrawingClipRect(clip);
  if (!clip.PtInRect(point)) return;
  if (commandTool != 0) {
    CommandToolClick(flags, device);
    return;
  }
  // Stored before the palette tool runs because DatumToolClick reads its position from here.
  // Presses for a command tool return above and leave it alone.
  lastClickPoint = device;
  PaletteToolClick(flags, device);
}

void CVellaraView::OnLButtonDblClk(UINT, CPoint point) {
  if (!editingText) return;
  const CPoint device = ClientToDevice(point);
  // A double click matters only to the editor, and only inside its box.
  if (inplaceEdit.BoxContains(device)) inplaceEdit.ButtonDoubleClick(device);
}

void CVellaraView::RepeatedPasteClick(CPoint device) {
  if (!repeatedPasteData) return;
  // Recorded before the insertion, so a paste that breaks off halfway can still be undone.
  SaveUndo(0);
  DeselectAll();
  try {
    InsertShapeList(repeatedPasteData, repeatedPasteUnscaled != 0, &device, false);
  } catch (CException* e) {
    // A damaged block inserts nothing further; the step recorded stays undoable.
    e->Delete();
    ::MessageBeep(MB_ICONERROR);
    return;
  }
  GetDocument()->FitPagesToDrawing(true);
}

void CVellaraView::StartPickShape(IShapeSelectedNotify* target) {
  // The pointer is kept as it is until a shape is clicked, so the target must live until then.
  pickTarget = target;
  StartCommandTool(41172, 0, 0);
}

// ---- command tools ----

void CVellaraView::CommandToolClick(UINT flags, CPoint device) {
  CVellaraDoc* doc = GetDocument();
  switch (commandTool) {
    case 41101:
      // The pan ends the command tool itself, unless Space still holds the hand.
      PanByDrag();
      break;
    case 41154:
      ExtendClick(device);
      break;
    case 41156:
      ClickFilletCandidate(mapper.FromDevicePoint(device));
      break;
    case 41157: {
      auto* line = dynamic_cast<CKVLineShape*>(PickShape(device, false));
      if (!line) break;
      // Adds to the selection rather than replacing it, so the first line is still selected when
      // the second is clicked.
      SelectShape(line, true, false);
      // One line waits for the second; with both the chamfer runs.
      if (selection.GetCount() == 1) break;
      // The tool is ended before its command is sent again, so the command starts with two lines
      // selected and no tool armed.
      EndCommandTool();
      SendMessage(WM_COMMAND, 41157);
      break;
    }
    case 41158:
      MirrorClick(device);
      break;
    case 41159:
    case 41160:
      SaveUndo(0);
      EndCommandTool();
      break;
    case 41162:
      // The picked shape is the reference; a click on empty paper waits for one.
      if (CKVShape* reference = PickShape(device, AltDown())) {
        EndCommandTool();
        AlignToShape(reference);
      }
      break;
    case 41163: {
      const LongPoint target = SnappedClick(device);
      EndCommandTool();
      AlignSelection(&target);
      break;
    }
    case 41164: {
      // The snapshot comes before the deselection and the drag, so a refusal can bring back both
      // the positions and the state before the gesture.
      PrepareUndo();
      DeselectFiltered(1);
      SketcherArgs args;
      args.alt = AltDown();
      snapMode = 2;
      std::unique_ptr<CViewSketcher> sketcher = MakeSketcher(41164, args);
      if (!TrackTool(sketcher.get(), device)) {
        DropPendingSnapshot();
        // TrackTool does not put the tool away when there was no sketcher, so it is ended here for
        // both kinds of failure.
        EndCommandTool();
        break;
      }
      if (PropagateSelectionLinks(false)) {
        CommitUndo(542);
        ForgetEditCoordinatesShape();
        EndCommandTool();
      } else {
        // Links that cannot follow take the shapes back to the snapshot. The command tool is not
        // ended on this path, so the next click tries again.
        if (pendingSnapshot) RestoreSnapshot(*pendingSnapshot);
        DropPendingSnapshot();
        AfxMessageBox(kTiedToLocked, MB_OK);
      }
      break;
    }
    case 41169: {
      CViewSketcher* sketcher = keptLineDimSketcher.get();
      // The same sketcher object carries the chain from click to click. It is armed again while it
      // wants more points; a cancelled drag or a finished chain falls through and frees it.
      if (sketcher && TrackTool(sketcher, device) && sketcher->ContinuesChain()) {
        StartCommandTool(41169, kPromptNextPoint, 2);
        break;
      }
      keptLineDimSketcher.reset();
      EndCommandTool();
      break;
    }
    case 41171: {
      int chosen = -1;
      // The loop does not stop at the first hit, so the last visible layer with a shape here wins:
      // hits on layers 0 and 3 give 3.
      for (int i = 0; i < doc->GetLayerCount(); ++i) {
        CLayer* layer = doc->GetLayer(i);
        if (layer->m_bHidden) continue;
        if (layer->FindShapeAt(device, &mapper, doc->m_bHideText, false, nullptr)) chosen = i;
      }
      if (chosen >= 0 && doc->SetActiveLayer(chosen)) doc->DocumentChanged();
      EndCommandTool();
      break;
    }
    case 41172: {
      CKVShape* shape = PickShape(device, false);
      // A click on nothing keeps the tool armed and the target waiting.
      if (!shape) break;
      IShapeSelectedNotify* target = pickTarget;
      // The target is copied and cleared, and the tool ended, before the callback, so a target
      // that starts another pick from OnShapeSelected does not have it wiped out here.
      pickTarget = nullptr;
      EndCommandTool();
      if (target) target->OnShapeSelected(shape);
      break;
    }
    case 41173: {
      CKVShape* shape = editCoordinatesShape;
      const int handle = shape ? shape->FindHandleAt2(device, &mapper) : -1;
      const ResizeField* table = shape ? shape->GetResizeFieldTable() : nullptr;
      // The values are read for the clicked handle, and only when the shape's table is the
      // position one. A click elsewhere leaves the bar as it was and still ends the tool.
      if (handle >= 0 && table && table->stringId == static_cast<LONG>(kPositionFieldsTitle)) shape->GetResizeValues(editCoordinatesValues, handle);
      ReturnToArrowTool();
      break;
    }
    default:
      EndCommandTool();
      break;
  }
  (void)flags;
}

void CVellaraView::ExtendClick(CPoint device) {
  LongPoint from, to;
  // The boundary comes either from a line drawn here or, in state 0, from a straight edge that is
  // clicked. Both end in the same two points for ExtendToBoundary.
  if (extendState != 0) {
    std::unique_ptr<CViewSketcher> sketcher = MakeSketcher(41154, SketcherArgs{});
    if (!sketcher) return;
    if (!TrackTool(sketcher.get(), device)) {
      EndCommandTool();
      return;
    }
    sketcher->GetResultLine(from, to);
  } else {
    CKVShape* shape = PickShape(device, true);
    EdgeHolder boundary(shape ? shape->FindEdgeAt(device, &mapper) : nullptr);
    // Nothing under the click, or a curved edge: the tool waits for another click.
    if (!IsStraight(boundary.get())) return;
    // The end points are copied out, since the picked edge is deleted when this block ends.
    from = boundary->m_ptStart;
    to = boundary->m_ptEnd;
  }
  ExtendToBoundary(from, to);
  EndCommandTool();
}

void CVellaraView::MirrorClick(CPoint device) {
  std::unique_ptr<CViewSketcher> sketcher = MakeSketcher(41158, SketcherArgs{});
  if (!sketcher) {
    EndCommandTool();
    return;
  }
  // A cancelled line has already returned to the arrow tool and nothing has been recorded yet, so
  // there is nothing to undo.
  if (!TrackTool(sketcher.get(), device)) return;
  LongPoint a, b;
  sketcher->GetResultLine(a, b);
  CVellaraDoc* doc = GetDocument();
  // Links that cannot follow refuse the whole gesture, as every other move of the selection.
  PrepareUndo();
  DeselectFiltered(1);
  const bool copies = GetMirrorChoice() == 1;
  bool linksOk = true;
  CShapeList mirrored;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (copies) {
      // When copies are wanted, the clone takes the original's place for the rest of the loop, and
      // the original stays where it was.
      shape = static_cast<CKVShape*>(shape->Clone());
      doc->AddShape(shape, nullptr);
    }
    InvalidateShape(shape, true);
    shape->Mirror(a, b);
    shape->UpdateDimStr(&mapper);
    shape->UpdateMeasureLabel(this);
    InvalidateShape(shape, true);
    mirrored.AddTail(shape);
  }
  // Links are followed in a second pass, once every shape has been mirrored, so they are judged
  // against final positions. The first refusal stops the pass and leads to the restore below.
  for (POSITION pos = mirrored.GetHeadPosition(); pos && linksOk;) linksOk = PropagateShapeLinks(mirrored.GetNext(pos));
  if (linksOk) {
    CommitUndo(560);
    doc->SetModifiedFlag(TRUE);
    ForgetEditCoordinatesShape();
  } else {
    if (pendingSnapshot) RestoreSnapshot(*pendingSnapshot);
    DropPendingSnapshot();
    AfxMessageBox(kTiedToLocked, MB_OK);
  }
  EndCommandTool();
}

// ---- palette tools ----

void CVellaraView::PaletteToolClick(UINT flags, CPoint device) {
  CVellaraDoc* doc = GetDocument();
  const bool alt = AltDown();
  const int tool = paletteTool;
  SketcherArgs args;
  args.alt = alt;
  args.point = mapper.FromDevicePoint(device);

  // The picking tools: a shape (and an edge of it) under the press, or a wrong pick.
  CKVShape* shape = nullptr;
  EdgeHolder edge;
  UINT prompt = 0;
  UINT trackFlags = 0;
  // Sets shape and edge together, so after a miss both are null, and an edge from no shape cannot
  // occur.
  const auto pickEdge = [&](bool intoGroups) {
    shape = PickShape(device, intoGroups);
    edge.reset(shape ? shape->FindEdgeAt(device, &mapper) : nullptr);
  };
  switch (tool) {
    case 41000:
      ArrowToolClick(flags, device);
      return;
    case 41001: {
      const INT_PTR count = selection.GetCount();
      // Only a lone shape has a rotation to start from; several shapes start at zero.
      args.angle = count == 1 ? selection.GetHead()->GetRotation() : Fixed();
      args.alt = !alt;  // the rotate tool is told whether Alt is up
      LongRect united;
      bool first = true, pivot = false;
      for (POSITION pos = selection.GetHeadPosition(); pos;) {
        CKVShape* s = selection.GetNext(pos);
        const LongRect& e = s->GetExtent();
        // The first extent is taken whole, because joining it to the empty starting rectangle
        // would drag the origin into the union. Extents from 10 to 20 and from 30 to 50 give 10 to
        // 50, with the pivot halfway at 30.
        united = first ? e : LongRect(std::min(united.left, e.left), std::min(united.top, e.top), std::max(united.right, e.right),
                                      std::max(united.bottom, e.bottom));
        first = false;
        // One dimension that can move with the selection is enough to hand the tool a pivot.
        if (dynamic_cast<CKVAssocDim*>(s) && CanMoveWithSelection(s)) pivot = true;
      }
      args.hasPivot = pivot;
      args.pivot = united.CenterPoint();
      trackFlags = 3;
      break;
    }
    case 41002:
    case 41003:
      TrackMarquee(device, tool == 41003, false);
      return;
    case 41010:
      shape = PickShape(device, true);
      if (!shape) {
        mistakeCounter.Report(kNeedsLineOrArc);
        return;
      }
      // A shape with a single edge needs no search: a press anywhere that hits the shape picks
      // that edge.
      edge.reset(shape->GetNumEdges() == 1 ? shape->CreateEdge(0) : shape->FindEdgeAt(device, &mapper));
      if (!edge) {
        mistakeCounter.Report(kNeedsEdge);
        return;
      }
      // Bezier edges and elliptical arcs are turned away here, since neither is straight or
      // circular.
      if (!IsStraight(edge.get()) && !IsCircularArc(edge.get())) {
        mistakeCounter.Report(kNeedsLineOrArc);
        return;
      }
      prompt = kPromptLineOrArc;
      break;
    case 41011:
      pickEdge(true);
      if (!shape || (edge && edge->m_nKind == CEdge::kindBezier)) {
        mistakeCounter.Report(kNeedsLineOrArc);
        return;
      }
      if (!edge) {
        AfxMessageBox(kNeedsEdge, MB_OK);
        return;
      }
      prompt = kPromptLineOrArc;
      break;
    case 41012:
      pickEdge(true);
      if (!edge) {
        mistakeCounter.Report(kNeedsLineOrArc);
        return;
      }
      prompt = kPromptLineOrArc;
      break;
    case 41013:
      shape = PickShape(device, false);
      if (!shape) return;
      prompt = kPromptClickObject;
      break;
    case 41014:
    case 41015:
      shape = PickShape(device, true);
      // Also catches a press on nothing, as IsCircular gives false for null.
      if (!IsCircular(shape)) {
        mistakeCounter.Report(kNeedsCircleOrArc);
        return;
      }
      prompt = tool == 41014 ? kPromptCircleOrArc : kPromptFirstCircleOrArc;
      if (tool == 41015) trackFlags = 3;
      break;
    case 41016:
      pickEdge(true);
      if (!IsStraight(edge.get())) {
        mistakeCounter.Report(kNeedsStraightLineEdges);
        return;
      }
      prompt = kPromptLineOrEdge;
      break;
    case 41031:
      shape = PickShape(device, true);
      if (!dynamic_cast<CKVCircle*>(shape)) {
        mistakeCounter.Report(kNeedsCircle);
        return;
      }
      prompt = kPromptClickCircle;
      break;
    case 41035: {
      shape = PickShape(device, true);
      auto* arc = dynamic_cast<CKVArcShape*>(shape);
      if (!arc || arc->GetMethod() == CKVArcShape::methodElliptical) {
        mistakeCounter.Report(kNeedsArc);
        return;
      }
      prompt = kPromptClickArc;
      break;
    }
    case 41045:
    case 41046:
      ExtrudeClick(device);
      return;
    case 41049:
      if (alt) {
        ReturnToArrowTool();
        return;
      }
      MarkerClick();
      return;
    case 41050:
      if (alt) {
        ReturnToArrowTool();
        return;
      }
      Paste(false, &device);
      return;
    case 41051:
      DatumToolClick();
      return;
    case 41052: {
      // With text hidden the user could not see what is typed, so the tool is put away.
      if (doc->m_bHideText) {
        ReturnToArrowTool();
        return;
      }
      auto* text = dynamic_cast<CKVText*>(PickShape(device, false));
      // A press on unlocked text edits it and is passed on to place the caret. Locked text or
      // empty paper goes on to the sketcher below, with shape still null.
      if (text && !text->IsLocked()) {
        DeselectAll();
        SelectShape(text, false, false);
        StartTextEditing(text);
        if (editingText) inplaceEdit.ButtonDown(device);
        return;
      }
      break;
    }
    case 41101:
      PanByDrag();
      return;
    case 41102:
      AttributeApplicatorClick(device);
      return;
    case 41103:
      ZoomToolClick(device);
      return;
    case 41104:
    case 41105:
    case 41106:
      LinearDimensionClick(tool - 41104, nullptr, device);
      return;
    case 41107:
      pickEdge(true);
      if (!IsStraight(edge.get())) {
        mistakeCounter.Report(kNeedsEdge);
        return;
      }
      mistakeCounter.Reset();
      LinearDimensionClick(3, edge.get(), device);
      // If the dimension went on as a chain, the command tool now owns the snapping and the
      // prompt; they are reset only when it did not.
      if (commandTool != 41169) {
        snapMode = 0;
        SetCursorPrompt(kPromptLineOrEdge);
      }
      return;
    case 41108:
    case 41109:
      shape = PickShape(device, true);
      if (!shape || !shape->IsRadial()) {
        mistakeCounter.Report(kNeedsRadial);
        return;
      }
      mistakeCounter.Reset();
      args.shape = shape;
      // Grid snapping is on just for this drag; mode 0 is put back whether or not a dimension came
      // out of it.
      snapMode = 2;
      {
        std::unique_ptr<CViewSketcher> sketcher = MakeSketcher(tool, args);
        TrackTool(sketcher.get(), device);
      }
      snapMode = 0;
      return;
    case 41110:
      shape = PickShape(device, true);
      if (!shape || !shape->IsRadial()) {
        mistakeCounter.Report(kNeedsCircleOrArc);
        return;
      }
      mistakeCounter.Reset();
      CentreMarkClick(shape);
      return;
    case 41111:
      pickEdge(true);
      if (!IsStraight(edge.get())) {
        mistakeCounter.Report(kNeedsEdge);
        return;
      }
      trackFlags = 2;
      break;
    case 41112:
      HandleToolClick(flags, device);
      return;
    case 41170:
      RepeatedPasteClick(device);
      return;
    default:
      // Other tools in this range need no pick and go straight to their sketcher. Numbers outside
      // it do nothing.
      if (tool < 41004 || tool > 41048) return;
      break;
  }
  // A good pick starts the row of wrong picks again.
  if (shape) mistakeCounter.Reset();
  args.shape = shape;
  args.edge = edge.get();
  // The arguments carry a bare pointer to the edge. The sketcher is declared after the edge and so
  // destroyed before it, an order to keep when moving these lines.
  std::unique_ptr<CViewSketcher> sketcher = MakeSketcher(tool, args);
  TrackTool(sketcher.get(), device, trackFlags);
  if (prompt) SetCursorPrompt(prompt);
}

void CVellaraView::AttributeApplicatorClick(CPoint device) {
  IViewFrame* frame = GetViewFrame();
  CKVShape* shape = PickShape(device, true);
  if (AltDown()) {
    // Alt lifts the shape's attributes; Alt on nothing puts the tool away.
    if (!shape) ReturnToArrowTool();
    else if (frame) frame->PickUpAttributes(shape);
    return;
  }
  if (!shape || shape->IsLocked()) {
    // A moment of the refusing cursor.
    ::SetCursor(::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(shape ? kCursorLocked : kCursorNothing)));
    if (!shape) ::Sleep(300);
    return;
  }
  const PickedAttributes* held = frame ? frame->GetPickedAttributes() : nullptr;
  if (!held) return;
  // With Shift the attribute options dialog chooses what applies; Cancel stops.
  PickedAttributes copy = *held;
  if ((::GetKeyState(VK_SHIFT) & 0x8000) && !frame->AskAttributeOptions(GetDocument(), copy, 1)) return;
  // Recorded after the dialog, so Cancel leaves no empty undo step.
  SaveUndo(564);
  ApplyPickedAttributes(shape, copy);
}

void CVellaraView::ExtrudeClick(CPoint device) {
  CVellaraDoc* doc = GetDocument();
  CKVShape* shape = PickShape(device, false);
  if (!shape || shape->IsRadial()) {
    mistakeCounter.Report(kNeedsStraightEdges);
    return;
  }
  // A parallel shape cannot be extruded as it is. On OK it is selected first, because OnBreak is
  // given no shape, and the click ends there: extruding takes another press.
  if (shape->IsParallel()) {
    CDialog dialog(IDD_BREAK_PARALLEL, this);
    if (dialog.DoModal() == IDOK) {
      SelectShape(shape, false, false);
      OnBreak();
    }
    return;
  }
  EdgeHolder edge(shape->FindEdgeAt(device, &mapper));
  if (!IsStraight(edge.get())) {
    mistakeCounter.Report(kNeedsEdge);
    return;
  }
  // The edge is found with the raw press, but the position along it uses the snapped point.
  const LongPoint click = SnappedClick(device);
  LongPoint foot;
  if (!PerpendicularFoot(click, edge->m_ptStart, edge->m_ptEnd, foot)) return;
  // The extrusion is centred on the click, so half its width must fit on both sides. With a
  // default width of 8, a foot 3 from either end is refused and one exactly 4 away is accepted.
  const double half = doc->m_defaultParallelAttr.width.ToDouble() / 2;
  const auto distance = [](const LongPoint& a, const LongPoint& b) {
    const double dx = (a.x - b.x).ToDouble(), dy = (a.y - b.y).ToDouble();
    return std::sqrt(dx * dx + dy * dy);
  };
  if (distance(foot, edge->m_ptStart) < half || distance(foot, edge->m_ptEnd) < half) {
    mistakeCounter.Report(kExtrusionOffEdge);
    return;
  }
  mistakeCounter.Reset();
  SketcherArgs args;
  args.alt = AltDown();
  args.shape = shape;
  args.edge = edge.get();
  args.point = click;
  args.edgeEnd2 = edge->m_ptEnd;
  args.edgeEnd1 = edge->m_ptStart;
  std::unique_ptr<CViewSketcher> sketcher = MakeSketcher(paletteTool, args);
  TrackTool(sketcher.get(), device);
}

void CVellaraView::MarkerClick() {
  CVellaraDoc* doc = GetDocument();
  // Uses the last cursor point instead of the press, so the marker lands where the cursor feedback
  // stood.
  const LongPoint c = lastCursorPoint;
  // Extent and datum are set on each part before grouping, and again on the group, whose own
  // extent depends on its parts.
  const auto finish = [](CKVShape* s) {
    s->UpdateExtent();
    s->SetDatumIndex(-3);
    return s;
  };
  auto* circle = new CKVCircle(CKVCircle::methodCentreRadius);
  circle->SetShapePoint(0, c);
  circle->SetShapePoint(1, c + LongPoint(Fixed(9), Fixed()));
  PenModel ring;
  ring.kind = PenModel::kindColor;
  ring.color = 1;  // a plain RGB value, not a palette index
  ring.width = 2;
  circle->SetPenModel(ring);
  circle->SetFillModelRaw(FillModel());
  finish(circle);
  PenModel hair = ring;
  hair.width = 1;
  // Each hair runs 18 to both sides of the centre, 36 in all, so it reaches 9 past the ring of
  // radius 9.
  auto* across = new CKVLineShape(c - LongPoint(Fixed(18), Fixed()), c + LongPoint(Fixed(18), Fixed()), 0);
  auto* down = new CKVLineShape(c - LongPoint(Fixed(), Fixed(18)), c + LongPoint(Fixed(), Fixed(18)), 0);
  across->SetPenModel(hair);
  down->SetPenModel(hair);
  finish(across);
  finish(down);
  // The parts are not in the document yet, so the step recorded here still shows it without the
  // marker.
  SaveUndo(505);
  CObList parts;
  parts.AddTail(circle);
  parts.AddTail(across);
  parts.AddTail(down);
  auto* group = new CKVGroupShape(parts);
  group->UpdateExtent();
  group->SetDatumIndex(-3);
  doc->AddShape(group, nullptr);
  SelectShape(group, false, false);
}

void CVellaraView::CentreMarkClick(CKVShape* shape) {
  CVellaraDoc* doc = GetDocument();
  SaveUndo(505);
  const LongPoint radii = shape->GetRadii();
  auto* mark = new CKVCenterDim(doc->m_dimStandard, doc->m_dimFormats[0], shape->GetCentre(), radii.x, radii.y);
  // Turning a mark with equal radii would only tilt its lines, so the rotation is taken over for
  // ellipses alone.
  if (radii.x != radii.y) mark->SetRotation(shape->GetRotation());
  mark->UpdateDimStr(&mapper);
  mark->UpdateExtent();
  doc->AddShape(mark, nullptr);
  SelectShape(mark, false, false);
}

void CVellaraView::LinearDimensionClick(int kind, const CEdge* edge, CPoint device) {
  SketcherArgs args;
  args.alt = AltDown();
  args.chainMode = dimensionKindIndex;
  args.kind = kind;
  args.edge = edge;
  // Held in a member and not a local, because a chain goes on in later clicks through command tool
  // 41169. Kinds 0 to 2 give tools 41104 to 41106, and 3 or more gives 41107.
  keptLineDimSketcher = MakeSketcher(41104 + std::min(kind, 3), args);
  if (!keptLineDimSketcher) return;
  SetCursorPrompt(dimensionKindIndex != 0 ? kPromptNextPoint : kPromptSecondPoint);
  // Kind index 0 makes single dimensions: the drag finishes, nothing is armed, and the sketcher is
  // freed below.
  if (TrackTool(keptLineDimSketcher.get(), device) && dimensionKindIndex != 0) {
    StartCommandTool(41169, kPromptNextPoint, 2);
    return;
  }
  keptLineDimSketcher.reset();
}

// ---- the datum, zoom and handle tools ----

void CVellaraView::DatumToolClick() {
  if (AltDown() || selection.IsEmpty()) {
    ReturnToArrowTool();
    return;
  }
  CKVShape* shape = selection.GetHead();
  CRect extent = mapper.ToDeviceRect(shape->GetExtent());
  extent.NormalizeRect();
  // The press in device coordinates as OnLButtonDown stored it. A press outside the shape's extent
  // leaves the datum where it is.
  const CPoint at = lastClickPoint;
  if (at.x >= extent.left && at.x <= extent.right && at.y >= extent.top && at.y <= extent.bottom) {
    // Rounding to device pixels can let a press on the rim fall just outside the extent, so the
    // point is pulled back in.
    const LongPoint p = ClampInto(mapper.FromDevicePoint(at), shape->GetExtent());
    const Fixed two = mapper.FromDeviceLength(2), three = mapper.FromDeviceLength(3);
    // A box about five pixels wide around the press, converted to document units, so the catch
    // distance on screen is the same at each zoom.
    const LongRect around(p.x - two, p.y - two, p.x + three, p.y + three);
    LongPoint found;
    const int index = shape->FindShapePointInRect(found, around, 0);
    if (index < 0) {
      shape->SetDatum(p);
    } else {
      // The datum mark jumps to the shape's point and flashes there.
      CClientDC dc(this);
      const CPoint o = DeviceOrigin();
      // Inverts the pixels, so drawing the same cross twice restores them. LineTo leaves out its
      // last pixel, hence 5 against 4 for a cross reaching 4 pixels each way.
      const auto cross = [&](const LongPoint& d) {
        CPoint c = mapper.ToDevicePoint(d);
        c.Offset(-o.x, -o.y);
        CGDIROP notPen(&dc, R2_NOT);
        dc.MoveTo(c.x - 4, c.y - 4);
        dc.LineTo(c.x + 5, c.y + 5);
        dc.MoveTo(c.x + 4, c.y - 4);
        dc.LineTo(c.x - 5, c.y + 5);
      };
      cross(shape->GetDatum());
      shape->SetDatumIndex(static_cast<SHORT>(index));
      cross(shape->GetDatum());
      // With the first cross above, the new place is inverted five times over about 400 ms. Five
      // is odd, so the cross is left standing until the repaint requested below.
      for (int i = 0; i < 4; ++i) {
        ::Sleep(100);
        cross(shape->GetDatum());
      }
    }
  }
  InvalidateShape(shape, true);
  ForgetEditCoordinatesShape();
}

void CVellaraView::ZoomToolClick(CPoint device) {
  CVellaraDoc* doc = GetDocument();
  if (CtrlDown()) {
    ReturnToArrowTool();
    return;
  }
  // Runs after the zoom has changed, so the point is mapped at the new scale. With an 800 by 600
  // area and the point at (1000, 700), the view scrolls to (600, 400); negative results become 0.
  const auto centreOn = [&](const LongPoint& p) {
    SIZE area;
    GetDrawingAreaSize(area);
    CPoint next = mapper.ToDevicePoint(p);
    next.Offset(-area.cx / 2, -area.cy / 2);
    ScrollToDocPosition(std::max<int>(0, next.x), std::max<int>(0, next.y));
  };
  if (AltDown()) {
    if (doc->m_nZoomExponent <= CVellaraDoc::kMinZoomExponent) {
      ::MessageBeep(MB_OK);
      return;
    }
    // Waits for the button to come up before zooming. The outcome is ignored, and without such a
    // sketcher the zoom simply happens at once.
    std::unique_ptr<CViewSketcher> wait = MakeSketcher(kReleaseSketcher, SketcherArgs{});
    if (wait) {
      CRect clip;
      GetDrawingClipRect(clip);
      wait->Track(this, device, clip, 3);
    }
    SaveUndo(0);
    // Converted before the zoom changes, because afterwards the same device position would stand
    // for another place in the drawing.
    const LongPoint p = mapper.FromDevicePoint(device);
    const CPoint o = DeviceOrigin();
    doc->ChangeZoom(0.5, -1, o.x, o.y);
    centreOn(p);
    return;
  }
  if (doc->m_nZoomExponent >= doc->m_nMaxZoomExponent) {
    ::MessageBeep(MB_OK);
    return;
  }
  SketcherArgs args;
  args.exponentStep = 1;
  args.factorMultiplier = 2.0;
  std::unique_ptr<CViewSketcher> sketcher = MakeSketcher(41103, args);
  // Without a zoom sketcher the release sketcher still waits for the button.
  if (!sketcher) sketcher = MakeSketcher(kReleaseSketcher, SketcherArgs{});
  if (!sketcher) return;
  CRect clip;
  GetDrawingClipRect(clip);
  if (!sketcher->Track(this, device, clip, 3)) return;
  SaveUndo(0);
  const CPoint o = DeviceOrigin();
  const CRect rect = sketcher->GetResultRect();
  // An empty rectangle means a click without a drag, which falls through to doubling the zoom
  // around the press.
  if (rect.Width() > 0 && rect.Height() > 0) {
    // The dragged rectangle fills the window: its top-left becomes the view's.
    const LongPoint p = mapper.FromDevicePoint(rect.TopLeft());
    doc->ChangeZoom(sketcher->GetResultFactor(), sketcher->GetResultExponentStep(), o.x, o.y);
    const CPoint next = mapper.ToDevicePoint(p);
    ScrollToDocPosition(std::max<int>(0, next.x), std::max<int>(0, next.y));
    return;
  }
  const LongPoint p = mapper.FromDevicePoint(device);
  doc->ChangeZoom(2.0, 1, o.x, o.y);
  centreOn(p);
}

void CVellaraView::HandleToolClick(UINT flags, CPoint device) {
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  // The tool works on the shape under the press, selecting it first. A miss ends here before
  // anything is recorded.
  if (!layer || !SelectAtPoint(device, false) || selection.IsEmpty()) return;
  CKVShape* shape = selection.GetHead();
  if (shape->IsLocked()) return;
  CLinkVertexList& links = layer->m_links;
  // The replacement takes the shape's links, label, selection entry and layer entry.
  const auto takePlace = [&](CKVShape* replacement) {
    links.ReplaceShape(shape, replacement);
    // The label is detached before it is handed over. If the replacement cannot have an area, it
    // goes back to the old shape and is hidden through the usual route, which deals with the label
    // as when the user hides it.
    if (CKVDimStr* label = shape->GetAreaLabel() ? shape->DetachAreaLabel() : nullptr) {
      if (replacement->CanHaveArea()) {
        replacement->SetAreaLabel(label);
      } else {
        shape->SetAreaLabel(label);
        shape->ShowAreaLabel(false, this);
      }
    }
    // Deselected while it is still in the layer; the replacement then goes to the head of the
    // selection, where the tools look for their shape.
    DeselectShape(shape, false);
    layer->ReplaceShape(shape, replacement);
    selection.AddHead(replacement);
    replacement->UpdateMeasureLabel(this);
  };
  if (AltDown()) {
    if (!shape->CanDeleteVertex()) return;
    const int handle = shape->FindHandleAt(device, &mapper);
    if (handle < 0) return;
    SaveUndo(523);
    InvalidateShape(shape, true);
    CKVShape* replacement = nullptr;
    shape->DeleteVertex(handle, replacement);
    // The links still refer to the old shape, so the vertex is taken out of them before takePlace
    // moves them to the replacement.
    links.RemoveVertex(shape, handle, 1);
    if (replacement) {
      takePlace(replacement);
      InvalidateShape(replacement, true);
    } else {
      shape->UpdateMeasureLabel(this);
      InvalidateShape(shape, true);
    }
  } else {
    CKVShape* polygon = nullptr;
    if (!shape->ToPolygon(polygon)) return;
    SaveUndo(522);
    // ToPolygon may succeed without making a new shape, in which case the vertex goes into the
    // shape itself.
    CKVShape* target = polygon ? polygon : shape;
    const int vertex = target->InsertVertexAt(device, &mapper, (flags & MK_SHIFT) != 0);
    if (vertex == -1) {
      // The new polygon has not been given to the layer, so it is freed here; deleting null does
      // no harm.
      delete polygon;
      return;
    }
    // Renumbered under the old shape's name, so this too has to come before takePlace.
    links.ShiftVertexIndexes(shape, vertex, 1);
    InvalidateShape(shape, true);
    if (polygon) takePlace(polygon);
    // Without Shift the new vertex is dragged on in the same press; with Shift it stays where it
    // was put.
    if (!(flags & MK_SHIFT)) {
      CRect clip;
      GetDrawingClipRect(clip);
      target->Track(vertex, device, this, &clip);
    }
    InvalidateShape(target, true);
  }
  doc->SetModifiedFlag(TRUE);
  ForgetEditCoordinatesShape();
}

// ---- the arrow tool ----

void CVellaraView::CompleteArrowGesture(bool changed, bool linksOk, UINT action) {
  // Ends a gesture begun with PrepareUndo in one of three ways: no change drops the snapshot, a
  // change whose links follow becomes an undo step, and a change they refuse is rolled back with a
  // message. Callers join the link check to the change with &&, so links are not touched after an
  // empty gesture.
  if (!changed) {
    DropPendingSnapshot();
    return;
  }
  if (linksOk) {
    CommitUndo(action);
    GetDocument()->SetModifiedFlag(TRUE);
    ForgetEditCoordinatesShape();
    return;
  }
  if (pendingSnapshot) RestoreSnapshot(*pendingSnapshot);
  DropPendingSnapshot();
  AfxMessageBox(kTiedToLocked, MB_OK);
}

void CVellaraView::ArrowToolClick(UINT flags, CPoint device) {
  const bool shiftFlag = (flags & MK_SHIFT) != 0;
  const bool alt = AltDown();
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  if (!layer) return;
  bool altHit = false;
  // Goes from the last selected shape to the first, so where handles overlap the later one wins.
  // With Alt the loop just notes whether some selected shape was hit.
  for (POSITION pos = selection.GetTailPosition(); pos;) {
    CKVShape* shape = selection.GetPrev(pos);
    if (alt) {
      if (shape->HitTest(device, &mapper)) altHit = true;
      continue;
    }
    const int handle = shape->FindHandleAt(device, &mapper);
    if (handle != -1) {
      // A handle: the shape's own drag resizes it.
      if (shape->IsLocked()) return;
      CKVShape* other = nullptr;
      // A dimension's end that is tied to a shape cannot be dragged off it, so the press does
      // nothing.
      if (dynamic_cast<CKVAssocDim*>(shape) && FindLinkedShape(shape, handle, other) && other) return;
      PrepareUndo();
      if (AltDown() && !ShiftDown()) {
        const bool moved = DragMoveSelection(device, false);
        CompleteArrowGesture(moved, moved && PropagateSelectionLinks(true), 517);
        return;
      }
      CRect clip;
      GetDrawingClipRect(clip);
      const bool changed = shape->Track(handle, device, this, &clip);
      CompleteArrowGesture(changed, changed && PropagateShapeLinks(shape), 518);
      return;
    }
    if (!shape->HitTest(device, &mapper)) continue;
    // A selected shape off its handles: a drag moves the selection (with Shift this one
    // only), a click looks through it.
    const bool shift = ShiftDown();
    PrepareUndo();
    if (shift) {
      // DragMoveSelection moves just the last entry when told to move one, so the pressed shape is
      // put at the tail first.
      selection.RemoveAt(selection.Find(shape));
      selection.AddTail(shape);
    }
    // A locked shape is not dragged but still takes part in the click handling below.
    if (!shape->IsLocked() && DragMoveSelection(device, shift)) {
      CompleteArrowGesture(true, shift ? PropagateShapeLinks(shape) : PropagateSelectionLinks(true), 517);
      return;
    }
    DropPendingSnapshot();
    const bool hideText = doc->m_bHideText;
    // The click is read in order: another shape in front is selected; with Shift this shape is
    // deselected; otherwise a shape found beneath it is selected, so repeated clicks reach down a
    // stack; and text with nothing beneath opens for editing.
    CKVShape* front = layer->FindShapeAt(device, &mapper, hideText, false, nullptr);
    if (front && front != shape) {
      SelectShape(front, shiftFlag, false);
    } else if (shiftFlag) {
      DeselectShape(shape, true);
    } else if (CKVShape* below = layer->FindShapeAt(device, &mapper, hideText, false, shape); below && below != shape) {
      SelectShape(below, false, false);
    } else if (auto* text = dynamic_cast<CKVText*>(shape); text && !text->IsLocked()) {
      SwitchPaletteTool(ID_TOOL_TEXT, 2, 0);
      SelectShape(text, false, false);
      StartTextEditing(text);
      // The drag loop took the release already: the editor would wait for one that has
      // gone and take the user's next press in its place.
      if (editingText && (::GetKeyState(VK_LBUTTON) & 0x8000)) inplaceEdit.ButtonDown(device);
    }
    UpdateWindow();
    return;
  }
  if (altHit) {
    // The selection as a library item, dragged to the libraries palette.
    if (CLibraryItem* item = CreateLibraryItemFromSelection()) {
      POINT client{};
      ::GetCursorPos(&client);
      ScreenToClient(&client);
      libraryDrop.StartLibraryDrag(item, CPoint(client));
    }
    return;
  }
  if (!SelectAtPoint(device, shiftFlag)) {
    // A press on empty paper starts a marquee, and Alt is passed on to it.
    TrackMarquee(device, alt, true);
    UpdateWindow();
    return;
  }
  // A measured shape and its label: Shift drags the label alone.
  bool lastOnly = false;
  if (ShiftDown() && selection.GetCount() == 2) {
    CKVShape* a = selection.GetHead();
    CKVShape* b = selection.GetTail();
    auto* label = dynamic_cast<CKVArea*>(b);
    // Holds only when the label is the tail and belongs to the other shape, since the tail is the
    // one entry a single drag moves.
    lastOnly = label && label->GetOwner() == a;
  }
  PrepareUndo();
  const bool moved = DragMoveSelection(device, lastOnly);
  // The && keeps the links untouched when the press was a plain click, and the snapshot is then
  // just dropped.
  CompleteArrowGesture(moved, moved && PropagateSelectionLinks(true), 517);
}
