// Choosing tools and the editing commands of the tools, as the tool palette and the menus send
// them: the snap mode and prompt of each tool, Rotate 90, Break, Unlink All with and without
// its warning, dimension end marks and zoom 1:1.

#include <gtest/gtest.h>

#include "mainwindow/AttributeMenus.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/LinkVertex.h"
#include "support/SectionBitmaps.h"
#include "view/ToolDispatchFixture.h"
#include "view/ViewFrame.h"

namespace {

// Sends tool and menu commands to an open view and checks the tool, snap mode, prompt, shapes and
// undo steps that result. A recording frame stands in for the main window and collects the tool
// ids the view reports back. Modifier keys matter to several commands, so those are posted while
// the key is held down. Dialogs, message boxes and popup menus are answered by objects that apply
// for as long as they are in scope.
class RecordingFrame : public IViewFrame {
 public:
  void SelectTool(UINT toolId) override { tools.push_back(toolId); }
  std::vector<UINT> tools;
};

class ViewToolCommandsTest : public ToolDispatchTest {
 protected:
  void SetUp() override {
    ToolDispatchTest::SetUp();
    SetViewFrame(&frame);
  }
  // The view code holds a plain pointer to the frame, which is a member of this fixture, so it is
  // withdrawn before the fixture goes away.
  void TearDown() override {
    SetViewFrame(nullptr);
    ToolDispatchTest::TearDown();
  }
  // The key goes down before the command is posted and comes up after it, so the handler finds it
  // pressed. The final Paint settles the window before the test looks at it.
  void CommandWith(UINT key, UINT id) {
    Gesture().KeyDown(key).Post(ViewWindow(), WM_COMMAND, id).KeyUp(key);
    Paint();
  }
  RecordingFrame frame;
};

TEST_F(ViewToolCommandsTest, EachToolTakesItsSnapModeAndPrompt) {
  // Each row gives the command, the palette tool expected from it, its snap mode and its prompt;
  // prompt 0 means none.
  const struct {
    UINT id;
    int tool, snap;
    UINT prompt;
  } cases[] = {
      {41031, 41031, 0, 690}, {41104, 41104, 2, 682}, {41002, 41002, 0, 680}, {41111, 41111, 0, 693},
      {41015, 41015, 0, 697}, {41101, 41101, 2, 0},   {41000, 41000, 2, 0},
  };
  for (const auto& c : cases) {
    Command(c.id);
    EXPECT_EQ(view->paletteTool, c.tool) << c.id;
    EXPECT_EQ(view->snapMode, c.snap) << c.id;
    EXPECT_EQ(view->promptId, c.prompt) << c.id;
  }
  // One report for each command, none skipped or doubled.
  EXPECT_EQ(frame.tools.size(), std::size(cases));
  EXPECT_EQ(frame.tools.front(), 41031u);
}

TEST_F(ViewToolCommandsTest, ShiftArrowIsTheZoomToolAndAltArrowOnlyRepaints) {
  Command(41004);
  // A value other than zero shows which commands really choose a tool: Alt with the arrow leaves
  // it at 2, while Shift with the arrow chooses 41103 and resets it.
  view->mistakeCounter.count = 2;
  CommandWith(VK_MENU, 41000);
  EXPECT_EQ(view->paletteTool, 41004);
  EXPECT_EQ(view->mistakeCounter.count, 2);
  CommandWith(VK_SHIFT, 41000);
  EXPECT_EQ(view->paletteTool, 41103);
  EXPECT_EQ(view->mistakeCounter.count, 0);
  EXPECT_EQ(frame.tools.back(), 41103u);
}

TEST_F(ViewToolCommandsTest, ChoosingAToolEndsTheCommandTool) {
  // Armed with snap mode 0, so the 2 expected below must come from the newly chosen tool.
  view->StartCommandTool(41159, 0, 0);
  Command(41017);
  EXPECT_EQ(view->commandTool, 0);
  EXPECT_EQ(view->paletteTool, 41017);
  EXPECT_EQ(view->snapMode, 2);
}

TEST_F(ViewToolCommandsTest, RotateNinetyRefusesBitmapsAndTurnsBackwardsWithShift) {
  auto* picture = PlaceShape(
      new CKVBitmap(RECT{0, 0, 2, 2}, LongRect(Fixed(100), Fixed(100), Fixed(200), Fixed(150)), MakeSection32(2, 2)));
  Add(picture);
  view->SelectShape(picture, false, false);
  const LongRect before = picture->GetExtent();
  {
    MessageBoxAnswers answers({IDOK});
    Command(41114);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Selection incompatible with request."});
  }
  // The refusal has to come before anything is recorded or turned.
  EXPECT_TRUE(Steps().empty());
  EXPECT_EQ(Shapes()[0]->GetExtent(), before);

  CKVShape* rect = Box(300, 100, 400, 150);
  view->SelectShape(rect, false, false);
  CommandWith(VK_SHIFT, 41114);
  EXPECT_EQ(Steps(), std::vector<int>{521});
  // The newest shape is at index 0, in front of the bitmap, so this is the rectangle.
  CKVShape* turned = Shapes()[0];
  // In 16.16 fixed point 0xffa60000 is -90 and 0x1680000 is 360, so the backward turn is stored as
  // 270 degrees. The 100 by 50 rectangle keeps its centre at (350, 125) and its sides change
  // places.
  EXPECT_EQ(turned->GetRotation().Raw(), static_cast<std::int32_t>(0xffa60000u) + 0x1680000);
  // About its centre: now 50 wide and 100 high.
  EXPECT_EQ(turned->GetExtent(), LongRect(Fixed(325), Fixed(75), Fixed(375), Fixed(175)));
}

TEST_F(ViewToolCommandsTest, UnlinkAllAsksFirstUnlessAltIsHeld) {
  CKVShape* a = Box(100, 100, 200, 200);
  CKVShape* b = Box(200, 200, 300, 300);
  CLinkVertexList& links = doc->GetActiveLayer()->m_links;
  // The link entries are built by hand, one for each box: vertex 2 of a and vertex 0 of b.
  for (CKVShape* s : {a, b}) {
    auto* link = new CLinkVertex(5, s, s == a ? 2 : 0);
    link->m_bValid = true;
    links.AddTail(link);
  }
  view->SelectShape(a, false, false);
  std::vector<UINT> asked;
  {
    // Notes which dialog was asked for and answers Cancel, after which both links must still be
    // there.
    ModalAnswers answers([&](const PlatformModalRequest& r) {
      asked.push_back(r.id);
      return static_cast<INT_PTR>(IDCANCEL);
    });
    Command(41161);
  }
  EXPECT_EQ(asked, std::vector<UINT>{325});
  EXPECT_EQ(links.GetCount(), 2);
  CommandWith(VK_MENU, 41161);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(links.IsEmpty());
}

TEST_F(ViewToolCommandsTest, EndMarksWithNothingSelectedSetTheDefaults) {
  // Both ends start at 0, so the 2 found later can only come from the menu choice.
  doc->m_dimEndMarks[0] = doc->m_dimEndMarks[1] = 0;
  // Row 2, both ends.
  PopupMenuAnswers answers(std::vector<UINT>{kEndmarksFirstId + 2 * 3 + 1});
  // Menu ids run three to a row: row 2 begins at offset 6, and adding 1 picks the entry for both
  // ends. The choice records step 528 even though just the defaults change.
  Command(41116);
  EXPECT_EQ(doc->m_dimEndMarks[0], 2);
  EXPECT_EQ(doc->m_dimEndMarks[1], 2);
  EXPECT_EQ(Steps(), std::vector<int>{528});
}

TEST_F(ViewToolCommandsTest, BreakTurnsARectangleIntoItsSides) {
  CKVShape* rect = Box(100, 100, 200, 200);
  view->SelectShape(rect, false, false);
  Command(41151);
  EXPECT_EQ(Steps(), std::vector<int>{550});
  // Four shapes in all means the rectangle itself is gone and its sides took its place; all of
  // them end up selected.
  EXPECT_EQ(Shapes().GetSize(), 4);
  EXPECT_EQ(Selected().size(), 4u);
  for (CKVShape* s : Selected()) EXPECT_NE(dynamic_cast<CKVLineShape*>(s), nullptr);
}

TEST_F(ViewToolCommandsTest, ZoomOneToOneGoesBackToExponentZero) {
  doc->m_nZoomExponent = 2;
  // The exponent was written straight into the document, so the view has to work out its metrics
  // again before the command runs.
  view->RecalcRulerMetrics();
  Command(41115);
  EXPECT_EQ(doc->m_nZoomExponent, 0);
}

}  // namespace
