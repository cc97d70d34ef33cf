#pragma once
// Internal: how the window table reaches the class-library objects attached to handles.

#include "platform/ui/Messages.h"

class CWnd;

// Attaches the CWnd whose Create is running to the window just made.
void AfxAttachCreatingWnd(HWND hwnd);
// The window is gone: detach its CWnd and free a temporary one.
void AfxReleaseWnd(HWND hwnd);
// The application's message filter (accelerators, PreTranslateMessage), if there is one.
bool AfxPumpPreTranslate(MSG* msg);
// One idle pass of the application; false when it wants no more.
bool AfxPumpIdle(long count);
// A window the application may know went away (its main window ends the message loop).
void AfxWindowDestroyed(CWnd* wnd);
