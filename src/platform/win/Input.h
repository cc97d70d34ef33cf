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
// The cursor in screen coordinates.
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
UINT GetDoubleClickTime();
