#pragma once
// What the drawing view embeds of other parts of the program: the library items' drag and
// drop, and the attribute settings pane's locator.

#include <functional>

#include "libraries/LibraryDragDrop.h"
#include "platform/afx/Wnd.h"
#include "mainwindow/AttribSwatchWnds.h"

// The main frame's attribute settings pane, which shows the fill of the selection: found
// through the locator the main window installs; null when there is none.
void SetAttributeSettingsPaneLocator(std::function<HWND()> locator);
HWND FindAttributeSettingsPane();
