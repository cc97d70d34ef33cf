// A recorded page played back as a printer receives it.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/gdi/DC.h"
#include "platform/gdi/DcRecord.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiHandle.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

constexpr int kW = 320, kH = 220;

// Draws on a context over a white image (the screen) and on one that records, and plays the
// record onto an image through a painter.
struct Both {
  QImage screen{kW, kH, QImage::Format_RGB32};
  DcRecord record;
  explicit Both(const std::function<void(HDC)>& draw) {
    screen.fill(Qt::white);
    HDC s = PlatformCreateImageDC(&screen);
    draw(s);
    DeleteDC(s);
    HDC r = PlatformCreateImageDC(nullptr);
    CDC::FromHandle(r)->PlatformSetRecord(&record);
    draw(r);
    CDC::FromHandle(r)->PlatformSetRecord(nullptr);
    DeleteDC(r);
  }
  QImage Played(long long bandBytes = 16LL << 20) const {
    QImage out(kW, kH, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    PlatformPlayRecord(record, p, QRect(0, 0, kW, kH), bandBytes);
    p.end();
    return out;
  }
};

void DrawWithRasterOperations(HDC dc) {
  UniqueGdiHandle<HBRUSH> blue(CreateSolidBrush(RGB(0, 0, 255)));
  const RECT back{20, 20, 220, 160};
  FillRect(dc, &back, blue);
  UniqueGdiHandle<HBRUSH> red(CreateSolidBrush(RGB(255, 0, 0)));
  HGDIOBJ old = SelectObject(dc, red);
  Ellipse(dc, 40, 30, 200, 150);
  // XOR feedback and inversions have no vector form.
  SetROP2(dc, R2_XORPEN);
  UniqueGdiHandle<HPEN> pen(CreatePen(PS_SOLID, 5, RGB(0, 255, 0)));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 60, 40, 180, 140);
  SelectObject(dc, oldPen);
  SetROP2(dc, R2_COPYPEN);
  const RECT inverted{150, 120, 300, 200};
  InvertRect(dc, &inverted);
  UniqueGdiHandle<HBRUSH> hatch(CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0)));
  SelectObject(dc, hatch);
  PatBlt(dc, 230, 10, 80, 60, PATINVERT);
  SelectObject(dc, old);
  // Vector drawing after them stays vector.
  MoveToEx(dc, 10, 210, nullptr);
  LineTo(dc, 300, 210);
}

TEST(RecordPlayback, RasterPatchesMatchTheScreenPixelForPixel) {
  const Both both(DrawWithRasterOperations);
  const QRect patches[] = {QRect(58, 38, 125, 105), QRect(150, 120, 150, 80), QRect(230, 10, 80, 60)};
  for (long long band : {16LL << 20, 4LL * kW * 7}) {
    const QImage played = both.Played(band);
    int differing = 0;
    for (const QRect& r : patches)
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) differing += played.pixel(x, y) != both.screen.pixel(x, y);
    EXPECT_EQ(differing, 0) << "band " << band;
    EXPECT_EQ(qRed(played.pixel(150, 210)), 0);  // the line after the patches
  }
}

TEST(RecordPlayback, ShapesTextAndGdiplusPlayAsVectors) {
  const Both both([](HDC dc) {
    UniqueGdiHandle<HBRUSH> brush(CreateSolidBrush(RGB(0, 0, 255)));
    HGDIOBJ old = SelectObject(dc, brush);
    Rectangle(dc, 10, 10, 110, 60);
    SelectObject(dc, old);
    Gdiplus::Graphics g(dc);
    Gdiplus::SolidBrush half(Gdiplus::Color(128, 255, 0, 0));
    const Gdiplus::Point pts[] = {{150, 10}, {300, 10}, {300, 100}, {150, 100}};
    g.FillPolygon(&half, pts, 4);
  });
  // The record holds vector calls only: nothing is drawn as a patch.
  const QImage played = both.Played();
  EXPECT_EQ(played.pixel(60, 35), qRgb(0, 0, 255));
  EXPECT_EQ(played.pixel(10, 35), qRgb(0, 0, 0));  // the pen's outline
  const QRgb blended = played.pixel(200, 50);
  EXPECT_NEAR(qRed(blended), 255, 2);
  EXPECT_NEAR(qGreen(blended), 127, 3);
  EXPECT_EQ(played.pixel(200, 150), qRgb(255, 255, 255));
}

// The mean difference of two images' channels, and how many pixels differ by more than `by`.
struct Difference {
  double mean = 0;
  int pixels = 0;
};
Difference Compare(const QImage& a, const QImage& b, const QRect& area, int by) {
  Difference d;
  long long sum = 0, count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      sum += most;
      ++count;
      d.pixels += most > by;
    }
  d.mean = count ? static_cast<double>(sum) / count : 0;
  return d;
}

TEST(RecordPlayback, GdiplusGradientsClipsAndStringsPlayAsDrawn) {
  const Both both([](HDC dc) {
    Gdiplus::Graphics g(dc);
    // A linear gradient of three stops filling a box much larger than its clip.
    Gdiplus::LinearGradientBrush linear(Gdiplus::Point(20, 0), Gdiplus::Point(140, 0), Gdiplus::Color(255, 255, 0, 0),
                                        Gdiplus::Color(255, 0, 0, 255));
    const Gdiplus::Color stops[] = {Gdiplus::Color(255, 255, 0, 0), Gdiplus::Color(255, 0, 200, 0), Gdiplus::Color(255, 0, 0, 255)};
    const Gdiplus::REAL positions[] = {0.0f, 0.5f, 1.0f};
    linear.SetInterpolationColors(stops, positions, 3);
    const Gdiplus::GraphicsState state = g.Save();
    g.SetClip(Gdiplus::Rect(20, 20, 120, 80), Gdiplus::CombineModeIntersect);
    g.FillRectangle(&linear, 0, 0, 300, 200);
    g.Restore(state);
    // A radial gradient from a path.
    Gdiplus::GraphicsPath circle;
    circle.AddEllipse(170, 20, 120, 120);
    Gdiplus::PathGradientBrush radial(&circle);
    radial.SetCenterColor(Gdiplus::Color(255, 255, 255, 0));
    Gdiplus::Color rim(255, 0, 120, 0);
    INT one = 1;
    radial.SetSurroundColors(&rim, &one);
    g.FillEllipse(&radial, 170, 20, 120, 120);
    // A string in its own font.
    Gdiplus::Font font(u"DejaVu Sans", 24, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush ink(Gdiplus::Color(255, 0, 0, 0));
    g.DrawString(u"Kitchen", -1, &font, Gdiplus::PointF(20, 150), &ink);
  });
  const QImage played = both.Played();
  // Outside the clip nothing is painted; inside, the gradient runs through its stops.
  EXPECT_EQ(played.pixel(10, 10), qRgb(255, 255, 255));
  EXPECT_EQ(played.pixel(150, 60), qRgb(255, 255, 255));
  const Difference linear = Compare(played, both.screen, QRect(20, 20, 120, 80), 12);
  EXPECT_LT(linear.mean, 2.0);
  EXPECT_EQ(linear.pixels, 0);
  EXPECT_GT(qGreen(played.pixel(80, 60)), 150);  // the middle stop
  // The radial gradient: yellow at the centre, green at the rim, as on the screen.
  const Difference radial = Compare(played, both.screen, QRect(188, 38, 84, 84), 24);
  EXPECT_LT(radial.mean, 3.0);
  EXPECT_LE(radial.pixels, 3);
  // The string: the same ink in the same place.
  const Difference text = Compare(played, both.screen, QRect(10, 140, 200, 50), 128);
  EXPECT_LT(text.pixels, 40);
  int inked = 0;
  for (int y = 140; y < 190; ++y)
    for (int x = 10; x < 210; ++x) inked += qRed(played.pixel(x, y)) < 128;
  EXPECT_GT(inked, 300);
}

// Dark pixels of an image within a box.
int Inked(const QImage& image, const QRect& box) {
  int count = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) count += qGray(image.pixel(x, y)) < 128;
  return count;
}

TEST(RecordPlayback, CurvesFromTheCurrentPointAndClippedTextPlayAsDrawn) {
  const Both both([](HDC dc) {
    // A curve from the current point, ending low on the right.
    MoveToEx(dc, 20, 100, nullptr);
    const POINT curve[] = {{20, 20}, {200, 20}, {200, 100}};
    PolyBezierTo(dc, curve, 3);
    LOGFONTA lf{};
    lf.lfHeight = -40;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    UniqueGdiHandle<HFONT> font(CreateFontIndirectA(&lf));
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    // One text wholly inside its clip, one cut by it half way.
    UniqueGdiHandle<HRGN> clip(CreateRectRgn(0, 110, 160, 220));
    SelectClipRgn(dc, clip);
    TextOutA(dc, 10, 120, "HHH", 3);
    TextOutA(dc, 100, 170, "HHHHH", 5);
    SelectClipRgn(dc, nullptr);
    SelectObject(dc, old);
  });
  const QImage played = both.Played();
  for (const QImage* image : {&both.screen, &played}) {
    EXPECT_GT(Inked(*image, QRect(196, 92, 8, 8)), 0);  // the curve's end
    EXPECT_EQ(Inked(*image, QRect(190, 15, 20, 8)), 0);  // its second control point
    EXPECT_GT(Inked(*image, QRect(10, 120, 100, 40)), 100);
    EXPECT_GT(Inked(*image, QRect(100, 170, 60, 40)), 100);
    EXPECT_EQ(Inked(*image, QRect(162, 160, 150, 60)), 0);  // the second text past its clip
  }
}

}  // namespace
