// The floating tool palette of the running program arms the drawing window's tools: a click
// on a button, a variant chosen from a held button, and a tool chosen elsewhere shown back.

#include <gtest/gtest.h>

#include <vector>

#include "AppTestSupport.h"
#include "app/MainFrame.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/View.h"
#include "platform/win/Messages.h"
#include "support/UiTestSupport.h"
#include "view/VellaraView.h"

namespace {

class ToolPaletteClickTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetWindowAtStartUp(0);  // a new drawing
    ASSERT_TRUE(Start({}));
    frame = dynamic_cast<CMainFrame*>(app->m_pMainFrame);
    ASSERT_NE(frame, nullptr);
    PlatformPumpUntilIdle();
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    view = dynamic_cast<CVellaraView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
  }
  CPoint ButtonCentre(int index) {
    CRect r;
    frame->GetToolPalette().GetItemRect(index, &r);
    return r.CenterPoint();
  }
  HWND Palette() { return frame->GetToolPalette().m_hWnd; }
  CMainFrame* frame = nullptr;
  CVellaraView* view = nullptr;
};

TEST_F(ToolPaletteClickTest, AClickOnAButtonArmsItsToolInTheDrawingWindow) {
  EXPECT_EQ(view->paletteTool, 41000);
  GestureScript(Palette()).Click(ButtonCentre(6));  // rectangles
  PlatformPumpUntilIdle();
  EXPECT_EQ(view->paletteTool, 41017);
  GestureScript(Palette()).Click(ButtonCentre(0));  // back to the arrow
  PlatformPumpUntilIdle();
  EXPECT_EQ(view->paletteTool, 41000);
}

TEST_F(ToolPaletteClickTest, AVariantChosenFromAHeldButtonBecomesTheTool) {
  PopupMenuAnswers choose(std::vector<UINT>{33800 + 3});  // the fourth circle: an ellipse
  GestureScript(Palette()).Down(ButtonCentre(10));
  PlatformPumpUntilIdle();
  PlatformRunFor(300);
  GestureScript(Palette()).Up(ButtonCentre(10));
  PlatformPumpUntilIdle();
  EXPECT_EQ(choose.Asked(), 1);
  EXPECT_EQ(view->paletteTool, 41029);
  EXPECT_EQ(frame->GetToolPalette().GetItemID(10), 41029u);
}

TEST_F(ToolPaletteClickTest, AToolChosenByCommandIsShownOnItsGroupsButton) {
  frame->SendMessage(WM_COMMAND, 41044);
  PlatformPumpUntilIdle();
  EXPECT_EQ(view->paletteTool, 41044);
  EXPECT_EQ(frame->GetToolPalette().GetItemID(14), 41044u);
}

}  // namespace
