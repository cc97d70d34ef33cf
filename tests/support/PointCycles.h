#pragma once
// A shape's points as a list, and outlines compared as cycles of points.

#include <algorithm>
#include <vector>

#include "shapes/KVShape.h"

inline std::vector<LongPoint> ShapeVertices(const CKVShape& shape) {
  std::vector<LongPoint> points;
  for (int i = 0; i < shape.GetNumShapePoints(); ++i) points.push_back(shape.GetShapePoint(i));
  return points;
}

// The same points in the same cyclic order, from wherever they start.
inline bool SameCycle(std::vector<LongPoint> got, const std::vector<LongPoint>& expected) {
  if (got.size() != expected.size() || expected.empty()) return got.size() == expected.size();
  const auto first = std::find(got.begin(), got.end(), expected.front());
  if (first == got.end()) return false;
  std::rotate(got.begin(), first, got.end());
  return got == expected;
}
