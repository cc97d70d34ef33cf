// The Layout and View commands of the drawing view: scale and units, rulers, snapping, grid
// lines, page breaks, drawing size, position; area labels, the cursor position, saved views;
// field names and object information; the status row's pop-ups, the right-click menu, the
// dimension type and the Edit Coordinates bar.

#include <cstdlib>
#include <memory>
#include <vector>

#include "dimensions/KVAngularDim.h"
#include "dimensions/KVRadialDim.h"
#include "document/AppOptions.h"
#include "document/DrawingSizeDlg.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/SavedView.h"
#include "document/SavedViewDlgs.h"
#include "document/ScaleUnitsDlg.h"
#include "document/VellaraDoc.h"
#include "document/ZoomCode.h"
#include "mainwindow/AttributeMenus.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Menu.h"
#include "platform/afx/WinApp.h"
#include "platform/files/MemFile.h"
#include "platform/win/Input.h"
#include "shapes/KVShape.h"
#include "view/VellaraView.h"
#include "resources/ShapesIds.h"
#include "resources/ViewIds.h"
#include "resources/ViewToolIds.h"
#include "view/ViewDialogs.h"

using namespace layout_ids;

namespace {

// GetKeyState reports the key as it stood at the message being handled, with its top bit set while
// the key is down, so releasing the key a moment later does not change which menu a click opens.
bool KeyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// Where the view's pop-ups send their commands: the main window, else the view itself.
CWnd* PopupOwner(CWnd* view) {
  CWnd* main = AfxGetMainWnd();
  // A main window object that has no window handle cannot own a pop-up, so it is treated like a
  // missing one and the view stands in.
  return main && main->m_hWnd ? main : view;
}

// Lengths and angles are edited relative to the shape's own value in relative mode.
bool AddsInRelativeMode(LONG kind) { return kind == ResizeField::kindLength || kind == ResizeField::kindAngle; }

}  // namespace

// ---- Layout menu ----

void CVellaraView::OnSetScaleUnits() {
  CVellaraDoc* doc = GetDocument();
  // The snapshot must come before the dialog, which is handed the document itself: on OK nothing
  // is copied back out of the dialog, and on Cancel this snapshot is what puts the document back.
  PrepareUndo();
  CScaleUnitsDlg dialog(doc, this);
  if (dialog.DoModal() == IDOK) {
    doc->UpdateFrameCounts();
    doc->UpdateAllViews(nullptr, HINT_DRAWING_SIZE);
    doc->SetModifiedFlag(TRUE);
    if (CLayer* layer = doc->GetActiveLayer()) SetGridIndex(layer->m_nGridIndex);
    // Labels on the inactive layers show measurements too, so the loop goes through the whole
    // layer list and not just the active layer.
    for (INT_PTR i = 0; i < doc->m_layers.GetSize(); ++i) doc->m_layers[i]->UpdateMeasureLabels(this);
    DropPendingSnapshot();
    // The Edit Coordinates bar holds values read under the former settings, so its shape is
    // dropped rather than applied with stale numbers.
    editCoordinatesShape = nullptr;
    SaveUndo(0);
    return;
  }
  if (pendingSnapshot) {
    // The local pointer takes ownership and the member is cleared before the restore, so no
    // snapshot counts as pending while the document is rebuilt, and the memory goes when the block
    // ends.
    std::unique_ptr<CMemFile> snapshot(pendingSnapshot);
    pendingSnapshot = nullptr;
    RestoreSnapshot(*snapshot);
    doc->UpdateAllViews(nullptr, HINT_ZOOM);
    doc->UpdateAllViews(nullptr, HINT_DOCUMENT);
  }
}

void CVellaraView::OnShowRulers() {
  CVellaraDoc* doc = GetDocument();
  doc->m_bShowRulers = !doc->m_bShowRulers;
  doc->UpdateAllViews(nullptr, HINT_LAYOUT);
  doc->SetModifiedFlag(TRUE);
}

void CVellaraView::OnRulerKind(UINT id) {
  CVellaraDoc* doc = GetDocument();
  // Sets the kind instead of toggling it, so choosing the current kind again changes nothing; an
  // id other than ID_STANDARD_RULERS selects the other kind.
  doc->m_bStandardRulers = id == ID_STANDARD_RULERS;
  doc->UpdateAllViews(nullptr, HINT_LAYOUT);
  doc->SetModifiedFlag(TRUE);
}

void CVellaraView::OnLayoutFlag(UINT id) {
  CVellaraDoc* doc = GetDocument();
  // The reference lets one toggle serve three fields. The last branch has no test of its own, so
  // another command routed here would flip the page breaks until it gets a branch.
  bool& flag = id == ID_SNAP_TO_OBJECT ? doc->m_bSnapToObject : id == ID_HIDE_GRID_LINES ? doc->m_bHideGridLines : doc->m_bHidePageBreaks;
  flag = !flag;
  doc->UpdateAllViews(nullptr, HINT_DOCUMENT);
  doc->SetModifiedFlag(TRUE);
}

void CVellaraView::OnDrawingSize() {
  CVellaraDoc* doc = GetDocument();
  CDrawingSizeDlg dialog(this);
  dialog.m_pageSize = CSize(doc->m_pageSize.cx, doc->m_pageSize.cy);
  const LongRect extent = doc->GetDrawingExtent(true);
  // At least 1, since both sizes are divisors below.
  const int pageWidth = std::max<int>(1, doc->m_pageSize.cx), pageHeight = std::max<int>(1, doc->m_pageSize.cy);
  // An extent whose edges are crossed means there is nothing drawn, and one page each way is
  // enough.
  if (extent.left > extent.right || extent.top > extent.bottom) {
    dialog.m_minAcross = dialog.m_minDown = 1;
  } else {
    // The smallest count the dialog may offer, so that the pages still cover the drawing. The
    // division drops the remainder: with pages 800 wide, a right edge at 1700 gives 1700 / 800 =
    // 2, plus 1, so 3 pages. An edge at exactly 800 already asks for 2.
    dialog.m_minAcross = std::max(1, RoundHalfAway(extent.right.ToDouble()) / pageWidth + 1);
    dialog.m_minDown = std::max(1, RoundHalfAway(extent.bottom.ToDouble()) / pageHeight + 1);
  }
  dialog.m_across = static_cast<int>(doc->m_nPagesAcross);
  dialog.m_down = static_cast<int>(doc->m_nPagesDown);
  dialog.m_order = static_cast<int>(doc->m_nPageNumberingOrder);
  dialog.m_bLastPageFirst = doc->m_nPrintLastPageFirst != 0;
  dialog.m_bRegistrationMarks = doc->m_nPrintRegistrationMarks != 0;
  // The document is untouched up to here, so Cancel needs no restore.
  if (dialog.DoModal() != IDOK) return;
  doc->m_nPagesAcross = dialog.m_across;
  doc->m_nPagesDown = dialog.m_down;
  doc->m_nPageNumberingOrder = dialog.m_order;
  doc->m_nPrintLastPageFirst = dialog.m_bLastPageFirst ? 1 : 0;
  doc->m_nPrintRegistrationMarks = dialog.m_bRegistrationMarks ? 1 : 0;
  // The zoom limit is worked out after the new page counts are stored and before the views are
  // told, so they find both in step.
  doc->UpdateMaxZoom();
  doc->UpdateAllViews(nullptr, HINT_DRAWING_SIZE);
  doc->SetModifiedFlag(TRUE);
}

void CVellaraView::OnPositionDrawing() {
  CVellaraDoc* doc = GetDocument();
  CPositionDlg dialog(doc, this);
  if (dialog.DoModal() != IDOK) return;
  // Recorded after OK and before the shapes move: Cancel leaves no undo step, and the step holds
  // the old positions.
  SaveUndo(547);
  if (dialog.offset != LongPoint()) doc->OffsetAllShapes(dialog.offset);
  editCoordinatesShape = nullptr;
  doc->UpdateAllViews(nullptr, HINT_DOCUMENT);
  doc->SetModifiedFlag(TRUE);
}

// ---- View menu ----

void CVellaraView::OnShowCursorPosition() {
  const bool on = !GetAppOptions().GetShowCursorPosition();
  SetShowCursorPositionOption(on);
  // Turning the option off puts the title back in the box; turning it on writes nothing here.
  if (!on) ShowTitleInPositionBox();
}

void CVellaraView::OnAreaCommand(UINT id) {
  bool show = id == ID_SHOW_AREA;
  // The toggle shows labels as long as some selected shape can still get one, and hides them
  // otherwise. An id that is neither show nor toggle hides.
  if (id == ID_TOGGLE_AREA) show = GetSelectionSummary().anyCanShowArea;
  // Showing a label adds it to the selection: the shapes are taken first.
  std::vector<CKVShape*> shapes;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    // Showing takes the shapes that can have a label and lack one, hiding those that have one, so
    // a mixed selection ends up uniform.
    if (show ? shape->CanHaveArea() && !shape->HasAreaLabel() : shape->HasAreaLabel()) shapes.push_back(shape);
  }
  // With nothing to change, the document is not marked modified.
  if (shapes.empty()) return;
  for (CKVShape* shape : shapes) {
    InvalidateShape(shape, true);
    shape->ShowAreaLabel(show, this);
  }
  GetDocument()->SetModifiedFlag(TRUE);
}

void CVellaraView::GoToSavedView(int index) {
  CVellaraDoc* doc = GetDocument();
  if (index < 0 || index >= doc->m_savedViews.GetSize()) return;
  const auto* saved = static_cast<const CSavedView*>(doc->m_savedViews[index]);
  const ZoomState zoom = DecodeZoomCode(static_cast<WORD>(saved->m_nZoomCode));
  const double savedFactor = GetZoomFactor(zoom.exponent, zoom.factor);
  const double currentFactor = GetZoomFactor(static_cast<int>(doc->m_nZoomExponent), doc->m_zoomFactor);
  POINT origin;
  GetScrollOrigin(origin, true);
  // ChangeZoom takes a change and not a target: a ratio of factors and a difference of exponents.
  // Going from a factor of 0.5 to one of 2 passes a ratio of 4.
  doc->ChangeZoom(savedFactor / currentFactor, zoom.exponent - static_cast<int>(doc->m_nZoomExponent), origin.x, origin.y);
  // The saved origin was measured at the saved zoom, so the scroll has to follow the zoom change.
  ScrollToDocPosition(saved->m_nOriginX, saved->m_nOriginY);
  SaveUndo(0);
}

void CVellaraView::OnSaveView() {
  CVellaraDoc* doc = GetDocument();
  CSaveViewDlg dialog(doc->m_savedViews, this);
  if (dialog.DoModal() != IDOK) return;
  auto* saved = new CSavedView;
  saved->m_strName = dialog.m_strName;
  POINT origin;
  GetScrollOrigin(origin, true);
  saved->m_nOriginX = origin.x;
  saved->m_nOriginY = origin.y;
  saved->m_nZoomCode = EncodeZoomCode(static_cast<int>(doc->m_nZoomExponent), doc->m_zoomFactor);
  // Slot 0 stands for no shortcut; the shortcut commands count from 1.
  saved->m_nShortcutSlot = dialog.m_bUseShortcut ? dialog.m_nSlot : 0;
  InsertSavedView(doc->m_savedViews, saved);
  doc->SetModifiedFlag(TRUE);
}

void CVellaraView::OnDeleteViews() {
  if (AfxMessageBox(IDS_DELETE_ALL_VIEWS, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) return;
  CVellaraDoc* doc = GetDocument();
  // The array holds bare pointers and RemoveAll does not free what they point to, so the views are
  // deleted first.
  for (INT_PTR i = 0; i < doc->m_savedViews.GetSize(); ++i) delete doc->m_savedViews[i];
  doc->m_savedViews.RemoveAll();
  doc->SetModifiedFlag(TRUE);
}

void CVellaraView::OnMoreViews() {
  CSelectViewDlg dialog(GetDocument(), this);
  if (dialog.DoModal() == IDOK) GoToSavedView(dialog.m_nSelected);
}

void CVellaraView::OnSavedView(UINT id) { GoToSavedView(static_cast<int>(id - ID_SAVED_VIEW_FIRST)); }

void CVellaraView::OnSavedViewShortcut(UINT id) {
  // Subtracting one less than the first id makes the slots start at 1: the third shortcut command
  // gives slot 3. Slot 0, used for views without a shortcut, is therefore not reached by the first
  // command.
  const LONG slot = static_cast<LONG>(id - (ID_VIEW_SHORTCUT_FIRST - 1));
  const CObArray& views = GetDocument()->m_savedViews;
  for (INT_PTR i = 0; i < views.GetSize(); ++i)
    if (static_cast<const CSavedView*>(views[i])->m_nShortcutSlot == slot) {
      GoToSavedView(static_cast<int>(i));
      return;
    }
}

void CVellaraView::OnDeleteSavedView(UINT id) {
  CVellaraDoc* doc = GetDocument();
  // The command's offset is the view's place in the list. Removing one moves the later views down
  // a place, so the ids stand for other views afterwards.
  const INT_PTR index = static_cast<INT_PTR>(id - ID_DELETE_SAVED_VIEW_FIRST);
  if (index >= doc->m_savedViews.GetSize()) return;
  delete doc->m_savedViews[index];
  doc->m_savedViews.RemoveAt(index);
  doc->SetModifiedFlag(TRUE);
}

// ---- field names and object information ----

void CVellaraView::OnEditFieldNames() {
  IObjectInfoDialogs* dialogs = GetObjectInfoDialogs();
  if (!dialogs) return;
  CVellaraDoc* doc = GetDocument();
  // The dialog edits copies, so the document's names change only if it is accepted.
  CString names[CVellaraDoc::kFieldNames];
  for (int i = 0; i < CVellaraDoc::kFieldNames; ++i) names[i] = doc->m_fieldNames[i];
  if (!dialogs->EditFieldNames(names, this)) return;
  for (int i = 0; i < CVellaraDoc::kFieldNames; ++i) doc->m_fieldNames[i] = names[i];
  doc->SetModifiedFlag(TRUE);
}

void CVellaraView::OnEditObjectInfo() {
  IObjectInfoDialogs* dialogs = GetObjectInfoDialogs();
  if (dialogs && dialogs->EditObjectInfo(GetDocument(), selection, this)) GetDocument()->SetModifiedFlag(TRUE);
}

// ---- the status row ----

void CVellaraView::OnPositionBoxClicked() {
  CMenu menu;
  if (!menu.LoadMenu(IDR_VIEW_POPUPS)) return;
  // The submenu belongs to the loaded menu, which has to stay alive until tracking returns.
  CMenu* popup = menu.GetSubMenu(1);
  if (!popup) return;
  CRect box;
  positionBox.GetWindowRect(&box);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, box.right, box.top, PopupOwner(this));
}

void CVellaraView::OnFillSampleClicked() {
  CVellaraDoc* doc = GetDocument();
  // Shift turns the click to the pen and Ctrl to patterns: both together open pen patterns, Shift
  // alone pen colours, Ctrl alone fill patterns, and neither the combined fill menu.
  const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
  if (ctrl && shift) {
    CPatternMenu menu;
    // Item 0 is asked for only when the list has one; an empty list passes a null pointer with a
    // count of 0.
    menu.Build(doc->GetPackedItemCount() ? doc->GetPackedItem(0) : nullptr, doc->GetPackedItemCount(), 1110, ID_PEN_PATTERN_FIRST);
    menu.TrackAtCursor(PopupOwner(this));
  } else if (shift) {
    CColorMenu menu;
    menu.Build(doc->GetPalette(), 1107, ID_PEN_COLOUR_FIRST);
    menu.TrackAtCursor(PopupOwner(this));
  } else {
    // The fill pickers read Alt themselves: it turns them to the parallel fill.
    OnAttributeMenu(ctrl ? ID_FILL_PATTERN_MENU : ID_FILL_BOTH_MENU);
  }
}

void CVellaraView::OnLineStyleSampleClicked() {
  CVellaraDoc* doc = GetDocument();
  if (KeyDown(VK_MENU)) {
    CLineStyleMenu menu;
    menu.Build(doc->m_lineStyles, ID_DASH_STYLE_FIRST, false);
    menu.TrackAtCursor(PopupOwner(this));
  } else {
    CBitmapMenu menu(3046, 11, ID_LINE_WIDTH_FIRST);
    menu.TrackAtCursor(PopupOwner(this));
  }
}

void CVellaraView::OnDashStyle(UINT id) {
  EndTextEditing();
  SaveUndo(545);
  PenModel pen;
  // The offset of the command from the first one is itself the dash style, and the mask keeps it
  // from spilling into the other flag bits.
  pen.flags = static_cast<BYTE>((id - ID_DASH_STYLE_FIRST) & PenModel::dashMask);
  ApplyPenModel(pen, 0x02);
}

void CVellaraView::OnLineWidth(UINT id) {
  EndTextEditing();
  SaveUndo(516);
  PenModel pen;
  // The offset is an index into the width table, so the order of the menu's entries and that of
  // the table must agree.
  pen.width = kLineWidthCodes[id - ID_LINE_WIDTH_FIRST];
  ApplyPenModel(pen, 0x20);
}

void CVellaraView::OnRButtonDown(UINT, CPoint point) {
  // With a tool in hand the right button puts it away and opens no menu; the menu needs a second
  // click.
  if (paletteTool != ID_TOOL_ARROW || commandTool != 0) {
    ReturnToArrowTool();
    return;
  }
  CMenu menu;
  if (!menu.LoadMenu(IDR_VIEW_POPUPS)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  popup->TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, PopupOwner(this));
}

void CVellaraView::OnDimensionKindChanged() {
  const MSG* message = GetCurrentMessage();
  // FromHandle returns a plain CWnd for a control with no combo box object attached. The cast then
  // gives null, and the selection is asked of the control itself by message.
  auto* combo = message ? dynamic_cast<CComboBox*>(CWnd::FromHandle(reinterpret_cast<HWND>(message->lParam))) : nullptr;
  const int index = combo ? combo->GetCurSel()
                          : static_cast<int>(::SendMessage(reinterpret_cast<HWND>(message ? message->lParam : 0), CB_GETCURSEL, 0, 0));
  // Choosing the same kind again must not break off a dimension chain in progress.
  if (index == dimensionKindIndex) return;
  if (commandTool == 41169) keptLineDimSketcher.reset();
  EndCommandTool();
  dimensionKindIndex = index;
}

// ---- Edit Coordinates ----

void CVellaraView::OnEditCoordinatesMode(UINT id) { editCoordinatesMode = id == ID_COORDINATES_RELATIVE ? 1 : 0; }

void CVellaraView::OnEditCoordinatesSelectPoint() { StartCommandTool(41173, 681, 1); }

// Parses one field into editCoordinatesValues and leaves the shape alone; ApplyEditCoordinates
// does the writing. Text that does not parse keeps the value stored before.
void CVellaraView::ReadEditCoordinatesField(UINT id, const CString& text) {
  CKVShape* shape = editCoordinatesShape;
  CVellaraDoc* doc = GetDocument();
  if (!shape || !doc->GetActiveLayer()) return;
  const ResizeField* table = shape->GetResizeFieldTable();
  if (!table) return;
  const bool pointTable = table->stringId == static_cast<LONG>(IDS_EDIT_COORDINATES);
  ResizeValues current;
  // In the point table, value 2 holds the handle whose position is shown, so the current values
  // are read for that handle; other tables pass -1.
  shape->GetResizeValues(current, pointTable ? editCoordinatesValues.values[2].integer : -1);
  const bool relative = editCoordinatesMode == 1;
  const CDimUnit& unit = doc->GetDimUnit();
  LongRatio scale;
  doc->GetActiveLayerScale(scale);
  // In relative mode the typed length is added to the shape's present value, not to the last one
  // typed: with x at 100, typing 20 and then 30 stores 130, not 150.
  auto readLength = [&](Fixed& target, Fixed now) {
    double value = 0;
    if (!unit.ParseLength(text, value)) return;
    const Fixed typed = unit.ValueToFixed(scale, value);
    target = relative ? now + typed : typed;
  };
  if (id == ID_COORDINATES_X || id == ID_COORDINATES_Y) {
    const int slot = id == ID_COORDINATES_X ? ResizeValues::kDatumX : ResizeValues::kDatumY;
    readLength(editCoordinatesValues.values[slot].length, current.values[slot].length);
    return;
  }
  const int field = static_cast<int>(id - ID_COORDINATES_VALUE_FIRST);
  // Row 0 of the table is a header whose kind is the number of fields, and field n is described by
  // row n + 1. A field beyond that count is ignored.
  if (field < 0 || field >= 6 || field >= table->kind) return;
  ResizeValue& stored = editCoordinatesValues.values[field];
  const LONG kind = table[1 + field].kind;
  const char* begin = text;
  char* end = nullptr;
  switch (kind) {
    case ResizeField::kindReal: {
      const double value = std::strtod(begin, &end);
      // When strtod finds no number it leaves end at begin, which tells an empty or wordy field
      // from a typed 0.
      if (end != begin) stored.real = value;
      break;
    }
    case ResizeField::kindInteger: {
      const long value = std::strtol(begin, &end, 10);
      if (end != begin) stored.integer = static_cast<LONG>(value);
      break;
    }
    // Angles add in relative mode as lengths do; reals and integers replace the stored value in
    // both modes.
    case ResizeField::kindAngle: {
      Fixed angle;
      if (unit.ParseAngle(text, angle)) stored.angle = relative && AddsInRelativeMode(kind) ? current.values[field].angle + angle : angle;
      break;
    }
    case ResizeField::kindLength: readLength(stored.length, current.values[field].length); break;
    default: break;
  }
}

void CVellaraView::OnEditCoordinatesApply() { ApplyEditCoordinates(); }

void CVellaraView::ApplyEditCoordinates() {
  CKVShape* shape = editCoordinatesShape;
  CVellaraDoc* doc = GetDocument();
  if (!shape) return;
  const ResizeField* table = shape->GetResizeFieldTable();
  const bool pointTable = table && table->stringId == static_cast<LONG>(IDS_EDIT_COORDINATES);
  // A linked radial or angular dimension takes its other values from where its links hold it.
  CKVShape* other = nullptr;
  // FindLinkedShape runs only for these two kinds. Value 5 is the one typed value that survives;
  // the others are read afresh, so the bar cannot pull the dimension off its links.
  if ((dynamic_cast<CKVRadialDim*>(shape) || dynamic_cast<CKVAngularDim*>(shape)) && FindLinkedShape(shape, -1, other)) {
    ResizeValues fresh;
    shape->GetResizeValues(fresh, -1);
    fresh.values[5] = editCoordinatesValues.values[5];
    editCoordinatesValues = fresh;
  }
  PrepareUndo();
  // Invalidated before the change and again after it, since the old and the new outline may cover
  // different areas.
  InvalidateShape(shape, true);
  shape->SetResizeValues(editCoordinatesValues, shape->GetDatumIndex());
  shape->UpdateDimStr(&mapper);
  shape->UpdateMeasureLabel(this);
  doc->SetModifiedFlag(TRUE);
  const bool linksFollow = PropagateShapeLinks(shape);
  // Pages are fitted only if the links could follow. Either failure ends in the refusal below, and
  // linksFollow then picks the message that tells which it was.
  if (linksFollow && doc->FitPagesToDrawing(false)) {
    CommitUndo(518);
    InvalidateShape(shape, true);
    // The handle just edited is forgotten, so the next read does not go back to it.
    if (pointTable) editCoordinatesValues.values[2].integer = -1;
  } else {
    RefuseWithSnapshot(linksFollow ? IDS_RESIZE_BEYOND_DOCUMENT : 6118);
  }
  editCoordinatesShape = nullptr;
}
