// Cubic Beziers flattened with a fixed table of curve parameters: integer lookups, no
// trigonometry per point.

#include <algorithm>
#include <array>
#include <cstdint>

#include "geometry/HitTest.h"
#include "render/DrawPrim.h"

namespace {

constexpr std::int64_t kSteps = kBezierRows;  // t runs in 127ths

constexpr std::array<std::array<WORD, 4>, kBezierRows> MakeWeights() {
  std::array<std::array<WORD, 4>, kBezierRows> rows{};
  // Exact integer arithmetic: the truncated weights of t and 1 - t mirror each other.
  constexpr std::int64_t cube = kSteps * kSteps * kSteps;
  for (std::int64_t i = 0; i + 1 < kBezierRows; ++i) {
    const std::int64_t t = i + 1, u = kSteps - t;
    const std::int64_t terms[4] = {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
    for (int k = 0; k < 4; ++k) rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = static_cast<WORD>(terms[k] * 65535 / cube);
  }
  rows[kBezierRows - 1] = {0, 0, 0, 65534};
  return rows;
}

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

struct ControlBox {
  explicit ControlBox(const POINT* p) {
    left = right = p[0].x;
    top = bottom = p[0].y;
    for (int i = 1; i < 4; ++i) {
      left = std::min<std::int64_t>(left, p[i].x);
      right = std::max<std::int64_t>(right, p[i].x);
      top = std::min<std::int64_t>(top, p[i].y);
      bottom = std::max<std::int64_t>(bottom, p[i].y);
    }
  }
  // Coordinates at the very ends of the 32-bit range are not flattened.
  bool Extreme() const {
    auto bad = [](std::int64_t v) { return v < -0x7FFFFFFE || v == 0x7FFFFFFF; };
    return bad(left) || bad(right) || bad(top) || bad(bottom);
  }
  // The number of chords the curve is cut into.
  int Segments() const {
    const std::int64_t n = ((right - left) + (bottom - top)) / 10;
    return n <= 15 ? 16 : static_cast<int>(std::min<std::int64_t>(n, 128));
  }
  std::int64_t left, top, right, bottom;
};

// The curve points strictly between the ends, for `segments` chords; repeats skipped.
template <class Visit>
void ForEachCurvePoint(const POINT* p, int segments, Visit visit) {
  const int stride = 128 / segments + 1;
  POINT previous = p[0];
  for (int k = 1; k * stride <= 127; ++k) {
    const WORD* w = BezierWeightTable[static_cast<std::size_t>(k * stride - 1)].data();
    // 64-bit: four weighted coordinates beyond 32767 pixels overflow 32 bits.
    auto at = [&](LONG POINT::*c) {
      const std::int64_t sum = std::int64_t(w[0]) * (p[0].*c) + std::int64_t(w[1]) * (p[1].*c) +
                               std::int64_t(w[2]) * (p[2].*c) + std::int64_t(w[3]) * (p[3].*c);
      return static_cast<LONG>(sum >> 16);
    };
    const POINT point{at(&POINT::x), at(&POINT::y)};
    if (SamePoint(point, previous)) continue;
    if (!visit(previous, point)) return;
    previous = point;
  }
  if (!SamePoint(previous, p[3])) visit(previous, p[3]);
}

}  // namespace

const std::array<std::array<WORD, 4>, kBezierRows> BezierWeightTable = MakeWeights();

bool BezierAsLine(const POINT* points, POINT& from, POINT& to) {
  if (SamePoint(points[0], points[1]) && SamePoint(points[2], points[3])) {
    from = points[0];
    to = points[2];
    return true;
  }
  if (SamePoint(points[0], points[2]) && SamePoint(points[1], points[3])) {
    from = points[0];
    to = points[1];
    return true;
  }
  return false;
}

void CDrawPrim::DrawBezier(CDrawContext* context, const POINT* points) {
  const ControlBox box(points);
  if (box.left == box.right && box.top == box.bottom) {
    LineTo(context, points[0], points[0], false);
    return;
  }
  POINT from, to;
  if (BezierAsLine(points, from, to)) {
    LineTo(context, from, to, false);
    return;
  }
  if (box.Extreme()) return;
  StrokeBezier(context, points, box.Segments());
}

void CDrawPrim::StrokeBezier(CDrawContext* context, const POINT* points, int segments) {
  ForEachCurvePoint(points, std::clamp(segments, 1, 128), [&](POINT from, POINT to) {
    LineTo(context, from, to, false);
    return true;
  });
}

bool CDrawPrim::HitBezier(POINT p0, POINT p1, POINT p2, POINT p3, POINT point, int width) {
  const POINT points[4] = {p0, p1, p2, p3};
  const ControlBox box(points);
  if (box.right - box.left <= 1 && box.bottom - box.top <= 1) return false;
  auto hit = [&](POINT a, POINT b) { return HitLineSegment(point.x, point.y, a.x, a.y, b.x, b.y, width, 1); };
  POINT from, to;
  if (BezierAsLine(points, from, to)) return hit(from, to);
  if (box.Extreme()) return false;
  bool found = false;
  ForEachCurvePoint(points, box.Segments(), [&](POINT a, POINT b) {
    found = hit(a, b);
    return !found;
  });
  return found;
}
