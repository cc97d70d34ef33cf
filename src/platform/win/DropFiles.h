#pragma once
// Files dropped from the desktop. A window that accepts files (WS_EX_ACCEPTFILES, set by
// DragAcceptFiles) is posted WM_DROPFILES when files are dropped on it or on a descendant
// that does not accept them itself; wParam is the drop, which the window reads with
// DragQueryFile and DragQueryPoint and releases with DragFinish.

#include <string>

#include "platform/win/Window.h"

struct HDROP__ {
  int unused;
};
using HDROP = HDROP__*;

// For message maps: afx_msg void OnDropFiles(HDROP drop).
#define ON_WM_DROPFILES() VELLARA_ON_VOID(WM_DROPFILES, OnDropFiles(reinterpret_cast<HDROP>(c.wParam)))

void DragAcceptFiles(HWND hwnd, BOOL accept);
// With index 0xFFFFFFFF the number of files. Otherwise the length of file `index` without
// its terminator; with a buffer of `size` bytes as much of it as fits, terminated. 0 for a
// drop or index that is not there.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR file, UINT size);
// The drop point in the client coordinates of the window the drop went to; TRUE when it lies
// in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
// Releases the drop.
void DragFinish(HDROP drop);

// Drops of the desktop onto windows registered as drop targets (the drag and drop layer
// installs these): `accepts` answers while the desktop drags over the screen point, `drop`
// runs from the queue with the drop's text/uri-list as it came.
struct PlatformDesktopDropHooks {
  bool (*accepts)(POINT screen) = nullptr;
  void (*drop)(POINT screen, const std::string& uriList) = nullptr;
};
void PlatformSetDesktopDropHooks(const PlatformDesktopDropHooks& hooks);
const PlatformDesktopDropHooks& PlatformDesktopDrops();
