#include <gtest/gtest.h>

#include <vector>

#include "GeometryPrinters.h"
#include "geometry/HitTest.h"

namespace {

TEST(HitTest, MapPointBetweenRectsTruncates) {
  POINT p{5, 5};
  MapPointBetweenRects(p, RECT{0, 0, 10, 10}, RECT{0, 0, 1000, 1000});
  EXPECT_EQ(p.x, 500);
  EXPECT_EQ(p.y, 500);
  p = POINT{-1, 2};
  MapPointBetweenRects(p, RECT{0, 0, 3, 3}, RECT{10, 10, 20, 40});
  EXPECT_EQ(p.x, 10 - 3);  // -10 / 3 toward zero
  EXPECT_EQ(p.y, 10 + 20);
  p = POINT{7, 7};
  MapPointBetweenRects(p, RECT{4, 4, 4, 4}, RECT{1, 2, 3, 4});  // empty source: no division by zero
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 2);
}

struct SegmentCase {
  int x, y;
  bool hit;
};

TEST(HitTest, ThinSegmentsHaveTwoPixelsOfAllowance) {
  const SegmentCase horizontal[] = {
      {5, 2, true},  {5, 4, false}, {5, -2, true},  {5, -3, true},  {5, 3, false},  // bottom edge exclusive
      {-3, 0, true}, {12, 0, true}, {13, 0, false}, {-4, 0, false},
  };
  for (const auto& c : horizontal) EXPECT_EQ(HitLineSegment(c.x, c.y, 0, 0, 10, 0, 1, 1), c.hit) << c.x << "," << c.y;

  const SegmentCase diagonal[] = {{5, 5, true}, {5, 7, true}, {2, 10, false}, {10, 10, true}, {0, 6, false}};
  for (const auto& c : diagonal) EXPECT_EQ(HitLineSegment(c.x, c.y, 0, 0, 10, 10, 1, 1), c.hit) << c.x << "," << c.y;

  const SegmentCase anti[] = {{5, 5, true}, {0, 0, false}, {10, 10, false}, {1, 9, true}};
  for (const auto& c : anti) {
    EXPECT_EQ(HitLineSegment(c.x, c.y, 0, 10, 10, 0, 1, 1), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(HitLineSegment(c.x, c.y, 10, 0, 0, 10, 1, 1), c.hit) << c.x << "," << c.y;
  }
}

TEST(HitTest, WidePensMoveTheSegmentByBorderPosition) {
  struct Case {
    int border, y;
    bool hit;
  };
  // A 10-pixel pen on the top edge of a clockwise outline, (0,10) to (100,10).
  const Case cases[] = {
      {1, 15, true}, {1, 16, false}, {1, 4, true},   {1, 3, false},   // centred: 10 +- 6
      {2, -1, true}, {2, 10, true},  {2, 11, false}, {2, -2, false},  // outside: moved up by 5
      {0, 20, true}, {0, 21, false}, {0, 9, true},   {0, 8, false},   // inside: moved down by 5
  };
  for (const auto& c : cases)
    EXPECT_EQ(HitLineSegment(50, c.y, 0, 10, 100, 10, 10, c.border), c.hit) << c.border << " " << c.y;
  // The right edge, drawn downward: outside is to the right.
  EXPECT_TRUE(HitLineSegment(110, 50, 100, 0, 100, 100, 10, 2));
  EXPECT_FALSE(HitLineSegment(110, 50, 100, 0, 100, 100, 10, 0));
}

TEST(HitTest, Circles) {
  const POINT c{100, 100};
  struct Case {
    int distance, width, border;
    bool filled, hit;
  };
  const Case cases[] = {
      {10, 1, 1, false, true},  {13, 1, 1, false, false}, {12, 1, 1, false, true}, {8, 1, 1, false, true},
      {7, 1, 1, false, false},  {0, 1, 1, false, false},  {0, 1, 1, true, true},   {11, 1, 1, true, true},
      {12, 1, 1, true, false},  {4, 6, 0, false, true},   {3, 6, 0, false, false}, {12, 6, 0, false, true},
      {13, 6, 0, false, false}, {8, 6, 2, false, true},   {7, 6, 2, false, false}, {16, 6, 2, false, true},
      {17, 6, 2, false, false},
  };
  for (const auto& k : cases)
    EXPECT_EQ(HitCircle(c.x + k.distance, c.y, c, 10, k.width, k.border, k.filled), k.hit)
        << k.distance << " w" << k.width << " b" << k.border << " f" << k.filled;
  // Allowances never fall below 2 pixels, even for a tiny circle.
  EXPECT_TRUE(HitCircle(100, 100, c, 1, 1, 1, false));
}

TEST(HitTest, Ellipses) {
  const POINT c{0, 0};
  // Both radii 0: the centre grown by one pixel on each side.
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy)
      EXPECT_EQ(HitEllipse(dx, dy, c, 0, 0, Fixed(), 1, 1, false), dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)
          << dx << "," << dy;

  struct Case {
    int x, y;
    bool hit;
  };
  // Along the long axis distances shrink with the squash onto the circle: 5 pixels out still hits.
  const Case flat[] = {{20, 0, true}, {0, 10, true}, {-18, 0, true}, {15, 0, false},
                       {0, 0, false}, {25, 0, true}, {26, 0, false}};
  for (const auto& k : flat)
    EXPECT_EQ(HitEllipse(k.x, k.y, c, 20, 10, Fixed(), 1, 1, false), k.hit) << k.x << "," << k.y;
  EXPECT_TRUE(HitEllipse(5, 2, c, 20, 10, Fixed(), 1, 1, true));  // filled: the area counts

  // Turned by 90 degrees the long axis stands upright.
  const Case upright[] = {{0, -20, true}, {0, 20, true}, {10, 0, true}, {20, 0, false}};
  for (const auto& k : upright)
    EXPECT_EQ(HitEllipse(k.x, k.y, c, 20, 10, kAngle90, 1, 1, false), k.hit) << k.x << "," << k.y;

  // A circle passed as an ellipse answers as the circle does.
  for (int d = 5; d <= 15; ++d)
    EXPECT_EQ(HitEllipse(d, 0, c, 10, 10, Fixed(), 3, 1, false), HitCircle(d, 0, c, 10, 3, 1, false)) << d;
}

bool Inside(const std::vector<LongPoint>& poly, const LongPoint& p) {
  PointInPolygonStep(1, p, poly[0], poly[1]);
  for (size_t i = 1; i + 2 < poly.size(); ++i) PointInPolygonStep(2, p, poly[i], poly[i + 1]);
  return PointInPolygonStep(4, p, poly[poly.size() - 2], poly[poly.size() - 1]);
}

TEST(HitTest, PointInPolygonStep) {
  const std::vector<LongPoint> square = {LongPoint(0, 0), LongPoint(10, 0), LongPoint(10, 10), LongPoint(0, 10)};
  const std::vector<LongPoint> diamond = {LongPoint(0, -10), LongPoint(10, 0), LongPoint(0, 10), LongPoint(-10, 0)};
  // A U shape: the notch between x 3 and 7 reaches down to y 6.
  const std::vector<LongPoint> u = {LongPoint(0, 0), LongPoint(3, 0),  LongPoint(3, 6),   LongPoint(7, 6),
                                    LongPoint(7, 0), LongPoint(10, 0), LongPoint(10, 10), LongPoint(0, 10)};
  struct Case {
    const std::vector<LongPoint>* poly;
    LongPoint p;
    bool inside;
  };
  const Case cases[] = {
      {&square, LongPoint(5, 5), true},    {&square, LongPoint(15, 5), false},   {&square, LongPoint(-5, 5), false},
      {&square, LongPoint(5, 15), false},  {&diamond, LongPoint(0, 0), true},  // scan line through two vertices
      {&diamond, LongPoint(20, 0), false}, {&diamond, LongPoint(-20, 0), false}, {&diamond, LongPoint(8, 8), false},
      {&u, LongPoint(5, 3), false},        {&u, LongPoint(1, 3), true},          {&u, LongPoint(9, 3), true},
      {&u, LongPoint(5, 8), true},         {&u, LongPoint(5, 6), true},  // along the notch's floor
      {&u, LongPoint(11, 6), false},
  };
  for (const auto& c : cases) EXPECT_EQ(Inside(*c.poly, c.p), c.inside) << c.p.x.ToDouble() << "," << c.p.y.ToDouble();

  // A start call discards what a previous, unfinished polygon left behind.
  PointInPolygonStep(1, LongPoint(50, 50), square[0], square[1]);
  PointInPolygonStep(2, LongPoint(50, 50), square[1], square[2]);
  EXPECT_TRUE(Inside(square, LongPoint(5, 5)));
  ResetPointInPolygonStep();
  EXPECT_FALSE(PointInPolygonStep(4, LongPoint(), LongPoint(), LongPoint()));
}

}  // namespace
