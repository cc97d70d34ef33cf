#pragma once
// CMenu: the class library's menu object over an HMENU.

#include "platform/afx/Forward.h"
#include "platform/base/String.h"
#include "platform/win/Menu.h"

class CMenu {
 public:
  HMENU m_hMenu = nullptr;

  CMenu() = default;
  // Destroys the menu still attached.
  virtual ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }
  bool operator==(const CMenu& other) const { return m_hMenu == other.m_hMenu; }

  // The object attached to a handle, or a temporary one that lives as long as the menu.
  static CMenu* FromHandle(HMENU menu);
  static CMenu* FromHandlePermanent(HMENU menu);
  BOOL Attach(HMENU menu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(UINT id);
  BOOL LoadMenu(LPCTSTR name);
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
  BOOL DeleteMenu(UINT position, UINT flags);
  BOOL RemoveMenu(UINT position, UINT flags);
  UINT EnableMenuItem(UINT idOrPosition, UINT flags);
  UINT CheckMenuItem(UINT idOrPosition, UINT flags);
  BOOL CheckMenuRadioItem(UINT first, UINT last, UINT check, UINT flags);
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;
  UINT GetMenuState(UINT idOrPosition, UINT flags) const;
  int GetMenuString(UINT idOrPosition, LPTSTR buffer, int maxCount, UINT flags) const;
  int GetMenuString(UINT idOrPosition, CString& text, UINT flags) const;
  CMenu* GetSubMenu(int position) const;
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);

  // Owner-drawn items of this menu's own class.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);
};
