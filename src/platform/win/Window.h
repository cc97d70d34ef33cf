#pragma once
// Windows as handles: creation, geometry, visibility, z-order, invalidation and painting
// bookkeeping, scroll bars, focus, activation, capture and timers.
//
// Every window keeps a backing image of its client area; painting and client device
// contexts draw into it, and the presenting Qt widget only copies it to the screen.

#include "platform/base/String.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowStyles.h"

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // a brush, or a system colour index + 1
  LPCTSTR lpszMenuName;
  LPCTSTR lpszClassName;
};

ATOM RegisterClass(const WNDCLASS* wndClass);
BOOL GetClassInfo(HINSTANCE instance, LPCTSTR className, WNDCLASS* wndClass);
int GetClassName(HWND hwnd, LPTSTR buffer, int maxCount);
DWORD GetClassLongPtr(HWND hwnd, int index);
constexpr int GCL_STYLE = -26;

HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
// What WM_NCCREATE and WM_CREATE carry for CreateWindowEx's arguments.
inline CREATESTRUCT MakeCreateStruct(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                                     LPVOID param) {
  return CREATESTRUCT{param, instance, menuOrId, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                      className, exStyle};
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);

int GetWindowText(HWND hwnd, LPTSTR buffer, int maxCount);
int GetWindowTextLength(HWND hwnd);
BOOL SetWindowText(HWND hwnd, LPCTSTR text);

// Relations.
HWND GetParent(HWND hwnd);  // the parent of a child, the owner of a pop-up
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
HWND GetDesktopWindow();
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
HWND GetLastActivePopup(HWND hwnd);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);

// State and geometry.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, LPRECT rect);  // (0, 0, width, height)
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
// The window rectangle of a client rectangle for a style (top-level windows with a caption
// are decorated by the desktop, outside the window rectangle).
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
// The monitor that holds the largest part of the window (see MonitorFromRect).
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
// The window's rectangles, styles and border widths (the frame the layer draws around the
// client area; none for a top-level window the desktop decorates).
struct WINDOWINFO {
  DWORD cbSize;
  RECT rcWindow;
  RECT rcClient;
  DWORD dwStyle;
  DWORD dwExStyle;
  DWORD dwWindowStatus;  // WS_ACTIVECAPTION when active
  UINT cxWindowBorders;
  UINT cyWindowBorders;
  WORD atomWindowType;
  WORD wCreatorVersion;
};
constexpr DWORD WS_ACTIVECAPTION = 0x0001;
BOOL GetWindowInfo(HWND hwnd, WINDOWINFO* info);

// Hit testing in screen coordinates: the deepest visible, enabled window, asking each
// window's WM_NCHITTEST so that transparent ones let the point through.
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);
HWND ChildWindowFromPointEx(HWND parent, POINT clientPoint, UINT flags);

// Invalidation and painting. Rectangles and regions are in client coordinates.
BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, LPCRECT rect);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags);
BOOL LockWindowUpdate(HWND hwnd);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect);
int ScrollWindowEx(HWND hwnd, int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect, HRGN updateRegion,
                   LPRECT updateRect, UINT flags);

// Scroll bars of a window (SB_HORZ, SB_VERT) and of scroll-bar controls (SB_CTL).
struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows);

// Focus and activation.
HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);

// Mouse capture: the capture window gets every mouse message until released; the window
// that loses it gets WM_CAPTURECHANGED with the new capture window in lParam.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
// WM_MOUSELEAVE is posted when the cursor leaves the tracked window.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// Timers: WM_TIMER with the id in wParam (and the procedure in lParam) each time it falls due.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
