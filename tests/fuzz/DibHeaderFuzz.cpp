// Fuzz target of the drawing layer's DIB interfaces on their own. The input is a call: the
// first byte picks the function (CreateDIBSection, CreateDIBitmap, SetDIBits, GetDIBits,
// StretchDIBits), the colour usage, whether the context holds a palette, and the bitmap the
// call works on; then come the scan numbers and the stretch rectangles, then a BITMAPINFO
// (core or info header, bit fields, a colour table or palette indices) and the bits. The
// target hands over exactly what the header says a caller must give (the header, its masks
// and colour table, the rows), so the sanitizers see any read or write past it. What a call
// made must describe itself as its header said, and 24- and 32-bit rows set into a DIB
// section must read back unchanged.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzAllocation.h"
#include "FuzzSeeds.h"
#include "platform/gdi/Gdi.h"

namespace {

enum Call : BYTE { callSection, callDIBitmap, callSetBits, callGetBits, callStretch, callCount_ };

constexpr std::size_t kParams = 18;         // scans (2 bytes) and two rectangles (16)
// A caller's bitmaps are of a size it means to show.
constexpr long long kMaxCallerBits = 1 << 22;
constexpr long long kMaxCallerPixels = 1 << 22;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  // Bytes of the input, zeros once it runs out.
  void Take(void* out, std::size_t n) {
    auto* o = static_cast<std::uint8_t*>(out);
    for (std::size_t i = 0; i < n; ++i) o[i] = at < size ? data[at++] : 0;
  }
  template <class T>
  T Get() {
    T v{};
    Take(&v, sizeof v);
    return v;
  }
};

// What the header says about itself, worked out as a caller does from the documented layout.
struct Claim {
  DWORD size = 0;
  int width = 0;
  long long height = 0;  // signed: negative for top-down rows
  int bpp = 0;
  DWORD compression = BI_RGB;
  std::size_t tableBytes = 0;
  long long stride = 0;
};

Claim ClaimOf(const std::vector<std::uint8_t>& header, UINT usage) {
  Claim c;
  std::memcpy(&c.size, header.data(), 4);
  if (c.size == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER core;
    std::memcpy(&core, header.data(), sizeof core);
    c.width = core.bcWidth;
    c.height = core.bcHeight;
    c.bpp = core.bcBitCount;
    if (c.bpp <= 8) c.tableBytes = (std::size_t{1} << std::min(c.bpp, 8)) * (usage == DIB_PAL_COLORS ? 2 : 3);
  } else if (c.size >= sizeof(BITMAPINFOHEADER) && header.size() >= sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, header.data(), sizeof h);
    c.width = h.biWidth;
    c.height = h.biHeight;
    c.bpp = h.biBitCount;
    c.compression = h.biCompression;
    if (h.biCompression == BI_BITFIELDS && c.size == sizeof(BITMAPINFOHEADER)) c.tableBytes = 12;
    if (c.bpp <= 8) {
      const DWORD full = 1u << std::min(c.bpp, 8);
      const DWORD n = h.biClrUsed == 0 || h.biClrUsed > full ? full : h.biClrUsed;
      c.tableBytes = n * (usage == DIB_PAL_COLORS ? 2 : 4);
    }
  }
  c.stride = ((static_cast<long long>(c.width) * c.bpp + 31) / 32) * 4;
  return c;
}

long long Rows(const Claim& c) { return c.height < 0 ? -c.height : c.height; }

HPALETTE MakePalette() {
  std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + 15 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 16;
  for (int i = 0; i < 16; ++i)
    lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i * 16), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 5), 0};
  return ::CreatePalette(lp);
}

// The bitmap a call works on: a DIB section of one of the depths, or a device bitmap.
HBITMAP MakeTarget(BYTE kind, int width, int height) {
  if (kind >= 6) return ::CreateBitmap(width, height, 1, kind == 6 ? 32 : 1, nullptr);
  static const WORD kDepths[] = {1, 4, 8, 16, 24, 32};
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } info{};
  info.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, kDepths[kind], BI_RGB, 0, 0, 0, 0, 0};
  for (int i = 0; i < 256; ++i) info.colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i), 0};
  void* bits = nullptr;
  return ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
}

void CheckSection(HBITMAP section, const Claim& c, void* bits) {
  DIBSECTION ds{};
  if (::GetObject(section, sizeof ds, &ds) != sizeof ds || !bits || ds.dsBm.bmBits != bits) std::abort();
  if (ds.dsBm.bmWidth != c.width || ds.dsBm.bmHeight != Rows(c) || ds.dsBm.bmBitsPixel != c.bpp ||
      ds.dsBm.bmWidthBytes != c.stride || ds.dsBmih.biSizeImage != static_cast<DWORD>(c.stride * Rows(c)))
    std::abort();
  // The rows are all there.
  std::memset(bits, 0x5A, static_cast<std::size_t>(c.stride * Rows(c)));
}

// Rows of 24 or 32 bits set into a section made from the same header read back unchanged
// (GetDIBits takes info headers only).
void RoundTrip(const std::vector<std::uint8_t>& info, const Claim& c, const std::vector<std::uint8_t>& bits) {
  if (c.size < sizeof(BITMAPINFOHEADER) || c.compression != BI_RGB || (c.bpp != 24 && c.bpp != 32)) return;
  const auto* bi = reinterpret_cast<const BITMAPINFO*>(info.data());
  void* pixels = nullptr;
  HBITMAP section = ::CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!section) return;
  const UINT rows = static_cast<UINT>(Rows(c));
  if (::SetDIBits(nullptr, section, 0, rows, bits.data(), bi, DIB_RGB_COLORS) != static_cast<int>(rows)) std::abort();
  std::vector<std::uint8_t> out(bits.size());
  std::vector<std::uint8_t> header(info);
  if (::GetDIBits(nullptr, section, 0, rows, out.data(), reinterpret_cast<BITMAPINFO*>(header.data()), DIB_RGB_COLORS) !=
      static_cast<int>(rows))
    std::abort();
  const std::size_t rowBytes = static_cast<std::size_t>(c.width) * (c.bpp / 8);
  for (UINT y = 0; y < rows; ++y)
    if (std::memcmp(out.data() + y * c.stride, bits.data() + y * c.stride, rowBytes) != 0) std::abort();
  ::DeleteObject(section);
}

void Run(const std::uint8_t* data, std::size_t size) {
  ResetFuzzAllocations();  // counted from here when no call is made
  Reader in{data, size};
  const BYTE mode = in.Get<BYTE>();
  const Call call = static_cast<Call>((mode & 7) % callCount_);
  const UINT usage = (mode & 8) ? DIB_PAL_COLORS : DIB_RGB_COLORS;
  const bool palette = (mode & 16) != 0;
  const BYTE targetKind = static_cast<BYTE>(mode >> 5);
  std::uint8_t params[kParams];
  in.Take(params, kParams);
  auto param16 = [&params](int i) {
    std::int16_t v;
    std::memcpy(&v, params + 2 + 2 * i, 2);
    return static_cast<int>(v);
  };

  // The header: its size first, then as many bytes as it says it has, then its table.
  DWORD headerSize = 0;
  in.Take(&headerSize, 4);
  if (headerSize < 4) return;
  headerSize = std::min<DWORD>(headerSize, 1024);
  std::vector<std::uint8_t> info(headerSize);
  std::memcpy(info.data(), &headerSize, 4);
  in.Take(info.data() + 4, headerSize - 4);
  const Claim claim = ClaimOf(info, usage);
  const long long rows = Rows(claim);
  if (claim.width > 0 && rows > 0 &&
      (claim.width > kMaxCallerPixels / rows || claim.stride > kMaxCallerBits / rows))
    return;
  const long long dibBytes = claim.width > 0 ? claim.stride * rows : 0;
  // GetDIBits writes a colour table, or the masks, after the header.
  std::size_t room = 0;
  if (call == callGetBits) room = claim.bpp >= 0 && claim.bpp <= 8 ? std::max<std::size_t>(std::size_t{4} << claim.bpp, 12) : 12;
  info.resize(headerSize + std::max(claim.tableBytes, room));
  in.Take(info.data() + headerSize, info.size() - headerSize);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());

  HDC dc = ::CreateCompatibleDC(nullptr);
  HPALETTE pal = palette ? MakePalette() : nullptr;
  HPALETTE oldPalette = pal ? ::SelectPalette(dc, pal, FALSE) : nullptr;
  if (pal) ::RealizePalette(dc);

  const UINT startScan = params[0];
  const UINT scanLines = params[1];
  auto callerBits = [&](long long count) {
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(std::max(count, 0LL)));
    in.Take(bits.data(), bits.size());
    return bits;
  };
  // Bitmaps of fewer than 32 bits per pixel carry a 32-bit working copy for drawing.
  std::size_t made = static_cast<std::size_t>(
      std::max<long long>(dibBytes, claim.width > 0 ? 4LL * claim.width * rows : 0));

  switch (call) {
    case callSection: {
      void* bits = nullptr;
      ResetFuzzAllocations();
      HBITMAP section = ::CreateDIBSection(dc, bi, usage, &bits, nullptr, 0);
      if (section) {
        CheckSection(section, claim, bits);
        ::DeleteObject(section);
        if (usage == DIB_RGB_COLORS && rows <= 64 && claim.width <= 64) RoundTrip(info, claim, callerBits(dibBytes));
      }
      break;
    }
    case callDIBitmap: {
      std::vector<std::uint8_t> bits = callerBits(dibBytes);
      ResetFuzzAllocations();
      HBITMAP ddb = ::CreateDIBitmap(dc, &bi->bmiHeader, CBM_INIT, bits.data(), bi, usage);
      if (ddb) {
        BITMAP bm{};
        if (::GetObject(ddb, sizeof bm, &bm) != sizeof bm || bm.bmWidth != claim.width || bm.bmHeight != rows) std::abort();
        ::DeleteObject(ddb);
      }
      break;
    }
    case callSetBits:
    case callGetBits: {
      const int width = 1 + params[2] % 48, height = 1 + params[3] % 48;
      HBITMAP target = MakeTarget(targetKind, width, height);
      if (!target) std::abort();
      made += static_cast<std::size_t>(width) * height * 4;
      if (call == callSetBits) {
        const long long available = std::max(0LL, rows - static_cast<long long>(startScan));
        std::vector<std::uint8_t> bits = callerBits(std::min<long long>(scanLines, available) * claim.stride);
        ResetFuzzAllocations();
        const int set = ::SetDIBits(dc, target, startScan, scanLines, bits.data(), bi, usage);
        if (set < 0 || set > static_cast<int>(scanLines) || set > height) std::abort();
      } else {
        // A caller that asks for rows gives room for them, in the depth it asks for.
        const long long stride = ((static_cast<long long>(width) * claim.bpp + 31) / 32) * 4;
        const long long available = std::max(0LL, height - static_cast<long long>(startScan));
        const long long room = std::min<long long>(scanLines, available) * stride;
        if (room <= kMaxCallerBits) {
          std::vector<std::uint8_t> bits(static_cast<std::size_t>(room));
          ResetFuzzAllocations();
          const int got = ::GetDIBits(dc, target, startScan, scanLines, bits.empty() ? nullptr : bits.data(), bi, usage);
          if (got < 0 || got > height) std::abort();
        }
      }
      ::DeleteObject(target);
      break;
    }
    case callStretch: {
      std::vector<std::uint8_t> bits = callerBits(dibBytes);
      HBITMAP surface = MakeTarget(targetKind, 1 + params[2] % 40, 1 + params[3] % 40);
      HGDIOBJ old = ::SelectObject(dc, surface);
      const int destHeight = param16(3);
      ResetFuzzAllocations();
      const int drawn = ::StretchDIBits(dc, param16(0), param16(1), param16(2), destHeight, param16(4), param16(5),
                                        param16(6), param16(7), bits.data(), bi, usage, SRCCOPY);
      if (drawn != 0 && drawn != std::abs(destHeight)) std::abort();
      ::SelectObject(dc, old);
      ::DeleteObject(surface);
      break;
    }
    case callCount_:
      break;
  }
  // What the call may need beyond the bitmaps it makes: a few words of work per pixel.
  CheckFuzzAllocations(8 * made + (1 << 21), "DIB call");

  if (pal) {
    ::SelectPalette(dc, oldPalette, FALSE);
    ::DeleteObject(pal);
  }
  ::DeleteDC(dc);
}

// --- Seeds ---

FuzzBytes Seed(BYTE mode, std::vector<std::uint8_t> params, const void* info, std::size_t infoBytes,
               std::size_t bitsBytes) {
  params.resize(kParams);
  FuzzBytes out = FuzzSeed(mode, params);
  const auto* p = static_cast<const std::uint8_t*>(info);
  out.insert(out.end(), p, p + infoBytes);
  for (std::size_t i = 0; i < bitsBytes; ++i) out.push_back(static_cast<std::uint8_t>(i * 29 + 7));
  return out;
}

std::vector<std::uint8_t> Rect16(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out{0, 4};
  for (int v : values) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  return out;
}

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds;
  struct {
    BITMAPINFOHEADER h;
    DWORD table[256];
  } info{};
  const WORD depths[] = {1, 4, 8, 16, 24, 32};
  for (WORD bpp : depths) {
    info.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 5, bpp == 8 ? -3 : 3, 1, bpp, BI_RGB, 0, 0, 0, bpp == 8 ? 7u : 0u, 0};
    for (int i = 0; i < 256; ++i) info.table[i] = 0x00010203u * static_cast<DWORD>(i);
    const std::size_t table = bpp <= 8 ? (bpp == 8 ? 7 : (1u << bpp)) * 4 : 0;
    const std::size_t bits = static_cast<std::size_t>(((5 * bpp + 31) / 32) * 4 * 3);
    for (BYTE call = 0; call < callCount_; ++call)
      seeds.push_back(Seed(static_cast<BYTE>(call | ((bpp % 6) << 5)), Rect16({1, 1, 8, -6, 0, 0, 5, 3}), &info,
                           sizeof(BITMAPINFOHEADER) + table, bits));
  }
  // Bit fields, after a short header and inside a long one.
  info.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 2, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
  info.table[0] = 0xF800;
  info.table[1] = 0x07E0;
  info.table[2] = 0x001F;
  for (BYTE call = 0; call < callCount_; ++call)
    seeds.push_back(Seed(call, Rect16({0, 0, 4, 2, 0, 0, 4, 2}), &info, sizeof(BITMAPINFOHEADER) + 12, 16));
  std::vector<std::uint8_t> v4(108);
  info.h.biSize = 108;
  info.h.biBitCount = 32;
  std::memcpy(v4.data(), &info, 52);
  for (BYTE call = 0; call < callCount_; ++call) seeds.push_back(Seed(call, Rect16({}), v4.data(), v4.size(), 32));
  // Core headers, with colour triples and with palette indices.
  const BITMAPCOREHEADER core{sizeof(BITMAPCOREHEADER), 6, 2, 1, 4};
  std::vector<std::uint8_t> coreInfo(sizeof core + 16 * 3);
  std::memcpy(coreInfo.data(), &core, sizeof core);
  for (BYTE call = 0; call < callCount_; ++call) {
    seeds.push_back(Seed(call, Rect16({0, 0, 6, 2, 0, 0, 6, 2}), coreInfo.data(), coreInfo.size(), 8));
    seeds.push_back(Seed(static_cast<BYTE>(call | 8 | 16), Rect16({0, 0, 6, 2, 0, 0, 6, 2}), coreInfo.data(),
                         sizeof core + 16 * 2, 8));
  }
  // Palette indices after an info header.
  info.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, 3, 1, 8, BI_RGB, 0, 0, 0, 20, 0};
  for (int i = 0; i < 10; ++i) info.table[i] = static_cast<DWORD>(i * 2) | (static_cast<DWORD>(i * 2 + 1) << 16);
  for (BYTE call = 0; call < callCount_; ++call)
    seeds.push_back(Seed(static_cast<BYTE>(call | 8 | 16 | (2 << 5)), Rect16({2, 2, 3, 3, 0, 0, 3, 3}), &info,
                         sizeof(BITMAPINFOHEADER) + 40, 12));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  WatchFuzzAllocations();
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run(data, size);
  return 0;
}
