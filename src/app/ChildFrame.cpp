/*
 * Sets up the frame of the drawing windows and opens further frames on a document that already
 * exists. CChildFrame steps into window creation, sizing and title updates: styles are settled
 * before the window exists, the menu is dropped once it does, and a title update passes on to the
 * top-level frame. CViewTemplate owns the menu and accelerator table that Init loads, and
 * OpenFrame lends them to the frames it makes, so the template has to outlive those frames.
 */
#include "app/ChildFrame.h"

#include "document/VellaraDoc.h"
#include "platform/afx/CreateContext.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/win/Menu.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "view/VellaraView.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

namespace {

// The drawing a frame's active view shows, null for any other view.
CVellaraDoc* DrawingOf(CFrameWnd* frame) {
  CView* view = frame ? frame->GetActiveView() : nullptr;
  return view ? DYNAMIC_DOWNCAST(CVellaraDoc, view->GetDocument()) : nullptr;
}

}  // namespace

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.hMenu) ::DestroyMenu(cs.hMenu);
  cs.hMenu = nullptr;
  cs.style |= WS_VISIBLE | WS_MAXIMIZE;
  if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
  // Cleared after the base class has run, so the edge stays off even when that step sets it.
  cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  return TRUE;
}

int CChildFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  ::SetMenu(m_hWnd, nullptr);
  // The shared menu is the document template's, which destroys it: this frame only lets go.
  m_hMenuShared = nullptr;
  return 0;
}

void CChildFrame::OnGetMinMaxInfo(MINMAXINFO* mmi) {
  CMDIChildWnd::OnGetMinMaxInfo(mmi);
  // 304 by 104 is the client area; the borders and caption come on top, since the minimum track
  // size counts the whole window.
  CRect r(0, 0, kMinClientWidth, kMinClientHeight);
  ::AdjustWindowRectEx(&r, GetStyle(), TRUE, GetExStyle());
  mmi->ptMinTrackSize = POINT{r.Width(), r.Height()};
}

void CChildFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  if (CVellaraDoc* doc = DrawingOf(this)) {
    const CString title = doc->GetFrameTitleScale();
    CString current;
    GetWindowText(current);
    // Compared first, so that an unchanged title does not repaint the caption.
    if (current != title) SetWindowText(title);
    if (auto* view = DYNAMIC_DOWNCAST(CVellaraView, GetActiveView())) view->ShowTitleInPositionBox();
  } else {
    CMDIChildWnd::OnUpdateFrameTitle(addToTitle);
    return;  // the class library's step updates the main window's title itself
  }
  if (CFrameWnd* top = GetTopLevelFrame()) top->OnUpdateFrameTitle(addToTitle);
}

CViewTemplate::~CViewTemplate() {
  // A window destroyed with a menu attached takes the menu along, so the handle may already be
  // dead here.
  if (m_hMenu && ::IsMenu(m_hMenu)) ::DestroyMenu(m_hMenu);
  if (m_hAccel) ::DestroyAcceleratorTable(m_hAccel);
}

void CViewTemplate::Init(int resourceId) {
  m_nResourceId = resourceId;
  if (m_hMenu && ::IsMenu(m_hMenu)) ::DestroyMenu(m_hMenu);
  if (m_hAccel) ::DestroyAcceleratorTable(m_hAccel);
  m_hMenu = ::LoadMenu(AfxGetInstanceHandle(), MAKEINTRESOURCE(resourceId));
  m_hAccel = ::LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(resourceId));
}

BOOL CViewTemplate::OpenFrame(CDocument* doc, CRuntimeClass* viewClass, CRuntimeClass* frameClass, BOOL makeVisible,
                              CFrameWnd** frame) {
  if (!frameClass) return FALSE;
  CCreateContext context;
  context.m_pNewViewClass = viewClass;
  context.m_pCurrentDoc = doc;
  auto* made = dynamic_cast<CFrameWnd*>(frameClass->CreateObject());
  if (!made) return FALSE;
  CWnd* main = AfxGetMainWnd();
  if (!made->LoadFrame(static_cast<UINT>(m_nResourceId), WS_OVERLAPPEDWINDOW, main, &context)) {
    // A frame whose window came about deletes itself as it goes; one that never had a window
    // is this template's to delete.
    if (!made->m_hWnd) delete made;
    return FALSE;
  }
  // Only after LoadFrame: CChildFrame::OnCreate runs inside it and would clear m_hMenuShared
  // again.
  if (auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, made)) child->m_hMenuShared = m_hMenu;
  made->m_hAccelTable = m_hAccel;
  made->InitialUpdateFrame(doc, makeVisible);
  // InitialUpdateFrame sends the views their first update only when it shows the frame, so a
  // hidden one gets it here.
  if (!makeVisible) made->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  if (frame) *frame = made;
  return TRUE;
}
