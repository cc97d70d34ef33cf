// The handle drag loop, scripted on a headless view window.

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "platform/win/Input.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "resources/ShapesIds.h"
#include "dimensions/KVDimStr.h"
#include "shapes/TestShapes.h"
#include "support/FakeShapeView.h"
#include "support/UiTestSupport.h"

namespace {

// Drives the shape's handle drag without a user. Mouse and key messages are queued through
// GestureScript before Drag is called, because Track runs its own message loop and returns when
// the drag is over. What holds during the drag is observed by actions posted with
// PlatformPostAction, which the script's Time() places between two messages. Track returns true if
// the shape was changed, and false after a cancel or a release without movement. Messages scripted
// beyond the end of a drag stay queued, so tests with several drags drain them in between.
class ShapeTrackTest : public ShapeViewTest {
 protected:
  HWND Wnd() const { return view->window.GetSafeHwnd(); }
  GestureScript Script() const { return GestureScript(Wnd()); }
  // Handle 1 of the shape is pressed where it lies, (50, 50).
  bool Drag() { return shape.Track(1, POINT{50, 50}, view.get(), nullptr); }

  CPointShape shape{{Pt(10, 10), Pt(50, 50)}};
};

TEST_F(ShapeTrackTest, AShapeWithoutContextIsNotDraggedAndTheViewIsUntouched) {
  shape.trackable = false;
  EXPECT_FALSE(Drag());
  EXPECT_TRUE(view->calls.empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ShapeTrackTest, PressAndReleaseWithoutMovingChangesNothing) {
  bool duringDrag = false;
  // This runs inside Track's loop, before the release. Once Drag has returned, the capture and the
  // tracking flag are gone and could no longer be seen.
  PlatformPostAction([&] { duringDrag = view->m_bHandleTracking && GetCapture() == Wnd(); });
  Script().Up({50, 50});
  EXPECT_FALSE(Drag());
  EXPECT_TRUE(duringDrag);
  EXPECT_EQ(shape.points[1], Pt(50, 50));
  EXPECT_EQ(shape.applied, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(view->m_bHandleTracking);
  EXPECT_EQ(view->Count("ClearShowSize"), 1);
  EXPECT_EQ(view->cursorPrompt, 0u);
  EXPECT_EQ(view->Count("EndMouseTracking(false)"), 1);
  EXPECT_EQ(view->calls.back(), "ShowDragImage(true)");
}

TEST_F(ShapeTrackTest, MoveAndReleaseAppliesOnceAndTheLabelFollowsTheCentre) {
  auto* label = new CKVArea(true, nullptr);
  label->SetDatum(Pt(1, 1));
  label->SetExtent(LongRect(Fixed(0), Fixed(0), Fixed(2), Fixed(2)));
  shape.SetAreaLabel(label);
  Script().Move({55, 55}).Move({60, 70}).Up({60, 70});
  EXPECT_TRUE(Drag());
  EXPECT_EQ(shape.applied, 1);
  EXPECT_EQ(shape.points[1], Pt(60, 70));
  EXPECT_EQ(shape.GetExtent(), LongRect(Fixed(10), Fixed(10), Fixed(60), Fixed(70)));
  // The extent's centre went from (30, 30) to (35, 40).
  EXPECT_EQ(label->GetDatum(), Pt(6, 11));
  // The label's rectangle shifts with the centre and keeps its size: (10 + 60) / 2 - 30 = 5 in x
  // and (10 + 70) / 2 - 30 = 10 in y.
  EXPECT_EQ(label->GetExtent(), LongRect(Fixed(5), Fixed(10), Fixed(7), Fixed(12)));
  EXPECT_EQ(view->Count("InvalidateShape(true)"), 4);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(view->m_bHandleTracking);
  shape.DestroyAreaLabel();
}

TEST_F(ShapeTrackTest, CancellingAfterAMoveLeavesTheShape) {
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "other", WS_POPUP | WS_VISIBLE, CRect(300, 0, 400, 100),
                             nullptr, 0));
  struct Case {
    const char* name;
    std::function<void(GestureScript&)> cancel;
  };
  const Case cases[] = {
      {"Escape", [](GestureScript& s) { s.Key(VK_ESCAPE); }},
      {"right button", [](GestureScript& s) { s.Down({60, 70}, MK_RBUTTON); }},
      {"cancel mode", [&](GestureScript& s) { s.Post(Wnd(), WM_CANCELMODE); }},
      {"lost capture", [&](GestureScript& s) {
         s.Wait(10);
         // Posted for the script's current time, so that the capture is taken away after the move.
         // Taking it at once would happen while the script is still being built, before the drag
         // has any capture to lose.
         PlatformPostAction([&] { other.SetCapture(); }, s.Time());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the check after the drag proves that the move was followed
    // before the cancel.
    shape.tracked.clear();
    GestureScript script = Script();
    script.Move({60, 70});
    c.cancel(script);
    script.Wait(10).Up({60, 70});
    EXPECT_FALSE(Drag());
    EXPECT_FALSE(shape.tracked.empty());
    EXPECT_EQ(shape.points[1], Pt(50, 50));
    EXPECT_EQ(shape.applied, 0);
    // Not compared with null, because in the lost capture case the other window may still hold the
    // capture.
    EXPECT_NE(GetCapture(), Wnd());
    EXPECT_FALSE(view->m_bHandleTracking);
    // The release scripted after the cancel is still waiting and would otherwise reach the next
    // case's drag.
    PlatformPumpUntilIdle();
    ReleaseCapture();
  }
  other.DestroyWindow();
}

TEST_F(ShapeTrackTest, CtrlTurnsSnappingOff) {
  view->snap = [](LongPoint& p) { p = Pt(100, 100); };
  Script().Move({60, 70}).Up({60, 70});
  EXPECT_TRUE(Drag());
  EXPECT_GT(view->Count("SnapPoint"), 0);
  EXPECT_EQ(shape.points[1], Pt(100, 100));

  PlatformPumpUntilIdle();
  view->calls.clear();
  // Ctrl is released after the mouse button, so it is down for the whole drag.
  Script().KeyDown(VK_CONTROL).Move({61, 71}).Up({61, 71}).KeyUp(VK_CONTROL);
  EXPECT_TRUE(Drag());
  EXPECT_EQ(view->Count("SnapPoint"), 0);
  EXPECT_EQ(shape.points[1], Pt(61, 71));
}

TEST_F(ShapeTrackTest, ObjectSnapKeysChooseTheCursorAndHideThePrompt) {
  struct Case {
    UINT key;
    UINT cursor;
    UINT prompt;
  };
  const Case cases[] = {{0, IDC_TRACK, IDS_TRACK_CURSOR_PROMPT},
                        {'C', IDC_TRACK_SNAP_CENTRE, 0},
                        {'E', IDC_TRACK_SNAP_END, 0},
                        {'M', IDC_TRACK_SNAP_MIDDLE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    // The previous case left the point at (60, 70), while Drag presses at (50, 50).
    shape.points[1] = Pt(50, 50);
    // 0xFFFF is not an expected prompt, so a 0 found later must have been set by the action.
    UINT cursorDuring = 0, promptDuring = 0xFFFF;
    GestureScript script = Script();
    if (c.key) script.KeyDown(c.key);
    script.Move({60, 70});
    PlatformPostAction(
        [&] {
          cursorDuring = CurrentCursorId();
          promptDuring = view->cursorPrompt;
        },
        script.Time() + 1);
    script.Wait(10).Up({60, 70});
    if (c.key) script.KeyUp(c.key);
    EXPECT_TRUE(Drag());
    EXPECT_EQ(cursorDuring, c.cursor);
    EXPECT_EQ(promptDuring, c.prompt);
    EXPECT_EQ(view->cursorPrompt, 0u);
    PlatformPumpUntilIdle();
  }
}

TEST_F(ShapeTrackTest, TheBandShowsDuringTheDragAndIsGoneAfterACancel) {
  // copy makes a separate image, which stays as it is while the window is drawn on during the
  // drag.
  const QImage before = PlatformWindowImage(Wnd())->copy();
  bool bandShown = false;
  GestureScript script = Script();
  script.Move({60, 70});
  PlatformPostAction([&] { bandShown = PlatformWindowImage(Wnd())->copy() != before; }, script.Time() + 1);
  script.Wait(10).Key(VK_ESCAPE);
  EXPECT_FALSE(Drag());
  EXPECT_TRUE(bandShown);
  EXPECT_TRUE(PlatformWindowImage(Wnd())->copy() == before);
}

TEST_F(ShapeTrackTest, OutsideTheDrawingAreaTheIdleTurnScrollsAndTheDragFollows) {
  view->drawingArea = SIZE{100, 100};
  view->scrollStep = SIZE{10, 0};
  Script().Move({150, 50}).Wait(400).Up({150, 50});
  EXPECT_TRUE(Drag());
  // Scrolled from the idle turns while the mouse stood still; each posted move reached the
  // shape at the newly scrolled place.
  EXPECT_GE(view->Count("AutoScroll(150,50,true)"), 3);
  ASSERT_GE(shape.tracked.size(), 2u);
  EXPECT_EQ(shape.tracked.front(), Pt(150, 50));
  // The pointer rested at x = 150, so the larger x comes from the scrolling.
  EXPECT_GT(shape.tracked.back().x, shape.tracked.front().x);
  EXPECT_EQ(shape.points[1], shape.tracked.back());
}

}  // namespace
