/*
 * Checks how CDimUnit turns numbers into text and into Fixed lengths, and how the document
 * functions drive it. Rows of two shared tables supply settings and a value, MakeUnit builds a
 * unit from them, a Format method makes the text, and the row holds the exact characters expected.
 * The same two tables run again under a decimal comma locale, so a new row is tested both ways.
 * Further tests cover conversion through scale ratios, what Set and SetFor replace or keep, and
 * the way from document settings to text and back.
 */
#include <gtest/gtest.h>

#include <climits>

#include "UnitTestSupport.h"

namespace {

struct FormatLengthCase {
  SHORT unitCode;
  // Decimal places for the decimal kinds. For the fractional kinds the rows use 0 to drop
  // fractions and 2 to allow them down to 1/64.
  SHORT places;
  double value;  // display value
  bool noUnits;
  const char* text;
};

// Fractional kinds round to whole sixty-fourths before feet and inches are split, so a carry can
// run through both: 23.6 without fractions is 23 and 38/64, which rounds to 24 and shows as 2'.
// With fractions, 1/128 is half a sixty-fourth and rounds up to 1/64. Zero parts are left out, but
// a plain zero still needs its 0".
const FormatLengthCase kFormatLengthCases[] = {
    // Feet and fractional inches
    {0x404, 2, 66.5, false, "5' 6-1/2\""},
    {0x404, 2, 12, false, "1'"},
    {0x404, 2, 0, false, "0\""},
    {0x404, 2, 1.0 / 128, false, "1/64\""},
    {0x404, 2, 0.75, false, "3/4\""},
    {0x404, 2, 6.5, false, "6-1/2\""},
    {0x404, 2, 7, false, "7\""},
    {0x404, 2, 12.25, false, "1' 1/4\""},
    {0x404, 2, 40, false, "3' 4\""},
    {0x404, 2, 40, true, "3' 4"},
    {0x404, 2, 11.996, false, "1'"},  // 64 sixty-fourths carry into the next inch
    {0x404, 2, -66.5, false, "-5' 6-1/2\""},
    {0x404, 0, 5.5, false, "6\""},  // without fractions 32/64 round up
    {0x404, 0, 5.49, false, "5\""},
    {0x404, 0, 23.6, false, "2'"},
    // Fractional inches
    {0x403, 2, 0, false, "0\""},
    {0x403, 2, 0.25, false, "1/4\""},
    {0x403, 2, 13.5, false, "13-1/2\""},
    {0x403, 2, -0.25, false, "-1/4\""},
    {0x403, 0, 13.5, false, "14\""},
    // Feet and decimal inches
    {0x4001, 2, 11.996, false, "1' 0.00\""},  // within half a last place of a foot
    {0x4001, 2, 11.994, false, "11.99\""},
    {0x4001, 2, 30.5, false, "2' 6.50\""},
    {0x4001, 2, 30.5, true, "2' 6.50"},
    {0x4001, 2, -30.5, false, "-2' 6.50\""},
    // Decimal kinds
    {0x4000, 2, 0.5, false, "0.50\""},
    {0x4000, 3, -1.25, false, "-1.250\""},
    {0x4002, 2, 1.5, false, "1.50'"},
    {0, 2, 2.5, false, "2.50 mm"},
    {0, 2, 2.5, true, "2.50"},
    {1, 1, 12.26, false, "12.3 cm"},
    {2, 0, 3, false, "3 dm"},
    {3, 3, 1.2346, false, "1.235 m"},
};

TEST(DimUnitFormat, Lengths) {
  for (const FormatLengthCase& c : kFormatLengthCases) {
    CDimUnit unit = MakeUnit(c.unitCode, c.places);
    EXPECT_STREQ(unit.FormatValue(c.value, c.noUnits), c.text)
        << "unit 0x" << std::hex << c.unitCode << std::dec << ", places " << c.places << ", "
        << c.value << (c.noUnits ? ", no units" : "");
  }
}

// FormatLength divides by the unit's factor first, where FormatValue takes a display value. At 72
// units an inch, 36 is 0.50"; for 0x403 the factor is 1.125 for each sixty-fourth, so 36 / 1.125 =
// 32 sixty-fourths, or 1/2". For millimetres 28 / 2.8 = 10.
TEST(DimUnitFormat, FormatLengthTakesInternalValues) {
  CDimUnit inches = MakeUnit(0x4000);
  EXPECT_STREQ(inches.FormatLength(36, false), "0.50\"");
  CDimUnit fractional = MakeUnit(0x403);
  EXPECT_STREQ(fractional.FormatLength(36, false), "1/2\"");
  CDimUnit millimetres = MakeUnit(0);
  EXPECT_STREQ(millimetres.FormatLength(28, false), "10.00 mm");
}

TEST(DimUnitFormat, HiddenMetricUnitsDropOnlyMetricMarks) {
  CDimUnit unit;
  unit.Set(0, true, 2, 72, 0, 0);
  EXPECT_STREQ(unit.FormatValue(2.5, false), "2.50");
  // SetFor keeps the hide flag set above, so the inch mark appearing here shows that the flag is
  // ignored for inch kinds.
  unit.SetFor(0x4000, 72);
  EXPECT_STREQ(unit.FormatValue(2.5, false), "2.50\"");
}

struct AreaCase {
  SHORT unitCode;
  double squareDisplayUnits;  // the area in square display units before the factor
  const char* text;
};

// The kinds with feet and inches change to square feet from 144 square inches on: 143 stays in
// inches, 144 reads 1.00 and 288 reads 2.00 ft. Plain inch kinds never change over, as the row
// with 200 shows.
TEST(DimUnitFormat, Areas) {
  // The internal area is square document units: at resolution 72 a square inch is 72 x 72.
  const AreaCase cases[] = {
      {0x404, 100 * 72.0 * 72, "100.00 in\xB2"},
      {0x404, 288 * 72.0 * 72, "2.00 ft\xB2"},
      {0x4001, 143 * 72.0 * 72, "143.00 in\xB2"},
      {0x4001, 144 * 72.0 * 72, "1.00 ft\xB2"},
      {0x4000, 200 * 72.0 * 72, "200.00 in\xB2"},
      {0x403, 2.5 * 72.0 * 72, "2.50 in\xB2"},
      {0x4002, 3 * 864.0 * 864, "3.00 ft\xB2"},
      {0, 4 * 2.8 * 2.8, "4.00 mm\xB2"},
      {3, 1.5 * 2800.0 * 2800, "1.50 m\xB2"},
  };
  for (const AreaCase& c : cases) {
    CDimUnit unit = MakeUnit(c.unitCode);
    EXPECT_STREQ(unit.FormatArea(c.squareDisplayUnits), c.text)
        << "unit 0x" << std::hex << c.unitCode;
  }
  // Hiding metric marks applies to lengths only.
  CDimUnit hidden;
  hidden.Set(0, true, 2, 72, 0, 0);
  EXPECT_STREQ(hidden.FormatArea(4 * 2.8 * 2.8), "4.00 mm\xB2");
}

// Raw Fixed degrees of d degrees, m minutes and s seconds, rounded to the nearest raw unit.
LONG Degrees(double d, double m = 0, double s = 0) {
  double raw = (d + m / 60 + s / 3600) * 65536;
  // The cast cuts toward zero, so the half is added away from zero. 29 minutes 30 seconds is
  // 32221.87 raw and must become 32222; a negative angle gets the same magnitude.
  return static_cast<LONG>(raw < 0 ? raw - 0.5 : raw + 0.5);
}

struct FormatAngleCase {
  // 0 gives decimal degrees, 1 degrees and minutes, 2 adds seconds. A negative number is the count
  // of parts in a full circle: with -400, 90 degrees reads 100. The unknown 3 gives an empty text.
  SHORT angularUnits;
  SHORT anglePlaces;
  // Overrides anglePlaces: 7.25 degrees with two places then reads 7.
  bool noPlaces;
  LONG angle;
  const char* text;
};

// Rounding happens at the smallest part shown and carries upward: 359 degrees 59' 40" rounds to
// 360, which wraps to 0. A negative angle that rounds to zero loses its minus. Degrees are padded
// to three characters, sign included, and minutes and seconds to two.
const FormatAngleCase kFormatAngleCases[] = {
    {1, 0, false, Degrees(10, 29, 30), " 10\xB0 30'"},
    {1, 0, false, Degrees(359, 59, 40), "  0\xB0  0'"},
    {1, 0, false, Degrees(45, 7, 29), " 45\xB0  7'"},
    {2, 0, false, Degrees(10, 29, 30), " 10\xB0 29' 30\""},
    // Negative angles show their magnitude behind a minus.
    {1, 0, false, -Degrees(30, 30), "-30\xB0 30'"},
    {2, 0, false, -Degrees(0, 29, 30), " -0\xB0 29' 30\""},
    {2, 0, false, -Degrees(5, 0, 1), " -5\xB0  0'  1\""},
    {1, 0, false, -Degrees(0, 0, 10), "  0\xB0  0'"},
    {0, 2, false, Degrees(45.5), "45.50\xB0"},
    {0, 2, true, Degrees(7.25), "  7\xB0"},
    {-400, 0, false, Degrees(90), "100"},
    {-400, 2, false, Degrees(90), "100.00"},
    {-400, 2, true, Degrees(45), "50"},
    {-100, 1, false, Degrees(36), "10.0"},
    {3, 0, false, Degrees(10), ""},
};

TEST(DimUnitFormat, Angles) {
  for (const FormatAngleCase& c : kFormatAngleCases) {
    CDimUnit unit = MakeUnit(0x4000, 2, c.angularUnits, c.anglePlaces);
    EXPECT_STREQ(unit.FormatAngle(Fixed::FromRaw(c.angle), c.noPlaces), c.text)
        << "units " << c.angularUnits << ", places " << c.anglePlaces << ", raw " << c.angle;
  }
}

// The compact form drops zero parts at either end but keeps zero minutes between degrees and
// seconds, and an angle of zero still shows its degrees. Without degrees the text keeps a leading
// space.
TEST(DimUnitFormat, CompactDegreesMinutesSeconds) {
  const struct {
    LONG angle;
    const char* text;
  } cases[] = {
      {Degrees(0.5), " 30'"},
      {0, "0\xB0"},
      {Degrees(30, 15), "30\xB0 15'"},
      {Degrees(10, 0, 5), "10\xB0 0' 5\""},
      {Degrees(0, 0, 5), " 5\""},
      {-Degrees(30, 15), "-30\xB0 15'"},
  };
  CDimUnit unit = MakeUnit(0x4000);
  for (const auto& c : cases)
    EXPECT_STREQ(unit.FormatAngleDMS(Fixed::FromRaw(c.angle)), c.text) << c.angle;
}

TEST(DimUnitConvert, ValueToFixedAddsHalfThenTruncates) {
  CDimUnit unit = MakeUnit(0x4000);
  const LongRatio oneToOne{1, 1};
  EXPECT_EQ(Raw(unit.ValueToFixed(oneToOne, 0.5)), 0x00240000);
  // The half is added for negative values too: -0.5 inch is -2359296 raw, plus 0.5 is -2359295.5,
  // and truncation leaves -2359295, one raw unit short of the mirrored positive result.
  EXPECT_EQ(Raw(unit.ValueToFixed(oneToOne, -0.5)), -2359295);
  // At a quarter inch to the foot a 4-foot length is one inch of paper.
  CDimUnit feet = MakeUnit(0x404);
  EXPECT_EQ(Raw(feet.ValueToFixed(LongRatio{1, 48}, 48)), 72 << 16);
  EXPECT_DOUBLE_EQ(feet.FixedToValue(LongRatio{1, 48}, Fixed::FromRaw(72 << 16)), 48);
  CDimUnit millimetres = MakeUnit(0);
  EXPECT_DOUBLE_EQ(millimetres.FixedToValue(LongRatio{1, 1}, Fixed::FromRaw(28 << 16)), 10);
  EXPECT_EQ(Raw(millimetres.ValueToFixed(LongRatio{1, 1}, 10)), 28 << 16);
}

TEST(DimUnitConvert, ValuesBeyondTheFixedRangeSaturate) {
  CDimUnit unit = MakeUnit(0x4000);
  EXPECT_EQ(Raw(unit.ValueToFixed(LongRatio{1, 1}, 1e12)), INT32_MAX);
  EXPECT_EQ(Raw(unit.ValueToFixed(LongRatio{1, 1}, -1e12)), INT32_MIN);
  // A ratio with a zero denominator must not divide; a positive value saturates as if it were too
  // large.
  EXPECT_EQ(Raw(unit.ValueToFixed(LongRatio{1, 0}, 1)), INT32_MAX);
}

// The factor is internal units per display unit, or per sixty-fourth for the fractional kinds: 72
// / 64 = 1.125 and 96 / 64 = 1.5. The centimetre row at resolution 96 still has 28, ten times the
// millimetre factor at 72, so the metric factor does not follow the resolution.
TEST(DimUnitSet, UnitCodesAndFactors) {
  const struct {
    SHORT code;
    int resolution;
    int kind;
    double factor;
    SHORT denominator;
  } cases[] = {
      {0, 72, CDimUnit::kMillimetres, 2.8, 1},
      {1, 96, CDimUnit::kCentimetres, 28, 1},
      {2, 72, CDimUnit::kDecimetres, 280, 1},
      {3, 72, CDimUnit::kMetres, 2800, 1},
      {0x4000, 72, CDimUnit::kDecimalInches, 72, 1},
      {0x4001, 96, CDimUnit::kFeetDecimalInches, 96, 1},
      {0x4002, 72, CDimUnit::kDecimalFeet, 864, 1},
      {0x4002, 96, CDimUnit::kDecimalFeet, 960, 1},
      {0x403, 72, CDimUnit::kFractionalInches, 1.125, 64},
      {0x404, 96, CDimUnit::kFeetFractionalInches, 1.5, 64},
  };
  for (const auto& c : cases) {
    // A fresh unit for each row: a code that Set does not know would otherwise leave the previous
    // row's kind in place.
    CDimUnit unit;
    unit.Set(c.code, false, 2, c.resolution, 0, 0);
    EXPECT_EQ(unit.m_kind, c.kind) << std::hex << c.code;
    EXPECT_DOUBLE_EQ(unit.m_factor, c.factor) << std::hex << c.code;
    EXPECT_EQ(unit.m_denominator, c.denominator) << std::hex << c.code;
  }
  EXPECT_TRUE(CDimUnit::IsEnglishUnitCode(0x403));
  EXPECT_TRUE(CDimUnit::IsEnglishUnitCode(0x4002));
  EXPECT_FALSE(CDimUnit::IsEnglishUnitCode(3));
}

TEST(DimUnitSet, UnknownCodeKeepsTheUnitButStoresTheSettings) {
  CDimUnit unit;
  unit.Set(0x404, false, 2, 72, 1, 0);
  // 7 is no unit code, so kind, factor and denominator stay as a group. The new resolution is not
  // applied either, or the factor would become 96 / 64 = 1.5.
  unit.Set(7, true, 3, 96, 2, 4);
  EXPECT_EQ(unit.m_kind, CDimUnit::kFeetFractionalInches);
  EXPECT_DOUBLE_EQ(unit.m_factor, 1.125);
  EXPECT_EQ(unit.m_denominator, 64);
  EXPECT_TRUE(unit.m_hideMetricUnits);
  EXPECT_EQ(unit.m_places, 3);
  EXPECT_EQ(unit.m_angularUnits, 2);
  EXPECT_EQ(unit.m_anglePlaces, 4);
  // SetFor changes the unit and keeps the settings.
  unit.SetFor(1, 72);
  EXPECT_EQ(unit.m_kind, CDimUnit::kCentimetres);
  EXPECT_EQ(unit.m_denominator, 1);
  EXPECT_TRUE(unit.m_hideMetricUnits);
  EXPECT_EQ(unit.m_places, 3);
  EXPECT_EQ(unit.m_anglePlaces, 4);
}

TEST(DimUnitFormat, DecimalCommaLocaleChangesNothing) {
  DecimalCommaLocale locale;
  // Without the locale the loops below would pass and prove nothing, so the test stops here
  // instead.
  ASSERT_TRUE(locale.active()) << "the de_DE.UTF-8 locale is missing (scripts/setup builds it)";
  for (const FormatLengthCase& c : kFormatLengthCases) {
    CDimUnit unit = MakeUnit(c.unitCode, c.places);
    EXPECT_STREQ(unit.FormatValue(c.value, c.noUnits), c.text) << c.value;
  }
  for (const FormatAngleCase& c : kFormatAngleCases) {
    CDimUnit unit = MakeUnit(0x4000, 2, c.angularUnits, c.anglePlaces);
    EXPECT_STREQ(unit.FormatAngle(Fixed::FromRaw(c.angle), c.noPlaces), c.text) << c.angle;
  }
  EXPECT_STREQ(MakeUnit(0x404).FormatArea(100 * 72.0 * 72), "100.00 in\xB2");
}

TEST(UnitsDocument, FormatterFollowsTheDocument) {
  FakeUnitsDocument doc;
  doc.unitCode = CDimUnit::kUnitFeetFractionalInches;
  doc.scaleIndex = 12;
  doc.scaleDenominator = 48;
  CDimUnit unit;
  ApplyDocumentUnits(unit, doc);
  EXPECT_EQ(unit.m_kind, CDimUnit::kFeetFractionalInches);
  EXPECT_EQ(unit.m_scaleIndex, 12);
  // The places were not set above; they come from the defaults of the fake document.
  EXPECT_EQ(unit.m_places, 2);
  EXPECT_EQ(unit.m_anglePlaces, 1);
  // One inch of paper at a quarter inch to the foot.
  EXPECT_STREQ(FormatDocumentLength(unit, doc, Fixed::FromRaw(72 << 16), false), "4'");
  // 75 units on paper are 75 / 72 x 48 = 50 inches, which is 4' 2".
  EXPECT_STREQ(FormatDocumentLength(unit, doc, Fixed::FromRaw(75 << 16), false), "4' 2\"");

  Fixed length = Fixed::FromRaw(0);
  ASSERT_TRUE(ParseDocumentLength(unit, doc, "4' 2\"", length));
  EXPECT_EQ(Raw(length), 75 << 16);
  // From scale index 10 on a bare number is feet.
  ASSERT_TRUE(ParseDocumentLength(unit, doc, "6", length));
  // 6 feet are 72 inches, divided by 48 is 1.5 inches of paper, or 108 units. The failed read
  // below must leave this value in place.
  EXPECT_EQ(Raw(length), 108 << 16);
  EXPECT_FALSE(ParseDocumentLength(unit, doc, "3/0", length));
  EXPECT_EQ(Raw(length), 108 << 16);

  doc.unitCode = CDimUnit::kUnitCentimetres;
  doc.hideMetricUnits = true;
  doc.scaleDenominator = 1;
  // The formatter holds its own copy of the settings, so they have to be applied again after the
  // document changes.
  ApplyDocumentUnits(unit, doc);
  EXPECT_STREQ(FormatDocumentLength(unit, doc, Fixed::FromRaw(28 << 16), false), "1.00");
}

}  // namespace
