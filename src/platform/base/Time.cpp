#include "platform/base/Time.h"

#include <locale.h>

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  std::tm t{};
  t.tm_year = nYear - 1900;
  t.tm_mon = nMonth - 1;
  t.tm_mday = nDay;
  t.tm_hour = nHour;
  t.tm_min = nMin;
  t.tm_sec = nSec;
  t.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
  m_time = std::mktime(&t);
}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

std::tm CTime::Local() const {
  std::tm t{};
  localtime_r(&m_time, &t);
  return t;
}

CString CTime::Format(LPCTSTR pszFormat) const {
  if (!pszFormat || !*pszFormat) return CString();
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  std::tm t = Local();
  char buffer[512];
  std::size_t n = strftime_l(buffer, sizeof buffer, pszFormat, &t, cLocale);
  return CString(buffer, static_cast<int>(n));
}
