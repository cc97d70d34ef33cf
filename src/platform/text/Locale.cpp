#include "platform/text/Locale.h"

#include <cstdio>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"

namespace {

constexpr WORD kLangEnglishUS = 0x0409;
constexpr WORD kLangJapanese = 0x0411;
constexpr WORD kPrimaryJapanese = 0x11;

WORD InputLanguage() { return GetACP() == CP_SJIS ? kLangJapanese : kLangEnglishUS; }

struct CharsetEntry {
  UINT charset;
  UINT codePage;
  DWORD codePageBit;  // the code page's bit of a font signature
};
constexpr CharsetEntry kCharsets[] = {
    {0, CP_WESTERN, 0x00000001},
    {128, CP_SJIS, 0x00020000},
};

}  // namespace

HKL GetKeyboardLayout(DWORD) {
  WORD lang = InputLanguage();
  // The device half of the value repeats the language, as for a plain layout.
  return reinterpret_cast<HKL>(static_cast<UINT_PTR>((static_cast<DWORD>(lang) << 16) | lang));
}

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size) {
  if (type != LOCALE_IDEFAULTANSICODEPAGE || size < 0 || (size > 0 && data == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WORD lang = LANGIDFROMLCID(locale);
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || lang == 0) lang = InputLanguage();
  UINT codePage = (lang & 0x3FF) == kPrimaryJapanese ? CP_SJIS : CP_WESTERN;
  char text[16];
  int n = std::snprintf(text, sizeof text, "%u", codePage) + 1;
  if (size == 0) return n;
  if (size < n) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, text, static_cast<size_t>(n));
  return n;
}

BOOL TranslateCharsetInfo(DWORD* source, CHARSETINFO* info, DWORD flags) {
  if (info == nullptr || (flags != TCI_SRCCODEPAGE && flags != TCI_SRCCHARSET)) return FALSE;
  UINT value = static_cast<UINT>(reinterpret_cast<UINT_PTR>(source));
  for (const CharsetEntry& e : kCharsets) {
    if ((flags == TCI_SRCCODEPAGE ? e.codePage : e.charset) != value) continue;
    std::memset(info, 0, sizeof *info);
    info->ciCharset = e.charset;
    info->ciACP = e.codePage;
    info->fs.fsCsb[0] = e.codePageBit;
    return TRUE;
  }
  return FALSE;
}
