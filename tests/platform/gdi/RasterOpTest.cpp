// Raster operations are exact: XOR and NOT feedback drawn twice leaves no trace, and masks
// paint the brush only where they say.

#include <gtest/gtest.h>

#include "support/GdiTestSupport.h"

namespace {

TEST(RasterOpTest, Rop2TruthTables) {
  struct Case {
    int rop;
    uint32_t p, d, expected;
  } cases[] = {
      {R2_BLACK, 0x123456, 0xABCDEF, 0x000000},       {R2_WHITE, 0x123456, 0xABCDEF, 0xFFFFFFFF},
      {R2_COPYPEN, 0x123456, 0xABCDEF, 0x123456},     {R2_NOTCOPYPEN, 0x123456, 0, ~0x123456u},
      {R2_NOT, 0x123456, 0xABCDEF, ~0xABCDEFu},       {R2_XORPEN, 0x00FF00, 0x0F0F0F, 0x0FF00F},
      {R2_MASKPEN, 0xF0F0F0, 0x3C3C3C, 0x303030},     {R2_MERGEPEN, 0xF00000, 0x00000F, 0xF0000F},
      {R2_NOP, 0x123456, 0xABCDEF, 0xABCDEF},         {R2_MASKNOTPEN, 0x0000FF, 0x00FFFF, 0x00FF00},
      {R2_MERGEPENNOT, 0, 0xFFFFFF00, 0x000000FF},    {R2_NOTXORPEN, 0x00FF00, 0x0F0F0F, ~0x0FF00Fu},
  };
  for (const Case& c : cases) {
    DibCanvas canvas(4, 1);
    static_cast<uint32_t*>(canvas.Bits())[0] = c.d;
    CPen pen(PS_SOLID, 1, RGB((c.p >> 16) & 0xFF, (c.p >> 8) & 0xFF, c.p & 0xFF));
    canvas.dc.SelectObject(&pen);
    canvas.dc.SetROP2(c.rop);
    canvas.dc.MoveTo(0, 0);
    canvas.dc.LineTo(1, 0);
    // 32-bit DIB sections keep the whole word: the alpha byte takes part in the operation.
    EXPECT_EQ(canvas.Raw()[0], c.expected) << "rop2 " << c.rop;
    canvas.dc.SelectStockObject(BLACK_PEN);
  }
}

TEST(RasterOpTest, PatInvertTwiceRestoresEveryPixel) {
  DibCanvas canvas(40, 30);
  canvas.FillNoise();
  const auto before = canvas.Snapshot();
  CBrush* old = canvas.dc.SelectObject(CDC::GetHalftoneBrush());
  canvas.dc.PatBlt(3, 4, 25, 17, PATINVERT);
  EXPECT_NE(canvas.Snapshot(), before);
  canvas.dc.PatBlt(3, 4, 25, 17, PATINVERT);
  EXPECT_EQ(canvas.Snapshot(), before);
  canvas.dc.SelectObject(old);
}

TEST(RasterOpTest, HalftoneBrushAlternatesTextAndBackgroundColours) {
  DibCanvas canvas(8, 8);
  canvas.dc.SetTextColor(RGB(255, 0, 0));
  canvas.dc.SetBkColor(RGB(0, 0, 255));
  canvas.dc.SelectObject(CDC::GetHalftoneBrush());
  canvas.dc.PatBlt(0, 0, 8, 8, PATCOPY);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_NE(canvas.At(x, y), canvas.At((x + 1) % 8, y)) << x << "," << y;
  EXPECT_EQ(canvas.Count(Rgb(255, 0, 0)), 32);
  EXPECT_EQ(canvas.Count(Rgb(0, 0, 255)), 32);
  canvas.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(RasterOpTest, NotAndXorFiguresDrawnTwiceLeaveNoTrace) {
  const int modes[] = {R2_NOT, R2_XORPEN};
  for (int mode : modes) {
    DibCanvas canvas(60, 50);
    canvas.FillNoise();
    const auto before = canvas.Snapshot();
    canvas.dc.SelectStockObject(WHITE_PEN);
    canvas.dc.SelectStockObject(NULL_BRUSH);
    canvas.dc.SetROP2(mode);
    const POINT star[] = {{30, 2}, {40, 45}, {5, 15}, {55, 15}, {20, 45}};
    auto draw = [&] {
      canvas.dc.MoveTo(2, 2);
      canvas.dc.LineTo(50, 37);
      canvas.dc.LineTo(10, 40);
      canvas.dc.Polyline(star, 5);
      canvas.dc.Rectangle(5, 5, 45, 30);
      canvas.dc.Ellipse(8, 6, 52, 44);
      canvas.dc.Polygon(star, 5);
      canvas.dc.Arc(10, 10, 40, 40, 40, 25, 25, 10);
      const RECT focus{12, 12, 33, 27};
      canvas.dc.DrawFocusRect(&focus);
      canvas.dc.InvertRect(&focus);
    };
    draw();
    EXPECT_NE(canvas.Snapshot(), before) << "mode " << mode;
    draw();
    EXPECT_EQ(canvas.Snapshot(), before) << "mode " << mode;
  }
}

TEST(RasterOpTest, MaskBlitPaintsTheBrushOnlyWhereTheMaskIsSet) {
  DibCanvas canvas(32, 32);
  canvas.FillNoise();
  const auto before = canvas.Snapshot();
  // A 32 x 32 one-bit mask: the left half of every row set, rows of whole words.
  WORD rows[32 * 2];
  for (int y = 0; y < 32; ++y) {
    rows[y * 2] = 0xFFFF;
    rows[y * 2 + 1] = y < 16 ? 0x0000 : 0xFFFF;
  }
  CBitmap mask;
  ASSERT_TRUE(mask.CreateBitmap(32, 32, 1, 1, rows));
  CDC maskDC;
  ASSERT_TRUE(maskDC.CreateCompatibleDC(&canvas.dc));
  CBitmap* oldMask = maskDC.SelectObject(&mask);
  CBrush brush(RGB(10, 200, 30));
  CBrush* oldBrush = canvas.dc.SelectObject(&brush);
  ASSERT_TRUE(canvas.dc.BitBlt(0, 0, 32, 32, &maskDC, 0, 0, 0x00E20746));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool set = x < 16 || y >= 16;
      const uint32_t want = set ? Rgb(10, 200, 30) : (before[static_cast<size_t>(y) * 32 + x] & 0xFFFFFF);
      ASSERT_EQ(canvas.At(x, y), want) << x << "," << y;
    }
  canvas.dc.SelectObject(oldBrush);
  maskDC.SelectObject(oldMask);
}

TEST(RasterOpTest, MonochromeSourceTakesTheTextAndBackgroundColours) {
  DibCanvas canvas(16, 1);
  const BYTE row[2] = {0xF0, 0x00};  // bits 1 for the first four pixels
  CBitmap strip;
  ASSERT_TRUE(strip.CreateBitmap(16, 1, 1, 1, row));
  CDC stripDC;
  stripDC.CreateCompatibleDC(nullptr);
  CBitmap* old = stripDC.SelectObject(&strip);
  canvas.dc.SetTextColor(RGB(255, 0, 0));
  canvas.dc.SetBkColor(RGB(0, 255, 0));
  canvas.dc.BitBlt(0, 0, 16, 1, &stripDC, 0, 0, SRCCOPY);
  EXPECT_EQ(canvas.At(0, 0), Rgb(0, 255, 0));
  EXPECT_EQ(canvas.At(3, 0), Rgb(0, 255, 0));
  EXPECT_EQ(canvas.At(4, 0), Rgb(255, 0, 0));
  stripDC.SelectObject(old);
}

TEST(RasterOpTest, SrcInvertTwiceRestoresAndDstInvertFlips) {
  DibCanvas canvas(20, 20);
  canvas.FillNoise();
  const auto before = canvas.Snapshot();
  DibCanvas marker(7, 9);
  marker.FillNoise();
  canvas.dc.BitBlt(5, 5, 7, 9, &marker.dc, 0, 0, SRCINVERT);
  canvas.dc.BitBlt(5, 5, 7, 9, &marker.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(canvas.Snapshot(), before);
  canvas.dc.PatBlt(0, 0, 5, 5, DSTINVERT);
  EXPECT_EQ(canvas.Raw()[0], ~before[0]);
  EXPECT_EQ(canvas.Raw()[5], before[5]);
}

}  // namespace

namespace {

// A copy of the destination's own size, as double-buffered windows show their back buffer:
// every pixel inside the clip and over the source's pixels is the source's word, the rest
// stays; a solid fill keeps to the clip too; a 24-bit destination takes the colours.
TEST(RasterOpTest, SameSizeCopiesAndSolidFillsKeepToTheClip) {
  for (int bpp : {32, 24}) {
    DibCanvas source(20, 10);
    source.FillNoise();
    DibCanvas target(30, 20, bpp);
    target.dc.FillSolidRect(0, 0, 30, 20, RGB(1, 2, 3));
    CRgn clip;
    clip.CreateRectRgn(0, 0, 12, 20);
    CRgn lower;
    lower.CreateRectRgn(14, 9, 30, 20);
    clip.CombineRgn(&clip, &lower, RGN_OR);
    target.dc.SelectClipRgn(&clip);
    // The source rectangle starts 3 columns left of the bitmap and runs 2 rows past its foot.
    ASSERT_TRUE(target.dc.BitBlt(5, 5, 20, 10, &source.dc, -3, 2, SRCCOPY));
    // A solid brush through the same clip, below the copy and across the clip's gap.
    CBrush green(RGB(0, 200, 0));
    const RECT band{10, 16, 30, 20};
    target.dc.FillRect(&band, &green);
    target.dc.SelectClipRgn(nullptr);
    for (int y = 15; y < 20; ++y)
      for (int x = 8; x < 30; ++x) {
        const bool filled = y >= 16 && ((x >= 10 && x < 12) || x >= 14);
        const COLORREF shown = target.dc.GetPixel(x, y);
        EXPECT_EQ(shown, filled ? RGB(0, 200, 0) : RGB(1, 2, 3)) << bpp << " bits at " << x << "," << y;
        if (filled) target.dc.SetPixel(x, y, RGB(1, 2, 3));
      }
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) {
        const int sx = x - 5 - 3, sy = y - 5 + 2;
        const bool inside = ((x < 12) || (x >= 14 && y >= 9)) && x >= 5 && x < 25 && y >= 5 && y < 15;
        const bool over = sx >= 0 && sx < 20 && sy >= 0 && sy < 10;
        const uint32_t expected = inside && over ? source.Raw()[sy * 20 + sx] : 0x00010203u;
        const COLORREF shown = target.dc.GetPixel(x, y);
        const uint32_t rgb = (static_cast<uint32_t>(GetRValue(shown)) << 16) | (GetGValue(shown) << 8) | GetBValue(shown);
        ASSERT_EQ(rgb, expected & 0x00FFFFFF) << bpp << " bits at " << x << "," << y;
        if (bpp == 32) ASSERT_EQ(target.Raw()[y * 30 + x], expected) << x << "," << y;
      }
  }
}

// A source of the destination's own size through each raster operation that a mask or sprite
// uses, and one only its truth table defines: each word inside the clip is the operation on
// the source's and destination's words, the rest stays.
TEST(RasterOpTest, SameSizeBlitsFollowEachOperationsTruthTable) {
  const DWORD rops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, 0x00220326 /* DSna */, MERGEPAINT, SRCERASE,
                        NOTSRCERASE, 0x00990066 /* DSxn */};
  constexpr int W = 11, H = 5;
  for (DWORD rop : rops) {
    DibCanvas source(W, H), target(W, H);
    source.FillNoise();
    target.FillNoise();
    auto* t = static_cast<uint32_t*>(target.Bits());
    for (int i = 0; i < W * H; ++i) t[i] = t[i] * 2654435761u;
    const auto before = target.Snapshot();
    CRgn clip;
    clip.CreateRectRgn(2, 0, 6, H);
    CRgn right;
    right.CreateRectRgn(8, 1, W, H);
    clip.CombineRgn(&clip, &right, RGN_OR);
    target.dc.SelectClipRgn(&clip);
    ASSERT_TRUE(target.dc.BitBlt(0, 0, W, H, &source.dc, 0, 0, rop));
    const unsigned table = (rop >> 16) & 0xFF;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const size_t i = static_cast<size_t>(y) * W + x;
        const uint32_t s = source.Raw()[i], d = before[i];
        uint32_t want = d;
        if ((x >= 2 && x < 6) || (x >= 8 && y >= 1)) {
          want = 0;
          // None of these reads the pattern: the table's lower half says it all.
          for (unsigned k = 0; k < 4; ++k)
            if (table & (1u << k)) want |= ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
        }
        ASSERT_EQ(target.Raw()[i], want) << std::hex << "rop " << rop << std::dec << " at " << x << "," << y;
      }
  }
}

// A pattern brush fills a rectangle as PatBlt lays it, on 32- and 24-bit targets alike: a
// monochrome one in the text and background colours, a colour one, a hatch in transparent
// mode; with the brush's origin left of the rectangle and right of and below its corner.
TEST(RasterOpTest, APatternBrushFillsAsPatBltLaysIt) {
  DibCanvas tile(5, 3);
  tile.FillNoise();
  CBrush colour, hatch;
  ASSERT_TRUE(colour.CreatePatternBrush(CBitmap::FromHandle(tile.Bitmap())));
  ASSERT_TRUE(hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(0, 90, 0)));
  struct Case {
    CBrush* brush;
    int bkMode;
  } brushes[] = {{CDC::GetHalftoneBrush(), OPAQUE}, {&colour, OPAQUE}, {&hatch, TRANSPARENT}};
  const POINT origins[] = {{1, 0}, {7, 5}};
  for (int bpp : {32, 24})
    for (const Case& b : brushes)
      for (const POINT& origin : origins) {
        DibCanvas filled(12, 9, bpp), laid(12, 9, bpp);
        for (DibCanvas* c : {&filled, &laid}) {
          c->dc.FillSolidRect(0, 0, 12, 9, RGB(7, 7, 7));
          c->dc.SetTextColor(RGB(255, 0, 0));
          c->dc.SetBkColor(RGB(0, 0, 255));
          c->dc.SetBkMode(b.bkMode);
          c->dc.SelectObject(b.brush);
          c->dc.SetBrushOrg(origin.x, origin.y);
        }
        const RECT r{2, 1, 11, 8};
        filled.dc.FillRect(&r, b.brush);
        laid.dc.PatBlt(2, 1, 9, 7, PATCOPY);
        for (int y = 0; y < 9; ++y)
          for (int x = 0; x < 12; ++x)
            ASSERT_EQ(filled.dc.GetPixel(x, y), laid.dc.GetPixel(x, y))
                << bpp << " bits, brush " << (&b - brushes) << ", origin " << origin.x << " at " << x << "," << y;
        EXPECT_EQ(filled.dc.GetPixel(0, 0), RGB(7, 7, 7));
        for (DibCanvas* c : {&filled, &laid}) c->dc.SelectStockObject(WHITE_BRUSH);
      }
}

}  // namespace
