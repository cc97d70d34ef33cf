#pragma once
// Internal to the user-interface layer: the window table, the queue, timers and input state.

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Opaque.h"
#include "platform/base/String.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

class QImage;
class QRegion;
class QWidget;

namespace ui {

using KeyArray = std::array<BYTE, 256>;

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  HICON icon = nullptr;
};

struct ScrollBarState {
  int nMin = 0;
  int nMax = 100;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
  UINT disabledArrows = 0;  // ESB_ flags
  bool tracking = false;
};

class Presenter;

// What a window class keeps beside each of its windows (its window words): a dialog's
// procedure and result, a control's widget and state. It goes with the window.
struct WindowExtra {
  virtual ~WindowExtra() = default;
  // The window word at a non-negative index; null where the class has none.
  virtual LONG_PTR* Word(int) { return nullptr; }
};

struct Window {
  HWND hwnd = nullptr;
  const WindowClass* cls = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // the parent of a child window
  HWND owner = nullptr;   // the owner of a top-level window
  std::vector<HWND> children;  // front of the z-order first
  CRect rect;    // window rectangle: parent client coordinates, or screen for top-level windows
  CRect client;  // client rectangle relative to the window rectangle's top-left
  UINT_PTR id = 0;
  HMENU menu = nullptr;
  CString text;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  Opaque<QImage, 24> image;   // the client area
  // A frame of the window's own: its WM_NCCALCSIZE answer took a strip the layer does not
  // draw (beyond borders, caption and scroll bars). The window paints that strip at WM_NCPAINT
  // through GetWindowDC into frameImage (the whole window, transparent where unpainted).
  bool ownFrame = false;
  Opaque<QImage, 24> frameImage;
  Opaque<QRegion, 8> update;  // invalid part of the client area
  bool erase = false;         // WM_ERASEBKGND due at the next BeginPaint
  bool internalPaint = false;
  bool redraw = true;         // WM_SETREDRAW
  ScrollBarState hbar, vbar, ctl;
  CRect normalRect;           // the restored rectangle of a maximised or minimised window
  HWND lastActivePopup = nullptr;
  bool creating = false;
  bool destroying = false;
  int paintNesting = 0;
  HDC paintDC = nullptr;
  std::unique_ptr<Presenter> presenter;
  bool presenterDirty = false;
  bool ncActive = false;  // WM_NCACTIVATE: the frame shows as active
  std::unique_ptr<WindowExtra> extra;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  ULONGLONG due;
  TIMERPROC proc;
};

// An input event waiting in the queue. Its target is found when it is taken: the capture
// window or the window under the point for the mouse, the focus window for keys.
struct InputEvent {
  enum Kind { Mouse, Key, Text, Action } kind = Mouse;
  UINT message = 0;     // WM_MOUSEMOVE, WM_xBUTTONDOWN/UP, WM_MOUSEWHEEL, WM_KEYDOWN/UP, WM_SYSKEYDOWN/UP
  POINT pt{};           // screen
  WPARAM wParam = 0;    // virtual key, or the wheel delta
  LPARAM lParam = 0;    // key message lParam
  ULONGLONG time = 0;   // when it happens
  KeyArray keys{};      // the key state it leaves
  std::u16string text;  // characters typed by a key-down, or committed text
  HWND target = nullptr;
  std::function<void()> action;
  ULONGLONG seq = 0;
};

struct SendFrame {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct State {
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  ULONG_PTR nextHandle = 0x1000;
  std::vector<HWND> topLevels;  // front first
  HWND desktop = nullptr;
  std::map<std::string, std::unique_ptr<WindowClass>> classes;  // by lower-case name

  std::deque<MSG> posted;
  std::deque<InputEvent> input;
  ULONGLONG inputSeq = 0;
  bool quitPosted = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  std::vector<std::string> registeredMessages;

  // The clock.
  bool screen = false;  // presenters and a real clock
  ULONGLONG virtualNow = 10000;
  ULONGLONG realStart = 0;

  // Input state of the message last taken, and of the newest input.
  KeyArray keys{};
  KeyArray asyncKeys{};
  POINT cursor{};
  POINT asyncCursor{};
  DWORD msgTime = 0;
  POINT msgPos{};
  HWND capture = nullptr;
  HWND focus = nullptr;
  HWND active = nullptr;
  bool appActive = true;
  HWND trackLeave = nullptr;
  // The last button press, for double clicks.
  HWND clickHwnd = nullptr;
  UINT clickMessage = 0;
  ULONGLONG clickTime = 0;
  POINT clickPt{};
  // Characters of the key-down last taken, for TranslateMessage.
  MSG lastKeyMsg{};
  std::u16string lastKeyText;

  // Input as posted so far: what the next posted input event starts from.
  KeyArray pendingKeys{};
  POINT pendingCursor{};
  ULONGLONG lastInputTime = 0;

  // Waiting without a screen.
  int emptyPolls = 0;
  long loopLimit = 200000;
  long busyPolls = 0;
  std::vector<SendFrame> sends;
};

State& S();
Window* Find(HWND hwnd);
HWND NewHandle();
void ResetState();
void CaretWindowGone(HWND hwnd);
HCURSOR CurrentCursor();
HWND HitTest(POINT screenPt, int* hit);
// The window that takes files dropped at the point: the one there or its nearest ancestor
// that accepts files; null when none does or it is disabled.
HWND DropTargetAt(POINT screenPt);
// Whether the top-level window or any window inside it accepts dropped files.
bool AcceptsDroppedFiles(HWND topLevel);
void PaintNow(HWND hwnd, bool children);
void SendSizeMove(Window* w, const CRect& oldRect, const CRect& oldClient, UINT flags);

// Geometry helpers.
CPoint ClientOrigin(const Window* w);  // screen position of the client area's top-left
CPoint WindowOrigin(const Window* w);  // screen position of the window's top-left
CRect NonClientInsets(DWORD style, DWORD exStyle, bool topLevel);
bool IsVisibleChain(const Window* w);
bool IsEnabledChain(const Window* w);
HWND TopLevelOf(HWND hwnd);
void RecalcClient(Window* w, bool sendNcCalc);
void ResizeImage(Window* w);
void Invalidate(Window* w, const QRegion& region, bool erase, bool children);
// A child that was at `was` (its parent's client coordinates) moved, shrank, hid or goes:
// the parent and the siblings there are painted again.
void UncoverParent(Window* child, const CRect& was);
void Validate(Window* w, const QRegion& region, bool children);
QRegion ToRegion(LPCRECT rect, const Window* w);
// Something changed that a waiting loop could take.
void NoteWork();

// Queue internals.
bool Retrieve(MSG* msg, HWND filter, UINT first, UINT last, UINT remove, bool wait, bool counting);
void PostInput(InputEvent event);
void PostInputFront(InputEvent event);
ULONGLONG Now();
void AdvanceTo(ULONGLONG time);
[[noreturn]] void Stall(const char* what);
// Waits up to the time for a message from a worker thread and takes what came; false at once
// when no worker runs and none is waiting.
bool WaitForWorkerPosts(int timeoutMs);
bool WorkersPending();
// Ends a screen wait early (from any thread).
void WakeScreenEvents();
LRESULT CallProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
KeyArray& CurrentKeys();

// Presenters (only with a screen).
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void Show(bool visible) = 0;
  virtual void Place(const CRect& screenRect) = 0;
  virtual void Refresh() = 0;
  virtual void SetTitle(const CString& text) = 0;
  virtual void SetCursorShape(HCURSOR cursor) = 0;
  virtual void Activate() = 0;
  // Minimises the top-level window on the desktop (its task bar entry), or brings it back.
  virtual void Minimize(bool) {}
  // Puts the window above its siblings on the desktop without activating it.
  virtual void Raise() {}
};
std::unique_ptr<Presenter> MakePresenter(HWND hwnd);
void FlushPresenters();
// A top-level window that has come up puts the visible windows it owns back above it, as owned
// windows always stand above their owner (with or without a window manager that keeps them so).
void RaiseOwnedPresenters(HWND owner);
void WaitForScreenEvents(int timeoutMs);
// The Qt widget presenting the top-level window of hwnd, null without one: Qt's own dialogs
// take it as their parent, so that the desktop keeps them above it.
QWidget* PresentingWidget(HWND hwnd);
void ProcessScreenEvents();
void MarkPresenterDirty(Window* w);
void RefreshAsyncModifiers();
POINT ScreenCursorPos();
void MoveScreenCursor(POINT pt);
void SyncPendingModifiers(bool shift, bool ctrl, bool alt);
QImage ComposeTopLevel(HWND hwnd);

}  // namespace ui
