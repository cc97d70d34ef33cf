// Handles, selection and the lifetime of drawing objects.

#include <gtest/gtest.h>

#include "support/GdiTestSupport.h"

namespace {

TEST(ObjectTest, SelectObjectReturnsThePreviousObject) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  EXPECT_EQ(GetObjectType(dc.m_hDC), OBJ_MEMDC);
  CPen red(PS_SOLID, 1, RGB(255, 0, 0)), blue(PS_SOLID, 1, RGB(0, 0, 255));
  CPen* first = dc.SelectObject(&red);
  EXPECT_EQ(first->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.SelectObject(&blue), &red);
  EXPECT_EQ(dc.GetCurrentPen(), &blue);
  EXPECT_EQ(dc.SelectObject(first), &blue);
  CGdiObject* brush = dc.SelectStockObject(NULL_BRUSH);
  EXPECT_EQ(brush->m_hObject, GetStockObject(WHITE_BRUSH));
}

TEST(ObjectTest, SaveAndRestoreBringBackTheState) {
  DibCanvas canvas(4, 4);
  CDC& dc = canvas.dc;
  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  const int saved = dc.SaveDC();
  dc.SelectObject(&red);
  dc.SetViewportOrg(3, 3);
  dc.SetTextColor(RGB(1, 2, 3));
  dc.SetROP2(R2_NOT);
  dc.IntersectClipRect(0, 0, 1, 1);
  EXPECT_TRUE(dc.RestoreDC(saved));
  EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
  EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
  EXPECT_EQ(dc.GetCurrentPen()->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_FALSE(dc.PlatformHasClip());
  EXPECT_FALSE(dc.RestoreDC(saved));
}

TEST(ObjectTest, DeletingASelectedObjectWaitsForItsRelease) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(dc.m_hDC, pen);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));  // still in use
  SelectObject(dc.m_hDC, old);
  EXPECT_EQ(GetObjectType(pen), 0u);
  // A stale handle fails instead of being used.
  EXPECT_EQ(SelectObject(dc.m_hDC, pen), nullptr);
  EXPECT_FALSE(DeleteObject(pen));
}

TEST(ObjectTest, TemporaryWrappersOutliveTheirObjectsUntilIdle) {
  HBRUSH h = CreateSolidBrush(RGB(1, 2, 3));
  CBrush* temp = CBrush::FromHandle(h);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(CBrush::FromHandle(h), temp);
  EXPECT_TRUE(temp->DeleteObject());
  EXPECT_EQ(GetObjectType(h), 0u);
  EXPECT_EQ(temp->m_hObject, nullptr);  // still a valid wrapper, of nothing
  CGdiObject* stock = CGdiObject::FromHandle(GetStockObject(BLACK_PEN));
  EXPECT_TRUE(stock->DeleteObject());
  EXPECT_EQ(CGdiObject::FromHandle(GetStockObject(BLACK_PEN))->m_hObject, GetStockObject(BLACK_PEN));
  PlatformDeleteTemporaryWrappers();
}

TEST(ObjectTest, BitmapsGoIntoOneContextAtATime) {
  CBitmap bitmap;
  CDC screen;
  screen.Attach(PlatformCreateImageDC(nullptr));
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 8, 8));
  BITMAP bm{};
  bitmap.GetBitmap(&bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmBits, nullptr);
  CDC a, b;
  a.CreateCompatibleDC(&screen);
  b.CreateCompatibleDC(&screen);
  CBitmap* oldA = a.SelectObject(&bitmap);
  ASSERT_NE(oldA, nullptr);
  EXPECT_EQ(b.SelectObject(&bitmap), nullptr);
  // A fresh memory context holds a monochrome pixel, so bitmaps made from it are monochrome.
  CBitmap mono;
  mono.CreateCompatibleBitmap(&b, 8, 8);
  mono.GetBitmap(&bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidthBytes, 2);
  a.SelectObject(oldA);
}

TEST(ObjectTest, LogicalObjectsReportWhatTheyWereMadeFrom) {
  CBrush brush(RGB(10, 20, 30));
  LOGBRUSH lb{};
  ASSERT_EQ(brush.GetLogBrush(&lb), static_cast<int>(sizeof(LOGBRUSH)));
  EXPECT_EQ(lb.lbStyle, BS_SOLID);
  EXPECT_EQ(lb.lbColor, RGB(10, 20, 30));
  LOGBRUSH pattern{BS_SOLID, PALETTEINDEX(7), 0};
  CPen pen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_ROUND, 4, &pattern);
  EXPECT_EQ(pen.GetObjectType(), static_cast<UINT>(OBJ_EXTPEN));
  EXTLOGPEN elp{};
  ASSERT_GT(pen.GetExtLogPen(&elp), 0);
  EXPECT_EQ(elp.elpWidth, 4u);
  EXPECT_EQ(elp.elpColor, PALETTEINDEX(7));
  EXPECT_EQ(elp.elpPenStyle & PS_ENDCAP_MASK, PS_ENDCAP_FLAT);
}

TEST(ObjectTest, DeviceCapsOfScreenAndPrinter) {
  CDC screen;
  screen.Attach(PlatformCreateImageDC(nullptr));
  EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSX), 96);
  EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSY), 96);
  EXPECT_FALSE(screen.IsPrinting());
  CDC printer;
  QImage page(100, 140, QImage::Format_RGB32);
  printer.PlatformAttachImage(&page);
  DcDeviceCaps caps;
  caps.logPixelsX = caps.logPixelsY = 600;
  caps.horzRes = 4800;
  caps.vertRes = 6600;
  caps.physicalWidth = 5100;
  caps.physicalHeight = 6600;
  caps.physicalOffsetX = 150;
  printer.PlatformSetPrinter(caps);
  EXPECT_TRUE(printer.IsPrinting());
  EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSY), 600);
  EXPECT_EQ(printer.GetDeviceCaps(HORZRES), 4800);
  EXPECT_EQ(printer.GetDeviceCaps(HORZSIZE), 203);  // 8 inches
  EXPECT_EQ(printer.GetDeviceCaps(PHYSICALOFFSETX), 150);
  EXPECT_EQ(printer.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
}

TEST(ObjectTest, ImageContextDrawsOnTheCallersImageWithinTheSystemClip) {
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  CDC dc;
  dc.PlatformAttachImage(&image);
  ASSERT_EQ(dc.PlatformImage(), &image);
  const QRegion paint(QRect(0, 0, 10, 10));
  dc.PlatformSetSystemClip(&paint);
  CRgn probe;
  probe.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc.m_hDC, probe), 0);  // the program's clip is still unset
  EXPECT_TRUE(dc.PlatformHasClip());
  dc.FillSolidRect(0, 0, 20, 10, RGB(0, 128, 0));
  EXPECT_EQ(image.pixel(5, 5), qRgb(0, 128, 0));
  EXPECT_EQ(image.pixel(15, 5), qRgb(255, 255, 255));
  RECT box;
  dc.GetClipBox(&box);
  EXPECT_EQ(CRect(box), CRect(0, 0, 10, 10));
}

}  // namespace
