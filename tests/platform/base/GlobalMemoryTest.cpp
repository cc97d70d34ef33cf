#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/GlobalMemory.h"

TEST(GlobalMemory, MoveableBlocksLockUnlockAndReportTheirSize) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 37);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 37u);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 37; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
  EXPECT_EQ(GlobalHandle(p), h);
  std::memcpy(p, "abc", 3);
  EXPECT_FALSE(GlobalUnlock(h));

  HGLOBAL grown = GlobalReAlloc(h, 1000, GMEM_ZEROINIT);
  EXPECT_EQ(grown, h);  // a moveable block keeps its handle
  p = static_cast<BYTE*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, "abc", 3), 0);
  EXPECT_EQ(p[999], 0);
  EXPECT_EQ(GlobalSize(h), 1000u);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
  // A freed or foreign handle is refused, not followed.
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFree(h), h);
  int local = 0;
  EXPECT_EQ(GlobalLock(&local), nullptr);
  EXPECT_EQ(GlobalFlags(&local), GMEM_INVALID_HANDLE);
}

TEST(GlobalMemory, FixedBlocksAreTheirOwnAddress) {
  HGLOBAL h = GlobalAlloc(GPTR, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(GlobalSize(h), 0u);
  HGLOBAL moved = GlobalReAlloc(h, 64, GMEM_ZEROINIT);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(GlobalLock(moved), moved);
  EXPECT_EQ(GlobalFree(moved), nullptr);
}
