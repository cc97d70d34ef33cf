// Bitmaps: device-dependent bitmaps, DIB sections with the Windows row order and stride, their
// pixels as the raster engine sees them, and the conversions to and from packed DIBs.

#include <QFont>
#include <QImage>
#include <QRegion>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/base/Resource.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiInternal.h"

namespace gdi {

namespace {

constexpr long long kMaxBitmapBytes = 1LL << 30;
constexpr int kMaxBitmapSide = 1 << 16;

int MaskShift(DWORD mask) {
  int s = 0;
  while (mask && !(mask & 1)) { mask >>= 1; ++s; }
  return s;
}
int MaskBits(DWORD mask) {
  mask >>= MaskShift(mask);
  int n = 0;
  while (mask & 1) { mask >>= 1; ++n; }
  return n;
}
uint32_t Expand(uint32_t v, DWORD mask) {
  if (!mask) return 0;
  const int bits = MaskBits(mask);
  const uint32_t c = (v & mask) >> MaskShift(mask);
  if (bits >= 8) return c >> (bits - 8);
  const uint32_t max = (1u << bits) - 1;
  return (c * 255 + max / 2) / max;
}
uint32_t Pack(uint32_t c8, DWORD mask) {
  if (!mask) return 0;
  const int bits = MaskBits(mask);
  const uint32_t c = bits >= 8 ? (c8 << (bits - 8)) : (c8 * ((1u << bits) - 1) + 127) / 255;
  return (c << MaskShift(mask)) & mask;
}

bool StandardMasks(const DWORD* m) { return m[0] == 0x00FF0000 && m[1] == 0x0000FF00 && m[2] == 0x000000FF; }

}  // namespace

int DibStride(int width, int bpp) {
  return static_cast<int>(((static_cast<long long>(width) * bpp + 31) / 32) * 4);
}

void DefaultMasks(int bpp, DWORD compression, DWORD* masks) {
  if (compression == BI_BITFIELDS) return;
  if (bpp == 16) {
    masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F;
  } else if (bpp == 32 || bpp == 24) {
    masks[0] = 0x00FF0000; masks[1] = 0x0000FF00; masks[2] = 0x000000FF;
  } else {
    masks[0] = masks[1] = masks[2] = 0;
  }
}

uint32_t DecodePixel(const PixelLayout& f, const uint8_t* row, int x) {
  switch (f.bpp) {
    case 32: {
      uint32_t v;
      std::memcpy(&v, row + x * 4, 4);
      if (StandardMasks(f.masks)) return v;
      return (Expand(v, f.masks[0]) << 16) | (Expand(v, f.masks[1]) << 8) | Expand(v, f.masks[2]);
    }
    case 24: {
      const uint8_t* p = row + x * 3;
      return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
    }
    case 16: {
      const uint32_t v = row[x * 2] | (static_cast<uint32_t>(row[x * 2 + 1]) << 8);
      return (Expand(v, f.masks[0]) << 16) | (Expand(v, f.masks[1]) << 8) | Expand(v, f.masks[2]);
    }
    default: {
      unsigned index;
      if (f.bpp == 8) index = row[x];
      else if (f.bpp == 4) index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
      else index = (row[x >> 3] >> (7 - (x & 7))) & 1;
      if (!f.colors || index >= f.colors->size()) return 0;
      const RGBQUAD& q = (*f.colors)[index];
      return (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
    }
  }
}

void DecodeRow(const PixelLayout& f, const uint8_t* row, int x0, int n, uint32_t* out) {
  if (n <= 0) return;
  switch (f.bpp) {
    case 32:
      if (!StandardMasks(f.masks)) break;
      std::memcpy(out, row + static_cast<size_t>(x0) * 4, static_cast<size_t>(n) * 4);
      return;
    case 24:
      for (int i = 0; i < n; ++i) {
        const uint8_t* p = row + static_cast<size_t>(x0 + i) * 3;
        out[i] = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
      }
      return;
    case 1:
    case 4:
    case 8: {
      // The table's colours once; an index past its end reads as black.
      uint32_t table[256] = {};
      const unsigned entries = 1u << f.bpp;
      for (unsigned i = 0; f.colors && i < entries && i < f.colors->size(); ++i) {
        const RGBQUAD& q = (*f.colors)[i];
        table[i] = (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
      }
      if (f.bpp == 8) {
        for (int i = 0; i < n; ++i) out[i] = table[row[x0 + i]];
      } else if (f.bpp == 4) {
        for (int i = 0, x = x0; i < n; ++i, ++x) out[i] = table[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
      } else {
        for (int i = 0, x = x0; i < n; ++i, ++x) out[i] = table[(row[x >> 3] >> (7 - (x & 7))) & 1];
      }
      return;
    }
    default: break;
  }
  for (int i = 0; i < n; ++i) out[i] = DecodePixel(f, row, x0 + i);
}

void EncodeRow(const PixelLayout& f, uint8_t* row, int x0, int n, const uint32_t* in) {
  if (n <= 0) return;
  if (f.bpp == 32 && StandardMasks(f.masks)) {
    std::memcpy(row + static_cast<size_t>(x0) * 4, in, static_cast<size_t>(n) * 4);
    return;
  }
  for (int i = 0; i < n; ++i) EncodePixel(f, row, x0 + i, in[i]);
}

unsigned NearestIndex(const std::vector<RGBQUAD>& colors, uint32_t pixel) {
  const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  unsigned best = 0;
  long long bestDistance = -1;
  for (size_t i = 0; i < colors.size(); ++i) {
    const long long dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
    const long long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = static_cast<unsigned>(i);
      if (d == 0) break;
    }
  }
  return best;
}

void EncodePixel(const PixelLayout& f, uint8_t* row, int x, uint32_t v) {
  switch (f.bpp) {
    case 32: {
      uint32_t out = v;
      if (!StandardMasks(f.masks))
        out = Pack((v >> 16) & 0xFF, f.masks[0]) | Pack((v >> 8) & 0xFF, f.masks[1]) | Pack(v & 0xFF, f.masks[2]);
      std::memcpy(row + x * 4, &out, 4);
      return;
    }
    case 24: {
      uint8_t* p = row + x * 3;
      p[0] = v & 0xFF;
      p[1] = (v >> 8) & 0xFF;
      p[2] = (v >> 16) & 0xFF;
      return;
    }
    case 16: {
      const uint32_t out = Pack((v >> 16) & 0xFF, f.masks[0]) | Pack((v >> 8) & 0xFF, f.masks[1]) | Pack(v & 0xFF, f.masks[2]);
      row[x * 2] = out & 0xFF;
      row[x * 2 + 1] = (out >> 8) & 0xFF;
      return;
    }
    default: {
      const unsigned index = f.colors ? NearestIndex(*f.colors, v) : 0;
      if (f.bpp == 8) {
        row[x] = static_cast<uint8_t>(index);
      } else if (f.bpp == 4) {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(0x0F << shift)) | ((index & 0x0F) << shift));
      } else {
        const int bit = 7 - (x & 7);
        row[x >> 3] = static_cast<uint8_t>((row[x >> 3] & ~(1 << bit)) | ((index & 1) << bit));
      }
      return;
    }
  }
}

PixelLayout LayoutOf(const Bitmap& b) {
  PixelLayout f;
  f.bpp = b.bpp;
  std::copy(b.masks, b.masks + 3, f.masks);
  f.colors = &b.colors;
  return f;
}

Bitmap::Bitmap() : Object(OBJ_BITMAP) {}
Bitmap::~Bitmap() {
  EndTextPainter(*this);
  std::free(bits);
}

bool Bitmap::Direct() const { return !alias->isNull(); }

uint32_t ReadPixel(const Bitmap& b, int x, int y) { return DecodePixel(LayoutOf(b), b.Row(y), x); }

void ReadRow(const Bitmap& b, int y, int x0, int n, uint32_t* out) { DecodeRow(LayoutOf(b), b.Row(y), x0, n, out); }

void WritePixel(Bitmap& b, int x, int y, uint32_t value) { EncodePixel(LayoutOf(b), b.Row(y), x, value); }

void SetUpSurfaces(Bitmap& b) {
  EndTextPainter(b);
  b.alias = QImage();
  b.shadow = QImage();
  const bool plain32 = b.bpp == 32 && StandardMasks(b.masks);
  if (plain32)
    b.alias = QImage(b.bits, b.width, b.height, b.stride, QImage::Format_RGB32);
  else if (b.bpp == 24)
    b.alias = QImage(b.bits, b.width, b.height, b.stride, QImage::Format_BGR888);
  else
    b.shadow = QImage(b.width, b.height, QImage::Format_RGB32);
}

void ImportShadow(Bitmap& b, const QRect& box) {
  if (b.Direct() || b.shadow->isNull()) return;
  const QRect r = box.intersected(QRect(0, 0, b.width, b.height));
  const PixelLayout f = LayoutOf(b);
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* out = reinterpret_cast<uint32_t*>(b.shadow->scanLine(y));
    const uint8_t* row = b.Row(y);
    DecodeRow(f, row, r.left(), r.width(), out + r.left());
    for (int x = r.left(); x <= r.right(); ++x) out[x] |= 0xFF000000u;
  }
}

void ExportShadow(Bitmap& b, const QRect& box) {
  if (b.Direct() || b.shadow->isNull()) return;
  const QRect r = box.intersected(QRect(0, 0, b.width, b.height));
  const PixelLayout f = LayoutOf(b);
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(b.shadow->constScanLine(y));
    uint8_t* row = b.Row(y);
    for (int x = r.left(); x <= r.right(); ++x) {
      // Untouched pixels keep their bits (an index whose colour repeats in the table stays).
      const uint32_t v = in[x] & 0x00FFFFFF;
      if ((DecodePixel(f, row, x) & 0x00FFFFFF) != v) EncodePixel(f, row, x, v);
    }
  }
}

namespace {

// n colours of a table: palette indices (two bytes each, resolved through the context's
// palette) or colours of `entryBytes` bytes, blue first.
void ReadColorTable(const uint8_t* table, DWORD n, size_t entryBytes, UINT usage, const Dc* dc,
                    std::vector<RGBQUAD>& out) {
  for (DWORD i = 0; i < n; ++i) {
    if (usage == DIB_PAL_COLORS) {
      WORD index;
      std::memcpy(&index, table + i * 2, 2);
      const COLORREF c = dc ? ResolveColor(*dc, PALETTEINDEX(index)) : 0;
      out.push_back(RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0});
    } else {
      const uint8_t* t = table + i * entryBytes;
      out.push_back(RGBQUAD{t[0], t[1], t[2], entryBytes == 4 ? t[3] : BYTE(0)});
    }
  }
}

}  // namespace

bool ReadDibFormat(const BITMAPINFO* info, UINT usage, const Dc* dc, DibFormat& out) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const DWORD size = h.biSize;
  // Nothing past the size is read before the size is known to be one of a header.
  if (size != sizeof(BITMAPCOREHEADER) && size != 40 && size != 52 && size != 56 && size != 108 && size != 124)
    return false;
  const int declaredBpp = size == sizeof(BITMAPCOREHEADER) ? reinterpret_cast<const BITMAPCOREHEADER*>(info)->bcBitCount
                                                           : h.biBitCount;
  if (declaredBpp != 1 && declaredBpp != 4 && declaredBpp != 8 && declaredBpp != 16 && declaredBpp != 24 &&
      declaredBpp != 32)
    return false;
  const uint8_t* afterHeader;
  if (size == sizeof(BITMAPCOREHEADER)) {
    const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(info);
    out.width = core->bcWidth;
    out.height = core->bcHeight;
    out.topDown = false;
    out.layout.bpp = core->bcBitCount;
    out.compression = BI_RGB;
    if (core->bcPlanes != 1) return false;
    afterHeader = reinterpret_cast<const uint8_t*>(info) + size;
    // Core tables hold three bytes per colour, or palette indices of two.
    if (out.layout.bpp <= 8) ReadColorTable(afterHeader, 1u << out.layout.bpp, 3, usage, dc, out.colors);
  } else {
    if (h.biPlanes != 1) return false;
    if (h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
    out.width = h.biWidth;
    out.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    out.topDown = h.biHeight < 0;
    out.layout.bpp = h.biBitCount;
    out.compression = h.biCompression;
    const uint8_t* base = reinterpret_cast<const uint8_t*>(info);
    afterHeader = base + size;
    if (h.biCompression == BI_BITFIELDS) {
      if (h.biBitCount != 16 && h.biBitCount != 32) return false;
      const uint8_t* m = size == 40 ? afterHeader : base + 40;
      std::memcpy(out.layout.masks, m, 12);
      if (size == 40) afterHeader += 12;
      if (!out.layout.masks[0] && !out.layout.masks[1] && !out.layout.masks[2]) return false;
    } else if (h.biCompression != BI_RGB) {
      return false;
    }
    if (h.biBitCount <= 8) {
      const DWORD full = 1u << h.biBitCount;
      const DWORD n = h.biClrUsed == 0 || h.biClrUsed > full ? full : h.biClrUsed;
      ReadColorTable(afterHeader, n, 4, usage, dc, out.colors);
    }
  }
  const int bpp = out.layout.bpp;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (out.width <= 0 || out.width > kMaxBitmapSide || out.height > kMaxBitmapSide) return false;
  out.stride = DibStride(out.width, bpp);
  if (static_cast<long long>(out.stride) * out.height > kMaxBitmapBytes) return false;
  DefaultMasks(bpp, out.compression, out.layout.masks);
  return true;
}

Bitmap* NewBitmap(int width, int height, int bpp, int stride, bool dib) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return nullptr;
  if (static_cast<long long>(stride) * height > kMaxBitmapBytes) return nullptr;
  auto* b = new Bitmap();
  b->dib = dib;
  b->width = width;
  b->height = height;
  b->bpp = bpp;
  b->stride = stride;
  // Zeroed as they come: a large picture's fresh pages are not written over once more.
  b->bits = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(stride) * height, 1));
  if (!b->bits) {
    delete b;
    return nullptr;
  }
  DefaultMasks(bpp, BI_RGB, b->masks);
  return b;
}

Bitmap* NewDeviceBitmap(int width, int height, bool mono) {
  // The width is checked before a row size is worked out from it.
  if (width <= 0 || width > kMaxBitmapSide) return nullptr;
  Bitmap* b = mono ? NewBitmap(width, height, 1, ((width + 15) / 16) * 2, false)
                   : NewBitmap(width, height, 32, width * 4, false);
  if (!b) return nullptr;
  if (mono) {
    b->colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  } else {
    // Device bitmaps carry no alpha: keep the byte opaque as Qt expects of RGB32.
    auto* p = reinterpret_cast<uint32_t*>(b->bits);
    std::fill(p, p + static_cast<size_t>(width) * height, 0xFF000000u);
  }
  SetUpSurfaces(*b);
  Register(b);
  return b;
}

// Copies DIB rows into a bitmap; rows are counted from the bottom for bottom-up DIBs.
int WriteDibRows(Bitmap& b, UINT startScan, UINT scanLines, const void* bits, const DibFormat& f) {
  if (!bits || f.width <= 0) return 0;
  const auto* src = static_cast<const uint8_t*>(bits);
  int written = 0;
  const int w = std::min(f.width, b.width);
  const PixelLayout from = f.Layout(), to = LayoutOf(b);
  const bool keepAlpha = f.layout.bpp == 32 && f.compression == BI_RGB;
  const uint32_t alpha = !b.dib && b.bpp == 32 ? 0xFF000000u : 0;
  std::vector<uint32_t> pixels(static_cast<size_t>(std::max(w, 0)));
  for (UINT i = 0; i < scanLines; ++i) {
    const long long scan = static_cast<long long>(startScan) + i;
    if (scan >= f.height) break;
    // Scan s of the DIB: memory row i of the given block.
    const int dibRow = static_cast<int>(scan);
    const int topRow = f.topDown ? dibRow : f.height - 1 - dibRow;
    const int y = topRow;
    if (y < 0 || y >= b.height) continue;
    const uint8_t* row = src + static_cast<size_t>(i) * f.stride;
    DecodeRow(from, row, 0, w, pixels.data());
    for (uint32_t& v : pixels) v = (keepAlpha ? v : (v & 0x00FFFFFF)) | alpha;
    EncodeRow(to, b.Row(y), 0, w, pixels.data());
    ++written;
  }
  return written;
}

}  // namespace gdi

using namespace gdi;

namespace {

HBITMAP Handle(Bitmap* b) { return static_cast<HBITMAP>(static_cast<void*>(static_cast<Object*>(b))); }

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (planes != 1) return nullptr;
  if (width == 0 || height == 0) return Handle(DefaultBitmap());
  if (width < 0 || height < 0) return nullptr;
  if (bitCount != 1 && bitCount != 32) return nullptr;
  Bitmap* b = NewDeviceBitmap(width, height, bitCount == 1);
  if (!b) return nullptr;
  if (bits) {
    if (bitCount == 1) {
      std::memcpy(b->bits, bits, static_cast<size_t>(b->stride) * height);
    } else {
      const auto* in = static_cast<const uint32_t*>(bits);
      auto* out = reinterpret_cast<uint32_t*>(b->bits);
      for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) out[i] = in[i] | 0xFF000000u;
    }
  }
  return Handle(b);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
  if (!bitmap) return nullptr;
  return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  Dc* d = FindDc(dc);
  if (!d || width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return Handle(DefaultBitmap());
  const bool mono = d->kind == DcKind::Memory && d->s.bitmap && d->s.bitmap->Mono();
  Bitmap* b = NewDeviceBitmap(width, height, mono);
  return b ? Handle(b) : nullptr;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  Dc* d = FindDc(dc);
  if (!d || !header || header->biSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  // The most negative height has no magnitude.
  if (header->biHeight == INT32_MIN) return nullptr;
  const int width = header->biWidth;
  const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  const bool mono = d->kind == DcKind::Memory && d->s.bitmap && d->s.bitmap->Mono();
  Bitmap* b = NewDeviceBitmap(width, height, mono);
  if (!b) return nullptr;
  if (init & CBM_INIT) {
    DibFormat f;
    if (!ReadDibFormat(info, usage, d, f)) {
      Destroy(b);
      return nullptr;
    }
    WriteDibRows(*b, 0, static_cast<UINT>(f.height), bits, f);
  }
  return Handle(b);
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  if (bits) *bits = nullptr;
  if (section) return nullptr;  // file mappings are not offered
  Dc* d = FindDc(dc);
  DibFormat f;
  if (!ReadDibFormat(info, usage, d, f)) return nullptr;
  Bitmap* b = NewBitmap(f.width, f.height, f.layout.bpp, f.stride, true);
  if (!b) return nullptr;
  b->topDown = f.topDown;
  b->compression = f.compression;
  std::copy(f.layout.masks, f.layout.masks + 3, b->masks);
  b->colors = f.colors;
  if (info->bmiHeader.biSize == sizeof(BITMAPCOREHEADER)) {
    b->header.biSize = sizeof(BITMAPINFOHEADER);
    b->header.biWidth = f.width;
    b->header.biHeight = f.height;
    b->header.biPlanes = 1;
    b->header.biBitCount = static_cast<WORD>(f.layout.bpp);
  } else {
    std::memcpy(&b->header, &info->bmiHeader, sizeof(BITMAPINFOHEADER));
  }
  b->header.biSizeImage = static_cast<DWORD>(static_cast<long long>(f.stride) * f.height);
  SetUpSurfaces(*b);
  Register(b);
  if (bits) *bits = b->bits;
  return Handle(b);
}

int GetBitmapObject(Bitmap& b, int size, LPVOID buffer) {
  BITMAP bm{0, b.width, b.height, b.stride, 1, static_cast<WORD>(b.bpp), b.dib ? b.bits : nullptr};
  if (!buffer) return b.dib ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
  if (b.dib && size >= static_cast<int>(sizeof(DIBSECTION))) {
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih = b.header;
    if (b.compression == BI_BITFIELDS) std::copy(b.masks, b.masks + 3, ds.dsBitfields);
    std::memcpy(buffer, &ds, sizeof(ds));
    return sizeof(DIBSECTION);
  }
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  std::memcpy(buffer, &bm, sizeof(bm));
  return sizeof(BITMAP);
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto* b = FindAs<Bitmap>(bitmap, OBJ_BITMAP);
  if (!b || b->stock) return 0;
  DibFormat f;
  if (!ReadDibFormat(info, usage, FindDc(dc), f)) return 0;
  return WriteDibRows(*b, startScan, scanLines, bits, f);
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  auto* b = FindAs<Bitmap>(bitmap, OBJ_BITMAP);
  if (!b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  (void)dc;
  FlushText(*b);
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount == 0) {
    // Describe the bitmap.
    h.biWidth = b->width;
    h.biHeight = b->height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->bpp);
    h.biCompression = b->compression;
    h.biSizeImage = static_cast<DWORD>(DibStride(b->width, b->bpp) * b->height);
    h.biClrUsed = 0;
    if (b->compression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER))
      std::memcpy(reinterpret_cast<uint8_t*>(info) + sizeof(BITMAPINFOHEADER), b->masks, 12);
    return b->height;
  }
  const int bpp = h.biBitCount;
  const bool sameIndexed = bpp <= 8 && b->bpp == bpp;
  if (bpp != 24 && bpp != 32 && !sameIndexed) return 0;
  if (h.biCompression != BI_RGB || h.biHeight == INT32_MIN) return 0;
  const int outHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const bool topDown = h.biHeight < 0;
  if (h.biWidth != b->width || outHeight != b->height) return 0;
  const int stride = DibStride(b->width, bpp);
  // Rows of more bits than the bitmap's own can pass what an int holds; what the header
  // cannot state is not handed out.
  const long long imageBytes = static_cast<long long>(stride) * b->height;
  if (imageBytes > static_cast<long long>(UINT32_MAX)) return 0;
  h.biSizeImage = static_cast<DWORD>(imageBytes);
  if (sameIndexed && usage == DIB_RGB_COLORS) {
    auto* table = info->bmiColors;
    for (size_t i = 0; i < b->colors.size() && i < (1u << bpp); ++i) table[i] = b->colors[i];
  }
  if (!bits) return b->height;
  auto* out = static_cast<uint8_t*>(bits);
  PixelLayout f;
  f.bpp = bpp;
  DefaultMasks(bpp, BI_RGB, f.masks);
  f.colors = &b->colors;
  int copied = 0;
  std::vector<uint32_t> pixels(sameIndexed ? 0 : static_cast<size_t>(b->width));
  for (UINT i = 0; i < scanLines; ++i) {
    const long long scan = static_cast<long long>(startScan) + i;
    if (scan >= b->height) break;
    const int y = topDown ? static_cast<int>(scan) : b->height - 1 - static_cast<int>(scan);
    uint8_t* row = out + static_cast<size_t>(i) * stride;
    if (sameIndexed) {
      std::memcpy(row, b->Row(y), static_cast<size_t>(std::min(stride, b->stride)));
    } else {
      ReadRow(*b, y, 0, b->width, pixels.data());
      if (!(b->dib && b->bpp == 32))
        for (uint32_t& v : pixels) v &= 0x00FFFFFF;
      EncodeRow(f, row, 0, b->width, pixels.data());
    }
    ++copied;
  }
  return copied;
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
  Dc* d = FindDc(dc);
  if (!d || !d->s.bitmap || !d->s.bitmap->dib || !colors) return 0;
  const auto& table = d->s.bitmap->colors;
  if (start >= table.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(table.size()) - start);
  std::copy_n(table.begin() + start, n, colors);
  return n;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
  Dc* d = FindDc(dc);
  if (!d || !d->s.bitmap || !d->s.bitmap->dib || !colors) return 0;
  auto& table = d->s.bitmap->colors;
  if (start >= table.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(table.size()) - start);
  std::copy_n(colors, n, table.begin() + start);
  return n;
}

HBITMAP LoadBitmapResource(UINT id) {
  HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(id), RT_BITMAP);
  if (!res) return nullptr;
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, res)));
  const DWORD size = SizeofResource(nullptr, res);
  if (!data || size < sizeof(DWORD)) return nullptr;
  // Validate the packed DIB against the bytes that are really there.
  DWORD headerSize;
  std::memcpy(&headerSize, data, 4);
  if (headerSize > size) return nullptr;
  if (headerSize != sizeof(BITMAPCOREHEADER) && headerSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  std::vector<uint8_t> copy(data, data + size);
  copy.resize(size + 16);  // room for the masks a short header claims
  DibFormat f;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(copy.data());
  if (!ReadDibFormat(info, DIB_RGB_COLORS, nullptr, f)) return nullptr;
  size_t tableBytes = f.colors.size() * (headerSize == sizeof(BITMAPCOREHEADER) ? 3 : 4);
  if (headerSize == sizeof(BITMAPINFOHEADER) && f.compression == BI_BITFIELDS) tableBytes = 12;
  const size_t bitsOffset = headerSize + tableBytes;
  const size_t bitsBytes = static_cast<size_t>(f.stride) * f.height;
  if (bitsOffset > size || bitsBytes > size - bitsOffset) return nullptr;
  Bitmap* b = NewDeviceBitmap(f.width, f.height, f.layout.bpp == 1);
  if (!b) return nullptr;
  WriteDibRows(*b, 0, static_cast<UINT>(f.height), copy.data() + bitsOffset, f);
  return Handle(b);
}

HBITMAP LoadBitmapFile(LPCTSTR path) {
  if (!path || !*path) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  if (length < static_cast<std::streamoff>(sizeof(BITMAPFILEHEADER) + sizeof(DWORD)) ||
      length > static_cast<std::streamoff>(kMaxBitmapBytes) + 0x10000)
    return nullptr;
  const auto size = static_cast<size_t>(length);
  std::vector<uint8_t> data(size);
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size))) return nullptr;
  BITMAPFILEHEADER file;
  std::memcpy(&file, data.data(), sizeof file);
  if (file.bfType != 0x4D42) return nullptr;
  // The packed DIB after the file header, in a block of its own (aligned as the headers need)
  // with room past the end for the largest header and colour table a damaged file may claim,
  // so that reading them never leaves the block; what they claim is checked against `size`.
  const size_t dibStart = sizeof(BITMAPFILEHEADER);
  constexpr size_t kSlack = 124 + 12 + 256 * 4;
  std::vector<uint8_t> dib(size - dibStart + kSlack);
  std::memcpy(dib.data(), data.data() + dibStart, size - dibStart);
  DWORD headerSize;
  std::memcpy(&headerSize, dib.data(), 4);
  if (headerSize > size - dibStart) return nullptr;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
  DibFormat f;
  if (!ReadDibFormat(info, DIB_RGB_COLORS, nullptr, f)) return nullptr;
  size_t tableBytes = f.colors.size() * (headerSize == sizeof(BITMAPCOREHEADER) ? 3 : 4);
  if (headerSize == sizeof(BITMAPINFOHEADER) && f.compression == BI_BITFIELDS) tableBytes = 12;
  const size_t bitsOffset = file.bfOffBits;
  const size_t bitsBytes = static_cast<size_t>(f.stride) * f.height;
  if (bitsOffset < dibStart + headerSize + tableBytes || bitsOffset > size || bitsBytes > size - bitsOffset)
    return nullptr;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return nullptr;
  std::memcpy(bits, data.data() + bitsOffset, bitsBytes);
  return section;
}

QImage PlatformBitmapImage(HBITMAP bitmap) {
  auto* b = FindAs<Bitmap>(bitmap, OBJ_BITMAP);
  if (!b) return QImage();
  FlushText(*b);
  QImage out(b->width, b->height, QImage::Format_ARGB32);
  if (out.isNull()) return out;
  const bool keepAlpha = b->dib && b->bpp == 32;
  for (int y = 0; y < b->height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    ReadRow(*b, y, 0, b->width, row);
    if (!keepAlpha)
      for (int x = 0; x < b->width; ++x) row[x] |= 0xFF000000u;
  }
  return out;
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCTSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  if (instance) return LoadBitmapResource(id);
  if (id != OBM_CHECK) return nullptr;
  // Rows of 16 bits, the mark's pixels cleared: a tick from (3, 7) down to (6, 10) and up to (11, 5).
  WORD rows[15];
  for (WORD& row : rows) row = 0xFFFF;
  auto ink = [&](int x, int y) { rows[y] = static_cast<WORD>(rows[y] & ~(0x8000u >> x)); };
  for (int i = 0; i <= 3; ++i) {
    ink(3 + i, 7 + i);
    ink(3 + i, 8 + i);
  }
  for (int i = 0; i <= 5; ++i) {
    ink(6 + i, 10 - i);
    ink(6 + i, 9 - i);
  }
  BYTE bits[30];
  for (int y = 0; y < 15; ++y) {
    bits[2 * y] = static_cast<BYTE>(rows[y] >> 8);
    bits[2 * y + 1] = static_cast<BYTE>(rows[y] & 0xFF);
  }
  return CreateBitmap(15, 15, 1, 1, bits);
}
