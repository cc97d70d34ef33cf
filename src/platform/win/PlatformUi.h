#pragma once
// Driving the user-interface layer: with a screen or headless, the virtual clock, input
// posted from outside, what tests read of windows, and the answers to modal questions.
//
// Headless is the default: no widgets, input comes only from PlatformPost..., the clock is
// virtual and modal questions go to responders. The program turns the screen on: Qt widgets
// present the top-level windows, their Qt events become queued input and the clock is real.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/String.h"
#include "platform/win/Window.h"

class DcRecord;
class QImage;
class QRegion;

void PlatformUseScreen(bool screen);
bool PlatformHasScreen();
// Destroys every window and clears the queue, timers, input state, responders and records.
void PlatformResetUi();

// A loop that waits with nothing to wait for (headless only) ends through this handler;
// the default throws PlatformStallError. A handler that returns is followed by the throw.
class PlatformStallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
void PlatformSetStallHandler(std::function<void(const char* message)> handler);
// How many polls in a row without input a loop may make before it counts as stalled.
void PlatformSetLoopLimit(long polls);

// The virtual clock (headless): moves it on without delivering anything.
void PlatformAdvanceClock(DWORD milliseconds);

// Input, in screen coordinates, happening at `time` (GetTickCount's scale; 0 = now, and
// never before input posted earlier). Each event carries the key and button state it
// leaves, so GetKeyState and GetCursorPos answer as of the message being handled; the
// target window is found when the message is taken (capture, window under the point,
// focus window). Double clicks arise from two presses close in time and place.
void PlatformPostMouse(UINT message, POINT screenPt, ULONGLONG time = 0);
void PlatformPostWheel(POINT screenPt, int delta, ULONGLONG time = 0);
// A key going down or up; `text` is what a key-down types (default: a US layout's).
void PlatformPostKey(UINT vk, bool down, std::u16string text = {}, ULONGLONG time = 0);
// Text committed by an input method: WM_CHAR for ASCII, WM_IME_CHAR for the rest.
void PlatformPostText(std::u16string text, ULONGLONG time = 0);
// An input method's composition in progress (empty: it ended), `cursor` characters into it;
// an edit control with the focus shows it in place. The text it commits comes by
// PlatformPostText.
void PlatformPostComposition(std::u16string text, int cursor, ULONGLONG time = 0);
// Runs `action` when the queue reaches `time` among the input (a message posted there by a
// test arrives in the middle of a scripted gesture).
void PlatformPostAction(std::function<void()> action, ULONGLONG time = 0);
// Files dropped at the screen point, as the desktop drops them: the window there that accepts
// files, or its nearest ancestor that does, is posted WM_DROPFILES; nothing happens when none
// does or it is disabled. The names are in the program's code page.
void PlatformPostDrop(POINT screenPt, std::vector<CString> files, ULONGLONG time = 0);
// The program becomes active (WM_ACTIVATEAPP TRUE to every top-level window, the last
// active window active again) or inactive (WM_ACTIVATEAPP FALSE, no window active).
void PlatformSetAppActive(bool active);
// Holds a key down (or lets it go) without a message, from now on.
void PlatformSetKeyDown(UINT vk, bool down);
// The time of the newest input posted (or now, when later).
ULONGLONG PlatformInputTime();

// Dispatches everything ready now (posted and input messages, paints, due timers, through
// the application's PreTranslateMessage) until nothing is left. Input posted for later is
// taken too, the clock moving on to each event's time (timers due by then fire first).
// With `idle`, the application's OnIdle runs each time the queue runs dry.
// Returns how many messages were dispatched; more than `limit` counts as a stall.
int PlatformPumpUntilIdle(bool idle = false, int limit = 100000);
// Moves the clock on by `milliseconds`, dispatching what falls due on the way.
void PlatformRunFor(DWORD milliseconds);

// What a window shows and what is due.
const QImage* PlatformWindowImage(HWND hwnd);
// The strip a child window keeps outside its client area and paints itself (through
// GetWindowDC at WM_NCPAINT), as a whole-window image; null for a window without one.
const QImage* PlatformWindowFrameImage(HWND hwnd);
// Every paint of the window (BeginPaint's context) appends its calls to the record from now
// on; null stops it.
void PlatformRecordPaints(HWND hwnd, DcRecord* record);
QRegion PlatformUpdateRegion(HWND hwnd);
bool PlatformEraseDue(HWND hwnd);
// The top-level window as presented: its image with its children and their frames.
QImage PlatformComposeWindow(HWND topLevel);
struct PlatformCaret {
  HWND owner;
  RECT rect;  // client coordinates of the owner
  bool visible;
};
PlatformCaret PlatformCaretState();
int PlatformCursorShowCount();

// Records kept while headless.
struct PlatformMessageBoxRecord {
  HWND owner;
  CString text;
  CString caption;
  UINT type;
  int result;
};
const std::vector<UINT>& PlatformBeeps();
const std::vector<PlatformMessageBoxRecord>& PlatformMessageBoxes();
// Clears the records here and those of the class library (PlatformDocumentHints).
void PlatformClearRecords();

// Answers to modal questions while headless. Without a responder the question stalls.
void PlatformSetMessageBoxResponder(std::function<int(const PlatformMessageBoxRecord&)> responder);
struct PlatformPopupMenuRequest {
  HMENU menu;
  UINT flags;
  POINT pt;
  HWND owner;
  // A menu with owner-drawn items or columns: its menu window painted as it opens, and each
  // item's rectangle in it (by position).
  const QImage* image = nullptr;
  std::vector<RECT> itemRects = {};
};
// The command picked, 0 when the menu is dismissed.
void PlatformSetPopupMenuResponder(std::function<UINT(const PlatformPopupMenuRequest&)> responder);
// Modal loops of other parts of the layer (dialogs, file dialogs) ask here.
struct PlatformModalRequest {
  const char* kind;  // "dialog", "file", ...
  UINT id;           // a template or resource id
  HWND hwnd;         // the modal window, when there is one
  void* object;      // the class-library object running the loop
};
void PlatformSetModalResponder(std::function<INT_PTR(const PlatformModalRequest&)> responder);
// The answer of a modal responder that lets a modal loop run on the scripted input.
constexpr INT_PTR PLATFORM_RUN_MODAL_LOOP = -0x7FFF0001;
bool PlatformHasModalResponder();
INT_PTR PlatformAnswerModal(const PlatformModalRequest& request);
