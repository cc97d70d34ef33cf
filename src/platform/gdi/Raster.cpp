// The raster engine: surfaces, clip bands, raster operations, Bresenham lines, scan conversion
// of polygons and the outlines of geometric pens.

#include "platform/gdi/Raster.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPointF>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace gdi {

// ---- surfaces -------------------------------------------------------------------------------

namespace {

void AttachImage(Target& t, QImage* image, uint32_t alphaOr) {
  t.row0 = image->bits();
  t.stride = image->bytesPerLine();
  t.width = image->width();
  t.height = image->height();
  t.bpp = image->format() == QImage::Format_BGR888 ? 24 : 32;
  t.alphaOr = t.bpp == 32 ? alphaOr : 0;
  t.image = image;
}

}  // namespace

Surface::Surface(Dc& dc, const QRect& box, bool forText) {
  if (dc.kind == DcKind::Image) {
    if (!dc.external || dc.external->isNull()) return;
    // Text another context holds for the same image goes first; this context's own, unless
    // this is more text.
    if (!dc.textPainter) ReleaseImageText(dc.external);
    if (!forText) FlushImageText(dc);
    AttachImage(t, dc.external, 0xFF000000u);
    return;
  }
  if (dc.kind != DcKind::Memory || !dc.s.bitmap) return;
  Bitmap* b = dc.s.bitmap;
  if (!forText) FlushText(*b);
  if (b->Direct()) {
    t.row0 = b->Row(0);
    t.stride = b->topDown ? b->stride : -static_cast<ptrdiff_t>(b->stride);
    t.width = b->width;
    t.height = b->height;
    t.bpp = b->bpp;
    t.rawAlpha = b->dib && b->bpp == 32;
    t.alphaOr = b->dib || b->bpp != 32 ? 0 : 0xFF000000u;
    t.image = &*b->alias;
    if (!b->topDown) t.toImage = QTransform(1, 0, 0, -1, 0, b->height);
    return;
  }
  // Other formats: draw on the working copy of the box, then write it back.
  m_box = box.intersected(QRect(0, 0, b->width, b->height));
  m_shadowOf = b;
  ImportShadow(*b, m_box);
  AttachImage(t, &*b->shadow, 0xFF000000u);
  t.mono = b->Mono();
}

Surface::~Surface() {
  if (m_shadowOf && !m_shadowOf->stock) ExportShadow(*m_shadowOf, m_box);
}

uint32_t TargetColor(const Target& t, uint32_t pixel) {
  if (!t.mono) return pixel;
  const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  const long long toBlack = 1LL * r * r + g * g + b * b;
  const long long toWhite = 1LL * (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
  return toWhite <= toBlack ? 0x00FFFFFFu : 0u;
}

// ---- clip -----------------------------------------------------------------------------------

Clip::Clip(const QRegion& region) {
  if (region.isEmpty()) return;
  m_empty = false;
  const QRect bounds = region.boundingRect();
  m_left = bounds.left();
  m_top = bounds.top();
  m_right = bounds.right();
  m_bottom = bounds.bottom();
  m_simple = region.rectCount() == 1;
  if (m_simple) return;
  for (const QRect& r : region) {
    if (m_bands.empty() || m_bands.back().top != r.top()) m_bands.push_back(Band{r.top(), r.bottom() + 1, {}});
    m_bands.back().intervals.emplace_back(r.left(), r.right() + 1);
  }
}

QRect Clip::Bounds() const { return QRect(QPoint(m_left, m_top), QPoint(m_right, m_bottom)); }

const Clip::Band* Clip::FindBand(int y) const {
  auto it = std::upper_bound(m_bands.begin(), m_bands.end(), y, [](int v, const Band& b) { return v < b.top; });
  if (it == m_bands.begin()) return nullptr;
  --it;
  return y < it->bottom ? &*it : nullptr;
}

bool Clip::Contains(int x, int y) const {
  if (m_empty || x < m_left || x > m_right || y < m_top || y > m_bottom) return false;
  if (m_simple) return true;
  const Band* band = FindBand(y);
  if (!band) return false;
  for (const auto& iv : band->intervals) {
    if (x < iv.first) return false;
    if (x < iv.second) return true;
  }
  return false;
}

const Clip& ClipOf(Dc& dc) {
  const QSize size = SurfaceSize(dc);
  if (!dc.clipCache || dc.clipCacheGen != dc.clipGen || dc.clipCacheSize != size) {
    QRegion r(QRect(QPoint(0, 0), size));
    if (dc.s.hasClip) r &= dc.s.clip;
    if (dc.hasSystemClip) r &= dc.systemClip;
    dc.clipCache = std::make_shared<Clip>(r);
    dc.clipCacheGen = dc.clipGen;
    dc.clipCacheSize = size;
  }
  return *dc.clipCache;
}

void InvalidateClip(Dc& dc) { ++dc.clipGen; }

// ---- raster operations ----------------------------------------------------------------------

uint32_t Rop2(int rop2, uint32_t p, uint32_t d) {
  switch (rop2) {
    case R2_COPYPEN: return p;
    case R2_XORPEN: return p ^ d;
    case R2_NOT: return ~d;
    case R2_NOP: return d;
    case R2_BLACK: return 0;
    case R2_WHITE: return 0xFFFFFFFFu;
    case R2_MASKPEN: return p & d;
    case R2_MERGEPEN: return p | d;
    default: {
      const unsigned table = static_cast<unsigned>(rop2 - 1) & 0x0F;
      uint32_t r = 0;
      for (unsigned i = 0; i < 4; ++i)
        if (table & (1u << i)) r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
      return r;
    }
  }
}

namespace {

inline uint32_t Rop3Of(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  switch (rop) {
    case SRCCOPY: return s;
    case PATCOPY: return p;
    case PATINVERT: return p ^ d;
    case DSTINVERT: return ~d;
    case SRCINVERT: return s ^ d;
    case SRCAND: return s & d;
    case SRCPAINT: return s | d;
    case BLACKNESS: return 0;
    case WHITENESS: return 0xFFFFFFFFu;
    case NOTSRCCOPY: return ~s;
    case 0x00E20746: return ((d ^ p) & s) ^ d;
    default: {
      const unsigned table = (rop >> 16) & 0xFF;
      uint32_t r = 0;
      for (unsigned i = 0; i < 8; ++i)
        if (table & (1u << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
      return r;
    }
  }
}

// d[i] = op(s[i], d[i]) | alphaOr over a run, the operation chosen once.
template <class Op>
void RopRun(const uint32_t* s, uint32_t* d, int n, uint32_t alphaOr, Op op) {
  for (int i = 0; i < n; ++i) d[i] = op(s[i], d[i]) | alphaOr;
}

}  // namespace

uint32_t Rop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) { return Rop3Of(rop, p, s, d); }

void Rop3Row(DWORD rop, uint32_t p, const uint32_t* s, uint32_t* d, int n, uint32_t alphaOr) {
  switch (rop) {
    case SRCCOPY: return RopRun(s, d, n, alphaOr, [](uint32_t sv, uint32_t) { return sv; });
    case SRCAND: return RopRun(s, d, n, alphaOr, [](uint32_t sv, uint32_t dv) { return sv & dv; });
    case SRCPAINT: return RopRun(s, d, n, alphaOr, [](uint32_t sv, uint32_t dv) { return sv | dv; });
    case SRCINVERT: return RopRun(s, d, n, alphaOr, [](uint32_t sv, uint32_t dv) { return sv ^ dv; });
    case 0x00220326: return RopRun(s, d, n, alphaOr, [](uint32_t sv, uint32_t dv) { return ~sv & dv; });  // DSna
    default: return RopRun(s, d, n, alphaOr, [rop, p](uint32_t sv, uint32_t dv) { return Rop3Of(rop, p, sv, dv); });
  }
}

bool Rop3UsesSource(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 2) ^ t) & 0x33;
}

bool Rop3UsesPattern(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 4) ^ t) & 0x0F;
}

// ---- paints ---------------------------------------------------------------------------------

namespace {

std::shared_ptr<const Pattern> HatchPattern(int hatch) {
  static std::shared_ptr<const Pattern> patterns[6];
  if (hatch < 0 || hatch > 5) hatch = 0;
  if (!patterns[hatch]) {
    auto p = std::make_shared<Pattern>();
    p->width = p->height = 8;
    p->mono = true;
    p->pixels.assign(64, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool h = y == 7, v = x == 7, f = x == y, b = x + y == 7;
        bool on = false;
        switch (hatch) {
          case HS_HORIZONTAL: on = h; break;
          case HS_VERTICAL: on = v; break;
          case HS_FDIAGONAL: on = f; break;
          case HS_BDIAGONAL: on = b; break;
          case HS_CROSS: on = h || v; break;
          case HS_DIAGCROSS: on = f || b; break;
        }
        p->pixels[static_cast<size_t>(y) * 8 + x] = on ? 1 : 0;
      }
    patterns[hatch] = p;
  }
  return patterns[hatch];
}

}  // namespace

Paint BrushPaint(Dc& dc, const BrushDesc* brush) {
  Paint paint;
  if (!brush) return paint;
  switch (brush->style) {
    case BS_SOLID:
      paint.kind = Paint::Solid;
      paint.color = ToPixel(ResolveColor(dc, brush->color));
      break;
    case BS_HATCHED:
      paint.kind = Paint::Pattern;
      paint.pattern = HatchPattern(brush->hatch).get();
      paint.fg = ToPixel(ResolveColor(dc, brush->color));
      paint.bg = ToPixel(ResolveColor(dc, dc.s.bkColor));
      paint.skipBg = dc.s.bkMode == TRANSPARENT;
      break;
    case BS_PATTERN:
    case BS_DIBPATTERNPT:
      if (!brush->pattern) break;
      paint.kind = Paint::Pattern;
      paint.pattern = brush->pattern.get();
      // Monochrome patterns: 0 takes the text colour, 1 the background colour.
      paint.fg = ToPixel(ResolveColor(dc, dc.s.bkColor));
      paint.bg = ToPixel(ResolveColor(dc, dc.s.textColor));
      break;
    default:
      break;
  }
  paint.orgX = dc.s.brushOrg.x;
  paint.orgY = dc.s.brushOrg.y;
  return paint;
}

Paint PenPaint(Dc& dc, const PenDesc* pen) {
  Paint paint;
  if (!pen || pen->Kind() == PS_NULL) return paint;
  if (pen->Geometric() && pen->brushStyle == BS_PATTERN && pen->pattern) {
    BrushDesc b;
    b.style = BS_PATTERN;
    b.pattern = pen->pattern;
    return BrushPaint(dc, &b);
  }
  if (pen->Geometric() && pen->brushStyle == BS_HATCHED) {
    BrushDesc b;
    b.style = BS_HATCHED;
    b.hatch = static_cast<int>(pen->brushHatch);
    b.color = pen->color;
    return BrushPaint(dc, &b);
  }
  paint.kind = Paint::Solid;
  paint.color = ToPixel(ResolveColor(dc, pen->color));
  return paint;
}

void FillSpan(Target& t, const Clip& clip, int y, int x0, int x1, const Paint& paint, int rop2) {
  if (paint.kind == Paint::None || rop2 == R2_NOP) return;
  clip.Span(y, x0, x1, [&](int a, int b) {
    if (paint.kind == Paint::Solid && t.bpp == 32) {
      const uint32_t p = TargetColor(t, paint.color);
      auto* row = reinterpret_cast<uint32_t*>(t.row0 + y * t.stride);
      if (rop2 == R2_COPYPEN) {
        const uint32_t v = p | t.alphaOr;
        std::fill(row + a, row + b, v);
      } else {
        for (int x = a; x < b; ++x) row[x] = Rop2(rop2, p, row[x]) | t.alphaOr;
      }
      return;
    }
    for (int x = a; x < b; ++x) {
      uint32_t p;
      if (!paint.Sample(x, y, p)) continue;
      t.Put(x, y, Rop2(rop2, TargetColor(t, p), t.Get(x, y)));
    }
  });
}

void PlotPixel(Target& t, const Clip& clip, int x, int y, const Paint& paint, int rop2) {
  if (!clip.Contains(x, y)) return;
  uint32_t p;
  if (!paint.Sample(x, y, p)) return;
  t.Put(x, y, Rop2(rop2, TargetColor(t, p), t.Get(x, y)));
}

// ---- lines ----------------------------------------------------------------------------------

namespace {

long long FloorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

}  // namespace

void CosmeticLine(Target& t, const Clip& clip, POINT a, POINT b, const Paint& paint, int rop2,
                  const std::vector<int>& dashes, int& step, const Paint& gap) {
  const long long dxs = static_cast<long long>(b.x) - a.x, dys = static_cast<long long>(b.y) - a.y;
  const long long dx = dxs < 0 ? -dxs : dxs, dy = dys < 0 ? -dys : dys;
  const int sx = dxs < 0 ? -1 : 1, sy = dys < 0 ? -1 : 1;
  const bool xMajor = dx >= dy;
  const long long n = xMajor ? dx : dy;  // pixels drawn: the last one is left out
  const int firstStep = step;
  step = static_cast<int>((static_cast<long long>(step) + n) % 0x40000000);
  if (n == 0 || clip.Empty()) return;
  if (rop2 == R2_NOP || (paint.kind == Paint::None && gap.kind == Paint::None)) return;

  // Major and minor axes: position i gives major = m0 + sm*i, minor = n0 + sn*floor((2 i dmin + dmaj) / (2 dmaj)).
  const long long dmaj = n, dmin = xMajor ? dy : dx;
  const long long m0 = xMajor ? a.x : a.y, n0 = xMajor ? a.y : a.x;
  const int sm = xMajor ? sx : sy, sn = xMajor ? sy : sx;
  const QRect bounds = clip.Bounds();
  const long long majLo = xMajor ? bounds.left() : bounds.top(), majHi = xMajor ? bounds.right() : bounds.bottom();
  const long long minLo = xMajor ? bounds.top() : bounds.left(), minHi = xMajor ? bounds.bottom() : bounds.right();

  long long iLo = 0, iHi = n - 1;
  if (sm > 0) {
    iLo = std::max(iLo, majLo - m0);
    iHi = std::min(iHi, majHi - m0);
  } else {
    iLo = std::max(iLo, m0 - majHi);
    iHi = std::min(iHi, m0 - majLo);
  }
  const long long kLo = sn > 0 ? minLo - n0 : n0 - minHi;
  const long long kHi = sn > 0 ? minHi - n0 : n0 - minLo;
  if (dmin == 0) {
    if (0 < kLo || 0 > kHi) return;
  } else {
    // k_i >= kLo  <=>  i >= ceil((2 dmaj kLo - dmaj) / (2 dmin));  k_i <= kHi  <=>  i < (2 dmaj (kHi + 1) - dmaj) / (2 dmin)
    iLo = std::max(iLo, CeilDiv(2 * dmaj * kLo - dmaj, 2 * dmin));
    iHi = std::min(iHi, CeilDiv(2 * dmaj * (kHi + 1) - dmaj, 2 * dmin) - 1);
  }
  if (iLo > iHi) return;

  const bool complexClip = !clip.Simple();
  const bool solid = dashes.empty();
  long long period = 0;
  for (int d : dashes) period += d;
  if (!solid && period <= 0) return;

  // Plain copies of one colour need no read of the destination.
  const bool plainCopy = solid && rop2 == R2_COPYPEN && paint.kind == Paint::Solid && t.bpp == 32;
  const uint32_t plainValue = TargetColor(t, paint.color) | t.alphaOr;
  long long num = 2 * iLo * dmin + dmaj;
  long long k = num / (2 * dmaj);
  long long rem = num - k * 2 * dmaj;
  for (long long i = iLo; i <= iHi; ++i) {
    const int major = static_cast<int>(m0 + sm * i), minor = static_cast<int>(n0 + sn * k);
    const int x = xMajor ? major : minor, y = xMajor ? minor : major;
    if (plainCopy) {
      if (!complexClip || clip.Contains(x, y)) reinterpret_cast<uint32_t*>(t.row0 + y * t.stride)[x] = plainValue;
      rem += 2 * dmin;
      if (rem >= 2 * dmaj) {
        rem -= 2 * dmaj;
        ++k;
      }
      continue;
    }
    const Paint* use = &paint;
    if (!solid) {
      long long pos = (firstStep + i) % period;
      bool on = true;
      for (int d : dashes) {
        if (pos < d) break;
        pos -= d;
        on = !on;
      }
      use = on ? &paint : &gap;
    }
    if (use->kind != Paint::None && (!complexClip || clip.Contains(x, y))) {
      uint32_t p;
      if (use->Sample(x, y, p)) t.Put(x, y, Rop2(rop2, TargetColor(t, p), t.Get(x, y)));
    }
    rem += 2 * dmin;
    if (rem >= 2 * dmaj) {
      rem -= 2 * dmaj;
      ++k;
    }
  }
}

// ---- scan conversion ------------------------------------------------------------------------

namespace {

struct Edge {
  long long x0, y0, x1, y1;  // 1/256 pixel, y0 < y1
  int dir;
  int rowStart, rowEnd;      // rows y with y0 <= 256 y < y1
};

constexpr double kLimit = 1 << 26;

long long Fixed(double v) {
  v = std::clamp(v, -kLimit, kLimit);
  return std::llround(v * 256.0);
}

}  // namespace

void ScanPolygons(const std::vector<QPolygonF>& polygons, int fillMode, int yMin, int yMax, SpanList& out) {
  // Working lists kept from one call to the next (a scan makes no call that scans again).
  thread_local std::vector<Edge> edgeList;
  thread_local std::vector<const Edge*> activeList;
  thread_local std::vector<std::pair<long long, int>> crossingList;
  thread_local std::vector<std::pair<int, int>> spanList;
  std::vector<Edge>& edges = edgeList;
  edges.clear();
  for (const QPolygonF& poly : polygons) {
    const int n = poly.size();
    if (n < 3) continue;
    for (int i = 0; i < n; ++i) {
      const QPointF& p = poly[i];
      const QPointF& q = poly[(i + 1) % n];
      long long ax = Fixed(p.x()), ay = Fixed(p.y()), bx = Fixed(q.x()), by = Fixed(q.y());
      if (ay == by) continue;
      int dir = 1;
      if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
        dir = -1;
      }
      Edge e{ax, ay, bx, by, dir, static_cast<int>(CeilDiv(ay, 256)), static_cast<int>(CeilDiv(by, 256))};
      if (e.rowStart < e.rowEnd) edges.push_back(e);
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.rowStart < b.rowStart; });
  int top = edges.front().rowStart, bottom = top;
  for (const Edge& e : edges) bottom = std::max(bottom, e.rowEnd);
  top = std::max(top, yMin);
  bottom = std::min(bottom, yMax + 1);
  std::vector<const Edge*>& active = activeList;
  active.clear();
  size_t next = 0;
  std::vector<std::pair<long long, int>>& crossings = crossingList;
  std::vector<std::pair<int, int>>& spans = spanList;
  for (int y = top; y < bottom; ++y) {
    while (next < edges.size() && edges[next].rowStart <= y) {
      if (edges[next].rowEnd > y) active.push_back(&edges[next]);
      ++next;
    }
    active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->rowEnd <= y; }),
                 active.end());
    if (active.empty()) continue;
    crossings.clear();
    for (const Edge* e : active) {
      const __int128 dyE = e->y1 - e->y0;
      const __int128 num = static_cast<__int128>(e->x0) * dyE +
                           static_cast<__int128>(static_cast<long long>(y) * 256 - e->y0) * (e->x1 - e->x0);
      const __int128 den = dyE * 256;
      // First pixel whose centre is at or right of the crossing.
      __int128 q = num / den;
      if (num % den != 0 && num > 0) ++q;
      crossings.emplace_back(static_cast<long long>(q), e->dir);
    }
    std::sort(crossings.begin(), crossings.end());
    spans.clear();
    if (fillMode == WINDING) {
      int wind = 0;
      long long start = 0;
      for (const auto& c : crossings) {
        const int before = wind;
        wind += c.second;
        if (before == 0 && wind != 0) start = c.first;
        else if (before != 0 && wind == 0 && c.first > start) spans.emplace_back(static_cast<int>(start), static_cast<int>(c.first));
      }
    } else {
      for (size_t i = 0; i + 1 < crossings.size(); i += 2)
        if (crossings[i + 1].first > crossings[i].first)
          spans.emplace_back(static_cast<int>(crossings[i].first), static_cast<int>(crossings[i + 1].first));
    }
    // Touching spans become one.
    int last = -1;
    for (const auto& s : spans) {
      if (last >= 0 && out[last].second.second >= s.first) {
        out[last].second.second = std::max(out[last].second.second, s.second);
        continue;
      }
      out.push_back({y, s});
      last = static_cast<int>(out.size()) - 1;
    }
  }
}

bool RectangleRegion(const std::vector<QPolygonF>& polygons, int yMin, int yMax, QRegion& out) {
  const QPolygonF* only = nullptr;
  for (const QPolygonF& poly : polygons) {
    if (poly.size() < 3) continue;
    if (only) return false;
    only = &poly;
  }
  if (!only) return false;
  int n = only->size();
  long long x[5], y[5];
  if (n > 5) return false;
  for (int i = 0; i < n; ++i) {
    x[i] = Fixed((*only)[i].x());
    y[i] = Fixed((*only)[i].y());
  }
  if (n == 5) {
    if (x[4] != x[0] || y[4] != y[0]) return false;
    n = 4;
  }
  if (n != 4) return false;
  // Sides alternately level and upright, none of them a point.
  bool level[4];
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    const bool sameY = y[i] == y[j], sameX = x[i] == x[j];
    if (sameX == sameY) return false;
    level[i] = sameY;
  }
  if (level[0] == level[1] || level[1] == level[2] || level[2] == level[3]) return false;
  // As the scan takes them: rows and columns whose centres lie at or after the first edge and
  // before the second.
  const long long left = std::min({x[0], x[1], x[2]}), right = std::max({x[0], x[1], x[2]});
  const long long top = std::min({y[0], y[1], y[2]}), bottom = std::max({y[0], y[1], y[2]});
  const long long rowTop = std::max<long long>(CeilDiv(top, 256), yMin);
  const long long rowEnd = std::min<long long>(CeilDiv(bottom, 256), static_cast<long long>(yMax) + 1);
  const long long colLeft = CeilDiv(left, 256), colEnd = CeilDiv(right, 256);
  out = QRegion();
  if (rowTop < rowEnd && colLeft < colEnd)
    out = QRegion(QRect(QPoint(static_cast<int>(colLeft), static_cast<int>(rowTop)),
                        QPoint(static_cast<int>(colEnd - 1), static_cast<int>(rowEnd - 1))));
  return true;
}

QRegion RegionFromSpans(const SpanList& spans) {
  std::vector<QRect> rects;
  size_t i = 0;
  int bandTop = 0, bandBottom = 0;
  std::vector<std::pair<int, int>> band, row;
  auto flush = [&]() {
    for (const auto& iv : band) rects.emplace_back(QPoint(iv.first, bandTop), QPoint(iv.second - 1, bandBottom - 1));
  };
  bool haveBand = false;
  while (i < spans.size()) {
    const int y = spans[i].first;
    row.clear();
    while (i < spans.size() && spans[i].first == y) row.push_back(spans[i++].second);
    if (haveBand && y == bandBottom && row == band) {
      ++bandBottom;
      continue;
    }
    if (haveBand) flush();
    band = row;
    bandTop = y;
    bandBottom = y + 1;
    haveBand = true;
  }
  if (haveBand) flush();
  QRegion r;
  if (!rects.empty()) r.setRects(rects.data(), static_cast<int>(rects.size()));
  return r;
}

// ---- geometric pens -------------------------------------------------------------------------

std::vector<QPolygonF> StrokeOutline(const QPainterPath& path, const PenDesc& pen, double width) {
  QPainterPathStroker stroker;
  stroker.setWidth(std::max(1.0, width));
  switch (pen.style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: stroker.setCapStyle(Qt::SquareCap); break;
    case PS_ENDCAP_FLAT: stroker.setCapStyle(Qt::FlatCap); break;
    default: stroker.setCapStyle(Qt::RoundCap); break;
  }
  switch (pen.style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: stroker.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: stroker.setJoinStyle(Qt::MiterJoin); stroker.setMiterLimit(10.0); break;
    default: stroker.setJoinStyle(Qt::RoundJoin); break;
  }
  QVector<qreal> dashes;
  switch (pen.Kind()) {
    case PS_DASH: dashes = {3, 1}; break;
    case PS_DOT: dashes = {1, 1}; break;
    case PS_DASHDOT: dashes = {3, 1, 1, 1}; break;
    case PS_DASHDOTDOT: dashes = {3, 1, 1, 1, 1, 1}; break;
    case PS_USERSTYLE:
      for (DWORD d : pen.userStyle) dashes.push_back(std::max<qreal>(0.01, d / std::max(1.0, width)));
      if (dashes.size() % 2) dashes.push_back(dashes.back());
      break;
    default: break;
  }
  if (!dashes.isEmpty()) stroker.setDashPattern(dashes);
  const QPainterPath outline = stroker.createStroke(path);
  const QList<QPolygonF> polys = outline.toSubpathPolygons();
  return std::vector<QPolygonF>(polys.begin(), polys.end());
}

}  // namespace gdi
