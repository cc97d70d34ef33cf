// The drawing view's object: creation, the layout of its children, its reaction to the
// document's hints, command tools, and the services shapes ask of it.

#include "view/VellaraView.h"

#include "document/AppOptions.h"
#include "document/DocumentHost.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/RegisteredMessages.h"
#include "document/VellaraDoc.h"
#include "platform/afx/CmdTarget.h"
#include "platform/files/MemFile.h"
#include "resources/PlatformIds.h"
#include "resources/ViewToolIds.h"
#include "resources/ViewOutputIds.h"
#include "platform/base/GlobalMemory.h"
#include "platform/win/ImageList.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/gdi/Gdi.h"
#include "shapes/KVShape.h"
#include "shapes/KVText.h"
#include "shapes/MetaContext.h"
#include "tools/CombineContexts.h"
#include "tools/TrimContexts.h"

using namespace view_ids;

// Lets the framework create the view from its runtime class. The message map below is searched
// from the top and the first match wins, so a single command such as ID_TOOL_FREE_ROTATE has to
// stand above a range that may include it. A range with the same id at both ends, as for
// ID_FILL_OPACITY, serves to pass the id to a handler shared by several commands, which a plain
// ON_COMMAND does not do.
IMPLEMENT_DYNCREATE(CVellaraView, CView)

BEGIN_MESSAGE_MAP(CVellaraView, CView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_SETFOCUS()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_SETCURSOR()
  ON_WM_SYSKEYDOWN()
  ON_WM_SYSKEYUP()
  ON_WM_CHAR()
  ON_MESSAGE(WM_IME_CHAR, OnImeChar)
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
  ON_COMMAND(ID_FILE_PRINT_ACTIVE_LAYER, OnFilePrintActiveLayer)
  ON_COMMAND(ID_FILE_PRINT_SLIDES, OnFilePrintSlides)
  ON_COMMAND(ID_VIEW_SLIDE_SHOW, OnViewSlideShow)
  ON_COMMAND(ID_FILE_EXPORT_IMAGE, OnFileExportImage)
  ON_COMMAND(ID_FILE_IMPORT_IMAGE, OnImportImage)
  ON_COMMAND(ID_FILE_IMPORT, OnImport)
  ON_COMMAND(ID_FILE_SET_DEFAULTS, OnSetDocumentDefaults)
  ON_WM_QUERYNEWPALETTE()
  ON_WM_DROPFILES()
  ON_MESSAGE(UM_DROP_LIBRARY_ITEM, OnDropLibraryItem)
  ON_COMMAND_RANGE(ID_FILL_COLOUR_FIRST, ID_FILL_COLOUR_LAST, OnFillChoice)
  ON_COMMAND_RANGE(ID_FILL_PATTERN_FIRST, ID_FILL_PATTERN_LAST, OnFillChoice)
  ON_COMMAND_RANGE(ID_PARALLEL_COLOUR_FIRST, ID_PARALLEL_COLOUR_LAST, OnFillChoice)
  ON_COMMAND_RANGE(ID_PARALLEL_PATTERN_FIRST, ID_PARALLEL_PATTERN_LAST, OnFillChoice)
  ON_COMMAND_RANGE(ID_PEN_COLOUR_FIRST, ID_PEN_COLOUR_LAST, OnPenColourChoice)
  ON_COMMAND_RANGE(ID_PEN_PATTERN_FIRST, ID_PEN_PATTERN_LAST, OnPenPatternChoice)
  ON_COMMAND_RANGE(ID_LINE_INSIDE, ID_LINE_OUTSIDE, OnBorderPosition)
  ON_COMMAND_RANGE(ID_BLADE_ENDS, ID_ROUND_ENDS, OnEndStyle)
  ON_COMMAND(ID_ENDMARKS_MENU, OnEndmarks)
  ON_COMMAND_RANGE(ID_FILL_COLOUR_MENU, ID_FILL_PATTERN_MENU, OnAttributeMenu)
  ON_COMMAND_RANGE(ID_PARALLEL_COLOUR_MENU, ID_PARALLEL_PATTERN_MENU, OnAttributeMenu)
  ON_COMMAND_RANGE(ID_PEN_COLOUR_MENU, ID_PEN_PATTERN_MENU, OnAttributeMenu)
  ON_COMMAND_RANGE(ID_LINE_WIDTH_MENU, ID_LINE_STYLE_MENU, OnAttributeMenu)
  ON_COMMAND_RANGE(ID_FILL_BOTH_MENU, ID_PEN_BOTH_MENU, OnAttributeMenu)
  ON_COMMAND_RANGE(ID_FILL_OPACITY_PANE, ID_PEN_OPACITY_PANE, OnOpacity)
  ON_COMMAND_RANGE(ID_FILL_OPACITY, ID_FILL_OPACITY, OnOpacity)
  ON_COMMAND_RANGE(ID_PARALLEL_OPACITY, ID_PARALLEL_OPACITY, OnOpacity)
  ON_COMMAND_RANGE(ID_PEN_OPACITY, ID_PEN_OPACITY, OnOpacity)
  ON_COMMAND(ID_HIDE_FILLS, OnHideFills)
  ON_COMMAND(ID_TOOL_OPTIONS, OnToolOptions)
  ON_COMMAND(ID_TEXT_FONT, OnTextFont)
  ON_COMMAND_RANGE(ID_TEXT_JUSTIFY_LEFT, ID_TEXT_JUSTIFY_RIGHT, OnTextJustification)
  ON_COMMAND_RANGE(ID_TEXT_SINGLE_SPACE, ID_TEXT_DOUBLE_SPACE, OnTextSpacing)
  ON_COMMAND_RANGE(ID_TEXT_UPPERCASE, ID_TEXT_TITLE_CASE, OnTextCase)
  ON_COMMAND(ID_SELECT_ALL_TEXT, OnSelectAllText)
  ON_COMMAND(ID_HIDE_TEXT, OnHideText)
  ON_COMMAND_RANGE(ID_TEXT_ALIGN_TOP, ID_TEXT_ALIGN_BOTTOM, OnTextVerticalJustification)
  ON_COMMAND(ID_VIEW_ZOOM_IN_4X, OnZoomIn4)
  ON_COMMAND(ID_VIEW_ZOOM_IN_2X, OnZoomIn2)
  ON_COMMAND(ID_VIEW_ZOOM_OUT_2X, OnZoomOut2)
  ON_COMMAND(ID_VIEW_ZOOM_OUT_4X, OnZoomOut4)
  ON_COMMAND(ID_VIEW_RESTORE_PREV_ZOOM, OnRestorePrevZoom)
  ON_COMMAND(ID_VIEW_HOME_VIEW, OnHomeView)
  ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_IN_4X, OnUpdateZoomIn4)
  ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_IN_2X, OnUpdateZoomIn2)
  ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_OUT_2X, OnUpdateZoomOut2)
  ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_OUT_4X, OnUpdateZoomOut4)
  ON_UPDATE_COMMAND_UI(ID_VIEW_RESTORE_PREV_ZOOM, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_VIEW_HOME_VIEW, OnUpdateAlways)
  ON_STN_CLICKED(kZoomBoxId, OnZoomBoxClicked)
  ON_COMMAND_RANGE(ID_GRID_CHOICE_FIRST, ID_GRID_CHOICE_LAST, OnGridChoice)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
  // The tools, the editing tools' commands and the keyboard.
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_KILLFOCUS()
  ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_EDIT_COORDINATES_FIRST, IDC_EDIT_COORDINATES_LAST, OnEditCoordinatesKillFocus)
  ON_COMMAND(ID_TOOL_FREE_ROTATE, OnFreeRotateTool)
  ON_COMMAND_RANGE(ID_TOOL_FIRST, ID_TOOL_LAST, OnToolRange)
  ON_COMMAND(ID_TOOL_BREAK, OnBreak)
  ON_COMMAND(ID_TOOL_ROTATE_90, OnRotate90)
  ON_COMMAND(ID_TOOL_MIRROR, OnMirror)
  ON_COMMAND(ID_TOOL_LINK, OnLink)
  ON_COMMAND(ID_TOOL_UNLINK, OnUnlink)
  ON_COMMAND(ID_TOOL_UNLINK_ALL, OnUnlinkAll)
  ON_COMMAND(ID_TOOL_DIM_END_MARKS, OnDimEndMarks)
  ON_COMMAND(ID_TOOL_DIM_FORMAT, OnDimFormat)
  ON_COMMAND(ID_TOOL_ZOOM_ONE_TO_ONE, OnZoomOneToOne)
  // Edit menu, Arrange menu and the alignment palette.
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_PASTE_UNSCALED, OnEditPasteUnscaled)
  ON_COMMAND(ID_EDIT_REPEATED_PASTE, OnEditRepeatedPaste)
  ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
  ON_COMMAND(ID_EDIT_DUPLICATE, OnEditDuplicate)
  ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
  ON_COMMAND(ID_EDIT_SELECT_NONE, OnEditSelectNone)
  ON_COMMAND(ID_EDIT_SELECT_SPECIAL, OnEditSelectSpecial)
  ON_COMMAND(ID_EDIT_COPY_ATTRIBUTES, OnEditCopyAttributes)
  ON_COMMAND(ID_EDIT_APPLY_ATTRIBUTES, OnEditApplyAttributes)
  ON_COMMAND(ID_EDIT_ATTRIBUTES_OPTIONS, OnEditAttributesOptions)
  ON_COMMAND(ID_EDIT_SMOOTH, OnEditSmooth)
  ON_COMMAND(ID_EDIT_UNSMOOTH, OnEditUnsmooth)
  ON_COMMAND(ID_EDIT_DATUM, OnEditDatum)
  ON_COMMAND(ID_EDIT_LINEAR_DUPLICATE, OnLinearDuplicate)
  ON_COMMAND(ID_EDIT_CIRCULAR_DUPLICATE, OnCircularDuplicate)
  ON_COMMAND(ID_EDIT_MOVE, OnEditMove)
  ON_COMMAND(ID_EDIT_EXPAND, OnEditExpand)
  ON_COMMAND(ID_EDIT_CONTRACT, OnEditContract)
  ON_COMMAND(ID_ARRANGE_ROTATE, OnRotate)
  ON_COMMAND(ID_ARRANGE_ROTATE_OPTIONS, OnRotateOptions)
  ON_COMMAND(ID_ARRANGE_DISTRIBUTE_ON_LINE, OnDistributeOnLine)
  ON_COMMAND(ID_ARRANGE_BRING_TO_FRONT, OnBringToFront)
  ON_COMMAND(ID_ARRANGE_SEND_TO_BACK, OnSendToBack)
  ON_COMMAND(ID_ARRANGE_MOVE_FORWARD, OnMoveForward)
  ON_COMMAND(ID_ARRANGE_MOVE_BACK, OnMoveBack)
  ON_COMMAND(ID_ARRANGE_GROUP, OnGroup)
  ON_COMMAND(ID_ARRANGE_UNGROUP, OnUngroup)
  ON_COMMAND(ID_ARRANGE_LOCK, OnLock)
  ON_COMMAND(ID_ARRANGE_UNLOCK, OnUnlock)
  ON_COMMAND(ID_ARRANGE_ROTATE_TO_ZERO, OnRotateToZero)
  ON_COMMAND(ID_ARRANGE_FLIP_HORIZONTAL, OnFlipHorizontal)
  ON_COMMAND(ID_ARRANGE_FLIP_VERTICAL, OnFlipVertical)
  ON_COMMAND(ID_ARRANGE_ALIGN_AGAIN, OnAlignAgain)
  ON_COMMAND(ID_ARRANGE_ALIGNMENT_OPTIONS, OnAlignmentOptions)
  ON_COMMAND_RANGE(ID_ALIGN_LEFT, ID_ALIGN_HORIZONTAL_CENTRES, OnAlignButton)
  ON_COMMAND_RANGE(ID_DISTRIBUTE_FIRST, ID_DISTRIBUTE_LAST, OnDistributeButton)
  ON_COMMAND_RANGE(ID_ANGLE_SNAP_OFF, ID_ANGLE_SNAP_LAST, OnAngleSnap)
  ON_UPDATE_COMMAND_UI_RANGE(ID_ANGLE_SNAP_OFF, ID_ANGLE_SNAP_LAST, OnUpdateAngleSnap)
  // Trim, chamfer, fillet and extend.
  ON_COMMAND(41155, OnTrim)
  ON_COMMAND(41157, OnChamfer)
  ON_COMMAND(41156, OnFillet)
  ON_COMMAND(41154, OnExtend)
  ON_COMMAND(41150, OnAttach)
  ON_COMMAND(41152, OnAdd)
  ON_COMMAND(41153, OnCut)
  // Layout and View menus, the status row's pop-ups, the right button, Edit Coordinates.
  ON_COMMAND(layout_ids::ID_SET_SCALE_UNITS, OnSetScaleUnits)
  ON_COMMAND(layout_ids::ID_SHOW_RULERS, OnShowRulers)
  ON_COMMAND_RANGE(layout_ids::ID_SCALE_RULERS, layout_ids::ID_STANDARD_RULERS, OnRulerKind)
  ON_COMMAND_RANGE(layout_ids::ID_SNAP_TO_OBJECT, layout_ids::ID_HIDE_PAGE_BREAKS, OnLayoutFlag)
  ON_COMMAND(layout_ids::ID_DRAWING_SIZE, OnDrawingSize)
  ON_COMMAND(layout_ids::ID_POSITION_DRAWING, OnPositionDrawing)
  ON_COMMAND(layout_ids::ID_SHOW_CURSOR_POSITION, OnShowCursorPosition)
  ON_COMMAND_RANGE(layout_ids::ID_SHOW_AREA, layout_ids::ID_HIDE_AREA, OnAreaCommand)
  ON_COMMAND_RANGE(layout_ids::ID_TOGGLE_AREA, layout_ids::ID_TOGGLE_AREA, OnAreaCommand)
  ON_COMMAND(layout_ids::ID_SAVE_VIEW, OnSaveView)
  ON_COMMAND(layout_ids::ID_DELETE_VIEWS, OnDeleteViews)
  ON_COMMAND(layout_ids::ID_MORE_VIEWS, OnMoreViews)
  ON_COMMAND_RANGE(layout_ids::ID_SAVED_VIEW_FIRST, layout_ids::ID_SAVED_VIEW_LAST, OnSavedView)
  ON_COMMAND_RANGE(layout_ids::ID_VIEW_SHORTCUT_FIRST, layout_ids::ID_VIEW_SHORTCUT_LAST, OnSavedViewShortcut)
  ON_COMMAND_RANGE(layout_ids::ID_DELETE_SAVED_VIEW_FIRST, layout_ids::ID_DELETE_SAVED_VIEW_LAST, OnDeleteSavedView)
  ON_COMMAND(layout_ids::ID_EDIT_FIELD_NAMES, OnEditFieldNames)
  ON_COMMAND(layout_ids::ID_EDIT_OBJECT_INFO, OnEditObjectInfo)
  ON_STN_CLICKED(kPositionBoxId, OnPositionBoxClicked)
  ON_COMMAND(kFillSampleId, OnFillSampleClicked)
  ON_COMMAND(kLineStyleSampleId, OnLineStyleSampleClicked)
  ON_COMMAND_RANGE(layout_ids::ID_DASH_STYLE_FIRST, layout_ids::ID_DASH_STYLE_LAST, OnDashStyle)
  ON_COMMAND_RANGE(layout_ids::ID_LINE_WIDTH_FIRST, layout_ids::ID_LINE_WIDTH_LAST, OnLineWidth)
  ON_WM_RBUTTONDOWN()
  ON_CBN_SELCHANGE(layout_ids::ID_DIMENSION_TYPE, OnDimensionKindChanged)
  ON_COMMAND_RANGE(layout_ids::ID_COORDINATES_ABSOLUTE, layout_ids::ID_COORDINATES_RELATIVE, OnEditCoordinatesMode)
  ON_COMMAND(layout_ids::ID_COORDINATES_SELECT_POINT, OnEditCoordinatesSelectPoint)
  ON_COMMAND(layout_ids::ID_COORDINATES_APPLY, OnEditCoordinatesApply)
  // Command update rules.
  ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(40200, 40203, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(40206, 40213, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(40218, 40219, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(40301, 40314, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(40400, 40402, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(40407, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(40409, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(40421, 40422, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(40506, 40508, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(40550, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(40600, 40615, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(40701, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(40800, 40809, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(33000, 33015, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(33730, 33740, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(33750, 33759, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(44000, 46999, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(48000, 50999, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(41000, 41114, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(1217, 1219, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(41116, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(41117, 41117, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(41120, 41134, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(41150, 41154, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(41159, 41161, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(41165, 41168, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(41174, 41192, OnUpdateEditCoordinates)
  ON_UPDATE_COMMAND_UI_RANGE(41200, 41209, OnUpdateCommand)
END_MESSAGE_MAP()

CVellaraView::CVellaraView() {
  RegisterUndoList();
  // The tool contexts are made once and live as long as the view, so a command tool can use its
  // context without testing the pointer, as EndCommandTool does with filletContext.
  attachContext = std::make_unique<CAttachContext>();
  addContext = std::make_unique<CAddContext>();
  subContext = std::make_unique<CSubContext>();
  trimContext = std::make_unique<CTrimContext>();
  chamferContext = std::make_unique<CChamferContext>();
  filletContext = std::make_unique<CFilletContext>();
}

CVellaraView::~CVellaraView() {
  ReleaseUndoList();
  // Both handles are owned by the view and stay null until something sets them, hence the tests.
  if (repeatedPasteData) ::GlobalFree(repeatedPasteData);
  if (dragImageList) ImageList_Destroy(dragImageList);
}

// An unchecked cast: the view must only be attached to a CVellaraDoc. The result is null until a
// document is attached, and the methods below that use it without a test rely on being called
// later than that.
CVellaraDoc* CVellaraView::GetDocument() const { return static_cast<CVellaraDoc*>(m_pDocument); }
CRenderDocument* CVellaraView::GetRenderDocument() { return GetDocument(); }
CShapeDocument* CVellaraView::GetShapeDocument() { return GetDocument(); }

// ---- creation and layout ----

BOOL CVellaraView::PreCreateWindow(CREATESTRUCT& cs) {
  // Keeps the view's own painting out of the scroll bars, samples and boxes along its right and
  // lower edges.
  cs.style |= WS_CLIPCHILDREN;
  // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK, which the message map handles. The
  // null brush means that the default handling erases no background before a paint.
  cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
  if (!CView::PreCreateWindow(cs)) return FALSE;
  // Cleared after the base call, because CView::PreCreateWindow can itself add the sunken edge.
  cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  return TRUE;
}

int CVellaraView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  // The children are created with empty rectangles; OnSize gives them their places when the first
  // size message arrives.
  const CRect none(0, 0, 0, 0);
  DragAcceptFiles(TRUE);
  verticalScrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, none, this, kVerticalBarId);
  horizontalScrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, none, this, kHorizontalBarId);
  fillSample.Create(none, this, kFillSampleId);
  lineStyleSample.Create(none, this, kLineStyleSampleId);
  // SS_NOTIFY makes a static control report clicks. Without it the ON_STN_CLICKED entries for the
  // position and zoom boxes would get nothing.
  const DWORD box = WS_CHILD | WS_VISIBLE | WS_BORDER | SS_CENTER | SS_NOTIFY;
  positionBox.Create("", box, none, this, kPositionBoxId);
  zoomBox.Create("", box, none, this, kZoomBoxId);
  // A stock font belongs to the system, so nothing here has to delete it.
  CFont* gui = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  positionBox.SetFont(gui);
  zoomBox.SetFont(gui);
  cornerBox.Create("", WS_CHILD | WS_VISIBLE, none, this, kCornerBoxId);
  DragAcceptFiles(TRUE);
  libraryDrop.Register(this);
  return 0;
}

void CVellaraView::OnDestroy() {
  // Revoked while the window handle is still valid, as the counterpart of the Register call in
  // OnCreate.
  libraryDrop.Revoke();
  CView::OnDestroy();
}

void CVellaraView::OnSize(UINT, int cx, int cy) {
  // The bottom row is measured in scroll bar widths. With w and h at 17 and a client area of 800
  // by 600, the row runs from 583 to 600: position box 51 to 222, zoom box 221 to 255, horizontal
  // bar 255 to 783, corner 783 to 800.
  const int w = ::GetSystemMetrics(SM_CXVSCROLL), h = ::GetSystemMetrics(SM_CYHSCROLL);
  auto place = [](CWnd& child, int l, int t, int r, int b) {
    // A child without a window is passed over, so a size message that comes before the children
    // exist does no harm.
    if (child.m_hWnd) child.MoveWindow(l, t, r - l, b - t, TRUE);
  };
  place(verticalScrollBar, cx - w, 0, cx, cy - h);
  place(horizontalScrollBar, 15 * w, cy - h, cx - w, cy);
  // The extra pixels push the outer borders out of sight and let neighbours overlap by one pixel,
  // so that two adjoining borders look like one line.
  place(fillSample, -1, cy - h, w + 1, cy + 1);
  place(lineStyleSample, w, cy - h, 3 * w + 1, cy + 1);
  place(positionBox, 3 * w, cy - h, 13 * w + 1, cy + 1);
  place(zoomBox, 13 * w, cy - h, 15 * w, cy + 1);
  place(cornerBox, cx - w, cy - h, cx, cy);
  LayoutScrollBars();
}

void CVellaraView::ShowTitleInPositionBox() {
  // While the option to show the cursor position is on, the box is left to that readout and the
  // title stays out of it.
  if (!positionBox.m_hWnd || GetAppOptions().GetShowCursorPosition()) return;
  const CString title = GetDocument()->GetTitle();
  CString shown;
  positionBox.GetWindowText(shown);
  // Setting the text makes the control repaint, so an unchanged title is not written again.
  if (shown != title) positionBox.SetWindowText(title);
}

void CVellaraView::OnInitialUpdate() {
  CVellaraDoc* doc = GetDocument();
  // The mapper and the samples get their document before the metrics and the zoom status are
  // worked out. The base OnInitialUpdate, which would call OnUpdate with hint 0, is not called, so
  // what a new view needs is set up here.
  mapper.SetDocument(doc);
  fillSample.SetDocument(doc);
  lineStyleSample.SetDocument(doc);
  RecalcRulerMetrics();
  if (doc->GetActiveLayer()) TakeActiveLayerGrid();
  ResetMoveStep();
  editedText = nullptr;
  editingText = false;
  UpdateZoomStatus();
  ShowTitleInPositionBox();
  // Centres only a drawing that has no file path yet, and only when the default asks for it.
  // Holding Alt during the opening skips this: the 0x8000 bit of GetKeyState means that the key is
  // down.
  if (doc->GetPathName().IsEmpty() && GetDocumentHost().GetDocumentDefaultFlag(DocumentDefault::OpenAtCenter) &&
      !(::GetKeyState(VK_MENU) & 0x8000)) {
    SIZE area;
    GetDrawingAreaSize(area);
    // Half of the excess is scrolled away: 2000 drawing pixels in an area 800 wide start at 600. A
    // drawing smaller than the area would give a negative position, which is held at 0.
    ScrollToDocPosition(std::max<int>(0, (drawingPixels.cx - area.cx) / 2), std::max<int>(0, (drawingPixels.cy - area.cy) / 2));
  }
  // Set last, because OnIdleUpdateCmdUI does nothing until then; idle messages can arrive before
  // the document and the samples are joined.
  initialised = true;
}

void CVellaraView::OnSetFocus(CWnd* oldWnd) {
  CView::OnSetFocus(oldWnd);
  // The caret goes with the keyboard focus, so text still being edited has to show it again when
  // the focus comes back.
  if (editingText) inplaceEdit.ShowCaret();
}

LRESULT CVellaraView::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  if (!initialised) return 0;
  // The common pen (compared by width) from the pass's one walk of the selection.
  const SelectionSummary& summary = GetSelectionSummary();
  // The tail can stand for the whole selection here, since sameWidth says that the widths agree,
  // and a nonzero count ensures that there is a tail. An empty or mixed selection shows the
  // document's default pen.
  lineStyleSample.SetPen(summary.count && summary.sameWidth ? selection.GetTail()->GetPenModel() : GetDocument()->m_defaultPen);
  return 0;
}

// ---- hints ----

void CVellaraView::OnUpdate(CView*, LPARAM hint, CObject* hintObject) {
  CVellaraDoc* doc = GetDocument();
  // Advances on every call, including hints that end in the default case below.
  ++viewChanges;
  switch (hint) {
    case HINT_LAYOUT:
      LayoutScrollBars();
      Invalidate(TRUE);
      break;
    // Zoom and drawing size share the ruler and scrolling work, and only a zoom touches the zoom
    // status. The metrics are renewed before the scroll. Without a CPointHint the scroll position
    // is not set here.
    case HINT_ZOOM:
    case HINT_DRAWING_SIZE:
      if (hint == HINT_ZOOM) UpdateZoomStatus();
      RecalcRulerMetrics();
      if (auto* at = dynamic_cast<CPointHint*>(hintObject)) ScrollToDocPosition(at->m_point.x, at->m_point.y);
      break;
    case HINT_DOCUMENT:
      Invalidate(TRUE);
      fillSample.SetFill(doc->m_defaultFill);
      // The document's content may have been replaced, so the remembered shape is forgotten rather
      // than followed.
      editCoordinatesShape = nullptr;
      if (doc->GetActiveLayer()) TakeActiveLayerGrid();
      break;
    case HINT_ACTIVE_LAYER:
      // Editing ends while the selection is still in place; then the selection, which belongs to
      // the layer being left, is emptied. The grid comes from the layer passed with the hint, and
      // a missing or different object leaves the grid as it was.
      EndTextEditing();
      selection.RemoveAll();
      if (auto* layer = dynamic_cast<CLayer*>(hintObject)) SetGridIndex(layer->m_nGridIndex);
      Invalidate(TRUE);
      SaveUndo(0);
      break;
    case HINT_BEFORE_REVERT:
      // The selection holds pointers to shapes that a revert may delete, so it has to be empty
      // before that happens.
      EndTextEditing();
      selection.RemoveAll();
      break;
    // The text shape may no longer exist after a restore, so editing is dropped here and not ended
    // through EndTextEditing as in the other cases.
    case HINT_AFTER_RESTORE: DropTextEditing(); break;
    case HINT_SHAPE:
      if (auto* shape = dynamic_cast<CKVShape*>(hintObject)) InvalidateShape(shape, true);
      break;
    case HINT_SHAPE_LIST:
      if (auto* list = dynamic_cast<CObList*>(hintObject)) {
        // GetNext moves the position on before the shape is handled, and objects that are not
        // shapes are passed over.
        for (POSITION pos = list->GetHeadPosition(); pos;)
          if (auto* shape = dynamic_cast<CKVShape*>(list->GetNext(pos))) InvalidateShape(shape, true);
      }
      break;
    case HINT_END_EDITING: EndTextEditing(); break;
    case HINT_APPLY_NEW_GRADIENT: {
      // Takes the newest gradient to be the last packed item: with 5 items the fill's value is 4.
      // The sender therefore has to add the item before it sends this hint. The opacity is kept
      // from the default fill.
      FillModel fill(FillModel::kindPattern, static_cast<DWORD>(doc->GetPackedItemCount() - 1), doc->m_defaultFill.opacity);
      ApplyFill(fill);
      break;
    }
    default: break;  // the report windows' hints, and those before and after snapshots
  }
}

// Needs an active layer; OnInitialUpdate and OnUpdate both test for one before calling.
void CVellaraView::TakeActiveLayerGrid() { SetGridIndex(GetDocument()->GetActiveLayer()->m_nGridIndex); }

// ---- command tools ----

void CVellaraView::StartCommandTool(int toolId, UINT prompt, int newSnapMode) {
  // Feedback is hidden before anything changes and shown again once the new tool, prompt and snap
  // mode are in place, so that none of it is left on the screen from the old state.
  HideAllFeedback();
  EndTextEditing();
  // A running command tool must end before the two saves below, because ending it restores the
  // prompt and snap mode it had replaced. If the ordinary snap mode is 2 and the running tool set
  // 5, this brings back 2, and 2 is what gets saved. In the opposite order the 5 would be saved
  // and would outlast both tools.
  EndCommandTool();
  savedPromptId = promptId;
  savedSnapMode = snapMode;
  commandTool = toolId;
  SetCursorPrompt(prompt);
  snapMode = newSnapMode;
  ShowAllFeedback();
}

void CVellaraView::EndCommandTool() {
  // Zero means that no command tool is active. Returning here keeps a second call from putting old
  // saved values over a prompt or snap mode set since.
  if (!commandTool) return;
  HideAllFeedback();
  EndMouseTracking(false);
  // This is the id that the message map routes to OnFillet. Its candidates are deleted when the
  // tool ends, and the whole view is repainted so that nothing drawn of them remains.
  if (commandTool == 41156) {
    filletContext->DeleteCandidates();
    Invalidate(TRUE);
  }
  // A pick for another window that ends without a shape is told to it.
  IShapeSelectedNotify* cancelledPick = commandTool == 41172 ? pickTarget : nullptr;
  // A pick that succeeds has to clear pickTarget before it ends the tool; otherwise its target
  // would be told here that the pick was cancelled.
  if (cancelledPick) pickTarget = nullptr;
  commandTool = 0;
  SetCursorPrompt(savedPromptId);
  snapMode = savedSnapMode;
  ShowAllFeedback();
  // Called last, when the tool is cleared and the prompt and snap mode are restored. The target
  // may thus start a new pick from the callback without this method undoing it.
  if (cancelledPick) cancelledPick->OnPickCancelled();
}

void CVellaraView::SendFillToAttributePane() {
  CVellaraDoc* doc = GetDocument();
  // The default fill is sent when the selection is empty or its fills differ.
  const FillModel* fill = &doc->m_defaultFill;
  if (!selection.IsEmpty()) {
    const FillModel* first = nullptr;
    const FillModel* last = nullptr;
    bool same = true;
    // Compares each fill with the first and stops at the first difference. Only kind and value
    // count, not opacity: two shapes of one colour with opacities of 30 and 80 pass as the same,
    // and the last one's fill is sent.
    for (POSITION pos = selection.GetHeadPosition(); pos && same;) {
      const FillModel& f = selection.GetNext(pos)->GetFillModel();
      if (!first) first = &f;
      else if (f.kind != first->kind || f.value != first->value) same = false;
      last = &f;
    }
    if (same && last) fill = last;
  }
  HWND pane = FindAttributeSettingsPane();
  if (!pane) return;
  ForgetPaneSent(pane);
  // A shape without fill has nothing to preview, so the message goes out with zero and no bitmap.
  if (fill->kind == FillModel::kindNone) {
    ::SendMessage(pane, UM_ATTRIBSETTINGS_UPDATE, 0, 0);
    return;
  }
  CRect client;
  ::GetClientRect(pane, &client);
  // Drawn at the pane's present client size. The handle travels in the message and is not deleted
  // here afterwards.
  HBITMAP preview = MakeFillPreview(*fill, client.Size());
  ::SendMessage(pane, UM_ATTRIBSETTINGS_UPDATE, 1, reinterpret_cast<LPARAM>(preview));
}

void CVellaraView::ResetMoveStep() {
  const LONG n = gridStep.numerator, d = gridStep.denominator;
  // Integer division keeps the whole part of the grid step, so 5/2 gives a move step of 2. A zero
  // numerator or denominator gives 1, which also avoids a division by zero.
  const LONG whole = n == 0 || d == 0 ? 1 : n / d;
  moveStep[0] = moveStep[1] = Fixed(static_cast<int>(whole));
  moveStepArmed = false;
}

CLinkVertexList* CVellaraView::GetActiveLinkVertexList() {
  CLayer* layer = GetDocument()->GetActiveLayer();
  // Points into the layer itself, not at a copy, so changes reach the drawing directly. The
  // pointer must not be kept beyond the layer's life, and after a change of active layer it still
  // names the old one's links.
  return layer ? &layer->m_links : nullptr;
}

