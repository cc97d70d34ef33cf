// CMDIChildWnd.

#include "platform/afx/MDIChildWnd.h"

#include "platform/afx/AfxInternal.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/Document.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/Menu.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_MDIACTIVATE()
  ON_WM_MOUSEACTIVATE()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD | WS_CLIPSIBLINGS;
  cs.dwExStyle |= WS_EX_MDICHILD;
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                          CCreateContext* context) {
  CMDIFrameWnd* frame = parent ? parent : DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
  if (!frame || !frame->m_hWndMDIClient) return FALSE;
  m_strTitle = title ? title : "";
  BOOL maximized = FALSE;
  frame->MDIGetActive(&maximized);
  // A new visible child joins the maximised state; a hidden one joins it when it is shown
  // (ActivateFrame), since maximising would show it now.
  if (maximized && (style & WS_VISIBLE)) style |= WS_MAXIMIZE;
  const afx::FramePlacement at = afx::PlacementOf(rect);
  if (!CreateEx(0, className, title, style | WS_CHILD, at.x, at.y, at.width, at.height, frame->m_hWndMDIClient, nullptr,
                context))
    return FALSE;
  if (GetStyle() & WS_VISIBLE) MDIActivate();
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = idResource;
  CString title = afx::FrameTitle(idResource);
  if (context && context->m_pNewDocTemplate)
    if (auto* multi = DYNAMIC_DOWNCAST(CMultiDocTemplate, context->m_pNewDocTemplate)) {
      m_hMenuShared = multi->m_hMenuShared;
      m_hAccelTable = multi->m_hAccelTable;
    }
  if (!Create(nullptr, title, style, rectDefault, DYNAMIC_DOWNCAST(CMDIFrameWnd, parent), context)) return FALSE;
  if (!context) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  CWnd* client = GetParent();
  return client ? DYNAMIC_DOWNCAST(CMDIFrameWnd, client->GetParent()) : nullptr;
}

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }

void CMDIChildWnd::MDIActivate() {
  if (CWnd* client = GetParent()) ::SendMessage(client->m_hWnd, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize() {
  if (CWnd* client = GetParent()) ::SendMessage(client->m_hWnd, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore() {
  if (CWnd* client = GetParent()) ::SendMessage(client->m_hWnd, WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  CMDIFrameWnd* frame = GetMDIFrame();
  BOOL maximized = FALSE;
  if (frame) frame->MDIGetActive(&maximized);
  if (nCmdShow == -1) {
    if (!IsWindowVisible())
      nCmdShow = maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    else if (IsIconic())
      nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  MDIActivate();
  if (frame && !(frame->GetStyle() & WS_VISIBLE)) frame->ActivateFrame();
}

BOOL CMDIChildWnd::DestroyWindow() { return CFrameWnd::DestroyWindow(); }

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (GetStyle() & FWS_ADDTOTITLE) {
    CDocument* doc = GetActiveDocument();
    if (addToTitle && doc) {
      CString text = doc->GetTitle();
      if (m_nWindow > 0) text.AppendFormat(":%d", m_nWindow);
      SetWindowText(text);
    } else {
      SetWindowText(m_strTitle);
    }
  }
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(addToTitle);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* msg) {
  // A child's accelerators send their commands to the main frame, which routes them back
  // through the active child.
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
    HACCEL accel = GetDefaultAccelerator();
    CMDIFrameWnd* frame = GetMDIFrame();
    if (accel && frame && ::TranslateAccelerator(frame->m_hWnd, accel, msg)) return TRUE;
  }
  return FALSE;
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*) {
  CMDIFrameWnd* frame = GetMDIFrame();
  CView* view = GetActiveView();
  if (view) view->OnActivateView(activate, view, view);
  if (frame && frame->m_hWndMDIClient) {
    if (activate)
      ::SendMessage(frame->m_hWndMDIClient, WM_MDISETMENU,
                    reinterpret_cast<WPARAM>(m_hMenuShared ? m_hMenuShared : frame->m_hMenuDefault), 0);
    frame->OnUpdateFrameTitle(TRUE);
  }
}

int CMDIChildWnd::OnMouseActivate(CWnd* desktopWnd, UINT hitTest, UINT message) {
  int result = CFrameWnd::OnMouseActivate(desktopWnd, hitTest, message);
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  CMDIFrameWnd* frame = GetMDIFrame();
  if (frame && frame->MDIGetActive() != this) MDIActivate();
  return result;
}

void CMDIChildWnd::OnSize(UINT type, int cx, int cy) {
  CFrameWnd::OnSize(type, cx, cy);
  // Maximising joins the child's title to the frame's.
  if (CMDIFrameWnd* frame = GetMDIFrame(); frame && frame->MDIGetActive() == this) frame->OnUpdateFrameTitle(TRUE);
}
