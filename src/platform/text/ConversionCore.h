#pragma once
// The conversion loops behind MultiByteToWideChar, WideCharToMultiByte and the string helpers,
// written once for counting and for writing.

#include <cstddef>

#include "platform/base/CodePage.h"
#include "platform/base/WinTypes.h"
#include "platform/text/CodePageTables.h"

namespace vellara::text {

template <class T>
struct CountSink {
  size_t n = 0;
  bool overflow = false;
  void put(T) { ++n; }
};

template <class T>
struct BufferSink {
  BufferSink(T* out, size_t capacity) : out(out), capacity(capacity) {}
  T* out;
  size_t capacity;
  size_t n = 0;
  bool overflow = false;
  void put(T c) {
    if (n < capacity)
      out[n++] = c;
    else
      overflow = true;
  }
};

struct DecodeResult {
  size_t length = 0;
  bool invalid = false;
  bool overflow = false;
};

struct EncodeResult {
  size_t length = 0;
  bool invalid = false;
  bool overflow = false;
  bool usedDefault = false;
};

struct DefaultChar {
  char bytes[2] = {'?', 0};
  int length = 1;
};

inline DefaultChar MakeDefaultChar(UINT codePage, const char* given) {
  DefaultChar d;
  if (given) {
    d.bytes[0] = given[0];
    d.length = 1;
    if (codePage == CP_SJIS && DoubleByteTable::IsLead(static_cast<BYTE>(given[0])) && given[1] != 0) {
      d.bytes[1] = given[1];
      d.length = 2;
    }
  }
  return d;
}

constexpr char16_t kReplacement = 0xFFFD;    // for bytes that are no UTF-8
constexpr char16_t kShiftJisUnknown = 0x30FB;  // for byte pairs that are no character of 932

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

template <class Sink>
bool DecodeUtf8(const BYTE* s, size_t n, bool strict, Sink& out) {
  size_t i = 0;
  while (i < n) {
    BYTE b = s[i];
    if (b < 0x80) {
      out.put(b);
      ++i;
      continue;
    }
    // The length and the allowed range of the second byte (which excludes overlong forms,
    // surrogates and values above U+10FFFF); any broken sequence becomes one replacement
    // character for its longest valid beginning.
    int need;
    BYTE lo = 0x80, hi = 0xBF;
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      if (strict) return false;
      out.put(kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    int got = 0;
    while (got < need && j < n) {
      BYTE c = s[j];
      if (c < lo || c > hi) break;
      lo = 0x80;
      hi = 0xBF;
      cp = (cp << 6) | (c & 0x3F);
      ++j;
      ++got;
    }
    if (got < need) {
      if (strict) return false;
      out.put(kReplacement);
      i = j;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.put(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.put(static_cast<char16_t>(cp));
    }
    i = j;
  }
  return true;
}

// A file name the program code page cannot hold keeps its characters as escapes in the
// program's strings (FileNames.h): a byte the code page gives no character, then six hex
// digits of the character. 0 for a code page without one.
inline BYTE FileNameEscapeByte(UINT resolvedCodePage) {
  return resolvedCodePage == CP_WESTERN ? 0x81 : resolvedCodePage == CP_SJIS ? 0x80 : 0;
}
constexpr size_t kFileNameEscapeBytes = 7;

// The character of an escape at s[i] (its byte checked by the caller); false when the six
// digits are not there or name no character a name can hold (a stray byte b of a name that
// is no UTF-8 is 0xDC00 + b).
inline bool ReadFileNameEscape(const BYTE* s, size_t i, size_t n, char32_t* c) {
  if (n - i < kFileNameEscapeBytes) return false;
  char32_t v = 0;
  for (size_t k = i + 1; k < i + kFileNameEscapeBytes; ++k) {
    const BYTE d = s[k];
    int digit;
    if (d >= '0' && d <= '9') digit = d - '0';
    else if (d >= 'A' && d <= 'F') digit = d - 'A' + 10;
    else if (d >= 'a' && d <= 'f') digit = d - 'a' + 10;
    else return false;
    v = v * 16 + static_cast<char32_t>(digit);
  }
  if (v > 0x10FFFF || v < 0x80) return false;
  if (v >= 0xD800 && v <= 0xDFFF && !(v >= 0xDC80 && v <= 0xDCFF)) return false;
  *c = v;
  return true;
}

template <class Sink>
void PutCodePoint(char32_t c, Sink& out) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out.put(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    out.put(static_cast<char16_t>(c));
  }
}

template <class Sink>
bool DecodeShiftJis(const BYTE* s, size_t n, bool strict, Sink& out) {
  const DoubleByteTable& t = ShiftJisTable();
  size_t i = 0;
  while (i < n) {
    BYTE b = s[i];
    char32_t escaped;
    if (b < 0x80) {
      out.put(b);
      ++i;
    } else if (b == FileNameEscapeByte(CP_SJIS) && ReadFileNameEscape(s, i, n, &escaped)) {
      PutCodePoint(escaped, out);
      i += kFileNameEscapeBytes;
    } else if (!DoubleByteTable::IsLead(b)) {
      out.put(t.single[b]);
      ++i;
    } else if (i + 1 < n && t.pairs[DoubleByteTable::LeadIndex(b) * 256 + s[i + 1]] != 0) {
      out.put(t.pairs[DoubleByteTable::LeadIndex(b) * 256 + s[i + 1]]);
      i += 2;
    } else {
      if (strict) return false;
      out.put(kShiftJisUnknown);
      // An undefined pair is one unknown character; a lead byte without a trail byte is one
      // on its own and the next byte stands for itself.
      i += (i + 1 < n && DoubleByteTable::IsTrail(s[i + 1])) ? 2 : 1;
    }
  }
  return true;
}

template <class Sink>
void DecodeSingleByte(const SingleByteTable& t, BYTE escape, const BYTE* s, size_t n, Sink& out) {
  for (size_t i = 0; i < n; ++i) {
    char32_t escaped;
    if (s[i] == escape && escape && ReadFileNameEscape(s, i, n, &escaped)) {
      PutCodePoint(escaped, out);
      i += kFileNameEscapeBytes - 1;
      continue;
    }
    out.put(t.toWide[s[i]]);
  }
}

template <class Sink>
DecodeResult Decode(UINT resolvedCodePage, const BYTE* s, size_t n, bool strict, Sink& out) {
  DecodeResult r;
  bool ok = true;
  if (resolvedCodePage == CP_UTF8)
    ok = DecodeUtf8(s, n, strict, out);
  else if (resolvedCodePage == CP_SJIS)
    ok = DecodeShiftJis(s, n, strict, out);
  else
    DecodeSingleByte(*SingleByteTableFor(resolvedCodePage), FileNameEscapeByte(resolvedCodePage), s, n, out);
  r.invalid = !ok;
  r.overflow = out.overflow;
  r.length = out.n;
  return r;
}

template <class Sink>
bool EncodeUtf8(const char16_t* w, size_t n, bool strict, Sink& out) {
  for (size_t i = 0; i < n; ++i) {
    char32_t c = w[i];
    if (c < 0x80) {
      out.put(static_cast<char>(c));
      continue;
    }
    if (IsHighSurrogate(w[i]) && i + 1 < n && IsLowSurrogate(w[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(w[i]) || IsLowSurrogate(w[i])) {
      if (strict) return false;
      c = kReplacement;
    }
    if (c < 0x800) {
      out.put(static_cast<char>(0xC0 | (c >> 6)));
    } else if (c < 0x10000) {
      out.put(static_cast<char>(0xE0 | (c >> 12)));
      out.put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    } else {
      out.put(static_cast<char>(0xF0 | (c >> 18)));
      out.put(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    }
    out.put(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return true;
}

template <class Sink>
void PutDefault(const DefaultChar& d, Sink& out, EncodeResult& r) {
  out.put(d.bytes[0]);
  if (d.length == 2) out.put(d.bytes[1]);
  r.usedDefault = true;
}

// A surrogate pair is one character that no code page other than UTF-8 holds: one default
// character stands for it.
inline size_t SkipPair(const char16_t* w, size_t i, size_t n) {
  return (IsHighSurrogate(w[i]) && i + 1 < n && IsLowSurrogate(w[i + 1])) ? i + 1 : i;
}

// The loop of the table encoders: ASCII as it is, other characters through `code` (0 for
// none, below 0x100 one byte, else a lead and a trail byte); a character without a code
// becomes the default character.
template <class Sink, class Code>
void EncodeThroughTable(const char16_t* w, size_t n, const DefaultChar& d, Sink& out, EncodeResult& r, Code code) {
  for (size_t i = 0; i < n; ++i) {
    char16_t c = w[i];
    if (c < 0x80) {
      out.put(static_cast<char>(c));
      continue;
    }
    const std::uint16_t v = code(c);
    if (v == 0) {
      PutDefault(d, out, r);
      i = SkipPair(w, i, n);
    } else if (v < 0x100) {
      out.put(static_cast<char>(v));
    } else {
      out.put(static_cast<char>(v >> 8));
      out.put(static_cast<char>(v & 0xFF));
    }
  }
}

template <class Sink>
void EncodeShiftJis(const char16_t* w, size_t n, const DefaultChar& d, Sink& out, EncodeResult& r) {
  const DoubleByteTable& t = ShiftJisTable();
  EncodeThroughTable(w, n, d, out, r, [&t](char16_t c) -> std::uint16_t { return t.fromWide[c]; });
}

template <class Sink>
void EncodeSingleByte(const SingleByteTable& t, const char16_t* w, size_t n, const DefaultChar& d, Sink& out,
                      EncodeResult& r) {
  EncodeThroughTable(w, n, d, out, r, [&t](char16_t c) -> std::uint16_t { return t.fromWide[c]; });
}

template <class Sink>
EncodeResult Encode(UINT resolvedCodePage, const char16_t* w, size_t n, bool strict, const DefaultChar& d,
                    Sink& out) {
  EncodeResult r;
  if (resolvedCodePage == CP_UTF8)
    r.invalid = !EncodeUtf8(w, n, strict, out);
  else if (resolvedCodePage == CP_SJIS)
    EncodeShiftJis(w, n, d, out, r);
  else
    EncodeSingleByte(*SingleByteTableFor(resolvedCodePage), w, n, d, out, r);
  r.overflow = out.overflow;
  r.length = out.n;
  return r;
}

// Upper bounds of the output, for converting in one pass into a buffer of that size.
inline size_t MaxWideUnits(size_t bytes) { return bytes; }
inline size_t MaxBytes(UINT resolvedCodePage, size_t units) {
  return resolvedCodePage == CP_UTF8 ? units * 3 : units * 2;
}

}  // namespace vellara::text
