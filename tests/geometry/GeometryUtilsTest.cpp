#include <gtest/gtest.h>

#include "RawValues.h"
#include "GeometryPrinters.h"

#include <climits>
#include <cstdint>

#include "geometry/GeometryUtils.h"

namespace {

LongPoint U(int x, int y) { return LongPoint(x, y); }  // whole units
LongRect R(int l, int t, int r, int b) { return LongRect::FromRaw(l, t, r, b); }

TEST(GeometryUtils, LengthsAndCoincidence) {
  EXPECT_EQ(VectorLength(U(3, 4)), Fixed(5));
  EXPECT_EQ(VectorLength(P(1, 1)).Raw(), 1);  // 1.414 rounds down
  EXPECT_EQ(VectorLength(P(1, 2)).Raw(), 2);  // 2.236
  EXPECT_DOUBLE_EQ(VectorLengthD(P(3, 4)), 5.0);
  EXPECT_DOUBLE_EQ(VectorLengthSquared(P(3, 4)), 25.0);

  EXPECT_TRUE(PointsCoincide(P(0, 0), P(400, -400)));
  EXPECT_FALSE(PointsCoincide(P(0, 0), P(401, 0)));
  EXPECT_FALSE(PointsCoincide(P(0, 0), P(0, -401)));
  EXPECT_FALSE(PointsCoincide(P(INT32_MAX, 0), P(INT32_MIN, 0)));  // must not wrap
}

TEST(GeometryUtils, GreatestCommonDivisor) {
  struct Case {
    int u, v, gcd;
  };
  const Case cases[] = {{12, -18, 6}, {0, 5, 1}, {7, 0, 7}, {0, 0, 1}, {-8, 12, 4},
                        {17, 5, 1},   {48, 36, 12}, {65536, 72, 8}, {INT_MIN, 6, 2}};
  for (const auto& c : cases) EXPECT_EQ(GreatestCommonDivisor(c.u, c.v), c.gcd) << c.u << ", " << c.v;
}

TEST(GeometryUtils, ArcStepAngleHalvesAsTheRadiusGrows) {
  struct Case {
    float radius;
    std::int32_t raw;
  };
  const Case cases[] = {{0.0f, 0x5A0000},  {1.0f, 0x5A0000},   {1.5f, 0x2D0000},  {13.0f, 0x168000},
                        {52.0f, 0xB4000},  {52.5f, 0x5A000},   {830.0f, 0x2D000}, {3320.0f, 0x16800},
                        {3320.5f, 0xB400}, {100000.0f, 0xB400}};
  for (const auto& c : cases) EXPECT_EQ(ArcStepAngle(c.radius).Raw(), c.raw) << c.radius;
}

TEST(GeometryUtils, IntersectLines) {
  LongPoint out;
  EXPECT_TRUE(IntersectLines(U(0, 0), U(10, 10), U(0, 10), U(10, 0), out));
  EXPECT_EQ(out, U(5, 5));
  EXPECT_TRUE(IntersectLines(U(3, 0), U(3, 10), U(0, 0), U(10, 5), out));  // first vertical
  EXPECT_EQ(out, P(3 * 65536, 98304));
  EXPECT_TRUE(IntersectLines(U(0, 0), U(10, 5), U(4, -3), U(4, 7), out));  // second vertical
  EXPECT_EQ(out, U(4, 2));

  // Parallel, both vertical, and too far away: false with the first line's second point.
  EXPECT_FALSE(IntersectLines(U(0, 0), U(10, 10), U(0, 1), U(10, 11), out));
  EXPECT_EQ(out, U(10, 10));
  EXPECT_FALSE(IntersectLines(U(1, 0), U(1, 9), U(2, 0), U(2, 9), out));
  EXPECT_EQ(out, U(1, 9));
  EXPECT_FALSE(IntersectLines(P(0, 0), P(1 << 30, 1), P(0, 2), P(1 << 30, 2), out));
  EXPECT_EQ(out, P(1 << 30, 1));
  // A vertical line and a line of slope exactly 12345 count as parallel.
  EXPECT_FALSE(IntersectLines(P(0, 0), P(0, 10), P(0, 0), P(1, 12345), out));

  double x = 0, y = 0;
  EXPECT_TRUE(IntersectLinesD(P(0, 0), P(2, 1), P(0, 1), P(1, 0), x, y));
  EXPECT_DOUBLE_EQ(x, 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(y, 1.0 / 3.0);
}

TEST(GeometryUtils, PerpendicularFoot) {
  LongPoint foot;
  EXPECT_TRUE(PerpendicularFoot(U(0, 10), U(0, 0), U(10, 10), foot));
  EXPECT_EQ(foot, U(5, 5));
  EXPECT_TRUE(PerpendicularFoot(U(7, 3), U(2, 0), U(2, 9), foot));
  EXPECT_EQ(foot, U(2, 3));
  EXPECT_TRUE(PerpendicularFoot(U(7, 3), U(0, 5), U(9, 5), foot));
  EXPECT_EQ(foot, U(7, 5));
  foot = U(1, 1);  // the foot would lie at x = INT32_MAX + 5
  EXPECT_FALSE(PerpendicularFoot(P(INT32_MAX, INT32_MAX), P(10, 0), P(11, 1), foot));
  EXPECT_EQ(foot, U(1, 1));
}

TEST(GeometryUtils, OffsetLineModes) {
  LongPoint a1, b1, a2, b2;
  EXPECT_TRUE(OffsetLine(U(0, 0), U(10, 0), Fixed(2), 0, a1, b1, a2, b2));
  EXPECT_EQ(a1, U(0, 2));
  EXPECT_EQ(b1, U(10, 2));
  EXPECT_EQ(a2, U(0, 0));
  EXPECT_EQ(b2, U(10, 0));

  EXPECT_TRUE(OffsetLine(U(0, 0), U(10, 0), Fixed(2), 1, a1, b1, a2, b2));
  EXPECT_EQ(a1, U(0, 1));
  EXPECT_EQ(b1, U(10, 1));
  EXPECT_EQ(a2, U(0, -1));
  EXPECT_EQ(b2, U(10, -1));

  EXPECT_TRUE(OffsetLine(U(0, 0), U(10, 0), Fixed(2), 2, a1, b1, a2, b2));
  EXPECT_EQ(a1, U(0, -2));
  EXPECT_EQ(b1, U(10, -2));

  struct Case {
    LongPoint a, b, a1;
  };
  const Case sides[] = {
      {U(10, 0), U(0, 0), U(10, -2)},  // pointing left: offset up
      {U(0, 0), U(0, 10), U(-2, 0)},   // pointing down: offset left
      {U(0, 10), U(0, 0), U(2, 10)},   // pointing up: offset right
      // Up and to the right at 45 degrees: the offset turns down and right.
      {U(0, 0), U(10, -10), P(92681, 92681)},
  };
  for (const auto& c : sides) {
    EXPECT_TRUE(OffsetLine(c.a, c.b, Fixed(2), 0, a1, b1, a2, b2));
    EXPECT_EQ(a1, c.a1) << a1.x.Raw() << "," << a1.y.Raw();
  }

  // Clamped at the end of the range: reported, and the coordinate pinned.
  EXPECT_FALSE(OffsetLine(P(0, INT32_MAX - 10), P(100, INT32_MAX - 10), Fixed(2), 0, a1, b1, a2, b2));
  EXPECT_EQ(a1, P(0, INT32_MAX));
}

TEST(GeometryUtils, CircleThroughPoints) {
  ResetCircleThroughPointsCache();
  LongPoint centre;
  Fixed radius;
  ASSERT_TRUE(CircleThroughPoints(centre, radius, U(0, 0), U(2, 0), U(1, 1)));
  EXPECT_EQ(centre, U(1, 0));
  EXPECT_EQ(radius, Fixed(1));

  // Neither chord horizontal; then the second chord horizontal.
  ASSERT_TRUE(CircleThroughPoints(centre, radius, U(0, 5), U(5, 0), U(10, 5)));
  EXPECT_EQ(centre, U(5, 5));
  EXPECT_EQ(radius, Fixed(5));
  ASSERT_TRUE(CircleThroughPoints(centre, radius, U(5, 0), U(0, 5), U(10, 5)));
  EXPECT_EQ(centre, U(5, 5));

  const LongPoint before = centre;
  EXPECT_FALSE(CircleThroughPoints(centre, radius, U(0, 0), U(1, 1), U(3, 3)));  // collinear
  EXPECT_FALSE(CircleThroughPoints(centre, radius, U(0, 0), U(0, 4), U(0, 9)));  // collinear, vertical bisectors
  EXPECT_FALSE(CircleThroughPoints(centre, radius, U(0, 0), U(2, 0), U(0, 0)));  // coincident
  // Nearly collinear: the centre lies beyond 6000 units.
  EXPECT_FALSE(CircleThroughPoints(centre, radius, U(0, 0), U(2, 0), P(65536, 3)));
  EXPECT_EQ(centre, before);
}

TEST(GeometryUtils, CircleThroughPointsCacheFollowsTheFirstChord) {
  // A drag keeps p1 and p2; when either moves the cached bisector must not be reused.
  const LongPoint p3s[] = {U(1, 1), U(3, 2), U(-1, 4)};
  const LongPoint chords[][2] = {{U(0, 0), U(2, 0)}, {U(0, 0), U(2, 2)}, {U(1, 0), U(2, 2)}};
  for (const auto& chord : chords) {
    for (const auto& p3 : p3s) {
      LongPoint cachedCentre, freshCentre;
      Fixed cachedRadius, freshRadius;
      const bool cached = CircleThroughPoints(cachedCentre, cachedRadius, chord[0], chord[1], p3);
      ResetCircleThroughPointsCache();
      const bool fresh = CircleThroughPoints(freshCentre, freshRadius, chord[0], chord[1], p3);
      ASSERT_EQ(cached, fresh);
      if (fresh) {
        EXPECT_EQ(cachedCentre, freshCentre);
        EXPECT_EQ(cachedRadius, freshRadius);
      }
    }
  }
}

TEST(GeometryUtils, SmoothVertex) {
  LongPoint c1, c2;
  // On a straight run the controls lie on the line, 0.39 of the way to each neighbour.
  SmoothVertex(U(0, 0), U(10, 0), U(20, 0), c1, c2);
  EXPECT_EQ(c1, P(655360 - 255590, 0));
  EXPECT_EQ(c2, P(655360 + 255590, 0));

  // A right-angle corner: the tangent is perpendicular to the bisector.
  SmoothVertex(U(0, 0), U(10, 0), U(10, 10), c1, c2);
  EXPECT_EQ(c1, P(655360 - 180729, -180729));
  EXPECT_EQ(c2, P(655360 + 180729, 180729));

  // Both neighbours in the same direction: the tangent stands across them and the controls
  // change places (7.8 units below, 3.9 above).
  SmoothVertex(U(20, 0), U(0, 0), U(10, 0), c1, c2);
  EXPECT_EQ(c1, P(0, -255590));
  EXPECT_EQ(c2, P(0, 511181));

  // A vertex on its predecessor: the zero vector's angle 0 equals the next one's, so the
  // controls change places here too.
  SmoothVertex(U(0, 0), U(0, 0), U(10, 0), c1, c2);
  EXPECT_EQ(c1, P(255590, 0));
  EXPECT_EQ(c2, U(0, 0));
}

TEST(GeometryUtils, SplitBezierHalvesWithFlooring) {
  const LongPoint in[4] = {P(0, 0), P(4, 1), P(8, 2), P(12, 3)};
  LongPoint left[4], right[4];
  SplitBezier(in, left, right);
  const int lx[] = {0, 2, 4, 6}, rx[] = {6, 8, 10, 12};
  const int ly[] = {0, 0, 0, 0}, ry[] = {0, 1, 2, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(left[i], P(lx[i], ly[i])) << i;
    EXPECT_EQ(right[i], P(rx[i], ry[i])) << i;
  }

  LongPoint same[4] = {P(-4, INT32_MAX), P(-3, INT32_MAX), P(-2, INT32_MAX), P(-1, INT32_MAX)};
  LongPoint other[4];
  SplitBezier(same, same, other);  // in place, and near the end of the range without wrapping
  EXPECT_EQ(same[3], P(-4, INT32_MAX - 1));
  EXPECT_EQ(other[0], P(-4, INT32_MAX - 1));
  EXPECT_EQ(other[3], P(-1, INT32_MAX));
}

TEST(GeometryUtils, ConstrainTo45) {
  const LongPoint a = P(1000, 2000);
  struct Case {
    int dx, dy, ex, ey;
  };
  const Case cases[] = {
      {100, 3, 100, 0},    {100, 90, 100, 100},  {1, -100, 0, -100},   {100, -90, 100, -100},
      {-100, -90, -100, -100}, {-100, 95, -100, 100}, {-100, 10, -100, 0}, {3, 100, 0, 100},
  };
  for (const auto& c : cases) {
    LongPoint p = a + P(c.dx, c.dy);
    ConstrainTo45(p, a);
    EXPECT_EQ(p, a + P(c.ex, c.ey)) << c.dx << "," << c.dy;
  }
}

TEST(GeometryUtils, ClipLineToRect) {
  const LongRect box = R(0, 0, 100, 100);
  struct Case {
    LongPoint a, b;
    bool hit;
    LongPoint ea, eb;
  };
  const Case cases[] = {
      {P(20, 50), P(30, 50), true, P(0, 50), P(100, 50)},
      {P(30, 20), P(30, 40), true, P(30, 0), P(30, 100)},
      {P(100, 5), P(100, 6), true, P(100, 0), P(100, 100)},  // on the border
      {P(101, 5), P(101, 6), false, P(101, 5), P(101, 6)},
      {P(5, -1), P(6, -1), false, P(5, -1), P(6, -1)},
      {P(1, 1), P(2, 2), true, P(0, 0), P(100, 100)},
      {P(0, 10), P(2, 11), true, P(0, 10), P(100, 60)},
      {P(40, 0), P(41, 5), true, P(40, 0), P(60, 100)},  // through top and bottom
      {P(0, 0), P(1, 2), true, P(0, 0), P(50, 100)},     // the corner found on the left and the top counts once
      {P(0, 0), P(-1, 1), false, P(0, 0), P(-1, 1)},      // touches one corner only
      {P(-10, 200), P(-9, 202), false, P(-10, 200), P(-9, 202)},
  };
  for (const auto& c : cases) {
    LongPoint a = c.a, b = c.b;
    EXPECT_EQ(ClipLineToRect(a, b, box), c.hit) << c.a.x.Raw() << "," << c.a.y.Raw();
    EXPECT_EQ(a, c.ea);
    EXPECT_EQ(b, c.eb);

    POINT pa{c.a.x.Raw(), c.a.y.Raw()}, pb{c.b.x.Raw(), c.b.y.Raw()};
    EXPECT_EQ(ClipLineToRect(pa, pb, RECT{0, 0, 100, 100}), c.hit);
    EXPECT_EQ(pa.x, c.ea.x.Raw());
    EXPECT_EQ(pb.y, c.eb.y.Raw());
  }
}

TEST(GeometryUtils, IntersectLongRects) {
  LongRect out;
  EXPECT_TRUE(IntersectLongRects(R(5, 0, 5, 10), R(0, 0, 10, 10), out));
  EXPECT_EQ(out, R(5, 0, 5, 10));
  EXPECT_TRUE(IntersectLongRects(R(0, 0, 10, 10), R(10, 10, 20, 20), out));  // touching corner
  EXPECT_EQ(out, R(10, 10, 10, 10));
  EXPECT_FALSE(IntersectLongRects(R(5, 5, 5, 5), R(0, 0, 10, 10), out));  // a point is empty
  EXPECT_EQ(out, R(0, 0, 10, 10));
  EXPECT_FALSE(IntersectLongRects(R(0, 0, 10, 10), R(3, 3, 3, 3), out));
  EXPECT_EQ(out, R(0, 0, 10, 10));
  EXPECT_FALSE(IntersectLongRects(R(0, 0, 10, 10), R(11, 0, 20, 10), out));
}

}  // namespace
