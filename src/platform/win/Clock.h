#pragma once
// The layer's clock: milliseconds since start. Without a screen it is virtual: it stands
// still while the program works and advances when a message loop waits for a timer or for
// scripted input, and when the program sleeps.

#include "platform/base/WinTypes.h"

DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);
