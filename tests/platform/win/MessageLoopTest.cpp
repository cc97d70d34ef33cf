// The message model: tracking loops over scripted input, capture, key state, painting and
// timers, and loops that would wait forever.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/PaintDC.h"
#include "platform/afx/Wnd.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Clock.h"
#include "platform/win/Input.h"
#include "support/UiTestSupport.h"

namespace {

// A window whose left-button press runs a tracking loop of its own, as the drawing tools do:
// it captures the mouse and takes every message itself until the gesture ends.
class TrackingWnd : public CWnd {
 public:
  struct Move {
    CPoint point;
    bool shift;
    bool ctrl;
    UINT mk;
  };
  std::vector<Move> moves;
  std::string ended;
  int idlePasses = 0;

  BOOL CreateAt(const CRect& r) {
    return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "tracking", WS_POPUP | WS_VISIBLE, r, nullptr, 0);
  }

 protected:
  afx_msg void OnLButtonDown(UINT, CPoint) {
    SetCapture();
    for (;;) {
      MSG msg;
      if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ++idlePasses;
        continue;
      }
      if (msg.message == WM_CANCELMODE) {
        ended = "cancel mode";
        break;
      }
      if (msg.message == WM_CAPTURECHANGED) {
        ended = "capture lost";
        return;  // the capture belongs to someone else now
      }
      if (msg.message == WM_MOUSEMOVE) {
        moves.push_back({CPoint(msg.lParam), GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                         static_cast<UINT>(msg.wParam)});
        continue;
      }
      if (msg.message == WM_LBUTTONUP) {
        ended = "button up";
        break;
      }
      if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) continue;
      ::DispatchMessage(&msg);
    }
    ReleaseCapture();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TrackingWnd, CWnd)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// A window that takes the capture when it is told to.
class ThiefWnd : public CWnd {
 public:
  static constexpr UINT kSteal = WM_USER + 1;

 protected:
  afx_msg LRESULT OnSteal(WPARAM, LPARAM) {
    SetCapture();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ThiefWnd, CWnd)
  ON_MESSAGE(kSteal, OnSteal)
END_MESSAGE_MAP()

// Takes the next message, polling again when the first poll finds the queue idle (the second
// poll waits for input scripted for later).
bool Take(MSG* msg) { return PeekMessage(msg, nullptr, 0, 0, PM_REMOVE) || PeekMessage(msg, nullptr, 0, 0, PM_REMOVE); }

class MessageLoopTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(wnd.CreateAt(CRect(100, 100, 300, 250)));
    PlatformPumpUntilIdle();  // its first paint
  }
  void TearDown() override {
    wnd.DestroyWindow();
    UiTest::TearDown();
  }
  TrackingWnd wnd;
};

TEST_F(MessageLoopTest, TrackingLoopTakesScriptedMovesInOrderWithTheirKeyStates) {
  GestureScript(wnd)
      .Down({10, 10})
      .Move({20, 20})
      .KeyDown(VK_SHIFT)
      .Move({30, 25})
      .KeyDown(VK_CONTROL)
      .Move({-5, 300})  // outside the window: the capture still brings it here
      .KeyUp(VK_SHIFT)
      .KeyUp(VK_CONTROL)
      .Move({40, 40})
      .Up({40, 40});
  PlatformPumpUntilIdle();

  EXPECT_EQ(wnd.ended, "button up");
  ASSERT_EQ(wnd.moves.size(), 4u);
  EXPECT_EQ(wnd.moves[0].point, CPoint(20, 20));
  EXPECT_FALSE(wnd.moves[0].shift);
  EXPECT_EQ(wnd.moves[0].mk, MK_LBUTTON);
  EXPECT_EQ(wnd.moves[1].point, CPoint(30, 25));
  EXPECT_TRUE(wnd.moves[1].shift);
  EXPECT_EQ(wnd.moves[1].mk, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(wnd.moves[2].point, CPoint(-5, 300));
  EXPECT_TRUE(wnd.moves[2].shift && wnd.moves[2].ctrl);
  EXPECT_EQ(wnd.moves[2].mk, MK_LBUTTON | MK_SHIFT | MK_CONTROL);
  EXPECT_FALSE(wnd.moves[3].shift || wnd.moves[3].ctrl);
  EXPECT_EQ(GetCapture(), nullptr);
  // The cursor is where the last message put it.
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(CPoint(cursor), CPoint(140, 140));
  EXPECT_EQ(GetKeyState(VK_LBUTTON) < 0, false);
}

TEST_F(MessageLoopTest, CancelModeEndsTheTrackingLoop) {
  GestureScript(wnd).Down({10, 10}).Move({20, 20}).Post(wnd, WM_CANCELMODE).Move({30, 30}).Up({30, 30});
  PlatformPumpUntilIdle();
  EXPECT_EQ(wnd.ended, "cancel mode");
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MessageLoopTest, LosingTheCaptureEndsTheTrackingLoop) {
  ThiefWnd thief;
  ASSERT_TRUE(thief.CreateEx(0, AfxRegisterWndClass(0), "thief", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  GestureScript(wnd).Down({10, 10}).Move({20, 20}).Post(thief, ThiefWnd::kSteal).Move({30, 30}).Up({30, 30});
  PlatformPumpUntilIdle();
  EXPECT_EQ(wnd.ended, "capture lost");
  EXPECT_EQ(GetCapture(), thief.m_hWnd);
  // The moves after the theft go to the new capture window, not into the ended loop.
  EXPECT_EQ(wnd.moves.size(), 1u);
}

TEST_F(MessageLoopTest, GetKeyStateFollowsTheMessageTakenAndAsyncStateToo) {
  GestureScript(wnd).KeyDown(VK_SHIFT).KeyDown('C');
  EXPECT_FALSE(GetKeyState(VK_SHIFT) < 0);  // nothing taken yet
  MSG msg;
  ASSERT_TRUE(Take(&msg));
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  EXPECT_EQ(msg.wParam, VK_SHIFT);
  EXPECT_TRUE(GetKeyState(VK_SHIFT) < 0);
  EXPECT_TRUE(GetKeyState(VK_LSHIFT) < 0);
  EXPECT_FALSE(GetKeyState('C') < 0);
  ASSERT_TRUE(Take(&msg));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('C'));
  EXPECT_TRUE(GetKeyState('C') < 0);
  EXPECT_TRUE(GetAsyncKeyState('C') < 0);
  // The character of the key, through TranslateMessage: upper case with Shift.
  TranslateMessage(&msg);
  ASSERT_TRUE(Take(&msg));
  EXPECT_EQ(msg.message, WM_CHAR);
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('C'));
}

TEST_F(MessageLoopTest, KeyRepeatAndAltMakeTheirMessages) {
  GestureScript(wnd).KeyDown('E').KeyDown('E').KeyUp('E').KeyDown(VK_MENU).KeyDown('X').KeyUp('X').KeyUp(VK_MENU);
  std::vector<MSG> taken;
  MSG msg;
  while (Take(&msg)) taken.push_back(msg);
  ASSERT_EQ(taken.size(), 7u);
  EXPECT_EQ(taken[0].message, WM_KEYDOWN);
  EXPECT_EQ(taken[0].lParam & KF_REPEAT_BIT, 0);
  EXPECT_NE(taken[1].lParam & KF_REPEAT_BIT, 0);  // held down: auto-repeat
  EXPECT_EQ(taken[2].message, WM_KEYUP);
  EXPECT_EQ(taken[3].message, WM_SYSKEYDOWN);
  EXPECT_EQ(taken[4].message, WM_SYSKEYDOWN);
  EXPECT_NE(taken[4].lParam & KF_ALTDOWN_BIT, 0);
  EXPECT_EQ(taken[5].message, WM_SYSKEYUP);
  EXPECT_EQ(taken[6].message, WM_SYSKEYUP);
}

TEST_F(MessageLoopTest, TwoQuickClicksMakeADoubleClickOnlyForDoubleClickClasses) {
  ThiefWnd plain;
  ASSERT_TRUE(plain.CreateEx(0, AfxRegisterWndClass(0), "plain", WS_POPUP | WS_VISIBLE, CRect(400, 100, 500, 200),
                             nullptr, 0));
  PlatformPumpUntilIdle();
  std::vector<UINT> seen;
  auto collect = [&] {
    MSG msg;
    while (Take(&msg))
      if (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_LBUTTONDBLCLK) seen.push_back(msg.message);
  };
  GestureScript(wnd).Click({5, 5}).Click({6, 6}).Wait(600).Click({6, 6});
  collect();
  EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN,
                                     WM_LBUTTONUP}));
  seen.clear();
  GestureScript(plain).Click({5, 5}).Click({5, 5});
  collect();
  EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

// A window that records its paints and the clip each paint had.
class PaintWnd : public CWnd {
 public:
  int paints = 0;
  CRect clipBox;
  std::vector<bool> visible;  // of the probe points
  std::vector<CPoint> probes;

 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    ++paints;
    dc.GetClipBox(&clipBox);
    visible.clear();
    for (CPoint p : probes) visible.push_back(dc.PtVisible(p.x, p.y) != FALSE);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(MessageLoopTest, InvalidRectanglesGiveOnePaintClippedToTheirUnion) {
  PaintWnd paint;
  ASSERT_TRUE(paint.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "paint",
                             WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  PlatformPumpUntilIdle();
  paint.paints = 0;
  EXPECT_TRUE(PlatformUpdateRegion(paint).isEmpty());

  CRect a(10, 10, 30, 30), b(100, 50, 120, 70);
  paint.InvalidateRect(&a, FALSE);
  paint.InvalidateRect(&b, FALSE);
  EXPECT_EQ(InvalidRects(paint), (std::vector<CRect>{a, b}));
  paint.probes = {CPoint(15, 15), CPoint(110, 60), CPoint(60, 40), CPoint(29, 29), CPoint(30, 30)};
  PlatformPumpUntilIdle();
  EXPECT_EQ(paint.paints, 1);
  EXPECT_EQ(paint.clipBox, CRect(10, 10, 120, 70));
  EXPECT_EQ(paint.visible, (std::vector<bool>{true, true, false, true, false}));
  EXPECT_TRUE(PlatformUpdateRegion(paint).isEmpty());

  // Nothing invalid: no paint at all.
  PlatformPumpUntilIdle();
  EXPECT_EQ(paint.paints, 1);
  // UpdateWindow paints at once, without the queue.
  paint.InvalidateRect(&a, FALSE);
  paint.UpdateWindow();
  EXPECT_EQ(paint.paints, 2);
  EXPECT_EQ(paint.clipBox, a);
}

TEST_F(MessageLoopTest, XorThroughAClientDcShowsInTheBackingImageAndUndoesItself) {
  PaintWnd paint;
  ASSERT_TRUE(paint.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "paint",
                             WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  PlatformPumpUntilIdle();
  ASSERT_EQ(WindowPixel(paint, 50, 20), RGB(255, 255, 255));
  auto xorLine = [&] {
    CClientDC dc(&paint);
    dc.SetROP2(R2_XORPEN);
    dc.SelectStockObject(WHITE_PEN);
    dc.MoveTo(10, 20);
    dc.LineTo(90, 20);
  };
  xorLine();
  EXPECT_EQ(WindowPixel(paint, 50, 20), RGB(0, 0, 0));
  EXPECT_EQ(WindowPixel(paint, 50, 21), RGB(255, 255, 255));
  EXPECT_TRUE(PlatformUpdateRegion(paint).isEmpty());  // feedback invalidates nothing
  xorLine();
  EXPECT_EQ(WindowPixel(paint, 50, 20), RGB(255, 255, 255));
}

// A window that counts its timer messages by id.
class TimerWnd : public CWnd {
 public:
  std::vector<UINT_PTR> ticks;
  std::vector<DWORD> times;

 protected:
  afx_msg void OnTimer(UINT_PTR id) {
    ticks.push_back(id);
    times.push_back(GetTickCount());
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimerWnd, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(MessageLoopTest, TimerDeliversItsIdUntilKilled) {
  TimerWnd timer;
  ASSERT_TRUE(timer.CreateEx(0, AfxRegisterWndClass(0), "timer", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  DWORD start = GetTickCount();
  ASSERT_EQ(timer.SetTimer(4321234, 100), 4321234u);
  PlatformRunFor(350);
  EXPECT_EQ(timer.ticks, (std::vector<UINT_PTR>{4321234, 4321234, 4321234}));
  EXPECT_EQ(timer.times, (std::vector<DWORD>{start + 100, start + 200, start + 300}));
  EXPECT_TRUE(timer.KillTimer(4321234));
  PlatformRunFor(1000);
  EXPECT_EQ(timer.ticks.size(), 3u);
  EXPECT_FALSE(timer.KillTimer(4321234));
}

TEST_F(MessageLoopTest, WaitingForATimerMovesTheVirtualClock) {
  TimerWnd timer;
  ASSERT_TRUE(timer.CreateEx(0, AfxRegisterWndClass(0), "timer", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  timer.SetTimer(100, 300);
  DWORD start = GetTickCount();
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 100u);
  EXPECT_EQ(GetTickCount() - start, 300u);
  // A polling loop: the first empty poll returns at once, the next one waits for the timer.
  int empty = 0;
  while (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ++empty;
  EXPECT_EQ(empty, 1);
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(GetTickCount() - start, 600u);
  // Sleep moves it on too.
  Sleep(50);
  EXPECT_EQ(GetTickCount() - start, 650u);
}

TEST_F(MessageLoopTest, ALoopWaitingForNothingFailsInsteadOfHanging) {
  MSG msg;
  EXPECT_THROW(GetMessage(&msg, nullptr, 0, 0), PlatformStallError);
  // A tracking loop whose script ends before the button is released.
  GestureScript(wnd).Down({10, 10}).Move({20, 20});
  try {
    PlatformPumpUntilIdle();
    FAIL() << "the loop should have stalled";
  } catch (const PlatformStallError& e) {
    EXPECT_NE(std::string(e.what()).find("nothing pending"), std::string::npos) << e.what();
  }
  ReleaseCapture();
}

TEST_F(MessageLoopTest, FilteredPeekTakesOnlyItsWindowAndRange) {
  PostMessage(wnd, WM_USER + 5, 1, 2);
  PostMessage(nullptr, WM_USER + 6, 3, 4);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, wnd, WM_USER + 6, WM_USER + 6, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 6, WM_USER + 6, PM_NOREMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  ASSERT_TRUE(PeekMessage(&msg, wnd, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 6);
  PostQuitMessage(3);
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
