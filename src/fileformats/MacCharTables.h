#pragma once
// The 256-entry tables through which the length-prefixed strings of the binary drawing files
// pass byte by byte. The files hold Mac Roman: every character of the Windows code page that
// Mac Roman has goes to its Mac byte, and the few it lacks go to the Mac bytes no Windows
// character takes, so that the pair is one to one and a string survives any number of saves.
// Under a double-byte code page strings pass as their bytes (the sibling's Japanese files hold
// the same Shift JIS bytes).

#include "platform/base/WinTypes.h"

// The program's code page to the file's bytes, and back: the Mac Roman pair, or the identity
// under a double-byte code page.
const BYTE* FileStringWriteTable();
const BYTE* FileStringReadTable();

// The pair itself: Windows-1252 to Mac Roman and its inverse.
const BYTE* WindowsToMacTable();
const BYTE* MacToWindowsTable();
