#pragma once
// The windows of the libraries' code that the drawing view embeds, as far as the view uses
// them until those are built: the library drop target.

#include <functional>

#include "platform/afx/Wnd.h"
#include "mainwindow/AttribSwatchWnds.h"

// The drop target of library items on the view's window.
class CLibraryDragDrop {
 public:
  void Register(CWnd* wnd) { m_pWnd = wnd; }
  void Revoke() { m_pWnd = nullptr; }
  bool IsRegistered() const { return m_pWnd != nullptr; }
  // The view's selection leaves as a library item for the libraries palette.
  void StartSelectionDrag() { ++m_nDragsStarted; }
  int DragsStarted() const { return m_nDragsStarted; }

 private:
  CWnd* m_pWnd = nullptr;
  int m_nDragsStarted = 0;
};

// The main frame's attribute settings pane, which shows the fill of the selection: found
// through the locator the main window installs; null when there is none.
void SetAttributeSettingsPaneLocator(std::function<HWND()> locator);
HWND FindAttributeSettingsPane();
