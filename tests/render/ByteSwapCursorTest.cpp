#include "render/ByteSwapCursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "support/ExceptionCause.h"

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

TEST(ByteSwapCursorTest, ThePointsOfTheFileAreVerticalFirstAndTurnBack) {
  const std::int32_t point[2] = {0x10000, 0x20000};
  BYTE buffer[8];
  std::memcpy(buffer, point, 8);
  ByteSwapCursor(buffer).SwapPoints(1);
  const BYTE expected[] = {0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(buffer, expected, 8), 0);
  ByteSwapCursor(buffer).SwapPoints(1);
  EXPECT_EQ(std::memcmp(buffer, point, 8), 0);
}

TEST(ByteSwapCursorTest, TriplesExchangeTheirOuterBytes) {
  BYTE buffer[] = {1, 2, 3, 4, 5, 6, 7};
  ByteSwapCursor cursor(buffer, sizeof buffer);
  cursor.SwapTriples(2);
  const BYTE expected[] = {3, 2, 1, 6, 5, 4, 7};
  EXPECT_EQ(std::memcmp(buffer, expected, sizeof buffer), 0);
  EXPECT_EQ(cursor.Remaining(), 1u);
}

TEST(ByteSwapCursorTest, TheV55HeaderCarriesTheOpacityBeforeThePoint) {
  std::vector<BYTE> header(42);
  std::iota(header.begin(), header.end(), BYTE(0));
  const std::vector<BYTE> original = header;
  ByteSwapCursor cursor(header.data(), header.size());
  cursor.SwapV55ShapeHeader();
  EXPECT_EQ(cursor.Remaining(), 0u);
  EXPECT_EQ(std::vector<BYTE>(header.begin() + 18, header.begin() + 42),
            (std::vector<BYTE>{19, 18, 20, 21, 23, 22, 25, 24, 27, 26, 35, 34, 33, 32, 31, 30, 29, 28, 37, 36, 41, 40,
                               39, 38}));
  ByteSwapCursor(header.data()).SwapV55ShapeHeader();
  EXPECT_EQ(header, original);
}

TEST(ByteSwapCursorTest, ReadingConvertsAndReturnsTheValue) {
  BYTE buffer[] = {0x80, 0x01, 0x12, 0x34, 0x56, 0x78};
  ByteSwapCursor cursor(buffer, sizeof buffer);
  EXPECT_EQ(cursor.ReadShort(), 0x8001u);  // zero-extended
  EXPECT_EQ(cursor.ReadLong(), 0x12345678u);
  EXPECT_EQ(buffer[0], 0x01);
  EXPECT_EQ(buffer[2], 0x78);
  EXPECT_EQ(FileCause([&] { cursor.ReadShort(); }), CFileException::invalidFile);
}

TEST(ByteSwapCursorTest, ABoundedCursorRefusesToPassItsEnd) {
  BYTE buffer[12] = {};
  struct Case {
    const char* name;
    void (*step)(ByteSwapCursor&);
  } cases[] = {
      {"shorts", [](ByteSwapCursor& c) { c.SwapShorts(7); }},
      {"longs", [](ByteSwapCursor& c) { c.SwapLongs(4); }},
      {"points", [](ByteSwapCursor& c) { c.SwapPoints(2); }},
      {"flagged points", [](ByteSwapCursor& c) { c.SwapFlaggedPoints(2); }},
      {"triples", [](ByteSwapCursor& c) { c.SwapTriples(5); }},
      {"skip", [](ByteSwapCursor& c) { c.Skip(13); }},
  };
  for (const Case& c : cases) {
    ByteSwapCursor cursor(buffer, sizeof buffer);
    EXPECT_EQ(FileCause([&] { c.step(cursor); }), CFileException::invalidFile) << c.name;
    EXPECT_EQ(cursor.Position(), buffer) << c.name;
  }
  // Reading needs the end.
  ByteSwapCursor unbounded(buffer);
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { unbounded.ReadLong(); }));
}

TEST(ByteSwapCursorTest, PStringsBecomeTerminatedInPlace) {
  BYTE buffer[] = {2, 'h', 'i', 3, 'a', 'b', 'c'};
  ByteSwapCursor cursor(buffer, sizeof buffer);
  BYTE upper[256];
  std::iota(upper, upper + 256, BYTE(0));
  for (int c = 'a'; c <= 'z'; ++c) upper[c] = static_cast<BYTE>(c - 32);
  EXPECT_STREQ(cursor.ReadPString(0, upper), "HI");
  EXPECT_EQ(cursor.Position(), buffer + 3);
  EXPECT_STREQ(cursor.ReadPString(0, nullptr), "abc");
  EXPECT_EQ(cursor.Remaining(), 0u);
}

// Entries: big-endian size, data length, type and id, then the name and data.
std::vector<BYTE> Entry(DWORD size, DWORD data, const char* type, WORD id) {
  std::vector<BYTE> e;
  for (DWORD v : {size, data}) e.insert(e.end(), {BYTE(v >> 24), BYTE(v >> 16), BYTE(v >> 8), BYTE(v)});
  e.insert(e.end(), type, type + 4);
  e.insert(e.end(), {BYTE(id >> 8), BYTE(id), 0, 0});
  e.resize(size < 16 ? 16 : size, 0xAB);
  return e;
}

TEST(ByteSwapCursorTest, ResourceEntryHeadersAreConvertedAlongTheChain) {
  std::vector<BYTE> block = Entry(20, 4, "DASH", 128);
  const std::vector<BYTE> second = Entry(16, 0, "pltt", 0x0102);
  block.insert(block.end(), second.begin(), second.end());
  EXPECT_EQ(SwapResourceEntryHeaders(block.data(), block.size()), 36u);
  DWORD size = 0, data = 0;
  std::memcpy(&size, block.data(), 4);
  std::memcpy(&data, block.data() + 4, 4);
  EXPECT_EQ(size, 20u);
  EXPECT_EQ(data, 4u);
  EXPECT_EQ(std::memcmp(block.data() + 8, "HSAD", 4), 0);
  WORD id = 0;
  std::memcpy(&id, block.data() + 20 + 12, 2);
  EXPECT_EQ(id, 0x0102);

  struct Case {
    const char* name;
    DWORD size;
    std::size_t length;
  } stops[] = {{"under 16 bytes", 15, 40}, {"empty", 0, 40}, {"past the block", 41, 40}, {"short header", 20, 13}};
  for (const Case& c : stops) {
    std::vector<BYTE> bytes = Entry(20, 0, "ABCD", 1);
    const std::vector<BYTE> bad = Entry(c.size, 0, "WXYZ", 2);
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    bytes.resize(20 + c.length, 0);
    const std::vector<BYTE> before = bytes;
    EXPECT_EQ(SwapResourceEntryHeaders(bytes.data(), bytes.size()), 20u) << c.name;
    EXPECT_TRUE(std::equal(bytes.begin() + 20, bytes.end(), before.begin() + 20)) << c.name;
  }
}

}  // namespace

