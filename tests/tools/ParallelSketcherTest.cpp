// The double-line tools and the extrusion, driven by input posted into the view.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/Layer.h"
#include "geometry/Angles.h"
#include "platform/win/Messages.h"
#include "shapes/Edge.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/LinkVertex.h"
#include "support/PlacedShape.h"
#include "tools/ParallelSketchers.h"
#include "tools/SketcherFixture.h"

namespace {

// The tests script mouse and key input into the view, run a sketching tool by its command number
// and then look at the shapes, links, selection and undo items it leaves in the document. The
// extrusion tests first find the pressed edge through `Extrude`, since the tool starts from an
// edge of an existing shape; the double-line tests start on empty paper. The tools take width,
// alignment and caps from the document's default attributes, so a test changes those before it
// runs one. These flags turn off scrolling and snapping, so that scripted points arrive as given.
constexpr UINT kFlags = CSketcher::kNoAutoScroll | CSketcher::kNoSnap;

class ParallelSketcherTest : public SketcherTest {
 protected:
  void SetUp() override {
    SketcherTest::SetUp();
    ParallelAttr& attr = doc->m_defaultParallelAttr;
    // Centred, a width of 12 puts a wall 6 to each side of the pressed point: a press at x = 150
    // gives walls at 144 and 156.
    attr.width = Fixed(12);
    attr.alignment = ParallelAttr::alignCentre;
    attr.endCaps = ParallelAttr::capEnd;
    attr.joints = 0;
  }
  // Points come in path order, so a comparison also checks where the path starts and which way it
  // runs.
  static std::vector<LongPoint> PointsOf(const CKVShape* shape) {
    std::vector<LongPoint> points;
    for (int i = 0; i < shape->GetNumShapePoints(); ++i) points.push_back(shape->GetShapePoint(i));
    return points;
  }
  // Links the shape's vertex to a vertex of a line of its own, under a key of their own.
  void Link(CKVShape* shape, LONG vertex, LONG key) {
    // Each call adds a line in front of the shapes already there, which is why the tests find the
    // extruded shape at index 1 after one link and at 2 after two.
    auto* line = AddShape(PlaceShape(new CKVLineShape(shape->GetShapePoint(vertex), At(700, 500), 0)));
    CLinkVertexList& links = doc->GetActiveLayer()->m_links;
    // The shape's link is added before the line's, and `Linked` returns the first with the key, so
    // it reports the shape and not the helper line.
    for (auto [s, v] : {std::pair<CKVShape*, LONG>{shape, vertex}, {line, 0}}) {
      auto* link = new CLinkVertex(key, s, v);
      link->m_bValid = true;
      links.AddTail(link);
    }
  }
  // The vertex of the first link of the key, and its shape.
  std::pair<CKVShape*, LONG> Linked(LONG key) {
    CLinkVertexList& links = doc->GetActiveLayer()->m_links;
    // `GetNext` returns the current link and moves `p` on, so the loop ends when `p` becomes null
    // after the last one.
    for (POSITION p = links.GetHeadPosition(); p;) {
      CLinkVertex* link = links.GetNext(p);
      if (link->m_nKey == key) return {link->m_pShape, link->m_nVertex};
    }
    return {nullptr, -1};
  }
  // Extrudes from the press on the shape's edge, releasing at the end point.
  bool Extrude(UINT tool, CKVShape* shape, const LongPoint& press, const LongPoint& end, bool alt = false) {
    // The fixture owns the edge because the arguments hold only a raw pointer to it, which must
    // stay good while the tool runs. A second extrusion frees the first one's edge here.
    edge.reset(shape->FindEdgeAt(view->GetDocMapper().ToDevicePoint(press), &view->GetDocMapper()));
    EXPECT_NE(edge, nullptr);
    if (!edge) return false;
    SketcherArgs args;
    args.edge = edge.get();
    args.shape = shape;
    args.point = press;
    GestureScript g = Gesture();
    g.Move(Client(press)).Down(Client(press));
    // Alt goes down only after the press, and comes up after the release, so it is held for the
    // whole drag.
    if (alt) g.KeyDown(VK_MENU);
    g.Move(Client(end)).Up(Client(end));
    if (alt) g.KeyUp(VK_MENU);
    return RunOn(tool, args, press, kFlags);
  }
  std::unique_ptr<CEdge> edge;
};

// The cap joins the two walls, so the outline stays one closed path with four points put in after
// the first corner. The linked corner (200, 150) thereby moves from vertex 2 to vertex 6, and undo
// has to bring back both the rectangle and the old number.
TEST_F(ParallelSketcherTest, ExtrusionWithAnEndCapClosesTheOutline) {
  CKVRectangle* rect = AddRectangle(100, 100, 200, 150);
  rect->SetFillModelRaw(FillModel(FillModel::kindColor, 3));
  ASSERT_TRUE(rect->IsFilled());
  Link(rect, 2, 7);
  view->SelectShape(rect, false, false);
  // Copied beforehand, because the extrusion replaces the rectangle.
  const PenModel pen = rect->GetPenModel();
  ASSERT_TRUE(Extrude(41045, rect, At(150, 100), At(150, 60)));
  auto* made = dynamic_cast<CKVPolygonShape*>(Shapes()[1]);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(PointsOf(made), (std::vector<LongPoint>{At(100, 100), At(144, 100), At(144, 60), At(156, 60), At(156, 100),
                                                    At(200, 100), At(200, 150), At(100, 150)}));
  EXPECT_TRUE(made->IsClosed());
  EXPECT_TRUE(made->IsFilled());
  EXPECT_EQ(made->GetPenModel().width, pen.width);
  EXPECT_EQ(made->GetPenModel().color, pen.color);
  // The helper line and the new polygon: the rectangle is gone from the layer.
  EXPECT_EQ(Shapes().GetSize(), 2);
  ASSERT_EQ(view->GetSelection().GetCount(), 1);
  EXPECT_EQ(view->GetSelection().GetHead(), made);
  EXPECT_EQ(Linked(7), (std::pair<CKVShape*, LONG>{made, 6}));
  ASSERT_EQ(view->undoItems.GetSize(), 1);
  EXPECT_EQ(view->undoItems[0]->action, 555);

  view->Undo();
  auto* back = dynamic_cast<CKVRectangle*>(Shapes()[1]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Linked(7), (std::pair<CKVShape*, LONG>{back, 2}));
}

// Without a cap the path is open at the far end. It starts at the right wall's tip (156, 60), runs
// round the rectangle and ends at the left wall's tip (144, 60).
TEST_F(ParallelSketcherTest, ExtrusionWithoutAnEndCapOpensAClosedShape) {
  doc->m_defaultParallelAttr.endCaps = 0;
  CKVRectangle* rect = AddRectangle(100, 100, 200, 150);
  Link(rect, 2, 7);
  Link(rect, 0, 8);
  ASSERT_TRUE(Extrude(41045, rect, At(150, 100), At(150, 60)));
  CKVShape* made = Shapes()[2];
  EXPECT_EQ(PointsOf(made), (std::vector<LongPoint>{At(156, 60), At(156, 100), At(200, 100), At(200, 150), At(100, 150),
                                                    At(100, 100), At(144, 100), At(144, 60)}));
  EXPECT_FALSE(made->IsClosed());
  // Each link stays on its corner, whose place in the path moved.
  EXPECT_EQ(Linked(7), (std::pair<CKVShape*, LONG>{made, 3}));
  EXPECT_EQ(Linked(8), (std::pair<CKVShape*, LONG>{made, 5}));
}

// An open path cut in its middle edge falls into two shapes, each ending in one wall, and both
// become selected. Each link follows its corner into the piece that holds it. The second piece
// loses two old points at its start and gains two wall points, so vertices 2 and 3 keep their
// numbers.
TEST_F(ParallelSketcherTest, ExtrusionSplitsAnOpenShape) {
  doc->m_defaultParallelAttr.endCaps = 0;
  auto* polyline = static_cast<CKVPolygonShape*>(AddShape(PlaceShape(
      new CKVPolygonShape(1, 4, false), {At(100, 300), At(100, 200), At(300, 200), At(300, 300)})));
  Link(polyline, 0, 7);
  Link(polyline, 3, 8);
  Link(polyline, 2, 9);
  ASSERT_TRUE(Extrude(41045, polyline, At(200, 200), At(200, 160)));
  ASSERT_EQ(view->GetSelection().GetCount(), 2);
  CKVShape* first = view->GetSelection().GetHead();
  CKVShape* second = view->GetSelection().GetTail();
  EXPECT_EQ(PointsOf(first), (std::vector<LongPoint>{At(100, 300), At(100, 200), At(194, 200), At(194, 160)}));
  EXPECT_EQ(PointsOf(second), (std::vector<LongPoint>{At(206, 160), At(206, 200), At(300, 200), At(300, 300)}));
  EXPECT_EQ(Linked(7), (std::pair<CKVShape*, LONG>{first, 0}));
  EXPECT_EQ(Linked(8), (std::pair<CKVShape*, LONG>{second, 3}));
  EXPECT_EQ(Linked(9), (std::pair<CKVShape*, LONG>{second, 2}));
}

TEST_F(ParallelSketcherTest, ExtrusionNeedsHalfTheWidthOfEdgeOnEachSide) {
  struct Case {
    double x;
    bool fits;
  };
  // Half of 12 is 6, so on an edge of length 100 the foot may lie from 6 to 94, both included. The
  // point is 7 off the edge, which shows that only its position along the edge counts.
  for (const Case c : {Case{6, true}, Case{5.99, false}, Case{94, true}, Case{94.01, false}, Case{50, true}})
    EXPECT_EQ(CExtrudeSketcher::FootFits(At(0, 0), At(100, 0), At(c.x, 7), Fixed(12)), c.fits) << c.x;
}

TEST_F(ParallelSketcherTest, FirstSegmentKeepsTheMinimumAngle) {
  CKVRectangle* rect = AddRectangle(100, 100, 200, 150);
  // Dragged 10 degrees off the edge: held at 30, where both sides still meet the edge.
  ASSERT_TRUE(Extrude(41045, rect, At(112, 100), At(112 + 49.24, 100 - 8.68)));
  auto* tool = static_cast<CExtrudeSketcher*>(sketcher.get());
  // The press is 12 from the corner at (100, 100). A wall 6 from the centre line meets the edge 6
  // / sin(angle) from the press, and at 30 degrees that is exactly 12; any flatter and it would
  // miss the edge.
  EXPECT_NEAR(tool->MinimumAngle().ToDouble(), 30.0, 1e-3);
  EXPECT_NEAR(AngleOfVector(tool->Point(1) - tool->Point(0)).ToDouble(), 30.0, 0.1);

  CKVShape* made = Shapes()[0];
  ASSERT_TRUE(Extrude(41045, made, At(180, 150), At(150, 200), true));
  // Fetched again, because the pointer above belongs to the previous run's tool.
  tool = static_cast<CExtrudeSketcher*>(sketcher.get());
  EXPECT_EQ(tool->Point(0), At(180, 150));
  // The drag itself points to about 239 degrees, down and to the left; Alt turns the segment to
  // 270, square to the bottom edge.
  EXPECT_EQ(AngleOfVector(tool->Point(1) - tool->Point(0)), Fixed(270));
}

TEST_F(ParallelSketcherTest, DoubleLine) {
  ParallelAttr& attr = doc->m_defaultParallelAttr;
  attr.width = Fixed(20);
  attr.alignment = ParallelAttr::alignLeft;
  Gesture().Move(Client(100, 100)).Down(Client(100, 100)).KeyDown(VK_SHIFT).Move(Client(200, 110)).Up(Client(200, 110))
      .KeyUp(VK_SHIFT);
  ASSERT_TRUE(Run(41042, At(100, 100), kFlags));
  auto* line = FrontAs<CKVParallelLine>();
  ASSERT_NE(line, nullptr);
  // Shift levels the line: the release at y = 110 ends up at 100.
  EXPECT_EQ(line->GetShapePoint(1), At(200, 100));
  EXPECT_EQ(line->GetParallelAttr().width, Fixed(20));
  EXPECT_EQ(line->GetParallelAttr().alignment, ParallelAttr::alignLeft);
  ExpectOneCreationStep();

  // Alt rounds the length to the grid.
  Grid(10, 1);
  Gesture().Move(Client(100, 200)).Down(Client(100, 200)).KeyDown(VK_MENU).Move(Client(147, 200)).Up(Client(147, 200))
      .KeyUp(VK_MENU);
  ASSERT_TRUE(Run(41042, At(100, 200), kFlags));
  // The drag is 47 long, and the grid of 10 makes it 50.
  EXPECT_EQ(FrontAs<CKVParallelLine>()->GetShapePoint(1), At(150, 200));

  // No length, no line.
  Gesture().Move(Client(300, 300)).Down(Client(300, 300)).Move(Client(300, 300)).Down(Client(300, 300));
  // The second press falls on the starting point, so the tool reports failure and the two earlier
  // lines remain the only shapes.
  EXPECT_FALSE(Run(41042, At(300, 300), kFlags));
  EXPECT_EQ(Shapes().GetSize(), 2);
}

TEST_F(ParallelSketcherTest, DoubleLinePolygon) {
  // A double click on the first point: fewer than two points make nothing.
  Gesture().Move(Client(100, 100)).Down(Client(100, 100)).Up(Client(100, 100)).Down(Client(100, 100));
  EXPECT_FALSE(Run(41043, At(100, 100), kFlags));
  EXPECT_TRUE(Shapes().IsEmpty());

  // The pause comes first because this press falls on the same point as the last one above and
  // would otherwise pass for another double click. The closing double click on (200, 200) ends the
  // polygon without adding that point twice.
  Gesture().Wait(600).Move(Client(100, 100)).Down(Client(100, 100)).Up(Client(100, 100)).Move(Client(200, 100))
      .Down(Client(200, 100)).Up(Client(200, 100)).Move(Client(200, 200)).Down(Client(200, 200)).Up(Client(200, 200))
      .Down(Client(200, 200));
  ASSERT_TRUE(Run(41044, At(100, 100), kFlags));
  auto* polygon = FrontAs<CKVParallelPolygon>();
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(PointsOf(polygon), (std::vector<LongPoint>{At(100, 100), At(200, 100), At(200, 200)}));
  EXPECT_TRUE(polygon->IsClosed());
  EXPECT_TRUE(polygon->IsFilled());
  EXPECT_EQ(polygon->GetParallelAttr().width, Fixed(12));
  ExpectOneCreationStep();
}

}  // namespace
