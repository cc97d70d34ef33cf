// Outline edges turned into shapes: lines, arc shapes of either kind and Bezier shapes, each
// with the default pen and no fill; and the arc edge's part of an enclosed area.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/Angles.h"
#include "shapes/ArcEdge.h"
#include "shapes/BezierEdge.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/TestShapes.h"

namespace {

// Checks that an outline edge turns into a shape of the matching class with the edge's own
// geometry, and that arc edges contribute the right signed area. Each conversion test builds an
// edge, calls CreateShape, takes ownership of the new shape and compares its class and points
// before this helper confirms a default pen and no fill. The area test goes the other way, from a
// shape to its edges, and compares the sum of their terms with the shape's own area.
void ExpectPlainAttributes(const CKVShape& shape) {
  const PenModel plain;
  EXPECT_EQ(shape.GetPenModel().kind, plain.kind);
  EXPECT_EQ(shape.GetPenModel().width, plain.width);
  EXPECT_EQ(shape.GetPenModel().color, plain.color);
  EXPECT_FALSE(shape.IsFilled());
}

TEST(EdgeShapes, AStraightEdgeBecomesAnUnconstrainedLine) {
  // The edge is a temporary that is gone after this statement, so the shape must carry its own
  // copy of the points.
  const std::unique_ptr<CKVShape> shape(CEdge(Pt(0, 0), Pt(10, 0)).CreateShape());
  ASSERT_EQ(shape->GetRuntimeClass(), RUNTIME_CLASS(CKVLineShape));
  const auto* line = static_cast<CKVLineShape*>(shape.get());
  EXPECT_EQ(line->GetShapePoint(0), Pt(0, 0));
  EXPECT_EQ(line->GetShapePoint(1), Pt(10, 0));
  EXPECT_EQ(line->GetConstrained(), 0);
  ExpectPlainAttributes(*line);
}

TEST(EdgeShapes, AnArcEdgeBecomesARadiusOrAnEllipticalArc) {
  // Equal radii make this a circular arc. A circle looks the same however it is turned, so the
  // rotation of 40 is not carried over and the shape reports zero.
  const CArcEdge circular(Pt(5, 5), Pt(10, 10), Pt(15, 5), Pt(5, -5), CArcEdge::directionClockwise, Fixed(40));
  const std::unique_ptr<CKVShape> radius(circular.CreateShape());
  ASSERT_EQ(radius->GetRuntimeClass(), RUNTIME_CLASS(CKVArcShape));
  const auto* arc = static_cast<CKVArcShape*>(radius.get());
  EXPECT_EQ(arc->GetMethod(), CKVArcShape::methodRadius);
  EXPECT_EQ(arc->GetShapePoint(0), Pt(5, 5));
  EXPECT_EQ(arc->GetShapePoint(1), Pt(15, 5));
  EXPECT_EQ(arc->GetShapePoint(2), Pt(5, -5));
  EXPECT_EQ(arc->GetDirection(), CKVArcShape::directionClockwise);
  EXPECT_EQ(arc->GetRotation(), Fixed());
  ExpectPlainAttributes(*arc);

  // The ends are turned by the same 30 degrees as the ellipse; unturned, they would not lie on its
  // outline.
  const LongPoint start = Pt(5, 5) + RotateVector(Pt(10, 0), Fixed(30));
  const LongPoint end = Pt(5, 5) + RotateVector(Pt(0, -5), Fixed(30));
  const CArcEdge elliptical(Pt(5, 5), Pt(10, 5), start, end, CArcEdge::directionCounterClockwise, Fixed(30));
  const std::unique_ptr<CKVShape> turned(elliptical.CreateShape());
  const auto* ellipse = static_cast<CKVArcShape*>(turned.get());
  EXPECT_EQ(ellipse->GetMethod(), CKVArcShape::methodElliptical);
  // The fourth point is the centre plus both radii, turned with the ellipse: a corner of its
  // tilted box. Rotation rounds the coordinates, hence the tolerance on the radii below.
  EXPECT_EQ(ellipse->GetShapePoint(3), Pt(5, 5) + RotateVector(Pt(10, 5), Fixed(30)));
  EXPECT_EQ(ellipse->GetRotation(), Fixed(30));
  EXPECT_EQ(ellipse->GetShapePoint(1), start);
  EXPECT_EQ(ellipse->GetDirection(), CKVArcShape::directionCounterClockwise);
  EXPECT_NEAR(ellipse->GetRadii().x.ToDouble(), 10, 0.001);
  EXPECT_NEAR(ellipse->GetRadii().y.ToDouble(), 5, 0.001);
  ExpectPlainAttributes(*ellipse);
}

TEST(EdgeShapes, ABezierEdgeBecomesAFourPointBezierShapeWithItsExtent) {
  const CBezierEdge edge(Pt(0, 0), Pt(0, 10), Pt(20, 10), Pt(20, 0));
  const std::unique_ptr<CKVShape> shape(edge.CreateShape());
  ASSERT_EQ(shape->GetRuntimeClass(), RUNTIME_CLASS(CKVBezierShape));
  ASSERT_EQ(shape->GetNumShapePoints(), 4);
  EXPECT_EQ(shape->GetShapePoint(1), Pt(0, 10));
  EXPECT_EQ(shape->GetShapePoint(2), Pt(20, 10));
  // The curve itself gets no further than (0 + 30 + 30 + 0) / 8 = 7.5 in y; the extent reaches 10
  // because it includes the control points.
  EXPECT_EQ(shape->GetExtent(), LongRect(Fixed(0), Fixed(0), Fixed(20), Fixed(10)));
  ExpectPlainAttributes(*shape);
}

TEST(EdgeShapes, AnArcsAreaTermIsItsSlicePlusTheTrapezoidsOfItsRadii) {
  const CArcEdge over(Pt(0, 0), Pt(10, 10), Pt(10, 0), Pt(-10, 0), CArcEdge::directionCounterClockwise, Fixed());
  // Half of a circle of radius 10 is 50 * pi. The centre and both ends have y = 0, so the radii
  // add no area, and the direction alone decides the sign.
  EXPECT_NEAR(over.GetAreaTerm(kOneToOne), 50 * kPi, 1e-4);
  const CArcEdge under(Pt(0, 0), Pt(10, 10), Pt(10, 0), Pt(-10, 0), CArcEdge::directionClockwise, Fixed());
  EXPECT_NEAR(under.GetAreaTerm(kOneToOne), -50 * kPi, 1e-4);
  // A ratio of 1 to 2 doubles both lengths, so the area grows fourfold, from 50 * pi to 200 * pi.
  EXPECT_NEAR(over.GetAreaTerm(LongRatio{1, 2}), 200 * kPi, 1e-3);

  // Summed over a rounded outline, the terms give its area, for round and elliptical corners.
  for (const LONG kind : {CKVRndRectangle::cornersCircular, CKVRndRectangle::cornersElliptical}) {
    SCOPED_TRACE(kind);
    CKVRndRectangle shape(kind);
    SetUpPoints(shape, {Pt(10, 10), Pt(50, 10), Pt(50, 30), Pt(10, 30)});
    shape.SetCornerRadii(kind == CKVRndRectangle::cornersCircular ? Pt(5, 5) : Pt(5, 3));
    double sum = 0.0;
    for (int i = 0; i < shape.GetNumEdges(); ++i) {
      const std::unique_ptr<CEdge> edge(shape.CreateEdge(i));
      sum += edge->GetAreaTerm(kOneToOne);
    }
    // The sum's sign follows the direction of the outline, so its size is compared. The 40 by 20
    // rectangle loses (4 - pi) times the product of the corner radii: about 778.5 is left with 5
    // by 5 corners and 787.1 with 5 by 3.
    EXPECT_NEAR(std::abs(sum), shape.GetArea(kOneToOne), 1e-3);
  }
}

}  // namespace
