// Fonts and strings: measuring, alignment, trimming and drawing.

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>

#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

// The bounding box of the pixels that differ from white.
QRect Ink(const QImage& img) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != 0xFFFFFFFFu) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

TEST(GdiplusText, MeasuringGrowsWithTheTextAndTheFont) {
  Bitmap b(10, 10);
  Graphics g(&b);
  const Font font(u"DejaVu Sans", 13, FontStyleRegular, UnitPixel);
  const Font big(u"DejaVu Sans", 26, FontStyleRegular, UnitPixel);
  RectF one, two, large;
  ASSERT_EQ(g.MeasureString(u"Tab", -1, &font, PointF(0, 0), &one), Ok);
  ASSERT_EQ(g.MeasureString(u"Tab Tab", -1, &font, PointF(0, 0), &two), Ok);
  ASSERT_EQ(g.MeasureString(u"Tab", -1, &big, PointF(0, 0), &large), Ok);
  EXPECT_GT(one.Width, 10);
  EXPECT_GT(two.Width, one.Width * 1.8);
  EXPECT_NEAR(large.Width, 2 * one.Width, 2);
  EXPECT_NEAR(large.Height, 2 * one.Height, 2);
  EXPECT_GE(one.Height, 13);

  // A point size follows the device resolution: 10 points at 96 dots per inch are 13.3 pixels.
  const Font points(u"DejaVu Sans", 10, FontStyleRegular, UnitPoint);
  const Font pixels(u"DejaVu Sans", 10 * 96.0f / 72.0f, FontStyleRegular, UnitPixel);
  RectF a, p;
  g.MeasureString(u"Wide text", -1, &points, PointF(0, 0), &a);
  g.MeasureString(u"Wide text", -1, &pixels, PointF(0, 0), &p);
  EXPECT_NEAR(a.Width, p.Width, 0.5);
}

TEST(GdiplusText, LayoutRectangleWrapsAndAligns) {
  Bitmap b(10, 10);
  Graphics g(&b);
  const Font font(u"DejaVu Sans", 13, FontStyleRegular, UnitPixel);
  RectF line;
  g.MeasureString(u"WApyg", -1, &font, PointF(0, 0), &line);

  StringFormat label;
  label.SetAlignment(StringAlignmentCenter);
  label.SetTrimming(StringTrimmingWord);
  RectF box;
  INT fitted = 0, lines = 0;
  ASSERT_EQ(g.MeasureString(u"Select all items", -1, &font, RectF(0, 0, 60, 200), &label, &box, &fitted, &lines), Ok);
  EXPECT_GE(lines, 2);
  EXPECT_LE(box.Width, 60);
  EXPECT_NEAR(box.Height, lines * line.Height, 0.5);
  EXPECT_EQ(fitted, 16);
  EXPECT_NEAR(box.X + box.Width / 2, 30, 1) << "centred";

  // No wrapping, trimmed with an ellipsis, one line only.
  StringFormat title;
  title.SetLineAlignment(StringAlignmentCenter);
  title.SetTrimming(StringTrimmingEllipsisCharacter);
  title.SetFormatFlags(StringFormatFlagsNoWrap);
  ASSERT_EQ(g.MeasureString(u"A rather long document title", -1, &font, RectF(0, 0, 80, 40), &title, &box, &fitted, &lines), Ok);
  EXPECT_EQ(lines, 1);
  EXPECT_LE(box.Width, 80);
  EXPECT_LT(fitted, 28);
  EXPECT_NEAR(box.Y, (40 - line.Height) / 2, 0.5);

  // Only whole lines show when trimming: two lines' height holds two lines.
  ASSERT_EQ(g.MeasureString(u"one two three four five six", -1, &font, RectF(0, 0, 40, line.Height * 2.5f), &label, &box, nullptr, &lines), Ok);
  EXPECT_EQ(lines, 2);
}

TEST(GdiplusText, DrawnTextLandsInItsBoxInTheBrushColour) {
  Bitmap b(120, 40, PixelFormat32bppRGB);
  b.PlatformImage().fill(0xFFFFFFFFu);
  Graphics g(&b);
  const Font font(u"DejaVu Sans", 16, FontStyleBold, UnitPixel);
  const SolidBrush red(Color(255, 255, 0, 0));
  StringFormat centred;
  centred.SetAlignment(StringAlignmentCenter);
  centred.SetLineAlignment(StringAlignmentCenter);
  ASSERT_EQ(g.DrawString(u"Hi", -1, &font, RectF(0, 0, 120, 40), &centred, &red), Ok);
  const QRect ink = Ink(b.PlatformImage());
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_NEAR(ink.center().x(), 60, 3);
  EXPECT_NEAR(ink.center().y(), 20, 4);
  bool sawRed = false;
  for (int y = ink.top(); y <= ink.bottom(); ++y)
    for (int x = ink.left(); x <= ink.right(); ++x) sawRed |= b.PlatformImage().pixel(x, y) == 0xFFFF0000u;
  EXPECT_TRUE(sawRed);

  // Clipped to a narrow layout rectangle.
  Bitmap c(120, 40, PixelFormat32bppRGB);
  c.PlatformImage().fill(0xFFFFFFFFu);
  Graphics gc(&c);
  StringFormat none;
  none.SetTrimming(StringTrimmingNone);
  none.SetFormatFlags(StringFormatFlagsNoWrap);
  ASSERT_EQ(gc.DrawString(u"WWWWWWWW", -1, &font, RectF(10, 0, 20, 40), &none, &red), Ok);
  const QRect clipped = Ink(c.PlatformImage());
  EXPECT_GE(clipped.left(), 10);
  EXPECT_LE(clipped.right(), 29);

  // Drawn at a point: the top left of the text.
  Bitmap d(120, 40, PixelFormat32bppRGB);
  d.PlatformImage().fill(0xFFFFFFFFu);
  Graphics gd(&d);
  ASSERT_EQ(gd.DrawString(u"E", -1, &font, PointF(50, 10), &red), Ok);
  const QRect at = Ink(d.PlatformImage());
  EXPECT_NEAR(at.left(), 51, 2);
  EXPECT_GE(at.top(), 10);
  EXPECT_LE(at.top(), 16);
}

TEST(GdiplusText, FacesAreSubstitutedAsInGdi) {
  // GDI+ and GDI must draw a face with one family, or translucent and opaque text differ.
  const Font byName(u"MS PGothic", 16, FontStyleRegular, UnitPixel);
  EXPECT_EQ(byName.PlatformFont().family(), QStringLiteral("IPAPGothic"));

  LOGFONTA lf{};
  lf.lfHeight = -16;
  lf.lfCharSet = 128;
  std::strcpy(lf.lfFaceName, "MS PGothic");
  HFONT hFont = CreateFontIndirectA(&lf);
  HDC hdc = CreateCompatibleDC(nullptr);
  const Font fromHandle(hdc, hFont);
  EXPECT_EQ(fromHandle.PlatformFont().family(), QStringLiteral("IPAPGothic"));
  DeleteDC(hdc);
  DeleteObject(hFont);
}
