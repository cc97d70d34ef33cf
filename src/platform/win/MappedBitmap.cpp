// Bitmaps of buttons loaded with their greys and black mapped to the current system colours,
// as the common controls and the image loader do for classic button images.

#include <QImage>

#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/win/Controls.h"
#include "platform/win/Icon.h"

namespace {

COLORREF Swapped(QRgb pixel) { return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)); }

// A copy of a colour bitmap with each colour of `from` replaced by its `to`; monochrome
// bitmaps come back unchanged (a copy of their own).
HBITMAP MapColors(HBITMAP source, const std::vector<COLORMAP>& map) {
  if (!source) return nullptr;
  BITMAP info{};
  if (!::GetObject(source, sizeof info, &info)) return nullptr;
  if (info.bmBitsPixel == 1) return source;
  QImage image = PlatformBitmapImage(source).convertToFormat(QImage::Format_ARGB32);
  ::DeleteObject(source);
  if (image.isNull()) return nullptr;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const COLORREF c = Swapped(row[x]);
      for (const COLORMAP& m : map)
        if (c == m.from) {
          row[x] = qRgb(GetRValue(m.to), GetGValue(m.to), GetBValue(m.to));
          break;
        }
    }
  }
  std::vector<uint32_t> bits(static_cast<size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      bits[static_cast<size_t>(y) * image.width() + x] = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
  return ::CreateBitmap(image.width(), image.height(), 1, 32, bits.data());
}

}  // namespace

HBITMAP CreateMappedBitmap(HINSTANCE, INT_PTR bitmapId, UINT, LPCOLORMAP colorMap, int mapSize) {
  std::vector<COLORMAP> map;
  if (colorMap && mapSize > 0) {
    map.assign(colorMap, colorMap + mapSize);
  } else {
    map = {{RGB(0, 0, 0), ::GetSysColor(COLOR_BTNTEXT)},
           {RGB(128, 128, 128), ::GetSysColor(COLOR_BTNSHADOW)},
           {RGB(192, 192, 192), ::GetSysColor(COLOR_BTNFACE)},
           {RGB(255, 255, 255), ::GetSysColor(COLOR_BTNHIGHLIGHT)}};
  }
  return MapColors(LoadBitmapResource(static_cast<UINT>(bitmapId)), map);
}

HBITMAP LoadMapped3DColorsBitmap(UINT id) {
  return MapColors(LoadBitmapResource(id), {{RGB(128, 128, 128), ::GetSysColor(COLOR_3DSHADOW)},
                                            {RGB(192, 192, 192), ::GetSysColor(COLOR_3DFACE)},
                                            {RGB(223, 223, 223), ::GetSysColor(COLOR_3DLIGHT)}});
}
