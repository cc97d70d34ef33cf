#pragma once
// Internal to the class library: the objects attached to window and menu handles, the window
// being created, and what the window system's hooks reach in the application.

#include "platform/afx/HandleMap.h"
#include "platform/afx/Menu.h"
#include "platform/afx/Wnd.h"

namespace afx {

using WndMap = HandleMap<HWND, CWnd, &CWnd::m_hWnd>;
using MenuMap = HandleMap<HMENU, CMenu, &CMenu::m_hMenu>;
WndMap& Windows();
MenuMap& Menus();
// The CWnd whose Create is running; it takes the next window made. Nested creations keep
// the outer one aside.
CWnd*& CreatingWnd();

// A frame's rectangle as CreateEx's coordinates: rectDefault leaves the place to the window
// system.
struct FramePlacement {
  int x, y, width, height;
};
FramePlacement PlacementOf(const RECT& rect);
// A frame's title: the first line of its resource string.
CString FrameTitle(UINT idResource);

}  // namespace afx

// The application's part (its message filter, idle work, end of the main window).
bool AfxPumpPreTranslate(MSG* msg);
bool AfxPumpIdle(long count);
void AfxWindowDestroyed(CWnd* wnd);
// The records of document hints go (PlatformClearRecords).
void AfxClearDocumentHints();
