// The scroll arrow button: a press sends its command at once and every 20 ms while held.

#include <gtest/gtest.h>

#include <vector>

#include "mainwindow/ArrowButton.h"
#include "platform/afx/Wnd.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "support/UiTestSupport.h"

namespace {

// Below 65536, because it travels as the low word of wParam, which is the part OnCommand compares.
constexpr UINT kCommand = 64201;

// The owner, counting the button's commands.
class Owner : public CWnd {
 public:
  BOOL Make() {
    return CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "owner",
                    WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 200), nullptr, 0);
  }
  int commands = 0;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    if (LOWORD(wParam) == kCommand) ++commands;
    return TRUE;
  }
};

class ArrowButtonTest : public UiTest {
 protected:
  // The direction is set before Create so that the first paint already uses it, and the pump lets
  // that paint finish before a test reads pixels or counts commands.
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(owner.Make());
    button.m_nDirection = 1;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 26, 40), &owner, kCommand));
    PlatformPumpUntilIdle();
  }
  // The child goes before its parent: destroying the owner first would take the button's window
  // with it.
  void TearDown() override {
    if (button.m_hWnd) button.DestroyWindow();
    if (owner.m_hWnd) owner.DestroyWindow();
    UiTest::TearDown();
  }
  Owner owner;
  CArrowButton button;
};

TEST_F(ArrowButtonTest, HoldingRepeatsTheCommandUntilReleased) {
  GestureScript(button.m_hWnd).Down({5, 5});
  PlatformPumpUntilIdle();
  EXPECT_EQ(owner.commands, 1) << "sent at the press";
  EXPECT_TRUE(button.m_bPressed);
  // One command at the press plus 80 / 20 = 4 timer ticks gives the 5 expected below.
  PlatformRunFor(80);
  EXPECT_EQ(owner.commands, 5) << "four ticks of 20 ms";
  GestureScript(button.m_hWnd).Up({5, 5});
  PlatformPumpUntilIdle();
  PlatformRunFor(100);
  EXPECT_EQ(owner.commands, 5);
  EXPECT_FALSE(button.m_bPressed);
}

TEST_F(ArrowButtonTest, ReleasingOutsideOrHidingStopsTheRepetition) {
  GestureScript(button.m_hWnd).Down({5, 5}).Move({60, 60}).Up({60, 60});
  PlatformPumpUntilIdle();
  // The count is taken after the release and compared with itself later, so the test depends on
  // the repetition stopping and not on how many ticks the drag lasted.
  const int afterRelease = owner.commands;
  PlatformRunFor(100);
  EXPECT_EQ(owner.commands, afterRelease);
  EXPECT_EQ(::GetCapture(), nullptr);

  GestureScript(button.m_hWnd).Down({5, 5});
  PlatformPumpUntilIdle();
  const int pressed = owner.commands;
  button.ShowWindow(SW_HIDE);
  PlatformRunFor(100);
  EXPECT_EQ(owner.commands, pressed) << "a hidden button sends nothing and stops its timer";
  // Showing the button again must not resume the press that hiding broke off.
  button.ShowWindow(SW_SHOW);
  PlatformRunFor(100);
  EXPECT_EQ(owner.commands, pressed);
}

TEST_F(ArrowButtonTest, HoverShowsADarkFrameUntilTheMouseLeaves) {
  const COLORREF plain = ::GetSysColor(COLOR_BTNSHADOW), hovered = ::GetSysColor(COLOR_3DDKSHADOW);
  ASSERT_NE(plain, hovered);
  EXPECT_EQ(WindowPixel(button.m_hWnd, 0, 0), plain);
  GestureScript(button.m_hWnd).Move({5, 5});
  PlatformPumpUntilIdle();
  EXPECT_EQ(button.m_nHover, 1);
  EXPECT_EQ(WindowPixel(button.m_hWnd, 0, 0), hovered);
  // x = 40 lies outside the 16-pixel client, so the leave is noticed there; the capture must be
  // gone afterwards, or the button would keep taking mouse input meant for other windows.
  GestureScript(button.m_hWnd).Move({40, 5});
  PlatformPumpUntilIdle();
  EXPECT_EQ(button.m_nHover, -1);
  EXPECT_EQ(WindowPixel(button.m_hWnd, 0, 0), plain);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ArrowButtonTest, TheTrianglePointsItsWay) {
  // Client 16 x 30: c = 7, m = 15.
  auto black = [&](int x, int y) { return WindowPixel(button.m_hWnd, x, y) == RGB(0, 0, 0); };
  // Collects the black rows of one column, leaving out rows 0 and 29, where the frame runs.
  auto inkedColumn = [&](int x) {
    std::vector<int> rows;
    for (int y = 1; y < 29; ++y)
      if (black(x, y)) rows.push_back(y);
    return rows;
  };
  // Direction 1 points right: column 7 + k is inked from 15 - (2 - k) to 15 + (2 - k), so 5, 3 and
  // 1 rows.
  EXPECT_EQ(inkedColumn(7), (std::vector<int>{13, 14, 15, 16, 17}));
  EXPECT_EQ(inkedColumn(8), (std::vector<int>{14, 15, 16}));
  EXPECT_EQ(inkedColumn(9), (std::vector<int>{15}));
  EXPECT_TRUE(inkedColumn(6).empty());
  EXPECT_TRUE(inkedColumn(10).empty());

  button.m_nDirection = 0;
  // The direction is a plain field, so a repaint has to be asked for; the triangle is then
  // mirrored, with its tip in column 7.
  button.Invalidate();
  PlatformPumpUntilIdle();
  EXPECT_EQ(inkedColumn(7), (std::vector<int>{15}));
  EXPECT_EQ(inkedColumn(8), (std::vector<int>{14, 15, 16}));
  EXPECT_EQ(inkedColumn(9), (std::vector<int>{13, 14, 15, 16, 17}));
}

}  // namespace
