#pragma once
// The bars, palettes, picker menus and modeless dialogs the main frame owns, in the narrow
// form the main frame relies on: bars that are created, shown, hidden and floated; pickers
// that show their choices as a pop-up menu and answer the chosen index; dialogs that exist
// as windows. Each grows into its full form in its own area of the program.

#include "platform/afx/ControlBar.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/FrameWnd.h"
#include "mainwindow/AttributeMenus.h"
#include "platform/afx/Menu.h"
#include "mainwindow/CustomMiniFrameWnd.h"
#include "mainwindow/DimPalette.h"
#include "mainwindow/RibbonBar.h"
#include "mainwindow/ShowSizePalette.h"
#include "mainwindow/TabBar.h"
#include "tools/FindReplaceDlg.h"
#include "view/ResizePalette.h"
#include "platform/gdi/Forward.h"

class CMainFrame;

// Bar ids of the palettes.
constexpr UINT kToolPaletteId = 20000;
constexpr UINT kResizePaletteId = CResizePalette::kBarId;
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


// Constructed and destroyed with the frame; never a window.
class CAttribPalette {};


