/*
 * Pins the exact results of the angle functions as raw values, where 65536 is one degree and
 * 0x5A0000 is 90. Angles grow counter-clockwise on a screen whose y axis points down, so the sine
 * functions return -sin a. The tests go from vectors to angles, then through range reduction,
 * sines and cosines and rotations, to degrees, minutes and seconds. Exact comparisons make a
 * changed rounding step visible even when it moves a result by one raw unit.
 */
#include <gtest/gtest.h>

#include "RawValues.h"
#include "GeometryPrinters.h"

#include <climits>
#include <cstdint>

#include "geometry/Angles.h"

namespace {

TEST(Angles, AngleOfVectorCountsCounterClockwiseOnScreen) {
  struct Case {
    LongPoint v;
    std::int32_t raw;
  };
  const Case cases[] = {
      {P(1, 0), 0},
      {P(0, -1), 0x5A0000},
      {P(-1, 0), 0xB40000},
      {P(0, 1), 0x10E0000},
      {P(0, 0), 0},
      {P(5, 5), 0x13B0000},  // down-right: 315
      // Just below the x axis rounds to 0 before wrapping, never to 360.
      {P(65536000, 1), 0},
      {P(65536000, -1), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AngleOfVector(c.v).Raw(), c.raw) << c.v.x.Raw() << "," << c.v.y.Raw();
    EXPECT_EQ(AngleOfDelta(c.v).Raw(), c.raw);
  }
  // The direction runs from the first point to the second: (0, -10) points up, so 90. Swapped
  // arguments would give 270.
  EXPECT_EQ(LineAngle(P(10, 10), P(10, 0)), kAngle90);
}

TEST(Angles, SignedAngleFollowsItsFormulaWithoutWrapping) {
  // -90 degrees is raw -5898240; adding 0.5 and truncating toward zero leaves -5898239. Negative
  // results therefore sit one unit above the exact value, and pointing left gives about -180, not
  // 180.
  EXPECT_EQ(AngleOfVectorSigned(P(0, 1)).Raw(), -5898239);
  EXPECT_EQ(AngleOfVectorSigned(P(-1, 0)).Raw(), -11796479);
  EXPECT_EQ(AngleOfVectorSigned(P(0, -1)).Raw(), 0x5A0000);
  EXPECT_EQ(AngleOfVectorSigned(P(1, 0)).Raw(), 0);
  EXPECT_EQ(AngleOfVectorSigned(P(0, 0)).Raw(), 0);
}

TEST(Angles, EllipseParameterAngles) {
  const Fixed two(2), one(1), four(4);
  // Each coordinate is divided by its own radius first: (2, -1) with radii 2 and 1 becomes (1,
  // -1), which is 45 degrees. Zero radii give 0.
  EXPECT_EQ(AngleOfEllipsePoint(LongPoint(2, -1), two, one).Raw(), 0x2D0000);
  EXPECT_EQ(AngleOfEllipsePoint(LongPoint(1, -4), one, four).Raw(), 0x2D0000);
  EXPECT_EQ(AngleOfEllipsePoint(LongPoint(1, -4), Fixed(), Fixed()).Raw(), 0);

  const LongPoint c(10, 10);
  EXPECT_EQ(AngleOfScaledVector(two, one, LongPoint(12, 9), c).Raw(), 0x2D0000);
  EXPECT_EQ(AngleOfScaledVector(two, one, LongPoint(10, 11), c).Raw(), 0x10E0000);  // negative, plus 360
  EXPECT_EQ(AngleOfScaledVector(two, one, LongPoint(8, 10), c).Raw(), 0xB40000);
  EXPECT_EQ(AngleOfScaledVector(two, one, c, c).Raw(), 0);
}

TEST(Angles, NormalizeAngleBringsIntoRange) {
  struct Case {
    std::int32_t in, out;
  };
  const Case cases[] = {
      {-0x1680000, 0}, {-1, 0x167FFFF}, {0x2D00000, 0}, {0x1680000, 0}, {0x167FFFF, 0x167FFFF},
      {-0x5A0000, 0x10E0000}, {0x1C20000, 0x5A0000}, {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeAngle(Raw(c.in)).Raw(), c.out) << c.in;
  // The two ends of the range can't be listed with simple results, so the rule itself is checked:
  // the result lies in [0, 360) and differs from the input by whole turns. The difference is taken
  // in 64 bits because INT32_MIN - n can overflow 32.
  for (std::int32_t extreme : {INT32_MIN, INT32_MAX}) {
    const std::int32_t n = NormalizeAngle(Raw(extreme)).Raw();
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 0x1680000);
    EXPECT_EQ((std::int64_t(extreme) - n) % 0x1680000, 0);
  }
}

TEST(Angles, QuarterValuesAreExactOnThreeSixtyMinusA) {
  EXPECT_EQ(CosOfAngle(kAngle360), 1.0);
  EXPECT_EQ(SinOfAngle(kAngle360), 0.0);
  EXPECT_EQ(CosOfAngle(Fixed()), 1.0);   // cos of 2 pi is exactly 1 anyway
  EXPECT_NE(SinOfAngle(Fixed()), 0.0);   // sin of 2 pi is not: 0 takes the general formula
  EXPECT_EQ(SinOfAngle(kAngle90), -1.0);  // screen convention: -sin a
  EXPECT_EQ(CosOfAngle(kAngle90), 0.0);
  EXPECT_EQ(CosOfAngle(kAngle180), -1.0);
  EXPECT_EQ(SinOfAngle(kAngle270), 1.0);
  EXPECT_NEAR(CosOfAngle(Fixed(60)), 0.5, 1e-15);

  // SinCos must give the same exact quarter values as the separate functions, or the rotations
  // that take it would drift off the axes.
  const SinCos s90(kAngle90);
  EXPECT_EQ(s90.sine, -1.0);
  EXPECT_EQ(s90.cosine, 0.0);
  const SinCos s180(kAngle180);
  EXPECT_EQ(s180.sine, 0.0);
  EXPECT_EQ(s180.cosine, -1.0);
  const SinCos s360(kAngle360);
  EXPECT_EQ(s360.sine, 0.0);
  EXPECT_EQ(s360.cosine, 1.0);
}

TEST(Angles, FractionsOfTwoThirty) {
  struct Case {
    Fixed a;
    Fract cos, sin;
  };
  // A Fract has 30 fraction bits, so 0x40000000 is 1.0, 0xC0000000 is -1.0 and 0x20000000 is 0.5.
  const Case cases[] = {
      {kAngle360, 0x40000000, 0},
      {kAngle180, static_cast<Fract>(0xC0000000), 0},
      {kAngle90, 0, static_cast<Fract>(0xC0000000)},
      {kAngle270, 0, 0x40000000},
      {Fixed(60), 0x20000000, -929887697},  // -sin 60 x 2^30, rounded
      {Fixed(30), 929887697, -0x20000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FracCos(c.a), c.cos) << c.a.Raw();
    EXPECT_EQ(FracSin(c.a), c.sin) << c.a.Raw();
  }
}

TEST(Angles, RotationsTurnCounterClockwiseAndTruncate) {
  EXPECT_EQ(RotateVector(LongPoint(1, 0), kAngle90), LongPoint(0, -1));
  EXPECT_EQ(RotateVector(LongPoint(1, 0), kAngle180), LongPoint(-1, 0));
  EXPECT_EQ(RotateVector(LongPoint(1, 0), kAngle360), LongPoint(1, 0));
  // The point is turned relative to the centre: (2, 1) - (1, 1) is (1, 0), which turns to (0, -1),
  // and adding the centre back gives (1, 0).
  EXPECT_EQ(RotatePoint(LongPoint(2, 1), kAngle90, LongPoint(1, 1)), LongPoint(1, 0));
  EXPECT_EQ(RotatePointSinCos(LongPoint(2, 1), SinCos(kAngle270), Fixed(1), Fixed(1)), LongPoint(1, 2));
  // 45 degrees: 65536 x 0.7071... truncated toward zero on both coordinates.
  EXPECT_EQ(RotateVector(LongPoint(1, 0), Fixed(45)), P(46340, -46340));

  // An angle of 0 is taken literally; through the formula, sin 2 pi nudges this point and the
  // truncation moves it a raw unit.
  const LongPoint p = P(-5, 1000000);
  EXPECT_EQ(RotatePoint(p, Fixed(), LongPointZero), p);
  EXPECT_EQ(RotateVector(p, Fixed()), p);
  // The computed sin 2 pi is about 2.4e-16 in size; times 1000000 it lifts x from -5 to just above
  // it, and truncation toward zero makes that -4.
  EXPECT_EQ(RotatePointSinCos(p, SinCos(Fixed()), LongPointZero), P(-4, 1000000));
  EXPECT_EQ(RotateVectorSinCos(p, SinCos(Fixed())), P(-4, 1000000));
}

TEST(Angles, SplitDegreesFloorsAndCarries) {
  struct Case {
    std::int32_t raw;
    SHORT d, m, s;
  };
  // Only the degrees carry the sign: -0.5 is -1 degree plus 30 minutes. Seconds are rounded, so
  // raw 546 past 10 degrees (29.99 seconds) gives 30, and 30.99998 degrees carries through the
  // minutes to 31.
  const Case cases[] = {
      {-0x8000, -1, 30, 0},
      {0x1E0000 + 0xFFFF, 31, 0, 0},
      {0x167FFFF, 0, 0, 0},  // carries into 360, which is 0
      {0xC8000, 12, 30, 0},
      {655906, 10, 0, 30},
      {0x5A0000, 90, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting from 99, which no row expects, shows that zeros are really written.
    SHORT d = 99, m = 99, s = 99;
    SplitDegrees(Raw(c.raw), d, m, s);
    EXPECT_EQ(d, c.d) << c.raw;
    EXPECT_EQ(m, c.m) << c.raw;
    EXPECT_EQ(s, c.s) << c.raw;
  }
}

TEST(Angles, JoinDegreesReducesAndRounds) {
  struct Case {
    SHORT d, m, s;
    std::int32_t raw;
  };
  // Degrees are reduced modulo 360 with their sign kept, and minutes modulo 60 without a carry: 90
  // minutes count as 30, raw 0x8000.
  const Case cases[] = {
      {370, 0, 0, 0xA0000}, {-10, -30, 0, -688127}, {12, 30, 0, 0xC8000},
      {0, 90, 0, 0x8000},   {0, 0, 30, 546},        {0, 0, -30, -545},  // truncated toward zero after + 0.5
  };
  for (const auto& c : cases) EXPECT_EQ(JoinDegrees(c.d, c.m, c.s).Raw(), c.raw) << c.d << " " << c.m << " " << c.s;

  for (std::int32_t raw : {0x2D0000, 655906, 0x1234567}) {
    SHORT d, m, s;
    SplitDegrees(Raw(raw), d, m, s);
    // Splitting rounds to the nearest second, an error of up to 9.1 raw, and joining rounds once
    // more, hence the tolerance of 10.
    EXPECT_NEAR(JoinDegrees(d, m, s).Raw(), raw, 10) << raw;  // within a second (18.2 raw)
  }
}

}  // namespace
