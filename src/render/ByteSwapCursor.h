#pragma once
// Converts a record buffer in place between the program's little-endian order and the
// big-endian order of the Kestova binary drawing file. Each call converts from the cursor on
// and advances past what it converted; the same calls convert back.

#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/base/WinTypes.h"

class ByteSwapCursor {
 public:
  explicit ByteSwapCursor(void* buffer) : m_p(static_cast<BYTE*>(buffer)) {}

  BYTE* Position() const { return m_p; }
  void Skip(std::size_t bytes) { m_p += bytes; }

  void SwapShorts(int n) {
    for (int i = 0; i < n; ++i, m_p += 2) Reverse(m_p, 2);
  }
  void SwapLongs(int n) {
    for (int i = 0; i < n; ++i, m_p += 4) Reverse(m_p, 4);
  }
  // Each 8-byte point is reversed as a whole, so (x, y) becomes the big-endian (y, x) of the
  // Macintosh point order.
  void SwapPoints(int n) {
    for (int i = 0; i < n; ++i, m_p += 8) Reverse(m_p, 8);
  }
  // Two flag bytes kept as they are, then an 8-byte point.
  void SwapFlaggedPoints(int n) {
    for (int i = 0; i < n; ++i, m_p += 10) Reverse(m_p + 2, 8);
  }
  // The 40-byte common shape header: an int32, an int16, three int32, an int16, two single
  // bytes, two int16, a point, an int16 and an int32.
  void SwapKvdShapeHeader() {
    SwapLongs(1);
    SwapShorts(1);
    SwapLongs(3);
    SwapShorts(1);
    Skip(2);
    SwapShorts(2);
    SwapPoints(1);
    SwapShorts(1);
    SwapLongs(1);
  }

 private:
  static void Reverse(BYTE* p, std::size_t n) {
    for (std::size_t i = 0; i < n / 2; ++i) std::swap(p[i], p[n - 1 - i]);
  }
  BYTE* m_p;
};

// A field of a record buffer in machine order, wherever it lies.
template <class T>
void PutMachineField(BYTE* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

template <class T>
T GetMachineField(const BYTE* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
