/*
 * Makes random UUIDs and converts them to and from 36-character text with libuuid, behind
 * functions named as in the Windows RPC API. Values pass through a uuid_t byte array, with
 * FromBytes and ToBytes as inverse steps. Text from UuidToStringA comes from malloc and goes back
 * through RpcStringFreeA.
 */
#include "platform/sys/Uuid.h"

#include <uuid/uuid.h>

#include <cstdlib>
#include <cstring>

namespace {

// libuuid keeps the bytes in network order; the structure's first three fields are numbers.
void FromBytes(const uuid_t bytes, UUID& uuid) {
  // The high byte comes first: 00 11 22 33 gives 0x00112233 on any host. Widening to DWORD keeps
  // the shift by 24 out of int's sign bit.
  uuid.Data1 = (DWORD{bytes[0]} << 24) | (DWORD{bytes[1]} << 16) | (DWORD{bytes[2]} << 8) | bytes[3];
  uuid.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
  uuid.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
  std::memcpy(uuid.Data4, bytes + 8, 8);
}

void ToBytes(const UUID& uuid, uuid_t bytes) {
  bytes[0] = static_cast<unsigned char>(uuid.Data1 >> 24);
  bytes[1] = static_cast<unsigned char>(uuid.Data1 >> 16);
  bytes[2] = static_cast<unsigned char>(uuid.Data1 >> 8);
  bytes[3] = static_cast<unsigned char>(uuid.Data1);
  bytes[4] = static_cast<unsigned char>(uuid.Data2 >> 8);
  bytes[5] = static_cast<unsigned char>(uuid.Data2);
  bytes[6] = static_cast<unsigned char>(uuid.Data3 >> 8);
  bytes[7] = static_cast<unsigned char>(uuid.Data3);
  std::memcpy(bytes + 8, uuid.Data4, 8);
}

bool IsHex(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

RPC_STATUS UuidCreate(UUID* uuid) {
  uuid_t bytes;
  uuid_generate_random(bytes);
  FromBytes(bytes, *uuid);
  return RPC_S_OK;
}

RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* text) {
  uuid_t bytes;
  ToBytes(*uuid, bytes);
  // 36 characters and the terminating zero.
  auto* out = static_cast<char*>(std::malloc(37));
  if (!out) return RPC_S_OUT_OF_MEMORY;
  uuid_unparse_lower(bytes, out);
  *text = reinterpret_cast<RPC_CSTR>(out);
  return RPC_S_OK;
}

RPC_STATUS UuidFromStringA(RPC_CSTR text, UUID* uuid) {
  if (!text) return RPC_S_INVALID_STRING_UUID;
  // libuuid reads the form by itself, but checks only up to the 36th character.
  for (int i = 0; i < 36; ++i) {
    const unsigned char c = text[i];
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    // The terminating zero is itself a mismatch, so a short text is not read past its end.
    if (hyphen ? c != '-' : !IsHex(c)) return RPC_S_INVALID_STRING_UUID;
  }
  if (text[36] != '\0') return RPC_S_INVALID_STRING_UUID;
  uuid_t bytes;
  if (uuid_parse(reinterpret_cast<const char*>(text), bytes) != 0) return RPC_S_INVALID_STRING_UUID;
  // Written only after every check, so a failure leaves the caller's value unchanged.
  FromBytes(bytes, *uuid);
  return RPC_S_OK;
}

RPC_STATUS RpcStringFreeA(RPC_CSTR* text) {
  if (text) {
    // free accepts null, so a second call on the same variable does nothing.
    std::free(*text);
    *text = nullptr;
  }
  return RPC_S_OK;
}
