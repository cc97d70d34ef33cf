// Editing polygons: adding and removing vertices, breaking them up, dragging vertices and
// edges with their size read-out and markers, links inside one polygon, and the Edit
// Coordinates values of a point.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/WinApp.h"
#include "platform/win/Input.h"
#include "platform/win/PlatformUi.h"
#include "resources/ProgramResources.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/LinkVertex.h"
#include "shapes/ResizeValues.h"
#include "shapes/TestShapes.h"
#include "support/DrawingRecord.h"
#include "support/FakeShapeView.h"

namespace {

using Polygon = CKVPolygonShape;

// Edge i runs from vertex i to the next one, so edge 0 is the top and edge 3 closes the shape on
// the left. Handles 0 to 3 are the vertices and 4 to 7 the edge midpoints: handle = vertex count +
// edge.
const std::vector<LongPoint> kEditedSquare = {Pt(10, 10), Pt(50, 10), Pt(50, 50), Pt(10, 50)};

// Holds Shift down for the life of the object.
struct ShiftHeld {
  // The key state outlives the object, so the destructor must release it or later steps and tests
  // would still see Shift held.
  ShiftHeld() { PlatformSetKeyDown(VK_SHIFT, true); }
  ~ShiftHeld() { PlatformSetKeyDown(VK_SHIFT, false); }
};

class PolygonEditingTest : public ShapeViewTest {
 protected:
  void Drag(CKVShape& shape, int handle, const LongPoint& to, bool shift) {
    DragAndApply(shape, handle, to, view.get(), shift);
  }
  std::vector<std::string> ShowSizeCalls() const {
    std::vector<std::string> out;
    // Keeps the calls in order and drops whatever else the view has recorded; rfind from position
    // 0 can match only at the start of the text.
    for (const std::string& call : view->calls)
      if (call.rfind("UpdateShowSize", 0) == 0) out.push_back(call);
    return out;
  }
};

TEST_F(PolygonEditingTest, AddHandleWithShiftTakesTheEdgesMidpoint) {
  auto square = MakePolygon(Polygon::kindPolygon, kEditedSquare, true);
  {
    // The inner block ends Shift before the insertion further down, which needs it released.
    const ShiftHeld shift;
    // On the closing edge: after the last vertex.
    EXPECT_EQ(square->InsertVertexAt(POINT{10, 20}, view->GetMapper(), false), 4);
  }
  // The closing edge runs from (10, 50) to (10, 10), so its midpoint is (10, 30) and not the
  // clicked (10, 20).
  EXPECT_EQ(square->GetShapePoint(4), Pt(10, 30));
  // Without Shift the clicked point, on the first edge hit.
  EXPECT_EQ(square->InsertVertexAt(POINT{20, 10}, view->GetMapper(), true), 1);
  // The new vertex goes in behind the start of its edge and pushes the later ones up by one, so
  // the midpoint added before is now vertex 5.
  EXPECT_EQ(square->GetShapePoint(1), Pt(20, 10));
  EXPECT_EQ(square->GetNumShapePoints(), 6);

  // In the open shape (10, 30) lies on a left side that doesn't exist, and (30, 30) touches no
  // edge at all. Both give -1 and leave the vertices alone.
  auto open = MakePolygon(Polygon::kindPolygon, kEditedSquare, false);
  EXPECT_EQ(open->InsertVertexAt(POINT{10, 30}, view->GetMapper(), false), -1);
  EXPECT_EQ(open->InsertVertexAt(POINT{30, 30}, view->GetMapper(), false), -1);
  EXPECT_EQ(Points(*open), kEditedSquare);
}

TEST_F(PolygonEditingTest, DeletingDownToTwoVerticesHandsOutTheLine) {
  auto triangle = MakePolygon(Polygon::kindPolygon, {Pt(0, 0), Pt(40, 0), Pt(20, 30)}, true);
  triangle->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(1, 2, 3)));
  PenModel pen;
  pen.width = 5;
  triangle->SetPenModelRaw(pen);
  ASSERT_TRUE(triangle->CanDeleteVertex());
  // Starts out non-null to show that DeleteVertex clears it when there is no line to hand out.
  CKVShape* replacement = triangle.get();
  triangle->DeleteVertex(5, replacement);  // an edge handle
  EXPECT_EQ(replacement, nullptr);
  EXPECT_EQ(triangle->GetNumShapePoints(), 3);
  // Two vertices are left, so the shape loses its closing edge and its fill, and its extent
  // shrinks from x 0..40 to 20..40.
  triangle->DeleteVertex(0, replacement);
  EXPECT_EQ(Points(*triangle), (std::vector<LongPoint>{Pt(40, 0), Pt(20, 30)}));
  EXPECT_FALSE(triangle->IsClosed());
  EXPECT_FALSE(triangle->IsFilled());
  EXPECT_FALSE(triangle->CanDeleteVertex());
  EXPECT_EQ(triangle->GetExtent(), LongRect(Fixed(20), Fixed(0), Fixed(40), Fixed(30)));
  // The line handed out belongs to the caller, who has to delete it.
  std::unique_ptr<CKVShape> line(replacement);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->GetRuntimeClass(), RUNTIME_CLASS(CKVLineShape));
  EXPECT_EQ(Points(*line), (std::vector<LongPoint>{Pt(40, 0), Pt(20, 30)}));
  EXPECT_EQ(line->GetPenModel().width, 5);
  EXPECT_EQ(static_cast<CKVLineShape*>(line.get())->GetConstrained(), 0);
  EXPECT_EQ(line->GetDatum(), Pt(40, 0));
}

TEST_F(PolygonEditingTest, BreakingAPolygonGivesItsEdgesAsLines) {
  auto square = MakePolygon(Polygon::kindPolygon, kEditedSquare, true);
  CObList pieces;
  // The pieces are new objects that the list only points to, so each use of Break here is followed
  // by a loop that deletes them.
  square->Break(pieces);
  ASSERT_EQ(pieces.GetCount(), 4);
  std::vector<std::vector<LongPoint>> lines;
  for (POSITION p = pieces.GetHeadPosition(); p;) {
    // GetNext returns the current piece and moves p on; p becomes null after the last one, which
    // ends the loop.
    const auto* line = static_cast<CKVShape*>(pieces.GetNext(p));
    EXPECT_EQ(line->GetRuntimeClass(), RUNTIME_CLASS(CKVLineShape));
    lines.push_back(Points(*line));
  }
  EXPECT_EQ(lines.front(), (std::vector<LongPoint>{kEditedSquare[0], kEditedSquare[1]}));
  // The last piece is the closing edge, from vertex 3 back to vertex 0.
  EXPECT_EQ(lines.back(), (std::vector<LongPoint>{kEditedSquare[3], kEditedSquare[0]}));
  while (!pieces.IsEmpty()) delete pieces.RemoveHead();
  // Open, there is no closing line.
  MakePolygon(Polygon::kindFreehand, kEditedSquare, false)->Break(pieces);
  // Four vertices give three lines. The polygon was a temporary and is already destroyed here, so
  // the pieces must not depend on it.
  EXPECT_EQ(pieces.GetCount(), 3);
  while (!pieces.IsEmpty()) delete pieces.RemoveHead();
}

TEST_F(PolygonEditingTest, AShiftDragKeepsTheVertexOnOneAxis) {
  auto square = MakePolygon(Polygon::kindPolygon, kEditedSquare, true);
  // The larger part of the displacement wins: from (50, 10) it is (3, 5), so x stays at 50 and y
  // follows to 15.
  Drag(*square, 1, Pt(53, 15), true);
  EXPECT_EQ(square->GetShapePoint(1), Pt(50, 15));
  // The choice is made anew for each drag, from where the vertex is now: (8, 1) keeps y at 15 and
  // moves x.
  Drag(*square, 1, Pt(58, 16), true);
  EXPECT_EQ(square->GetShapePoint(1), Pt(58, 15));
  Drag(*square, 1, Pt(61, 22), false);
  EXPECT_EQ(square->GetShapePoint(1), Pt(61, 22));
  EXPECT_EQ(square->GetExtent().right, Fixed(61));
}

TEST_F(PolygonEditingTest, AnEdgeDragMovesBothEndsAlike) {
  auto square = MakePolygon(Polygon::kindPolygon, kEditedSquare, true);
  // Handle 4 sits on edge 0, at (30, 10).
  Drag(*square, 4, Pt(34, 16), false);
  // The handle moved by (4, 6), which is added to vertices 0 and 1; the other two stay.
  EXPECT_EQ(Points(*square), (std::vector<LongPoint>{Pt(14, 16), Pt(54, 16), Pt(50, 50), Pt(10, 50)}));
  // With Shift the edge moves along one axis only: here straight up.
  Drag(*square, 4, Pt(35, 4), true);
  // The midpoint is now (34, 16), so the displacement is (1, -12). Its x part is dropped and both
  // ends move up by 12.
  EXPECT_EQ(Points(*square), (std::vector<LongPoint>{Pt(14, 4), Pt(54, 4), Pt(50, 50), Pt(10, 50)}));
  // The whole shape moves by the displacement.
  Drag(*square, CTrackContext::handleWhole, Pt(1, -1), false);
  EXPECT_EQ(square->GetShapePoint(3), Pt(11, 49));
}

TEST_F(PolygonEditingTest, RotationFeedbackTurnsTheWorkingCopyAboutThePivot) {
  auto square = MakePolygon(Polygon::kindPolygon, kEditedSquare, true);
  // Vertex 1 lies (40, 0) from the pivot. A turn of 90 degrees makes that (0, -40), which gives
  // (10, -30): with y growing downwards, positive angles turn counterclockwise.
  const RotateTrackParams params{Fixed(90), CKVShape::pivotPoint, Pt(10, 10)};
  std::unique_ptr<CTrackContext> context(square->CreateTrackContext(CTrackContext::handleRotated, &params, nullptr));
  // This refers to points inside the context, so it is valid only while the context lives.
  const auto& points = static_cast<CPolyTrackContext*>(context.get())->m_points;
  EXPECT_EQ(points[1], Pt(10, -30));
  // The shape keeps its own points while the copy is turned.
  EXPECT_EQ(square->GetShapePoint(1), Pt(50, 10));
}

TEST_F(PolygonEditingTest, TheReadOutShowsTheEdgesBesideTheDraggedVertex) {
  auto polyline = MakePolygon(Polygon::kindPolygon, {Pt(0, 0), Pt(30, 0), Pt(30, 40)}, false);
  // Each call clears the record and makes a new context, so that one handle's read-out can't mix
  // with another's.
  const auto report = [&](int handle) {
    view->calls.clear();
    std::unique_ptr<CTrackContext> context(polyline->CreateTrackContext(handle, nullptr, view->GetMapper()));
    // Creating the context passes only a mapper, so the view that receives the read-out has to be
    // set before TrackReport.
    context->m_pView = view.get();
    polyline->TrackReport(context.get());
    return ShowSizeCalls();
  };
  // The view records lengths and angles as raw fixed-point numbers, so the expected texts are
  // built the same way.
  const auto raw = [](double v) { return std::to_string(Fixed(v).Raw()); };
  // Vertex 0 has only its outgoing edge, reported as the first: "XA = " and "A° = ".
  EXPECT_EQ(report(0), (std::vector<std::string>{"UpdateShowSize(0,5," + raw(30) + ")",
                                                 "UpdateShowSize(2,-1," + raw(180) + ")"}));
  // Angles point from the far end of the edge to the dragged vertex: from (0, 0) to (30, 0) is 0
  // degrees, and from (30, 40) up to (30, 0) is 90. That is also why vertex 0 reads 180 on the
  // same first edge. Lengths use fields 0 and 1, angles 2 and 3.
  EXPECT_EQ(report(1), (std::vector<std::string>{"UpdateShowSize(0,5," + raw(30) + ")",
                                                 "UpdateShowSize(2,-1," + raw(0) + ")",
                                                 "UpdateShowSize(1,6," + raw(40) + ")",
                                                 "UpdateShowSize(3,-2," + raw(90) + ")"}));
  // Edge 1 (handle 4) from vertex 1 to vertex 2: the edges before and after it.
  EXPECT_EQ(report(4), (std::vector<std::string>{"UpdateShowSize(0,5," + raw(30) + ")",
                                                 "UpdateShowSize(2,-1," + raw(0) + ")"}));
  EXPECT_TRUE(report(CTrackContext::handleWhole).empty());
}

TEST_F(PolygonEditingTest, TheBandShowsLetterMarkersWhileTheMainWindowIsVisible) {
  auto polyline = MakePolygon(Polygon::kindPolygon, {Pt(10, 10), Pt(50, 10), Pt(50, 90)}, false);
  std::unique_ptr<CTrackContext> context(polyline->CreateTrackContext(1, nullptr, view->GetMapper()));
  // Draws the band into a record of calls, which is compared with a record of the expected calls
  // made by hand, order included.
  const auto band = [&] { return DrawnCalls([&](CDrawContext& dc) { polyline->TrackDraw(&dc, context.get()); }); };
  const auto lines = [](CDrawContext& dc) {
    dc.MoveTo(Pt(10, 10));
    dc.LineTo(Pt(50, 10), 0, 0, 0);
    dc.LineTo(Pt(50, 90), 0, 0, 0);
  };
  // No main window is set yet, so just the lines are drawn.
  EXPECT_EQ(band(), DrawnCalls(lines));

  CWinApp app("Test");
  app.m_pMainWnd = &view->window;
  // A quarter of the way along each edge from the dragged vertex.
  EXPECT_EQ(band(), DrawnCalls([&](CDrawContext& dc) {
              lines(dc);
              // From the dragged vertex (50, 10) a quarter of the 40 to the left gives x 40, and a
              // quarter of the 80 downwards gives y 30.
              dc.DrawBitmapMarker(Pt(40, 10), IDB_MARKER_A);
              dc.DrawBitmapMarker(Pt(50, 30), IDB_MARKER_B);
            }));
  // Vertex 0 has only an outgoing edge, which takes the first letter.
  std::unique_ptr<CTrackContext> first(polyline->CreateTrackContext(0, nullptr, view->GetMapper()));
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { polyline->TrackDraw(&dc, first.get()); }), DrawnCalls([&](CDrawContext& dc) {
              lines(dc);
              dc.DrawBitmapMarker(Pt(20, 10), IDB_MARKER_A);
            }));
  // The window belongs to the fixture, so the application gives up its pointer before it is
  // destroyed.
  app.m_pMainWnd = nullptr;
}

TEST_F(PolygonEditingTest, VerticesLinkedInsideThePolygonFollowTheDraggedOne) {
  auto square = MakePolygon(Polygon::kindPolygon, kEditedSquare, true);
  CLinkVertexList links;
  // The two entries share the number 5, which ties vertices 0 and 2 of the same polygon together.
  links.AddTail(new CLinkVertex(5, square.get(), 0));
  links.AddTail(new CLinkVertex(5, square.get(), 2));
  view->links = &links;
  // Vertex 2 ends at the same place as vertex 0, rather than moving by the same distance.
  Drag(*square, 0, Pt(0, 0), false);
  EXPECT_EQ(Points(*square), (std::vector<LongPoint>{Pt(0, 0), Pt(50, 10), Pt(0, 0), Pt(10, 50)}));
  // The view must forget the list before it goes out of scope; the entries made with new are then
  // deleted separately.
  view->links = nullptr;
  links.DeleteAll();
}

TEST_F(PolygonEditingTest, BreakingASplineGivesOneBezierShapePerSegment) {
  auto spline = MakePolygon(Polygon::kindSpline, kEditedSquare, true);
  // Pen, fill and name are all set so that the checks can tell what a piece takes over: the pen,
  // but neither the fill nor the name.
  PenModel pen;
  pen.width = 3;
  spline->SetPenModelRaw(pen);
  spline->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(1, 2, 3)));
  spline->SetInfoFields("Name", "", "", "", "");
  ASSERT_TRUE(spline->CanBreak());
  CObList pieces;
  spline->Break(pieces);
  ASSERT_EQ(pieces.GetCount(), 4);
  const auto* first = static_cast<CKVBezierShape*>(pieces.GetHead());
  ASSERT_EQ(first->GetRuntimeClass(), RUNTIME_CLASS(CKVBezierShape));
  // The segment for vertex 0 runs from the closing edge's midpoint (10, 30) to the midpoint (30,
  // 10) of edge 0. Its control points lie halfway between those ends and the vertex (10, 10).
  EXPECT_EQ(Points(*first), (std::vector<LongPoint>{Pt(10, 30), Pt(10, 20), Pt(20, 10), Pt(30, 10)}));
  EXPECT_EQ(first->GetPenModel().width, 3);
  EXPECT_FALSE(first->IsFilled());
  EXPECT_FALSE(first->IsClosed());
  EXPECT_TRUE(first->GetInfoField(0).IsEmpty());
  EXPECT_EQ(first->GetExtent(), LongRect(Fixed(10), Fixed(10), Fixed(30), Fixed(30)));
  while (!pieces.IsEmpty()) delete pieces.RemoveHead();
}

TEST_F(PolygonEditingTest, EditCoordinatesShowAndSetTheChosenPoint) {
  auto square = MakePolygon(Polygon::kindPolygon, kEditedSquare, true);
  const ResizeField* table = square->GetResizeFieldTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[0].stringId, 639);
  EXPECT_EQ(table[0].kind, 2);
  EXPECT_EQ(table[1].stringId, 640);
  EXPECT_EQ(table[2].stringId, 624);
  EXPECT_EQ(table[2].kind, ResizeField::kindLength);
  // A string id of 0 ends the table, so code that walks it needs no count.
  EXPECT_EQ(table[3].stringId, 0);
  CString title;
  ASSERT_TRUE(title.LoadString(639));
  EXPECT_EQ(title.str(), "Edit Coordinates:");

  ResizeValues values;
  square->GetResizeValues(values, 5);  // edge 1's midpoint
  EXPECT_EQ(values.values[0].length, Fixed(50));
  EXPECT_EQ(values.values[1].length, Fixed(30));
  EXPECT_EQ(values.values[2].integer, 5);
  EXPECT_EQ(values.values[ResizeValues::kDatumX].length, Fixed(10));

  values.values[0].length = Fixed(60);
  // The point to change comes from values[2], still 5, and not from the second argument, which is
  // 0. Both ends of edge 1 move by 60 - 50 = 10.
  square->SetResizeValues(values, 0);
  EXPECT_EQ(Points(*square), (std::vector<LongPoint>{Pt(10, 10), Pt(60, 10), Pt(60, 50), Pt(10, 50)}));
  square->GetResizeValues(values, 2);
  values.values[1].length = Fixed(70);
  square->SetResizeValues(values, 0);
  EXPECT_EQ(square->GetShapePoint(2), Pt(60, 70));
  EXPECT_EQ(square->GetExtent().bottom, Fixed(70));
  // Without a chosen point only the datum moves the shape.
  square->GetResizeValues(values, -1);
  EXPECT_EQ(values.values[2].integer, -1);
  // With -1 as the point this 99 must be ignored. The datum's change from 10 to 20 moves every
  // vertex by 10 in x.
  values.values[0].length = Fixed(99);
  values.values[ResizeValues::kDatumX].length = Fixed(20);
  square->SetResizeValues(values, -1);
  EXPECT_EQ(square->GetShapePoint(0), Pt(20, 10));
  EXPECT_EQ(square->GetShapePoint(2), Pt(70, 70));
}

TEST_F(PolygonEditingTest, LinkablePointsAreTheVerticesNearThePointLastFirst) {
  auto polygon = MakePolygon(Polygon::kindPolygon, {Pt(10, 10), Pt(50, 10), Pt(12, 13)}, true);
  CUIntArray handles;
  CObArray shapes;
  // From (8, 9) the box reaches up to, but not including, (13, 14), so (10, 10) and (12, 13) are
  // inside. The vertices are searched from the last to the first, which gives 2 before 0.
  polygon->CollectLinkablePoint(handles, shapes, POINT{8, 9}, view->GetMapper());
  ASSERT_EQ(handles.GetSize(), 2);
  EXPECT_EQ(handles[0], 2u);
  EXPECT_EQ(handles[1], 0u);
  EXPECT_EQ(shapes[0], polygon.get());
  // The box ends before x + 5 and y + 5.
  handles.RemoveAll();
  // The box ends before 10 on both axes, so the vertex at (10, 10) is just outside.
  polygon->CollectLinkablePoint(handles, shapes, POINT{5, 5}, view->GetMapper());
  EXPECT_EQ(handles.GetSize(), 0);
  CKVShape* converted = nullptr;
  // A polygon needs no conversion: the call succeeds and hands out no new shape.
  EXPECT_TRUE(polygon->ToPolygon(converted));
  EXPECT_EQ(converted, nullptr);
}

}  // namespace
