#pragma once
// Readable failure messages for the geometry value types (raw values).

#include <ostream>

#include "geometry/Fixed.h"

inline void PrintTo(const Fixed& f, std::ostream* os) { *os << "raw " << f.Raw(); }
inline void PrintTo(const LongPoint& p, std::ostream* os) { *os << "raw (" << p.x.Raw() << ", " << p.y.Raw() << ")"; }
inline void PrintTo(const LongRect& r, std::ostream* os) {
  *os << "raw (" << r.left.Raw() << ", " << r.top.Raw() << ", " << r.right.Raw() << ", " << r.bottom.Raw() << ")";
}
