// Edge chains and the union of shapes: chains made into polygons and meta polygons, shapes'
// edges added at either end, points tested against outlines, and the Add command's union with
// the shapes it merges, keeps or drops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <memory>
#include <vector>

#include "shapes/ArcEdge.h"
#include "shapes/KVCircle.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/MetaContext.h"
#include "shapes/TestShapes.h"
#include "support/CombOutline.h"
#include "support/PointCycles.h"

namespace {

using Polygon = CKVPolygonShape;

// Checks how edges gathered in a context become shapes, how a point is placed against an outline,
// and how the Add command merges overlapping shapes. AddShapeEdges fills a context's chain and
// CreateShape turns it into a polygon, or into a meta polygon when curves are present. For the
// union, Add takes a target and a list of shapes: merged shapes stay in that list, the others
// leave it, and the results list receives the outlines or, if nothing merged, the target itself.
// Expected areas are summed by hand from simple rectangles, less their overlaps. Ownership matters
// throughout: new outlines belong to the results list, while the inputs stay with the test.
std::unique_ptr<Polygon> Square(int l, int t, int r, int b) {
  return MakePolygon(Polygon::kindPolygon, {Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)}, true);
}

// A chain as a context holds it, from straight edges through the points.
void AddLines(CMetaContext& context, const std::vector<LongPoint>& points) {
  // Left open, n points give n - 1 edges, so a chain closes just when the caller repeats the first
  // point at the end. The polygon is destroyed on return, so the chain must hold edges that
  // outlive it.
  auto open = MakePolygon(Polygon::kindPolygon, points, false);
  context.AddShapeEdges(open.get(), true, false);
}

// A closed shape counting the edges asked of it.
struct CountingSquare : CFillPointShape {
  // A base-class call does the real work, so the counter records requests without changing the
  // outline under test. It is mutable because CreateEdge is const.
  CountingSquare() : CFillPointShape({Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)}, true) {}
  CEdge* CreateEdge(int index) const override {
    ++asked;
    return CFillPointShape::CreateEdge(index);
  }
  mutable int asked = 0;
};

// The destructor deletes what is in results but leaves shapes alone, whose entries belong to the
// test. When Add returns the target itself in results, the test must take it out first, or it
// would be deleted twice.
struct Lists {
  CObList shapes, results;
  ~Lists() {
    while (!results.IsEmpty()) delete results.RemoveHead();
  }
};

// ---- chains ----

TEST(EdgeChain, StraightChainsBecomePolygonsClosedWhenTheirEndsMeet) {
  CMetaContext context;
  // The last point equals the first, so the chain is closed and the repeated point is not kept as
  // a fourth vertex.
  AddLines(context, {Pt(0, 0), Pt(10, 0), Pt(0, 10), Pt(0, 0)});
  std::unique_ptr<CKVShape> closed(context.CreateShape(nullptr, false));
  ASSERT_TRUE(closed->IsKindOf(RUNTIME_CLASS(CKVPolygonShape)));
  EXPECT_TRUE(closed->IsClosed());
  EXPECT_EQ(static_cast<Polygon*>(closed.get())->GetPolygonKind(), Polygon::kindPolygon);
  EXPECT_EQ(ShapeVertices(*closed), (std::vector<LongPoint>{Pt(0, 0), Pt(10, 0), Pt(0, 10)}));
  // CreateShape uses up the chain, which lets the same context take the next set of edges at once.
  EXPECT_TRUE(context.GetChain().IsEmpty());

  // This chain stops 5 short of its start, so it stays open and keeps its four vertices.
  AddLines(context, {Pt(0, 0), Pt(10, 0), Pt(0, 10), Pt(0, 5)});
  std::unique_ptr<CKVShape> open(context.CreateShape(nullptr, false));
  EXPECT_FALSE(open->IsClosed());
  EXPECT_EQ(ShapeVertices(*open), (std::vector<LongPoint>{Pt(0, 0), Pt(10, 0), Pt(0, 10), Pt(0, 5)}));

  // Joined: straight on, horizontally or vertically, and the last edge into the first.
  AddLines(context, {Pt(0, 0), Pt(5, 0), Pt(10, 0)});
  // The second argument asks for joining: the edges 0 to 5 and 5 to 10 become one, and the vertex
  // at (5, 0) goes.
  std::unique_ptr<CKVShape> joined(context.CreateShape(nullptr, true));
  EXPECT_EQ(ShapeVertices(*joined), (std::vector<LongPoint>{Pt(0, 0), Pt(10, 0)}));
  // The chain starts halfway up the left side. Joining its last edge, (0, 10) to (0, 5), with its
  // first, (0, 5) to (0, 0), removes that starting vertex, so five edges become four.
  AddLines(context, {Pt(0, 5), Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10), Pt(0, 5)});
  std::unique_ptr<CKVShape> square(context.CreateShape(nullptr, true));
  EXPECT_TRUE(square->IsClosed());
  EXPECT_EQ(ShapeVertices(*square), (std::vector<LongPoint>{Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)}));

  // An empty chain gives null, not an empty shape.
  EXPECT_EQ(context.CreateShape(nullptr, false), nullptr);
}

TEST(EdgeChain, CurvesMakeAMetaPolygonWithTheTemplatesAttributes) {
  auto model = Square(0, 0, 1, 1);
  PenModel pen;
  pen.width = 4;
  model->SetPenModelRaw(pen);
  model->SetFillModelRaw(FillModel(FillModel::kindColor, 0x01000005));

  CMetaContext context;
  CKVCircle circle(CKVCircle::methodCentreRadius);
  SetUpPoints(circle, {Pt(0, 0), Pt(10, 0)});
  context.AddShapeEdges(&circle, true, false);
  // The circle is one edge that starts and ends at (10, 0), so the line from there continues the
  // chain. It ends at (20, 0), away from the start, which leaves the whole shape open.
  AddLines(context, {Pt(10, 0), Pt(20, 0)});
  std::unique_ptr<CKVShape> open(context.CreateShape(model.get(), true));
  ASSERT_TRUE(open->IsKindOf(RUNTIME_CLASS(CKVMetaPolyShape)));
  EXPECT_EQ(open->GetNumEdges(), 2);
  EXPECT_EQ(open->GetPenModel().width, 4);
  EXPECT_EQ(open->GetFillModel().kind, FillModel::kindNone);  // open: no fill
  EXPECT_EQ(open->GetDatum(), Pt(10, 0));

  // With the circle alone the chain ends where it began, so this time the template's fill is taken
  // over too.
  context.AddShapeEdges(&circle, true, false);
  std::unique_ptr<CKVShape> closed(context.CreateShape(model.get(), false));
  EXPECT_EQ(closed->GetFillModel().value, 0x01000005u);
  EXPECT_EQ(closed->GetExtent(), LongRect(Fixed(-10), Fixed(-10), Fixed(10), Fixed(10)));
}

TEST(EdgeChain, AShapesEdgesReadAsItsOutlineAtEitherEnd) {
  // Lists the start and end of each edge in chain order, so a wrong order of edges and a wrong
  // direction within one both show up.
  const auto ends = [](const CMetaContext& context) {
    std::vector<LongPoint> points;
    for (POSITION p = context.GetChain().GetHeadPosition(); p;) {
      const CEdge* edge = context.GetChain().GetNext(p);
      points.push_back(edge->m_ptStart);
      points.push_back(edge->m_ptEnd);
    }
    return points;
  };
  auto a = MakePolygon(Polygon::kindPolygon, {Pt(0, 0), Pt(1, 0), Pt(2, 0)}, false);
  auto b = MakePolygon(Polygon::kindPolygon, {Pt(5, 5), Pt(6, 5), Pt(7, 5)}, false);
  CMetaContext context;
  context.AddShapeEdges(a.get(), true, false);
  // The first flag picks the end of the chain, true for the tail and false for the head. At the
  // head b still reads 5, 6, 7 and not backwards, so its edges cannot simply be put in front one
  // by one in their own order.
  context.AddShapeEdges(b.get(), false, false);
  EXPECT_EQ(ends(context), (std::vector<LongPoint>{Pt(5, 5), Pt(6, 5), Pt(6, 5), Pt(7, 5), Pt(0, 0), Pt(1, 0),
                                                   Pt(1, 0), Pt(2, 0)}));
  context.DeleteEdges();
  // The second flag reverses the shape: the order of its edges and the two ends of each edge are
  // both turned round.
  context.AddShapeEdges(a.get(), true, true);
  context.AddShapeEdges(b.get(), false, true);
  EXPECT_EQ(ends(context), (std::vector<LongPoint>{Pt(7, 5), Pt(6, 5), Pt(6, 5), Pt(5, 5), Pt(2, 0), Pt(1, 0),
                                                   Pt(1, 0), Pt(0, 0)}));
}

// ---- points against shapes ----

TEST(EdgeChain, PointsOnInsideAndOutsideAnOutline) {
  CountingSquare square;
  EXPECT_EQ(CAddContext::PointInShape(Pt(20, 5), &square), CAddContext::outside);
  // A point beyond the square's extent is settled without creating a single edge.
  EXPECT_EQ(square.asked, 0);
  EXPECT_EQ(CAddContext::PointInShape(Pt(10, 5), &square), CAddContext::onOutline);
  EXPECT_EQ(CAddContext::PointInShape(Pt(5, 5), &square), CAddContext::inside);

  // At the apex's height the ray only touches the apex; through a side vertex it crosses.
  auto triangle = MakePolygon(Polygon::kindPolygon, {Pt(0, 10), Pt(5, 0), Pt(10, 10)}, true);
  EXPECT_EQ(CAddContext::PointInShape(Pt(2, 0), triangle.get()), CAddContext::outside);
  auto diamond = MakePolygon(Polygon::kindPolygon, {Pt(5, 0), Pt(10, 5), Pt(5, 10), Pt(0, 5)}, true);
  EXPECT_EQ(CAddContext::PointInShape(Pt(3, 5), diamond.get()), CAddContext::inside);
  // (1, 1) is inside the diamond's bounding box but outside its sides, so the box cannot settle it
  // and the edges must.
  EXPECT_EQ(CAddContext::PointInShape(Pt(1, 1), diamond.get()), CAddContext::outside);

  CKVCircle circle(CKVCircle::methodCentreRadius);
  SetUpPoints(circle, {Pt(0, 0), Pt(10, 0)});
  EXPECT_EQ(CAddContext::PointInShape(Pt(0, 0), &circle), CAddContext::inside);
  // Inside the box again, but about 12.7 from the centre of a circle of radius 10.
  EXPECT_EQ(CAddContext::PointInShape(Pt(9, 9), &circle), CAddContext::outside);
  EXPECT_EQ(CAddContext::PointInShape(Pt(0, 10), &circle), CAddContext::onOutline);
}

// ---- the union ----

TEST(EdgeChain, OverlappingSquaresMergeIntoOneOutline) {
  auto target = Square(0, 0, 10, 10);
  auto other = Square(5, 5, 15, 15);
  PenModel pen;
  pen.width = 3;
  other->SetPenModelRaw(pen);
  other->SetFillModelRaw(FillModel(FillModel::kindColor, 0x01000007));
  Lists lists;
  lists.shapes.AddTail(other.get());
  CAddContext context;
  EXPECT_TRUE(CAddContext::CanAdd(target.get(), lists.shapes));
  context.Add(target.get(), lists.shapes, lists.results);
  ASSERT_EQ(lists.shapes.GetCount(), 1);
  // The merged shape is still listed and still owned by the test; the outline in results is a
  // separate object.
  EXPECT_EQ(lists.shapes.GetHead(), other.get());
  ASSERT_EQ(lists.results.GetCount(), 1);
  auto* outline = static_cast<CKVShape*>(lists.results.GetHead());
  ASSERT_EQ(outline->GetRuntimeClass(), RUNTIME_CLASS(CKVPolygonShape));
  EXPECT_EQ(static_cast<Polygon*>(outline)->GetPolygonKind(), Polygon::kindPolygon);
  EXPECT_TRUE(outline->IsClosed());
  // The corners that lie inside the other square, (10, 10) and (5, 5), are gone, and the crossings
  // (10, 5) and (5, 10) take their place.
  EXPECT_TRUE(SameCycle(ShapeVertices(*outline), {Pt(0, 0), Pt(10, 0), Pt(10, 5), Pt(15, 5), Pt(15, 15), Pt(5, 15),
                                             Pt(5, 10), Pt(0, 10)}));
  // Pen and fill come from the shape that was added, not from the target, which kept its defaults.
  EXPECT_EQ(outline->GetPenModel().width, 3);
  EXPECT_EQ(outline->GetFillModel().value, 0x01000007u);
  EXPECT_EQ(outline->GetExtent(), LongRect(Fixed(0), Fixed(0), Fixed(15), Fixed(15)));
  // Two squares of 100 less their shared 5 by 5 corner: 175.
  EXPECT_NEAR(outline->GetArea(LongRatio{1, 1}), 175.0, 1e-9);
}

TEST(EdgeChain, ShapesThatDoNotCrossTheTargetStayOut) {
  struct Case {
    const char* what;
    std::unique_ptr<CKVShape> shape;
  };
  auto locked = Square(5, 5, 15, 15);
  locked->SetLocked(true);
  // One reason per case for staying out: no contact, no crossing because it lies wholly within the
  // target, a lock, an open outline, and three points on one line that enclose nothing.
  Case cases[5];
  cases[0] = {"disjoint", Square(20, 20, 30, 30)};
  cases[1] = {"inside", Square(2, 2, 8, 8)};
  cases[2] = {"locked", std::move(locked)};
  cases[3] = {"open", MakePolygon(Polygon::kindPolygon, {Pt(5, 5), Pt(15, 5), Pt(15, 15), Pt(5, 15)}, false)};
  cases[4] = {"no area", MakePolygon(Polygon::kindPolygon, {Pt(5, 5), Pt(15, 5), Pt(20, 5)}, true)};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto target = Square(0, 0, 10, 10);
    Lists lists;
    lists.shapes.AddTail(c.shape.get());
    CAddContext context;
    context.Add(target.get(), lists.shapes, lists.results);
    // A shape that did not merge is dropped from the list, so what is left there afterwards is
    // what went into the outline.
    EXPECT_TRUE(lists.shapes.IsEmpty());
    ASSERT_EQ(lists.results.GetCount(), 1);
    // The same target pointer comes back. Removing it here keeps the Lists destructor from
    // deleting an object that the unique_ptr owns.
    EXPECT_EQ(lists.results.RemoveHead(), target.get());
  }
  // Nothing happens to a target that cannot be added.
  auto open = MakePolygon(Polygon::kindPolygon, {Pt(0, 0), Pt(10, 0), Pt(10, 10)}, false);
  auto other = Square(5, 5, 15, 15);
  Lists lists;
  lists.shapes.AddTail(other.get());
  CAddContext context;
  EXPECT_FALSE(CAddContext::CanAdd(open.get(), lists.shapes));
  // A refused target is told apart from a fruitless merge by the lists: the shape is still in one,
  // and the other is empty.
  context.Add(open.get(), lists.shapes, lists.results);
  EXPECT_EQ(lists.shapes.GetCount(), 1);
  EXPECT_TRUE(lists.results.IsEmpty());
  auto target = Square(0, 0, 10, 10);
  auto far = Square(20, 20, 30, 30);
  CObList selection;
  selection.AddTail(target.get());
  selection.AddTail(far.get());
  // The target may be part of the selection, but it does not count as its own partner, and the
  // other square is too far away.
  EXPECT_FALSE(CAddContext::CanAdd(target.get(), selection));
}

TEST(EdgeChain, ACircleWithASquareGivesAMetaPolygon) {
  auto target = Square(0, 0, 10, 10);
  CKVCircle circle(CKVCircle::methodCentreRadius);
  // Centre (10, 5) and radius 4 put the circle's centre on the square's right side, so exactly
  // half of it sticks out, as far as x = 14.
  SetUpPoints(circle, {Pt(10, 5), Pt(14, 5)});
  Lists lists;
  lists.shapes.AddTail(&circle);
  CAddContext context;
  context.Add(target.get(), lists.shapes, lists.results);
  ASSERT_EQ(lists.results.GetCount(), 1);
  auto* outline = static_cast<CKVShape*>(lists.results.GetHead());
  ASSERT_EQ(outline->GetRuntimeClass(), RUNTIME_CLASS(CKVMetaPolyShape));
  EXPECT_TRUE(outline->IsClosed());
  EXPECT_EQ(outline->GetExtent(), LongRect(Fixed(0), Fixed(0), Fixed(14), Fixed(10)));
  // The square and the half of the circle outside it.
  EXPECT_NEAR(outline->GetArea(LongRatio{1, 1}), 100.0 + 8.0 * std::numbers::pi, 0.05);
  EXPECT_EQ(lists.shapes.GetHead(), &circle);
}

TEST(EdgeChain, ShapesMergedOneAfterAnotherGrowOneOutline) {
  auto target = Square(0, 0, 10, 10);
  // The first overlaps only what the second adds; the third overlaps the first.
  auto far = Square(12, 12, 20, 20);
  auto near = Square(5, 5, 15, 15);
  auto last = Square(18, 0, 25, 14);
  Lists lists;
  lists.shapes.AddTail(far.get());
  lists.shapes.AddTail(near.get());
  lists.shapes.AddTail(last.get());
  CAddContext context;
  // One pass in list order would drop the first shape, because it does not reach the target until
  // the second has been merged. Add therefore has to come back to shapes it could not use earlier.
  context.Add(target.get(), lists.shapes, lists.results);
  EXPECT_EQ(lists.shapes.GetCount(), 3);
  ASSERT_EQ(lists.results.GetCount(), 1);
  auto* outline = static_cast<CKVShape*>(lists.results.GetHead());
  EXPECT_EQ(outline->GetExtent(), LongRect(Fixed(0), Fixed(0), Fixed(25), Fixed(20)));
  // The second square adds 100 - 25 = 75, the first 64 - 9 = 55, and the third 7 * 14 = 98 less
  // the 2 by 2 it shares with the first, for 324 in all.
  EXPECT_NEAR(outline->GetArea(LongRatio{1, 1}), 100.0 + 75.0 + 55.0 + 7.0 * 14.0 - 2.0 * 2.0, 1e-6);
}

}  // namespace

namespace {

TEST(EdgeChain, TheUnionsOutlineComesLastAfterTheGapsItClosesOff) {
  auto cup = MakePolygon(Polygon::kindPolygon,
                         {Pt(0, 0), Pt(30, 0), Pt(30, 30), Pt(20, 30), Pt(20, 10), Pt(10, 10), Pt(10, 30), Pt(0, 30)},
                         true);
  auto lid = Square(-5, 25, 35, 35);
  Lists lists;
  lists.shapes.AddTail(lid.get());
  CAddContext context;
  // The lid covers the open ends of the cup's arms, from y = 25 down, and shuts in the space
  // between them.
  context.Add(cup.get(), lists.shapes, lists.results);
  ASSERT_EQ(lists.results.GetCount(), 2);
  auto* gap = static_cast<CKVShape*>(lists.results.GetHead());
  // Gaps and outline are both plain shapes in one list; the position at the tail is what marks the
  // outline.
  auto* outline = static_cast<CKVShape*>(lists.results.GetTail());
  EXPECT_EQ(gap->GetExtent(), LongRect(Fixed(10), Fixed(10), Fixed(20), Fixed(25)));
  EXPECT_EQ(outline->GetExtent(), LongRect(Fixed(-5), Fixed(0), Fixed(35), Fixed(35)));
  // The outline's area includes the gap: the cup down to y = 25 as a full 30 by 25 block, then the
  // lid's 40 by 10, together 1150.
  EXPECT_NEAR(outline->GetArea(LongRatio{1, 1}), 30.0 * 25.0 + 40.0 * 10.0, 1e-6);
}

}  // namespace

namespace {

// Outlines of many edges that cross, touch at corners and run together: every crossing and
// shared stretch counts, near and far along the outline.
TEST(EdgeChain, CombsMergeWhereTheirEdgesTouchAndRunTogether) {
  // The same comb is the target in both passes below, so the expected figures hold just if Add
  // leaves it as it was.
  auto comb = MakePolygon(Polygon::kindPolygon, CombPoints(20, 0), true);
  const auto merge = [&](CKVShape* other, Lists& lists) {
    lists.shapes.AddTail(other);
    CAddContext context;
    context.Add(comb.get(), lists.shapes, lists.results);
    // A failed ASSERT or FAIL leaves the lambda alone, not the test, so the caller checks the
    // number of results again.
    ASSERT_FALSE(lists.results.IsEmpty());
    // The comb at the tail means that it came back unmerged. It is removed before the failure is
    // reported, because the Lists destructor would delete it although the unique_ptr owns it.
    if (lists.results.GetTail() == comb.get()) {
      lists.results.RemoveTail();
      FAIL() << "nothing merged";
    }
  };
  for (const int top : {20, 0}) {
    // A bar across the teeth, through them or along their tips: the gaps between the teeth
    // below the bar are closed off.
    SCOPED_TRACE(top);
    auto bar = Square(-5, top, 200, top + 10);
    Lists lists;
    merge(bar.get(), lists);
    // Twenty teeth have 19 gaps between them, and the outline is the twentieth result.
    ASSERT_EQ(lists.results.GetCount(), 20);
    // Each gap once, as a rectangle.
    std::vector<int> gaps;
    POSITION p = lists.results.GetHeadPosition();
    for (int i = 0; i < 19; ++i) {
      auto* gap = static_cast<CKVShape*>(lists.results.GetNext(p));
      const LongRect extent = gap->GetExtent();
      // The division drops any fraction, but the next check compares the real extent with the
      // whole number, so a gap that is off by a fraction still fails.
      const int left = extent.left.Raw() / Fixed(1).Raw();
      EXPECT_EQ(extent, LongRect(Fixed(left), Fixed(top + 10), Fixed(left + 5), Fixed(50))) << i;
      EXPECT_EQ(gap->GetNumShapePoints(), 4) << i;
      gaps.push_back(left);
    }
    // The gaps may come in any order. Sorted, their left sides have to be 5, 15 and so on up to
    // 185, which also rules out a gap listed twice.
    std::sort(gaps.begin(), gaps.end());
    for (int i = 0; i < 19; ++i) EXPECT_EQ(gaps[static_cast<std::size_t>(i)], 10 * i + 5);
    auto* outline = static_cast<CKVShape*>(lists.results.GetTail());
    EXPECT_EQ(outline->GetExtent(), LongRect(Fixed(-5), Fixed(0), Fixed(200), Fixed(60)));
    // The teeth above the bar, the bar, the back and the gaps.
    const double area = 20.0 * 5 * top + 205.0 * 10 + 195.0 * 10 + 19.0 * 5 * (40 - top) + 20.0 * 5 * (40 - top);
    EXPECT_NEAR(std::abs(outline->GetArea(LongRatio{1, 1})), area, 1e-6);
  }
}

}  // namespace
