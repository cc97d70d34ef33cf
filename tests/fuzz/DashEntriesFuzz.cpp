// Fuzz target of the walks over a dash entry: the sample of the attribute menus and the line
// style editor's rebuild, ticks and sample. The first 16 bytes are a dash entry as a drawing
// stores it, the next two the item's width. The walks must end; the menu's runs must be
// sorted, disjoint, non-empty and inside the sample's band; a drag between any anchor and
// position holds at most 16 segments and its release at most 14.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSeeds.h"
#include "mainwindow/AttributeMenus.h"
#include "mainwindow/DashEdit.h"
#include "mainwindow/EditLineStyleDlg.h"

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

  // The editor's drags over the entry: anchors and positions across the style and past its
  // end (every one for a short style, evenly spread for a long one).
  BYTE work[kDashWorkBytes];
  std::memset(work, kDashEnd, sizeof work);
  std::memcpy(work, entry, kDashEntryBytes);
  const int total = DashTotal(work, kDashWorkBytes);
  const int step = 1 + total / 24;
  for (int anchor = 1; anchor <= total + 1; anchor += step) {
    for (int position = 1; position <= total + 20; position += step) {
      BYTE drag[kDashWorkBytes];
      RebuildDashEntry(work, drag, anchor, position, (anchor + position) % 2 == 0);
      if (drag[0] > kMaxDragSegments) std::abort();
      if (CEditLineStyleDlg::TickPositions(drag).size() > static_cast<size_t>(kMaxDragSegments)) std::abort();
      TrimDashEntry(drag);
      if (DashSegmentCount(drag, kDashWorkBytes) > 14) std::abort();
      int end = 0;
      for (const auto& [from, to] : CEditLineStyleDlg::SampleRuns(drag, width % 512)) {
        if (from < end || to <= from || to > width % 512) std::abort();
        end = to;
      }
    }
  }
  return 0;
}
