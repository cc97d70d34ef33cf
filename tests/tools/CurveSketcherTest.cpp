// The arc, circle, ellipse, offset, Bezier, cubic and freehand tools as the user draws with
// them: the press reaches the view, the rest of the gesture is posted into the view window.

#include <gtest/gtest.h>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "platform/win/Input.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVCubicShape.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVPolygonShape.h"
#include "tools/CurveSketchers.h"
#include "tools/SketcherFixture.h"

namespace {

using CurveSketcherTest = SketcherTest;

// Plays scripted gestures against the curve tools and checks the shape each one leaves, or that it
// leaves none. A test queues its script with Gesture before it calls Run, because the tool takes
// the script's input while Run is under way; the point given to Run is where the script's first
// press falls. FrontAs then reads the shape made last. The document, the view and its undo list
// come from the fixture and last through a test, so later steps see the shapes that earlier ones
// made. Screen y grows downward, which decides what counts as clockwise and as above.
FillModel ColourFill() {
  FillModel fill;
  fill.kind = FillModel::kindColor;
  fill.value = RGB(0, 128, 255);
  return fill;
}

TEST_F(CurveSketcherTest, ThreePointArcAboveItsChordRunsClockwise) {
  // A coloured default gives the unfilled check below its meaning: with an unfilled default, an
  // arc that copied the document's fill would pass as well.
  doc->m_defaultFill = ColourFill();
  // The press fixes the first point, the release of the drag the second and the next press the
  // third. Since y grows downward, (50,80) lies above the chord from (0,100) to (100,100), so
  // going left, top, right turns clockwise.
  Gesture().Down(Client(0, 100)).Move(Client(50, 80)).Up(Client(50, 80)).Move(Client(100, 100)).Down(Client(100, 100));
  ASSERT_TRUE(Run(41033, At(0, 100)));
  auto* arc = FrontAs<CKVArcShape>();
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->GetMethod(), CKVArcShape::methodThreePoints);
  EXPECT_EQ(arc->GetShapePoint(0), At(0, 100));
  EXPECT_EQ(arc->GetShapePoint(1), At(50, 80));
  EXPECT_EQ(arc->GetShapePoint(2), At(100, 100));
  EXPECT_EQ(arc->GetDirection(), CKVArcShape::directionClockwise);
  // Arcs are made unfilled whatever the default fill.
  EXPECT_FALSE(arc->IsFilled());
  ExpectOneCreationStep();
}

// Start and end points alone leave two possible arcs, so the tool has to follow how the pointer
// got to the end. The start ray runs from the centre to the right through (150,100); y 91 is just
// above it and y 109 just below.
TEST_F(CurveSketcherTest, CentreRadiusArcFollowsTheStartRayCrossing) {
  // About (100,100), started at (150,100); the pointer crosses the start ray downward on the
  // screen (clockwise), then back.
  Gesture()
      .Down(Client(100, 100))
      .Move(Client(150, 100))
      .Up(Client(150, 100))
      .Move(Client(150, 91))
      .Move(Client(150, 109))
      .Down(Client(150, 109));
  ASSERT_TRUE(Run(41032, At(100, 100)));
  EXPECT_EQ(FrontAs<CKVArcShape>()->GetDirection(), CKVArcShape::directionClockwise);

  // The same path as before with one more move, back up to y 91. That second crossing has to undo
  // the first, so the direction comes from the last crossing and not from the first one seen.
  Gesture()
      .Wait(1000)
      .Down(Client(100, 100))
      .Move(Client(150, 100))
      .Up(Client(150, 100))
      .Move(Client(150, 91))
      .Move(Client(150, 109))
      .Move(Client(150, 91))
      .Down(Client(150, 91));
  ASSERT_TRUE(Run(41032, At(100, 100)));
  EXPECT_EQ(FrontAs<CKVArcShape>()->GetDirection(), CKVArcShape::directionCounterClockwise);
}

TEST_F(CurveSketcherTest, CentreRadiusArcSnapsItsRadiusAndEndsOnItsCircle) {
  // The drag ends one unit right and one unit down, 1.414 units from the centre. On the grid the
  // radius becomes 1 unit, which is 65536 raw, the length expected for both ends.
  Grid(1, 1);
  // The last press is three units above the centre, well off the circle of radius 1. It gives the
  // direction of the end point, while the distance still comes from the snapped radius.
  Gesture().Down(Client(100, 100)).Move(Client(101, 101)).Up(Client(101, 101)).Move(Client(100, 97)).Down(Client(100, 97));
  ASSERT_TRUE(Run(41032, At(100, 100)));
  auto* arc = FrontAs<CKVArcShape>();
  ASSERT_NE(arc, nullptr);
  const LongPoint centre = arc->GetShapePoint(0);
  EXPECT_NEAR(VectorLengthD(arc->GetShapePoint(1) - centre), 65536.0, 1.0);
  EXPECT_NEAR(VectorLengthD(arc->GetShapePoint(2) - centre), 65536.0, 1.0);
  // Straight up from the centre there is no sideways part to round, so x has to match exactly. The
  // smaller y tells the point above the centre from the one below it.
  EXPECT_EQ(arc->GetShapePoint(2).x, centre.x);
  EXPECT_LT(arc->GetShapePoint(2).y, centre.y);
}

TEST_F(CurveSketcherTest, EllipticalArcKeepsItsRadiiCorner) {
  // The drag needs two moves to different places: the release at (140,120) leaves the corner at
  // (130,110), which a drag with a single move could not show.
  Gesture()
      .Down(Client(100, 100))
      .Move(Client(130, 110))
      .Move(Client(140, 120))
      .Up(Client(140, 120))
      .Move(Client(100, 60))
      .Down(Client(100, 60));
  ASSERT_TRUE(Run(41034, At(100, 100)));
  auto* arc = FrontAs<CKVArcShape>();
  ASSERT_NE(arc, nullptr);
  ASSERT_EQ(arc->GetNumShapePoints(), 4);
  // The corner trails the pointer by one move.
  EXPECT_EQ(arc->GetShapePoint(3), At(130, 110));
}

// Run's result tells whether the tool stays in use, not whether it made a shape: the collinear
// case returns true and still adds nothing. The checks on the shape list and the undo list at the
// end therefore cover all four gestures together.
TEST_F(CurveSketcherTest, DegenerateArcsAndCircles) {
  // Equal start and end angles.
  Gesture().Down(Client(100, 100)).Move(Client(150, 100)).Up(Client(150, 100)).Move(Client(170, 100)).Down(Client(170, 100));
  // From the centre (100,100), both (150,100) and (170,100) lie at angle zero. The end differs
  // from the start in distance but not in direction, so no arc is left to draw.
  EXPECT_FALSE(Run(41032, At(100, 100)));
  // A circle on one place.
  Gesture().Wait(1000).Down(Client(100, 100)).Up(Client(100, 100));
  EXPECT_FALSE(Run(41026, At(100, 100)));
  // Three collinear points: nothing, yet the tool stays.
  Gesture().Wait(1000).Down(Client(0, 100)).Move(Client(50, 100)).Up(Client(50, 100)).Move(Client(100, 100)).Down(Client(100, 100));
  EXPECT_TRUE(Run(41028, At(0, 100)));
  // A click, then a click elsewhere.
  Gesture().Wait(1000).Down(Client(0, 100)).Up(Client(0, 100)).Move(Client(60, 60)).Down(Client(60, 60));
  // Pressing and releasing in one place gives no second point apart from the first. Unlike the
  // collinear case, this one ends the tool.
  EXPECT_FALSE(Run(41028, At(0, 100)));
  EXPECT_TRUE(Shapes().IsEmpty());
  EXPECT_EQ(view->undoItems.GetSize(), 0);
}

TEST_F(CurveSketcherTest, CirclesAndEllipses) {
  doc->m_defaultFill = ColourFill();
  Gesture().Down(Client(0, 0)).Move(Client(40, 0)).Up(Client(40, 0));
  ASSERT_TRUE(Run(41026, At(0, 0)));
  auto* circle = FrontAs<CKVCircle>();
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->GetShapePoint(0), At(0, 0));
  EXPECT_EQ(circle->GetShapePoint(1), At(40, 0));
  EXPECT_EQ(circle->GetFillModel().value, ColourFill().value);

  Gesture().Wait(1000).Down(Client(0, 100)).Move(Client(100, 100)).Up(Client(100, 100)).Move(Client(50, 50)).Down(Client(50, 50));
  ASSERT_TRUE(Run(41028, At(0, 100)));
  circle = FrontAs<CKVCircle>();
  EXPECT_EQ(circle->GetMethod(), CKVCircle::methodThreePoints);
  EXPECT_EQ(circle->GetShapePoint(2), At(50, 50));

  // The press is the centre and the release a corner. The offset (5,10) is mirrored about (10,10),
  // so point 0 is (10-5, 10-10) = (5,0) and the opposite point 2 is (15,20).
  Gesture().Wait(1000).Down(Client(10, 10)).Move(Client(15, 20)).Up(Client(15, 20));
  ASSERT_TRUE(Run(41030, At(10, 10)));
  auto* ellipse = FrontAs<CKVEllipse>();
  ASSERT_NE(ellipse, nullptr);
  EXPECT_EQ(ellipse->GetShapePoint(0), At(5, 0));
  EXPECT_EQ(ellipse->GetShapePoint(2), At(15, 20));
  EXPECT_TRUE(ellipse->IsFilled());

  // Shift holds the drag to 45-degree steps.
  Gesture().Wait(1000).Down(Client(100, 100)).KeyDown(VK_SHIFT).Move(Client(140, 128)).Up(Client(140, 128)).KeyUp(VK_SHIFT);
  // The raw drag is (40,28), about 35 degrees, which is nearer to 45 than to 0. Equal horizontal
  // and vertical distances show the 45-degree direction without fixing how long the held drag
  // becomes.
  ASSERT_TRUE(Run(41027, At(100, 100)));
  const LongPoint end = FrontAs<CKVCircle>()->GetShapePoint(1);
  EXPECT_EQ((end.x - Fixed(100)).Abs(), (end.y - Fixed(100)).Abs());
}

TEST_F(CurveSketcherTest, ConcentricCopies) {
  // The diameter from (0,100) to (100,100) puts the centre at (50,100) with a radius of 50. The
  // press at (50,180) is 80 from that centre, so the copy's diameter runs from (50,20) to
  // (50,180).
  auto* picked = static_cast<CKVCircle*>(AddShape(PlaceShape(new CKVCircle(CKVCircle::methodDiameter), {At(0, 100), At(100, 100)})));
  // Recolouring the picked circle's pen lets the later check tell a pen taken from that circle
  // from the document's default pen.
  PenModel pen = picked->GetPenModel();
  pen.color = RGB(0, 0, 255);
  picked->SetPenModel(pen);
  SketcherArgs args;
  args.shape = picked;
  Gesture().Down(Client(100, 100)).Up(Client(100, 100)).Move(Client(50, 180)).Down(Client(50, 180));
  ASSERT_TRUE(RunOn(41031, args, At(100, 100)));
  auto* circle = FrontAs<CKVCircle>();
  ASSERT_NE(circle, picked);
  EXPECT_EQ(circle->GetShapePoint(0), At(50, 20));
  EXPECT_EQ(circle->GetShapePoint(1), At(50, 180));
  EXPECT_EQ(circle->GetPenModel().color, RGB(0, 0, 255));
  EXPECT_FALSE(circle->IsFilled());
  EXPECT_EQ(view->snapMode, 0);

  // An elliptical arc has no concentric copy.
  auto* elliptical = static_cast<CKVArcShape*>(AddShape(PlaceShape(new CKVArcShape(CKVArcShape::methodElliptical))));
  args.shape = elliptical;
  // The factory itself refuses here and returns null, so there is no tool to run and no gesture is
  // queued.
  EXPECT_EQ(factory->CreateSketcher(41035, args), nullptr);

  // A radius arc's points move radially, the radius on the grid.
  Grid(5, 1);
  auto* arc = static_cast<CKVArcShape*>(AddShape(PlaceShape(new CKVArcShape(CKVArcShape::methodRadius), {At(200, 200), At(220, 200), At(200, 180)})));
  args.shape = arc;
  // The pointer ends 41 units from the centre (200,200), which the grid of 5 brings to 40.
  // Doubling the radius from 20 moves (220,200) to (240,200) and (200,180) to (200,160), and the
  // centre stays.
  Gesture().Wait(1000).Down(Client(220, 200)).Up(Client(220, 200)).Move(Client(241, 200)).Down(Client(241, 200));
  ASSERT_TRUE(RunOn(41035, args, At(220, 200)));
  auto* copy = FrontAs<CKVArcShape>();
  ASSERT_NE(copy, arc);
  EXPECT_EQ(copy->GetShapePoint(0), At(200, 200));
  EXPECT_EQ(copy->GetShapePoint(1), At(240, 200));
  EXPECT_EQ(copy->GetShapePoint(2), At(200, 160));
}

TEST_F(CurveSketcherTest, BezierFromDraggedHandles) {
  Gesture()
      .Down(Client(0, 100))
      .Move(Client(10, 100))
      .Up(Client(10, 100))
      .Move(Client(50, 100))
      .Down(Client(50, 100))
      .Move(Client(60, 110))
      .Up(Client(60, 110))
      .Move(Client(100, 100))
      .Down(Client(100, 100))
      .Move(Client(110, 100))
      .Up(Client(110, 100))
      .Move(Client(150, 150))
      .Click(Client(150, 150))
      .Post(ViewWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  ASSERT_TRUE(Run(41040, At(0, 100)));
  auto* curve = FrontAs<CKVBezierShape>();
  ASSERT_NE(curve, nullptr);
  // The points run anchor, handle, handle, anchor. A dragged handle is mirrored through its anchor
  // for the incoming side: (60,110) about (50,100) gives (40,90), and (110,100) about (100,100)
  // gives (90,100). The last anchor's outgoing handle is dropped, and the click at (150,150) that
  // begins the double click adds no anchor, so three anchors make 3 * 2 + 1 = 7 points.
  const LongPoint expected[] = {At(0, 100), At(10, 100), At(40, 90), At(50, 100), At(60, 110), At(90, 100), At(100, 100)};
  ASSERT_EQ(curve->GetNumShapePoints(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(curve->GetShapePoint(i), expected[i]) << i;
  ExpectOneCreationStep();
}

TEST_F(CurveSketcherTest, BezierCornersAndBackspace) {
  // Clicked anchors have handles on themselves; Backspace takes the third anchor back.
  Gesture()
      .Down(Client(0, 100))
      .Up(Client(0, 100))
      .Move(Client(50, 100))
      .Click(Client(50, 100))
      .Move(Client(100, 50))
      .Click(Client(100, 50))
      .Key(VK_BACK)
      .Move(Client(120, 120))
      .Wait(1000)
      .Click(Client(120, 120))
      .Post(ViewWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  ASSERT_TRUE(Run(41040, At(0, 100)));
  auto* curve = FrontAs<CKVBezierShape>();
  ASSERT_NE(curve, nullptr);
  // Two anchors remain, joined by one segment of 3 + 1 points. Backspace took (100,50) away, and
  // the click at (120,120) belongs to the closing double click.
  ASSERT_EQ(curve->GetNumShapePoints(), 4);
  EXPECT_EQ(curve->GetShapePoint(0), At(0, 100));
  EXPECT_EQ(curve->GetShapePoint(1), At(0, 100));
  EXPECT_EQ(curve->GetShapePoint(2), At(50, 100));
  EXPECT_EQ(curve->GetShapePoint(3), At(50, 100));
}

TEST_F(CurveSketcherTest, CubicClosesOnItsFirstPoint) {
  doc->m_defaultFill = ColourFill();
  Gesture()
      .Down(Client(0, 100))
      .Move(Client(50, 50))
      .Up(Client(50, 50))
      .Move(Client(100, 100))
      .Click(Client(100, 100))
      .Move(Client(0, 100))
      .Wait(1000)
      .Click(Client(0, 100))
      .Post(ViewWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  ASSERT_TRUE(Run(41041, At(0, 100)));
  auto* curve = FrontAs<CKVCubicShape>();
  ASSERT_NE(curve, nullptr);
  // The click back on (0,100) closes the curve and is not stored as a fourth point. Being closed
  // is also what lets the curve take the default fill set above.
  ASSERT_EQ(curve->GetNumShapePoints(), 3);
  EXPECT_TRUE(curve->IsClosed());
  EXPECT_TRUE(curve->IsFilled());

  // Too soon: a double click before three points are fixed does nothing; the right button ends it.
  Gesture().Wait(1000).Down(Client(0, 0)).Up(Client(0, 0)).Post(ViewWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, 0).Move(Client(5, 5)).Down(Client(5, 5), MK_RBUTTON);
  EXPECT_FALSE(Run(41041, At(0, 0)));
  EXPECT_EQ(Shapes().GetSize(), 1);
}

TEST_F(CurveSketcherTest, FreehandStroke) {
  // A click makes nothing.
  Gesture().Down(Client(10, 10)).Up(Client(10, 10));
  EXPECT_FALSE(Run(41038, At(10, 10)));

  GestureScript stroke = Gesture(1);
  stroke.Down(Client(0, 0));
  // Each step moves one unit right and switches between two heights, with a new row ten units
  // lower after every 200 samples. No sample equals the one before it, so the press and the 499
  // moves give 500 points; the release repeats the last move and adds none.
  for (int i = 1; i < 500; ++i) stroke.Move(Client(i % 200, i / 200 * 10 + (i & 1)));
  stroke.Up(Client(499 % 200, 499 / 200 * 10 + 1));
  ASSERT_TRUE(Run(41038, At(0, 0)));
  auto* open = FrontAs<CKVPolygonShape>();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetNumShapePoints(), 500);
  EXPECT_FALSE(open->IsClosed());

  // Alt stretches the last segment; Shift going back along the stroke takes points back.
  Gesture()
      .Wait(1000)
      .Down(Client(0, 200))
      .Move(Client(10, 200))
      .Move(Client(20, 200))
      .Move(Client(30, 200))
      .KeyDown(VK_MENU)
      .Move(Client(60, 230))
      .KeyUp(VK_MENU)
      .Up(Client(60, 230));
  ASSERT_TRUE(Run(41039, At(0, 200)));
  auto* closed = FrontAs<CKVPolygonShape>();
  // The move with Alt down replaces the end (30,200) by (60,230) where a plain move would have
  // added a fifth point.
  ASSERT_EQ(closed->GetNumShapePoints(), 4);
  EXPECT_EQ(closed->GetShapePoint(3), At(60, 230));
  EXPECT_TRUE(closed->IsClosed());

  Gesture()
      .Wait(1000)
      .Down(Client(0, 300))
      .Move(Client(10, 300))
      .Move(Client(20, 300))
      .Move(Client(30, 300))
      .KeyDown(VK_SHIFT)
      .Move(Client(21, 300))
      .Move(Client(12, 300))
      .KeyUp(VK_SHIFT)
      .Up(Client(12, 300));
  ASSERT_TRUE(Run(41038, At(0, 300)));
  auto* taken = FrontAs<CKVPolygonShape>();
  // The stroke had four points when Shift went down. Coming back to x 12 drops the points at 30,
  // 20 and 10, and the live end takes the pointer's own place, not that of an earlier sample.
  ASSERT_EQ(taken->GetNumShapePoints(), 2);
  EXPECT_EQ(taken->GetShapePoint(1), At(12, 300));
}

TEST_F(CurveSketcherTest, RightButtonCancelsTheCurvesEscapeDoesNot) {
  Paint();
  // The colour is read before any tool runs, at the place where each preview will end. Finding it
  // unchanged after the cancel shows that the preview was wiped off the view.
  const COLORREF before = Pixel(Client(40, 40).x, Client(40, 40).y);
  for (UINT tool : {41040u, 41041u, 41038u}) {
    Gesture()
        .Wait(1000)
        .Down(Client(0, 0))
        .Move(Client(40, 40))
        .Key(VK_ESCAPE)
        .Move(Client(41, 41))
        .Key(VK_ESCAPE)
        .Move(Client(40, 40))
        .Down(Client(40, 40), MK_RBUTTON);
    EXPECT_FALSE(Run(tool, At(0, 0))) << tool;
    EXPECT_EQ(Pixel(Client(40, 40).x, Client(40, 40).y), before) << tool;
  }
  EXPECT_TRUE(Shapes().IsEmpty());
}

}  // namespace
