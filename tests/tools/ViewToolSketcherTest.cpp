// The free-rotate dial, the zoom marquees, the rulers' zero point and the text tool, worked as
// the user works them: the press reaches the view and the gesture is posted into its window.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dimensions/KVLineDim.h"
#include "geometry/Angles.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVText.h"
#include "shapes/LinkVertex.h"
#include "support/EveryKindDrawing.h"
#include "tools/RotateSketcher.h"
#include "tools/SketcherFixture.h"
#include "tools/ZoomSketchers.h"

namespace {

// The tests calculate the expected angles and rectangles from exact pointer positions, so a
// position moved by snapping or by a scrolling view would miss them.
constexpr UINT kTrackFlags = CSketcher::kNoAutoScroll | CSketcher::kNoSnap;

class ViewToolSketcherTest : public SketcherTest {
 protected:
  // Sent, not posted, so the view's handler has returned before the test goes on to its next line.
  void Command(UINT id) { view->SendMessage(WM_COMMAND, id); }
  // The drawing point under a client point.
  LongPoint FromClient(POINT client) const {
    // The scroll origin is in device pixels, so it is added before the mapper turns the sum into
    // drawing units.
    POINT o;
    view->GetScrollOrigin(o, true);
    return view->GetDocMapper().FromDevicePoint(POINT{client.x + o.x, client.y + o.y});
  }
  // Where the dial of a press at `press` has its centre when it starts at `angle`.
  LongPoint DialCentre(const LongPoint& press, double angle) const {
    // At angle 0 the centre lies 20 pixels left of the press, so the press sits in the dial's zero
    // direction. Turning that centre about the press by the start angle keeps the 20 pixels and
    // lets the press itself read the start angle. The length is in pixels, so in drawing units it
    // depends on the zoom.
    const LongPoint left(press.x + view->GetDocMapper().FromDeviceLength(-20), press.y);
    return RotatePoint(left, Fixed(angle), press);
  }
  // The client point 150 units from the centre in the direction of the angle (90 is up).
  POINT Toward(const LongPoint& centre, double degrees) const {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    // Drawing y grows downwards, hence the minus: 90 degrees gives (0, -150). The long radius
    // keeps the rounding to whole pixels small, about 0.4 degrees for one pixel when a unit is a
    // pixel wide.
    return Client(centre + LongPoint(Fixed(150 * std::cos(r)), Fixed(-150 * std::sin(r))));
  }
  // The unturned corners put the centre at (150, 125), which a turn about the extent's centre
  // leaves in place; the release test relies on that point.
  CKVRectangle* TurnedRectangle(double angle) {
    CKVRectangle* rect = AddRectangle(100, 100, 200, 150);
    rect->Rotate(Fixed(angle), CKVShape::pivotExtentCentre, LongPoint());
    rect->UpdateExtent();
    return rect;
  }
  // Null when the sketcher last run is of another kind, so the tests first assert that RunOn
  // succeeded.
  CRotateSketcher* Dial() { return dynamic_cast<CRotateSketcher*>(sketcher.get()); }
  // The angle has to be the one given to DialCentre, or the pointer directions are measured from
  // the wrong centre.
  SketcherArgs DialArgs(double angle) {
    SketcherArgs args;
    args.angle = Fixed(angle);
    args.alt = true;  // Alt up
    return args;
  }
};

// ---- the dial ----

TEST_F(ViewToolSketcherTest, TheDialStartsAtTheShapesAngleAndStepsByFiveOrOneDegree) {
  view->SelectShape(TurnedRectangle(30), false, false);
  const LongPoint press = At(300, 300);
  const LongPoint c = DialCentre(press, 30);
  // Let go where it was pressed: the dial reads 30 and nothing turns.
  Gesture().Down(Client(press)).Up(Client(press));
  // The whole gesture is queued before RunOn, which works through it and leaves the sketcher in
  // the fixture for the checks that follow.
  ASSERT_TRUE(RunOn(41001, DialArgs(30), press, kTrackFlags));
  EXPECT_EQ(Dial()->CurrentAngle(), Fixed(30));
  EXPECT_EQ(view->undoItems.GetSize(), 0);
  EXPECT_EQ(Dial()->DialCentre(), c);

  // Windows can join two quick presses at one point into a double click, so the wait holds this
  // press apart from the last one.
  Gesture().Wait(1000).Down(Client(press)).Move(Toward(c, 32)).Up(Toward(c, 32));
  ASSERT_TRUE(RunOn(41001, DialArgs(30), press, kTrackFlags));
  // The pointer stands at 32 degrees, but without Ctrl the dial moves by fives and reads 30.
  EXPECT_EQ(Dial()->CurrentAngle(), Fixed(30));

  // Ctrl goes up after the button does, so it is still held for the last move and the release, and
  // the dial keeps the single degrees.
  Gesture().Wait(1000).Down(Client(press)).KeyDown(VK_CONTROL).Move(Toward(c, 32)).Up(Toward(c, 32)).KeyUp(VK_CONTROL);
  ASSERT_TRUE(RunOn(41001, DialArgs(30), press, kTrackFlags));
  EXPECT_EQ(Dial()->CurrentAngle(), Fixed(32));
}

TEST_F(ViewToolSketcherTest, ShiftTurnsMinutesThenSecondsAndCtrlGoesBack) {
  view->SelectShape(TurnedRectangle(30), false, false);
  const LongPoint press = At(300, 300);
  const LongPoint c = DialCentre(press, 30);
  // 47 degrees set 45; then 100 degrees of pointer are 16 minutes, and 200 degrees 33
  // seconds.
  Gesture()
      .Down(Client(press))
      .Move(Toward(c, 47))
      .KeyDown(VK_SHIFT)
      .KeyUp(VK_SHIFT)
      .Move(Toward(c, 100))
      .KeyDown(VK_SHIFT)
      .KeyUp(VK_SHIFT)
      .Move(Toward(c, 200))
      .Up(Toward(c, 200));
  ASSERT_TRUE(RunOn(41001, DialArgs(30), press, kTrackFlags));
  // Field 0 is degrees, 1 minutes and 2 seconds; two presses of Shift lead from the first to the
  // last.
  EXPECT_EQ(Dial()->FieldIndex(), 2);
  // A full circle is 60 minutes or seconds, so six degrees of pointer make one: 100 / 6 gives 16
  // and 200 / 6 gives 33, with the fraction dropped. The fields set earlier keep their values.
  EXPECT_EQ(Dial()->CurrentAngle(), JoinDegrees(45, 16, 33));

  Gesture()
      .Wait(1000)
      .Down(Client(press))
      .KeyDown(VK_SHIFT)
      .KeyUp(VK_SHIFT)
      .KeyDown(VK_CONTROL)
      .KeyUp(VK_CONTROL)
      .Move(Toward(c, 200))
      .Up(Toward(c, 200));
  ASSERT_TRUE(RunOn(41001, DialArgs(30), press, kTrackFlags));
  // Each key going up moves the dial too: the minutes took the pointer's 30 degrees.
  EXPECT_EQ(Dial()->FieldIndex(), 0);
  // The press lies at 30 degrees from the centre, so Shift going up there sets 30 / 6 = 5 minutes.
  // Ctrl then returns to the degrees, and the move to 200 sets them without clearing the minutes.
  EXPECT_EQ(Dial()->CurrentAngle(), JoinDegrees(200, 5, 0));
}

TEST_F(ViewToolSketcherTest, TheReleaseTurnsTheSelectionAsOneRotateStep) {
  CKVRectangle* rect = TurnedRectangle(30);
  view->SelectShape(rect, false, false);
  Command(41001);
  const LongPoint press = At(300, 300);
  const LongPoint c = DialCentre(press, 30);
  // The detour over 60 shows that the result follows the last position and does not add up the
  // moves: 47 becomes 45, a turn of 15 from the initial 30.
  Gesture().Down(Client(press)).Move(Toward(c, 60)).Move(Toward(c, 47)).Up(Toward(c, 47));
  Paint();
  EXPECT_EQ(rect->GetRotation(), Fixed(45));
  // Each shape turns about its own centre.
  const LongPoint centre = rect->GetExtent().CenterPoint();
  EXPECT_NEAR(centre.x.ToDouble(), 150, 0.01);
  EXPECT_NEAR(centre.y.ToDouble(), 125, 0.01);
  // Two moves and a release still leave one step.
  ASSERT_EQ(view->undoItems.GetSize(), 1);
  EXPECT_EQ(view->undoItems[0]->action, 521);
  view->Undo();
  // The shape is fetched from the layer again, because the old pointer need not survive an undo.
  EXPECT_EQ(FrontAs<CKVRectangle>()->GetRotation(), Fixed(30));
}

TEST_F(ViewToolSketcherTest, SeveralShapesStartTheDialAtNothing) {
  CKVRectangle* a = TurnedRectangle(30);
  CKVRectangle* b = AddRectangle(300, 100, 350, 150);
  view->SelectShape(a, false, false);
  view->SelectShape(b, true, false);
  Command(41001);
  const LongPoint press = At(300, 300);
  // With more than one shape selected the dial starts at 0 whatever their angles are, so its
  // reading is the amount added: 31 becomes 30, taking the shapes from 30 to 60 and from 0 to 30.
  const LongPoint c = DialCentre(press, 0);
  Gesture().Down(Client(press)).Move(Toward(c, 31)).Up(Toward(c, 31));
  Paint();
  EXPECT_EQ(a->GetRotation(), Fixed(60));
  EXPECT_EQ(b->GetRotation(), Fixed(30));
}

TEST_F(ViewToolSketcherTest, ADimensionMovingWithTheSelectionTurnsAllAboutTheirCentre) {
  CKVRectangle* rect = AddRectangle(100, 100, 200, 200);
  auto* dim = new CKVLineDim(every_kind_detail::Standard(), every_kind_detail::Format(DimFormat::kLinear), 2, 3,
                             CKVLineDim::kindHorizontal, Fixed());
  dim->SetShapePoint(0, At(300, 100));
  dim->SetShapePoint(1, At(400, 100));
  dim->SetShapePoint(2, At(350, 80));
  dim->UpdateDimStr(&view->GetDocMapper());
  dim->UpdateExtent();
  AddShape(dim);
  view->SelectShape(rect, false, false);
  view->SelectShape(dim, true, false);
  // The rectangle supplies the left and bottom edges, 100 and 200. The dimension lies to its right
  // and reaches above it, so just the right and top edges need widening. This has to be worked out
  // before the turn changes both extents.
  LongRect united = rect->GetExtent();
  united.right = Max(united.right, dim->GetExtent().right);
  united.top = Min(united.top, dim->GetExtent().top);
  const LongPoint pivot = united.CenterPoint();
  Command(41001);
  const LongPoint press = At(500, 400);
  const LongPoint c = DialCentre(press, 0);
  Gesture().Down(Client(press)).Move(Toward(c, 90)).Up(Toward(c, 90));
  Paint();
  // The rectangle's centre went a quarter turn about the pivot.
  const LongPoint expected = RotatePoint(At(150, 150), Fixed(90), pivot);
  // A turn about the rectangle's own centre would leave this point at (150, 150), so its new place
  // shows that the common pivot was used.
  const LongPoint centre = rect->GetExtent().CenterPoint();
  EXPECT_NEAR(centre.x.ToDouble(), expected.x.ToDouble(), 0.01);
  EXPECT_NEAR(centre.y.ToDouble(), expected.y.ToDouble(), 0.01);
}

TEST_F(ViewToolSketcherTest, AShapeTiedToALockedOneIsNotTurned) {
  auto* a = static_cast<CKVLineShape*>(AddShape(PlaceShape(new CKVLineShape(At(100, 100), At(200, 100), 0))));
  auto* b = static_cast<CKVLineShape*>(AddShape(PlaceShape(new CKVLineShape(At(200, 100), At(200, 200), 0))));
  // The two links share the number 3 and join the end of the first line to the start of the
  // second, both at (200, 100). Turning the first alone would pull them apart, and the second is
  // locked.
  CLinkVertexList& links = doc->GetActiveLayer()->m_links;
  links.AddTail(new CLinkVertex(3, a, 1));
  links.AddTail(new CLinkVertex(3, b, 0));
  b->SetLocked(true);
  view->SelectShape(a, false, false);
  const LongPoint press = At(300, 300);
  const LongPoint c = DialCentre(press, 0);
  // The answer must be waiting before the run, because the refusal opens a message box in the
  // middle of it.
  MessageBoxAnswers answers({IDOK});
  Gesture().Down(Client(press)).Move(Toward(c, 90)).Up(Toward(c, 90));
  EXPECT_TRUE(RunOn(41001, DialArgs(0), press, kTrackFlags));
  // Nothing left over means that the box did appear and took the answer.
  EXPECT_EQ(answers.Remaining(), 0);
  CString refusal;
  refusal.LoadString(6118);
  ASSERT_FALSE(PlatformMessageBoxes().empty());
  EXPECT_EQ(PlatformMessageBoxes().back().text, refusal);
  // The drawing as before (restored from the snapshot) and no step.
  auto* line = dynamic_cast<CKVLineShape*>(Shapes()[1]);
  // New shapes go in at the front, index 0, so the line added first is at index 1. It is looked up
  // again because the restored drawing may hold other objects than before.
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetShapePoint(0), At(100, 100));
  EXPECT_EQ(line->GetShapePoint(1), At(200, 100));
  EXPECT_EQ(view->undoItems.GetSize(), 0);
  EXPECT_EQ(view->pendingSnapshot, nullptr);
}

// ---- zoom ----

struct ZoomCase {
  const char* name;
  POINT from, to;
  // The highest zoom exponent the drawing allows: 1 caps the factor at 2, so the same 200 x 100
  // drag gives 4 under a limit of 5 and 2 under a limit of 1.
  LONG maxExponent;
  double factor;
  int step;
  // The drawing area divided by the factor.
  CSize shown;
};

TEST_F(ViewToolSketcherTest, TheZoomMarqueeFactorStepAndShownRectangle) {
  // The area is 800 x 600. A drag of 200 x 100 allows 800 / 200 = 4 and 600 / 100 = 6, and the
  // smaller wins so that the whole marquee fits. For 242 x 200 the height decides with 3, which
  // goes down to 8/3 and shows 300 x 225.
  const ZoomCase cases[] = {
      {"200 x 100: the smaller of 4 and 6", {200, 150}, {400, 250}, 5, 4.0, 2, {200, 150}},
      {"242 x 200: 3 rounds down to 8/3", {200, 150}, {442, 350}, 5, 8.0 / 3.0, 1, {300, 225}},
      {"beyond the maximum zoom: clamped", {200, 150}, {400, 250}, 1, 2.0, 1, {400, 300}},
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    doc->m_nMaxZoomExponent = c.maxExponent;
    Gesture().Wait(1000).Down(c.from).Move(c.to).Up(c.to);
    ASSERT_TRUE(RunOn(41103, SketcherArgs{}, FromClient(c.from), kTrackFlags));
    auto* zoom = dynamic_cast<CZoomSketcher*>(sketcher.get());
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->IsMarquee());
    EXPECT_DOUBLE_EQ(zoom->GetResultFactor(), c.factor);
    EXPECT_EQ(zoom->GetResultExponentStep(), c.step);
    const CRect drawn = zoom->DrawnRect(), shown = zoom->GetResultRect();
    EXPECT_EQ(drawn.Width(), c.to.x - c.from.x);
    EXPECT_EQ(shown.Size(), c.shown);
    // Centred on the drawn rectangle.
    EXPECT_EQ(shown.top - drawn.top, (drawn.Height() - c.shown.cy) / 2);
    // The offset is negative where the shown rectangle is larger: (242 - 300) / 2 = -29. For the
    // heights, (200 - 225) / 2 gives -12, since integer division drops the half.
    EXPECT_EQ(shown.left - drawn.left, (drawn.Width() - c.shown.cx) / 2);
  }
}

TEST_F(ViewToolSketcherTest, TheZoomToolFillsTheWindowWithTheShownRectangle) {
  Command(41103);
  // Taken before the gesture, as the zoom changes the mapping. The drawn top is 150 and the shown
  // height of 150 exceeds the drawn 100 by 50, so the shown top is 25 higher.
  const LongPoint corner = FromClient(POINT{200, 125});  // the shown rectangle's top-left
  Gesture().Down(POINT{200, 150}).Move(POINT{300, 200}).Move(POINT{400, 250}).Up(POINT{400, 250});
  Paint();
  EXPECT_EQ(doc->m_nZoomExponent, 2);
  EXPECT_EQ(doc->m_zoomFactor, 0);
  const POINT now = Client(corner);
  EXPECT_NEAR(now.x, 0, 1);
  EXPECT_NEAR(now.y, 0, 1);
}

TEST_F(ViewToolSketcherTest, FivePixelsOfDragAreAClickThatZoomsInByTwo) {
  Command(41103);
  // Remembered in drawing units before the zoom; afterwards the same point must be in the middle
  // of the area.
  const LongPoint clicked = FromClient(POINT{400, 350});
  Gesture().Down(POINT{400, 350}).Move(POINT{405, 345}).Up(POINT{405, 345});
  Paint();
  EXPECT_EQ(doc->m_nZoomExponent, 1);
  SIZE area;
  view->GetDrawingAreaSize(area);
  const POINT now = Client(clicked);
  EXPECT_NEAR(now.x, area.cx / 2, 1);
  EXPECT_NEAR(now.y, area.cy / 2, 1);
}

TEST_F(ViewToolSketcherTest, TheZoomToRectangleMarqueeStaysInsideTheDrawing) {
  CRect clip;
  view->GetDrawingClipRect(clip);
  POINT o;
  view->GetScrollOrigin(o, true);
  // The clip rectangle comes in client pixels, while the marquee is compared in scrolled device
  // pixels.
  clip.OffsetRect(o.x, o.y);
  SIZE area;
  view->GetDrawingAreaSize(area);
  // A marquee centred 3 pixels from the right edge and 40 below the top would stick out on both
  // sides, so it has to be pushed back in.
  const POINT nearRight{clip.right - o.x - 3, clip.top - o.y + 40};
  Gesture().Down(nearRight).Up(nearRight);
  SketcherArgs args;
  args.exponentStep = 1;
  ASSERT_TRUE(RunOn(kZoomInSketcher, args, FromClient(nearRight), kTrackFlags));
  const CRect marquee = sketcher->GetResultRect();
  // One exponent step doubles the zoom, so the marquee is half the area. It is built from a whole
  // quarter on either side of its centre, which makes the size even.
  EXPECT_EQ(marquee.Width(), (area.cx >> 2) * 2);
  EXPECT_EQ(marquee.Height(), (area.cy >> 2) * 2);
  EXPECT_EQ(marquee.right, clip.right);
  EXPECT_EQ(marquee.top, clip.top);
}

// ---- text ----

TEST_F(ViewToolSketcherTest, AClickMakesAnEmptyGrowingTextAndStartsEditing) {
  doc->m_defaultTextParams.horzJust = TextParams::justCentre;
  Command(41052);
  Gesture().Down(Client(200, 100)).Up(Client(200, 100));
  Paint();
  auto* text = FrontAs<CKVText>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetBoxMode(), CKVText::boxAutoSize);
  // The box starts 3 units left of the click and 6 above it.
  EXPECT_EQ(text->GetShapePoint(0), At(197, 94));
  EXPECT_EQ(text->GetPenModel().width, doc->m_defaultPen.width);
  EXPECT_EQ(text->GetTextParams().horzJust, TextParams::justCentre);
  // The empty text is on the layer already, but no step is recorded while it is being edited.
  EXPECT_EQ(view->undoItems.GetSize(), 0);
  EXPECT_TRUE(view->editingText);
  EXPECT_EQ(view->editedText, text);
}

TEST_F(ViewToolSketcherTest, ADraggedBoxMakesAFixedTextWithACreationStep) {
  Command(41052);
  Gesture().Down(Client(100, 100)).Move(Client(120, 115)).Move(Client(140, 130)).Up(Client(140, 130));
  Paint();
  auto* text = FrontAs<CKVText>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetBoxMode(), CKVText::boxFixed);
  EXPECT_EQ(text->GetShapePoint(0), At(100, 100));
  // Points 0 and 2 are opposite corners, the press and the release.
  EXPECT_EQ(text->GetShapePoint(2), At(140, 130));
  ASSERT_EQ(view->undoItems.GetSize(), 1);
  EXPECT_EQ(view->undoItems[0]->action, 505);
  EXPECT_TRUE(view->editingText);
}

TEST_F(ViewToolSketcherTest, ABoxLowerThanALineIsAClick) {
  Command(41052);
  Gesture().Down(Client(100, 100)).Move(Client(160, 102)).Up(Client(160, 102));
  Paint();
  auto* text = FrontAs<CKVText>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetBoxMode(), CKVText::boxAutoSize);
  // The 60 x 2 drag is dropped, and the text is placed from the press at (100, 100), not from the
  // release.
  EXPECT_EQ(text->GetShapePoint(0), At(97, 94));
}

// ---- the rulers' zero point ----

class RulerOriginTest : public SketcherTest {
 protected:
  // The zero point is dragged from the corner where the rulers meet, so they have to be there.
  bool WithRulers() const override { return true; }
};

TEST_F(RulerOriginTest, TheCornerDragsTheZeroPoint) {
  const POINT corner{8, 8};
  const POINT target = Client(At(100, 50));
  Gesture().Move(corner).Down(corner).Move(POINT{60, 60}).Move(target).Up(target);
  Paint();
  EXPECT_EQ(doc->m_origin, At(100, 50));

  // Cancelled by the right button: nothing changes.
  Gesture()
      .Wait(1000)
      .Move(corner)
      .Down(corner)
      .Move(POINT{200, 200})
      .Down(POINT{200, 200}, MK_RBUTTON)
      .Up(POINT{200, 200}, MK_RBUTTON)
      .Up(POINT{200, 200});
  // The left button goes up after the cancel, and that late release must not set a zero point at
  // (200, 200).
  Paint();
  EXPECT_EQ(doc->m_origin, At(100, 50));

  // Let go in the corner itself: back to (0, 0).
  Gesture().Wait(1000).Move(corner).Down(corner).Move(POINT{200, 200}).Move(corner).Up(corner);
  Paint();
  // The zero point was at (100, 50) until now, so this shows a real reset and not a drag without
  // effect.
  EXPECT_EQ(doc->m_origin, LongPoint());
}

}  // namespace
