// The drawing view's keyboard: nudging the selection, Escape and Space, Delete, typing into
// a selected shape, and the hand tool's panning.

#include <algorithm>
#include <cstdint>

#include "dimensions/KVAssocDim.h"
#include "document/VellaraDoc.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/WinApp.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "resources/PlatformIds.h"
#include "resources/ViewToolIds.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVShape.h"
#include "shapes/KVText.h"
#include "view/VellaraView.h"
#include "view/ViewFrame.h"

namespace {

bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

constexpr UINT kTiedToLocked = 6118;
// Bit of a key message's flags: the key was down before (an auto-repeat).
constexpr UINT kRepeatBit = 0x4000;

// The grid step n/d as a Fixed length, held within what a Fixed can carry.
Fixed GridStepLength(LONG n, LONG d) {
  const std::int64_t raw = static_cast<std::int64_t>(n) * 0x10000 / d;
  return Fixed::FromRaw(static_cast<std::int32_t>(std::clamp<std::int64_t>(raw, INT32_MIN, INT32_MAX)));
}

}  // namespace

// ---- nudging ----

bool CVellaraView::NudgeSelection(int dx, int dy) {
  if (!HasEditableSelection()) return false;
  PrepareUndo();
  DeselectFiltered(1);
  const LONG n = gridStep.numerator, d = gridStep.denominator;
  const Fixed step = !KeyDown(VK_CONTROL) && n != 0 && d != 0 ? GridStepLength(n, d) : mapper.FromDeviceLength(1);
  const LongPoint offset(Fixed::FromRaw(step.Raw() * dx), Fixed::FromRaw(step.Raw() * dy));
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked()) continue;
    // A dimension tied to a shape that stays keeps its place.
    if (dynamic_cast<CKVAssocDim*>(shape) && !CanMoveWithSelection(shape)) continue;
    InvalidateShape(shape, true);
    shape->Offset(offset);
    InvalidateShape(shape, true);
  }
  GetDocument()->SetModifiedFlag(TRUE);
  if (PropagateSelectionLinks(true)) {
    CommitUndo(517);
    ForgetEditCoordinatesShape();
  } else {
    if (pendingSnapshot) RestoreSnapshot(*pendingSnapshot);
    DropPendingSnapshot();
    AfxMessageBox(kTiedToLocked, MB_OK);
  }
  return true;
}

// ---- keys ----

void CVellaraView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  (void)repeat;
  if (key < VK_BACK || key > VK_DELETE) return;
  // While editing, the caret keys and Delete are the editor's.
  if (editingText && (key == VK_END || key == VK_HOME || (key >= VK_LEFT && key <= VK_DOWN) || key == VK_DELETE)) {
    inplaceEdit.KeyDown(key);
    return;
  }
  const auto clear = [&] {
    if (paletteTool != static_cast<int>(ID_TOOL_DATUM) && commandTool == 0) SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
  };
  switch (key) {
    case VK_BACK:
      // While editing, the editor takes the character that follows.
      if (!editingText) clear();
      break;
    case VK_TAB:
      if (!editingText && editCoordinatesShape) {
        if (IViewFrame* frame = GetViewFrame()) frame->FocusEditCoordinatesBar();
      }
      break;
    case VK_SHIFT:
    case VK_CONTROL:
      if (!editingText && !(flags & kRepeatBit)) {
        // The cursor follows the modifier at once.
        POINT cursor{};
        ::GetCursorPos(&cursor);
        if (::WindowFromPoint(cursor) == m_hWnd) {
          SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
          ScreenToClient(&cursor);
          UpdateCursorPosition(cursor, true);
        }
      }
      break;
    case VK_ESCAPE:
      if (!editingText) EndCommandTool();
      break;
    case VK_SPACE:
      if (!editingText && paletteTool == static_cast<int>(ID_TOOL_ARROW)) SwitchPaletteTool(ID_TOOL_HAND, 2, 0);
      break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // While editing the arrows move the editor's caret.
      if (!editingText) {
        static constexpr int kDx[] = {-1, 0, 1, 0}, kDy[] = {0, -1, 0, 1};
        NudgeSelection(kDx[key - VK_LEFT], kDy[key - VK_LEFT]);
      }
      break;
    case VK_DELETE:
      if (!editingText) clear();
      break;
    default:
      break;
  }
}

void CVellaraView::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  (void)repeat;
  if ((key == VK_SHIFT || key == VK_CONTROL) && !editingText) OnKeyDown(key, 1, flags & ~kRepeatBit);
}

void CVellaraView::OnKillFocus(CWnd* newWnd) {
  // While editing, the caret goes with the focus; it comes back with it.
  if (editingText) inplaceEdit.HideCaret();
  CView::OnKillFocus(newWnd);
}

void CVellaraView::OnEditCoordinatesKillFocus(UINT id) {
  // Leaving a field of the Edit Coordinates bar keeps what it holds for Apply.
  const MSG* message = GetCurrentMessage();
  HWND field = message ? reinterpret_cast<HWND>(message->lParam) : nullptr;
  if (!field) return;
  CString text;
  CWnd::FromHandle(field)->GetWindowText(text);
  ReadEditCoordinatesField(id, text);
}

// ---- typing into a shape ----

void CVellaraView::StartTypingText() {
  if (selection.IsEmpty()) return;
  CVellaraDoc* doc = GetDocument();
  CKVShape* first = selection.GetHead();
  auto* text = dynamic_cast<CKVText*>(first);
  if (text) {
    if (text->IsLocked()) return;
  } else {
    SaveUndo(505);
    const LongRect& e = first->GetExtent();
    if (auto* rect = dynamic_cast<CKVRectangle*>(first)) {
      text = new CKVText(CKVText::boxFixed);
      for (int i = 0; i < 4; ++i) text->SetShapePoint(i, rect->GetShapePoint(i));
      text->SetRotation(rect->GetRotation());
    } else if (e.bottom - e.top < Fixed(12) || e.right - e.left < Fixed(1)) {
      text = new CKVText(CKVText::boxAutoSize);
      for (int i = 0; i < 4; ++i) text->SetShapePoint(i, e.GetCorner(0));
    } else {
      text = new CKVText(CKVText::boxFixed);
      for (int i = 0; i < 4; ++i) text->SetShapePoint(i, e.GetCorner(i));
    }
    text->SetPenModel(doc->m_defaultPen);
    text->SetTextParamsRaw(doc->m_defaultTextParams);
    text->UpdateExtent();
    text->SetDatumIndex(-3);
    doc->AddShape(text, nullptr);
    SelectShape(text, false, false);
  }
  SwitchPaletteTool(ID_TOOL_TEXT, 2, 0);
  StartTextEditing(text);
  // The caret at the end, where the typed character goes.
  const int end = static_cast<int>(text->GetStyledText().GetLength());
  if (editingText) inplaceEdit.SetSelection(end, end, end);
}

// ---- panning ----

void CVellaraView::PanByDrag() {
  if (!m_hWnd) return;
  SetCapture();
  POINT previous{};
  ::GetCursorPos(&previous);
  ScreenToClient(&previous);
  bool done = false;
  while (!done) {
    MSG msg;
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (CWinApp* app = AfxGetApp()) {
        LONG count = 0;
        while (app->OnIdle(count++)) {
        }
      }
      // A lost capture ends the pan: the button-up goes elsewhere.
      if (::GetCapture() != m_hWnd) break;
      ::WaitMessage();
      continue;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        if (msg.hwnd != m_hWnd) ::MapWindowPoints(msg.hwnd, m_hWnd, &p, 1);
        const CSize by(previous.x - p.x, previous.y - p.y);
        if (by.cx || by.cy) {
          ShowCursorFeedback(false, false);
          OnScrollBy(by, TRUE);
          ShowCursorFeedback(true, false);
        }
        previous = p;
        break;
      }
      case WM_LBUTTONUP:
      case WM_CANCELMODE:
        done = true;
        break;
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) done = true;
        break;
      default:
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
        break;
    }
    if (::GetCapture() != m_hWnd) done = true;
  }
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (!KeyDown(VK_SPACE)) EndCommandTool();
}
