// The palettes' floating frames: where they size, close and drag, how a maximised one leaves
// an auto-hide task bar reachable, what they paint, and the dimension and alignment palettes
// that float in them.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

#include "mainwindow/CustomMiniFrameWnd.h"
#include "mainwindow/DimPalette.h"
#include "mainwindow/FloatingFrameGeometry.h"
#include "platform/afx/FrameWnd.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/sys/AppBar.h"
#include "platform/win/Controls.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "resources/MainWindowIds.h"
#include "support/UiTestSupport.h"

namespace {

// Checks floating tool frames on two levels. The geometry tests call plain functions with
// rectangles and points and need no window. The window tests create real frames, send them hit
// tests or scripted mouse gestures, pump the message queue until it is idle, and then read back
// positions, visibility and single pixels. TestMiniFrame stands alone, while the palette tests
// float a bar in a host frame and look at the frame that floating produced. The window tests
// repeat some of the geometry cases, so a change to a zone usually has to be made in both places.
constexpr FloatingFrameMetrics kMetrics{4, 4, 1};  // f = 8, g = 17

// Each point runs under four flag sets. The second flag, the grip, matters only at (370, 286): 30
// from the right and 14 from the bottom, it is outside both 8-pixel borders, so without the grip
// it is plain client area. Corners reach further than the borders: (390, 2) is 10 from the right
// edge and still HTTOPRIGHT. With the first flag off or the last one on, all these points give
// HTCLIENT.
TEST(FloatingFrameGeometry, HitTestZones) {
  const RECT client{0, 0, 400, 300};
  const struct {
    POINT p;
    int withGrip, withoutGrip;
  } cases[] = {
      {{5, 5}, HTTOPLEFT, HTTOPLEFT},       {{200, 7}, HTTOP, HTTOP},
      {{390, 2}, HTTOPRIGHT, HTTOPRIGHT},   {{7, 150}, HTLEFT, HTLEFT},
      {{393, 150}, HTRIGHT, HTRIGHT},       {{200, 150}, HTCLIENT, HTCLIENT},
      {{370, 286}, HTBOTTOMRIGHT, HTCLIENT}, {{10, 295}, HTBOTTOMLEFT, HTBOTTOMLEFT},
      {{100, 295}, HTBOTTOM, HTBOTTOM},     {{383, 150}, HTCLIENT, HTCLIENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.p.x) + ", " + std::to_string(c.p.y));
    EXPECT_EQ(FloatingFrameHitTest(c.p, client, kMetrics, true, true, false), c.withGrip);
    EXPECT_EQ(FloatingFrameHitTest(c.p, client, kMetrics, true, false, false), c.withoutGrip);
    EXPECT_EQ(FloatingFrameHitTest(c.p, client, kMetrics, false, true, false), HTCLIENT);
    EXPECT_EQ(FloatingFrameHitTest(c.p, client, kMetrics, true, true, true), HTCLIENT);
  }
}

// The close area depends on the width: it starts at x = 80 in a frame of 100 and at x = 210 in one
// of 250, so it is 20 and 40 pixels wide. Row 39 is the last that reacts; at row 40 even a close
// column gives None.
TEST(FloatingFrameGeometry, PressesCloseAtTheRightEndAndDragElsewhereInTheTopFortyRows) {
  using P = FloatingFramePress;
  const struct {
    int width, x, y;
    P press;
  } cases[] = {
      {100, 80, 10, P::Close}, {100, 79, 10, P::Drag},  {100, 99, 39, P::Close}, {100, 80, 40, P::None},
      {250, 210, 5, P::Close}, {250, 209, 5, P::Drag},  {250, 0, 39, P::Drag},   {250, 100, 40, P::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + ": " + std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(FloatingFramePressAt(POINT{c.x, c.y}, c.width), c.press);
  }
  // The box for the glyph is not the close area: at width 100 it is 24 wide, while presses close
  // only in the last 20 columns. At width 250 both are 40 wide.
  EXPECT_EQ(FloatingGlyphBox(100, 0, 100).Width(), 24);
  EXPECT_EQ(FloatingGlyphBox(250, 0, 250), CRect(210, 0, 250, 40));
}

// Only one edge gives way even when two bars are reported, and the order is not that of the ABE_
// numbers: bottom wins over right although ABE_RIGHT is the smaller value. The edge moves by a
// single pixel, so a bar at the top turns 0..1000 into 1..1000.
TEST(FloatingFrameGeometry, AMaximisedFrameOverTheWholeMonitorLeavesTheFirstAutoHideBarAPixel) {
  const RECT monitor{0, 0, 1600, 1000};
  auto barsAt = [](std::vector<UINT> edges) {
    // The inner lambda copies the edges, because it outlives the call whose parameter holds them.
    return [edges](UINT edge, const RECT&) { return std::find(edges.begin(), edges.end(), edge) != edges.end(); };
  };
  EXPECT_EQ(CRect(FloatingMaximisedClient(monitor, monitor, barsAt({ABE_TOP, ABE_RIGHT}))), CRect(0, 1, 1600, 1000));
  EXPECT_EQ(CRect(FloatingMaximisedClient(monitor, monitor, barsAt({ABE_RIGHT, ABE_BOTTOM}))), CRect(0, 0, 1600, 999));
  EXPECT_EQ(CRect(FloatingMaximisedClient(monitor, monitor, barsAt({}))), CRect(monitor));
  const RECT work{0, 0, 1600, 960};
  EXPECT_EQ(CRect(FloatingMaximisedClient(work, monitor, barsAt({ABE_TOP}))), CRect(work)) << "not the whole monitor";
  // The desktop's own answer goes through the task-bar query.
  PlatformSetAutoHideBars(barsAt({ABE_LEFT}));
  EXPECT_EQ(CRect(FloatingMaximisedClient(monitor, monitor, DesktopHasAutoHideBar)), CRect(1, 0, 1600, 1000));
  // The substitute answer is shared state that outlasts the test, so it is taken out again here;
  // the next check shows that no bar is reported afterwards.
  PlatformSetAutoHideBars(nullptr);
  EXPECT_FALSE(DesktopHasAutoHideBar(ABE_LEFT, monitor));
}

// A frame that notes WM_CLOSE instead of closing.
class TestMiniFrame : public CCustomMiniFrameWnd {
 public:
  int closes = 0;
  // Both sizing flags are set before the window exists. The style deliberately includes
  // WS_CAPTION, so that a test can show the frame still gives its whole area to the client.
  BOOL Make(int width, int height, const char* title) {
    m_bSizable = m_bSizeGrip = true;
    return CreateEx(0, nullptr, title, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME,
                    CRect(200, 200, 200 + width, 200 + height), nullptr, 0);
  }

 protected:
  // Leaves out the base class call, so the window survives a close and the count can be read. Each
  // test must therefore destroy the frame itself.
  afx_msg void OnClose() { ++closes; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestMiniFrame, CCustomMiniFrameWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

class FloatingFrameTest : public UiTest {};

bool Black(HWND hwnd, int x, int y) { return WindowPixel(hwnd, x, y) == RGB(0, 0, 0); }

// Whether any pixel of the rectangle has the colour.
bool AnyPixel(HWND hwnd, const CRect& r, COLORREF color) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (WindowPixel(hwnd, x, y) == color) return true;
  return false;
}

TEST_F(FloatingFrameTest, TheWholeWindowIsClientAreaAndItsEdgesSizeIt) {
  // Frames delete themselves when destroyed.
  TestMiniFrame& frame = *new TestMiniFrame;
  ASSERT_TRUE(frame.Make(400, 300, "Library"));
  PlatformPumpUntilIdle();
  CRect window, client;
  frame.GetWindowRect(&window);
  frame.GetClientRect(&client);
  EXPECT_EQ(client.Size(), window.Size()) << "no caption of the desktop's";
  auto hit = [&](int x, int y) {
    // WM_NCHITTEST carries screen coordinates, so the window's origin is added: (5, 5) is sent as
    // (205, 205) for a frame placed at (200, 200).
    return frame.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + x, window.top + y));
  };
  EXPECT_EQ(hit(5, 5), HTTOPLEFT);
  EXPECT_EQ(hit(370, 286), HTBOTTOMRIGHT);
  EXPECT_EQ(hit(200, 150), HTCLIENT);
  // The flag is read at each hit test, so clearing it on a live window takes effect without
  // creating the frame again.
  frame.m_bSizable = false;
  EXPECT_EQ(hit(5, 5), HTCLIENT);
  frame.DestroyWindow();
}

TEST_F(FloatingFrameTest, AClickOnTheCrossClosesAndADragInTheBandMovesTheFrame) {
  // Frames delete themselves when destroyed.
  TestMiniFrame& frame = *new TestMiniFrame;
  ASSERT_TRUE(frame.Make(100, 80, "Narrow"));
  PlatformPumpUntilIdle();
  // In a frame 100 wide, x = 85 is past the close limit of 80 and y = 36 is still under 40, so
  // this click closes.
  GestureScript(frame.m_hWnd).Click({85, 36});
  PlatformPumpUntilIdle();
  EXPECT_EQ(frame.closes, 1) << "below the painted band, still in the close area";
  // Two near misses: x = 70 falls in the drag area, where a click without movement does nothing,
  // and y = 45 is below the last row that reacts.
  GestureScript(frame.m_hWnd).Click({70, 36}).Click({85, 45});
  PlatformPumpUntilIdle();
  EXPECT_EQ(frame.closes, 1);

  CRect before;
  frame.GetWindowRect(&before);
  GestureScript(frame.m_hWnd).Down({20, 10}).Move({40, 25}).Move({60, 40}).Up({60, 40});
  PlatformPumpUntilIdle();
  CRect after;
  frame.GetWindowRect(&after);
  // The frame moves by the release point minus the press point, (60 - 20, 40 - 10) = (40, 30). The
  // stop at (40, 25) on the way must not be added on top.
  EXPECT_EQ(after.TopLeft(), before.TopLeft() + CPoint(40, 30));
  EXPECT_EQ(frame.closes, 1);
  frame.DestroyWindow();
}

TEST_F(FloatingFrameTest, TheMiniFramePaintsABlackBandWithTheCrossAndItsTitle) {
  // Frames delete themselves when destroyed.
  TestMiniFrame& frame = *new TestMiniFrame;
  ASSERT_TRUE(frame.Make(240, 120, "Library"));
  PlatformPumpUntilIdle();
  const HWND h = frame.m_hWnd;
  EXPECT_TRUE(Black(h, 20, 5));
  EXPECT_TRUE(Black(h, 0, 80)) << "left border";
  EXPECT_TRUE(Black(h, 239, 80)) << "right border";
  EXPECT_TRUE(Black(h, 120, 119)) << "bottom row";
  EXPECT_TRUE(AnyPixel(h, CRect(200, 0, 240, 32), RGB(255, 255, 255))) << "the close cross";
  EXPECT_TRUE(AnyPixel(h, CRect(80, 4, 160, 28), RGB(255, 255, 255))) << "the title in the middle";
  // The left part of the band must be free of white; together with the check before it this shows
  // that the title is centred and not left-aligned.
  EXPECT_FALSE(AnyPixel(h, CRect(4, 4, 60, 28), RGB(255, 255, 255)));
  frame.DestroyWindow();
}

// A frame with a palette floated in it, as the main frame floats its palettes.
class PaletteHost : public CFrameWnd {
 public:
  BOOL Make() {
    // Has to be set before a palette is floated, since floating creates its frame from this class.
    m_pFloatingFrameClass = RUNTIME_CLASS(CCustomMiniDockFrameWnd);
    return Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600));
  }
};

class PaletteTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.Make());
    ASSERT_TRUE(tips.Create(&host, TTS_ALWAYSTIP));
  }
  void TearDown() override {
    // The handle is null if Make failed. After DestroyWindow the host has deleted itself, so
    // nothing may use the reference any more.
    if (host.m_hWnd) host.DestroyWindow();
    UiTest::TearDown();
  }
  template <class Palette>
  CCustomMiniDockFrameWnd* Float(Palette& palette, CPoint at) {
    // Must be EXPECT: the ASSERT macros return without a value and do not compile in a function
    // that returns one.
    EXPECT_TRUE(palette.Create(&host, &tips));
    host.FloatControlBar(&palette, at, CBRS_ALIGN_TOP);
    // Gives null when the bar's parent is of another class, which is why the callers assert on the
    // result before using it.
    return DYNAMIC_DOWNCAST(CCustomMiniDockFrameWnd, palette.GetParent());
  }
  PaletteHost& host = *new PaletteHost;  // frames delete themselves
  CToolTipCtrl tips;
};

// Buttons fill row by row: button 5 lies in column 1, row 2, at (27, 48). Floating the bar creates
// its frame, but both stay hidden until the bar is shown.
TEST_F(PaletteTest, TheDimensionPaletteHasFourRowsOfTwoAndStartsHidden) {
  CDimPalette palette;
  CCustomMiniDockFrameWnd* frame = Float(palette, CPoint(500, 50));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(palette.GetDlgCtrlID(), 20003);
  EXPECT_FALSE(palette.IsVisible());
  EXPECT_FALSE(frame->IsWindowVisible());
  EXPECT_EQ(palette.m_dwDockStyle, 0u) << "never docks";
  EXPECT_EQ(palette.m_sizeButton, CSize(27, 24));
  EXPECT_EQ(palette.m_sizeImage, CSize(20, 18));
  EXPECT_EQ(palette.GetToolBarCtrl().GetToolTips(), &tips);
  const UINT commands[8] = {41104, 41105, 41106, 41107, 41108, 41109, 41110, 41111};
  ASSERT_EQ(palette.GetCount(), 8);
  for (int i = 0; i < 8; ++i) {
    UINT id, style;
    int image;
    palette.GetButtonInfo(i, id, style, image);
    EXPECT_EQ(id, commands[i]);
    EXPECT_EQ(image, i);
    CRect r;
    palette.GetItemRect(i, &r);
    EXPECT_EQ(r.TopLeft(), CPoint((i % 2) * 27, (i / 2) * 24)) << "button " << i;
  }
  // The frame takes the bar's size with the band above it.
  CRect window, bar;
  frame->GetWindowRect(&window);
  palette.GetWindowRect(&bar);
  EXPECT_EQ(window.Width(), bar.Width());
  EXPECT_EQ(window.Height(), bar.Height() + 32);
  EXPECT_EQ(bar.top - window.top, 32);
  EXPECT_TRUE(frame->GetStyle() & WS_CLIPCHILDREN);
  // WS_CAPTION consists of two bits, one of which is WS_BORDER, so the whole mask is compared; a
  // plain bit test would also fail for a frame that merely has a border.
  EXPECT_FALSE((frame->GetStyle() & WS_CAPTION) == WS_CAPTION);
}

TEST_F(PaletteTest, TheAlignmentPaletteHasTwoRowsOfFiveWithItsImages) {
  CAlignPalette palette;
  CCustomMiniDockFrameWnd* frame = Float(palette, CPoint(100, 400));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(palette.GetDlgCtrlID(), 20006);
  // Listed in button order, which is not numerical order. With five to a row, button 7 lies in
  // column 2, row 1, at (54, 24).
  const UINT commands[10] = {41203, 41202, 41204, 41206, 41208, 41200, 41201, 41205, 41207, 41209};
  ASSERT_EQ(palette.GetCount(), 10);
  for (int i = 0; i < 10; ++i) {
    UINT id, style;
    int image;
    palette.GetButtonInfo(i, id, style, image);
    EXPECT_EQ(id, commands[i]);
    CRect r;
    palette.GetItemRect(i, &r);
    EXPECT_EQ(r.TopLeft(), CPoint((i % 5) * 27, (i / 5) * 24)) << "button " << i;
  }
  // Each button's image is its own bitmap, one 20 x 18 picture.
  for (const PaletteButton& b : CAlignPalette::kButtons) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(b.bitmap)) << b.bitmap;
    BITMAP info{};
    bitmap.GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 20);
    EXPECT_EQ(info.bmHeight, 18);
  }
}

TEST_F(PaletteTest, TheDockFramePaintsButtonFaceBordersNoTitleAndClosesByHidingItsBar) {
  CDimPalette palette;
  CCustomMiniDockFrameWnd* frame = Float(palette, CPoint(500, 50));
  ASSERT_NE(frame, nullptr);
  // The palette starts hidden, so it has to be shown before there is anything to paint; the last
  // argument FALSE asks for this without delay.
  host.ShowControlBar(&palette, TRUE, FALSE);
  PlatformPumpUntilIdle();
  ASSERT_TRUE(frame->IsWindowVisible());
  const HWND h = frame->m_hWnd;
  CRect client;
  frame->GetClientRect(&client);
  // A copy taken before the flags change, so that the later comparison is with the old picture and
  // not with the window itself.
  const QImage before = *PlatformWindowImage(h);
  EXPECT_TRUE(Black(h, 5, 5));
  EXPECT_TRUE(Black(h, client.Width() / 2, client.Height() - 1)) << "bottom row";
  // Here the sides have the button face colour, unlike the plain mini frame, whose sides are
  // black.
  EXPECT_EQ(WindowPixel(h, 0, client.Height() / 2), ::GetSysColor(COLOR_BTNFACE)) << "side border";
  EXPECT_TRUE(AnyPixel(h, CRect(client.right - 24, 0, client.right, 32), RGB(255, 255, 255)));
  EXPECT_FALSE(AnyPixel(h, CRect(0, 0, client.right - 24, 32), RGB(255, 255, 255))) << "no caption text";

  // The maximise button's flags change nothing that shows.
  frame->ShowMaximizeButton(true);
  frame->ToggleMaximized();
  PlatformPumpUntilIdle();
  EXPECT_TRUE(frame->IsMaximizeButtonShown());
  EXPECT_TRUE(frame->IsMaximized());
  EXPECT_EQ(*PlatformWindowImage(h), before);

  // The click hides the bar and its frame with it. The palette object remains and can still be
  // asked for its state.
  GestureScript(h).Click({client.right - 5, 10});
  PlatformPumpUntilIdle();
  EXPECT_FALSE(palette.IsVisible());
  EXPECT_FALSE(frame->IsWindowVisible());
}

}  // namespace
