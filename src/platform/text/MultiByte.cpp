#include "platform/text/MultiByte.h"

#include "platform/base/CodePage.h"

namespace {

bool IsLead(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }

// Steps back one character from current (> start). A byte that is no lead byte always ends a
// character, so the characters after the nearest one pair up from there: an odd count of
// lead-valued bytes before current - 1 makes current - 1 a trail byte.
const unsigned char* StepBack(const unsigned char* start, const unsigned char* current) {
  const unsigned char* last = current - 1;
  const unsigned char* p = last;
  while (p > start && IsLead(p[-1])) --p;
  return ((last - p) & 1) ? last - 1 : last;
}

unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

}  // namespace

int _ismbblead(unsigned int c) { return c <= 0xFF && IsLead(static_cast<unsigned char>(c)) ? 1 : 0; }

unsigned char* _mbsinc(const unsigned char* current) {
  if (current == nullptr) return nullptr;
  const unsigned char* next = current + ((IsLead(current[0]) && current[1] != 0) ? 2 : 1);
  return const_cast<unsigned char*>(next);
}

unsigned char* _mbsdec(const unsigned char* start, const unsigned char* current) {
  if (start == nullptr || current == nullptr || current <= start) return nullptr;
  return const_cast<unsigned char*>(StepBack(start, current));
}

unsigned int _mbsnextc(const unsigned char* str) {
  if (str == nullptr) return 0;
  if (IsLead(str[0]) && str[1] != 0) return (static_cast<unsigned int>(str[0]) << 8) | str[1];
  return str[0];
}

size_t _mbclen(const unsigned char* c) { return (c != nullptr && IsLead(c[0])) ? 2 : 1; }

int _mbscmp(const unsigned char* a, const unsigned char* b) {
  // Well-formed text orders by its bytes character by character too.
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == 0) return 0;
  }
}

int _mbsicmp(const unsigned char* a, const unsigned char* b) {
  for (;;) {
    if (IsLead(*a) && a[1] != 0) {
      if (*a != *b) return *a < *b ? -1 : 1;
      if (a[1] != b[1]) return a[1] < b[1] ? -1 : 1;
      a += 2;
      b += 2;
      continue;
    }
    unsigned char ca = AsciiLower(*a);
    unsigned char cb = AsciiLower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
    ++a;
    ++b;
  }
}

int _ismbcspace(unsigned int c) {
  if (c <= 0xFF) return (c == ' ' || (c >= 0x09 && c <= 0x0D)) ? 1 : 0;
  return (GetACP() == CP_SJIS && c == 0x8140) ? 1 : 0;
}

LPSTR CharNextA(LPCSTR current) {
  if (current == nullptr) return nullptr;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(current);
  if (*p == 0) return const_cast<LPSTR>(current);
  return reinterpret_cast<LPSTR>(_mbsinc(p));
}

LPSTR CharPrevA(LPCSTR start, LPCSTR current) {
  if (start == nullptr || current == nullptr || current <= start) return const_cast<LPSTR>(start);
  auto s = reinterpret_cast<const unsigned char*>(start);
  auto c = reinterpret_cast<const unsigned char*>(current);
  return reinterpret_cast<LPSTR>(const_cast<unsigned char*>(StepBack(s, c)));
}
