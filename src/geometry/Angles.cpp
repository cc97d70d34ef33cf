/*
 * Finds ellipse parameter angles by scaling the axes to a circle before taking atan2, and converts
 * angles to and from degrees, minutes and seconds.
 */
#include "geometry/Angles.h"

Fixed AngleOfEllipsePoint(const LongPoint& v, Fixed rx, Fixed ry) {
  if (rx.Raw() == 0 && ry.Raw() == 0) return Fixed();
  const double a = rx.Raw(), b = ry.Raw();
  // For radii from 0 up, shrinking along the longer radius keeps the divisor nonzero and the ratio
  // at most 1.
  if (rx <= ry) return AngleOfVector(LongPoint(v.x, Fixed::FromRawDoubleTrunc(a / b * v.y.Raw())));
  return AngleOfVector(LongPoint(Fixed::FromRawDoubleTrunc(b / a * v.x.Raw()), v.y));
}

Fixed AngleOfScaledVector(Fixed rx, Fixed ry, const LongPoint& p, const LongPoint& c) {
  // Cross-multiplying by the radii avoids a division; c.y - p.y turns the downward y up.
  const double y = double((c.y - p.y).Raw()) * rx.Raw();
  const double x = double((p.x - c.x).Raw()) * ry.Raw();
  if (y == 0.0 && x == 0.0) return Fixed();
  Fixed a = Fixed::FromRaw(angles_detail::RoundedDegrees(std::atan2(y, x)));
  if (a < 0) a += kAngle360;
  return a;
}

void SplitDegrees(Fixed a, SHORT& degrees, SHORT& minutes, SHORT& seconds) {
  int d = a.Raw() >> 16;
  const std::uint32_t f = static_cast<std::uint32_t>(a.Raw()) & 0xFFFF;
  int m = static_cast<int>((f * 60) >> 16);
  const std::uint32_t g = (f * 60) & 0xFFFF;
  int s = static_cast<int>((g * 60 + 0x8000) >> 16);
  // Carries run from seconds upward: raw 0x167FFFF splits into 359, 59, 60 and ends as 0, 0, 0.
  if (s == 60) {
    s = 0;
    ++m;
  }
  if (m == 60) {
    m = 0;
    ++d;
  }
  if (d == 360) d = 0;
  degrees = static_cast<SHORT>(d);
  minutes = static_cast<SHORT>(m);
  seconds = static_cast<SHORT>(s);
}

Fixed JoinDegrees(SHORT degrees, SHORT minutes, SHORT seconds) {
  const double x = (minutes % 60) * 0.016666666666666666 + (degrees % 360) + (seconds % 60) * 0.0002777777777777778;
  return Fixed::FromRawDoubleTrunc(x * 65536.0 + 0.5);
}
