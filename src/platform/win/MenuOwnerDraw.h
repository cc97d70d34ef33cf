#pragma once
// Internal: owner-drawn menu items.

#include "platform/win/Menu.h"

class QIcon;

namespace ui {
// The menu whose items the owner is measuring (WM_MEASUREITEM carries no menu handle).
void SetMeasuringMenu(HMENU menu);
HMENU MeasuringMenu();
// The item as its owner draws it through WM_DRAWITEM, for showing it on the screen.
QIcon OwnerDrawnIcon(HMENU menu, UINT id, ULONG_PTR data, SIZE size, HWND owner, bool enabled);
}  // namespace ui
