#pragma once
// Inside the drawing layer: the raster engine. Every pixel GDI writes goes through here, with
// exact 32-bit raster operations, Bresenham lines and spans clipped to the context's clip.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/GdiInternal.h"

class QPainterPath;
class QPolygonF;
class QTransform;

namespace gdi {

// Pixels of one surface, device row 0 at the top.
struct Target {
  uint8_t* row0 = nullptr;
  ptrdiff_t stride = 0;      // negative for bottom-up bits
  int width = 0;
  int height = 0;
  int bpp = 32;              // 32 or 24
  uint32_t alphaOr = 0;      // forced into every written pixel (opaque Qt surfaces)
  bool rawAlpha = false;     // the stored alpha byte means something (32-bit DIB sections)
  bool mono = false;         // a monochrome device bitmap
  QImage* image = nullptr;   // the same pixels for QPainter
  Opaque<QTransform, 80> toImage;  // device pixels to image pixels
  bool Valid() const { return row0 != nullptr; }
  uint32_t Get(int x, int y) const {
    const uint8_t* r = row0 + y * stride;
    if (bpp == 32) return reinterpret_cast<const uint32_t*>(r)[x];
    r += x * 3;
    return (static_cast<uint32_t>(r[2]) << 16) | (static_cast<uint32_t>(r[1]) << 8) | r[0];
  }
  void Put(int x, int y, uint32_t v) {
    uint8_t* r = row0 + y * stride;
    if (bpp == 32) {
      reinterpret_cast<uint32_t*>(r)[x] = v | alphaOr;
      return;
    }
    r += x * 3;
    r[0] = v & 0xFF;
    r[1] = (v >> 8) & 0xFF;
    r[2] = (v >> 16) & 0xFF;
  }
  // A pixel as a source of a blit: the colour, with its alpha byte only where it is stored.
  uint32_t Source(int x, int y) const {
    const uint32_t v = Get(x, y);
    return rawAlpha ? v : (v & 0x00FFFFFF);
  }
};

// The drawing surface of a context for one operation on a box of device pixels. Bitmaps that
// are not 32 or 24 bits per pixel are drawn through a working copy of the box.
class Surface {
 public:
  // Glyphs that text calls hold for the bitmap are drawn first, except for a text call's own
  // surface (`forText`), which may add to them.
  Surface(Dc& dc, const QRect& box, bool forText = false);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  bool Valid() const { return t.Valid(); }
  Target t;

 private:
  Bitmap* m_shadowOf = nullptr;
  Opaque<QRect, 16> m_box;
};

// The clip of a context within its surface, as bands of x intervals.
class Clip {
 public:
  Clip() = default;
  explicit Clip(const QRegion& region);
  bool Empty() const { return m_empty; }
  bool Simple() const { return m_simple; }
  QRect Bounds() const;
  bool Contains(int x, int y) const;
  // Calls f(x0, x1) for each visible piece of [x0, x1) on row y.
  template <class F>
  void Span(int y, int x0, int x1, F&& f) const {
    if (m_empty || y < m_top || y > m_bottom) return;
    if (m_simple) {
      const int a = std::max(x0, m_left), b = std::min(x1, m_right + 1);
      if (a < b) f(a, b);
      return;
    }
    const Band* band = FindBand(y);
    if (!band) return;
    for (const auto& iv : band->intervals) {
      if (iv.second <= x0) continue;
      if (iv.first >= x1) break;
      f(std::max(x0, iv.first), std::min(x1, iv.second));
    }
  }

 private:
  struct Band {
    int top;
    int bottom;  // exclusive
    std::vector<std::pair<int, int>> intervals;  // [x0, x1)
  };
  const Band* FindBand(int y) const;
  bool m_empty = true;
  bool m_simple = true;
  int m_left = 0, m_top = 0, m_right = -1, m_bottom = -1;  // inclusive, as QRect's
  std::vector<Band> m_bands;
};

// The clip a context draws with, kept until its clip or surface changes.
const Clip& ClipOf(Dc& dc);
void InvalidateClip(Dc& dc);

uint32_t Rop2(int rop2, uint32_t p, uint32_t d);
uint32_t Rop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d);
// d[i] = Rop3(rop, p, s[i], d[i]) | alphaOr for n pixels.
void Rop3Row(DWORD rop, uint32_t p, const uint32_t* s, uint32_t* d, int n, uint32_t alphaOr);
bool Rop3UsesSource(DWORD rop);
bool Rop3UsesPattern(DWORD rop);

// What a pen or brush paints at a pixel.
struct Paint {
  enum Kind { None, Solid, Pattern } kind = None;
  uint32_t color = 0;
  const gdi::Pattern* pattern = nullptr;
  int orgX = 0;
  int orgY = 0;
  uint32_t fg = 0;          // monochrome patterns: bit 1
  uint32_t bg = 0;          // monochrome patterns: bit 0
  bool skipBg = false;      // hatch background in transparent mode
  bool Sample(int x, int y, uint32_t& out) const {
    if (kind == Solid) {
      out = color;
      return true;
    }
    if (kind != Pattern) return false;
    int px = (x - orgX) % pattern->width, py = (y - orgY) % pattern->height;
    if (px < 0) px += pattern->width;
    if (py < 0) py += pattern->height;
    const uint32_t v = pattern->pixels[static_cast<size_t>(py) * pattern->width + px];
    if (!pattern->mono) {
      out = v;
      return true;
    }
    if (!v && skipBg) return false;
    out = v ? fg : bg;
    return true;
  }
};

Paint BrushPaint(Dc& dc, const BrushDesc* brush);
Paint PenPaint(Dc& dc, const PenDesc* pen);
// The colour as the target stores it (monochrome targets only know black and white).
uint32_t TargetColor(const Target& t, uint32_t pixel);

void FillSpan(Target& t, const Clip& clip, int y, int x0, int x1, const Paint& paint, int rop2);
void PlotPixel(Target& t, const Clip& clip, int x, int y, const Paint& paint, int rop2);

// A cosmetic line from a to b without its last pixel. The dash pattern (pixels on, off...)
// continues from `step`; gaps are painted with `gap` when it paints.
void CosmeticLine(Target& t, const Clip& clip, POINT a, POINT b, const Paint& paint, int rop2,
                  const std::vector<int>& dashes, int& step, const Paint& gap);

// Spans of a filled area, row by row: emit(y, x0, x1) with x1 exclusive.
using SpanList = std::vector<std::pair<int, std::pair<int, int>>>;

// Scan conversion of closed polygons, pixel centres at whole numbers, top and left edges in.
void ScanPolygons(const std::vector<QPolygonF>& polygons, int fillMode, int yMin, int yMax, SpanList& out);
QRegion RegionFromSpans(const SpanList& spans);
// What scanning the polygons within rows [yMin, yMax] gives, when they are one rectangle with
// level and upright sides; false for any other outline.
bool RectangleRegion(const std::vector<QPolygonF>& polygons, int yMin, int yMax, QRegion& out);

// The outline of a stroke with a geometric pen of the given device width.
std::vector<QPolygonF> StrokeOutline(const QPainterPath& path, const PenDesc& pen, double width);

}  // namespace gdi
