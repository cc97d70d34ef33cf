#include "platform/files/Archive.h"

#include "geometry/Fixed.h"

#include <algorithm>

// Eight bytes per point, x first, through the archive's own 32-bit integer operators (which
// also refuse the wrong direction).
CArchive& operator<<(CArchive& ar, const LongPoint& p) { return ar << p.x.Raw() << p.y.Raw(); }

void StorePoints(CArchive& ar, const LongPoint* points, std::size_t count) {
  constexpr std::size_t kPointBytes = 8;
  // Shapes are stored by the million: their points go straight into the buffer where it has
  // room, and in pieces through Write (which also refuses the wrong direction) where not.
  if (BYTE* room = ar.StoreRoom(count * kPointBytes)) {
    for (std::size_t i = 0; i < count; ++i) {
      room = CArchive::Store(room, points[i].x.Raw());
      room = CArchive::Store(room, points[i].y.Raw());
    }
    ar.StoreRoomUsed(room);
    return;
  }
  constexpr std::size_t kPiece = 64;
  BYTE bytes[kPiece * kPointBytes];
  while (count) {
    const std::size_t n = std::min(count, kPiece);
    BYTE* end = bytes;
    for (std::size_t i = 0; i < n; ++i) {
      end = CArchive::Store(end, points[i].x.Raw());
      end = CArchive::Store(end, points[i].y.Raw());
    }
    ar.Write(bytes, static_cast<UINT>(end - bytes));
    points += n;
    count -= n;
  }
}

CArchive& operator>>(CArchive& ar, LongPoint& p) {
  std::int32_t x, y;
  ar >> x >> y;
  p = LongPoint::FromRaw(x, y);  // a short stream leaves the point as it was
  return ar;
}
