#pragma once
// Converts a record buffer in place between the program's little-endian order and the
// big-endian order of the binary drawing files. Each call converts from the cursor on and
// advances past what it converted; the same calls convert back.
//
// A cursor made with the buffer's length refuses, with CFileException invalidFile, any
// conversion or skip that would pass the end. Reading a value or a string needs that length:
// what is read comes from a file. A cursor without it is for the writers' own records.

#include <cstddef>
#include <utility>

#include "platform/base/WinTypes.h"

class ByteSwapCursor {
 public:
  explicit ByteSwapCursor(void* buffer) : m_p(static_cast<BYTE*>(buffer)) {}
  ByteSwapCursor(void* buffer, std::size_t length)
      : m_p(static_cast<BYTE*>(buffer)), m_end(m_p + length), m_bounded(true) {}

  BYTE* Position() const { return m_p; }
  // The bytes left before the end; 0 when the end is not known.
  std::size_t Remaining() const { return m_bounded ? static_cast<std::size_t>(m_end - m_p) : 0; }
  void Skip(std::size_t bytes) { Take(bytes); }

  void SwapShorts(int n) { ReverseEach(n, 2); }
  void SwapLongs(int n) { ReverseEach(n, 4); }
  // Each 8-byte point is reversed as a whole: the halves change places and each half turns
  // round, so (x, y) becomes the big-endian (v, h) of the Macintosh point order.
  void SwapPoints(int n) { ReverseEach(n, 8); }
  // Two flag bytes kept as they are, then an 8-byte point.
  void SwapFlaggedPoints(int n) {
    BYTE* p = Take(Span(n, 10));
    for (int i = 0; i < n; ++i, p += 10) Reverse(p + 2, 8);
  }
  // 3-byte items (the colours of pixel patterns): bytes 0 and 2 change places.
  void SwapTriples(int n) {
    BYTE* p = Take(Span(n, 3));
    for (int i = 0; i < n; ++i, p += 3) std::swap(p[0], p[2]);
  }

  // Converts one value and returns it; the 16-bit value zero-extended.
  WORD ReadShort();
  DWORD ReadLong();
  // Turns the length-prefixed string at the cursor into a NUL-terminated one in place, each
  // character one byte to the left and through `table` (256 entries; null keeps the bytes),
  // and returns its start. Width 0: the cursor then stands behind the string. Width N: the
  // string is a fixed field of N bytes holding at most N - 1 characters (a longer length is
  // cut to the field) and the cursor stands behind the field.
  char* ReadPString(int width, const BYTE* table);

  // The 40-byte common shape header of ".kvd" records: an int32, an int16, three int32, an
  // int16, two single bytes, two int16, a point, an int16 and an int32.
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
  // The 42-byte header of ".v55" records: the same with the pen's opacity, a third int16
  // before the point.
  void SwapV55ShapeHeader() {
    SwapLongs(1);
    SwapShorts(1);
    SwapLongs(3);
    SwapShorts(1);
    Skip(2);
    SwapShorts(3);
    SwapPoints(1);
    SwapShorts(1);
    SwapLongs(1);
  }

 private:
  static void Reverse(BYTE* p, std::size_t n) {
    for (std::size_t i = 0; i < n / 2; ++i) std::swap(p[i], p[n - 1 - i]);
  }
  static std::size_t Span(int n, std::size_t size) { return n > 0 ? static_cast<std::size_t>(n) * size : 0; }
  void ReverseEach(int n, std::size_t size) {
    BYTE* p = Take(Span(n, size));
    for (int i = 0; i < n; ++i, p += size) Reverse(p, size);
  }
  // The cursor's position, moving the cursor `bytes` on; past a known end it throws.
  BYTE* Take(std::size_t bytes) {
    if (m_bounded && bytes > static_cast<std::size_t>(m_end - m_p)) ThrowPastEnd();
    BYTE* at = m_p;
    m_p += bytes;
    return at;
  }
  [[noreturn]] static void ThrowPastEnd();
  void RequireEnd() const;

  BYTE* m_p;
  BYTE* m_end = nullptr;
  bool m_bounded = false;
};

// Converts the entry headers of a resource block in place: in each entry the first three
// 32-bit values (entry size, data length, type) and the 16-bit id behind them, then on by the
// entry's size. It stops before an entry whose header or size does not fit in what is left, or
// whose size is under 16 bytes, and leaves that entry and the rest as they were. Returns the
// bytes of the entries converted.
std::size_t SwapResourceEntryHeaders(void* buffer, std::size_t length);
