#pragma once
// Reading the big-endian fields of written records in tests.

#include <cstdint>
#include <vector>

#include "platform/base/WinTypes.h"

inline unsigned Big16At(const std::vector<BYTE>& b, std::size_t at) { return (unsigned{b[at]} << 8) | b[at + 1]; }

inline std::uint32_t Big32At(const std::vector<BYTE>& b, std::size_t at) {
  return (std::uint32_t{Big16At(b, at)} << 16) | Big16At(b, at + 2);
}
