#pragma once
// Stepping through multi-byte text of the program code page: in code page 932 a lead byte
// and the byte after it form one character; the other code pages have single bytes only.

#include <cstddef>

#include "platform/base/WinTypes.h"

// Nonzero for a lead byte of the program code page.
int _ismbblead(unsigned int c);

// The next character: two bytes on from a lead byte followed by a byte other than the
// terminating zero, else one.
unsigned char* _mbsinc(const unsigned char* current);
// The start of the character before current, never before start; null when current is at or
// before start. current must be a character start.
unsigned char* _mbsdec(const unsigned char* start, const unsigned char* current);
// The character at str: lead << 8 | trail for a double-byte character, else the byte.
unsigned int _mbsnextc(const unsigned char* str);
// Bytes of the character at c: 2 for a lead byte, else 1.
size_t _mbclen(const unsigned char* c);

// Comparisons character by character: <0, 0 or >0 in the order of the bytes. _mbsicmp folds
// the ASCII letters of single-byte characters only; a double-byte character is compared as
// it is (its trail byte may look like a letter).
int _mbscmp(const unsigned char* a, const unsigned char* b);
int _mbsicmp(const unsigned char* a, const unsigned char* b);

// White space: the C locale's single-byte spaces, and the full-width space 0x8140 of code
// page 932 (given as lead << 8 | trail).
int _ismbcspace(unsigned int c);

// The same stepping in the program code page; CharNextA stays on the terminating zero and
// CharPrevA never steps before start.
LPSTR CharNextA(LPCSTR current);
LPSTR CharPrevA(LPCSTR start, LPCSTR current);
