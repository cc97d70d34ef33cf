// Menus, accelerators and pop-up menus.

#include "platform/win/Menu.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QString>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MenuOwnerDraw.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/TextInput.h"
#include "platform/win/UiState.h"
#include "platform/win/WndHooks.h"

using namespace ui;

namespace ui {
UINT PlatformAnswerPopupMenu(const PlatformPopupMenuRequest& request);
}

namespace ui {

struct MenuItem {
  UINT flags = 0;  // type and state bits
  UINT id = 0;
  HMENU popup = nullptr;
  CString text;
  ULONG_PTR data = 0;
  SIZE measured{0, 0};
};

struct MenuData {
  std::vector<MenuItem> items;
};

struct AccelTable {
  std::vector<ACCEL> entries;
};

namespace {

std::map<HMENU, std::unique_ptr<MenuData>>& Menus() {
  static auto* menus = new std::map<HMENU, std::unique_ptr<MenuData>>;
  return *menus;
}

std::map<HACCEL, std::unique_ptr<AccelTable>>& Accels() {
  static auto* tables = new std::map<HACCEL, std::unique_ptr<AccelTable>>;
  return *tables;
}

struct MenuResources {
  std::map<std::pair<LANGID, UINT>, std::vector<MENU_RESOURCE_ITEM>> menus;
  std::map<std::pair<LANGID, UINT>, std::vector<ACCEL>> accels;
  std::vector<std::unique_ptr<std::string>> texts;
};

MenuResources& Resources() {
  static MenuResources resources;
  return resources;
}

ULONG_PTR g_nextMenu = 0x30000;

MenuData* Data(HMENU menu) {
  auto it = Menus().find(menu);
  return it == Menus().end() ? nullptr : it->second.get();
}

HMENU NewMenu() {
  HMENU h = reinterpret_cast<HMENU>(g_nextMenu += 2);
  Menus()[h] = std::make_unique<MenuData>();
  return h;
}

// The item at a position, or of a command id searched through the pop-ups too.
MenuItem* Item(HMENU menu, UINT idOrPosition, UINT flags, HMENU* owner = nullptr) {
  MenuData* d = Data(menu);
  if (!d) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (idOrPosition >= d->items.size()) return nullptr;
    if (owner) *owner = menu;
    return &d->items[idOrPosition];
  }
  for (MenuItem& item : d->items)
    if (!(item.flags & MF_POPUP) && !(item.flags & MF_SEPARATOR) && item.id == idOrPosition) {
      if (owner) *owner = menu;
      return &item;
    }
  for (MenuItem& item : d->items)
    if (item.popup)
      if (MenuItem* found = Item(item.popup, idOrPosition, flags, owner)) return found;
  return nullptr;
}

constexpr UINT kTypeBits = MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK |
                           MFT_RADIOCHECK | MF_HELP;
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE;

MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
  MenuItem item;
  item.flags = flags & (kTypeBits | kStateBits);
  if (flags & MF_POPUP) {
    item.popup = reinterpret_cast<HMENU>(idOrPopup);
    item.id = static_cast<UINT>(-1);
  } else {
    item.id = static_cast<UINT>(idOrPopup);
  }
  if (flags & MF_OWNERDRAW)
    item.data = reinterpret_cast<ULONG_PTR>(text);
  else if (!(flags & (MF_SEPARATOR | MF_BITMAP)) && text)
    item.text = text;
  return item;
}

bool Offers(HMENU menu, UINT command) {
  MenuData* d = Data(menu);
  if (!d) return false;
  for (const MenuItem& item : d->items) {
    if (item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) continue;
    if (item.popup ? Offers(item.popup, command) : item.id == command) return true;
  }
  return false;
}

void MeasureOwnerDrawn(HMENU menu, HWND owner) {
  MenuData* d = Data(menu);
  if (!d) return;
  for (size_t i = 0; i < d->items.size(); ++i) {
    if (!(d->items[i].flags & MF_OWNERDRAW)) continue;
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, d->items[i].id, 0, 0, d->items[i].data};
    SetMeasuringMenu(menu);
    SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    SetMeasuringMenu(nullptr);
    if ((d = Data(menu)) && i < d->items.size()) d->items[i].measured = SIZE{static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)};
  }
}

// Whether the menu is shown in a menu window of the layer (owner-drawn items or columns, no
// pop-ups); its items then.
bool NeedsMenuWindow(HMENU menu, std::vector<MenuWindowItem>& items) {
  MenuData* d = Data(menu);
  if (!d) return false;
  bool needs = false;
  for (const MenuItem& item : d->items) {
    if (item.popup) return false;
    if (item.flags & (MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK)) needs = true;
  }
  if (!needs) return false;
  for (const MenuItem& item : d->items) items.push_back(MenuWindowItem{item.flags, item.id, item.data, item.measured, item.text});
  return true;
}

// Builds a Qt menu that shows the menu's items; the chosen action carries the command id.
void BuildQtMenu(QMenu* qmenu, HMENU menu, HWND owner) {
  MenuData* d = Data(menu);
  if (!d) return;
  for (const MenuItem& item : d->items) {
    if (item.flags & MF_SEPARATOR) {
      qmenu->addSeparator();
      continue;
    }
    bool enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
    if (item.popup) {
      QMenu* sub = qmenu->addMenu(ToQString(item.text));
      sub->setEnabled(enabled);
      HMENU popup = item.popup;
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, popup, owner] {
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        sub->clear();
        BuildQtMenu(sub, popup, owner);
      });
      BuildQtMenu(sub, popup, owner);
      continue;
    }
    QAction* action;
    if (item.flags & MF_OWNERDRAW) {
      action = qmenu->addAction(OwnerDrawnIcon(menu, item.id, item.data, item.measured, owner, enabled), QString());
    } else {
      action = qmenu->addAction(ToQString(item.text));
    }
    action->setData(item.id);
    action->setEnabled(enabled);
    if (item.flags & MF_CHECKED) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
}

}  // namespace

}  // namespace ui

// ---------------------------------------------------------------------------------------

HMENU CreateMenu() { return NewMenu(); }
HMENU CreatePopupMenu() { return NewMenu(); }
BOOL IsMenu(HMENU menu) { return Data(menu) != nullptr; }

BOOL DestroyMenu(HMENU menu) {
  auto it = Menus().find(menu);
  if (it == Menus().end()) return FALSE;
  std::unique_ptr<MenuData> data = std::move(it->second);
  Menus().erase(it);
  for (const MenuItem& item : data->items)
    if (item.popup) DestroyMenu(item.popup);
  if (WndHooks* hooks = Hooks()) hooks->MenuGone(menu);
  for (auto& [hwnd, w] : S().windows)
    if (w->menu == menu && !(w->style & WS_CHILD)) w->menu = nullptr;
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
  MenuData* d = Data(menu);
  if (!d) return FALSE;
  d->items.push_back(MakeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
  MenuData* d = Data(menu);
  if (!d) return FALSE;
  MenuItem item = MakeItem(flags & ~MF_BYPOSITION, idOrPopup, text);
  if (flags & MF_BYPOSITION) {
    if (position == static_cast<UINT>(-1) || position >= d->items.size())
      d->items.push_back(item);
    else
      d->items.insert(d->items.begin() + position, item);
    return TRUE;
  }
  HMENU owner = nullptr;
  MenuItem* at = Item(menu, position, MF_BYCOMMAND, &owner);
  if (!at) {
    d->items.push_back(item);
    return TRUE;
  }
  MenuData* od = Data(owner);
  size_t index = static_cast<size_t>(at - od->items.data());
  od->items.insert(od->items.begin() + static_cast<std::ptrdiff_t>(index), item);
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
  MenuItem* item = Item(menu, position, flags);
  if (!item) return FALSE;
  HMENU oldPopup = item->popup;
  MenuItem changed = MakeItem(flags & ~MF_BYPOSITION, idOrPopup, text);
  changed.measured = SIZE{0, 0};
  *item = changed;
  // A pop-up replaced by another is destroyed, as when an item is deleted.
  if (oldPopup && oldPopup != changed.popup) DestroyMenu(oldPopup);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  HMENU owner = nullptr;
  MenuItem* item = Item(menu, position, flags, &owner);
  if (!item) return FALSE;
  MenuData* d = Data(owner);
  d->items.erase(d->items.begin() + (item - d->items.data()));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  MenuItem* item = Item(menu, position, flags);
  if (!item) return FALSE;
  HMENU popup = item->popup;
  RemoveMenu(menu, position, flags);
  if (popup) DestroyMenu(popup);
  return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags) {
  MenuItem* item = Item(menu, idOrPosition, flags);
  if (!item) return static_cast<UINT>(-1);
  UINT old = item->flags & (MF_GRAYED | MF_DISABLED);
  item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT idOrPosition, UINT flags) {
  MenuItem* item = Item(menu, idOrPosition, flags);
  if (!item) return static_cast<DWORD>(-1);
  DWORD old = item->flags & MF_CHECKED;
  item->flags = (item->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  bool found = false;
  if (flags & MF_BYPOSITION) {
    MenuData* d = Data(menu);
    if (!d) return FALSE;
    for (UINT i = first; i <= last && i < d->items.size(); ++i) {
      MenuItem& item = d->items[i];
      item.flags &= ~MF_CHECKED;
      if (i == check) {
        item.flags |= MF_CHECKED | MFT_RADIOCHECK;
        found = true;
      }
    }
    return found;
  }
  for (UINT id = first; id <= last; ++id) {
    if (MenuItem* item = Item(menu, id, MF_BYCOMMAND)) {
      item->flags &= ~MF_CHECKED;
      if (id == check) {
        item->flags |= MF_CHECKED | MFT_RADIOCHECK;
        found = true;
      }
    }
    if (id == last) break;
  }
  return found;
}

int GetMenuItemCount(HMENU menu) {
  MenuData* d = Data(menu);
  return d ? static_cast<int>(d->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuData* d = Data(menu);
  if (!d || position < 0 || static_cast<size_t>(position) >= d->items.size()) return static_cast<UINT>(-1);
  const MenuItem& item = d->items[static_cast<size_t>(position)];
  return item.popup ? static_cast<UINT>(-1) : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuData* d = Data(menu);
  if (!d || position < 0 || static_cast<size_t>(position) >= d->items.size()) return nullptr;
  return d->items[static_cast<size_t>(position)].popup;
}

UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags) {
  MenuItem* item = Item(menu, idOrPosition, flags);
  if (!item) return static_cast<UINT>(-1);
  UINT state = item->flags;
  if (item->popup) state = (state & 0xFF) | (static_cast<UINT>(GetMenuItemCount(item->popup)) << 8);
  return state;
}

int GetMenuString(HMENU menu, UINT idOrPosition, LPTSTR buffer, int maxCount, UINT flags) {
  MenuItem* item = Item(menu, idOrPosition, flags);
  if (!item) return 0;
  int n = item->text.GetLength();
  if (!buffer || maxCount <= 0) return n;
  n = std::min(n, maxCount - 1);
  std::memcpy(buffer, item->text.GetString(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

ULONG_PTR GetMenuItemData(HMENU menu, UINT idOrPosition, UINT flags) {
  MenuItem* item = Item(menu, idOrPosition, flags);
  return item ? item->data : 0;
}

SIZE GetMenuItemMeasuredSize(HMENU menu, UINT idOrPosition, UINT flags) {
  MenuItem* item = Item(menu, idOrPosition, flags);
  return item ? item->measured : SIZE{0, 0};
}

void AfxRegisterMenu(LANGID language, UINT id, const MENU_RESOURCE_ITEM* items, int count) {
  MenuResources& r = Resources();
  std::vector<MENU_RESOURCE_ITEM> copy;
  for (int i = 0; i < count; ++i) {
    MENU_RESOURCE_ITEM item = items[i];
    if (item.text) {
      r.texts.push_back(std::make_unique<std::string>(item.text));
      item.text = r.texts.back()->c_str();
    }
    copy.push_back(item);
  }
  r.menus[{language, id}] = std::move(copy);
}

void AfxRegisterAccelerators(LANGID language, UINT id, const ACCEL* entries, int count) {
  Resources().accels[{language, id}] = std::vector<ACCEL>(entries, entries + std::max(count, 0));
}

namespace {

template <class Table>
auto FindTable(Table& table, UINT id) -> decltype(&table.begin()->second) {
  auto it = table.find({AfxGetUILanguage(), id});
  if (it == table.end()) it = table.find({LANG_ENGLISH_US, id});
  return it == table.end() ? nullptr : &it->second;
}

// Builds the items from `index` on that lie at `depth`, into `menu`.
size_t BuildMenu(HMENU menu, const std::vector<MENU_RESOURCE_ITEM>& items, size_t index, int depth) {
  while (index < items.size() && items[index].depth >= depth) {
    const MENU_RESOURCE_ITEM& item = items[index];
    if (item.depth > depth) {  // malformed: deeper without a pop-up
      ++index;
      continue;
    }
    if (item.flags & MF_POPUP) {
      HMENU popup = CreatePopupMenu();
      index = BuildMenu(popup, items, index + 1, depth + 1);
      AppendMenu(menu, item.flags, reinterpret_cast<UINT_PTR>(popup), item.text);
    } else {
      AppendMenu(menu, item.flags, item.id, item.text);
      ++index;
    }
  }
  return index;
}

}  // namespace

HMENU LoadMenu(HINSTANCE, LPCTSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  auto* items = FindTable(Resources().menus, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  if (!items) return nullptr;
  HMENU menu = CreateMenu();
  BuildMenu(menu, *items, 0, 0);
  return menu;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = Find(hwnd);
  if (!w || (w->style & WS_CHILD)) return FALSE;
  w->menu = menu;
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) { return IsWindow(hwnd); }

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  static std::map<HWND, HMENU> systemMenus;
  if (!IsWindow(hwnd)) return nullptr;
  HMENU& menu = systemMenus[hwnd];
  if (revert && menu) {
    DestroyMenu(menu);
    menu = nullptr;
    return nullptr;
  }
  if (!menu || !IsMenu(menu)) {
    menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  }
  return menu;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  // The menu takes the mouse: a tracking loop in progress ends.
  if (GetCapture()) ReleaseCapture();
  SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
  SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  if (!IsMenu(menu)) return FALSE;
  MeasureOwnerDrawn(menu, owner);
  UINT command = 0;
  std::vector<MenuWindowItem> windowItems;
  if (NeedsMenuWindow(menu, windowItems)) {
    if (S().screen && qobject_cast<QApplication*>(QCoreApplication::instance())) {
      command = TrackMenuWindow(menu, owner, windowItems, POINT{x, y}, flags);
    } else {
      const MenuWindowLayout layout = LayOutMenuWindow(windowItems);
      QImage image(std::max<LONG>(1, layout.size.cx), std::max<LONG>(1, layout.size.cy), QImage::Format_RGB32);
      image.fill(QColor(GetRValue(GetSysColor(COLOR_MENU)), GetGValue(GetSysColor(COLOR_MENU)),
                        GetBValue(GetSysColor(COLOR_MENU))));
      for (size_t i = 0; i < windowItems.size(); ++i)
        DrawMenuWindowItem(image, menu, owner, windowItems[i], layout.rects[i], ODA_DRAWENTIRE, false);
      PlatformPopupMenuRequest request{menu, flags, POINT{x, y}, owner, &image, layout.rects};
      command = PlatformAnswerPopupMenu(request);
      if (command && !Offers(menu, command)) {
        std::string what = "the pop-up menu responder chose command " + std::to_string(command) +
                           ", which the menu does not offer enabled";
        Stall(what.c_str());
      }
    }
  } else if (S().screen && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QMenu qmenu;
    BuildQtMenu(&qmenu, menu, owner);
    QSize size = qmenu.sizeHint();
    QPoint at(x, y);
    if (flags & TPM_CENTERALIGN) at.rx() -= size.width() / 2;
    if (flags & TPM_RIGHTALIGN) at.rx() -= size.width();
    if (flags & TPM_VCENTERALIGN) at.ry() -= size.height() / 2;
    if (flags & TPM_BOTTOMALIGN) at.ry() -= size.height();
    if (QAction* chosen = qmenu.exec(at)) command = chosen->data().toUInt();
  } else {
    PlatformPopupMenuRequest request{menu, flags, POINT{x, y}, owner};
    command = PlatformAnswerPopupMenu(request);
    if (command && !Offers(menu, command)) {
      std::string what = "the pop-up menu responder chose command " + std::to_string(command) +
                         ", which the menu does not offer enabled";
      Stall(what.c_str());
    }
  }
  if (IsWindow(owner)) {
    SendMessage(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
  }
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
  if (command && !(flags & TPM_NONOTIFY)) PostMessage(owner, WM_COMMAND, command, 0);
  return command ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------
// Accelerators

namespace {
ULONG_PTR g_nextAccel = 0x40000;
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return nullptr;
  HACCEL h = reinterpret_cast<HACCEL>(g_nextAccel += 2);
  auto table = std::make_unique<AccelTable>();
  table->entries.assign(entries, entries + count);
  Accels()[h] = std::move(table);
  return h;
}

BOOL DestroyAcceleratorTable(HACCEL table) { return Accels().erase(table) ? TRUE : FALSE; }

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count) {
  auto it = Accels().find(table);
  if (it == Accels().end()) return 0;
  const auto& list = it->second->entries;
  if (!entries) return static_cast<int>(list.size());
  int n = std::min(count, static_cast<int>(list.size()));
  std::copy(list.begin(), list.begin() + n, entries);
  return n;
}

HACCEL LoadAccelerators(HINSTANCE, LPCTSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  auto* entries = FindTable(Resources().accels, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  if (!entries || entries->empty()) return nullptr;
  return CreateAcceleratorTable(entries->data(), static_cast<int>(entries->size()));
}

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
  if (!msg || !IsWindow(hwnd)) return 0;
  auto it = Accels().find(table);
  if (it == Accels().end()) return 0;
  bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!keyDown && !character) return 0;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  for (const ACCEL& a : it->second->entries) {
    bool matches;
    if (a.fVirt & FVIRTKEY) {
      matches = keyDown && a.key == msg->wParam && static_cast<bool>(a.fVirt & FSHIFT) == shift &&
                static_cast<bool>(a.fVirt & FCONTROL) == ctrl && static_cast<bool>(a.fVirt & FALT) == alt;
    } else {
      matches = character && a.key == msg->wParam && static_cast<bool>(a.fVirt & FALT) == alt;
    }
    if (!matches) continue;
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
