// GDI's pixel rules for lines and shapes.

#include <gtest/gtest.h>

#include "support/GdiTestSupport.h"

namespace {

TEST(ShapeTest, LinesLeaveOutTheirLastPixel) {
  struct Case {
    POINT a, b;
    int pixels;
  } cases[] = {{{2, 2}, {12, 2}, 10}, {{12, 2}, {2, 2}, 10}, {{3, 1}, {3, 9}, 8},
               {{1, 1}, {8, 8}, 7},   {{0, 0}, {9, 3}, 9},   {{4, 4}, {4, 4}, 0}};
  for (const Case& c : cases) {
    DibCanvas canvas(16, 16);
    canvas.Fill(0xFFFFFFFF);
    canvas.dc.MoveTo(c.a);
    canvas.dc.LineTo(c.b);
    EXPECT_EQ(canvas.Count(0), c.pixels);
    if (c.pixels) {
      EXPECT_EQ(canvas.At(c.a.x, c.a.y), 0u);
      EXPECT_NE(canvas.At(c.b.x, c.b.y), 0u);
    }
    EXPECT_EQ(canvas.dc.GetCurrentPosition(), CPoint(c.b));
  }
}

TEST(ShapeTest, PolylineJointsAreDrawnOnce) {
  DibCanvas canvas(20, 20);
  canvas.dc.SelectStockObject(WHITE_PEN);
  canvas.dc.SetROP2(R2_XORPEN);
  const POINT pts[] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};
  canvas.dc.Polyline(pts, 4);
  // Every pixel of the open square, each inverted exactly once.
  EXPECT_EQ(canvas.Count(0xFFFFFF), 8 + 8 + 8);
  EXPECT_EQ(canvas.At(10, 2), 0xFFFFFFu);
  EXPECT_EQ(canvas.At(2, 10), 0u);
}

TEST(ShapeTest, RectangleExcludesRightAndBottomEdges) {
  DibCanvas canvas(20, 20);
  CBrush red(RGB(255, 0, 0));
  canvas.dc.SelectObject(&red);
  canvas.dc.Rectangle(2, 3, 12, 9);
  EXPECT_EQ(canvas.Count(Rgb(255, 0, 0)) + canvas.Count(0), 400);
  EXPECT_EQ(canvas.At(2, 3), 0u);    // black pen
  EXPECT_EQ(canvas.At(11, 8), 0u);   // last pixel inside
  EXPECT_EQ(canvas.Raw()[8 * 20 + 12], 0u);
  EXPECT_EQ(canvas.Count(Rgb(255, 0, 0)), 8 * 4);
  // Without a pen the filled area is a pixel smaller each way.
  DibCanvas bare(20, 20);
  bare.dc.SelectStockObject(NULL_PEN);
  bare.dc.SelectObject(&red);
  bare.dc.Rectangle(2, 3, 12, 9);
  EXPECT_EQ(bare.Count(Rgb(255, 0, 0)), 9 * 5);
  bare.dc.SelectStockObject(WHITE_BRUSH);
  canvas.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(ShapeTest, EllipseFitsItsBoxSymmetrically) {
  DibCanvas canvas(20, 20);
  canvas.Fill(0xFFFFFF);
  canvas.dc.SelectStockObject(BLACK_BRUSH);
  canvas.dc.Ellipse(3, 4, 13, 14);  // a 10 x 10 dot
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (canvas.At(x, y) == 0) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        EXPECT_EQ(canvas.At(3 + 12 - x, y), 0u) << "mirror of " << x << "," << y;
        EXPECT_EQ(canvas.At(x, 4 + 13 - y), 0u) << "mirror of " << x << "," << y;
      }
  EXPECT_EQ(minX, 3);
  EXPECT_EQ(maxX, 12);
  EXPECT_EQ(minY, 4);
  EXPECT_EQ(maxY, 13);
  EXPECT_EQ(canvas.At(3, 4), 0xFFFFFFu);  // corners stay out
  canvas.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(ShapeTest, ArcFollowsTheArcDirection) {
  // From east to north: counter-clockwise is the upper right quarter, clockwise the rest.
  DibCanvas ccw(40, 40), cw(40, 40);
  ccw.Fill(0xFFFFFF);
  cw.Fill(0xFFFFFF);
  ccw.dc.Arc(0, 0, 40, 40, 40, 20, 20, 0);
  cw.dc.SetArcDirection(AD_CLOCKWISE);
  cw.dc.Arc(0, 0, 40, 40, 40, 20, 20, 0);
  int upperRight = 0, elsewhere = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (ccw.At(x, y) == 0) ++((x >= 20 && y < 20) ? upperRight : elsewhere);
  EXPECT_GT(upperRight, 20);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_EQ(cw.At(0, 20), 0u);
  EXPECT_EQ(cw.At(20, 39), 0u);
  int cwUpperRight = 0, ccwUpperRight = 0;
  for (int y = 2; y <= 16; ++y)
    for (int x = 24; x <= 36; ++x) {
      cwUpperRight += cw.At(x, y) == 0;
      ccwUpperRight += ccw.At(x, y) == 0;
    }
  EXPECT_EQ(cwUpperRight, 0);
  EXPECT_GT(ccwUpperRight, 5);
}

TEST(ShapeTest, WidePenStrokesAroundTheLine) {
  DibCanvas canvas(40, 20);
  canvas.Fill(0xFFFFFF);
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  CPen pen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_ROUND, 5, &lb);
  canvas.dc.SelectObject(&pen);
  canvas.dc.MoveTo(5, 10);
  canvas.dc.LineTo(35, 10);
  // Five pixels across, flat ends at the end points.
  for (int y = 8; y <= 12; ++y) EXPECT_EQ(canvas.At(20, y), 0u) << y;
  EXPECT_EQ(canvas.At(20, 7), 0xFFFFFFu);
  EXPECT_EQ(canvas.At(20, 13), 0xFFFFFFu);
  EXPECT_EQ(canvas.At(3, 10), 0xFFFFFFu);
  EXPECT_EQ(canvas.At(36, 10), 0xFFFFFFu);
  canvas.dc.SelectStockObject(BLACK_PEN);
}

TEST(ShapeTest, DottedCosmeticPenSkipsItsGaps) {
  DibCanvas canvas(40, 1);
  canvas.Fill(0xFFFFFF);
  CPen dots(PS_DOT, 1, RGB(0, 0, 0));
  canvas.dc.SelectObject(&dots);
  canvas.dc.SetBkMode(TRANSPARENT);
  canvas.dc.MoveTo(0, 0);
  canvas.dc.LineTo(40, 0);
  const int black = canvas.Count(0);
  EXPECT_GT(black, 10);
  EXPECT_LT(black, 30);
  EXPECT_EQ(canvas.At(0, 0), 0u);
  canvas.dc.SelectStockObject(BLACK_PEN);
}

TEST(ShapeTest, FillPathUsesThePolygonFillMode) {
  DibCanvas canvas(30, 30);
  CBrush blue(RGB(0, 0, 255));
  canvas.dc.SelectObject(&blue);
  canvas.dc.BeginPath();
  canvas.dc.Rectangle(5, 5, 25, 25);
  canvas.dc.Rectangle(10, 10, 20, 20);
  canvas.dc.EndPath();
  canvas.dc.FillPath();
  EXPECT_EQ(canvas.At(6, 6), Rgb(0, 0, 255));
  EXPECT_EQ(canvas.At(15, 15), 0u);  // alternate: the inner square is a hole
  EXPECT_EQ(canvas.Count(Rgb(0, 0, 255)), 400 - 100);
  canvas.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(ShapeTest, RoundCapPathStrokesWithTheGeometricPen) {
  DibCanvas canvas(40, 40);
  canvas.Fill(0xFFFFFF);
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  CPen pen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 3, &lb);
  canvas.dc.SelectObject(&pen);
  canvas.dc.SetArcDirection(AD_CLOCKWISE);
  canvas.dc.BeginPath();
  canvas.dc.MoveTo(10, 10);
  canvas.dc.LineTo(30, 10);
  canvas.dc.ArcTo(20, 10, 40, 30, 30, 10, 30, 30);
  canvas.dc.LineTo(10, 30);
  canvas.dc.CloseFigure();
  canvas.dc.EndPath();
  canvas.dc.StrokePath();
  EXPECT_EQ(canvas.At(20, 10), 0u);
  EXPECT_EQ(canvas.At(40 - 1, 20), 0u);  // the arc bulges right
  EXPECT_EQ(canvas.At(20, 30), 0u);
  EXPECT_EQ(canvas.At(10, 20), 0u);      // the closing line
  EXPECT_EQ(canvas.At(20, 20), 0xFFFFFFu);
  canvas.dc.SelectStockObject(BLACK_PEN);
}

TEST(ShapeTest, FloodFillStopsAtOtherColours) {
  DibCanvas canvas(20, 20);
  canvas.Fill(0xFFFFFF);
  canvas.dc.SelectStockObject(NULL_BRUSH);
  canvas.dc.Rectangle(2, 2, 12, 12);  // a black frame
  CBrush green(RGB(0, 255, 0));
  canvas.dc.SelectObject(&green);
  ASSERT_TRUE(canvas.dc.ExtFloodFill(5, 5, RGB(255, 255, 255), FLOODFILLSURFACE));
  EXPECT_EQ(canvas.Count(Rgb(0, 255, 0)), 8 * 8);
  EXPECT_EQ(canvas.At(15, 15), 0xFFFFFFu);
  EXPECT_FALSE(canvas.dc.ExtFloodFill(5, 5, RGB(255, 255, 255), FLOODFILLSURFACE));
  canvas.dc.SelectStockObject(WHITE_BRUSH);
}

}  // namespace
