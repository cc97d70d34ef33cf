#pragma once
// Icons: the standard ones, the program's icon resources, icons made of bitmaps, and drawing
// them on a device context with their transparency.

#include "platform/win/Window.h"

inline const LPCTSTR IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const LPCTSTR IDI_HAND = MAKEINTRESOURCE(32513);
inline const LPCTSTR IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const LPCTSTR IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const LPCTSTR IDI_ASTERISK = MAKEINTRESOURCE(32516);
inline const LPCTSTR IDI_ERROR = IDI_HAND;
inline const LPCTSTR IDI_WARNING = IDI_EXCLAMATION;
inline const LPCTSTR IDI_INFORMATION = IDI_ASTERISK;

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   // 1 where the icon is transparent (AND mask)
  HBITMAP hbmColor;  // a 32-bit colour bitmap with alpha takes precedence over the mask
};
using PICONINFO = ICONINFO*;

// A standard icon (null instance) or an icon resource of the program; null when absent.
HICON LoadIcon(HINSTANCE instance, LPCTSTR name);
HICON CreateIconIndirect(PICONINFO info);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
// The icon's colour and mask bitmaps, which the caller deletes.
BOOL GetIconInfo(HICON icon, PICONINFO info);

constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
constexpr UINT DI_DEFAULTSIZE = 0x0008;
// Draws the icon at (x, y), scaled to width x height (0: its own size).
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// Images of the program's resources (IMAGE_BITMAP, IMAGE_ICON); the size 0 keeps theirs.
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_MONOCHROME = 0x0001;
constexpr UINT LR_LOADFROMFILE = 0x0010;  // the name is a path: a bitmap file as a DIB section
constexpr UINT LR_LOADTRANSPARENT = 0x0020;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_SHARED = 0x8000;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
// A bitmap's dark grey, grey and light grey become the 3-D shadow, face and light colours.
constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
HANDLE LoadImage(HINSTANCE instance, LPCTSTR name, UINT type, int width, int height, UINT flags);
// LoadImage's bitmap with LR_LOADMAP3DCOLORS.
HBITMAP LoadMapped3DColorsBitmap(UINT id);
