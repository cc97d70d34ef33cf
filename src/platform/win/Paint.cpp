// BeginPaint/EndPaint and the window device contexts.

#include "platform/win/Paint.h"

#include <QRegion>

#include <algorithm>
#include <vector>

#include "platform/gdi/GdiPlatform.h"
#include "platform/win/UiState.h"
#include "platform/win/WindowDC.h"

using namespace ui;

namespace {

struct OpenDC {
  HDC hdc;
  HWND hwnd;
};

std::vector<OpenDC>& OpenDCs() {
  static std::vector<OpenDC> list;
  return list;
}

}  // namespace

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  Window* w = Find(hwnd);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  QRegion region = *w->update & QRegion(0, 0, w->client.Width(), w->client.Height());
  bool erase = w->erase;
  w->update = QRegion();
  w->erase = false;
  w->internalPaint = false;
  ++w->paintNesting;
  HDC hdc = CreateWindowDC(w, &region, POINT{0, 0});
  ps->hdc = hdc;
  QRect b = region.boundingRect();
  ps->rcPaint = region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  if (erase) {
    LRESULT erased = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    ps->fErase = erased ? FALSE : TRUE;
  }
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps) ReleaseWindowDC(ps->hdc);
  if (Window* w = Find(hwnd)) {
    if (w->paintNesting > 0) --w->paintNesting;
    MarkPresenterDirty(w);
  }
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  Window* w = Find(hwnd);
  // The screen's context measures and records but draws on nothing.
  if (!hwnd || hwnd == GetDesktopWindow()) return PlatformCreateImageDC(nullptr);
  if (!w) return nullptr;
  HDC hdc = CreateWindowDC(w, nullptr, POINT{0, 0});
  if (hdc) OpenDCs().push_back(OpenDC{hdc, hwnd});
  return hdc;
}

HDC GetWindowDC(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return GetDC(nullptr);
  HDC hdc = CreateWindowDC(w, nullptr, POINT{w->client.left, w->client.top});
  if (hdc) OpenDCs().push_back(OpenDC{hdc, hwnd});
  return hdc;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  if (!hdc) return 0;
  auto& list = OpenDCs();
  auto it = std::find_if(list.begin(), list.end(), [&](const OpenDC& d) { return d.hdc == hdc; });
  if (it != list.end()) list.erase(it);
  ReleaseWindowDC(hdc);
  if (Window* w = Find(hwnd)) MarkPresenterDirty(w);
  return 1;
}
