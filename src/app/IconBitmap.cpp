/*
 * Copies the rows of an icon's 32-bit colour bitmap, alpha included, into a new GDI+ bitmap.
 */
#include "app/IconBitmap.h"

#include <cstring>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdiplus/Image.h"
#include "platform/win/Icon.h"

Gdiplus::Bitmap* CreateBitmapFromIcon(HICON icon) {
  ICONINFO info{};
  if (!icon || !::GetIconInfo(icon, &info)) return nullptr;
  // GetIconInfo hands over copies of both bitmaps that the caller must delete; the destructor does
  // so on each return below.
  struct Bitmaps {
    ICONINFO& info;
    ~Bitmaps() {
      if (info.hbmColor) ::DeleteObject(info.hbmColor);
      if (info.hbmMask) ::DeleteObject(info.hbmMask);
    }
  } owned{info};
  DIBSECTION section{};
  // GetObject fills a whole DIBSECTION only for a DIB section; other bitmaps give a smaller size
  // and no pixel pointer.
  if (!info.hbmColor || ::GetObject(info.hbmColor, sizeof section, &section) != sizeof section) return nullptr;
  const BITMAP& bm = section.dsBm;
  if (!bm.bmBits || bm.bmBitsPixel != 32 || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(bm.bmWidth, bm.bmHeight, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::BitmapData data{};
  const Gdiplus::Rect all(0, 0, bm.bmWidth, bm.bmHeight);
  if (bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data) != Gdiplus::Ok) return nullptr;
  const bool topDown = section.dsBmih.biHeight < 0;
  for (LONG y = 0; y < bm.bmHeight; ++y) {
    // A bottom-up bitmap stores its last row first: with height 24, row 0 is read from stored row
    // 23.
    const LONG from = topDown ? y : bm.bmHeight - 1 - y;
    std::memcpy(static_cast<BYTE*>(data.Scan0) + static_cast<size_t>(y) * static_cast<size_t>(data.Stride),
                static_cast<const BYTE*>(bm.bmBits) + static_cast<size_t>(from) * static_cast<size_t>(bm.bmWidthBytes),
                static_cast<size_t>(bm.bmWidth) * 4);
  }
  bitmap->UnlockBits(&data);
  return bitmap.release();
}
