#pragma once
// Byte helpers of the Kestova binary writers: a field in machine order inside a record that is
// converted afterwards, and big-endian words appended to the blocks that follow a record.

#include <cstring>
#include <vector>

#include "platform/base/WinTypes.h"

template <class T>
void PutMachine(BYTE* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

template <class T>
T GetMachine(const BYTE* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline void PutBig16(std::vector<BYTE>& out, unsigned value) {
  out.push_back(static_cast<BYTE>(value >> 8));
  out.push_back(static_cast<BYTE>(value));
}

inline void PutBig32(std::vector<BYTE>& out, DWORD value) {
  PutBig16(out, value >> 16);
  PutBig16(out, value & 0xFFFF);
}
