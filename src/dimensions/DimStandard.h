#pragma once
// The drafting standard of a dimension: gaps, extensions, leader and stub lengths, tolerance
// text scaling and centre-mark sizes, in inches or millimetres. Lengths are paper lengths in
// the standard's unit; drawing code turns them into drawing units with the mapper, never with
// the layer scale.

#include "platform/base/WinTypes.h"

class CArchive;

struct DimStandard {
  static constexpr SHORT kInches = 0;
  static constexpr SHORT kMillimetres = 1;
  // Bytes of the archive form and of the 16.16 form inside a binary drawing record.
  static constexpr int kArchiveBytes = 74;
  static constexpr int kFixedBytes = 42;

  SHORT standard = kInches;
  double witnessExtension = 0.125;
  double witnessGap = 0.0625;
  double textGap = 0.0625;
  double leaderLength = 0.125;
  double outsideLength = 0.25;
  int toleranceTextScale = 100;   // percent of the value text's height
  int toleranceSpaceScale = 100;  // percent, vertical spacing of the tolerance texts
  double centreLength = 0.25;
  double centreGap = 0.0625;
  double centreExtension = 0.125;

  // The standard and the defaults of its unit; any non-zero standard is millimetres.
  void SetDefaults(SHORT newStandard);
  // Converts the eight lengths to the other unit; the percentages stay.
  void SetUnits(SHORT newStandard);
  // True when any field differs (doubles compared exactly).
  bool IsDifferent(const DimStandard& other) const;
};

void LoadDimStandard(CArchive& ar, DimStandard& standard);
void StoreDimStandard(CArchive& ar, const DimStandard& standard);

// The 42-byte form of a binary drawing record, in machine order: int16 standard, five lengths
// in 16.16, the two percentages, three centre-mark lengths in 16.16.
void ExportDimStandardFixed(const DimStandard& standard, BYTE* out);
