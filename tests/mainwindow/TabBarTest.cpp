// The document tab bar: keeping up with the drawing windows at idle time, the layout of tabs
// and arrows under a scripted title measurer, and what a user's presses on tabs, close
// glyphs and arrows do.

#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <string>
#include <vector>

#include "mainwindow/TabBar.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win/Controls.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "support/CodePageGuard.h"
#include "support/UiTestSupport.h"

namespace {

// Titles measure 70 x 15 unless the test gives one its own width.
class ScriptedTitles : public ITabTitleMeasurer {
 public:
  std::map<std::u16string, float> widths;
  Gdiplus::SizeF Measure(const std::u16string& title) override {
    // A lookup with find leaves the map as it is; operator[] would add a zero width for each
    // unknown title.
    auto it = widths.find(title);
    return Gdiplus::SizeF(it == widths.end() ? 70.0f : it->second, 15.0f);
  }
};

// A drawing window; one that refuses stays open when asked to close, as after a cancelled
// save prompt.
class Drawing : public CMDIChildWnd {
 public:
  bool refuse = false;
  int closes = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLOSE) {
      // Counted before the refusal, so the request shows even when the window stays. Returning 0
      // without the base call is what keeps it open.
      ++closes;
      if (refuse) return 0;
    }
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
  }
  void PostNcDestroy() override {}  // the test owns its windows
};

// The bar over the test's windows instead of the application's documents.
class TestTabBar : public CTabBar {
 public:
  std::vector<Drawing*>* windows = nullptr;

 protected:
  void CollectFrames(CChildFrameList& list) override {
    // Rebuilt in opening order at each call. A destroyed Drawing stays in the vector with a null
    // handle until TearDown, so it has to be left out here.
    list.clear();
    for (Drawing* d : *windows)
      if (d->m_hWnd) list.push_back(d);
  }
};

class TabBarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400)));
    // CollectFrames dereferences this pointer unchecked, so it is set before the bar has a window;
    // the measurer too, so that no layout uses other widths.
    bar.windows = &windows;
    bar.SetTitleMeasurer(&titles);
    ASSERT_TRUE(bar.CreateEx(&host, 0x800, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, CRect(), 102));
    Resize(600);
  }
  void TearDown() override {
    // The drawings live inside the host, so they go first. The host frame deletes itself in
    // DestroyWindow, and its reference must not be used after that.
    for (Drawing* d : windows) {
      if (d->m_hWnd) d->DestroyWindow();
      delete d;
    }
    if (host.m_hWnd) host.DestroyWindow();
    UiTest::TearDown();
  }
  void Resize(int width) {
    CRect window, client;
    host.GetWindowRect(&window);
    host.GetClientRect(&client);
    // The width asked for is the client's, so what the frame's borders take is added back. The tab
    // positions in the tests rest on it.
    host.SetWindowPos(nullptr, 0, 0, width + window.Width() - client.Width(), 400, SWP_NOMOVE | SWP_NOZORDER);
    host.RecalcLayout();
    PlatformPumpUntilIdle();
  }
  // Opens a drawing window, which becomes the active one.
  Drawing* Open(const char* title) {
    // The fixture owns the object once it is in the vector. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    auto* d = new Drawing;
    EXPECT_TRUE(d->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150), &host));
    d->MDIActivate();
    windows.push_back(d);
    return d;
  }
  // The class library's idle update, then whatever it painted.
  void Idle() {
    host.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    PlatformPumpUntilIdle();
  }
  std::string Tabs() const {
    // Reads the titles from the frames, not from the bar's own copies, so the string shows the
    // order of the tabs even when a stored title is stale.
    std::string s;
    for (int i = 0; i < bar.GetTabCount(); ++i) {
      CString t;
      bar.GetTabFrame(i)->GetWindowText(t);
      s += t.GetString();
    }
    return s;
  }
  CRect Tab(int i) {
    // A tab that is not shown yields all -1, whatever GetTabRect may have left in r.
    CRect r(-1, -1, -1, -1);
    return bar.GetTabRect(r, i) ? r : CRect(-1, -1, -1, -1);
  }
  CRect Placed(CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    bar.ScreenToClient(&r);
    return r;
  }
  // Presses apart in time: a quick second press is a double click, which the bar ignores.
  void Press(POINT p) {
    GestureScript(bar.m_hWnd).Wait(600).Click(p);
    PlatformPumpUntilIdle();
  }
  // The deep copy keeps later paintings from altering a picture that a test still compares
  // against.
  QImage Shown() const { return PlatformWindowImage(bar.m_hWnd)->copy(); }

  CMDIFrameWnd& host = *new CMDIFrameWnd;  // frames delete themselves
  TestTabBar bar;
  ScriptedTitles titles;
  std::vector<Drawing*> windows;
};

TEST_F(TabBarTest, TabsKeepTheirOrderAndARefusedCloseComesBackLast) {
  for (const char* t : {"P", "Q", "R", "S"}) Open(t);
  Idle();
  EXPECT_EQ(Tabs(), "PQRS");
  EXPECT_EQ(bar.m_nActive, 3);

  // The close glyph of Q: the tab goes at once, the window is asked to close and refuses.
  windows[1]->refuse = true;
  // Tabs are 110 wide from 25 on, so Q starts at 135 and x = 148 is 13 pixels into it.
  Press({148, 10});
  EXPECT_EQ(windows[1]->closes, 1);
  EXPECT_EQ(Tabs(), "PRS");
  Idle();
  // Q's window is still open but has no tab, so the update appends it as if new, though it is
  // second in the test's vector.
  EXPECT_EQ(Tabs(), "PRSQ");

  windows[2]->DestroyWindow();  // R
  Idle();
  EXPECT_EQ(Tabs(), "PSQ");
  Open("T");
  Idle();
  EXPECT_EQ(Tabs(), "PSQT");
  EXPECT_EQ(bar.m_nActive, 3);
}

TEST_F(TabBarTest, InactiveTitlesFollowAtTheIdleUpdateTheActiveOneAtThePaint) {
  // Plan is inactive once Roof opens. Each title here measures 70, so the tabs keep their places
  // and a changed picture comes from the text.
  Drawing* p = Open("Plan");
  Drawing* q = Open("Roof");
  Idle();
  ASSERT_EQ(bar.m_nActive, 1);
  const QImage before = Shown();

  p->SetWindowText("Site");  // inactive
  // These two calls force a paint at once with no idle update in between, which tells the two ways
  // of refreshing a title apart.
  bar.Invalidate();
  bar.UpdateWindow();
  EXPECT_EQ(Shown(), before) << "an inactive title waits for the idle update";
  Idle();
  EXPECT_EQ(bar.m_titles[0], "Site");
  const QImage renamed = Shown();
  EXPECT_NE(renamed, before);

  q->SetWindowText("Wall");  // active
  bar.Invalidate();
  bar.UpdateWindow();
  EXPECT_NE(Shown(), renamed) << "the active title is read at each paint";
}

TEST_F(TabBarTest, ATitleDifferingInOneTrailByteIsTakenAndRedrawn) {
  // In code page 932 the byte 0x83 leads a two byte character, so the old and new titles share it
  // and differ in the second byte, 0x41 against 0x42. The guard must be in force before a title is
  // set.
  CodePageGuard japanese(932);
  Drawing* p = Open("\x83\x41");  // katakana a
  Open("\x83\x43");
  Idle();
  const QImage before = Shown();
  p->SetWindowText("\x83\x42");  // one trail byte on
  Idle();
  EXPECT_EQ(bar.m_titles[0], "\x83\x42");
  EXPECT_NE(Shown(), before);
}

TEST_F(TabBarTest, WithoutWindowsTheBarGrowsTo24AtItsFirstPaintAndShowsItsBackground) {
  CTabBar fresh;
  CMDIFrameWnd& frame = *new CMDIFrameWnd;
  // Without WS_VISIBLE nothing is painted before the first check, so the height is still 1;
  // ShowWindow brings the first paint.
  ASSERT_TRUE(frame.Create(nullptr, "frame", WS_POPUP, CRect(0, 0, 500, 300)));
  ASSERT_TRUE(fresh.CreateEx(&frame, 0x800, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, CRect(), 102));
  frame.RecalcLayout();
  EXPECT_EQ(fresh.CalcFixedLayout(TRUE, TRUE).cy, 1);
  frame.ShowWindow(SW_SHOW);
  PlatformPumpUntilIdle();
  EXPECT_EQ(fresh.CalcFixedLayout(TRUE, TRUE).cy, 24);
  CRect r;
  fresh.GetClientRect(&r);
  EXPECT_EQ(r.Height(), 24) << "the frame made room";
  const QImage shown = PlatformWindowImage(fresh.m_hWnd)->copy();
  const QRgb face = QColor(GetRValue(::GetSysColor(COLOR_BTNFACE)), GetGValue(::GetSysColor(COLOR_BTNFACE)),
                           GetBValue(::GetSysColor(COLOR_BTNFACE)))
                        .rgb();
  // ASSERT stops at the first wrong pixel, where EXPECT could report thousands.
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFF, face & 0xFFFFFF) << x << "," << y;
  // Takes the bar's window along while the bar object on the stack is still alive.
  frame.DestroyWindow();
}

TEST_F(TabBarTest, TabsLieSideBySideAndOverflowScrollsToTheActiveTabsPredecessorOnce) {
  for (const char* t : {"A", "B", "C", "D"}) Open(t);
  Idle();
  // Each tab takes 70 for its title and 40 more: 25 + 110 = 135, then 245, 355 and 465.
  const CRect expected[4] = {{25, 0, 135, 19}, {135, 0, 245, 19}, {245, 0, 355, 19}, {355, 0, 465, 19}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Tab(i), expected[i]) << i;
  EXPECT_EQ(bar.m_nTabHeight, 22);
  EXPECT_EQ(bar.m_nTitleMargin, 20);
  EXPECT_FALSE(bar.GetArrow(CTabBar::kScrollRight).IsWindowVisible()) << "440 fits in 512";

  Open("E");  // 550 does not
  Idle();
  EXPECT_EQ(bar.m_nOverflowCount, 5);
  // The active tab is index 4, so the row starts at its predecessor, 4 - 1 = 3; with F active it
  // is 5 - 1 = 4.
  EXPECT_EQ(bar.m_nFirstVisible, 3);
  Open("F");
  Idle();
  EXPECT_EQ(bar.m_nFirstVisible, 4);
  EXPECT_EQ(Tab(4), CRect(25, 0, 135, 19));
  EXPECT_EQ(Tab(3), CRect(-1, -1, -1, -1)) << "before the first visible tab";
  ASSERT_TRUE(bar.GetArrow(CTabBar::kScrollLeft).IsWindowVisible());
  EXPECT_EQ(Placed(bar.GetArrow(CTabBar::kScrollLeft)), CRect(0, 0, 10, 22));
  ASSERT_TRUE(bar.GetArrow(CTabBar::kScrollRight).IsWindowVisible());
  EXPECT_EQ(Placed(bar.GetArrow(CTabBar::kScrollRight)), CRect(578, 0, 588, 22));

  // Without E and F the four tabs left need 440 again, which fits, so the row returns to its
  // start.
  windows[4]->DestroyWindow();
  windows[5]->DestroyWindow();
  Idle();
  EXPECT_EQ(bar.m_nFirstVisible, 0);
  EXPECT_FALSE(bar.GetArrow(CTabBar::kScrollLeft).IsWindowVisible());
  EXPECT_FALSE(bar.GetArrow(CTabBar::kScrollRight).IsWindowVisible());
  Open("G");
  Open("H");
  Idle();
  EXPECT_EQ(bar.m_nOverflowCount, 6);
  EXPECT_EQ(bar.m_nFirstVisible, 0) << "the overflow count never falls, so six again scrolls nothing";
  // H is the active tab and still out of sight: it would start at 25 + 5 * 110 = 575.
  EXPECT_EQ(Tab(5), CRect(-1, -1, -1, -1)) << "ends at 685, past 588";
}

TEST_F(TabBarTest, AWideTabAfterNarrowOnesIsNotDrawnNorClickable) {
  Resize(400);
  titles.widths[u"Wide"] = 200;
  Drawing* first = Open("A");
  Open("B");
  Open("Wide");
  // Activated before the only idle update, so the bar sees the overflow with index 0 active. That
  // tab has no predecessor, and the row stays at 0.
  first->MDIActivate();
  Idle();
  ASSERT_EQ(bar.m_nActive, 0);
  EXPECT_EQ(bar.m_nFirstVisible, 0);
  EXPECT_EQ(Tab(2), CRect(-1, -1, -1, -1));
  // If it were drawn, the third tab would start at 245 and x = 300 would hit it; the press must
  // neither activate nor close a window.
  Press({300, 10});
  EXPECT_EQ(host.MDIGetActive(), first);
  for (Drawing* d : windows) EXPECT_EQ(d->closes, 0);
}

TEST_F(TabBarTest, APressClosesByTheGlyphAndActivatesElsewhere) {
  for (const char* t : {"A", "B", "C"}) Open(t);
  Idle();
  // B starts at 135, so x = 158 is 23 pixels in and activates, while x = 157, at 22, still closes.
  // The two presses pin the glyph's right edge.
  Press({158, 10});
  EXPECT_EQ(host.MDIGetActive(), windows[1]);
  Idle();
  EXPECT_EQ(bar.m_nActive, 1);
  Press({157, 10});
  EXPECT_EQ(windows[1]->m_hWnd, nullptr);
  EXPECT_EQ(Tabs(), "AC");
  Press({140, 10});  // the close glyph of C, now second
  EXPECT_EQ(Tabs(), "A");
}

TEST_F(TabBarTest, ArrowsScrollOneTabAtATimeWithinTheTabs) {
  for (const char* t : {"A", "B", "C", "D", "E", "F"}) Open(t);
  // With index 0 active at the first idle update, the overflow of six tabs does not scroll the row
  // away from its start.
  windows[0]->MDIActivate();
  Idle();
  ASSERT_EQ(bar.m_nFirstVisible, 0);
  // At index 0 a step left has to leave the row alone. The command goes straight to the bar
  // instead of through the arrow.
  bar.SendMessage(WM_COMMAND, CTabBar::kScrollLeft);
  EXPECT_EQ(bar.m_nFirstVisible, 0);
  CArrowButton& right = bar.GetArrow(CTabBar::kScrollRight);
  ASSERT_TRUE(right.IsWindowVisible());
  // Eight clicks for six tabs: five bring the row to index 5, the last tab, and the other three
  // must not push it further.
  for (int i = 0; i < 8; ++i) {
    GestureScript(right.m_hWnd).Click({5, 5});
    PlatformPumpUntilIdle();
  }
  EXPECT_EQ(bar.m_nFirstVisible, 5);
  EXPECT_TRUE(bar.GetArrow(CTabBar::kScrollLeft).IsWindowVisible());
  EXPECT_EQ(Tab(5), CRect(25, 0, 135, 19));
}

}  // namespace
