// CMenu and the window's menu members.

#include "platform/afx/Menu.h"

#include "platform/afx/AfxInternal.h"
#include "platform/afx/Wnd.h"
#include "platform/win/MenuOwnerDraw.h"

using afx::Menus;

CMenu::~CMenu() {
  if (m_hMenu) DestroyMenu();
}

CMenu* CMenu::FromHandlePermanent(HMENU menu) { return Menus().Permanent(menu); }

CMenu* CMenu::FromHandle(HMENU menu) { return ::IsMenu(menu) ? Menus().FromHandle(menu) : nullptr; }

CMenu* AfxMenuFromHandle(HMENU menu) { return CMenu::FromHandle(menu); }

BOOL CMenu::Attach(HMENU menu) { return ::IsMenu(menu) && Menus().Attach(menu, this); }

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  Menus().Release(menu, this);
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCE(id)); }

BOOL CMenu::LoadMenu(LPCTSTR name) {
  HMENU menu = ::LoadMenu(AfxGetInstanceHandle(), name);
  return menu ? Attach(menu) : FALSE;
}

BOOL CMenu::DestroyMenu() {
  HMENU menu = Detach();
  return menu ? ::DestroyMenu(menu) : FALSE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text) { return ::AppendMenu(m_hMenu, flags, idOrPopup, text); }
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
  return ::InsertMenu(m_hMenu, position, flags, idOrPopup, text);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
  return ::ModifyMenu(m_hMenu, position, flags, idOrPopup, text);
}
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
UINT CMenu::EnableMenuItem(UINT idOrPosition, UINT flags) { return ::EnableMenuItem(m_hMenu, idOrPosition, flags); }
UINT CMenu::CheckMenuItem(UINT idOrPosition, UINT flags) { return ::CheckMenuItem(m_hMenu, idOrPosition, flags); }
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT check, UINT flags) {
  return ::CheckMenuRadioItem(m_hMenu, first, last, check, flags);
}
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
UINT CMenu::GetMenuState(UINT idOrPosition, UINT flags) const { return ::GetMenuState(m_hMenu, idOrPosition, flags); }
int CMenu::GetMenuString(UINT idOrPosition, LPTSTR buffer, int maxCount, UINT flags) const {
  return ::GetMenuString(m_hMenu, idOrPosition, buffer, maxCount, flags);
}
int CMenu::GetMenuString(UINT idOrPosition, CString& text, UINT flags) const {
  int n = ::GetMenuString(m_hMenu, idOrPosition, nullptr, 0, flags);
  ::GetMenuString(m_hMenu, idOrPosition, text.GetBufferSetLength(n), n + 1, flags);
  text.ReleaseBuffer();
  return n;
}
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

// ---------------------------------------------------------------------------------------
// The window's menu members and owner-drawn menu items

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }

void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
  if (mis && mis->CtlType == ODT_MENU) {
    if (CMenu* menu = CMenu::FromHandlePermanent(ui::MeasuringMenu())) menu->MeasureItem(mis);
    return;
  }
  Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  if (dis && dis->CtlType == ODT_MENU) {
    if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(dis->hwndItem))) menu->DrawItem(dis);
    return;
  }
  Default();
}
