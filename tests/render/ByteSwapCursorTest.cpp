#include "render/ByteSwapCursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

TEST(ByteSwapCursorTest, ShapeHeaderFieldsTurnBigEndian) {
  std::vector<BYTE> header(40);
  std::iota(header.begin(), header.end(), BYTE(0));
  const std::vector<BYTE> original = header;
  ByteSwapCursor cursor(header.data());
  cursor.SwapKvdShapeHeader();
  EXPECT_EQ(cursor.Position(), header.data() + 40);
  const std::vector<BYTE> expected = {
      3,  2,  1,  0,                                      // int32
      5,  4,                                              // int16
      9,  8,  7,  6,  13, 12, 11, 10, 17, 16, 15, 14,     // three int32
      19, 18,                                             // int16
      20, 21,                                             // two single bytes
      23, 22, 25, 24,                                     // two int16
      33, 32, 31, 30, 29, 28, 27, 26,                     // the point, y first
      35, 34,                                             // int16
      39, 38, 37, 36,                                     // int32
  };
  EXPECT_EQ(header, expected);
  ByteSwapCursor back(header.data());
  back.SwapKvdShapeHeader();
  EXPECT_EQ(header, original);
}

TEST(ByteSwapCursorTest, PointsComeOutAsYThenX) {
  const std::int32_t point[2] = {0x01020304, 0x0A0B0C0D};  // x, y
  BYTE buffer[2 + 8 + 8];
  buffer[0] = 0xF1;
  buffer[1] = 0xF2;
  std::memcpy(buffer + 2, point, 8);
  std::memcpy(buffer + 10, point, 8);
  ByteSwapCursor cursor(buffer);
  cursor.SwapFlaggedPoints(1);
  cursor.SwapPoints(1);
  EXPECT_EQ(cursor.Position(), buffer + sizeof(buffer));
  const BYTE flagged[] = {0xF1, 0xF2, 0x0A, 0x0B, 0x0C, 0x0D, 0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(std::memcmp(buffer, flagged, sizeof(flagged)), 0);
  EXPECT_EQ(std::memcmp(buffer + 10, flagged + 2, 8), 0);
}

TEST(ByteSwapCursorTest, ShortsAndLongsAdvanceByTheirWidth) {
  BYTE buffer[] = {1, 2, 3, 4, 5, 6, 7, 8};
  ByteSwapCursor cursor(buffer);
  cursor.SwapShorts(2);
  cursor.SwapLongs(1);
  const BYTE expected[] = {2, 1, 4, 3, 8, 7, 6, 5};
  EXPECT_EQ(std::memcmp(buffer, expected, sizeof(buffer)), 0);
  EXPECT_EQ(cursor.Position(), buffer + 8);
}

}  // namespace
