#pragma once
// Bars and views on templates and controls: CDialogBar (a bar laid out from a dialog
// template), CToolBar (a bar of image buttons), CFormView (a view laid out from a dialog
// template) and CTreeView (a view that is a tree control).

#include "resources/PlatformIds.h"
#include "platform/afx/Controls.h"
#include "platform/afx/ControlBar.h"
#include "platform/afx/View.h"
#include "platform/win/Dialog.h"

// A dialog template as a bar: its controls' commands and notifications go to the owner
// (the frame) unless the bar handles them; its controls' states come from the frame's
// update handlers.
class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
 public:
  CDialogBar();
  // style: window styles with the bar styles (CBRS_TOP...); WS_VISIBLE shows it.
  BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
  BOOL Create(CWnd* parent, LPCTSTR templateName, UINT style, UINT id);
  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  CSize m_sizeDefault;

 protected:
  void DoPaint(CDC* dc) override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()
};

// The class library's styles of toolbar buttons: the button's style in the low word, its
// state in the high word (TBBS_DISABLED set when it is not enabled).
constexpr UINT TBBS_BUTTON = TBSTYLE_BUTTON;
constexpr UINT TBBS_SEPARATOR = TBSTYLE_SEP;
constexpr UINT TBBS_CHECKBOX = TBSTYLE_CHECK;
constexpr UINT TBBS_GROUP = TBSTYLE_GROUP;
constexpr UINT TBBS_CHECKGROUP = TBSTYLE_CHECKGROUP;
constexpr UINT TBBS_CHECKED = static_cast<UINT>(TBSTATE_CHECKED) << 16;
constexpr UINT TBBS_PRESSED = static_cast<UINT>(TBSTATE_PRESSED) << 16;
constexpr UINT TBBS_DISABLED = static_cast<UINT>(TBSTATE_ENABLED) << 16;
constexpr UINT TBBS_HIDDEN = static_cast<UINT>(TBSTATE_HIDDEN) << 16;
constexpr UINT TBBS_INDETERMINATE = static_cast<UINT>(TBSTATE_INDETERMINATE) << 16;
constexpr UINT TBBS_WRAPPED = static_cast<UINT>(TBSTATE_WRAP) << 16;

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  CToolBar();
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
  // The button size and the image size (the button at least 7 x 6 pixels larger).
  void SetSizes(SIZE button, SIZE image);
  void SetHeight(int height);
  BOOL LoadBitmap(UINT id);
  BOOL SetBitmap(HBITMAP bitmap);
  // One button per id (ID_SEPARATOR a separator), taking consecutive images.
  BOOL SetButtons(const UINT* ids, int count);
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  void GetItemRect(int index, LPRECT rect) const;
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
  void SetButtonInfo(int index, UINT id, UINT style, int image);
  int GetCount() const;
  CToolBarCtrl& GetToolBarCtrl() const;
  void SetToolTips(CToolTipCtrl* tips);

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  // The buttons' commands and the tips' requests go on to the owner.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  // The control's members on this bar's own window (nothing else is attached to it).
  mutable CToolBarCtrl m_ctrl;
  DECLARE_MESSAGE_MAP()
};

// A view laid out from a dialog template; its members are exchanged with DoDataExchange.
class CFormView : public CScrollView {
  DECLARE_DYNAMIC(CFormView)
 public:
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              CCreateContext* context = nullptr) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC*) override {}
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  explicit CFormView(UINT templateId);
  explicit CFormView(LPCTSTR templateName);
  LPCTSTR m_lpszTemplateName;
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()
};

// A view whose window is a tree control.
class CTreeView : public CView {
  DECLARE_DYNCREATE(CTreeView)
 public:
  CTreeView();
  CTreeCtrl& GetTreeCtrl() const;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDraw(CDC*) override {}

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  mutable CTreeCtrl m_tree;
  DECLARE_MESSAGE_MAP()
};
