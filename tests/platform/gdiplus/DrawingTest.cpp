// Fills, gradients, clips and images drawn through GDI+ on bitmaps.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

// A bitmap filled with one colour and a Graphics on it.
struct Canvas {
  explicit Canvas(int w = 100, int h = 100, ARGB fill = 0xFFFFFFFFu) : bitmap(w, h, PixelFormat32bppARGB), g(&bitmap) {
    bitmap.PlatformImage().fill(fill);
  }
  QRgb At(int x, int y) const { return bitmap.PlatformImage().pixel(x, y); }
  Bitmap bitmap;
  Graphics g;
};

void ExpectNear(QRgb px, int r, int g, int b, int tolerance, const char* where) {
  EXPECT_NEAR(qRed(px), r, tolerance) << where;
  EXPECT_NEAR(qGreen(px), g, tolerance) << where;
  EXPECT_NEAR(qBlue(px), b, tolerance) << where;
}

}  // namespace

TEST(GdiplusDrawing, TranslucentRegionFillBlendsOverWhite) {
  Canvas c;
  const Region region(Rect(10, 10, 30, 20));
  const SolidBrush brush(Color(128, 255, 0, 0));
  ASSERT_EQ(c.g.FillRegion(&brush, &region), Ok);
  ExpectNear(c.At(20, 20), 255, 127, 127, 1, "inside");
  // Region fills take whole pixels: right and bottom edges are outside.
  EXPECT_EQ(c.At(39, 29), c.At(20, 20));
  EXPECT_EQ(c.At(40, 20), 0xFFFFFFFFu);
  EXPECT_EQ(c.At(20, 30), 0xFFFFFFFFu);
  EXPECT_EQ(c.At(9, 10), 0xFFFFFFFFu);
}

TEST(GdiplusDrawing, AliasedFillCoversThePixelsWhoseCentresItHolds) {
  Canvas c;
  const SolidBrush black(Color(255, 0, 0, 0));
  ASSERT_EQ(c.g.FillRectangle(&black, 2, 2, 3, 3), Ok);
  int covered = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) covered += c.At(x, y) != 0xFFFFFFFFu;
  EXPECT_EQ(covered, 9);
  EXPECT_EQ(c.At(2, 2), 0xFF000000u);
  EXPECT_EQ(c.At(4, 4), 0xFF000000u);
}

TEST(GdiplusDrawing, SmoothingSoftensOnlyTheEdges) {
  Canvas c;
  c.g.SetSmoothingMode(SmoothingModeHighQuality);
  const SolidBrush black(Color(255, 0, 0, 0));
  const Point star[] = {Point(10, 10), Point(90, 10), Point(90, 90), Point(10, 90)};
  ASSERT_EQ(c.g.FillPolygon(&black, star, 4), Ok);
  EXPECT_EQ(c.At(50, 50), 0xFF000000u);
  // Pixel centres lie on whole coordinates, so an edge on a whole coordinate half covers.
  const int edge = qRed(c.At(10, 50));
  EXPECT_GT(edge, 60);
  EXPECT_LT(edge, 200);
}

TEST(GdiplusDrawing, FillModesOfASelfCrossingStar) {
  const Point star[] = {Point(50, 5), Point(78, 90), Point(5, 36), Point(95, 36), Point(22, 90)};
  const SolidBrush black(Color(255, 0, 0, 0));
  Canvas alternate, winding;
  alternate.g.FillPolygon(&black, star, 5);
  winding.g.FillPolygon(&black, star, 5, FillModeWinding);
  EXPECT_EQ(alternate.At(50, 50), 0xFFFFFFFFu);
  EXPECT_EQ(winding.At(50, 50), 0xFF000000u);
  EXPECT_EQ(alternate.At(50, 20), 0xFF000000u);
  GraphicsPath path(FillModeWinding);
  path.AddPolygon(star, 5);
  Canvas viaPath;
  viaPath.g.FillPath(&black, &path);
  EXPECT_EQ(viaPath.At(50, 50), 0xFF000000u);
}

TEST(GdiplusDrawing, LinearGradientRunsFromItsFirstPoint) {
  Canvas c;
  LinearGradientBrush brush(Point(0, 0), Point(0, 100), Color(255, 255, 0, 0), Color(255, 0, 0, 255));
  ASSERT_EQ(brush.GetLastStatus(), Ok);
  ASSERT_EQ(c.g.FillRectangle(&brush, 0, 0, 100, 100), Ok);
  ExpectNear(c.At(50, 0), 255, 0, 0, 4, "top");
  ExpectNear(c.At(50, 50), 128, 0, 127, 5, "middle");
  ExpectNear(c.At(50, 99), 0, 0, 255, 5, "bottom");
  EXPECT_EQ(c.At(0, 30), c.At(99, 30));
}

TEST(GdiplusDrawing, LinearGradientInterpolationColoursAndTiling) {
  Canvas c(100, 200);
  LinearGradientBrush brush(Point(0, 0), Point(0, 100), Color(255, 0, 0, 0), Color(255, 0, 0, 0));
  const Color colors[] = {Color(255, 255, 0, 0), Color(255, 0, 255, 0), Color(255, 0, 0, 255)};
  const REAL positions[] = {0.0f, 0.5f, 1.0f};
  ASSERT_EQ(brush.SetInterpolationColors(colors, positions, 3), Ok);
  ASSERT_EQ(brush.SetWrapMode(WrapModeTile), Ok);
  ASSERT_EQ(c.g.FillRectangle(&brush, 0, 0, 100, 200), Ok);
  ExpectNear(c.At(10, 0), 255, 0, 0, 6, "first stop");
  ExpectNear(c.At(10, 50), 0, 255, 0, 6, "middle stop");
  ExpectNear(c.At(10, 99), 0, 0, 255, 8, "last stop");
  ExpectNear(c.At(10, 102), 250, 5, 0, 12, "tiled again");

  // Stops must span 0 to 1; a clamped linear gradient does not exist.
  const REAL bad[] = {0.1f, 0.5f, 1.0f};
  EXPECT_EQ(brush.SetInterpolationColors(colors, bad, 3), InvalidParameter);
  EXPECT_EQ(brush.SetWrapMode(WrapModeClamp), InvalidParameter);
  const LinearGradientBrush none(Point(5, 5), Point(5, 5), Color(255, 0, 0, 0), Color(255, 0, 0, 0));
  EXPECT_NE(none.GetLastStatus(), Ok);
}

TEST(GdiplusDrawing, PathGradientPositionZeroIsTheBoundary) {
  // The circle of a radial gradient: first stop on the circle, last at the centre.
  Canvas c(101, 101);
  c.g.SetSmoothingMode(SmoothingModeHighQuality);
  GraphicsPath path;
  path.AddEllipse(0, 0, 100, 100);
  PathGradientBrush brush(&path);
  ASSERT_EQ(brush.SetCenterPoint(Point(50, 50)), Ok);
  ASSERT_EQ(brush.SetCenterColor(Color(255, 0, 0, 255)), Ok);
  Color surround(255, 255, 0, 0);
  INT count = 1;
  ASSERT_EQ(brush.SetSurroundColors(&surround, &count), Ok);
  const Color colors[] = {Color(255, 255, 0, 0), Color(255, 0, 255, 0), Color(255, 0, 0, 255)};
  const REAL positions[] = {0.0f, 0.5f, 1.0f};
  ASSERT_EQ(brush.SetInterpolationColors(colors, positions, 3), Ok);
  ASSERT_EQ(c.g.FillEllipse(&brush, 0, 0, 100, 100), Ok);
  ExpectNear(c.At(50, 50), 0, 0, 255, 8, "centre");
  ExpectNear(c.At(75, 50), 0, 255, 0, 12, "half way");
  ExpectNear(c.At(97, 50), 240, 15, 0, 25, "near the circle");
  EXPECT_EQ(c.At(2, 2), 0xFFFFFFFFu) << "outside the circle";

  // A centre point off the middle: the rays from it are still graded from circle to point.
  Canvas off(101, 101);
  PathGradientBrush skewed(&path);
  skewed.SetCenterPoint(Point(30, 50));
  skewed.SetCenterColor(Color(255, 0, 0, 0));
  Color white(255, 255, 255, 255);
  skewed.SetSurroundColors(&white, &count);
  ASSERT_EQ(off.g.FillEllipse(&skewed, 0, 0, 100, 100), Ok);
  ExpectNear(off.At(30, 50), 0, 0, 0, 6, "off-centre point");
  ExpectNear(off.At(15, 50), 128, 128, 128, 10, "half way to the left");
  ExpectNear(off.At(65, 50), 128, 128, 128, 10, "half way to the right");
}

TEST(GdiplusDrawing, PathGradientOfAPolygonAndAnOffCentrePoint) {
  Canvas c;
  GraphicsPath path;
  const Point square[] = {Point(10, 10), Point(90, 10), Point(90, 90), Point(10, 90)};
  path.AddPolygon(square, 4);
  PathGradientBrush brush(&path);
  ASSERT_EQ(brush.SetCenterPoint(Point(30, 50)), Ok);
  ASSERT_EQ(brush.SetCenterColor(Color(255, 0, 0, 0)), Ok);
  Color surround(255, 255, 255, 255);
  INT count = 1;
  ASSERT_EQ(brush.SetSurroundColors(&surround, &count), Ok);
  ASSERT_EQ(c.g.FillRectangle(&brush, 0, 0, 100, 100), Ok);
  ExpectNear(c.At(30, 50), 0, 0, 0, 4, "centre point");
  // Half way from the centre point to the left edge and to the right edge.
  ExpectNear(c.At(20, 50), 128, 128, 128, 8, "left half way");
  ExpectNear(c.At(60, 50), 128, 128, 128, 8, "right half way");
  INT tooMany = 5;
  const Color five[5];
  EXPECT_EQ(brush.SetSurroundColors(five, &tooMany), InvalidParameter);
}

TEST(GdiplusDrawing, ClipCombinesAndStateComesBack) {
  Canvas c;
  const SolidBrush black(Color(255, 0, 0, 0));
  const GraphicsState saved = c.g.Save();
  c.g.SetClip(Rect(0, 0, 50, 100));
  c.g.SetClip(Rect(25, 0, 50, 100), CombineModeIntersect);
  c.g.TranslateTransform(10, 0);
  c.g.FillRectangle(&black, 0, 0, 90, 10);
  EXPECT_EQ(c.At(24, 5), 0xFFFFFFFFu);
  EXPECT_EQ(c.At(25, 5), 0xFF000000u);
  EXPECT_EQ(c.At(49, 5), 0xFF000000u);
  EXPECT_EQ(c.At(50, 5), 0xFFFFFFFFu);
  EXPECT_EQ(c.At(10, 5), 0xFFFFFFFFu);
  ASSERT_EQ(c.g.Restore(saved), Ok);
  c.g.FillRectangle(&black, 0, 20, 10, 10);
  EXPECT_EQ(c.At(0, 20), 0xFF000000u) << "transform and clip restored";

  // The clip stays on the device when the transform moves afterwards.
  c.g.SetClip(Rect(0, 40, 10, 10));
  c.g.TranslateTransform(50, 0);
  c.g.FillRectangle(&black, -50, 40, 100, 10);
  EXPECT_EQ(c.At(5, 45), 0xFF000000u);
  EXPECT_EQ(c.At(20, 45), 0xFFFFFFFFu);
}

TEST(GdiplusDrawing, PathRegionClipsByPixelCentres) {
  Canvas c;
  GraphicsPath path;
  const PointF triangle[] = {PointF(0, 0), PointF(60, 0), PointF(0, 60)};
  path.AddPolygon(triangle, 3);
  const Region region(&path);
  Rect bounds;
  ASSERT_EQ(region.GetBounds(&bounds, &c.g), Ok);
  EXPECT_EQ(bounds.Width, 60);
  EXPECT_EQ(bounds.Height, 60);
  c.g.SetClip(&region);
  const SolidBrush black(Color(255, 0, 0, 0));
  c.g.FillRectangle(&black, 0, 0, 100, 100);
  EXPECT_EQ(c.At(10, 10), 0xFF000000u);
  EXPECT_EQ(c.At(40, 40), 0xFFFFFFFFu);
  EXPECT_EQ(c.At(59, 0), 0xFF000000u);
}

TEST(GdiplusDrawing, CompositingCopyReplacesPixels) {
  Canvas c;
  c.g.SetCompositingMode(CompositingModeSourceCopy);
  const SolidBrush clear(Color(0, 0, 0, 0));
  c.g.FillRectangle(&clear, 0, 0, 10, 10);
  EXPECT_EQ(qAlpha(c.At(5, 5)), 0);
  c.g.SetCompositingMode(CompositingModeSourceOver);
  c.g.FillRectangle(&clear, 20, 0, 10, 10);
  EXPECT_EQ(c.At(25, 5), 0xFFFFFFFFu);
}

TEST(GdiplusDrawing, PenLinesAreWorldUnitsWide) {
  Canvas c;
  const Pen pen(Color(255, 0, 0, 0), 3.0f);
  ASSERT_EQ(c.g.DrawLine(&pen, 10, 50, 90, 50), Ok);
  EXPECT_EQ(c.At(50, 49), 0xFF000000u);
  EXPECT_EQ(c.At(50, 51), 0xFF000000u);
  EXPECT_EQ(c.At(50, 53), 0xFFFFFFFFu);
  EXPECT_EQ(c.At(5, 50), 0xFFFFFFFFu) << "flat caps";
  const Pen thin(Color(255, 0, 0, 255), 1.0f);
  const Point lines[] = {Point(10, 10), Point(40, 10), Point(40, 40)};
  ASSERT_EQ(c.g.DrawLines(&thin, lines, 3), Ok);
  EXPECT_EQ(c.At(25, 10), 0xFF0000FFu);
  EXPECT_EQ(c.At(40, 25), 0xFF0000FFu);
  EXPECT_EQ(c.g.DrawLines(&thin, lines, 1), InvalidParameter);
}

TEST(GdiplusDrawing, ImageDrawnThroughColourMatrices) {
  Canvas c(40, 20);
  Bitmap red(10, 10, PixelFormat32bppARGB);
  red.PlatformImage().fill(0xFFFF0000u);

  // Alpha scaled by an opacity of 128/255, the rest the identity.
  ColorMatrix fade = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 128 * 0.003921569f, 0}, {0, 0, 0, 0, 1}}};
  ImageAttributes faded;
  ASSERT_EQ(faded.SetColorMatrix(&fade), Ok);
  ASSERT_EQ(c.g.DrawImage(&red, Rect(0, 0, 10, 10), 0, 0, 10, 10, UnitPixel, &faded), Ok);
  ExpectNear(c.At(5, 5), 255, 127, 127, 2, "faded");

  // Grey: each of red, green and blue becomes a third of their sum.
  const REAL t = 0.33f;
  ColorMatrix grey = {{{t, t, t, 0, 0}, {t, t, t, 0, 0}, {t, t, t, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};
  ImageAttributes greyed;
  ASSERT_EQ(greyed.SetColorMatrix(&grey), Ok);
  ASSERT_EQ(c.g.DrawImage(&red, Rect(10, 0, 10, 10), 0, 0, 10, 10, UnitPixel, &greyed), Ok);
  ExpectNear(c.At(15, 5), 84, 84, 84, 1, "grey");

  // Scaled into a larger rectangle, pixel units.
  ASSERT_EQ(c.g.DrawImage(&red, Rect(20, 0, 20, 20), 0, 0, 10, 10, UnitPixel), Ok);
  EXPECT_EQ(c.At(39, 19), 0xFFFF0000u);
  EXPECT_EQ(c.g.DrawImage(&red, Rect(0, 0, 1, 1), 0, 0, 1, 1, UnitPoint), NotImplemented);
}
