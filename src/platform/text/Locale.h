#pragma once
// The input locale and its code page and character set, for fonts that must match what the
// user types. There is no separate keyboard setting: the input language follows the program
// code page (Japanese for 932, US English otherwise).

#include "platform/base/WinTypes.h"

using LCTYPE = DWORD;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x00001004;
constexpr WORD SORT_DEFAULT = 0;

constexpr LCID MAKELCID(WORD languageId, WORD sortId) {
  return static_cast<LCID>(languageId) | (static_cast<LCID>(sortId) << 16);
}
constexpr WORD LANGIDFROMLCID(LCID lcid) { return static_cast<WORD>(lcid & 0xFFFF); }

// The keyboard layout of the input locale: its low word is the language id.
HKL GetKeyboardLayout(DWORD threadId);

// Only LOCALE_IDEFAULTANSICODEPAGE: the code page as decimal text ("932", "1252").
// Returns the characters written including the zero, or needed when size is 0; 0 on failure.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);

struct FONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
};

struct CHARSETINFO {
  UINT ciCharset;
  UINT ciACP;
  FONTSIGNATURE fs;
};

constexpr DWORD TCI_SRCCHARSET = 1;
constexpr DWORD TCI_SRCCODEPAGE = 2;

// Character set and code page of each other (1252 with the ANSI character set 0, 932 with
// the Shift-JIS character set 128). With TCI_SRCCODEPAGE or TCI_SRCCHARSET the source value is
// passed as the pointer itself, as the platform does.
BOOL TranslateCharsetInfo(DWORD* source, CHARSETINFO* info, DWORD flags);
