#include "platform/base/Resource.h"

#include <map>
#include <string>
#include <utility>

namespace {

LANGID g_language = LANG_ENGLISH_US;

std::map<std::pair<LANGID, UINT>, std::string>& StringTable() {
  static std::map<std::pair<LANGID, UINT>, std::string> table;
  return table;
}

}  // namespace

LANGID AfxGetUILanguage() { return g_language; }
void AfxSetUILanguage(LANGID language) { g_language = language; }

void AfxRegisterString(LANGID language, UINT id, const char* text) {
  StringTable()[{language, id}] = text ? text : "";
}

const char* AfxFindString(UINT id) {
  auto& table = StringTable();
  auto it = table.find({g_language, id});
  if (it == table.end() && g_language != LANG_ENGLISH_US) it = table.find({LANG_ENGLISH_US, id});
  return it == table.end() ? nullptr : it->second.c_str();
}
