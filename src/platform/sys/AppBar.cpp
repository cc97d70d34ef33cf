#include "platform/sys/AppBar.h"

#include <utility>

namespace {

std::function<bool(UINT, const RECT&)>& AutoHideQuery() {
  static std::function<bool(UINT, const RECT&)> query;
  return query;
}

// Stands for the bar's window: the answer only tells whether there is one.
HWND AutoHideBarWindow() {
  static int bar;
  return reinterpret_cast<HWND>(&bar);
}

}  // namespace

UINT_PTR SHAppBarMessage(DWORD message, APPBARDATA* data) {
  if (!data || (message != ABM_GETAUTOHIDEBAR && message != ABM_GETAUTOHIDEBAREX)) return 0;
  const auto& query = AutoHideQuery();
  if (!query || data->uEdge > ABE_BOTTOM) return 0;
  // The older question names no monitor: it asks about the primary one, whose corner is (0, 0).
  const RECT monitor = message == ABM_GETAUTOHIDEBAREX ? data->rc : RECT{0, 0, 0, 0};
  return query(data->uEdge, monitor) ? reinterpret_cast<UINT_PTR>(AutoHideBarWindow()) : 0;
}

void PlatformSetAutoHideBars(std::function<bool(UINT edge, const RECT& monitor)> query) {
  AutoHideQuery() = std::move(query);
}

HRESULT DwmIsCompositionEnabled(BOOL* enabled) {
  if (!enabled) return E_INVALIDARG;
  *enabled = FALSE;
  return S_OK;
}

HRESULT DwmExtendFrameIntoClientArea(HWND, const MARGINS* margins) { return margins ? S_OK : E_INVALIDARG; }

HRESULT DwmSetWindowAttribute(HWND, DWORD, const void* value, DWORD) { return value ? S_OK : E_INVALIDARG; }
