#pragma once
// The files of a command line that a later start of the program forwarded (WM_COPYDATA with
// dwData 1000): the UTF-16 line split as the system splits command lines, and every argument
// after the program's path that is no switch. Only '-' begins a switch: paths here begin with
// '/'. The names come back in the file system's encoding.

#include <vector>

#include "platform/base/String.h"

struct COPYDATASTRUCT;

constexpr ULONG_PTR kForwardedCommandLineData = 1000;

// Empty for data that is not zero-terminated UTF-16.
std::vector<CString> ForwardedFileNames(const COPYDATASTRUCT& data);
