// The opacity pop-up: where it opens and at what percentage, what its slider applies, and the
// one undo step per activation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/TransparencyBar.h"
#include "platform/afx/Wnd.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "support/FakeOpacityTarget.h"
#include "support/UiTestSupport.h"

namespace {

using Call = FakeOpacityTarget::Call;

TEST(OpacityArithmetic, PercentTextsAndSliderPositions) {
  EXPECT_EQ(OpacityPercentOf("40"), 40);
  EXPECT_EQ(OpacityPercentOf(""), 0);
  EXPECT_EQ(OpacityPercentOf("x7"), 0);
  EXPECT_EQ(OpacityPercentOf("99999999999999"), 2147483647) << "no overflow";
  const int cases[][2] = {{25, 64}, {33, 84}, {75, 191}, {50, 128}, {100, 255}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(OpacityFromPercent(c[0]), c[1]) << c[0];
}

class TransparencyBarTest : public UiTest {
 protected:
  void TearDown() override {
    if (bar.m_hWnd) bar.DestroyWindow();
    if (other.m_hWnd) other.DestroyWindow();
    UiTest::TearDown();
  }
  // Drags the real slider's thumb to about `percent` in many small moves.
  void DragTo(int percent) {
    CSliderCtrl& slider = bar.GetSlider();
    CRect thumb, channel;
    slider.GetThumbRect(&thumb);
    slider.GetChannelRect(&channel);
    const int y = thumb.CenterPoint().y;
    const int target = channel.left + (channel.Width() * percent + 50) / 100;
    GestureScript drag(slider.m_hWnd);
    drag.Down(thumb.CenterPoint());
    const int step = target < thumb.CenterPoint().x ? -4 : 4;
    for (int x = thumb.CenterPoint().x; (step < 0 ? x > target : x < target); x += step) drag.Move(POINT{x, y});
    drag.Move(POINT{target, y}).Up(POINT{target, y});
    PlatformPumpUntilIdle();
  }
  FakeOpacityTarget view;
  CTransparencyBar bar;
  CWnd other;
};

TEST_F(TransparencyBarTest, OpensBesideThePaneAtItsPercentageWithItsSizeKept) {
  ASSERT_TRUE(bar.Open(&view, nullptr, "40", CPoint(300, 200), CTransparencyBar::modeFill, nullptr));
  PlatformPumpUntilIdle();
  EXPECT_TRUE(bar.IsWindowVisible());
  EXPECT_EQ(bar.GetSlider().GetPos(), 40);
  CRect first;
  bar.GetWindowRect(&first);
  EXPECT_EQ(first.TopLeft(), CPoint(318, 218));
  EXPECT_TRUE(bar.GetExStyle() & WS_EX_TOPMOST);
  EXPECT_TRUE(bar.GetExStyle() & WS_EX_TOOLWINDOW);
  EXPECT_EQ(bar.GetParent(), nullptr) << "a window of its own, not clipped by the view";

  for (const char* text : {"", "x7"}) {
    ASSERT_TRUE(bar.Open(&view, nullptr, text, CPoint(10, 20), CTransparencyBar::modePen, nullptr));
    EXPECT_EQ(bar.GetSlider().GetPos(), 0) << text;
  }
  CRect again;
  bar.GetWindowRect(&again);
  EXPECT_EQ(again, CRect(28, 38, 28 + first.Width(), 38 + first.Height()));
  EXPECT_EQ(bar.GetMode(), CTransparencyBar::modePen);
  EXPECT_TRUE(view.calls.empty()) << "opening changes nothing";
}

TEST_F(TransparencyBarTest, ADragIsOneUndoStepAndAfterDeactivationTheNextMoveStartsAnother) {
  ASSERT_TRUE(bar.Open(&view, nullptr, "100", CPoint(100, 100), CTransparencyBar::modeFill, nullptr));
  PlatformPumpUntilIdle();
  DragTo(30);
  ASSERT_GT(view.calls.size(), 3u) << "the drawing follows every move";
  int steps = 0;
  for (const Call& c : view.calls) {
    EXPECT_EQ(c.what, "fill");
    steps += c.recordUndo;
  }
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(view.calls.front().recordUndo);
  EXPECT_EQ(view.calls.back().value, OpacityFromPercent(bar.GetSlider().GetPos()));

  // Another window takes the activation: the pop-up hides, and the next change is a new step.
  bar.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(bar.IsWindowVisible());
  view.calls.clear();
  ASSERT_TRUE(bar.Open(&view, nullptr, "30", CPoint(100, 100), CTransparencyBar::modeParallelFill, nullptr));
  PlatformPumpUntilIdle();
  DragTo(60);
  ASSERT_FALSE(view.calls.empty());
  EXPECT_EQ(view.calls.front(), (Call{"parallel", view.calls.front().value, true}));
  for (size_t i = 1; i < view.calls.size(); ++i) EXPECT_FALSE(view.calls[i].recordUndo);
}

TEST_F(TransparencyBarTest, ThePenModeRecordsPenChangeThenAppliesTheOpacityAlone) {
  ASSERT_TRUE(bar.Open(&view, nullptr, "50", CPoint(100, 100), CTransparencyBar::modePen, nullptr));
  PlatformPumpUntilIdle();
  bar.GetSlider().SetPos(75);
  bar.SendMessage(WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(bar.GetSlider().m_hWnd));
  bar.GetSlider().SetPos(25);
  bar.SendMessage(WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(bar.GetSlider().m_hWnd));
  EXPECT_EQ(view.calls, (std::vector<Call>{{"undo", 516, false}, {"pen", 191, true}, {"pen", 64, true}}));
}

TEST_F(TransparencyBarTest, AnEditWindowGivesTheStartAndMirrorsTheSlider) {
  ASSERT_TRUE(other.CreateEx(0, "Edit", "33", WS_POPUP | WS_VISIBLE, CRect(0, 0, 60, 20), nullptr, 0));
  ASSERT_TRUE(bar.Open(&view, &other, "90", CPoint(0, 0), CTransparencyBar::modeFill, nullptr));
  EXPECT_EQ(bar.GetSlider().GetPos(), 33);
  bar.GetSlider().SetPos(12);
  bar.SendMessage(WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(bar.GetSlider().m_hWnd));
  CString text;
  other.GetWindowText(text);
  EXPECT_EQ(std::string(text), "12");
  EXPECT_EQ(view.calls, (std::vector<Call>{{"fill", 31, true}}));
}

}  // namespace
