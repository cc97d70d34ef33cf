// The line style editor's model: rebuilding a dash entry from its snapshot for a drag from an
// anchor to a position, cutting it back to 14 segments, and the walks over damaged entries.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mainwindow/DashEdit.h"

namespace {

// An entry from its count and lengths, 255 after them.
std::vector<BYTE> Entry(std::vector<int> bytes) {
  std::vector<BYTE> e(kDashWorkBytes, kDashEnd);
  for (size_t k = 0; k < bytes.size(); ++k) e[k] = static_cast<BYTE>(bytes[k]);
  return e;
}

// The count and the lengths of a working copy, as the test tables write them.
std::vector<int> Segments(const std::vector<BYTE>& work) {
  std::vector<int> out{work[0]};
  for (int i = 1; i <= work[0] && i < kDashWorkBytes; ++i) out.push_back(work[i]);
  return out;
}

struct Drag {
  const char* name;
  std::vector<int> entry;
  bool upper;
  int anchor, position;
  std::vector<int> expected;
};

TEST(DashEditTest, DragsRebuildTheEntryFromItsSnapshot) {
  const Drag drags[] = {
      {"lengthens the dash under the anchor", {2, 6, 4}, false, 3, 7, {2, 10, 4}},
      {"splits a gap with a dash", {2, 6, 4}, false, 8, 11, {4, 6, 2, 3, 2}},
      {"splits a dash with a gap", {2, 6, 4}, true, 2, 5, {4, 2, 3, 4, 4}},
      {"lengthens the gap under the anchor", {2, 6, 4}, true, 8, 11, {2, 6, 7}},
      {"deletes across a boundary", {4, 3, 2, 5, 4}, false, 9, 4, {4, 3, 1, 1, 4}},
      {"deleting a whole gap joins its dashes", {4, 3, 2, 5, 4}, false, 5, 3, {2, 8, 4}},
      {"deletes to the end", {4, 3, 2, 5, 4}, false, 14, 3, {1, 3}},
      {"deletes a gap and part of a dash", {3, 5, 2, 6}, false, 9, 5, {1, 9}},
      {"deletes the last gap", {2, 6, 4}, false, 10, 6, {1, 6}},
      {"saturates at 254", {2, 252, 6}, false, 100, 110, {2, 254, 6}},
      {"a solid entry gains a dash", {0}, false, 1, 5, {1, 5}},
      {"a solid entry gains a gap after a unit of dash", {0}, true, 1, 5, {2, 1, 4}},
      {"back at the anchor nothing changes", {4, 3, 2, 5, 4}, true, 6, 6, {4, 3, 2, 5, 4}},
  };
  for (const Drag& drag : drags) {
    const std::vector<BYTE> snapshot = Entry(drag.entry);
    std::vector<BYTE> work(kDashWorkBytes, 0);
    RebuildDashEntry(snapshot.data(), work.data(), drag.anchor, drag.position, drag.upper);
    EXPECT_EQ(Segments(work), drag.expected) << drag.name;
    for (int k = work[0] + 1; k < kDashWorkBytes; ++k) EXPECT_EQ(work[k], kDashEnd) << drag.name << " byte " << k;
  }
}

TEST(DashEditTest, ADragMayHoldSixteenSegmentsAndTheReleaseKeepsFourteen) {
  const std::vector<BYTE> snapshot = Entry({14, 4, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1});
  std::vector<BYTE> work(kDashWorkBytes, 0);
  RebuildDashEntry(snapshot.data(), work.data(), 2, 5, true);
  EXPECT_EQ(Segments(work), (std::vector<int>{16, 2, 3, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1}));
  TrimDashEntry(work.data());
  EXPECT_EQ(work[0], 14);
  EXPECT_EQ(work[15], kDashEnd);
  EXPECT_EQ(DashTotal(work.data()), 23);
}

TEST(DashEditTest, DamagedEntriesAreWalkedWithinTheirBytes) {
  // A count beyond the bytes (edited as its first 14), an early end, lengths of 0.
  EXPECT_EQ(DashSegmentCount(Entry({200, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}).data()), 14);
  EXPECT_EQ(DashSegmentCount(Entry({5, 3, 4}).data()), 2);
  EXPECT_EQ(DashTotal(Entry({3, 0, 0, 0}).data()), 0);
  // Every drag over such an entry stays inside the working copy and ends.
  const std::vector<BYTE> damaged = Entry({200, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254});
  const int total = DashTotal(damaged.data());
  for (int anchor : {1, 100, total}) {
    for (int position : {1, anchor + 1, total + 500}) {
      std::vector<BYTE> work(kDashWorkBytes, 0);
      RebuildDashEntry(damaged.data(), work.data(), anchor, position, anchor % 2 == 0);
      EXPECT_LE(work[0], kMaxDragSegments);
    }
  }
}

}  // namespace
