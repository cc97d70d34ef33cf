// Cutting closed shapes by a line or by another shape, and chaining open shapes end to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/win/Input.h"
#include "platform/win/PlatformUi.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "support/CombOutline.h"
#include "support/PlacedShape.h"
#include "support/PointCycles.h"
#include "tools/CombineContexts.h"

namespace {

LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

std::unique_ptr<CKVShape> Rectangle(double l, double t, double r, double b) {
  return std::unique_ptr<CKVShape>(PlaceShape(new CKVRectangle, {Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)}));
}

std::unique_ptr<CKVShape> Polygon(const std::vector<LongPoint>& points, bool closed) {
  auto* polygon = new CKVPolygonShape(CKVPolygonShape::kindPolygon, static_cast<int>(points.size()), closed);
  for (std::size_t i = 0; i < points.size(); ++i) polygon->SetShapePoint(static_cast<int>(i), points[i]);
  polygon->UpdateExtent();
  return std::unique_ptr<CKVShape>(polygon);
}

std::unique_ptr<CKVShape> Line(double x0, double y0, double x1, double y1) {
  return std::unique_ptr<CKVShape>(PlaceShape(new CKVLineShape(Pt(x0, y0), Pt(x1, y1), 0)));
}

struct Owned {
  ~Owned() {
    while (!list.IsEmpty()) delete list.RemoveHead();
  }
  CKVShape* operator[](int i) const { return static_cast<CKVShape*>(list.GetAt(list.FindIndex(i))); }
  CObList list;
};

class CutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shape = Rectangle(0, 0, 100, 50);
    PenModel pen = shape->GetPenModel();
    pen.width = 3;
    shape->SetPenModel(pen);
    FillModel fill = shape->GetFillModel();
    fill.kind = FillModel::kindColor;
    fill.value = 0x123456;
    shape->SetFillModelRaw(fill);
  }
  void ExpectLikeShape(const CKVShape* piece) {
    EXPECT_TRUE(piece->IsClosed());
    EXPECT_EQ(piece->GetPenModel().width, 3);
    EXPECT_EQ(piece->GetFillModel().value, 0x123456u);
  }
  std::unique_ptr<CKVShape> shape;
  CSubContext context;
};

TEST_F(CutTest, ALineCutsARectangleIntoItsTwoSides) {
  auto cutter = Line(50, -20, 50, 70);
  CObList shapes;
  shapes.AddTail(shape.get());
  ASSERT_TRUE(CSubContext::CanCut(cutter.get(), shapes));
  Owned pieces;
  context.CutShapes(cutter.get(), shapes, pieces.list);
  EXPECT_EQ(shapes.GetCount(), 1);
  ASSERT_EQ(pieces.list.GetCount(), 2);
  EXPECT_TRUE(SameCycle(ShapeVertices(*pieces[0]), {Pt(0, 0), Pt(50, 0), Pt(50, 50), Pt(0, 50)}));
  EXPECT_TRUE(SameCycle(ShapeVertices(*pieces[1]), {Pt(50, 0), Pt(100, 0), Pt(100, 50), Pt(50, 50)}));
  ExpectLikeShape(pieces[0]);
  ExpectLikeShape(pieces[1]);
}

TEST_F(CutTest, WithCtrlTheHalvesOfTheGrownExtentAreThePieces) {
  auto cutter = Line(50, -20, 50, 70);
  Owned pieces;
  PlatformSetKeyDown(VK_CONTROL, true);
  const bool cut = context.CutOne(shape.get(), cutter.get(), pieces.list);
  PlatformSetKeyDown(VK_CONTROL, false);
  ASSERT_TRUE(cut);
  ASSERT_EQ(pieces.list.GetCount(), 2);
  EXPECT_EQ(pieces[0]->GetExtent(), LongRect(Fixed(50), Fixed(-20), Fixed(120), Fixed(70)));
  EXPECT_EQ(pieces[1]->GetExtent(), LongRect(Fixed(-20), Fixed(-20), Fixed(50), Fixed(70)));
  ExpectLikeShape(pieces[0]);
}

TEST_F(CutTest, AShapeCutsAwayWhereItOverlaps) {
  // A notch out of the right side, and a hole that does not reach the outline.
  auto notch = Rectangle(80, 10, 120, 40);
  Owned pieces;
  ASSERT_TRUE(context.CutOne(shape.get(), notch.get(), pieces.list));
  ASSERT_EQ(pieces.list.GetCount(), 1);
  EXPECT_TRUE(SameCycle(ShapeVertices(*pieces[0]), {Pt(0, 0), Pt(100, 0), Pt(100, 10), Pt(80, 10), Pt(80, 40), Pt(100, 40),
                                              Pt(100, 50), Pt(0, 50)}));
  auto inside = Rectangle(10, 10, 20, 20);
  Owned none;
  EXPECT_FALSE(context.CutOne(shape.get(), inside.get(), none.list));
  EXPECT_TRUE(none.list.IsEmpty());
  // A line that misses the shape (within its grown extent) leaves it whole.
  auto triangle = Polygon({Pt(0, 0), Pt(100, 0), Pt(0, 100)}, true);
  auto miss = Line(0, 110, 5, 115);
  EXPECT_FALSE(context.CutOne(triangle.get(), miss.get(), none.list));
  EXPECT_TRUE(none.list.IsEmpty());
}

TEST_F(CutTest, PointsAndHalfPlanes) {
  EXPECT_EQ(CSubContext::ClassifyPoint(Pt(150, 20), shape.get()), 2);
  EXPECT_EQ(CSubContext::ClassifyPoint(Pt(100, 20), shape.get()), 0);
  EXPECT_EQ(CSubContext::ClassifyPoint(Pt(40, 20), shape.get()), 1);
  // A line that misses the extent grown by 20 makes no half plane.
  EXPECT_EQ(CSubContext::MakeHalfPlane(shape.get(), Pt(130, 0), Pt(130, 10), 0), nullptr);
  EXPECT_EQ(CSubContext::MakeHalfPlane(shape.get(), Pt(0, 80), Pt(10, 80), 1), nullptr);
  // A level line: side 0 below it, side 1 above.
  std::unique_ptr<CKVShape> below(CSubContext::MakeHalfPlane(shape.get(), Pt(0, 25), Pt(10, 25), 0));
  std::unique_ptr<CKVShape> above(CSubContext::MakeHalfPlane(shape.get(), Pt(0, 25), Pt(10, 25), 1));
  ASSERT_TRUE(below && above);
  EXPECT_EQ(below->GetExtent(), LongRect(Fixed(-20), Fixed(25), Fixed(120), Fixed(70)));
  EXPECT_EQ(above->GetExtent(), LongRect(Fixed(-20), Fixed(-20), Fixed(120), Fixed(25)));
  // A diagonal through two corners of the grown extent: each corner counts once.
  std::unique_ptr<CKVShape> half(CSubContext::MakeHalfPlane(shape.get(), Pt(-20, -20), Pt(120, 70), 1));
  ASSERT_TRUE(half);
  EXPECT_EQ(half->GetNumShapePoints(), 3);
}

// An outline of many edges cut where edges cross, touch and run together: the pairs of edges
// and the points tested are looked up by position, and none may be missed.
TEST(CutLargeOutline, ACombIsCutThroughAlongAndBetweenItsTeeth) {
  auto comb = Polygon(CombPoints(20, 0), true);
  const auto rectangle = [](int l, int t, int r, int b) { return std::vector<LongPoint>{Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)}; };
  const auto expectPieces = [](const Owned& pieces, const std::vector<std::vector<LongPoint>>& expected) {
    ASSERT_EQ(pieces.list.GetCount(), static_cast<INT_PTR>(expected.size()));
    std::vector<bool> found(expected.size());
    for (int i = 0; i < pieces.list.GetCount(); ++i) {
      const auto points = ShapeVertices(*pieces[i]);
      std::vector<LongPoint> reversed(points.rbegin(), points.rend());
      const auto at = std::find_if(expected.begin(), expected.end(),
                                   [&](const auto& e) { return SameCycle(points, e) || SameCycle(reversed, e); });
      ASSERT_NE(at, expected.end()) << "piece " << i;
      found[static_cast<std::size_t>(at - expected.begin())] = true;
    }
    EXPECT_EQ(std::count(found.begin(), found.end(), true), static_cast<std::ptrdiff_t>(expected.size()));
  };
  CSubContext context;
  {
    SCOPED_TRACE("a line through the teeth");
    auto line = Line(-10, 25, 210, 25);
    Owned pieces;
    ASSERT_TRUE(context.CutOne(comb.get(), line.get(), pieces.list));
    std::vector<std::vector<LongPoint>> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(rectangle(10 * i, 0, 10 * i + 5, 25));
    auto body = CombPoints(20, 0);
    for (LongPoint& p : body) p.y = std::max(p.y, Fixed(25));
    body.erase(std::unique(body.begin(), body.end()), body.end());
    expected.push_back(body);
    expectPieces(pieces, expected);
  }
  {
    // Along the back, through every corner between the teeth.
    SCOPED_TRACE("a line along the back");
    auto line = Line(-10, 50, 210, 50);
    Owned pieces;
    ASSERT_TRUE(context.CutOne(comb.get(), line.get(), pieces.list));
    std::vector<std::vector<LongPoint>> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(rectangle(10 * i, 0, 10 * i + 5, 50));
    expected.push_back(rectangle(0, 50, 195, 60));
    expectPieces(pieces, expected);
  }
  {
    // A comb whose teeth fill the gaps: only its back cuts, and the teeth fall apart.
    SCOPED_TRACE("a comb between the teeth");
    auto other = Polygon(CombPoints(20, 5), true);
    Owned pieces;
    ASSERT_TRUE(context.CutOne(comb.get(), other.get(), pieces.list));
    std::vector<std::vector<LongPoint>> expected{{Pt(0, 0), Pt(5, 0), Pt(5, 60), Pt(0, 60)}};
    for (int i = 1; i < 20; ++i) expected.push_back(rectangle(10 * i, 0, 10 * i + 5, 50));
    expectPieces(pieces, expected);
  }
}

TEST(CutQualifies, LockedOpenAndLabelledShapesDoNotCut) {
  auto rectangle = Rectangle(0, 0, 10, 10);
  auto open = Polygon({Pt(0, 0), Pt(10, 0), Pt(10, 10)}, false);
  auto line = Line(5, -5, 5, 15);
  EXPECT_TRUE(CSubContext::IsCuttable(rectangle.get()));
  EXPECT_TRUE(CSubContext::IsCuttable(line.get()));
  EXPECT_FALSE(CSubContext::IsCuttable(open.get()));
  CObList others;
  others.AddTail(rectangle.get());
  EXPECT_TRUE(CSubContext::CanCut(line.get(), others));
  auto far = Rectangle(50, 50, 60, 60);
  EXPECT_FALSE(CSubContext::CanCut(far.get(), others));
  rectangle->SetLocked(true);
  EXPECT_FALSE(CSubContext::CanCut(line.get(), others));
}

// ---- attach ----

TEST(AttachTest, LinesTouchingEndToEndChainInAnyOrderAndDirection) {
  const std::array<std::array<double, 4>, 3> segments = {{{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}}};
  std::array<int, 3> order = {0, 1, 2};
  do {
    for (int flips = 0; flips < 8; ++flips) {
      std::vector<std::unique_ptr<CKVShape>> lines;
      CObList selection;
      for (int i : order) {
        const auto& s = segments[i];
        lines.push_back((flips >> i) & 1 ? Line(s[2], s[3], s[0], s[1]) : Line(s[0], s[1], s[2], s[3]));
        selection.AddTail(lines.back().get());
      }
      CAttachContext context;
      ASSERT_TRUE(context.CanAttach(selection)) << order[0] << order[1] << order[2] << " " << flips;
      ASSERT_TRUE(context.MakeChain(selection));
      std::unique_ptr<CKVShape> made(context.CreateShape(nullptr, false));
      ASSERT_TRUE(made);
      EXPECT_FALSE(made->IsClosed());
      const std::vector<LongPoint> points = ShapeVertices(*made.get());
      ASSERT_EQ(points.size(), 4u);
      // One of the two ways along the same path.
      const std::vector<LongPoint> path = {Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)};
      std::vector<LongPoint> back(path.rbegin(), path.rend());
      EXPECT_TRUE(points == path || points == back);
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(AttachTest, EveryShapeMustJoinWithinTheTolerance) {
  struct Case {
    std::int32_t gap;  // raw units between the ends
    bool attaches;
  };
  for (const Case c : {Case{300, true}, Case{400, true}, Case{500, false}}) {
    // The ends lie on either side of a whole unit (where the ends are looked for changes).
    const Fixed x = Fixed(10) - Fixed::FromRaw(150);
    auto a = std::unique_ptr<CKVShape>(PlaceShape(new CKVLineShape(Pt(0, 0), LongPoint(x, Fixed(0)), 0)));
    auto b = std::unique_ptr<CKVShape>(
        PlaceShape(new CKVLineShape(LongPoint(x + Fixed::FromRaw(c.gap), Fixed::FromRaw(-c.gap)), Pt(20, 5), 0)));
    CObList selection;
    selection.AddTail(a.get());
    selection.AddTail(b.get());
    CAttachContext context;
    EXPECT_EQ(context.CanAttach(selection), c.attaches) << c.gap;
    EXPECT_EQ(context.GetLinks().size(), c.attaches ? 2u : 0u);
  }
  // A line that touches nothing, a closed shape, a single shape: no chain.
  auto a = Line(0, 0, 10, 0), b = Line(10, 0, 20, 0), lone = Line(50, 50, 60, 60);
  auto closed = Rectangle(20, 0, 30, 10);
  CAttachContext context;
  for (CKVShape* third : {lone.get(), closed.get()}) {
    CObList selection;
    selection.AddTail(a.get());
    selection.AddTail(b.get());
    selection.AddTail(third);
    EXPECT_FALSE(context.CanAttach(selection));
    EXPECT_FALSE(context.MakeChain(selection));
  }
  CObList single;
  single.AddTail(a.get());
  EXPECT_FALSE(context.CanAttach(single));
}

TEST(AttachTest, TheChainFollowsTheSelectionOrderAtForks) {
  // Two lines leave the first one's end: the one selected first is taken.
  auto first = Line(0, 0, 10, 0), later = Line(10, 0, 10, 10), earlier = Line(10, 0, 20, 0);
  CObList selection;
  selection.AddTail(first.get());
  selection.AddTail(earlier.get());
  selection.AddTail(later.get());
  CAttachContext context;
  // The third line then meets neither end: no chain, as the scan in order would find.
  EXPECT_FALSE(context.CanAttach(selection));
  auto closing = Line(20, 0, 0, 0);
  selection.RemoveTail();
  selection.AddTail(closing.get());
  ASSERT_TRUE(context.CanAttach(selection));
  ASSERT_EQ(context.GetLinks().size(), 3u);
  EXPECT_EQ(context.GetLinks()[1].shape, earlier.get());
  EXPECT_EQ(context.GetLinks()[2].shape, closing.get());
  // The chain made differs from the selection: it is not made.
  selection.RemoveTail();
  EXPECT_FALSE(context.MakeChain(selection));
}

}  // namespace
