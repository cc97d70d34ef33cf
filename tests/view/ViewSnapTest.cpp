// The view's snapping of points and lengths: the grid rules with their phase, nearby
// vertices, the C, E and M keys, the pages' limits and the grid commands.

#include <gtest/gtest.h>

#include "document/Layer.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "support/PlacedShape.h"
#include "platform/win/PlatformUi.h"
#include "support/ViewTestSupport.h"

namespace {

LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

class ViewSnapTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
    Open(800, 600);
  }
  void Grid(LONG n, LONG d) {
    view->gridStep = LongRatio{n, d};
    view->gridPhase[0] = view->gridPhase[1] = Fixed();
  }
  Fixed SnapX(double x) {
    LongPoint p = Pt(x, 0);
    view->SnapToGridPoint(p);
    return p.x;
  }
  CKVShape* AddRectangle(double l, double t, double r, double b) {
    auto* shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)});
    doc->GetActiveLayer()->m_shapes.Add(shape);  // behind those before it
    return shape;
  }
};

TEST_F(ViewSnapTest, GridRulesAtHalfAUnit) {
  Grid(1, 2);
  EXPECT_EQ(SnapX(0.75), Fixed(1.0));
  EXPECT_EQ(SnapX(-0.75), Fixed(-1.0));
  EXPECT_EQ(SnapX(0.25), Fixed(0.5));  // halfway: the upper one
  Fixed length(-0.75);
  view->SnapToGrid(length);
  EXPECT_EQ(length, Fixed(-0.5));
  length = Fixed(-0.625);
  view->SnapToGrid(length);
  EXPECT_EQ(length, Fixed(-0.5));
  Fixed value(-0.75);
  view->RoundToStep(value, LongRatio{1, 2});
  EXPECT_EQ(value, Fixed(-1.0));

  // No grid: nothing moves.
  Grid(0, 1);
  EXPECT_EQ(SnapX(0.75), Fixed(0.75));
  length = Fixed(-0.625);
  view->SnapToGrid(length);
  EXPECT_EQ(length, Fixed(-0.625));
  value = Fixed(-0.75);
  view->RoundToStep(value, LongRatio{0, 1});
  EXPECT_EQ(value, Fixed(-0.75));
}

TEST_F(ViewSnapTest, PhaseFollowsTheZeroPoint) {
  doc->m_origin = Pt(0.25, 0);
  // Through the grid index, as the layer's grid choice gives it: a choice of whole units.
  int choice = 0;
  LongRatio step;
  for (int k = 1; k < 60 && !choice; ++k) {
    doc->GetGridStep(k, step);
    if (step.denominator == 1 && step.numerator > 0) choice = k;
  }
  ASSERT_NE(choice, 0);
  const double n = step.numerator;
  view->SetGridIndex(choice);
  EXPECT_EQ(view->gridPhase[0], Fixed(0.25));
  EXPECT_EQ(SnapX(n + 0.5), Fixed(n + 0.25));
  EXPECT_EQ(SnapX(-n - 0.5), Fixed(-n + 0.25));

  view->StartCommandTool(41160, 0, 1);
  view->SetGridIndex(choice);
  EXPECT_EQ(view->gridPhase[0], Fixed(0));
}

TEST_F(ViewSnapTest, ClampAngleAndLength) {
  LongPoint p = Pt(-1, 900);
  EXPECT_TRUE(view->ClampToDrawing(p));
  EXPECT_EQ(p, Pt(0, 805));
  p = Pt(10, 10);
  EXPECT_FALSE(view->ClampToDrawing(p));
  EXPECT_EQ(p, Pt(10, 10));

  Fixed angle;
  CVellaraView::VectorAngle(angle, 0, 1);
  EXPECT_EQ(angle.Raw(), 0x10E0000);
  CVellaraView::VectorAngle(angle, -1, 0);
  EXPECT_EQ(angle, Fixed(180));
  CVellaraView::VectorAngle(angle, 0, 0);
  EXPECT_EQ(angle, Fixed(0));

  Grid(1, 1);
  LongPoint end = Pt(2.25, 3.0);
  view->SnapLineLength(Pt(0, 0), end);
  EXPECT_EQ(end.x.Raw(), 157286);
  EXPECT_EQ(end.y.Raw(), 209715);
}

TEST_F(ViewSnapTest, NearbyVertexOfTheFrontShape) {
  AddRectangle(100, 100, 200, 150);
  AddRectangle(103, 103, 180, 140);  // behind the first
  LongPoint p = Pt(103, 103);
  EXPECT_TRUE(view->SnapToNearbyVertex(p));
  EXPECT_EQ(p, Pt(100, 100));
  p = Pt(106, 94);
  EXPECT_FALSE(view->SnapToNearbyVertex(p));
  EXPECT_EQ(p, Pt(106, 94));
}

TEST_F(ViewSnapTest, KeysSnapToCentreEndAndMidpoint) {
  AddRectangle(100, 100, 200, 200);
  AddRectangle(150, 150, 170, 170);
  Grid(1, 1);
  doc->m_bSnapToObject = false;
  // C: the nearer centre of the extents holding the point.
  ::PlatformSetKeyDown('C', true);
  LongPoint p = Pt(162.3, 161.7);
  view->SnapPoint(p, true);
  EXPECT_EQ(p, Pt(160, 160));
  // Over empty paper C falls back to the grid.
  p = Pt(300.4, 300.6);
  view->SnapPoint(p, true);
  EXPECT_EQ(p, Pt(300, 301));
  ::PlatformSetKeyDown('C', false);

  // E: the end of the edge under the point nearer to it.
  ::PlatformSetKeyDown('E', true);
  p = Pt(120, 100);
  view->SnapPoint(p, true);
  EXPECT_EQ(p, Pt(100, 100));
  ::PlatformSetKeyDown('E', false);

  // M: the midpoint of that edge; Bezier edges are passed over.
  auto* curve = new CKVBezierShape(4);
  for (int k = 0; k < 4; ++k) curve->SetShapePoint(k, Pt(110 + 10 * k, 100 + (k % 2)));
  doc->GetActiveLayer()->m_shapes.InsertAt(0, PlaceShape(curve));
  ::PlatformSetKeyDown('M', true);
  p = Pt(120, 100);
  view->SnapPoint(p, true);
  EXPECT_EQ(p, Pt(150, 100));
  ::PlatformSetKeyDown('M', false);
}

TEST_F(ViewSnapTest, GridCommandSetsTheLayersChoice) {
  doc->SetModifiedFlag(FALSE);
  view->SendMessage(WM_COMMAND, ID_GRID_CHOICE_FIRST + 2);
  EXPECT_EQ(doc->GetActiveLayer()->m_nGridIndex, 2);
  LongRatio step;
  doc->GetGridStep(2, step);
  EXPECT_EQ(view->gridStep, step);
  const LONG whole = step.numerator && step.denominator ? step.numerator / step.denominator : 1;
  EXPECT_EQ(view->moveStep[0], Fixed(static_cast<int>(whole)));
  EXPECT_TRUE(doc->IsModified());
}

}  // namespace
