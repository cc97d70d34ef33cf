// Files dropped from the desktop: the drops handed to windows as WM_DROPFILES, and where a
// drop at a screen point goes.

#include "platform/win/DropFiles.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/win/PlatformUi.h"
#include "platform/win/UiState.h"

namespace {

struct Drop {
  POINT point{};  // client coordinates of the window it went to
  bool inClient = false;
  std::vector<CString> files;
};

// The drops handed out and not yet finished; a handle not here is no drop.
std::map<HDROP, std::unique_ptr<Drop>>& Drops() {
  static std::map<HDROP, std::unique_ptr<Drop>> drops;
  return drops;
}

Drop* Of(HDROP handle) {
  auto it = Drops().find(handle);
  return it == Drops().end() ? nullptr : it->second.get();
}

}  // namespace

namespace ui {

HWND DropTargetAt(POINT screenPt) {
  HWND hwnd = WindowFromPoint(screenPt);
  for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
    if (w->exStyle & WS_EX_ACCEPTFILES) return IsEnabledChain(w) ? w->hwnd : nullptr;
    if (!(w->style & WS_CHILD)) break;  // a top-level window hands nothing to its owner
  }
  return nullptr;
}

bool AcceptsDroppedFiles(HWND topLevel) {
  const Window* w = Find(topLevel);
  if (!w) return false;
  if (w->exStyle & WS_EX_ACCEPTFILES) return true;
  return std::any_of(w->children.begin(), w->children.end(), [](HWND child) { return AcceptsDroppedFiles(child); });
}

}  // namespace ui

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (!ui::Find(hwnd)) return;
  LONG_PTR ex = GetWindowLongPtr(hwnd, GWL_EXSTYLE);
  ex = accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES));
  SetWindowLongPtr(hwnd, GWL_EXSTYLE, ex);
}

UINT DragQueryFile(HDROP handle, UINT index, LPSTR file, UINT size) {
  const Drop* drop = Of(handle);
  if (!drop) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->files.size());
  if (index >= drop->files.size()) return 0;
  const CString& name = drop->files[index];
  const UINT length = static_cast<UINT>(name.GetLength());
  if (!file || size == 0) return length;
  const UINT copied = std::min(length, size - 1);
  std::memcpy(file, name.GetString(), copied);
  file[copied] = 0;
  return copied;
}

BOOL DragQueryPoint(HDROP handle, POINT* point) {
  const Drop* drop = Of(handle);
  if (!drop || !point) return FALSE;
  *point = drop->point;
  return drop->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP handle) { Drops().erase(handle); }

void PlatformPostDrop(POINT screenPt, std::vector<CString> files, ULONGLONG time) {
  PlatformPostAction(
      [screenPt, files = std::move(files)] {
        HWND target = ui::DropTargetAt(screenPt);
        if (!target || files.empty()) return;
        auto drop = std::make_unique<Drop>();
        drop->point = screenPt;
        ScreenToClient(target, &drop->point);
        RECT client{};
        GetClientRect(target, &client);
        drop->inClient = drop->point.x >= client.left && drop->point.x < client.right && drop->point.y >= client.top &&
                         drop->point.y < client.bottom;
        drop->files = files;
        auto handle = reinterpret_cast<HDROP>(drop.get());
        Drops()[handle] = std::move(drop);
        if (!PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0)) DragFinish(handle);
      },
      time);
}

namespace {
PlatformDesktopDropHooks& DesktopHooks() {
  static PlatformDesktopDropHooks hooks;
  return hooks;
}
}  // namespace

void PlatformSetDesktopDropHooks(const PlatformDesktopDropHooks& hooks) { DesktopHooks() = hooks; }
const PlatformDesktopDropHooks& PlatformDesktopDrops() { return DesktopHooks(); }
