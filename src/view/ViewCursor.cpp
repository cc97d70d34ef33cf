// The view's cursor and what follows the mouse: the tool's cursor, the position box, the
// dotted XOR cross-hair or the marks on the rulers, the cursor prompt as a drag image, and the
// four Show Size texts that tracking loops fill.
//
// The cross-hair and the ruler marks are XOR drawings at lastMousePoint. Which of them the
// window shows is kept in feedbackOnScreen, so that erasing never draws a second copy: while
// the mouse is tracked and nothing hides the feedback the cross-hair shows (when the tool uses
// one, else the ruler marks); while a tracking loop hides it, the ruler marks go on showing the
// position; around painting and scrolling nothing shows.

#include <algorithm>

#include "dimensions/DimUnit.h"
#include "document/AppOptions.h"
#include "document/VellaraDoc.h"
#include "platform/afx/PaintDC.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Cursor.h"
#include "platform/win/Icon.h"
#include "platform/win/ImageList.h"
#include "platform/win/Input.h"
#include "render/GDI.h"
#include "resources/ShapesIds.h"
#include "resources/ViewCursorIds.h"
#include "view/VellaraView.h"

namespace {

// GetKeyState returns a negative value while the key is down. It tells the state as of the last
// message taken from the queue, so it agrees with the message being handled.
bool KeyDown(int vk) { return ::GetKeyState(vk) < 0; }

HCURSOR ProgramCursor(UINT id) { return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id)); }

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The first Show Size label; the kind is added to it (angles below 1).
constexpr UINT kShowSizeLabels = 820;

// The cursor prompt's image: its text beside the tool's cursor.
constexpr COLORREF kPromptTransparent = RGB(255, 0, 0);

}  // namespace

bool CVellaraView::UsesCrossCursor() const {
  if (!GetAppOptions().GetCrossCursor()) return false;
  // Command tool 41169 leaves the choice to the palette tool below; any other running command
  // rules the cross-hair out. SyncCursorFeedback asks again at each call, so after a change of
  // tool or option the screen follows at the next sync.
  if (commandTool != 0 && commandTool != 41169) return false;
  const int t = paletteTool;
  return InRange(t, 41002, 41009) || InRange(t, 41017, 41030) || InRange(t, 41032, 41034) || InRange(t, 41036, 41049) ||
         t == 41051;
}

// A running command tool decides before the palette tool does. Null means "leave the cursor
// alone", so callers must test for it. Modifier keys are read here and not passed in, which is why
// pressing or releasing Alt needs RefreshCursorForKeys.
HCURSOR CVellaraView::GetToolCursor(bool insideDrawing) {
  const bool alt = KeyDown(VK_MENU), shift = KeyDown(VK_SHIFT);
  UINT id = 0;
  if (commandTool) {
    switch (commandTool) {
      case 41101: id = IDC_VIEW_DRAG_BETWEEN; break;
      case 41154: id = extendState != 0 ? IDC_VIEW_MOVE : IDC_VIEW_PICK_LINE; break;
      case 41156:
      case 41159:
      case 41160:
      case 41171:
      case 41172: id = IDC_VIEW_PICK_LINE; break;
      case 41157: id = selection.IsEmpty() ? IDC_VIEW_SELECT_FIRST : IDC_VIEW_CHAMFER; break;
      case 41158:
      case 41164: id = IDC_VIEW_MOVE; break;
      case 41162: id = IDC_VIEW_ARROW; break;
      case 41163: id = IDC_VIEW_PICK; break;
      case 41169:
      case 41173: id = IDC_VIEW_CROSS_TURN; break;
      default: return nullptr;  // the cursor stays as it is
    }
    return ProgramCursor(id);
  }
  const int t = paletteTool;
  if (t == 41000) {
    id = IDC_VIEW_ARROW;
  } else if (t == 41001) {
    id = alt ? IDC_VIEW_CROSS_TURN : IDC_VIEW_ROTATE;
  } else if (InRange(t, 41004, 41009) || InRange(t, 41017, 41030) || InRange(t, 41032, 41034) || t == 41036 || t == 41037 ||
             InRange(t, 41041, 41044) || t == 41047 || t == 41048) {
    id = IDC_TRACK;
    if (insideDrawing) {
      // With several of the letters held, C wins over E and E over M.
      if (KeyDown('C')) id = IDC_TRACK_SNAP_CENTRE;
      else if (KeyDown('E')) id = IDC_TRACK_SNAP_END;
      else if (KeyDown('M')) id = IDC_TRACK_SNAP_MIDDLE;
    }
  } else if (t == 41002 || t == 41003 || t == 41049 || t == 41051) {
    id = IDC_TRACK;
  } else if (InRange(t, 41010, 41016) || t == 41031 || t == 41035) {
    id = IDC_VIEW_PICK;
  } else if (InRange(t, 41038, 41040)) {
    id = insideDrawing && shift ? IDC_VIEW_CONSTRAINED : IDC_TRACK;
  } else if (t == 41045) {
    id = IDC_VIEW_EXTRUDE_ONE;
  } else if (t == 41046) {
    id = IDC_VIEW_EXTRUDE_MANY;
  } else if (t == 41050) {
    id = IDC_VIEW_STAMP;
  } else if (t == 41052) {
    id = IDC_VIEW_TEXT;
  } else if (t == 41101) {
    id = IDC_VIEW_DRAG_BETWEEN;
  } else if (t == 41102) {
    id = alt ? IDC_VIEW_DROPPER_ALT : shift ? IDC_VIEW_DROPPER_SHIFT : IDC_VIEW_DROPPER;
  } else if (t == 41103) {
    id = alt ? IDC_VIEW_ZOOM_OUT : IDC_VIEW_ZOOM_IN;
  } else if (InRange(t, 41104, 41111)) {
    id = IDC_VIEW_CROSS_TURN;
  } else if (t == 41112) {
    id = alt ? IDC_VIEW_POINT_TOOL_ALT : IDC_VIEW_POINT_TOOL;
  } else {
    return ::LoadCursor(nullptr, IDC_NO);
  }
  return ProgramCursor(id);
}

BOOL CVellaraView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // Borders, scroll bars and child windows keep the default handling; the tool's cursor belongs to
  // the view's own client area.
  if (hitTest != HTCLIENT || (wnd && wnd != this)) return CView::OnSetCursor(wnd, hitTest, message);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  CRect clip;
  GetDrawingClipRect(clip);
  if (clip.PtInRect(cursor)) {
    if (HCURSOR tool = GetToolCursor(true)) ::SetCursor(tool);
  } else {
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  }
  return TRUE;
}

// A key press moves no mouse, so neither a cursor nor a move message would follow. This does the
// work of both for the present mouse position, provided the view is the window under it.
void CVellaraView::RefreshCursorForKeys() {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  if (::WindowFromPoint(cursor) != m_hWnd) return;
  ScreenToClient(&cursor);
  OnSetCursor(this, HTCLIENT, 0);
  UpdateCursorPosition(cursor, false);
}

void CVellaraView::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
  // Alt never reaches the default handling here, or releasing it would open the menu.
  if (key == VK_MENU) {
    // Bit 0x4000 is set when the key was already down, so the auto-repeat of a held Alt does not
    // refresh the cursor again and again.
    if (!(flags & 0x4000) && !editingText) RefreshCursorForKeys();
    return;
  }
  CView::OnSysKeyDown(key, repeat, flags);
}

void CVellaraView::OnSysKeyUp(UINT key, UINT repeat, UINT flags) {
  if (key == VK_MENU) {
    if (!editingText) RefreshCursorForKeys();
    return;
  }
  CView::OnSysKeyUp(key, repeat, flags);
}

// ---- the mouse over the view ----

void CVellaraView::OnMouseMove(UINT flags, CPoint point) {
  CView::OnMouseMove(flags, point);
  UpdateCursorPosition(point, false);
}

void CVellaraView::OnMouseLeave() {
  // The counts below undo the single raise made when tracking began in UpdateCursorPosition.
  // Without this test, a leave message arriving after EndMouseTracking would lower them twice and
  // the feedback would stay hidden.
  if (!mouseTracking) return;
  // Cleared before SyncCursorFeedback runs, which then wants nothing on screen and erases the
  // cross-hair or ruler marks still there.
  mouseTracking = false;
  if (--dragImageShowCount == 0 && dragImageActive) {
    ImageList_DragLeave(m_hWnd);
    ImageList_EndDrag();
  }
  --cursorFeedbackShowCount;
  SyncCursorFeedback();
}

// Takes a client point, snaps it, refreshes the position box and moves the feedback. False means
// that there is no window or that the point is not over the drawing, in which case tracking has
// ended. With checkWindow false, a point inside the drawing area counts even when another window
// covers it.
bool CVellaraView::UpdateCursorPosition(POINT point, bool checkWindow) {
  if (!m_hWnd) return false;
  CVellaraDoc* doc = GetDocument();
  POINT screen = point;
  ClientToScreen(&screen);
  const bool otherWindow = ::WindowFromPoint(screen) != m_hWnd;
  CRect clip;
  GetDrawingClipRect(clip);
  if ((checkWindow && otherWindow) || !clip.PtInRect(point)) {
    EndMouseTracking(otherWindow);
    return false;
  }
  const CPoint origin = DeviceOrigin();
  LongPoint at = mapper.FromDevicePoint(CPoint(point.x + origin.x, point.y + origin.y));
  // Holding Ctrl suspends snapping. Otherwise a nearby vertex goes before the grid, and the grid
  // is used in mode 2 alone: in mode 1 a point with no vertex near it stays where it is.
  if (snapMode > 0 && !KeyDown(VK_CONTROL)) {
    const bool snapped = doc->m_bSnapToObject && SnapToNearbyVertex(at);
    if (!snapped && snapMode == 2) SnapToGridPoint(at);
  }
  // Mouse moves that snap to the same point change nothing, so they stop here. While tracking is
  // off the work must go on even for an equal point, or coming back to the same spot would not
  // start it again.
  if (at == lastCursorPoint && mouseTracking) return true;
  lastCursorPoint = at;

  CString text;
  if (GetAppOptions().GetShowCursorPosition()) {
    LongRatio scale;
    doc->GetActiveLayerScale(scale);
    const CDimUnit& unit = doc->GetDimUnit();
    const CString x = unit.FormatValue(unit.FixedToValue(scale, at.x - doc->m_origin.x), false);
    const CString y = unit.FormatValue(unit.FixedToValue(scale, at.y - doc->m_origin.y), false);
    text.Format("%s , %s", static_cast<LPCTSTR>(x), static_cast<LPCTSTR>(y));
  } else {
    text = doc->GetTitle();
  }
  if (positionBox.m_hWnd) {
    CString shown;
    positionBox.GetWindowText(shown);
    // Setting an equal text would still repaint the box, at each mouse move.
    if (shown != text) positionBox.SetWindowText(text);
  }

  // The feedback is drawn at the snapped point, not under the raw mouse. Near an edge, snapping
  // can carry it outside the drawing area; the feedback then stays where it was.
  CPoint client = mapper.ToDevicePoint(at);
  client.Offset(-origin.x, -origin.y);
  if (!clip.PtInRect(client)) return true;
  dragImagePoint = client;
  if (!dragImageActive && !UsesCrossCursor() && !doc->m_bShowRulers) return true;
  if (mouseTracking) {
    // The image list keeps a copy of the pixels under the drag image. It is hidden during the XOR
    // drawing, or moving it later would put back stale pixels.
    DragImageShowNolock(false);
    if (feedbackOnScreen) {
      // Erased where it was, drawn where the mouse is.
      const BYTE shown = feedbackOnScreen;
      // The first drawing uses the old lastMousePoint and so erases; the second draws at the new
      // one. The point must not be changed between them in any other order.
      if (shown == 1) DrawCrossCursor();
      else DrawRulerMarks();
      lastMousePoint = client;
      if (shown == 1) DrawCrossCursor();
      else DrawRulerMarks();
    } else {
      lastMousePoint = client;
      SyncCursorFeedback();
    }
    DragImageShowNolock(true);
    if (dragImageActive && dragImageShowCount > 0) ImageList_DragMove(client.x, client.y);
    return true;
  }
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
  // The leave message is what ends tracking, so if it cannot be had, the counts stay as they are.
  if (!::TrackMouseEvent(&track)) return true;
  ++cursorFeedbackShowCount;
  mouseTracking = true;
  // Feedback left from before is erased while lastMousePoint still holds the place where it was
  // drawn.
  if (feedbackOnScreen) {
    const BYTE shown = feedbackOnScreen;
    if (shown == 1) DrawCrossCursor();
    else DrawRulerMarks();
    feedbackOnScreen = 0;
  }
  lastMousePoint = client;
  SyncCursorFeedback();
  ShowDragImage(true);
  return true;
}

void CVellaraView::EndMouseTracking(bool restoreArrow) {
  if (!mouseTracking) return;
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_CANCEL, m_hWnd, HOVER_DEFAULT};
  ::TrackMouseEvent(&track);
  // Cancelling the request sends no leave message, so its handler is called directly to lower the
  // counts.
  OnMouseLeave();
  if (restoreArrow) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

// Brings the window in line with the counts, the tool and the ruler setting. It erases the old
// kind before drawing the new, both at lastMousePoint, so code that moves that point must erase
// first. A count below 1 takes away the cross-hair but not the ruler marks; feedbackSuspended
// above 0 takes away both.
void CVellaraView::SyncCursorFeedback() {
  BYTE wanted = 0;
  if (m_hWnd && mouseTracking && feedbackSuspended <= 0) {
    if (cursorFeedbackShowCount >= 1 && UsesCrossCursor()) wanted = 1;
    else if (GetDocument()->m_bShowRulers) wanted = 2;
  }
  if (wanted == feedbackOnScreen) return;
  if (feedbackOnScreen == 1) DrawCrossCursor();
  else if (feedbackOnScreen == 2) DrawRulerMarks();
  feedbackOnScreen = wanted;
  if (wanted == 1) DrawCrossCursor();
  else if (wanted == 2) DrawRulerMarks();
}

void CVellaraView::ShowCursorFeedback(bool show, bool) {
  // Calls nest and must be paired. With the mouse inside and the count at 1, a hide gives 0 and
  // lets the ruler marks replace the cross-hair; the matching show gives 1 and brings it back.
  cursorFeedbackShowCount = static_cast<SHORT>(cursorFeedbackShowCount + (show ? 1 : -1));
  SyncCursorFeedback();
}

void CVellaraView::ShowDragImage(bool show) {
  // The count changes even when there is no image, so pairs of calls stay balanced while prompts
  // come and go. The drag itself begins on the step from 0 to 1 and ends on the step from 1 to 0.
  dragImageShowCount = static_cast<SHORT>(dragImageShowCount + (show ? 1 : -1));
  if (!dragImageActive || !dragImageList || !m_hWnd) return;
  if (show && dragImageShowCount == 1) {
    // The hot spot is 15 pixels at 96 dpi, scaled and rounded down: 18 at 120 dpi, 22 at 144.
    const int d = ::GetDeviceCaps(CClientDC(this).GetSafeHdc(), LOGPIXELSX) * 15 / 96;
    ImageList_BeginDrag(dragImageList, 0, d, d);
    ImageList_DragEnter(m_hWnd, dragImagePoint.x, dragImagePoint.y);
  } else if (!show && dragImageShowCount == 0) {
    ImageList_DragLeave(m_hWnd);
    ImageList_EndDrag();
  }
}

void CVellaraView::DragImageShowNolock(bool show) {
  // Hides or shows the image within a running drag; the count is untouched and the drag goes on.
  if (dragImageActive && dragImageShowCount > 0) ImageList_DragShowNolock(show);
}

void CVellaraView::HideAllFeedback() {
  // The drag image goes first and ShowAllFeedback brings it back last, so the XOR drawing is never
  // done beneath it.
  ShowDragImage(false);
  --cursorFeedbackShowCount;
  ++feedbackSuspended;
  SyncCursorFeedback();
}

void CVellaraView::ShowAllFeedback() {
  --feedbackSuspended;
  ++cursorFeedbackShowCount;
  SyncCursorFeedback();
  ShowDragImage(true);
}

// Drawing twice erases only if the point, the clip rectangle and the ruler setting are the same
// both times. Hide the feedback before changing any of them and show it afterwards.
void CVellaraView::DrawCrossCursor(CDC* dc) {
  if (!m_hWnd) return;
  CRect clip;
  GetDrawingClipRect(clip);
  if (!clip.PtInRect(lastMousePoint)) return;
  CClientDC window(this);
  CDC* target = dc ? dc : &window;
  const bool rulers = GetDocument()->m_bShowRulers;
  CPen dotted(PS_DOT, 0, RGB(0, 0, 0));
  CGDIROP xorPen(target, R2_XORPEN);
  CPen* old = target->SelectObject(&dotted);
  // With rulers on, the lines start at 0 and run across the rulers too, marking the position
  // there.
  POINT ends[4] = {{rulers ? 0 : clip.left, lastMousePoint.y},
                   {clip.right, lastMousePoint.y},
                   {lastMousePoint.x, rulers ? 0 : clip.top},
                   {lastMousePoint.x, clip.bottom}};
  // The ends are device points, while MoveTo and LineTo take logical ones under whatever mapping
  // the DC has.
  target->DPtoLP(ends, 4);
  target->MoveTo(ends[0]);
  target->LineTo(ends[1]);
  target->MoveTo(ends[2]);
  target->LineTo(ends[3]);
  target->SelectObject(old);
}

// ---- Show Size ----

void CVellaraView::UpdateShowSize(int field, int kind, Fixed value) {
  if (field < 0 || field > 3) return;
  CVellaraDoc* doc = GetDocument();
  CString text;
  text.LoadString(kShowSizeLabels + kind);
  const CDimUnit& unit = doc->GetDimUnit();
  // Kind 0 takes label 820 and an angle; kind 2 takes label 822 and a length converted by the
  // active layer's scale.
  if (kind < 1) {
    text += unit.FormatAngle(value, false);
  } else {
    LongRatio scale;
    doc->GetActiveLayerScale(scale);
    text += unit.FormatValue(unit.FixedToValue(scale, value), false);
  }
  showSizeTexts[field] = text;
}

void CVellaraView::ClearShowSize() {
  for (CString& text : showSizeTexts) text.Empty();
}

// ---- the cursor prompt and the arrow tool ----

void CVellaraView::SetCursorPrompt(UINT stringId) {
  // The running drag must end while dragImageActive and the list still stand: ShowDragImage skips
  // the end of the drag once either is cleared.
  ShowDragImage(false);
  ShowCursorFeedback(false, true);
  if (dragImageList) {
    ImageList_Destroy(dragImageList);
    dragImageList = nullptr;
  }
  dragImageActive = false;
  promptId = stringId;
  if (stringId && m_hWnd) {
    CString text;
    text.LoadString(stringId);
    CClientDC window(this);
    CDC dc;
    dc.CreateCompatibleDC(&window);
    LOGFONT lf{};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    CFont bold;
    bold.CreateFontIndirect(&lf);
    CFont* oldFont = dc.SelectObject(&bold);
    const CSize extent = dc.GetTextExtent(text);
    // The text starts at x = 24, beside the cursor, so 32 extra pixels leave 8 after it; the
    // height has room for a 32-pixel cursor. A text of 100 by 13 gives an image of 132 by 32.
    const CSize size(extent.cx + 32, std::max<int>(extent.cy, 32));
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&window, size.cx, size.cy);
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    const CRect whole(0, 0, size.cx, size.cy);
    dc.FillSolidRect(&whole, RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(kPromptTransparent);
    dc.SetBkMode(OPAQUE);
    // ETO_OPAQUE fills the whole image with the key colour, which ImageList_AddMasked turns
    // transparent, leaving the text and the cursor.
    dc.ExtTextOut(24, 8, ETO_OPAQUE, &whole, text, nullptr);
    if (HCURSOR cursor = GetToolCursor(true)) ::DrawIcon(dc.GetSafeHdc(), 0, 0, reinterpret_cast<HICON>(cursor));
    dc.SelectObject(oldFont);
    // A bitmap can be selected into one DC at a time, so it is released before the image list uses
    // it. The list takes a copy, and the local bitmap may go.
    dc.SelectObject(oldBitmap);
    dragImageList = ImageList_Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 1, 0);
    if (dragImageList && ImageList_AddMasked(dragImageList, static_cast<HBITMAP>(bitmap.GetSafeHandle()), kPromptTransparent) >= 0)
      dragImageActive = true;
  }
  ShowCursorFeedback(true, true);
  ShowDragImage(true);
}

void CVellaraView::ReturnToArrowTool() {
  // Everything stays hidden while the tool changes. The hide and show inside SetCursorPrompt nest
  // within this pair: from 1 the counts go 0, -1, 0, and reach 1 again in ShowAllFeedback.
  HideAllFeedback();
  EndTextEditing();
  // The shape is invalidated before it is forgotten, and while paletteTool still tells that tool
  // 41051 was in use.
  if (paletteTool == 41051 && !selection.IsEmpty()) {
    InvalidateShape(selection.GetHead(), true);
    ForgetEditCoordinatesShape();
  }
  EndCommandTool();
  paletteTool = 41000;
  snapMode = 2;
  SetCursorPrompt(0);
  ShowAllFeedback();
}
