// The rounded rectangle: the radii it draws with, its radius handle, radii that follow a drag
// or a resize, its eight edges, its record and its area.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/Angles.h"
#include "shapes/ArcEdge.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/ResizeValues.h"
#include "shapes/TestShapes.h"
#include "support/DrawingRecord.h"
#include "support/FakeShapeView.h"

namespace {

using Bytes = std::vector<BYTE>;
using Round = CKVRndRectangle;

// The points are set before the radii. The radii are kept as given: the record test below finds 5
// and 3 unchanged even for circular corners, so fitting them to the sides is left to drawing.
std::unique_ptr<Round> MakeRound(LONG kind, int width, int height, LongPoint radii) {
  auto shape = std::make_unique<Round>(kind);
  SetUpPoints(*shape, {Pt(0, 0), Pt(width, 0), Pt(width, height), Pt(0, height)});
  shape->SetCornerRadii(radii);
  return shape;
}

// WorkingRadii reads the radii a running drag holds in its context, before TrackApply gives them
// to the shape. The cast needs a context that came from a rounded rectangle.
class RndRectangleTest : public ShapeViewTest {
 protected:
  static LongPoint WorkingRadii(CTrackContext* context) {
    return static_cast<CRndRectTrackContext*>(context)->m_ptRadii;
  }
};

TEST_F(RndRectangleTest, RadiiAreDrawnWithinTheSides) {
  struct Case {
    const char* name;
    LONG kind;
    LongPoint stored, drawn;
  };
  // The sides are 80 and 40, so the radii go up to 40 and 20. Zero becomes 1.0 instead of a sharp
  // corner, and circular corners use the smaller radius, min(10, 20) = 10, both ways.
  const Case cases[] = {
      {"none is 1.0", Round::cornersElliptical, Pt(0, 0), Pt(1, 1)},
      {"beyond half a side", Round::cornersElliptical, Pt(50, 30), Pt(40, 20)},
      {"circular takes the smaller", Round::cornersCircular, Pt(10, 20), Pt(10, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shape = MakeRound(c.kind, 80, 40, c.stored);
    // The second argument is the size of the box, not a point; the drawing below must use the same
    // clamped radii.
    EXPECT_EQ(shape->ClampRadii(c.stored, Pt(80, 40)), c.drawn);
    EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { shape->DrawShape(&dc); }), DrawnCalls([&](CDrawContext& dc) {
                dc.RoundRect(Pt(0, 0), Pt(80, 40), c.drawn, Fixed());
              }));
  }
  EXPECT_EQ(std::make_unique<Round>()->GetCornerKind(), Round::cornersElliptical);
}

TEST_F(RndRectangleTest, TheRadiusHandleSetsTheRadiiFromTheFirstCorner) {
  for (const LONG kind : {Round::cornersElliptical, Round::cornersCircular, Round::cornersScaling}) {
    SCOPED_TRACE(kind);
    auto shape = MakeRound(kind, 80, 40, Pt(4, 4));
    EXPECT_EQ(shape->GetNumHandles(), 9);
    // Handle 8 comes after the eight of a plain rectangle and lies at corner 0 plus the radii.
    EXPECT_EQ(shape->GetHandle(8), Pt(4, 4));
    auto context = DragTo(*shape, 8, Pt(8, 5), view.get());
    // DragTo leaves the drag open; the shape takes the new radii only here.
    shape->TrackApply(context.get());
    // The offset from corner 0 is (8,5). Elliptical corners take it as it is, the other kinds use
    // the smaller 5 for both radii.
    EXPECT_EQ(shape->GetCornerRadii(), kind == Round::cornersElliptical ? Pt(8, 5) : Pt(5, 5));
  }
}

TEST_F(RndRectangleTest, ScalingCornersFollowTheSmallerSideWhileDragged) {
  for (const LONG kind : {Round::cornersScaling, Round::cornersCircular}) {
    SCOPED_TRACE(kind);
    auto shape = MakeRound(kind, 80, 40, Pt(8, 8));
    auto context = DragTo(*shape, 6, Pt(40, 60), view.get());  // the bottom side
    // The smaller side grows from 40 to 60 and the scaling radius from 8 to 13, which is more than
    // the plain proportion 8 x 60 / 40 = 12. Circular corners keep their 8.
    EXPECT_EQ(WorkingRadii(context.get()), kind == Round::cornersScaling ? Pt(13, 13) : Pt(8, 8));
    // Clears what the drag itself recorded, so the indexes below count the calls of TrackReport
    // alone.
    view->calls.clear();
    shape->TrackReport(context.get());
    // The third call shows the radius of the running drag, as a raw fixed-point value.
    EXPECT_EQ(view->calls[2], "UpdateShowSize(1,4," + std::to_string(WorkingRadii(context.get()).x.Raw()) + ")");
    shape->TrackApply(context.get());
    EXPECT_EQ(shape->GetShapePoint(2), Pt(80, 60));
  }
  // Elliptical corners show both radii.
  auto elliptical = MakeRound(Round::cornersElliptical, 80, 40, Pt(8, 6));
  auto context = DragTo(*elliptical, 5, Pt(90, 20), view.get());
  view->calls.clear();
  elliptical->TrackReport(context.get());
  // One call more than the third used above: the x radius and the y radius are shown apart, and
  // the y radius comes last.
  ASSERT_EQ(view->calls.size(), 4u);
  EXPECT_EQ(view->calls[3], "UpdateShowSize(3,6," + std::to_string(Fixed(6).Raw()) + ")");
}

TEST_F(RndRectangleTest, AResizeTakesTheGeometricMeanOfItsFactors) {
  auto shape = MakeRound(Round::cornersElliptical, 20, 40, Pt(4, 4));
  CKVShape* none = nullptr;
  shape->Resize(LongRect(Fixed(0), Fixed(0), Fixed(20), Fixed(40)), LongRect(Fixed(0), Fixed(0), Fixed(180), Fixed(40)),
                none);
  EXPECT_EQ(none, nullptr);
  // The factors are 180/20 = 9 and 40/40 = 1, and the root of 9 x 1 is 3, so the radii go from 4
  // to 12. Equal factors of 2 then simply double them.
  EXPECT_EQ(shape->GetCornerRadii(), Pt(12, 12));
  EXPECT_EQ(shape->GetShapePoint(2), Pt(180, 40));
  shape->Resize(LongRect(Fixed(0), Fixed(0), Fixed(180), Fixed(40)), LongRect(Fixed(0), Fixed(0), Fixed(360), Fixed(80)),
                none);
  EXPECT_EQ(shape->GetCornerRadii(), Pt(24, 24));
  // The ratio 1 to 2 halves the corners and the radii together, 24 to 12.
  shape->Scale(LongRatio{1, 2}, 0.0);
  EXPECT_EQ(shape->GetCornerRadii(), Pt(12, 12));
  EXPECT_EQ(shape->GetShapePoint(2), Pt(180, 40));
}

TEST_F(RndRectangleTest, TheOutlineAlternatesSidesAndClockwiseCornerArcs) {
  auto shape = MakeRound(Round::cornersElliptical, 40, 20, Pt(5, 3));
  ASSERT_EQ(shape->GetNumEdges(), 8);
  // Even indexes are the sides and odd ones the corner arcs, so edge 1 is the arc at the top right
  // and edge 6 the left side.
  std::unique_ptr<CEdge> top(shape->CreateEdge(0)), corner(shape->CreateEdge(1)), left(shape->CreateEdge(6));
  EXPECT_EQ(top->GetRuntimeClass(), RUNTIME_CLASS(CEdge));
  EXPECT_EQ(top->m_ptStart, Pt(5, 0));
  EXPECT_EQ(top->m_ptEnd, Pt(35, 0));
  ASSERT_EQ(corner->GetRuntimeClass(), RUNTIME_CLASS(CArcEdge));
  const auto* arc = static_cast<CArcEdge*>(corner.get());
  // The centre is the corner (40,0) moved inwards by the radii (5,3). The arc starts where the top
  // side ends, which keeps the outline unbroken.
  EXPECT_EQ(arc->m_ptCentre, Pt(35, 3));
  EXPECT_EQ(arc->m_ptStart, Pt(35, 0));
  EXPECT_EQ(arc->m_ptEnd, Pt(40, 3));
  EXPECT_EQ(arc->m_ptRadii, Pt(5, 3));
  EXPECT_EQ(arc->m_nDirection, CArcEdge::directionClockwise);
  // The left side runs upwards and starts above the bottom-left arc, at 20 - 3 = 17.
  EXPECT_EQ(left->m_ptStart, Pt(0, 17));
  std::unique_ptr<CEdge> last(shape->CreateEdge(7));
  // The last arc ends where edge 0 starts, which closes the outline.
  EXPECT_EQ(last->m_ptEnd, Pt(5, 0));
  const CMapper mapper;
  EXPECT_TRUE(shape->HitOutline(POINT{20, 1}, &mapper));
  // A hit on the top-right arc: at x = 39 the ellipse is at y = 3 - 3 x 0.6 = 1.2.
  EXPECT_TRUE(shape->HitOutline(POINT{39, 1}, &mapper));
  EXPECT_FALSE(shape->HitOutline(POINT{20, 10}, &mapper));
}

TEST_F(RndRectangleTest, TheRecordStoresTheCornersUnturnedAndTheDoubledRadii) {
  const std::pair<LONG, BYTE> codes[] = {
      {Round::cornersElliptical, 3}, {Round::cornersCircular, 2}, {Round::cornersScaling, 1}};
  for (const auto& [kind, code] : codes) {
    auto shape = MakeRound(kind, 40, 20, Pt(5, 3));
    const Bytes record = KvdRecordOf(*shape);
    // The first 84 bytes have the size of a plain rectangle's record; four bytes for the kind of
    // corner and eight for the radii follow.
    ASSERT_EQ(record.size(), 96u);
    EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x00, 0x0B}));
    EXPECT_EQ(KvdBytes(record, 84, 4), (Bytes{code, 0, 0, 0}));
    // The radii 5 and 3 are stored doubled, y before x, as 16.16 values with the high byte first:
    // 6, then 10.
    EXPECT_EQ(KvdBytes(record, 88, 8), (Bytes{0x00, 0x06, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00}));
  }
  auto shape = MakeRound(Round::cornersElliptical, 40, 20, Pt(5, 3));
  const Bytes flat = KvdRecordOf(*shape);
  shape->Rotate(Fixed(90), CKVShape::pivotExtentCentre, LongPoint());
  // Makes sure the turn really moved the corners; otherwise the comparison of the records would
  // prove nothing.
  ASSERT_NE(shape->GetShapePoint(1), Pt(40, 0));
  const Bytes turned = KvdRecordOf(*shape);
  // The 40 bytes of corners are the same as before the turn. The rotation is stored on its own at
  // byte 10, where 0x5A is 90.
  EXPECT_EQ(KvdBytes(turned, 44, 40), KvdBytes(flat, 44, 40));
  EXPECT_EQ(KvdBytes(turned, 10, 4), (Bytes{0x00, 0x5A, 0x00, 0x00}));
}

TEST_F(RndRectangleTest, TheCornerArcsCutTheAreaAndTheirLengthEndsThePerimeter) {
  auto shape = MakeRound(Round::cornersElliptical, 40, 20, Pt(5, 5));
  // Each corner loses a 5 x 5 square less a quarter disc; the four together lose (4 - pi) x 25,
  // about 21.5 of the 800.
  EXPECT_NEAR(shape->GetArea(LongRatio{1, 1}), 800 - (4 - 3.141592653589793) * 25, 1e-6);
  // The radii shorten the sides by 10, to 30 and 10, and the four quarter arcs make one full
  // circle of radius 5.
  EXPECT_NEAR(shape->GetPerimeter(LongRatio{1, 1}), 2 * (30 + 10) + 2 * 3.141592653589793 * 5, 1e-3);
}

TEST_F(RndRectangleTest, EditCoordinatesSetTheRadiiWithTheSize) {
  auto circular = MakeRound(Round::cornersCircular, 40, 20, Pt(5, 5));
  const ResizeField* table = circular->GetResizeFieldTable();
  EXPECT_EQ(table[0].stringId, 608);
  EXPECT_EQ(table[0].kind, 3);
  EXPECT_EQ(table[3].stringId, 611);
  ResizeValues values;
  circular->GetResizeValues(values, -1);
  EXPECT_EQ(values.values[2].length, Fixed(5));
  values.values[0].length = Fixed(60);
  values.values[2].length = Fixed(40);
  values.values[3].length = Fixed(2);
  circular->SetResizeValues(values, -1);
  EXPECT_EQ(circular->GetShapePoint(2), Pt(60, 20));
  // The radius 40 is cut to half the smaller side, 20 / 2. The 2 in the fourth value has no
  // effect, as circular corners read just one radius.
  EXPECT_EQ(circular->GetCornerRadii(), Pt(10, 10));  // half the height

  auto elliptical = MakeRound(Round::cornersElliptical, 40, 20, Pt(5, 5));
  EXPECT_EQ(elliptical->GetResizeFieldTable()[0].stringId, 612);
  elliptical->GetResizeValues(values, -1);
  values.values[2].length = Fixed(7);
  values.values[3].length = Fixed(2);
  elliptical->SetResizeValues(values, -1);
  // Elliptical corners take both values; 7 and 2 lie below half the sides, 20 and 10, so neither
  // is cut.
  EXPECT_EQ(elliptical->GetCornerRadii(), Pt(7, 2));
  EXPECT_FALSE(elliptical->CanDeleteVertex());
  CKVShape* polygon = nullptr;
  // The corners are arcs, not vertices: none can be deleted, and the shape declines to become a
  // polygon.
  EXPECT_FALSE(elliptical->ToPolygon(polygon));
}

}  // namespace
