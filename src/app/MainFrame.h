#pragma once
// CMainFrame: the program's main window. It owns the ribbon, the document tab bar, the status
// bar, the floating palettes (tool, dimension, Edit Coordinates, Show Size, alignment), the
// picker menus, the modeless Find/Replace and Layer Setup dialogs and a tool-tip control. It
// keeps its placement and the palettes' state in the profile, opens the files a later start
// forwards, shows the drop-down menus of ribbon items and holds the drawing windows. Menu
// 128 is kept as the source of drop-down menus, never as a menu bar.

#include "app/FrameCommandHost.h"
#include "app/MainWindowParts.h"
#include "mainwindow/ImageResource.h"
#include "document/LayerSetupDlg.h"
#include "platform/afx/Controls.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/StatusBar.h"
#include "platform/files/Collections.h"
#include "platform/gdiplus/Image.h"
#include "platform/win/DropFiles.h"

class CMainFrame : public CMDIFrameWnd, public ILayerSetupHost, public IRibbonHost {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  // Places the control bars below the caption band; never re-entered.
  void RecalcLayout(BOOL notify = TRUE) override;
  // Paints the caption band of the client area on the context (every paint of the frame).
  void PaintCaption(CDC& dc, const CRect& client);

  // The main menu (menu 128), kept instead of a menu bar.
  CMenu* GetMenu() const { return m_pMainMenu; }

  // Called by the application's idle processing.
  void IdleUpdate();
  // Gives the keyboard focus to the Edit Coordinates bar when it shows.
  void FocusEditCoordinates();
  // Shows the tool as its group's current variant on the tool palette.
  void SelectTool(UINT commandId);
  // The drop-down menu of a ribbon item; the chosen command is posted to the frame.
  void ShowRibbonMenu(UINT commandId) override;

  // ---- the parts, for the caption, the ribbon and tests ----
  CToolPalette& GetToolPalette() { return m_wndToolPalette; }
  CDimPalette& GetDimPalette() { return m_wndDimPalette; }
  CResizePalette& GetResizePalette() { return m_wndResizePalette; }
  CShowSizePalette& GetShowSizePalette() { return m_wndShowSizePalette; }
  CAlignPalette& GetAlignPalette() { return m_wndAlignPalette; }
  CRibbonBar& GetRibbon() { return m_wndRibbon; }
  CTabBar& GetTabBar() { return m_wndTabBar; }
  CFindReplaceDlg& GetFindReplaceDlg() { return m_dlgFindReplace; }
  CLayerSetupDlg& GetLayerSetupDlg() { return m_dlgLayerSetup; }
  CToolTipCtrl& GetToolTip() { return m_wndToolTip; }
  HICON GetProgramIcon() const { return m_hProgramIcon; }
  HICON GetQuickAccessIcon(int index) const { return index >= 0 && index < 3 ? m_hQuickIcons[index] : nullptr; }

  // ---- what the Layer Setup window asks ----
  CVellaraDoc* GetActiveDrawing() override;
  bool IsOpenDrawing(CVellaraDoc* doc) override;

  // ---- members, in their order ----
  bool m_bQuickAccessShown = false;
  RECT m_rectCaption{};

 protected:
  CTabBar m_wndTabBar;
  CRibbonBar m_wndRibbon;
  HICON m_hProgramIcon = nullptr;
  HICON m_hQuickIcons[3] = {};  // Save, Undo, Redo
  CAttribPalette m_attribPalette;
  CStatusBar m_wndStatusBar;
  CToolPalette m_wndToolPalette;
  CMenu* m_pMainMenu = nullptr;
  CDimPalette m_wndDimPalette;
  CResizePalette m_wndResizePalette;
  CShowSizePalette m_wndShowSizePalette;
  CAlignPalette m_wndAlignPalette;
  CColorMenu m_colorMenu;
  CPatternMenu m_editPatternMenu;
  CPatternMenu m_duplicatePatternMenu;
  CFindReplaceDlg m_dlgFindReplace;
  CLayerSetupDlg m_dlgLayerSetup{*this};
  CPtrList m_hiddenBars{10};
  CToolTipCtrl m_wndToolTip;
  // Answers the drawing documents' commands while the frame exists.
  CFrameCommandHost m_commandHost{*this};
  bool m_bInRecalcLayout = false;

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnDropFiles(HDROP drop);
  afx_msg BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
  afx_msg void OnInitMenu(CMenu* menu);
  afx_msg void OnActivateApp(BOOL active, DWORD threadId);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnToolTipCustomDraw(NMHDR* header, LRESULT* result);
  afx_msg BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
  afx_msg void OnViewAllPalettes();
  afx_msg BOOL OnViewPalette(UINT id);
  afx_msg void OnUpdateViewPalette(CCmdUI* cmdUI);
  afx_msg void OnViewAttributePalette() {}
  afx_msg void OnUpdateViewAttributePalette(CCmdUI*) {}
  afx_msg void OnHideToolbar() {}
  afx_msg void OnShowToolbar() {}
  afx_msg void OnFindReplace();
  afx_msg void OnUpdateDrawingDialog(CCmdUI* cmdUI);
  afx_msg void OnLayerSetup();
  afx_msg void OnWindowMore();
  afx_msg void OnHelpFinder();
  // The caption band and the frame.
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg void OnNcRenderingChanged(BOOL rendering);

 private:
  // The palette a View command toggles, null for another id.
  CControlBar* PaletteOf(UINT id);
  // Shows a modeless dialog, creating it first when its window is not there.
  template <class Dialog>
  void ShowModeless(Dialog& dialog);
  // Builds the grid or angle-snap pop-up: "None" (first) and the choices (first + 1 on).
  static HMENU BuildChoicesPopup(UINT noneTextId, UINT firstId, const CStringArray& choices);

  DECLARE_MESSAGE_MAP()
};
