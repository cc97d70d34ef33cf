/*
 * Builds drawing shapes from decoded exchange records. Each Make function picks a construction
 * method from the record, allocates the shape, fills its points and hands ownership to the caller
 * as a raw pointer. A null result means the record describes nothing that can be built, while a
 * missing list point or an unrepresentable length throws instead. Until the final release a
 * unique_ptr holds the shape, so such a throw frees the half-filled object. Rotations and offsets
 * are worked out in the file's doubles and converted to Fixed last.
 */
#pragma once
// The record-to-shape conversions whose records both Kestova formats share field for field:
// polygons of a point list, circles, arcs, ellipses and rounded rectangles, written once over
// the format's record classes.

#include <cstdint>
#include <memory>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "kvexchange/kv60/RecordClasses.h"
#include "kvexchange/kv60/WriteContext.h"
#include "platform/base/Exception.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVCircle.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRndRectangle.h"

namespace kvformat::record_shapes {

// A file length point (y first) as a drawing point; "error" for values no drawing holds.
inline LongPoint Drawing(const DDBPoint& p) { return LongPoint(FixedFromFileLength(p.x), FixedFromFileLength(p.y)); }

// Record data decides the index, so a list shorter than its record implies ends in an exception,
// not a read past the end.
inline LongPoint ListPoint(const CArray<DDBPoint>& points, std::int64_t i) {
  if (i < 0 || i >= points.GetSize()) AfxThrowInvalidArgException();
  return Drawing(points[static_cast<INT_PTR>(i)]);
}

// The arguments run y first, like the file's points; swapping them at a call compiles silently and
// mirrors the result.
inline DDBPoint Offset(const DDBPoint& c, double dy, double dx) {
  DDBPoint p = c;
  p.y = c.y + dy;
  p.x = c.x + dx;
  return p;
}

// A polygon needs two vertices to be drawn: fewer make none.
inline CKVShape* MakePolygon(LONG kind, const CArray<DDBPoint>& points, std::int64_t n, bool closed) {
  if (n < 2) return nullptr;
  auto shape = std::make_unique<CKVPolygonShape>(kind, static_cast<int>(n), closed);
  // A count beyond the list throws at the first missing vertex: n = 5 with 3 points stops at i =
  // 3.
  for (std::int64_t i = 0; i < n; ++i) shape->SetShapePoint(static_cast<int>(i), ListPoint(points, i));
  return shape.release();
}

// Method 0 reads the list from entry 0, the other two from entry 1, leaving entry 0 unused. The
// list must therefore hold at least 2, 3 or 4 points for methods 0, 1 and 2.
template <class A>
CKVShape* MakeCircle(const RnKVCircle<A>& r) {
  std::unique_ptr<CKVCircle> shape;
  switch (r.method) {
    case 0:
      shape = std::make_unique<CKVCircle>(CKVCircle::methodCentreRadius);
      shape->SetShapePoint(0, ListPoint(r.points, 0));
      shape->SetShapePoint(1, ListPoint(r.points, 1));
      break;
    case 1:
      shape = std::make_unique<CKVCircle>(CKVCircle::methodDiameter);
      shape->SetShapePoint(0, ListPoint(r.points, 1));
      shape->SetShapePoint(1, ListPoint(r.points, 2));
      break;
    case 2:
      shape = std::make_unique<CKVCircle>(CKVCircle::methodThreePoints);
      for (int i = 0; i < 3; ++i) shape->SetShapePoint(i, ListPoint(r.points, i + 1));
      break;
    default:
      return nullptr;
  }
  return shape.release();
}

// With swap set, any direction other than clockwise comes back as clockwise.
inline LONG Swapped(LONG direction, bool swap) {
  if (!swap) return direction;
  return direction == CKVArcShape::directionClockwise ? CKVArcShape::directionCounterClockwise
                                                      : CKVArcShape::directionClockwise;
}

// The record's method decides; the direction byte turns each arc the other way round (the
// writers set it for an arc that runs the other way).
template <class A>
CKVShape* MakeArc(const RnKVArc<A>& r) {
  const bool swap = r.arc_direction != 0;
  // Angle at point 0 between the lines to points 1 and 2, read back from the shape, so those three
  // must be set first. Lines at 75 and 30 degrees give 45.
  const auto sweep = [](CKVShape& shape) {
    const LongPoint p0 = shape.GetShapePoint(0), p1 = shape.GetShapePoint(1), p2 = shape.GetShapePoint(2);
    return NormalizeAngle(LineAngle(p0, p1) - LineAngle(p0, p2));
  };
  std::unique_ptr<CKVArcShape> shape;
  switch (r.arc_method) {
    case 0:
      shape = std::make_unique<CKVArcShape>(CKVArcShape::methodRadius);
      shape->SetShapePoint(0, Drawing(r.centre));
      shape->SetShapePoint(1, Drawing(r.end_point1));
      shape->SetShapePoint(2, Drawing(r.end_point2));
      shape->SetDirection(Swapped(CKVArcShape::directionCounterClockwise, swap));
      break;
    case 2: {
      shape = std::make_unique<CKVArcShape>(CKVArcShape::methodThreePoints);
      shape->SetShapePoint(0, Drawing(r.end_point1));
      shape->SetShapePoint(1, Drawing(r.mid_point));
      shape->SetShapePoint(2, Drawing(r.end_point2));
      const Fixed s = sweep(*shape);
      // Exactly 180 degrees counts as counterclockwise; 45 does too, unless the swap turns it.
      shape->SetDirection(Swapped(s > kAngle180 ? CKVArcShape::directionClockwise : CKVArcShape::directionCounterClockwise,
                                  swap));
      break;
    }
    case 3: {
      shape = std::make_unique<CKVArcShape>(CKVArcShape::methodElliptical);
      shape->SetShapePoint(0, Drawing(r.centre));
      shape->SetShapePoint(1, Drawing(r.end_point1));
      shape->SetShapePoint(2, Drawing(r.end_point2));
      DDBPoint radius{};
      radius.y = r.radii.y;
      radius.x = r.radii.x;
      // The radii are turned as an offset from the centre, by the negated angle, where MakeEllipse
      // uses the angle as it is. Unrotated, centre y 10, x 20 with radii y 3, x 5 puts point 3 at
      // y 13, x 25.
      const DDBPoint turned = formatKV60::RotatePoint(radius, -r.rotation);
      shape->SetShapePoint(3, Drawing(Offset(r.centre, turned.y, turned.x)));
      const Fixed s = sweep(*shape);
      // Both limits belong to the clockwise range: 0, 45 and 90 degrees give clockwise before the
      // swap.
      shape->SetDirection(Swapped(s >= Fixed() && s <= kAngle90 ? CKVArcShape::directionClockwise
                                                               : CKVArcShape::directionCounterClockwise,
                                  swap));
      break;
    }
    default:
      return nullptr;
  }
  return shape.release();
}

template <class A>
CKVShape* MakeEllipse(const RnKVEllipse<A>& r) {
  auto shape = std::make_unique<CKVEllipse>(r.method != 0 ? 1 : 0);
  const double rx = r.radius_x, ry = r.radius_y;
  // Corners of the unrotated bounding box in order round it, x before y here: radii 4 and 2 give
  // (-4, -2), (4, -2), (4, 2), (-4, 2). Each is turned before the centre is added, so the box
  // rotates about its own centre.
  const double offsets[4][2] = {{-rx, -ry}, {rx, -ry}, {rx, ry}, {-rx, ry}};
  for (int i = 0; i < 4; ++i) {
    DDBPoint offset{};
    offset.x = offsets[i][0];
    offset.y = offsets[i][1];
    const DDBPoint turned = formatKV60::RotatePoint(offset, r.rotation);
    shape->SetShapePoint(i, Drawing(Offset(r.centre, turned.y, turned.x)));
  }
  return shape.release();
}

// Record corner kinds 1, 2, 3 are the scaling, circular and elliptical corners; others make none.
template <class A>
CKVShape* MakeRoundedRectangle(const RnKVRndRectangle<A>& r) {
  LONG kind;
  switch (r.corner_kind) {
    case 1: kind = CKVRndRectangle::cornersScaling; break;
    case 2: kind = CKVRndRectangle::cornersCircular; break;
    case 3: kind = CKVRndRectangle::cornersElliptical; break;
    default: return nullptr;
  }
  auto shape = std::make_unique<CKVRndRectangle>(kind);
  for (int i = 0; i < 4; ++i) shape->SetShapePoint(i, Drawing(r.corners[i]));
  const LongPoint radii = Drawing(r.radii);
  // The shape takes half the record's values. Shifting the raw Fixed halves without a detour
  // through floating point and drops an odd last bit: raw 7 becomes 3.
  shape->SetCornerRadii(LongPoint(Fixed::FromRaw(radii.x.Raw() >> 1), Fixed::FromRaw(radii.y.Raw() >> 1)));
  return shape.release();
}

}  // namespace kvformat::record_shapes
