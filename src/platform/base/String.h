#pragma once
// CString: the class library's multi-byte string, in the program code page (double-byte
// characters of code page 932 are stepped over as one character by the searching members).
// CStringW: the UTF-16 string used at the boundaries with wide interfaces.

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

class CString {
 public:
  CString() = default;
  CString(const char* s) : m_s(s ? s : "") {}
  CString(const char* s, int length) : m_s(s ? std::string(s, static_cast<size_t>(length < 0 ? 0 : length)) : std::string()) {}
  CString(const unsigned char* s) : CString(reinterpret_cast<const char*>(s)) {}
  CString(char ch, int repeat = 1) : m_s(static_cast<size_t>(repeat < 0 ? 0 : repeat), ch) {}
  CString(std::string s) : m_s(std::move(s)) {}
  CString(std::string_view s) : m_s(s) {}
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* s) { m_s = s ? s : ""; return *this; }
  CString& operator=(char ch) { m_s.assign(1, ch); return *this; }

  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  char GetAt(int i) const;
  void SetAt(int i, char ch);
  char operator[](int i) const { return GetAt(i); }
  operator LPCTSTR() const { return m_s.c_str(); }
  LPCTSTR GetString() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }

  // Direct access to the character buffer, as the class library gives it: the buffer holds
  // at least minLength characters and a terminating zero; ReleaseBuffer(-1) takes the length
  // up to the first zero.
  LPTSTR GetBuffer(int minLength = 0);
  LPTSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
  CString& operator+=(const char* s) { if (s) m_s += s; return *this; }
  CString& operator+=(char ch) { m_s += ch; return *this; }
  // The string becomes the given length of bytes (zeros included).
  void SetString(const char* s, int length) { m_s.assign(s, static_cast<size_t>(length < 0 ? 0 : length)); }
  void Append(const char* s, int n) { m_s.append(s, static_cast<size_t>(n)); }
  void AppendChar(char ch) { m_s += ch; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
  friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
  friend CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

  // Byte-wise comparison (unsigned), as the multi-byte comparison of the platform.
  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;  // ASCII letters only; double-byte characters as bytes
  int Collate(const char* s) const { return Compare(s); }
  int CollateNoCase(const char* s) const { return CompareNoCase(s); }
  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
  friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
  friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
  friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  // Searches step over double-byte characters: a trail byte never matches.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* set) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& Trim();
  CString& Trim(char ch);
  CString& Trim(const char* set);
  CString& TrimLeft();
  CString& TrimLeft(char ch);
  CString& TrimLeft(const char* set);
  CString& TrimRight();
  CString& TrimRight(char ch);
  CString& TrimRight(const char* set);
  int Replace(char oldCh, char newCh);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* s);
  int Delete(int index, int count = 1);
  CString Tokenize(const char* tokens, int& start) const;

  // printf-style building, always in the C numeric locale (a decimal point, never a comma).
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);
  void AppendFormatV(const char* format, va_list args);
  // Loads a text of the string table in the current interface language; false if absent.
  BOOL LoadString(UINT id);

 private:
  // Length of the character at byte i (2 for a double-byte character with its trail byte).
  int CharLength(size_t i) const;
  std::string m_s;
};

// printf into a std::string in the C numeric locale, whatever the process locale is.
std::string FormatCLocaleV(const char* format, va_list args);
std::string FormatCLocale(const char* format, ...) __attribute__((format(printf, 1, 2)));

class CStringW {
 public:
  CStringW() = default;
  CStringW(const WCHAR* s) { if (s) m_s = s; }
  CStringW(const WCHAR* s, int length) : m_s(s, static_cast<size_t>(length < 0 ? 0 : length)) {}
  CStringW(std::u16string s) : m_s(std::move(s)) {}
  CStringW(WCHAR ch, int repeat = 1) : m_s(static_cast<size_t>(repeat < 0 ? 0 : repeat), ch) {}

  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  WCHAR GetAt(int i) const;
  void SetAt(int i, WCHAR ch);
  WCHAR operator[](int i) const { return GetAt(i); }
  operator LPCWSTR() const { return m_s.c_str(); }
  LPCWSTR GetString() const { return m_s.c_str(); }
  const std::u16string& str() const { return m_s; }
  LPWSTR GetBuffer(int minLength = 0);
  LPWSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  CStringW& operator+=(const CStringW& s) { m_s += s.m_s; return *this; }
  CStringW& operator+=(WCHAR ch) { m_s += ch; return *this; }
  friend CStringW operator+(const CStringW& a, const CStringW& b) { return CStringW(a.m_s + b.m_s); }
  friend bool operator==(const CStringW& a, const CStringW& b) { return a.m_s == b.m_s; }
  friend bool operator!=(const CStringW& a, const CStringW& b) { return a.m_s != b.m_s; }
  CStringW Left(int count) const;
  CStringW Mid(int first, int count = -1) const;
  int Find(WCHAR ch, int start = 0) const;

 private:
  std::u16string m_s;
};
