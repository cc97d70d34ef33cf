// GDI+ on device contexts: their pixels, clip, viewport origin, bitmaps, fonts and records.

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

#include "platform/gdi/DC.h"
#include "platform/gdi/DcRecord.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

// A memory context over a white image.
struct Device {
  explicit Device(int w = 100, int h = 100) : image(w, h, QImage::Format_RGB32) {
    image.fill(0xFFFFFFFFu);
    hdc = PlatformCreateImageDC(&image);
  }
  ~Device() { DeleteDC(hdc); }
  QRgb At(int x, int y) const { return image.pixel(x, y); }
  QImage image;
  HDC hdc;
};

}  // namespace

TEST(GdiplusDevice, TranslucentFillOfAGdiRegion) {
  Device d;
  ASSERT_NE(d.hdc, nullptr);
  HRGN rgn = CreateRectRgn(10, 10, 40, 30);
  {
    Graphics g(d.hdc);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    const Region region(rgn);
    const SolidBrush brush(Color(128, 255, 0, 0));
    g.SetClip(&region, CombineModeIntersect);
    ASSERT_EQ(g.FillRegion(&brush, &region), Ok);
  }
  DeleteObject(rgn);
  const QRgb inside = d.At(10, 10);
  EXPECT_EQ(qRed(inside), 255);
  EXPECT_NEAR(qGreen(inside), 127, 1);
  EXPECT_NEAR(qBlue(inside), 127, 1);
  EXPECT_EQ(d.At(39, 29), inside);
  EXPECT_EQ(d.At(40, 29), 0xFFFFFFFFu);
  EXPECT_EQ(d.At(39, 30), 0xFFFFFFFFu);
}

TEST(GdiplusDevice, GdiClipAndViewportOriginApply) {
  Device d;
  HRGN clip = CreateRectRgn(0, 0, 50, 50);
  ASSERT_NE(SelectClipRgn(d.hdc, clip), ERROR);
  DeleteObject(clip);
  SetViewportOrgEx(d.hdc, 10, 10, nullptr);
  Graphics g(d.hdc);
  const SolidBrush black(Color(255, 0, 0, 0));
  ASSERT_EQ(g.FillRectangle(&black, 0, 0, 100, 100), Ok);
  EXPECT_EQ(d.At(9, 20), 0xFFFFFFFFu) << "left of the viewport origin";
  EXPECT_EQ(d.At(10, 10), 0xFF000000u);
  EXPECT_EQ(d.At(49, 49), 0xFF000000u);
  EXPECT_EQ(d.At(50, 20), 0xFFFFFFFFu) << "outside the GDI clip";

  // The own clip narrows the device's further, in world coordinates.
  const SolidBrush red(Color(255, 255, 0, 0));
  g.SetClip(Rect(30, 0, 100, 100), CombineModeReplace);
  ASSERT_EQ(g.FillRectangle(&red, 0, 0, 100, 100), Ok);
  EXPECT_EQ(d.At(39, 20), 0xFF000000u);
  EXPECT_EQ(d.At(40, 20), 0xFFFF0000u);
  EXPECT_EQ(d.At(60, 20), 0xFFFFFFFFu);
}

TEST(GdiplusDevice, BottomUpSectionsAreDrawnTheRightWayUp) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = 3;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  std::memset(bits, 0, 4 * 4 * 3);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, section);
  {
    Graphics g(mem);
    const SolidBrush blue(Color(255, 0, 0, 255));
    ASSERT_EQ(g.FillRectangle(&blue, 0, 0, 4, 1), Ok);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  const auto* rows = static_cast<const DWORD*>(bits);
  EXPECT_EQ(rows[2 * 4] & 0xFFFFFFu, 0x0000FFu) << "the top row is the last in memory";
  EXPECT_EQ(rows[0] & 0xFFFFFFu, 0u);

  // A GDI+ bitmap of the section is an opaque copy.
  Bitmap copy(section, nullptr);
  ASSERT_EQ(copy.GetLastStatus(), Ok);
  EXPECT_EQ(copy.GetWidth(), 4u);
  EXPECT_EQ(copy.PlatformImage().pixel(1, 0), 0xFF0000FFu);
  EXPECT_EQ(copy.PlatformImage().pixel(1, 2), 0xFF000000u);
  DeleteObject(section);
  Bitmap none(static_cast<HBITMAP>(nullptr), nullptr);
  EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
}

TEST(GdiplusDevice, CallsAreAddedToTheDeviceRecord) {
  Device d;
  DcRecord record;
  CDC::FromHandle(d.hdc)->PlatformSetRecord(&record);
  SetViewportOrgEx(d.hdc, 5, 0, nullptr);
  {
    Graphics g(d.hdc);
    const Region region(Rect(0, 0, 10, 10));
    const SolidBrush brush(Color(100, 1, 2, 3));
    g.FillRegion(&brush, &region);
    const Pen pen(Color(255, 9, 8, 7), 2.0f);
    g.DrawLine(&pen, 0, 20, 30, 20);
  }
  CDC::FromHandle(d.hdc)->PlatformSetRecord(nullptr);
  std::vector<const DcRecordEntry*> ours;
  for (const DcRecordEntry& e : record.Entries())
    if (e.op.rfind("Gdip", 0) == 0) ours.push_back(&e);
  ASSERT_EQ(ours.size(), 2u);
  EXPECT_EQ(ours[0]->op, "GdipFillRegion");
  EXPECT_EQ(ours[0]->colors, std::vector<COLORREF>{0x64010203u});
  EXPECT_EQ(ours[0]->region, QRegion(5, 0, 10, 10));
  EXPECT_EQ(ours[1]->op, "GdipDrawLine");
  ASSERT_EQ(ours[1]->points.size(), 2u);
  EXPECT_EQ(ours[1]->points[0].x, 5);
  EXPECT_EQ(ours[1]->points[1].x, 35);
  EXPECT_EQ(ours[1]->colors, std::vector<COLORREF>{0xFF090807u});
}

TEST(GdiplusDevice, FontOfAGdiFontTakesItsCharacterHeight) {
  Device d;
  LOGFONTA lf{};
  lf.lfHeight = -20;
  lf.lfWeight = 700;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  HFONT hf = CreateFontIndirectA(&lf);
  ASSERT_NE(hf, nullptr);
  const Font font(d.hdc, hf);
  ASSERT_EQ(font.GetLastStatus(), Ok);
  EXPECT_EQ(font.GetSize(), 20.0f);
  EXPECT_EQ(font.GetUnit(), UnitWorld);
  EXPECT_EQ(font.GetStyle() & FontStyleBold, FontStyleBold);
  const Font same(u"DejaVu Sans", 20, FontStyleBold, UnitPixel);
  Graphics g(d.hdc);
  RectF a, b;
  g.MeasureString(u"Measured", -1, &font, PointF(0, 0), &a);
  g.MeasureString(u"Measured", -1, &same, PointF(0, 0), &b);
  EXPECT_NEAR(a.Width, b.Width, 0.01);
  DeleteObject(hf);

  // The GDI twin of a font named by family: the face as asked, the height in pixels.
  const Font segoe(u"Segoe UI", 13, FontStyleItalic, UnitPixel);
  LOGFONTA twin{};
  ASSERT_EQ(segoe.GetLogFontA(&g, &twin), Ok);
  EXPECT_EQ(twin.lfHeight, -13);
  EXPECT_EQ(twin.lfWeight, FW_NORMAL);
  EXPECT_EQ(twin.lfItalic, 1);
  EXPECT_STREQ(twin.lfFaceName, "Segoe UI");
  const Font marlett(u"Marlett", 10, FontStyleRegular, UnitPoint);
  ASSERT_EQ(marlett.GetLogFontA(&g, &twin), Ok);
  EXPECT_EQ(twin.lfHeight, -13);

  const Font bad(d.hdc, static_cast<HFONT>(nullptr));
  EXPECT_EQ(bad.GetLastStatus(), InvalidParameter);
}

TEST(GdiplusDevice, ImageGraphicsLendsADeviceContext) {
  Bitmap b(8, 8);
  Graphics g(&b);
  HDC hdc = g.GetHDC();
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(CDC::FromHandle(hdc)->PlatformImage(), &b.PlatformImage());
  g.ReleaseHDC(hdc);
  Graphics bad(static_cast<HDC>(nullptr));
  EXPECT_NE(bad.GetLastStatus(), Ok);
  const SolidBrush brush(Color(255, 0, 0, 0));
  EXPECT_EQ(bad.FillRectangle(&brush, 0, 0, 1, 1), InvalidParameter);
}
