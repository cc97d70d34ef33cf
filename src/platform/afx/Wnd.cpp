// CWnd: attaching objects to handles, dispatching through message maps, and the members
// that wrap the window functions.

#include "platform/afx/Wnd.h"

#include <set>
#include <string>

#include "platform/afx/AfxInternal.h"
#include "platform/afx/ScrollBar.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "platform/win/Controls.h"
#include "platform/win/Cursor.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/UiState.h"
#include "platform/win/WndHooks.h"
#include "resources/PlatformIds.h"

using namespace ui;

namespace {
// The message AfxWndProc is handing out at the moment. Default() reads it to pass the message on
// as it arrived.
MSG g_currentMsg{};
}  // namespace

// ---------------------------------------------------------------------------------------
// Run-time classes and the root map

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The root map has only the closing entry, whose null pfn stops the scans, and no base map,
  // which stops the climb.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

// Decides whether one map entry takes a message. Registered messages are compared through a
// pointer, since their number is known only at run time, and a number of 0 never matches. Commands
// and notifications need the same message and code and an id from nID to nLastID; their reflected
// forms skip the id, because the object searched is the control itself.
bool EntryMatches(const AFX_MSGMAP_ENTRY& e, UINT message, UINT code, UINT id) {
  if (e.nMessage == AFX_REGISTERED) return e.pnRegistered && *e.pnRegistered == message && message != 0;
  if (message == WM_COMMAND || message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_COMMAND ||
      message == WM_REFLECT_BASE + WM_NOTIFY) {
    if (e.nMessage != message || e.nCode != code) return false;
    if (message == WM_REFLECT_BASE + WM_COMMAND || message == WM_REFLECT_BASE + WM_NOTIFY) return true;
    return id >= e.nID && id <= e.nLastID;
  }
  // The colour messages share one entry, filed under the first of them. Which one came is told by
  // the code in the call.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return e.nMessage == WM_CTLCOLORMSGBOX;
  return e.nMessage == message && e.nCode == 0;
}

}  // namespace

// Climbs from the map of the object's own class to the root map, so a derived class's entry is met
// before its base's. It only looks and calls no handler.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
      if (EntryMatches(*e, message, code, id)) return e;
  return nullptr;
}

// Searches in the order of FindMessageEntry, but a handler that returns false does not end the
// search: later entries and the base maps still get their turn. FALSE means that no handler took
// the message.
BOOL CCmdTarget::DispatchMessageEntries(UINT message, UINT code, UINT id, AFX_MSG_CALL& call) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
      if (EntryMatches(*e, message, code, id) && e->pfn(this, call)) return TRUE;
  return FALSE;
}

// Looks a command or notification up in this object's own maps only; an override can pass it on to
// further targets when this returns FALSE.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT message = WM_COMMAND;
  UINT code = static_cast<UINT>(nCode);
  if (code != CN_UPDATE_COMMAND_UI) {
    // OnNotify packs its message into the high word of the code. A plain control code has 0 there
    // and stays a WM_COMMAND. CN_UPDATE_COMMAND_UI is kept whole and must not be split here.
    message = HIWORD(code) ? HIWORD(code) : WM_COMMAND;
    code = LOWORD(code);
  }
  // With pHandlerInfo the caller only asks who would handle the command, so the handler is found
  // but not called.
  if (pHandlerInfo) {
    if (!FindMessageEntry(message, code, nID)) return FALSE;
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  AFX_MSG_CALL call{0, 0, nID, code, pExtra, 0};
  if (!DispatchMessageEntries(message, code, nID, call)) return FALSE;
  if (code == CN_UPDATE_COMMAND_UI && message == WM_COMMAND && pExtra) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    // An update handler that asked for more routing counts as not having handled the command, so
    // the caller goes on to its next target. The flag is cleared so that the next target starts
    // afresh.
    if (ui->m_bContinueRouting) {
      ui->m_bContinueRouting = FALSE;
      return FALSE;
    }
  }
  return TRUE;
}

namespace {
// How many waits are nested, shared by all objects. With Begin, Begin, End, End the count goes 1,
// 2, 1, 0: the old cursor is saved at the first call and put back at the last.
int g_waitCursor = 0;
HCURSOR g_cursorBeforeWait = nullptr;
}  // namespace

void CCmdTarget::BeginWaitCursor() {
  if (g_waitCursor++ == 0) g_cursorBeforeWait = SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor() {
  // An End without a Begin is ignored, so the count never falls below 0. The arrow stands in when
  // there was no cursor to save.
  if (g_waitCursor > 0 && --g_waitCursor == 0) SetCursor(g_cursorBeforeWait ? g_cursorBeforeWait : LoadCursor(nullptr, IDC_ARROW));
}

// Sets the wait cursor again after something else changed it; outside a wait it does nothing.
void CCmdTarget::RestoreWaitCursor() {
  if (g_waitCursor > 0) SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

// The count is global, so a throwaway CCmdTarget will do, and nested CWaitCursor scopes pair up
// through it.
CWaitCursor::CWaitCursor() { CCmdTarget().BeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { CCmdTarget().EndWaitCursor(); }
void CWaitCursor::Restore() { CCmdTarget().RestoreWaitCursor(); }

// ---------------------------------------------------------------------------------------
// Handles and objects

const CWnd CWnd::wndTop(HWND_TOP);
// These objects only carry the HWND_ values into SetWindowPos, which reads their m_hWnd.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() = default;
// Takes the handle without entering it in the window map, so an object made this way does not own
// the window.
CWnd::CWnd(HWND hwnd) : m_hWnd(hwnd) {}

CWnd::~CWnd() {
  // Only a window this object owns: the special insert-after handles are not windows.
  if (m_hWnd && afx::Windows().Attached(m_hWnd) == this) {
    HWND hwnd = m_hWnd;
    // The window is released and given back its former procedure before it is destroyed. Otherwise
    // the messages of its destruction would come through AfxWndProc to an object that is already
    // half gone.
    afx::Windows().Release(hwnd, this);
    ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper ? m_pfnSuper : ::DefWindowProc));
    m_hWnd = nullptr;
    ::DestroyWindow(hwnd);
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return afx::Windows().Permanent(hwnd); }

// A handle whose window no longer exists gives null without asking the map.
CWnd* CWnd::FromHandle(HWND hwnd) { return ::IsWindow(hwnd) ? afx::Windows().FromHandle(hwnd) : nullptr; }

BOOL CWnd::Attach(HWND hwnd) { return ::IsWindow(hwnd) && afx::Windows().Attach(hwnd, this); }

// Parts the object from the handle and nothing more: the window lives on with the procedure it
// has. UnsubclassWindow puts the former procedure back first.
HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  afx::Windows().Release(hwnd, this);
  m_hWnd = nullptr;
  return hwnd;
}

namespace {
// Routes the window's messages through this object, the class's procedure behind it.
void TakeWindowProc(CWnd* wnd, HWND hwnd) {
  auto proc = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hwnd, GWLP_WNDPROC));
  // Already routed. Storing AfxWndProc as m_pfnSuper would make DefWindowProc call back into it
  // without end.
  if (proc == AfxWndProc) return;
  wnd->m_pfnSuper = proc;
  ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc));
}
}  // namespace

// Attaches before it changes the procedure, because AfxWndProc finds the object by the handle.
// Without an object, messages would go to ::DefWindowProc and miss the control's own procedure.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  TakeWindowProc(this, hwnd);
  return TRUE;
}

// FALSE when there is no parent, when the parent has no such child, or when the child cannot be
// attached.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND child = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
  return child ? SubclassWindow(child) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  // This needs m_hWnd, so it has to come before Detach clears it.
  if (::IsWindow(m_hWnd) && m_pfnSuper) ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

namespace afx {

WndMap& Windows() {
  static auto* windows = new WndMap;  // outlives static objects, as the window table does
  return *windows;
}

MenuMap& Menus() {
  static auto* menus = new MenuMap;
  return *menus;
}

// The object whose CreateEx is under way and which waits for its window. CreateEx fills the slot
// and the WindowCreated hook empties it; null means that a new window belongs to no waiting
// object.
CWnd*& CreatingWnd() {
  static CWnd* creating = nullptr;
  return creating;
}

}  // namespace afx

namespace {

// What the window system tells the class library.
class ClassLibraryHooks final : public ui::WndHooks {
 public:
  // Joins a new window to the object waiting in CreatingWnd. It has to run before ::CreateWindowEx
  // returns, since CreateEx takes the emptied slot as the sign that the object was picked up.
  void WindowCreated(HWND hwnd) override {
    CWnd* wnd = afx::CreatingWnd();
    if (!wnd) return;
    afx::CreatingWnd() = nullptr;  // windows the handlers create are not this object's
    if (!::IsWindow(hwnd) || !afx::Windows().Attach(hwnd, wnd)) return;
    // An object may be used for a second window. TakeWindowProc can return without setting
    // m_pfnSuper, and the procedure of the earlier window must not stay behind.
    wnd->m_pfnSuper = nullptr;
    TakeWindowProc(wnd, hwnd);
  }
  void WindowGone(HWND hwnd) override { afx::Windows().Gone(hwnd); }
  void MenuGone(HMENU menu) override { afx::Menus().Gone(menu); }
  bool PreTranslate(MSG* msg) override { return AfxPumpPreTranslate(msg); }
  bool Idle(long count) override { return AfxPumpIdle(count); }
  void Reset() override { afx::CreatingWnd() = nullptr; }
  void ClearRecords() override { AfxClearDocumentHints(); }
};

ClassLibraryHooks g_hooks;
// The comma expression installs the hooks while static objects are initialised; the bool exists
// only to make that happen. g_hooks is defined just above, so it is ready by then.
[[maybe_unused]] const bool g_hooksInstalled = (ui::InstallWndHooks(&g_hooks), true);

}  // namespace

// Both return the address of the one global, so what they point to changes as messages come and
// go. Copy it to keep it.
const MSG* AfxGetCurrentMessage() { return &g_currentMsg; }
const MSG* CWnd::GetCurrentMessage() { return &g_currentMsg; }

// The procedure of the windows joined to an object. It finds the object by the handle, makes the
// message the current one for the length of the call and hands it to WindowProc. After
// WM_NCDESTROY it parts object and window. A window without an object gets the system's default
// handling.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = afx::Windows().Permanent(hwnd);
  if (!wnd) return ::DefWindowProc(hwnd, message, wParam, lParam);
  MSG saved = g_currentMsg;
  g_currentMsg = MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), POINT{}};
  // Handlers send messages that pass through here again before the outer call is done. Restoring
  // in a destructor puts the outer message back for a later Default(), also when an exception
  // leaves the handler.
  struct Restore {
    MSG saved;
    ~Restore() { g_currentMsg = saved; }
  } restore{saved};
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The window is gone: the object lets go of it and may delete itself.
    if (::IsWindow(hwnd) && afx::Windows().Attached(hwnd) == wnd) {
      afx::Windows().Release(hwnd, wnd);
      ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wnd->m_pfnSuper ? wnd->m_pfnSuper : ::DefWindowProc));
    }
    // Skips an object that has already let go of this window. m_hWnd is cleared first, so a
    // destructor run from PostNcDestroy does not destroy the window again. PostNcDestroy may
    // delete the object, so nothing after it may touch wnd.
    if (wnd->m_hWnd == hwnd) {
      wnd->m_hWnd = nullptr;
      AfxWindowDestroyed(wnd);
      wnd->PostNcDestroy();
    }
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// Classes and creation

LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  // The set owns the class names. Its elements do not move when others are added, so the pointer
  // returned stays good for later calls.
  static std::set<std::string> names;
  CString name;
  // The name is made from the arguments: equal arguments give the same name and find the class
  // already registered, while any difference gives a class of its own.
  name.Format("Vellara:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor), static_cast<void*>(background),
              static_cast<void*>(icon));
  auto it = names.insert(name.str()).first;
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, it->c_str(), &wc)) {
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = it->c_str();
    RegisterClass(&wc);
  }
  return it->c_str();
}

HINSTANCE AfxGetInstanceHandle() { return AfxGetResourceHandle(); }

// Called by CreateEx before the window exists. An override may change any field of cs, which is
// then used for the creation, or return FALSE to call it off. The base only supplies a class when
// none was named.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  CREATESTRUCT cs = MakeCreateStruct(exStyle, className, windowName, style, x, y, width, height, parent, idOrMenu,
                                     AfxGetInstanceHandle(), param);
  if (!PreCreateWindow(cs)) {
    // A refused creation also ends in PostNcDestroy, so that an object which deletes itself there
    // is not left over. The caller cannot count on such an object after FALSE.
    PostNcDestroy();
    return FALSE;
  }
  // Saved and put back, so that a creation started while another object still waits does not lose
  // that object.
  CWnd* outer = afx::CreatingWnd();
  afx::CreatingWnd() = this;
  HWND hwnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                               cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // The hook empties the slot when it takes the object, so finding this object still there means
  // that no window was joined to it. If one was joined and the creation failed later, WM_NCDESTROY
  // leads to PostNcDestroy through AfxWndProc, and calling it here would be a second time.
  bool attached = afx::CreatingWnd() != this;
  afx::CreatingWnd() = outer;
  // A class that does not exist never reached the window: the object is let go as after
  // a failed creation.
  if (!hwnd && !attached) PostNcDestroy();
  return hwnd != nullptr;
}

// Turns edges into position and size: left 10, top 20, right 110, bottom 70 become x 10, y 20,
// width 100, height 50. The id travels in the menu parameter, which is where a child window's id
// belongs.
BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

// Makes child windows only, as WS_CHILD is added whatever the style says. The context reaches the
// window as its creation parameter, lpCreateParams.
BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext* context) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

// A second call does no harm, because AfxWndProc clears m_hWnd when the window goes. An object
// that deletes itself in PostNcDestroy no longer exists when this returns.
BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

// The last call an object gets about its window, or about a creation that failed. It is empty
// here, so a plain object stays with whoever made it; a class whose objects live on the heap can
// override it to delete them.
void CWnd::PostNcDestroy() {}

// Grows the client rectangle in place to the window rectangle for the current styles. The FALSE
// means that no menu bar is allowed for.
void CWnd::CalcWindowRect(LPRECT clientRect, UINT) {
  ::AdjustWindowRectEx(clientRect, GetStyle(), FALSE, GetExStyle());
}

// ---------------------------------------------------------------------------------------
// Dispatching

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Messages no handler took go on to the procedure behind this object.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// The way past the handlers: to the procedure the window had before it was taken over, so a
// subclassed control keeps its own behaviour, or else to the system's default.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Passes on the message as AfxWndProc received it, not the arguments a handler was given or has
// changed. It makes sense only while a message is being handled.
LRESULT CWnd::Default() {
  const MSG& m = g_currentMsg;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

namespace {

// The control a message to a parent is about, for reflection.
HWND ControlOf(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // A window's own scroll bars send no control handle. That gives null here, and the message
    // stays with the window.
    case WM_HSCROLL:
    case WM_VSCROLL:
      return reinterpret_cast<HWND>(lParam);
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      // Owner-drawn menu items belong to no control, so the window itself draws them. The same
      // holds for measuring below.
      return dis && dis->CtlType != ODT_MENU ? dis->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The measure structure has no window handle, only the control's id, so the child is looked
      // up by it.
      return mis && mis->CtlType != ODT_MENU ? ::GetDlgItem(parent, static_cast<int>(mis->CtlID)) : nullptr;
    }
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
      return ::GetDlgItem(parent, static_cast<int>(wParam));
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
      return reinterpret_cast<HWND>(lParam);
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return reinterpret_cast<HWND>(lParam);
      return nullptr;
  }
}

}  // namespace

// Sends a message to its handler. Commands and notifications go their own ways through OnCommand
// and OnNotify. A message about a control is offered to the control's object first, and whatever
// is left is looked up in this object's maps. FALSE makes WindowProc fall back on DefWindowProc,
// and *pResult is then left alone.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  if (message == WM_COMMAND) {
    // A command counts as handled here also when OnCommand swallowed it because it is disabled;
    // both are answered with 1.
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
    if (!nmhdr || !OnNotify(wParam, lParam, &result)) return FALSE;
    *pResult = result;
    return TRUE;
  }
  if (HWND control = ControlOf(m_hWnd, message, wParam, lParam)) {
    // Only a control with an object of its own can take the message itself. For the others the
    // parent's handlers decide.
    CWnd* child = FromHandlePermanent(control);
    if (child && child != this && child->OnChildNotify(message, wParam, lParam, &result)) {
      *pResult = result;
      return TRUE;
    }
  }
  // Tells the kinds of colour message apart in their shared entry: WM_CTLCOLORSTATIC, 0x138, less
  // WM_CTLCOLORMSGBOX, 0x132, gives 6.
  UINT code = (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? message - WM_CTLCOLORMSGBOX : 0;
  AFX_MSG_CALL call{wParam, lParam, 0, code, nullptr, 0};
  if (!DispatchMessageEntries(message, 0, 0, call)) return FALSE;
  *pResult = call.result;
  return TRUE;
}

namespace {

// The state of a command as its update handlers see it, for commands from menus and
// accelerators: a disabled one is not carried out.
class CTestCmdUI : public CCmdUI {
 public:
  // Starts out enabled, so a command without an update handler is carried out.
  BOOL m_bEnabled = TRUE;
  void Enable(BOOL on) override {
    m_bEnabled = on;
    m_bEnableChanged = TRUE;
  }
  // Only the enabled state is asked for. No menu item stands behind this object, so marks and
  // texts are dropped.
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(LPCTSTR) override {}
};

}  // namespace

// Without a control the command comes from a menu or an accelerator, and its update handler is
// asked first whether it is enabled. With a control, the control's own object is offered the
// notification before it is routed by id through OnCmdMsg. An id of 0 is not routed.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  int code = HIWORD(wParam);
  if (!control) {
    if (id == 0) return FALSE;
    CTestCmdUI state;
    state.m_nID = id;
    // The return value does not matter: if nobody answers, the state stays enabled.
    OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
    if (!state.m_bEnabled) return TRUE;  // disabled: swallowed
    // The high word only told menus (0) from accelerators (1). Both go on as CN_COMMAND, so one
    // map entry serves both.
    code = static_cast<int>(CN_COMMAND);
  } else {
    CWnd* child = FromHandlePermanent(control);
    if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    if (id == 0) return FALSE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

// Offers the notification to the control's object first and then routes it by id. lParam must not
// be null here; OnWndMsg has checked it.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
  CWnd* child = FromHandlePermanent(nmhdr->hwndFrom);
  if (child && child != this && child->OnChildNotify(WM_NOTIFY, 0, lParam, result)) return TRUE;
  // Carries the result pointer and the header through OnCmdMsg, whose parameters have no room of
  // their own for them.
  AFX_NOTIFY notify{result, nmhdr};
  UINT id = static_cast<UINT>(nmhdr->idFrom);
  // The code goes in the low word and the message in the high one, and OnCmdMsg takes them apart
  // again. NM_CLICK is -2, or 0xFFFE as a WORD; with WM_NOTIFY, 0x4E, this makes 0x004EFFFE.
  return OnCmdMsg(id, static_cast<int>(MAKELONG(static_cast<WORD>(nmhdr->code), static_cast<WORD>(WM_NOTIFY))), &notify,
                  nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

// The control's side of reflection: the parent's message is looked up in the control's own maps,
// moved up by WM_REFLECT_BASE. TRUE keeps it from the parent's handlers, and FALSE gives it back
// to them.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT dummy = 0;
  // OnCommand passes no result pointer, so handlers get a place to write that nobody reads.
  if (!result) result = &dummy;
  if (message == WM_COMMAND) {
    // The call carries the control's id for the handler, while the search gets 0, since reflected
    // entries match without an id.
    AFX_MSG_CALL call{wParam, lParam, LOWORD(wParam), HIWORD(wParam), nullptr, 0};
    return DispatchMessageEntries(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0, call);
  }
  if (message == WM_NOTIFY) {
    auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
    AFX_NOTIFY notify{result, nmhdr};
    AFX_MSG_CALL call{wParam, lParam, static_cast<UINT>(nmhdr->idFrom), static_cast<WORD>(nmhdr->code), &notify, 0};
    return DispatchMessageEntries(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(nmhdr->code), 0, call);
  }
  UINT code = (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? message - WM_CTLCOLORMSGBOX : 0;
  AFX_MSG_CALL call{wParam, lParam, 0, code, nullptr, 0};
  if (!DispatchMessageEntries(WM_REFLECT_BASE + message, 0, 0, call)) return FALSE;
  *result = call.result;
  return TRUE;
}

// FALSE lets the message go on to be translated and dispatched. An override returns TRUE for a
// message it has used up.
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Sends the message down the window tree, each child before its own children. With onlyPermanent,
// children without an object do not get the message, but with deep their descendants are still
// visited.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent) {
  Window* w = Find(m_hWnd);
  if (!w) return;
  // A copy, because a handler may create or destroy children while the list is walked. Those that
  // have gone by their turn are skipped.
  std::vector<HWND> children = w->children;
  for (HWND child : children) {
    if (!Find(child)) continue;
    if (!onlyPermanent || FromHandlePermanent(child)) ::SendMessage(child, message, wParam, lParam);
    // Looked up again, since the message just sent may have destroyed the child.
    if (deep && Find(child)) {
      // Borrows the child's handle for the recursion without attaching to it, so children that
      // have no object can be walked too.
      CWnd temp;
      temp.m_hWnd = child;
      temp.SendMessageToDescendants(message, wParam, lParam, deep, onlyPermanent);
      temp.m_hWnd = nullptr;
    }
  }
}

namespace {
// Only buttons that act through a command are disabled for want of a handler: texts, fields
// and other controls, and the check boxes, radio buttons and group boxes that work by
// themselves, keep their state.
bool DisabledWithoutHandler(HWND control) {
  if (!(::SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) return false;
  // The low four bits of a button's style hold its type. A style of 0x50000003 gives 3,
  // BS_AUTOCHECKBOX, which keeps its state; 0x50000000 gives 0, a push button, which may be
  // disabled.
  const UINT style = static_cast<UINT>(::GetWindowLong(control, GWL_STYLE)) & 0x0F;
  return style != BS_AUTOCHECKBOX && style != BS_AUTO3STATE && style != BS_GROUPBOX && style != BS_AUTORADIOBUTTON;
}
}  // namespace

// Asks the target's update handlers about each direct child, with the child's id as the command. A
// missing window or target makes it do nothing.
void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
  Window* w = Find(m_hWnd);
  if (!w || !target) return;
  CCmdUIBatch batch;
  // Copied because update handlers may change the children; the lookup in the loop passes over
  // those that are gone.
  std::vector<HWND> children = w->children;
  for (HWND child : children) {
    Window* c = Find(child);
    // A child with id 0 stands for no command.
    if (!c || !c->id) continue;
    CCmdUI state;
    state.m_nID = static_cast<UINT>(c->id);
    state.m_pOther = FromHandle(child);
    state.DoUpdate(target, disableIfNoHandler && DisabledWithoutHandler(child));
  }
}

// ---------------------------------------------------------------------------------------
// Styles, text, relations

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

namespace {
// GWL_STYLE or GWL_EXSTYLE; `flags` are SetWindowPos flags for a change that needs them.
BOOL ModifyStyleBits(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
  // Bits are removed first and added second, so a bit named in both ends up set: 0x50 with 0x10
  // removed and 0x01 added gives 0x41. FALSE means that nothing had to change.
  DWORD style = static_cast<DWORD>(::GetWindowLong(hwnd, index));
  DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  ::SetWindowLong(hwnd, index, static_cast<LONG>(changed));
  // The caller's flags, such as SWP_FRAMECHANGED, make the new style show, while the fixed ones
  // keep the window's size, place and order.
  if (flags) ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(HWND hwnd, DWORD remove, DWORD add, UINT flags) {
  return ModifyStyleBits(hwnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(HWND hwnd, DWORD remove, DWORD add, UINT flags) {
  return ModifyStyleBits(hwnd, GWL_EXSTYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) { return ModifyStyle(m_hWnd, remove, add, flags); }
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) { return ModifyStyleEx(m_hWnd, remove, add, flags); }

void CWnd::SetWindowText(LPCTSTR text) {
  // Unchanged text is not set again, so that nothing repaints.
  CString now;
  GetWindowText(now);
  // A null text counts as empty, so clearing a window that has no text does nothing either.
  if (now != CString(text ? text : "")) ::SetWindowText(m_hWnd, text);
}

int CWnd::GetWindowText(LPTSTR buffer, int maxCount) const { return ::GetWindowText(m_hWnd, buffer, maxCount); }

void CWnd::GetWindowText(CString& text) const {
  // The length leaves out the closing null, which the call below must allow for: "Save" gives 4,
  // and 5 is passed. ReleaseBuffer then sets the string's length to what was really copied.
  int length = ::GetWindowTextLength(m_hWnd);
  ::GetWindowText(m_hWnd, text.GetBufferSetLength(length), length + 1);
  text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// A null parent makes it a top-level window. The result is the former parent.
CWnd* CWnd::SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }

// An owner set by SetOwner goes before the parent. It is kept as a handle, so an owner whose
// window has gone gives null and not a pointer to a dead object.
CWnd* CWnd::GetOwner() const { return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent(); }
void CWnd::SetOwner(CWnd* owner) { m_hWndOwner = owner ? owner->m_hWnd : nullptr; }

CWnd* CWnd::GetParentOwner() const {
  // Climbs until it meets a window without WS_CHILD, which is this window itself when it is not a
  // child.
  HWND h = m_hWnd;
  while (h && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
  return FromHandle(h);
}

CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }

// From the root window it follows the owners to the last one: for a dialog owned by a dialog owned
// by a frame, that is the frame.
CWnd* CWnd::GetTopLevelOwner() const {
  HWND h = ::GetAncestor(m_hWnd, GA_ROOT);
  for (HWND owner = ::GetWindow(h, GW_OWNER); owner; owner = ::GetWindow(h, GW_OWNER)) h = owner;
  return FromHandle(h);
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, id)); }

// Looks through all the direct children before going deeper, so a direct child wins over a deeper
// window with the same id. With onlyPermanent, a match without an object is passed over and the
// search goes on.
CWnd* CWnd::GetDescendantWindow(int id, BOOL onlyPermanent) const {
  Window* w = Find(m_hWnd);
  if (!w) return nullptr;
  for (HWND child : w->children) {
    Window* c = Find(child);
    if (c && c->id == static_cast<UINT_PTR>(id)) {
      if (!onlyPermanent) return FromHandle(child);
      if (CWnd* p = FromHandlePermanent(child)) return p;
    }
  }
  for (HWND child : w->children) {
    // A borrowed handle again, so that the search also goes through children without objects.
    CWnd temp;
    temp.m_hWnd = child;
    CWnd* found = temp.GetDescendantWindow(id, onlyPermanent);
    temp.m_hWnd = nullptr;
    if (found) return found;
  }
  return nullptr;
}

CWnd* CWnd::GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
CWnd* CWnd::GetNextWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
CWnd* CWnd::ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
CWnd* CWnd::ChildWindowFromPoint(POINT point, UINT flags) const {
  return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, flags));
}

// ---------------------------------------------------------------------------------------
// State and geometry

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// A null insertAfter is the same as HWND_TOP, so a caller who wants to keep the order has to pass
// SWP_NOZORDER.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }

// A RECT lies in memory as two points, left and top, then right and bottom, so each corner is
// converted as a point of its own.
void CWnd::ClientToScreen(LPRECT rect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }

void CWnd::ScreenToClient(LPRECT rect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

// A null target stands for the screen, so the points come out in screen coordinates.
void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
}

void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const { return ::GetWindowPlacement(m_hWnd, placement); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement) { return ::SetWindowPlacement(m_hWnd, placement); }

void CWnd::CenterWindow(CWnd* alternateOwner) {
  // A child is centred in its parent's client area, whatever owner is given, because a child's
  // position counts from there. Other windows are placed in screen coordinates over the given
  // owner, else their own owner, else the desktop.
  CRect area;
  HWND around = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  if (GetStyle() & WS_CHILD) around = ::GetParent(m_hWnd);
  if (around && (GetStyle() & WS_CHILD))
    ::GetClientRect(around, &area);
  else if (around)
    ::GetWindowRect(around, &area);
  else
    ::GetWindowRect(::GetDesktopWindow(), &area);
  CRect r;
  GetWindowRect(&r);
  // For an area from 100 to 500 and a window 200 wide, x is 100 + (400 - 200) / 2 = 200. A window
  // 500 wide gives 50 and so hangs over both sides alike.
  int x = area.left + (area.Width() - r.Width()) / 2;
  int y = area.top + (area.Height() - r.Height()) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------
// Painting, scroll bars, focus, timers

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL erase) { return ::GetUpdateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
void CWnd::SetRedraw(BOOL redraw) { ::SendMessage(m_hWnd, WM_SETREDRAW, redraw, 0); }

void CWnd::ScrollWindow(int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect) {
  ::ScrollWindow(m_hWnd, dx, dy, scrollRect, clipRect);
}

// GetScrollBarCtrl decides which bar is meant: if an override returns a control for it, that
// control is set instead of the window's own bar. The other position, range and info members
// choose the same way. The answer is TRUE in both cases, not the position the system returns.
BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
  if (CScrollBar* ctl = GetScrollBarCtrl(bar)) return ::SetScrollInfo(ctl->m_hWnd, SB_CTL, info, redraw), TRUE;
  ::SetScrollInfo(m_hWnd, bar, info, redraw);
  return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
  // Size and mask are filled in here, so the caller may pass a structure with neither set.
  info->cbSize = sizeof(SCROLLINFO);
  info->fMask = mask;
  if (CScrollBar* ctl = GetScrollBarCtrl(bar)) return ::GetScrollInfo(ctl->m_hWnd, SB_CTL, info);
  return ::GetScrollInfo(m_hWnd, bar, info);
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
  if (CScrollBar* ctl = GetScrollBarCtrl(bar)) return ::SetScrollPos(ctl->m_hWnd, SB_CTL, pos, redraw);
  return ::SetScrollPos(m_hWnd, bar, pos, redraw);
}

int CWnd::GetScrollPos(int bar) const {
  if (CScrollBar* ctl = GetScrollBarCtrl(bar)) return ::GetScrollPos(ctl->m_hWnd, SB_CTL);
  return ::GetScrollPos(m_hWnd, bar);
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
  if (CScrollBar* ctl = GetScrollBarCtrl(bar)) {
    ::SetScrollRange(ctl->m_hWnd, SB_CTL, minPos, maxPos, redraw);
    return;
  }
  ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
}

void CWnd::GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const {
  if (CScrollBar* ctl = GetScrollBarCtrl(bar)) {
    ::GetScrollRange(ctl->m_hWnd, SB_CTL, minPos, maxPos);
    return;
  }
  ::GetScrollRange(m_hWnd, bar, minPos, maxPos);
}

// The highest position the bar can reach, given that the page takes up part of the range. With
// nMax 99 and a page of 10 it is 99 - 9 = 90; a page of 0 or 1 leaves 99. If the bar cannot be
// read it is 0.
int CWnd::GetScrollLimit(int bar) {
  SCROLLINFO info{};
  if (!GetScrollInfo(bar, &info, SIF_RANGE | SIF_PAGE)) return 0;
  int limit = info.nMax;
  if (info.nPage > 1) limit -= static_cast<int>(info.nPage) - 1;
  return limit;
}

void CWnd::ShowScrollBar(UINT bar, BOOL show) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }
BOOL CWnd::EnableScrollBar(int bar, UINT arrows) { return ::EnableScrollBar(m_hWnd, bar, arrows); }
// No scroll bar control by default: the members above then work on the window's own bars.
CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }

// Returns the window that had the focus before, or null if there was none.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

void CWnd::CreateSolidCaret(int width, int height) { ::CreateCaret(m_hWnd, nullptr, width, height); }
void CWnd::ShowCaret() { ::ShowCaret(m_hWnd); }
void CWnd::HideCaret() { ::HideCaret(m_hWnd); }
void CWnd::SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }

CPoint CWnd::GetCaretPos() {
  POINT p{};
  ::GetCaretPos(&p);
  return CPoint(p);
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  CString title = caption ? CString(caption) : CString();
  // Without a caption the program's title is used. An empty caption is not null and stays empty.
  if (!caption) {
    if (const char* app = AfxFindString(AFX_IDS_APP_TITLE)) title = app;
  }
  return ::MessageBox(m_hWnd, text, title, type);
}

// Whether files may be dropped is one extended style bit, so exactly one of the two masks holds it
// and the other is 0.
void CWnd::DragAcceptFiles(BOOL accept) { ModifyStyleEx(accept ? 0 : WS_EX_ACCEPTFILES, accept ? WS_EX_ACCEPTFILES : 0); }

// ---------------------------------------------------------------------------------------
// Modal loops

int CWnd::RunModalLoop(DWORD flags) {
  m_bContinueModal = TRUE;
  // Remains the result when the loop ends without EndModalLoop, as on WM_QUIT or when the window
  // is destroyed.
  m_nModalResult = -1;
  // Without a screen there is no user to end the loop, so an installed responder may give the
  // answer at once. It returns PLATFORM_RUN_MODAL_LOOP to have the real loop run after all.
  if (!(flags & MLF_NORESPONDER) && !PlatformHasScreen() && PlatformHasModalResponder()) {
    PlatformModalRequest request{"modal", static_cast<UINT>(GetDlgCtrlID()), m_hWnd, this};
    INT_PTR answer = PlatformAnswerModal(request);
    if (answer != PLATFORM_RUN_MODAL_LOOP) {
      m_bContinueModal = FALSE;
      m_nModalResult = static_cast<int>(answer);
      return m_nModalResult;
    }
  }
  // Kept in a local, because m_hWnd is cleared when the window is destroyed during the loop, and
  // the checks below still need the handle.
  HWND hwnd = m_hWnd;
  bool shown = (GetStyle() & WS_VISIBLE) != 0;
  while (ContinueModal()) {
    MSG msg;
    // Only looks and leaves the message in the queue. An empty queue means the loop is about to
    // wait, which is the moment for the idle steps.
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // Idle: the owner learns the loop waits; a window made hidden shows now.
      if ((flags & MLF_SHOWONIDLE) && !shown && ::IsWindow(hwnd)) {
        ::ShowWindow(hwnd, SW_SHOWNORMAL);
        shown = true;
      }
      if (!(flags & MLF_NOIDLEMSG))
        if (HWND owner = ::GetWindow(hwnd, GW_OWNER)) ::SendMessage(owner, WM_ENTERIDLE, 0, reinterpret_cast<LPARAM>(hwnd));
    }
    // Asked again, since showing the window or WM_ENTERIDLE may have run code that ended the loop.
    if (!ContinueModal()) break;
    // Zero means WM_QUIT, which has now been taken from the queue and must be posted again.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // the program's own loop ends on it
      break;
    }
    // A message that was used up on the way, as an accelerator is, must not be translated and
    // dispatched as well.
    bool filtered = false;
    if (AfxGetApp()) {
      filtered = AfxPumpPreTranslate(&msg);
    } else {
      // Without an application: the window the message is for and its parents up to here.
      for (HWND h = msg.hwnd; h && !filtered; h = (h == hwnd) ? nullptr : ::GetParent(h))
        if (CWnd* wnd = FromHandlePermanent(h)) filtered = wnd->PreTranslateMessage(&msg) != FALSE;
    }
    if (!filtered) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    // The message may have destroyed the window, and then nobody would be left to end the loop.
    if (!::IsWindow(hwnd)) break;
  }
  m_bContinueModal = FALSE;
  return m_nModalResult;
}

// Does not leave the loop by itself: it stores the result and clears the flag, and RunModalLoop
// returns once the running handler is done. The result is stored even when no loop is running.
void CWnd::EndModalLoop(int result) {
  m_nModalResult = result;
  if (m_bContinueModal) {
    m_bContinueModal = FALSE;
    ::PostMessage(nullptr, WM_NULL, 0, 0);  // wakes a loop waiting for a message
  }
}

// ---------------------------------------------------------------------------------------
// Default handlers

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// The handlers from here on are what an override reaches by calling its base class. They ignore
// their arguments and pass the current message on through Default(), so giving the base other
// values than those received has no effect. Where the message has an answer, it is cast back from
// the LRESULT.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnClose() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnUnInitMenuPopup(CMenu*, UINT) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnQueryNewPalette() { return static_cast<BOOL>(Default()); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
// A subclassed control answers through its former procedure, so DisabledWithoutHandler still
// learns what kind of control it is.
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
void CWnd::OnChildActivate() { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnNcRenderingChanged(BOOL) { Default(); }
void CWnd::OnEnterSizeMove() { Default(); }
void CWnd::OnExitSizeMove() { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
// A control with an object of its own is offered its colour message first; this is for those that
// did not take it. The brush travels as the message's result.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
