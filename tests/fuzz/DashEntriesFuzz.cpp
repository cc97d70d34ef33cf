// Fuzz target of the dash-style sample walk of the attribute menus. The first 16 bytes are a
// dash entry as a drawing stores it, the next two the item's width. The walk must end, and
// its runs must be sorted, disjoint, non-empty and inside the sample's band.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSeeds.h"
#include "mainwindow/AttributeMenus.h"

namespace {

std::vector<FuzzBytes> MakeSeeds() {
  return {
      FuzzBytes{3, 5, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 140, 0},
      FuzzBytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 135, 0},
      FuzzBytes{1, 4, 4, 255, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 200, 1},
      FuzzBytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0},
  };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 18) return 0;
  BYTE entry[16];
  std::memcpy(entry, data, 16);
  const int width = data[16] | (data[17] << 8);
  // The band of an item at x = 10: from the check-mark room and 20 more to the right edge - 7.
  const int left = 10 + 15 + 20, right = 10 + width - 7;
  const auto runs = DashSampleRuns(entry, left, right);
  int last = left;
  for (const auto& run : runs) {
    if (run.first < last || run.second <= run.first || run.second > right) std::abort();
    if (&run != &runs.front() && run.first == last) std::abort();  // touching runs are merged
    last = run.second;
  }
  if (right <= left && !runs.empty()) std::abort();
  return 0;
}
