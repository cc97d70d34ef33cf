#include "render/ParallelAttr.h"

#include "platform/files/Archive.h"

void WriteParallelAttr(CArchive& ar, const ParallelAttr& attr) {
  ar << attr.alignment << attr.endCaps << attr.joints;
  WriteFillModel(ar, attr.fill);
  ar << static_cast<int>(attr.width.Raw());
}

void ReadParallelAttr(CArchive& ar, ParallelAttr& attr) {
  ar >> attr.alignment >> attr.endCaps >> attr.joints;
  ReadFillModel(ar, attr.fill);
  int width = 0;
  ar >> width;
  attr.width = Fixed::FromRaw(width);
}
