// Scrolling and zoom of the drawing view: the view's own bars give the drawing's device
// origin (a 50-pixel margin, or centred when narrower than the window); the document changes
// the zoom, the view keeps a point in place and scrolls afterwards.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "document/VellaraDoc.h"
#include "platform/afx/CmdTarget.h"
#include "platform/win/Clock.h"
#include "platform/afx/Menu.h"
#include "platform/win/Input.h"
#include "platform/win/Menu.h"
#include "resources/ViewIds.h"
#include "shapes/KVShape.h"
#include "view/VellaraView.h"

namespace {

// Shared by every view: automatic scrolling moves at most once per 50 ms of the system clock.
struct AutoScrollTiming {
  // Tick of the last scrolling call that passed the time check; calls that only ask leave it
  // alone.
  DWORD lastTick = 0;
  // Set by a call that came too early. The next scrolling call uses it up and returns without
  // reading the clock.
  bool skip = false;
};
AutoScrollTiming g_autoScroll;

bool IsEnabled(CScrollBar& bar) { return bar.m_hWnd && bar.IsWindowEnabled(); }

}  // namespace

// The raw bar positions, margin included. A bar without a window counts as 0.
CPoint CVellaraView::ScrollPosition() const {
  auto pos = [](const CScrollBar& bar) { return bar.m_hWnd ? bar.GetScrollPos() : 0; };
  return CPoint(pos(horizontalScrollBar), pos(verticalScrollBar));
}

CPoint CVellaraView::DeviceOrigin() {
  POINT o;
  GetScrollOrigin(o, true);
  return CPoint(o);
}

// With flag set, the result is the drawing pixel at the window's top left, negative while blank
// space shows there. At bar position 0 a wide drawing gives -50, and a 600-pixel drawing in an
// 800-pixel window gives -100. ScrollToDocPosition adds the same offsets back, so the two must
// change together.
void CVellaraView::GetScrollOrigin(POINT& origin, bool flag) {
  const CPoint pos = ScrollPosition();
  if (!flag) {
    origin = pos;
    return;
  }
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const int cw = client.Width();
  origin.x = drawingPixels.cx < cw ? pos.x - (cw - drawingPixels.cx) / 2 : pos.x - kMargin;
  origin.y = pos.y - kMargin;
}

void CVellaraView::ScrollToDocPosition(int x, int y) {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int cw = client.Width();
  const CPoint before = ScrollPosition();
  if (IsEnabled(horizontalScrollBar))
    horizontalScrollBar.SetScrollPos(drawingPixels.cx < cw ? x + (cw - drawingPixels.cx) / 2 : x + kMargin, TRUE);
  if (IsEnabled(verticalScrollBar)) verticalScrollBar.SetScrollPos(y + kMargin, TRUE);
  // The bar limits what it is given, so its position is read back and the pixels move by the real
  // difference. Moving them by the requested amount would part the picture from the bars at either
  // end.
  const CPoint after = ScrollPosition();
  if (after != before) ScrollContents(before.x - after.x, before.y - after.y);
}

void CVellaraView::ScrollContents(int dx, int dy) {
  const CSize view = GetViewSize();
  const int r = RulerBand();
  const CRect area(r, r, view.cx, view.cy);
  // The XOR feedback would move with the pixels and stay behind as a copy.
  HideAllFeedback();
  ScrollWindow(dx, dy, &area, &area);
  if (r) {
    // The rulers' 17-pixel strips follow along their own axis.
    const CRect top(r, 0, view.cx, r - 1), left(0, r, r - 1, view.cy);
    if (dx) ScrollWindow(dx, 0, &top, &top);
    if (dy) ScrollWindow(0, dy, &left, &left);
  }
  ShowAllFeedback();
}

void CVellaraView::LayoutScrollBars() {
  if (!m_hWnd || !verticalScrollBar.m_hWnd) return;
  SIZE area;
  GetDrawingAreaSize(area);
  // The excess of the drawing over the area. A bar is needed from -99 up, because the two 50-pixel
  // margins count as well: in a 600-pixel area a 500-pixel drawing needs none, one of 501 pixels
  // does.
  const int ex = drawingPixels.cx - area.cx, ey = drawingPixels.cy - area.cy;
  CPoint o = DeviceOrigin();
  if (ex < -99) o.x = -100;
  if (ey < -99) o.y = -100;
  if (ex > 0 && o.x >= ex) o.x = ex;
  if (ey > 0 && o.y >= ey) o.y = ey;
  // The position is corrected while the old ranges still hold, so that ScrollToDocPosition can
  // move the pixels along. Setting a shorter range first could shift the bar with no matching
  // scroll.
  ScrollToDocPosition(o.x, o.y);
  auto layout = [this](CScrollBar& bar, int excess, int size, int page) {
    if (excess >= -99) {
      if (!bar.IsWindowEnabled()) bar.EnableWindow(TRUE);
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_RANGE | SIF_PAGE;
      info.nMin = 0;
      // The range covers the drawing and both margins. For 1000 pixels in an area of 600, nMax is
      // 1099 and the last position 1099 - 600 + 1 = 500, which shows the drawing from 450 to 1050,
      // the far margin included.
      info.nMax = size + 99;
      info.nPage = static_cast<UINT>(std::max(page, 0));
      bar.SetScrollInfo(&info, TRUE);
      return;
    }
    if (bar.IsWindowEnabled()) {
      bar.EnableWindow(FALSE);
      CRect rect;
      bar.GetWindowRect(&rect);
      ScreenToClient(&rect);
      bar.MoveWindow(&rect, TRUE);
    }
    // A disabled bar rests at 0, so that a drawing zoomed out while scrolled comes centred.
    if (bar.GetScrollPos() != 0) {
      bar.SetScrollPos(0, TRUE);
      Invalidate(TRUE);
    }
  };
  layout(horizontalScrollBar, ex, drawingPixels.cx, area.cx);
  layout(verticalScrollBar, ey, drawingPixels.cy, area.cy);
}

// The low byte of scrollCode is the horizontal request and the high byte the vertical one; 0xFF
// matches no case and leaves its axis in place. Targets are computed in 64 bits, so that INT_MAX
// for the bottom cannot overflow, and OnScrollBy limits them to the bar's range.
BOOL CVellaraView::OnScroll(UINT scrollCode, UINT pos, BOOL doScroll) {
  const CPoint now = ScrollPosition();
  auto target = [&](BYTE request, int at, bool vertical) -> std::int64_t {
    switch (request) {
      case SB_LINEUP: return static_cast<std::int64_t>(at) - (vertical ? lineStep.cy : lineStep.cx);
      case SB_LINEDOWN: return static_cast<std::int64_t>(at) + (vertical ? lineStep.cy : lineStep.cx);
      case SB_PAGEUP: return static_cast<std::int64_t>(at) - (vertical ? pageStep.cy : pageStep.cx);
      case SB_PAGEDOWN: return static_cast<std::int64_t>(at) + (vertical ? pageStep.cy : pageStep.cx);
      case SB_THUMBTRACK: return static_cast<int>(pos);
      case SB_TOP: return 0;
      case SB_BOTTOM: return INT_MAX;
      // The wheel's own request: pos carries a signed 16-bit distance in pixels, added to the
      // vertical position only.
      case 16:
        if (vertical) return static_cast<std::int64_t>(at) + static_cast<short>(pos);
        return at;
      default: return at;
    }
  };
  std::int64_t x = target(LOBYTE(scrollCode), now.x, false);
  // Codes above 0x10FF include those from OnHScroll, whose high byte is 0xFF. The wheel's 0x10FF
  // just passes, and its high byte selects case 16.
  std::int64_t y = scrollCode > 0x10FF ? now.y : target(HIBYTE(scrollCode), now.y, true);
  auto delta = [](std::int64_t to, int from) {
    return static_cast<int>(std::clamp<std::int64_t>(to - from, INT_MIN, INT_MAX));
  };
  const BOOL scrolled = OnScrollBy(CSize(delta(x, now.x), delta(y, now.y)), doScroll);
  if (scrolled && doScroll) UpdateWindow();
  return scrolled;
}

// With doScroll FALSE nothing moves, and the result tells whether a scroll would. A disabled bar
// keeps its position, and FALSE means that both axes are already at their limit or cannot scroll.
BOOL CVellaraView::OnScrollBy(CSize size, BOOL doScroll) {
  const CPoint old = ScrollPosition();
  CPoint now = old;
  auto move = [](CScrollBar& bar, int at, int delta) {
    if (!IsEnabled(bar)) return at;
    const std::int64_t limit = std::max(bar.GetScrollLimit(), 0);
    return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(at) + delta, 0, limit));
  };
  now.x = move(horizontalScrollBar, old.x, size.cx);
  now.y = move(verticalScrollBar, old.y, size.cy);
  if (now == old) return FALSE;
  if (!doScroll) return TRUE;
  ScrollContents(old.x - now.x, old.y - now.y);
  if (now.x != old.x) horizontalScrollBar.SetScrollPos(now.x, TRUE);
  if (now.y != old.y) verticalScrollBar.SetScrollPos(now.y, TRUE);
  return TRUE;
}

void CVellaraView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (bar == &horizontalScrollBar) OnScroll(MAKEWORD(static_cast<BYTE>(code), 0xFF), pos, TRUE);
  CView::OnHScroll(code, pos, bar);
}

void CVellaraView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (bar == &verticalScrollBar) OnScroll(MAKEWORD(0xFF, static_cast<BYTE>(code)), pos, TRUE);
  CView::OnVScroll(code, pos, bar);
}

BOOL CVellaraView::OnMouseWheel(UINT, short delta, CPoint) {
  HideAllFeedback();
  // A notch of 120 becomes -60, which moves the view 60 pixels towards the top. The sign survives
  // the cast to UINT because OnScroll narrows the value back to short.
  const short lines = static_cast<short>(delta / -2);
  OnScroll(0x10FF, static_cast<UINT>(static_cast<int>(lines)), TRUE);
  ShowAllFeedback();
  return TRUE;
}

BOOL CVellaraView::AutoScroll(int x, int y, bool scrollNow) {
  if (!scrollNow) {
    g_autoScroll.skip = false;
  } else if (g_autoScroll.skip) {
    g_autoScroll.skip = false;
    return FALSE;
  }
  const DWORD tick = ::GetTickCount();
  const DWORD since = tick - g_autoScroll.lastTick;
  // Unsigned subtraction keeps the interval right when the tick count wraps. The smaller of the
  // two differences is the distance either way: ticks 1000 and 1030 give 30, which is too early.
  if (std::min<DWORD>(since, g_autoScroll.lastTick - tick) <= 49) {
    g_autoScroll.skip = true;
    return FALSE;
  }
  if (scrollNow) g_autoScroll.lastTick = tick;
  SIZE area;
  GetDrawingAreaSize(area);
  const int r = RulerBand();
  // Inside the drawing area the step is 0. Beyond an edge it is one line towards that edge, and
  // the ruler band counts as outside.
  const int dx = x < r ? -lineStep.cx : x > r + area.cx ? lineStep.cx : 0;
  const int dy = y < r ? -lineStep.cy : y > r + area.cy ? lineStep.cy : 0;
  if (!OnScrollBy(CSize(dx, dy), scrollNow)) return FALSE;
  if (scrollNow) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return TRUE;
}

// ---- zoom ----

void CVellaraView::ZoomAroundCentre(double factorMultiplier, int exponentStep) {
  CVellaraDoc* doc = GetDocument();
  SIZE area;
  GetDrawingAreaSize(area);
  const int vw = std::min<int>(drawingPixels.cx, area.cx), vh = std::min<int>(drawingPixels.cy, area.cy);
  const CPoint o = DeviceOrigin();
  // The point must be taken in drawing units before ChangeZoom, since device pixels mean something
  // else at the new zoom.
  const LongPoint p = mapper.FromDevicePoint(
      CPoint(std::min<int>(drawingPixels.cx, o.x + vw / 2), std::min<int>(drawingPixels.cy, o.y + vh / 2)));
  doc->ChangeZoom(factorMultiplier, exponentStep, o.x, o.y);
  CPoint next = mapper.ToDevicePoint(p);
  next.Offset(-vw / 2, -vh / 2);
  // A drawing no larger than the visible part measured before the zoom starts at 0, as does one
  // whose origin would be negative.
  if (next.x < 0 || vw >= drawingPixels.cx) next.x = 0;
  if (next.y < 0 || vh >= drawingPixels.cy) next.y = 0;
  ScrollToDocPosition(next.x, next.y);
}

// Lets the user place the zoom with a sketcher and puts the top left of the chosen rectangle at
// the window's corner. Without a tool factory or sketcher, or when tracking is broken off, the
// zoom stays as it is.
void CVellaraView::ZoomWithTool(double factorMultiplier, int exponentStep) {
  CViewToolFactory* tools = GetViewToolFactory();
  SketcherArgs args;
  args.exponentStep = exponentStep;
  args.factorMultiplier = factorMultiplier;
  std::unique_ptr<CViewSketcher> sketcher = tools ? tools->CreateSketcher(kZoomInSketcher, args) : nullptr;
  if (!sketcher) return;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  const CPoint o = DeviceOrigin();
  CRect clip;
  GetDrawingClipRect(clip);
  if (!sketcher->Track(this, CPoint(cursor.x + o.x, cursor.y + o.y), clip, 3)) return;
  const CRect rect = sketcher->GetResultRect();
  const int r = RulerBand();
  const LongPoint p = mapper.FromDevicePoint(CPoint(std::max(rect.left - r, r), std::max(rect.top - r, r)));
  GetDocument()->ChangeZoom(factorMultiplier, exponentStep, o.x, o.y);
  const CPoint next = mapper.ToDevicePoint(p);
  ScrollToDocPosition(next.x, next.y);
}

// A zoom factor of 0 means that the exponent holds the zoom: 3 reads as 8 and -2 as -4. A factor
// below 1 is shown as its negative reciprocal, so 0.5 reads as -2.0. The shift stops at 30 to stay
// within an int.
CString CVellaraView::GetZoomText() const {
  const CVellaraDoc* doc = GetDocument();
  CString text;
  const double f = doc->m_zoomFactor;
  const LONG e = doc->m_nZoomExponent;
  if (f == 0) {
    const int magnitude = 1 << std::min<LONG>(std::abs(e), 30);
    text.Format(e < 0 ? "-%d" : "%d", magnitude);
  } else if (f > 1) {
    text.Format("%.1f", f);
  } else {
    text.Format("-%.1f", 1 / f);
  }
  CString times;
  times.LoadString(IDS_ZOOM_TIMES);
  return text + times;
}

void CVellaraView::UpdateZoomStatus() {
  if (zoomBox.m_hWnd) zoomBox.SetWindowText(GetZoomText());
}

void CVellaraView::ShowZoomMenu() {
  CVellaraDoc* doc = GetDocument();
  const LONG e = doc->m_nZoomExponent;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  for (LONG i = CVellaraDoc::kMinZoomExponent; i <= doc->m_nMaxZoomExponent; ++i) {
    CString format, text;
    format.LoadString(i < 0 ? IDS_ZOOM_DIVIDED : IDS_ZOOM_TIMES_N);
    text.Format(format, 1 << std::min<LONG>(std::abs(i), 30));
    const UINT flags = MF_STRING | (i == e && doc->m_zoomFactor == 0 ? MF_CHECKED : MF_UNCHECKED);
    // The id encodes the step from the current exponent, offset by 100 because TrackPopupMenu
    // returns 0 when nothing is chosen. From exponent 1, the entry for 3 has id 98, and 100 - 98
    // gives the step of 2.
    menu.AppendMenu(flags, static_cast<UINT_PTR>(e - i + 100), text);
  }
  CRect box;
  zoomBox.GetWindowRect(&box);
  const int chosen = static_cast<int>(
      menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, box.right, box.top, this, nullptr));
  if (chosen) ZoomAroundCentre(0.0, 100 - chosen);
}

// Centres the shape in the drawing area. Near the top or left edge the target stops at 0, so the
// shape then sits off centre.
void CVellaraView::ScrollToShape(CKVShape* shape) {
  SIZE area;
  GetDrawingAreaSize(area);
  const CPoint c = mapper.ToDevicePoint(shape->GetExtent().CenterPoint());
  ScrollToDocPosition(std::max<int>(0, c.x - area.cx / 2), std::max<int>(0, c.y - area.cy / 2));
}

// Each pair states one change twice, as a multiplier and as a power of two: 4.0 is two doublings.
// Zooming in asks for a place, zooming out keeps the centre.
void CVellaraView::OnZoomIn4() { ZoomWithTool(4.0, 2); }
void CVellaraView::OnZoomIn2() { ZoomWithTool(2.0, 1); }
void CVellaraView::OnZoomOut2() { ZoomAroundCentre(0.5, -1); }
void CVellaraView::OnZoomOut4() { ZoomAroundCentre(0.25, -2); }

void CVellaraView::OnRestorePrevZoom() {
  CVellaraDoc* doc = GetDocument();
  // The current zoom as a plain factor, whichever field holds it. A previous factor of 1.5 with
  // the exponent now at 1 gives the multiplier 1.5 / 2 = 0.75.
  const double f = doc->m_zoomFactor != 0 ? doc->m_zoomFactor
                                          : std::ldexp(1.0, static_cast<int>(std::clamp<LONG>(doc->m_nZoomExponent, -30, 30)));
  // Copied before ChangeZoom, so that the scroll below uses the old position whatever the call
  // does to the document.
  const POINT back = doc->m_prevScrollPosition;
  const CPoint o = DeviceOrigin();
  doc->ChangeZoom(doc->m_prevZoomFactor / f, static_cast<int>(doc->m_nPrevZoomExponent - doc->m_nZoomExponent), o.x, o.y);
  ScrollToDocPosition(back.x, back.y);
}

void CVellaraView::OnHomeView() {
  ZoomAroundCentre(0.0, static_cast<int>(-GetDocument()->m_nZoomExponent));
  // Overrides the centred position, leaving the drawing's top left at the window's corner where
  // the bars are enabled.
  ScrollToDocPosition(0, 0);
}

void CVellaraView::OnUpdateZoomIn4(CCmdUI* cmdUI) {
  const CVellaraDoc* doc = GetDocument();
  // Only the exponent is compared: with a maximum of 4 and the exponent at 3, doubling is offered
  // and four times is not.
  cmdUI->Enable(doc->m_nMaxZoomExponent >= doc->m_nZoomExponent + 2);
}
void CVellaraView::OnUpdateZoomIn2(CCmdUI* cmdUI) {
  const CVellaraDoc* doc = GetDocument();
  cmdUI->Enable(doc->m_nMaxZoomExponent >= doc->m_nZoomExponent + 1);
}
void CVellaraView::OnUpdateZoomOut2(CCmdUI* cmdUI) {
  cmdUI->Enable(GetDocument()->m_nZoomExponent - 1 >= CVellaraDoc::kMinZoomExponent);
}
void CVellaraView::OnUpdateZoomOut4(CCmdUI* cmdUI) {
  cmdUI->Enable(GetDocument()->m_nZoomExponent - 2 >= CVellaraDoc::kMinZoomExponent);
}
void CVellaraView::OnUpdateAlways(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }
void CVellaraView::OnZoomBoxClicked() { ShowZoomMenu(); }
