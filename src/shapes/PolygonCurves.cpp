// The curves of the polygon family: the weighted curve points, the two smoothing schemes that
// turn a vertex list into Bezier segments, and the area between a segment and its chord.

#include <cmath>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/ShapeMeasures.h"

namespace {

constexpr std::int32_t kThreeQuarters = 0xC000;
constexpr std::int32_t kQuarter = 0x4000;
constexpr std::int32_t kEighth = 0x2000;

// A segment halved this often, or this small, is taken as simple: integer halving need not
// make a degenerate segment simple.
constexpr int kMaxAreaDepth = 12;
constexpr std::int64_t kTinySegment = 4;

Fixed Weighted(Fixed v, std::int32_t weight) { return Fixed::FromRaw(MulDiv(v.Raw(), weight, 0x10000)); }

LongPoint Weighted(const LongPoint& p, std::int32_t weight) { return LongPoint(Weighted(p.x, weight), Weighted(p.y, weight)); }

bool IsTiny(const LongPoint& d1, const LongPoint& d2, const LongPoint& d3) {
  for (const LongPoint& d : {d1, d2, d3}) {
    if (std::abs(std::int64_t(d.x.Raw())) > kTinySegment || std::abs(std::int64_t(d.y.Raw())) > kTinySegment)
      return false;
  }
  return true;
}

double SegmentArea(const LongRatio& ratio, const LongPoint& p0, const LongPoint& p1, const LongPoint& p2,
                   const LongPoint& p3, int depth) {
  const LongPoint origin = p0;
  const SinCos turn(kAngle360 - AngleOfVector(p3 - origin));
  // The chord along the positive x axis.
  const LongPoint d1 = RotatePointSinCos(p1 - origin, turn, LongPoint());
  const LongPoint d2 = RotatePointSinCos(p2 - origin, turn, LongPoint());
  const LongPoint d3 = RotatePointSinCos(p3 - origin, turn, LongPoint());
  const double x1 = d1.x.Raw(), y1 = d1.y.Raw(), x2 = d2.x.Raw(), y2 = d2.y.Raw();
  const double x3 = d3.x.Raw(), y3 = d3.y.Raw();

  const bool sameSide = (y1 < 0) == (y2 < 0);
  const bool simple = sameSide ? x1 <= x2 : (0 <= x1 && x1 <= x3 && 0 <= x2 && x2 <= x3);
  if (simple || depth >= kMaxAreaDepth || IsTiny(d1, d2, d3)) {
    // The integral of y dx along the curve, from its polynomial form.
    const auto t = [](double v) { return std::trunc(v / 65536.0 * 3.0 * 65536.0 + 0.5); };
    const double cx = t(x1), cy = t(y1);
    const double bx = t(x2) - 2.0 * cx, by = t(y2) - 2.0 * cy;
    const double ax = x3 + cx - t(x2), ay = y3 + cy - t(y2);
    const double toUnits = 1.0 / 65536.0 * ratio.denominator / ratio.numerator;
    const double X3 = 3.0 * ax * toUnits, Y3 = ay * toUnits;
    const double X2 = 2.0 * bx * toUnits, Y2 = by * toUnits;
    const double X1 = cx * toUnits, Y1 = cy * toUnits;
    return X3 * Y3 / 6.0 + (X3 * Y2 + X2 * Y3) / 5.0 + (X3 * Y1 + X2 * Y2 + X1 * Y3) / 4.0 +
           (X2 * Y1 + X1 * Y2) / 3.0 + X1 * Y1 / 2.0;
  }
  const LongPoint turned[4] = {LongPoint(), d1, d2, d3};
  LongPoint left[4], right[4];
  SplitBezier(turned, left, right);
  const double triangle = 0.5 * FixedToUnits(ratio, d3.x) * FixedToUnits(ratio, left[3].y);
  return SegmentArea(ratio, left[0], left[1], left[2], left[3], depth + 1) + triangle +
         SegmentArea(ratio, right[0], right[1], right[2], right[3], depth + 1);
}

// The smoothed polygon's curve: on-curve points Q from the smoothed vertices (an open outline
// keeps its ends), tangent controls chained from one vertex to the next.
std::vector<BezierSegment> SmoothedCurve(bool closed, const LongPoint* p, int n) {
  const auto wrap = [n](int i) { return ((i % n) + n) % n; };
  std::vector<LongPoint> q(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    q[static_cast<std::size_t>(i)] = closed || (i > 0 && i < n - 1)
                                         ? CKVPolygonShape::SplineVertexPoint(p[i], p[wrap(i - 1)], p[wrap(i + 1)])
                                         : p[i];
  }
  const auto Q = [&](int i) { return q[static_cast<std::size_t>(wrap(i))]; };
  // in[k] and out[k]: the controls of the k-th vertex along the chain (k may pass n).
  const int last = closed ? n + 1 : n - 2;
  std::vector<LongPoint> in(static_cast<std::size_t>(last + 1)), out(static_cast<std::size_t>(last + 1));
  SmoothVertex(Q(0), Q(1), Q(2), in[1], out[1]);
  for (int k = 2; k <= last; ++k)
    SmoothVertex(out[static_cast<std::size_t>(k - 1)], Q(k), Q(k + 1), in[static_cast<std::size_t>(k)],
                 out[static_cast<std::size_t>(k)]);

  std::vector<BezierSegment> segments;
  const auto add = [&](const LongPoint& a, const LongPoint& b, const LongPoint& c, const LongPoint& d) {
    segments.push_back(BezierSegment{{a, b, c, d}});
  };
  if (closed) {
    // The outline starts at Q(1) and comes back to it through Q(0).
    for (int k = 2; k <= n + 1; ++k)
      add(Q(k - 1), out[static_cast<std::size_t>(k - 1)], in[static_cast<std::size_t>(k)], Q(k));
    return segments;
  }
  add(Q(0), Q(0), in[1], Q(1));
  for (int k = 2; k <= n - 2; ++k)
    add(Q(k - 1), out[static_cast<std::size_t>(k - 1)], in[static_cast<std::size_t>(k)], Q(k));
  add(Q(n - 2), out[static_cast<std::size_t>(n - 2)], Q(n - 1), Q(n - 1));
  return segments;
}

// The spline polygon's curve: through the edge midpoints, each segment around one vertex.
std::vector<BezierSegment> SplineCurve(bool closed, const LongPoint* p, int n) {
  const auto P = [&](int i) { return p[((i % n) + n) % n]; };
  const auto M = [&](int i) { return CKVPolygonShape::MidPoint(P(i), P(i + 1)); };
  const auto A = [&](int i) { return CKVPolygonShape::SplinePointQuarter(P(i), P(i - 1)); };
  const auto B = [&](int i) { return CKVPolygonShape::SplinePointQuarter(P(i), P(i + 1)); };
  std::vector<BezierSegment> segments;
  if (closed) {
    for (int i = 0; i < n; ++i) segments.push_back(BezierSegment{{M(i - 1), A(i), B(i), M(i)}});
    return segments;
  }
  for (int j = 0; j <= n - 3; ++j) {
    const bool first = j == 0, final = j == n - 3;
    segments.push_back(BezierSegment{{first ? P(0) : M(j), first ? B(0) : A(j + 1), final ? A(n - 1) : B(j + 1),
                                      final ? P(n - 1) : M(j + 1)}});
  }
  return segments;
}

}  // namespace

LongPoint CKVPolygonShape::MidPoint(const LongPoint& a, const LongPoint& b) { return a + ((b - a) >> 1); }

LongPoint CKVPolygonShape::SplinePointQuarter(const LongPoint& a, const LongPoint& b) {
  return Weighted(a, kThreeQuarters) + Weighted(b, kQuarter);
}

LongPoint CKVPolygonShape::SplineVertexPoint(const LongPoint& c, const LongPoint& a, const LongPoint& b) {
  return Weighted(c, kThreeQuarters) + Weighted(a, kEighth) + Weighted(b, kEighth);
}

double CKVPolygonShape::BezierSegmentArea(const LongRatio& ratio, const LongPoint& p0, const LongPoint& p1,
                                          const LongPoint& p2, const LongPoint& p3) {
  return SegmentArea(ratio, p0, p1, p2, p3, 0);
}

std::vector<BezierSegment> CKVPolygonShape::CurveSegments(LONG kind, bool closed, const LongPoint* vertices,
                                                         int count) {
  if (!vertices || count < 3) return {};
  if (kind == kindSmoothed) return SmoothedCurve(closed, vertices, count);
  if (kind == kindSpline) return SplineCurve(closed, vertices, count);
  return {};
}

std::vector<BezierSegment> CKVPolygonShape::CurveSegments() const {
  return CurveSegments(m_nKind, m_bClosed, m_vertices.GetData(), Count());
}

double CKVPolygonShape::CurveArea(const LongRatio& scale, const std::vector<BezierSegment>& segments, bool closed) {
  if (segments.empty()) return 0.0;
  double sum = 0.0;
  for (const BezierSegment& s : segments)
    sum += ChordAreaTerm(scale, s.p[0], s.p[3]) + BezierSegmentArea(scale, s.p[0], s.p[1], s.p[2], s.p[3]);
  if (!closed) sum += ChordAreaTerm(scale, segments.back().p[3], segments.front().p[0]);
  return std::abs(sum);
}
