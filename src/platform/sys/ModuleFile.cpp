#include "platform/sys/ModuleFile.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

DWORD GetModuleFileName(HMODULE, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) {
    buffer[0] = '\0';
    return 0;
  }
  const auto copied = std::min<std::size_t>(static_cast<std::size_t>(length), size - 1);
  std::memcpy(buffer, path.data(), copied);
  buffer[copied] = '\0';
  return static_cast<DWORD>(copied);
}
