// GetWindowInfo: a window's rectangles and the frame around its client area.

#include "platform/win/UiState.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

using namespace ui;

BOOL GetWindowInfo(HWND hwnd, WINDOWINFO* info) {
  Window* w = Find(hwnd);
  if (!w || !info) return FALSE;
  const DWORD size = info->cbSize;
  *info = WINDOWINFO{};
  info->cbSize = size;
  ::GetWindowRect(hwnd, &info->rcWindow);
  RECT client{};
  ::GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ::ClientToScreen(hwnd, &origin);
  info->rcClient = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  info->dwStyle = w->style;
  info->dwExStyle = w->exStyle;
  info->dwWindowStatus = ::GetActiveWindow() == hwnd ? WS_ACTIVECAPTION : 0;
  const CRect insets = NonClientInsets(w->style, w->exStyle, !(w->style & WS_CHILD));
  // The frame's own width: the sides, without the caption above.
  info->cxWindowBorders = static_cast<UINT>(insets.left);
  info->cyWindowBorders = static_cast<UINT>(insets.bottom);
  return TRUE;
}
