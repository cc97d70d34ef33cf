/*
 * Plane geometry for drawing: line intersection and offsetting, circles through points, curve
 * smoothing and splitting, 45-degree snapping, and clipping to rectangles. Most routines lift raw
 * Fixed values into double or 64-bit integers, work there, and convert back at the end, so
 * intermediate sums do not wrap. Those that can fail return false, and what their outputs then
 * hold differs from one to the next. The one piece of state kept between calls is the chord cache
 * of CircleThroughPoints.
 */
#include "geometry/GeometryUtils.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// NaN fails both comparisons, so it counts as out of range.
bool InLineRange(double v) { return v >= -kLineCoordinateLimit && v <= kLineCoordinateLimit; }

// Coordinates in raw units, not whole ones; a double holds each 32-bit value exactly.
double X(const LongPoint& p) { return p.x.Raw(); }
double Y(const LongPoint& p) { return p.y.Raw(); }

// The bisector of the first chord, kept while an arc is dragged through three points.
struct ChordCache {
  // The end points x1 to y2 are the key; slope and intercept have meaning only while vertical is
  // false.
  bool valid = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double mx = 0, my = 0;
  double slope = 0, intercept = 0;
  bool vertical = false;
};
ChordCache g_chord;

}  // namespace

// Binary algorithm: shared factors of two are counted in k, then the larger odd value is
// repeatedly replaced by the difference. For 12 and 18, k is 1, 6 and 9 reduce to 3 and 3, and the
// result is 3 << 1 = 6.
int GreatestCommonDivisor(int first, int second) {
  // Negating as unsigned gives the right magnitude for INT_MIN too.
  std::uint32_t u = first < 0 ? 0u - static_cast<std::uint32_t>(first) : static_cast<std::uint32_t>(first);
  std::uint32_t v = second < 0 ? 0u - static_cast<std::uint32_t>(second) : static_cast<std::uint32_t>(second);
  // A zero first argument always ends at 1; testing it first also ends (0, 0), which would loop.
  if (u == 0) return 1;
  int k = 0;
  while (((u | v) & 1) == 0) {
    u >>= 1;
    v >>= 1;
    ++k;
  }
  // At least one value is odd by now. The sign of t records which one it replaces: positive for u,
  // negative for v. A zero second argument leaves t at 0 and returns the first one's magnitude.
  std::int64_t t = (u & 1) ? -std::int64_t(v) : std::int64_t(u);
  while (t != 0) {
    while ((t & 1) == 0) t /= 2;
    if (t > 0)
      u = static_cast<std::uint32_t>(t);
    else
      v = static_cast<std::uint32_t>(-t);
    t = std::int64_t(u) - std::int64_t(v);
  }
  return static_cast<int>(u << k);
}

// The step halves each time the radius grows about fourfold, which holds the gap between chord and
// arc near a quarter of the radius unit: at 52, 52 x (1 - cos 5.625) is about 0.25. Past 3320 the
// step stays fixed.
Fixed ArcStepAngle(float radius) {
  std::int32_t raw;
  if (radius <= 1)
    raw = 0x5A0000;  // 90
  else if (radius <= 3)
    raw = 0x2D0000;  // 45
  else if (radius <= 13)
    raw = 0x168000;  // 22.5
  else if (radius <= 52)
    raw = 0xB4000;  // 11.25
  else if (radius <= 207)
    raw = 0x5A000;  // 5.625
  else if (radius <= 830)
    raw = 0x2D000;  // 2.8125
  else if (radius <= 3320)
    raw = 0x16800;  // 1.40625
  else
    raw = 0xB400;  // 0.703125
  return Fixed::FromRaw(raw);
}

bool IntersectLinesD(const LongPoint& a1, const LongPoint& a2, const LongPoint& b1, const LongPoint& b2, double& x,
                     double& y) {
  // A vertical line gets a sentinel slope; a line of exactly that slope then counts as parallel
  // to a vertical one, as it always has.
  constexpr double kVertical = 12345.0;
  // The points define unbounded lines, so the crossing may lie outside both segments. Two equal
  // points count as a vertical line.
  const bool aVertical = a1.x == a2.x, bVertical = b1.x == b2.x;
  double m = kVertical, k = 0, n = kVertical, q = 0;
  if (!aVertical) {
    m = (Y(a2) - Y(a1)) / (X(a2) - X(a1));
    k = Y(a1) - X(a1) * m;
  }
  if (!bVertical) {
    n = (Y(b2) - Y(b1)) / (X(b2) - X(b1));
    q = Y(b1) - X(b1) * n;
  }
  // x and y are left unset here, so callers must test the result first.
  if ((aVertical && bVertical) || m == n) return false;
  if (aVertical) {
    x = X(a1);
    y = x * n + q;
  } else if (bVertical) {
    x = X(b1);
    y = x * m + k;
  } else {
    // Solves x * m + k = x * n + q. Nearly equal slopes can give a huge x, which IntersectLines
    // filters by range.
    x = (k - q) / (n - m);
    y = x * n + q;
  }
  return true;
}

bool IntersectLines(const LongPoint& a1, const LongPoint& a2, const LongPoint& b1, const LongPoint& b2,
                    LongPoint& out) {
  double x, y;
  if (IntersectLinesD(a1, a2, b1, b2, x, y) && InLineRange(x) && InLineRange(y)) {
    out = LongPoint::FromRaw(TruncateDouble(x), TruncateDouble(y));
    return true;
  }
  // Without a usable crossing the output is still set, to the end of the first line.
  out = a2;
  return false;
}

// Level and upright lines are answered exactly first, because the general formula divides by the
// slope and by the x difference. Otherwise the line meets its perpendicular through p: for a (0,
// 0), b (2, 2) and p (0, 2), m is 1, n is -1, c is 2 and the foot is (1, 1). On false, foot keeps
// its value.
bool PerpendicularFoot(const LongPoint& p, const LongPoint& a, const LongPoint& b, LongPoint& foot) {
  if (a.x == b.x) {
    foot = LongPoint(a.x, p.y);
    return true;
  }
  if (a.y == b.y) {
    foot = LongPoint(p.x, a.y);
    return true;
  }
  const double m = (Y(b) - Y(a)) / (X(b) - X(a));
  const double n = -1.0 / m;
  const double c = Y(p) - X(p) * n;
  const double x = (Y(a) - m * X(a) - c) / (n - m);
  const double y = x * n + c;
  if (!InLineRange(x) || !InLineRange(y)) return false;
  foot = LongPoint::FromRaw(TruncateDouble(x), TruncateDouble(y));
  return true;
}

// A positive distance shifts to the right of the direction from a to b as seen on the screen. Mode
// 1 puts one line on either side at half the distance, mode 2 one line on the opposite side, and
// any other mode one line on the positive side.
bool OffsetLine(const LongPoint& a, const LongPoint& b, Fixed distance, int mode, LongPoint& a1, LongPoint& b1,
                LongPoint& a2, LongPoint& b2) {
  LongPoint offset;
  if (a.x == b.x)
    offset = a.y < b.y ? LongPoint(-distance, Fixed()) : LongPoint(distance, Fixed());
  else if (a.y == b.y)
    offset = a.x <= b.x ? LongPoint(Fixed(), distance) : LongPoint(Fixed(), -distance);
  else
    offset = RotateVector(LongPoint(Fixed(), distance), AngleOfVector(b - a));

  // Outside mode 1 the second line stays the original one.
  a2 = a;
  b2 = b;
  bool clamped = false;
  // Adding as doubles lets the limit be tested before anything wraps. A coordinate beyond it is
  // clamped on its own, so the results are still written when the function returns false, but the
  // line may have changed direction.
  auto shifted = [&clamped](const LongPoint& p, const LongPoint& by, double sign) {
    auto coordinate = [&clamped](double v) {
      if (v < -kLineCoordinateLimit) {
        clamped = true;
        v = -kLineCoordinateLimit;
      } else if (v > kLineCoordinateLimit) {
        clamped = true;
        v = kLineCoordinateLimit;
      }
      return TruncateDouble(v);
    };
    return LongPoint::FromRaw(coordinate(X(p) + sign * X(by)), coordinate(Y(p) + sign * Y(by)));
  };
  if (mode == 1) {
    // The shift floors: a raw offset of 5 moves each line by 2, leaving them 4 apart.
    const LongPoint half = offset >> 1;
    a2 = shifted(a, half, -1);
    b2 = shifted(b, half, -1);
    a1 = shifted(a, half, 1);
    b1 = shifted(b, half, 1);
  } else if (mode == 2) {
    a1 = shifted(a, offset, -1);
    b1 = shifted(b, offset, -1);
  } else {
    a1 = shifted(a, offset, 1);
    b1 = shifted(b, offset, 1);
  }
  return !clamped;
}

void ResetCircleThroughPointsCache() { g_chord = ChordCache(); }

// The centre is where the perpendicular bisectors of p1-p2 and p2-p3 cross. For (0, 0), (2, 0) and
// (2, 2) the first is x = 1, the second y = 1, and the centre (1, 1).
bool CircleThroughPoints(LongPoint& centre, Fixed& radius, const LongPoint& p1, const LongPoint& p2,
                         const LongPoint& p3) {
  if (p1 == p2 || p1 == p3 || p2 == p3) return false;

  ChordCache& c = g_chord;
  // Only p3 may change for the cached bisector to be reused; a different first pair overwrites the
  // single entry.
  if (!c.valid || c.x1 != X(p1) || c.y1 != Y(p1) || c.x2 != X(p2) || c.y2 != Y(p2)) {
    c.x1 = X(p1);
    c.y1 = Y(p1);
    c.x2 = X(p2);
    c.y2 = Y(p2);
    c.mx = (c.x1 + c.x2) / 2;
    c.my = (c.y1 + c.y2) / 2;
    // A level chord has an upright bisector, which no slope can express; only mx is used then.
    c.vertical = p1.y == p2.y;
    if (!c.vertical) {
      c.slope = (c.x1 - c.x2) / (c.y2 - c.y1);
      c.intercept = c.my - c.slope * c.mx;
    }
    c.valid = true;
  }

  const bool secondVertical = p2.y == p3.y;
  const double u = (X(p2) + X(p3)) / 2;
  double s2 = 0, t2 = 0;
  if (!secondVertical) {
    s2 = (X(p2) - X(p3)) / (Y(p3) - Y(p2));
    t2 = (Y(p2) + Y(p3)) / 2 - s2 * u;
  }

  double x, y;
  if (c.vertical) {
    if (secondVertical) return false;
    x = c.mx;
    y = c.mx * s2 + t2;
  } else if (secondVertical) {
    x = u;
    y = c.slope * u + c.intercept;
  } else {
    // Nearly parallel bisectors mean the three points are practically on one line.
    if (std::fabs(c.slope - s2) < 1e-10) return false;
    x = (t2 - c.intercept) / (c.slope - s2);
    y = c.slope * x + c.intercept;
  }

  // Written as negated tests so that NaN is rejected as well.
  if (!(std::fabs(x) <= kCircleLimit) || !(std::fabs(y) <= kCircleLimit)) return false;
  centre = LongPoint(Fixed::FromRawDouble(x), Fixed::FromRawDouble(y));
  const double dx = x - X(p1), dy = y - Y(p1);
  const double r = std::sqrt(dx * dx + dy * dy);
  // The centre is already written here, so on this false return only the radius keeps its old
  // value.
  if (r > kCircleLimit) return false;
  radius = Fixed::FromRawDoubleTrunc(r + 0.5);
  return true;
}

// The controls lie on one line through the vertex, at right angles to the bisector of the
// directions to its neighbours, which makes the joint smooth. With the neighbours at 180 and 90,
// mid is 135 and the controls go to 225 and 45.
void SmoothVertex(const LongPoint& previous, const LongPoint& vertex, const LongPoint& next, LongPoint& control1,
                  LongPoint& control2) {
  // 0 stands as 360 throughout, so that the rotations below take the exact quarter values and
  // the distances compare as intended.
  auto nonZero = [](Fixed a) { return a.Raw() == 0 ? kAngle360 : a; };
  const Fixed towardPrevious = AngleOfDelta(previous - vertex);
  const Fixed towardNext = AngleOfDelta(next - vertex);
  Fixed alpha = nonZero(towardPrevious);
  Fixed beta = nonZero(towardNext);
  // A missing neighbour is taken as opposite the other one, so the tangent runs along the only
  // real segment; the control on the missing side has length 0.
  if (vertex == previous) alpha = nonZero(NormalizeAngle(beta + kAngle180));
  if (vertex == next) beta = nonZero(NormalizeAngle(alpha + kAngle180));

  const Fixed mid = nonZero(NormalizeAngle((alpha + beta) >> 1));
  Fixed t1 = nonZero(NormalizeAngle(mid - kAngle90));
  Fixed t2 = nonZero(NormalizeAngle(mid + kAngle90));
  // Differences are measured the short way round: 350 against 10 gives 340, folded to 20.
  auto folded = [](Fixed d) {
    d = d.Abs();
    return d > kAngle180 ? kAngle360 - d : d;
  };
  // t1 must be the tangent nearer the previous point, or the curve would loop at the vertex.
  if (folded(t1 - alpha) > folded(t2 - alpha)) std::swap(t1, t2);

  const Fixed l1 = Fixed::FromRawDoubleTrunc(kSmoothingFactor * VectorLengthD(previous - vertex) + 0.5);
  const Fixed l2 = Fixed::FromRawDoubleTrunc(kSmoothingFactor * VectorLengthD(next - vertex) + 0.5);
  control1 = vertex + RotateVector(LongPoint(l1, Fixed()), t1);
  control2 = vertex + RotateVector(LongPoint(l2, Fixed()), t2);
  if (towardNext == towardPrevious) std::swap(control1, control2);
}

// Halves the curve at its midpoint by repeated averaging. Controls 0, 8, 16, 24 give 0, 4, 8, 12
// and 12, 16, 20, 24; both halves store the same m, so they join without a gap.
void SplitBezier(const LongPoint* points, LongPoint* left, LongPoint* right) {
  // 64-bit sums: the halvings floor exactly as on 32 bits, without overflowing near the range ends.
  auto split = [](std::int64_t p0, std::int64_t p1, std::int64_t p2, std::int64_t p3, std::int32_t* l,
                  std::int32_t* r) {
    const std::int64_t l1 = (p0 + p1) >> 1;
    const std::int64_t r2 = (p2 + p3) >> 1;
    const std::int64_t c = (p1 + p2) >> 2;
    const std::int64_t l2 = (l1 >> 1) + c;
    const std::int64_t r1 = c + (r2 >> 1);
    const std::int64_t m = (l2 + r1) >> 1;
    l[0] = static_cast<std::int32_t>(p0);
    l[1] = static_cast<std::int32_t>(l1);
    l[2] = static_cast<std::int32_t>(l2);
    l[3] = static_cast<std::int32_t>(m);
    r[0] = static_cast<std::int32_t>(m);
    r[1] = static_cast<std::int32_t>(r1);
    r[2] = static_cast<std::int32_t>(r2);
    r[3] = static_cast<std::int32_t>(p3);
  };
  std::int32_t lx[4], ly[4], rx[4], ry[4];
  split(points[0].x.Raw(), points[1].x.Raw(), points[2].x.Raw(), points[3].x.Raw(), lx, rx);
  split(points[0].y.Raw(), points[1].y.Raw(), points[2].y.Raw(), points[3].y.Raw(), ly, ry);
  // All inputs have been read by now, so either output may be the input array itself.
  for (int i = 0; i < 4; ++i) {
    left[i] = LongPoint::FromRaw(lx[i], ly[i]);
    right[i] = LongPoint::FromRaw(rx[i], ry[i]);
  }
}

// Snaps to a diagonal when the smaller offset exceeds half the larger, otherwise to the nearer
// axis. From (0, 0), raw (10, -8) becomes (10, -10) and (10, -3) becomes (10, 0).
void ConstrainTo45(LongPoint& point, const LongPoint& anchor) {
  const std::int64_t px = point.x.Raw(), py = point.y.Raw();
  const std::int64_t ax = anchor.x.Raw(), ay = anchor.y.Raw();
  const std::int64_t dx = px - ax, dy = py - ay;
  const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const std::int64_t g = adx > ady ? dx : dy;
  const std::int64_t h = g >> 1;
  // Doubling the floored half makes the diagonal length even: an offset of 7 gives 6. Where both
  // offsets share a sign, h and s carry it already; the other two diagonals need ah and as.
  const std::int64_t s = 2 * h;
  const std::int64_t ah = h < 0 ? -h : h, as = s < 0 ? -s : s;
  auto set = [&point](std::int64_t x, std::int64_t y) {
    point = LongPoint::FromRaw(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
  };
  if (px > ax + ah && py < ay - ah)
    set(ax + as, ay - as);  // up and right
  else if (px < ax + h && py < ay + h)
    set(ax + s, ay + s);  // up and left
  else if (px < ax - ah && py > ay + ah)
    set(ax - as, ay + as);  // down and left
  else if (px > ax + h && py > ay + h)
    set(ax + s, ay + s);  // down and right
  else if (adx >= ady)
    point.y = anchor.y;
  else
    point.x = anchor.x;
}

namespace {

// Clips the unbounded line through the two points, not the segment: (2, 5)-(3, 5) in a 0 to 10
// square becomes (0, 5)-(10, 5). The original direction is not kept, and on false nothing is
// changed.
bool ClipLine(std::int32_t& ax, std::int32_t& ay, std::int32_t& bx, std::int32_t& by, std::int32_t left,
              std::int32_t top, std::int32_t right, std::int32_t bottom) {
  // The open span of the rectangle grown by one unit: points on the border itself qualify.
  const std::int64_t gl = std::int64_t(left) - 1, gt = std::int64_t(top) - 1;
  const std::int64_t gr = std::int64_t(right) + 1, gb = std::int64_t(bottom) + 1;
  if (ax == bx) {
    if (!(gl < ax && ax < gr)) return false;
    ay = top;
    by = bottom;
    return true;
  }
  if (ay == by) {
    if (!(gt < ay && ay < gb)) return false;
    ax = left;
    bx = right;
    return true;
  }
  // Neither difference is 0 after the cases above, so f is finite and can be divided by below.
  const double f = (double(by) - ay) / (double(bx) - ax);
  const double g = ay - f * ax;
  std::int32_t cx[2], cy[2];
  int n = 0;
  // Accepts a crossing only within the grown rectangle. The n < 2 tests before the later calls
  // keep the two-element arrays from overrunning.
  auto offer = [&](std::int32_t x, std::int32_t y) {
    if (gl < x && x < gr && gt < y && y < gb) {
      cx[n] = x;
      cy[n] = y;
      ++n;
      return true;
    }
    return false;
  };
  // For y = 2x - 5 in a 0 to 10 square both sides miss, and the top and bottom give (2, 0) and (7,
  // 10).
  offer(left, TruncateDouble(f * left + g));
  offer(right, TruncateDouble(f * right + g));
  if (n < 2 && offer(TruncateDouble((top - g) / f), top) && n == 2) {
    // The same corner found on a side and on the top.
    if (std::llabs(std::int64_t(cx[0]) - cx[1]) <= 2 && std::llabs(std::int64_t(cy[0]) - cy[1]) <= 2) n = 1;
  }
  if (n < 2) offer(TruncateDouble((bottom - g) / f), bottom);
  if (n != 2) return false;
  ax = cx[0];
  ay = cy[0];
  bx = cx[1];
  by = cy[1];
  return true;
}

}  // namespace

bool ClipLineToRect(LongPoint& a, LongPoint& b, const LongRect& rect) {
  std::int32_t ax = a.x.Raw(), ay = a.y.Raw(), bx = b.x.Raw(), by = b.y.Raw();
  if (!ClipLine(ax, ay, bx, by, rect.left.Raw(), rect.top.Raw(), rect.right.Raw(), rect.bottom.Raw())) return false;
  a = LongPoint::FromRaw(ax, ay);
  b = LongPoint::FromRaw(bx, by);
  return true;
}

bool ClipLineToRect(POINT& a, POINT& b, const RECT& rect) {
  return ClipLine(a.x, a.y, b.x, b.y, rect.left, rect.top, rect.right, rect.bottom);
}

// A rectangle flat in one direction still takes part; one flat in both, or inverted, is empty.
// With an empty operand the result is false, yet out receives the other rectangle.
bool IntersectLongRects(const LongRect& a, const LongRect& b, LongRect& out) {
  auto empty = [](const LongRect& r) {
    return (r.top >= r.bottom || r.right < r.left) && (r.left >= r.right || r.bottom < r.top);
  };
  if (empty(a)) {
    out = b;
    return false;
  }
  if (empty(b)) {
    out = a;
    return false;
  }
  out = LongRect(Max(a.left, b.left), Max(a.top, b.top), Min(a.right, b.right), Min(a.bottom, b.bottom));
  // Rectangles that merely touch count as meeting; for disjoint ones out is left inverted.
  return out.bottom >= out.top && out.right >= out.left;
}
