/*
 * Decides whether a pixel hits a circle or ellipse, on its outline or anywhere in its area when
 * filled. Circles are tested on squared distances in 64 bits, without taking a root. For an
 * ellipse the point is turned back by the angle, squashed together with the pen width onto the
 * circle of the smaller radius, and handed to HitCircle.
 */
#include "geometry/HitTest.h"

namespace {
std::int64_t Square(std::int64_t v) { return v * v; }
}  // namespace

bool HitCircle(int x, int y, POINT centre, int r, int width, int border, bool filled) {
  const std::int64_t dx = std::int64_t(x) - centre.x, dy = std::int64_t(y) - centre.y;
  const std::int64_t d = dx * dx + dy * dy;
  std::int64_t inner, outer;
  if (border == 1) {
    inner = outer = (std::int64_t(width) + 1) >> 1;
  } else if (border == 0) {
    inner = width;
    outer = 0;
  } else {
    inner = 0;
    outer = width;
  }
  if (inner < 2) inner = 2;
  if (outer < 2) outer = 2;
  if (filled) return d < Square(outer + r);
  // Keeps the inner bound from going negative, as its square would cut a hole in a tiny circle.
  // With r 10, width 5 and border 1, distances 7 to 13 hit.
  const std::int64_t big = r > inner ? r : inner;
  return Square(big - inner) <= d && d <= Square(outer + big);
}

bool HitEllipse(int x, int y, POINT centre, int rx, int ry, Fixed angle, int width, int border, bool filled) {
  if (angle.Raw() != 0) {
    const LongPoint p = RotatePoint(LongPoint::FromRaw(x, y), NormalizeAngle(-angle),
                                    LongPoint::FromRaw(centre.x, centre.y));
    x = p.x.Raw();
    y = p.y.Raw();
  }
  const std::int64_t cx = centre.x, cy = centre.y;
  const std::int64_t r = rx < ry ? rx : ry;
  if (r <= 0) {
    // A degenerate ellipse is its box grown by a pixel, edges included.
    const std::int64_t ax = rx < 0 ? -std::int64_t(rx) : rx, ay = ry < 0 ? -std::int64_t(ry) : ry;
    return x >= cx - ax - 1 && x <= cx + ax + 1 && y >= cy - ay - 1 && y <= cy + ay + 1;
  }
  // Squash the ellipse onto the circle of its smaller radius, the point and the pen width with it.
  using hittest_detail::MapCoordinate;
  const std::int32_t mx = MapCoordinate(x, cx - rx, cx + rx, cx - r, cx + r);
  const std::int32_t my = MapCoordinate(y, cy - ry, cy + ry, cy - r, cy + r);
  const std::int64_t wx = (cx - r) + 2 * r * (width + rx) / (2 * std::int64_t(rx)) - cx;
  const std::int64_t wy = (cy - r) + 2 * r * (width + ry) / (2 * std::int64_t(ry)) - cy;
  const std::int64_t dw = wx > wy ? wx - wy : wy - wx;
  // The mean of both squashed widths plus a quarter of their difference: radii 40 and 20 with
  // width 8 give 4 and 8, hence 7.
  const std::int64_t w = ((dw >> 1) + wx + wy) >> 1;
  return HitCircle(mx, my, centre, static_cast<int>(r), static_cast<int>(w), border, filled);
}
