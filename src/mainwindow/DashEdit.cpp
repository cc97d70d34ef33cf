#include "mainwindow/DashEdit.h"

#include <algorithm>
#include <cstring>

int DashSegmentCount(const BYTE* entry, int size) {
  // A stored entry has at most 14 segments; a working copy in a drag 16.
  const int most = size >= kDashWorkBytes ? kMaxDragSegments : kMaxStoredSegments;
  const int limit = std::min({static_cast<int>(entry[0]), most, size - 1});
  int n = 0;
  while (n < limit && entry[n + 1] != kDashEnd) ++n;
  return n;
}

int DashTotal(const BYTE* entry, int size) {
  int total = 0;
  for (int i = 1, n = DashSegmentCount(entry, size); i <= n; ++i) total += entry[i];
  return total;
}

void RebuildDashEntry(const BYTE* snapshot, BYTE* work, int anchor, int position, bool upper) {
  // The snapshot's segments, then ends to the last spare byte: every walk below stops at a 255.
  BYTE s[kDashWorkBytes + 1];
  std::memset(s, kDashEnd, sizeof s);
  const int segments = DashSegmentCount(snapshot, kDashEntryBytes);
  s[0] = static_cast<BYTE>(segments);
  std::memcpy(s + 1, snapshot + 1, static_cast<size_t>(segments));
  if (position == anchor) {
    std::memcpy(work, s, kDashWorkBytes);
    return;
  }
  BYTE d[kDashWorkBytes + 1] = {};
  auto at = [&](int i) { return i <= kDashWorkBytes ? s[i] : kDashEnd; };
  auto add = [&](int j, int length) { d[j] = static_cast<BYTE>(std::min(kMaxSegmentLength, d[j] + length)); };

  // What lies before the smaller position stays; segment i is cut there, r is its rest.
  int i = 1, v = std::min(position, anchor);
  while (at(i) != kDashEnd && at(i) < v) {
    d[i] = s[i];
    v -= s[i];
    ++i;
  }
  d[i] = static_cast<BYTE>(std::min(v, kMaxSegmentLength));
  int r = at(i) - v;
  if (at(i) == kDashEnd) r = 0;
  int j = i;
  if (position < anchor) {
    // The span from the position to the anchor goes.
    int span = anchor - position;
    if (r < span && at(i) != kDashEnd) {
      ++i;
      span -= r;
      while (at(i) != kDashEnd && at(i) < span) {
        span -= s[i];
        ++i;
      }
      r = at(i) == kDashEnd ? span : at(i);
    }
    r -= span;
  } else {
    // The span is inserted at the anchor, a new segment when it is of the other kind.
    const bool gapHere = (i % 2) == 0;
    if (gapHere != upper) j = i + 1;
    add(j, position - anchor);
  }
  if (r <= 0) {
    r = 0;
    ++i;
  }
  if (at(i) != kDashEnd) {
    if ((j % 2) != (i % 2)) ++j;
    if (r == 0) r = s[i];
    add(j, r);
    for (++i; at(i) != kDashEnd && j < kMaxDragSegments; ++i) d[++j] = s[i];
  }
  d[0] = static_cast<BYTE>(j);
  for (int k = j + 1; k < kDashWorkBytes; ++k) d[k] = kDashEnd;
  std::memcpy(work, d, kDashWorkBytes);
}

void TrimDashEntry(BYTE* work) {
  if (DashSegmentCount(work, kDashWorkBytes) <= kMaxStoredSegments) return;
  work[0] = kMaxStoredSegments;
  work[15] = kDashEnd;
}
