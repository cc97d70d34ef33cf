#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/gdi/DC.h"
#include "render/GDI.h"
#include "support/GdiTestSupport.h"

namespace {

struct MemoryDC : CDC {
  MemoryDC() { Attach(::CreateCompatibleDC(nullptr)); }
};

TEST(GdiSaversTest, NestedTextColoursUnwindToTheOriginal) {
  MemoryDC dc;
  dc.SetTextColor(RGB(1, 2, 3));
  {
    CGDITextColor outer(&dc, RGB(10, 0, 0));
    EXPECT_EQ(dc.GetTextColor(), RGB(10, 0, 0));
    {
      CGDITextColor inner(&dc, RGB(0, 20, 0));
      EXPECT_EQ(dc.GetTextColor(), RGB(0, 20, 0));
    }
    EXPECT_EQ(dc.GetTextColor(), RGB(10, 0, 0));
  }
  EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
}

TEST(GdiSaversTest, EverySaverRestoresItsSetting) {
  MemoryDC dc;
  const int arc = dc.GetArcDirection();
  const COLORREF back = dc.GetBkColor();
  const int mode = dc.GetBkMode();
  const int rop = dc.GetROP2();
  const UINT align = dc.GetTextAlign();
  {
    CGDIArcDirection a(&dc, AD_CLOCKWISE);
    CGDIBackColor b(&dc, RGB(9, 9, 9));
    CGDIBackMode c(&dc, TRANSPARENT);
    CGDIROP d(&dc, R2_XORPEN);
    CGDITextAlign e(&dc, TA_BASELINE | TA_UPDATECP);
    EXPECT_EQ(dc.GetArcDirection(), AD_CLOCKWISE);
    EXPECT_EQ(dc.GetBkColor(), RGB(9, 9, 9));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
    EXPECT_EQ(dc.GetTextAlign(), static_cast<UINT>(TA_BASELINE | TA_UPDATECP));
  }
  EXPECT_EQ(dc.GetArcDirection(), arc);
  EXPECT_EQ(dc.GetBkColor(), back);
  EXPECT_EQ(dc.GetBkMode(), mode);
  EXPECT_EQ(dc.GetROP2(), rop);
  EXPECT_EQ(dc.GetTextAlign(), align);
}

TEST(GdiSaversTest, SettingsComeBackWhenAnExceptionPasses) {
  MemoryDC dc;
  const int rop = dc.GetROP2();
  try {
    CGDIROP saver(&dc, R2_NOT);
    throw std::runtime_error("painting failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(dc.GetROP2(), rop);
}

TEST(GdiSaversTest, StockObjectSaverSelectsThePreviousObjectBack) {
  MemoryDC dc;
  const HGDIOBJ pen = ::GetCurrentObject(dc.m_hDC, OBJ_PEN);
  {
    CGDIStockObject saver(&dc, NULL_PEN);
    EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_PEN), ::GetStockObject(NULL_PEN));
  }
  EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_PEN), pen);
}

// A context that reports no previous object.
struct ForgetfulDC : MemoryDC {
  CGdiObject* SelectStockObject(int index) override {
    CDC::SelectStockObject(index);
    return nullptr;
  }
};

TEST(GdiSaversTest, StockObjectSaverWithoutPreviousObjectSelectsNothing) {
  ForgetfulDC dc;
  { CGDIStockObject saver(&dc, BLACK_PEN); }
  EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_PEN), ::GetStockObject(BLACK_PEN));
}

TEST(GdiSaversTest, BitmapContextHoldsItsBitmapForItsLifetime) {
  HDC withoutBitmap = nullptr;
  {
    CGDIBitmapDC dc(nullptr, nullptr);
    withoutBitmap = dc.m_hDC;
    ASSERT_NE(withoutBitmap, nullptr);
    EXPECT_EQ(::GetObjectType(withoutBitmap), OBJ_MEMDC);
    EXPECT_EQ(dc.SetBkColor(RGB(1, 1, 1)), RGB(255, 255, 255));  // a working context
  }
  EXPECT_EQ(::GetObjectType(withoutBitmap), 0u);

  CBitmap bitmap;
  bitmap.Attach(MakeSection32(4, 4, 0x00FF0000));
  MemoryDC screenLike;
  {
    CGDIBitmapDC dc(&screenLike, &bitmap);
    EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_BITMAP), bitmap.m_hObject);
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 0, 0));
  }
  // Deselected again: another context can take it.
  MemoryDC other;
  EXPECT_NE(::SelectObject(other.m_hDC, bitmap.m_hObject), nullptr);
}

}  // namespace
