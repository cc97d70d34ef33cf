#pragma once
// Internal: owner-drawn menu items.

#include <vector>

#include "platform/base/String.h"
#include "platform/win/Menu.h"

class QImage;

class QIcon;

namespace ui {
// The menu whose items the owner is measuring (WM_MEASUREITEM carries no menu handle).
void SetMeasuringMenu(HMENU menu);
HMENU MeasuringMenu();
// The item as its owner draws it through WM_DRAWITEM, for showing it on the screen.
QIcon OwnerDrawnIcon(HMENU menu, UINT id, ULONG_PTR data, SIZE size, HWND owner, bool enabled);

// The menu window of menus with owner-drawn items or columns: each item's box is its size
// (measured, or of its text) plus SM_CXMENUCHECK wide; a column is as wide as its widest box
// and begins at MF_MENUBREAK.
struct MenuWindowItem {
  UINT flags;
  UINT id;
  ULONG_PTR data;
  SIZE measured;
  CString text;
};
struct MenuWindowLayout {
  std::vector<RECT> rects;  // one per item, in the window's coordinates
  SIZE size{0, 0};
};
MenuWindowLayout LayOutMenuWindow(const std::vector<MenuWindowItem>& items);
bool MenuItemSelectable(const MenuWindowItem& item);
// Draws item i into the image: the whole item, or its change of highlight.
void DrawMenuWindowItem(QImage& image, HMENU menu, HWND owner, const MenuWindowItem& item, const RECT& rect,
                        UINT action, bool selected);
// The item a key moves the highlight to from `current` (-1: none yet); `current` when none.
int MenuWindowStep(const std::vector<MenuWindowItem>& items, const MenuWindowLayout& layout, int current, UINT vk);
// Shows the menu window at a screen point (kept inside the work area) until an item is
// chosen (its command) or the menu is dismissed (0).
UINT TrackMenuWindow(HMENU menu, HWND owner, const std::vector<MenuWindowItem>& items, POINT at, UINT flags);

}  // namespace ui
