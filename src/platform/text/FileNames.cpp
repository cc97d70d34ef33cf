/*
 * Carries file names between the file system's bytes and the program's code page. On the way in,
 * DecodeName makes UTF-16 and ProgramFileNameFromWide encodes it one character at a time, writing
 * an escape for what the code page cannot hold. On the way out, FileSystemName decodes the
 * program's string and writes UTF-8. Bytes that are no UTF-8 travel between the two as lone units
 * 0xDC80 to 0xDCFF, which well-formed UTF-8 cannot produce.
 */
#include "platform/text/FileNames.h"

#include <cstring>

#include "platform/text/Conversion.h"
#include "platform/text/ConversionCore.h"
#include "platform/text/StringConversion.h"

using namespace vellara::text;

namespace {

bool IsAscii(const char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

// UTF-8 with every byte outside a well-formed sequence kept as 0xDC00 + byte.
std::u16string DecodeName(const BYTE* s, std::size_t n) {
  std::u16string out;
  out.reserve(n);
  struct Sink {
    std::u16string* out;
    std::size_t n = 0;
    bool overflow = false;
    void put(char16_t c) {
      out->push_back(c);
      ++n;
    }
  };
  std::size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      out.push_back(s[i++]);
      continue;
    }
    // The longest well-formed sequence from here: 2 to 4 bytes decoding to one character.
    std::size_t taken = 0;
    // Strict decoding fails on an incomplete sequence, so trying the shortest length first finds
    // exactly one character: E3 81 82 fails at two bytes and gives U+3042 at three.
    for (std::size_t len = 2; len <= 4 && i + len <= n && taken == 0; ++len) {
      std::u16string one;
      Sink sink{&one};
      if (DecodeUtf8(s + i, len, true, sink)) taken = len, out += one;
    }
    if (taken == 0) {
      // The byte is at least 0x80 here, so E9 becomes 0xDCE9. Only this byte is used up, and
      // decoding resumes at the next.
      out.push_back(static_cast<char16_t>(0xDC00 + s[i]));
      taken = 1;
    }
    i += taken;
  }
  return out;
}

void AppendEscape(char32_t c, BYTE escape, std::string& out) {
  static const char kDigits[] = "0123456789ABCDEF";
  out.push_back(static_cast<char>(escape));
  // Shifts 20 down to 0 give the six digits ReadFileNameEscape expects: U+3042 is written as
  // 003042.
  for (int shift = 20; shift >= 0; shift -= 4) out.push_back(kDigits[(c >> shift) & 0xF]);
}

}  // namespace

CString ProgramFileName(const char* fileSystemName) {
  return fileSystemName ? ProgramFileName(fileSystemName, std::strlen(fileSystemName)) : CString();
}

CString ProgramFileName(const char* bytes, std::size_t length) {
  if (!bytes) return CString();
  length = ::strnlen(bytes, length);  // no name goes past a zero
  if (length == 0) return CString();
  // ASCII is the same in UTF-8 and in the supported code pages, so such a name needs no
  // conversion.
  if (IsAscii(bytes, length)) return CString(bytes, static_cast<int>(length));
  const std::u16string wide = DecodeName(reinterpret_cast<const BYTE*>(bytes), length);
  return ProgramFileNameFromWide(wide.data(), wide.size());
}

CString ProgramFileNameFromWide(const char16_t* wide, std::size_t length) {
  if (!wide || length == 0) return CString();
  const UINT cp = ResolveCodePage(CP_ACP);
  const BYTE escape = FileNameEscapeByte(cp);
  std::string out;
  out.reserve(length * 2);
  for (std::size_t i = 0; i < length; ++i) {
    const char16_t c = wide[i];
    if (c == 0) break;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    const bool pair = IsHighSurrogate(c) && i + 1 < length && IsLowSurrogate(wide[i + 1]);
    // A surrogate pair is encoded as one unit of work, so that it gets one escape and not two.
    const std::size_t units = pair ? 2 : 1;
    char bytes[4];
    BufferSink<char> sink(bytes, sizeof bytes);
    const EncodeResult r = Encode(cp, wide + i, units, false, DefaultChar{}, sink);
    bool held = !r.usedDefault && !r.overflow && sink.n > 0;
    // A character whose own bytes contain the escape byte is escaped too. Under 1252, U+0081
    // encodes as the escape byte 0x81, and left bare before six hex digits it would be read back
    // as an escape.
    for (std::size_t k = 0; held && k < sink.n; ++k)
      if (static_cast<BYTE>(bytes[k]) == escape) held = false;
    // Without an escape byte, as for UTF-8 and Mac Roman, the output of Encode stands, even where
    // it is the default character.
    if (held || escape == 0) {
      out.append(bytes, sink.n);
    } else if (pair) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200, written as 01F600.
      AppendEscape(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (wide[i + 1] - 0xDC00), escape, out);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      // A surrogate with no partner is no character; only a stray byte's stands for one.
      AppendEscape(c >= 0xDC80 && c <= 0xDCFF ? c : kReplacement, escape, out);
    } else {
      AppendEscape(c, escape, out);
    }
    i += units - 1;
  }
  return CString(out);
}

std::string FileSystemName(LPCTSTR programFileName) {
  if (!programFileName) return {};
  const std::size_t n = std::strlen(programFileName);
  if (IsAscii(programFileName, n)) return std::string(programFileName, n);
  const CStringW wide = CStringToWide(programFileName, CP_ACP);
  const char16_t* w = wide.GetString();
  const std::size_t units = static_cast<std::size_t>(wide.GetLength());
  std::string out;
  out.reserve(units * 3);
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t c = w[i];
    const bool pair = IsHighSurrogate(c) && i + 1 < units && IsLowSurrogate(w[i + 1]);
    if (!pair && c >= 0xDC80 && c <= 0xDCFF) {
      out.push_back(static_cast<char>(c - 0xDC00));  // a stray byte, as it was
      continue;
    }
    char bytes[4];
    BufferSink<char> into(bytes, sizeof bytes);
    // Not strict, so a lone surrogate outside the stray-byte range is written as U+FFFD.
    EncodeUtf8(w + i, pair ? 2 : 1, false, into);
    out.append(bytes, into.n);
    // Steps over the low half, which could otherwise fall in 0xDC80 to 0xDCFF and be taken for a
    // stray byte.
    if (pair) ++i;
  }
  return out;
}
