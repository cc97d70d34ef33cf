// CView and CScrollView.

#include "platform/afx/View.h"

#include <algorithm>

#include "platform/afx/Document.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/PrintDialog.h"
#include "platform/afx/ScrollBar.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Cursor.h"
#include "platform/win/Metrics.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_MOUSEACTIVATE()
  ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
  // The document must forget the view here, or its view list would keep a pointer to a deleted
  // object.
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  // A class the caller has already chosen is kept; only an empty one gets the default with the
  // arrow cursor and window background.
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  // A view's border is a sunken edge.
  if (cs.style & WS_BORDER) {
    cs.style &= ~static_cast<LONG>(WS_BORDER);
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
  }
  return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // Whoever creates the window must pass a CCreateContext or null as the create parameter, because
  // the cast checks nothing. AddView ties the view to its document before the first update or
  // paint.
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  CFrameWnd* frame = GetParentFrame();
  // The frame drops its active view while the window still exists; PostNcDestroy deletes this
  // object soon after, and the frame would otherwise hold a dangling pointer.
  if (frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  CWnd::OnDestroy();
}

// The view must have been allocated with new, and nothing may touch it after this call.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
  // The paint context validates the update region when it goes; OnPrepareDC comes before OnDraw so
  // that a scrolled view draws with its origin already moved.
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
  // A view that does not say how many pages it has prints one.
  if (info) info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}
void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }
// Returning FALSE makes OnFilePrint stop at once, so a view prints only if it overrides this,
// typically by calling DoPreparePrinting.
BOOL CView::OnPreparePrinting(CPrintInfo*) { return FALSE; }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
BOOL CView::OnScroll(UINT, UINT, BOOL) { return FALSE; }
BOOL CView::OnScrollBy(CSize, BOOL) { return FALSE; }

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

void CView::OnUpdate(CView* sender, LPARAM, CObject*) {
  // The view that made the change is taken to be up to date already. The first update passes a
  // null sender, so it repaints every time.
  if (sender != this) Invalidate(TRUE);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view's own handlers come first; the document sees only the commands that they leave.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument ? m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

void CView::OnActivateView(BOOL activate, CView* activateView, CView*) {
  // The view takes the focus when its frame is the one the user works in.
  if (activate && activateView == this) {
    // The focus moves only inside the active top-level window, so activating a view from code does
    // not pull the keyboard away from another window.
    CWnd* top = GetTopLevelParent();
    if (top && top->m_hWnd == ::GetActiveWindow() && ::GetFocus() != m_hWnd) SetFocus();
  }
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

int CView::OnMouseActivate(CWnd* desktopWnd, UINT hitTest, UINT message) {
  int result = CWnd::OnMouseActivate(desktopWnd, hitTest, message);
  // A refusal to activate is passed on before the frame's active view or the focus is touched.
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  if (CFrameWnd* frame = GetParentFrame()) {
    // A click on an inactive view makes it the active one; a click on the active view only brings
    // back a focus that went elsewhere.
    if (frame->GetActiveView() != this) frame->SetActiveView(this);
    else if (::GetFocus() != m_hWnd) SetFocus();
  }
  return result;
}

// ---------------------------------------------------------------------------------------

const SIZE CScrollView::sizeDefault = {0, 0};

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CScrollView::CScrollView() = default;

void CScrollView::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line) {
  m_nMapMode = mapMode;
  m_totalLog = total;
  m_totalDev = total;  // MM_TEXT: logical units are pixels
  m_pageDev = page;
  m_lineDev = line;
  // A size left at zero is derived: a page is a tenth of the total and a line a tenth of a page. A
  // total height of 1000 gives pages of 100 and lines of 10. The page must be settled before the
  // line.
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
  if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
  // The sizes may be set before the window exists; the first OnSize then sets up the bars.
  if (m_hWnd) {
    UpdateBars();
    Invalidate(TRUE);
  }
}

CPoint CScrollView::GetDeviceScrollPosition() const {
  return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const { return GetDeviceScrollPosition(); }

void CScrollView::GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const {
  mapMode = m_nMapMode;
  total = m_totalDev;
  page = m_pageDev;
  line = m_lineDev;
}

void CScrollView::ScrollToPosition(POINT position) {
  CPoint now = GetDeviceScrollPosition();
  int maxX = std::max(0, static_cast<int>(GetScrollLimit(SB_HORZ)));
  int maxY = std::max(0, static_cast<int>(GetScrollLimit(SB_VERT)));
  // A direction without a bar is held at 0, and the other is clamped to the range its bar allows.
  int x = (GetStyle() & WS_HSCROLL) ? std::clamp<int>(position.x, 0, maxX) : 0;
  int y = (GetStyle() & WS_VSCROLL) ? std::clamp<int>(position.y, 0, maxY) : 0;
  SetScrollPos(SB_HORZ, x);
  SetScrollPos(SB_VERT, y);
  // The contents move opposite to the position: going from 30 to 50 shifts the pixels by -20.
  ScrollWindow(now.x - x, now.y - y);
}

void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  CView::OnPrepareDC(dc, info);
  // Only the screen is shifted by the scroll position; a printed page keeps the origin the print
  // code gives it.
  if (dc && !dc->IsPrinting()) {
    CPoint pos = GetDeviceScrollPosition();
    dc->SetViewportOrg(-pos.x, -pos.y);
  }
}

void CScrollView::UpdateBars() {
  CRect client;
  GetClientRect(&client);
  // The bars take room from the client area: decide with the room both would leave.
  int width = client.Width() + ((GetStyle() & WS_VSCROLL) ? ui::metrics::kScrollBar : 0);
  int height = client.Height() + ((GetStyle() & WS_HSCROLL) ? ui::metrics::kScrollBar : 0);
  bool needH = m_totalDev.cx > width, needV = m_totalDev.cy > height;
  // One bar can make the other necessary. With 16-pixel bars, a 250 by 90 area in a 200 by 100
  // window needs the horizontal bar, which leaves 84 of height, so 90 now needs the vertical bar
  // too.
  if (needH && !needV) needV = m_totalDev.cy > height - ui::metrics::kScrollBar;
  if (needV && !needH) needH = m_totalDev.cx > width - ui::metrics::kScrollBar;
  int viewW = width - (needV ? ui::metrics::kScrollBar : 0), viewH = height - (needH ? ui::metrics::kScrollBar : 0);
  // SIF_POS is left out, so the bars are not asked to go to a new position.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE | SIF_RANGE, 0, 0, 0, 0, 0};
  // The range is inclusive, hence the -1: a total of 250 with 184 visible gives 0 to 249 and a
  // last position of 249 - 184 + 1 = 66. An empty range hides the bar.
  info.nMax = needH ? m_totalDev.cx - 1 : 0;
  info.nPage = needH ? static_cast<UINT>(std::max(0, viewW)) : 0;
  SetScrollInfo(SB_HORZ, &info);
  info.nMax = needV ? m_totalDev.cy - 1 : 0;
  info.nPage = needV ? static_cast<UINT>(std::max(0, viewH)) : 0;
  SetScrollInfo(SB_VERT, &info);
}

void CScrollView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // The mode is 0 until SetScrollSizes has run, and until then there are no sizes to work out bars
  // from.
  if (m_nMapMode) UpdateBars();
}

void CScrollView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (bar) return;  // a scroll-bar control of a child, not the view's own bar
  // Both bars' codes travel in one word; 0xFF in the other byte matches no case in OnScroll, so
  // that direction stays where it is.
  OnScroll(MAKEWORD(static_cast<BYTE>(code), 0xFF), pos);
}

void CScrollView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (bar) return;
  OnScroll(MAKEWORD(0xFF, static_cast<BYTE>(code)), pos);
}

BOOL CScrollView::OnMouseWheel(UINT, short delta, CPoint) {
  if (!(GetStyle() & WS_VSCROLL)) return FALSE;
  // Turning the wheel away from the user gives a positive delta and scrolls up: 120 becomes -1
  // notch, or -3 lines.
  int lines = -delta / WHEEL_DELTA * 3;
  return OnScrollBy(CSize(0, lines * m_lineDev.cy), TRUE);
}

BOOL CScrollView::OnScroll(UINT scrollCode, UINT pos, BOOL doScroll) {
  CPoint now = GetDeviceScrollPosition();
  // The position one bar's code asks for: the low byte is the horizontal bar's, the high the vertical's.
  auto target = [&](BYTE code, int bar, int at, int line, int page) {
    SCROLLINFO info{};
    switch (code) {
      case SB_TOP: return 0;
      // Clamped later by OnScrollBy. Positions are not negative, so subtracting the current one
      // here and adding it back there cannot overflow.
      case SB_BOTTOM: return INT32_MAX;
      case SB_LINEUP: return at - line;
      case SB_LINEDOWN: return at + line;
      case SB_PAGEUP: return at - page;
      case SB_PAGEDOWN: return at + page;
      case SB_THUMBTRACK:
      // The bar's own track position is preferred, because the one in the scroll message has only
      // 16 bits; pos is the fallback when the bar cannot be asked.
      case SB_THUMBPOSITION: return GetScrollInfo(bar, &info, SIF_TRACKPOS) ? info.nTrackPos : static_cast<int>(pos);
      default: return at;
    }
  };
  int x = target(LOBYTE(scrollCode), SB_HORZ, now.x, m_lineDev.cx, m_pageDev.cx);
  int y = target(HIBYTE(scrollCode), SB_VERT, now.y, m_lineDev.cy, m_pageDev.cy);
  return OnScrollBy(CSize(x - now.x, y - now.y), doScroll);
}

BOOL CScrollView::OnScrollBy(CSize size, BOOL doScroll) {
  CPoint now = GetDeviceScrollPosition();
  int maxX = (GetStyle() & WS_HSCROLL) ? std::max(0, GetScrollLimit(SB_HORZ)) : 0;
  int maxY = (GetStyle() & WS_VSCROLL) ? std::max(0, GetScrollLimit(SB_VERT)) : 0;
  int x = std::clamp<int>(now.x + size.cx, 0, maxX);
  int y = std::clamp<int>(now.y + size.cy, 0, maxY);
  // FALSE means that the edge is already reached. With doScroll false the caller only learns
  // whether a scroll would move anything.
  if (x == now.x && y == now.y) return FALSE;
  if (doScroll) {
    SetScrollPos(SB_HORZ, x);
    SetScrollPos(SB_VERT, y);
    ScrollWindow(now.x - x, now.y - y);
  }
  return TRUE;
}

void CScrollView::ResizeParentToFit(BOOL shrinkOnly) {
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return;
  CRect client;
  GetClientRect(&client);
  CRect frameRect;
  frame->GetWindowRect(&frameRect);
  // The missing or spare client room is added to the frame's outer size, so the frame's borders
  // need no separate sum. A total width of 400 in a client width of 600 gives -200.
  int dx = m_totalDev.cx - client.Width(), dy = m_totalDev.cy - client.Height();
  if (shrinkOnly) {
    // Shrinking only drops any growth, so a direction that is too small already is left alone.
    dx = std::min(dx, 0);
    dy = std::min(dy, 0);
  }
  if (!dx && !dy) return;
  frame->SetWindowPos(nullptr, 0, 0, frameRect.Width() + dx, frameRect.Height() + dy,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
