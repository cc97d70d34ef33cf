#pragma once
// The path of the running program's file, as GetModuleFileName gives it for the program
// itself (a null module): copied into the buffer, cut to its size with a terminator, and the
// characters copied; 0 when the path cannot be found.

#include "platform/base/WinTypes.h"

DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);
