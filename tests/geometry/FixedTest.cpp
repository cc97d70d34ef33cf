/*
 * Pins the arithmetic of the 16.16 fixed-point type and of the points and rectangles built from
 * it. Values are mostly given and compared raw, where 65536 is one unit, because the operations
 * differ in how they treat the last bit: some round halves away from zero, some truncate and some
 * floor. The tests start with single values, since point and rectangle results follow from the
 * same rules applied to each coordinate. Results for overflow and zero divisors are fixed here
 * too.
 */
#include <gtest/gtest.h>

#include "RawValues.h"
#include "GeometryPrinters.h"

#include <climits>
#include <cstring>

#include "geometry/Fixed.h"

namespace {

LongRect RawRect(int l, int t, int r, int b) { return LongRect::FromRaw(l, t, r, b); }

TEST(Fixed, ConversionsFromDoublesRoundAsStated) {
  struct Case {
    double value;
    std::int32_t raw;
  };
  const Case units[] = {
      {0.5 / 65536, 1},          {-0.5 / 65536, -1},     {0.49 / 65536, 0}, {-0.49 / 65536, 0},
      {1.25, 0x14000},           {-1.5, -0x18000},       {-0.00001, -1},    {90.0, 0x5A0000},
      {40000.0, INT32_MIN},  // beyond the range: the hardware's indefinite value, not UB
  };
  for (const auto& c : units) EXPECT_EQ(Fixed(c.value).Raw(), c.raw) << c.value;

  // The argument already counts raw units, so it is rounded but not multiplied by 65536.
  EXPECT_EQ(Fixed::FromRawDouble(2.5).Raw(), 3);
  EXPECT_EQ(Fixed::FromRawDouble(-2.5).Raw(), -3);
  EXPECT_EQ(Fixed::FromRawDoubleTrunc(-2.7).Raw(), -2);
  EXPECT_EQ(Fixed::FromRawDoubleTrunc(2.7).Raw(), 2);
  // The integer is a raw count as well: 3 x 0.5 = 1.5 rounds to 2, and the negative case mirrors
  // it.
  EXPECT_EQ(Fixed::FromProduct(3, 0.5).Raw(), 2);
  EXPECT_EQ(Fixed::FromProduct(-3, 0.5).Raw(), -2);
  EXPECT_EQ(Raw(5).Scale(0.5).Raw(), 3);
  EXPECT_EQ(Raw(-5).Scale(0.5).Raw(), -3);
  EXPECT_DOUBLE_EQ(Raw(0x18000).ToDouble(), 1.5);
}

TEST(Fixed, WholePartFloorsWhileIntegersShift) {
  EXPECT_EQ(Raw(-1).WholePart(), -1);
  // -0x18000 is -1.5; flooring gives -2 where truncation would give -1.
  EXPECT_EQ(Raw(-0x18000).WholePart(), -2);
  EXPECT_EQ(Raw(0x1FFFF).WholePart(), 1);
  EXPECT_EQ(Fixed(90).Raw(), 0x5A0000);
  EXPECT_EQ(Fixed(-1).Raw(), -0x10000);
  EXPECT_EQ(Fixed(0x8000).Raw(), INT32_MIN);  // no range check: the shift wraps
}

TEST(Fixed, ArithmeticWorksOnRawValuesAndWraps) {
  EXPECT_EQ((Raw(INT32_MAX) + Raw(1)).Raw(), INT32_MIN);
  EXPECT_EQ((-Raw(INT32_MIN)).Raw(), INT32_MIN);
  // An integer added, subtracted or compared counts as whole units, so 1 adds 0x10000. As a factor
  // or divisor it is a plain number: raw 7 times 3 is raw 21.
  EXPECT_EQ((Raw(0x8000) + 1).Raw(), 0x18000);
  EXPECT_EQ((2 - Raw(0x8000)).Raw(), 0x18000);
  Fixed f = Raw(10);
  f += 1;
  f -= Raw(10);
  EXPECT_EQ(f, 1);
  EXPECT_TRUE(Raw(0x10001) > 1);
  EXPECT_TRUE(Raw(0xFFFF) < 1);
  EXPECT_EQ((Raw(7) * 3).Raw(), 21);
  EXPECT_EQ((Raw(-7) / 2).Raw(), -3);  // truncating
  // The true quotient, 2^31, doesn't fit in 32 bits, and a plain integer division would be
  // undefined. The result wraps, and the zero divisor below gives 0.
  EXPECT_EQ((Raw(INT32_MIN) / -1).Raw(), INT32_MIN);
  EXPECT_EQ((Raw(7) / 0).Raw(), 0);
  // The shift floors -1.5 to -2, so it can't stand in for / 2, which truncates.
  EXPECT_EQ((Raw(-3) >> 1).Raw(), -2);  // arithmetic
  EXPECT_EQ((Raw(3) << 2).Raw(), 12);
  EXPECT_EQ(Raw(-5).Abs().Raw(), 5);
  EXPECT_EQ(Min(Raw(-5), Raw(3)).Raw(), -5);
  EXPECT_EQ(Max(Raw(-5), Raw(3)).Raw(), 3);
}

TEST(Fixed, RatioScalingIsMulDiv) {
  EXPECT_EQ((Fixed(1) * LongRatio{1, 3}).Raw(), 21845);
  EXPECT_EQ((Raw(-3) * LongRatio{1, 2}).Raw(), -2);  // halves away from zero
  // MulDiv reports a zero denominator as -1, which arrives here as a raw value, unlike the 0 from
  // division by an integer zero.
  EXPECT_EQ((Fixed(5) * LongRatio{1, 0}).Raw(), -1);
  LongPoint p = LongPoint::FromRaw(10, -10) * LongRatio{3, 4};
  EXPECT_EQ(p, LongPoint::FromRaw(8, -8));
  p *= LongRatio{7, 0};
  EXPECT_EQ(p, LongPoint::FromRaw(-1, -1));
}

TEST(LongPoint, LayoutAndOperations) {
  LongPoint p(1, 2);
  unsigned char bytes[8];
  // Fixes the layout as x then y, four bytes each; code that reads a point as two 32-bit integers
  // would break if the members were reordered.
  std::memcpy(bytes, &p, sizeof p);
  std::int32_t first, second;
  std::memcpy(&first, bytes, 4);
  std::memcpy(&second, bytes + 4, 4);
  EXPECT_EQ(first, 0x10000);
  EXPECT_EQ(second, 0x20000);

  EXPECT_EQ(LongPoint(1, 2) + LongPoint(3, 4), LongPoint(4, 6));
  EXPECT_EQ(LongPoint(1, 2) - LongPoint(3, 5), LongPoint(-2, -3));
  EXPECT_NE(LongPoint(1, 2), LongPoint(1, 3));
  EXPECT_EQ(LongPoint::FromRaw(-3, 5) >> 1, LongPoint::FromRaw(-2, 2));
  EXPECT_EQ(LongPoint::FromRaw(-3, 5) << 1, LongPoint::FromRaw(-6, 10));
  EXPECT_EQ(LongPoint::FromRaw(5, -5).Scale(0.5), LongPoint::FromRaw(3, -3));
  EXPECT_EQ(LongPoint::FromRaw(-4, 4).Abs(), LongPoint::FromRaw(4, 4));
}

TEST(LongRect, IntersectKeepsTouchingEdgesAndZeroesDisjoint) {
  LongRect r = RawRect(0, 0, 10, 10);
  // The left edge becomes max(0, 10) and the right min(10, 20), both 10: a rectangle without width
  // is kept. With a gap of one raw unit the edges would cross, and all four become zero.
  r.Intersect(RawRect(10, 0, 20, 10));
  EXPECT_EQ(r, RawRect(10, 0, 10, 10));
  r = RawRect(0, 0, 10, 10);
  r.Intersect(RawRect(11, 0, 20, 10));
  EXPECT_EQ(r, LongRectZero);
  r = RawRect(0, 0, 10, 10);
  r.Intersect(RawRect(2, -5, 8, 5));
  EXPECT_EQ(r, RawRect(2, 0, 8, 5));
}

TEST(LongRect, UnionIncludeAndSpanning) {
  LongRect r = RawRect(5, 5, 10, 10);
  // A zero rectangle counts as the point (0, 0), so using one as the start of a union pulls the
  // origin into the result.
  r.Union(LongRectZero);  // no test for empty operands
  EXPECT_EQ(r, RawRect(0, 0, 10, 10));
  r.Include(LongPoint::FromRaw(-2, 12));
  EXPECT_EQ(r, RawRect(-2, 0, 10, 12));

  // Neither point is the top-left corner, so each edge must come from the smaller or larger
  // coordinate, whatever the argument order.
  const LongPoint a = LongPoint::FromRaw(7, -1), b = LongPoint::FromRaw(-3, 4);
  EXPECT_EQ(MakeLongRect(a, b), RawRect(-3, -1, 7, 4));
  LongRect s;
  s.SetFromPoints(b, a);
  EXPECT_EQ(s, RawRect(-3, -1, 7, 4));
  LongRect n = RawRect(7, 4, -3, -1);
  n.Normalize();
  EXPECT_EQ(n, RawRect(-3, -1, 7, 4));
  n.Inset(Raw(1), Raw(2));
  EXPECT_EQ(n, RawRect(-2, 1, 6, 2));
}

TEST(LongRect, CornersCentreContainsEmpty) {
  const LongRect r = RawRect(1, 2, 3, 4);
  // Corners run clockwise on screen from the top left; an index outside 0 to 3 gives the zero
  // point.
  const LongPoint corners[] = {LongPoint::FromRaw(1, 2), LongPoint::FromRaw(3, 2), LongPoint::FromRaw(3, 4),
                               LongPoint::FromRaw(1, 4)};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.GetCorner(i), corners[i]) << i;
  EXPECT_EQ(r.GetCorner(4), LongPointZero);
  EXPECT_EQ(r.GetCorner(-1), LongPointZero);

  EXPECT_EQ(RawRect(0, 0, 3, 3).CenterPoint(), LongPoint::FromRaw(1, 1));
  // The middle is floored: -1.5 becomes -2, not -1.
  EXPECT_EQ(RawRect(-3, -3, 0, 0).CenterPoint(), LongPoint::FromRaw(-2, -2));

  const LongRect box = RawRect(0, 0, 10, 10);
  // The right and bottom edges belong to the rectangle, unlike those of a Windows RECT in
  // PtInRect.
  EXPECT_TRUE(box.Contains(LongPoint::FromRaw(10, 10)));
  EXPECT_TRUE(box.Contains(LongPoint::FromRaw(0, 5)));
  EXPECT_FALSE(box.Contains(LongPoint::FromRaw(11, 5)));
  EXPECT_FALSE(box.Contains(LongPoint::FromRaw(5, -1)));

  // No width or no height is enough to be empty, so the touching edge that Intersect keeps counts
  // as empty here.
  EXPECT_TRUE(IsLongRectEmpty(RawRect(0, 0, 0, 10)));
  EXPECT_TRUE(IsLongRectEmpty(RawRect(0, 5, 10, 5)));
  EXPECT_FALSE(IsLongRectEmpty(RawRect(0, 0, 1, 1)));
}

}  // namespace
