// The drawing tools as the user works them: the press reaches the view, the gesture's other
// input is posted into the view window, and the tool's sketcher runs its tracking loop on it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "document/Hints.h"
#include "document/Layer.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "shapes/Edge.h"
#include "shapes/KVCircle.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"
#include "resources/ShapesIds.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"
#include "tools/SketcherFixture.h"
#include "tools/Sketcher.h"
#include "tools/ToolFactory.h"

namespace {

// Checks the drawing tools by queuing a complete gesture and then running the tool on it.
// Gesture() posts the input first; Run or RunOn takes the opening press off the queue, creates the
// sketcher and lets its tracking loop consume the rest. The order matters, because the loop waits
// for input and would find none. A true result means the gesture was completed, a false one that
// it was cancelled or refused, and the tests then look at the layer, the selection, the undo list
// or the sketcher, which the fixture keeps until the next run.
TEST_F(SketcherTest, RectangleOnOnePlaceMakesNothing) {
  Gesture().Down(Client(10, 10)).Up(Client(10, 10));
  // A rectangle without extent is refused, so neither a shape nor an undo step may remain, and the
  // mouse capture has to be given back.
  EXPECT_FALSE(Run(41017, At(10, 10)));
  EXPECT_TRUE(Shapes().IsEmpty());
  EXPECT_EQ(view->undoItems.GetSize(), 0);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(SketcherTest, ShiftSquaresTheRectangleAtOnce) {
  // No move follows the Shift key, so the key itself has to reshape the band. It is released after
  // the button so that the release still sees it down.
  Gesture().Down(Client(0, 0)).Move(Client(30, 10)).KeyDown(VK_SHIFT).Up(Client(30, 10)).KeyUp(VK_SHIFT);
  ASSERT_TRUE(Run(41017, At(0, 0)));
  auto* rect = FrontAs<CKVRectangle>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->GetShapePoint(0), At(0, 0));
  // The square takes the shorter of the two distances, 10 out of 30 and 10.
  EXPECT_EQ(rect->GetShapePoint(1), At(10, 0));
  EXPECT_EQ(rect->GetShapePoint(2), At(10, 10));
  EXPECT_EQ(rect->GetShapePoint(3), At(0, 10));
  EXPECT_TRUE(rect->IsFilled());
  ASSERT_EQ(view->GetSelection().GetCount(), 1);
  EXPECT_EQ(view->GetSelection().GetHead(), rect);
  ExpectOneCreationStep();
}

TEST_F(SketcherTest, RectangleFromItsCentre) {
  Gesture().Down(Client(10, 10)).Move(Client(15, 20)).Up(Client(15, 20));
  ASSERT_TRUE(Run(41018, At(10, 10)));
  auto* rect = FrontAs<CKVRectangle>();
  ASSERT_NE(rect, nullptr);
  // The press is the centre and the pointer lies 5 and 10 away from it, so the opposite corner is
  // (10 - 5, 10 - 10).
  EXPECT_EQ(rect->GetShapePoint(0), At(5, 0));
  EXPECT_EQ(rect->GetShapePoint(2), At(15, 20));
}

TEST_F(SketcherTest, ClickToClickLine) {
  // A release on the press point lets the line follow; the next press completes it at the
  // last tracked point, not at the press's own place.
  Gesture().Down(Client(10, 10)).Up(Client(10, 10)).Move(Client(40, 30)).Down(Client(60, 60));
  ASSERT_TRUE(Run(41004, At(10, 10)));
  auto* line = FrontAs<CKVLineShape>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetShapePoint(0), At(10, 10));
  EXPECT_EQ(line->GetShapePoint(1), At(40, 30));

  // The same gesture, but a press with MK_RBUTTON abandons the line, and the count stays at the
  // one line made before.
  Gesture().Down(Client(10, 10)).Up(Client(10, 10)).Move(Client(40, 30)).Down(Client(40, 30), MK_RBUTTON);
  EXPECT_FALSE(Run(41004, At(10, 10)));
  EXPECT_EQ(Shapes().GetSize(), 1);
}

TEST_F(SketcherTest, AutoRepeatIsDroppedAndEscapeOnAStillPointerCancels) {
  // Bit 30 of lParam says the key was already down, which marks the message as auto-repeat. It
  // must not disturb the gesture that the release then completes.
  Gesture().Down(Client(0, 0)).Move(Client(20, 20)).Post(ViewWindow(), WM_KEYDOWN, 'A', 1 << 30).Up(Client(20, 20));
  ASSERT_TRUE(Run(41017, At(0, 0)));
  EXPECT_EQ(Shapes().GetSize(), 1);

  // No move comes after Escape, so the cancel cannot depend on the pointer moving again.
  Gesture().Down(Client(0, 0)).Move(Client(20, 20)).Key(VK_ESCAPE).Up(Client(20, 20));
  EXPECT_FALSE(Run(41017, At(0, 0)));
  EXPECT_EQ(Shapes().GetSize(), 1);
  // Still a single step: the cancelled gesture has added nothing to the undo list.
  ExpectOneCreationStep();
}

TEST_F(SketcherTest, PolygonClosesOnItsStart) {
  Gesture()
      .Down(Client(0, 0))
      .Move(Client(100, 0))
      .Up(Client(100, 0))
      .Move(Client(100, 100))
      .Click(Client(100, 100))
      .Wait(1000)
      .Move(Client(0, 0))
      .Down(Client(0, 0));
  ASSERT_TRUE(Run(41036, At(0, 0)));
  auto* poly = FrontAs<CKVPolygonShape>();
  ASSERT_NE(poly, nullptr);
  // The press on the start closes the outline without adding a fourth point on top of the first.
  ASSERT_EQ(poly->GetNumShapePoints(), 3);
  EXPECT_EQ(poly->GetShapePoint(1), At(100, 0));
  EXPECT_EQ(poly->GetShapePoint(2), At(100, 100));
  EXPECT_TRUE(poly->IsClosed());
  EXPECT_TRUE(poly->IsFilled());
  ExpectOneCreationStep();
}

TEST_F(SketcherTest, PolygonWithTwoVerticesCancelsOnItsStart) {
  Gesture().Down(Client(0, 0)).Move(Client(100, 0)).Up(Client(100, 0)).Wait(1000).Move(Client(0, 0)).Down(Client(0, 0));
  // Two vertices enclose no area, so closing on the start cancels the polygon.
  EXPECT_FALSE(Run(41036, At(0, 0)));
  EXPECT_TRUE(Shapes().IsEmpty());
}

TEST_F(SketcherTest, BackspaceTakesTheLastVertexBack) {
  Gesture()
      .Down(Client(0, 0))
      .Move(Client(100, 0))
      .Up(Client(100, 0))
      .Move(Client(100, 100))
      .Click(Client(100, 100))
      .Key(VK_BACK)
      .Move(Client(50, 50))
      .Post(ViewWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  ASSERT_TRUE(Run(41037, At(0, 0)));
  auto* poly = FrontAs<CKVPolygonShape>();
  ASSERT_NE(poly, nullptr);
  // Backspace removed (100, 100), leaving the start and (100, 0). The double-click ends the shape
  // without adding a vertex, neither at the tracked (50, 50) nor at the 0 its lParam carries.
  ASSERT_EQ(poly->GetNumShapePoints(), 2);
  EXPECT_EQ(poly->GetShapePoint(1), At(100, 0));
  EXPECT_FALSE(poly->IsClosed());
}

TEST_F(SketcherTest, NearThresholdFollowsThePenWidth) {
  // The threshold is not proportional to the code: 1 and 129 both give 3 pixels, while 9 gives 4
  // and 13 gives 6.
  const struct {
    int code, pixels;
  } cases[] = {{1, 3}, {9, 4}, {13, 6}, {129, 3}};
  for (const auto& c : cases) EXPECT_EQ(NearPixels(c.code), c.pixels) << c.code;
}

TEST_F(SketcherTest, ConstrainedLineSteps) {
  // The cases sit on both sides of the switch between directions, which comes a little before the
  // halfway angle. At a step of 90, 97 over 100 (44.1 degrees) already turns vertical and 93 over
  // 100 (42.9) stays horizontal. At a step of 45, 40 over 100 (21.8) goes to the diagonal and 38
  // over 100 (20.8) does not.
  const struct {
    UINT tool;
    double px, py, ex, ey;
  } cases[] = {
      {41005, 100, -97, 0, -97},
      {41005, 100, -93, 100, 0},
      {41006, 100, -40, 100, -100},
      {41006, 100, -38, 100, 0},
  };
  // From (0, 100), with y growing downward.
  for (const auto& c : cases) {
    Gesture().Down(Client(0, 100)).Move(Client(c.px, 100 + c.py)).Up(Client(c.px, 100 + c.py));
    ASSERT_TRUE(Run(c.tool, At(0, 100))) << c.px << "," << c.py;
    auto* line = FrontAs<CKVLineShape>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetShapePoint(1), At(c.ex, 100 + c.ey)) << c.px << "," << c.py;
    // The line stores the step of its tool in degrees, not the direction it ended up with.
    EXPECT_EQ(line->GetConstrained(), c.tool == 41005 ? 90 : 45);
  }
  // Step 30: x kept, y from tan 60.
  Gesture().Down(Client(0, 100)).Move(Client(10, 84)).Up(Client(10, 84));
  ASSERT_TRUE(Run(41007, At(0, 100)));
  // The offset (10, -16) is at 58 degrees and goes to 60. Ten times tan 60 is 17.3205, which at
  // 65536 raw units to one is 1135117.
  EXPECT_EQ(FrontAs<CKVLineShape>()->GetShapePoint(1), LongPoint(Fixed(10), Fixed(100) + Fixed::FromRaw(-1135117)));
  // Shift frees the direction.
  Gesture().Down(Client(0, 100)).KeyDown(VK_SHIFT).Move(Client(30, 40)).Up(Client(30, 40)).KeyUp(VK_SHIFT);
  ASSERT_TRUE(Run(41007, At(0, 100)));
  EXPECT_EQ(FrontAs<CKVLineShape>()->GetShapePoint(1), At(30, 40));
  // Shift frees the point, but the line still records the step of its tool.
  EXPECT_EQ(FrontAs<CKVLineShape>()->GetConstrained(), 30);
}

TEST_F(SketcherTest, RoundedRectangleCorners) {
  // For the 40 by 20 box, 5 and 5 are a quarter of the shorter side, while 10 and 5 are a quarter
  // of each side.
  const struct {
    UINT tool;
    double rx, ry;
  } cases[] = {{41024, 5, 5}, {41025, 10, 5}};
  for (const auto& c : cases) {
    Gesture().Down(Client(0, 0)).Move(Client(40, 20)).Up(Client(40, 20));
    ASSERT_TRUE(Run(c.tool, At(0, 0)));
    auto* rect = FrontAs<CKVRndRectangle>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetCornerRadii(), At(c.rx, c.ry)) << c.tool;
  }
}

TEST_F(SketcherTest, RegularPolygonIsAGroupOfOnePolygon) {
  // Set before Run, since the tool is created and tracked inside that call.
  view->polygonSides = 5;
  Gesture().Down(Client(0, 0)).Move(Client(0, 100)).Up(Client(0, 100));
  ASSERT_TRUE(Run(41019, At(0, 0)));
  auto* group = FrontAs<CKVGroupShape>();
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetMembers().GetCount(), 1);
  auto* poly = dynamic_cast<CKVPolygonShape*>(group->GetMembers().GetHead());
  ASSERT_NE(poly, nullptr);
  ASSERT_EQ(poly->GetNumShapePoints(), 5);
  EXPECT_TRUE(poly->IsClosed());
  // The first vertex lies exactly under the pointer.
  EXPECT_EQ(poly->GetShapePoint(0), At(0, 100));
  // Refers to data inside the sketcher, which the next Run replaces, so v must not be read after
  // that.
  const auto& v = static_cast<CRegPolySketcher*>(sketcher.get())->Vertices();
  ASSERT_EQ(v.size(), 5u);

  view->polygonSides = 6;
  Gesture().Down(Client(0, 0)).Move(Client(50, 0)).Up(Client(50, 0));
  ASSERT_TRUE(Run(41022, At(0, 0)));
  const auto& hex = static_cast<CRegPolySketcher*>(sketcher.get())->Vertices();
  ASSERT_EQ(hex.size(), 6u);
  // Vertex i is the pointer's point turned about the press by i steps of 60 degrees. The
  // comparison is exact, so rounding must not build up from one vertex to the next.
  for (int i = 1; i < 6; ++i) EXPECT_EQ(hex[i], RotatePoint(At(50, 0), -(Fixed(60) * i), At(0, 0))) << i;
}

TEST_F(SketcherTest, StarAlternatesOuterAndInnerPoints) {
  Gesture().Down(Client(0, 0)).Move(Client(0, 100)).Up(Client(0, 100));
  ASSERT_TRUE(Run(41047, At(0, 0)));
  const auto& v = static_cast<CRegPolySketcher*>(sketcher.get())->Vertices();
  // Five points of the star and the five notches between them; even indexes are outer, odd ones
  // inner.
  ASSERT_EQ(v.size(), 10u);
  const LongPoint centre = At(0, 50);  // odd n, mode 0: the midpoint
  const double outer = VectorLengthD(v[0] - centre);
  for (int j = 1; j < 10; ++j) {
    const double r = VectorLengthD(v[j] - centre);
    if (j & 1)
      EXPECT_NEAR(r / outer, 0.5 * std::cos(36 * 3.14159265358979323846 / 180), 4.0 / outer) << j;
    else
      EXPECT_NEAR(r, outer, 2.0) << j;
  }
}

TEST_F(SketcherTest, CaptureLossCancelsWithoutErasing) {
  Paint();
  const COLORREF before = Pixel(Client(20, 20).x, Client(0, 20).y);
  // There is no release: losing the capture is what ends the tracking.
  Gesture().Down(Client(0, 0)).Move(Client(40, 40)).Post(ViewWindow(), WM_CAPTURECHANGED, 0, 0);
  EXPECT_FALSE(Run(41017, At(0, 0)));
  // The band is left on the screen and its area invalidated, so the image is right again only
  // after the Paint below.
  EXPECT_FALSE(InvalidRects(ViewWindow()).empty());
  Paint();
  EXPECT_EQ(Pixel(Client(20, 20).x, Client(0, 20).y), before);
  EXPECT_TRUE(Shapes().IsEmpty());
}

TEST_F(SketcherTest, CancelledGestureLeavesTheImageAsBefore) {
  Paint();
  const COLORREF before = Pixel(Client(40, 20).x, Client(40, 20).y);
  // The second move makes the band erase and redraw itself once before Escape, so leftovers from
  // either step would show at the old corner.
  Gesture().Down(Client(0, 0)).Move(Client(40, 20)).Move(Client(41, 21)).Key(VK_ESCAPE).Down(Client(41, 21), MK_RBUTTON);
  EXPECT_FALSE(Run(41017, At(0, 0)));
  // Read without a Paint in between: a cancel by key has to remove the band by itself, unlike the
  // loss of capture.
  EXPECT_EQ(Pixel(Client(40, 20).x, Client(40, 20).y), before);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(SketcherTest, CloseRequestEndsTheGestureFirst) {
  MessageBoxAnswers answers({IDNO});
  // Kept as a plain handle, because the frame object cannot be asked for it once the window has
  // been destroyed.
  const HWND frameWindow = frame->m_hWnd;
  Gesture().Down(Client(0, 0)).Move(Client(40, 40)).Post(frame->m_hWnd, WM_CLOSE);
  EXPECT_FALSE(Run(41017, At(0, 0)));
  // The close request only breaks off the tracking. The window has to outlive the loop running in
  // it, and it goes away during the Paint that follows.
  EXPECT_TRUE(::IsWindow(ViewWindow()));
  EXPECT_EQ(::GetCapture(), nullptr);
  Paint();
  EXPECT_FALSE(::IsWindow(frameWindow));
  // The windows are gone, so the fixture's pointers are cleared before TearDown runs.
  frame = nullptr;
  view = nullptr;
}

TEST_F(SketcherTest, CtrlKeepsPointsOffTheGrid) {
  Grid(5, 1);
  Gesture().Down(Client(12, 12)).Move(Client(33, 27)).Up(Client(33, 27));
  ASSERT_TRUE(Run(41017, At(12, 12)));
  // With a grid of 5 the points go to the nearest line: 12 to 10, 33 to 35 and 27 to 25.
  EXPECT_EQ(FrontAs<CKVRectangle>()->GetShapePoint(0), At(10, 10));
  EXPECT_EQ(FrontAs<CKVRectangle>()->GetShapePoint(2), At(35, 25));

  // Ctrl goes down before the press, so the starting point is kept off the grid as well as the
  // end.
  Gesture().KeyDown(VK_CONTROL).Down(Client(12, 12)).Move(Client(33, 27)).Up(Client(33, 27)).KeyUp(VK_CONTROL);
  ASSERT_TRUE(Run(41017, At(12, 12)));
  EXPECT_EQ(FrontAs<CKVRectangle>()->GetShapePoint(0), At(12, 12));
  EXPECT_EQ(FrontAs<CKVRectangle>()->GetShapePoint(2), At(33, 27));
}

TEST_F(SketcherTest, AltSnapsTheLineLengthAtOnce) {
  Grid(10, 1);
  // The pointer stands still at length 34 while Alt goes down.
  Gesture().KeyDown(VK_CONTROL).Down(Client(0, 0)).Move(Client(34, 0)).KeyDown(VK_MENU).Post(ViewWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0).KeyUp(VK_MENU).KeyUp(VK_CONTROL);
  ASSERT_TRUE(Run(41004, At(0, 0)));
  EXPECT_EQ(FrontAs<CKVLineShape>()->GetShapePoint(1), At(30, 0));
}

TEST_F(SketcherTest, HeldOutsideTheDrawingTheViewScrolls) {
  // More pages across give the view room to scroll, and the hint makes it work out its size again.
  doc->m_nPagesAcross = 4;
  doc->UpdateAllViews(nullptr, HINT_DRAWING_SIZE);
  Paint();
  CRect clip;
  view->GetDrawingClipRect(clip);
  const POINT outside{clip.right + 20, clip.top + 100};
  const int before = view->horizontalScrollBar.GetScrollPos();
  // The pointer rests 20 pixels beyond the edge for 500 ms, so the scrolling has to come from the
  // passing of time and not from moves.
  Gesture().Down(Client(0, 0)).Move(outside).Wait(500).Up(outside);
  ASSERT_TRUE(Run(41017, At(0, 0)));
  const int scrolled = view->horizontalScrollBar.GetScrollPos() - before;
  EXPECT_GE(scrolled, 4 * view->lineStep.cx);
  // The band followed the pointer over the drawing that came into view.
  POINT o;
  view->GetScrollOrigin(o, true);
  // The pointer's window position plus the new scroll origin gives the place in the drawing now
  // beneath it.
  const LongPoint under = view->GetDocMapper().FromDevicePoint(POINT{outside.x + o.x, outside.y + o.y});
  LongPoint corner = FrontAs<CKVRectangle>()->GetShapePoint(2);
  EXPECT_EQ(corner.y, under.y);
  // The corner may trail the pointer by the last scroll, so x is bounded from both sides instead
  // of compared exactly. The view did not scroll vertically, so y has to agree.
  EXPECT_LE(corner.x, under.x);
  EXPECT_GT(corner.x, At(clip.right, 0).x);
}

TEST_F(SketcherTest, ParallelCopyOfAnEdgeKeepsItsPen) {
  auto* red = static_cast<CKVLineShape*>(AddShape(PlaceShape(new CKVLineShape(At(0, 0), At(100, 0), 0))));
  PenModel pen = red->GetPenModel();
  pen.color = RGB(255, 0, 0);
  red->SetPenModel(pen);
  // The arguments carry a bare pointer, so this owner has to live until RunOn returns.
  std::unique_ptr<CEdge> edge(red->CreateEdge(0));
  SketcherArgs args;
  args.edge = edge.get();
  Gesture().Down(Client(50, 0)).Move(Client(30, 40)).Wait(1000).Down(Client(30, 40));
  ASSERT_TRUE(RunOn(41016, args, At(50, 0)));
  auto* line = FrontAs<CKVLineShape>();
  ASSERT_NE(line, red);
  // The copy passes through the pointer at y 40 and keeps the length of the edge, but its ends
  // come in the opposite order to the red line's.
  EXPECT_EQ(line->GetShapePoint(0), At(100, 40));
  EXPECT_EQ(line->GetShapePoint(1), At(0, 40));
  EXPECT_EQ(line->GetPenModel().color, RGB(255, 0, 0));
  // The gesture must not leave a snap mode behind in the view.
  EXPECT_EQ(view->snapMode, 0);
}

TEST_F(SketcherTest, TangentFromACircle) {
  CKVCircle* circle = AddCircle(50, 50, 30);
  SketcherArgs args;
  args.shape = circle;
  // Inside the circle there is no line, and a press does not complete.
  Gesture().Down(Client(50, 50)).Move(Client(60, 50)).Wait(1000).Down(Client(60, 50)).Move(Client(100, 50)).Wait(1000).Down(Client(100, 50));
  ASSERT_TRUE(RunOn(41014, args, At(50, 50)));
  auto* line = FrontAs<CKVLineShape>();
  ASSERT_NE(line, nullptr);
  // The centre is 50 away and the radius is 30, so the touching point lies 30 * 30 / 50 = 18 to
  // the right of the centre and 30 * 40 / 50 = 24 above it.
  EXPECT_EQ(line->GetShapePoint(0), At(68, 26));
  EXPECT_EQ(line->GetShapePoint(1), At(100, 50));

  // Alt chooses the other of the two tangents, which touches 24 below the centre, at (68, 74).
  Gesture().Down(Client(50, 50)).KeyDown(VK_MENU).Move(Client(100, 50)).Wait(1000).Down(Client(100, 50)).KeyUp(VK_MENU);
  ASSERT_TRUE(RunOn(41014, args, At(50, 50)));
  const LongPoint other = FrontAs<CKVLineShape>()->GetShapePoint(0);
  EXPECT_EQ(other.x, Fixed(68));
  EXPECT_NEAR(other.y.Raw(), Fixed(74).Raw(), 1);  // the rotation truncates
}

TEST_F(SketcherTest, TangentBetweenTwoCircles) {
  CKVCircle* first = AddCircle(50, 50, 10);
  // The second circle is not handed to the tool, which has to find it under the finishing press.
  AddCircle(150, 50, 10);
  SketcherArgs args;
  args.shape = first;
  Gesture().Down(Client(50, 40)).Move(Client(150, 40)).Down(Client(150, 40));
  ASSERT_TRUE(RunOn(41015, args, At(50, 40), CSketcher::kNoAutoScroll | CSketcher::kNoSnap));
  auto* line = FrontAs<CKVLineShape>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetShapePoint(0), At(50, 40));
  EXPECT_EQ(line->GetShapePoint(1), At(150, 40));

  // Top, then bottom: the crossing tangent through the middle.
  Gesture().Wait(1000).Down(Client(50, 40)).Move(Client(150, 60)).Down(Client(150, 60));
  ASSERT_TRUE(RunOn(41015, args, At(50, 40), CSketcher::kNoAutoScroll | CSketcher::kNoSnap));
  line = FrontAs<CKVLineShape>();
  // For the crossing tangent the cosine is the sum of the radii over the distance, 20 / 100 = 0.2.
  // The first end is therefore 10 * 0.2 = 2 to the right of its centre and 10 * 0.98 = 9.8 above
  // it; the second mirrors it.
  EXPECT_NEAR(line->GetShapePoint(0).x.ToDouble(), 52.0, 0.01);
  EXPECT_NEAR(line->GetShapePoint(0).y.ToDouble(), 40.2, 0.01);
  EXPECT_NEAR(line->GetShapePoint(1).x.ToDouble(), 148.0, 0.01);
  EXPECT_NEAR(line->GetShapePoint(1).y.ToDouble(), 59.8, 0.01);
}

TEST_F(SketcherTest, TangentRefusals) {
  CKVCircle* inner = AddCircle(50, 50, 10);
  AddCircle(50, 50, 20);
  SketcherArgs args;
  args.shape = inner;
  {
    // Concentric circles have no tangent.
    MessageBoxAnswers answers({IDOK});
    // (50, 30) is the top of the outer circle, whose radius is 20.
    Gesture().Down(Client(50, 40)).Move(Client(50, 30)).Down(Client(50, 30));
    EXPECT_FALSE(RunOn(41015, args, At(50, 40), CSketcher::kNoAutoScroll | CSketcher::kNoSnap));
    EXPECT_EQ(answers.Remaining(), 0);
  }
  {
    // The first circle again.
    MessageBoxAnswers answers({IDOK});
    // (60, 50) lies on the rim of the circle the gesture started from.
    Gesture().Wait(1000).Down(Client(50, 40)).Move(Client(60, 50)).Down(Client(60, 50));
    EXPECT_FALSE(RunOn(41015, args, At(50, 40), CSketcher::kNoAutoScroll | CSketcher::kNoSnap));
    EXPECT_EQ(answers.Remaining(), 0);
  }
  {
    // Empty paper: a beep, a beep, then the message.
    MessageBoxAnswers answers({IDOK});
    // Starts from zero, so the count below covers this gesture alone.
    view->mistakeCounter.count = 0;
    // The pauses are longer than the usual double-click time of 500 ms, so the presses on one spot
    // arrive as three separate mistakes.
    Gesture().Wait(1000).Down(Client(50, 40)).Move(Client(300, 300)).Wait(1000).Down(Client(300, 300)).Wait(1000).Down(Client(300, 300)).Wait(1000).Down(Client(300, 300)).Key(VK_ESCAPE).Move(Client(301, 301)).Down(Client(301, 301), MK_RBUTTON);
    EXPECT_FALSE(RunOn(41015, args, At(50, 40), CSketcher::kNoAutoScroll | CSketcher::kNoSnap));
    EXPECT_EQ(answers.Remaining(), 0);
    EXPECT_EQ(view->mistakeCounter.count, 3);
  }
  EXPECT_EQ(Shapes().GetSize(), 2);
}

TEST_F(SketcherTest, DistributeOnALine) {
  // Three different sizes, placed out of order from left to right, so neither the size nor the old
  // position may decide the result.
  CKVRectangle* shapes[] = {AddRectangle(200, 200, 210, 210), AddRectangle(300, 100, 320, 140), AddRectangle(10, 300, 30, 310)};
  for (CKVRectangle* r : shapes) view->SelectShape(r, true, false);
  Gesture().Down(Client(0, 0)).Move(Client(100, 50)).Up(Client(100, 50));
  ASSERT_TRUE(Run(41164, At(0, 0)));
  // The centres are spread evenly from one end of the line to the other, in the order in which the
  // shapes were selected.
  const LongPoint centres[] = {At(0, 0), At(50, 25), At(100, 50)};
  for (int i = 0; i < 3; ++i) {
    const LongRect& e = shapes[i]->GetExtent();
    EXPECT_EQ(LongPoint(e.left + ((e.right - e.left) >> 1), e.top + ((e.bottom - e.top) >> 1)), centres[i]) << i;
  }
}

TEST_F(SketcherTest, MirrorLineNeedsALength) {
  Gesture().Down(Client(100, 0)).Move(Client(100, 100)).Up(Client(100, 100));
  ASSERT_TRUE(Run(41158, At(100, 0)));
  // This tool adds no shape; its answer is the pair of points read from the sketcher.
  auto* line = static_cast<CLineSketcher*>(sketcher.get());
  EXPECT_EQ(line->StartPoint(), At(100, 0));
  EXPECT_EQ(line->CurrentPoint(), At(100, 100));
  // Release and second press both fall on the starting point, so the line has no length and is
  // refused.
  Gesture().Wait(1000).Down(Client(100, 0)).Up(Client(100, 0)).Down(Client(100, 0));
  EXPECT_FALSE(Run(41158, At(100, 0)));
  EXPECT_TRUE(Shapes().IsEmpty());
}

// Global because a timer callback is a plain function, and a lambda converted to one cannot
// capture.
UINT g_cursorMidGesture = 0;

TEST_F(SketcherTest, SnapKeyShowsItsCursorWhileHeld) {
  // A timer reads the cursor while C is held and the pointer rests.
  ::SetTimer(ViewWindow(), 77, 100, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
    g_cursorMidGesture = GetCursorResourceId(::GetCursor());
    ::KillTimer(hwnd, id);
  });
  // C is held for 300 ms, well past the timer's 100, so the callback runs while the tracking loop
  // is still dispatching messages.
  Gesture().Down(Client(0, 0)).Move(Client(20, 20)).KeyDown('C').Move(Client(21, 21)).Wait(300).KeyUp('C').Move(Client(30, 30)).Up(Client(30, 30));
  ASSERT_TRUE(Run(41017, At(0, 0)));
  EXPECT_EQ(g_cursorMidGesture, IDC_TRACK_SNAP_CENTRE);
  // Letting go of C has to take its cursor away before the gesture ends.
  EXPECT_NE(GetCursorResourceId(::GetCursor()), IDC_TRACK_SNAP_CENTRE);
}

TEST_F(SketcherTest, ReferencePointAnswersTheClick) {
  Gesture().Move(Client(30, 40)).Down(Client(30, 40));
  // This tool is started by a command and not by a press, so Track is called directly, without Run
  // taking a press off the queue. The first press is already the answer.
  sketcher = factory->CreateSketcher(ID_ARRANGE_ROTATE_OPTIONS, SketcherArgs{});
  CRect clip;
  view->GetDrawingClipRect(clip);
  ASSERT_TRUE(sketcher->Track(view, POINT{0, 0}, clip, 0));
  EXPECT_EQ(sketcher->GetResultPoint(), At(30, 40));
}

// The whole path of the user: the tool's command, then a press in the drawing that the view
// hands to the tool's sketcher.
TEST_F(SketcherTest, TheChosenToolDrawsWhereThePressIs) {
  // The command only chooses the tool. The queued press then reaches the view during Paint, and
  // the view starts the sketcher itself.
  view->SendMessage(WM_COMMAND, 41017);
  Gesture().Down(Client(20, 20)).Move(Client(40, 30)).Move(Client(60, 50)).Up(Client(60, 50));
  Paint();
  auto* rect = FrontAs<CKVRectangle>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->GetShapePoint(0), At(20, 20));
  EXPECT_EQ(rect->GetShapePoint(2), At(60, 50));
  // The tool stays chosen after the drawing is done.
  EXPECT_EQ(view->paletteTool, 41017);
  ExpectOneCreationStep();
}

TEST_F(SketcherTest, TheZoomToolZoomsOutWithAltOnTheRelease) {
  view->SendMessage(WM_COMMAND, 41103);
  // Alt is released after the button, because the direction of the zoom is decided on the release.
  Gesture().KeyDown(VK_MENU).Down(Client(100, 100)).Move(Client(105, 100)).Up(Client(105, 100)).KeyUp(VK_MENU);
  Paint();
  // One step out; the drag of 5 units is not taken as an area to zoom into.
  EXPECT_EQ(doc->m_nZoomExponent, -1);
  EXPECT_EQ(view->paletteTool, 41103);
}

}  // namespace
