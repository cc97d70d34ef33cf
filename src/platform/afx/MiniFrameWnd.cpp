// Small frames and the floating frames of control bars.

#include "platform/afx/MiniFrameWnd.h"

#include "platform/afx/ControlBar.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Cursor.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CMiniFrameWnd::CMiniFrameWnd() = default;

BOOL CMiniFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  cs.dwExStyle |= WS_EX_TOOLWINDOW;
  // The mini-frame bits are this class's own, not the window's.
  cs.style &= ~static_cast<LONG>(MFS_SYNCACTIVE | MFS_4THICKFRAME | MFS_THICKFRAME | MFS_MOVEFRAME | MFS_BLOCKSYSMENU);
  return TRUE;
}

BOOL CMiniFrameWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, className, title, style, rect, parent, id);
}

BOOL CMiniFrameWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent,
                             UINT id) {
  m_strTitle = title ? title : "";
  return CWnd::CreateEx(exStyle, className, title, style | WS_POPUP, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

CMiniDockFrameWnd::CMiniDockFrameWnd() = default;

BOOL CMiniDockFrameWnd::Create(CWnd* parent, DWORD) {
  return CMiniFrameWnd::CreateEx(0, nullptr, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_SYNCACTIVE,
                                 CRect(0, 0, 100, 60), parent);
}

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
  if (!m_pBar || !m_pBar->m_hWnd || !m_hWnd) return;
  CSize size = m_pBar->CalcFixedLayout(FALSE, (m_pBar->m_dwStyle & CBRS_ORIENT_HORZ) != 0);
  CRect r(0, 0, size.cx, size.cy);
  ::AdjustWindowRectEx(&r, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, r.Width(), r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_pBar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  CString title;
  m_pBar->GetWindowText(title);
  SetWindowText(title);
}

void CMiniDockFrameWnd::OnClose() {
  if (m_pBar && m_pBar->m_pDockSite) {
    m_pBar->m_pDockSite->ShowControlBar(m_pBar, FALSE, FALSE);
    return;
  }
  ShowWindow(SW_HIDE);
}
