#pragma once
// The drawing scales and grids of the two unit systems.
//
// A scale table is a list of 16-bit numerator/denominator pairs indexed from 1; entry 0 holds
// the index of the end entry, which is 65535/65535. The file readers take the tables as they
// stand. A scale index of -1 names a document's custom ratio, which these tables don't hold.
//
// A grid table belongs to a kind of units (decimal or fractional English, metric, decimal
// feet). It has one entry per scale index listing up to eight grid choices, each a label
// (a string, base plus label number minus one) and a step: a fraction of a real unit on paper
// (inches for the English kinds, centimetres for metric).

#include "geometry/Fixed.h"
#include "platform/base/WinTypes.h"

extern const WORD kEnglishScaleTable[27][2];
extern const WORD kMetricScaleTable[24][2];

// English codes have a bit of 0x4400; 0x4002 is decimal feet.
constexpr bool IsEnglishUnits(LONG unitsCode) { return (unitsCode & 0x4400) != 0; }
constexpr LONG kDecimalFeetUnits = 0x4002;

// The table of a unit system and the index of its end entry.
const WORD (*GetScaleTable(bool english))[2];
int GetScaleTableEnd(bool english);
// The ratio at a table index (1 up to the end entry); 1/1 outside.
LongRatio GetTableScale(bool english, int index);
// The 1 : 1 entry of a unit system.
constexpr int FullSizeScaleIndex(bool english) { return english ? 4 : 6; }
// The first index from 1 up to the end entry whose ratio is not above num/den (1 when den is
// 0); -1 when none is.
int FindTableScaleIndex(bool english, LONG num, LONG den);
// The index whose ratio equals the ratio exactly, in the table of the units code; when none
// does, the index becomes the 1 : 1 entry and the result is false.
bool FindScaleIndexForRatio(int& index, LONG unitsCode, const LongRatio& ratio);
// The ratio of the index in the old code's table (1/1 below 1) looked up in the new one's.
bool MapScaleIndexToUnits(int& index, LONG newUnitsCode, LONG oldUnitsCode);
// The string id of a table scale's name.
UINT GetScaleNameId(bool english, int index);

// Drawing units per inch on paper of a resolution code: 72, 71.12 (28, metric) or
// 71.666666667 (86, decimal feet); 1 for any other.
double UnitsPerInch(LONG resolution);
// The resolution of a units code: 86 for decimal feet, 72 for other English codes, 28 metric.
LONG ResolutionForUnits(LONG unitsCode);

struct GridStep {
  WORD num;
  WORD den;
};
struct GridChoice {
  BYTE label;  // label number, from 1
  BYTE step;   // step number, from 1
};
struct GridEntry {
  SHORT scaleIndex;
  SHORT count;
  GridChoice choices[8];
};
struct GridTable {
  UINT labelBase;
  const GridStep* steps;  // by step number; 0 unused
  int stepCount;          // the highest step number
  const GridEntry* entries;
  int entryCount;
};

// The grid table of a units code: decimal feet for 0x4002, else fractional English (0x400),
// decimal English (0x4000) or metric.
const GridTable& GetGridTable(LONG unitsCode);
