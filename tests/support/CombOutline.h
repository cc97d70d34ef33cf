#pragma once
// A comb: teeth 5 wide and 50 high, 10 apart, from x0 rightwards, standing on a back 10 high
// (y grows downwards: the teeth's tips at y 0, the back from y 50 to 60). Its many edges
// meet another comb's, or a bar's, end to end and side by side.

#include <vector>

#include "geometry/Fixed.h"

inline std::vector<LongPoint> CombPoints(int teeth, int x0) {
  std::vector<LongPoint> points{LongPoint(x0, 60)};
  for (int i = 0; i < teeth; ++i) {
    const int left = x0 + 10 * i;
    points.push_back(LongPoint(left, 0));
    points.push_back(LongPoint(left + 5, 0));
    points.push_back(LongPoint(left + 5, i + 1 < teeth ? 50 : 60));
    if (i + 1 < teeth) points.push_back(LongPoint(left + 10, 50));
  }
  return points;
}
