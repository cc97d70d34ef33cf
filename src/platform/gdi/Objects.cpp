// The registry of drawing objects, stock objects, pens, brushes, palettes, regions, and the
// generic object calls (GetObject, DeleteObject, SelectObject).

#include <QFont>
#include <QImage>
#include <QRegion>
#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdint>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiInternal.h"

namespace gdi {

namespace {

// The addresses of the live objects: open addressing over one array, which a drawing that
// makes and deletes a pen, a brush and a region for every shape keeps warm (a node set would
// allocate and free one node for each).
class HandleSet {
 public:
  bool Contains(const void* p) const {
    if (m_slots.empty()) return false;
    for (std::size_t i = Slot(p);; i = Next(i)) {
      if (m_slots[i] == p) return true;
      if (!m_slots[i]) return false;
    }
  }
  void Insert(const void* p) {
    if ((m_count + 1) * 2 > m_slots.size()) Grow();
    std::size_t i = Slot(p);
    for (; m_slots[i]; i = Next(i))
      if (m_slots[i] == p) return;
    m_slots[i] = p;
    ++m_count;
  }
  void Erase(const void* p) {
    if (m_slots.empty()) return;
    std::size_t hole = Slot(p);
    for (; m_slots[hole] != p; hole = Next(hole))
      if (!m_slots[hole]) return;
    // Entries after the hole that would no longer be reached move back into it.
    for (std::size_t j = Next(hole); m_slots[j]; j = Next(j)) {
      const std::size_t home = Slot(m_slots[j]);
      const bool reached = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
      if (reached) continue;
      m_slots[hole] = m_slots[j];
      hole = j;
    }
    m_slots[hole] = nullptr;
    --m_count;
  }

 private:
  std::size_t Slot(const void* p) const {
    const auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    return static_cast<std::size_t>(((v >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
  }
  std::size_t Next(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }
  void Grow() {
    std::vector<const void*> old(m_slots.empty() ? 1024 : m_slots.size() * 2, nullptr);
    old.swap(m_slots);
    m_count = 0;
    for (const void* p : old)
      if (p) Insert(p);
  }

  std::vector<const void*> m_slots;  // a power of two long, at most half full
  std::size_t m_count = 0;
};

// Never destroyed: objects still alive at exit stay reachable (and are not reported as leaks
// of the drawing layer; real leaks of callers are objects they forgot to delete).
HandleSet& Live() {
  static auto* live = new HandleSet();
  return *live;
}

}  // namespace

std::uint64_t NewFontStamp() {
  static std::atomic<std::uint64_t> made{0};
  return ++made;
}

Font::Font() : Object(OBJ_FONT), stamp(NewFontStamp()) {}
Font::~Font() = default;
Region::Region() : Object(OBJ_REGION) {}
Region::~Region() = default;

Object::~Object() {
  if (tempWrapper) {
    tempWrapper->m_hObject = nullptr;
    Bury(std::move(tempWrapper));
  }
}

namespace {

std::vector<std::unique_ptr<CObject>>& Graveyard() {
  static auto* graves = new std::vector<std::unique_ptr<CObject>>();
  return *graves;
}

}  // namespace

void Bury(std::unique_ptr<CObject> wrapper) {
  if (wrapper) Graveyard().push_back(std::move(wrapper));
}

namespace {

// The handles found last: a drawing asks for the same context, pen and brush call after call,
// and a lookup in the set of every live object costs more than the call's own work.
constexpr std::size_t kRecentHandles = 8;
// One table like the set of live objects it stands for: the drawing layer's objects live on
// one thread.
const void* g_recent[kRecentHandles] = {};
std::size_t g_nextRecent = 0;

void ForgetRecent(const void* handle) {
  for (const void*& recent : g_recent)
    if (recent == handle) recent = nullptr;
}

}  // namespace

void Register(Object* object) { Live().Insert(object); }

Object* Find(const void* handle) {
  if (!handle) return nullptr;
  for (const void* recent : g_recent)
    if (recent == handle) return static_cast<Object*>(const_cast<void*>(handle));
  if (!Live().Contains(handle)) return nullptr;
  g_recent[g_nextRecent] = handle;
  g_nextRecent = (g_nextRecent + 1) % kRecentHandles;
  return static_cast<Object*>(const_cast<void*>(handle));
}

void Destroy(Object* object) {
  if (!object || object->stock) return;
  if (object->refs > 0) {
    object->deletePending = true;
    return;
  }
  Live().Erase(object);
  ForgetRecent(object);
  delete object;
}

void AddRef(Object* object) {
  if (object) ++object->refs;
}

void Release(Object* object) {
  if (!object) return;
  if (--object->refs <= 0) {
    object->refs = 0;
    if (object->deletePending) Destroy(object);
  }
}

std::shared_ptr<const DcObjectSnapshot> Snapshot(const Object* object) {
  if (!object) return nullptr;
  const bool unchanging = object->type == OBJ_PEN || object->type == OBJ_EXTPEN || object->type == OBJ_BRUSH ||
                          object->type == OBJ_FONT;
  if (unchanging && object->recorded) return object->recorded;
  auto s = std::make_shared<DcObjectSnapshot>();
  s->type = object->type;
  switch (object->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
      s->pen = *static_cast<const Pen*>(object);
      break;
    case OBJ_BRUSH:
      s->brush = *static_cast<const Brush*>(object);
      break;
    case OBJ_FONT:
      s->font = static_cast<const Font*>(object)->lf;
      break;
    case OBJ_PAL:
      s->palette = static_cast<const Palette*>(object)->entries;
      break;
    default:
      break;
  }
  if (unchanging) const_cast<Object*>(object)->recorded = s;
  return s;
}

namespace {

template <class T>
T* MakeStock(T* object) {
  object->stock = true;
  Register(object);
  return object;
}

Pen* StockPen(COLORREF color, DWORD style) {
  auto* p = new Pen();
  p->style = style;
  p->color = color;
  return MakeStock(p);
}

Brush* StockBrush(COLORREF color, UINT style = BS_SOLID) {
  auto* b = new Brush();
  b->style = style;
  b->color = color;
  return MakeStock(b);
}

Font* StockFont(const char* face, LONG height, LONG weight, BYTE charSet) {
  auto* f = new Font();
  f->lf.lfHeight = height;
  f->lf.lfWeight = weight;
  f->lf.lfCharSet = charSet;
  std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
  return MakeStock(f);
}

// The twenty colours every Windows palette starts with.
Palette* DefaultPalette() {
  static const BYTE rgb[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  auto* p = new Palette();
  for (const auto& c : rgb) p->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
  return MakeStock(p);
}

}  // namespace

Object* Stock(int index) {
  static Object* table[20] = {};
  if (index < 0 || index >= 20) return nullptr;
  if (!table[index]) {
    switch (index) {
      case WHITE_BRUSH: table[index] = StockBrush(RGB(255, 255, 255)); break;
      case LTGRAY_BRUSH: table[index] = StockBrush(RGB(192, 192, 192)); break;
      case GRAY_BRUSH: table[index] = StockBrush(RGB(128, 128, 128)); break;
      case DKGRAY_BRUSH: table[index] = StockBrush(RGB(64, 64, 64)); break;
      case BLACK_BRUSH: table[index] = StockBrush(RGB(0, 0, 0)); break;
      case NULL_BRUSH: table[index] = StockBrush(0, BS_NULL); break;
      case WHITE_PEN: table[index] = StockPen(RGB(255, 255, 255), PS_SOLID); break;
      case BLACK_PEN: table[index] = StockPen(RGB(0, 0, 0), PS_SOLID); break;
      case NULL_PEN: table[index] = StockPen(0, PS_NULL); break;
      case SYSTEM_FONT: table[index] = StockFont("System", 16, FW_BOLD, ANSI_CHARSET); break;
      case DEFAULT_PALETTE: table[index] = DefaultPalette(); break;
      case DEFAULT_GUI_FONT: table[index] = StockFont("MS Shell Dlg", -11, FW_NORMAL, DEFAULT_CHARSET); break;
      default: return nullptr;
    }
  }
  return table[index];
}

Bitmap* DefaultBitmap() {
  static Bitmap* bitmap = [] {
    auto* b = new Bitmap();
    b->width = 1;
    b->height = 1;
    b->bpp = 1;
    b->stride = 2;
    b->bits = static_cast<uint8_t*>(std::calloc(2, 1));
    b->colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    SetUpSurfaces(*b);
    return MakeStock(b);
  }();
  return bitmap;
}

COLORREF ResolveColor(const Dc& dc, COLORREF color) {
  switch (color >> 24) {
    case 0x01: {
      const Palette* p = dc.s.palette ? dc.s.palette : static_cast<Palette*>(Stock(DEFAULT_PALETTE));
      size_t i = color & 0xFFFF;
      if (i >= p->entries.size()) i = 0;
      if (p->entries.empty()) return 0;
      const PALETTEENTRY& e = p->entries[i];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    default:
      return color & 0x00FFFFFF;
  }
}

}  // namespace gdi

using namespace gdi;

namespace {

HGDIOBJ Handle(Object* o) { return static_cast<void*>(o); }

std::shared_ptr<const Pattern> PatternFromBitmap(HBITMAP handle) {
  auto* b = FindAs<Bitmap>(handle, OBJ_BITMAP);
  if (!b || b->width <= 0 || b->height <= 0) return nullptr;
  auto p = std::make_shared<Pattern>();
  p->width = b->width;
  p->height = b->height;
  p->mono = b->Mono();
  p->pixels.resize(static_cast<size_t>(b->width) * b->height);
  for (int y = 0; y < b->height; ++y) {
    uint32_t* row = p->pixels.data() + static_cast<size_t>(y) * b->width;
    ReadRow(*b, y, 0, b->width, row);
    if (p->mono)
      for (int x = 0; x < b->width; ++x) row[x] = (row[x] & 0xFFFFFF) ? 1u : 0u;
  }
  return p;
}

}  // namespace

HGDIOBJ GetStockObject(int index) { return Handle(Stock(index)); }

void PlatformDeleteTemporaryWrappers() {
  // Taken out first: a wrapper's destructor may bury more.
  auto graves = std::move(Graveyard());
  Graveyard().clear();
  graves.clear();
}

BOOL DeleteObject(HGDIOBJ handle) {
  Object* o = Find(handle);
  if (!o || o->type == OBJ_DC || o->type == OBJ_MEMDC || o->type == OBJ_ENHMETADC) return FALSE;
  if (o->stock) return TRUE;
  if (o->wrapper) o->wrapper->m_hObject = nullptr;
  o->wrapper = nullptr;
  Destroy(o);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle) {
  Object* o = Find(handle);
  return o ? o->type : 0;
}

BOOL GdiFlush() { return TRUE; }

// ---- pens -----------------------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < 0 || static_cast<DWORD>(style) > PS_INSIDEFRAME) return nullptr;
  auto* p = new Pen();
  p->width = std::max(0, width);
  p->color = color;
  // A pen wider than a pixel is a geometric pen with round ends and joins.
  p->style = static_cast<DWORD>(style) | (p->width > 1 ? PS_GEOMETRIC : PS_COSMETIC);
  Register(p);
  return static_cast<HPEN>(Handle(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  if (!brush) return nullptr;
  const DWORD kind = style & PS_STYLE_MASK;
  const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  if (kind > PS_ALTERNATE) return nullptr;
  if (!geometric && width != 1) return nullptr;  // cosmetic pens are one pixel wide
  if (kind == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || !styles)) return nullptr;
  if (kind != PS_USERSTYLE && styleCount != 0) return nullptr;
  if (width > 0x7FFFFFF) return nullptr;
  auto* p = new Pen();
  p->extended = true;
  p->style = style;
  p->width = static_cast<int>(width);
  p->brushStyle = brush->lbStyle;
  p->brushHatch = brush->lbHatch;
  p->color = brush->lbColor;
  if (brush->lbStyle == BS_PATTERN) {
    p->pattern = PatternFromBitmap(reinterpret_cast<HBITMAP>(brush->lbHatch));
    if (!p->pattern) {
      delete p;
      return nullptr;
    }
  } else if (brush->lbStyle == BS_NULL) {
    p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
  }
  if (kind == PS_USERSTYLE) p->userStyle.assign(styles, styles + styleCount);
  Register(p);
  // Windows reports extended pens as their own kind.
  p->type = OBJ_EXTPEN;
  return static_cast<HPEN>(Handle(p));
}

// ---- brushes --------------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new Brush();
  b->color = color;
  Register(b);
  return static_cast<HBRUSH>(Handle(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto* b = new Brush();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color;
  Register(b);
  return static_cast<HBRUSH>(Handle(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto pattern = PatternFromBitmap(bitmap);
  if (!pattern) return nullptr;
  auto* b = new Brush();
  b->style = BS_PATTERN;
  b->pattern = std::move(pattern);
  b->patternBitmap = bitmap;
  Register(b);
  return static_cast<HBRUSH>(Handle(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_NULL: {
      auto* b = new Brush();
      b->style = BS_NULL;
      Register(b);
      return static_cast<HBRUSH>(Handle(b));
    }
    default: return nullptr;
  }
}

// ---- palettes -------------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) return nullptr;
  auto* p = new Palette();
  const PALETTEENTRY* e = palette->palPalEntry;
  p->entries.assign(e, e + palette->palNumEntries);
  Register(p);
  return static_cast<HPALETTE>(Handle(p));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  auto* p = FindAs<Palette>(palette, OBJ_PAL);
  if (!p) return 0;
  const UINT n = static_cast<UINT>(p->entries.size());
  if (!entries) return n;
  if (start >= n) return 0;
  const UINT copied = std::min(count, n - start);
  std::copy_n(p->entries.begin() + start, copied, entries);
  return copied;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto* p = FindAs<Palette>(palette, OBJ_PAL);
  if (!p || p->stock || !entries) return 0;
  const UINT n = static_cast<UINT>(p->entries.size());
  if (start >= n) return 0;
  const UINT copied = std::min(count, n - start);
  std::copy_n(entries, copied, p->entries.begin() + start);
  return copied;
}

BOOL ResizePalette(HPALETTE palette, UINT count) {
  auto* p = FindAs<Palette>(palette, OBJ_PAL);
  if (!p || p->stock || count == 0 || count > 1024) return FALSE;
  p->entries.resize(count, PALETTEENTRY{0, 0, 0, 0});
  return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  auto* p = FindAs<Palette>(palette, OBJ_PAL);
  if (!p || p->entries.empty()) return CLR_INVALID;
  const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  UINT best = 0;
  long long bestDistance = -1;
  for (size_t i = 0; i < p->entries.size(); ++i) {
    const auto& e = p->entries[i];
    const long long dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
    const long long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = static_cast<UINT>(i);
    }
  }
  return best;
}

// ---- regions --------------------------------------------------------------------------------

namespace {

int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HRGN NewRegion(QRegion rgn) {
  auto* r = new Region();
  r->rgn = std::move(rgn);
  Register(r);
  return static_cast<HRGN>(Handle(r));
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  QRegion r;
  if (left < right && top < bottom) r = QRegion(left, top, right - left, bottom - top);
  return NewRegion(std::move(r));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  auto* d = FindAs<Region>(dest, OBJ_REGION);
  auto* a = FindAs<Region>(src1, OBJ_REGION);
  if (!d || !a) return ERROR;
  if (mode == RGN_COPY) {
    d->rgn = a->rgn;
    d->outline = a->outline;
    return RegionKind(d->rgn);
  }
  auto* b = FindAs<Region>(src2, OBJ_REGION);
  if (!b) return ERROR;
  d->outline.reset();
  switch (mode) {
    case RGN_AND: d->rgn = a->rgn->intersected(b->rgn); break;
    case RGN_OR: d->rgn = a->rgn->united(b->rgn); break;
    case RGN_XOR: d->rgn = a->rgn->xored(b->rgn); break;
    case RGN_DIFF: d->rgn = a->rgn->subtracted(b->rgn); break;
    default: return ERROR;
  }
  return RegionKind(d->rgn);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto* r = FindAs<Region>(region, OBJ_REGION);
  if (!r) return ERROR;
  r->rgn->translate(dx, dy);
  if (r->outline && (dx != 0 || dy != 0)) {
    auto moved = std::make_shared<PlatformRegionOutline>(*r->outline);
    for (POINT& p : moved->points) p = POINT{p.x + dx, p.y + dy};
    r->outline = std::move(moved);
  }
  return RegionKind(r->rgn);
}

int GetRgnBox(HRGN region, LPRECT box) {
  auto* r = FindAs<Region>(region, OBJ_REGION);
  if (!r || !box) return ERROR;
  const QRect b = r->rgn->boundingRect();
  if (r->rgn->isEmpty())
    *box = RECT{0, 0, 0, 0};
  else
    *box = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return RegionKind(r->rgn);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto* r = FindAs<Region>(region, OBJ_REGION);
  return r && r->rgn->contains(QPoint(x, y));
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto* ra = FindAs<Region>(a, OBJ_REGION);
  auto* rb = FindAs<Region>(b, OBJ_REGION);
  if (!ra || !rb) return ERROR;
  return *ra->rgn == *rb->rgn;
}

QRegion PlatformRegion(HRGN region) {
  auto* r = FindAs<Region>(region, OBJ_REGION);
  return r ? *r->rgn : QRegion();
}

HRGN PlatformCreateRegion(const QRegion& region) { return NewRegion(region); }

std::shared_ptr<const PlatformRegionOutline> PlatformRegionOutlineOf(HRGN region) {
  auto* r = FindAs<Region>(region, OBJ_REGION);
  return r ? r->outline : nullptr;
}

namespace gdi {
void SetRegionOutline(HRGN region, std::shared_ptr<const PlatformRegionOutline> outline) {
  if (auto* r = FindAs<Region>(region, OBJ_REGION)) r->outline = std::move(outline);
}
}  // namespace gdi

// ---- GetObject ------------------------------------------------------------------------------

namespace {

int CopyOut(const void* data, int dataSize, int size, LPVOID buffer) {
  if (!buffer) return dataSize;
  if (size < dataSize) return 0;
  std::memcpy(buffer, data, static_cast<size_t>(dataSize));
  return dataSize;
}

}  // namespace

int GetBitmapObject(Bitmap& b, int size, LPVOID buffer);  // Bitmaps.cpp

int GetObject(HGDIOBJ handle, int size, LPVOID buffer) {
  Object* o = Find(handle);
  if (!o || size < 0) return 0;
  switch (o->type) {
    case OBJ_PEN: {
      auto* p = static_cast<Pen*>(o);
      LOGPEN lp{p->style & (PS_STYLE_MASK), POINT{p->width, 0}, p->color};
      return CopyOut(&lp, sizeof(lp), size, buffer);
    }
    case OBJ_EXTPEN: {
      auto* p = static_cast<Pen*>(o);
      const size_t n = p->userStyle.size();
      const int need = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + std::max<size_t>(n, 1) * sizeof(DWORD));
      if (!buffer) return need;
      if (size < need) return 0;
      std::vector<unsigned char> bytes(static_cast<size_t>(need), 0);
      auto* e = reinterpret_cast<EXTLOGPEN*>(bytes.data());
      e->elpPenStyle = p->style;
      e->elpWidth = static_cast<DWORD>(p->width);
      e->elpBrushStyle = p->brushStyle;
      e->elpColor = p->color;
      e->elpHatch = p->brushHatch;
      e->elpNumEntries = static_cast<DWORD>(n);
      if (n) std::memcpy(bytes.data() + offsetof(EXTLOGPEN, elpStyleEntry), p->userStyle.data(), n * sizeof(DWORD));
      std::memcpy(buffer, bytes.data(), bytes.size());
      return need;
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<Brush*>(o);
      LOGBRUSH lb{b->style, b->style == BS_PATTERN ? 0 : b->color,
                  b->style == BS_HATCHED  ? static_cast<ULONG_PTR>(b->hatch)
                  : b->style == BS_PATTERN ? reinterpret_cast<ULONG_PTR>(b->patternBitmap)
                                           : 0};
      return CopyOut(&lb, sizeof(lb), size, buffer);
    }
    case OBJ_FONT: {
      auto* f = static_cast<Font*>(o);
      LOGFONTA lf = f->lf;
      if (f == Stock(DEFAULT_GUI_FONT) && GetACP() == CP_SJIS) {
        // The Japanese system's dialog font.
        lf.lfHeight = -12;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
        std::strcpy(lf.lfFaceName, "MS UI Gothic");
      }
      return CopyOut(&lf, sizeof(lf), size, buffer);
    }
    case OBJ_PAL: {
      WORD n = static_cast<WORD>(static_cast<Palette*>(o)->entries.size());
      return CopyOut(&n, sizeof(n), size, buffer);
    }
    case OBJ_BITMAP:
      return GetBitmapObject(*static_cast<Bitmap*>(o), size, buffer);
    default:
      return 0;
  }
}
