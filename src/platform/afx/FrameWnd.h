#pragma once
// CFrameWnd: a frame with a view (or an MDI client) and control bars. It routes commands to
// its active view first, translates its accelerators, lays out its bars, keeps its title
// with the active document's, and updates command states when the program is idle.

#include "platform/afx/CreateContext.h"
#include "platform/afx/Forward.h"
#include "platform/afx/Wnd.h"
#include "platform/files/Collections.h"
#include "resources/PlatformIds.h"

// Frame styles in the low style bits.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  static const CRect rectDefault;  // let the window system choose

  CFrameWnd();
  ~CFrameWnd() override;

  BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
              CWnd* parent = nullptr, LPCTSTR menuName = nullptr, DWORD exStyle = 0, CCreateContext* context = nullptr);
  // Creates the frame with the title, menu and accelerators of a resource id.
  virtual BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
  CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

  // The active view and document; for an MDI frame those of the active child.
  virtual CView* GetActiveView() const;
  void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame();
  virtual void ActivateFrame(int nCmdShow = -1);
  void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  void UpdateFrameTitleForDocument(LPCTSTR docName);
  CString GetTitle() const { return m_strTitle; }
  void SetTitle(LPCTSTR title) { m_strTitle = title; }

  // Control bars and layout.
  virtual void RecalcLayout(BOOL notify = TRUE);
  void DelayRecalcLayout(BOOL notify = TRUE);
  void EnableDocking(DWORD dockStyle);
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  void FloatControlBar(CControlBar* bar, CPoint point, DWORD style = 0x2000 /* CBRS_ALIGN_TOP */);
  void DockControlBar(CControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
  CControlBar* GetControlBar(UINT id);
  void LoadBarState(LPCTSTR profileName);
  void SaveBarState(LPCTSTR profileName) const;
  // A print preview takes the frame over (true) or gives it back (false): the bars shown are
  // those the state's flags name (AFX_IDW_CONTROLBAR_FIRST + bit) and the others' visibility is
  // kept in them; the menu and accelerators are the preview's; the main pane is hidden and
  // its id kept free for the preview's view.
  virtual void OnSetPreviewMode(BOOL preview, CPrintPreviewState* state);
  // Status-bar prompt.
  void SetMessageText(LPCTSTR text);
  void SetMessageText(UINT id);
  virtual void GetMessageString(UINT id, CString& message) const;
  CWnd* GetMessageBar();
  virtual HACCEL GetDefaultAccelerator();

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void PostNcDestroy() override;  // frames delete themselves
  BOOL DestroyWindow() override;

  enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
  BOOL m_bAutoMenuEnable = TRUE;
  HMENU m_hMenuDefault = nullptr;
  HACCEL m_hAccelTable = nullptr;
  int m_nWindow = 0;  // the frame's number among the frames of its document (0: the only one)
  UINT m_nIDHelp = 0;
  UINT m_nIdleFlags = 0;
  CString m_strTitle;
  CPtrList m_listControlBars;
  CRuntimeClass* m_pFloatingFrameClass = nullptr;
  DWORD m_dwDockStyle = 0;
  CRect m_rectBorder;  // room kept free around the leftover pane
  // While a preview holds the frame: what closing the frame does instead (false: stay open).
  BOOL (*m_lpfnCloseProc)(CFrameWnd* frame) = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* oldWnd);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg void OnUpdateKeyIndicator(CCmdUI* cmdUI);
  afx_msg void OnUpdateControlBarMenu(CCmdUI* cmdUI);
  afx_msg BOOL OnBarCheck(UINT id);

  CView* m_pViewActive = nullptr;
  UINT m_nIDLastMessage = 0;
  friend class CView;
  DECLARE_MESSAGE_MAP()
};
