// The Arrange menu and the alignment palette through the view's commands: stacking order,
// grouping a shape with its label, locking, aligning and distributing, and Align Again.

#include <gtest/gtest.h>

#include <vector>

#include "dimensions/KVDimStr.h"
#include "document/Layer.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVRectangle.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"

using namespace view_ids;

namespace {

// Posts the Arrange and alignment commands to a real view's window and reads the outcome from the
// active layer's shape array, the shapes' extents and the newest undo step's action number. Index
// 0 of that array is the frontmost shape, and Box adds in front, so tests create their shapes from
// back to front. Command paints after posting, which lets the queued message run before a check
// looks at the result. Rotation and the choice of a reference shape are called on the view
// directly.
LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

class ViewArrangeTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
    Open(800, 600);
    // The state is reached through a free function and not through the view, so a mode left by one
    // test could otherwise reach the next.
    GetAlignmentState() = AlignmentState();
  }
  // A box around the centre, added frontmost.
  CKVShape* Box(double cx, double cy, double half = 2) {
    // The box reaches half to each side of the centre: Box(10, 10) with the default 2 spans 8 to
    // 12 both ways.
    auto* shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner),
                             {Pt(cx - half, cy - half), Pt(cx + half, cy - half), Pt(cx + half, cy + half), Pt(cx - half, cy + half)});
    doc->AddShape(shape, nullptr);
    return shape;
  }
  void Select(std::initializer_list<CKVShape*> shapes) {
    view->DeselectAll();
    for (CKVShape* s : shapes) view->SelectShape(s, true, false);
  }
  void Command(UINT id) {
    ::PostMessage(ViewWindow(), WM_COMMAND, id, 0);
    Paint();
  }
  std::vector<CKVShape*> Order() {
    const CKVShapeArray& shapes = doc->GetActiveLayer()->m_shapes;
    return std::vector<CKVShape*>(shapes.GetData(), shapes.GetData() + shapes.GetSize());
  }
  // Needs at least one recorded step, since an empty list would give the index -1.
  int LastAction() const { return view->undoItems[view->undoItems.GetSize() - 1]->action; }
};

TEST_F(ViewArrangeTest, StackingMovesTheSelectedShapesAndKeepsTheirOrder) {
  // Front to back: u1, a, u2, b, c.
  CKVShape* c = Box(50, 50);
  CKVShape* b = Box(40, 40);
  CKVShape* u2 = Box(30, 30);
  CKVShape* a = Box(20, 20);
  CKVShape* u1 = Box(10, 10);
  // The selected shapes are listed in the order they are picked. Bring to front picks b before a
  // and still expects a, b: the stacking order counts, not the picking order.
  struct Case {
    const char* name;
    UINT command;
    std::vector<CKVShape*> selected;
    std::vector<CKVShape*> after;
    int action;
  } cases[] = {
      {"bring to front", ID_ARRANGE_BRING_TO_FRONT, {b, a}, {a, b, u1, u2, c}, 508},
      {"send to back", ID_ARRANGE_SEND_TO_BACK, {a, b}, {u1, u2, c, a, b}, 509},
      {"forward one", ID_ARRANGE_MOVE_FORWARD, {b, c}, {u1, a, b, c, u2}, 510},
      {"back one", ID_ARRANGE_MOVE_BACK, {u1, a}, {u2, u1, a, b, c}, 511},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CKVShapeArray& shapes = doc->GetActiveLayer()->m_shapes;
    const std::vector<CKVShape*> start{u1, a, u2, b, c};
    // The five slots are refilled in place, which works because stacking neither adds nor removes
    // a shape. Each case thus starts from the same order, whatever the one before it did.
    for (size_t i = 0; i < start.size(); ++i) shapes[static_cast<INT_PTR>(i)] = start[i];
    view->DeselectAll();
    for (CKVShape* s : k.selected) view->SelectShape(s, true, false);
    Command(k.command);
    EXPECT_EQ(Order(), k.after);
    EXPECT_EQ(LastAction(), k.action);
  }
}

TEST_F(ViewArrangeTest, GroupTakesTheFirstMembersPlaceAndAShapeWithItsLabelOnlyMarksTheLabel) {
  CKVShape* back = Box(50, 50);
  CKVShape* x = Box(40, 40);
  CKVShape* middle = Box(30, 30);
  CKVShape* y = Box(20, 20);
  Select({x, y});
  Command(ID_ARRANGE_GROUP);
  ASSERT_EQ(Order().size(), 3u);
  // The order before was y, middle, x, back. The group takes slot 0 from y, its frontmost member,
  // and the slot of x closes up.
  auto* group = dynamic_cast<CKVGroupShape*>(Order()[0]);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(Order()[1], middle);
  EXPECT_EQ(Order()[2], back);
  EXPECT_TRUE(group->ContainsShape(x, false) && group->ContainsShape(y, false));
  EXPECT_EQ(view->GetSelection().GetHead(), group);
  Command(ID_ARRANGE_UNGROUP);
  EXPECT_EQ(Order().size(), 4u);

  auto* label = new CKVArea(false, nullptr);
  PlaceShape(label, {Pt(50, 50)});
  back->SetAreaLabel(label);
  doc->AddShape(label, nullptr);
  // Counted with the label already added; a real group would replace the two shapes by one and
  // lower the count.
  const size_t count = Order().size();
  Select({back, label});
  Command(ID_ARRANGE_GROUP);
  EXPECT_TRUE(label->m_bAttached);
  EXPECT_EQ(Order().size(), count);
  EXPECT_EQ(LastAction(), 519);
}

TEST_F(ViewArrangeTest, DistributingByCentresLinesTheShapesUp) {
  CKVShape* a = Box(0, 0);
  CKVShape* b = Box(10, 20);
  CKVShape* c = Box(40, 10);
  Select({a, b, c});
  // The centres lie at x 0, 10 and 40. The outer two stay and b moves to 20, halfway between them,
  // while all three take y 10, the middle of the range 0 to 20.
  Command(ID_DISTRIBUTE_FIRST);
  EXPECT_EQ(a->GetExtent().CenterPoint(), Pt(0, 10));
  EXPECT_EQ(b->GetExtent().CenterPoint(), Pt(20, 10));
  EXPECT_EQ(c->GetExtent().CenterPoint(), Pt(40, 10));
  EXPECT_EQ(LastAction(), 542);
  // One shape has nothing to be distributed with.
  Select({a});
  const LongRect before = a->GetExtent();
  Command(ID_DISTRIBUTE_FIRST + 1);
  EXPECT_EQ(a->GetExtent(), before);
}

TEST_F(ViewArrangeTest, AlignAgainWaitsForAPaletteAlignment) {
  CKVShape* a = Box(10, 10);
  CKVShape* reference = Box(40, 40, 5);
  Select({a});
  Command(ID_ARRANGE_ALIGN_AGAIN);
  EXPECT_EQ(view->commandTool, 0);

  // The palette's left alignment asks for the reference shape, then lines up the left edges.
  Command(ID_ALIGN_LEFT);
  // The command alone moves nothing: it arms a tool that waits for the reference shape, which the
  // test then hands over directly.
  EXPECT_EQ(view->commandTool, 41162);
  EXPECT_EQ(view->promptId, 687u);
  view->AlignToShape(reference);
  // The reference spans 35 to 45, so the left edge goes from 8 to 35 while the top stays at 8.
  EXPECT_EQ(a->GetExtent().left, reference->GetExtent().left);
  EXPECT_EQ(a->GetExtent().top, Fixed(8));
  EXPECT_EQ(LastAction(), 541);
  // The palette put the earlier state back.
  EXPECT_EQ(GetAlignmentState().mode, 0);
}

TEST_F(ViewArrangeTest, LockAndUnlockAreStepsThatMarkTheDrawing) {
  CKVShape* a = Box(10, 10);
  Select({a});
  // Adding the box may already have marked the drawing, and then the check after locking would
  // prove nothing.
  doc->SetModifiedFlag(FALSE);
  Command(ID_ARRANGE_LOCK);
  EXPECT_TRUE(a->IsLocked());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(LastAction(), 543);
  Command(ID_ARRANGE_UNLOCK);
  EXPECT_FALSE(a->IsLocked());
  EXPECT_EQ(LastAction(), 544);
}

TEST_F(ViewArrangeTest, RotateStepTurnsTheSelectionAboutItsPivotAsOneStep) {
  auto* bar = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(100, 100), Pt(140, 100), Pt(140, 110), Pt(100, 110)});
  doc->AddShape(bar, nullptr);
  Select({bar});
  // A quarter turn about the extent's centre (120, 105): the bar stands upright there.
  ASSERT_TRUE(view->RotateSelectionStep(Fixed(90), CKVShape::pivotExtentCentre, LongPoint()));
  // The bar is 40 by 10, so upright it reaches 5 to each side of 120 and 20 above and below 105.
  EXPECT_EQ(bar->GetExtent(), LongRect(Fixed(115), Fixed(85), Fixed(125), Fixed(125)));
  EXPECT_EQ(LastAction(), 521);
  // About a given point.
  ASSERT_TRUE(view->RotateSelectionStep(Fixed(-90), CKVShape::pivotPoint, Pt(0, 0)));
  const LongRect e = bar->GetExtent();
  // (x, y) to (-y, x): the bar lies across x -125..-85, y 115..125.
  EXPECT_NEAR(e.left.Raw() / 65536.0, -125, 0.01);
  // Raw values count 65536ths of a unit, and the tolerance allows for rounding in the rotation.
  EXPECT_NEAR(e.right.Raw() / 65536.0, -85, 0.01);
  EXPECT_NEAR(e.top.Raw() / 65536.0, 115, 0.01);
  Command(ID_EDIT_UNDO);
  // Undo takes back the second turn and leaves the first. The shape is fetched from the layer
  // again, so the check does not rely on bar still being the object there.
  ASSERT_EQ(Order().size(), 1u);
  EXPECT_EQ(Order()[0]->GetExtent(), LongRect(Fixed(115), Fixed(85), Fixed(125), Fixed(125)));
}

}  // namespace
