#pragma once
// The 256-entry tables through which the length-prefixed strings of the binary drawing files
// pass byte by byte. They are the bytes that Kestova and earlier versions of this program
// wrote and expect, so they stay as they are even where a round trip changes a character.

#include "platform/base/WinTypes.h"

// Mac Roman to the Windows code page: reading ".kvd" strings.
const BYTE* MacToWindowsTable();
// The Windows code page to Mac Roman: writing ".v55" strings.
const BYTE* WindowsToMacTable();
// Writing ".kvd" strings: the bytes as they are but Windows 0xD8, which becomes Mac 0xAF.
const BYTE* KvdWriteTable();
// Reading ".v55" strings: the bytes as they are but Mac 0xAF, which becomes Windows 0xD8.
const BYTE* V55ReadTable();
