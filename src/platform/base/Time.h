#pragma once
// CTime: a point in time in whole seconds, shown in local time. Format uses the C locale's
// names and forms, so texts do not depend on the environment's locale.

#include <ctime>

#include "platform/base/String.h"

class CTime {
 public:
  CTime() = default;
  CTime(std::time_t time) : m_time(time) {}
  // Local time; nDST < 0 lets the system decide daylight saving.
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

  static CTime GetCurrentTime();
  std::time_t GetTime() const { return m_time; }
  int GetYear() const { return Local().tm_year + 1900; }
  int GetMonth() const { return Local().tm_mon + 1; }
  int GetDay() const { return Local().tm_mday; }
  int GetHour() const { return Local().tm_hour; }
  int GetMinute() const { return Local().tm_min; }
  int GetSecond() const { return Local().tm_sec; }
  int GetDayOfWeek() const { return Local().tm_wday + 1; }  // 1 is Sunday
  // strftime conversions of the local time ("%X", "%A, %B %d, %Y"...).
  CString Format(LPCTSTR pszFormat) const;

  friend bool operator==(CTime a, CTime b) { return a.m_time == b.m_time; }
  friend bool operator!=(CTime a, CTime b) { return a.m_time != b.m_time; }
  friend bool operator<(CTime a, CTime b) { return a.m_time < b.m_time; }
  friend bool operator>(CTime a, CTime b) { return a.m_time > b.m_time; }
  friend bool operator<=(CTime a, CTime b) { return a.m_time <= b.m_time; }
  friend bool operator>=(CTime a, CTime b) { return a.m_time >= b.m_time; }

 private:
  std::tm Local() const;
  std::time_t m_time = 0;
};
