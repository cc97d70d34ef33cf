#pragma once
// What the application's own commands open outside the program: the manual beside the
// program file and the web pages named in the profile.

#include "platform/base/String.h"

// The folder of the program file, without the last separator; empty when it is not known.
CString ProgramFolder();
// Opens the manual (string 673) of the folder with the desktop's opener; tells the user when
// it is missing or does not open. True when it was opened.
bool OpenManualIn(const CString& folder);
// Opens the address of the profile value "URL"/`entry` (the string `defaultId` when there
// is none) in the browser; an address other than http or https is not opened. Tells the user
// when it was not opened; true when it was.
bool OpenProfileWebPage(LPCTSTR entry, UINT defaultId);
