// The Properties panel of the running program's ribbon follows the selection of the active
// drawing: the idle pass runs the drawing view's rules for the panel's panes, through the
// main frame, once the user has chosen the panel's tab.

#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "app/MainFrame.h"
#include "document/Layer.h"
#include "mainwindow/RibbonBar.h"
#include "mainwindow/RibbonProperties.h"
#include "mainwindow/TransparencyBar.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/View.h"
#include "resources/PropertiesPanelIds.h"
#include "shapes/KVRectangle.h"
#include "support/PlacedShape.h"
#include "support/UiTestSupport.h"
#include "view/VellaraView.h"

namespace {

class RibbonPanesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetWindowAtStartUp(0);  // a new drawing
    ASSERT_TRUE(Start({}));
    frame = dynamic_cast<CMainFrame*>(app->m_pMainFrame);
    ASSERT_NE(frame, nullptr);
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    view = dynamic_cast<CVellaraView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->snapMode = 0;
  }

  // A filled box of the active layer, with its fill opacity and pen width.
  CKVShape* PanelBox(double left, BYTE opacity, BYTE width) {
    auto* shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner),
                             {PanelPt(left, 100), PanelPt(left + 60, 100), PanelPt(left + 60, 160), PanelPt(left, 160)});
    shape->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(200, 40, 40), opacity));
    PenModel pen = shape->GetPenModel();
    pen.width = width;
    shape->SetPenModel(pen);
    view->GetDocument()->AddShape(shape, nullptr);
    return shape;
  }
  static LongPoint PanelPt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }
  // The view's client point that shows a drawing point.
  POINT InView(double x, double y) {
    POINT o;
    view->GetScrollOrigin(o, true);
    const CPoint d = view->GetDocMapper().ToDevicePoint(PanelPt(x, y));
    return POINT{d.x - o.x, d.y - o.y};
  }
  // The input worked through, then the program's idle time, as its message loop gives it once
  // the queue runs dry (painting does not start it again).
  void Idle() {
    PlatformPumpUntilIdle();
    for (LONG count = 0; app->OnIdle(count); ++count) {
    }
    PlatformPumpUntilIdle();
  }
  CAttribSettingsWnd& PanelPane(UINT id) {
    CRibbonProperties& panel = frame->GetRibbon().GetPropertiesPanel();
    for (int i = 0; i < 9; ++i)
      if (CRibbonProperties::kPaneIds[i] == id) return panel.GetPane(i);
    return panel.GetPane(0);
  }

  CMainFrame* frame = nullptr;
  CVellaraView* view = nullptr;
};

TEST_F(RibbonPanesTest, ThePropertiesPanesFollowTheSelectionOfTheActiveDrawing) {
  CVellaraDoc* doc = view->GetDocument();
  doc->m_defaultPen.width = 2;
  doc->m_defaultPen.endMarks = 0x42;  // start mark 2, end mark 4
  CKVShape* first = PanelBox(100, 128, 5);
  PanelBox(300, 255, 7);

  // The user opens the Properties tab.
  CRibbonBar& ribbon = frame->GetRibbon();
  GestureScript(ribbon.m_hWnd).Click(ribbon.GetTabRect(CRibbonBar::kPropertiesTab).CenterPoint());
  Idle();
  CRibbonProperties& panel = ribbon.GetPropertiesPanel();
  ASSERT_TRUE(panel.IsWindowVisible());
  EXPECT_EQ(panel.GetLineWidth().GetWidthCode(), 2) << "nothing selected: the default pen";
  EXPECT_EQ(panel.GetEndmarks().GetStartStyle(), 2);
  EXPECT_EQ(panel.GetEndmarks().GetEndStyle(), 4);

  // A click on the first box: its opacity, width, end marks and fill.
  GestureScript(view->m_hWnd).Click(InView(130, 130));
  Idle();
  ASSERT_EQ(view->GetSelection().GetCount(), 1);
  EXPECT_EQ(PanelPane(41123).GetPercentText(), "50");
  EXPECT_EQ(panel.GetLineWidth().GetWidthCode(), 5);
  EXPECT_EQ(panel.GetEndmarks().GetEndStyle(), first->GetPenModel().GetEndMark());
  EXPECT_EQ(PanelPane(1217).GetAttrMode(), 1);
  EXPECT_NE(PanelPane(1217).GetSwatch(), nullptr);

  // Shift adds the second: the opacities and widths differ.
  GestureScript(view->m_hWnd).Wait(1000).KeyDown(VK_SHIFT).Click(InView(330, 130)).KeyUp(VK_SHIFT);
  Idle();
  ASSERT_EQ(view->GetSelection().GetCount(), 2);
  EXPECT_EQ(PanelPane(41123).GetPercentText(), "");
  EXPECT_EQ(panel.GetLineWidth().GetWidthCode(), 2);

  // A click on empty paper deselects both: the defaults again.
  GestureScript(view->m_hWnd).Wait(1000).Click(InView(220, 300));
  Idle();
  ASSERT_EQ(view->GetSelection().GetCount(), 0);
  EXPECT_EQ(panel.GetEndmarks().GetEndStyle(), 4);
  EXPECT_EQ(PanelPane(41123).GetPercentText(), "100");
}

// The opacity pop-up changes the drawing at every move of its slider and records one undo
// step for the whole drag: the pane follows each move all the same.
TEST_F(RibbonPanesTest, TheOpacityPaneFollowsEveryMoveOfTheOpacitySlider) {
  PanelBox(100, 128, 5);
  CRibbonBar& ribbon = frame->GetRibbon();
  GestureScript(ribbon.m_hWnd).Click(ribbon.GetTabRect(CRibbonBar::kPropertiesTab).CenterPoint());
  GestureScript(view->m_hWnd).Wait(1000).Click(InView(130, 130));
  Idle();
  CAttribSettingsWnd& pane = PanelPane(41123);
  ASSERT_EQ(pane.GetPercentText(), "50");

  // A click on the pane opens the pop-up at its percentage.
  CRect paneRect;
  pane.GetClientRect(&paneRect);
  GestureScript(pane.m_hWnd).Click(paneRect.CenterPoint());
  Idle();
  CTransparencyBar& bar = view->transparencyBar;
  ASSERT_TRUE(bar.IsWindowVisible());
  CSliderCtrl& slider = bar.GetSlider();
  ASSERT_EQ(slider.GetPos(), 50);

  // The thumb dragged to the left, with idle time on the way, then to the right.
  CRect thumb, channel;
  slider.GetThumbRect(&thumb);
  slider.GetChannelRect(&channel);
  const int y = thumb.CenterPoint().y;
  GestureScript drag(slider.m_hWnd);
  drag.Down(thumb.CenterPoint());
  for (int x = thumb.CenterPoint().x; x > channel.left + channel.Width() / 5; x -= 4) drag.Move(POINT{x, y});
  Idle();
  const int first = slider.GetPos();
  ASSERT_LT(first, 40);
  EXPECT_EQ(pane.GetPercentText(), CString(std::to_string(first).c_str()));
  for (int x = channel.left + channel.Width() / 5; x < channel.left + channel.Width() * 4 / 5; x += 4) drag.Move(POINT{x, y});
  Idle();
  const int second = slider.GetPos();
  ASSERT_GT(second, 60);
  EXPECT_EQ(pane.GetPercentText(), CString(std::to_string(second).c_str()));
  drag.Up(POINT{channel.left + channel.Width() * 4 / 5, y});
  Idle();
}

}  // namespace
