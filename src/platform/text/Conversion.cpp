/*
 * Converts text between the supported code pages and UTF-16, and loads string resources through
 * the same path. Both conversion calls resolve the code page, check their arguments and settle the
 * input length, then run Decode or Encode through ConvertInto. Succeeded turns the outcome into an
 * error code, and the caller gets 0 or the length. LoadStringW relies on that 0 to notice text
 * that does not fit.
 */
#include "platform/text/Conversion.h"

#include <climits>
#include <cstring>

#include "platform/base/Resource.h"
#include "platform/text/CodePageTables.h"
#include "platform/text/ConversionCore.h"

UINT ResolveCodePage(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:  // the program has no separate console code page
    case CP_THREAD_ACP:
      // GetACP must give a real code page: one of the three aliases above would recurse without
      // end. A code page outside the list comes back as 0.
      return ResolveCodePage(GetACP());
    case CP_MACCP:
    case CP_MACROMAN:
      return CP_MACROMAN;
    case CP_WESTERN:
    case CP_SJIS:
    case CP_UTF8:
      return codePage;
    default:
      return 0;
  }
}

namespace {

size_t WideLength(LPCWSTR s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Runs the conversion into a counting sink when there is no buffer, else into the buffer.
template <class Char, class Convert>
auto ConvertInto(Char* buffer, int bufferLength, Convert convert) {
  // The same conversion loop serves both sinks, so the size counted is the size a later call
  // writes. A length of 0 counts even when a buffer is given.
  if (bufferLength == 0) {
    vellara::text::CountSink<Char> sink;
    return convert(sink);
  }
  vellara::text::BufferSink<Char> sink(buffer, static_cast<size_t>(bufferLength));
  return convert(sink);
}

// False, with the error set, when the conversion met an invalid character, ran out of buffer
// or made more than an int can count.
template <class Result>
bool Succeeded(const Result& r) {
  // Tested before the length, since a strict conversion stops at the invalid character and has
  // counted only what came before it.
  if (r.invalid) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return false;
  }
  if (r.overflow || r.length > static_cast<size_t>(INT_MAX)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  return true;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                        int wideLength) {
  UINT cp = ResolveCodePage(codePage);
  if (cp == 0 || multiByte == nullptr || multiByteLength == 0 || multiByteLength < -1 || wideLength < 0 ||
      (wideLength > 0 && wide == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminator is converted and counted too: "ab" gives 3. With an explicit length,
  // zeros are ordinary characters and no terminator is added.
  size_t n = multiByteLength == -1 ? std::strlen(multiByte) + 1 : static_cast<size_t>(multiByteLength);
  const BYTE* src = reinterpret_cast<const BYTE*>(multiByte);
  bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  // When the buffer is too short, the units that fit have already been written by the time the
  // call fails.
  const vellara::text::DecodeResult r =
      ConvertInto(wide, wideLength, [&](auto& sink) { return vellara::text::Decode(cp, src, n, strict, sink); });
  if (!Succeeded(r)) return 0;
  return static_cast<int>(r.length);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteLength, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  UINT cp = ResolveCodePage(codePage);
  if (cp == 0 || wide == nullptr || wideLength == 0 || wideLength < -1 || multiByteLength < 0 ||
      (multiByteLength > 0 && multiByte == nullptr) ||
      (cp == CP_UTF8 && (defaultChar != nullptr || usedDefaultChar != nullptr))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = wideLength == -1 ? WideLength(wide) + 1 : static_cast<size_t>(wideLength);
  vellara::text::DefaultChar fallback = vellara::text::MakeDefaultChar(cp, defaultChar);
  bool strict = cp == CP_UTF8 && (flags & WC_ERR_INVALID_CHARS) != 0;
  const vellara::text::EncodeResult r = ConvertInto(
      multiByte, multiByteLength, [&](auto& sink) { return vellara::text::Encode(cp, wide, n, strict, fallback, sink); });
  if (!Succeeded(r)) return 0;
  // Set only on success; a failed call leaves the caller's flag as it was.
  if (usedDefaultChar) *usedDefaultChar = r.usedDefault ? TRUE : FALSE;
  return static_cast<int>(r.length);
}

int LoadStringW(HINSTANCE, UINT id, LPWSTR buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) return 0;
  // Done before the lookup, so a missing or empty string leaves an empty text in the buffer.
  buffer[0] = 0;
  LANGID language = LANG_ENGLISH_US;
  const char* text = AfxFindString(id, &language);
  if (!text || !*text) return 0;
  const UINT codePage = language == LANG_JAPANESE_JP ? CP_SJIS : CP_WESTERN;
  const int length = static_cast<int>(std::strlen(text));
  int n = MultiByteToWideChar(codePage, 0, text, length, buffer, bufferMax - 1);
  // The text is not empty and the conversion is not strict, so 0 here means too little room.
  // Cutting a defined 932 pair after its lead byte still yields one unit, the same as the whole
  // pair, so the first cut that fits does not split such a pair.
  if (n <= 0) {
    // Longer than the buffer: as much as fits, whole characters only.
    int cut = length;
    while (cut > 0 && (n = MultiByteToWideChar(codePage, 0, text, cut, buffer, bufferMax - 1)) <= 0) --cut;
  }
  n = n < 0 ? 0 : n;
  buffer[n] = 0;
  return n;
}
