#pragma once
// CCmdTarget, message maps and CCmdUI.
//
// A class's message map is a static table from a message, or from a command or notification
// id, to the member that handles it; a class's table chains to its base class's. Commands
// are routed from target to target (view, document, frames, application) until one maps it.
// Update handlers (ON_UPDATE_COMMAND_UI) set a command's state through a CCmdUI.

#include "platform/afx/Forward.h"
#include "platform/base/Object.h"
#include "platform/base/Rect.h"
#include "platform/gdi/Forward.h"
#include "platform/win/Messages.h"

#define afx_msg

// One call of a handler: the message's parameters, the command id, and the result.
struct AFX_MSG_CALL {
  WPARAM wParam;
  LPARAM lParam;
  UINT nID;
  UINT nCode;
  void* pExtra;
  LRESULT result;
};
// Calls the handler; false when an _EX handler declines, so that the search goes on.
using AFX_MSG_THUNK = BOOL (*)(CCmdTarget* target, AFX_MSG_CALL& call);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // window message, WM_COMMAND, WM_NOTIFY, a reflected one, or AFX_REGISTERED
  UINT nCode;     // command or notification code
  UINT nID;       // first and last command or control id
  UINT nLastID;
  const UINT* pnRegistered;  // the variable holding a registered message's id
  AFX_MSG_THUNK pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

constexpr UINT AFX_REGISTERED = 0xFFFFFFFFu;

// Answers a query for the target that would handle a command (OnCmdMsg without calling).
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

// The extra data of a WM_NOTIFY routed through OnCmdMsg.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Handles the command in this object's own map. nCode is CN_COMMAND, CN_UPDATE_COMMAND_UI,
  // a control's notification code, or MAKELONG(code, WM_NOTIFY) with an AFX_NOTIFY.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The wait cursor while a long operation runs.
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

 public:
  // The first entry of the maps of this object's class chain that handles the message (a
  // window message, or WM_COMMAND/WM_NOTIFY with a code and an id), or null.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
  // Calls every entry that matches until one handles it; false when none did.
  BOOL DispatchMessageEntries(UINT message, UINT code, UINT id, AFX_MSG_CALL& call);
};

class CCmdUI {
 public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;       // the menu holding the item, or null
  CMenu* m_pSubMenu = nullptr;    // the item's pop-up, when it opens one
  CMenu* m_pParentMenu = nullptr;
  CWnd* m_pOther = nullptr;       // the control or bar showing the command, or null
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  UINT m_nIndexMax = 0;

  CCmdUI() = default;
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 unchecked, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  // Lets the next target of the routing update the command as well.
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Asks the target's update handler; without one, disables the command when no target
  // would carry it out (when asked to).
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// A batch of command updates (an idle pass, a menu opening, a bar's controls): what update
// handlers derive from the program's state may be kept for the rest of the batch. Nested
// batches belong to the outermost one.
class CCmdUIBatch {
 public:
  CCmdUIBatch();
  ~CCmdUIBatch();
  CCmdUIBatch(const CCmdUIBatch&) = delete;
  CCmdUIBatch& operator=(const CCmdUIBatch&) = delete;
  // The number of the open batch (counting from 1), 0 outside any.
  static unsigned long long Current();
};

// The wait cursor for the lifetime of the object.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();
};

// ---------------------------------------------------------------------------------------
// Declaring and defining maps.

#define DECLARE_MESSAGE_MAP()                                   \
 protected:                                                     \
  static const AFX_MSGMAP* GetThisMessageMap();                 \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                    \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                               \
    using ThisClass = theClass;                                                   \
    using TheBaseClass = baseClass;                                               \
    static_assert(sizeof(ThisClass) > 0);                                         \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                      \
  {0, 0, 0, 0, nullptr, nullptr}                                               \
  }                                                                            \
  ;                                                                            \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
  return &messageMap;                                                          \
  }

// An entry whose body sees `self` (the object as ThisClass) and `c` (the AFX_MSG_CALL).
#define VELLARA_MSG_ENTRY(message, code, id, lastId, registered, ...)               \
  {message, code, id, lastId, registered, [](CCmdTarget* vellaraTarget, AFX_MSG_CALL& c) -> BOOL { \
     auto* self = static_cast<ThisClass*>(vellaraTarget);                            \
     (void)self;                                                                     \
     (void)c;                                                                        \
     __VA_ARGS__}},
#define VELLARA_WND(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))

// Generic messages.
#define ON_MESSAGE(message, memberFxn) \
  VELLARA_MSG_ENTRY(message, 0, 0, 0, nullptr, c.result = self->memberFxn(c.wParam, c.lParam); return TRUE;)
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                        \
  VELLARA_MSG_ENTRY(AFX_REGISTERED, 0, 0, 0, &nMessageVariable,                  \
                    c.result = self->memberFxn(c.wParam, c.lParam); return TRUE;)

// Commands.
#define ON_COMMAND(id, memberFxn) \
  VELLARA_MSG_ENTRY(WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), nullptr, self->memberFxn(); return TRUE;)
#define ON_COMMAND_EX(id, memberFxn)                                                                  \
  VELLARA_MSG_ENTRY(WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
                    return self->memberFxn(c.nID) ? TRUE : FALSE;)
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                          \
  VELLARA_MSG_ENTRY(WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
                    self->memberFxn(c.nID); return TRUE;)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                       \
  VELLARA_MSG_ENTRY(WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
                    return self->memberFxn(c.nID) ? TRUE : FALSE;)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                 \
  VELLARA_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
                    self->memberFxn(static_cast<CCmdUI*>(c.pExtra)); return TRUE;)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                      \
  VELLARA_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
                    self->memberFxn(static_cast<CCmdUI*>(c.pExtra)); return TRUE;)
// Notifications of controls through WM_COMMAND.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                   \
  VELLARA_MSG_ENTRY(WM_COMMAND, static_cast<WORD>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), \
                    nullptr, self->memberFxn(); return TRUE;)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                        \
  VELLARA_MSG_ENTRY(WM_COMMAND, static_cast<WORD>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast), \
                    nullptr, self->memberFxn(c.nID); return TRUE;)
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                     \
  VELLARA_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(wNotifyCode), 0, 0, nullptr, \
                    self->memberFxn(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                                  \
  VELLARA_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(wNotifyCode), 0, 0, nullptr, \
                    return self->memberFxn() ? TRUE : FALSE;)
// Notifications through WM_NOTIFY.
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                            \
  VELLARA_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
                    { auto* n = static_cast<AFX_NOTIFY*>(c.pExtra); self->memberFxn(n->pNMHDR, n->pResult); } return TRUE;)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                                \
  VELLARA_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast), \
                    nullptr, { auto* n = static_cast<AFX_NOTIFY*>(c.pExtra); self->memberFxn(c.nID, n->pNMHDR, n->pResult); } return TRUE;)
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                          \
  VELLARA_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
                    { auto* n = static_cast<AFX_NOTIFY*>(c.pExtra); return self->memberFxn(c.nID, n->pNMHDR, n->pResult) ? TRUE : FALSE; })
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                             \
  VELLARA_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast), \
                    nullptr, { auto* n = static_cast<AFX_NOTIFY*>(c.pExtra); return self->memberFxn(c.nID, n->pNMHDR, n->pResult) ? TRUE : FALSE; })
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                      \
  VELLARA_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0, nullptr, \
                    { auto* n = static_cast<AFX_NOTIFY*>(c.pExtra); self->memberFxn(n->pNMHDR, n->pResult); } return TRUE;)
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                   \
  VELLARA_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0, nullptr, \
                    { auto* n = static_cast<AFX_NOTIFY*>(c.pExtra); return self->memberFxn(n->pNMHDR, n->pResult) ? TRUE : FALSE; })

// Window messages, with the class library's cracked parameters.
#define VELLARA_ON_VOID(message, ...) VELLARA_MSG_ENTRY(message, 0, 0, 0, nullptr, self->__VA_ARGS__; return TRUE;)
#define VELLARA_ON_RESULT(message, ...) \
  VELLARA_MSG_ENTRY(message, 0, 0, 0, nullptr, c.result = static_cast<LRESULT>(self->__VA_ARGS__); return TRUE;)
#define VELLARA_POINT CPoint(c.lParam)
#define VELLARA_KEYARGS static_cast<UINT>(c.wParam), static_cast<UINT>(LOWORD(static_cast<DWORD_PTR>(c.lParam))), \
                        static_cast<UINT>(HIWORD(static_cast<DWORD_PTR>(c.lParam)))

#define ON_WM_CREATE() VELLARA_ON_RESULT(WM_CREATE, OnCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))
#define ON_WM_NCCREATE() VELLARA_ON_RESULT(WM_NCCREATE, OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))
#define ON_WM_DESTROY() VELLARA_ON_VOID(WM_DESTROY, OnDestroy())
#define ON_WM_NCDESTROY() VELLARA_ON_VOID(WM_NCDESTROY, OnNcDestroy())
#define ON_WM_MOVE() \
  VELLARA_ON_VOID(WM_MOVE, OnMove(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)))
#define ON_WM_SIZE()                                                                     \
  VELLARA_ON_VOID(WM_SIZE, OnSize(static_cast<UINT>(c.wParam), LOWORD(static_cast<DWORD_PTR>(c.lParam)), \
                                  HIWORD(static_cast<DWORD_PTR>(c.lParam))))
#define ON_WM_ACTIVATE()                                                                          \
  VELLARA_ON_VOID(WM_ACTIVATE, OnActivate(LOWORD(c.wParam), VELLARA_WND(c.lParam), HIWORD(c.wParam)))
#define ON_WM_ACTIVATEAPP() \
  VELLARA_ON_VOID(WM_ACTIVATEAPP, OnActivateApp(static_cast<BOOL>(c.wParam), static_cast<DWORD>(c.lParam)))
#define ON_WM_NCACTIVATE() VELLARA_ON_RESULT(WM_NCACTIVATE, OnNcActivate(static_cast<BOOL>(c.wParam)))
#define ON_WM_SETFOCUS() VELLARA_ON_VOID(WM_SETFOCUS, OnSetFocus(VELLARA_WND(c.wParam)))
#define ON_WM_KILLFOCUS() VELLARA_ON_VOID(WM_KILLFOCUS, OnKillFocus(VELLARA_WND(c.wParam)))
#define ON_WM_ENABLE() VELLARA_ON_VOID(WM_ENABLE, OnEnable(static_cast<BOOL>(c.wParam)))
#define ON_WM_PAINT() VELLARA_ON_VOID(WM_PAINT, OnPaint())
#define ON_WM_NCPAINT() VELLARA_ON_VOID(WM_NCPAINT, OnNcPaint())
#define ON_WM_ERASEBKGND() \
  VELLARA_ON_RESULT(WM_ERASEBKGND, OnEraseBkgnd(AfxDCFromHandle(reinterpret_cast<HDC>(c.wParam))))
#define ON_WM_CLOSE() VELLARA_ON_VOID(WM_CLOSE, OnClose())
#define ON_WM_SHOWWINDOW() \
  VELLARA_ON_VOID(WM_SHOWWINDOW, OnShowWindow(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam)))
#define ON_WM_SETCURSOR()                                                               \
  VELLARA_ON_RESULT(WM_SETCURSOR, OnSetCursor(VELLARA_WND(c.wParam), LOWORD(static_cast<DWORD_PTR>(c.lParam)), \
                                              HIWORD(static_cast<DWORD_PTR>(c.lParam))))
#define ON_WM_MOUSEACTIVATE()                                                                   \
  VELLARA_ON_RESULT(WM_MOUSEACTIVATE, OnMouseActivate(VELLARA_WND(c.wParam), LOWORD(static_cast<DWORD_PTR>(c.lParam)), \
                                                      HIWORD(static_cast<DWORD_PTR>(c.lParam))))
#define ON_WM_GETMINMAXINFO() \
  VELLARA_ON_VOID(WM_GETMINMAXINFO, OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c.lParam)))
#define ON_WM_WINDOWPOSCHANGING() \
  VELLARA_ON_VOID(WM_WINDOWPOSCHANGING, OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c.lParam)))
#define ON_WM_WINDOWPOSCHANGED() \
  VELLARA_ON_VOID(WM_WINDOWPOSCHANGED, OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c.lParam)))
#define ON_WM_NCCALCSIZE()                                                                   \
  VELLARA_ON_VOID(WM_NCCALCSIZE, OnNcCalcSize(static_cast<BOOL>(c.wParam),                   \
                                              reinterpret_cast<NCCALCSIZE_PARAMS*>(c.lParam)))
#define ON_WM_NCHITTEST() VELLARA_ON_RESULT(WM_NCHITTEST, OnNcHitTest(VELLARA_POINT))
#define ON_WM_NCMOUSEMOVE() VELLARA_ON_VOID(WM_NCMOUSEMOVE, OnNcMouseMove(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_NCLBUTTONDOWN() \
  VELLARA_ON_VOID(WM_NCLBUTTONDOWN, OnNcLButtonDown(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_NCLBUTTONUP() VELLARA_ON_VOID(WM_NCLBUTTONUP, OnNcLButtonUp(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_NCLBUTTONDBLCLK() \
  VELLARA_ON_VOID(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_NCRBUTTONDOWN() \
  VELLARA_ON_VOID(WM_NCRBUTTONDOWN, OnNcRButtonDown(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_NCRBUTTONUP() VELLARA_ON_VOID(WM_NCRBUTTONUP, OnNcRButtonUp(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_KEYDOWN() VELLARA_ON_VOID(WM_KEYDOWN, OnKeyDown(VELLARA_KEYARGS))
#define ON_WM_KEYUP() VELLARA_ON_VOID(WM_KEYUP, OnKeyUp(VELLARA_KEYARGS))
#define ON_WM_SYSKEYDOWN() VELLARA_ON_VOID(WM_SYSKEYDOWN, OnSysKeyDown(VELLARA_KEYARGS))
#define ON_WM_SYSKEYUP() VELLARA_ON_VOID(WM_SYSKEYUP, OnSysKeyUp(VELLARA_KEYARGS))
#define ON_WM_CHAR() VELLARA_ON_VOID(WM_CHAR, OnChar(VELLARA_KEYARGS))
#define ON_WM_SYSCHAR() VELLARA_ON_VOID(WM_SYSCHAR, OnSysChar(VELLARA_KEYARGS))
#define ON_WM_SYSCOMMAND() VELLARA_ON_VOID(WM_SYSCOMMAND, OnSysCommand(static_cast<UINT>(c.wParam), c.lParam))
#define ON_WM_TIMER() VELLARA_ON_VOID(WM_TIMER, OnTimer(static_cast<UINT_PTR>(c.wParam)))
#define ON_WM_HSCROLL()                                                                                   \
  VELLARA_ON_VOID(WM_HSCROLL, OnHScroll(LOWORD(c.wParam), HIWORD(c.wParam),                               \
                                        AfxScrollBarFromHandle(reinterpret_cast<HWND>(c.lParam))))
#define ON_WM_VSCROLL()                                                                                   \
  VELLARA_ON_VOID(WM_VSCROLL, OnVScroll(LOWORD(c.wParam), HIWORD(c.wParam),                               \
                                        AfxScrollBarFromHandle(reinterpret_cast<HWND>(c.lParam))))
#define ON_WM_INITMENU() VELLARA_ON_VOID(WM_INITMENU, OnInitMenu(AfxMenuFromHandle(reinterpret_cast<HMENU>(c.wParam))))
#define ON_WM_INITMENUPOPUP()                                                                        \
  VELLARA_ON_VOID(WM_INITMENUPOPUP, OnInitMenuPopup(AfxMenuFromHandle(reinterpret_cast<HMENU>(c.wParam)), \
                                                    LOWORD(static_cast<DWORD_PTR>(c.lParam)),        \
                                                    HIWORD(static_cast<DWORD_PTR>(c.lParam))))
#define ON_WM_UNINITMENUPOPUP()                                                                           \
  VELLARA_ON_VOID(WM_UNINITMENUPOPUP, OnUnInitMenuPopup(AfxMenuFromHandle(reinterpret_cast<HMENU>(c.wParam)), \
                                                        static_cast<UINT>(HIWORD(static_cast<DWORD_PTR>(c.lParam)))))
#define ON_WM_MENUSELECT()                                                                       \
  VELLARA_ON_VOID(WM_MENUSELECT, OnMenuSelect(LOWORD(c.wParam), HIWORD(c.wParam), reinterpret_cast<HMENU>(c.lParam)))
#define ON_WM_MOUSEMOVE() VELLARA_ON_VOID(WM_MOUSEMOVE, OnMouseMove(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_LBUTTONDOWN() VELLARA_ON_VOID(WM_LBUTTONDOWN, OnLButtonDown(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_LBUTTONUP() VELLARA_ON_VOID(WM_LBUTTONUP, OnLButtonUp(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_LBUTTONDBLCLK() \
  VELLARA_ON_VOID(WM_LBUTTONDBLCLK, OnLButtonDblClk(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_RBUTTONDOWN() VELLARA_ON_VOID(WM_RBUTTONDOWN, OnRButtonDown(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_RBUTTONUP() VELLARA_ON_VOID(WM_RBUTTONUP, OnRButtonUp(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_RBUTTONDBLCLK() \
  VELLARA_ON_VOID(WM_RBUTTONDBLCLK, OnRButtonDblClk(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_MBUTTONDOWN() VELLARA_ON_VOID(WM_MBUTTONDOWN, OnMButtonDown(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_MBUTTONUP() VELLARA_ON_VOID(WM_MBUTTONUP, OnMButtonUp(static_cast<UINT>(c.wParam), VELLARA_POINT))
#define ON_WM_MOUSEWHEEL()                                                                               \
  VELLARA_ON_RESULT(WM_MOUSEWHEEL, OnMouseWheel(GET_KEYSTATE_WPARAM(c.wParam), GET_WHEEL_DELTA_WPARAM(c.wParam), \
                                                VELLARA_POINT))
#define ON_WM_MOUSELEAVE() VELLARA_ON_VOID(WM_MOUSELEAVE, OnMouseLeave())
#define ON_WM_CAPTURECHANGED() VELLARA_ON_VOID(WM_CAPTURECHANGED, OnCaptureChanged(VELLARA_WND(c.lParam)))
#define ON_WM_CANCELMODE() VELLARA_ON_VOID(WM_CANCELMODE, OnCancelMode())
#define ON_WM_CONTEXTMENU() VELLARA_ON_VOID(WM_CONTEXTMENU, OnContextMenu(VELLARA_WND(c.wParam), VELLARA_POINT))
#define ON_WM_COPYDATA() \
  VELLARA_ON_RESULT(WM_COPYDATA, OnCopyData(VELLARA_WND(c.wParam), reinterpret_cast<COPYDATASTRUCT*>(c.lParam)))
#define ON_WM_QUERYNEWPALETTE() VELLARA_ON_RESULT(WM_QUERYNEWPALETTE, OnQueryNewPalette())
#define ON_WM_PALETTECHANGED() VELLARA_ON_VOID(WM_PALETTECHANGED, OnPaletteChanged(VELLARA_WND(c.wParam)))
#define ON_WM_MEASUREITEM()                                                                              \
  VELLARA_ON_VOID(WM_MEASUREITEM, OnMeasureItem(static_cast<int>(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)))
#define ON_WM_DRAWITEM() \
  VELLARA_ON_VOID(WM_DRAWITEM, OnDrawItem(static_cast<int>(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)))
#define ON_WM_GETDLGCODE() VELLARA_ON_RESULT(WM_GETDLGCODE, OnGetDlgCode())
#define ON_WM_SETTINGCHANGE() \
  VELLARA_ON_VOID(WM_SETTINGCHANGE, OnSettingChange(static_cast<UINT>(c.wParam), reinterpret_cast<LPCTSTR>(c.lParam)))
#define ON_WM_SYSCOLORCHANGE() VELLARA_ON_VOID(WM_SYSCOLORCHANGE, OnSysColorChange())
#define ON_WM_MDIACTIVATE()                                                                         \
  VELLARA_ON_VOID(WM_MDIACTIVATE, OnMDIActivate(reinterpret_cast<HWND>(c.lParam) == self->m_hWnd, \
                                                VELLARA_WND(c.lParam), VELLARA_WND(c.wParam)))
#define ON_WM_CHILDACTIVATE() VELLARA_ON_VOID(WM_CHILDACTIVATE, OnChildActivate())
#define ON_WM_QUERYDRAGICON() \
  VELLARA_MSG_ENTRY(WM_QUERYDRAGICON, 0, 0, 0, nullptr, c.result = reinterpret_cast<LRESULT>(self->OnQueryDragIcon()); return TRUE;)
#define ON_WM_NCRENDERINGCHANGED() \
  VELLARA_ON_VOID(WM_DWMNCRENDERINGCHANGED, OnNcRenderingChanged(static_cast<BOOL>(c.wParam)))
#define ON_WM_ENTERSIZEMOVE() VELLARA_ON_VOID(WM_ENTERSIZEMOVE, OnEnterSizeMove())
#define ON_WM_EXITSIZEMOVE() VELLARA_ON_VOID(WM_EXITSIZEMOVE, OnExitSizeMove())
#define ON_WM_PARENTNOTIFY() VELLARA_ON_VOID(WM_PARENTNOTIFY, OnParentNotify(LOWORD(c.wParam), c.lParam))
#define ON_WM_CTLCOLOR()                                                                                   \
  VELLARA_MSG_ENTRY(WM_CTLCOLORMSGBOX, 0, 0, 0, nullptr,                                                    \
                    c.result = reinterpret_cast<LRESULT>(self->OnCtlColor(AfxDCFromHandle(reinterpret_cast<HDC>(c.wParam)), \
                                                                          VELLARA_WND(c.lParam), c.nCode)); return TRUE;)

// Helpers of the macros, defined with the classes they return.
CDC* AfxDCFromHandle(HDC hdc);
CMenu* AfxMenuFromHandle(HMENU hmenu);
CScrollBar* AfxScrollBarFromHandle(HWND hwnd);
