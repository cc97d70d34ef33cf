#pragma once
// Values written as raw 16.16 numbers.

#include <cstdint>

#include "geometry/Fixed.h"

inline Fixed Raw(std::int32_t raw) { return Fixed::FromRaw(raw); }
inline LongPoint P(int x, int y) { return LongPoint::FromRaw(x, y); }
