#pragma once
// Small helpers the stored-format tests share.

#include <cstddef>
#include <vector>

#include "geometry/Fixed.h"
#include "platform/base/WinTypes.h"

// A point in whole drawing units.
inline LongPoint Pt(int x, int y) { return LongPoint(Fixed(x), Fixed(y)); }

// count bytes from offset; empty when they are not all there.
inline std::vector<BYTE> Slice(const std::vector<BYTE>& bytes, std::size_t offset, std::size_t count) {
  if (offset > bytes.size() || count > bytes.size() - offset) return {};
  return std::vector<BYTE>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                           bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}
