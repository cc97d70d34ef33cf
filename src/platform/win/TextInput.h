#pragma once
// Internal: characters of keys and text between the program code page and Qt.

#include <string>

#include "platform/win/UiState.h"

class QString;

namespace ui {
// The program code page's bytes of UTF-16 text; characters it lacks become '?'.
std::string ToProgramCodePage(const std::u16string& text);
// The characters a key-down types with the given key state, on a US keyboard layout.
std::u16string CharactersOfKey(UINT vk, const KeyArray& keys);
// Text of the program code page for Qt.
QString ToQString(const CString& text);
}  // namespace ui
