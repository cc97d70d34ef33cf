#pragma once
// Menus and accelerator tables as handles, menus and accelerators of the program's resources,
// pop-up menus (TrackPopupMenu) and accelerator translation.

#include "platform/win/Window.h"

constexpr UINT MF_INSERT = 0x00000000;
constexpr UINT MF_CHANGE = 0x00000080;
constexpr UINT MF_APPEND = 0x00000100;
constexpr UINT MF_DELETE = 0x00000200;
constexpr UINT MF_REMOVE = 0x00001000;
constexpr UINT MF_BYCOMMAND = 0x00000000;
constexpr UINT MF_BYPOSITION = 0x00000400;
constexpr UINT MF_SEPARATOR = 0x00000800;
constexpr UINT MF_ENABLED = 0x00000000;
constexpr UINT MF_GRAYED = 0x00000001;
constexpr UINT MF_DISABLED = 0x00000002;
constexpr UINT MF_UNCHECKED = 0x00000000;
constexpr UINT MF_CHECKED = 0x00000008;
constexpr UINT MF_USECHECKBITMAPS = 0x00000200;
constexpr UINT MF_STRING = 0x00000000;
constexpr UINT MF_BITMAP = 0x00000004;
constexpr UINT MF_OWNERDRAW = 0x00000100;
constexpr UINT MF_POPUP = 0x00000010;
constexpr UINT MF_MENUBARBREAK = 0x00000020;
constexpr UINT MF_MENUBREAK = 0x00000040;
constexpr UINT MF_UNHILITE = 0x00000000;
constexpr UINT MF_HILITE = 0x00000080;
constexpr UINT MF_DEFAULT = 0x00001000;
constexpr UINT MF_SYSMENU = 0x00002000;
constexpr UINT MF_HELP = 0x00004000;
constexpr UINT MF_RIGHTJUSTIFY = 0x00004000;
constexpr UINT MF_MOUSESELECT = 0x00008000;
constexpr UINT MFT_RADIOCHECK = 0x00000200;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_HORIZONTAL = 0x0000;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the pop-ups it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// idOrPopup is a command id, or the HMENU of a pop-up with MF_POPUP.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCTSTR text);
// position is an index with MF_BYPOSITION (-1 appends), else a command id.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a pop-up
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // keeps a pop-up
// The previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED / MF_CHECKED), or -1 when there is
// no such item. By command, pop-ups are searched too.
UINT EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT idOrPosition, UINT flags);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // -1 for a pop-up or no item
HMENU GetSubMenu(HMENU menu, int position);
// The item's flags; for a pop-up the item count in the high byte. -1 when there is none.
UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags);
int GetMenuString(HMENU menu, UINT idOrPosition, LPTSTR buffer, int maxCount, UINT flags);
ULONG_PTR GetMenuItemData(HMENU menu, UINT idOrPosition, UINT flags);
// The size the owner reported for an owner-drawn item through WM_MEASUREITEM (0, 0 before).
SIZE GetMenuItemMeasuredSize(HMENU menu, UINT idOrPosition, UINT flags);

// A menu of the program's resources, in the interface language; null when there is none.
HMENU LoadMenu(HINSTANCE instance, LPCTSTR name);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DrawMenuBar(HWND hwnd);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// Shows a pop-up menu owned by `owner` at a screen point. The owner gets WM_INITMENUPOPUP
// first. With TPM_RETURNCMD the result is the command chosen (0 when dismissed); otherwise
// the choice is posted as WM_COMMAND (unless TPM_NONOTIFY) and the result tells whether an
// item was chosen. Without a screen the pop-up-menu responder chooses.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, LPCRECT excludeRect);

// Accelerator tables.
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);
HACCEL LoadAccelerators(HINSTANCE instance, LPCTSTR name);
// Sends WM_COMMAND (notification code 1) to the window for a key-down that matches an
// entry, with Shift, Ctrl and Alt as of the message; true when one matched.
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

// Menu and accelerator resources. A menu is given as its items in order; each item's depth
// says whose item it is: depth 0 items are the menu's own, an MF_POPUP item's pop-up holds
// the items after it that are one deeper.
struct MENU_RESOURCE_ITEM {
  int depth;
  UINT flags;
  UINT id;
  const char* text;
};
void AfxRegisterMenu(LANGID language, UINT id, const MENU_RESOURCE_ITEM* items, int count);
void AfxRegisterAccelerators(LANGID language, UINT id, const ACCEL* entries, int count);
