#pragma once
// The ids of the library palette's storage: the message that shows a storage failure. The code
// and the string tables (resources/<language>/strings_libraries.inc) use them.

#include "platform/base/WinTypes.h"

// A library could not be read or written; %1 is the storage's own reason.
constexpr UINT IDS_LIBRARY_STORAGE_ERROR = 64600;
