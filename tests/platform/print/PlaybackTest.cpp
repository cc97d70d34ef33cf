// A recorded page played back as a printer receives it.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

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

}  // namespace
