#pragma once
// The path of the running program, as GetModuleFileName gives it for the program's own module.

#include "platform/base/WinTypes.h"

// The running executable's full path (the module handle is ignored: the program is one
// module). Returns the characters copied without the terminator; when the path does not fit,
// the buffer holds its first size - 1 characters, the result is `size` and the last error
// ERROR_INSUFFICIENT_BUFFER. 0 when the path cannot be found.
DWORD GetModuleFileName(HMODULE module, LPTSTR fileName, DWORD size);
