#include "platform/files/Archive.h"

#include "geometry/Fixed.h"

// Eight bytes per point, x first, through the archive's own 32-bit integer operators (which
// also refuse the wrong direction).
CArchive& operator<<(CArchive& ar, const LongPoint& p) { return ar << p.x.Raw() << p.y.Raw(); }

CArchive& operator>>(CArchive& ar, LongPoint& p) {
  std::int32_t x, y;
  ar >> x >> y;
  p = LongPoint::FromRaw(x, y);  // a short stream leaves the point as it was
  return ar;
}
