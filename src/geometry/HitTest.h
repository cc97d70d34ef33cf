#pragma once
// Pixel hit tests of segments, circles and ellipses, and the edge-by-edge point-in-polygon test.
// A click hits an outline when it falls within the pen's width plus an allowance of at least
// 2 pixels, placed inside, on or outside the outline by the pen's border position
// (0 inside, 1 centred, 2 outside).

#include <cstdint>

#include "geometry/Angles.h"
#include "geometry/Fixed.h"

namespace hittest_detail {

// One coordinate mapped between two spans; a source span of zero length maps to the target's start.
constexpr std::int32_t MapCoordinate(std::int64_t v, std::int64_t fromStart, std::int64_t fromEnd,
                                     std::int64_t toStart, std::int64_t toEnd) {
  const std::int64_t span = fromEnd - fromStart;
  if (span == 0) return static_cast<std::int32_t>(toStart);
  return static_cast<std::int32_t>((v - fromStart) * (toEnd - toStart) / span + toStart);
}

struct PolygonStepState {
  LongPoint point;
  LongPoint firstA;
  LongPoint firstB;
  LongPoint previous;
  int count = 0;
  bool rightCrossing = false;
};
// Lives from a start call to the matching answer call; polygons must not interleave.
inline PolygonStepState g_polygonStep;

inline void PolygonEdge(PolygonStepState& s, const LongPoint& a, const LongPoint& b) {
  if (a == b) return;
  const std::int32_t py = s.point.y.Raw(), ay = a.y.Raw(), by = b.y.Raw();
  const std::int32_t ax = a.x.Raw();
  if ((py >= ay && py <= by) || (py >= by && py <= ay)) {
    std::int32_t x = ax;
    if (a.x != b.x && ay != by) {
      const double m = (double(by) - ay) / (double(b.x.Raw()) - ax);
      x = TruncateDouble((py - (ay - m * ax)) / m);
    }
    // Through vertex a: counted once for a vertex the outline passes, twice for a turning point.
    const std::int32_t prevY = s.previous.y.Raw();
    const bool atVertex = x == ax && py == ay && ((ay >= prevY && ay <= by) || (ay >= by && ay <= prevY));
    const bool skipped = atVertex && ((ay != by && ay != prevY) || (ay == by && ay < prevY));
    if (!skipped) {
      if (s.point.x.Raw() < x) {
        if (!s.rightCrossing) {
          ++s.count;
          s.rightCrossing = true;
        }
      } else {
        s.count += (atVertex && ay == prevY && by <= ay) ? 2 : 1;
      }
    }
  }
  s.previous = a;
}

}  // namespace hittest_detail

// Maps a device point from one rectangle onto another (truncating division).
inline void MapPointBetweenRects(POINT& p, const RECT& from, const RECT& to) {
  p.x = hittest_detail::MapCoordinate(p.x, from.left, from.right, to.left, to.right);
  p.y = hittest_detail::MapCoordinate(p.y, from.top, from.bottom, to.top, to.bottom);
}

// True when device point (x, y) lies on the segment (x1, y1)-(x2, y2) drawn with the given pen
// width and border position.
inline bool HitLineSegment(int x, int y, int x1, int y1, int x2, int y2, int width, int border) {
  std::int64_t sx1 = x1, sy1 = y1, sx2 = x2, sy2 = y2;
  const std::int64_t c = width >> 1;
  if (c >= 2 && border != 1) {
    // A wide pen drawn inside or outside: move the segment to the middle of the stroke.
    std::int64_t e = c, d = -c;
    if (x1 == x2)
      e = 0;
    else if (border != 0 ? x1 < x2 : x2 < x1)
      e = -c;
    if (y1 == y2)
      d = 0;
    else if (border != 0 ? y2 >= y1 : y1 >= y2)
      d = c;
    sx1 += d;
    sx2 += d;
    sy1 += e;
    sy2 += e;
  }
  const std::int64_t t = c < 3 ? 2 : c;
  const std::int64_t left = (sx1 < sx2 ? sx1 : sx2) - (t + 1), right = (sx1 < sx2 ? sx2 : sx1) + (t + 1);
  const std::int64_t top = (sy1 < sy2 ? sy1 : sy2) - (t + 1), bottom = (sy1 < sy2 ? sy2 : sy1) + (t + 1);
  if (x < left || x >= right || y < top || y >= bottom) return false;
  if (x1 == x2 || y1 == y2) return true;

  // Measured on the box stretched to 1000 x 1000, where the segment is a diagonal.
  using hittest_detail::MapCoordinate;
  const std::int32_t px = MapCoordinate(x, left, right, 0, 1000);
  const std::int32_t py = MapCoordinate(y, top, bottom, 0, 1000);
  const std::int32_t gx = MapCoordinate(left + 2 * t, left, right, 0, 1000);
  const std::int32_t gy = MapCoordinate(top + 2 * t, top, bottom, 0, 1000);
  const std::int32_t h = ((x2 < x1) == (y2 < y1)) ? px - py : px + py - 1000;
  return (gx > gy ? gx : gy) >= (h < 0 ? -h : h);
}

// Device pixels: the outline (or, when filled, the area) of the circle of radius r.
bool HitCircle(int x, int y, POINT centre, int r, int width, int border, bool filled);

// Device pixels: the outline (or area) of an ellipse of radii rx, ry turned by angle about its centre.
bool HitEllipse(int x, int y, POINT centre, int rx, int ry, Fixed angle, int width, int border, bool filled);

// Crossing test of a point against a closed polygon fed edge by edge: mode 1 starts with the
// point and the first edge (answers false), mode 2 adds an edge, mode 4 adds the last edge,
// closes the polygon and answers whether the point is inside. The state is process-wide.
inline bool PointInPolygonStep(int mode, const LongPoint& point, const LongPoint& a, const LongPoint& b) {
  hittest_detail::PolygonStepState& s = hittest_detail::g_polygonStep;
  if (mode == 1) {
    s.point = point;
    s.firstA = a;
    s.firstB = b;
    s.previous = a;
    s.count = 0;
    s.rightCrossing = false;
    return false;
  }
  hittest_detail::PolygonEdge(s, a, b);
  if (mode != 4) return false;
  const LongPoint firstA = s.firstA, firstB = s.firstB;
  hittest_detail::PolygonEdge(s, b, firstA);
  hittest_detail::PolygonEdge(s, firstA, firstB);
  return s.count % 2 == 0 && s.rightCrossing;
}

// Forgets any polygon in progress.
inline void ResetPointInPolygonStep() { hittest_detail::g_polygonStep = hittest_detail::PolygonStepState(); }
