#pragma once
// The dash entry as the line style editor works on it: 16 bytes, byte 0 the segment count,
// then the lengths (odd segments drawn, even ones gaps) up to the first 255; while a drag is
// under way the working copy has two spare bytes and may hold 16 segments.
//
// Entries come from drawings: every walk reads at most the count's segments and never past
// the buffer, takes a missing 255 as the end, and lengths of 0 stay as they are.

#include "platform/base/WinTypes.h"

constexpr int kDashEntryBytes = 16;
constexpr int kDashWorkBytes = 18;
constexpr int kMaxStoredSegments = 14;
constexpr int kMaxDragSegments = 16;
constexpr BYTE kDashEnd = 255;
constexpr int kMaxSegmentLength = 254;

// The segments of an entry of `size` bytes (16 stored, 18 while dragging): the count of
// bytes 1.. before the first 255, at most byte 0 and 14 (16 while dragging).
int DashSegmentCount(const BYTE* entry, int size = kDashEntryBytes);
// The sum of the segments' lengths.
int DashTotal(const BYTE* entry, int size = kDashEntryBytes);

// The working copy `work` (18 bytes) rebuilt from the snapshot (16 bytes, taken when the drag
// started) for a drag from `anchor` to `position` (units): dragged left it loses the span
// between them, dragged right it gains it at the anchor, as a gap when `upper` (the pointer
// was in the upper half), else as a dash. The result may hold 16 segments.
void RebuildDashEntry(const BYTE* snapshot, BYTE* work, int anchor, int position, bool upper);

// Cuts a working copy back to the 14 segments an entry stores.
void TrimDashEntry(BYTE* work);
