#pragma once
// The memory the system reports, as GlobalMemoryStatus gives it: the load in percent and the
// physical and virtual sizes in bytes. Here the virtual figures are the ones a program can
// use without swapping: MemAvailable and MemTotal of /proc/meminfo.

#include <string>

#include "platform/base/WinTypes.h"

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};
void GlobalMemoryStatus(MEMORYSTATUS* status);
// The same from the text of a meminfo file (fields not found are 0).
void ParseMemInfo(const std::string& text, MEMORYSTATUS* status);
