#pragma once
// The language the program speaks, chosen at its start: the profile's "Settings" "Language"
// ("ja" or "en") when set, else the user's locale (the first of LC_ALL, LC_MESSAGES and LANG
// that is set; Japanese when it begins with "ja", English otherwise). The program code page
// follows the language: 932 for Japanese, 1252 for English.

#include "platform/base/WinTypes.h"

class CWinApp;

// `setting` is the profile's value (empty when unset); the locale's variables are read here.
LANGID ChooseInterfaceLanguage(const char* setting);
// Makes the language the one of the string tables, menus and dialogs, with its code page.
void UseInterfaceLanguage(LANGID language);
