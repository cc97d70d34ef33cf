#include "render/ByteSwapCursor.h"

#include <cstring>

#include "platform/base/Exception.h"

void ByteSwapCursor::ThrowPastEnd() { AfxThrowFileException(CFileException::invalidFile); }

void ByteSwapCursor::RequireEnd() const {
  // Reading without a known end would trust the file's bytes for where the buffer stops.
  if (!m_bounded) AfxThrowInvalidArgException();
}

WORD ByteSwapCursor::ReadShort() {
  RequireEnd();
  BYTE* p = m_p;
  SwapShorts(1);
  WORD value = 0;
  std::memcpy(&value, p, sizeof value);
  return value;
}

DWORD ByteSwapCursor::ReadLong() {
  RequireEnd();
  BYTE* p = m_p;
  SwapLongs(1);
  DWORD value = 0;
  std::memcpy(&value, p, sizeof value);
  return value;
}

char* ByteSwapCursor::ReadPString(int width, const BYTE* table) {
  RequireEnd();
  if (width < 0) AfxThrowInvalidArgException();
  if (m_p == m_end) ThrowPastEnd();
  std::size_t length = m_p[0];
  if (width > 0 && length > static_cast<std::size_t>(width) - 1) length = static_cast<std::size_t>(width) - 1;
  BYTE* start = Take(width > 0 ? static_cast<std::size_t>(width) : length + 1);
  for (std::size_t i = 0; i < length; ++i) start[i] = table ? table[start[i + 1]] : start[i + 1];
  start[length] = 0;
  return reinterpret_cast<char*>(start);
}

std::size_t SwapResourceEntryHeaders(void* buffer, std::size_t length) {
  constexpr std::size_t kHeaderBytes = 14;
  constexpr std::size_t kSmallestEntry = 16;
  BYTE* const start = static_cast<BYTE*>(buffer);
  std::size_t at = 0;
  while (length - at >= kHeaderBytes) {
    BYTE* entry = start + at;
    const std::size_t size = static_cast<std::size_t>(entry[0]) << 24 | static_cast<std::size_t>(entry[1]) << 16 |
                             static_cast<std::size_t>(entry[2]) << 8 | entry[3];
    if (size < kSmallestEntry || size > length - at) break;
    ByteSwapCursor cursor(entry, kHeaderBytes);
    cursor.SwapLongs(3);
    cursor.SwapShorts(1);
    at += size;
  }
  return at;
}
