#pragma once
// Big-endian values appended to and taken from the byte buffers of the resource block.

#include <vector>

#include "platform/base/WinTypes.h"
#include "shapes/KvdBytes.h"

namespace bigendian {

inline void Put16(std::vector<BYTE>& out, unsigned v) { PutBig16(out, v); }
inline void Put32(std::vector<BYTE>& out, DWORD v) { PutBig32(out, v); }
inline void Put16At(BYTE* p, unsigned v) {
  p[0] = static_cast<BYTE>(v >> 8);
  p[1] = static_cast<BYTE>(v);
}
inline void Put32At(BYTE* p, DWORD v) {
  Put16At(p, v >> 16);
  Put16At(p + 2, v & 0xFFFF);
}
inline WORD Get16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }
inline DWORD Get32(const BYTE* p) { return (DWORD{Get16(p)} << 16) | Get16(p + 2); }

}  // namespace bigendian
