// Arc edges: containment on the arc, bounds, midpoints, the transforms of the ellipse, the
// exact cuts against lines and circles, the flattening walk against ellipses, and the stored
// form.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "shapes/ArcEdge.h"
#include "shapes/BezierEdge.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"

namespace {

// Directions are as seen on the screen, where y grows downward: counter-clockwise from (10, 0)
// leads to (0, -10).
constexpr LONG kCcw = CArcEdge::directionCounterClockwise;
constexpr LONG kCw = CArcEdge::directionClockwise;


// Equal start and end points stand for the whole circle, not for an empty arc.
CArcEdge Circle(LongPoint start = Pt(10, 0), int radius = 10) {
  return CArcEdge(Pt(0, 0), Pt(radius, radius), start, start, kCcw, Fixed());
}

class ArcEdgeTest : public ::testing::Test {
 protected:
  // The crossing memory is static state of CEdge; without the reset a test could see what an
  // earlier one left behind.
  void SetUp() override { CEdge::ResetCrossingMemory(); }
  void TearDown() override {
    for (CEdgeList* list : {&listA, &listB})
      while (!list->IsEmpty()) delete list->RemoveHead();
  }
  CEdgeList listA, listB;
};

TEST_F(ArcEdgeTest, AWholeCircleIsBoundedByItsFourExtremes) {
  const CArcEdge circle = Circle();
  EXPECT_EQ(circle.GetBounds(), LongRect(Fixed(-10), Fixed(-10), Fixed(10), Fixed(10)));
  for (double degrees : {0.0, 45.0, 137.0, 270.0, 359.0}) {
    const double r = degrees * kPi / 180.0;
    EXPECT_TRUE(circle.ContainsPoint(Units(10 * std::cos(r), -10 * std::sin(r)))) << degrees;
  }
}

TEST_F(ArcEdgeTest, AQuarterContainsWhatLiesBetweenItsEndsInItsDirection) {
  const LongPoint inside = Units(7.0710678, -7.0710678), opposite = Units(-7.0710678, 7.0710678);
  CArcEdge quarter(Pt(0, 0), Pt(10, 10), Pt(10, 0), Pt(0, -10), kCcw, Fixed());
  EXPECT_TRUE(quarter.ContainsPoint(inside));
  EXPECT_FALSE(quarter.ContainsPoint(opposite));
  ExpectNear(quarter.GetMidpoint(), 7.0710678, -7.0710678);
  EXPECT_EQ(quarter.GetBounds(), LongRect(Fixed(0), Fixed(-10), Fixed(10), Fixed(0)));

  // The same ends with the other direction give the remaining three quarters, which pass (0, 10)
  // and (-10, 0) before they reach (0, -10). That is why the midpoint jumps across and the bounds
  // grow to the whole circle's.
  quarter.m_nDirection = kCw;
  EXPECT_FALSE(quarter.ContainsPoint(inside));
  EXPECT_TRUE(quarter.ContainsPoint(opposite));
  ExpectNear(quarter.GetMidpoint(), -7.0710678, 7.0710678);
  EXPECT_EQ(quarter.GetBounds(), LongRect(Fixed(-10), Fixed(-10), Fixed(10), Fixed(10)));
}

TEST_F(ArcEdgeTest, APointEightHundredRawUnitsOffTheCircleIsStillOnIt) {
  const CArcEdge circle = Circle();
  // The limit is inclusive: 800 raw units, about 0.012 of a unit at 65536 to the unit, still count
  // and 801 do not.
  EXPECT_TRUE(circle.ContainsPoint(LongPoint::FromRaw(10 * 65536 + 800, 0)));
  EXPECT_FALSE(circle.ContainsPoint(LongPoint::FromRaw(10 * 65536 + 801, 0)));
  EXPECT_TRUE(circle.ContainsPoint(LongPoint::FromRaw(10 * 65536 - 800, 0)));
  // An ellipse measures the offset by its equation.
  const CArcEdge ellipse(Pt(0, 0), Pt(20, 10), Pt(20, 0), Pt(20, 0), kCcw, Fixed());
  // For radii (20, 10) the point (0, -10) gives 0/400 + 100/100 = 1, on the curve, while (0, -11)
  // gives 1.21.
  EXPECT_TRUE(ellipse.ContainsPoint(Pt(0, -10)));
  EXPECT_FALSE(ellipse.ContainsPoint(Pt(0, -11)));
}

TEST_F(ArcEdgeTest, AnEllipsesBoundsFollowItsRotatedCurve) {
  // Turned by 90 degrees, the wide ellipse stands upright.
  const CArcEdge ellipse(Pt(0, 0), Pt(20, 10), Pt(0, -20), Pt(0, -20), kCcw, Fixed(90));
  ExpectNear(ellipse.PointAtAngle(Fixed()), 0, -20);
  const LongRect bounds = ellipse.GetBounds();
  EXPECT_NEAR(bounds.left.ToDouble(), -10, 0.01);
  EXPECT_NEAR(bounds.right.ToDouble(), 10, 0.01);
  EXPECT_NEAR(bounds.top.ToDouble(), -20, 0.01);
  EXPECT_NEAR(bounds.bottom.ToDouble(), 20, 0.01);
}

TEST_F(ArcEdgeTest, ReversingTurnsTheDirectionAndTwiceRestoresIt) {
  CArcEdge arc(Pt(0, 0), Pt(10, 10), Pt(10, 0), Pt(0, -10), kCcw, Fixed());
  arc.Reverse();
  EXPECT_EQ(arc.m_ptStart, Pt(0, -10));
  EXPECT_EQ(arc.m_nDirection, kCw);
  EXPECT_TRUE(arc.ContainsPoint(Units(7.0710678, -7.0710678)));
  arc.Reverse();
  EXPECT_EQ(arc.m_nDirection, kCcw);
  EXPECT_EQ(arc.m_ptStart, Pt(10, 0));
}

TEST_F(ArcEdgeTest, TransformsMoveTheCentreAndKeepTheEllipsesAxes) {
  CArcEdge arc(Pt(10, 10), Pt(4, 2), Pt(14, 10), Pt(10, 8), kCcw, Fixed(350));
  arc.Rotate(Fixed(20), Pt(0, 0));
  EXPECT_EQ(arc.m_rotation, Fixed(10));  // kept within a turn
  EXPECT_EQ(arc.m_ptCentre, RotatePoint(Pt(10, 10), Fixed(20), Pt(0, 0)));

  CArcEdge scaled(Pt(10, 10), Pt(4, 2), Pt(14, 10), Pt(10, 8), kCcw, Fixed());
  // The x of the start shows both factors at work: 14 * 1/2 * 3 = 21. Using just one would give 7
  // or 42.
  scaled.Scale(LongRatio{1, 2}, 3.0);
  // Once by the ratio, once by the factor: each point and radius.
  EXPECT_EQ(scaled.m_ptCentre, Pt(15, 15));
  EXPECT_EQ(scaled.m_ptStart, Pt(21, 15));
  EXPECT_EQ(scaled.m_ptRadii, Pt(6, 3));

  CArcEdge resized(Pt(10, 10), Pt(4, 2), Pt(14, 10), Pt(10, 8), kCcw, Fixed());
  // The target rectangle runs to x = -40, so x is scaled by -2 and y by 1/2. The centre changes
  // side, but the radii stay positive: 4 becomes 8, not -8.
  resized.Resize(LongRect(Fixed(0), Fixed(0), Fixed(20), Fixed(20)), LongRect(Fixed(0), Fixed(0), Fixed(-40), Fixed(10)));
  EXPECT_EQ(resized.m_ptCentre, Pt(-20, 5));
  EXPECT_EQ(resized.m_ptRadii, Pt(8, 1));

  CArcEdge flipped(Pt(10, 10), Pt(4, 2), Pt(14, 10), Pt(10, 8), kCcw, Fixed(30));
  // The y of the centre becomes 40 - 10 = 30 and x stays. A reflection also turns the direction
  // round and takes the rotation from 30 to 180 - 30 = 150.
  flipped.Flip(true, Pt(0, 40));
  EXPECT_EQ(flipped.m_ptCentre, Pt(10, 30));
  EXPECT_EQ(flipped.m_nDirection, kCw);
  EXPECT_EQ(flipped.m_rotation, Fixed(150));

  CArcEdge mirrored(Pt(10, 10), Pt(4, 2), Pt(14, 10), Pt(10, 8), kCw, Fixed(30));
  // Reflecting about an axis at 270 degrees gives 2 * 270 - 30 = 510 degrees, which is 150 within
  // a turn.
  mirrored.Mirror(Pt(0, 0), Pt(0, 10));  // the y axis, at 270 degrees
  EXPECT_EQ(mirrored.m_ptCentre, Pt(-10, 10));
  EXPECT_EQ(mirrored.m_nDirection, kCcw);
  EXPECT_EQ(mirrored.m_rotation, Fixed(150));
}

TEST_F(ArcEdgeTest, ArcsJoinOnlyArcsOfTheirCentreAndDirection) {
  CArcEdge first(Pt(0, 0), Pt(10, 10), Pt(10, 0), Pt(0, -10), kCcw, Fixed());
  const CArcEdge next(Pt(0, 0), Pt(10, 10), Pt(0, -10), Pt(-10, 0), kCcw, Fixed());
  const CArcEdge backward(Pt(0, 0), Pt(10, 10), Pt(0, -10), Pt(-10, 0), kCw, Fixed());
  const CEdge straight(Pt(0, -10), Pt(-10, 0));
  // The refused joins must leave `first` as it was, since the same arc then joins `next`, which
  // starts at its end (0, -10).
  EXPECT_FALSE(first.JoinCollinear(&backward));
  EXPECT_FALSE(first.JoinCollinear(&straight));
  EXPECT_TRUE(first.JoinCollinear(&next));
  EXPECT_EQ(first.m_ptEnd, Pt(-10, 0));
  EXPECT_TRUE(first.IsEqual(&first));
  EXPECT_FALSE(first.IsEqual(&next));
}

// ---- cutting ----

TEST_F(ArcEdgeTest, ALineThroughACircleCountsBothPointsButCutsAtTheFirst) {
  // The circle starts at its top: both crossings lie inside both edges.
  CArcEdge circle = Circle(Pt(0, -10));
  CEdge line(Pt(-20, 0), Pt(20, 0));
  // The result is 4 for two crossings, and 2 for the single one in the quarter test below. One
  // call cuts at one point: each edge keeps its part up to (-10, 0) and its list gets the rest, so
  // the piece in `listB` still passes the second crossing at (10, 0).
  EXPECT_EQ(circle.SplitAtIntersection(&line, &listA, &listB, false), 4);
  // Counter-clockwise from the top, (-10, 0) comes first.
  EXPECT_EQ(circle.m_ptEnd, Pt(-10, 0));
  ASSERT_EQ(listA.GetCount(), 1);
  const auto* piece = static_cast<CArcEdge*>(listA.GetHead());
  ASSERT_TRUE(piece->IsKindOf(RUNTIME_CLASS(CArcEdge)));
  EXPECT_EQ(piece->m_ptStart, Pt(-10, 0));
  EXPECT_EQ(piece->m_ptEnd, Pt(0, -10));
  EXPECT_EQ(line.m_ptEnd, Pt(-10, 0));
  ASSERT_EQ(listB.GetCount(), 1);
  EXPECT_EQ(listB.GetHead()->m_ptStart, Pt(-10, 0));
  EXPECT_EQ(listB.GetHead()->m_ptEnd, Pt(20, 0));
}

TEST_F(ArcEdgeTest, AStraightEdgeHandsTheCutToTheArcAndIsCutNearestItsStart) {
  CArcEdge circle = Circle(Pt(0, -10));
  CEdge line(Pt(20, 0), Pt(-20, 0));
  // The receiver decides which crossing is first. From its top the circle would meet (-10, 0)
  // first, but the line starts at (20, 0), so both edges are cut at (10, 0).
  EXPECT_EQ(line.SplitAtIntersection(&circle, &listA, &listB, false), 4);
  EXPECT_EQ(line.m_ptEnd, Pt(10, 0));
  EXPECT_EQ(circle.m_ptEnd, Pt(10, 0));
  // Without lists nothing is cut, and every point on both edges still counts.
  CArcEdge whole = Circle(Pt(0, -10));
  CEdge other(Pt(20, 0), Pt(-20, 0));
  EXPECT_EQ(whole.SplitAtIntersection(&other, nullptr, nullptr, false), 4);
  EXPECT_EQ(whole.m_ptEnd, Pt(0, -10));
}

TEST_F(ArcEdgeTest, AQuarterMeetsALineOnlyWhereItRuns) {
  CArcEdge quarter(Pt(0, 0), Pt(10, 10), Pt(10, 0), Pt(0, -10), kCcw, Fixed());
  CEdge diagonal(Pt(-20, 20), Pt(20, -20));
  // The diagonal also meets the full circle at (-7.07, 7.07), which is off the quarter and so is
  // not counted.
  EXPECT_EQ(quarter.SplitAtIntersection(&diagonal, &listA, &listB, false), 2);
  ExpectNear(quarter.m_ptEnd, 7.0710678, -7.0710678);
  // The line that joins the ends is its chord: no crossing.
  CArcEdge again(Pt(0, 0), Pt(10, 10), Pt(10, 0), Pt(0, -10), kCcw, Fixed());
  CEdge chord(Pt(0, -10), Pt(10, 0));
  EXPECT_EQ(again.SplitAtIntersection(&chord, nullptr, nullptr, false), 0);
}

TEST_F(ArcEdgeTest, CirclesCutEachOtherOnTheirCommonChord) {
  // With centres 10 apart and radii of 10, the circles meet at about (-3.93, 9.20) and (9.93,
  // -1.20), away from the starting points of both.
  CArcEdge a(Pt(0, 0), Pt(10, 10), Pt(0, 10), Pt(0, 10), kCcw, Fixed());
  CArcEdge b(Pt(6, 8), Pt(10, 10), Pt(6, 18), Pt(6, 18), kCcw, Fixed());
  // The centres lie 10 apart on a slope: the common chord's ends lie on both whole circles.
  EXPECT_EQ(a.SplitAtIntersection(&b, &listA, &listB, false), 4);
  ASSERT_EQ(listA.GetCount(), 1);
  ASSERT_EQ(listB.GetCount(), 1);
  EXPECT_TRUE(PointsCoincide(a.m_ptEnd, b.m_ptEnd));
  EXPECT_NEAR(VectorLengthD(a.m_ptEnd - a.m_ptCentre) / 65536.0, 10.0, 0.01);
  EXPECT_NEAR(VectorLengthD(b.m_ptEnd - b.m_ptCentre) / 65536.0, 10.0, 0.01);

  // Circles that only touch, or lie apart, do not cut.
  for (const LongPoint centre : {Pt(12, 16), Pt(30, 0)}) {
    // (12, 16) is 20 from the origin, exactly the sum of the radii, and touches at (6, 8), which
    // the already shortened `a` still covers; (30, 0) is out of reach.
    CArcEdge apart(centre, Pt(10, 10), centre + Pt(10, 0), centre + Pt(10, 0), kCcw, Fixed());
    EXPECT_EQ(a.SplitAtIntersection(&apart, nullptr, nullptr, false), 0);
  }
}

TEST_F(ArcEdgeTest, TheWalkAlongAnArcFindsACrossingInItsLastPartialChord) {
  // A circular arc of 10 degrees walked in steps of 1.5: the last chord runs from 9 to 10
  // degrees. An ellipse whose leftmost point lies on the arc at 9.5 degrees crosses it there.
  const double at = 9.5 * kPi / 180.0;
  const double x = 10 * std::cos(at), y = -10 * std::sin(at);
  const double end = 10.0 * kPi / 180.0;
  CArcEdge arc(Pt(0, 0), Pt(10, 10), Pt(10, 0), Units(10 * std::cos(end), -10 * std::sin(end)), kCcw, Fixed());
  // The ellipse starts and ends at its rightmost point, so its leftmost point, 20 to the left of
  // the centre, lies half a turn away from its ends.
  CArcEdge ellipse(Units(x + 20, y), Pt(20, 40), Units(x + 40, y), Units(x + 40, y), kCcw, Fixed());
  // Six full steps reach 9 degrees, so a walk that stopped there would miss the crossing at 9.5.
  EXPECT_GT(arc.SplitAtIntersection(&ellipse, &listA, &listB, false), 0);
  ASSERT_EQ(listA.GetCount(), 1);
  ExpectNear(arc.m_ptEnd, x, y, 0.02);
  ExpectNear(listA.GetHead()->m_ptEnd, 10 * std::cos(end), -10 * std::sin(end));
  ASSERT_EQ(listB.GetCount(), 1);
  ExpectNear(ellipse.m_ptEnd, x, y, 0.02);
}

TEST_F(ArcEdgeTest, ArcsAndBeziersDoNotCutEachOther) {
  CArcEdge circle = Circle();
  CBezierEdge curve(Pt(-20, 0), Pt(-10, 5), Pt(10, 5), Pt(20, 0));
  EXPECT_EQ(circle.SplitAtIntersection(&curve, &listA, &listB, false), 0);
  EXPECT_EQ(curve.SplitAtIntersection(&circle, &listA, &listB, false), 0);
  // Concentric ellipses sharing a radius are not walked.
  CArcEdge ellipse(Pt(0, 0), Pt(10, 5), Pt(10, 0), Pt(10, 0), kCcw, Fixed());
  EXPECT_EQ(circle.SplitAtIntersection(&ellipse, &listA, &listB, false), 0);
  EXPECT_TRUE(listA.IsEmpty() && listB.IsEmpty());
}

TEST_F(ArcEdgeTest, StoredFormFollowsTheEdgesAndReloadsByName) {
  CArcEdge arc(Pt(1, 2), Pt(3, 4), Pt(5, 6), Pt(7, 8), kCw, Fixed(30));
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { ar << &arc; });
  // Numbers are little-endian. The kind takes two bytes, and a coordinate is its raw 16.16 value,
  // so 5 is 0x00050000 and appears as 0, 0, 5, 0. Direction and rotation take four bytes each,
  // which makes 2 + 32 + 8 = 42 bytes.
  const std::vector<BYTE> body = {1, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0,   // kind, start, end
                                  0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0,         // centre, radii
                                  2, 0, 0, 0, 0, 0, 0x1E, 0};                             // direction, rotation
  // The first 14 bytes introduce the class: a tag, the schema and the name length at two bytes
  // each, then the eight letters of CArcEdge.
  ASSERT_EQ(bytes.size(), 14 + body.size());
  EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 14, bytes.end()), body);
  CObject* read = nullptr;
  ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read = ar.ReadObject(nullptr); }));
  std::unique_ptr<CObject> owned(read);
  ASSERT_EQ(read->GetRuntimeClass(), RUNTIME_CLASS(CArcEdge));
  const auto* loaded = static_cast<CArcEdge*>(read);
  EXPECT_EQ(loaded->m_ptCentre, Pt(1, 2));
  EXPECT_EQ(loaded->m_ptRadii, Pt(3, 4));
  EXPECT_EQ(loaded->m_nDirection, kCw);
  EXPECT_EQ(loaded->m_rotation, Fixed(30));
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar << read; }), bytes);
}

}  // namespace
