#include <gtest/gtest.h>

#include "UnitTestSupport.h"

namespace {

constexpr double kFails = -99999;  // expected value of a text that must not be read

struct LengthCase {
  SHORT unitCode;
  int scaleIndex;
  const char* text;
  double value;  // display value, or kFails
};

const LengthCase kLengthCases[] = {
    // Feet and fractional inches: below scale index 10 a bare number is inches.
    {0x404, 0, "5' 6-1/2\"", 66.5},
    {0x404, 0, "5 6 1/2", 66.5},
    {0x404, 0, "5'6 1/2\"", 66.5},
    {0x404, 0, "66.5", 66.5},
    {0x404, 0, "6", 6},
    {0x404, 9, "6", 6},
    {0x404, 10, "6", 72},
    {0x404, 0, "1/2", 0.5},
    {0x404, 0, "5'", 60},
    {0x404, 0, "1 FT 6 IN", 18},
    {0x404, 0, "  2\x92 3\x94", 27},
    {0x404, 0, "-5' 6\"", -66},
    {0x404, 0, "\xD0" "3/4", -0.75},
    {0x404, 0, "1 m", 39.37},
    {0x404, 0, "3/0", kFails},
    {0x404, 0, "5' x", kFails},
    {0x404, 0, "1/2/3", kFails},
    {0x404, 0, "99999999999 1/2", kFails},  // whole inches beyond 32 bits
    {0x404, 12, "99999999999'", 99999999999.0 * 12},  // too many feet for the fractional reader
    // Fractional inches
    {0x403, 0, "3/4", 0.75},
    {0x403, 0, "1-1/2\"", 1.5},
    {0x403, 0, "1 / 2", 0.5},
    {0x403, 0, "2'", 24},
    {0x403, 0, "1.25", 1.25},
    // Feet and decimal inches
    {0x4001, 0, "5 6", 66},
    {0x4001, 0, "5' 6.5\"", 66.5},
    {0x4001, 0, "30.5", 30.5},
    {0x4001, 12, "2.5", 30},
    {0x4001, 12, "6.50\"", 6.5},  // the formatter's text below a foot, read back as inches
    {0x4001, 12, "0.00\"", 0},
    {0x4001, 0, "1' 1/2\"", 12.5},  // through the fractional reader
    {0x4001, 0, "5 6 7", kFails},
    // Decimal inches
    {0x4000, 0, "1.5\"", 1.5},
    {0x4000, 0, ".5", 0.5},
    {0x4000, 0, "5.", 5},
    {0x4000, 0, "2' 3", 27},
    {0x4000, 0, "100 cm", 39.37},
    {0x4000, 0, ".", kFails},
    // Decimal feet
    {0x4002, 0, "1.5", 1.5},
    {0x4002, 0, "1.5'", 1.5},
    {0x4002, 0, "1' 6\"", 1.5},
    {0x4002, 0, "6\"", 0.5},
    // Metric kinds, with the inch fallbacks
    {0, 0, "25.4", 25.4},
    {0, 0, "1\"", 25.4},
    {0, 0, "2 cm", 20},
    {0, 0, "-3mm", -3},
    {0, 0, "1 m", 1000},
    {0, 0, "1 DM", 100},
    {0, 0, "2 cm x", 20},  // nothing behind a "cm" is looked at
    {0, 0, "1 m x", kFails},
    {0, 0, "x", kFails},
    {1, 0, "15 mm", 1.5},
    {1, 0, "1\"", 2.54},
    {3, 0, "250 cm", 2.5},
    {3, 0, "1' ", 0.3048},
    // A lone minus sign reads zero.
    {0x404, 0, "-", 0},
    {0x4000, 0, "-", 0},
    {0, 0, "-", 0},
};

void CheckLengthCases() {
  for (const LengthCase& c : kLengthCases) {
    CDimUnit unit = MakeUnit(c.unitCode, 2, 0, 0, c.scaleIndex);
    double value = 0;
    bool ok = unit.ParseLength(c.text, value);
    if (c.value == kFails) {
      EXPECT_FALSE(ok) << "\"" << c.text << "\" in unit 0x" << std::hex << c.unitCode << " gave "
                       << value;
    } else {
      EXPECT_TRUE(ok) << "\"" << c.text << "\" in unit 0x" << std::hex << c.unitCode;
      EXPECT_NEAR(value, c.value, 1e-9) << "\"" << c.text << "\" in unit 0x" << std::hex
                                        << c.unitCode;
    }
  }
}

TEST(DimUnitParse, Lengths) { CheckLengthCases(); }

TEST(DimUnitParse, ExactValuesOfTheIssueCases) {
  double value = 0;
  CDimUnit feet = MakeUnit(0x404);
  ASSERT_TRUE(feet.ParseLength("1 m", value));
  EXPECT_DOUBLE_EQ(value, 39.37);
  CDimUnit millimetres = MakeUnit(0);
  ASSERT_TRUE(millimetres.ParseLength("1\"", value));
  EXPECT_DOUBLE_EQ(value, 25.4);
}

TEST(DimUnitParse, EmptyTextLeavesTheOutputAlone) {
  CDimUnit unit = MakeUnit(0x404);
  double value = 12.5;
  EXPECT_FALSE(unit.ParseLength("", value));
  EXPECT_EQ(value, 12.5);
  Fixed angle = Fixed::FromRaw(0x123456);
  EXPECT_FALSE(unit.ParseAngle("", angle));
  EXPECT_EQ(Raw(angle), 0x123456);
}

struct AngleCase {
  const char* text;
  bool ok;
  LONG angle;
};

constexpr LONG kUnchanged = 0x7777;  // the angle handed in

const AngleCase kAngleCases[] = {
    {"30\xB0" "15'", true, 0x1E4000},
    {"30 15", true, 0x1E4000},
    {"30d 15m", true, 0x1E4000},
    {"15'", true, 0x4000},
    {"370", true, 0xA0000},
    {"-10 30", true, -688128},
    {".5D", true, 0x8000},
    {".5d", true, 0x8000},
    {"0 0 36", true, 655},  // 0.01 degree, truncated
    {"1\x94", true, 18},    // a second through the typographic mark
    {" 45.5 ", true, 0x2D8000},
    {"-", true, 0},
    {"10' 5\xB0", false, kUnchanged},
    {"1 2 3'", false, kUnchanged},  // a minute mark once the seconds are current
    // Text behind the numbers fails, with the angle of what was read.
    {"1\" 2'", false, 18},
    {"1 2 3 4", false, 67775},
    {"30 x", false, 0x1E0000},
    {".", false, 0},
};

void CheckAngleCases() {
  CDimUnit unit = MakeUnit(0x4000);
  for (const AngleCase& c : kAngleCases) {
    Fixed angle = Fixed::FromRaw(kUnchanged);
    bool ok = unit.ParseAngle(c.text, angle);
    EXPECT_EQ(ok, c.ok) << "\"" << c.text << "\"";
    EXPECT_EQ(Raw(angle), c.angle) << "\"" << c.text << "\"";
  }
}

TEST(DimUnitParse, Angles) { CheckAngleCases(); }

TEST(DimUnitParse, HugeNumbersNeverBreakTheReaders) {
  std::string digits(400, '9');
  CDimUnit unit = MakeUnit(0x404);
  double value = 0;
  EXPECT_TRUE(unit.ParseLength(("0." + digits).c_str(), value));
  EXPECT_NEAR(value, 1, 1e-9);
  Fixed angle = Fixed::FromRaw(5);
  EXPECT_FALSE(unit.ParseAngle(digits.c_str(), angle));
  EXPECT_EQ(Raw(angle), 5);
  EXPECT_TRUE(unit.ParseAngle("99999999999", angle));
  EXPECT_EQ(Raw(angle), 279 << 16);  // 99999999999 = 277777777 x 360 + 279
}

TEST(DimUnitParse, DecimalCommaLocaleChangesNothing) {
  DecimalCommaLocale locale;
  ASSERT_TRUE(locale.active()) << "the de_DE.UTF-8 locale is missing (scripts/setup builds it)";
  CheckLengthCases();
  CheckAngleCases();
  // A comma is never a decimal separator.
  double value = 0;
  EXPECT_FALSE(MakeUnit(0x4000).ParseLength("1,5", value));
}

}  // namespace
