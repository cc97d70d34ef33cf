// The arc shape: its three methods with their centres, radii, middle handles and areas, the
// hit test of its sweep, a resize out of proportion, the drags of its handles, the Edit
// Coordinates values, the stored form and the Kestova binary records.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "shapes/ArcEdge.h"
#include "shapes/KVArcShape.h"
#include "shapes/ResizeValues.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/DrawingRecord.h"
#include "support/FakeShapeView.h"

namespace {

using Bytes = std::vector<BYTE>;
using Arc = CKVArcShape;
// The points go in the order the method expects: centre, start and end for a radius arc, centre,
// start, end and corner for an elliptical one, and start, middle and end for three points.
std::unique_ptr<Arc> MakeArc(LONG method, std::vector<LongPoint> points, LONG direction = Arc::directionCounterClockwise,
                             Fixed rotation = Fixed()) {
  auto arc = std::make_unique<Arc>(method);
  arc->SetRotation(rotation);
  arc->SetDirection(direction);
  SetUpPoints(*arc, points);
  return arc;
}

// The quarter from three o'clock to twelve o'clock about (0, 0).
std::unique_ptr<Arc> Quarter(LONG direction = Arc::directionCounterClockwise) {
  return MakeArc(Arc::methodRadius, {Pt(0, 0), Pt(10, 0), Pt(0, -10)}, direction);
}

// Radii (20, 10) about (0, 0), from (20, 0) to (0, -10).
std::unique_ptr<Arc> EllipticalQuarter(Fixed rotation = Fixed()) {
  // The corner holds the radii as a vector from the centre and turns with the arc, so the ends and
  // the corner are rotated by the same angle about (0, 0).
  const LongPoint corner = RotateVector(Pt(20, 10), rotation);
  return MakeArc(Arc::methodElliptical,
                 {Pt(0, 0), RotateVector(Pt(20, 0), rotation), RotateVector(Pt(0, -10), rotation), corner},
                 Arc::directionCounterClockwise, rotation);
}

// A drag keeps its working points and direction in the arc's own track context, and TrackApply
// carries them into the shape.
class ArcShapeTest : public ShapeViewTest {
 protected:
  static LONG WorkingDirection(CTrackContext* context) { return static_cast<CArcTrackContext*>(context)->m_nDirection; }
};

// ---- geometry ----

TEST_F(ArcShapeTest, ARadiusArcRunsInItsDirectionFromStartToEnd) {
  auto arc = Quarter();
  EXPECT_EQ(Arc().GetDirection(), Arc::directionCounterClockwise);
  EXPECT_EQ(arc->GetCentre(), Pt(0, 0));
  EXPECT_EQ(arc->GetRadii(), Pt(10, 10));
  EXPECT_EQ(arc->GetNumShapePoints(), 3);
  // The three points and one more handle for the middle of the sweep, which is not a stored point.
  EXPECT_EQ(arc->GetNumHandles(), 4);
  ExpectNear(arc->GetHandle(Arc::kMiddleHandle), 7.07, -7.07);
  EXPECT_NEAR(arc->GetArea(kOneToOne), 25 * kPi, 1e-4);
  EXPECT_EQ(arc->GetExtent(), LongRect(Fixed(0), Fixed(-10), Fixed(10), Fixed(0)));
  const CMapper mapper;
  // (7, -7) is 9.9 from the centre, near enough to the radius of 10; the opposite pixel is as near
  // but outside the sweep.
  EXPECT_TRUE(arc->HitOutline(POINT{7, -7}, &mapper));
  EXPECT_FALSE(arc->HitOutline(POINT{-7, 7}, &mapper));

  // Clockwise it is the other three quarters, and a mirror turns it back.
  auto rest = Quarter(Arc::directionClockwise);
  EXPECT_NEAR(rest->GetArea(kOneToOne), 75 * kPi, 1e-4);
  ExpectNear(rest->GetHandle(Arc::kMiddleHandle), -7.07, 7.07);
  EXPECT_TRUE(rest->HitOutline(POINT{-7, 7}, &mapper));
  EXPECT_FALSE(rest->HitOutline(POINT{7, -7}, &mapper));
  EXPECT_EQ(rest->GetExtent(), LongRect(Fixed(-10), Fixed(-10), Fixed(10), Fixed(10)));
  rest->Mirror(Pt(0, 0), Pt(0, 10));
  EXPECT_EQ(rest->GetDirection(), Arc::directionCounterClockwise);
  rest->Flip(true, nullptr);
  EXPECT_EQ(rest->GetDirection(), Arc::directionClockwise);

  // Ends in one direction: the whole circle is hit, the area is nothing.
  auto closed = MakeArc(Arc::methodRadius, {Pt(0, 0), Pt(10, 0), Pt(20, 0)});
  // The end (20, 0) is off the circle of radius 10 and counts just by its direction, 0 degrees,
  // the same as the start's.
  EXPECT_TRUE(closed->HitOutline(POINT{-10, 0}, &mapper));
  EXPECT_EQ(closed->GetArea(kOneToOne), 0.0);
}

TEST_F(ArcShapeTest, ThreePointsFindTheirCircleAndDirection) {
  struct Case {
    LongPoint middle;
    LONG direction;
  };
  for (const Case& c : {Case{Pt(10, -10), Arc::directionClockwise}, Case{Pt(10, 10), Arc::directionCounterClockwise}}) {
    // The starting middle (5, 5) gives way to the typed one, and SetResizeValues finds the
    // direction from the three points: left, top, right is clockwise on the screen, and left,
    // bottom, right is counter-clockwise.
    auto arc = MakeArc(Arc::methodThreePoints, {Pt(0, 0), Pt(5, 5), Pt(20, 0)});
    ResizeValues values;
    arc->GetResizeValues(values, -1);
    // Two fields make a point, so 2 and 3 are the x and y of point 1.
    values.values[2].length = c.middle.x;
    values.values[3].length = c.middle.y;
    arc->SetResizeValues(values, -1);
    EXPECT_EQ(arc->GetShapePoint(1), c.middle);
    EXPECT_EQ(arc->GetDirection(), c.direction);
    EXPECT_EQ(arc->GetCentre(), Pt(10, 0));
    EXPECT_EQ(arc->GetRadii(), Pt(10, 10));
    EXPECT_NEAR(arc->GetArea(kOneToOne), 50 * kPi, 1e-4);
    // The middle is one of the stored points here, so no extra handle is added for it.
    EXPECT_EQ(arc->GetNumHandles(), 3);
    EXPECT_EQ(arc->GetFirstShapePoint(), Pt(0, 0));
    // The half circle through the middle point.
    std::unique_ptr<CEdge> edge(arc->CreateEdge(0));
    ExpectNear(edge->GetMidpoint(), c.middle.x.ToDouble(), c.middle.y.ToDouble());
  }
}

TEST_F(ArcShapeTest, ThreeTypedPointsThatMakeNoCircleBeepAndChangeNothing) {
  auto arc = MakeArc(Arc::methodThreePoints, {Pt(0, 0), Pt(10, -10), Pt(20, 0)}, Arc::directionClockwise);
  const ResizeField* table = arc->GetResizeFieldTable();
  EXPECT_EQ(table[0].stringId, 622);
  EXPECT_EQ(table[0].kind, 6);
  EXPECT_EQ(table[5].stringId, 627);
  ResizeValues values;
  arc->GetResizeValues(values, -1);
  const LongPoint datum = arc->GetDatum();
  values.values[3].length = Fixed();  // (10, 0): on the line of the others
  // The datum is typed together with the bad point to pin down that the whole set of values is
  // refused, not just the point.
  values.values[ResizeValues::kDatumX].length = datum.x + Fixed(5);
  const std::size_t beeps = PlatformBeeps().size();
  arc->SetResizeValues(values, -1);
  ASSERT_EQ(PlatformBeeps().size(), beeps + 1);
  EXPECT_EQ(PlatformBeeps().back(), 0x30u);
  EXPECT_EQ(arc->GetShapePoint(1), Pt(10, -10));
  EXPECT_EQ(arc->GetDatum(), datum);
  EXPECT_EQ(arc->GetDirection(), Arc::directionClockwise);
}

TEST_F(ArcShapeTest, TypedAnglesAndRadiiPlaceTheEnds) {
  auto arc = Quarter();
  const ResizeField* table = arc->GetResizeFieldTable();
  EXPECT_EQ(table[0].stringId, 630);
  EXPECT_EQ(table[1].stringId, 631);
  EXPECT_EQ(table[1].kind, ResizeField::kindAngle);
  EXPECT_EQ(table[3].stringId, 618);
  ResizeValues values;
  arc->GetResizeValues(values, -1);
  EXPECT_EQ(values.values[0].angle, Fixed());
  EXPECT_EQ(values.values[1].angle, Fixed(90));
  EXPECT_EQ(values.values[2].length, Fixed(10));
  values.values[1].angle = Fixed(180);
  // A radius of 0.5 is raised to 1, so the ends land at (1, 0) and (-1, 0) rather than half a unit
  // from the centre.
  values.values[2].length = Fixed(0.5);
  arc->SetResizeValues(values, -1);
  EXPECT_EQ(arc->GetShapePoint(1), Pt(1, 0));
  EXPECT_EQ(arc->GetShapePoint(2), Pt(-1, 0));

  // An elliptical arc's ends go onto its ellipse at the typed angles.
  auto elliptical = EllipticalQuarter();
  EXPECT_EQ(elliptical->GetResizeFieldTable()[0].stringId, 634);
  elliptical->GetResizeValues(values, -1);
  EXPECT_EQ(values.values[2].length, Fixed(20));
  EXPECT_EQ(values.values[3].length, Fixed(10));
  // On the ellipse, 180 degrees is (-30, 0) and 270 degrees is straight down, at y = +1 because
  // the typed radius of 0 becomes 1.
  values.values[0].angle = Fixed(180);
  values.values[1].angle = Fixed(270);
  values.values[2].length = Fixed(30);
  values.values[3].length = Fixed(0);
  elliptical->SetResizeValues(values, -1);
  EXPECT_EQ(elliptical->GetShapePoint(3), Pt(30, 1));
  EXPECT_EQ(elliptical->GetShapePoint(1), Pt(-30, 0));
  EXPECT_EQ(elliptical->GetShapePoint(2), Pt(0, 1));
}

TEST_F(ArcShapeTest, AnArcResizedOutOfProportionBecomesElliptical) {
  auto arc = Quarter();
  CKVShape* replacement = nullptr;
  // x doubles and y stays, so one radius no longer describes the arc. It changes its method in
  // place instead of handing back a replacement shape, and the radii move into point 3 as centre
  // plus (20, 10).
  arc->Resize(LongRect(Fixed(0), Fixed(-10), Fixed(10), Fixed(0)), LongRect(Fixed(0), Fixed(-10), Fixed(20), Fixed(0)),
              replacement);
  EXPECT_EQ(replacement, nullptr);
  EXPECT_EQ(arc->GetMethod(), Arc::methodElliptical);
  EXPECT_EQ(arc->GetShapePoint(3), Pt(20, 10));
  EXPECT_EQ(arc->GetShapePoint(1), Pt(20, 0));
  EXPECT_EQ(arc->GetShapePoint(2), Pt(0, -10));
  EXPECT_EQ(arc->GetRadii(), Pt(20, 10));
  EXPECT_EQ(arc->GetDirection(), Arc::directionCounterClockwise);
  EXPECT_EQ(arc->GetExtent(), LongRect(Fixed(0), Fixed(-10), Fixed(20), Fixed(0)));

  // A three-point arc keeps its start and end and gets its circle's centre.
  auto three = MakeArc(Arc::methodThreePoints, {Pt(0, 0), Pt(10, -10), Pt(20, 0)}, Arc::directionClockwise);
  // Here y doubles. Point 0 becomes the centre, so the old start moves from index 0 to 1 and the
  // old middle point is dropped; a point index kept across such a resize no longer means the same
  // point.
  three->Resize(LongRect(Fixed(0), Fixed(-10), Fixed(20), Fixed(0)), LongRect(Fixed(0), Fixed(-20), Fixed(20), Fixed(0)),
                replacement);
  EXPECT_EQ(three->GetMethod(), Arc::methodElliptical);
  EXPECT_EQ(three->GetShapePoint(0), Pt(10, 0));
  EXPECT_EQ(three->GetShapePoint(1), Pt(0, 0));
  EXPECT_EQ(three->GetShapePoint(2), Pt(20, 0));
  EXPECT_EQ(three->GetRadii(), Pt(10, 20));
  EXPECT_EQ(three->GetDirection(), Arc::directionClockwise);
  ExpectNear(three->GetHandle(Arc::kMiddleHandle), 10, -20);

  // In proportion a radius arc stays one.
  auto uniform = Quarter();
  uniform->Resize(LongRect(Fixed(0), Fixed(-10), Fixed(10), Fixed(0)), LongRect(Fixed(0), Fixed(-20), Fixed(20), Fixed(0)),
                  replacement);
  EXPECT_EQ(uniform->GetMethod(), Arc::methodRadius);
  EXPECT_EQ(uniform->GetRadii(), Pt(20, 20));
}

// ---- dragging ----

TEST_F(ArcShapeTest, AStartDraggedAcrossTheEndTurnsTheArcRound) {
  auto arc = Quarter();
  // The context is made by hand rather than by DragTo because this drag needs two updates on the
  // same context, and TrackReport later talks to its view.
  std::unique_ptr<CTrackContext> context(arc->CreateTrackContext(1, nullptr, view->GetMapper()));
  context->m_pView = view.get();
  // To just before the end, then past it.
  arc->TrackUpdate(Fixed(2), Fixed(-10), context.get());
  EXPECT_EQ(WorkingDirection(context.get()), Arc::directionCounterClockwise);
  arc->TrackUpdate(Fixed(-2), Fixed(-10), context.get());
  EXPECT_EQ(WorkingDirection(context.get()), Arc::directionClockwise);
  const LongPoint start = static_cast<CArcTrackContext*>(context.get())->m_points[1];
  // The start stays on the circle: (-2, -10) is 10.198 from the centre, so it is scaled by 10 /
  // 10.198 to (-1.961, -9.806).
  ExpectNear(start, -1.961, -9.806, 0.001);
  // The band: the line to the mouse, then the arc clockwise.
  const Fixed r = VectorLength(start);
  // The expected drawing is made by recording hand-written calls in the same way. Its radius is
  // the length of the rounded start, not a plain 10, because the calls must match exactly.
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { arc->TrackDraw(&dc, context.get()); }), DrawnCalls([&](CDrawContext& dc) {
              dc.Line(Pt(0, 0), Pt(-2, -10), 0, 0, 0);
              dc.Arc(Pt(0, 0), LongPoint(r, r), start, Pt(0, -10), Arc::directionClockwise, Fixed(), 0, 0, true);
            }));
  view->calls.clear();
  arc->TrackReport(context.get());
  ASSERT_EQ(view->calls.size(), 2u);
  // Compares just the beginning of the call, as rfind at position 0 matches a prefix; the value
  // that follows is a fraction here.
  EXPECT_EQ(view->calls[0].rfind("UpdateShowSize(0,-1,", 0), 0u);
  EXPECT_EQ(view->calls[1].rfind("UpdateShowSize(1,-3,", 0), 0u);
  arc->TrackApply(context.get());
  EXPECT_EQ(arc->GetDirection(), Arc::directionClockwise);
  EXPECT_EQ(arc->GetShapePoint(1), start);
  EXPECT_EQ(view->Count("ClearShowSize"), 1);
  // The small piece from the new start clockwise to the end.
  const double sweep = std::atan2(10.0, -2.0) * 180 / kPi - 90;
  // The sweep is 101.31 - 90 = 11.31 degrees, which gives 314.16 * 11.31 / 360, about 9.87.
  EXPECT_NEAR(arc->GetArea(kOneToOne), 100 * kPi * sweep / 360, 0.01);
}

TEST_F(ArcShapeTest, TheReadOutOfAnEndDragIsItsAngleAndTheSweep) {
  auto arc = Quarter();
  std::unique_ptr<CTrackContext> context = DragTo(*arc, 2, Pt(-10, 0), view.get());
  view->calls.clear();
  arc->TrackReport(context.get());
  EXPECT_EQ(view->calls, (std::vector<std::string>{"UpdateShowSize(0,-1," + std::to_string(Fixed(180).Raw()) + ")",
                                                   "UpdateShowSize(1,-3," + std::to_string(Fixed(180).Raw()) + ")"}));
}

TEST_F(ArcShapeTest, TheMiddleHandleSetsTheRadiusOnTheGridAndKeepsTheAngles) {
  auto arc = Quarter();
  std::unique_ptr<CTrackContext> context = DragTo(*arc, Arc::kMiddleHandle, Pt(0, 20), view.get());
  // The mouse is 20 from the centre. It is this distance that is snapped and becomes the radius,
  // while the direction of the mouse is ignored, so the ends keep their angles of 0 and 90
  // degrees.
  EXPECT_EQ(view->Count("SnapToGrid(" + std::to_string(Fixed(20).Raw()) + ")"), 1);
  arc->TrackApply(context.get());
  EXPECT_EQ(arc->GetShapePoint(1), Pt(20, 0));
  EXPECT_EQ(arc->GetShapePoint(2), Pt(0, -20));
  // Dragging the centre takes the ends along.
  DragAndApply(*arc, 0, Pt(5, 5), view.get());
  EXPECT_EQ(arc->GetShapePoint(1), Pt(25, 5));
}

TEST_F(ArcShapeTest, AThreePointDragFollowsTheMovedPointAndRefusesALine) {
  auto arc = MakeArc(Arc::methodThreePoints, {Pt(0, 0), Pt(10, -10), Pt(20, 0)}, Arc::directionClockwise);
  std::unique_ptr<CTrackContext> context = DragTo(*arc, 1, Pt(10, 10), view.get());
  // The arc now runs from left to right by way of the bottom, so its direction has to follow the
  // middle point.
  EXPECT_EQ(WorkingDirection(context.get()), Arc::directionCounterClockwise);
  // The two lines go on from the end of the arc, first to the dragged middle point and from there
  // back to the start.
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { arc->TrackDraw(&dc, context.get()); }), DrawnCalls([](CDrawContext& dc) {
              dc.Arc(Pt(10, 0), Pt(10, 10), Pt(0, 0), Pt(20, 0), Arc::directionCounterClockwise, Fixed(), 0, 0, true);
              dc.LineTo(Pt(10, 10), 0, 0, 0);
              dc.LineTo(Pt(0, 0), 0, 0, 0);
            }));
  arc->TrackApply(context.get());
  EXPECT_EQ(arc->GetDirection(), Arc::directionCounterClockwise);
  EXPECT_EQ(arc->GetShapePoint(1), Pt(10, 10));

  std::unique_ptr<CTrackContext> flat = DragTo(*arc, 1, Pt(10, 0), view.get());
  // (10, 0) lies on the line between the ends, so there is no circle: nothing is drawn, and
  // applying the drag keeps the previous middle point.
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { arc->TrackDraw(&dc, flat.get()); }), DrawnCalls([](CDrawContext&) {}));
  arc->TrackApply(flat.get());
  EXPECT_EQ(arc->GetShapePoint(1), Pt(10, 10));
}

TEST_F(ArcShapeTest, AnEllipticalArcRoundTripsAndItsMiddleDragStartsAtTheMiddle) {
  auto arc = EllipticalQuarter(Fixed(30));
  arc->SetDirection(Arc::directionClockwise);
  const LongPoint middle = arc->GetHandle(Arc::kMiddleHandle);
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { ar << arc.get(); });
  CObject* read = nullptr;
  ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read = ar.ReadObject(nullptr); }));
  std::unique_ptr<Arc> loaded(static_cast<Arc*>(read));
  ASSERT_EQ(loaded->GetRuntimeClass(), RUNTIME_CLASS(CKVArcShape));
  EXPECT_EQ(loaded->GetMethod(), Arc::methodElliptical);
  EXPECT_EQ(loaded->GetDirection(), Arc::directionClockwise);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(loaded->GetShapePoint(i), arc->GetShapePoint(i)) << i;
  // An elliptical arc uses points 0 to 3; point 4 reads as (0, 0) after loading.
  EXPECT_EQ(loaded->GetShapePoint(4), Pt(0, 0));

  // A drag to where the middle is changes nothing.
  std::unique_ptr<CTrackContext> context = DragTo(*loaded, Arc::kMiddleHandle, middle, view.get());
  loaded->TrackApply(context.get());
  ExpectNear(loaded->GetRadii(), 20, 10, 0.001);
}

TEST_F(ArcShapeTest, TheMiddleOfAnEllipticalArcPullsItsRadii) {
  auto arc = EllipticalQuarter();
  const LongPoint middle = arc->GetHandle(Arc::kMiddleHandle);
  ExpectNear(middle, 14.142, -7.071);
  std::unique_ptr<CTrackContext> context = DragTo(*arc, Arc::kMiddleHandle, middle + Pt(10, -5), view.get());
  view->calls.clear();
  arc->TrackReport(context.get());
  // The drag's offset is added to the radii, 20 + 10 and 10 + 5, as the handle moved away from the
  // centre on both axes. Scaling by the handle's distance would give about 34 instead of 30.
  EXPECT_EQ(view->calls, (std::vector<std::string>{"UpdateShowSize(0,1," + std::to_string(Fixed(30).Raw()) + ")",
                                                   "UpdateShowSize(1,2," + std::to_string(Fixed(15).Raw()) + ")"}));
  arc->TrackApply(context.get());
  EXPECT_EQ(arc->GetRadii(), Pt(30, 15));
  EXPECT_EQ(arc->GetShapePoint(1), Pt(30, 0));
  EXPECT_EQ(arc->GetShapePoint(2), Pt(0, -15));
}

// ---- drawing, links, edges ----

TEST_F(ArcShapeTest, AFilledArcIsAPieSlice) {
  auto arc = MakeArc(Arc::methodRadius, {Pt(50, 50), Pt(90, 50), Pt(50, 10)});
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { arc->DrawShape(&dc); }), DrawnCalls([](CDrawContext& dc) {
              dc.Arc(Pt(50, 50), Pt(40, 40), Pt(90, 50), Pt(50, 10), 1, Fixed(), 0, 0, true);
            }));
  // DrawShape draws just the curve. The fill path goes on from the end of the arc to the centre
  // and back to the start, which closes the slice.
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { arc->AddFillPath(&dc); }), DrawnCalls([](CDrawContext& dc) {
              dc.Arc(Pt(50, 50), Pt(40, 40), Pt(90, 50), Pt(50, 10), 1, Fixed(), 0, 0, true);
              dc.LineTo(Pt(50, 50), 0, 0, 0);
              dc.LineTo(Pt(90, 50), 0, 0, 0);
            }));
  arc->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(0, 0, 0)));
  const CMapper mapper;
  // Both points are about 14 from the centre, well inside the radius of 40, but (40, 60) lies in
  // the quarter opposite the slice.
  EXPECT_TRUE(arc->HitTest(POINT{60, 40}, &mapper));
  EXPECT_FALSE(arc->HitTest(POINT{40, 60}, &mapper));
  // An elliptical arc is drawn turned.
  auto turned = EllipticalQuarter(Fixed(30));
  turned->Offset(Pt(60, 60));
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { turned->DrawShape(&dc); }), DrawnCalls([&](CDrawContext& dc) {
              dc.Arc(Pt(60, 60), Pt(20, 10), turned->GetShapePoint(1), turned->GetShapePoint(2), 1, Fixed(30), 0, 0,
                     true);
            }));
}

TEST_F(ArcShapeTest, OnlyTheCentreOfARadiusOrEllipticalArcIsLinkable) {
  auto arc = MakeArc(Arc::methodRadius, {Pt(50, 50), Pt(90, 50), Pt(50, 10)});
  CUIntArray handles;
  CObArray shapes;
  // (90, 50) is the arc's start, which is a handle but offers no link.
  arc->CollectLinkablePoint(handles, shapes, POINT{90, 50}, view->GetMapper());
  EXPECT_EQ(handles.GetSize(), 0);
  arc->CollectLinkablePoint(handles, shapes, POINT{51, 49}, view->GetMapper());
  ASSERT_EQ(handles.GetSize(), 1);
  EXPECT_EQ(handles[0], 0u);
  EXPECT_EQ(shapes[0], arc.get());
  auto three = MakeArc(Arc::methodThreePoints, {Pt(50, 50), Pt(60, 40), Pt(70, 50)});
  // The arrays are not cleared in between, so a size still at 1 means the three-point arc added
  // nothing, even for its first point.
  three->CollectLinkablePoint(handles, shapes, POINT{50, 50}, view->GetMapper());
  EXPECT_EQ(handles.GetSize(), 1);
  // Two handles at one place: the earlier wins.
  auto closed = MakeArc(Arc::methodRadius, {Pt(50, 50), Pt(90, 50), Pt(90, 50)});
  EXPECT_EQ(closed->FindHandleAt(POINT{90, 50}, view->GetMapper()), 1);
}

TEST_F(ArcShapeTest, ItsEdgeIsTheArcOfItsMethod) {
  auto turned = EllipticalQuarter(Fixed(30));
  std::unique_ptr<CEdge> edge(turned->CreateEdge(0));
  ASSERT_EQ(edge->GetRuntimeClass(), RUNTIME_CLASS(CArcEdge));
  const auto* arc = static_cast<CArcEdge*>(edge.get());
  ExpectNear(arc->m_ptRadii, 20, 10, 0.001);
  EXPECT_EQ(arc->m_rotation, Fixed(30));
  // The start is handed over unchanged, whereas the radii above are worked out from turned points
  // and need a tolerance.
  EXPECT_EQ(arc->m_ptStart, turned->GetShapePoint(1));
  // A radius arc is never turned.
  auto quarter = Quarter(Arc::directionClockwise);
  // The shape accepts a rotation under this method too, but CreateEdge leaves it out; a turned
  // circle is the same circle.
  quarter->SetRotation(Fixed(40));
  std::unique_ptr<CEdge> plain(quarter->CreateEdge(0));
  EXPECT_EQ(static_cast<CArcEdge*>(plain.get())->m_rotation, Fixed());
  EXPECT_EQ(static_cast<CArcEdge*>(plain.get())->m_nDirection, Arc::directionClockwise);
  // An unknown method has nothing.
  auto unknown = MakeArc(7, {Pt(1, 1), Pt(5, 5), Pt(9, 1)});
  // Callers have to expect null here: an unknown method yields no edge and no field table, zero
  // radii and area, and an empty record.
  EXPECT_EQ(unknown->CreateEdge(0), nullptr);
  EXPECT_EQ(unknown->GetRadii(), Pt(0, 0));
  EXPECT_EQ(unknown->GetResizeFieldTable(), nullptr);
  EXPECT_EQ(unknown->GetArea(kOneToOne), 0.0);
  EXPECT_EQ(KvdRecordOf(*unknown), Bytes{});
}

// ---- records ----

TEST_F(ArcShapeTest, ARadiusArcsRecordHoldsItsCentreRadiusAnglesAndEnds) {
  // The start is at twelve o'clock and the end at nine. Lengths in the record are big-endian 16.16
  // values, so 00 0A 00 00 is 10.
  auto arc = MakeArc(Arc::methodRadius, {Pt(0, 0), Pt(0, -10), Pt(-10, 0)});
  const Bytes record = KvdRecordOf(*arc);
  ASSERT_EQ(record.size(), 0x62u);
  EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x00, 0x15}));
  EXPECT_EQ(KvdBytes(record, 44, 1), (Bytes{0x00}));
  EXPECT_EQ(KvdBytes(record, 46, 2), (Bytes{0x00, 0x81}));
  EXPECT_EQ(KvdBytes(record, 56, 4), (Bytes{0x00, 0x0A, 0x00, 0x00}));
  // Record angles run clockwise from the top, so the start is 0 and the end at nine o'clock is
  // 0x010E = 270.
  EXPECT_EQ(KvdBytes(record, 60, 4), (Bytes{0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(KvdBytes(record, 64, 4), (Bytes{0x01, 0x0E, 0x00, 0x00}));
  // Points are written with y before x: FF F6 is -10, so this is the start (0, -10), and the next
  // is the end (-10, 0).
  EXPECT_EQ(KvdBytes(record, 68, 10), (Bytes{0x00, 0x81, 0xFF, 0xF6, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(KvdBytes(record, 78, 10), (Bytes{0x00, 0x81, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xF6, 0x00, 0x00}));
  // The last ten bytes hold the middle point in the three-point record below and are zero for a
  // radius arc.
  EXPECT_EQ(KvdBytes(record, 88, 2), (Bytes{0x00, 0x00}));
  EXPECT_EQ(KvdBytes(record, 90, 8), Bytes(8, 0));

  arc->SetDirection(Arc::directionClockwise);
  const Bytes clockwise = KvdRecordOf(*arc);
  // Clockwise, the two angles change places but the end points stay in order, unlike in the
  // elliptical record.
  EXPECT_EQ(KvdBytes(clockwise, 60, 4), (Bytes{0x01, 0x0E, 0x00, 0x00}));
  EXPECT_EQ(KvdBytes(clockwise, 64, 4), (Bytes{0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(KvdBytes(clockwise, 68, 20), KvdBytes(record, 68, 20));

  // Three points: the circle's centre, the middle point last.
  auto three = MakeArc(Arc::methodThreePoints, {Pt(0, 0), Pt(10, -10), Pt(20, 0)}, Arc::directionClockwise);
  const Bytes third = KvdRecordOf(*three);
  ASSERT_EQ(third.size(), 98u);
  EXPECT_EQ(KvdBytes(third, 4, 2), (Bytes{0x00, 0x17}));
  EXPECT_EQ(KvdBytes(third, 44, 1), (Bytes{0x02}));
  EXPECT_EQ(KvdBytes(third, 48, 8), (Bytes{0, 0, 0, 0, 0x00, 0x0A, 0, 0}));
  EXPECT_EQ(KvdBytes(third, 88, 10), (Bytes{0x00, 0x81, 0xFF, 0xF6, 0, 0, 0x00, 0x0A, 0, 0}));
}

TEST_F(ArcShapeTest, AnEllipticalArcsRecordSwapsItsEndsWhenClockwise) {
  auto arc = EllipticalQuarter();
  const Bytes record = KvdRecordOf(*arc);
  // Four bytes longer than the other two kinds, 102 against 98, because two radii stand at offset
  // 56 in place of one. Here the x radius, 20, comes before the y radius, 10.
  ASSERT_EQ(record.size(), 0x66u);
  EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x00, 0x16}));
  EXPECT_EQ(KvdBytes(record, 44, 1), (Bytes{0x03}));
  EXPECT_EQ(KvdBytes(record, 56, 8), (Bytes{0x00, 0x14, 0, 0, 0x00, 0x0A, 0, 0}));
  // Clockwise from twelve o'clock: the start at 90, the end at 0.
  EXPECT_EQ(KvdBytes(record, 64, 8), (Bytes{0x00, 0x5A, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(KvdBytes(record, 72, 10), (Bytes{0x00, 0x81, 0, 0, 0, 0, 0x00, 0x14, 0, 0}));
  EXPECT_EQ(KvdBytes(record, 82, 10), (Bytes{0x00, 0x81, 0xFF, 0xF6, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(KvdBytes(record, 92, 2), (Bytes{0x00, 0x81}));
  arc->SetDirection(Arc::directionClockwise);
  const Bytes clockwise = KvdRecordOf(*arc);
  // Angles and end points swap together here, so the first point is now the arc's end (0, -10) and
  // the first angle is that end's 0.
  EXPECT_EQ(KvdBytes(clockwise, 72, 10), (Bytes{0x00, 0x81, 0xFF, 0xF6, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(KvdBytes(clockwise, 82, 10), (Bytes{0x00, 0x81, 0, 0, 0, 0, 0x00, 0x14, 0, 0}));
  EXPECT_EQ(KvdBytes(clockwise, 64, 8), (Bytes{0, 0, 0, 0, 0x00, 0x5A, 0, 0}));
}

}  // namespace
