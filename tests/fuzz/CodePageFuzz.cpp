// Fuzz target of the code-page conversions and of double-byte stepping. The first byte picks
// the code page (1252, 932, UTF-8, Mac Roman), the direction (bytes to UTF-16 or UTF-16 to
// bytes), the strict flag and whether the length is given or taken up to a zero; the rest is
// the text. Every output goes into a buffer of exactly the size asked for, and one unit short
// must fail without writing past it. Valid text must come back the same through the other
// direction. The program code page follows the chosen one, and stepping through the bytes
// with CharNextA and _mbsinc must meet the same character starts as stepping back with
// CharPrevA and _mbsdec, never leaving the text.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSeeds.h"
#include "platform/base/CodePage.h"
#include "platform/text/Conversion.h"
#include "platform/text/MultiByte.h"

namespace {

const UINT kCodePages[] = {CP_WESTERN, CP_SJIS, CP_UTF8, CP_MACROMAN};

template <class T>
std::unique_ptr<T[]> Exact(std::size_t n) {
  return std::unique_ptr<T[]>(new T[n == 0 ? 1 : n]);
}

// The bytes in a block of exactly their size, or with a terminating zero after them.
std::unique_ptr<unsigned char[]> Copy(const std::uint8_t* data, std::size_t n, bool zero) {
  auto block = Exact<unsigned char>(n + (zero ? 1 : 0));
  if (n) std::memcpy(block.get(), data, n);
  if (zero) block[n] = 0;
  return block;
}

// Converts with a buffer of exactly the size the counting call gives; also checks that one
// unit less fails as too small. Empty when the conversion fails.
std::vector<char16_t> ToWide(UINT cp, DWORD flags, const char* s, int length) {
  SetLastError(ERROR_SUCCESS);
  const int needed = MultiByteToWideChar(cp, flags, s, length, nullptr, 0);
  if (needed == 0) {
    if (GetLastError() != ERROR_NO_UNICODE_TRANSLATION || !(flags & MB_ERR_INVALID_CHARS)) std::abort();
    return {};
  }
  // No more units than bytes.
  const std::size_t bytes = length < 0 ? std::strlen(s) + 1 : static_cast<std::size_t>(length);
  if (static_cast<std::size_t>(needed) > bytes) std::abort();
  auto out = Exact<char16_t>(static_cast<std::size_t>(needed));
  if (MultiByteToWideChar(cp, flags, s, length, reinterpret_cast<LPWSTR>(out.get()), needed) != needed) std::abort();
  if (needed > 1) {
    auto shorter = Exact<char16_t>(static_cast<std::size_t>(needed - 1));
    SetLastError(ERROR_SUCCESS);
    if (MultiByteToWideChar(cp, flags, s, length, reinterpret_cast<LPWSTR>(shorter.get()), needed - 1) != 0 ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
      std::abort();
  }
  return std::vector<char16_t>(out.get(), out.get() + needed);
}

struct Encoded {
  std::vector<char> bytes;
  bool ok = false;
  bool usedDefault = false;
};

Encoded ToBytes(UINT cp, DWORD flags, const char16_t* w, int length) {
  Encoded e;
  const bool utf8 = cp == CP_UTF8;
  BOOL used = FALSE;
  SetLastError(ERROR_SUCCESS);
  const LPCWSTR wide = reinterpret_cast<LPCWSTR>(w);
  const int needed = WideCharToMultiByte(cp, flags, wide, length, nullptr, 0, nullptr, utf8 ? nullptr : &used);
  if (needed == 0) {
    if (!utf8 || GetLastError() != ERROR_NO_UNICODE_TRANSLATION || !(flags & WC_ERR_INVALID_CHARS)) std::abort();
    return e;
  }
  const std::size_t units = length < 0 ? std::char_traits<char16_t>::length(w) + 1 : static_cast<std::size_t>(length);
  if (static_cast<std::size_t>(needed) > units * (utf8 ? 3 : 2)) std::abort();
  auto out = Exact<char>(static_cast<std::size_t>(needed));
  BOOL usedAgain = FALSE;
  if (WideCharToMultiByte(cp, flags, wide, length, out.get(), needed, nullptr, utf8 ? nullptr : &usedAgain) != needed ||
      used != usedAgain)
    std::abort();
  if (needed > 1) {
    auto shorter = Exact<char>(static_cast<std::size_t>(needed - 1));
    SetLastError(ERROR_SUCCESS);
    if (WideCharToMultiByte(cp, flags, wide, length, shorter.get(), needed - 1, nullptr, nullptr) != 0 ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
      std::abort();
  }
  e.bytes.assign(out.get(), out.get() + needed);
  e.ok = true;
  e.usedDefault = used != FALSE;
  return e;
}

void FromBytes(UINT cp, bool strict, bool terminated, const std::uint8_t* data, std::size_t size) {
  const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  std::size_t n = size;
  if (terminated) {
    const void* zero = std::memchr(data, 0, size);
    if (zero) n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data);
  }
  const auto text = Copy(data, n, terminated);
  const char* s = reinterpret_cast<const char*>(text.get());
  if (!terminated && n == 0) {
    if (MultiByteToWideChar(cp, flags, s, 0, nullptr, 0) != 0) std::abort();
    return;
  }
  const int length = terminated ? -1 : static_cast<int>(n);
  const std::vector<char16_t> wide = ToWide(cp, flags, s, length);
  if (wide.empty()) return;
  if (terminated && wide.back() != 0) std::abort();
  // Strict reading succeeded, or a single-byte page: the text is valid and must come back.
  const bool valid = strict || cp == CP_WESTERN || cp == CP_MACROMAN;
  if (!valid && cp != CP_SJIS) return;
  const Encoded back = ToBytes(cp, 0, wide.data(), static_cast<int>(wide.size()));
  if (!back.ok) std::abort();
  if (cp == CP_SJIS) {
    // Characters with several byte forms come back in one of them: the characters must stay,
    // and the bytes from then on. What was read, even from broken pairs, can be written.
    if (back.usedDefault) std::abort();
    const std::vector<char16_t> again = ToWide(cp, MB_ERR_INVALID_CHARS, back.bytes.data(), static_cast<int>(back.bytes.size()));
    if (again != wide) std::abort();
    const Encoded twice = ToBytes(cp, 0, again.data(), static_cast<int>(again.size()));
    if (twice.bytes != back.bytes) std::abort();
    return;
  }
  if (back.usedDefault || back.bytes.size() != (terminated ? n + 1 : n) || std::memcmp(back.bytes.data(), s, back.bytes.size()) != 0)
    std::abort();
}

void FromWide(UINT cp, bool strict, bool terminated, const std::uint8_t* data, std::size_t size) {
  const DWORD flags = strict && cp == CP_UTF8 ? WC_ERR_INVALID_CHARS : 0;
  std::size_t n = size / 2;
  std::vector<char16_t> units(n);
  for (std::size_t i = 0; i < n; ++i) units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  if (terminated) {
    for (std::size_t i = 0; i < n; ++i)
      if (units[i] == 0) {
        n = i;
        break;
      }
    units.resize(n);
    units.push_back(0);
  }
  auto exact = Exact<char16_t>(units.size());
  std::copy(units.begin(), units.end(), exact.get());
  if (units.empty()) {
    if (WideCharToMultiByte(cp, flags, reinterpret_cast<LPCWSTR>(exact.get()), 0, nullptr, 0, nullptr, nullptr) != 0)
      std::abort();
    return;
  }
  const Encoded bytes = ToBytes(cp, flags, exact.get(), terminated ? -1 : static_cast<int>(units.size()));
  if (!bytes.ok || bytes.usedDefault) return;
  if (terminated && bytes.bytes.back() != 0) std::abort();
  // UTF-8 holds every unit but lone surrogates; the other pages hold what they did not replace.
  if (cp == CP_UTF8 && !strict) return;
  const std::vector<char16_t> again =
      ToWide(cp, MB_ERR_INVALID_CHARS, bytes.bytes.data(), static_cast<int>(bytes.bytes.size()));
  if (again != units) std::abort();
}

// The character starts met stepping forward must be those met stepping back.
void Stepping(const std::uint8_t* data, std::size_t size) {
  const auto text = Copy(data, size, true);
  const auto* start = text.get();
  const std::size_t length = std::strlen(reinterpret_cast<const char*>(start));
  const auto* end = start + length;
  const bool doubleByte = GetACP() == CP_SJIS;

  std::vector<const unsigned char*> forward;
  for (const unsigned char* p = start; p < end;) {
    forward.push_back(p);
    const auto* next = reinterpret_cast<const unsigned char*>(CharNextA(reinterpret_cast<const char*>(p)));
    if (next != _mbsinc(p) || next <= p || next > end || next - p > (doubleByte ? 2 : 1)) std::abort();
    if (_mbsnextc(p) > 0xFF ? next - p != 2 : next - p != 1) std::abort();
    p = next;
  }
  if (CharNextA(reinterpret_cast<const char*>(end)) != reinterpret_cast<const char*>(end)) std::abort();

  std::vector<const unsigned char*> backward;
  for (const unsigned char* p = end; p > start;) {
    const auto* previous = reinterpret_cast<const unsigned char*>(
        CharPrevA(reinterpret_cast<const char*>(start), reinterpret_cast<const char*>(p)));
    if (previous != _mbsdec(start, p) || previous < start || previous >= p) std::abort();
    backward.push_back(previous);
    p = previous;
  }
  if (_mbsdec(start, start) != nullptr ||
      CharPrevA(reinterpret_cast<const char*>(start), reinterpret_cast<const char*>(start)) !=
          reinterpret_cast<const char*>(start))
    std::abort();
  if (std::vector<const unsigned char*>(backward.rbegin(), backward.rend()) != forward) std::abort();

  // Stepping back over the whole buffer, zeros and all, never leaves it either.
  for (const unsigned char* p = start + size; p > start;) {
    const unsigned char* previous = _mbsdec(start, p);
    if (!previous || previous < start || previous >= p || p - previous > 2) std::abort();
    p = previous;
  }
}

std::vector<FuzzBytes> MakeSeeds() {
  auto bytesOf = [](const char* s) { return std::vector<BYTE>(s, s + std::strlen(s)); };
  std::vector<FuzzBytes> seeds;
  const char* const samples[] = {
      "Plan \x80 caf\xE9 \xFF\x81\x8D",                     // 1252, with its undefined bytes
      "\x83\x76\x83\x89\x83\x93 \xB1\xB2 \x81\x40\x88\x9F\x81",  // 932, a lead byte at the end
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC0\xAF\xED\xA0\x80",  // UTF-8, broken forms too
      "\xA5\xD0\xF0\x8E Mac",                                // Mac Roman
  };
  for (BYTE cp = 0; cp < 4; ++cp) {
    for (BYTE flags : {0, 8, 16, 24}) seeds.push_back(FuzzSeed(static_cast<BYTE>(cp | flags), bytesOf(samples[cp])));
    // The same text through the wide direction, written by the conversion itself.
    const std::vector<BYTE> text = bytesOf(samples[cp]);
    const int n = MultiByteToWideChar(kCodePages[cp], 0, reinterpret_cast<const char*>(text.data()),
                                      static_cast<int>(text.size()), nullptr, 0);
    std::vector<char16_t> wide(static_cast<std::size_t>(n));
    MultiByteToWideChar(kCodePages[cp], 0, reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size()),
                        reinterpret_cast<LPWSTR>(wide.data()), n);
    wide.push_back(0xD800);  // a lone surrogate
    wide.push_back(0x4E00);
    std::vector<BYTE> units;
    for (char16_t u : wide) {
      units.push_back(static_cast<BYTE>(u & 0xFF));
      units.push_back(static_cast<BYTE>(u >> 8));
    }
    for (BYTE flags : {4, 12, 20}) seeds.push_back(FuzzSeed(static_cast<BYTE>(cp | flags), units));
  }
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const BYTE mode = data[0];
  const UINT cp = kCodePages[mode & 3];
  const bool wideFirst = (mode & 4) != 0;
  const bool strict = (mode & 8) != 0;
  const bool terminated = (mode & 16) != 0;
  if (wideFirst)
    FromWide(cp, strict, terminated, data + 1, size - 1);
  else
    FromBytes(cp, strict, terminated, data + 1, size - 1);
  SetProgramCodePage(cp == CP_UTF8 ? CP_SJIS : cp);
  Stepping(data + 1, size - 1);
  SetProgramCodePage(CP_WESTERN);
  return 0;
}
