// Driving the layer from outside: modes, scripted input, pumping, records and responders.

#include "platform/win/PlatformUi.h"

#include <QImage>
#include <QRegion>

#include <algorithm>

#include "platform/win/ControlBase.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ShellOpen.h"
#include "platform/win/UiState.h"
#include "platform/win/WndHooks.h"

using namespace ui;

namespace ui {

struct Records {
  std::vector<UINT> beeps;
  std::vector<PlatformMessageBoxRecord> boxes;
  std::function<int(const PlatformMessageBoxRecord&)> boxResponder;
  std::function<UINT(const PlatformPopupMenuRequest&)> menuResponder;
  std::function<INT_PTR(const PlatformModalRequest&)> modalResponder;
  std::function<void(const char*)> stallHandler;
};

Records& R() {
  static Records records;
  return records;
}

void ResetCaretAndCursor();

namespace {

bool IsExtendedKey(UINT vk) {
  return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_DIVIDE ||
         vk == VK_RCONTROL || vk == VK_RMENU || vk == VK_NUMLOCK;
}

void ApplyKey(KeyArray& keys, UINT k, bool down) {
  bool was = keys[k] & 0x80;
  if (down) {
    keys[k] |= 0x80;
    if (!was) keys[k] ^= 1;  // the toggle bit
  } else {
    keys[k] &= static_cast<BYTE>(~0x80);
  }
}

// Keeps the generic modifier keys and their left and right keys in step.
void SetKey(KeyArray& keys, UINT vk, bool down) {
  struct Pair {
    UINT generic, left, right;
  };
  static const Pair pairs[] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                               {VK_MENU, VK_LMENU, VK_RMENU}};
  for (const Pair& p : pairs) {
    if (vk == p.generic) {
      ApplyKey(keys, p.generic, down);
      ApplyKey(keys, p.left, down);
      if (!down) ApplyKey(keys, p.right, false);
      return;
    }
    if (vk == p.left || vk == p.right) {
      ApplyKey(keys, vk, down);
      ApplyKey(keys, p.generic, (keys[p.left] & 0x80) || (keys[p.right] & 0x80));
      return;
    }
  }
  ApplyKey(keys, vk, down);
}

ULONGLONG EventTime(ULONGLONG time) {
  State& s = S();
  if (time == 0) time = std::max(Now(), s.lastInputTime);
  s.lastInputTime = std::max(s.lastInputTime, time);
  return time;
}

}  // namespace

}  // namespace ui

void PlatformUseScreen(bool screen) {
  State& s = S();
  if (s.screen == screen) return;
  ULONGLONG now = Now();
  s.screen = screen;
  s.realStart = 0;
  s.virtualNow = now;
}

bool PlatformHasScreen() { return S().screen; }

void PlatformResetUi() {
  ResetState();
  State& s = S();
  s.pendingKeys = {};
  s.pendingCursor = POINT{0, 0};
  s.lastInputTime = 0;
  s.loopLimit = 200000;
  Records& r = R();
  r = Records{};
  if (WndHooks* hooks = Hooks()) hooks->ClearRecords();
  PlatformClearShellOpens();
  ui::ResetCaretAndCursor();
}

void PlatformSetStallHandler(std::function<void(const char*)> handler) { R().stallHandler = std::move(handler); }
void PlatformSetLoopLimit(long polls) { S().loopLimit = polls; }

void PlatformAdvanceClock(DWORD milliseconds) {
  AdvanceTo(Now() + milliseconds);
  NoteWork();
}

namespace {

InputEvent MouseEvent(UINT message, POINT pt, ULONGLONG time) {
  InputEvent e;
  e.kind = InputEvent::Mouse;
  e.message = message;
  e.pt = pt;
  e.time = EventTime(time);
  return e;
}

// The cursor goes to the event's point; the event leaves the keys and buttons as they are now.
void PostMouseEvent(InputEvent e) {
  State& s = S();
  s.pendingCursor = e.pt;
  e.keys = s.pendingKeys;
  PostInput(std::move(e));
}

}  // namespace

void PlatformPostMouse(UINT message, POINT pt, ULONGLONG time) {
  State& s = S();
  InputEvent e = MouseEvent(message, pt, time);
  switch (message) {
    case WM_LBUTTONDOWN: SetKey(s.pendingKeys, VK_LBUTTON, true); break;
    case WM_LBUTTONUP: SetKey(s.pendingKeys, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: SetKey(s.pendingKeys, VK_RBUTTON, true); break;
    case WM_RBUTTONUP: SetKey(s.pendingKeys, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: SetKey(s.pendingKeys, VK_MBUTTON, true); break;
    case WM_MBUTTONUP: SetKey(s.pendingKeys, VK_MBUTTON, false); break;
    default: break;
  }
  PostMouseEvent(std::move(e));
}

void PlatformPostWheel(POINT pt, int delta, ULONGLONG time) {
  InputEvent e = MouseEvent(WM_MOUSEWHEEL, pt, time);
  e.wParam = static_cast<WPARAM>(static_cast<WORD>(static_cast<short>(delta)));
  PostMouseEvent(std::move(e));
}

void PlatformPostKey(UINT vk, bool down, std::u16string text, ULONGLONG time) {
  State& s = S();
  vk &= 0xFF;
  bool wasDown = s.pendingKeys[vk] & 0x80;
  bool altBefore = s.pendingKeys[VK_MENU] & 0x80;
  SetKey(s.pendingKeys, vk, down);
  // With a screen the key is down as of now, whenever the program takes its message.
  if (s.screen) SetKey(s.asyncKeys, vk, down);
  bool alt = down ? static_cast<bool>(s.pendingKeys[VK_MENU] & 0x80) : altBefore;
  bool ctrl = s.pendingKeys[VK_CONTROL] & 0x80;
  bool sys = (alt && !ctrl) || vk == VK_F10;
  InputEvent e;
  e.kind = InputEvent::Key;
  e.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  e.wParam = vk;
  LPARAM lp = 1 | (static_cast<LPARAM>(vk & 0xFF) << 16);
  if (IsExtendedKey(vk)) lp |= KF_EXTENDED_BIT;
  if (sys && alt) lp |= KF_ALTDOWN_BIT;
  if (!down || wasDown) lp |= KF_REPEAT_BIT;
  if (!down) lp |= KF_UP_BIT;
  e.lParam = lp;
  e.pt = s.pendingCursor;
  e.time = EventTime(time);
  e.keys = s.pendingKeys;
  if (down) e.text = std::move(text);
  PostInput(std::move(e));
}

void PlatformPostText(std::u16string text, ULONGLONG time) {
  if (text.empty()) return;
  State& s = S();
  InputEvent e;
  e.kind = InputEvent::Text;
  e.text = std::move(text);
  e.pt = s.pendingCursor;
  e.time = EventTime(time);
  e.keys = s.pendingKeys;
  PostInput(std::move(e));
}

void PlatformPostComposition(std::u16string text, int cursor, ULONGLONG time) {
  PlatformPostAction([text = std::move(text), cursor] { ShowComposition(GetFocus(), text, cursor); }, time);
}

void PlatformPostAction(std::function<void()> action, ULONGLONG time) {
  InputEvent e;
  e.kind = InputEvent::Action;
  e.time = EventTime(time);
  e.action = std::move(action);
  PostInput(std::move(e));
}

void PlatformSetKeyDown(UINT vk, bool down) {
  State& s = S();
  SetKey(s.pendingKeys, vk & 0xFF, down);
  SetKey(s.keys, vk & 0xFF, down);
  SetKey(s.asyncKeys, vk & 0xFF, down);
}

ULONGLONG PlatformInputTime() { return std::max(Now(), S().lastInputTime); }

int PlatformPumpUntilIdle(bool idle, int limit) {
  int count = 0;
  long idleCount = 0;
  for (;;) {
    MSG msg;
    if (Retrieve(&msg, nullptr, 0, 0, PM_REMOVE, false, false)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // left for the loop that ends on it
        return count;
      }
      if (++count > limit) Stall("the queue never runs dry while pumping");
      idleCount = 0;
      WndHooks* hooks = Hooks();
      if (!hooks || !hooks->PreTranslate(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      continue;
    }
    if (idle && Hooks() && Hooks()->Idle(idleCount++)) continue;
    if (Retrieve(&msg, nullptr, 0, 0, PM_NOREMOVE, false, false)) continue;
    // Scripted input still to come is part of what the test asked for: time moves on to it.
    State& s = S();
    if (s.input.empty()) {
      if (WaitForWorkerPosts(50)) continue;
      return count;
    }
    AdvanceTo(s.input.front().time);
  }
}

void PlatformRunFor(DWORD milliseconds) {
  State& s = S();
  ULONGLONG end = Now() + milliseconds;
  for (;;) {
    PlatformPumpUntilIdle();
    ULONGLONG next = end;
    for (const Timer& t : s.timers) next = std::min(next, std::max(t.due, Now()));
    for (const InputEvent& e : s.input) next = std::min(next, std::max(e.time, Now()));
    if (next <= Now() && Now() >= end) break;
    AdvanceTo(std::max(next, Now() + (next <= Now() ? 1 : 0)));
    if (Now() >= end) {
      PlatformPumpUntilIdle();
      break;
    }
  }
}

const QImage* PlatformWindowImage(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? &*w->image : nullptr;
}

const QImage* PlatformWindowFrameImage(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && w->ownFrame ? &*w->frameImage : nullptr;
}

QRegion PlatformUpdateRegion(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? *w->update : QRegion();
}

bool PlatformEraseDue(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && w->erase;
}

const std::vector<UINT>& PlatformBeeps() { return R().beeps; }
const std::vector<PlatformMessageBoxRecord>& PlatformMessageBoxes() { return R().boxes; }

void PlatformClearRecords() {
  R().beeps.clear();
  R().boxes.clear();
  if (WndHooks* hooks = Hooks()) hooks->ClearRecords();
}

void PlatformSetMessageBoxResponder(std::function<int(const PlatformMessageBoxRecord&)> responder) {
  R().boxResponder = std::move(responder);
}

void PlatformSetPopupMenuResponder(std::function<UINT(const PlatformPopupMenuRequest&)> responder) {
  R().menuResponder = std::move(responder);
}

void PlatformSetModalResponder(std::function<INT_PTR(const PlatformModalRequest&)> responder) {
  R().modalResponder = std::move(responder);
}

namespace ui {

int PlatformAnswerMessageBox(PlatformMessageBoxRecord& record) {
  Records& r = R();
  if (!r.boxResponder) {
    std::string what = "a message box \"" + record.text.str() + "\" waits for an answer and no responder is set";
    Stall(what.c_str());
  }
  record.result = r.boxResponder(record);
  static const std::vector<int> buttons[] = {{IDOK},           {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
                                             {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO}, {IDRETRY, IDCANCEL}};
  UINT kind = record.type & 0xF;
  if (kind < 6 && std::find(buttons[kind].begin(), buttons[kind].end(), record.result) == buttons[kind].end()) {
    std::string what = "the message-box responder answered " + std::to_string(record.result) + " to \"" +
                       record.text.str() + "\", which has no such button";
    Stall(what.c_str());
  }
  r.boxes.push_back(record);
  return record.result;
}

void PlatformRecordBeep(UINT type) { R().beeps.push_back(type); }

UINT PlatformAnswerPopupMenu(const PlatformPopupMenuRequest& request) {
  if (!R().menuResponder) Stall("a pop-up menu waits for a choice and no responder is set");
  return R().menuResponder(request);
}

}  // namespace ui

void ui::Stall(const char* what) {
  std::string message = std::string("message loop stalled: ") + what;
  if (R().stallHandler) R().stallHandler(message.c_str());
  throw PlatformStallError(message);
}

bool PlatformHasModalResponder() { return static_cast<bool>(R().modalResponder); }

void PlatformSetAppActive(bool active) {
  State& s = S();
  if (s.appActive == active) return;
  static HWND lastActive = nullptr;
  s.appActive = active;
  if (!active) {
    lastActive = s.active;
    SetActiveWindow(nullptr);
  }
  for (HWND t : std::vector<HWND>(s.topLevels)) SendMessage(t, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
  if (active && IsWindow(lastActive)) SetActiveWindow(lastActive);
}

INT_PTR PlatformAnswerModal(const PlatformModalRequest& request) {
  if (!R().modalResponder) {
    std::string what = std::string("a modal ") + (request.kind ? request.kind : "loop") + " " +
                       std::to_string(request.id) + " waits for an answer and no responder is set";
    Stall(what.c_str());
  }
  return R().modalResponder(request);
}
