// Owning handles: each kind is deleted by its own call, moves hand the handle over, and
// section bitmaps copy themselves whole.

#include <utility>

#include <gtest/gtest.h>

#include "platform/gdi/SectionBitmap.h"
#include "support/GdiTestSupport.h"

namespace {

DWORD FirstPixel(HBITMAP section) {
  DIBSECTION ds;
  return GetDIBSection(section, ds) ? *static_cast<const DWORD*>(ds.dsBm.bmBits) : 0;
}

TEST(HandleTest, EachKindIsDeletedWithItsOwnCall) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HDC dc = CreateCompatibleDC(nullptr);
  {
    UniquePen ownedPen(pen);
    UniqueDC ownedDc(dc);
    EXPECT_EQ(GetObjectType(ownedPen), OBJ_PEN);
    EXPECT_EQ(GetObjectType(ownedDc), OBJ_MEMDC);
  }
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_EQ(GetObjectType(dc), 0u);
}

TEST(HandleTest, MovesHandOverAndResetDeletesOnlyAnotherHandle) {
  HBRUSH first = CreateSolidBrush(RGB(1, 1, 1));
  HBRUSH second = CreateSolidBrush(RGB(2, 2, 2));
  UniqueBrush a(first);
  UniqueBrush b(std::move(a));
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(b.get(), first);
  b.reset(first);  // the same handle again: kept
  EXPECT_EQ(GetObjectType(first), OBJ_BRUSH);
  b.reset(second);
  EXPECT_EQ(GetObjectType(first), 0u);
  HBRUSH released = b.release();
  EXPECT_EQ(released, second);
  EXPECT_EQ(GetObjectType(second), OBJ_BRUSH);
  DeleteObject(released);
}

TEST(HandleTest, SectionBitmapCopiesAreDuplicates) {
  SectionBitmap original(MakeSection32(3, 2, 0x00123456));
  SectionBitmap copy(original);
  ASSERT_NE(copy.get(), nullptr);
  EXPECT_NE(copy.get(), original.get());
  EXPECT_EQ(FirstPixel(copy), 0x00123456u);

  SectionBitmap target(MakeSection32(1, 1, 0));
  const HBITMAP old = target;
  target = original;
  EXPECT_EQ(GetObjectType(old), 0u);  // the bitmap held before is gone
  EXPECT_EQ(FirstPixel(target), 0x00123456u);

  SectionBitmap none;
  target = none;  // a copy of no bitmap is none
  EXPECT_EQ(target.get(), nullptr);

  const HBITMAP moved = copy;
  SectionBitmap taker(std::move(copy));
  EXPECT_EQ(taker.get(), moved);
  EXPECT_EQ(copy.get(), nullptr);
}

}  // namespace
