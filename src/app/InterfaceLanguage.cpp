/*
 * Maps the setting or the locale to one of two languages and switches the string tables and code
 * page together.
 */
#include "app/InterfaceLanguage.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/base/Resource.h"

namespace {

// The second letter is read only after the first matched, so an empty name stops at its
// terminator.
bool IsJapanese(const char* name) { return name && (name[0] == 'j' || name[0] == 'J') && (name[1] == 'a' || name[1] == 'A'); }

}  // namespace

LANGID ChooseInterfaceLanguage(const char* setting) {
  if (setting && *setting) {
    if (IsJapanese(setting)) return LANG_JAPANESE_JP;
    if ((setting[0] == 'e' || setting[0] == 'E') && (setting[1] == 'n' || setting[1] == 'N')) return LANG_ENGLISH_US;
    // Anything else is no choice: the locale decides.
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first non-empty variable decides: LC_ALL=C gives English even when LANG is ja_JP.
    if (value && *value) return IsJapanese(value) ? LANG_JAPANESE_JP : LANG_ENGLISH_US;
  }
  return LANG_ENGLISH_US;
}

void UseInterfaceLanguage(LANGID language) {
  AfxSetUILanguage(language);
  SetProgramCodePage(language == LANG_JAPANESE_JP ? CP_SJIS : CP_WESTERN);
}
