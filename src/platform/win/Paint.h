#pragma once
// Painting a window: BeginPaint/EndPaint around WM_PAINT, and device contexts on a window's
// backing image outside painting.

#include "platform/win/Window.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // true when WM_ERASEBKGND did not erase the background
  RECT rcPaint; // bounds of the region being painted
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Takes the update region as the clip of a device context on the backing image, erasing
// first when an erase is due. EndPaint releases the context.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// A device context on the whole client area (GetDC) or window (GetWindowDC), until ReleaseDC.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
