// What is not an outline: selection handles and bitmap markers, inverted so that drawing them
// twice restores the picture, and placed raster images through GDI+.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Image.h"
#include "render/DrawContext.h"
#include "render/GDI.h"

namespace {

constexpr int kHandleSize = 5;
constexpr int kMarkerWidth = 7;
constexpr int kMarkerHeight = 9;

// A fraction (16.16) of a pixel count, rounded to whole pixels; whatever falls before the
// image is cut off by the source rectangle.
LONG PixelsOf(std::int64_t scaled) { return static_cast<LONG>((scaled + (scaled < 0 ? -0x7FFF : 0x7FFF)) >> 16); }

}  // namespace

int CreateGdipBitmapFromSection(HBITMAP section, int pixelFormat, std::unique_ptr<Gdiplus::Bitmap>& bitmap) {
  bitmap.reset();
  DIBSECTION ds{};
  if (!section || ::GetObject(section, sizeof(ds), &ds) != static_cast<int>(sizeof(ds)) || !ds.dsBm.bmBits) return 1;
  const LONG width = ds.dsBm.bmWidth;
  const LONG height = std::abs(ds.dsBmih.biHeight);
  if (width <= 0 || height <= 0) return 1;
  // A section of another depth has rows of another size, even where the byte counts agree.
  if (ds.dsBm.bmBitsPixel != Gdiplus::GetPixelFormatSize(pixelFormat)) return 2;
  auto made = std::make_unique<Gdiplus::Bitmap>(width, height, pixelFormat);
  if (made->GetLastStatus() != Gdiplus::Ok || made->GetWidth() != static_cast<UINT>(width)) return 3;
  Gdiplus::BitmapData data{};
  const Gdiplus::Rect all(0, 0, width, height);
  const Gdiplus::Status locked = made->LockBits(&all, Gdiplus::ImageLockModeWrite, pixelFormat, &data);
  if (locked != Gdiplus::Ok) return locked;
  if (data.Stride != ds.dsBm.bmWidthBytes) {
    made->UnlockBits(&data);
    return 2;
  }
  // Bottom-up sections keep their first row at the bottom of the picture.
  const bool bottomUp = ds.dsBmih.biHeight > 0;
  const auto* source = static_cast<const BYTE*>(ds.dsBm.bmBits);
  auto* dest = static_cast<BYTE*>(data.Scan0);
  const std::size_t rowBytes = static_cast<std::size_t>(ds.dsBm.bmWidthBytes);
  for (LONG i = 0; i < height; ++i) {
    const LONG row = bottomUp ? height - 1 - i : i;
    std::memcpy(dest + static_cast<std::size_t>(row) * rowBytes, source + static_cast<std::size_t>(i) * rowBytes, rowBytes);
  }
  const Gdiplus::Status unlocked = made->UnlockBits(&data);
  if (unlocked != Gdiplus::Ok) return unlocked;
  bitmap = std::move(made);
  return 0;
}

void CDrawContext::DrawHandle(const LongPoint& point, bool halftone) {
  const POINT p = m_pMapper->ToDevicePoint(point);
  CGDIBackColor back(m_pDC, RGB(255, 255, 255));
  // White on white inverts every pixel; black on white every other one.
  CGDITextColor text(m_pDC, halftone ? RGB(0, 0, 0) : RGB(255, 255, 255));
  CGDIObject<CBrush> brush(m_pDC, CDC::GetHalftoneBrush());
  m_pDC->PatBlt(p.x - kHandleSize / 2, p.y - kHandleSize / 2, kHandleSize, kHandleSize, PATINVERT);
}

void CDrawContext::DrawBitmapMarker(const LongPoint& point, UINT bitmapId) {
  CBitmap marker;
  if (!marker.LoadBitmap(bitmapId)) return;
  const POINT p = m_pMapper->ToDevicePoint(point);
  CGDIBitmapDC source(m_pDC, &marker);
  m_pDC->BitBlt(p.x, p.y - 4, kMarkerWidth, kMarkerHeight, &source, 0, 0, SRCINVERT);
}

void CDrawContext::DrawBitmap(const RECT& source, const LongRect& placement, HBITMAP image) {
  if (m_bGrayed) {
    MoveTo(placement.GetCorner(3));
    for (int i = 0; i < 4; ++i) LineTo(placement.GetCorner(i), 0, 0, 0);
    return;
  }
  const CRect device = m_pMapper->ToDeviceRect(placement);
  CRect clip;
  m_pDC->GetClipBox(&clip);
  CRect visible;
  if (!visible.IntersectRect(&device, &clip)) return;
  const LongRect shown = m_pMapper->FromDeviceRect(visible);

  const LONG sourceWidth = source.right - source.left;
  const LONG sourceHeight = source.bottom - source.top;
  if (sourceWidth == 0 || sourceHeight == 0) {
    // Nothing of the image to scale: its background only.
    CRgn region;
    if (region.CreateRectRgnIndirect(&device)) PaintFill(&region);
    return;
  }
  // The source pixels under the visible part, one more on each side so that the edges of
  // the part drawn do not show.
  const Fixed placedWidth = placement.Width(), placedHeight = placement.Height();
  auto sourceAt = [](Fixed offset, Fixed extent, LONG pixels, LONG origin) {
    const std::int32_t fraction = MulDiv(offset.Raw(), 0x10000, extent.Raw());
    return PixelsOf(std::int64_t(fraction) * pixels) + origin;
  };
  CRect part(sourceAt(shown.left - placement.left, placedWidth, sourceWidth, source.left) - 1,
             sourceAt(shown.top - placement.top, placedHeight, sourceHeight, source.top) - 1,
             sourceAt(shown.right - placement.left, placedWidth, sourceWidth, source.left) + 1,
             sourceAt(shown.bottom - placement.top, placedHeight, sourceHeight, source.top) + 1);
  CRect whole(source);
  whole.NormalizeRect();
  if (!part.IntersectRect(&part, &whole)) return;

  const Fixed unitsX = placedWidth / sourceWidth;
  const Fixed unitsY = placedHeight / sourceHeight;
  const LongRect target(placement.left + unitsX * (part.left - source.left), placement.top + unitsY * (part.top - source.top),
                        placement.left + unitsX * (part.right - source.left),
                        placement.top + unitsY * (part.bottom - source.top));
  const CRect dest = m_pMapper->ToDeviceRect(target);
  {
    CRgn background;
    if (background.CreateRectRgnIndirect(&dest)) PaintFill(&background);
  }

  std::unique_ptr<Gdiplus::Bitmap> bitmap;
  if (CreateGdipBitmapFromSection(image, Gdiplus::PixelFormat32bppARGB, bitmap) != 0) return;
  Gdiplus::Graphics g(m_pDC->m_hDC);
  const Gdiplus::GraphicsState state = g.Save();
  if (m_pDC->IsPrinting()) {
    g.SetPageUnit(Gdiplus::UnitPixel);
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  }
  g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  g.DrawImage(bitmap.get(), Gdiplus::Rect(dest.left, dest.top, dest.Width(), dest.Height()), part.left, part.top,
              part.Width(), part.Height(), Gdiplus::UnitPixel);
  g.Restore(state);
}
