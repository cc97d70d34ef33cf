#include "platform/sys/MemoryStatus.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

void ParseMemInfo(const std::string& text, MEMORYSTATUS* status) {
  if (!status) return;
  *status = MEMORYSTATUS{};
  status->dwLength = sizeof(MEMORYSTATUS);
  std::istringstream in(text);
  std::string line;
  auto kib = [](const std::string& rest) -> SIZE_T {
    unsigned long long value = std::strtoull(rest.c_str(), nullptr, 10);
    // Sizes are in kiB; a figure too large for the type is the largest one.
    return value > static_cast<unsigned long long>(SIZE_T(-1) / 1024) ? SIZE_T(-1) : static_cast<SIZE_T>(value * 1024);
  };
  SIZE_T swapTotal = 0, swapFree = 0;
  while (std::getline(in, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    const std::string rest = line.substr(colon + 1);
    if (key == "MemTotal") status->dwTotalPhys = kib(rest);
    else if (key == "MemAvailable") status->dwAvailPhys = kib(rest);
    else if (key == "SwapTotal") swapTotal = kib(rest);
    else if (key == "SwapFree") swapFree = kib(rest);
  }
  status->dwTotalVirtual = status->dwTotalPhys;
  status->dwAvailVirtual = status->dwAvailPhys;
  status->dwTotalPageFile = status->dwTotalPhys + swapTotal;
  status->dwAvailPageFile = status->dwAvailPhys + swapFree;
  if (status->dwTotalPhys > 0 && status->dwAvailPhys <= status->dwTotalPhys)
    status->dwMemoryLoad = static_cast<DWORD>(100 - status->dwAvailPhys * 100 / status->dwTotalPhys);
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  std::ifstream file("/proc/meminfo");
  std::stringstream text;
  text << file.rdbuf();
  ParseMemInfo(text.str(), status);
}
