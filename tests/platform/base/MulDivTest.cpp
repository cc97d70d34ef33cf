#include <gtest/gtest.h>

#include "platform/base/WinTypes.h"

struct MulDivCase {
  int number, numerator, denominator, expected;
};

TEST(MulDiv, MatchesWindowsRounding) {
  const MulDivCase cases[] = {
      {24, 65536, 100, 15729}, {-9, 50, 100, -5}, {3, 1, 2, 2},       {-3, 1, 2, -2},
      {1, 1, 0, -1},           {0x7FFFFFFF, 2, 1, -1}, {5, 1, -2, -3}, {-5, -1, 2, 3},
      {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(WinTypes, KeepWindowsSizes) {
  static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(COLORREF) == 4);
  EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
  EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(static_cast<WORD>(-5), 7)), -5);
  EXPECT_EQ(HIWORD(MAKELPARAM(1, 7)), 7);
}
