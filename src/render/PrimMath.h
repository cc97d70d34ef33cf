#pragma once
// The fixed-point arithmetic the drawing primitives share for directions and pixel products.

#include <cmath>
#include <cstdint>

#include "geometry/Fixed.h"

namespace prim {

// An angle in radians, or its cosine or sine, as a 16.16 value: 0.5 added and truncated.
inline std::int32_t ToFixed16(double v) { return TruncateDouble(v * 65536.0 + 0.5); }

// The 16.16 angle of a direction given by its differences.
inline std::int32_t DirectionAngle(double dy, double dx) { return ToFixed16(std::atan2(dy, dx)); }
inline std::int32_t Cos16(std::int32_t angle) { return ToFixed16(std::cos(angle / 65536.0)); }
inline std::int32_t Sin16(std::int32_t angle) { return ToFixed16(std::sin(angle / 65536.0)); }

// A 16.16 value to whole pixels, halves toward zero, negative values like positive ones.
inline LONG RoundToPixels(std::int64_t v) {
  return v >= 0 ? static_cast<LONG>((v + 0x7FFF) >> 16) : -static_cast<LONG>((-v + 0x7FFF) >> 16);
}

// A pixel count times a 16.16 factor, in whole pixels.
inline LONG ScalePixels(LONG pixels, std::int32_t factor) { return RoundToPixels(std::int64_t(pixels) * factor); }

}  // namespace prim
