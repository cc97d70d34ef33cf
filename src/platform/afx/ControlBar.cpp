// Control bars and the layout of a frame's bars (RepositionBars).

#include "platform/afx/ControlBar.h"

#include <QPainter>

#include "platform/afx/FrameWnd.h"
#include "platform/afx/MiniFrameWnd.h"
#include "platform/afx/PaintDC.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Cursor.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

void CWnd::RepositionBars(UINT idFirst, UINT idLast, UINT idLeftOver, UINT flags, LPRECT rectParam, LPCRECT rectClient,
                          BOOL stretch) {
  AFX_SIZEPARENTPARAMS layout{};
  layout.bStretch = stretch;
  CRect client;
  if (rectClient)
    client = *rectClient;
  else
    GetClientRect(&client);
  layout.rect = client;
  CWnd* leftOver = nullptr;
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
    if (id == idLeftOver) {
      leftOver = CWnd::FromHandle(child);
      continue;
    }
    if (id < idFirst || id > idLast) continue;
    if (flags & reposQuery) {
      // Asking only: the bars report their room without moving.
      AFX_SIZEPARENTPARAMS query = layout;
      query.hDWP = nullptr;
      ::SendMessage(child, WM_SIZEPARENT, 1, reinterpret_cast<LPARAM>(&query));
      layout.rect = query.rect;
      layout.sizeTotal = query.sizeTotal;
    } else {
      layout.hDWP = reinterpret_cast<void*>(1);
      ::SendMessage(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
  }
  CRect rest(layout.rect);
  if ((flags & reposExtra) && rectParam) {
    rest.left += rectParam->left;
    rest.top += rectParam->top;
    rest.right -= rectParam->right;
    rest.bottom -= rectParam->bottom;
  }
  if (flags & reposQuery) {
    if (rectParam) {
      if (stretch)
        *rectParam = rest;
      else
        *rectParam = CRect(0, 0, layout.sizeTotal.cx + rest.Width(), layout.sizeTotal.cy + rest.Height());
    }
    return;
  }
  if (leftOver && !(flags & reposNoPosLeftOver)) {
    if (rest.right < rest.left) rest.right = rest.left;
    if (rest.bottom < rest.top) rest.bottom = rest.top;
    CRect now;
    leftOver->GetWindowRect(&now);
    ScreenToClient(&now);
    if (now != rest) leftOver->SetWindowPos(nullptr, rest.left, rest.top, rest.Width(), rest.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
  if (m_pDockSite)
    if (POSITION pos = m_pDockSite->m_listControlBars.Find(this)) m_pDockSite->m_listControlBars.RemoveAt(pos);
}

BOOL CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id, DWORD barStyle) {
  m_dwStyle = barStyle & CBRS_ALL;
  CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, parent);
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // Bar styles share bits with window styles: only the window's own go to the window.
  DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD | WS_CLIPSIBLINGS;
  if (!CWnd::CreateEx(0, cls, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id)) return FALSE;
  SetOwner(parent);
  if (frame) {
    m_pDockSite = frame;
    if (!frame->m_listControlBars.Find(this)) frame->m_listControlBars.AddTail(this);
    frame->DelayRecalcLayout();
  }
  return TRUE;
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  CSize size;
  CWnd* parent = GetParent();
  if (stretch && parent) {
    CRect r;
    parent->GetClientRect(&r);
    if (horz)
      size.cx = r.Width();
    else
      size.cy = r.Height();
  }
  if (horz)
    size.cy = m_cyTopBorder + m_cyBottomBorder + ((m_dwStyle & CBRS_BORDER_TOP) ? 1 : 0) +
              ((m_dwStyle & CBRS_BORDER_BOTTOM) ? 1 : 0);
  else
    size.cx = m_cxLeftBorder + m_cxRightBorder + ((m_dwStyle & CBRS_BORDER_LEFT) ? 1 : 0) +
              ((m_dwStyle & CBRS_BORDER_RIGHT) ? 1 : 0);
  return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD mode) {
  return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {}

void CControlBar::SetBarStyle(DWORD style) {
  DWORD old = m_dwStyle;
  m_dwStyle = style & CBRS_ALL;
  if (old != m_dwStyle) OnBarStyleChange(old, m_dwStyle);
}

void CControlBar::SetBorders(int left, int top, int right, int bottom) {
  m_cxLeftBorder = left;
  m_cyTopBorder = top;
  m_cxRightBorder = right;
  m_cyBottomBorder = bottom;
}

void CControlBar::EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY; }

BOOL CControlBar::IsFloating() const { return DYNAMIC_DOWNCAST(CMiniDockFrameWnd, GetParent()) != nullptr; }

BOOL CControlBar::IsVisible() const {
  if (!(GetStyle() & WS_VISIBLE)) return FALSE;
  if (IsFloating()) return (GetParent()->GetStyle() & WS_VISIBLE) != 0;
  return TRUE;
}

CFrameWnd* CControlBar::GetDockingFrame() const {
  if (IsFloating()) return DYNAMIC_DOWNCAST(CFrameWnd, GetParent());
  return m_pDockSite ? m_pDockSite : GetParentFrame();
}

void CControlBar::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

void CControlBar::OnDestroy() {
  if (m_pDockSite)
    if (POSITION pos = m_pDockSite->m_listControlBars.Find(this)) m_pDockSite->m_listControlBars.RemoveAt(pos);
  CWnd::OnDestroy();
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  if (!layout || !(GetStyle() & WS_VISIBLE) || IsFloating()) return 0;
  DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  if (!align) return 0;
  bool horz = (align & CBRS_ORIENT_HORZ) != 0;
  CSize size = CalcFixedLayout(layout->bStretch, horz);
  CRect area(layout->rect);
  CRect place = area;
  if (align & CBRS_ALIGN_TOP) {
    place.bottom = place.top + size.cy;
    layout->rect.top += size.cy;
  } else if (align & CBRS_ALIGN_BOTTOM) {
    place.top = place.bottom - size.cy;
    layout->rect.bottom -= size.cy;
  } else if (align & CBRS_ALIGN_LEFT) {
    place.right = place.left + size.cx;
    layout->rect.left += size.cx;
  } else {
    place.left = place.right - size.cx;
    layout->rect.right -= size.cx;
  }
  if (horz && !layout->bStretch) place.right = place.left + size.cx;
  if (!horz && !layout->bStretch) place.bottom = place.top + size.cy;
  if (horz)
    layout->sizeTotal.cy += size.cy;
  else
    layout->sizeTotal.cx += size.cx;
  if (layout->hDWP) SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  CFrameWnd* target = DYNAMIC_DOWNCAST(CFrameWnd, GetOwner());
  if (!target) target = GetParentFrame();
  if (target) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
  return 0;
}

BOOL CControlBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CControlBar::OnPaint() {
  CPaintDC dc(this);
  DoPaint(&dc);
}

void CControlBar::DoPaint(CDC* dc) {
  CRect r;
  GetClientRect(&r);
  dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
  COLORREF line = ::GetSysColor(COLOR_BTNSHADOW);
  if (m_dwStyle & CBRS_BORDER_TOP) dc->FillSolidRect(r.left, r.top, r.Width(), 1, line);
  if (m_dwStyle & CBRS_BORDER_BOTTOM) dc->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, line);
  if (m_dwStyle & CBRS_BORDER_LEFT) dc->FillSolidRect(r.left, r.top, 1, r.Height(), line);
  if (m_dwStyle & CBRS_BORDER_RIGHT) dc->FillSolidRect(r.right - 1, r.top, 1, r.Height(), line);
}
