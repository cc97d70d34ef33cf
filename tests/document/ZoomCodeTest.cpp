// Zoom codes: exponents kept as themselves, factors as a rotated 16-bit logarithm.

#include <gtest/gtest.h>

#include <cmath>

#include "document/ZoomCode.h"

namespace {

struct ZoomCase {
  const char* name;
  int exponent;
  double factor;
  WORD code;
  int decodedExponent;
  double decodedFactor;
};

const ZoomCase kCases[] = {
    {"exponent 2", 2, 0, 0x0002, 2, 0},
    {"exponent -3", -3, 0, 0xFFFD, -3, 0},
    {"exponent 0", 0, 0, 0x0000, 0, 0},
    {"exponent 5", 5, 0, 0x0005, 5, 0},
    {"root two", 0, std::sqrt(2.0), 0x4000, 0, std::exp2(512 / 1024.0)},
    {"three quarters: L = -425", 0, 0.75, 0xB51F, -1, std::exp2(-425 / 1024.0)},
    // A factor that is a power of two comes back as the exponent alone.
    {"factor 4", 0, 4.0, 0x0002, 2, 0},
};

TEST(ZoomCode, EncodesAndDecodes) {
  for (const ZoomCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeZoomCode(c.exponent, c.factor), c.code);
    const ZoomState decoded = DecodeZoomCode(c.code);
    EXPECT_EQ(decoded.exponent, c.decodedExponent);
    EXPECT_DOUBLE_EQ(decoded.factor, c.decodedFactor);
  }
}

TEST(ZoomCode, EveryExponentOfTheZoomRangeComesBack) {
  for (int e = -3; e <= 5; ++e) {
    const ZoomState z = DecodeZoomCode(EncodeZoomCode(e, 0));
    EXPECT_EQ(z.exponent, e);
    EXPECT_EQ(z.factor, 0);
  }
}

TEST(ZoomCode, FactorsAndTheirSplit) {
  EXPECT_DOUBLE_EQ(ZoomCodeToFactor(0xB51F), std::exp2(-425 / 1024.0));
  EXPECT_DOUBLE_EQ(GetZoomFactor(-2, 0), 0.25);
  EXPECT_DOUBLE_EQ(GetZoomFactor(-2, 1.5), 1.5);
  const ZoomState split = SplitZoomFactor(1.5);
  EXPECT_EQ(split.exponent, 0);
  EXPECT_EQ(split.factor, 1.5);
  EXPECT_EQ(SplitZoomFactor(0.125).factor, 0);
  EXPECT_EQ(SplitZoomFactor(0.125).exponent, -3);
  // Below 1/1024 nothing is left of 1024 x the factor.
  EXPECT_EQ(SplitZoomFactor(1.0 / 4096).exponent, -11);
  // The extremes of the code stay finite and defined.
  EXPECT_TRUE(std::isfinite(ZoomCodeToFactor(0x7FFF)));
  EXPECT_GT(ZoomCodeToFactor(0xFFFF), 0);
  // No logarithm for these: the exponent is kept.
  EXPECT_EQ(EncodeZoomCode(3, -1.0), 3);
  EXPECT_EQ(EncodeZoomCode(3, NAN), 3);
}

}  // namespace
