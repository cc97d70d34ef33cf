#include "shapes/TestShapes.h"

#include "platform/files/Archive.h"

IMPLEMENT_SERIAL(CTestPolygon, CKVFillShape, 1)

void CTestPolygon::Serialize(CArchive& ar) {
  CKVFillShape::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(closed) << static_cast<LONG>(points.size());
    for (const LongPoint& p : points) ar << p;
    return;
  }
  BYTE isClosed = 0;
  LONG count = 0;
  ar >> isClosed >> count;
  closed = isClosed != 0;
  points.assign(static_cast<std::size_t>(count < 0 ? 0 : count), LongPoint());
  for (LongPoint& p : points) ar >> p;
}
