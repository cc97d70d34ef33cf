// Painting regions with the fill or the pen: always through GDI+, so that the opacity applies,
// clipped to the region and antialiased.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "geometry/Mapper.h"
#include "platform/base/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/ImageAttributes.h"
#include "platform/gdiplus/Region.h"
#include "render/DIBSection.h"
#include "render/DrawContext.h"
#include "render/GDI.h"
#include "render/GradientPack.h"
#include "render/PackedItem.h"
#include "render/RenderDocument.h"

namespace {

// GDI+ on the device context for one painted region, its state restored at the end. Printer
// contexts are painted in pixels. Without a clip of its own (a region fill stays inside its
// region anyway) the region is rasterised once instead of twice.
class RegionPainter {
 public:
  RegionPainter(CDC* dc, const Gdiplus::Region* clip) : m_graphics(dc->m_hDC), m_state(m_graphics.Save()) {
    if (dc->IsPrinting()) m_graphics.SetPageUnit(Gdiplus::UnitPixel);
    if (clip) m_graphics.SetClip(clip, Gdiplus::CombineModeIntersect);
  }
  ~RegionPainter() { m_graphics.Restore(m_state); }
  RegionPainter(const RegionPainter&) = delete;
  RegionPainter& operator=(const RegionPainter&) = delete;
  Gdiplus::Graphics& G() { return m_graphics; }

 private:
  Gdiplus::Graphics m_graphics;
  Gdiplus::GraphicsState m_state;
};

// Rounds down onto the tile grid, across 0 as well.
LONG FloorToMultiple(LONG v, LONG step) {
  const LONG q = v / step;
  return (v % step != 0 && v < 0 ? q - 1 : q) * step;
}

LONG PositiveModulo(LONG v, LONG m) {
  const LONG r = v % m;
  return r < 0 ? r + m : r;
}

// A Fixed of whole units, for lengths that a bitmap or a canvas gives in pixels.
Fixed UnitsOf(LONG n) { return Fixed(std::clamp<LONG>(n, -0x7FFF, 0x7FFF)); }

}  // namespace

bool CDrawContext::IsMetafileOutput() const { return ::GetObjectType(m_pDC->m_hDC) == OBJ_ENHMETADC; }

void CDrawContext::PaintFill(CRgn* region) {
  if (m_fill.kind == FillModel::kindNone || m_bGrayed || (m_pDoc && m_pDoc->GetHideFills())) return;
  const bool pattern = m_fill.kind == FillModel::kindBitmap || (m_fill.kind == FillModel::kindPattern && m_nFillGradient < 0);
  // A pattern that has no bitmap (a pattern number left from an old drawing, a pattern the
  // document could not make) paints nothing, into a picture as well.
  if (pattern && !m_fillBitmap.m_hObject) return;
  if (!IsMetafileOutput() && (m_fill.kind == FillModel::kindPattern || m_fill.kind == FillModel::kindBitmap))
    FillRgnPattern(region, &m_fillBitmap, m_fill.kind == FillModel::kindPattern ? m_nFillGradient : -1, m_fill.opacity);
  else
    FillRgnSolid(region, &m_fillBrush, m_fill.opacity);
}

void CDrawContext::FillPenRgn(CRgn* region) {
  if (!region || !region->m_hObject) return;
  Gdiplus::Region converted(static_cast<HRGN>(region->m_hObject));
  FillPenGdipRgn(&converted);
}

void CDrawContext::FillPenGdipRgn(Gdiplus::Region* region) {
  if (m_pen.kind == 0) return;
  if (m_pen.kind != PenModel::kindColor && m_nPenGradient < 0 && !m_penBitmap.m_hObject) return;
  if (IsMetafileOutput() || m_pen.kind == PenModel::kindColor)
    FillRgnSolid(region, &m_penBrush, m_pen.opacity);
  else
    FillRgnPattern(region, &m_penBitmap, m_nPenGradient, m_pen.opacity);
}

void CDrawContext::FillRgnSolid(CRgn* region, CBrush* brush, int opacity) {
  if (!region || !region->m_hObject) return;
  Gdiplus::Region converted(static_cast<HRGN>(region->m_hObject));
  FillRgnSolid(&converted, brush, opacity);
}

void CDrawContext::FillRgnSolid(Gdiplus::Region* region, CBrush* brush, int opacity) {
  if (!region) return;
  LOGBRUSH logBrush{};
  if (brush && brush->m_hObject) brush->GetLogBrush(&logBrush);
  const COLORREF color = ResolveColor(logBrush.lbColor);
  RegionPainter painter(m_pDC, nullptr);
  const Gdiplus::SolidBrush solid(Gdiplus::Color(OpacityAlpha(opacity), GetRValue(color), GetGValue(color), GetBValue(color)));
  painter.G().SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  painter.G().FillRegion(&solid, region);
}

void CDrawContext::FillRgnPattern(CRgn* region, CBitmap* pattern, int gradient, int opacity) {
  if (!region || !region->m_hObject) return;
  Gdiplus::Region converted(static_cast<HRGN>(region->m_hObject));
  FillRgnPattern(&converted, pattern, gradient, opacity);
}

void CDrawContext::FillRgnPattern(Gdiplus::Region* region, CBitmap* pattern, int gradient, int opacity) {
  if (!region) return;
  const CGradientPack* gradientPack = nullptr;
  BITMAP bm{};
  if (gradient >= 0) {
    // The indexes come from SetPen and SetFill, which checked them.
    if (!m_pPatternDoc || gradient >= m_pPatternDoc->GetPackedItemCount()) AfxThrowInvalidArgException();
    const CPackedItem* item = m_pPatternDoc->GetPackedItem(gradient);
    gradientPack = item ? item->GetGradient() : nullptr;
    if (!gradientPack) return;
  } else if (!pattern || !pattern->m_hObject || !pattern->GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight == 0) {
    return;
  }

  RegionPainter painter(m_pDC, region);
  Gdiplus::Graphics& g = painter.G();
  Gdiplus::Rect bounds;
  region->GetBounds(&bounds, &g);
  if (bounds.Width <= 0 || bounds.Height <= 0) return;
  // The layout box: the whole outline being stroked, or the region's own bounds.
  RECT box{bounds.X, bounds.Y, bounds.X + bounds.Width, bounds.Y + bounds.Height};
  if (m_pStrokeBounds) {
    const CPoint topLeft = m_pMapper->ToDevicePoint(LongPoint(m_pStrokeBounds->left, m_pStrokeBounds->top));
    const CPoint bottomRight = m_pMapper->ToDevicePoint(LongPoint(m_pStrokeBounds->right, m_pStrokeBounds->bottom));
    box = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
  if (box.bottom - box.top < 1) {
    --box.top;
    ++box.bottom;
  }
  if (box.right - box.left < 1) {
    --box.left;
    ++box.right;
  }

  if (gradientPack) {
    gradientPack->Paint(&g, box, OpacityAlpha(opacity));
    return;
  }

  // The canvas covers only what the device can show of the region: a region zoomed far in
  // would otherwise ask for a bitmap of its whole size.
  RECT clip{};
  m_pDC->GetClipBox(&clip);
  const RECT visible{std::max(bounds.X, clip.left), std::max(bounds.Y, clip.top),
                     std::min(bounds.X + bounds.Width, clip.right), std::min(bounds.Y + bounds.Height, clip.bottom)};
  if (visible.right <= visible.left || visible.bottom <= visible.top) return;

  const LONG patternWidth = bm.bmWidth;
  const LONG patternHeight = std::abs(bm.bmHeight);
  const bool printing = m_pDC->IsPrinting();
  CBitmap canvas;
  Gdiplus::Rect dest;
  LONG canvasWidth = 0;
  LONG canvasHeight = 0;
  if (!printing) {
    // On screen the pattern starts at the top-left corner of the region's bounds.
    canvasWidth = visible.right - visible.left;
    canvasHeight = visible.bottom - visible.top;
    if (!canvas.CreateCompatibleBitmap(m_pDC, canvasWidth, canvasHeight)) return;
    CGDIBitmapDC canvasDC(m_pDC, &canvas);
    CBrush brush;
    if (!brush.CreatePatternBrush(pattern)) return;
    canvasDC.SetBrushOrg(PositiveModulo(bounds.X - visible.left, patternWidth),
                         PositiveModulo(bounds.Y - visible.top, patternHeight));
    const RECT all{0, 0, canvasWidth, canvasHeight};
    canvasDC.FillRect(&all, &brush);
    dest = Gdiplus::Rect(visible.left, visible.top, canvasWidth, canvasHeight);
  } else {
    // On paper the patterns of neighbouring shapes lie on one tile grid of the page; the
    // canvas holds one bitmap pixel per drawing unit.
    const LONG tileWidth = std::max(1, m_pMapper->ToDeviceLength(UnitsOf(patternWidth)));
    const LONG tileHeight = std::max(1, m_pMapper->ToDeviceLength(UnitsOf(patternHeight)));
    const LONG left = FloorToMultiple(visible.left, tileWidth);
    const LONG top = FloorToMultiple(visible.top, tileHeight);
    auto wholeUnits = [this](LONG pixels) {
      const std::int32_t raw = m_pMapper->FromDeviceLength(pixels).Raw();
      return static_cast<LONG>((std::int64_t(raw) + (raw < 0 ? -0x7FFF : 0x7FFF)) >> 16);
    };
    canvasWidth = std::min<LONG>(wholeUnits(visible.right - left) + 1, 0x7FFF);
    canvasHeight = std::min<LONG>(wholeUnits(visible.bottom - top) + 1, 0x7FFF);
    if (canvasWidth <= 0 || canvasHeight <= 0) return;
    if (!canvas.Attach(CreateSectionLike(static_cast<HBITMAP>(pattern->m_hObject), canvasWidth, canvasHeight))) return;
    {
      CGDIBitmapDC canvasDC(m_pDC, &canvas);
      CGDIBitmapDC tileDC(m_pDC, pattern);
      CBrush brush;
      if (brush.CreatePatternBrush(pattern)) {
        const RECT all{0, 0, canvasWidth, canvasHeight};
        canvasDC.FillRect(&all, &brush);
      }
      for (LONG y = 0; y < canvasHeight; y += patternHeight)
        for (LONG x = 0; x < canvasWidth; x += patternWidth)
          canvasDC.BitBlt(x, y, patternWidth, patternHeight, &tileDC, 0, 0, SRCCOPY);
    }
    // 32-bit: printed canvas sizes wrap in 16 bits.
    dest = Gdiplus::Rect(left, top, m_pMapper->ToDeviceLength(UnitsOf(canvasWidth)),
                         m_pMapper->ToDeviceLength(UnitsOf(canvasHeight)));
  }

  CPalette* palette = m_pDoc ? m_pDoc->GetPalette() : nullptr;
  Gdiplus::Bitmap image(static_cast<HBITMAP>(canvas.m_hObject), palette ? static_cast<HPALETTE>(palette->m_hObject) : nullptr);
  Gdiplus::ColorMatrix matrix{};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  matrix.m[3][3] = static_cast<Gdiplus::REAL>(OpacityAlpha(opacity)) * 0.003921569f;
  Gdiplus::ImageAttributes attributes;
  attributes.SetColorMatrix(&matrix);
  g.DrawImage(&image, dest, 0, 0, canvasWidth, canvasHeight, Gdiplus::UnitPixel, &attributes);
}
