#include "RawValues.h"
#include "geometry/Mapper.h"

#include <gtest/gtest.h>

namespace {

TEST(MapperTest, BaseDeviceRoundingHalvesTowardZero) {
  const CMapper mapper;
  struct Case {
    std::int32_t raw;
    int device;
  } cases[] = {
      {0x8000, 0}, {0x18000, 1}, {-0x8000, 0}, {-0x8001, -1}, {-0x10000, -1}, {0x8001, 1}, {0x17FFF, 1}, {-0x18000, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mapper.ToDeviceLength(Raw(c.raw)), c.device) << c.raw;
    EXPECT_EQ(mapper.ToDevicePoint(LongPoint(Raw(c.raw), Raw(-c.raw))), CPoint(c.device, -c.device)) << c.raw;
  }
  EXPECT_EQ(mapper.ToDevicePoint(LongPoint::FromRaw(0x8000, 0x18000)), CPoint(0, 1));
  EXPECT_EQ(mapper.ToDevicePoint(LongPoint::FromRaw(-0x8000, -0x8001)), CPoint(0, -1));
  EXPECT_EQ(mapper.ToDeviceRect(LongRect(Raw(0x8000), Raw(-0x8001), Raw(0x18000), Raw(-0x10000))), CRect(0, -1, 1, -1));
}

TEST(MapperTest, BaseFromDeviceKeepsOnlyTheLowSixteenBits) {
  const CMapper mapper;
  EXPECT_EQ(mapper.FromDeviceLength(3), Fixed(3));
  EXPECT_EQ(mapper.FromDeviceLength(-2), Fixed(-2));
  EXPECT_EQ(mapper.FromDevicePoint(POINT{0x10001, -1}), LongPoint(Fixed(1), Fixed(-1)));
  EXPECT_EQ(mapper.FromDeviceRect(RECT{1, 2, 3, 4}), LongRect(Fixed(1), Fixed(2), Fixed(3), Fixed(4)));
}

TEST(MapperTest, PenWidthCodes) {
  const CMapper mapper;
  struct Case {
    int code;
    std::int32_t fixedRaw;
    int pixels;
  } cases[] = {
      {129, 15729, 1}, {161, 0x8000, 1}, {193, 0xC000, 1}, {3, 0x30000, 3}, {33, 0x10000, 1}, {0, 0, 1}, {31, 0x1F0000, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mapper.PenWidthToFixed(c.code).Raw(), c.fixedRaw) << c.code;
    EXPECT_EQ(mapper.PenWidthToPixels(c.code), c.pixels) << c.code;
  }
}

TEST(MapperTest, BaseScalesNothing) {
  const CMapper mapper;
  EXPECT_EQ(mapper.ScaleFixed(Raw(-12345)), Raw(-12345));
  EXPECT_EQ(mapper.ScaleInt(-7), -7);
  EXPECT_EQ(mapper.ScaleLineWeight(2.5f), 2.5f);
  EXPECT_EQ(mapper.UnitsToFixed(1.5), Raw(0x18000));
  // Adds a half and truncates toward zero, so negative halves move up.
  EXPECT_EQ(mapper.UnitsToFixed(-1.0 / 65536 * 1.5), Raw(-1));
}

TEST(MapperTest, FactorMapperSubtractsTheOriginAndTruncates) {
  const CFactorMapper mapper(2.0, LongPoint(Fixed(10), Fixed(10)));
  EXPECT_EQ(mapper.ToDevicePoint(LongPoint(Fixed(10), Fixed(10))), CPoint(0, 0));
  EXPECT_EQ(mapper.ToDevicePoint(LongPoint(Fixed(11.7), Fixed(10))), CPoint(3, 0));
  EXPECT_EQ(mapper.ToDevicePoint(LongPoint(Fixed(8.7), Fixed(9))), CPoint(-2, -2));
  EXPECT_EQ(mapper.FromDevicePoint(POINT{3, 0}), LongPoint(Fixed(11.5), Fixed(10)));
  EXPECT_EQ(mapper.ScaleInt(3), 6);
  EXPECT_EQ(mapper.PenWidthToPixels(3), 6);
  EXPECT_EQ(mapper.PenWidthToPixels(129), 1);  // 0.48 pixel still draws
}

TEST(MapperTest, FactorMapperRectanglesMapCornersWithoutNormalising) {
  const CFactorMapper mapper(-1.0, LongPoint());
  const CRect r = mapper.ToDeviceRect(LongRect(Fixed(1), Fixed(2), Fixed(5), Fixed(6)));
  EXPECT_EQ(r, CRect(-1, -2, -5, -6));
  EXPECT_EQ(mapper.FromDeviceRect(RECT{-1, -2, -5, -6}), LongRect(Fixed(1), Fixed(2), Fixed(5), Fixed(6)));
}

TEST(MapperTest, FactorMapperScaleFixedAddsAHalfAndTruncates) {
  EXPECT_EQ(CFactorMapper(1.0, LongPoint()).ScaleFixed(Raw(-0x18000)).Raw(), -98303);
  EXPECT_EQ(CFactorMapper(1.0, LongPoint()).ScaleFixed(Raw(0x18000)).Raw(), 0x18000);
  EXPECT_EQ(CFactorMapper(0.5, LongPoint()).ScaleFixed(Raw(3)).Raw(), 2);
}

TEST(MapperTest, FactorMapperReportsTheBaseClass) {
  const CFactorMapper factor(1.0, LongPoint());
  const CMapper& asBase = factor;
  EXPECT_EQ(asBase.GetRuntimeClass(), RUNTIME_CLASS(CMapper));
  EXPECT_TRUE(asBase.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_EQ(RUNTIME_CLASS(CMapper)->m_wSchema, 0xFFFFu);
  EXPECT_EQ(RUNTIME_CLASS(CMapper)->CreateObject(), nullptr);
}

}  // namespace
