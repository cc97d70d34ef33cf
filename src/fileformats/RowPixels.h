#pragma once
// One pixel of a row of a device-independent bitmap, at 1, 4, 8, 16, 24 or 32 bits: the
// palette index or the packed value, as the row holds it (low byte first).

#include <cstddef>

#include "platform/base/WinTypes.h"

inline DWORD RowPixel(const BYTE* row, std::size_t x, unsigned bitCount) {
  switch (bitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    case 8: return row[x];
    default: {
      const std::size_t bytes = bitCount / 8;
      DWORD v = 0;
      for (std::size_t k = 0; k < bytes; ++k) v |= DWORD{row[bytes * x + k]} << (8 * k);
      return v;
    }
  }
}

inline void SetRowPixel(BYTE* row, std::size_t x, unsigned bitCount, DWORD v) {
  switch (bitCount) {
    case 1: {
      const auto mask = static_cast<BYTE>(0x80u >> (x & 7));
      row[x >> 3] = static_cast<BYTE>(v ? row[x >> 3] | mask : row[x >> 3] & ~mask);
      break;
    }
    case 4: {
      const unsigned shift = (x & 1) ? 0 : 4;
      row[x >> 1] = static_cast<BYTE>((row[x >> 1] & ~(0xFu << shift)) | ((v & 0xFu) << shift));
      break;
    }
    case 8: row[x] = static_cast<BYTE>(v); break;
    default: {
      const std::size_t bytes = bitCount / 8;
      for (std::size_t k = 0; k < bytes; ++k) row[bytes * x + k] = static_cast<BYTE>(v >> (8 * k));
      break;
    }
  }
}
