#pragma once
// Byte helpers of the Kestova binary writers: a field in machine order inside a record that is
// converted afterwards, and big-endian words appended to the blocks that follow a record.

#include <boost/container/small_vector.hpp>
#include <cstddef>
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

// The same into a block sized beforehand; they give the end of what they wrote.
inline BYTE* StoreBig16(BYTE* at, unsigned value) {
  at[0] = static_cast<BYTE>(value >> 8);
  at[1] = static_cast<BYTE>(value);
  return at + 2;
}

inline BYTE* StoreBig32(BYTE* at, DWORD value) { return StoreBig16(StoreBig16(at, value >> 16), value & 0xFFFF); }

// Blocks are built per shape, by the million: most fit on the stack.
template <std::size_t N>
using KvdBlock = boost::container::small_vector<BYTE, N>;

template <class Bytes>
void PutBig16(Bytes& out, unsigned value) {
  out.push_back(static_cast<BYTE>(value >> 8));
  out.push_back(static_cast<BYTE>(value));
}

template <class Bytes>
void PutBig32(Bytes& out, DWORD value) {
  PutBig16(out, value >> 16);
  PutBig16(out, value & 0xFFFF);
}
