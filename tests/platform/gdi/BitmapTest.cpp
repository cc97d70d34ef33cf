// DIB sections keep the Windows layout; mirroring is pixel-exact; palettes resolve indexes.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/base/Resource.h"
#include "support/GdiTestSupport.h"

namespace {

BITMAPINFO Header(int width, int height, int bpp) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
  return info;
}

TEST(BitmapTest, DibSectionStrideIsFourByteAligned) {
  struct Case {
    int width, bpp, stride;
  } cases[] = {{3, 24, 12}, {33, 1, 8}, {5, 8, 8}, {3, 32, 12}, {7, 4, 4}, {3, 16, 8}};
  for (const Case& c : cases) {
    struct {
      BITMAPINFO info;
      RGBQUAD more[255];
    } block{};
    block.info = Header(c.width, 2, c.bpp);
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(nullptr, &block.info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(h, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(h, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(ds.dsBm.bmWidthBytes, c.stride) << c.width << "x" << c.bpp;
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biSizeImage, static_cast<DWORD>(c.stride * 2));
    EXPECT_EQ(ds.dsBm.bmHeight, 2);
    BITMAP bm{};
    EXPECT_EQ(GetObject(h, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmBitsPixel, c.bpp);
    // The bits come zeroed (pictures made without pixels rely on it).
    const auto* bytes = static_cast<const unsigned char*>(bits);
    EXPECT_TRUE(std::all_of(bytes, bytes + c.stride * 2, [](unsigned char b) { return b == 0; })) << c.width << "x" << c.bpp;
    DeleteObject(h);
  }
  // Bit counts Windows has no DIBs for are refused.
  for (int bpp : {0, 2, 6, 12, 48}) {
    BITMAPINFO info = Header(4, 4, bpp);
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << bpp;
    EXPECT_EQ(bits, nullptr);
  }
}

TEST(BitmapTest, MirroringTwiceGivesBackEveryBit) {
  for (bool horizontal : {true, false}) {
    const int w = 13, h = 7;
    BITMAPINFO info = Header(w, h, 32);  // bottom-up
    void* srcBits = nullptr;
    HBITMAP src = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &srcBits, nullptr, 0);
    auto* p = static_cast<uint32_t*>(srcBits);
    for (int i = 0; i < w * h; ++i) p[i] = 0x01020304u * (i + 1);  // alpha bytes too
    std::vector<uint32_t> original(p, p + w * h);

    DibCanvas once(w, h, 32, false), twice(w, h, 32, false);
    const int xs = horizontal ? w : 0, ys = horizontal ? 0 : h;
    const int ws = horizontal ? -w : w, hs = horizontal ? h : -h;
    ASSERT_EQ(StretchDIBits(once.dc.m_hDC, 0, 0, w, h, xs, ys, ws, hs, srcBits, &info, DIB_RGB_COLORS, SRCCOPY), h);
    const auto* o = static_cast<const uint32_t*>(once.Bits());
    // Bottom-up rows: row 0 of the bits is the bottom of the picture.
    if (horizontal)
      EXPECT_EQ(o[0], original[w - 1]);
    else
      EXPECT_EQ(o[0], original[(h - 1) * w]);
    StretchDIBits(twice.dc.m_hDC, 0, 0, w, h, xs, ys, ws, hs, once.Bits(), &info, DIB_RGB_COLORS, SRCCOPY);
    const auto* t = static_cast<const uint32_t*>(twice.Bits());
    EXPECT_EQ(std::vector<uint32_t>(t, t + w * h), original) << (horizontal ? "horizontal" : "vertical");
    DeleteObject(src);
  }
}

TEST(BitmapTest, StretchBltWithNegativeExtentsMirrors) {
  DibCanvas src(6, 4), dst(6, 4);
  src.FillNoise();
  dst.dc.StretchBlt(0, 0, 6, 4, &src.dc, 6, 0, -6, 4, SRCCOPY);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dst.Raw()[y * 6 + x], src.Raw()[y * 6 + 5 - x]);
  DibCanvas flipped(6, 4);
  flipped.dc.StretchBlt(0, 4, 6, -4, &src.dc, 0, 0, 6, 4, SRCCOPY);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(flipped.Raw()[x], src.Raw()[3 * 6 + x]);
}

TEST(BitmapTest, CopyFrom24BitsLeavesAlphaZeroAndGetDIBitsIsBottomUp) {
  DibCanvas rgb(3, 2, 24, true), out(3, 2);
  auto* b = static_cast<uint8_t*>(rgb.Bits());
  for (int i = 0; i < 24; ++i) b[i] = static_cast<uint8_t>(i + 1);
  out.Fill(0xFFFFFFFF);
  out.dc.BitBlt(0, 0, 3, 2, &rgb.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(out.Raw()[0], 0x00030201u);
  EXPECT_EQ(out.Raw()[3], 0x000F0E0Du);  // the second row starts at byte 12

  BITMAPINFO info = Header(3, 2, 32);
  std::vector<uint32_t> bits(6, 0xDEADBEEF);
  ASSERT_EQ(GetDIBits(out.dc.m_hDC, out.Bitmap(), 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(bits[0], out.Raw()[3]);  // the bottom row first
  EXPECT_EQ(bits[3], out.Raw()[0]);
  EXPECT_EQ(info.bmiHeader.biSizeImage, 24u);
}

TEST(BitmapTest, ColourTableOfASelectedSection) {
  struct {
    BITMAPINFO info;
    RGBQUAD more[1];
  } block{};
  block.info = Header(8, 8, 1);
  block.info.bmiColors[0] = RGBQUAD{0, 0, 0, 0};
  block.more[0] = RGBQUAD{255, 255, 255, 0};
  void* bits = nullptr;
  HBITMAP h = CreateDIBSection(nullptr, &block.info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(h, nullptr);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc.m_hDC, h);
  RGBQUAD table[2];
  EXPECT_EQ(GetDIBColorTable(dc.m_hDC, 0, 2, table), 2u);
  EXPECT_EQ(table[1].rgbRed, 255);
  // Drawing on a one-bit section picks the nearest table colour.
  dc.FillSolidRect(0, 0, 8, 1, RGB(250, 240, 255));
  EXPECT_EQ(static_cast<uint8_t*>(bits)[7 * 4], 0xFF);  // bottom-up: picture row 0 is the last row
  const RGBQUAD red{0, 0, 255, 0};
  EXPECT_EQ(SetDIBColorTable(dc.m_hDC, 1, 1, &red), 1u);
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
  SelectObject(dc.m_hDC, old);
  DeleteObject(h);
}

TEST(BitmapTest, PaletteIndexBrushPaintsThatEntry) {
  struct {
    LOGPALETTE lp;
    PALETTEENTRY more[4];
  } block{};
  block.lp.palVersion = 0x300;
  block.lp.palNumEntries = 5;
  PALETTEENTRY* e = block.lp.palPalEntry;
  for (int i = 0; i < 5; ++i) e[i] = PALETTEENTRY{static_cast<BYTE>(i * 10), static_cast<BYTE>(100 + i), 7, 0};
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(&block.lp));
  DibCanvas canvas(4, 4);
  CPalette* old = canvas.dc.SelectPalette(&palette, FALSE);
  canvas.dc.RealizePalette();
  CBrush brush(PALETTEINDEX(3));
  const RECT r{0, 0, 4, 4};
  canvas.dc.FillRect(&r, &brush);
  EXPECT_EQ(canvas.At(1, 1), Rgb(30, 103, 7));
  canvas.dc.SelectPalette(old, FALSE);
}

TEST(BitmapTest, PaletteSearchAndGrowth) {
  struct {
    LOGPALETTE lp;
    PALETTEENTRY more[2];
  } block{};
  block.lp.palVersion = 0x300;
  block.lp.palNumEntries = 3;
  block.lp.palPalEntry[0] = PALETTEENTRY{255, 0, 0, 0};
  block.more[0] = PALETTEENTRY{0, 0, 255, 0};
  block.more[1] = PALETTEENTRY{0, 0, 255, 0};
  CPalette palette;
  palette.CreatePalette(&block.lp);
  EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(0, 0, 250)), 1u);  // the first of equals
  EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(200, 0, 0)), 0u);
  ASSERT_TRUE(palette.ResizePalette(4));
  EXPECT_EQ(palette.GetEntryCount(), 4);
  const PALETTEENTRY green{0, 255, 0, 0};
  EXPECT_EQ(palette.SetPaletteEntries(3, 1, &green), 1u);
  PALETTEENTRY got{};
  EXPECT_EQ(palette.GetPaletteEntries(3, 1, &got), 1u);
  EXPECT_EQ(got.peGreen, 255);
  EXPECT_EQ(palette.GetPaletteEntries(4, 1, &got), 0u);
}

TEST(BitmapTest, BottomUpSectionDrawsUpright) {
  DibCanvas canvas(10, 10, 32, false);
  canvas.dc.FillSolidRect(0, 0, 10, 1, RGB(255, 0, 0));
  // Device row 0 is the last row of the bits.
  EXPECT_EQ(canvas.Raw()[9 * 10] & 0xFFFFFF, Rgb(255, 0, 0));
  EXPECT_EQ(canvas.Raw()[0] & 0xFFFFFF, 0u);
  EXPECT_EQ(canvas.dc.PlatformDeviceTransform().map(QPointF(0, 0)), QPointF(0, 10));
}

TEST(BitmapTest, ResourceBitmapsLoadAndBadOnesAreRefused) {
  // An 8 x 8 one-bit packed DIB with rows 0x55 and 0xAA, as the report separators use.
  std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + 8 + 8 * 4, 0);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = 8;
  h->biHeight = 8;
  h->biPlanes = 1;
  h->biBitCount = 1;
  const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  std::memcpy(dib.data() + sizeof(BITMAPINFOHEADER), table, sizeof(table));
  for (int row = 0; row < 8; ++row) dib[sizeof(BITMAPINFOHEADER) + 8 + row * 4] = row % 2 ? 0xAA : 0x55;
  AfxRegisterBitmap(64901, dib.data(), static_cast<DWORD>(dib.size()));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadBitmap(64901));
  BITMAP bm{};
  bitmap.GetBitmap(&bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidth, 8);

  // As a pattern its pixels take the text and background colours.
  DibCanvas canvas(8, 2);
  CBrush brush(&bitmap);
  canvas.dc.SetTextColor(RGB(255, 0, 0));
  canvas.dc.SetBkColor(RGB(0, 0, 255));
  const RECT all{0, 0, 8, 2};
  canvas.dc.FillRect(&all, &brush);
  // The DIB is bottom-up, so the top row is 0xAA: bits 1 take the background colour.
  EXPECT_EQ(canvas.At(0, 0), Rgb(0, 0, 255));
  EXPECT_EQ(canvas.At(1, 0), Rgb(255, 0, 0));
  EXPECT_EQ(canvas.At(0, 1), Rgb(255, 0, 0));

  // A resource whose bits run past its bytes.
  dib.resize(dib.size() - 1);
  AfxRegisterBitmap(64902, dib.data(), static_cast<DWORD>(dib.size()));
  CBitmap bad;
  EXPECT_FALSE(bad.LoadBitmap(64902));
  EXPECT_FALSE(bad.LoadBitmap(64903));
}

TEST(BitmapTest, OversizedSectionsAreRefused) {
  for (const auto& size : {std::pair{70000, 10}, std::pair{30000, 30000}, std::pair{-5, 5}}) {
    BITMAPINFO info = Header(size.first, size.second, 32);
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << size.first;
  }
  // The most negative height has no magnitude: refused by every call that takes a header.
  BITMAPINFO lowest = Header(4, INT32_MIN, 32);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(CreateDIBitmap(dc, &lowest.bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS), nullptr);
  BITMAPINFO fine = Header(4, 4, 32);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &fine, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  std::vector<BYTE> out(64);
  EXPECT_EQ(GetDIBits(dc, section, 0, 4, out.data(), &lowest, DIB_RGB_COLORS), 0);
  DeleteObject(section);
  DeleteDC(dc);
}

// A one-bit bitmap of 64 MB asked for in 32 bits: rows of more than 2 GB in all.
TEST(BitmapTest, GetDIBitsSizesRowsDeeperThanTheBitmapsOwn) {
  HBITMAP mono = CreateBitmap(65536, 8193, 1, 1, nullptr);
  ASSERT_NE(mono, nullptr);
  BITMAPINFO info = Header(65536, 8193, 32);
  EXPECT_EQ(GetDIBits(nullptr, mono, 0, 8193, nullptr, &info, DIB_RGB_COLORS), 8193);
  EXPECT_EQ(info.bmiHeader.biSizeImage, 262144u * 8193u);
  DeleteObject(mono);
}

TEST(BitmapTest, GetDIBitsDescribesTheBitmap) {
  DibCanvas canvas(5, 3, 24, false);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_NE(GetDIBits(canvas.dc.m_hDC, canvas.Bitmap(), 0, 0, nullptr, &info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(info.bmiHeader.biWidth, 5);
  EXPECT_EQ(info.bmiHeader.biHeight, 3);
  EXPECT_EQ(info.bmiHeader.biBitCount, 24);
  EXPECT_EQ(info.bmiHeader.biSizeImage, 16u * 3);
}

// Headers handed over in blocks of exactly the size they describe, so that the sanitizers see
// a read past them.
TEST(BitmapTest, HeadersAreReadNoFurtherThanTheyReach) {
  // Sizes of no header are refused before anything after the size is read.
  for (DWORD size : {4u, 8u, 11u, 13u, 39u}) {
    std::vector<BYTE> block(size);
    std::memcpy(block.data(), &size, 4);
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(block.data()), DIB_RGB_COLORS, &bits, nullptr, 0),
              nullptr)
        << size;
  }
  // After a core header, palette indices take two bytes each and name entries of the
  // context's palette.
  struct {
    LOGPALETTE lp;
    PALETTEENTRY more[3];
  } pal{};
  pal.lp.palVersion = 0x300;
  pal.lp.palNumEntries = 4;
  PALETTEENTRY* entries = pal.lp.palPalEntry;
  for (int i = 0; i < 4; ++i) entries[i] = PALETTEENTRY{static_cast<BYTE>(60 * i), 7, static_cast<BYTE>(200 - i), 0};
  HPALETTE palette = CreatePalette(&pal.lp);
  HDC dc = CreateCompatibleDC(nullptr);
  HPALETTE oldPalette = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  const BITMAPCOREHEADER core{sizeof(BITMAPCOREHEADER), 2, 2, 1, 1};
  const WORD indices[2] = {3, 1};
  std::vector<BYTE> block(sizeof core + sizeof indices);
  std::memcpy(block.data(), &core, sizeof core);
  std::memcpy(block.data() + sizeof core, indices, sizeof indices);
  void* bits = nullptr;
  HBITMAP section =
      CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(block.data()), DIB_PAL_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  RGBQUAD table[2];
  ASSERT_EQ(GetDIBColorTable(dc, 0, 2, table), 2u);
  EXPECT_EQ(RGB(table[0].rgbRed, table[0].rgbGreen, table[0].rgbBlue), RGB(180, 7, 197));
  EXPECT_EQ(RGB(table[1].rgbRed, table[1].rgbGreen, table[1].rgbBlue), RGB(60, 7, 199));
  SelectObject(dc, old);
  SelectPalette(dc, oldPalette, FALSE);
  DeleteObject(section);
  DeleteDC(dc);
  DeleteObject(palette);
}

// Only the part of a source rectangle over the DIB has pixels; the rest of the destination
// keeps what it had, however far the rectangle reaches past the DIB.
TEST(BitmapTest, StretchDIBitsDrawsOnlyWhereTheSourceHasPixels) {
  for (bool topDown : {true, false}) {
    BITMAPINFO info = Header(2, topDown ? -2 : 2, 32);
    // Picture rows top first: 1 2 / 3 4.
    const uint32_t top[2] = {0x000001, 0x000002}, bottom[2] = {0x000003, 0x000004};
    uint32_t bits[4];
    std::memcpy(topDown ? bits : bits + 2, top, sizeof top);
    std::memcpy(topDown ? bits + 2 : bits, bottom, sizeof bottom);
    DibCanvas canvas(6, 6);
    canvas.Fill(0xFFFFFF);
    EXPECT_EQ(StretchDIBits(canvas.dc.m_hDC, 0, 0, 4, 4, -1, -1, 4, 4, bits, &info, DIB_RGB_COLORS, SRCCOPY), 4);
    const std::vector<uint32_t> expected = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1, 2, 0xFFFFFF,
                                            0xFFFFFF, 3, 4, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.At(x, y), expected[y * 4 + x]) << topDown << " " << x << "," << y;
    // A source rectangle thousands of times the DIB's size, squeezed into the canvas.
    canvas.Fill(0xFFFFFF);
    EXPECT_EQ(StretchDIBits(canvas.dc.m_hDC, 0, 0, 6, 6, -12000, -12000, 16384, 16384, bits, &info, DIB_RGB_COLORS,
                            SRCCOPY),
              6);
    EXPECT_EQ(canvas.Count(0xFFFFFF), 36);  // the DIB lands between the sampled pixels
  }
}

}  // namespace

namespace {

// A small bitmap of one pixel format with the colour each of its pixels stands for, worked out
// here from the bits as the format defines them.
struct FormatCase {
  const char* name;
  int bpp;
  DWORD compression;
  DWORD masks[3];
  int tableSize;  // entries in the colour table; indexes past it stand for black
  bool topDown;
};

struct FormatPicture {
  static constexpr int kWidth = 13, kHeight = 3;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD table[256];
  } info{};
  std::vector<uint8_t> bits;
  std::vector<uint32_t> expected;  // 0x00RRGGBB, top row first

  explicit FormatPicture(const FormatCase& c) {
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = kWidth;
    info.header.biHeight = c.topDown ? -kHeight : kHeight;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(c.bpp);
    info.header.biCompression = c.compression;
    info.header.biClrUsed = static_cast<DWORD>(c.tableSize);
    if (c.compression == BI_BITFIELDS) std::memcpy(info.table, c.masks, sizeof c.masks);
    for (int i = 0; i < c.tableSize; ++i)
      info.table[i] = RGBQUAD{static_cast<BYTE>(17 * i + 3), static_cast<BYTE>(255 - 9 * i), static_cast<BYTE>(40 + 5 * i), 0};
    const int stride = ((kWidth * c.bpp + 31) / 32) * 4;
    bits.resize(static_cast<size_t>(stride) * kHeight);
    uint32_t v = 987654321u;
    for (uint8_t& b : bits) {
      v = v * 1103515245u + 12345u;
      b = static_cast<uint8_t>(v >> 16);
    }
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* row = bits.data() + static_cast<size_t>(c.topDown ? y : kHeight - 1 - y) * stride;
      for (int x = 0; x < kWidth; ++x) expected.push_back(Decode(c, row, x));
    }
  }
  uint32_t At(int x, int y) const { return expected[static_cast<size_t>(y) * kWidth + x]; }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(&info); }

 private:
  static uint32_t Channel(uint32_t v, DWORD mask) {
    int shift = 0, width = 0;
    while (!((mask >> shift) & 1)) ++shift;
    while ((mask >> (shift + width)) & 1) ++width;
    const uint32_t c = (v & mask) >> shift;
    if (width >= 8) return c >> (width - 8);
    const uint32_t max = (1u << width) - 1;
    return (c * 255 + max / 2) / max;
  }
  uint32_t Decode(const FormatCase& c, const uint8_t* row, int x) const {
    if (c.bpp <= 8) {
      const int bit = x * c.bpp;
      const unsigned index = (row[bit / 8] >> (8 - c.bpp - bit % 8)) & ((1u << c.bpp) - 1);
      if (static_cast<int>(index) >= c.tableSize) return 0;
      const RGBQUAD& q = info.table[index];
      return Rgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    if (c.bpp == 24) return Rgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    uint32_t v = 0;
    std::memcpy(&v, row + x * (c.bpp / 8), static_cast<size_t>(c.bpp / 8));
    DWORD m[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    if (c.bpp == 16) m[0] = 0x7C00, m[1] = 0x03E0, m[2] = 0x001F;
    if (c.compression == BI_BITFIELDS) std::copy(c.masks, c.masks + 3, m);
    return (Channel(v, m[0]) << 16) | (Channel(v, m[1]) << 8) | Channel(v, m[2]);
  }
};

// Every path that reads a bitmap's pixels in runs (blits from a section or a device bitmap
// made from it, StretchDIBits, GetDIBits, a pattern brush, the picture handed to controls)
// gives the colours the bits stand for, from a column that is not the first of a byte.
TEST(BitmapTest, EveryPixelFormatReadsAsItsBitsSay) {
  const FormatCase cases[] = {
      {"1 bit", 1, BI_RGB, {}, 2, true},
      {"4 bits, short table", 4, BI_RGB, {}, 5, false},
      {"8 bits, short table", 8, BI_RGB, {}, 7, true},
      {"16 bits", 16, BI_RGB, {}, 0, false},
      {"16 bits 5-6-5", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 0, true},
      {"24 bits", 24, BI_RGB, {}, 0, false},
      {"32 bits", 32, BI_RGB, {}, 0, true},
      {"32 bits, blue and red swapped", 32, BI_BITFIELDS, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0, false},
  };
  constexpr int W = FormatPicture::kWidth, H = FormatPicture::kHeight, kFrom = 3;
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FormatPicture picture(c);
    void* sectionBits = nullptr;
    BitmapOwner section(CreateDIBSection(nullptr, picture.Info(), DIB_RGB_COLORS, &sectionBits, nullptr, 0));
    ASSERT_TRUE(section.bitmap && sectionBits);
    std::memcpy(sectionBits, picture.bits.data(), picture.bits.size());
    // Device bitmaps made from the bits: a colour one, and a monochrome one (a memory context's
    // own bitmap is monochrome) whose pixels are the nearer of black and white.
    DibCanvas colourScreen(1, 1);
    CDC monoScreen;
    monoScreen.CreateCompatibleDC(nullptr);
    BitmapOwner device(CreateDIBitmap(colourScreen.dc.m_hDC, &picture.info.header, CBM_INIT, picture.bits.data(),
                                      picture.Info(), DIB_RGB_COLORS));
    BitmapOwner mono(CreateDIBitmap(monoScreen.m_hDC, &picture.info.header, CBM_INIT, picture.bits.data(),
                                    picture.Info(), DIB_RGB_COLORS));
    ASSERT_TRUE(device.bitmap && mono.bitmap);
    std::vector<uint32_t> nearest;
    for (uint32_t v : picture.expected) {
      const int r = v >> 16, g = (v >> 8) & 0xFF, b = v & 0xFF;
      const int toBlack = r * r + g * g + b * b, toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
      nearest.push_back(toWhite < toBlack ? 0xFFFFFF : 0);
    }

    const struct {
      HBITMAP bitmap;
      const std::vector<uint32_t>& pixels;
    } sources[] = {{section.bitmap, picture.expected}, {device.bitmap, picture.expected}, {mono.bitmap, nearest}};
    for (const auto& entry : sources) {
      // Named, not bound: the lambda below takes them (clang 14 cannot capture a binding).
      HBITMAP source = entry.bitmap;
      const std::vector<uint32_t>& pixels = entry.pixels;
      SCOPED_TRACE(&pixels == &nearest ? "monochrome" : source == section.bitmap ? "section" : "device");
      auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * W + x]; };
      DibCanvas canvas(W, H);
      canvas.dc.SetTextColor(RGB(0, 0, 0));
      canvas.dc.SetBkColor(RGB(255, 255, 255));
      canvas.Fill(0x123456);
      CDC from;
      from.CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(from.m_hDC, source);
      ASSERT_TRUE(canvas.dc.BitBlt(0, 0, W - kFrom, H, &from, kFrom, 0, SRCCOPY));
      SelectObject(from.m_hDC, old);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W - kFrom; ++x) ASSERT_EQ(canvas.At(x, y), at(x + kFrom, y)) << "blit " << x << "," << y;

      BITMAPINFO asked = Header(W, -H, 32);
      std::vector<uint32_t> read(static_cast<size_t>(W) * H);
      ASSERT_EQ(GetDIBits(colourScreen.dc.m_hDC, source, 0, H, read.data(), &asked, DIB_RGB_COLORS), H);
      for (int i = 0; i < W * H; ++i) ASSERT_EQ(read[i] & 0xFFFFFF, pixels[i]) << "GetDIBits " << i;

      const QImage image = PlatformBitmapImage(source);
      ASSERT_EQ(image.size(), QSize(W, H));
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, at(x, y)) << "image " << x << "," << y;
    }

    DibCanvas stretched(W, H);
    stretched.Fill(0x123456);
    ASSERT_EQ(StretchDIBits(stretched.dc.m_hDC, 0, 0, W - kFrom, H, kFrom, 0, W - kFrom, H, picture.bits.data(),
                            picture.Info(), DIB_RGB_COLORS, SRCCOPY),
              H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W - kFrom; ++x) ASSERT_EQ(stretched.At(x, y), picture.At(x + kFrom, y)) << "dib " << x << "," << y;

    // The brush's origin lies right of and below the filled rectangle's corner.
    DibCanvas tiled(30, 8);
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(CBitmap::FromHandle(section.bitmap)));
    tiled.dc.SetBrushOrg(5, 2);
    const RECT all{1, 0, 30, 8};
    tiled.dc.FillRect(&all, &brush);
    for (int y = 0; y < 8; ++y)
      for (int x = 1; x < 30; ++x)
        ASSERT_EQ(tiled.At(x, y), picture.At(((x - 5) % W + W) % W, ((y - 2) % H + H) % H)) << "brush " << x << "," << y;
  }
}

}  // namespace
