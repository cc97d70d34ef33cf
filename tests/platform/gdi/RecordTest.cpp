// The call record and the enhanced-metafile context built on it.

#include <gtest/gtest.h>

#include "platform/gdi/MetaFileDC.h"
#include "support/GdiTestSupport.h"

namespace {

TEST(RecordTest, SmallDrawingIsRecordedInOrderWithDeviceCoordinates) {
  DibCanvas canvas(50, 50);
  DcRecord record;
  canvas.dc.PlatformSetRecord(&record);
  canvas.dc.SetViewportOrg(10, 5);
  CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
  CPen* old = canvas.dc.SelectObject(&pen);
  canvas.dc.SetROP2(R2_XORPEN);
  canvas.dc.MoveTo(0, 0);
  canvas.dc.LineTo(20, 10);
  canvas.dc.Rectangle(1, 2, 3, 4);
  canvas.dc.PatBlt(0, 0, 4, 4, PATINVERT);
  canvas.dc.SelectObject(old);
  canvas.dc.PlatformSetRecord(nullptr);
  canvas.dc.MoveTo(1, 1);

  const std::vector<std::string> ops = {"SelectObject", "SetROP2", "MoveTo", "LineTo", "Rectangle", "PatBlt", "SelectObject"};
  ASSERT_EQ(record.Operations(), ops);
  EXPECT_EQ(record[0].objectType, static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(record[0].colors, std::vector<COLORREF>{RGB(255, 0, 0)});
  EXPECT_EQ(CPoint(record[2].points[0]), CPoint(10, 5));
  ASSERT_EQ(record[3].points.size(), 2u);
  EXPECT_EQ(CPoint(record[3].points[0]), CPoint(10, 5));
  EXPECT_EQ(CPoint(record[3].points[1]), CPoint(30, 15));
  EXPECT_EQ(record[3].rop, static_cast<DWORD>(R2_XORPEN));
  EXPECT_EQ(record[3].colors[0], RGB(255, 0, 0));
  EXPECT_EQ(CPoint(record[4].points[0]), CPoint(11, 7));
  EXPECT_EQ(record[5].rop, PATINVERT);
  EXPECT_EQ(CPoint(record[5].points[1]), CPoint(14, 9));
}

TEST(RecordTest, MetafileContextIsRecognisedAndDrawsNothing) {
  CMetaFileDC meta;
  ASSERT_TRUE(meta.CreateEnhanced(nullptr, nullptr, nullptr, "test"));
  EXPECT_EQ(GetObjectType(meta.m_hDC), OBJ_ENHMETADC);
  EXPECT_EQ(meta.PlatformImage(), nullptr);
  ASSERT_NE(meta.PlatformRecord(), nullptr);
  meta.Rectangle(0, 0, 10, 10);
  EXPECT_EQ(meta.PlatformRecord()->Operations().back(), "Rectangle");
  HENHMETAFILE emf = meta.CloseEnhanced();
  ASSERT_NE(emf, nullptr);
  EXPECT_EQ(GetObjectType(emf), OBJ_ENHMETAFILE);
  ENHMETAHEADER header{};
  ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof(header), &header), sizeof(ENHMETAHEADER));
  EXPECT_EQ(header.dSignature, ENHMETA_SIGNATURE);
  EXPECT_EQ(header.rclBounds.left, 0);
  EXPECT_GE(header.rclBounds.right, 9);
  EXPECT_TRUE(DeleteEnhMetaFile(emf));
  EXPECT_FALSE(DeleteEnhMetaFile(emf));
}

TEST(RecordTest, MetafilePlaysBackAsDrawnAndScaled) {
  auto draw = [](CDC& dc) {
    CBrush red(RGB(255, 0, 0));
    CBrush* oldBrush = dc.SelectObject(&red);
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(2, 2, 12, 12);
    dc.SelectStockObject(BLACK_PEN);
    dc.MoveTo(0, 19);
    dc.LineTo(19, 19);
    dc.SelectObject(oldBrush);
  };
  DibCanvas direct(20, 20);
  draw(direct.dc);

  CMetaFileDC meta;
  const RECT frame{0, 0, MulDiv(20, 2540, 96), MulDiv(20, 2540, 96)};  // 20 pixels in 0.01 mm
  ASSERT_TRUE(meta.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
  draw(meta);
  HENHMETAFILE emf = meta.CloseEnhanced();

  DibCanvas played(20, 20);
  const RECT same{0, 0, 20, 20};
  ASSERT_TRUE(PlayEnhMetaFile(played.dc.m_hDC, emf, &same));
  EXPECT_EQ(played.Snapshot(), direct.Snapshot());

  DibCanvas doubled(40, 40);
  const RECT twice{0, 0, 40, 40};
  PlayEnhMetaFile(doubled.dc.m_hDC, emf, &twice);
  EXPECT_EQ(doubled.At(5, 5), Rgb(255, 0, 0));
  EXPECT_EQ(doubled.At(20, 20), Rgb(255, 0, 0));
  EXPECT_EQ(doubled.At(26, 26), 0u);
  DeleteEnhMetaFile(emf);
}

}  // namespace
