// CFrameWnd: creation from resources, command routing, accelerators, layout, titles and
// idle updates.

#include "platform/afx/FrameWnd.h"

#include "platform/afx/AfxInternal.h"
#include "platform/afx/ControlBar.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/Document.h"
#include "platform/afx/Menu.h"
#include "platform/afx/MiniFrameWnd.h"
#include "platform/afx/PreviewView.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// The status bar and toolbar commands share one pair of handlers because the command id doubles as
// the bar's control id, which GetControlBar searches for.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_ACTIVATE()
  ON_WM_INITMENUPOPUP()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

// ---------------------------------------------------------------------------------------
// The frames of windows

CFrameWnd* CWnd::GetParentFrame() const {
  for (CWnd* parent = GetParent(); parent; parent = parent->GetParent())
    if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, parent)) return frame;
  return nullptr;
}

// Starts with this window if it is itself a frame, otherwise with its nearest parent frame, then
// climbs until a frame has no frame above it. Null when there is no frame on the way up.
CFrameWnd* CWnd::GetTopLevelFrame() const {
  CFrameWnd* top = DYNAMIC_DOWNCAST(CFrameWnd, const_cast<CWnd*>(this));
  if (!top) top = GetParentFrame();
  while (top) {
    CFrameWnd* next = top->GetParentFrame();
    if (!next) break;
    top = next;
  }
  return top;
}

// ---------------------------------------------------------------------------------------
// Creation

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  // Adding the document to the title also puts it first, so UpdateFrameTitleForDocument takes its
  // prefix branch.
  if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCTSTR menuName,
                       DWORD exStyle, CCreateContext* context) {
  HMENU menu = menuName ? ::LoadMenu(AfxGetInstanceHandle(), menuName) : nullptr;
  m_strTitle = title ? title : "";
  const afx::FramePlacement at = afx::PlacementOf(rect);
  if (!CreateEx(exStyle, className, title, style, at.x, at.y, at.width, at.height, parent ? parent->m_hWnd : nullptr,
                menu, context)) {
    if (menu) ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

namespace afx {

// The default rectangle is a marker and must not go through the subtraction below, which would
// turn it into a meaningless size. An ordinary one such as (10, 20, 110, 70) becomes x 10, y 20,
// width 100, height 50.
FramePlacement PlacementOf(const RECT& rect) {
  if (CRect(rect) == CFrameWnd::rectDefault) return FramePlacement{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
  return FramePlacement{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Keeps the part of the resource string before the first newline: "Editor\nUntitled" gives
// "Editor". A string without a newline is taken whole, and a missing one gives an empty title.
CString FrameTitle(UINT idResource) {
  CString strings = AfxFindString(idResource) ? AfxFindString(idResource) : "";
  int newline = strings.Find('\n');
  return newline < 0 ? strings : strings.Left(newline);
}

}  // namespace afx

BOOL CFrameWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = idResource;
  CString title = afx::FrameTitle(idResource);
  HMENU menu = ::LoadMenu(AfxGetInstanceHandle(), MAKEINTRESOURCE(idResource));
  // Set before the window is created, because OnCreate and whatever it calls run inside CreateEx
  // and may already need the title.
  m_strTitle = title;
  if (!CreateEx(0, nullptr, title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                parent ? parent->m_hWnd : nullptr, menu, context)) {
    // A window that got as far as owning the menu takes it along when destroyed, so the handle is
    // tested before it is freed here.
    if (menu && ::IsMenu(menu)) ::DestroyMenu(menu);
    return FALSE;
  }
  m_hMenuDefault = ::GetMenu(m_hWnd);
  // A table loaded beforehand is kept.
  if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(idResource));
  // With a creation context the initial update is left for later, as InitialUpdateFrame sends the
  // same message once the view is in place.
  if (!context) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

// Runs inside CreateEx; returning -1 makes the creation fail. The context passed to Create or
// LoadFrame arrives here as lpCreateParams.
int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  if (!OnCreateClient(cs, static_cast<CCreateContext*>(cs->lpCreateParams))) return -1;
  // Posted rather than sent, so the idle prompt is set once messages are being pumped. By then a
  // derived class has had time to create its status bar, without which OnSetMessageString has
  // nowhere to write.
  PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  RecalcLayout();
  return 0;
}

// Without a context or a view class the frame is created empty, and that counts as success.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  if (context && context->m_pNewViewClass) return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  if (!context || !context->m_pNewViewClass) return nullptr;
  auto* view = dynamic_cast<CWnd*>(context->m_pNewViewClass->CreateObject());
  if (!view) return nullptr;
  // The view draws a border of its own when the frame has no client edge, so there is one edge and
  // not two. Its rectangle can be empty because RecalcLayout sizes the pane afterwards.
  DWORD style = WS_CHILD | WS_VISIBLE | ((GetExStyle() & WS_EX_CLIENTEDGE) ? 0 : WS_BORDER);
  // A view that fails to be created has deleted itself.
  if (!view->Create(nullptr, nullptr, style, CRect(0, 0, 0, 0), this, id, context)) return nullptr;
  return view;
}

BOOL CFrameWnd::DestroyWindow() { return CWnd::DestroyWindow(); }

void CFrameWnd::OnDestroy() {
  // Bars that float belong to this frame: their frames go first.
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    // Clears the bar's pointer back to this frame, which would dangle if the bar outlived it.
    if (bar->m_pDockSite == this) bar->m_pDockSite = nullptr;
  }
  CWnd::OnDestroy();
}

// The frame must therefore be allocated with new, and nothing may touch it after its window is
// gone.
void CFrameWnd::PostNcDestroy() { delete this; }

// Each question asked here can refuse the close by returning early, so the frame stays intact
// until they have been answered.
void CFrameWnd::OnClose() {
  // A preview holding the frame ends instead.
  if (m_lpfnCloseProc && !m_lpfnCloseProc(this)) return;
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    if (!doc && !app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
  }
  // The last frame of a document closes the document (which destroys the frame).
  if (doc && doc->m_bAutoDelete) {
    // Looks at the frame that holds each view, not at the number of views: two views side by side
    // in this frame still make it the document's last one.
    bool otherFrame = false;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (doc->GetNextView(pos)->GetParentFrame() != this) otherFrame = true;
    if (!otherFrame) {
      doc->OnCloseDocument();
      return;
    }
    // Other frames still show the document, so it is told that this one is leaving and stays open.
    doc->PreCloseFrame(this);
  }
  DestroyWindow();
}

// ---------------------------------------------------------------------------------------
// Views, documents, activation

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

// Switches the active view, telling the old one before the new one. Choosing the view that is
// already active does nothing.
void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = m_pViewActive;
  if (view == old) return;
  // Stored before the notifications, so a handler that calls GetActiveView sees the new view.
  m_pViewActive = view;
  // The old view's window may already be gone, in which case it is not told.
  if (notify && old && ::IsWindow(old->m_hWnd)) old->OnActivateView(FALSE, view, old);
  if (notify && view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

// A value of -1 means show the frame as it needs: a hidden one normally, a minimized one restored.
// A visible frame keeps -1 and ShowWindow is skipped, so a maximized frame stays maximized.
void CFrameWnd::ActivateFrame(int nCmdShow) {
  if (nCmdShow == -1) {
    if (!IsWindowVisible())
      nCmdShow = SW_SHOWNORMAL;
    else if (IsIconic())
      nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  // Child frames are left out, as only a top-level window can take the foreground.
  if (!(GetStyle() & WS_CHILD)) {
    ::SetForegroundWindow(m_hWnd);
    ::BringWindowToTop(m_hWnd);
  }
}

// Completes a frame after its view and document exist: picks an active view, sends the initial
// update, shows the frame and then sets the title.
void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
  CView* view = nullptr;
  if (!GetActiveView()) {
    view = DYNAMIC_DOWNCAST(CView, GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    // Set quietly, because the view has not had its initial update yet; its activation call
    // follows below, after the frame is shown. If the frame already had an active view, the local
    // pointer stays null and those later calls are skipped.
    if (view) SetActiveView(view, FALSE);
  }
  if (makeVisible) {
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (view) view->OnActivateFrame(WA_INACTIVE, this);
    int nCmdShow = -1;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
      nCmdShow = app->m_nCmdShow;
      app->m_nCmdShow = -1;  // only the first time
    }
    ActivateFrame(nCmdShow);
    // The view is passed as both new and old, since no other view loses the activation.
    if (view) view->OnActivateView(TRUE, view, view);
  }
  if (doc) doc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

// The frame does not keep the keyboard focus but hands it to the active view, so typing goes
// there.
void CFrameWnd::OnSetFocus(CWnd* oldWnd) {
  if (m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd))
    m_pViewActive->SetFocus();
  else
    CWnd::OnSetFocus(oldWnd);
}

void CFrameWnd::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CWnd::OnActivate(state, other, minimized);
  CView* view = GetActiveView();
  if (view) view->OnActivateFrame(state, this);
  // The view hears of every change of activation above, but takes the focus only when the frame
  // becomes active and is not minimized.
  if (state != WA_INACTIVE && !minimized && view && ::IsWindow(view->m_hWnd)) view->SetFocus();
}

// ---------------------------------------------------------------------------------------
// Titles

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  // Frames without this style keep whatever title they were given.
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  if (addToTitle && doc)
    UpdateFrameTitleForDocument(doc->GetTitle());
  else
    UpdateFrameTitleForDocument(nullptr);
}

// For document "Notes", window number 2 and frame title "Editor" the result is "Notes:2 - Editor"
// with the prefix style and "Editor - Notes:2" without it. With no document name the frame title
// stands alone, and an empty frame title leaves out the dash.
void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR docName) {
  CString title;
  if (docName && *docName) {
    CString doc(docName);
    if (m_nWindow > 0) doc.AppendFormat(":%d", m_nWindow);
    if (GetStyle() & FWS_PREFIXTITLE) {
      title = doc;
      if (!m_strTitle.IsEmpty()) title += " - " + m_strTitle;
    } else {
      title = m_strTitle;
      if (!title.IsEmpty()) title += " - ";
      title += doc;
    }
  } else {
    title = m_strTitle;
  }
  SetWindowText(title);
}

// ---------------------------------------------------------------------------------------
// Routing and accelerators

HACCEL CFrameWnd::GetDefaultAccelerator() {
  // The frame's own table wins; the one of the active document's template is a fallback for frames
  // that loaded none.
  if (m_hAccelTable) return m_hAccelTable;
  if (CDocument* doc = GetActiveDocument())
    if (auto* multi = DYNAMIC_DOWNCAST(CMultiDocTemplate, doc->GetDocTemplate())) return multi->m_hAccelTable;
  return nullptr;
}

// Keyboard messages are tried as accelerators first. The frame's window is the target, so a match
// arrives there as a command and takes the route through OnCmdMsg. A translated message returns
// TRUE and must not be dispatched again.
BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
    HACCEL accel = GetDefaultAccelerator();
    if (accel && ::TranslateAccelerator(m_hWnd, accel, msg)) return TRUE;
  }
  return CWnd::PreTranslateMessage(msg);
}

// Stops at the first taker. The parent frame is asked through CWnd::OnCmdMsg by name, because its
// own override would begin with its active view again and go on to the application, which has its
// turn last.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view (which asks its document) first, then the frame itself.
  CView* view = GetActiveView();
  if (view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // A child frame's commands reach the main frame's own handlers before the application.
  if (GetStyle() & WS_CHILD)
    if (CFrameWnd* parent = GetParentFrame(); parent && parent->CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
      return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Brings the items up to date just before the menu drops down, by sending each command through the
// routing as an update request. The system menu is left alone.
void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
  if (sysMenu || !popup) return;
  CCmdUIBatch batch;
  CCmdUI state;
  state.m_pMenu = popup;
  state.m_nIndexMax = popup->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;  // separator
    if (state.m_nID == static_cast<UINT>(-1)) {
      // A pop-up item takes the state of its first command; it is never disabled for want
      // of a handler.
      state.m_pSubMenu = popup->GetSubMenu(static_cast<int>(state.m_nIndex));
      if (!state.m_pSubMenu) continue;
      state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
      if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
      state.DoUpdate(this, FALSE);
    } else {
      state.m_pSubMenu = nullptr;
      // A command without a handler may be greyed here, but not when m_bAutoMenuEnable is off or
      // the id is 0xF000 or above.
      state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
    // An update handler may have inserted or removed items (the recent files).
    UINT count = popup->GetMenuItemCount();
    // When items vanished, the index moves back by their number so that none is skipped. With 10
    // items shrunk to 8 at index 6 it becomes 4, then passes items that still carry the id just
    // handled, which would otherwise be updated again.
    if (count < state.m_nIndexMax) {
      state.m_nIndex -= (state.m_nIndexMax - count);
      while (state.m_nIndex < count && popup->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
        ++state.m_nIndex;
    }
    state.m_nIndexMax = count;
  }
}

// ---------------------------------------------------------------------------------------
// Bars, layout and idle updates

void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  // This layout also serves a delayed request, so the idle flags for it are dropped.
  m_nIdleFlags &= ~(idleLayout | idleNotify);
  CRect border = m_rectBorder;
  // Bars take their room from the edges and the window with the first pane's id gets what is left,
  // less the border. A local copy of the border is passed, so m_rectBorder keeps its value.
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &border);
}

// Marks the layout as due; OnIdleUpdateCmdUI carries it out, so several requests in a row cost one
// layout.
void CFrameWnd::DelayRecalcLayout(BOOL notify) { m_nIdleFlags |= idleLayout | (notify ? idleNotify : 0); }

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A minimized frame has no client area to share out, and the layout is done when it is restored.
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY; }

CControlBar* CFrameWnd::GetControlBar(UINT id) {
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    if (static_cast<UINT>(bar->GetDlgCtrlID()) == id) return bar;
  }
  return nullptr;
}

// Shows or hides a bar, docked or floating. Pass delay when several bars change together, as
// OnSetPreviewMode does, to avoid a layout for each.
void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
  if (!bar || !bar->m_hWnd) return;
  // A floating bar takes no room in this frame, so its small frame follows it and no layout is
  // needed.
  if (bar->IsFloating()) {
    if (CWnd* floating = bar->GetParent()) {
      bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
      floating->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    }
    return;
  }
  bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  if (delay)
    DelayRecalcLayout();
  else
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, DWORD style) {
  if (!bar || !bar->m_hWnd) return;
  CRuntimeClass* frameClass = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
  // A bar that already floats keeps its small frame and is just moved; otherwise a new one is
  // created. If that fails, the method returns before the bar's parent or style has changed.
  CMiniDockFrameWnd* floating = bar->IsFloating() ? DYNAMIC_DOWNCAST(CMiniDockFrameWnd, bar->GetParent()) : nullptr;
  if (!floating) {
    floating = dynamic_cast<CMiniDockFrameWnd*>(frameClass->CreateObject());
    if (!floating || !floating->Create(this, style)) return;
    bar->SetParent(floating);
    floating->m_pBar = bar;
  }
  bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | (style & CBRS_ALIGN_ANY) | CBRS_FLOATING;
  bar->m_pDockSite = this;
  // The zero size is ignored because of SWP_NOSIZE; the RecalcLayout call that follows is the
  // small frame's own.
  floating->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  floating->RecalcLayout();
  // Tests the bar's own style bit, as a window inside a still hidden parent does not count as
  // visible to the system.
  if (bar->GetStyle() & WS_VISIBLE) floating->ShowWindow(SW_SHOWNA);
  RecalcLayout();
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, LPCRECT) {
  if (!bar || !bar->m_hWnd) return;
  CWnd* floating = bar->IsFloating() ? bar->GetParent() : nullptr;
  // The bar moves out before its small frame is destroyed below, since destroying a window
  // destroys its children too.
  bar->SetParent(this);
  DWORD align = dockBarId == AFX_IDW_DOCKBAR_BOTTOM ? CBRS_ALIGN_BOTTOM
                : dockBarId == AFX_IDW_DOCKBAR_LEFT ? CBRS_ALIGN_LEFT
                : dockBarId == AFX_IDW_DOCKBAR_RIGHT ? CBRS_ALIGN_RIGHT
                : dockBarId == AFX_IDW_DOCKBAR_TOP    ? CBRS_ALIGN_TOP
                                                      : (bar->m_dwStyle & CBRS_ALIGN_ANY);
  // An id that names no side keeps the bar's present alignment, and a bar with none goes to the
  // top.
  if (!(align & CBRS_ALIGN_ANY)) align = CBRS_ALIGN_TOP;
  bar->m_dwStyle = (bar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align;
  bar->m_pDockSite = this;
  if (floating) floating->DestroyWindow();
  RecalcLayout();
}

void CFrameWnd::LoadBarState(LPCTSTR profileName) {
  CWinApp* app = AfxGetApp();
  if (!app || !profileName) return;
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    CString section;
    section.Format("%s-Bar%d", profileName, bar->GetDlgCtrlID());
    // The default of -1 tells "nothing saved" from a saved 0, which means hidden. Bars without an
    // entry stay as they are.
    int visible = static_cast<int>(app->GetProfileInt(section, "Visible", -1));
    if (visible < 0) continue;
    if (app->GetProfileInt(section, "Floating", 0)) {
      CPoint at(static_cast<int>(app->GetProfileInt(section, "X", 0)), static_cast<int>(app->GetProfileInt(section, "Y", 0)));
      // Floated before it is shown or hidden, so ShowControlBar below finds the small frame and
      // treats it the same way.
      FloatControlBar(bar, at, bar->m_dwStyle & CBRS_ALIGN_ANY);
    }
    ShowControlBar(bar, visible != 0, FALSE);
  }
}

// Writes one section per bar, named from the profile and the bar's control id: "Main" and id 100
// give "Main-Bar100". LoadBarState builds the same name, so a changed bar id loses its saved
// state.
void CFrameWnd::SaveBarState(LPCTSTR profileName) const {
  CWinApp* app = AfxGetApp();
  if (!app || !profileName) return;
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = static_cast<CControlBar*>(const_cast<CPtrList&>(m_listControlBars).GetNext(pos));
    CString section;
    section.Format("%s-Bar%d", profileName, bar->GetDlgCtrlID());
    app->WriteProfileInt(section, "Visible", bar->IsVisible() ? 1 : 0);
    app->WriteProfileInt(section, "Floating", bar->IsFloating() ? 1 : 0);
    if (bar->IsFloating()) {
      CRect r;
      // Saves the corner of the small frame, not of the bar, because FloatControlBar positions
      // that frame.
      bar->GetParent()->GetWindowRect(&r);
      app->WriteProfileInt(section, "X", r.left);
      app->WriteProfileInt(section, "Y", r.top);
    }
  }
}

// Works as an exchange, so the same state object must be passed on entering and on leaving. With
// bars 0 and 1 visible and flags 4, bar 2 alone is shown and the flags become 3; the second call
// shows bars 0 and 1 again.
void CFrameWnd::OnSetPreviewMode(BOOL preview, CPrintPreviewState* state) {
  if (!state) return;
  // The first 32 bars by id: shown as the state says, their visibility kept for the way back.
  DWORD visible = 0;
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    const UINT id = static_cast<UINT>(bar->GetDlgCtrlID());
    // Bars outside the range have no bit in the 32-bit mask and keep their visibility.
    if (id < AFX_IDW_CONTROLBAR_FIRST || id > AFX_IDW_CONTROLBAR_FIRST + 31) continue;
    const DWORD mask = 1u << (id - AFX_IDW_CONTROLBAR_FIRST);
    if (bar->IsVisible()) visible |= mask;
    ShowControlBar(bar, (state->dwStates & mask) != 0, TRUE);
  }
  // Written after the loop, which still reads the wanted flags from it.
  state->dwStates = visible;

  if (preview) {
    m_lpfnCloseProc = state->lpfnCloseProc;
    HWND pane = ::GetDlgItem(m_hWnd, static_cast<int>(state->nIDMainPane));
    if (pane) ::ShowWindow(pane, SW_HIDE);
    // Detaching a menu from a window does not destroy it, so the saved handle can be put back on
    // leaving.
    state->hMenu = ::GetMenu(m_hWnd);
    if (state->hMenu) {
      Invalidate();
      ::SetMenu(m_hWnd, nullptr);
      m_nIdleFlags &= ~idleMenu;
    }
    state->hAccelTable = m_hAccelTable;
    m_hAccelTable = AfxPreviewAccelerators();
    // The preview's view takes the first pane's id.
    if (state->nIDMainPane != AFX_IDW_PANE_FIRST) pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    // The id is what RecalcLayout goes by: once renamed, the old pane is left out of the layout
    // and the preview's view fills the space.
    if (pane) ::SetWindowLongPtr(pane, GWLP_ID, AFX_IDW_PANE_SAVE);
  } else {
    m_lpfnCloseProc = nullptr;
    if (HWND saved = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_SAVE)) {
      // If the preview's view still exists it gives up the first pane's id before the saved pane
      // takes it back, so the two never share it.
      if (HWND preview = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)) ::SetWindowLongPtr(preview, GWLP_ID, AFX_IDW_PANE_SAVE);
      ::SetWindowLongPtr(saved, GWLP_ID, AFX_IDW_PANE_FIRST);
    }
    if (state->hMenu) {
      Invalidate();
      ::SetMenu(m_hWnd, state->hMenu);
    }
    if (CView* view = GetActiveView()) view->OnActivateView(TRUE, view, view);
    // Also carries out the layout that the ShowControlBar calls above put off. The main pane is
    // shown after it, already at its final size.
    RecalcLayout();
    if (HWND pane = ::GetDlgItem(m_hWnd, static_cast<int>(state->nIDMainPane))) ::ShowWindow(pane, SW_SHOW);
    m_hAccelTable = state->hAccelTable;
  }
}

CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }

// Keeps the text before the first newline: "Open a file\nOpen" gives "Open a file". An unknown id
// gives an empty message.
void CFrameWnd::GetMessageString(UINT id, CString& message) const {
  const char* text = AfxFindString(id);
  message = text ? text : "";
  int newline = message.Find('\n');
  if (newline >= 0) message = message.Left(newline);
}

// Sent, not posted, so the text needs to stay valid just for the length of the call.
void CFrameWnd::SetMessageText(LPCTSTR text) { SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text)); }
void CFrameWnd::SetMessageText(UINT id) { SendMessage(WM_SETMESSAGESTRING, id); }

// A text in lParam wins over an id in wParam, and with both zero the bar is cleared. The id is
// remembered even without a status bar, and the previous one is returned.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  UINT last = m_nIDLastMessage;
  m_nIDLastMessage = static_cast<UINT>(wParam);
  CWnd* bar = GetMessageBar();
  if (!bar) return last;
  CString text;
  if (lParam)
    text = reinterpret_cast<LPCTSTR>(lParam);
  else if (wParam)
    GetMessageString(static_cast<UINT>(wParam), text);
  bar->SetWindowText(text);
  return last;
}

// Does the work put off since the last idle time, then clears the flags.
LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  if (m_nIdleFlags & idleTitle) OnUpdateFrameTitle(TRUE);
  if (m_nIdleFlags & idleLayout) RecalcLayout((m_nIdleFlags & idleNotify) != 0);
  m_nIdleFlags = 0;
  return 0;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* cmdUI) {
  UINT vk = cmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : cmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
  // The low bit of the key state tells whether the key is toggled on, the high bit whether it is
  // held down.
  cmdUI->Enable(::GetKeyState(static_cast<int>(vk)) & 1);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI) {
  CControlBar* bar = GetControlBar(cmdUI->m_nID);
  if (!bar) {
    // No such bar in this frame, so another handler along the route may still answer.
    cmdUI->ContinueRouting();
    return;
  }
  cmdUI->SetCheck(bar->IsVisible() ? 1 : 0);
}

// Toggles the bar and lays out at once. FALSE for an unknown bar lets the command travel on to
// other handlers.
BOOL CFrameWnd::OnBarCheck(UINT id) {
  CControlBar* bar = GetControlBar(id);
  if (!bar) return FALSE;
  ShowControlBar(bar, !bar->IsVisible(), FALSE);
  return TRUE;
}
