#include "platform/text/CodePageTables.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/base/CodePage.h"

namespace vellara::text {
namespace {

class Iconv {
 public:
  Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  // Tries the names in turn: glibc knows code page 932 under several of them.
  Iconv(const char* to, std::initializer_list<const char*> froms) : m_cd(Invalid()) {
    for (const char* from : froms) {
      m_cd = iconv_open(to, from);
      if (m_cd != Invalid()) break;
    }
  }
  Iconv(std::initializer_list<const char*> tos, const char* from) : m_cd(Invalid()) {
    for (const char* to : tos) {
      m_cd = iconv_open(to, from);
      if (m_cd != Invalid()) break;
    }
  }
  ~Iconv() {
    if (m_cd != Invalid()) iconv_close(m_cd);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return m_cd != Invalid(); }

  // Converts one whole character; the number of output bytes, or -1 when it has none.
  int Convert(const char* in, size_t inLength, char* out, size_t outSize) {
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    char* dst = out;
    size_t srcLeft = inLength;
    size_t dstLeft = outSize;
    if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0) return -1;
    if (iconv(m_cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return -1;
    return static_cast<int>(outSize - dstLeft);
  }

 private:
  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }
  iconv_t m_cd;
};

// One UTF-16 unit from a byte sequence, 0 when it does not decode to exactly one unit.
char16_t DecodeOne(Iconv& toWide, const char* bytes, size_t n) {
  char out[8];
  if (toWide.Convert(bytes, n, out, sizeof out) != 2) return 0;
  return static_cast<char16_t>(static_cast<BYTE>(out[0]) | (static_cast<BYTE>(out[1]) << 8));
}

// The bytes iconv gives for one UTF-16 unit, or -1.
int EncodeOne(Iconv& fromWide, char16_t unit, char* out, size_t outSize) {
  char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  return fromWide.Convert(in, 2, out, outSize);
}

std::unique_ptr<SingleByteTable> BuildSingleByte(const char* iconvName, bool western) {
  auto t = std::make_unique<SingleByteTable>();
  std::memset(t.get(), 0, sizeof(SingleByteTable));
  Iconv toWide("UTF-16LE", iconvName);
  for (int b = 0; b < 0x80; ++b) t->toWide[b] = static_cast<char16_t>(b);
  for (int b = 0x80; b < 0x100; ++b) {
    char byte = static_cast<char>(b);
    char16_t w = toWide.ok() ? DecodeOne(toWide, &byte, 1) : 0;
    // The five bytes that code page 1252 leaves undefined stand for the C1 controls of the
    // same value, so that any byte string survives a round trip.
    if (w == 0 && western) w = static_cast<char16_t>(b);
    // iconv gives the Apple logo of Mac Roman a private character of its own; Mac text
    // elsewhere uses U+F8FF.
    if (b == 0xF0 && !western && w != 0) w = 0xF8FF;
    t->toWide[b] = w;
  }
  for (int b = 0xFF; b > 0; --b) {
    char16_t w = t->toWide[b];
    if (w != 0) t->fromWide[w] = static_cast<std::uint8_t>(b);
  }
  return t;
}

std::unique_ptr<DoubleByteTable> BuildShiftJis() {
  auto t = std::make_unique<DoubleByteTable>();
  std::memset(t.get(), 0, sizeof(DoubleByteTable));
  const auto names = {"CP932", "WINDOWS-31J", "MS932", "SHIFT_JIS"};
  Iconv toWide("UTF-16LE", names);
  Iconv fromWide(names, "UTF-16LE");

  for (int b = 0; b < 0x80; ++b) t->single[b] = static_cast<char16_t>(b);
  for (int b = 0x80; b < 0x100; ++b) {
    if (DoubleByteTable::IsLead(static_cast<BYTE>(b))) continue;
    char byte = static_cast<char>(b);
    t->single[b] = toWide.ok() ? DecodeOne(toWide, &byte, 1) : 0;
  }
  // Single bytes without a character of their own keep their value through private-use
  // characters (0x80 as its C1 control), as the system's conversion of this code page does.
  const struct { BYTE byte; char16_t unit; } extras[] = {
      {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};
  for (const auto& e : extras)
    if (t->single[e.byte] == 0) t->single[e.byte] = e.unit;

  if (toWide.ok()) {
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!DoubleByteTable::IsLead(static_cast<BYTE>(lead))) continue;
      char16_t* row = t->pairs + DoubleByteTable::LeadIndex(static_cast<BYTE>(lead)) * 256;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!DoubleByteTable::IsTrail(static_cast<BYTE>(trail))) continue;
        char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        row[trail] = DecodeOne(toWide, bytes, 2);
      }
    }
  }

  // The way back: single bytes first; for characters with several byte forms, the one iconv
  // writes (the canonical form), else the first one met.
  for (int b = 0xFF; b > 0; --b) {
    char16_t w = t->single[b];
    if (w != 0 && !DoubleByteTable::IsLead(static_cast<BYTE>(b))) t->fromWide[w] = static_cast<std::uint16_t>(b);
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!DoubleByteTable::IsLead(static_cast<BYTE>(lead))) continue;
    const char16_t* row = t->pairs + DoubleByteTable::LeadIndex(static_cast<BYTE>(lead)) * 256;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      char16_t w = row[trail];
      if (w == 0 || t->fromWide[w] != 0) continue;
      std::uint16_t code = static_cast<std::uint16_t>((lead << 8) | trail);
      char out[4];
      if (fromWide.ok() && EncodeOne(fromWide, w, out, sizeof out) == 2) {
        std::uint16_t canonical =
            static_cast<std::uint16_t>((static_cast<BYTE>(out[0]) << 8) | static_cast<BYTE>(out[1]));
        BYTE cl = static_cast<BYTE>(out[0]);
        BYTE ct = static_cast<BYTE>(out[1]);
        if (DoubleByteTable::IsLead(cl) && t->pairs[DoubleByteTable::LeadIndex(cl) * 256 + ct] == w) code = canonical;
      }
      t->fromWide[w] = code;
    }
  }
  return t;
}

}  // namespace

const SingleByteTable* SingleByteTableFor(UINT codePage) {
  if (codePage == CP_WESTERN) {
    static const std::unique_ptr<SingleByteTable> western = BuildSingleByte("CP1252", true);
    return western.get();
  }
  if (codePage == CP_MACROMAN) {
    static const std::unique_ptr<SingleByteTable> mac = BuildSingleByte("MACINTOSH", false);
    return mac.get();
  }
  return nullptr;
}

const DoubleByteTable& ShiftJisTable() {
  static const std::unique_ptr<DoubleByteTable> table = BuildShiftJis();
  return *table;
}

}  // namespace vellara::text
