#pragma once
// Conversion tables of the supported code pages, built once from iconv. Converting through a
// table is much faster than calling iconv per string and never depends on iconv's state, so
// the tables can be shared by every thread.

#include <cstdint>

#include "platform/base/WinTypes.h"

namespace vellara::text {

// A single-byte code page (1252, Mac Roman): every byte has a character.
struct SingleByteTable {
  char16_t toWide[256];
  // Byte of each UTF-16 unit; 0 means "not in the code page" except for U+0000.
  std::uint8_t fromWide[65536];
};

// Code page 932: single bytes, lead/trail pairs and the way back.
struct DoubleByteTable {
  char16_t single[256];  // characters of the non-lead bytes
  char16_t pairs[60 * 256];  // lead index (see PairIndex) x trail byte; 0 = undefined pair
  // Bytes of each UTF-16 unit: below 0x100 one byte, otherwise lead << 8 | trail; 0 means
  // "not in the code page" except for U+0000.
  std::uint16_t fromWide[65536];

  static int LeadIndex(BYTE lead) { return lead < 0xA0 ? lead - 0x81 : lead - 0xE0 + 31; }
  static bool IsLead(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
  static bool IsTrail(BYTE b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
};

// The table of a single-byte code page, or null when the code page is not one.
const SingleByteTable* SingleByteTableFor(UINT codePage);
const DoubleByteTable& ShiftJisTable();

}  // namespace vellara::text
