// The MDI client window and CMDIFrameWnd.

#include "platform/afx/MDIFrameWnd.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/afx/DocTemplate.h"
#include "platform/afx/Document.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/Menu.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Cursor.h"
#include "platform/win/Metrics.h"

namespace {

// The MDI client: the active child and the frame's menu while children come and go.
struct MdiClient {
  HWND active = nullptr;
};

std::map<HWND, MdiClient>& Clients() {
  static std::map<HWND, MdiClient> clients;
  return clients;
}

bool IsMaximized(HWND hwnd) { return hwnd && (::GetWindowLong(hwnd, GWL_STYLE) & WS_MAXIMIZE); }

std::vector<HWND> Children(HWND client, bool visibleOnly) {
  std::vector<HWND> list;
  for (HWND c = ::GetTopWindow(client); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (!visibleOnly || ::IsWindowVisible(c)) list.push_back(c);
  return list;
}

void Activate(HWND client, HWND child) {
  MdiClient& state = Clients()[client];
  HWND old = state.active;
  if (old == child) return;
  if (old && !::IsWindow(old)) old = nullptr;
  bool maximize = IsMaximized(old);
  if (old) {
    ::SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    ::SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  Clients()[client].active = child;
  if (!child || !::IsWindow(child)) {
    Clients()[client].active = nullptr;
    return;
  }
  // A maximised child hands its state on to the one activated after it.
  if (maximize && !IsMaximized(child)) {
    ::ShowWindow(child, SW_SHOWMAXIMIZED);
    if (::IsWindow(old) && IsMaximized(old)) ::ShowWindow(old, SW_RESTORE);
  }
  ::SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::SendMessage(child, WM_NCACTIVATE, TRUE, 0);
  ::SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  HWND top = ::GetAncestor(client, GA_ROOT);
  if (::GetActiveWindow() == top && ::IsWindowVisible(child)) ::SetFocus(child);
}

void Arrange(HWND client, UINT message, WPARAM how) {
  std::vector<HWND> list;
  for (HWND c : Children(client, true))
    if (!::IsIconic(c)) list.push_back(c);
  if (list.empty()) return;
  for (HWND c : list)
    if (IsMaximized(c)) ::ShowWindow(c, SW_RESTORE);
  CRect area;
  ::GetClientRect(client, &area);
  int n = static_cast<int>(list.size());
  if (message == WM_MDICASCADE) {
    int step = ui::metrics::kCaption + ui::metrics::kSizeFrame;
    int w = area.Width() * 3 / 4, h = area.Height() * 3 / 4;
    // Back to front, so that the active one ends on top.
    for (int i = n - 1, k = 0; i >= 0; --i, ++k) {
      int offset = (k * step) % std::max(1, std::min(area.Width() - w, area.Height() - h) + 1);
      ::SetWindowPos(list[static_cast<size_t>(i)], HWND_TOP, offset, offset, w, h, SWP_NOACTIVATE);
    }
    return;
  }
  if (message == WM_MDIICONARRANGE) return;
  int columns = 1;
  while (columns * columns < n) ++columns;
  int rows = (n + columns - 1) / columns;
  if (how & MDITILE_HORIZONTAL) std::swap(columns, rows);
  int w = area.Width() / std::max(columns, 1), h = area.Height() / std::max(rows, 1);
  for (int i = 0; i < n; ++i) {
    int col = (how & MDITILE_HORIZONTAL) ? i / rows : i % columns;
    int row = (how & MDITILE_HORIZONTAL) ? i % rows : i / columns;
    ::SetWindowPos(list[static_cast<size_t>(i)], nullptr, col * w, row * h, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: Clients()[hwnd] = MdiClient{}; break;
    case WM_NCDESTROY: Clients().erase(hwnd); break;
    case WM_MDIACTIVATE: Activate(hwnd, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_MDIGETACTIVE: {
      HWND active = Clients()[hwnd].active;
      if (active && !::IsWindow(active)) active = Clients()[hwnd].active = nullptr;
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = IsMaximized(active) ? TRUE : FALSE;
      return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDINEXT: {
      std::vector<HWND> list = Children(hwnd, true);
      if (list.size() < 2) return 0;
      HWND current = wParam ? reinterpret_cast<HWND>(wParam) : Clients()[hwnd].active;
      auto it = std::find(list.begin(), list.end(), current);
      HWND next = lParam ? list.back() : (it == list.end() || it + 1 == list.end() ? list.front() : *(it + 1));
      if (!lParam && current) ::SetWindowPos(current, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      Activate(hwnd, next);
      return 0;
    }
    case WM_MDIMAXIMIZE: ::ShowWindow(reinterpret_cast<HWND>(wParam), SW_SHOWMAXIMIZED); return 0;
    case WM_MDIRESTORE: ::ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE); return 0;
    case WM_MDICASCADE:
    case WM_MDITILE:
    case WM_MDIICONARRANGE: Arrange(hwnd, message, wParam); return TRUE;
    case WM_MDIDESTROY: ::DestroyWindow(reinterpret_cast<HWND>(wParam)); return 0;
    case WM_MDISETMENU: {
      HWND frame = ::GetParent(hwnd);
      HMENU old = ::GetMenu(frame);
      if (wParam) ::SetMenu(frame, reinterpret_cast<HMENU>(wParam));
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU: return reinterpret_cast<LRESULT>(::GetMenu(::GetParent(hwnd)));
    case WM_PARENTNOTIFY:
      if (LOWORD(wParam) == WM_DESTROY && reinterpret_cast<HWND>(lParam) == Clients()[hwnd].active) {
        // The active child goes: the next one becomes active.
        HWND gone = reinterpret_cast<HWND>(lParam);
        bool maximized = IsMaximized(gone);
        HWND next = nullptr;
        for (HWND c : Children(hwnd, true))
          if (c != gone) {
            next = c;
            break;
          }
        Clients()[hwnd].active = nullptr;
        if (next) {
          if (maximized) ::ShowWindow(next, SW_SHOWMAXIMIZED);
          Activate(hwnd, next);
        } else {
          // The last one: it learns it is no longer active, and the frame's title loses it.
          ::SendMessage(gone, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(gone), 0);
        }
      }
      return 0;
    case WM_SIZE:
      if (HWND active = Clients()[hwnd].active; IsMaximized(active)) {
        // A maximised child keeps filling the client.
        ::ShowWindow(active, SW_RESTORE);
        ::ShowWindow(active, SW_SHOWMAXIMIZED);
      }
      break;
    default: break;
  }
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

LPCTSTR MdiClientClass() {
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, "MDICLIENT", &wc)) {
    wc.lpfnWndProc = MdiClientProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "MDICLIENT";
    RegisterClass(&wc);
  }
  return "MDICLIENT";
}

}  // namespace

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
  ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
  return CFrameWnd::LoadFrame(idResource, style, parent, context);
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT cs, CCreateContext*) { return CreateClient(cs, nullptr); }

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT cs, CMenu*) {
  // The frame's scroll bars and sunken edge belong to the client area.
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (static_cast<DWORD>(cs->style) & (WS_HSCROLL | WS_VSCROLL));
  DWORD exStyle = 0;
  if (cs->dwExStyle & WS_EX_CLIENTEDGE) {
    exStyle |= WS_EX_CLIENTEDGE;
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  }
  if (cs->style & (WS_HSCROLL | WS_VSCROLL)) ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0, SWP_FRAMECHANGED);
  m_hWndMDIClient = ::CreateWindowEx(exStyle, MdiClientClass(), nullptr, style, 0, 0, 0, 0, m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                     AfxGetInstanceHandle(), nullptr);
  return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  BOOL max = FALSE;
  HWND active = m_hWndMDIClient
                    ? reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max)))
                    : nullptr;
  if (maximized) *maximized = max;
  return DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(active));
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
  ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child ? child->m_hWnd : nullptr), 0);
}
void CMDIFrameWnd::MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDIPrev() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDICascade() { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDITile() { ::SendMessage(m_hWndMDIClient, WM_MDITILE, 0, 0); }
void CMDIFrameWnd::MDITile(int how) { ::SendMessage(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(how), 0); }
void CMDIFrameWnd::MDIMaximize(CWnd* child) {
  ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}
void CMDIFrameWnd::MDIRestore(CWnd* child) {
  ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}
void CMDIFrameWnd::MDIIconArrange() { ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? static_cast<CFrameWnd*>(child) : this;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  BOOL maximized = FALSE;
  CMDIChildWnd* child = MDIGetActive(&maximized);
  CString title = m_strTitle;
  if (child) {
    CString childText;
    child->GetWindowText(childText);
    if (maximized) {
      // A maximised child's caption joins the frame's, as the window system shows it.
      if (!childText.IsEmpty()) title += " - [" + childText + "]";
    } else if (addToTitle) {
      CDocument* doc = child->GetActiveDocument();
      if (doc) {
        UpdateFrameTitleForDocument(doc->GetTitle());
        return;
      }
    }
  }
  SetWindowText(title);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child frame routes through its view, document, itself, this frame's own
  // handlers and the application.
  if (CMDIChildWnd* child = MDIGetActive()) return child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
  CMDIChildWnd* child = MDIGetActive();
  if (child && child->PreTranslateMessage(msg)) return TRUE;
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
    if (m_hAccelTable && ::TranslateAccelerator(m_hWnd, m_hAccelTable, msg)) return TRUE;
  return FALSE;
}

HACCEL CMDIFrameWnd::GetDefaultAccelerator() { return m_hAccelTable; }

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT id) {
  switch (id) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
    case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); return TRUE;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); return TRUE;
    default: return FALSE;
  }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* cmdUI) { cmdUI->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnWindowNew() {
  CMDIChildWnd* child = MDIGetActive();
  CDocument* doc = child ? child->GetActiveDocument() : nullptr;
  CDocTemplate* docTemplate = doc ? doc->GetDocTemplate() : nullptr;
  if (!docTemplate) return;
  CFrameWnd* frame = docTemplate->CreateNewFrame(doc, child);
  if (frame) docTemplate->InitialUpdateFrame(frame, doc);
}
