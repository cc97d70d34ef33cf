#pragma once
// The calling thread's last error code, as the platform functions leave it.

#include "platform/base/WinTypes.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

inline DWORD& VellaraLastErrorSlot() {
  thread_local DWORD error = ERROR_SUCCESS;
  return error;
}
inline DWORD GetLastError() { return VellaraLastErrorSlot(); }
inline void SetLastError(DWORD error) { VellaraLastErrorSlot() = error; }
