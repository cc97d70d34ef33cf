#pragma once
// How a double line or polygon is drawn: on which side of its path the two lines lie, which
// ends are capped, whether corners are joined, the fill between the lines and their distance.

#include "geometry/Fixed.h"
#include "render/FillModel.h"

class CArchive;

struct ParallelAttr {
  enum : SHORT { alignLeft = 0, alignCentre = 1, alignRight = 2 };
  // End caps: bit 0 the start cap, bit 1 the end cap.
  enum : SHORT { capStart = 1, capEnd = 2 };

  // Alignment centred, both caps, no joints, the band in palette colour 0, 9 units wide.
  explicit ParallelAttr(BYTE fillKind) : fill(fillKind, 0x1000000) {}

  SHORT alignment = alignCentre;
  SHORT endCaps = capStart | capEnd;
  SHORT joints = 0;
  FillModel fill;
  Fixed width = Fixed(9);
};

void WriteParallelAttr(CArchive& ar, const ParallelAttr& attr);
void ReadParallelAttr(CArchive& ar, ParallelAttr& attr);
