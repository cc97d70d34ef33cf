// The drawing scales and grids: the two scale tables, finding and mapping scale indexes,
// resolution ratios, the grid choices and steps of a layer's scale, and the scale name in the
// window title.

#include <gtest/gtest.h>

#include "dimensions/DimFormatModel.h"
#include "document/Layer.h"
#include "document/Scales.h"
#include "document/VellaraDoc.h"

namespace {

// Checks the lookups built on the English and metric scale tables: from index to ratio, from ratio
// to index, between unit systems, and on to grid steps, grid labels and the window title. A scale
// index means nothing without its unit system, so the ScaleDoc tests first call Use to set units,
// resolution and the active layer's index together. Index -1 stands for the document's custom
// scale, which tests set directly in m_customScale. The plain ScaleTables tests need no document.
constexpr LONG kMetricMillimetres = 0;
constexpr LONG kFractionalInches = 0x4404;
constexpr LONG kDecimalInches = 0x4000;

// A document with one active layer at the scale index, in the unit system of the code.
class ScaleDoc : public ::testing::Test {
 protected:
  // May be called again within a test: the layer is added once, and later calls change just the
  // units and the index. Code, English flag and resolution are set together because the scale
  // table and the grid steps depend on them agreeing.
  void Use(LONG unitsCode, int scaleIndex) {
    doc.m_nUnitsCode = unitsCode;
    doc.m_bEnglish = IsEnglishUnits(unitsCode);
    doc.m_nResolution = ResolutionForUnits(unitsCode);
    if (doc.GetLayerCount() == 0) {
      doc.m_layers.Add(new CLayer);
      doc.m_nActiveLayer = 0;
    }
    doc.GetActiveLayer()->m_nScaleIndex = scaleIndex;
  }
  CVellaraDoc doc;
};

TEST(ScaleTables, EntryZeroHoldsTheEndIndexAndTheEndEntryIsFull) {
  // The first column of entry zero is the index of the end entry, so usable scales run from 1 to
  // 25 in the English table and from 1 to 22 in the metric one.
  EXPECT_EQ(kEnglishScaleTable[0][0], 26);
  EXPECT_EQ(kMetricScaleTable[0][0], 23);
  for (const auto* table : {kEnglishScaleTable, kMetricScaleTable}) {
    const int end = table[0][0];
    EXPECT_EQ(table[end][0], 65535);
    EXPECT_EQ(table[end][1], 65535);
    // No entry divides by zero.
    for (int i = 1; i < end; ++i) EXPECT_GT(table[i][1], 0);
  }
  EXPECT_EQ(GetTableScale(true, 9), (LongRatio{3, 48}));
  EXPECT_EQ(GetTableScale(false, 21), (LongRatio{1, 1250}));
  // Index 0 and an index past the end entry (24, where the end is 23) both give 1 : 1 instead of
  // table contents.
  EXPECT_EQ(GetTableScale(false, 0), (LongRatio{1, 1}));
  EXPECT_EQ(GetTableScale(false, 24), (LongRatio{1, 1}));
}

TEST_F(ScaleDoc, ScaleOfAnIndexFollowsTheUnitSystemAndCustomIsMinusOne) {
  Use(kMetricMillimetres, 14);
  doc.m_customScale = {3, 7};
  EXPECT_EQ(doc.GetScale(14), (LongRatio{1, 100}));
  // The same index names different scales: 14 is 1 : 100 in metric and 1 : 96 in English units.
  EXPECT_EQ(doc.GetScaleForUnits(true, 14), (LongRatio{1, 96}));
  EXPECT_EQ(doc.GetScale(-1), (LongRatio{3, 7}));
  LongRatio active{};
  doc.GetActiveLayerScale(active);
  EXPECT_EQ(active, (LongRatio{1, 100}));
}

TEST_F(ScaleDoc, FindScaleIndexTakesTheFirstNotAbove) {
  struct Case {
    LONG units, num, den;
    int index;
  };
  // The result is the first entry whose ratio is not above the one asked for. English 1/150 falls
  // between 1/96 (14) and 1/192 (15) and gives 15; 20/1 is above the whole table and gives 1;
  // metric 1/100000 is below it and gives -1. A zero denominator gives 4, the English 1 : 1 entry.
  // "First" matters in the metric table: 1/1500 gives 18, although the larger 1/1250 comes later,
  // at 21.
  for (const Case& c : {Case{kMetricMillimetres, 1, 100, 14}, Case{kMetricMillimetres, 1, 100000, -1},
                        Case{kMetricMillimetres, 1, 1500, 18}, Case{kFractionalInches, 1, 150, 15},
                        Case{kFractionalInches, 20, 1, 1}, Case{kFractionalInches, 3, 0, 4}}) {
    Use(c.units, 1);
    EXPECT_EQ(doc.FindScaleIndex(c.num, c.den), c.index) << c.num << "/" << c.den;
  }
  Use(kMetricMillimetres, 1);
  doc.m_customScale = {1, 3};
  EXPECT_EQ(doc.FindCustomScaleIndex(), 9);
}

TEST(ScaleTables, MappingBetweenUnitSystemsNeedsAnEqualRatio) {
  struct Case {
    int from;
    LONG newUnits, oldUnits;
    int to;
    bool found;
  };
  // Without an equal ratio the call returns false but still sets the index, to the 1 : 1 entry of
  // the new system: 6 in metric, 4 in English. So 1 : 100 (metric 14) has no English partner and
  // becomes 4. Metric index 0 reads as 1 : 1 and therefore does find 4.
  for (const Case& c : {Case{8, kMetricMillimetres, kFractionalInches, 6, false},
                        Case{4, kMetricMillimetres, kFractionalInches, 6, true},
                        Case{14, kFractionalInches, kMetricMillimetres, 4, false},
                        Case{7, kDecimalInches, kMetricMillimetres, 5, true},
                        Case{0, kFractionalInches, kMetricMillimetres, 4, true}}) {
    int index = c.from;
    EXPECT_EQ(MapScaleIndexToUnits(index, c.newUnits, c.oldUnits), c.found) << c.from;
    EXPECT_EQ(index, c.to) << c.from;
  }
  int index = 0;
  EXPECT_TRUE(FindScaleIndexForRatio(index, kFractionalInches, {1, 60000}));
  EXPECT_EQ(index, 25);
  // The end entry's own ratio must not count as a match, or the end marker would be taken for a
  // scale. The index falls back to 4.
  EXPECT_FALSE(FindScaleIndexForRatio(index, kFractionalInches, {65535, 65535}));
  EXPECT_EQ(index, 4);
}

TEST_F(ScaleDoc, ResolutionRatioIsZeroForTheDocumentsOwnCode) {
  Use(kMetricMillimetres, 6);
  // Zero, not one, is the answer for the document's own code, so a caller has to test for it
  // before multiplying by the ratio.
  EXPECT_EQ(doc.GetResolutionRatio(28), 0.0);
  EXPECT_DOUBLE_EQ(doc.GetResolutionRatio(72), 72 / 71.12);
  EXPECT_DOUBLE_EQ(doc.GetResolutionRatio(86), 71.666666667 / 71.12);
  EXPECT_DOUBLE_EQ(doc.GetResolutionRatio(5), 1 / 71.12);
}

TEST_F(ScaleDoc, GridStepsAreResolutionTimesTheStepReduced) {
  struct Case {
    LONG units;
    int scale, choice;
    LongRatio step;
  };
  // A 1" grid at 1 : 96 with 72 units to the inch is 72/96, reduced to 3/4. Choice 0, a choice
  // past the entry's seven labels and a scale without choices all give 0/1.
  for (const Case& c : {Case{kFractionalInches, 14, 1, {3, 4}}, Case{kMetricMillimetres, 14, 1, {7, 5}},
                        Case{kFractionalInches, 14, 0, {0, 1}}, Case{kFractionalInches, 14, 8, {0, 1}},
                        Case{kMetricMillimetres, 21, 1, {0, 1}}, Case{0x4002, 1, 6, {215, 1}},
                        Case{kDecimalInches, 8, 8, {36, 1}}}) {
    Use(c.units, c.scale);
    // The odd starting value shows that GetGridStep writes the step even when there is no grid.
    LongRatio step{-5, -5};
    doc.GetGridStep(c.choice, step);
    EXPECT_EQ(step, c.step) << c.units << " " << c.scale << " " << c.choice;
  }
}

TEST_F(ScaleDoc, GridChoicesAreTheEntrysLabelsInOrder) {
  Use(kFractionalInches, 14);
  CStringArray labels;
  ASSERT_TRUE(doc.GetGridChoices(labels));
  ASSERT_EQ(labels.GetSize(), 7);
  EXPECT_STREQ(labels[0], "1\"");
  EXPECT_STREQ(labels[6], "2'0\"");

  Use(kMetricMillimetres, 21);
  // Emptied first, so that the size of zero below does not depend on whether GetGridChoices clears
  // the array.
  labels.RemoveAll();
  // True with no labels means that the scale has an entry without choices; false, as for the end
  // entry below, means that there is no entry.
  EXPECT_TRUE(doc.GetGridChoices(labels));
  EXPECT_EQ(labels.GetSize(), 0);

  Use(kMetricMillimetres, 23);  // the end entry has no grid
  EXPECT_FALSE(doc.GetGridChoices(labels));

  Use(0x4002, 25);
  ASSERT_TRUE(doc.GetGridChoices(labels));
  EXPECT_STREQ(labels[labels.GetSize() - 1], "2500'");

  // The dimension format dialog asks the document as the unit system knows it.
  const std::vector<CString> choices = GridChoicesOf(static_cast<const CUnitsDocument*>(&doc));
  ASSERT_EQ(choices.size(), static_cast<size_t>(labels.GetSize()));
  EXPECT_EQ(choices.back(), "2500'");
}

TEST_F(ScaleDoc, CustomScaleTakesTheGridOfTheTableScaleAboveIt) {
  Use(kFractionalInches, -1);
  doc.m_customScale = {1, 100};  // between 1/96 (14) and 1/192 (15)
  UINT base = 0;
  const GridStep* steps = nullptr;
  const GridEntry* entry = doc.FindGridEntry(-1, base, steps);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->scaleIndex, 14);
  // Choice 1 at 1 : 96 is 3/4; at 1 : 100 it is 96/100 of that.
  LongRatio step{};
  doc.GetGridStep(1, step);
  // The same 1" grid gives 72/100 here, which reduces to 18/25.
  EXPECT_EQ(step, (LongRatio{18, 25}));

  doc.m_customScale = {20, 1};  // above every table scale
  entry = doc.FindGridEntry(-1, base, steps);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->scaleIndex, 1);
  // The entry for the largest scale is found but holds no steps, so callers must check the count
  // as well as the pointer.
  EXPECT_EQ(entry->count, 0);
  doc.m_customScale = {1, 100000};  // below every table scale: the last entry but one
  entry = doc.FindGridEntry(-1, base, steps);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->scaleIndex, 24);
}

TEST_F(ScaleDoc, FrameTitleNamesTheActiveLayersScale) {
  doc.SetTitle("Plan");
  // Without a layer there is no scale to name, and the result is empty even though the document
  // has a title.
  EXPECT_STREQ(doc.GetFrameTitleScale(), "");
  Use(kMetricMillimetres, 14);
  EXPECT_STREQ(doc.GetFrameTitleScale(), "Plan - 1 : 100");
  Use(kFractionalInches, 14);
  // 1/8" to a foot of 12" is 1 : 96, English index 14.
  EXPECT_STREQ(doc.GetFrameTitleScale(), "Plan - 1/8\" = 1'");
  Use(kFractionalInches, -1);
  doc.m_customScale = {3, 7};
  EXPECT_STREQ(doc.GetFrameTitleScale(), "Plan - 3 : 7");
}

}  // namespace
