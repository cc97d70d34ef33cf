#pragma once
// Keyboard and mouse state.
//
// GetKeyState answers as of the input message last taken from the queue (what the program
// is handling now); GetAsyncKeyState answers the keyboard as it is. Without a screen the
// input comes from scripted messages, and both answer from the message last taken.

#include "platform/win/Messages.h"

// High bit (0x8000) set while the key is down; low bit toggles with each press.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetKeyboardState(BYTE* keyState256);

// While one lives, GetAsyncKeyState asks the window system at most every 50 ms and answers
// from what it heard last in between: a long paint asks for Ctrl+Break before every shape,
// and a round trip to the display each time would cost more than the drawing.
class CAsyncKeyPollScope {
 public:
  CAsyncKeyPollScope();
  ~CAsyncKeyPollScope();
  CAsyncKeyPollScope(const CAsyncKeyPollScope&) = delete;
  CAsyncKeyPollScope& operator=(const CAsyncKeyPollScope&) = delete;
};
// The cursor in screen coordinates.
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
UINT GetDoubleClickTime();
