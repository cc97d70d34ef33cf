/*
 * Keeps a symbol library's window in shape as an MDI child: it drops the menu and the sunken edge
 * before creation, holds a least size while the user drags the border, and passes the focus on to
 * the active view. Each handler calls its base class as well, and for sizing and focus the base
 * goes first, so that the values and the focus set here are the ones that last.
 */
#include "libraries/symbols/SymbolFrame.h"

#include "platform/afx/View.h"
#include "platform/win/Menu.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

IMPLEMENT_DYNCREATE(CSymbolFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CSymbolFrame, CMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_GETMINMAXINFO()
  ON_WM_SETFOCUS()
  ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CSymbolFrame::CSymbolFrame() = default;

BOOL CSymbolFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.hMenu) {
    ::DestroyMenu(cs.hMenu);
    // Cleared so that the creation that follows does not use the destroyed menu.
    cs.hMenu = nullptr;
  }
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  return CMDIChildWnd::PreCreateWindow(cs);
}

int CSymbolFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIChildWnd::OnCreate(cs) == -1) return -1;
  // The template's menu stays the template's: the main window shows its default one.
  m_hMenuShared = nullptr;
  return 0;
}

void CSymbolFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
  CMDIChildWnd::OnGetMinMaxInfo(info);
  // The limits are for the client area, while Windows expects the size of the whole window, so
  // borders and caption are added.
  CRect frame(0, 0, kMinClientWidth, kMinClientHeight);
  ::AdjustWindowRectEx(&frame, GetStyle(), TRUE, GetExStyle());
  info->ptMinTrackSize.x = frame.Width();
  info->ptMinTrackSize.y = frame.Height();
}

void CSymbolFrame::OnSetFocus(CWnd* old) {
  CMDIChildWnd::OnSetFocus(old);
  if (CView* view = GetActiveView()) view->SetFocus();
}

void CSymbolFrame::OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd) {
  CMDIChildWnd::OnMDIActivate(activate, activateWnd, deactivateWnd);
  if (activate)
    if (CView* view = GetActiveView()) view->SetFocus();
}
