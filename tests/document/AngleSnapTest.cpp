// The angle snap's choices for each kind of angular units and how choosing sets the steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/AngleSnap.h"
#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"

namespace {

std::vector<std::string> Choices(const AngleSnap& snap) {
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < snap.m_choices.GetSize(); ++i) out.emplace_back(snap.m_choices[i].GetString());
  return out;
}

AngleSnap WithUnits(LONG units) {
  AngleSnap snap;
  snap.SetAngularUnits(units);
  return snap;
}

TEST(AngleSnap, ChoicesOfEachKindOfUnits) {
  const std::string d = "\xB0";
  EXPECT_EQ(Choices(AngleSnap()),
            (std::vector<std::string>{"45" + d, "40" + d, "36" + d, "30" + d, "24" + d, "20" + d, "18" + d, "15" + d,
                                      "12" + d, "10" + d, "9" + d, "8" + d, "6" + d, "5" + d, "4" + d, "3" + d, "2" + d,
                                      "1" + d}));
  EXPECT_EQ(Choices(WithUnits(2)).size(), 18u);
  EXPECT_EQ(Choices(WithUnits(-256)), (std::vector<std::string>{"32", "16", "8", "4", "2", "1", "1/2", "1/4", "1/8"}));
  EXPECT_EQ(Choices(WithUnits(-100)), (std::vector<std::string>{"20", "10", "5", "2", "1", "1/2", "1/4", "1/8", "1/16",
                                                                "1/32", "1/64"}));
  // Neither a power of two nor of ten, and no small divisor: the divisors below itself.
  EXPECT_EQ(Choices(WithUnits(-121)), (std::vector<std::string>{"11", "1"}));
  // The largest circle there can be: divisors are found without counting to it.
  EXPECT_EQ(Choices(WithUnits(-2147483647 - 1)).size(), 9u);
}

TEST(AngleSnap, ChoosingSetsTheSteps) {
  AngleSnap degrees;
  degrees.Select(7);  // 15 degrees
  EXPECT_EQ(degrees.m_nSteps, 24);
  EXPECT_EQ(degrees.m_nSelected, 7);
  degrees.Select(-1);
  EXPECT_EQ(degrees.m_nSteps, 0);
  EXPECT_EQ(degrees.m_nSelected, -1);
  // An index beyond the choices, as a damaged file may hold, turns the snap off too.
  degrees.Select(7);
  degrees.Select(40);
  EXPECT_EQ(degrees.m_nSteps, 0);

  AngleSnap user = WithUnits(-256);
  user.Select(6);  // 1/2
  EXPECT_EQ(user.m_nSteps, 512);
  // Steps matching a fraction select it again after a rebuild.
  user.Rebuild();
  EXPECT_EQ(user.m_nSelected, 6);
}

TEST(AngleSnap, StepsAndUnitChanges) {
  AngleSnap snap;
  snap.SetSteps(24);
  EXPECT_EQ(snap.m_nSelected, 7);
  // A change of units drops a chosen step...
  snap.SetAngularUnits(-256);
  EXPECT_EQ(snap.m_nSteps, 0);
  EXPECT_EQ(snap.m_nSelected, -1);
  EXPECT_EQ(snap.m_choices.GetSize(), 9);

  // ... but keeps steps that matched no choice.
  AngleSnap odd;
  odd.SetSteps(7);
  EXPECT_EQ(odd.m_nSelected, -1);
  odd.SetAngularUnits(-256);
  EXPECT_EQ(odd.m_nSteps, 7);

  // The same units again change nothing.
  AngleSnap same;
  same.Select(3);
  same.SetAngularUnits(0);
  EXPECT_EQ(same.m_nSelected, 3);
  EXPECT_EQ(same.m_nSteps, 12);
}

TEST(AngleSnapOfTheDocument, SnapsTheDirectionToTheNearestStep) {
  CVellaraDoc doc;
  const LongPoint anchor{Fixed(100), Fixed(100)};
  // 50 degrees up and to the right (y grows downwards).
  const LongPoint fifty{Fixed(100 + 64.27876), Fixed(100 - 76.60444)};
  doc.m_angleSnap.SetSteps(24);
  LongPoint p = fifty;
  doc.SnapToAngle(p, anchor, false);
  LongPoint constrained = fifty;
  ConstrainTo45(constrained, anchor);
  EXPECT_EQ(p, constrained);
  EXPECT_EQ(AngleOfVector(p - anchor), Fixed(45));

  // 24 steps of 15 degrees: 20 degrees goes to 15, x kept.
  LongPoint twenty{Fixed(100 + 93.96926), Fixed(100 - 34.20201)};
  doc.SnapToAngle(twenty, anchor, false);
  EXPECT_EQ(twenty.x, Fixed(100 + 93.96926));
  EXPECT_NEAR(AngleOfVector(twenty - anchor).Raw() / 65536.0, 15.0, 1e-3);

  // Inverted, the snap is off for the gesture.
  doc.m_angleSnap.SetSteps(8);
  p = fifty;
  doc.SnapToAngle(p, anchor, true);
  EXPECT_EQ(p, fifty);

  // Off: nothing unless inverted, then 45-degree steps.
  doc.m_angleSnap.SetSteps(0);
  p = fifty;
  doc.SnapToAngle(p, anchor, false);
  EXPECT_EQ(p, fifty);
  LongPoint almostLevel{Fixed(150), Fixed(101)};
  doc.SnapToAngle(almostLevel, anchor, true);
  EXPECT_EQ(almostLevel.y, anchor.y);

  CStringArray choices;
  choices.Add("x");
  doc.GetAngleSnapChoices(choices);
  ASSERT_EQ(choices.GetSize(), 19);
  EXPECT_EQ(choices[1], doc.m_angleSnap.m_choices[0]);
}

}  // namespace
