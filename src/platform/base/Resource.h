#pragma once
// The program's built-in resources: string tables in English (1033) and Japanese (1041),
// bitmaps, icons and cursors. The interface language chooses which table answers.

#include "platform/base/WinTypes.h"

constexpr LANGID LANG_ENGLISH_US = 1033;
constexpr LANGID LANG_JAPANESE_JP = 1041;

// The language the string table answers in (1033 unless set).
LANGID AfxGetUILanguage();
void AfxSetUILanguage(LANGID language);

// Registers a string of a table; later registrations of the same id replace earlier ones.
void AfxRegisterString(LANGID language, UINT id, const char* text);
// The text of a string id in the interface language, falling back to English; null if absent.
const char* AfxFindString(UINT id);
