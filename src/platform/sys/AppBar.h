#pragma once
// The desktop's task bars and its compositor, as far as the floating frames ask about them.
//
// Linux offers no query for an auto-hidden panel and no compositor that a window extends its
// frame into: without a test's answer no edge has an auto-hide bar, and composition is off.

#include <functional>

#include "platform/base/Rect.h"

constexpr UINT ABM_GETAUTOHIDEBAR = 0x00000007;
constexpr UINT ABM_GETAUTOHIDEBAREX = 0x0000000B;
constexpr UINT ABE_LEFT = 0;
constexpr UINT ABE_TOP = 1;
constexpr UINT ABE_RIGHT = 2;
constexpr UINT ABE_BOTTOM = 3;

struct APPBARDATA {
  DWORD cbSize;
  HWND hWnd;
  UINT uCallbackMessage;
  UINT uEdge;
  RECT rc;
  LPARAM lParam;
};

// ABM_GETAUTOHIDEBAREX (uEdge, rc the monitor) and ABM_GETAUTOHIDEBAR (uEdge): the auto-hide
// bar's window on that edge, null when there is none. Other messages answer 0.
UINT_PTR SHAppBarMessage(DWORD message, APPBARDATA* data);

// Tests: which edges of which monitor have an auto-hide bar (null: none anywhere).
void PlatformSetAutoHideBars(std::function<bool(UINT edge, const RECT& monitor)> query);

struct MARGINS {
  int cxLeftWidth;
  int cxRightWidth;
  int cyTopHeight;
  int cyBottomHeight;
};
constexpr DWORD DWMWA_NCRENDERING_POLICY = 2;
constexpr DWORD DWMNCRP_ENABLED = 2;

HRESULT DwmIsCompositionEnabled(BOOL* enabled);
HRESULT DwmExtendFrameIntoClientArea(HWND hwnd, const MARGINS* margins);
HRESULT DwmSetWindowAttribute(HWND hwnd, DWORD attribute, const void* value, DWORD size);
