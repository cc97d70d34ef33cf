#pragma once
// A shape made for a test, fuzz seed or benchmark: its points set in order, then its extent
// and its default datum, as a creator leaves a new shape.

#include <initializer_list>

#include "shapes/KVShape.h"

template <class Shape>
Shape* PlaceShape(Shape* shape, std::initializer_list<LongPoint> points = {}) {
  int i = 0;
  for (const LongPoint& p : points) shape->SetShapePoint(i++, p);
  shape->UpdateExtent();
  shape->SetDatumIndex(CKVShape::datumDefault);
  return shape;
}
