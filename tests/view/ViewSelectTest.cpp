// Selecting with the arrow tool: clicks on shapes and on empty paper, the marquee in both
// directions and with Shift, dragging the selection with its undo step, and Escape.

#include <gtest/gtest.h>

#include "document/Layer.h"
#include "platform/win/PlatformUi.h"
#include "resources/PlatformIds.h"
#include "shapes/KVRectangle.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"

namespace {

// Plays mouse and key gestures on shapes placed at known drawing coordinates, then checks the
// selection list, the shapes' extents and the undo list. Drawing points are turned into client
// points through the view's mapper and scroll origin, so the gestures hit the shapes wherever the
// page sits in the window. A gesture is followed by Paint before its result is read.
LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

class ViewSelectTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
    Open(800, 600);
    // The drag test compares movement with an exact pixel offset, so snapping must not shift it.
    view->snapMode = 0;
  }
  CKVShape* Box(double l, double t, double r, double b) {
    auto* shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)});
    shape->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(0, 0, 255)));
    doc->AddShape(shape, nullptr);
    return shape;
  }
  // The client point showing a drawing point.
  POINT At(double x, double y) {
    POINT o;
    view->GetScrollOrigin(o, true);
    const CPoint d = view->GetDocMapper().ToDevicePoint(Pt(x, y));
    // Device points count from the drawing's origin, so the scroll origin is taken off to get a
    // place in the window.
    return POINT{d.x - o.x, d.y - o.y};
  }
  std::vector<CKVShape*> Selected() {
    std::vector<CKVShape*> out;
    for (POSITION pos = view->GetSelection().GetHeadPosition(); pos;)
      out.push_back(static_cast<CKVShape*>(view->GetSelection().GetNext(pos)));
    return out;
  }
  int Steps() { return static_cast<int>(view->undoItems.GetSize()); }
};

TEST_F(ViewSelectTest, AShapeIsListedOnce) {
  CKVShape* a = Box(100, 100, 150, 150);
  EXPECT_TRUE(view->SelectShape(a, false, false));
  // The result tells whether the shape was added: asking to extend the selection with a shape
  // already in it gives false and no second entry.
  EXPECT_FALSE(view->SelectShape(a, true, false));
  EXPECT_FALSE(view->SelectShape(a, true, true));
  EXPECT_EQ(Selected(), std::vector<CKVShape*>{a});
}

TEST_F(ViewSelectTest, ClickSelectsAndEmptyPaperDeselectsWithAReselectStep) {
  CKVShape* a = Box(100, 100, 150, 150);
  CKVShape* b = Box(200, 100, 250, 150);
  Gesture().Click(At(120, 120));
  Paint();
  EXPECT_EQ(Selected(), std::vector<CKVShape*>{a});
  // A wait of one second is longer than the default double-click time of 500 ms, so the press
  // counts as a new click.
  Gesture().Wait(1000).KeyDown(VK_SHIFT).Click(At(220, 120)).KeyUp(VK_SHIFT);
  Paint();
  EXPECT_EQ(Selected(), (std::vector<CKVShape*>{a, b}));
  // Selecting leaves no undo step; losing the selection on empty paper does.
  EXPECT_EQ(Steps(), 0);
  Gesture().Wait(1000).Click(At(400, 400));
  Paint();
  EXPECT_TRUE(Selected().empty());
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(view->undoItems[0]->action, 504);
  // Undo brings the selection back.
  view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  EXPECT_EQ(Selected().size(), 2u);
}

TEST_F(ViewSelectTest, MarqueeEitherWayEnclosesAndShiftKeeps) {
  CKVShape* a = Box(100, 100, 150, 150);
  CKVShape* b = Box(200, 100, 250, 150);
  CKVShape* c = Box(300, 100, 350, 150);
  // Right to left and bottom to top, around b and c.
  Gesture().Down(At(380, 180)).Move(At(300, 150)).Move(At(190, 90)).Up(At(190, 90));
  Paint();
  const std::vector<CKVShape*> reversed = Selected();
  // The marquee spans x from 190 to 380, which takes in b and c and leaves out a, ending at 150.
  // Their order in the list is left open.
  EXPECT_EQ(reversed.size(), 2u);
  EXPECT_NE(std::find(reversed.begin(), reversed.end(), b), reversed.end());
  EXPECT_NE(std::find(reversed.begin(), reversed.end(), c), reversed.end());
  // Shift keeps them and adds a; without Shift a click without movement on empty paper
  // encloses nothing.
  Gesture().Wait(1000).KeyDown(VK_SHIFT).Down(At(90, 90)).Move(At(120, 120)).Move(At(160, 160)).Up(At(160, 160)).KeyUp(VK_SHIFT);
  Paint();
  EXPECT_EQ(Selected().size(), 3u);
  // Shapes added with Shift go to the end of the list, after those kept.
  EXPECT_EQ(Selected().back(), a);
}

TEST_F(ViewSelectTest, DragMovesTheSelectionAsOneUndoStep) {
  CKVShape* a = Box(100, 100, 150, 150);
  view->SelectShape(a, false, false);
  const LongRect before = a->GetExtent();
  const POINT start = At(120, 120), end{start.x + 30, start.y + 20};
  Gesture().Down(start).Move(POINT{start.x + 10, start.y + 5}).Move(end).Up(end);
  Paint();
  // Subtracting the mapped zero point cancels any offset in the mapper and leaves the pure
  // distance for 30 by 20 pixels.
  const LongPoint moved = view->GetDocMapper().FromDevicePoint(CPoint(30, 20)) - view->GetDocMapper().FromDevicePoint(CPoint(0, 0));
  EXPECT_EQ(a->GetExtent().left, before.left + moved.x);
  EXPECT_EQ(a->GetExtent().top, before.top + moved.y);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(view->undoItems[0]->action, 517);
  EXPECT_TRUE(doc->IsModified());
  view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  // The shape is read from the layer again, since after Undo the pointer a need not be the object
  // in the list.
  CKVShape* back = doc->GetActiveLayer()->m_shapes[0];
  EXPECT_EQ(back->GetExtent(), before);
}

TEST_F(ViewSelectTest, EscapeLeavesTheShapesAndTheUndoList) {
  CKVShape* a = Box(100, 100, 150, 150);
  view->SelectShape(a, false, false);
  // Placing the shape may have marked the document, so the flag is cleared to let the last check
  // speak for the drag alone.
  doc->SetModifiedFlag(FALSE);
  const LongRect before = a->GetExtent();
  const POINT start = At(120, 120);
  // Escape comes while the button is still down; the release that follows at the moved place must
  // not complete the move.
  Gesture().Down(start).Move(POINT{start.x + 40, start.y + 10}).KeyDown(VK_ESCAPE).KeyUp(VK_ESCAPE).Up(POINT{start.x + 40, start.y + 10});
  Paint();
  EXPECT_EQ(a->GetExtent(), before);
  EXPECT_EQ(Steps(), 0);
  EXPECT_FALSE(doc->IsModified());
}

}  // namespace
