#pragma once
// Angles in Fixed degrees, counter-clockwise as seen on the screen (y grows downward):
// (1, 0) is 0, (0, -1) is 90, (-1, 0) is 180, (0, 1) is 270.
// The quarter angles give exact sines and cosines because shapes compare rotated points and
// angles for equality; the double expressions keep the evaluation order their results depend on.

#include <cmath>
#include <cstdint>

#include "geometry/Fixed.h"

// A signed 2.30 fraction: 0x40000000 is 1.0.
using Fract = std::int32_t;

inline constexpr Fixed kAngle90 = Fixed(90);
inline constexpr Fixed kAngle180 = Fixed(180);
inline constexpr Fixed kAngle270 = Fixed(270);
inline constexpr Fixed kAngle360 = Fixed(360);

inline constexpr double kPi = 3.141592653589793;
// Radians per raw unit of a Fixed angle, and degrees per radian.
inline constexpr double kRawDegreesToRadians = kPi / (180.0 * 65536.0);
inline constexpr double kRadiansToDegrees = 180.0 / kPi;

namespace angles_detail {
// Quarter tests are made on 360 - a, so 360 itself is exact while 0 takes the general formula.
constexpr std::int32_t Complement(Fixed a) { return (kAngle360 - a).Raw(); }
inline std::int32_t RoundedDegrees(double radians) {
  const double d = radians * 180.0 / kPi;
  return RoundHalfAway(d * 65536.0);
}
}  // namespace angles_detail

// Direction of a vector in [0, 360); 0 for the zero vector. Rounds before wrapping, so an angle
// just below 0 gives 0, never 360.
inline Fixed AngleOfVector(const LongPoint& v) {
  if (v.x.Raw() == 0 && v.y.Raw() == 0) return Fixed();
  const std::int32_t e = angles_detail::RoundedDegrees(std::atan2(double(v.y.Raw()), double(v.x.Raw())));
  return e > 0 ? kAngle360 - Fixed::FromRaw(e) : -Fixed::FromRaw(e);
}

inline Fixed AngleOfDelta(const LongPoint& v) { return AngleOfVector(v); }

inline Fixed LineAngle(const LongPoint& a, const LongPoint& b) { return AngleOfVector(b - a); }

// The negated atan2 angle, not brought into range: -180 to 180, truncated toward zero after
// adding a half, so (0, 1) gives raw -5898239 and (-1, 0) raw -11796479.
inline Fixed AngleOfVectorSigned(const LongPoint& v) {
  if (v.x.Raw() == 0 && v.y.Raw() == 0) return Fixed();
  const double a = -std::atan2(double(v.y.Raw()), double(v.x.Raw()));
  return Fixed::FromRawDoubleTrunc(a * 180.0 / kPi * 65536.0 + 0.5);
}

// Parameter angle of a point on an axis-aligned ellipse of radii rx, ry (vector from the centre).
Fixed AngleOfEllipsePoint(const LongPoint& v, Fixed rx, Fixed ry);

// Parameter angle of point p of an ellipse of radii rx, ry about centre c, in [0, 360).
Fixed AngleOfScaledVector(Fixed rx, Fixed ry, const LongPoint& p, const LongPoint& c);

// Brings an angle into [0, 360).
constexpr Fixed NormalizeAngle(Fixed a) {
  constexpr std::uint32_t full = 0x1680000;
  std::int32_t raw = a.Raw();
  if (raw < 0) {
    // ~raw is -raw - 1 without overflow, also for INT32_MIN.
    const std::uint32_t turns = static_cast<std::uint32_t>(~raw) / full + 1;
    raw = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw) + turns * full);
  }
  if (static_cast<std::uint32_t>(raw) >= full) raw = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw) % full);
  return Fixed::FromRaw(raw);
}

inline double CosOfAngle(Fixed a) {
  const std::int32_t b = angles_detail::Complement(a);
  if (b == kAngle90.Raw() || b == kAngle270.Raw()) return 0.0;
  if (b == 0) return 1.0;
  if (b == kAngle180.Raw()) return -1.0;
  return std::cos(b * kRawDegreesToRadians);
}

inline double SinOfAngle(Fixed a) {
  const std::int32_t b = angles_detail::Complement(a);
  if (b == 0 || b == kAngle180.Raw()) return 0.0;
  if (b == kAngle90.Raw()) return 1.0;
  if (b == kAngle270.Raw()) return -1.0;
  return std::sin(b * kRawDegreesToRadians);
}

// Sine and cosine of an angle in the screen's convention (sin and cos of 360 - a), built once
// when many points turn by the same angle.
struct SinCos {
  double sine = 0.0;
  double cosine = 1.0;

  SinCos() = default;
  explicit SinCos(Fixed a) {
    const std::int32_t b = angles_detail::Complement(a);
    if (b == 0) {
      sine = 0.0, cosine = 1.0;
    } else if (b == kAngle90.Raw()) {
      sine = 1.0, cosine = 0.0;
    } else if (b == kAngle180.Raw()) {
      sine = 0.0, cosine = -1.0;
    } else if (b == kAngle270.Raw()) {
      sine = -1.0, cosine = 0.0;
    } else {
      const double r = b * kRawDegreesToRadians;
      sine = std::sin(r);
      cosine = std::cos(r);
    }
  }
};

inline Fract FracCos(Fixed a) {
  const std::int32_t b = angles_detail::Complement(a);
  if (b == kAngle90.Raw() || b == kAngle270.Raw()) return 0;
  if (b == 0) return 0x40000000;
  if (b == kAngle180.Raw()) return INT32_MIN / 2;  // 0xC0000000
  return RoundHalfAway(std::cos(b * kRawDegreesToRadians) * 1073741824.0);
}

inline Fract FracSin(Fixed a) {
  const std::int32_t b = angles_detail::Complement(a);
  if (b == 0 || b == kAngle180.Raw()) return 0;
  if (b == kAngle90.Raw()) return 0x40000000;
  if (b == kAngle270.Raw()) return INT32_MIN / 2;
  return RoundHalfAway(std::sin(b * kRawDegreesToRadians) * 1073741824.0);
}

// Rotations turn counter-clockwise on the screen for a positive angle: (1, 0) by 90 is (0, -1).
// Results are truncated toward zero.
inline LongPoint RotateVectorSinCos(const LongPoint& v, const SinCos& sc) {
  const double x = v.x.Raw(), y = v.y.Raw();
  return LongPoint::FromRaw(TruncateDouble(x * sc.cosine - y * sc.sine), TruncateDouble(y * sc.cosine + x * sc.sine));
}

inline LongPoint RotatePointSinCos(const LongPoint& p, const SinCos& sc, Fixed cx, Fixed cy) {
  const LongPoint d = p - LongPoint(cx, cy);
  const double x = d.x.Raw(), y = d.y.Raw();
  return LongPoint::FromRaw(TruncateDouble(x * sc.cosine - y * sc.sine + cx.Raw()),
                            TruncateDouble(y * sc.cosine + x * sc.sine + cy.Raw()));
}

inline LongPoint RotatePointSinCos(const LongPoint& p, const SinCos& sc, const LongPoint& centre) {
  return RotatePointSinCos(p, sc, centre.x, centre.y);
}

// An angle of exactly 0 leaves the vector untouched; 360 goes through the general formula.
inline LongPoint RotateVector(const LongPoint& v, Fixed a) {
  if (a.Raw() == 0) return v;
  return RotateVectorSinCos(v, SinCos(a));
}

inline LongPoint RotatePoint(const LongPoint& p, Fixed a, const LongPoint& centre) {
  if (a.Raw() == 0) return p;
  return RotatePointSinCos(p, SinCos(a), centre);
}

// Whole degrees (floored), minutes and rounded seconds, with carries; 360 degrees becomes 0.
void SplitDegrees(Fixed a, SHORT& degrees, SHORT& minutes, SHORT& seconds);

// Degrees (rem 360), minutes and seconds (rem 60, keeping the sign) to a rounded angle.
Fixed JoinDegrees(SHORT degrees, SHORT minutes, SHORT seconds);
