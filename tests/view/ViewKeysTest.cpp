// The drawing view's keys as the user presses them: the arrows nudge, Escape ends a command
// tool, Space gives the hand, the hand pans, and a typed character makes a text on the
// selected shape.

#include <gtest/gtest.h>

#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "shapes/KVText.h"
#include "view/ToolDispatchFixture.h"

namespace {

// Key presses and mouse gestures are played into the view, and after a Paint the tests compare
// shape positions, the list of recorded steps, the current tool ids and the selection. Shapes are
// read from index 0, the top of the active layer, which is where a newly typed text appears. The
// pan tests use a fixture of their own with a larger drawing and compare scroll origins instead,
// since the hand moves the view and not the shapes.
class ViewKeysTest : public ToolDispatchTest {
 protected:
  LongPoint TopLeft() { return Shapes()[0]->GetExtent().GetCorner(0); }
};

TEST_F(ViewKeysTest, ArrowsNudgeByTheGridStepOrWithCtrlByAPixel) {
  CKVShape* a = Box(100, 100, 200, 200);
  view->SelectShape(a, false, false);
  // A ratio, not a whole number: 9/2 makes the step 4.5 units.
  view->gridStep = LongRatio{9, 2};
  // One pixel in drawing units at the current zoom, so the expected moves don't depend on the
  // scale.
  const Fixed pixel = view->GetDocMapper().FromDeviceLength(1);
  const struct {
    UINT key;
    bool ctrl;
    LongPoint by;
  } cases[] = {
      {VK_RIGHT, false, LongPoint(Fixed(4.5), Fixed())},
      {VK_UP, false, LongPoint(Fixed(), Fixed(-4.5))},
      {VK_LEFT, true, LongPoint(Fixed() - pixel, Fixed())},
      {VK_DOWN, true, LongPoint(Fixed(), pixel)},
  };
  int steps = 0;
  for (const auto& c : cases) {
    const LongPoint before = TopLeft();
    if (c.ctrl) Gesture().KeyDown(VK_CONTROL).Key(c.key).KeyUp(VK_CONTROL);
    else Gesture().Key(c.key);
    Paint();
    EXPECT_EQ(TopLeft(), before + c.by) << c.key;
    // Each key press must add exactly one step; nudges in a row are not merged.
    EXPECT_EQ(static_cast<int>(Steps().size()), ++steps);
    EXPECT_EQ(Steps().back(), 517);
  }
  // No grid step: a pixel.
  view->gridStep = LongRatio{0, 1};
  const LongPoint before = TopLeft();
  Gesture().Key(VK_RIGHT);
  Paint();
  EXPECT_EQ(TopLeft(), before + LongPoint(pixel, Fixed()));
}

TEST_F(ViewKeysTest, ANudgeOfOnlyLockedShapesDoesNothing) {
  CKVShape* a = Box(100, 100, 200, 200);
  a->SetLocked(true);
  view->SelectShape(a, false, false);
  Gesture().Key(VK_RIGHT);
  Paint();
  EXPECT_EQ(a->GetExtent().left, Fixed(100));
  EXPECT_TRUE(Steps().empty());
}

TEST_F(ViewKeysTest, EscapeEndsTheCommandTool) {
  view->StartCommandTool(41159, 0, 0);
  Gesture().Key(VK_ESCAPE);
  Paint();
  EXPECT_EQ(view->commandTool, 0);
  EXPECT_EQ(view->snapMode, 0);
}

TEST_F(ViewKeysTest, SpaceGivesTheHandOnlyFromTheArrow) {
  view->paletteTool = 41004;
  Gesture().Key(VK_SPACE);
  Paint();
  EXPECT_EQ(view->paletteTool, 41004);
  view->paletteTool = 41000;
  Gesture().Key(VK_SPACE);
  Paint();
  EXPECT_EQ(view->paletteTool, 41101);
}

class ViewPanTest : public ToolDispatchTest {
 protected:
  void SetUp() override {
    // Calls ViewTest's SetUp directly, so that the page counts can be set before the view is
    // opened. Three pages each way and the scroll to (200, 200) leave room to pan in both
    // directions.
    ViewTest::SetUp();
    NewDrawing(false);
    doc->m_nPagesAcross = doc->m_nPagesDown = 3;
    Open(800, 600);
    view->ScrollToDocPosition(200, 200);
  }
  CPoint Scroll() {
    POINT o;
    view->GetScrollOrigin(o, false);
    return CPoint(o);
  }
};

TEST_F(ViewPanTest, TheHandDragsTheDrawingAlong) {
  view->paletteTool = 41101;
  const CPoint before = Scroll();
  Gesture().Down(POINT{300, 300}).Move(POINT{280, 290}).Move(POINT{260, 275}).Up(POINT{260, 275});
  Paint();
  // The mouse went from (300, 300) to (260, 275), 40 left and 25 up; the drawing follows it, so
  // the scroll origin grows by (40, 25).
  EXPECT_EQ(Scroll() - before, CSize(40, 25));
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(view->paletteTool, 41101);
}

TEST_F(ViewPanTest, ALostCaptureEndsThePan) {
  view->paletteTool = 41101;
  const CPoint before = Scroll();
  // WM_CANCELMODE arrives after 10 pixels of panning. The later move to (200, 200) must count for
  // nothing, which leaves the scroll at (10, 0).
  Gesture().Down(POINT{300, 300}).Move(POINT{290, 300}).Post(ViewWindow(), WM_CANCELMODE).Move(POINT{200, 200});
  Paint();
  EXPECT_EQ(Scroll() - before, CSize(10, 0));
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ViewPanTest, AfterAPanTheCommandToolEndsUnlessSpaceIsStillDown) {
  view->paletteTool = 41004;
  view->StartCommandTool(41101, 0, 0);
  // Space is held through the release of the button, so the hand stays as the command tool for
  // another pan.
  Gesture().KeyDown(VK_SPACE).Down(POINT{300, 300}).Move(POINT{290, 300}).Up(POINT{290, 300});
  Paint();
  EXPECT_EQ(view->commandTool, 41101);
  // The same pan with Space let go first ends the command tool. The wait separates this press from
  // the earlier one at the same point, so the two don't pass for a double click.
  Gesture().Wait(1000).KeyUp(VK_SPACE).Down(POINT{300, 300}).Move(POINT{290, 300}).Up(POINT{290, 300});
  Paint();
  EXPECT_EQ(view->commandTool, 0);
}

TEST_F(ViewKeysTest, TypingIntoARotatedRectangleMakesATextBoxOnIt) {
  CKVShape* rect = Box(100, 100, 200, 150);
  rect->Rotate(Fixed(30), 0, LongPoint());
  view->SelectShape(rect, false, false);
  Gesture().Type(u"a");
  Paint();
  // One typed character makes the text in a single recorded step, and the text, not the rectangle,
  // is then selected and being edited.
  EXPECT_EQ(Steps(), std::vector<int>{505});
  auto* text = dynamic_cast<CKVText*>(Shapes()[0]);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetBoxMode(), CKVText::boxFixed);
  EXPECT_EQ(view->paletteTool, 41052);
  EXPECT_TRUE(view->editingText);
  EXPECT_EQ(Selected(), std::vector<CKVShape*>{text});
  // Editing shows it upright; once it ends, the text lies on the rectangle, turned as it is.
  Gesture().Wait(1000).Click(At(500, 400));
  Paint();
  EXPECT_FALSE(view->editingText);
  ASSERT_EQ(Shapes()[0], text);
  // The text takes over the rectangle's 30 degrees, and its corners must match the rectangle's one
  // by one to within a unit.
  EXPECT_EQ(text->GetRotation(), Fixed(30));
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(text->GetShapePoint(i).x.ToDouble(), rect->GetShapePoint(i).x.ToDouble(), 1.0) << i;
    EXPECT_NEAR(text->GetShapePoint(i).y.ToDouble(), rect->GetShapePoint(i).y.ToDouble(), 1.0) << i;
  }
}

TEST_F(ViewKeysTest, TypingIntoAFlatShapeMakesAPointTextAtItsCorner) {
  // Radius 5 about (150, 150) gives an extent from 145 to 155, only 10 units high. Instead of a
  // fixed box the text gets an auto-sizing one whose four points all start at the corner (145,
  // 145).
  CKVShape* flat = Circle(150, 150, 5);
  view->SelectShape(flat, false, false);
  Gesture().Type(u"a");
  Paint();
  auto* text = dynamic_cast<CKVText*>(Shapes()[0]);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetBoxMode(), CKVText::boxAutoSize);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text->GetShapePoint(i), Pt(145, 145)) << i;
}

TEST_F(ViewKeysTest, TypingIntoALockedTextDoesNothing) {
  auto* text = new CKVText(CKVText::boxFixed);
  // The box is built by hand from the rectangle's corners, and UpdateExtent comes only when all
  // four points are set.
  for (int i = 0; i < 4; ++i) text->SetShapePoint(i, LongRect(Fixed(100), Fixed(100), Fixed(200), Fixed(140)).GetCorner(i));
  text->UpdateExtent();
  text->SetLocked(true);
  Add(text);
  view->SelectShape(text, false, false);
  Gesture().Type(u"a");
  Paint();
  // No second text is laid over the locked one, the arrow stays the tool and no step is recorded.
  EXPECT_EQ(Shapes().GetSize(), 1);
  EXPECT_EQ(view->paletteTool, 41000);
  EXPECT_TRUE(Steps().empty());
}

}  // namespace
