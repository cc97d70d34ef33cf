#include "platform/text/StringConversion.h"

#include <cstring>
#include <string>

#include "platform/text/Conversion.h"
#include "platform/text/ConversionCore.h"

using namespace vellara::text;

namespace {

size_t WideLength(LPCWSTR s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

bool IsAscii(const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

// The text up to its first zero (no converted character is a zero), converted in one pass into a buffer of the largest
// size it can need; an empty string when the code page is not supported.
std::u16string Decode(const char* text, UINT codePage) {
  UINT cp = ResolveCodePage(codePage);
  if (text == nullptr || cp == 0) return {};
  size_t n = std::strlen(text);
  std::u16string out(MaxWideUnits(n), u'\0');
  BufferSink<char16_t> sink(out.data(), out.size());
  vellara::text::Decode(cp, reinterpret_cast<const BYTE*>(text), n, false, sink);
  out.resize(sink.n);
  return out;
}

std::string Encode(const char16_t* text, size_t n, UINT codePage) {
  UINT cp = ResolveCodePage(codePage);
  if (text == nullptr || cp == 0) return {};
  std::string out(MaxBytes(cp, n), '\0');
  BufferSink<char> sink(out.data(), out.size());
  vellara::text::Encode(cp, text, n, false, DefaultChar{}, sink);
  out.resize(sink.n);
  return out;
}

}  // namespace

CString WideToCString(LPCWSTR text, UINT codePage) {
  if (text == nullptr) return CString();
  return CString(Encode(text, WideLength(text), codePage));
}

CString WideToUtf8(LPCWSTR text) { return WideToCString(text, CP_UTF8); }

CStringW MultiByteToCStringW(LPCSTR text, UINT codePage) {
  return CStringW(Decode(text, codePage));
}

CStringW CStringToWide(LPCSTR text, UINT codePage) { return MultiByteToCStringW(text, codePage); }

WCHAR* CStringToWideArray(const CString& text) {
  if (text.IsEmpty()) return nullptr;
  std::u16string w = Decode(text.GetString(), CP_ACP);
  WCHAR* array = new WCHAR[w.size() + 1];
  std::memcpy(array, w.data(), w.size() * sizeof(WCHAR));
  array[w.size()] = 0;
  return array;
}

CString Utf8ToCString(LPCSTR utf8) {
  if (utf8 == nullptr) return CString();
  size_t n = std::strlen(utf8);
  // ASCII is the same text in every supported code page.
  if (IsAscii(utf8, n)) return CString(utf8, static_cast<int>(n));
  std::u16string w = Decode(utf8, CP_UTF8);
  std::string s = Encode(w.data(), w.size(), CP_ACP);
  return CString(std::move(s));
}

CString CStringToUtf8(LPCSTR text) {
  if (text == nullptr) return CString();
  size_t n = std::strlen(text);
  if (IsAscii(text, n)) return CString(text, static_cast<int>(n));
  std::u16string w = Decode(text, CP_ACP);
  std::string s = Encode(w.data(), w.size(), CP_UTF8);
  return CString(std::move(s));
}
