// BeginPaint/EndPaint and the window device contexts.

#include "platform/win/Paint.h"

#include <QImage>
#include <QRegion>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/win/PlatformUi.h"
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

// The windows whose paints a test records.
std::unordered_map<HWND, DcRecord*>& PaintRecords() {
  static std::unordered_map<HWND, DcRecord*> records;
  return records;
}

}  // namespace

void PlatformRecordPaints(HWND hwnd, DcRecord* record) {
  if (record) PaintRecords()[hwnd] = record;
  else PaintRecords().erase(hwnd);
}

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
  if (auto found = PaintRecords().find(hwnd); found != PaintRecords().end() && hdc) {
    CDC dc;
    dc.Attach(hdc);
    dc.PlatformSetRecord(found->second);
    dc.Detach();
  }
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
  if (w->ownFrame) {
    // The window's own strip: drawn into the frame image, which the client image covers.
    const QSize size(std::max(1, w->rect.Width()), std::max(1, w->rect.Height()));
    if (w->frameImage->size() != size) {
      QImage frame(size, QImage::Format_ARGB32_Premultiplied);
      frame.fill(Qt::transparent);
      *w->frameImage = std::move(frame);
    }
    HDC hdc = PlatformCreateImageDC(&*w->frameImage);
    if (hdc) OpenDCs().push_back(OpenDC{hdc, hwnd});
    return hdc;
  }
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
