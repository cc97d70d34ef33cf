#pragma once
// The bars, palettes, picker menus and modeless dialogs the main frame owns, in the narrow
// form the main frame relies on: bars that are created, shown, hidden and floated; pickers
// that show their choices as a pop-up menu and answer the chosen index; dialogs that exist
// as windows. Each grows into its full form in its own area of the program.

#include "platform/afx/ControlBar.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/Menu.h"
#include "mainwindow/CustomMiniFrameWnd.h"
#include "mainwindow/DimPalette.h"
#include "mainwindow/RibbonBar.h"
#include "platform/gdi/Forward.h"

class CMainFrame;

// Bar ids of the palettes.
constexpr UINT kToolPaletteId = 20000;
constexpr UINT kResizePaletteId = 20004;
constexpr UINT kShowSizePaletteId = 20005;
constexpr UINT kRibbonId = 101;
constexpr UINT kTabBarId = 102;

// A bar of a fixed size, its caption the palette's name when it floats.
class CPaletteBar : public CControlBar {
  DECLARE_DYNAMIC(CPaletteBar)
 public:
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;

 protected:
  CPaletteBar(CSize size, LPCTSTR title) : m_size(size), m_title(title) {}
  BOOL CreatePalette(CWnd* parent, DWORD style, UINT id, DWORD barStyle);
  CSize m_size;
  CString m_title;
};

// The document tab bar: docked across the frame.
class CTabBar : public CPaletteBar {
 public:
  CTabBar() : CPaletteBar(CSize(0, 24), "Tabs") {}
  bool CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, const CRect& borders, UINT id);
};

class CToolPalette : public CPaletteBar {
 public:
  CToolPalette() : CPaletteBar(CSize(56, 360), "Tools") {}
  bool Create(CFrameWnd* frame);
  // Makes the tool the current variant of its group's button.
  void SelectVariant(UINT commandId) { m_nSelectedVariant = commandId; }
  UINT GetSelectedVariant() const { return m_nSelectedVariant; }

 private:
  UINT m_nSelectedVariant = 0;
};

// The Edit Coordinates bar. Created hidden.
class CResizePalette : public CPaletteBar {
 public:
  CResizePalette() : CPaletteBar(CSize(200, 120), "Edit Coordinates") {}
  bool Create(CFrameWnd* frame);
};

// Created hidden.
class CShowSizePalette : public CPaletteBar {
 public:
  CShowSizePalette() : CPaletteBar(CSize(400, 40), "Show Size") {}
  bool Create(CFrameWnd* frame);
};

// Constructed and destroyed with the frame; never a window.
class CAttribPalette {};

// A picker menu: item k is command first + k. Shown 18 pixels right of and 9 below the cursor.
class CPickerMenu {
 public:
  virtual ~CPickerMenu();
  // The chosen item's index, -1 when the menu is dismissed.
  int PickAtCursor(CWnd* owner);
  // Sends the chosen command to the owner.
  void TrackAtCursor(CWnd* owner);
  HMENU GetSafeHmenu() const { return m_menu.GetSafeHmenu(); }
  // Gives the menu up (to a menu item that now holds it).
  HMENU Detach() { return m_menu.Detach(); }
  UINT GetFirstCommand() const { return m_nFirst; }
  int GetItemCount() const { return m_nCount; }

 protected:
  void BuildItems(int count, UINT titleId, UINT firstId);

 private:
  CMenu m_menu;
  UINT m_nFirst = 0;
  int m_nCount = 0;
};

// The colours of a palette: item k is palette entry k.
class CColorMenu : public CPickerMenu {
 public:
  void Build(CPalette* palette, UINT titleId, UINT firstId);
};

// A document's packed patterns and gradients.
class CPatternMenu : public CPickerMenu {
 public:
  void Build(int itemCount, UINT titleId, UINT firstId) { BuildItems(itemCount, titleId, firstId); }
};

// The modeless Find/Replace dialog and the window list, as empty windows.
class CFindReplaceDlg : public CDialog {
 public:
  BOOL Create(CWnd* parent);
};

class CMoreWindowsDlg : public CDialog {
 public:
  explicit CMoreWindowsDlg(CWnd* parent);
};
