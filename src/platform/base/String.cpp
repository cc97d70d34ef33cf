/*
 * Implements a byte string whose characters may take one or two bytes, a UTF-16 string, and
 * printf-style formatting that ignores the user's locale. Positions and lengths count bytes, or
 * UTF-16 units in the wide class, not characters. Byte-string searches that must not mistake a
 * trail byte for a character walk from the start of the string using CharLength. Most editing
 * methods build the new text separately and then assign it, or change the stored string in place
 * and return it for chaining. LoadString connects the class to the string table in Resource.cpp.
 */
#include "platform/base/String.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"
#include "platform/base/Resource.h"

namespace {

// Created once and kept for the life of the program, because formatting switches to it on each
// call.
locale_t CNumericLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

// strchr also matches the terminator, so without the zero test an embedded zero byte would belong
// to every set. A null set contains nothing.
bool InSet(const char* set, char ch) { return set && ch != '\0' && std::strchr(set, ch) != nullptr; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string FormatCLocaleV(const char* format, va_list args) {
  // uselocale changes the calling thread only, so other threads keep their locale. The previous
  // one is put back before returning.
  locale_t previous = uselocale(CNumericLocale());
  va_list copy;
  va_copy(copy, args);
  char small[256];
  // Uses a copy of the arguments, because vsnprintf consumes the list and a second pass may be
  // needed. The returned length leaves out the terminator: 255 characters still fit the 256-byte
  // buffer, while 256 take the second pass with 257 bytes.
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  std::string result;
  if (n < 0) {
    result.clear();
  } else if (static_cast<size_t>(n) < sizeof small) {
    result.assign(small, static_cast<size_t>(n));
  } else {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    result.assign(big.data(), static_cast<size_t>(n));
  }
  uselocale(previous);
  return result;
}

std::string FormatCLocale(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = FormatCLocaleV(format, args);
  va_end(args);
  return s;
}

// Gives 2 for a lead byte that has a byte after it, otherwise 1, so a lead byte at the very end
// can't carry a walk past the string. The index must be at the start of a character; at a trail
// byte the answer means nothing.
int CString::CharLength(size_t i) const {
  if (i + 1 < m_s.size() && IsDBCSLeadByte(static_cast<BYTE>(m_s[i]))) return 2;
  return 1;
}

char CString::GetAt(int i) const {
  if (i < 0 || i >= GetLength()) AfxThrowInvalidArgException();
  return m_s[static_cast<size_t>(i)];
}

void CString::SetAt(int i, char ch) {
  if (i < 0 || i >= GetLength()) AfxThrowInvalidArgException();
  m_s[static_cast<size_t>(i)] = ch;
}

// Gives direct write access to at least minLength characters. For "abc" and a minLength of 10, the
// storage grows to 10 with a zero at index 3, so a ReleaseBuffer without any writing finds length
// 3 again. Call ReleaseBuffer after writing to cut the storage back to the text.
LPTSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) {
    size_t keep = m_s.size();
    m_s.resize(static_cast<size_t>(minLength));
    // The logical length stays until ReleaseBuffer; the zero after it is kept.
    if (keep < m_s.size()) m_s[keep] = '\0';
  }
  return m_s.data();
}

LPTSTR CString::GetBufferSetLength(int length) {
  m_s.resize(static_cast<size_t>(length < 0 ? 0 : length));
  return m_s.data();
}

// A negative length means up to the first zero. A length beyond the current storage is ignored,
// since those characters were never provided.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    m_s.resize(std::strlen(m_s.c_str()));
  } else if (static_cast<size_t>(newLength) <= m_s.size()) {
    m_s.resize(static_cast<size_t>(newLength));
  }
}

// Reduces strcmp's result to -1, 0 or 1. Null compares as an empty string, and the comparison ends
// at the first zero byte.
int CString::Compare(const char* s) const {
  int r = std::strcmp(m_s.c_str(), s ? s : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* s) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(s ? s : "");
  for (;; ++a, ++b) {
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not char is signed.
    unsigned char ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
    unsigned char cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  // substr cuts the count at the end of the string, so a count that is too large gives the whole
  // text.
  return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  if (count >= GetLength()) return *this;
  return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

// The full length is always enough for the rest of the string; the two-argument form cuts it at
// the end.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first >= GetLength()) return CString();
  return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* set) const {
  size_t i = 0;
  while (i < m_s.size() && InSet(set, m_s[i])) ++i;
  return CString(m_s.substr(0, i));
}

// Steps by whole characters, so a trail byte that equals a set member doesn't end the span.
CString CString::SpanExcluding(const char* set) const {
  size_t i = 0;
  while (i < m_s.size() && !InSet(set, m_s[i])) i += static_cast<size_t>(CharLength(i));
  return CString(m_s.substr(0, std::min(i, m_s.size())));
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  // Starts at 0 even when start is larger, because only a walk from the beginning can tell a lead
  // byte from a trail byte. In code page 932, for example, a trail byte can be 0x5C, the same
  // value as a backslash.
  for (size_t i = 0; i < m_s.size(); i += static_cast<size_t>(CharLength(i))) {
    if (static_cast<int>(i) >= start && m_s[i] == ch) return static_cast<int>(i);
  }
  return -1;
}

int CString::Find(const char* sub, int start) const {
  if (!sub) return -1;
  size_t n = std::strlen(sub);
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) > m_s.size()) return -1;
  // Runs up to and including the end so that an empty text can match there: searching "abc" for ""
  // from 3 gives 3. If start falls inside a double-byte character, the search takes effect at the
  // next character.
  for (size_t i = 0; i <= m_s.size(); i += static_cast<size_t>(CharLength(i))) {
    if (static_cast<int>(i) >= start && m_s.compare(i, n, sub, n) == 0 && i + n <= m_s.size()) return static_cast<int>(i);
    if (i == m_s.size()) break;
  }
  return -1;
}

// Walks forwards and remembers the last match, since character boundaries can't be told reliably
// from the end.
int CString::ReverseFind(char ch) const {
  int found = -1;
  for (size_t i = 0; i < m_s.size(); i += static_cast<size_t>(CharLength(i)))
    if (m_s[i] == ch) found = static_cast<int>(i);
  return found;
}

int CString::FindOneOf(const char* set) const {
  for (size_t i = 0; i < m_s.size(); i += static_cast<size_t>(CharLength(i)))
    if (InSet(set, m_s[i])) return static_cast<int>(i);
  return -1;
}

CString& CString::MakeUpper() {
  // Touches only the first byte of each character; a trail byte in the range of a to z must stay
  // as it is or the character would change.
  for (size_t i = 0; i < m_s.size(); i += static_cast<size_t>(CharLength(i))) m_s[i] = AsciiUpper(m_s[i]);
  return *this;
}

CString& CString::MakeLower() {
  for (size_t i = 0; i < m_s.size(); i += static_cast<size_t>(CharLength(i))) m_s[i] = AsciiLower(m_s[i]);
  return *this;
}

CString& CString::MakeReverse() {
  // Double-byte characters keep their byte order.
  std::string r;
  r.reserve(m_s.size());
  for (size_t i = 0; i < m_s.size();) {
    size_t n = static_cast<size_t>(CharLength(i));
    // Puts each whole character in front of those already taken, which reverses the characters but
    // not the bytes within them.
    r.insert(0, m_s, i, n);
    i += n;
  }
  m_s = std::move(r);
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }
CString& CString::TrimLeft() { return TrimLeft(" \t\r\n\v\f"); }
CString& CString::TrimLeft(char ch) {
  char set[2] = {ch, '\0'};
  return TrimLeft(set);
}
CString& CString::TrimLeft(const char* set) {
  size_t i = 0;
  while (i < m_s.size() && InSet(set, m_s[i])) ++i;
  m_s.erase(0, i);
  return *this;
}
CString& CString::TrimRight() { return TrimRight(" \t\r\n\v\f"); }
CString& CString::TrimRight(char ch) {
  char set[2] = {ch, '\0'};
  return TrimRight(set);
}
CString& CString::TrimRight(const char* set) {
  // Walk forwards so that a trail byte that looks like a set member is never cut.
  size_t keep = 0;
  for (size_t i = 0; i < m_s.size();) {
    size_t n = static_cast<size_t>(CharLength(i));
    // keep ends just after the last character that must stay. For "ab  " it is 1, then 2, and the
    // two spaces leave it at 2. If everything is in the set it stays 0 and the string becomes
    // empty.
    if (!(n == 1 && InSet(set, m_s[i]))) keep = i + n;
    i += n;
  }
  m_s.resize(std::min(keep, m_s.size()));
  return *this;
}

int CString::Replace(char oldCh, char newCh) {
  int count = 0;
  for (size_t i = 0; i < m_s.size(); i += static_cast<size_t>(CharLength(i))) {
    if (m_s[i] == oldCh) { m_s[i] = newCh; ++count; }
  }
  return count;
}

// Scans once and never looks at inserted text again: replacing "aa" with "a" in "aaaa" gives "aa"
// and returns 2. A null or empty oldText replaces nothing, and a null newText deletes the matches.
int CString::Replace(const char* oldText, const char* newText) {
  if (!oldText || !*oldText) return 0;
  std::string with = newText ? newText : "";
  size_t n = std::strlen(oldText);
  std::string out;
  int count = 0;
  for (size_t i = 0; i < m_s.size();) {
    if (m_s.compare(i, n, oldText) == 0) {
      out += with;
      i += n;
      ++count;
    } else {
      size_t len = static_cast<size_t>(CharLength(i));
      out.append(m_s, i, len);
      i += len;
    }
  }
  if (count) m_s = std::move(out);
  return count;
}

int CString::Remove(char ch) {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < m_s.size();) {
    size_t len = static_cast<size_t>(CharLength(i));
    // Only single-byte characters are candidates, so neither half of a double-byte character can
    // be removed alone.
    if (len == 1 && m_s[i] == ch) ++count;
    else out.append(m_s, i, len);
    i += len;
  }
  m_s = std::move(out);
  return count;
}

int CString::Insert(int index, char ch) {
  char s[2] = {ch, '\0'};
  return Insert(index, s);
}

// Clamps the index to the string, so a negative one inserts at the front and one too large
// appends. Null text inserts nothing. Returns the resulting length.
int CString::Insert(int index, const char* s) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  // Copied first: the text may point into this string.
  if (s) m_s.insert(static_cast<size_t>(index), std::string(s));
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

// Returns the next token and moves start past the separator after it. On "a,,b" with ",", the
// first call gives "a" and sets start to 2, the second skips the other comma, gives "b" and sets
// start to 5, and the third sets start to -1. Runs of separators are skipped, so empty tokens are
// never returned; callers should loop until start is negative.
CString CString::Tokenize(const char* tokens, int& start) const {
  if (start < 0 || start >= GetLength()) { start = -1; return CString(); }
  size_t i = static_cast<size_t>(start);
  while (i < m_s.size() && InSet(tokens, m_s[i])) ++i;
  if (i >= m_s.size()) { start = -1; return CString(); }
  size_t j = i;
  while (j < m_s.size() && !InSet(tokens, m_s[j])) j += static_cast<size_t>(CharLength(j));
  j = std::min(j, m_s.size());
  start = static_cast<int>(j + 1);
  return CString(m_s.substr(i, j - i));
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

// The new text is complete before it is assigned, so the arguments may point into this string.
void CString::FormatV(const char* format, va_list args) { m_s = FormatCLocaleV(format, args); }
void CString::AppendFormatV(const char* format, va_list args) { m_s += FormatCLocaleV(format, args); }

// Leaves the string unchanged when the id is in neither the interface language nor English.
BOOL CString::LoadString(UINT id) {
  const char* text = AfxFindString(id);
  if (!text) return FALSE;
  m_s = text;
  return TRUE;
}

// CStringW

WCHAR CStringW::GetAt(int i) const {
  if (i < 0 || i >= GetLength()) AfxThrowInvalidArgException();
  return m_s[static_cast<size_t>(i)];
}

void CStringW::SetAt(int i, WCHAR ch) {
  if (i < 0 || i >= GetLength()) AfxThrowInvalidArgException();
  m_s[static_cast<size_t>(i)] = ch;
}

// Works as in CString: the zero at the old length lets ReleaseBuffer find the end again if nothing
// is written.
LPWSTR CStringW::GetBuffer(int minLength) {
  if (minLength > GetLength()) {
    size_t keep = m_s.size();
    m_s.resize(static_cast<size_t>(minLength));
    if (keep < m_s.size()) m_s[keep] = u'\0';
  }
  return m_s.data();
}

LPWSTR CStringW::GetBufferSetLength(int length) {
  m_s.resize(static_cast<size_t>(length < 0 ? 0 : length));
  return m_s.data();
}

void CStringW::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    m_s.resize(std::char_traits<char16_t>::length(m_s.c_str()));
  } else if (static_cast<size_t>(newLength) <= m_s.size()) {
    m_s.resize(static_cast<size_t>(newLength));
  }
}

CStringW CStringW::Left(int count) const {
  if (count <= 0) return CStringW();
  return CStringW(m_s.substr(0, static_cast<size_t>(count)));
}

// A negative count means the rest of the string, unlike CString::Mid, where it gives an empty
// string.
CStringW CStringW::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (first >= GetLength()) return CStringW();
  if (count < 0) return CStringW(m_s.substr(static_cast<size_t>(first)));
  return CStringW(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

// A plain search over UTF-16 units, with no need to walk characters from the start. A start past
// the end finds nothing and gives -1.
int CStringW::Find(WCHAR ch, int start) const {
  if (start < 0) start = 0;
  size_t p = m_s.find(ch, static_cast<size_t>(start));
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}
