#pragma once
// Free functions on Fixed points, lines and rectangles: lengths, coincidence, line
// intersection, perpendicular feet, parallel offsets, the circle through three points, vertex
// smoothing, Bezier halving, the 45-degree drag constraint, line clipping and the arc step.
// Their tolerances and roundings are fixed numbers that stored drawings and snapping rely on.

#include <cmath>
#include <cstdint>

#include "geometry/Angles.h"
#include "geometry/Fixed.h"

// Coordinates computed by the line functions must lie in this range (raw units).
inline constexpr double kLineCoordinateLimit = 2147483647.0;
// Centres and radii of circles through three points stay within 6000 units.
inline constexpr double kCircleLimit = 6000.0 * 65536.0;
// Points this close in both coordinates (raw units) are one point.
inline constexpr std::int32_t kCoincidenceTolerance = 400;
// Bezier control points of a smoothed vertex lie this fraction of the way to the neighbours.
inline constexpr double kSmoothingFactor = 0.39;

inline double VectorLengthSquared(const LongPoint& v) {
  const double x = v.x.Raw(), y = v.y.Raw();
  return x * x + y * y;
}

// Unrounded length in raw units.
inline double VectorLengthD(const LongPoint& v) { return std::sqrt(VectorLengthSquared(v)); }

inline Fixed VectorLength(const LongPoint& v) { return Fixed::FromRawDoubleTrunc(VectorLengthD(v) + 0.5); }

inline bool PointsCoincide(const LongPoint& a, const LongPoint& b) {
  // 64-bit differences: far-apart points must not wrap into coincidence.
  const std::int64_t dx = std::int64_t(a.x.Raw()) - b.x.Raw();
  const std::int64_t dy = std::int64_t(a.y.Raw()) - b.y.Raw();
  return dx <= kCoincidenceTolerance && dx >= -kCoincidenceTolerance && dy <= kCoincidenceTolerance &&
         dy >= -kCoincidenceTolerance;
}

// Signs ignored; 1 whenever the first argument is 0 (both zero included).
int GreatestCommonDivisor(int u, int v);

// Angle step for flattening an arc of the given radius in pixels: finer as the arc grows.
Fixed ArcStepAngle(float radius);

// Intersection of the infinite lines a1-a2 and b1-b2 in raw units; false when parallel.
bool IntersectLinesD(const LongPoint& a1, const LongPoint& a2, const LongPoint& b1, const LongPoint& b2, double& x,
                     double& y);

// The same, truncated; false with out = a2 when parallel or out of range.
bool IntersectLines(const LongPoint& a1, const LongPoint& a2, const LongPoint& b1, const LongPoint& b2,
                    LongPoint& out);

// Foot of the perpendicular from p onto the line a-b; false (foot untouched) when out of range.
bool PerpendicularFoot(const LongPoint& p, const LongPoint& a, const LongPoint& b, LongPoint& foot);

// Parallel copies of the segment a-b at the given distance (for a segment pointing right the
// offset points down the screen). Mode 0: a1-b1 on the offset side; 1: a1-b1 half the distance
// to that side and a2-b2 half to the other; 2: a1-b1 on the other side. In modes 0 and 2, a2-b2
// are copies of a-b. False when a coordinate had to be clamped to the 32-bit range.
bool OffsetLine(const LongPoint& a, const LongPoint& b, Fixed distance, int mode, LongPoint& a1, LongPoint& b1,
                LongPoint& a2, LongPoint& b2);

// Circle through three points; false when two coincide exactly, they are collinear, or the
// centre or radius lies beyond 6000 units (the centre is already written when only the radius
// is too large). The first chord's bisector is cached between calls (the drag of a three-point
// arc keeps p1 and p2 fixed).
bool CircleThroughPoints(LongPoint& centre, Fixed& radius, const LongPoint& p1, const LongPoint& p2,
                         const LongPoint& p3);
void ResetCircleThroughPointsCache();

// The two Bezier control points that make a polygon vertex smooth: control1 toward the
// previous vertex, control2 toward the next.
void SmoothVertex(const LongPoint& previous, const LongPoint& vertex, const LongPoint& next, LongPoint& control1,
                  LongPoint& control2);

// Halves a cubic Bezier of four points into left[4] and right[4]; halvings floor, as the
// stored curves were computed. The outputs may alias the input.
void SplitBezier(const LongPoint* points, LongPoint* left, LongPoint* right);

// Moves the point so that the segment from the anchor is horizontal, vertical or diagonal.
void ConstrainTo45(LongPoint& point, const LongPoint& anchor);

// Replaces a and b by the points where the infinite line a-b meets the border of the rectangle;
// false (a and b untouched) when it misses the rectangle grown by one unit. The second form is
// the same on device pixels.
bool ClipLineToRect(LongPoint& a, LongPoint& b, const LongRect& rect);
bool ClipLineToRect(POINT& a, POINT& b, const RECT& rect);

// Intersection where a rectangle of zero width but some height (or the reverse) still counts.
// An empty input yields the other rectangle and false; otherwise true when the overlap exists.
bool IntersectLongRects(const LongRect& a, const LongRect& b, LongRect& out);
