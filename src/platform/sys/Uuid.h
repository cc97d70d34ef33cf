#pragma once
// The RPC run time's UUID functions, over libuuid: new random UUIDs and their 36-character
// text form (8-4-4-4-12 hexadecimal digits, lower case on output, either case on input).

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"

using UUID = GUID;
using RPC_STATUS = LONG;
using RPC_CSTR = unsigned char*;
constexpr RPC_STATUS RPC_S_OK = 0;
constexpr RPC_STATUS RPC_S_OUT_OF_MEMORY = 14;
constexpr RPC_STATUS RPC_S_INVALID_STRING_UUID = 1705;

RPC_STATUS UuidCreate(UUID* uuid);
// The text, which the caller frees with RpcStringFreeA.
RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* text);
// Exactly the 36-character form; anything else is RPC_S_INVALID_STRING_UUID.
RPC_STATUS UuidFromStringA(RPC_CSTR text, UUID* uuid);
RPC_STATUS RpcStringFreeA(RPC_CSTR* text);
