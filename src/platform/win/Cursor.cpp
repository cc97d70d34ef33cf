// Cursors and the caret.

#include "platform/win/Cursor.h"


#include "platform/base/Resource.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/UiState.h"

using namespace ui;

namespace ui {

namespace {

constexpr ULONG_PTR kCursorTag = 0xC0000000u;
constexpr UINT kFirstStandard = 32512;
constexpr UINT kLastStandard = 32651;

struct CursorState {
  HCURSOR current = nullptr;
  int showCount = 0;
  HWND caretOwner = nullptr;
  CRect caret;
  int caretHidden = 0;
};

CursorState& C() {
  static CursorState state;
  return state;
}

void CaretChanged() {
  if (Window* w = Find(C().caretOwner)) MarkPresenterDirty(w);
}

}  // namespace

void ResetCaretAndCursor() { C() = CursorState{}; }

HCURSOR CurrentCursor() { return C().current; }

void CaretWindowGone(HWND hwnd) {
  if (C().caretOwner == hwnd) DestroyCaret();
}

}  // namespace ui

BOOL DestroyCaret();

HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name) {
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  if (!id) return nullptr;
  bool standard = id >= kFirstStandard && id <= kLastStandard;
  if (!instance && !standard) return nullptr;
  // A program cursor exists only when the resources hold it.
  if (instance && !standard && !FindResource(instance, name, RT_CURSOR)) return nullptr;
  return reinterpret_cast<HCURSOR>(kCursorTag | id);
}

UINT GetCursorResourceId(HCURSOR cursor) {
  auto value = reinterpret_cast<ULONG_PTR>(cursor);
  return (value & 0xFFFF0000u) == kCursorTag ? static_cast<UINT>(value & 0xFFFF) : 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
  CursorState& c = C();
  HCURSOR old = c.current;
  c.current = cursor;
  if (S().screen && old != cursor) {
    HWND top = TopLevelOf(S().capture ? S().capture : WindowFromPoint(S().cursor));
    if (Window* w = Find(top); w && w->presenter) w->presenter->SetCursorShape(cursor);
  }
  return old;
}

HCURSOR GetCursor() { return C().current; }

int ShowCursor(BOOL show) {
  CursorState& c = C();
  c.showCount += show ? 1 : -1;
  if (S().screen) {
    HWND top = TopLevelOf(S().capture ? S().capture : WindowFromPoint(S().cursor));
    if (Window* w = Find(top); w && w->presenter) w->presenter->SetCursorShape(c.showCount < 0 ? nullptr : c.current);
  }
  return c.showCount;
}

int PlatformCursorShowCount() { return C().showCount; }

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!Find(hwnd)) return FALSE;
  DestroyCaret();
  CursorState& c = C();
  c.caretOwner = hwnd;
  c.caret = CRect(0, 0, width > 0 ? width : 1, height > 0 ? height : 16);
  c.caretHidden = 1;  // hidden until shown
  CaretChanged();
  return TRUE;
}

BOOL DestroyCaret() {
  CursorState& c = C();
  if (!c.caretOwner) return FALSE;
  CaretChanged();
  c.caretOwner = nullptr;
  c.caret = CRect();
  c.caretHidden = 0;
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  CursorState& c = C();
  if (!c.caretOwner) return FALSE;
  c.caret.MoveToXY(x, y);
  CaretChanged();
  return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = C().caret.TopLeft();
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  CursorState& c = C();
  if (!c.caretOwner || (hwnd && hwnd != c.caretOwner)) return FALSE;
  if (c.caretHidden > 0) --c.caretHidden;
  CaretChanged();
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  CursorState& c = C();
  if (!c.caretOwner || (hwnd && hwnd != c.caretOwner)) return FALSE;
  ++c.caretHidden;
  CaretChanged();
  return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }

PlatformCaret PlatformCaretState() {
  CursorState& c = C();
  return PlatformCaret{c.caretOwner, c.caret, c.caretOwner && c.caretHidden == 0};
}
