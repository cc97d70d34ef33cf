#pragma once
// CWnd: the class library's window object. A CWnd is attached to a window handle when it
// creates the window (or by Attach/SubclassWindow); its WindowProc dispatches through the
// message map and passes what no entry handles to the window class's procedure.

#include "platform/afx/CmdTarget.h"
#include "platform/afx/Forward.h"
#include "platform/base/String.h"
#include "platform/gdi/Forward.h"
#include "platform/win/Window.h"

// Registers (once) and names a window class with these attributes.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);
// The procedure of every window a CWnd owns.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The program's module (the handle of its resources).
HINSTANCE AfxGetInstanceHandle();

// Button messages and states that CCmdUI and data exchange send to controls.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  HWND m_hWnd = nullptr;
  HWND m_hWndOwner = nullptr;   // the owner given by SetOwner (else the parent)
  WNDPROC m_pfnSuper = nullptr; // the window class's procedure: where Default goes

  // Stand-ins for the special insert-after handles of SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  CWnd();
  explicit CWnd(HWND hwnd);
  // Destroys a window still attached (its own messages no longer reach this object).
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }
  bool operator==(const CWnd& other) const { return m_hWnd == other.m_hWnd; }

  // The object attached to a handle, or a temporary one that lives as long as the window.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);
  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Attaches to an existing window and routes its messages through this object.
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();
  // The message being handled (the last one sent or dispatched to a CWnd).
  static const MSG* GetCurrentMessage();

  // Creation and destruction.
  virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      CCreateContext* context = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                        int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void PostNcDestroy();
  virtual void CalcWindowRect(LPRECT clientRect, UINT adjustType = 0);

  // Message handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL PreTranslateMessage(MSG* msg);
  LRESULT Default();
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE,
                                BOOL onlyPermanent = FALSE);
  // Lets the command targets set the states of this window's child controls.
  void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);

  // Styles and text.
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  static BOOL ModifyStyle(HWND hwnd, DWORD remove, DWORD add, UINT flags);
  static BOOL ModifyStyleEx(HWND hwnd, DWORD remove, DWORD add, UINT flags);
  void SetWindowText(LPCTSTR text);
  int GetWindowText(LPTSTR buffer, int maxCount) const;
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;

  // Relations.
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* newParent);
  CWnd* GetOwner() const;
  void SetOwner(CWnd* owner);
  CWnd* GetParentOwner() const;
  CWnd* GetTopLevelParent() const;
  CWnd* GetTopLevelOwner() const;
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  CWnd* GetDescendantWindow(int id, BOOL onlyPermanent = FALSE) const;
  CWnd* GetWindow(UINT relation) const;
  CWnd* GetNextWindow(UINT relation = GW_HWNDNEXT) const;
  CWnd* GetTopWindow() const;
  CWnd* GetLastActivePopup() const;
  BOOL IsChild(const CWnd* wnd) const;
  static CWnd* GetDesktopWindow();
  static CWnd* WindowFromPoint(POINT point);
  CWnd* ChildWindowFromPoint(POINT point) const;
  CWnd* ChildWindowFromPoint(POINT point, UINT flags) const;

  // State and geometry.
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void BringWindowToTop();
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const;
  void MapWindowPoints(CWnd* to, LPRECT rect) const;
  BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
  void CenterWindow(CWnd* alternateOwner = nullptr);

  // Painting.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void InvalidateRgn(CRgn* region, BOOL erase = TRUE);
  void ValidateRect(LPCRECT rect);
  void ValidateRgn(CRgn* region);
  BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  void SetRedraw(BOOL redraw = TRUE);
  void ScrollWindow(int dx, int dy, LPCRECT scrollRect = nullptr, LPCRECT clipRect = nullptr);
  int ScrollWindowEx(int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect, CRgn* updateRegion, LPRECT updateRect,
                     UINT flags);
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);

  // Scroll bars.
  BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
  int GetScrollPos(int bar) const;
  void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
  void GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const;
  // The highest position the thumb can take: max - page + 1 with a page, else max.
  int GetScrollLimit(int bar);
  void ShowScrollBar(UINT bar, BOOL show = TRUE);
  BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH);
  // The scroll-bar control that stands for the window's bar, when there is one.
  virtual CScrollBar* GetScrollBarCtrl(int bar) const;

  // Focus, activation, capture, timers.
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  CWnd* SetActiveWindow();
  static CWnd* GetActiveWindow();
  BOOL SetForegroundWindow();
  static CWnd* GetForegroundWindow();
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // The caret of this window.
  void CreateSolidCaret(int width, int height);
  void ShowCaret();
  void HideCaret();
  static void SetCaretPos(POINT point);
  static CPoint GetCaretPos();

  // Menus and boxes.
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* menu);
  void DrawMenuBar();
  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = 0);
  void DragAcceptFiles(BOOL accept = TRUE);

  // A modal loop on this window (a dialog's): it pumps messages, through the windows'
  // PreTranslateMessage, until EndModalLoop. Without a screen the modal responder answers
  // first (request kind "modal"); PLATFORM_RUN_MODAL_LOOP from it lets the loop run on the
  // scripted input instead.
  virtual int RunModalLoop(DWORD flags = 0);
  virtual void EndModalLoop(int result);
  virtual BOOL ContinueModal() { return m_bContinueModal; }
  int m_nModalResult = -1;

  // Places the control bars of a frame-like window and the rest in the remaining area.
  enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2, reposNoPosLeftOver = 0x8000 };
  void RepositionBars(UINT idFirst, UINT idLast, UINT idLeftOver, UINT flags = reposDefault,
                      LPRECT rectParam = nullptr, LPCRECT rectClient = nullptr, BOOL stretch = TRUE);

 protected:
  // The default handlers: each passes its message on (Default).
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg BOOL OnNcCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnMove(int x, int y);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnActivateApp(BOOL active, DWORD threadId);
  afx_msg BOOL OnNcActivate(BOOL active);
  afx_msg void OnSetFocus(CWnd* oldWnd);
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnEnable(BOOL enable);
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnClose();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg int OnMouseActivate(CWnd* desktopWnd, UINT hitTest, UINT message);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* mmi);
  afx_msg void OnWindowPosChanging(WINDOWPOS* wp);
  afx_msg void OnWindowPosChanged(WINDOWPOS* wp);
  afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcMouseMove(UINT hitTest, CPoint point);
  afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
  afx_msg void OnNcLButtonUp(UINT hitTest, CPoint point);
  afx_msg void OnNcLButtonDblClk(UINT hitTest, CPoint point);
  afx_msg void OnNcRButtonDown(UINT hitTest, CPoint point);
  afx_msg void OnNcRButtonUp(UINT hitTest, CPoint point);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnSysKeyUp(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnSysChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnInitMenu(CMenu* menu);
  afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  afx_msg void OnUnInitMenuPopup(CMenu* popup, UINT flags);
  afx_msg void OnMenuSelect(UINT itemId, UINT flags, HMENU sysMenu);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMButtonDown(UINT flags, CPoint point);
  afx_msg void OnMButtonUp(UINT flags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnCaptureChanged(CWnd* wnd);
  afx_msg void OnCancelMode();
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  afx_msg BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnPaletteChanged(CWnd* focusWnd);
  afx_msg void OnMeasureItem(int idCtl, LPMEASUREITEMSTRUCT mis);
  afx_msg void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSettingChange(UINT flags, LPCTSTR section);
  afx_msg void OnSysColorChange();
  afx_msg void OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd);
  afx_msg void OnChildActivate();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnNcRenderingChanged(BOOL rendering);
  afx_msg void OnEnterSizeMove();
  afx_msg void OnExitSizeMove();
  afx_msg void OnParentNotify(UINT message, LPARAM lParam);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);

  BOOL m_bContinueModal = FALSE;
  DECLARE_MESSAGE_MAP()
};

constexpr DWORD MLF_NOIDLEMSG = 0x0001;
constexpr DWORD MLF_NOKICKIDLE = 0x0002;
constexpr DWORD MLF_SHOWONIDLE = 0x0004;

// The last message sent to a CWnd, for Default and GetCurrentMessage.
const MSG* AfxGetCurrentMessage();
