#pragma once
// Cursors (the standard shapes and the program's cursor resources) and the caret.

#include "platform/win/Window.h"

inline const LPCTSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCTSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCTSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCTSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCTSTR IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const LPCTSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const LPCTSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const LPCTSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const LPCTSTR IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const LPCTSTR IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const LPCTSTR IDC_NO = MAKEINTRESOURCE(32648);
inline const LPCTSTR IDC_HAND = MAKEINTRESOURCE(32649);
inline const LPCTSTR IDC_APPSTARTING = MAKEINTRESOURCE(32650);
inline const LPCTSTR IDC_HELP = MAKEINTRESOURCE(32651);

// A standard cursor (null instance) or a cursor of the program's resources (any instance);
// null when the program has no cursor of that id.
HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The display count: the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);
// The id the cursor was loaded by (a standard id or a resource id); 0 for none.
UINT GetCursorResourceId(HCURSOR cursor);

// The caret: one per program, owned by a window, shown when created and shown as many
// times as it was hidden.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
UINT GetCaretBlinkTime();
