// Device contexts on windows' backing images, made by the drawing layer.

#include "platform/win/WindowDC.h"

#include <QRegion>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"

namespace ui {

HDC CreateWindowDC(Window* w, const QRegion* clip, POINT origin) {
  if (!w) return nullptr;
  HDC dc = PlatformCreateImageDC(&*w->image);
  if (!dc) return nullptr;
  if (origin.x || origin.y) {
    // Device coordinates start at the window's corner: shift them onto the client image.
    SetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
  }
  if (clip) PlatformSetSystemClip(dc, clip);
  return dc;
}

void ReleaseWindowDC(HDC hdc) {
  if (hdc) DeleteDC(hdc);
}

void FillBackground(Window* w, HDC hdc, HBRUSH brush) {
  RECT all{0, 0, w->client.Width(), w->client.Height()};
  if (hdc) {
    FillRect(hdc, &all, brush);
  } else {
    HDC temp = CreateWindowDC(w, nullptr, POINT{0, 0});
    FillRect(temp, &all, brush);
    ReleaseWindowDC(temp);
  }
  MarkPresenterDirty(w);
}

}  // namespace ui
