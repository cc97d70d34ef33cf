#pragma once
// Driving windows without a screen: a fixture that starts each test with no windows, an
// empty queue and a fresh virtual clock; gestures scripted into the queue; answers to modal
// questions; and readers of what windows show.

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Rect.h"
#include "platform/win/Messages.h"
#include "platform/win/PlatformUi.h"

// Each test starts and ends with no windows, no messages, no timers, no keys down, no
// responders and no records. A loop that would wait forever fails the test instead.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A whole gesture, posted as input before it is handled. Points are client coordinates of
// `window`; every event happens `step` milliseconds after the one before, so time passes as
// the queue is worked through (two presses within 500 ms at one place make a double click).
// Each event carries the key and button state the script has reached.
class GestureScript {
 public:
  explicit GestureScript(HWND window, DWORD step = 10);
  GestureScript& Down(POINT client, UINT button = MK_LBUTTON);
  GestureScript& Up(POINT client, UINT button = MK_LBUTTON);
  GestureScript& Move(POINT client);
  GestureScript& Click(POINT client, UINT button = MK_LBUTTON) { return Down(client, button).Up(client, button); }
  GestureScript& Wheel(POINT client, int delta);
  GestureScript& KeyDown(UINT vk, std::u16string text = {});
  GestureScript& KeyUp(UINT vk);
  GestureScript& Key(UINT vk) { return KeyDown(vk).KeyUp(vk); }
  GestureScript& Type(std::u16string text);
  // Posts a message when the gesture gets there (WM_CANCELMODE in the middle of a drag).
  GestureScript& Post(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Lets time pass before the next event.
  GestureScript& Wait(DWORD ms);
  // Moves on to another window's coordinates.
  GestureScript& In(HWND window);
  ULONGLONG Time() const { return m_time; }

 private:
  POINT Screen(POINT client) const;
  ULONGLONG Next();
  HWND m_window;
  DWORD m_step;
  ULONGLONG m_time;
};

// Answers message boxes in order; a box with no answer left fails the test. Each record
// (text, caption, flags, answer) is in PlatformMessageBoxes().
class MessageBoxAnswers {
 public:
  explicit MessageBoxAnswers(std::vector<int> answers);
  ~MessageBoxAnswers();
  int Remaining() const { return static_cast<int>(m_answers.size()); }

 private:
  std::deque<int> m_answers;
};

// Chooses in pop-up menus: each request is answered by the function (0 dismisses).
class PopupMenuAnswers {
 public:
  explicit PopupMenuAnswers(std::function<UINT(const PlatformPopupMenuRequest&)> choose);
  // Chooses these commands in order.
  explicit PopupMenuAnswers(std::vector<UINT> commands);
  ~PopupMenuAnswers();
  int Asked() const { return m_asked; }

 private:
  std::function<UINT(const PlatformPopupMenuRequest&)> m_choose;
  std::deque<UINT> m_commands;
  int m_asked = 0;
};

// Answers the layer's other modal loops (dialogs, file dialogs) through a function.
class ModalAnswers {
 public:
  explicit ModalAnswers(std::function<INT_PTR(const PlatformModalRequest&)> answer);
  ~ModalAnswers();
};

// The invalid region of a window as its rectangles (QRegion's banded form).
std::vector<CRect> InvalidRects(HWND hwnd);
CRect InvalidBounds(HWND hwnd);
// A pixel of a window's backing image as a COLORREF; 0xFFFFFFFF outside the image.
COLORREF WindowPixel(HWND hwnd, int x, int y);
// The resource id of the cursor last set (a standard IDC_ id or a program resource id).
UINT CurrentCursorId();
