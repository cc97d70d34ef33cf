/*
 * Covers the caption band that the main frame draws and handles itself inside its client area. The
 * first tests call the functions for hit testing, layout and click zones with numbers on both
 * sides of each limit. The others use a live frame of 800 by 600: they paint it into a recording
 * canvas, click it, move and size it, and lay out its bars. Painting also settles whether the
 * quick access icons are shown, and clicks depend on that, so a test has to paint before it
 * presses on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/CaptionLayout.h"
#include "app/MainFrame.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "support/GdiTestSupport.h"

namespace {

TEST(CaptionHitTestTest, TheEdgesOfAnOrdinaryWindowSizeItAndAMaximisedOneIsAllClient) {
  const CaptionFrameMetrics metrics = GetCaptionFrameMetrics();
  ASSERT_EQ(metrics.border, 8);
  ASSERT_EQ(metrics.corner, 17);
  struct Case {
    int x, y, hit;
  };
  // For 800 by 600 the limits are 8 and 592 in height, and 8 and 792 in width. The 17 of a corner
  // counts only along the top and bottom edges, so it ends at x = 16 and starts again at 783. That
  // is why (0, 591) is still the left edge, though it lies 9 pixels above the bottom, and one
  // pixel lower it is the corner.
  const Case cases[] = {
      {0, 0, HTTOPLEFT},       {16, 7, HTTOPLEFT},    {17, 7, HTTOP},          {782, 7, HTTOP},
      {783, 7, HTTOPRIGHT},    {799, 0, HTTOPRIGHT},  {400, 8, HTCLIENT},      {7, 300, HTLEFT},
      {8, 300, HTCLIENT},      {791, 300, HTCLIENT},  {792, 300, HTRIGHT},     {0, 591, HTLEFT},
      {0, 592, HTBOTTOMLEFT},  {16, 592, HTBOTTOMLEFT}, {400, 599, HTBOTTOM},  {783, 592, HTBOTTOMRIGHT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaptionHitTest(c.x, c.y, 800, 600, metrics, false), c.hit) << c.x << ", " << c.y;
    // Maximised, the same points are all client area, as there is nothing to size.
    EXPECT_EQ(CaptionHitTest(c.x, c.y, 800, 600, metrics, true), HTCLIENT) << c.x << ", " << c.y;
  }
}

TEST(CaptionBandLayoutTest, NarrowingDropsTheQuickAccessIconsThenTheWindowTitleThenAnyTitle) {
  struct Case {
    int width, title, program;
    bool quickAccess;
    CaptionTitle shown;
    int left;
  };
  // Pairs of widths one pixel apart, on both sides of each step. The title ends 120 before the
  // right edge, where the window buttons begin. At 272 without icons it runs from 28 to 152, 124
  // wide for a title of 100; at 222 it has 74 for a program title of 50. Both leave 24 to spare,
  // and one pixel less drops to the next step.
  const Case cases[] = {
      {356, 100, 50, true, CaptionTitle::Window, 140},  {355, 100, 50, false, CaptionTitle::Window, 28},
      {272, 100, 50, false, CaptionTitle::Window, 28},  {271, 100, 50, false, CaptionTitle::Program, 28},
      {222, 100, 50, false, CaptionTitle::Program, 28}, {221, 100, 50, false, CaptionTitle::None, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const CaptionBandLayout layout = LayOutCaptionBand(c.width, c.title, c.program);
    EXPECT_EQ(layout.quickAccess, c.quickAccess);
    EXPECT_EQ(layout.title, c.shown);
    EXPECT_EQ(layout.titleLeft, c.left);
    EXPECT_EQ(layout.titleRight, c.width - 120);
  }
}

TEST(CaptionClickTest, TheBandsZonesFromTheLeftAndFromTheRight) {
  struct Case {
    int x, y;
    CaptionClick shown, hidden;
  };
  using C = CaptionClick;
  // Three quick zones of 28 pixels run from 52 to 135, and three window buttons of 40 from 680,
  // 720 and 760, counted from the right edge at 800. With the icons hidden their zones move the
  // window, while the buttons stay. The zones reach down to y = 39, and at 40 there is nothing.
  const Case cases[] = {
      {51, 10, C::Move, C::Move},      {52, 10, C::Save, C::Move},      {79, 39, C::Save, C::Move},
      {80, 0, C::Undo, C::Move},       {107, 10, C::Undo, C::Move},     {108, 10, C::Redo, C::Move},
      {135, 10, C::Redo, C::Move},     {136, 10, C::Move, C::Move},     {679, 10, C::Move, C::Move},
      {680, 10, C::Minimize, C::Minimize}, {719, 10, C::Minimize, C::Minimize},
      {720, 10, C::MaximizeRestore, C::MaximizeRestore}, {759, 39, C::MaximizeRestore, C::MaximizeRestore},
      {760, 10, C::Close, C::Close},   {799, 0, C::Close, C::Close},    {60, 40, C::None, C::None},
      {790, 40, C::None, C::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaptionClickAt(c.x, c.y, 800, true), c.shown) << c.x << ", " << c.y;
    EXPECT_EQ(CaptionClickAt(c.x, c.y, 800, false), c.hidden) << c.x << ", " << c.y;
  }
}

class MainFrameCaptionTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetWindowAtStartUp(2);
    ASSERT_TRUE(Start({}));
    frame = dynamic_cast<CMainFrame*>(app->m_pMainFrame);
    ASSERT_NE(frame, nullptr);
    // Restored first, so the size set next applies to an ordinary window. The coordinates in the
    // tests below count on these 800 by 600 pixels.
    frame->ShowWindow(SW_RESTORE);
    frame->SetWindowPos(nullptr, 100, 100, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    PlatformPumpUntilIdle();
  }

  CRect ClientSize() const {
    CRect r;
    frame->GetClientRect(&r);
    return r;
  }

  // The command or close request the last click posted to the frame; 0 for none.
  UINT Posted() {
    MSG msg{};
    // Taken from the queue without being dispatched, so the command does not run and the next call
    // does not find it again. A close request is looked for first and reported as WM_CLOSE itself.
    if (::PeekMessage(&msg, frame->m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE)) return WM_CLOSE;
    if (::PeekMessage(&msg, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) return static_cast<UINT>(msg.wParam);
    return 0;
  }

  // Sent and not posted: the handler has finished when this returns, and what it posted is waiting
  // for Posted.
  void Press(int x, int y) { frame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }

  CMainFrame* frame = nullptr;
};

// The bounds of a recorded call's points.
CRect Bounds(const DcRecordEntry& e) {
  // Needs at least one point. Right and bottom are the largest coordinates themselves, not one
  // beyond them.
  CRect r(e.points.front(), e.points.front());
  for (const POINT& p : e.points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return r;
}

struct PaintedBand {
  std::vector<CRect> images;
  std::vector<std::pair<CRect, COLORREF>> fills;  // opaque fills
  std::vector<CRect> whiteLines;
  std::vector<DcRecordEntry> texts;
  std::vector<DcRecordEntry> strokes;
};

// Paints the caption into a canvas of the given size, which need not be the window's, and sorts
// the recorded calls by kind. The order of drawing is kept within each list.
PaintedBand Paint(CMainFrame* frame, int width, int height, const char* title) {
  frame->SetWindowText(title);
  RecordingCanvas canvas(width, height);
  frame->PaintCaption(canvas.dc(), CRect(0, 0, width, height));
  PaintedBand band;
  for (const DcRecordEntry& e : canvas.record.Entries()) {
    if (e.op == "GdipDrawImage") band.images.push_back(Bounds(e));
    // Only text output with the opaque flag fills a rectangle. Its corners are the second and
    // third points and its background is the second colour.
    if (e.op == "ExtTextOut" && (e.values[2] & ETO_OPAQUE) && e.points.size() == 3)
      band.fills.emplace_back(CRect(e.points[1], e.points[2]), e.colors[1]);
    if (e.op == "DrawText") band.texts.push_back(e);
    // Takes the drawing calls of GDI+ apart from images. A white one goes into both lists, with
    // its bounds in whiteLines.
    if (e.op.rfind("GdipDraw", 0) == 0 && e.op != "GdipDrawImage") {
      band.strokes.push_back(e);
      if (e.colors.front() == 0xFFFFFFFF) band.whiteLines.push_back(Bounds(e));
    }
  }
  return band;
}

TEST_F(MainFrameCaptionTest, TheBandIsBlackWithIconsSeparatorsGlyphsAndTheCentredWhiteTitle) {
  const PaintedBand band = Paint(frame, 800, 600, "Vellara - [Plan]");
  EXPECT_TRUE(frame->m_bQuickAccessShown);
  EXPECT_EQ(CRect(frame->m_rectCaption), CRect(0, 0, 800, 32));
  ASSERT_GE(band.fills.size(), 3u);
  // The background comes first and covers the whole area, or it would paint over the rest. The
  // separators follow, two pixels wide, on either side of the quick access icons.
  EXPECT_EQ(band.fills[0], std::make_pair(CRect(0, 0, 800, 600), COLORREF(RGB(0, 0, 0))));
  EXPECT_EQ(band.fills[1], std::make_pair(CRect(40, 8, 42, 24), COLORREF(RGB(70, 70, 70))));
  EXPECT_EQ(band.fills[2], std::make_pair(CRect(140, 8, 142, 24), COLORREF(RGB(70, 70, 70))));
  // The program's icon is 24 pixels square and the quick ones 20, at steps of 28. All are centred
  // in the band's height of 32.
  EXPECT_EQ(band.images, (std::vector<CRect>{CRect(4, 4, 28, 28), CRect(52, 6, 72, 26), CRect(80, 6, 100, 26),
                                             CRect(108, 6, 128, 26)}));

  // The glyphs, centred in their squares: close, maximise (one box), minimise.
  for (int square : {760, 720, 680}) {
    SCOPED_TRACE(square);
    // The limits start the wrong way round, so a square without any white stroke leaves right
    // below left and fails the ASSERT.
    int left = 1000, right = -1, top = 1000, bottom = -1;
    for (const CRect& r : band.whiteLines)
      if (r.left >= square && r.right < square + 40) {
        left = std::min<int>(left, r.left);
        right = std::max<int>(right, r.right);
        top = std::min<int>(top, r.top);
        bottom = std::max<int>(bottom, r.bottom);
      }
    ASSERT_GE(right, left);
    // The middle of the strokes may miss that of the 40 pixel square by one: 780, 740 and 700 are
    // expected.
    EXPECT_NEAR((left + right) / 2.0, square + 20, 1);
    EXPECT_GE(top, 14);
    EXPECT_LE(bottom, 26);
  }
  for (const CRect& r : band.whiteLines) EXPECT_GE(r.left, 680) << "every white stroke is a glyph";

  // The closing line of the window's edge, found by its colour. It must lie on the last row, 599,
  // and span the full width.
  const auto edge = std::find_if(band.strokes.begin(), band.strokes.end(), [](const DcRecordEntry& e) {
    return e.op == "GdipDrawLine" && e.colors.front() == 0xFF000000;
  });
  ASSERT_NE(edge, band.strokes.end());
  EXPECT_EQ(Bounds(*edge).top, 599);
  EXPECT_EQ(Bounds(*edge).bottom, 599);
  EXPECT_LE(Bounds(*edge).left, 0);
  EXPECT_GE(Bounds(*edge).right, 799);

  ASSERT_EQ(band.texts.size(), 1u);
  const DcRecordEntry& title = band.texts[0];
  EXPECT_EQ(title.text, "Vellara - [Plan]");
  EXPECT_EQ(CRect(title.points[0], title.points[1]), CRect(140, 0, 680, 32));
  EXPECT_EQ(title.colors[0], RGB(255, 255, 255));
  // Masked, so further format flags do not matter.
  EXPECT_EQ(static_cast<UINT>(title.values[0]) & (DT_SINGLELINE | DT_CENTER | DT_VCENTER),
            DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  EXPECT_EQ(title.values[1], TRANSPARENT);
}

TEST_F(MainFrameCaptionTest, ANarrowBandShowsTheProgramTitleThenNoneAndItsHiddenIconsPostNothing) {
  const char* longTitle = "Vellara - [A drawing with a very long name indeed.v55]";
  PaintedBand band = Paint(frame, 300, 100, longTitle);
  // At 300 pixels the icons and both separators go, and the title moves left to 28 and ends at 300
  // - 120 = 180.
  EXPECT_FALSE(frame->m_bQuickAccessShown);
  EXPECT_EQ(band.images, std::vector<CRect>{CRect(4, 4, 28, 28)});
  EXPECT_EQ(band.fills.size(), 1u) << "no separators";
  ASSERT_EQ(band.texts.size(), 1u);
  EXPECT_EQ(band.texts[0].text, "Vellara");
  EXPECT_EQ(CRect(band.texts[0].points[0], band.texts[0].points[1]), CRect(28, 0, 180, 32));

  band = Paint(frame, 200, 100, longTitle);
  EXPECT_TRUE(band.texts.empty());

  // Where the icons were the band moves the window: the release ends that at once.
  frame->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 10));
  // Press returns only when the move it starts is over, so the release had to be in the queue
  // beforehand.
  Press(60, 10);
  EXPECT_EQ(Posted(), 0u);
}

TEST_F(MainFrameCaptionTest, ClicksInTheBandPostTheQuickCommandsCloseAndSwitchTheWindowsState) {
  // Painted at once, because painting sets the flag that the quick commands depend on.
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_TRUE(frame->m_bQuickAccessShown);
  EXPECT_EQ(WindowPixel(frame->m_hWnd, 400, 2), RGB(0, 0, 0));
  EXPECT_EQ(WindowPixel(frame->m_hWnd, 0, 300), RGB(0, 0, 0)) << "the edge beside the bars";
  // Presses at the ends of the zones: 52 and 79 give the same command, 80 is already the next one,
  // and 135 is the last pixel of the third.
  const std::pair<int, UINT> quick[] = {{52, 57603}, {79, 57603}, {80, 57643}, {135, 57644}};
  for (const auto& [x, command] : quick) {
    Press(x, 12);
    EXPECT_EQ(Posted(), command) << x;
  }
  // The close button answers at y = 39 too, below the 32 pixels of the painted band.
  Press(ClientSize().Width() - 1, 39);
  EXPECT_EQ(Posted(), static_cast<UINT>(WM_CLOSE));

  // The width is read anew for each press, since maximising changes it. 60 from the right is the
  // middle of the maximise button and 100 that of minimise.
  Press(ClientSize().Width() - 60, 10);
  EXPECT_TRUE(frame->IsZoomed());
  Press(ClientSize().Width() - 60, 10);
  EXPECT_FALSE(frame->IsZoomed());
  Press(ClientSize().Width() - 100, 10);
  EXPECT_TRUE(frame->IsIconic());
  EXPECT_EQ(Posted(), 0u);
}

TEST_F(MainFrameCaptionTest, TheWindowIsAllClientAreaAndAMaximisedOneFillsTheWorkArea) {
  EXPECT_EQ(frame->GetStyle() & WS_CAPTION, 0u);
  CRect window, client = ClientSize();
  frame->GetWindowRect(&window);
  EXPECT_EQ(client.Size(), window.Size());

  // Takes points relative to the window and sends screen coordinates. It refers to window itself,
  // so after that is read again below, the same call measures from the maximised window.
  auto hit = [&](int x, int y) {
    return static_cast<int>(frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + x, window.top + y)));
  };
  EXPECT_EQ(hit(0, 0), HTTOPLEFT);
  EXPECT_EQ(hit(400, 3), HTTOP);
  EXPECT_EQ(hit(400, 20), HTCLIENT);
  EXPECT_EQ(hit(799, 300), HTRIGHT);

  MINMAXINFO info{};
  frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The same smallest width at which the resizing test below has to stop.
  EXPECT_EQ(info.ptMinTrackSize.x, 100);
  EXPECT_EQ(info.ptMinTrackSize.y, 32);

  frame->ShowWindow(SW_SHOWMAXIMIZED);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(::GetMonitorInfo(::MonitorFromWindow(frame->m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor));
  CRect maximised = ClientSize();
  frame->ClientToScreen(&maximised);
  // The client area must be exactly the work area: no hidden frame beyond the screen and no
  // covered task bar.
  EXPECT_EQ(maximised, CRect(monitor.rcWork));
  frame->GetWindowRect(&window);
  EXPECT_EQ(window, CRect(monitor.rcWork));
  EXPECT_EQ(hit(0, 0), HTCLIENT);
  EXPECT_EQ(hit(window.Width() / 2, window.Height() - 1), HTCLIENT);
}

TEST_F(MainFrameCaptionTest, TheEdgesAndTheBandResizeAndMoveTheWindowNoSmallerThanTheMinimum) {
  CRect before;
  frame->GetWindowRect(&before);
  // Moving by the band.
  GestureScript(frame->m_hWnd).Down({300, 12}).Move({320, 20}).Move({350, 42}).Up({350, 42});
  PlatformPumpUntilIdle();
  CRect after;
  frame->GetWindowRect(&after);
  // The pointer went from (300, 12) to (350, 42), so both corners shift by 50 and 30 and the size
  // stays.
  EXPECT_EQ(after, CRect(before.left + 50, before.top + 30, before.right + 50, before.bottom + 30));

  // Sizing by the top edge.
  GestureScript(frame->m_hWnd).Down({300, 3}).Move({300, -17}).Up({300, -17});
  PlatformPumpUntilIdle();
  // The two rectangles change roles here: before now holds the newest state. The top edge followed
  // the pointer up by 20 and the other three stayed.
  frame->GetWindowRect(&before);
  EXPECT_EQ(before, CRect(after.left, after.top - 20, after.right, after.bottom));

  // Dragging the right edge far past the left one stops at the smallest width.
  GestureScript(frame->m_hWnd).Down({797, 20}).Move({-600, 20}).Up({-600, 20});
  PlatformPumpUntilIdle();
  frame->GetWindowRect(&after);
  // The pull of 1397 pixels to the left would take a width of 800 below zero. The left edge must
  // not give way; only the right one stops.
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.Width(), 100);
}

// A child that asks the frame for a new layout in the middle of one. It answers the size request
// the frame sends to its children by calling RecalcLayout again, and counts how often it is asked.
class ReenteringBar : public CWnd {
 public:
  CMainFrame* frame = nullptr;
  int calls = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_SIZEPARENT) return CWnd::WindowProc(message, wParam, lParam);
    ++calls;
    frame->RecalcLayout();
    return 0;
  }
};

TEST_F(MainFrameCaptionTest, TheBarsLieBelowTheBandInsideAOnePixelEdgeAndLayoutIsNotReentered) {
  frame->RecalcLayout();
  // Window rectangles are in screen coordinates, so they are turned into the frame's own to
  // compare with its edge and band.
  auto placed = [&](CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    frame->ScreenToClient(&r);
    return r;
  };
  const CRect ribbon = placed(frame->GetRibbon());
  EXPECT_EQ(ribbon.top, 32);
  EXPECT_EQ(ribbon.Height(), 140) << "the ribbon expanded";
  EXPECT_EQ(ribbon.left, 1);
  EXPECT_EQ(ribbon.right, 799);
  CWnd* mdi = CWnd::FromHandle(frame->m_hWndMDIClient);
  const CRect rest = placed(*mdi);
  // Not necessarily equal, as other bars may lie between the ribbon and the drawing windows.
  EXPECT_GE(rest.top, ribbon.bottom);
  EXPECT_EQ(rest.left, 1);
  EXPECT_EQ(rest.right, 799);
  // Whichever of the drawing area, tab bar and status bar reaches lowest must end at 599, one
  // pixel above the bottom. Hidden bars do not count, and the status bar may be absent.
  CRect lowest = rest;
  for (CWnd* bar : {static_cast<CWnd*>(&frame->GetTabBar()), static_cast<CWnd*>(frame->GetControlBar(AFX_IDW_STATUS_BAR))})
    if (bar && bar->IsWindowVisible()) lowest.bottom = std::max(lowest.bottom, placed(*bar).bottom);
  EXPECT_EQ(lowest.bottom, 599);

  ReenteringBar bar;
  // Set before the window is created, as the bar's message handler uses the pointer.
  bar.frame = frame;
  ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, 0x1234));
  frame->RecalcLayout();
  // One call from the outer layout. A nested layout that went through would ask the bar again, and
  // so on without end.
  EXPECT_EQ(bar.calls, 1);
  bar.DestroyWindow();
}

}  // namespace
