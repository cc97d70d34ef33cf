// The pattern editor's model: the blend tool's arithmetic, the cyclic shift, the grid's cells,
// sizes without scaling, colour promotion, the bucket's region, stamping and the rebuild of
// patterns of other sizes on opening.

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "mainwindow/PatternEdit.h"
#include "platform/gdi/Gdi.h"

namespace {

// A pattern whose every pixel tells where it is.
PatternPixels Numbered(int n) {
  PatternPixels p;
  p.n = n;
  p.mono = false;
  p.pixels.resize(static_cast<size_t>(n * n));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) p.Set(x, y, RGB(x, y, 7));
  return p;
}

// C++ keeps the dividend's sign in %, so n is added and the remainder taken again: Mod(-5, 16)
// goes from -5 to 11.
int Mod(int a, int n) { return ((a % n) + n) % n; }

TEST(PatternEditTest, BlendMovesThePixelAndTheCarriedColourHalfway) {
  // The first colour is the one the tool carries, the second the pixel it meets. The new pixel is
  // their mean in each channel: (40 + 10) / 2 = 25, (200 + 20) / 2 = 110, (90 + 250) / 2 = 170.
  const BlendResult r = BlendStep(RGB(40, 200, 90), RGB(10, 20, 250));
  EXPECT_EQ(r.pixel, RGB(25, 110, 170));
  // The carried colour moves halfway to the new pixel, not to the old one, and halves are cut off:
  // (40 + 25) / 2 gives 32.
  EXPECT_EQ(r.blend, RGB(32, 155, 130));
}

TEST(PatternEditTest, TheShiftWrapsAroundAndAWholeTurnGivesThePatternBack) {
  const PatternPixels in = Numbered(16);
  struct Case {
    int dx, dy, fromX, fromY;  // out(x, y) = in(x + fromX, y + fromY) mod 16
  };
  // A shift of 5 makes column 0 show column -5, that is 11. A shift of -18 is a whole turn and 2
  // more, so column 0 shows column 2.
  for (const Case& c : {Case{5, -3, -5, 3}, Case{-18, 0, 2, 0}, Case{16, 0, 0, 0}}) {
    const PatternPixels out = ShiftedPattern(in, c.dx, c.dy);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(out.At(x, y), in.At(Mod(x + c.fromX, 16), Mod(y + c.fromY, 16))) << c.dx << "," << c.dy << " at " << x << "," << y;
  }
  EXPECT_EQ(ShiftedPattern(in, 16, -32), in);
}

TEST(PatternEditTest, GridCellsAndPitches) {
  EXPECT_EQ(PatternPitch(8), 24);
  EXPECT_EQ(PatternPitch(16), 12);
  EXPECT_EQ(PatternPitch(32), 6);
  EXPECT_EQ(PatternCellAt(50, 16), 4);
  EXPECT_EQ(PatternCellAt(-7, 16), 0) << "the strip left of the grid is cell 0";
  // The grid is 192 pixels wide at each size, so 191 is its last pixel and lies in the last cell:
  // 191 / 6 = 31.
  EXPECT_EQ(PatternCellAt(191, 32), 31);
  for (int n : {8, 16, 32}) EXPECT_EQ(n * PatternPitch(n), 192);
}

TEST(PatternEditTest, ResizingWithoutScalingTilesOrKeepsTheTopLeft) {
  PatternPixels mono;  // 16 x 16 white with a black (1, 2)
  mono.n = 16;
  mono.pixels.assign(256, RGB(255, 255, 255));
  mono.Set(1, 2, RGB(0, 0, 0));
  // Growing repeats the pattern, so the one black pixel appears at (1, 2), (17, 2), (1, 18) and
  // (17, 18).
  const PatternPixels larger = TiledToSize(mono, 32);
  EXPECT_EQ(larger.n, 32);
  EXPECT_TRUE(larger.mono);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(larger.At(x, y), mono.At(x % 16, y % 16));
  const PatternPixels colour = Numbered(16);
  const PatternPixels smaller = TiledToSize(colour, 8);
  EXPECT_EQ(smaller.n, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(smaller.At(x, y), RGB(x, y, 7));
}

TEST(PatternEditTest, OnlyColoursOtherThanBlackAndWhitePromoteAndAColourStampAlwaysDoes) {
  PatternPixels p;  // the new pattern: 8 x 8, one bit, white
  // The return value tells whether the pattern was turned from one bit to colour.
  EXPECT_FALSE(PromoteForColour(p, RGB(0, 0, 0)));
  EXPECT_FALSE(PromoteForColour(p, RGB(255, 255, 255)));
  EXPECT_TRUE(p.mono);
  EXPECT_TRUE(PromoteForColour(p, RGB(0, 128, 0)));
  EXPECT_FALSE(p.mono);

  PatternPixels target;
  PatternPixels colourStamp;  // a colour pattern of black and white pixels only
  colourStamp.n = 8;
  colourStamp.mono = false;
  colourStamp.Set(0, 0, RGB(0, 0, 0));
  // The pixels and the current colour are black and white, so the target is promoted solely
  // because the stamp itself is not mono.
  StampPattern(target, colourStamp, RGB(0, 0, 0));
  EXPECT_FALSE(target.mono);
  EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0));

  // A black-and-white stamp paints its black in the current colour and keeps white.
  PatternPixels stamped;
  stamped.Set(3, 3, RGB(9, 9, 9));
  PatternPixels monoStamp;
  monoStamp.Set(1, 0, RGB(0, 0, 0));
  StampPattern(stamped, monoStamp, RGB(200, 0, 0));
  EXPECT_FALSE(stamped.mono);
  EXPECT_EQ(stamped.At(1, 0), RGB(200, 0, 0));
  EXPECT_EQ(stamped.At(3, 3), RGB(9, 9, 9));
}

TEST(PatternEditTest, TheBucketFillsTheConnectedRegionInsideThePattern) {
  PatternPixels p;
  for (int x = 0; x < 8; ++x) p.Set(x, 7 - x, RGB(0, 0, 0));
  // The region may spread across pixel edges only: a diagonal step from (0, 6) to (1, 7) would
  // slip between the black pixels (0, 7) and (1, 6) and flood the other triangle.
  FillRegion(p, 0, 0, RGB(255, 0, 0));
  int filled = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const COLORREF expected = x + y < 7 ? RGB(255, 0, 0) : x + y == 7 ? RGB(0, 0, 0) : RGB(255, 255, 255);
      ASSERT_EQ(p.At(x, y), expected) << x << "," << y;
      filled += p.At(x, y) == RGB(255, 0, 0);
    }
  // Without the 8 pixels of the diagonal 56 of the 64 remain, half of them on each side.
  EXPECT_EQ(filled, 28);
  FillRegion(p, -1, 0, RGB(0, 0, 255));  // outside: nothing
  EXPECT_EQ(p.At(0, 0), RGB(255, 0, 0));
}

TEST(PatternEditTest, PatternsOfOtherSizesOpenRebuiltAndDamagedOnesAreRefused) {
  struct Case {
    int width, height, n;
  };
  // The size is the smallest of 8, 16 and 32 that holds the longer side, and 32 is the limit: 12
  // gives 16, 17 gives 32, and so does 40.
  for (const Case& c : {Case{12, 12, 16}, Case{40, 20, 32}, Case{8, 3, 8}, Case{17, 1, 32}}) {
    std::vector<COLORREF> bits(static_cast<size_t>(c.width * c.height));
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) bits[static_cast<size_t>(y * c.width + x)] = RGB(x, y, 1);
    PatternPixels p;
    ASSERT_TRUE(OpenPattern(bits, c.width, c.height, false, p)) << c.width << "x" << c.height;
    EXPECT_EQ(p.n, c.n);
    EXPECT_FALSE(p.mono);
    // Short sides repeat and long ones are cut: row 7 of the 8 x 3 case shows row 1, and of 40
    // columns the first 32 are kept.
    for (int y = 0; y < p.n; ++y)
      for (int x = 0; x < p.n; ++x) ASSERT_EQ(p.At(x, y), RGB(x % c.width, y % c.height, 1));
  }
  PatternPixels p;
  EXPECT_FALSE(OpenPattern({}, 0, 0, true, p));
  EXPECT_FALSE(OpenPattern(std::vector<COLORREF>(10), 4, 4, true, p));
  // Black and white pixels stay one bit only when the bitmap was.
  ASSERT_TRUE(OpenPattern(std::vector<COLORREF>(64, RGB(0, 0, 0)), 8, 8, true, p));
  EXPECT_TRUE(p.mono);
}

TEST(PatternEditTest, WholePatternOperations) {
  PatternPixels p = Numbered(8);
  PatternPixels q = p;
  MirrorPattern(q);
  EXPECT_EQ(q.At(0, 3), p.At(7, 3));
  // q is already mirrored, so the flip completes a half turn and brings (7, 7) to (0, 0).
  FlipPattern(q);
  EXPECT_EQ(q.At(0, 0), p.At(7, 7));
  InvertPattern(q);
  EXPECT_EQ(q.At(0, 0), RGB(255 - 7, 255 - 7, 255 - 7));
  PatternPixels grey;
  grey.mono = false;
  grey.Set(0, 0, RGB(100, 100, 100));
  grey.Set(1, 0, RGB(200, 180, 160));
  MakeBlackAndWhite(grey);
  EXPECT_TRUE(grey.mono);
  EXPECT_EQ(grey.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(grey.At(1, 0), RGB(255, 255, 255));
}

// A 24-bit section of w x h pixels, each RGB(x, y, 1).
HBITMAP Bitmap24(int w, int h) {
  BITMAPINFO info{};
  // The negative height makes the section top-down, so row y starts y * stride bytes after the
  // first one.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* raw = nullptr;
  HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
  if (!section) return nullptr;
  // DIB rows are padded to a multiple of four bytes: 12 pixels fill 36 exactly, while 5 pixels
  // would take 15 and be stored in 16.
  const int stride = (w * 3 + 3) / 4 * 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* px = static_cast<BYTE*>(raw) + y * stride + 3 * x;
      // A 24-bit DIB stores blue, green, red, so x goes last to be read back as red.
      px[0] = 1;
      px[1] = static_cast<BYTE>(y);
      px[2] = static_cast<BYTE>(x);
    }
  return section;
}

TEST(PatternEditTest, BitmapsOpenAsPatternsAndPatternsBecomeSectionsOfTheirDepth) {
  for (auto [w, h, n] : {std::tuple{12, 12, 16}, std::tuple{40, 20, 32}}) {
    HBITMAP bitmap = Bitmap24(w, h);
    ASSERT_NE(bitmap, nullptr);
    PatternPixels p;
    ASSERT_TRUE(PatternFromBitmap(bitmap, p));
    ::DeleteObject(bitmap);
    // The bitmap is gone by now, so these checks also show that the pattern holds its own pixels.
    EXPECT_EQ(p.n, n);
    EXPECT_FALSE(p.mono);
    // Tiled from the top-left.
    EXPECT_EQ(p.At(n - 1, n - 1), RGB(static_cast<BYTE>((n - 1) % w), static_cast<BYTE>((n - 1) % h), 1));
    EXPECT_EQ(p.At(2, 1), RGB(2, 1, 1));
  }
  PatternPixels mono;
  mono.n = 16;
  mono.pixels.assign(256, RGB(255, 255, 255));
  mono.Set(3, 1, RGB(0, 0, 0));
  PatternPixels colour = Numbered(8);
  for (const PatternPixels& original : {mono, colour}) {
    HBITMAP section = PatternToBitmap(original);
    ASSERT_NE(section, nullptr);
    BITMAP bm{};
    ::GetObject(section, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, original.mono ? 1 : 32);
    PatternPixels back;
    ASSERT_TRUE(PatternFromBitmap(section, back));
    ::DeleteObject(section);
    EXPECT_EQ(back, original);
  }
  PatternPixels none;
  EXPECT_FALSE(PatternFromBitmap(nullptr, none));
}

// A stroke over the grid as the editor drives it: the pointer to a cell, the button down, the
// moves, the button up.
struct Strokes {
  PatternPixels pattern, before;
  // The stroke works on the two members above, which is why the tests read its results from there.
  // They are declared first so that they are constructed before it.
  PatternStroke stroke{pattern, before};
  COLORREF colour = RGB(0, 0, 0);
  // Needs at least one cell. Press takes no position, so the first Move, with the button still up,
  // tells the stroke where it will start. Shift is given at the press alone; the stroke has to
  // remember it through the later moves.
  void Drag(int tool, std::vector<std::pair<int, int>> cells, bool shift = false, bool ctrl = false, bool alt = false) {
    stroke.Move(cells[0].first, cells[0].second, tool, colour, ctrl, alt);
    stroke.Press(tool, colour, shift, ctrl, alt);
    for (size_t k = 1; k < cells.size(); ++k) stroke.Move(cells[k].first, cells[k].second, tool, colour, ctrl, alt);
    stroke.Release();
  }
};

TEST(PatternStrokeTest, APencilStrokeStartedOnItsOwnColourErasesAndColoursPromote) {
  Strokes s;
  s.Drag(PatternStroke::kPencil, {{2, 2}, {3, 2}});
  EXPECT_EQ(s.pattern.At(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(s.pattern.At(3, 2), RGB(0, 0, 0));
  EXPECT_TRUE(s.pattern.mono);
  // Pressed on a black pixel with black: the stroke paints white, over black and white alike.
  s.Drag(PatternStroke::kPencil, {{2, 2}, {3, 2}, {4, 2}});
  for (int x : {2, 3, 4}) EXPECT_EQ(s.pattern.At(x, 2), RGB(255, 255, 255)) << x;
  s.colour = RGB(0, 128, 0);
  s.Drag(PatternStroke::kPencil, {{5, 5}});
  EXPECT_FALSE(s.pattern.mono);
  EXPECT_EQ(s.pattern.At(5, 5), RGB(0, 128, 0));
}

TEST(PatternStrokeTest, AShiftStrokeKeepsTheLineItsFirstMoveChose) {
  Strokes row;
  // The first move goes one cell across and one down, and this tie chooses the row. The later cell
  // (5, 6) is therefore painted at (5, 2).
  row.Drag(PatternStroke::kPencil, {{2, 2}, {3, 3}, {5, 6}}, true);
  for (int x : {2, 3, 5}) EXPECT_EQ(row.pattern.At(x, 2), RGB(0, 0, 0)) << x;
  EXPECT_EQ(row.pattern.At(3, 3), RGB(255, 255, 255));
  EXPECT_EQ(row.pattern.At(5, 6), RGB(255, 255, 255));
  Strokes column;
  // Here the first move is purely vertical, so column 2 is kept and (6, 5) is painted at (2, 5).
  column.Drag(PatternStroke::kPencil, {{2, 2}, {2, 3}, {6, 5}}, true);
  for (int y : {2, 3, 5}) EXPECT_EQ(column.pattern.At(2, y), RGB(0, 0, 0)) << y;
  EXPECT_EQ(column.pattern.At(6, 5), RGB(255, 255, 255));
}

TEST(PatternStrokeTest, EyedropperBlendAndShiftTools) {
  Strokes s;
  s.pattern.mono = false;
  s.pattern.Set(1, 1, RGB(40, 200, 90));
  s.pattern.Set(4, 4, RGB(10, 20, 250));
  // Alt with the blend tool takes only the blend colour; outside the pattern nothing.
  s.Drag(PatternStroke::kBlend, {{1, 1}}, false, false, true);
  EXPECT_EQ(s.colour, RGB(0, 0, 0));
  EXPECT_EQ(s.stroke.m_blend, RGB(40, 200, 90));
  s.Drag(PatternStroke::kPencil, {{9, 1}}, false, false, true);
  EXPECT_EQ(s.colour, RGB(0, 0, 0));
  // The blend colour taken with Alt above is still carried, so the numbers are those of the
  // BlendStep test; the order of these strokes matters.
  s.Drag(PatternStroke::kBlend, {{4, 4}});
  EXPECT_EQ(s.pattern.At(4, 4), RGB(25, 110, 170));
  EXPECT_EQ(s.stroke.m_blend, RGB(32, 155, 130));
  // The shift tool moves the pattern as it was at the press, by the cells dragged.
  const PatternPixels start = s.pattern;
  // From (1, 1) to (4, 0) is 3 cells right and 1 up, whatever cell was passed on the way.
  s.Drag(PatternStroke::kShift, {{1, 1}, {2, 1}, {4, 0}});
  EXPECT_EQ(s.pattern, ShiftedPattern(start, 3, -1));
  EXPECT_EQ(s.before, start);
}

}  // namespace
