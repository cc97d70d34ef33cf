// The polygon shape's model: the curve points, smoothing and the two curve schemes, drawing
// with end marks, handles and edges, hit testing, extent, area and perimeter.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "shapes/BezierEdge.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/TestShapes.h"
#include "support/DrawingRecord.h"
#include "support/ExceptionCause.h"

namespace {

using Polygon = CKVPolygonShape;

// Takes the segments from CurveSegments with the polygon's own kind, closed flag and vertices. The
// edge, drawing and area tests take their expected curve from here, so a mistake in CurveSegments
// shows up only in the tests that spell out their points.
std::vector<BezierSegment> Curve(const CKVPolygonShape& polygon) {
  const auto& v = polygon.GetVertices();
  return CKVPolygonShape::CurveSegments(polygon.GetPolygonKind(), polygon.IsClosed(), v.GetData(),
                                        static_cast<int>(v.GetSize()));
}

// The expected points are read at indexes 0 to 3 without a size check, so a caller must pass four:
// the start, the two controls and the end.
void ExpectSegment(const BezierSegment& s, std::vector<LongPoint> expected) {
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.p[i], expected[static_cast<std::size_t>(i)]) << "point " << i;
}

// The area enclosed by the segments (and the chord back to the start), from many points on
// each curve: an independent measure of what the shapes compute in closed form.
double SampledArea(const std::vector<BezierSegment>& segments) {
  std::vector<std::pair<double, double>> outline;
  for (const BezierSegment& s : segments) {
    // The parameter stops at 1999/2000, so a segment's own end is left out. The next segment's
    // start supplies it, and no point is doubled at a joint.
    for (int k = 0; k < 2000; ++k) {
      const double t = k / 2000.0, u = 1 - t;
      // The four Bernstein weights of a cubic; they add up to 1 for every t.
      const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
      double x = 0, y = 0;
      for (int i = 0; i < 4; ++i) {
        x += w[i] * s.p[i].x.ToDouble();
        y += w[i] * s.p[i].y.ToDouble();
      }
      outline.emplace_back(x, y);
    }
  }
  // The last segment has no successor to supply its end, so it is added here. The list must not be
  // empty, because back() needs an element.
  outline.emplace_back(segments.back().p[3].x.ToDouble(), segments.back().p[3].y.ToDouble());
  double sum = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const auto& a = outline[i];
    // The modulo pairs the last point with the first, which adds the closing chord. On a closed
    // curve the two points coincide and the term is zero.
    const auto& b = outline[(i + 1) % outline.size()];
    // The signed trapezoid between an edge and the x axis. For (0,0), (30,0), (30,40) the terms
    // are 0, 0 and (0 - 30) x (40 + 0) / 2 = -600.
    sum += (b.first - a.first) * (a.second + b.second) / 2;
  }
  // The sign only tells which way the outline runs, so it is dropped. Parts of a crossing outline
  // that run in opposite directions still cancel each other.
  return std::abs(sum);
}

TEST(PolygonCurves, WeightedPointsRoundEachProduct) {
  // The vertex weighs 3/4 and each neighbour 1/8: x is 6 + 0 + 2 = 8 and y is 6 + 0 + 1 = 7.
  EXPECT_EQ(Polygon::SplineVertexPoint(Pt(8, 8), Pt(0, 0), Pt(16, 8)), Pt(8, 7));
  EXPECT_EQ(Polygon::SplineVertexPoint(Pt(16, 16), Pt(0, 0), Pt(32, 0)), Pt(16, 12));
  // The first point weighs 3/4 and the second 1/4, so swapping the arguments gives a different
  // point: here 0 + 2.5, the other way round 7.5.
  EXPECT_EQ(Polygon::SplinePointQuarter(Pt(0, 0), Pt(10, 10)), LongPoint(Fixed(2.5), Fixed(2.5)));
  // 0.75 x 3 raw is 2.25, rounded to 2; 0.25 x 3 is 0.75, rounded to 1.
  EXPECT_EQ(Polygon::SplinePointQuarter(LongPoint::FromRaw(3, 0), LongPoint::FromRaw(3, 0)), LongPoint::FromRaw(3, 0));
  // Halves go down, not towards zero: -1 raw gives -1 and 3 raw gives 1.
  EXPECT_EQ(Polygon::MidPoint(LongPoint::FromRaw(0, 0), LongPoint::FromRaw(-1, 3)), LongPoint::FromRaw(-1, 1));
}

TEST(PolygonCurves, SmoothingAPolylineMakesASplineThroughItsEnds) {
  auto polyline = MakePolygon(Polygon::kindPolygon, {Pt(0, 0), Pt(8, 16), Pt(24, 0)}, false);
  ASSERT_TRUE(polyline->CanSmooth());
  polyline->Smooth();
  EXPECT_EQ(polyline->GetPolygonKind(), Polygon::kindSpline);
  EXPECT_TRUE(polyline->IsSmoothed());
  PenModel pen;
  pen.endMarks = 0x21;
  polyline->SetPenModelRaw(pen);
  const auto drawn = DrawnCalls([&](CDrawContext& dc) { polyline->Draw(&dc); });
  EXPECT_EQ(drawn, DrawnCalls([&](CDrawContext& dc) {
              dc.SetPen(pen);
              // Three vertices give a single segment, which is both first and last and so carries
              // both marks. Its controls lie a quarter of the way from each end to the middle
              // vertex: (8,16) / 4 = (2,4), and 0.75 x 24 + 0.25 x 8 = 20 for the other x.
              dc.Bezier(Pt(0, 0), Pt(2, 4), Pt(20, 4), Pt(24, 0), kPenMark, kPenMark);
            }));
  polyline->Unsmooth();
  EXPECT_EQ(polyline->GetPolygonKind(), Polygon::kindPolygon);
  // Smoothing a polyline changes its kind and leaves the vertices alone, so unsmoothing gives back
  // the same shape.
  EXPECT_EQ(polyline->GetShapePoint(1), Pt(8, 16));
}

TEST(PolygonCurves, SmoothingASmoothedPolygonMovesItsInnerVertices) {
  auto freehand = MakePolygon(Polygon::kindFreehand, {Pt(0, 0), Pt(16, 16), Pt(32, 0), Pt(48, 16)}, false);
  freehand->Smooth();
  EXPECT_EQ(freehand->GetPolygonKind(), Polygon::kindSmoothed);
  // The two calls together move the inner vertices once: the first changes the kind, the second
  // works on the points. The ends of an open polygon stay where they are.
  freehand->Smooth();
  EXPECT_EQ(freehand->GetPolygonKind(), Polygon::kindSmoothed);
  EXPECT_EQ(freehand->GetShapePoint(0), Pt(0, 0));
  EXPECT_EQ(freehand->GetShapePoint(1), Pt(16, 12));
  // The neighbours are taken at their old places: y is 0.75 x 0 + 16/8 + 16/8 = 4. With vertex 1
  // already moved to y = 12 it would be 3.5, so smoothing in place must keep the old points at
  // hand.
  EXPECT_EQ(freehand->GetShapePoint(2), Pt(32, 4));
  EXPECT_EQ(freehand->GetShapePoint(3), Pt(48, 16));
  freehand->Unsmooth();
  EXPECT_EQ(freehand->GetPolygonKind(), Polygon::kindFreehand);
  // Unsmoothing restores the kind but not the points; the second smoothing is not undone.
  EXPECT_EQ(freehand->GetShapePoint(1), Pt(16, 12));
  // Too few vertices, or a kind that is already a curve of its own, do not smooth.
  EXPECT_FALSE(MakePolygon(Polygon::kindPolygon, {Pt(0, 0), Pt(8, 0)}, false)->CanSmooth());
  EXPECT_FALSE(MakePolygon(Polygon::kindSpline, {Pt(0, 0), Pt(8, 0), Pt(8, 8)}, false)->CanSmooth());
}

TEST(PolygonCurves, ASmoothedOutlinePassesItsSmoothedVertices) {
  const std::vector<LongPoint> v = {Pt(0, 0), Pt(40, 0), Pt(20, 40)};
  // The vertex comes first, then its two neighbours, which wrap round the closed outline. Here x
  // is 0 + 20/8 + 40/8 = 7.5 and y is 0 + 40/8 + 0 = 5.
  const LongPoint s0 = Polygon::SplineVertexPoint(v[0], v[2], v[1]);
  const LongPoint s1 = Polygon::SplineVertexPoint(v[1], v[0], v[2]);
  const LongPoint s2 = Polygon::SplineVertexPoint(v[2], v[1], v[0]);
  const auto closed = Curve(*MakePolygon(Polygon::kindSmoothed, v, true));
  ASSERT_EQ(closed.size(), 3u);
  // From Q(1) round through Q(0) and back.
  EXPECT_EQ(closed[0].p[0], s1);
  EXPECT_EQ(closed[1].p[0], s2);
  EXPECT_EQ(closed[2].p[0], s0);
  EXPECT_EQ(closed[2].p[3], s1);
  // Each segment must start exactly where the one before it ended, with the last one meeting the
  // first; otherwise the closed outline would have a gap.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(closed[i].p[3], closed[(i + 1) % 3].p[0]);

  const auto open = Curve(*MakePolygon(Polygon::kindSmoothed, v, false));
  // An open smoothed curve has one segment fewer than it has vertices. It starts and ends on the
  // real end vertices, not on smoothed ones, and the control next to each end coincides with it.
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0].p[0], v[0]);
  EXPECT_EQ(open[0].p[1], v[0]);
  EXPECT_EQ(open[0].p[3], s1);
  EXPECT_EQ(open[1].p[2], v[2]);
  EXPECT_EQ(open[1].p[3], v[2]);
}

TEST(PolygonCurves, ASplineRunsFromMidpointToMidpoint) {
  const std::vector<LongPoint> square = {Pt(0, 0), Pt(40, 0), Pt(40, 40), Pt(0, 40)};
  const auto closed = Curve(*MakePolygon(Polygon::kindSpline, square, true));
  ASSERT_EQ(closed.size(), 4u);
  // The segment rounds vertex 0. It starts midway between (0,40) and (0,0), ends midway between
  // (0,0) and (40,0), and each control lies three quarters of the way from its midpoint's far
  // vertex to the corner.
  ExpectSegment(closed[0], {Pt(0, 20), Pt(0, 10), Pt(10, 0), Pt(20, 0)});
  ExpectSegment(closed[3], {Pt(20, 40), Pt(10, 40), Pt(0, 30), Pt(0, 20)});
  const auto open = Curve(*MakePolygon(Polygon::kindSpline, square, false));
  // Open, the first and last segments reach out to the end vertices instead of stopping at
  // midpoints, so four vertices give two segments. They join at (40,20), the midpoint of the
  // middle side.
  ASSERT_EQ(open.size(), 2u);
  ExpectSegment(open[0], {Pt(0, 0), Pt(10, 0), Pt(40, 10), Pt(40, 20)});
  ExpectSegment(open[1], {Pt(40, 20), Pt(40, 30), Pt(10, 40), Pt(0, 40)});
}

TEST(PolygonCurves, EdgesAreTheSegmentsOfTheOutline) {
  const std::vector<LongPoint> square = {Pt(0, 0), Pt(40, 0), Pt(40, 40), Pt(0, 40)};
  auto open = MakePolygon(Polygon::kindSpline, square, false);
  auto closed = MakePolygon(Polygon::kindSpline, square, true);
  EXPECT_EQ(open->GetNumEdges(), 2);
  EXPECT_EQ(closed->GetNumEdges(), 4);
  const auto curve = Curve(*closed);
  for (int i = 0; i < 4; ++i) {
    // CreateEdge hands out a new edge that the caller must delete, hence the unique_ptr.
    std::unique_ptr<CEdge> edge(closed->CreateEdge(i));
    ASSERT_EQ(edge->GetRuntimeClass(), RUNTIME_CLASS(CBezierEdge));
    EXPECT_TRUE(edge->IsEqual(std::make_unique<CBezierEdge>(curve[i].p[0], curve[i].p[1], curve[i].p[2],
                                                            curve[i].p[3]).get()));
  }
  // An index just past the last edge gives null rather than an exception, unlike the shape points,
  // which throw when out of range.
  EXPECT_EQ(closed->CreateEdge(4), nullptr);

  auto polygon = MakePolygon(Polygon::kindPolygon, square, true);
  EXPECT_EQ(polygon->GetNumEdges(), 4);
  // Edge 3 exists because the polygon is closed: it runs from the last vertex back to the first.
  std::unique_ptr<CEdge> closing(polygon->CreateEdge(3));
  EXPECT_EQ(closing->GetRuntimeClass(), RUNTIME_CLASS(CEdge));
  EXPECT_EQ(closing->m_ptStart, Pt(0, 40));
  EXPECT_EQ(closing->m_ptEnd, Pt(0, 0));

  // A smoothed polygon's first open edge is its drawn first segment; the others run between
  // the smoothed vertices, the last ending on the last vertex.
  auto smoothed = MakePolygon(Polygon::kindSmoothed, square, false);
  ASSERT_EQ(smoothed->GetNumEdges(), 3);
  const auto drawn = Curve(*smoothed);
  std::unique_ptr<CEdge> first(smoothed->CreateEdge(0)), last(smoothed->CreateEdge(2));
  EXPECT_TRUE(first->IsEqual(
      std::make_unique<CBezierEdge>(drawn[0].p[0], drawn[0].p[1], drawn[0].p[2], drawn[0].p[3]).get()));
  const auto* end = static_cast<CBezierEdge*>(last.get());
  EXPECT_EQ(end->m_ptStart, drawn[2].p[0]);
  EXPECT_EQ(end->m_ptControl2, Pt(0, 40));
  EXPECT_EQ(end->m_ptEnd, Pt(0, 40));
}

TEST(PolygonCurves, OnlyOpenCurvesDrawTheirPensMarks) {
  PenModel marked;
  marked.endMarks = 0x21;
  const PenModel plain;
  const std::vector<LongPoint> points = {Pt(10, 10), Pt(60, 10), Pt(60, 60), Pt(10, 60)};
  for (LONG kind : {Polygon::kindSmoothed, Polygon::kindSpline}) {
    SCOPED_TRACE(kind);
    // Builds a fresh polygon for every call, so the drawings compared differ in nothing but the
    // pen and the closed flag.
    const auto drawnWith = [&](const PenModel& pen, bool closed) {
      auto polygon = MakePolygon(kind, points, closed);
      polygon->SetPenModelRaw(pen);
      return DrawnCalls([&](CDrawContext& dc) { polygon->Draw(&dc); });
    };
    EXPECT_EQ(drawnWith(marked, true), drawnWith(plain, true));
    const auto curve = Curve(*MakePolygon(kind, points, false));
    EXPECT_EQ(drawnWith(marked, false), DrawnCalls([&](CDrawContext& dc) {
                dc.SetPen(marked);
                for (std::size_t i = 0; i < curve.size(); ++i) {
                  const BezierSegment& s = curve[i];
                  // The start mark goes to the first segment and the end mark to the last. The
                  // segments between get 0, or marks would appear at inner joints.
                  dc.Bezier(s.p[0], s.p[1], s.p[2], s.p[3], i == 0 ? kPenMark : 0,
                            i + 1 == curve.size() ? kPenMark : 0);
                }
              }));
    // Shows that the marks do reach the recording; without this, the equality for closed curves
    // could hold just because marks are never recorded.
    EXPECT_NE(drawnWith(marked, false), drawnWith(plain, false));
  }
}

TEST(PolygonShape, PolygonsHaveAHandleOnEveryEdge) {
  auto open = MakePolygon(Polygon::kindPolygon, {Pt(0, 0), Pt(10, 0), Pt(10, 20)}, false);
  // Vertex handles come first, then a midpoint for each edge: 3 + 2 when open. Closing adds the
  // edge from (10,20) to (0,0), whose midpoint (5,10) becomes handle 5.
  EXPECT_EQ(open->GetNumHandles(), 5);
  EXPECT_EQ(open->GetHandle(3), Pt(5, 0));
  EXPECT_EQ(open->GetHandle(4), Pt(10, 10));
  open->SetClosed(true);
  EXPECT_EQ(open->GetNumHandles(), 6);
  EXPECT_EQ(open->GetHandle(5), Pt(5, 10));
  // A freehand polygon has handles on its vertices alone, even when closed.
  EXPECT_EQ(MakePolygon(Polygon::kindFreehand, {Pt(0, 0), Pt(10, 0), Pt(10, 20)}, true)->GetNumHandles(), 3);
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { open->GetShapePoint(3); }));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { open->SetShapePoint(-1, Pt(0, 0)); }));

  const auto handles = DrawnCalls([&](CDrawContext& dc) { open->DrawHandles(&dc); });
  EXPECT_EQ(CountCalls(handles, "PatBlt"), 6);
  // A spline's control polygon is drawn with its handles.
  auto spline = MakePolygon(Polygon::kindSpline, {Pt(10, 10), Pt(50, 10), Pt(50, 50)}, true);
  // The order counts, since recordings are compared call by call: first the handles, then the
  // lines of the control polygon, with the last line back to the start because the spline is
  // closed.
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { spline->DrawHandles(&dc); }), DrawnCalls([&](CDrawContext& dc) {
              for (const LongPoint& p : {Pt(10, 10), Pt(50, 10), Pt(50, 50)}) dc.DrawHandle(p, false);
              dc.MoveTo(Pt(10, 10));
              dc.LineTo(Pt(50, 10), 0, 0, 0);
              dc.LineTo(Pt(50, 50), 0, 0, 0);
              dc.LineTo(Pt(10, 10), 0, 0, 0);
            }));
}

TEST(PolygonShape, TheOutlineIsHitOnItsEdgesOrItsCurve) {
  const CMapper mapper;
  auto open = MakePolygon(Polygon::kindPolygon, {Pt(10, 10), Pt(60, 10), Pt(60, 60)}, false);
  // The point lies one unit off the edge at y = 10, so a hit allows some distance.
  EXPECT_TRUE(open->HitOutline(POINT{35, 11}, &mapper));
  EXPECT_FALSE(open->HitOutline(POINT{35, 35}, &mapper));  // on the missing closing edge
  open->SetClosed(true);
  EXPECT_TRUE(open->HitOutline(POINT{35, 35}, &mapper));

  auto spline = MakePolygon(Polygon::kindSpline, {Pt(0, 0), Pt(40, 80), Pt(120, 0)}, false);
  // The curve (0,0), (10,20), (100,20), (120,0) passes (56.25, 15) halfway; its corner does not.
  EXPECT_TRUE(spline->HitOutline(POINT{56, 15}, &mapper));
  // Only two units from the vertex (40,80), yet a miss: a spline is tested along its curve, which
  // does not come near its middle vertex.
  EXPECT_FALSE(spline->HitOutline(POINT{40, 78}, &mapper));
}

TEST(PolygonShape, ExtentHoldsTheCurveAndGrowsByHalfThePen) {
  auto triangle = MakePolygon(Polygon::kindSmoothed, {Pt(0, 0), Pt(40, 0), Pt(20, 40)}, true);
  const LongRect extent = triangle->CalcExtent();
  // A cubic stays within the hull of its four points, so an extent that holds the controls also
  // holds the curve.
  for (const BezierSegment& s : Curve(*triangle))
    for (const LongPoint& p : s.p) EXPECT_TRUE(extent.Contains(p));

  auto square = MakePolygon(Polygon::kindPolygon, {Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)}, true);
  PenModel outside;
  outside.flags = 0x20;
  outside.width = 4;
  square->SetPenModelRaw(outside);
  LongRect grown = square->CalcExtent();
  square->InflateByPenWidth(grown);
  // The box from 0 to 10 ends up 2 larger on every side, half of the width 4.
  EXPECT_EQ(grown, LongRect(Fixed(-2), Fixed(-2), Fixed(12), Fixed(12)));
}

TEST(PolygonShape, AnOpenPolylineMeasuresItsAreaWithTheClosingChordItsPerimeterWithout) {
  auto polyline = MakePolygon(Polygon::kindPolygon, {Pt(0, 0), Pt(30, 0), Pt(30, 40)}, false);
  EXPECT_TRUE(polyline->CanHaveArea());
  // The chord from (30,40) to (0,0) closes a right triangle of 30 x 40 / 2 = 600. The perimeter
  // counts 30 + 40 and gains the chord's 50 only once the polygon is closed.
  EXPECT_NEAR(polyline->GetArea(kOneToOne), 600.0, 1e-9);
  EXPECT_NEAR(polyline->GetPerimeter(kOneToOne), 70.0, 1e-9);
  polyline->SetClosed(true);
  EXPECT_NEAR(polyline->GetPerimeter(kOneToOne), 120.0, 1e-9);
  // The ratio divides lengths by 2 and therefore the area by 4: 600 / 4 = 150.
  EXPECT_NEAR(polyline->GetArea(LongRatio{2, 1}), 150.0, 1e-9);
}

TEST(PolygonShape, CurvedOutlinesMeasureTheAreaTheCurveEncloses) {
  const std::vector<LongPoint> square = {Pt(0, 0), Pt(40, 0), Pt(40, 40), Pt(0, 40)};
  for (LONG kind : {Polygon::kindSmoothed, Polygon::kindSpline}) {
    for (bool closed : {true, false}) {
      SCOPED_TRACE(std::to_string(kind) + (closed ? " closed" : " open"));
      auto polygon = MakePolygon(kind, square, closed);
      // The tolerance covers the sampled outline, which cuts across the curve in short chords. An
      // open curve is measured with the chord between its ends, as SampledArea does.
      EXPECT_NEAR(polygon->GetArea(kOneToOne), SampledArea(Curve(*polygon)), 0.05);
    }
  }
  // A curve and a kind that have no area of their own.
  EXPECT_FALSE(std::make_unique<Polygon>(Polygon::kindCubic, 4, false)->CanHaveArea());
}

TEST(PolygonCurves, TheSegmentAreaHalvesCurvesThatAreNotSimple) {
  // A segment whose controls pass beyond its chord's ends.
  const BezierSegment wide{{Pt(0, 0), Pt(40, 30), Pt(-20, 30), Pt(20, 0)}};
  const double area = Polygon::BezierSegmentArea(kOneToOne, wide.p[0], wide.p[1], wide.p[2], wide.p[3]);
  // The sign follows the segment's direction, so sizes are compared.
  EXPECT_NEAR(std::abs(area), SampledArea({wide}), 0.05);
  // A loop and a degenerate crumb still come back.
  const double loop = Polygon::BezierSegmentArea(kOneToOne, Pt(0, 0), Pt(10, 10), Pt(-10, 10), Pt(0, 0));
  EXPECT_NEAR(std::abs(loop), SampledArea({BezierSegment{{Pt(0, 0), Pt(10, 10), Pt(-10, 10), Pt(0, 0)}}}), 0.05);
  // The points are one or two raw units apart, the finest steps the type has, so halving cannot go
  // on making them smaller. The call must still end, with a finite area close to zero.
  const double crumb = Polygon::BezierSegmentArea(kOneToOne, LongPoint::FromRaw(0, 0), LongPoint::FromRaw(-1, 1),
                                                  LongPoint::FromRaw(2, -1), LongPoint::FromRaw(1, 0));
  EXPECT_TRUE(std::isfinite(crumb));
  EXPECT_LT(std::abs(crumb), 1e-6);
}

}  // namespace
