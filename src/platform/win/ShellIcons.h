#pragma once
// The shell's icons of files and folders: from the desktop's icon theme ("folder",
// "folder-open", "text-x-generic"), else the toolkit's own pictures. Only the attributes a
// caller gives are looked at (SHGFI_USEFILEATTRIBUTES); the path names nothing on disk.

#include "platform/win/ImageList.h"
#include "platform/win/Window.h"

constexpr UINT SHGFI_ICON = 0x000000100;
constexpr UINT SHGFI_SYSICONINDEX = 0x000004000;
constexpr UINT SHGFI_SMALLICON = 0x000000001;
constexpr UINT SHGFI_OPENICON = 0x000000002;
constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x000000010;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY_SHELL = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL_SHELL = 0x00000080;

struct SHFILEINFOW {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  WCHAR szDisplayName[260];
  WCHAR szTypeName[80];
};

// With SHGFI_SYSICONINDEX the system's small image list (owned by the system) and the icon's
// index in it; with SHGFI_ICON a new icon the caller destroys. 0 when asked for neither.
DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags);
