// The cubic spline: its segments from the smoothed vertices, as edges and as drawn, adding
// vertices on a segment, the reach of a moved vertex, breaking, area and its record.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/GeometryUtils.h"
#include "platform/win/PlatformUi.h"
#include "shapes/BezierEdge.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVCubicShape.h"
#include "shapes/TestShapes.h"
#include "support/DrawingRecord.h"
#include "support/FakeShapeView.h"

namespace {

using Bytes = std::vector<BYTE>;
// Checks a cubic spline by working out its expected Bezier segments from the vertices and
// comparing them with the edges it creates, the draw calls it records, the vertices it inserts,
// its area and its stored bytes. Edges are the common measure: MakeCubic builds the spline,
// EdgeSegment copies the four points of one edge, and SameSegment or Middle works on that copy.
// Drawing is checked by recording the spline's calls and a hand-written sequence and comparing the
// two records. The square is the closed spline that several tests share; its corners lie 40 from
// the centre (60, 60) along both axes.
const std::vector<LongPoint> kCubicSquare = {Pt(20, 20), Pt(100, 20), Pt(100, 100), Pt(20, 100)};

std::unique_ptr<CKVCubicShape> MakeCubic(const std::vector<LongPoint>& points, bool closed) {
  auto spline = std::make_unique<CKVCubicShape>(static_cast<int>(points.size()), closed);
  SetUpPoints(*spline, points);
  return spline;
}

// CreateEdge hands over a new edge that the unique_ptr deletes on return, so the four points are
// copied out by value. The cast is unchecked: the shape must make CBezierEdge edges, as the spline
// does even when it is a straight line.
BezierSegment EdgeSegment(const CKVShape& shape, int index) {
  const std::unique_ptr<CEdge> edge(shape.CreateEdge(index));
  const auto* bezier = static_cast<const CBezierEdge*>(edge.get());
  return BezierSegment{{bezier->m_ptStart, bezier->m_ptControl1, bezier->m_ptControl2, bezier->m_ptEnd}};
}

// The comparison is exact and in order, so the same curve run backwards counts as different.
bool SameSegment(const BezierSegment& a, const BezierSegment& b) {
  for (int i = 0; i < 4; ++i)
    if (a.p[i] != b.p[i]) return false;
  return true;
}

// The curve's point at t = 1/2, as a device point of the base mapper.
POINT Middle(const BezierSegment& s) {
  // The Bernstein weights at t = 1/2 are 1, 3, 3 and 1 eighths: y values of 20, 10, 10 and 20 give
  // (20 + 30 + 30 + 20) / 8 = 12.5.
  const double x = (s.p[0].x.ToDouble() + 3 * s.p[1].x.ToDouble() + 3 * s.p[2].x.ToDouble() + s.p[3].x.ToDouble()) / 8;
  const double y = (s.p[0].y.ToDouble() + 3 * s.p[1].y.ToDouble() + 3 * s.p[2].y.ToDouble() + s.p[3].y.ToDouble()) / 8;
  // lround takes halves away from zero, so 12.5 becomes 13. The result can lie up to half a unit
  // off the curve on either axis, which is why an inserted vertex is compared with the mapped
  // device point and not with the curve.
  return POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
}

class CubicShapeTest : public ShapeViewTest {};

TEST_F(CubicShapeTest, TwoVerticesAreAStraightLineWithoutMarks) {
  auto spline = MakeCubic({Pt(10, 10), Pt(60, 30)}, false);
  PenModel pen;
  pen.endMarks = 0x21;
  spline->SetPenModelRaw(pen);
  EXPECT_EQ(spline->GetPolygonKind(), CKVPolygonShape::kindCubic);
  // The pen has end marks set, yet the expected Line call passes zeros: a spline of two vertices
  // leaves the marks out.
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { spline->Draw(&dc); }), DrawnCalls([&](CDrawContext& dc) {
              dc.SetPen(pen);
              dc.Line(Pt(10, 10), Pt(60, 30), 0, 0, 0);
            }));
  ASSERT_EQ(spline->GetNumEdges(), 1);
  // With no third vertex to bend the curve, each control point sits on its own end, which makes
  // the Bezier a straight line.
  EXPECT_TRUE(SameSegment(EdgeSegment(*spline, 0), BezierSegment{{Pt(10, 10), Pt(10, 10), Pt(60, 30), Pt(60, 30)}}));
  const CMapper mapper;
  // (35, 20) is the midpoint of (10, 10) and (60, 30); the miss below has the same x and lies 10
  // further down.
  EXPECT_TRUE(spline->HitOutline(POINT{35, 20}, &mapper));
  EXPECT_FALSE(spline->HitOutline(POINT{35, 30}, &mapper));
  // A vertex added on the line goes between the two.
  EXPECT_EQ(spline->InsertVertexAt(POINT{35, 20}, &mapper, false), 1);
  EXPECT_EQ(spline->GetShapePoint(1), Pt(35, 20));
  EXPECT_EQ(spline->GetNumEdges(), 2);
}

TEST_F(CubicShapeTest, EveryVertexIsOnTheCurveAndItsControlsAreThoseOfTheSmoothedVertex) {
  const std::vector<LongPoint> points = {Pt(0, 0), Pt(40, 40), Pt(80, 0), Pt(120, 40)};
  auto open = MakeCubic(points, false);
  ASSERT_EQ(open->GetNumEdges(), 3);
  LongPoint in1, out1, in2, out2;
  // SmoothVertex takes the vertex between its two neighbours and yields the control point arriving
  // at it and the one leaving it. Inner vertices 1 and 2 have both neighbours; the end vertices
  // lack one, so there the expected control is the vertex itself.
  SmoothVertex(points[0], points[1], points[2], in1, out1);
  SmoothVertex(points[1], points[2], points[3], in2, out2);
  EXPECT_TRUE(SameSegment(EdgeSegment(*open, 0), BezierSegment{{points[0], points[0], in1, points[1]}}));
  EXPECT_TRUE(SameSegment(EdgeSegment(*open, 1), BezierSegment{{points[1], out1, in2, points[2]}}));
  EXPECT_TRUE(SameSegment(EdgeSegment(*open, 2), BezierSegment{{points[2], out2, points[3], points[3]}}));
  // The extent takes in the control points as well as the vertices, so it can be larger than the
  // curve drawn.
  LongRect extent(points[0].x, points[0].y, points[0].x, points[0].y);
  for (const LongPoint& p : {points[1], points[2], points[3], in1, out1, in2, out2}) extent.Include(p);
  EXPECT_EQ(open->GetExtent(), extent);
  PenModel pen;
  pen.endMarks = 0x21;
  open->SetPenModelRaw(pen);
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { open->Draw(&dc); }), DrawnCalls([&](CDrawContext& dc) {
              dc.SetPen(pen);
              // The marks go to the outer ends alone: the first call has kPenMark in the place for
              // its start, the last in the place for its end, and the middle segment has neither.
              dc.Bezier(points[0], points[0], in1, points[1], kPenMark, 0);
              dc.Bezier(points[1], out1, in2, points[2], 0, 0);
              dc.Bezier(points[2], out2, points[3], points[3], 0, kPenMark);
            }));
}

TEST_F(CubicShapeTest, AClosedSplineCountsItsEdgesFromP0ButIsDrawnFromP1) {
  auto spline = MakeCubic(kCubicSquare, true);
  ASSERT_EQ(spline->GetNumEdges(), 4);
  std::vector<BezierSegment> edges;
  for (int i = 0; i < 4; ++i) edges.push_back(EdgeSegment(*spline, i));
  EXPECT_EQ(edges[0].p[0], kCubicSquare[0]);
  EXPECT_EQ(edges[3].p[3], kCubicSquare[0]);
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { spline->DrawShape(&dc); }), DrawnCalls([&](CDrawContext& dc) {
              dc.MoveTo(kCubicSquare[1]);
              // Edge i runs from P(i) to the next vertex, so starting at P(1) means the order 1,
              // 2, 3, 0, with the edge that leaves P(0) last.
              for (const int i : {1, 2, 3, 0}) dc.Bezier(edges[i].p[0], edges[i].p[1], edges[i].p[2], edges[i].p[3], 0, 0);
            }));
  // The band follows the same order with the device's own curves.
  std::unique_ptr<CTrackContext> context(spline->CreateTrackContext(0, nullptr, view->GetMapper()));
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { spline->TrackDraw(&dc, context.get()); }), DrawnCalls([&](CDrawContext& dc) {
              dc.MoveTo(kCubicSquare[1]);
              // BezierTo continues from the current position, so just the two controls and the end
              // are passed; the MoveTo before the loop supplies the first start.
              for (const int i : {1, 2, 3, 0}) dc.BezierTo(edges[i].p[1], edges[i].p[2], edges[i].p[3]);
            }));
  view->calls.clear();
  spline->TrackReport(context.get());
  EXPECT_TRUE(view->calls.empty());
  // Through the corners of the square, the curve comes close to their circle.
  EXPECT_NEAR(spline->GetArea(kOneToOne), 3.141592653589793 * 3200, 10.0);
  EXPECT_TRUE(spline->CanHaveArea());
}

TEST_F(CubicShapeTest, AVertexGoesBetweenTheEndsOfTheSegmentClicked) {
  const CMapper mapper;
  // The closing segment of a closed spline: before P(0).
  auto closed = MakeCubic(kCubicSquare, true);
  const POINT onClosing = Middle(EdgeSegment(*closed, 3));
  // The answer is the index of the new vertex. On the segment from P(3) to P(0) that is 0, so the
  // old P(0) moves to index 1.
  EXPECT_EQ(closed->InsertVertexAt(onClosing, &mapper, false), 0);
  ASSERT_EQ(closed->GetNumShapePoints(), 5);
  EXPECT_EQ(closed->GetShapePoint(0), mapper.FromDevicePoint(onClosing));
  EXPECT_EQ(closed->GetShapePoint(1), kCubicSquare[0]);

  // The last segment of an open spline: before the last vertex.
  const std::vector<LongPoint> points = {Pt(0, 50), Pt(40, 90), Pt(80, 50), Pt(120, 90)};
  auto open = MakeCubic(points, false);
  const POINT onLast = Middle(EdgeSegment(*open, 2));
  EXPECT_EQ(open->InsertVertexAt(onLast, &mapper, false), 3);
  EXPECT_EQ(open->GetShapePoint(4), points[3]);
  // The point lies far above the curve, whose vertices have y from 50 to 90; a miss gives -1 and
  // leaves the vertex count at 5.
  EXPECT_EQ(open->InsertVertexAt(POINT{60, 10}, &mapper, false), -1);
  EXPECT_EQ(open->GetNumShapePoints(), 5);
}

TEST_F(CubicShapeTest, MovingOneVertexChangesAtMostTheFourSegmentsAroundIt) {
  std::vector<LongPoint> points;
  for (int i = 0; i < 8; ++i) points.push_back(Pt(20 * i, i % 2 ? 30 : 0));
  for (const bool closed : {true, false}) {
    // 0 and 7 are the ends of the open spline, but neighbours across the seam of the closed one; 3
    // has neighbours on both sides in either.
    for (const int moved : {0, 3, 7}) {
      SCOPED_TRACE(testing::Message() << (closed ? "closed " : "open ") << moved);
      auto spline = MakeCubic(points, closed);
      std::vector<BezierSegment> before;
      for (int i = 0; i < spline->GetNumEdges(); ++i) before.push_back(EdgeSegment(*spline, i));
      DragAndApply(*spline, moved, points[static_cast<std::size_t>(moved)] + Pt(5, 7), view.get());
      int changed = 0;
      // Moving P(3) changes the controls at P(2), P(3) and P(4), which touch edges 1 to 4: four
      // segments. In the open spline, moving P(0) changes just the controls at P(1), hence edges 0
      // and 1, which gives the lower bound of 2.
      for (int i = 0; i < spline->GetNumEdges(); ++i) changed += !SameSegment(before[static_cast<std::size_t>(i)], EdgeSegment(*spline, i));
      EXPECT_LE(changed, 4);
      EXPECT_GE(changed, 2);
    }
  }
}

TEST_F(CubicShapeTest, BreakingGivesABezierShapePerEdge) {
  auto spline = MakeCubic(kCubicSquare, true);
  PenModel pen;
  pen.width = 3;
  spline->SetPenModelRaw(pen);
  spline->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(1, 2, 3)));
  ASSERT_TRUE(spline->CanBreak());
  CObList pieces;
  spline->Break(pieces);
  ASSERT_EQ(pieces.GetCount(), 4);
  int i = 0;
  // GetNext moves the position on, so the loop header advances just i, which keeps piece i paired
  // with edge i.
  for (POSITION at = pieces.GetHeadPosition(); at; ++i) {
    auto* piece = static_cast<CKVShape*>(pieces.GetNext(at));
    ASSERT_EQ(piece->GetRuntimeClass(), RUNTIME_CLASS(CKVBezierShape));
    const BezierSegment edge = EdgeSegment(*spline, i);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(piece->GetShapePoint(k), edge.p[k]);
    EXPECT_EQ(piece->GetPenModel().width, 3);
    // The pen is passed on to the pieces, but the spline's fill is not, since a single Bezier
    // piece is open.
    EXPECT_FALSE(piece->IsFilled());
    EXPECT_EQ(piece->GetDatum(), edge.p[0]);
  }
  while (!pieces.IsEmpty()) delete pieces.RemoveHead();
  CKVShape* polygon = nullptr;
  // A true answer does not mean that a polygon was made: the pointer is still null, so a caller
  // has to test it as well.
  EXPECT_TRUE(spline->ToPolygon(polygon));
  EXPECT_EQ(polygon, nullptr);
}

TEST_F(CubicShapeTest, ItsRecordListsP0AndEachSegmentsControlsAndEnd) {
  auto closed = MakeCubic(kCubicSquare, true);
  const Bytes record = KvdRecordOf(*closed);
  // The points start at byte 48 and take 10 bytes each, two ahead of an 8-byte point. Four
  // segments need 1 + 4 * 3 = 13 points, so 48 + 130 = 178 bytes.
  ASSERT_EQ(record.size(), 178u);
  EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x00, 0x1F}));
  // The first of these bytes is 1 for the closed spline and 0 for the open one below; the last is
  // the number of segments, 4 here and 2 there.
  EXPECT_EQ(KvdBytes(record, 44, 4), (Bytes{0x01, 0x00, 0x00, 0x04}));
  for (std::size_t k = 0; k < 13; ++k) EXPECT_EQ(KvdBytes(record, 48 + 10 * k, 2), (Bytes{0x00, 0x81})) << k;
  const Bytes p0 = {0x00, 0x14, 0, 0, 0x00, 0x14, 0, 0};
  EXPECT_EQ(KvdBytes(record, 50, 8), p0);
  // Point 12 begins at 48 + 120 = 168, its coordinates at 170: the closing segment ends by
  // repeating P(0).
  EXPECT_EQ(KvdBytes(record, 170, 8), p0);
  // P(1) ends the first segment.
  EXPECT_EQ(KvdBytes(record, 80, 8), (Bytes{0x00, 0x14, 0, 0, 0x00, 0x64, 0, 0}));

  const Bytes open = KvdRecordOf(*MakeCubic({Pt(0, 0), Pt(40, 40), Pt(80, 0)}, false));
  // Two segments need 1 + 2 * 3 = 7 points, so 48 + 70 = 118 bytes.
  ASSERT_EQ(open.size(), 118u);
  EXPECT_EQ(KvdBytes(open, 44, 4), (Bytes{0x00, 0x00, 0x00, 0x02}));
  // P(0) twice at the start, P(2) twice at the end.
  EXPECT_EQ(KvdBytes(open, 48, 10), KvdBytes(open, 58, 10));
  EXPECT_EQ(KvdBytes(open, 98, 10), KvdBytes(open, 108, 10));
}

}  // namespace
