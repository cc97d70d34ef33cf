// Bezier edges: bounds of the control polygon, the area between curve and chord, cutting at
// the chord, the transforms of all four points and the stored form.

#include <gtest/gtest.h>

#include <memory>

#include "shapes/BezierEdge.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/DrawingRecord.h"

namespace {


TEST(BezierEdge, BoundsAreTheControlPolygonsAndTheAreaTermTheCurvesOwn) {
  const CBezierEdge arch(Pt(0, 0), Pt(0, 10), Pt(10, 10), Pt(10, 0));
  // The curve itself rises only to 7.5, (3 * 10 + 3 * 10) / 8 at its middle, so a bound of 10
  // comes from the control points.
  EXPECT_EQ(arch.GetBounds(), LongRect(Fixed(0), Fixed(0), Fixed(10), Fixed(10)));
  // 0.6 of the control square lies under the curve; a straight curve is its chord.
  EXPECT_NEAR(arch.GetAreaTerm(kOneToOne), 60.0, 1e-6);
  // The term is measured down to y = 0: 10 wide times 5 high is 50.
  const CBezierEdge straight(Pt(0, 5), Pt(3, 5), Pt(7, 5), Pt(10, 5));
  EXPECT_NEAR(straight.GetAreaTerm(kOneToOne), 50.0, 1e-6);
  // Back along the same curve, the term changes its sign; at 1:2 it is four times smaller.
  CBezierEdge back(Pt(0, 0), Pt(0, 10), Pt(10, 10), Pt(10, 0));
  back.Reverse();
  EXPECT_NEAR(back.GetAreaTerm(kOneToOne), -60.0, 1e-3);
  EXPECT_NEAR(arch.GetAreaTerm(LongRatio{2, 1}), 15.0, 1e-6);
}

TEST(BezierEdge, ItIsCutAtItsChordAndNeverJoined) {
  CBezierEdge arch(Pt(0, 0), Pt(0, 10), Pt(10, 10), Pt(10, 0));
  CEdge line(Pt(5, -5), Pt(5, 5));
  CEdgeList pieces, others;
  // The memory belongs to the class and not to one edge, so it is cleared before cutting to keep
  // earlier calls from affecting this one.
  CEdge::ResetCrossingMemory();
  // At x = 5 the curve stands at y = 7.5, beyond the line's end at 5. The cut is found only
  // because the chord, at y = 0, is what gets crossed.
  EXPECT_EQ(arch.SplitAtIntersection(&line, &pieces, &others, false), 2);
  // The edge keeps the part before the cut and is shortened in place; the rest, from (5, 0) to
  // (10, 0), is handed out as a plain edge that the caller must delete.
  EXPECT_EQ(arch.m_ptEnd, Pt(5, 0));
  ASSERT_EQ(pieces.GetCount(), 1);
  EXPECT_EQ(pieces.GetHead()->GetRuntimeClass(), RUNTIME_CLASS(CEdge));
  EXPECT_EQ(pieces.GetHead()->m_ptEnd, Pt(10, 0));
  for (CEdgeList* list : {&pieces, &others})
    while (!list->IsEmpty()) delete list->RemoveHead();

  // The two lie on one line and meet at (10, 0), yet they neither join nor cut each other.
  CBezierEdge next(Pt(10, 0), Pt(10, 0), Pt(20, 0), Pt(20, 0));
  CBezierEdge flat(Pt(0, 0), Pt(0, 0), Pt(10, 0), Pt(10, 0));
  EXPECT_FALSE(flat.JoinCollinear(&next));
  EXPECT_EQ(flat.SplitAtIntersection(&next, nullptr, nullptr, false), 0);
}

TEST(BezierEdge, TransformsCarryTheControls) {
  CBezierEdge edge(Pt(0, 0), Pt(2, 4), Pt(6, 4), Pt(8, 0));
  edge.Offset(Pt(1, 1));
  EXPECT_EQ(edge.m_ptControl1, Pt(3, 5));
  // The point holds the sum of old and new coordinate, so x becomes 20 - x: the second control
  // goes from (7, 5) to (13, 5) and the first from (3, 5) to (17, 5).
  edge.Flip(false, Pt(20, 0));
  EXPECT_EQ(edge.m_ptControl2, Pt(13, 5));
  edge.Scale(LongRatio{1, 1}, 2.0);
  EXPECT_EQ(edge.m_ptControl1, Pt(34, 10));
  // Mapping a box of side 2 onto one of side 1 halves everything about the origin, which undoes
  // the scaling by 2.
  edge.Resize(LongRect(Fixed(0), Fixed(0), Fixed(2), Fixed(2)), LongRect(Fixed(0), Fixed(0), Fixed(1), Fixed(1)));
  EXPECT_EQ(edge.m_ptControl1, Pt(17, 5));
  EXPECT_EQ(edge.GetPoint(3), edge.m_ptControl2);
  edge.Reverse();
  edge.Reverse();
  EXPECT_TRUE(edge.IsEqual(std::unique_ptr<CEdge>(edge.Clone()).get()));
  // Differs in the second control alone, which is enough to make the edges unequal.
  const CBezierEdge other(edge.m_ptStart, edge.m_ptControl1, Pt(0, 0), edge.m_ptEnd);
  EXPECT_FALSE(edge.IsEqual(&other));
}

TEST(BezierEdge, ItDrawsAsOneBezierWithoutMarks) {
  const CBezierEdge edge(Pt(10, 10), Pt(10, 60), Pt(60, 60), Pt(60, 10));
  const auto drawn = DrawnCalls([&](CDrawContext& dc) { edge.Draw(&dc); });
  EXPECT_EQ(drawn, DrawnCalls([](CDrawContext& dc) { dc.Bezier(Pt(10, 10), Pt(10, 60), Pt(60, 60), Pt(60, 10), 0, 0); }));
  const CMapper mapper;
  // The curve's middle is (35, 47.5). The second point lies between curve and chord, so being
  // enclosed does not count as a hit.
  EXPECT_TRUE(edge.HitTest(POINT{35, 47}, &mapper));
  EXPECT_FALSE(edge.HitTest(POINT{35, 20}, &mapper));
}

TEST(BezierEdge, StoredFormReloadsByNameByteForByte) {
  CBezierEdge edge(Pt(1, 2), Pt(3, 4), Pt(5, 6), Pt(7, 8));
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { ar << &edge; });
  CObject* read = nullptr;
  // With no class asked for, the reader has to take the class from the stream itself.
  ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read = ar.ReadObject(nullptr); }));
  std::unique_ptr<CObject> owned(read);
  ASSERT_EQ(read->GetRuntimeClass(), RUNTIME_CLASS(CBezierEdge));
  EXPECT_TRUE(edge.IsEqual(static_cast<CEdge*>(read)));
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar << read; }), bytes);
}

}  // namespace
