// The view's services on its selection: the repaint of a shape's surroundings, the common pen,
// deselection and the moving step, flipping with locked shapes, the fillet that leaves the
// pages, links that would move a locked shape, the drawing's limits, and the drag-move's
// faded image with its axis lock.

#include <gtest/gtest.h>

#include "document/Layer.h"
#include "platform/win/Cursor.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/LinkVertex.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"

namespace {

// Checks the work the view does on its selection, partly by calling its methods and partly by
// playing drags with modifier keys. Shapes are added through the document at known coordinates,
// and results are read from their points, the undo list, the window's update region or its pixels.
// To see a drag before it ends, a small probe window gets a message posted in the middle of the
// gesture and samples the view's colours and the cursor at that moment. The view is opened by each
// test, so a test can change the pages first.
LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

class ViewSelectionServicesTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
  }
  CKVShape* Box(double l, double t, double r, double b, COLORREF colour = RGB(0, 0, 255)) {
    auto* shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)});
    shape->SetFillModelRaw(FillModel(FillModel::kindColor, colour));
    doc->AddShape(shape, nullptr);
    return shape;
  }
  CKVShape* Line(double x0, double y0, double x1, double y1) {
    auto* line = PlaceShape(new CKVLineShape, {Pt(x0, y0), Pt(x1, y1)});
    doc->AddShape(line, nullptr);
    return line;
  }
  POINT At(double x, double y) {
    POINT o;
    view->GetScrollOrigin(o, true);
    const CPoint d = view->GetDocMapper().ToDevicePoint(Pt(x, y));
    return POINT{d.x - o.x, d.y - o.y};
  }
  int Steps() { return static_cast<int>(view->undoItems.GetSize()); }
};

TEST_F(ViewSelectionServicesTest, InvalidateShapeCoversTheExtentWithItsMargin) {
  // The page count must be set before Open, so that the view lays out and zooms for the wider
  // drawing.
  doc->m_nPagesAcross = 2;
  Open(800, 600);
  ASSERT_EQ(doc->m_nZoomExponent, 0);
  CKVShape* shape = Box(100, 100, 200, 150);
  PenModel pen = shape->GetPenModel();
  // The border placement is a field within the flags: the old value is masked out before the new
  // one is shifted in, leaving the other bits alone.
  pen.flags = static_cast<BYTE>((pen.flags & ~PenModel::borderMask) | (PenModel::borderInside << 4));
  shape->SetPenModel(pen);
  shape->UpdateExtent();
  // The box is 100 by 50 units at one pixel each. Wide gives 132 by 82 pixels, a margin of 16 on
  // each side; otherwise it is 128 by 78, a margin of 14.
  for (const auto& [wide, expected] : {std::pair{true, CRect(134, 134, 266, 216)}, std::pair{false, CRect(136, 136, 264, 214)}}) {
    // Painting and validating empty the update region, so what is read afterwards comes from
    // InvalidateShape alone.
    Paint();
    ::ValidateRect(ViewWindow(), nullptr);
    view->InvalidateShape(shape, wide);
    CRect update;
    ::GetUpdateRect(ViewWindow(), &update, FALSE);
    EXPECT_EQ(update, expected) << wide;
  }
}

TEST_F(ViewSelectionServicesTest, CommonPenIsTheLastSelectedOnEqualWidths) {
  Open(600, 400);
  CKVShape* a = Box(10, 10, 20, 20);
  CKVShape* b = Box(30, 10, 40, 20);
  PenModel red = a->GetPenModel(), green = red;
  red.color = RGB(255, 0, 0);
  green.color = RGB(0, 255, 0);
  a->SetPenModel(red);
  b->SetPenModel(green);
  view->SelectShape(a, false, false);
  view->SelectShape(b, true, false);
  // Both pens have the same width, so differing colours do not matter and the last selected
  // shape's pen is returned.
  EXPECT_EQ(view->GetCommonPenModel().color, RGB(0, 255, 0));
  green.width = static_cast<BYTE>(red.width + 2);
  b->SetPenModel(green);
  // Comparing addresses shows that with unequal widths the result is the document's default pen
  // itself, not an equal copy.
  EXPECT_EQ(&view->GetCommonPenModel(), &doc->m_defaultPen);
}

TEST_F(ViewSelectionServicesTest, DeselectingAnUnselectedShapeResetsTheMoveStep) {
  Open(600, 400);
  CKVShape* a = Box(10, 10, 20, 20);
  view->moveStepArmed = true;
  view->moveStep[0] = Fixed(50);
  // The shape was never selected, yet the call must still disarm the step and replace its stored
  // distance.
  view->DeselectShape(a, true);
  EXPECT_FALSE(view->moveStepArmed);
  EXPECT_NE(view->moveStep[0], Fixed(50));
}

TEST_F(ViewSelectionServicesTest, FlipRecordsAStepAndLeavesLockedShapes) {
  Open(600, 400);
  CKVShape* locked = Line(100, 100, 200, 150);
  locked->SetLocked(true);
  view->SelectShape(locked, false, false);
  view->FlipSelection(0);
  // The step is recorded even though the one selected shape is locked and keeps its points.
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(view->undoItems[0]->action, 525);
  EXPECT_EQ(locked->GetShapePoint(0), Pt(100, 100));
  EXPECT_TRUE(view->GetSelection().IsEmpty());
  // Flip Horizontal mirrors an unlocked line left to right about its own centre, Flip
  // Vertical top to bottom.
  CKVShape* line = Line(100, 100, 200, 150);
  view->SelectShape(line, false, false);
  view->SendMessage(WM_COMMAND, view_ids::ID_ARRANGE_FLIP_HORIZONTAL);
  // The centre is at x = 150, so x becomes 300 - x: 100 turns into 200, and y stays.
  EXPECT_EQ(line->GetShapePoint(0), Pt(200, 100));
  EXPECT_EQ(line->GetShapePoint(1), Pt(100, 150));
  view->SendMessage(WM_COMMAND, view_ids::ID_ARRANGE_FLIP_VERTICAL);
  // The centre is at y = 125, so y becomes 250 - y: 100 turns into 150. After both flips the
  // line's two ends have changed places.
  EXPECT_EQ(line->GetShapePoint(0), Pt(200, 150));
  EXPECT_EQ(line->GetShapePoint(1), Pt(100, 100));
}

TEST_F(ViewSelectionServicesTest, LinksThatWouldMoveALockedShapeRefuseTheMove) {
  Open(600, 400);
  CKVShape* a = Line(100, 100, 200, 100);
  CKVShape* b = Line(200, 100, 200, 200);
  CLinkVertexList& links = doc->GetActiveLayer()->m_links;
  // The two entries tie point 1 of a to point 0 of b, which both lie at (200, 100).
  links.AddTail(new CLinkVertex(3, a, 1));
  links.AddTail(new CLinkVertex(3, b, 0));
  view->SelectShape(a, false, false);
  view->MoveSelectionBy(Pt(10, 0), false);
  // The move shifts a alone; propagation then brings b's linked end along, from 200 to 210.
  EXPECT_TRUE(view->PropagateSelectionLinks(true));
  EXPECT_EQ(b->GetShapePoint(0), Pt(210, 100));
  b->SetLocked(true);
  view->MoveSelectionBy(Pt(10, 0), false);
  // The refusal comes from the propagation, after a has already been moved, so a caller has to
  // check this result and cannot rely on the move being held back.
  EXPECT_FALSE(view->PropagateSelectionLinks(true));
  EXPECT_FALSE(view->PropagateShapeLinks(a));
}

TEST_F(ViewSelectionServicesTest, InsideDrawingTakesThePageEdgeAndRefusesNegatives) {
  Open(600, 400);
  ASSERT_EQ(doc->m_nPagesAcross, 1);
  // The width is fixed here so that the edge is known: 612 itself is inside and 613 is out.
  doc->m_pageSize.cx = 612;
  EXPECT_TRUE(view->IsInsideDrawing(Pt(612.0, 10)));
  EXPECT_FALSE(view->IsInsideDrawing(Pt(613.0, 10)));
  // Raw values count 65536 to a unit, so -1 is the smallest step below zero and shows that there
  // is no tolerance on that side.
  EXPECT_FALSE(view->IsInsideDrawing(LongPoint(Fixed::FromRaw(-1), Fixed(10))));
  EXPECT_TRUE(view->IsInsideDrawing(Pt(0, 0)));
}

// Reads the window while the drag is under way, when a message reaches it.
class DragProbe : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The message is posted between the moves of a drag and so arrives while it is under way. Each
    // arrival overwrites the cursor but appends one colour per point: with two points, entries 0
    // and 1 belong to the first message, 2 and 3 to the second.
    if (message == WM_APP) {
      cursor = GetCursorResourceId(::GetCursor());
      for (const POINT& p : points) seen.push_back(WindowPixel(view, p.x, p.y));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  HWND view = nullptr;
  std::vector<POINT> points;
  std::vector<COLORREF> seen;
  UINT cursor = 0;
};

TEST_F(ViewSelectionServicesTest, TheDragShowsAFadedImageOverTheDrawingAndLocksWithShift) {
  Open(800, 600);
  view->snapMode = 0;
  CKVShape* a = Box(100, 100, 150, 150);
  view->SelectShape(a, false, false);
  Paint();
  DragProbe probe;
  // The window is created without WS_VISIBLE, so it takes messages without covering the view.
  ASSERT_TRUE(probe.CreateEx(0, nullptr, "probe", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
  probe.view = ViewWindow();
  const POINT start = At(120, 120);
  const POINT inside = At(125, 125);          // under the shape at rest and under the image
  const POINT moved = At(125 + 100, 125 + 30);  // under the image only
  probe.points = {inside, moved};
  // The reference colours are read before the drag, while the target point still shows bare paper.
  const COLORREF paper = Pixel(moved.x, moved.y);
  const COLORREF blue = Pixel(inside.x, inside.y);
  const POINT far{start.x + 100, start.y + 30};
  const std::vector<CKVShape*> before = {a};
  const LongRect extent = a->GetExtent();
  // The first move of (10, 3) is mostly sideways, so Shift locks the drag to the horizontal and
  // (100, 30) becomes (100, 0). After Shift is released the same point is sent again, because the
  // image takes its free position from a new move.
  Gesture().KeyDown(VK_SHIFT).Down(start).Move(POINT{start.x + 10, start.y + 3}).Move(far).Post(probe.m_hWnd, WM_APP)
      .KeyUp(VK_SHIFT).Move(far).Post(probe.m_hWnd, WM_APP).KeyDown(VK_ESCAPE).KeyUp(VK_ESCAPE).Up(far);
  Paint();
  ASSERT_EQ(probe.seen.size(), 4u);
  // Locked horizontally: the image is at (+100, 0), so the moved point shows paper...
  EXPECT_EQ(probe.seen[1], paper);
  // ...then free, the faded blue is there, paler than the shape itself, which stays put.
  EXPECT_NE(probe.seen[3], paper);
  EXPECT_NE(probe.seen[3], blue);
  EXPECT_EQ(GetBValue(probe.seen[3]), 255);
  // Pure blue has no red and white paper has 255, so red above 64 together with full blue shows
  // the paper through the image.
  EXPECT_GT(GetRValue(probe.seen[3]), 64);
  EXPECT_EQ(probe.seen[2], blue);
  // Escape: the shape and the undo list stay as they were.
  EXPECT_EQ(a->GetExtent(), extent);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(GetCursorResourceId(::GetCursor()), 199u);
  probe.DestroyWindow();
}

TEST_F(ViewSelectionServicesTest, ShiftLockCursorsFollowTheFirstMovement) {
  Open(800, 600);
  view->snapMode = 0;
  CKVShape* a = Box(100, 100, 150, 150);
  // This probe gets no points, so it reads just the cursor and its view handle can stay null.
  DragProbe probe;
  ASSERT_TRUE(probe.CreateEx(0, nullptr, "probe", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
  // The larger part of the first movement chooses the axis and the cursor: (10, 3) locks to the
  // horizontal with 191, (3, 10) to the vertical with 192.
  for (const auto& [step, cursor, horizontal] : {std::tuple{POINT{10, 3}, 191u, true}, std::tuple{POINT{3, 10}, 192u, false}}) {
    view->SelectShape(a, false, false);
    const LongRect extent = a->GetExtent();
    // The first pass leaves the shape moved, so the start is worked out from its present extent.
    // Dividing by 65536 turns raw values into units, and 20 units in from the corner lies within
    // the 50-unit box.
    const POINT start = At(static_cast<double>(extent.left.Raw()) / 65536 + 20, static_cast<double>(extent.top.Raw()) / 65536 + 20);
    const POINT end{start.x + 4 * step.x, start.y + 4 * step.y};
    Gesture().Wait(1000).KeyDown(VK_SHIFT).Down(start).Move(POINT{start.x + step.x, start.y + step.y}).Move(end)
        .Post(probe.m_hWnd, WM_APP).Up(end).KeyUp(VK_SHIFT);
    Paint();
    EXPECT_EQ(probe.cursor, cursor);
    if (horizontal) {
      // The end is four times the first step, (40, 12) in the first pass; the lock drops the 12,
      // so the top must be unchanged.
      EXPECT_EQ(a->GetExtent().top, extent.top);
      EXPECT_GT(a->GetExtent().left, extent.left);
    } else {
      EXPECT_EQ(a->GetExtent().left, extent.left);
      EXPECT_GT(a->GetExtent().top, extent.top);
    }
  }
  probe.DestroyWindow();
}

TEST_F(ViewSelectionServicesTest, AMoveWhileTheMoveStepIsArmedAddsToIt) {
  Open(800, 600);
  view->snapMode = 0;
  CKVShape* a = Box(100, 100, 150, 150);
  view->SelectShape(a, false, false);
  view->moveStepArmed = true;
  view->moveStep[0] = Fixed(5);
  view->moveStep[1] = Fixed(5);
  const LongRect extent = a->GetExtent();
  const POINT start = At(120, 120);
  Gesture().Down(start).Move(POINT{start.x + 5, start.y}).Move(POINT{start.x + 20, start.y}).Up(POINT{start.x + 20, start.y});
  Paint();
  const Fixed dx = a->GetExtent().left - extent.left;
  EXPECT_GT(dx, Fixed());
  // The finished drag is added to the armed step, 5 + dx, rather than replacing it; the drag has
  // no vertical part, so the other value stays 5.
  EXPECT_EQ(view->moveStep[0], Fixed(5) + dx);
  EXPECT_EQ(view->moveStep[1], Fixed(5));
}

TEST_F(ViewSelectionServicesTest, CtrlDragMovesAndCtrlAltDragCopiesWithinTheView) {
  Open(800, 600);
  view->snapMode = 0;
  CKVShape* a = Box(100, 100, 150, 150);
  view->SelectShape(a, false, false);
  const LongRect extent = a->GetExtent();
  POINT start = At(120, 120);
  const LongPoint by = view->GetDocMapper().FromDevicePoint(CPoint(40, 10)) - view->GetDocMapper().FromDevicePoint(CPoint(0, 0));
  Gesture().KeyDown(VK_CONTROL).Down(start).Move(POINT{start.x + 20, start.y + 5}).Move(POINT{start.x + 40, start.y + 10})
      .Up(POINT{start.x + 40, start.y + 10}).KeyUp(VK_CONTROL);
  Paint();
  EXPECT_EQ(a->GetExtent().left, extent.left + by.x);
  EXPECT_EQ(a->GetExtent().top, extent.top + by.y);
  // Ctrl alone moves the shape: the layer still holds one.
  EXPECT_EQ(doc->GetActiveLayer()->m_shapes.GetSize(), 1);
  EXPECT_EQ(GetCursorResourceId(::GetCursor()), 199u);
  // With Alt too the shape stays and a selected copy lands where the outline was let go (the
  // arrow tool's click does not start it yet: the drag is called as the click would).
  start = At(120 + 40, 120 + 10);
  Gesture().Wait(1000).KeyDown(VK_CONTROL).KeyDown(VK_MENU);
  Paint();
  // The moves and the release are queued before the call below, which takes them up in its own
  // drag loop; without them it would have no release to end on.
  Gesture().Move(POINT{start.x + 20, start.y}).Move(POINT{start.x + 40, start.y}).Up(POINT{start.x + 40, start.y});
  POINT o;
  view->GetScrollOrigin(o, true);
  // The start is passed as a device point, so the scroll origin that At took off is added back.
  EXPECT_TRUE(view->DragSelectionBetweenViews(POINT{start.x + o.x, start.y + o.y}, false));
  // The keys come up after the call, since Ctrl and Alt must be held while it decides between
  // moving and copying.
  Gesture().KeyUp(VK_MENU).KeyUp(VK_CONTROL);
  Paint();
  CLayer* layer = doc->GetActiveLayer();
  ASSERT_EQ(layer->m_shapes.GetSize(), 2);
  // The copy replaces the original in the selection instead of joining it.
  ASSERT_EQ(view->GetSelection().GetCount(), 1);
  CKVShape* copy = view->GetSelection().GetHead();
  EXPECT_NE(copy, a);
  EXPECT_EQ(a->GetExtent().left, extent.left + by.x);
  // The inserted list lands on whole units of the device offset.
  const auto units = [](Fixed v) { return static_cast<double>(v.Raw()) / 65536.0; };
  // The copy lies two drags of 40 pixels from the first position: one made by the move, one by the
  // copy.
  EXPECT_NEAR(units(copy->GetExtent().left), units(extent.left + by.x + by.x), 1.0);
  EXPECT_NEAR(units(copy->GetExtent().top), units(a->GetExtent().top), 1.0);
}

}  // namespace
