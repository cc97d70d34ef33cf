// Lengths in real units, the base class's measures, and the information strings read as
// numbers and matched against criteria.

#include <gtest/gtest.h>

#include <climits>

#include "dimensions/KVDimStr.h"
#include "shapes/ShapeMeasures.h"
#include "shapes/TestShapes.h"
#include "support/CodePageGuard.h"

namespace {

// Checks how stored lengths become real ones under a drawing scale, what the base class measures
// for a turned shape, and how information strings are read as numbers or matched against criteria.
// A length is multiplied by the scale's denominator and divided by its numerator, so kFullSize
// leaves it unchanged. The two string queries number the fields differently: 9 to 13 for numbers,
// 1 to 5 for criteria.
constexpr LongRatio kFullSize{1, 1};

TEST(ShapeMeasures, LengthsAreScaledByDenominatorOverNumerator) {
  EXPECT_DOUBLE_EQ(FixedToUnits(LongRatio{1, 4}, Fixed(1)), 4.0);
  EXPECT_DOUBLE_EQ(FixedToUnits(LongRatio{48, 1}, Fixed(12)), 0.25);
  EXPECT_DOUBLE_EQ(FixedToUnits(kFullSize, Fixed::FromRaw(-0x8000)), -0.5);
  double x = 0, y = 0;
  PointToUnits(LongRatio{2, 1}, Pt(3, -8), x, y);
  EXPECT_DOUBLE_EQ(x, 1.5);
  EXPECT_DOUBLE_EQ(y, -4.0);
}

TEST(ShapeMeasures, ARotatedBoxMeasuresItselfAndItsExtentTheBoundingBox) {
  CTestPolygon box({Pt(0, 0), Pt(100, 0), Pt(100, 50), Pt(0, 50)}, true);
  EXPECT_DOUBLE_EQ(box.GetWidth(kFullSize), 100.0);
  box.Rotate(Fixed(30), CKVShape::pivotExtentCentre, LongPoint());
  box.SetAreaLabel(new CKVArea(true, nullptr));  // the measured copy's label copy must go too

  EXPECT_NEAR(box.GetWidth(kFullSize), 100.0, 0.01);
  EXPECT_NEAR(box.GetHeight(kFullSize), 50.0, 0.01);
  EXPECT_NEAR(box.GetLength(kFullSize), 100.0, 0.01);
  EXPECT_DOUBLE_EQ(box.GetPerimeter(kFullSize), box.GetLength(kFullSize));
  // Width and height above are measured on a copy turned back by 30 degrees. The extent stays the
  // box about the turned shape: 100 cos 30 + 50 sin 30 = 111.603 wide and 100 sin 30 + 50 cos 30 =
  // 93.301 high.
  EXPECT_NEAR(box.GetExtentWidth(kFullSize), 111.603, 0.001);
  EXPECT_NEAR(box.GetExtentHeight(kFullSize), 93.301, 0.001);
  EXPECT_NEAR(box.GetHeight(LongRatio{1, 2}), 100.0, 0.02);
  EXPECT_EQ(box.GetRotation(), Fixed(30));  // the shape itself stays turned
  box.DestroyAreaLabel();

  EXPECT_FALSE(box.CanHaveArea());
  EXPECT_EQ(box.GetAreaValue(kFullSize), 0.0);
}

TEST(ShapeMeasures, FieldNumbersAreThePlainNumbersOfTheStrings) {
  struct Case {
    const char* text;
    SHORT code;
    int number;
  };
  // Leading blanks are skipped and a later blank ends the number, but the letter in 42a or a minus
  // sign makes the result 0. Larger values stop at INT_MAX. Codes 8 and 14 lie just outside the
  // range and give 0.
  const Case cases[] = {
      {"  42 7", 9, 42},        {"42a", 9, 0},    {"", 9, 0},   {"123", 8, 0},
      {"123", 14, 0},           {"-5", 9, 0},     {"   ", 9, 0}, {"0012", 9, 12},
      {"99999999999", 9, INT_MAX}, {"2147483647", 9, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CKVShape shape;
    shape.SetInfoFields(c.text, "", "", "", "");
    EXPECT_EQ(shape.GetFieldNumber(c.code), c.number) << c.code;
  }
  CKVShape fifth;
  fifth.SetInfoFields("1", "2", "3", "4", "5");
  EXPECT_EQ(fifth.GetFieldNumber(13), 5);
  EXPECT_EQ(fifth.GetFieldNumber(11), 3);
}

TEST(ShapeMeasures, CriteriaCompareTheNamedStringsWithoutCase) {
  CKVShape shape;
  shape.SetInfoFields("door", "wood", "", "", "x");
  const auto matches = [&](std::initializer_list<std::pair<SHORT, const char*>> criteria) {
    SHORT codes[CKVShape::kCriteria] = {};
    CString texts[CKVShape::kCriteria];
    int i = 0;
    for (const auto& [code, text] : criteria) {
      codes[i] = code;
      texts[i++] = text;
    }
    return shape.MatchesCriteria(codes, texts);
  };
  EXPECT_TRUE(matches({{1, "DOOR"}}));
  EXPECT_TRUE(matches({{1, "Door"}, {2, "WOOD"}, {5, "X"}}));
  EXPECT_FALSE(matches({{1, "door"}, {2, "steel"}}));
  EXPECT_FALSE(matches({{3, "anything"}}));
  EXPECT_TRUE(matches({{3, ""}}));  // an empty text matches everything
  // None of the strings is "window", so a match can only come from the code being ignored.
  for (SHORT any : {0, 6, 7, 128, -1})
    EXPECT_TRUE(matches({{any, "window"}})) << any;
  EXPECT_TRUE(matches({}));
}

TEST(ShapeMeasures, CriteriaKeepDoubleByteCharactersAsTheyAre) {
  CodePageGuard japanese(932);
  CKVShape shape;
  shape.SetInfoFields("\x83\x61", "", "", "", "");
  SHORT codes[CKVShape::kCriteria] = {1};
  // In code page 932 each of these texts is one two-byte character whose second byte equals 'a' or
  // 'A'. Folding case byte by byte would make them equal.
  CString texts[CKVShape::kCriteria] = {"\x83\x41"};
  EXPECT_FALSE(shape.MatchesCriteria(codes, texts));
  texts[0] = "\x83\x61";
  EXPECT_TRUE(shape.MatchesCriteria(codes, texts));
}

}  // namespace
