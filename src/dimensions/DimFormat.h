#pragma once
// The per-dimension choices: text placement and frame, arrows, leader, radius or diameter
// symbol, tolerances, label and round-off. A document keeps one per dimension type, which
// the tools copy into each new dimension.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CArchive;

struct DimFormat {
  enum : SHORT { kLinear = 0, kRadial = 1, kAngular = 2 };
  enum : SHORT { kHorizontal = 0, kAlongLine = 1, kAbove = 2, kBelow = 3 };
  enum : SHORT { kLeaderNone = 0, kLeaderLeft = 1, kLeaderRight = 2 };
  enum : SHORT { kSymbolNone = 0, kSymbolLeading = 1, kSymbolTrailing = 2 };
  enum : SHORT { kToleranceNone = 0, kToleranceOne = 1, kToleranceTwo = 2, kToleranceLimits = 3 };

  // Bits of CompareMask. Some overlap as the dialogs have always used them; callers only test
  // for non-zero.
  enum : int {
    kDiffRoundOff = 0x1,
    kDiffWitnessLines = 0x2,
    kDiffArrowsInside = 0x4,
    kDiffTextCentred = 0x8,
    kDiffTextFramed = 0xC,
    kDiffTextDisplay = 0x10,
    kDiffLeader = 0x20,
    kDiffSymbol = 0x40,
    kDiffTolerance = 0x80,
    kDiffTolerance2 = 0x100,
    kDiffLabel = 0x200,
    kDiffLabelShown = 0x400,
    kDiffTolerance1 = 0xC80,
  };
  static constexpr int kFixedBytes = 28;

  SHORT type = kLinear;  // the constructor leaves it to the caller; zero here
  bool textCentred = false;
  bool textFramed = false;
  bool arrowsInside = true;
  bool labelShown = false;
  bool witnessLines = true;
  SHORT textDisplay = kHorizontal;
  SHORT leader = kLeaderNone;
  SHORT symbol = kSymbolLeading;
  SHORT tolerance = kToleranceNone;
  double tolerance1 = 0.5;
  double tolerance2 = 0.5;
  CString label;
  SHORT roundOff = 0;  // 0 none, else the grid choice the measured length is rounded to

  void SetDefaults(SHORT newType, bool metric);
  // With a non-zero mask, every field but the type.
  void CopyFrom(const DimFormat& other, SHORT mask);
  // The bits of the fields that differ; 0 when equal. The type is not compared.
  int CompareMask(const DimFormat& other) const;
};

void LoadDimFormat(CArchive& ar, DimFormat& format);
void StoreDimFormat(CArchive& ar, const DimFormat& format);

// The 28-byte form of a binary drawing record, in machine order: int16 type, the five flags,
// a zero byte, four int16 choices, both tolerances in 16.16, and 1 when a label is shown and
// not empty.
void ExportDimFormatFixed(const DimFormat& format, BYTE* out);
