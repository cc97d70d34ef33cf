#pragma once
// Internal: how the window system reaches the class library built on it. The class library
// installs its hooks when it is linked in; without them windows and menus are plain handles.

#include "platform/win/Messages.h"

namespace ui {

class WndHooks {
 public:
  // A window was just made (before WM_NCCREATE): the object whose Create runs takes it.
  virtual void WindowCreated(HWND hwnd) = 0;
  // The window is going (after WM_NCDESTROY): its object lets go, a temporary one is freed.
  virtual void WindowGone(HWND hwnd) = 0;
  // Likewise for a destroyed menu.
  virtual void MenuGone(HMENU menu) = 0;
  // The application's message filter (accelerators, PreTranslateMessage); true when it took
  // the message.
  virtual bool PreTranslate(MSG* msg) = 0;
  // One idle pass of the application; false when it wants no more.
  virtual bool Idle(long count) = 0;
  // The layer is reset (PlatformResetUi): nothing is in the middle of being made any more.
  virtual void Reset() = 0;
  // PlatformClearRecords: the class library's records go too.
  virtual void ClearRecords() = 0;

 protected:
  ~WndHooks() = default;
};

void InstallWndHooks(WndHooks* hooks);
// The installed hooks; null without the class library.
WndHooks* Hooks();

}  // namespace ui
