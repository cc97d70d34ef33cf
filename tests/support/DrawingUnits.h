#pragma once
// Points in drawing units, whole or fractional, as the tests write them.

#include "geometry/Fixed.h"

inline LongPoint At(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }
