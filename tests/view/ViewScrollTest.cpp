// Scrolling and zoom of the drawing view through its bars, the wheel, automatic scrolling,
// the zoom commands and the zoom box's pop-up.

#include <gtest/gtest.h>

#include "document/Hints.h"
#include "platform/afx/CmdTarget.h"
#include "platform/win/Clock.h"
#include "platform/win/Menu.h"
#include "platform/win/PlatformUi.h"
#include "support/ViewTestSupport.h"

namespace {

// Drives scrolling and zoom through the messages and calls the view receives in use, then reads
// back bar positions, the scroll origin, pixels and the document's zoom exponent. Most scroll
// tests start from a drawing of two by two pages, which is larger than the window and so leaves
// room to move. Tests that write the zoom into the document follow it with a zoom hint when the
// view has to catch up, while the commands do that work themselves.
class ViewScrollTest : public ViewTest {
 protected:
  // 2 x 2 pages at 1:1 in 800 x 600 with rulers.
  void OpenLarge() {
    // The page counts are set before the view opens, so the first layout already has the large
    // drawing.
    CVellaraDoc* d = NewDrawing();
    d->m_nPagesAcross = d->m_nPagesDown = 2;
    Open(800, 600);
  }
  int HPos() { return view->horizontalScrollBar.GetScrollPos(); }
  int VPos() { return view->verticalScrollBar.GetScrollPos(); }
  // A bar's own scroll message, as its arrows and thumb send it.
  void BarScroll(CScrollBar& bar, UINT code, UINT pos = 0) {
    // The bar is told apart by its address, and its window handle goes in lParam, as Windows does
    // for scroll bars that are controls.
    const UINT message = &bar == &view->horizontalScrollBar ? WM_HSCROLL : WM_VSCROLL;
    view->SendMessage(message, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(bar.m_hWnd));
  }
  bool Enabled(UINT id) {
    struct Probe : CCmdUI {
      // Starting from false, a command whose update handler never calls Enable reads as disabled.
      bool enabled = false;
      void Enable(BOOL on) override { enabled = on != FALSE, m_bEnableChanged = TRUE; }
    } probe;
    probe.m_nID = id;
    probe.DoUpdate(view, FALSE);
    return probe.enabled;
  }
};

TEST_F(ViewScrollTest, BarRangesFollowTheDrawing) {
  OpenLarge();
  SCROLLINFO h{}, v{};
  view->horizontalScrollBar.GetScrollInfo(&h);
  view->verticalScrollBar.GetScrollInfo(&v);
  EXPECT_EQ(h.nMin, 0);
  EXPECT_EQ(h.nMax, 1215);
  EXPECT_EQ(h.nPage, 765u);
  EXPECT_EQ(v.nMin, 0);
  EXPECT_EQ(v.nMax, 1323);
  EXPECT_EQ(v.nPage, 565u);
  EXPECT_TRUE(view->horizontalScrollBar.IsWindowEnabled());
}

TEST_F(ViewScrollTest, BarCodes) {
  OpenLarge();
  BarScroll(view->horizontalScrollBar, SB_BOTTOM);
  // The furthest position is nMax - nPage + 1, here 1215 - 765 + 1 = 451.
  EXPECT_EQ(HPos(), 451);
  BarScroll(view->horizontalScrollBar, SB_LINEUP);
  // A line is 36 pixels: 451 - 36 = 415.
  EXPECT_EQ(HPos(), 415);
  BarScroll(view->horizontalScrollBar, SB_PAGEUP);
  // A page is 360 pixels, ten lines: 415 - 360 = 55.
  EXPECT_EQ(HPos(), 55);
  BarScroll(view->horizontalScrollBar, SB_THUMBPOSITION, 200);
  BarScroll(view->horizontalScrollBar, SB_ENDSCROLL, 200);
  // Dropping the thumb and ending the scroll move nothing; the position follows the tracking
  // messages, as the next call shows.
  EXPECT_EQ(HPos(), 55);
  BarScroll(view->horizontalScrollBar, SB_THUMBTRACK, 200);
  EXPECT_EQ(HPos(), 200);
  BarScroll(view->horizontalScrollBar, SB_TOP);
  EXPECT_EQ(HPos(), 0);
  BarScroll(view->verticalScrollBar, SB_LINEDOWN);
  EXPECT_EQ(VPos(), 36);
  EXPECT_EQ(HPos(), 0);
}

TEST_F(ViewScrollTest, ScrollingMovesWhatTheWindowShows) {
  OpenLarge();
  CRect paper;
  view->GetDrawingClipRect(paper);
  // The pixel just left of the paper gives the frame colour to look for after scrolling.
  const COLORREF frame = Pixel(paper.left - 1, paper.top + 300);
  BarScroll(view->horizontalScrollBar, SB_LINEDOWN);
  Paint();
  // One line scrolls by 36, so the frame pixel moves from left - 1 to left - 37 and paper takes
  // its old place.
  EXPECT_EQ(Pixel(paper.left - 37, paper.top + 300), frame);
  EXPECT_EQ(Pixel(paper.left - 1, paper.top + 300), RGB(255, 255, 255));
}

TEST_F(ViewScrollTest, WheelNotchesScrollHalfTheirDelta) {
  OpenLarge();
  Gesture().Wheel(POINT{400, 300}, -240);
  Paint();
  // A delta of -240 scrolls down by 120; the later +120 scrolls back by 60, leaving 60.
  EXPECT_EQ(VPos(), 120);
  Gesture().Wheel(POINT{400, 300}, 120);
  Paint();
  EXPECT_EQ(VPos(), 60);
}

TEST_F(ViewScrollTest, AutoScrollStepsAtMostEveryFiftyMilliseconds) {
  OpenLarge();
  const DWORD start = ::GetTickCount();
  const int right = 800;  // right of the drawing area
  struct Step {
    DWORD at;
    bool scrolls;
  };
  view->AutoScroll(400, 300, false);
  int expected = HPos();
  // Fifty milliseconds since the last scroll are not enough by themselves: 1080 comes 80 ms after
  // the scroll at 1000 and is still refused, while 1130 scrolls.
  for (Step s : {Step{1000, true}, Step{1030, false}, Step{1080, false}, Step{1130, true}}) {
    // Times are offsets from start, so the advance is what remains from the current tick: from
    // 1000 to 1030 it is 30.
    PlatformAdvanceClock(start + s.at - ::GetTickCount());
    EXPECT_EQ(view->AutoScroll(right, 300, true) != FALSE, s.scrolls) << s.at;
    if (s.scrolls) expected += 36;
    EXPECT_EQ(HPos(), expected) << s.at;
  }
}

TEST_F(ViewScrollTest, ZoomTexts) {
  NewDrawing();
  Open(800, 600);
  struct Case {
    LONG exponent;
    double factor;
    const char* text;
  };
  // A factor of 0 leaves the zoom to the exponent, a power of two: 3 gives 8x and -1 gives -2x. A
  // factor below 1 is shown as its reciprocal with a minus: 1 / 0.75 = 1.33, cut to one decimal.
  for (Case c : {Case{0, 0, "1x"}, Case{-1, 0, "-2x"}, Case{3, 0, "8x"}, Case{0, 1.5, "1.5x"}, Case{0, 0.75, "-1.3x"}}) {
    doc->m_nZoomExponent = c.exponent;
    doc->m_zoomFactor = c.factor;
    doc->UpdateAllViews(nullptr, HINT_ZOOM);
    CString text;
    view->zoomBox.GetWindowText(text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(ViewScrollTest, ZoomCommandsEnabling) {
  CVellaraDoc* d = NewDrawing();
  Open(800, 600);
  d->m_nZoomExponent = -3;
  // At -3 the zoom is at its lower end, so even one step out is refused.
  EXPECT_FALSE(Enabled(ID_VIEW_ZOOM_OUT_2X));
  EXPECT_TRUE(Enabled(ID_VIEW_ZOOM_IN_2X));
  d->m_nZoomExponent = 3;
  d->m_nMaxZoomExponent = 4;
  // 4x adds 2 to the exponent, and 3 + 2 passes the maximum of 4; 2x gives 3 + 1 = 4, which is
  // still allowed.
  EXPECT_FALSE(Enabled(ID_VIEW_ZOOM_IN_4X));
  EXPECT_TRUE(Enabled(ID_VIEW_ZOOM_IN_2X));
  EXPECT_TRUE(Enabled(ID_VIEW_ZOOM_OUT_4X));
  EXPECT_TRUE(Enabled(ID_VIEW_HOME_VIEW));
}

TEST_F(ViewScrollTest, HomeViewAndRestorePreviousZoom) {
  OpenLarge();
  doc->m_nZoomExponent = 1;
  doc->UpdateAllViews(nullptr, HINT_ZOOM);
  // The view is scrolled away first, so that the origin check below proves Home View resets the
  // position as well as the zoom.
  view->OnScrollBy(CSize(300, 200));
  view->SendMessage(WM_COMMAND, ID_VIEW_HOME_VIEW);
  EXPECT_EQ(doc->m_nZoomExponent, 0);
  POINT o;
  view->GetScrollOrigin(o, true);
  EXPECT_EQ(CPoint(o), CPoint(0, 0));

  doc->m_nZoomExponent = 1;
  doc->UpdateAllViews(nullptr, HINT_ZOOM);
  view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_OUT_2X);
  EXPECT_EQ(doc->m_nZoomExponent, 0);
  // Restoring swaps the current and the previous zoom: the first call goes from 0 back to 1, the
  // second from 1 to 0 again.
  view->SendMessage(WM_COMMAND, ID_VIEW_RESTORE_PREV_ZOOM);
  EXPECT_EQ(doc->m_nZoomExponent, 1);
  view->SendMessage(WM_COMMAND, ID_VIEW_RESTORE_PREV_ZOOM);
  EXPECT_EQ(doc->m_nZoomExponent, 0);
}

// The drawing point at the middle of the area stays there (through the view's mapper).
TEST_F(ViewScrollTest, ZoomOutKeepsTheCentreInPlace) {
  OpenLarge();
  doc->m_nZoomExponent = 1;
  doc->UpdateAllViews(nullptr, HINT_ZOOM);
  view->OnScrollBy(CSize(800, 800));
  SIZE area;
  view->GetDrawingAreaSize(area);
  POINT o;
  view->GetScrollOrigin(o, true);
  // The scroll origin plus half the area is the device point in the middle. It is kept as a
  // drawing point, which stays valid when the scale changes.
  const LongPoint centre = view->GetDocMapper().FromDevicePoint(CPoint(o.x + area.cx / 2, o.y + area.cy / 2));
  view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_OUT_2X);
  EXPECT_EQ(doc->m_nZoomExponent, 0);
  view->GetScrollOrigin(o, true);
  // The mapper is fetched again, since the conversion must use the new zoom.
  const CPoint now = view->GetDocMapper().ToDevicePoint(centre);
  EXPECT_EQ(now.x - o.x, area.cx / 2);
  EXPECT_EQ(now.y - o.y, area.cy / 2);
}

// Zoomed out below the window's size the drawing comes centred, whatever was scrolled.
TEST_F(ViewScrollTest, ZoomedOutDrawingIsCentred) {
  OpenLarge();
  view->OnScrollBy(CSize(300, 400));
  view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_OUT_4X);
  EXPECT_EQ(doc->m_nZoomExponent, -2);
  POINT o;
  view->GetScrollOrigin(o, true);
  // At a quarter size the drawing is 279 pixels wide, and a negative origin sets it inside the
  // area: -(800 - 279) / 2 is -260 after integer division.
  EXPECT_EQ(CPoint(o), CPoint(-(800 - 279) / 2, -50));
}

TEST_F(ViewScrollTest, ZoomBoxPopUpListsEveryZoom) {
  CVellaraDoc* d = NewDrawing();
  d->m_nMaxZoomExponent = 5;
  Open(800, 600);
  std::vector<std::pair<UINT, CString>> items;
  UINT checked = 0;
  // The callback runs when the menu would be shown; it reads the items while the menu exists and
  // its return value is the item chosen.
  PopupMenuAnswers answers([&](const PlatformPopupMenuRequest& request) -> UINT {
    for (int i = 0; i < ::GetMenuItemCount(request.menu); ++i) {
      char text[32] = {};
      ::GetMenuString(request.menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      const UINT id = ::GetMenuItemID(request.menu, i);
      items.emplace_back(id, text);
      if (::GetMenuState(request.menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) checked = id;
    }
    // Identifiers run downwards as the zoom grows, 100 minus the exponent: 103 is -3, the checked
    // 100 is 0, and 98 picks exponent 2.
    return 98;
  });
  const CRect box = ChildRect(CVellaraView::kZoomBoxId);
  Gesture().Click(box.CenterPoint()).In(ViewWindow());
  Paint();
  // Exponents from -3 to the maximum of 5 make nine items, so this count depends on the maximum
  // set above.
  ASSERT_EQ(items.size(), 9u);
  EXPECT_STREQ(items.front().second, "\xF7 8");
  EXPECT_EQ(items.front().first, 103u);
  EXPECT_STREQ(items.back().second, "x 32");
  EXPECT_EQ(checked, 100u);
  EXPECT_EQ(d->m_nZoomExponent, 2);
}

}  // namespace
