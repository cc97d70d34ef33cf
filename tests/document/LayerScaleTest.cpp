// A layer changing scale: its shapes scaled by the ratio of the scales, texts only when the
// user says so, refused when the enlarged drawing would not fit; and the document's limits
// that it keeps to: the maximum drawing size and the largest zoom.

#include <gtest/gtest.h>

#include <vector>

#include "document/DocumentTestSupport.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "resources/DocumentIds.h"
#include "platform/afx/PlatformAfx.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "shapes/KVText.h"
#include "support/UiTestSupport.h"

namespace {

// A shape that notes the ratios it is scaled by and scales its extent.
class CScaleProbe : public CProbeShape {
 public:
  using CProbeShape::CProbeShape;
  // Only the ratio moves the extent; the factor is noted and otherwise ignored, so a pure unit
  // change leaves the probe where it was.
  void Scale(const LongRatio& ratio, double factor) override {
    ratios.push_back(ratio);
    factors.push_back(factor);
    LongRect r = GetExtent();
    r.left *= ratio, r.top *= ratio, r.right *= ratio, r.bottom *= ratio;
    SetExtent(r);
  }
  std::vector<LongRatio> ratios;
  std::vector<double> factors;
};

// Counts the calls and changes nothing, so the sum over the texts tells whether the user's answer
// reached them.
class CTextProbe : public CKVText {
 public:
  CTextProbe() : CKVText(CKVText::boxFixed) {}
  void Scale(const LongRatio&, double) override { ++scaled; }
  int scaled = 0;
};

LongRect Units(int l, int t, int r, int b) { return LongRect(Fixed(l), Fixed(t), Fixed(r), Fixed(b)); }

class LayerScaleTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The scale index means something only together with the units code: index 6 is 1 : 1 here,
    // while the English drawing further down has 1 : 1 at index 4.
    doc.m_nUnitsCode = 0;  // millimetres: 6 is 1 : 1, 7 is 1 : 2
    doc.m_bEnglish = false;
    doc.m_nResolution = 28;
    doc.m_pageSize = {558, 805};
    layer->m_nScaleIndex = 6;
    doc.m_layers.Add(layer);
    doc.m_nActiveLayer = 0;
  }
  CScaleProbe* AddProbe(const LongRect& extent) {
    auto* shape = new CScaleProbe(extent);
    layer->m_shapes.Add(shape);
    return shape;
  }
  CVellaraDoc doc;
  CLayer* layer = new CLayer;
};

// Going from 1 : 1 to 1 : 2 hands each shape the new scale divided by the old, 1/2, so a right
// edge of 4000 ends at 2000. The factor arrives as 0 because the units stay the same. With no text
// on the layer there is no question to ask.
TEST_F(LayerScaleTest, FullSizeToHalfHalvesEveryShapeWithoutAsking) {
  CScaleProbe* a = AddProbe(Units(0, 0, 4000, 100));
  CScaleProbe* b = AddProbe(Units(10, 10, 20, 20));
  ASSERT_TRUE(layer->ChangeScale(7, &doc));
  for (CScaleProbe* s : {a, b}) {
    ASSERT_EQ(s->ratios.size(), 1u);
    EXPECT_EQ(s->ratios[0], (LongRatio{1, 2}));
    EXPECT_EQ(s->factors[0], 0.0);
  }
  EXPECT_EQ(a->GetExtent().right, Fixed(2000));
  EXPECT_EQ(layer->m_nScaleIndex, 7);
  EXPECT_TRUE(PlatformMessageBoxes().empty());
}

// The size is checked before the first shape is scaled: a refused change leaves the ratios empty
// and the scale index at 7, so there is nothing to undo.
TEST_F(LayerScaleTest, EnlargingPastTheMaximumDrawingSizeChangesNothing) {
  layer->m_nScaleIndex = 7;
  layer->m_nGridIndex = 5;
  CScaleProbe* a = AddProbe(Units(0, 0, 2100, 100));  // doubled: 4200, past 4095
  EXPECT_FALSE(layer->ChangeScale(6, &doc));
  EXPECT_TRUE(a->ratios.empty());
  EXPECT_EQ(layer->m_nScaleIndex, 7);

  // Far up and left the doubled extent leaves the coordinates, whatever its bottom-right.
  a->SetExtent(LongRect(Fixed(-20000), Fixed(0), Fixed(10), Fixed(10)));
  // Doubling puts the left edge at -40000 while right and bottom come to only 20, so a check of
  // the bottom-right corner alone would let this through.
  EXPECT_FALSE(layer->ChangeScale(6, &doc));
  EXPECT_TRUE(a->ratios.empty());

  // Doubled, 1900 gives 3800, which is below the 3906 points that seven whole pages of 558 reach.
  a->SetExtent(Units(0, 0, 1900, 100));
  ASSERT_TRUE(layer->ChangeScale(6, &doc));
  EXPECT_EQ(a->ratios.at(0), (LongRatio{2, 1}));
  EXPECT_EQ(layer->m_nGridIndex, 5);  // a scale change keeps the grid
}

TEST_F(LayerScaleTest, TextsAreScaledOnlyWhenTheUserSaysYesAskedOnce) {
  auto* t1 = new CTextProbe;
  auto* t2 = new CTextProbe;
  layer->m_shapes.Add(t1);
  CScaleProbe* other = AddProbe(Units(0, 0, 10, 10));
  layer->m_shapes.Add(t2);
  layer->m_nGridIndex = 5;
  {
    // The answers live in a block of their own so that this set is gone before the next one is
    // made.
    MessageBoxAnswers boxes({IDNO});
    ASSERT_TRUE(layer->Rescale(7, &doc, {1, 1}, {1, 2}, 0.5));
  }
  // No holds back the texts only: the other shape is still scaled, and the call still succeeds.
  // Two texts on the layer bring up one question.
  EXPECT_EQ(t1->scaled + t2->scaled, 0);
  EXPECT_EQ(other->factors.at(0), 0.5);
  EXPECT_EQ(layer->m_nGridIndex, 3);  // a unit change takes the middle grid
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  // The second button of a Yes/No box is No, so pressing Enter leaves the texts as they are.
  EXPECT_NE(PlatformMessageBoxes()[0].type & MB_DEFBUTTON2, 0u);

  MessageBoxAnswers boxes({IDYES});
  ASSERT_TRUE(layer->Rescale(6, &doc, {1, 2}, {1, 4}, 0));
  EXPECT_EQ(t1->scaled + t2->scaled, 2);

  // The same scale and no unit change: nothing to ask.
  ASSERT_TRUE(layer->Rescale(6, &doc, {1, 4}, {1, 4}, 1));
  // Both texts are scaled again although nobody was asked: the question guards real changes of
  // scale, and without one the texts go along with the other shapes.
  EXPECT_EQ(t1->scaled + t2->scaled, 4);
  EXPECT_EQ(boxes.Remaining(), 0);
}

// A false result does not mean that nothing happened. The document takes the new units, places and
// default scale, and the layer at 1 : 1 is mapped from index 4 to 6. Only the layers whose scale
// has no metric equal keep their index, and one message names the first of them, "Detail", but not
// "Site".
TEST_F(LayerScaleTest, UnitChangeMapsEveryLayerAndReportsOneWithoutAnEqualScale) {
  // An English drawing: the default layer at 1 : 1, two at scales metric doesn't have.
  doc.m_nUnitsCode = 0x4404;
  doc.m_bEnglish = true;
  doc.m_nResolution = 72;
  doc.m_nDefaultScaleIndex = 4;
  layer->m_nScaleIndex = 4;
  CScaleProbe* shape = AddProbe(Units(0, 0, 10, 10));
  for (const char* name : {"Detail", "Site"}) {
    auto* other = new CLayer;
    other->m_strName = name;
    other->m_nScaleIndex = 8;  // 1" = 1'
    doc.m_layers.Add(other);
  }
  // Set away from its default so that the check below can tell that a unit change resets the
  // dimension formats.
  doc.m_dimFormats[1].tolerance = 3;
  ScaleUnitsSettings settings;
  settings.unitsCode = 0;
  settings.defaultScaleIndex = 6;
  settings.places = 2;
  settings.messageId = IDS_UNITS_NOT_CHANGED;
  MessageBoxAnswers boxes({IDOK});
  EXPECT_FALSE(doc.SetScaleAndUnits(settings));

  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_NE(PlatformMessageBoxes()[0].text.Find("\"Detail\""), -1);
  EXPECT_EQ(PlatformMessageBoxes()[0].text.Find("The units were not changed, because the scale of"), 0);
  EXPECT_EQ(doc.m_nResolution, 28);
  EXPECT_FALSE(doc.m_bEnglish);
  EXPECT_EQ(doc.m_nUnitsCode, 0);
  EXPECT_EQ(doc.m_nPlaces, 2);
  EXPECT_EQ(doc.m_nDefaultScaleIndex, 6);
  EXPECT_EQ(doc.m_dimStandard.standard, DimStandard::kMillimetres);
  EXPECT_EQ(doc.m_dimFormats[1].tolerance, DimFormat().tolerance);
  EXPECT_EQ(layer->m_nScaleIndex, 6);
  ASSERT_EQ(shape->factors.size(), 1u);
  // Both scales are 1 : 1, so the ratio has no effect and the factor alone carries the change of
  // units.
  EXPECT_EQ(shape->ratios[0], (LongRatio{1, 1}));
  // 28 units to the centimetre make 28 * 2.54 = 71.12 to the inch, against 72 before.
  EXPECT_DOUBLE_EQ(shape->factors[0], 71.12 / 72);  // fewer units to the inch
  EXPECT_EQ(doc.GetLayer(1)->m_nScaleIndex, 8);
  EXPECT_EQ(doc.GetDimUnit().m_scaleIndex, 6);
  EXPECT_TRUE(doc.IsModified());
}

// Each layer on the old default is tried by itself. The first would grow to 4200 and the second to
// 6000, so both stay at index 7 and share one message, yet the third after them still moves to 6.
// The layer at index 9 was not on the old default and is left out.
TEST_F(LayerScaleTest, NewDefaultScaleMovesTheLayersOnTheOldOneAndReportsSizeOnce) {
  doc.m_nDefaultScaleIndex = 7;  // metric 1 : 2
  layer->m_nScaleIndex = 7;
  CScaleProbe* big = AddProbe(Units(0, 0, 2100, 10));
  auto* second = new CLayer;
  second->m_nScaleIndex = 7;
  second->m_shapes.Add(new CScaleProbe(Units(0, 0, 3000, 10)));
  doc.m_layers.Add(second);
  auto* third = new CLayer;
  third->m_nScaleIndex = 7;
  auto* small = new CScaleProbe(Units(0, 0, 10, 10));
  third->m_shapes.Add(small);
  doc.m_layers.Add(third);
  auto* elsewhere = new CLayer;
  elsewhere->m_nScaleIndex = 9;
  doc.m_layers.Add(elsewhere);

  ScaleUnitsSettings settings;
  settings.unitsCode = 0;
  settings.defaultScaleIndex = 6;  // 1 : 1 doubles
  MessageBoxAnswers boxes({IDOK});
  EXPECT_FALSE(doc.SetScaleAndUnits(settings));
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "The operation was not completed. The maximum drawing size will be exceeded.");
  EXPECT_TRUE(big->ratios.empty());
  EXPECT_EQ(layer->m_nScaleIndex, 7);
  EXPECT_EQ(second->m_nScaleIndex, 7);
  EXPECT_EQ(third->m_nScaleIndex, 6);
  EXPECT_EQ(small->ratios.at(0), (LongRatio{2, 1}));
  EXPECT_EQ(elsewhere->m_nScaleIndex, 9);

  // Onto the custom ratio and back by the table.
  const LongRatio custom{1, 4};
  // An index of -1 stands for the custom ratio, which is then read through the pointer, so the
  // ratio has to outlive the call.
  settings.defaultScaleIndex = -1;
  settings.customScale = &custom;
  // Makes 1 : 1 the old default, so that the third layer, now at index 6, is the one that follows.
  doc.m_nDefaultScaleIndex = 6;
  EXPECT_TRUE(doc.SetScaleAndUnits(settings));
  EXPECT_EQ(third->m_nScaleIndex, -1);
  EXPECT_EQ(small->ratios.at(1), (LongRatio{1, 4}));
  EXPECT_EQ(doc.m_customScale, custom);
}

// The limit is the largest whole number of pages within 4095: 7 * 558 = 3906, as an eighth page
// would reach 4464, and 5 * 805 = 4025. The limit itself is already outside. Coordinates are
// rounded to the point first, so 3905.4 passes as 3905 and 3905.6 fails as 3906. Negative
// coordinates pass.
TEST(DrawingLimits, MaximumDrawingSizeCountsWholePagesToThePoint) {
  CVellaraDoc doc;
  doc.m_pageSize = {558, 805};
  struct Case {
    double x, y;
    bool within;
  };
  // Seven pages across reach 3906 points, five down 4025.
  for (const Case& c : {Case{3900, 3900, true}, Case{4000, 0, false}, Case{0, 4024, true}, Case{0, 4025, false},
                        Case{3905.4, 0, true}, Case{3905.6, 0, false}, Case{-5000, -5000, true}}) {
    EXPECT_EQ(doc.IsWithinMaxDrawingSize(LongPoint{Fixed(c.x), Fixed(c.y)}), c.within) << c.x << "," << c.y;
  }
  doc.m_pageSize = {0, 0};  // no page size yet: the units themselves count
  EXPECT_TRUE(doc.IsWithinMaxDrawingSize(LongPoint{Fixed(4094), Fixed(0)}));
  EXPECT_FALSE(doc.IsWithinMaxDrawingSize(LongPoint{Fixed(4095), Fixed(0)}));
}

// The longer side decides. The expected values match the largest exponent that keeps it below
// 32768 when zoomed: 3 * 558 = 1674 gives 26784 at 16 times but 53568 at 32. Twenty pages down,
// 16100, still double to 32200, while twenty-one would give 33810.
TEST(DrawingLimits, MaximumZoomFollowsTheDrawingSize) {
  CVellaraDoc doc;
  doc.m_pageSize = {558, 805};
  struct Case {
    int across, down, max;
  };
  for (const Case& c : {Case{1, 1, 5}, Case{3, 1, 4}, Case{1, 3, 3}, Case{8, 1, 2}, Case{1, 20, 1}, Case{1, 21, 0}}) {
    doc.m_nPagesAcross = c.across;
    doc.m_nPagesDown = c.down;
    EXPECT_EQ(doc.GetMaxZoomExponent(), c.max) << c.across << "x" << c.down;
  }
}

TEST(DrawingLimits, UpdateMaxZoomLowersAZoomAboveIt) {
  CVellaraDoc doc;
  doc.m_pageSize = {558, 805};
  doc.m_nPagesAcross = 3;  // 1674 points
  doc.m_nPagesDown = 1;
  doc.m_nZoomExponent = 5;
  doc.m_nPrevZoomExponent = 2;
  const std::size_t before = PlatformDocumentHints().size();
  doc.UpdateMaxZoom();
  EXPECT_EQ(doc.m_nMaxZoomExponent, 4);
  EXPECT_EQ(doc.m_nZoomExponent, 4);
  // The previous zoom is set to the maximum too, although its 2 was within the limit.
  EXPECT_EQ(doc.m_nPrevZoomExponent, 4);
  ASSERT_EQ(PlatformDocumentHints().size(), before + 1);
  EXPECT_EQ(PlatformDocumentHints().back().hint, HINT_ZOOM);
  // A null sender leaves out no view, so every view of the document hears of the new zoom.
  EXPECT_EQ(PlatformDocumentHints().back().sender, nullptr);

  doc.m_nZoomExponent = -2;  // below the maximum: left alone, nothing sent
  doc.UpdateMaxZoom();
  EXPECT_EQ(doc.m_nZoomExponent, -2);
  EXPECT_EQ(PlatformDocumentHints().size(), before + 1);
}

}  // namespace
