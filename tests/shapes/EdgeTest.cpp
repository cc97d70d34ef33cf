// Straight outline edges: splitting at crossings with the crossing memory, joining, point
// tests, transforms and the stored form.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/Mapper.h"
#include "shapes/Edge.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/ExceptionCause.h"

namespace {

// Checks straight edges, above all how two of them are cut where they cross. SplitAtIntersection
// shortens the edges in place, puts the cut-off parts into the lists it is given, and remembers a
// crossing at an edge's end for the following call. That memory is shared by all edges, so the
// fixture resets it before each test; without this, one test's last crossing could change the next
// one's answer. The cut-off parts are new objects, which the fixture deletes from its two lists
// afterwards. The other tests need neither the memory nor the lists.
class EdgeTest : public ::testing::Test {
 protected:
  void SetUp() override { CEdge::ResetCrossingMemory(); }
  void TearDown() override {
    for (CEdgeList* list : {&listA, &listB})
      while (!list->IsEmpty()) delete list->RemoveHead();
  }
  CEdgeList listA, listB;
};

// A null edge ends this helper but not the calling test.
void ExpectEdge(const CEdge* edge, LongPoint start, LongPoint end) {
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->m_ptStart, start);
  EXPECT_EQ(edge->m_ptEnd, end);
}

TEST_F(EdgeTest, CrossingEdgesAreBothCutAtTheCrossing) {
  CEdge a(Pt(0, 0), Pt(10, 10)), b(Pt(0, 10), Pt(10, 0));
  // The answer counts the edges cut, 2 here. Each keeps the part from its start to (5, 5), and the
  // part beyond goes into its own list: this edge's into the first, the other's into the second.
  EXPECT_EQ(a.SplitAtIntersection(&b, &listA, &listB, false), 2);
  ExpectEdge(&a, Pt(0, 0), Pt(5, 5));
  ExpectEdge(&b, Pt(0, 10), Pt(5, 5));
  ASSERT_EQ(listA.GetCount(), 1);
  ASSERT_EQ(listB.GetCount(), 1);
  ExpectEdge(listA.GetHead(), Pt(5, 5), Pt(10, 10));
  ExpectEdge(listB.GetHead(), Pt(5, 5), Pt(10, 0));
}

TEST_F(EdgeTest, EdgesSharingAnEndAreLeftAlone) {
  CEdge a(Pt(0, 0), Pt(10, 10)), b(Pt(10, 10), Pt(20, 0));
  // Meeting at (10, 10) is a connection, not a crossing: a cut there would leave a part of no
  // length.
  EXPECT_EQ(a.SplitAtIntersection(&b, &listA, &listB, false), 0);
  ExpectEdge(&a, Pt(0, 0), Pt(10, 10));
  ExpectEdge(&b, Pt(10, 10), Pt(20, 0));
  EXPECT_TRUE(listA.IsEmpty() && listB.IsEmpty());
}

TEST_F(EdgeTest, AnEdgeEndingOnTheInteriorCutsOnlyThisOne) {
  CEdge a(Pt(0, 0), Pt(10, 0)), b(Pt(5, -5), Pt(5, 0));
  // The second edge ends exactly on the first, so there is nothing beyond the meeting point to cut
  // from it, and its list stays empty.
  EXPECT_EQ(a.SplitAtIntersection(&b, &listA, &listB, false), 1);
  ExpectEdge(&a, Pt(0, 0), Pt(5, 0));
  ExpectEdge(&b, Pt(5, -5), Pt(5, 0));
  ASSERT_EQ(listA.GetCount(), 1);
  ExpectEdge(listA.GetHead(), Pt(5, 0), Pt(10, 0));
  EXPECT_TRUE(listB.IsEmpty());
}

TEST_F(EdgeTest, CrossingMemoryTellsATouchFromAPass) {
  struct Case {
    const char* name;
    LongPoint secondEnd;
    int secondAnswer;
  };
  // Both cases reach the line at (5, 5) from above. Adding the two answers gives 1 - 1 = 0 when
  // the path turns back and 1 + 1 = 2 when it goes through, so a caller that sums them can tell a
  // touch from a pass.
  const Case cases[] = {{"turns back: touch", Pt(10, 0), -1}, {"goes on: pass", Pt(10, 10), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEdge::ResetCrossingMemory();
    CEdge line(Pt(0, 5), Pt(10, 5));
    CEdge in(Pt(0, 0), Pt(5, 5)), out(Pt(5, 5), c.secondEnd);
    // Without lists nothing is cut, but the cut the other edge would get still counts.
    EXPECT_EQ(in.SplitAtIntersection(&line, nullptr, nullptr, false), 1);
    // The answer depends on the call just before it: the earlier edge ended on the line where this
    // one starts. Swapping the two calls, or resetting between them, would lose that link.
    EXPECT_EQ(out.SplitAtIntersection(&line, nullptr, nullptr, false), c.secondAnswer);
    ExpectEdge(&line, Pt(0, 5), Pt(10, 5));
    // The pair is done: the next test starts afresh.
    CEdge again(Pt(0, 0), Pt(5, 5));
    EXPECT_EQ(again.SplitAtIntersection(&line, nullptr, nullptr, false), 1);
  }
}

TEST_F(EdgeTest, SplitRefusesParallelDistantAndBezierEdges) {
  CEdge a(Pt(0, 0), Pt(10, 0));
  // The second edge would meet the line of the first at x = 20, beyond its end at 10. The third
  // passes through (5, 0) by its coordinates and is refused purely for its kind.
  CEdge parallel(Pt(0, 5), Pt(10, 5)), apart(Pt(20, -5), Pt(20, 5)), bezier(Pt(5, -5), Pt(5, 5), CEdge::kindBezier);
  for (CEdge* other : {&parallel, &apart, &bezier}) EXPECT_EQ(a.SplitAtIntersection(other, &listA, &listB, false), 0);
  EXPECT_TRUE(listA.IsEmpty() && listB.IsEmpty());
}

// A plain edge read with the arc's kind value is straight; handing the split back and forth
// between two of them never ended.
TEST_F(EdgeTest, PlainEdgesCarryingTheArcKindSplitAsStraightEdges) {
  CEdge a(Pt(0, 0), Pt(10, 10), CEdge::kindArc), b(Pt(0, 10), Pt(10, 0), CEdge::kindArc);
  // These are the coordinates of the plain crossing, so the count and the cut have to be the same
  // as there.
  EXPECT_EQ(a.SplitAtIntersection(&b, &listA, &listB, false), 2);
  ExpectEdge(&a, Pt(0, 0), Pt(5, 5));
}

TEST_F(EdgeTest, JoinCollinearJoinsOnlyHorizontalAndVerticalContinuations) {
  struct Case {
    const char* name;
    LongPoint a0, a1, b0, b1;
    bool joined;
  };
  // Joining moves this edge's end to the other's end, even when the other runs back: 0 to 5
  // followed by 5 to 2 leaves an edge from 0 to 2.
  const Case cases[] = {
      {"vertical", Pt(0, 0), Pt(0, 5), Pt(0, 5), Pt(0, 9), true},
      {"horizontal, turning back", Pt(0, 0), Pt(5, 0), Pt(5, 0), Pt(2, 0), true},
      {"oblique", Pt(0, 0), Pt(5, 5), Pt(5, 5), Pt(9, 9), false},
      {"not starting at the end", Pt(0, 0), Pt(0, 5), Pt(0, 6), Pt(0, 9), false},
      {"turning a corner", Pt(0, 0), Pt(0, 5), Pt(0, 5), Pt(4, 5), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEdge a(c.a0, c.a1), b(c.b0, c.b1);
    EXPECT_EQ(a.JoinCollinear(&b), c.joined);
    EXPECT_EQ(a.m_ptEnd, c.joined ? c.b1 : c.a1);
  }
  // The points continue straight down, so the refusal comes from the kind of the second edge
  // alone.
  CEdge a(Pt(0, 0), Pt(0, 5)), curve(Pt(0, 5), Pt(0, 9), CEdge::kindArc);
  EXPECT_FALSE(a.JoinCollinear(&curve));
}

TEST_F(EdgeTest, ContainsPointHoldsTheEndsAndNothingBeyond) {
  CEdge edge(Pt(0, 0), Pt(10, 10));
  EXPECT_TRUE(edge.ContainsPoint(Pt(0, 0)));
  EXPECT_TRUE(edge.ContainsPoint(Pt(10, 10)));
  EXPECT_TRUE(edge.ContainsPoint(Pt(4, 4)));
  // 300 raw units are 300 / 65536, or about 0.005 of a unit off the line.
  EXPECT_TRUE(edge.ContainsPoint(LongPoint::FromRaw(4 << 16, (4 << 16) + 300)));  // within the tolerance
  // This point and the next lie exactly on the line extended, so being close to the line is not
  // enough; the last one is level with the edge but about 0.7 away from it.
  EXPECT_FALSE(edge.ContainsPoint(Pt(11, 11)));
  EXPECT_FALSE(edge.ContainsPoint(Pt(-1, -1)));
  EXPECT_FALSE(edge.ContainsPoint(Pt(4, 5)));
}

TEST_F(EdgeTest, PointsOutsideTwoAreZeroAndIgnored) {
  CEdge edge(Pt(1, 2), Pt(3, 4));
  EXPECT_EQ(edge.GetNumPoints(), 2);
  // An index out of range is harmless: reading gives the zero point, and writing changes neither
  // end, as the check after the two calls shows.
  EXPECT_EQ(edge.GetPoint(5), LongPoint());
  EXPECT_EQ(edge.GetPoint(-1), LongPoint());
  edge.SetPoint(5, Pt(9, 9));
  edge.SetPoint(-1, Pt(9, 9));
  ExpectEdge(&edge, Pt(1, 2), Pt(3, 4));
  edge.SetPoint(1, Pt(7, 8));
  ExpectEdge(&edge, Pt(1, 2), Pt(7, 8));
}

TEST_F(EdgeTest, TransformsMoveBothPoints) {
  struct Case {
    const char* name;
    void (*apply)(CEdge&);
    LongPoint start, end;
  };
  // The less obvious figures: scaling takes x = 1 to 1 / 2 * 3 = 1.5, which is 98304 raw. Resizing
  // doubles the width and starts at 10, so x = 4 becomes 10 + 8 = 18. A flip takes the sum of a
  // coordinate and its image, twice the axis: for y = 3 the point holds 6, and y = 2 becomes 6 - 2
  // = 4.
  const Case cases[] = {
      {"offset", [](CEdge& e) { e.Offset(Pt(1, -1)); }, Pt(2, 1), Pt(5, 3)},
      {"reverse", [](CEdge& e) { e.Reverse(); }, Pt(4, 4), Pt(1, 2)},
      {"rotate 90 about the origin", [](CEdge& e) { e.Rotate(Fixed(90), LongPoint()); }, Pt(2, -1), Pt(4, -4)},
      {"ratio before factor", [](CEdge& e) { e.Scale(LongRatio{1, 2}, 3.0); }, LongPoint::FromRaw(98304, 3 << 16),
       LongPoint::FromRaw(6 << 16, 6 << 16)},
      {"resize onto a rectangle twice as wide",
       [](CEdge& e) { e.Resize(LongRect(Fixed(0), Fixed(0), Fixed(4), Fixed(4)), LongRect(Fixed(10), Fixed(0), Fixed(18), Fixed(4))); },
       Pt(12, 2), Pt(18, 4)},
      {"mirror in the x axis", [](CEdge& e) { e.Mirror(Pt(0, 0), Pt(1, 0)); }, Pt(1, -2), Pt(4, -4)},
      {"flip vertically about y = 3", [](CEdge& e) { e.Flip(true, Pt(0, 6)); }, Pt(1, 4), Pt(4, 2)},
      {"flip horizontally about x = 5", [](CEdge& e) { e.Flip(false, Pt(10, 0)); }, Pt(9, 2), Pt(6, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEdge edge(Pt(1, 2), Pt(4, 4));
    c.apply(edge);
    ExpectEdge(&edge, c.start, c.end);
  }
}

TEST_F(EdgeTest, AreaTermsOfAClosedOutlineSumToItsSignedArea) {
  const LongPoint square[] = {Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)};
  double area = 0.0, areaInHalves = 0.0;
  for (int i = 0; i < 4; ++i) {
    // The remainder leads from the last corner back to the first; the terms add up to an area only
    // over a closed outline.
    CEdge edge(square[i], square[(i + 1) % 4]);
    area += edge.GetAreaTerm(LongRatio{1, 1});
    areaInHalves += edge.GetAreaTerm(LongRatio{1, 2});
  }
  // This direction round the square gives a negative sum. With the ratio of 1 to 2 both lengths
  // double, so the result is four times as large.
  EXPECT_DOUBLE_EQ(area, -100.0);
  EXPECT_DOUBLE_EQ(areaInHalves, -400.0);
}

TEST_F(EdgeTest, SmallQueriesAnswerForTheSegment) {
  CEdge edge(Pt(10, 2), Pt(0, 6));
  EXPECT_EQ(edge.GetBounds(), LongRect(Fixed(0), Fixed(2), Fixed(10), Fixed(6)));
  EXPECT_EQ(edge.GetMidpoint(), Pt(5, 4));
  LongPoint found;
  // Of the two ends, (0, 6) is the one inside this rectangle.
  EXPECT_TRUE(edge.FindPointInRect(found, LongRect(Fixed(0), Fixed(0), Fixed(5), Fixed(6))));
  EXPECT_EQ(found, Pt(0, 6));
  // The edge passes through this rectangle at (5, 4), but neither end is in it: the search looks
  // at the end points, not at the line between them.
  EXPECT_FALSE(edge.FindPointInRect(found, LongRect(Fixed(1), Fixed(3), Fixed(9), Fixed(5))));
  LongPoint foot;
  EXPECT_TRUE(CEdge(Pt(0, 0), Pt(10, 0)).ProjectPoint(Pt(3, 7), foot));
  EXPECT_EQ(foot, Pt(3, 0));

  std::unique_ptr<CEdge> copy(CEdge(Pt(1, 1), Pt(2, 2), CEdge::kindArc).Clone());
  // The copy is a plain line although its source carried the arc's kind, and its work index is
  // unset.
  EXPECT_EQ(copy->m_nKind, CEdge::kindLine);
  EXPECT_EQ(copy->m_nWorkIndex, -1);
  const CEdge same(Pt(1, 1), Pt(2, 2));
  EXPECT_TRUE(copy->IsEqual(&same));
  EXPECT_FALSE(copy->IsEqual(&edge));
}

TEST_F(EdgeTest, HitTestFollowsTheDeviceSegment) {
  CMapper mapper;
  CEdge edge(Pt(10, 10), Pt(50, 10));
  // 2 units off the line is a hit and 6 is not; the last point is level with the edge but 10
  // beyond its end.
  EXPECT_TRUE(edge.HitTest(POINT{30, 12}, &mapper));
  EXPECT_FALSE(edge.HitTest(POINT{30, 16}, &mapper));
  EXPECT_FALSE(edge.HitTest(POINT{60, 10}, &mapper));
}

TEST_F(EdgeTest, StoredFormIsKindStartEnd) {
  CEdge edge(Pt(1, 2), Pt(3, 4));
  edge.m_nWorkIndex = 7;
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { edge.Serialize(ar); });
  // Two bytes of kind, then four 16.16 numbers with the low byte first, x before y: 1 is
  // 0x00010000, stored as 0, 0, 1, 0. The work index of 7 is not written, so the edge read back
  // has -1.
  const std::vector<BYTE> expected = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0};
  EXPECT_EQ(bytes, expected);

  CEdge read;
  EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
  EXPECT_TRUE(read.IsEqual(&edge));
  EXPECT_EQ(read.m_nWorkIndex, -1);
  // One byte short cuts into the last coordinate, and reading must then raise the archive's
  // end-of-file exception.
  const std::vector<BYTE> shortBytes(bytes.begin(), bytes.end() - 1);
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(shortBytes, [&](CArchive& ar) { read.Serialize(ar); }); }),
            CArchiveException::endOfFile);
}

}  // namespace
