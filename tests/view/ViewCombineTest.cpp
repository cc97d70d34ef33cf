// Add, Cut and Attach as a user gives them: the menu item's state as the frame asks for it,
// then the command posted to the view. Each change is one step that Undo and Redo take.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "document/Layer.h"
#include "platform/win/PlatformUi.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "view/CommandStateFixture.h"
#include "support/PointCycles.h"

namespace {

using namespace command_state;

// Points of the drawing, 100 units in from the pages' corner.
LongPoint P(double x, double y) { return Pt(x + 100, y + 100); }

// Shapes are added in front of those already there and join the selection, so a test builds its
// scene back to front and deselects what the command must leave alone. Post then runs the command,
// and ExpectStep checks that it can be undone and redone.
class ViewCombineTest : public CommandStateTest {
 protected:
  // Adds the same 100 units as P, so a rectangle's numbers can be compared directly with points
  // written through P.
  CKVShape* Rect(double l, double t, double r, double b) { return Box(l + 100, t + 100, r + 100, b + 100); }
  // Expects points already shifted by P. The constructor fixes the number of points, and all of
  // them are set before UpdateExtent, which works from them.
  CKVShape* Poly(const std::vector<LongPoint>& points, bool closed) {
    auto* polygon = new CKVPolygonShape(CKVPolygonShape::kindPolygon, static_cast<int>(points.size()), closed);
    for (std::size_t i = 0; i < points.size(); ++i) polygon->SetShapePoint(static_cast<int>(i), points[i]);
    polygon->UpdateExtent();
    polygon->SetDatumIndex(CKVShape::datumDefault);
    doc->AddShape(polygon, nullptr);
    view->SelectShape(polygon, true, false);
    return polygon;
  }
  CKVShape* Line(double x0, double y0, double x1, double y1) {
    auto* line = PlaceShape(new CKVLineShape(P(x0, y0), P(x1, y1), 0));
    doc->AddShape(line, nullptr);
    // The second argument keeps the earlier selection, so lines made one after another end up
    // selected together.
    view->SelectShape(line, true, false);
    return line;
  }
  // The posted command has run by the time this returns, because the message queue is pumped until
  // it is idle.
  void Post(UINT id) {
    ::PostMessage(ViewWindow(), WM_COMMAND, id, 0);
    PlatformPumpUntilIdle();
  }
  CKVShapeArray& Shapes() { return doc->GetActiveLayer()->m_shapes; }
  // The models are read, changed and written back, so the other pen and fill settings stay as they
  // were. The width is stored in a byte, so it has to be within 0 to 255.
  void Style(CKVShape* shape, int width, COLORREF colour) {
    PenModel pen = shape->GetPenModel();
    pen.width = static_cast<BYTE>(width);
    shape->SetPenModel(pen);
    FillModel fill = shape->GetFillModel();
    fill.kind = FillModel::kindColor;
    fill.value = colour;
    shape->SetFillModelRaw(fill);
  }
  // One step of the action; Undo brings back `before` shapes, Redo the result.
  void ExpectStep(int action, INT_PTR before) {
    ASSERT_EQ(view->undoItems.GetSize(), 1);
    EXPECT_EQ(view->undoItems[0]->action, action);
    const INT_PTR after = Shapes().GetSize();
    view->Undo();
    EXPECT_EQ(Shapes().GetSize(), before);
    view->Redo();
    EXPECT_EQ(Shapes().GetSize(), after);
  }
};

TEST_F(ViewCombineTest, AddUnitesOverlappingRectanglesInTheFrontOnesPlace) {
  CKVShape* bottom = Rect(200, 200, 260, 260);  // not selected, behind all
  view->DeselectShape(bottom, true);
  CKVShape* behind = Rect(0, 0, 10, 10);
  Style(behind, 3, 0x112233);
  Rect(5, 5, 15, 15);
  CKVShape* top = Rect(300, 300, 310, 310);
  view->DeselectShape(top, true);
  ASSERT_TRUE(MenuItem(41152).enabled);
  Post(41152);
  ASSERT_EQ(Shapes().GetSize(), 3);
  // Between the two unselected ones, where the front rectangle was.
  EXPECT_EQ(Shapes()[0], top);
  EXPECT_EQ(Shapes()[2], bottom);
  auto* united = dynamic_cast<CKVPolygonShape*>(Shapes()[1]);
  ASSERT_NE(united, nullptr);
  EXPECT_TRUE(united->IsClosed());
  // The squares 0 to 10 and 5 to 15 overlap between 5 and 10. The corners (5, 5) and (10, 10) lie
  // inside the union and drop out, while the crossings (10, 5) and (5, 10) come in.
  EXPECT_TRUE(SameCycle(ShapeVertices(*united), {P(0, 0), P(10, 0), P(10, 5), P(15, 5), P(15, 15), P(5, 15), P(5, 10), P(0, 10)}));
  // The union takes the front rectangle's place but the pen and fill of the one behind, the only
  // one styled above.
  EXPECT_EQ(united->GetPenModel().width, 3);
  EXPECT_EQ(united->GetFillModel().value, 0x112233u);
  ASSERT_EQ(view->GetSelection().GetCount(), 1);
  EXPECT_EQ(view->GetSelection().GetHead(), united);
  ExpectStep(558, 4);
}

TEST_F(ViewCombineTest, AddTakesTheAreaLabelsAwayWhicheverIsInFront) {
  CKVShape* behind = Rect(0, 0, 10, 10);
  CKVShape* front = Rect(5, 5, 15, 15);
  // Both labels are shapes in front of their rectangles, selected with them.
  behind->ShowAreaLabel(true, view);
  front->ShowAreaLabel(true, view);
  ASSERT_EQ(Shapes().GetSize(), 4);
  ASSERT_EQ(view->GetSelection().GetCount(), 4);
  ASSERT_TRUE(MenuItem(41152).enabled);
  Post(41152);
  // Both labels go with their rectangles, and the undo below has to bring all four shapes back.
  ASSERT_EQ(Shapes().GetSize(), 1);
  EXPECT_NE(dynamic_cast<CKVPolygonShape*>(Shapes()[0]), nullptr);
  ExpectStep(558, 4);
}

TEST_F(ViewCombineTest, AddOfShapesWhoseExtentsOnlyOverlapChangesNothing) {
  // This triangle covers x + y up to 10 and the next one x + y from 12, so a gap separates them
  // although their extents share the square from 2 to 10. The menu item is enabled all the same,
  // and the command then finds nothing to unite.
  Poly({P(0, 0), P(10, 0), P(0, 10)}, true);
  Poly({P(10, 10), P(10, 2), P(2, 10)}, true);
  EXPECT_TRUE(MenuItem(41152).enabled);
  Post(41152);
  EXPECT_EQ(Shapes().GetSize(), 2);
  EXPECT_EQ(view->GetSelection().GetCount(), 2);
  EXPECT_EQ(view->undoItems.GetSize(), 0);
}

TEST_F(ViewCombineTest, CutByALineReplacesTheShapeByItsPieces) {
  CKVShape* rectangle = Rect(0, 0, 100, 50);
  Style(rectangle, 2, 0x445566);
  // The line runs 20 units past the top and the bottom edge, so it crosses the rectangle
  // completely at x = 50.
  CKVShape* line = Line(50, -20, 50, 70);
  ASSERT_TRUE(MenuItem(41153).enabled);
  Post(41153);
  ASSERT_EQ(Shapes().GetSize(), 3);
  // The line is kept, still in front and still selected; only the rectangle is replaced, by pieces
  // that each carry its pen and fill.
  EXPECT_EQ(Shapes()[0], line);
  const std::vector<std::vector<LongPoint>> expected = {{P(0, 0), P(50, 0), P(50, 50), P(0, 50)},
                                                       {P(50, 0), P(100, 0), P(100, 50), P(50, 50)}};
  for (int i = 0; i < 2; ++i) {
    CKVShape* piece = Shapes()[1 + i];
    EXPECT_TRUE(SameCycle(ShapeVertices(*piece), expected[i])) << i;
    EXPECT_EQ(piece->GetPenModel().width, 2);
    EXPECT_EQ(piece->GetFillModel().value, 0x445566u);
    EXPECT_TRUE(view->GetSelection().Find(piece));
  }
  EXPECT_TRUE(view->GetSelection().Find(line));
  ExpectStep(559, 2);
}

TEST_F(ViewCombineTest, CutWithCtrlMakesTheHalvesOfTheGrownExtent) {
  Rect(0, 0, 100, 50);
  Line(50, -20, 50, 70);
  // The key is held until Post has returned, because the command runs inside it, and is released
  // at once so that later commands do not see it.
  PlatformSetKeyDown(VK_CONTROL, true);
  Post(41153);
  PlatformSetKeyDown(VK_CONTROL, false);
  ASSERT_EQ(Shapes().GetSize(), 3);
  // The rectangle grows by 20 on each side to -20..120 by -20..70 and is split at x = 50. Both
  // extents are searched for, so the order of the halves does not matter.
  std::vector<LongRect> extents = {Shapes()[1]->GetExtent(), Shapes()[2]->GetExtent()};
  EXPECT_NE(std::find(extents.begin(), extents.end(), LongRect(P(-20, -20).x, P(-20, -20).y, P(50, 70).x, P(50, 70).y)),
            extents.end());
  EXPECT_NE(std::find(extents.begin(), extents.end(), LongRect(P(50, -20).x, P(50, -20).y, P(120, 70).x, P(120, 70).y)),
            extents.end());
}

TEST_F(ViewCombineTest, ACutterWhollyInsideChangesNothing) {
  Rect(0, 0, 100, 50);
  // The square lies in front and touches no edge of the larger rectangle. The item is enabled, yet
  // the command leaves the shapes, the selection and the undo list alone.
  Rect(10, 10, 20, 20);
  EXPECT_TRUE(MenuItem(41153).enabled);
  Post(41153);
  EXPECT_EQ(Shapes().GetSize(), 2);
  EXPECT_EQ(view->GetSelection().GetCount(), 2);
  EXPECT_EQ(view->undoItems.GetSize(), 0);
}

TEST_F(ViewCombineTest, AttachChainsTheLinesTheUpdateFound) {
  // Touching end to end, out of order and one reversed.
  Line(10, 0, 10, 10);
  Line(10, 0, 0, 0);
  Line(0, 10, 10, 10);
  ASSERT_TRUE(MenuItem(41150).enabled);
  Post(41150);
  ASSERT_EQ(Shapes().GetSize(), 1);
  auto* joined = dynamic_cast<CKVPolygonShape*>(Shapes()[0]);
  ASSERT_NE(joined, nullptr);
  EXPECT_FALSE(joined->IsClosed());
  std::vector<LongPoint> points = ShapeVertices(*joined);
  const std::vector<LongPoint> path = {P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
  // The chain may come out from either end, so it is turned round when it does not start at (0,
  // 0).
  if (points.front() != path.front()) std::reverse(points.begin(), points.end());
  EXPECT_EQ(points, path);
  // The joined shape gets the document's default pen and fill kind.
  EXPECT_EQ(joined->GetPenModel().width, doc->m_defaultPen.width);
  EXPECT_EQ(joined->GetFillModel().kind, doc->m_defaultFill.kind);
  ASSERT_EQ(view->GetSelection().GetCount(), 1);
  EXPECT_EQ(view->GetSelection().GetHead(), joined);
  ExpectStep(557, 3);
  // Counted after the undo and redo, so the check at the end shows that the disabled command added
  // no step.
  const INT_PTR steps = view->undoItems.GetSize();

  // A selected line touching nothing keeps the command disabled, and posting it does nothing.
  view->DeselectAll();
  // This line and the next meet at (210, 0) and could be joined; the third stands apart, and that
  // alone disables the command.
  Line(200, 0, 210, 0);
  Line(210, 0, 220, 0);
  Line(300, 300, 310, 300);
  EXPECT_FALSE(MenuItem(41150).enabled);
  Post(41150);
  // The joined shape from the first part is still in the layer, which makes four with the three
  // new lines.
  EXPECT_EQ(Shapes().GetSize(), 4);
  EXPECT_EQ(view->undoItems.GetSize(), steps);
}

}  // namespace
