// DIB sections keep the Windows layout; mirroring is pixel-exact; palettes resolve indexes.

#include <gtest/gtest.h>

#include <QImage>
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
