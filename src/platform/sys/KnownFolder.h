#pragma once
// The shell's known folders, mapped to the XDG folders of the user:
//   FOLDERID_RoamingAppData  $XDG_CONFIG_HOME (~/.config)
//   FOLDERID_ProgramData     $XDG_DATA_HOME (~/.local/share): there is no folder shared by all
//                            users that they may write, so the shared data stays per user
//   FOLDERID_Pictures        the XDG pictures folder (~/Pictures)

#include "platform/base/WinTypes.h"

struct KNOWNFOLDERID {
  int id;
  friend bool operator==(const KNOWNFOLDERID& a, const KNOWNFOLDERID& b) { return a.id == b.id; }
};
using REFKNOWNFOLDERID = const KNOWNFOLDERID&;

inline constexpr KNOWNFOLDERID FOLDERID_RoamingAppData{1};
inline constexpr KNOWNFOLDERID FOLDERID_ProgramData{2};
inline constexpr KNOWNFOLDERID FOLDERID_Pictures{3};

constexpr DWORD KF_FLAG_DEFAULT = 0x00000000;
constexpr DWORD KF_FLAG_CREATE = 0x00008000;

// The folder's path as a zero-terminated UTF-16 string that the caller frees with
// CoTaskMemFree (also on failure, when it is null). Without KF_FLAG_CREATE a missing folder is
// an error; with it the folder is created.
HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID folderId, DWORD flags, HANDLE token, PWSTR* path);

LPVOID CoTaskMemAlloc(size_t bytes);
void CoTaskMemFree(LPVOID memory);
