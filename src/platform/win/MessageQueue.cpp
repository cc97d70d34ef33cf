// The thread's queue: posted messages, input, synthesised WM_PAINT and WM_TIMER, the clock,
// key state and the way a loop waits with and without a screen.


#include <QRegion>
#include <algorithm>
#include <chrono>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win/Clock.h"
#include "platform/win/Input.h"
#include "platform/win/Metrics.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/TextInput.h"
#include "platform/win/UiState.h"

using namespace ui;

namespace ui {

namespace {

// A steady clock cannot be set back by a change of the system time; Now() uses only differences of
// this value.
ULONGLONG RealMs() {
  using namespace std::chrono;
  return static_cast<ULONGLONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Two zero bounds mean no filter, so WM_NULL alone cannot be asked for; otherwise both ends are
// included.
bool InRange(UINT message, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

// A null filter takes every target, the handle value -1 takes messages that belong to no window,
// and a real handle takes that window's messages but not those of its children.
bool ForWindow(HWND target, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return target == nullptr;
  return target == filter;
}

// Bit 0x80 of a key's byte means down. Resolve passes the event's own key snapshot, so the flags
// describe the moment of the event, not of its retrieval.
WPARAM MouseKeys(const KeyArray& keys) {
  WPARAM mk = 0;
  if (keys[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
  return mk;
}

// The cast to WORD keeps the low 16 bits, so negative coordinates survive: -5 becomes 0xFFFB, and
// a reader gets it back by casting that half to short.
LPARAM PackPoint(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// Knows the client numbers only; Take passes the event's own message, so a press on a caption is
// recognised too.
bool IsButtonDown(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

// What an input event becomes for the window it reaches; false when no window takes it.
struct Resolved {
  MSG msg{};
  int hit = HTCLIENT;
  // Set when the mouse capture chose the target; Take then skips activation and WM_SETCURSOR.
  bool captured = false;
  // The window under the cursor, which under capture may differ from msg.hwnd; Take needs it to
  // decide on WM_MOUSELEAVE.
  HWND hitWindow = nullptr;
};

// Works out target, message number and coordinates but leaves key state, click history and
// activation to Take, so that Retrieve can also use it for a peek that removes nothing.
bool Resolve(const InputEvent& e, Resolved* r) {
  State& s = S();
  r->msg = MSG{};
  r->msg.time = static_cast<DWORD>(e.time);
  r->msg.pt = e.kind == InputEvent::Mouse ? e.pt : s.cursor;
  if (e.kind == InputEvent::Mouse) {
    int hit = HTNOWHERE;
    r->hitWindow = HitTest(e.pt, &hit);
    if (e.message == WM_MOUSEWHEEL || e.message == WM_MOUSEHWHEEL) {
      // The wheel follows the keyboard focus; the window under the cursor gets it only when there
      // is neither an explicit target nor a focus.
      HWND target = e.target ? e.target : s.focus ? s.focus : r->hitWindow;
      if (!Find(target)) return false;
      r->msg.hwnd = target;
      r->msg.message = e.message;
      // The delta passes through short into the high word: -120 becomes 0xFF88. The low word holds
      // the MK_ flags.
      r->msg.wParam = MAKEWPARAM(static_cast<WORD>(MouseKeys(e.keys)), static_cast<WORD>(static_cast<short>(e.wParam)));
      // Wheel positions stay in screen coordinates, unlike the client messages further down.
      r->msg.lParam = PackPoint(e.pt);
      return true;
    }
    HWND target = e.target;
    // An explicit target beats the capture, and the capture beats the window under the cursor.
    if (!target && s.capture) {
      target = s.capture;
      r->captured = true;
      hit = HTCLIENT;
    }
    if (!target) target = r->hitWindow;
    Window* w = Find(target);
    if (!w) return false;
    // The enabled check is skipped under capture, so a drag in progress still gets its moves and
    // its button-up.
    if (!r->captured && !IsEnabledChain(w)) return false;
    // Captured and explicitly targeted events count as client hits wherever the point lies, so
    // their client coordinates may be negative or beyond the window's size.
    r->hit = r->captured || e.target ? HTCLIENT : hit;
    r->msg.hwnd = target;
    if (r->hit == HTCLIENT) {
      POINT client = e.pt;
      ScreenToClient(target, &client);
      r->msg.message = e.message;
      r->msg.wParam = MouseKeys(e.keys);
      r->msg.lParam = PackPoint(client);
    } else {
      // The non-client numbers run parallel to the client ones: WM_LBUTTONDOWN 0x0201 - 0x0200 +
      // 0x00A0 gives 0x00A1, WM_NCLBUTTONDOWN. These messages carry the hit code in wParam and
      // keep screen coordinates.
      r->msg.message = e.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
      r->msg.wParam = static_cast<WPARAM>(r->hit);
      r->msg.lParam = PackPoint(e.pt);
    }
    return true;
  }
  // Keys and text reach the active window when no window has the focus.
  HWND target = e.target ? e.target : s.focus ? s.focus : s.active;
  if (!Find(target)) return false;
  r->msg.hwnd = target;
  if (e.kind == InputEvent::Key) {
    r->msg.message = e.message;
    r->msg.wParam = e.wParam;
    r->msg.lParam = e.lParam;
    return true;
  }
  // Committed text: one character at a time, in the program code page.
  std::string bytes = ToProgramCodePage(e.text.substr(0, 1));
  if (bytes.empty()) return false;
  auto b0 = static_cast<unsigned char>(bytes[0]);
  // Only a single byte below 0x80 travels as WM_CHAR; other characters go out as WM_IME_CHAR,
  // which can hold two bytes in one message.
  if (bytes.size() == 1 && b0 < 0x80) {
    r->msg.message = WM_CHAR;
    r->msg.wParam = b0;
  } else if (bytes.size() == 1) {
    r->msg.message = WM_IME_CHAR;
    r->msg.wParam = b0;
  } else {
    r->msg.message = WM_IME_CHAR;
    // The first byte goes into the high half: bytes 0x82 0xA0 give wParam 0x82A0.
    r->msg.wParam = (static_cast<WPARAM>(b0) << 8) | static_cast<unsigned char>(bytes[1]);
  }
  r->msg.lParam = 1;
  return true;
}

// The state changes of taking an input message. False when the message is eaten.
bool Take(const InputEvent& e, Resolved& r) {
  State& s = S();
  // Key state moves with the messages taken, not with the keyboard, so GetKeyState answers as of
  // the message being handled.
  s.keys = e.keys;
  // Without a screen there is no live keyboard to ask, so the asynchronous state follows the
  // scripted events.
  if (!s.screen) s.asyncKeys = e.keys;
  if (e.kind == InputEvent::Mouse) {
    s.cursor = e.pt;
    if (!s.screen) s.asyncCursor = e.pt;
  }
  s.msgTime = static_cast<DWORD>(e.time);
  s.msgPos = s.cursor;
  s.busyPolls = 0;
  if (e.kind == InputEvent::Key) {
    // Kept so that TranslateMessage can recognise this key message and use the text that came with
    // it.
    s.lastKeyMsg = r.msg;
    s.lastKeyText = e.text;
  }
  // Keys, text and wheel turns are finished here; what follows concerns moves and buttons.
  if (e.kind != InputEvent::Mouse || e.message == WM_MOUSEWHEEL || e.message == WM_MOUSEHWHEEL) return true;

  HWND hwnd = r.msg.hwnd;
  // Leaving means that another window, or a non-client part of the same one, is now under the
  // cursor. The request is cleared before the message is queued, so each request yields one
  // WM_MOUSELEAVE.
  if (s.trackLeave && (r.hitWindow != s.trackLeave || r.hit != HTCLIENT)) {
    HWND left = s.trackLeave;
    s.trackLeave = nullptr;
    // Put at the front, it is the next posted message, but it still comes after the mouse message
    // now being taken.
    s.posted.push_front(MSG{left, WM_MOUSELEAVE, 0, 0, r.msg.time, r.msg.pt});
  }
  UINT message = r.msg.message;
  bool client = r.hit == HTCLIENT;
  UINT base = client ? e.message : message;
  if (IsButtonDown(e.message)) {
    Window* w = Find(hwnd);
    // Non-client presses can double without further condition; client presses need CS_DBLCLKS on
    // the window class.
    bool dblclks = !client || (w && w->cls && (w->cls->style & CS_DBLCLKS));
    // The second press must hit the same window with the same message, within the time limit and
    // at most half the double-click size away in each direction. A caption press followed by a
    // client press therefore does not pair.
    if (dblclks && s.clickHwnd == hwnd && s.clickMessage == base && e.time - s.clickTime <= metrics::kDoubleClickTime &&
        std::abs(e.pt.x - s.clickPt.x) <= metrics::kDoubleClickSize / 2 &&
        std::abs(e.pt.y - s.clickPt.y) <= metrics::kDoubleClickSize / 2) {
      r.msg.message = message + 2;  // the DBLCLK of the same button
      // Forgetting the click makes a third quick press an ordinary down again: down, double, down.
      s.clickHwnd = nullptr;
    } else {
      s.clickHwnd = hwnd;
      s.clickMessage = base;
      s.clickTime = e.time;
      s.clickPt = e.pt;
    }
  }
  if (r.captured) return true;
  if (IsButtonDown(e.message)) {
    HWND top = TopLevelOf(hwnd);
    // The window decides by its answer whether the press activates its top-level window and
    // whether the press itself is delivered.
    LRESULT ma = SendMessage(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                             MAKELPARAM(static_cast<WORD>(r.hit), static_cast<WORD>(e.message)));
    // Looked up again because the handler just called may have destroyed the top-level window.
    if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) && top != s.active && Find(top)) SetActiveWindow(top);
    if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
    if (!Find(hwnd)) return false;
  }
  // Sent before the mouse message is handed out; its handler too may destroy the window, in which
  // case the message counts as eaten.
  SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
              MAKELPARAM(static_cast<WORD>(r.hit), static_cast<WORD>(e.message)));
  return Find(hwnd) != nullptr;
}

// Depth first, a parent before its children. A hidden or minimised window excludes its whole
// subtree, whereas one that is merely valid or filtered out still has its children searched.
HWND FindPaintWindow(const std::vector<HWND>& list, HWND filter) {
  for (HWND h : list) {
    Window* w = Find(h);
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
    // A window already inside a paint is passed over, so a message loop run from its paint handler
    // does not get WM_PAINT for it again.
    if ((!w->update->isEmpty() || w->internalPaint) && ForWindow(h, filter) && w->paintNesting == 0) return h;
    if (HWND c = FindPaintWindow(w->children, filter)) return c;
  }
  return nullptr;
}

// The earliest moment after now at which something this retrieval could take falls due.
bool NextEvent(HWND filter, UINT first, UINT last, ULONGLONG* when) {
  State& s = S();
  ULONGLONG now = Now();
  bool any = false;
  auto consider = [&](ULONGLONG t) {
    // Moments not later than now are ignored: they were due already and the filter did not take
    // them, so waiting for them would not move the clock.
    if (t > now && (!any || t < *when)) {
      *when = t;
      any = true;
    }
  };
  if (InRange(WM_TIMER, first, last))
    for (const Timer& t : s.timers)
      if (ForWindow(t.hwnd, filter)) consider(t.due);
  // Input counts whatever the filter, so a wait may end with nothing to take; Retrieve then goes
  // round again.
  for (const InputEvent& e : s.input) consider(e.time);
  return any;
}

// Messages posted from other threads wait here until the user-interface thread takes them
// into its queue; worker threads started through the class library are counted, so that a
// loop with nothing else to do waits for what they will post instead of stalling.
struct CrossThread {
  // Guards the inbox and the worker count, which are touched from several threads.
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<MSG> inbox;
  int workers = 0;
  // Set when the object is created, so the thread that first calls X() becomes the user-interface
  // thread; a worker must not be the first caller.
  std::thread::id uiThread = std::this_thread::get_id();
};

CrossThread& X() {
  static CrossThread* cross = new CrossThread;  // workers may still post at exit
  return *cross;
}

bool OnUiThread() { return std::this_thread::get_id() == X().uiThread; }

// Moves what other threads posted into the queue; true when something came.
bool TakeCrossThreadPosts() {
  CrossThread& x = X();
  std::deque<MSG> taken;
  {
    std::lock_guard<std::mutex> lock(x.mutex);
    if (x.inbox.empty()) return false;
    // Swapping under the lock keeps it short: posting threads are not held up while the windows
    // are looked up.
    taken.swap(x.inbox);
  }
  State& s = S();
  bool any = false;
  for (MSG& m : taken)
    if (!m.hwnd || Find(m.hwnd)) {
      // The poster left the time at 0; it is stamped here, on the user-interface thread, because
      // Now() reads state that the mutex does not guard.
      m.time = static_cast<DWORD>(Now());
      s.posted.push_back(m);
      any = true;
    }
  return any;
}

}  // namespace

// False means there is nobody to wait for. True means an inbox had content or a worker was
// running, even if the time ran out with nothing posted, so the caller has to look again.
bool WaitForWorkerPosts(int timeoutMs) {
  CrossThread& x = X();
  {
    std::unique_lock<std::mutex> lock(x.mutex);
    if (x.inbox.empty() && x.workers == 0) return false;
    // The end of the last worker also satisfies the wait; otherwise a worker that finishes without
    // posting would cost the full timeout.
    if (x.inbox.empty())
      x.arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !x.inbox.empty() || x.workers == 0; });
  }
  // Called after the block has released the lock, since it locks the same non-recursive mutex.
  TakeCrossThreadPosts();
  return true;
}

bool WorkersPending() {
  CrossThread& x = X();
  std::lock_guard<std::mutex> lock(x.mutex);
  return x.workers > 0 || !x.inbox.empty();
}

// Milliseconds on one clock for messages, input and timers. Without a screen it stands still until
// AdvanceTo or Sleep moves it; with one it follows real time.
ULONGLONG Now() {
  State& s = S();
  if (!s.screen) return s.virtualNow;
  // Carries the virtual time over: with virtualNow 500 and RealMs() 90000 the start becomes 89500,
  // so the first answer is 500 and timers already set keep their meaning.
  if (!s.realStart) s.realStart = RealMs() - s.virtualNow;
  return RealMs() - s.realStart;
}

// Moves forward only, and does nothing with a screen.
void AdvanceTo(ULONGLONG time) {
  State& s = S();
  if (!s.screen && time > s.virtualNow) s.virtualNow = time;
}

KeyArray& CurrentKeys() { return S().keys; }

LRESULT CallProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!w || !w->proc) return 0;
  State& s = S();
  // Handle and procedure are copied first, because the procedure may destroy the window and w is
  // not used after the call.
  HWND hwnd = w->hwnd;
  WNDPROC proc = w->proc;
  s.sends.push_back(SendFrame{hwnd, message, wParam, lParam});
  // Popping in a destructor keeps the stack of sends balanced when the procedure throws.
  struct Pop {
    ~Pop() { S().sends.pop_back(); }
  } pop;
  return proc(hwnd, message, wParam, lParam);
}

void PostInput(InputEvent event) {
  State& s = S();
  // The sequence number identifies the event; Retrieve finds it again by this number after the
  // queue has shifted.
  event.seq = ++s.inputSeq;
  // Keep the queue in time order; events of one moment keep their posting order.
  auto it = s.input.end();
  while (it != s.input.begin() && (it - 1)->time > event.time) --it;
  // With times 10, 20, 30 queued, a new event at 20 goes between 20 and 30.
  s.input.insert(it, std::move(event));
  s.busyPolls = 0;
  NoteWork();
}

// Skips the ordering by time; Retrieve uses it to return the rest of a text whose first character
// it has just taken, which has the same time.
void PostInputFront(InputEvent event) {
  event.seq = ++S().inputSeq;
  S().input.push_front(std::move(event));
  NoteWork();
}

// The core of GetMessage, PeekMessage and WaitMessage. Each round tries the sources in fixed
// order; when all are empty it returns, sleeps or moves the virtual clock, then starts again. The
// wait flag blocks until something comes, and counting marks the polls of a main loop.
bool Retrieve(MSG* out, HWND filter, UINT first, UINT last, UINT remove, bool wait, bool counting) {
  State& s = S();
  bool removing = (remove & PM_REMOVE) != 0;
  if (s.screen) ProcessScreenEvents();
  bool waitedOnce = false;
  for (;;) {
    TakeCrossThreadPosts();
    // Posted messages come first.
    for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
      if (!ForWindow(it->hwnd, filter) || !InRange(it->message, first, last)) continue;
      *out = *it;
      if (removing) s.posted.erase(it);
      s.emptyPolls = 0;
      return true;
    }
    // Then input that has happened by now.
    bool retry = false;
    for (size_t i = 0; i < s.input.size(); ++i) {
      if (s.input[i].time > Now()) break;
      if (s.input[i].kind == InputEvent::Action) {
        // An action waits until it is first, so it cannot overtake earlier input that the filter
        // left in the queue.
        if (i != 0) break;
        // Taken out before it runs, because it may post input or run a message loop itself.
        // Actions run for peeks without PM_REMOVE too.
        std::function<void()> action = std::move(s.input.front().action);
        s.input.pop_front();
        if (action) action();
        // Starts over from the posted messages, which the action may have added to.
        retry = true;
        break;
      }
      // Resolving asks windows for hit tests, which may change the queue: work on a copy.
      InputEvent e = s.input[i];
      auto erase = [&] {
        auto at = std::find_if(s.input.begin(), s.input.end(), [&](const InputEvent& x) { return x.seq == e.seq; });
        if (at != s.input.end()) s.input.erase(at);
      };
      Resolved r;
      if (!Resolve(e, &r)) {
        // An event without a taker is dropped only at the front; further back it is kept, since
        // earlier input may still change focus or capture.
        if (i == 0) {
          erase();
          retry = true;
          break;
        }
        continue;
      }
      // Input outside the filter stays queued for a later retrieval.
      if (!ForWindow(r.msg.hwnd, filter) || !InRange(r.msg.message, first, last)) continue;
      if (!removing) {
        *out = r.msg;
        s.emptyPolls = 0;
        return true;
      }
      InputEvent taken = std::move(e);
      erase();
      // Text is delivered one character per retrieval: "abc" yields a, and "bc" returns to the
      // front of the queue.
      if (taken.kind == InputEvent::Text && taken.text.size() > 1) {
        InputEvent rest = taken;
        rest.text = taken.text.substr(1);
        PostInputFront(std::move(rest));
      }
      // An eaten message is gone, but its handlers may have posted others, so the search starts
      // again.
      if (!Take(taken, r)) {
        retry = true;
        break;
      }
      *out = r.msg;
      s.emptyPolls = 0;
      return true;
    }
    if (retry) continue;
    // Quit is a flag, not a queue entry, so posted messages and due input are delivered before it.
    if (s.quitPosted && InRange(WM_QUIT, first, last)) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, static_cast<DWORD>(Now()), s.cursor};
      if (removing) s.quitPosted = false;
      s.emptyPolls = 0;
      return true;
    }
    if (InRange(WM_PAINT, first, last)) {
      // Nothing is removed here: the same window is reported again until its update region and
      // internal paint flag are cleared, and timers wait meanwhile.
      if (HWND p = FindPaintWindow(s.topLevels, filter)) {
        *out = MSG{p, WM_PAINT, 0, 0, static_cast<DWORD>(Now()), s.cursor};
        s.emptyPolls = 0;
        return true;
      }
    }
    if (InRange(WM_TIMER, first, last)) {
      Timer* due = nullptr;
      ULONGLONG now = Now();
      // The timer longest overdue wins, so a short interval cannot starve the others; on a tie the
      // earlier entry is taken.
      for (Timer& t : s.timers)
        if (t.due <= now && ForWindow(t.hwnd, filter) && (!due || t.due < due->due)) due = &t;
      if (due) {
        *out = MSG{due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), static_cast<DWORD>(now), s.cursor};
        // Rearmed from now, so missed periods collapse: a 10 ms timer due at 100 and taken at 135
        // fires next at 145, not three more times at once.
        if (removing) due->due = now + due->elapse;
        s.emptyPolls = 0;
        return true;
      }
    }
    // Nothing to take now.
    if (!wait && !counting) return false;
    if (!wait) {
      // A loop that polls: the first empty poll lets it run its idle work; only a second one
      // in a row means it is waiting.
      if (++s.emptyPolls == 1) return false;
      // Taking or posting input resets this count, so a loop kept alive by timers alone still
      // reaches the limit.
      if (!s.screen && ++s.busyPolls > s.loopLimit)
        Stall("a loop keeps polling and no scripted input is left to end it");
    }
    if (s.screen) {
      // A poll sleeps once at most and then reports an empty queue; a waiting call keeps going.
      if (waitedOnce && !wait) return false;
      FlushPresenters();
      ULONGLONG when = 0;
      int timeout = -1;
      if (NextEvent(filter, first, last, &when)) timeout = static_cast<int>(std::min<ULONGLONG>(when - Now(), 1000));
      // A poll is held for no more than 10 ms, which keeps a polling loop from using a whole
      // processor core.
      if (!wait) timeout = timeout < 0 ? 10 : std::min(timeout, 10);
      WaitForScreenEvents(timeout);
      waitedOnce = true;
      continue;
    }
    // A worker thread still running will post: real time passes for it, not the clock.
    if (WaitForWorkerPosts(50)) continue;
    ULONGLONG when = 0;
    if (NextEvent(filter, first, last, &when)) {
      // Virtual time jumps instead of passing: with a timer due at 700 and the clock at 200, the
      // next round sees 700 at once.
      AdvanceTo(when);
      continue;
    }
    if (wait) Stall("GetMessage waits with an empty queue and nothing pending (no timer, no scripted input)");
    if (s.emptyPolls > 1000)
      Stall("a loop polls an empty queue with nothing pending (no timer, no scripted input)");
    return false;
  }
}

}  // namespace ui

// ---------------------------------------------------------------------------------------

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!OnUiThread()) {
    // The window is checked when the message is taken into the queue.
    CrossThread& x = X();
    {
      std::lock_guard<std::mutex> lock(x.mutex);
      x.inbox.push_back(MSG{hwnd, message, wParam, lParam, 0, POINT{0, 0}});
    }
    // Wakes both kinds of wait: the condition variable used without a screen and the screen's own
    // event wait.
    x.arrived.notify_all();
    WakeScreenEvents();
    return TRUE;
  }
  State& s = S();
  // A null handle is allowed and queues a message for the thread itself.
  if (hwnd && !Find(hwnd)) return FALSE;
  s.posted.push_back(MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(Now()), s.cursor});
  NoteWork();
  return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs on the calling thread and passes by the queue; a handle without a window gives 0.
  return CallProc(Find(hwnd), message, wParam, lParam);
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last) {
  Retrieve(msg, hwnd, first, last, PM_REMOVE, true, false);
  return msg->message != WM_QUIT;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  // Only an unfiltered, removing peek looks like a main loop asking for work, so only that one may
  // stall or be slowed down.
  bool counting = !hwnd && first == 0 && last == 0 && (remove & PM_REMOVE);
  return Retrieve(msg, hwnd, first, last, remove, false, counting) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  MSG msg;
  // The message goes to a throwaway copy and stays in the queue for the caller's next retrieval.
  Retrieve(&msg, nullptr, 0, 0, PM_NOREMOVE, true, false);
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  State& s = S();
  std::u16string text;
  // If this is the key message last taken, the text that came with its event is used; any other
  // key-down is translated from the virtual key and the current key state.
  const MSG& last = s.lastKeyMsg;
  if (last.hwnd == msg->hwnd && last.message == msg->message && last.wParam == msg->wParam &&
      last.lParam == msg->lParam && last.time == msg->time && !s.lastKeyText.empty())
    text = s.lastKeyText;
  else
    text = CharactersOfKey(static_cast<UINT>(msg->wParam), s.keys);
  if (text.empty()) return FALSE;
  UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  std::vector<MSG> chars;
  // A character that takes two bytes in the program code page becomes two messages, one per byte.
  for (char16_t c : text) {
    std::string bytes = ToProgramCodePage(std::u16string(1, c));
    for (char b : bytes)
      chars.push_back(MSG{msg->hwnd, charMessage, static_cast<unsigned char>(b), msg->lParam, msg->time, msg->pt});
  }
  // Pushed in reverse so that the front of the queue reads in typing order, ahead of messages
  // already posted.
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) s.posted.push_front(*it);
  NoteWork();
  return chars.empty() ? FALSE : TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a callback bypasses the window procedure, and its window is not looked up; a
  // timer without a window works the same way.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  Window* w = Find(msg->hwnd);
  if (!w) return 0;
  return CallProc(w, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
  State& s = S();
  // A second call before WM_QUIT is taken replaces the exit code and does not queue a second quit.
  s.quitPosted = true;
  s.quitCode = exitCode;
  NoteWork();
}

UINT RegisterWindowMessage(LPCTSTR name) {
  if (!name || !*name) return 0;
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  std::string key = lower(name);
  auto& names = S().registeredMessages;
  // The id is 0xC000 plus the position in the list, so the third name gets 0xC002. Names must
  // therefore be appended, not removed or sorted.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == key) return static_cast<UINT>(0xC000 + i);
  names.push_back(key);
  return static_cast<UINT>(0xC000 + names.size() - 1);
}

int GetRegisteredMessageName(UINT id, LPTSTR name, int maxCount) {
  if (!name || maxCount <= 0) return 0;
  name[0] = 0;
  const auto& names = S().registeredMessages;
  // The lower bound is tested first, because the unsigned subtraction would wrap for smaller ids.
  if (id < 0xC000 || id - 0xC000 >= names.size()) return 0;
  const std::string& found = names[id - 0xC000];
  // One place is kept for the terminator: "abcdef" with maxCount 4 gives "abc" and returns 3.
  const int n = static_cast<int>(std::min<size_t>(found.size(), static_cast<size_t>(maxCount - 1)));
  std::memcpy(name, found.data(), static_cast<size_t>(n));
  name[n] = 0;
  return n;
}

DWORD GetMessagePos() {
  POINT p = S().msgPos;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

// Retrieve updates this time and the position through Take, that is for input messages.
LONG GetMessageTime() { return static_cast<LONG>(S().msgTime); }

// ---------------------------------------------------------------------------------------
// Timers and the clock

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  State& s = S();
  if (hwnd && !Find(hwnd)) return 0;
  if (elapse < 10) elapse = 10;  // the platform's shortest timer
  if (!hwnd) {
    // Timers without a window get their id from this counter, the first being 0x7F01; a passed id
    // is kept only if it names such a timer that is still running.
    static UINT_PTR nextId = 0x7F00;
    bool exists = false;
    for (const Timer& t : s.timers)
      if (!t.hwnd && t.id == id && id) exists = true;
    if (!exists) id = ++nextId;
  }
  for (Timer& t : s.timers) {
    // Setting an existing timer restarts its full interval and does not add a second one.
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.due = Now() + elapse;
      t.proc = proc;
      NoteWork();
      // Zero reports failure, so a window's timer with id 0 returns 1.
      return hwnd ? (id ? id : 1) : id;
    }
  }
  s.timers.push_back(Timer{hwnd, id, elapse, Now() + elapse, proc});
  NoteWork();
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = S().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return FALSE;
  // WM_TIMER is made from this list at retrieval, so a removed timer leaves nothing behind in the
  // queue.
  timers.erase(it);
  return TRUE;
}

// Keeps the low 32 bits and wraps after about 49.7 days; unsigned differences stay right across
// the wrap.
DWORD GetTickCount() { return static_cast<DWORD>(Now()); }
ULONGLONG GetTickCount64() { return Now(); }

void Sleep(DWORD milliseconds) {
  State& s = S();
  if (s.screen) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  } else {
    // Virtual sleep takes no real time; timers and input that fall due meanwhile are found by the
    // next retrieval.
    s.virtualNow += milliseconds;
    NoteWork();
  }
}

// ---------------------------------------------------------------------------------------
// Key state and cursor

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE b = S().keys[static_cast<size_t>(vk)];
  // Bit 0x8000 makes the SHORT negative for a key that is down, and bit 0 is the toggle state:
  // byte 0x81 gives 0x8001.
  return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 1));
}

namespace {

constexpr auto kAsyncPollInterval = std::chrono::milliseconds(50);
// Nesting depth; the counters are per thread, so a scope on one thread does not slow polls on
// another.
thread_local int g_asyncPollScopes = 0;
thread_local bool g_asyncPolled = false;
thread_local std::chrono::steady_clock::time_point g_asyncPolledAt;

// Inside a poll scope only when the last answer is older than the interval.
bool AsyncKeysDue() {
  if (g_asyncPollScopes == 0) return true;
  const auto now = std::chrono::steady_clock::now();
  if (g_asyncPolled && now - g_asyncPolledAt < kAsyncPollInterval) return false;
  g_asyncPolled = true;
  g_asyncPolledAt = now;
  return true;
}

}  // namespace

CAsyncKeyPollScope::CAsyncKeyPollScope() {
  // The outermost scope forgets the last poll, so its first question is answered afresh; inner
  // scopes share the running interval.
  if (g_asyncPollScopes++ == 0) g_asyncPolled = false;
}

CAsyncKeyPollScope::~CAsyncKeyPollScope() { --g_asyncPollScopes; }

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  State& s = S();
  if (s.screen && AsyncKeysDue()) {
    RefreshAsyncModifiers();
    // A key pressed during a long loop of polls (Ctrl+Break in a paint) waits in the window
    // system's queue: let it through, for the key state it brings.
    if (g_asyncPollScopes > 0) ProcessScreenEvents();
  }
  BYTE b = s.asyncKeys[static_cast<size_t>(vk)];
  // Reports the down bit alone, not whether the key was pressed since the last call.
  return static_cast<SHORT>((b & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* keyState) {
  if (!keyState) return FALSE;
  // The caller's buffer must have room for the whole key array.
  std::copy(S().keys.begin(), S().keys.end(), keyState);
  return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  State& s = S();
  *point = s.screen ? ScreenCursorPos() : s.cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  State& s = S();
  if (s.screen) {
    MoveScreenCursor(POINT{x, y});
  } else {
    // All three positions move together, so that later reads agree; no mouse message is queued.
    s.cursor = s.asyncCursor = s.pendingCursor = POINT{x, y};
  }
  return TRUE;
}

UINT GetDoubleClickTime() { return metrics::kDoubleClickTime; }

void PlatformNoteWorkerThread(bool started) {
  ui::CrossThread& x = ui::X();
  {
    std::lock_guard<std::mutex> lock(x.mutex);
    // Starts and ends must pair up: a count left above zero makes an idle loop without a screen
    // wait for posts that do not come.
    x.workers += started ? 1 : -1;
  }
  x.arrived.notify_all();
  if (!started) ui::WakeScreenEvents();
}
