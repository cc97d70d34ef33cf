/*
 * Converts plain numbers to and from text; reading a double goes through a "C" locale object made
 * once and kept, so the decimal point is understood whatever the program's locale.
 */
#include "tools/NumberText.h"

#include <locale.h>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

double ReadPlainDouble(const char* text) {
  if (!text) return 0;
  const double value = strtod_l(text, nullptr, CLocale());
  return std::isfinite(value) ? value : 0;
}

int ReadPlainInteger(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  const bool minus = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Held after each digit so that value cannot overflow. INT_MAX + 1 is let through because
    // "-2147483648" needs it: negated it is INT_MIN, while without the minus it is cut to INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (minus) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

CString FormatPlainNumber(double value, int decimals) {
  CString text;
  text.Format("%.*f", decimals, value);
  return text;
}

double ShownPlainNumber(double value, int decimals) {
  return ReadPlainDouble(FormatPlainNumber(value, decimals));
}
