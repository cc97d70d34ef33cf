// The rectangle: its handles and record, drags in its own frame (inside out, in proportion,
// about the centre), resizes that keep it a rectangle or hand out a polygon, mirroring,
// breaking, deleting a corner and the Edit Coordinates of width and height.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dimensions/KVDimStr.h"
#include "geometry/Angles.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "shapes/LinkVertex.h"
#include "shapes/ReplacedShapes.h"
#include "shapes/ResizeValues.h"
#include "shapes/TestShapes.h"
#include "support/DrawingRecord.h"
#include "support/FakeShapeView.h"

namespace {

using Bytes = std::vector<BYTE>;

// A rectangle over its own box, turned by the rotation about the origin as the corners are kept.
std::unique_ptr<CKVRectangle> MakeRectangle(LongRect box, Fixed rotation = Fixed(), LONG method = CKVRectangle::methodCorner) {
  auto rectangle = std::make_unique<CKVRectangle>(method);
  rectangle->SetRotation(rotation);
  std::vector<LongPoint> corners;
  // The turn goes about the origin, not the box's centre, so a turned rectangle also moves: by 90
  // degrees the corner (40,20) goes to (20,-40).
  for (int i = 0; i < 4; ++i) corners.push_back(RotateVector(box.GetCorner(i), rotation));
  SetUpPoints(*rectangle, corners);
  return rectangle;
}


// Reads the points through CKVShape, so the same helper serves a rectangle, the polygon that
// replaces it and the triangle left by a deleted corner.
std::vector<LongPoint> Corners(const CKVShape& shape) {
  std::vector<LongPoint> points;
  for (int i = 0; i < shape.GetNumShapePoints(); ++i) points.push_back(shape.GetShapePoint(i));
  return points;
}

// The corners run from the top left to the top right, bottom right and bottom left, the order in
// which an unturned rectangle keeps its own points.
std::vector<LongPoint> CornersOf(const LongRect& box) {
  return {box.GetCorner(0), box.GetCorner(1), box.GetCorner(2), box.GetCorner(3)};
}

// The list of replaced shapes is shared by all tests and looked up by shape pointer, so it is
// emptied before and after each one. An entry left behind could otherwise answer for a later shape
// at the same address.
class RectangleTest : public ShapeViewTest {
 protected:
  void SetUp() override {
    ShapeViewTest::SetUp();
    CReplacedShapes::RemoveAll();
  }
  void TearDown() override {
    CReplacedShapes::RemoveAll();
    ShapeViewTest::TearDown();
  }
  // Runs a whole drag, including its apply step, so the shape already has its new points when this
  // returns.
  void Drag(CKVShape& shape, int handle, const LongPoint& to, bool shift = false) {
    DragAndApply(shape, handle, to, view.get(), shift);
  }
};

TEST_F(RectangleTest, HandlesAreTheCornersThenTheSidesMidpoints) {
  auto rectangle = MakeRectangle(Box(0, 0, 40, 20));
  EXPECT_EQ(rectangle->GetNumHandles(), 8);
  // Handle 4 + i is the middle of the side that starts at corner i; the last, handle 7, lies
  // between corner 3 and corner 0.
  EXPECT_EQ(rectangle->GetHandle(4), Pt(20, 0));
  EXPECT_EQ(rectangle->GetHandle(5), Pt(40, 10));
  EXPECT_EQ(rectangle->GetHandle(6), Pt(20, 20));
  EXPECT_EQ(rectangle->GetHandle(7), Pt(0, 10));
  EXPECT_EQ(rectangle->GetDatum(), Pt(0, 0));
  // The method decides the datum: corner 0 when drawn from a corner, the middle when drawn from
  // the centre.
  EXPECT_EQ(MakeRectangle(Box(0, 0, 40, 20), Fixed(), CKVRectangle::methodCentre)->GetDatum(), Pt(20, 10));
  EXPECT_TRUE(rectangle->IsClosed());
  EXPECT_NEAR(rectangle->GetArea(LongRatio{1, 1}), 800.0, 1e-9);
  EXPECT_NEAR(rectangle->GetPerimeter(LongRatio{1, 1}), 120.0, 1e-9);
  std::unique_ptr<CEdge> left(rectangle->CreateEdge(3));
  EXPECT_EQ(left->m_ptStart, Pt(0, 20));
  EXPECT_EQ(left->m_ptEnd, Pt(0, 0));
}

TEST_F(RectangleTest, TheRecordIsTheMethodsTypeAndTheFlaggedCorners) {
  for (const LONG method : {CKVRectangle::methodCorner, CKVRectangle::methodCentre}) {
    const Bytes record = KvdRecordOf(*MakeRectangle(Box(1, 2, 3, 4), Fixed(), method));
    // Four corners of ten bytes each start at byte 44, which gives 84.
    ASSERT_EQ(record.size(), 84u);
    EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x00, BYTE(method == CKVRectangle::methodCorner ? 10 : 9)}));
    // Corner 0 is (1,2). After two leading bytes comes y and then x, each as 16.16 fixed point
    // with the high byte first: 00 02 00 00, then 00 01 00 00. Corner 3 follows the same layout at
    // 44 + 3 x 10 = 74.
    EXPECT_EQ(KvdBytes(record, 44, 10), (Bytes{0x00, 0x81, 0x00, 0x02, 0, 0, 0x00, 0x01, 0, 0}));
    EXPECT_EQ(KvdBytes(record, 74, 10), (Bytes{0x00, 0x81, 0x00, 0x04, 0, 0, 0x00, 0x01, 0, 0}));
  }
}

TEST_F(RectangleTest, SideDragsMoveOneSideOrBothAboutTheCentre) {
  auto corner = MakeRectangle(Box(0, 0, 40, 20));
  // Handle 5 is the right side, so only the 50 counts; the 3 runs along the side and is ignored.
  Drag(*corner, 5, Pt(50, 3));
  EXPECT_EQ(Corners(*corner), CornersOf(Box(0, 0, 50, 20)));
  auto centre = MakeRectangle(Box(0, 0, 40, 20), Fixed(), CKVRectangle::methodCentre);
  Drag(*centre, 5, Pt(50, 3));
  // The left side moves by the same 10 the other way, which keeps the centre at (20,10).
  EXPECT_EQ(Corners(*centre), CornersOf(Box(-10, 0, 50, 20)));
  // A turned rectangle's side moves across its own frame.
  auto turned = MakeRectangle(Box(0, 0, 40, 20), Fixed(90));
  // The target is written in the rectangle's own frame and then turned: (20,30) becomes (30,-20).
  // Handle 6, the bottom side, thus moves from 20 to 30 in that frame.
  Drag(*turned, 6, RotateVector(Pt(20, 30), Fixed(90)));
  EXPECT_EQ(Corners(*turned), [] {
    std::vector<LongPoint> v;
    for (const LongPoint& p : CornersOf(Box(0, 0, 40, 30))) v.push_back(RotateVector(p, Fixed(90)));
    return v;
  }());
}

TEST_F(RectangleTest, ACornerDraggedPastTheOppositeOneTakesItsLinksAlong) {
  auto rectangle = MakeRectangle(Box(0, 0, 40, 20));
  CLinkVertexList links;
  auto other = MakeRectangle(Box(100, 100, 110, 110));
  // This link is tied to corner 1, the one dragged below; the next one belongs to another shape.
  links.AddTail(new CLinkVertex(3, rectangle.get(), 1));
  links.AddTail(new CLinkVertex(3, other.get(), 0));
  // The view only borrows the list, which is local to this test, so the pointer is cleared before
  // the list is emptied.
  view->links = &links;
  Drag(*rectangle, 1, Pt(-10, 5));
  // Corner 1 passes the fixed corner 3 at (0,20) sideways and becomes the top-left one. The
  // corners are numbered afresh, so the link has to follow from 1 to 0 to stay on the same point.
  EXPECT_EQ(Corners(*rectangle), CornersOf(Box(-10, 5, 0, 20)));
  EXPECT_EQ(links.GetHead()->m_nVertex, 0);
  view->links = nullptr;
  links.DeleteAll();
}

TEST_F(RectangleTest, AShiftDragOfACornerKeepsTheProportions) {
  // Its own box (0, 0)-(20, 10) turned by 90; the point given in its own frame.
  auto turned = MakeRectangle(Box(0, 0, 20, 10), Fixed(90));
  // In its own frame the point asks for factors 40/20 = 2 and 15/10 = 1.5. The smaller one wins,
  // giving 30 x 15 with the opposite corner fixed.
  Drag(*turned, 2, RotateVector(Pt(40, 15), Fixed(90)), true);
  std::vector<LongPoint> expected;
  for (const LongPoint& p : CornersOf(Box(0, 0, 30, 15))) expected.push_back(RotateVector(p, Fixed(90)));
  EXPECT_EQ(Corners(*turned), expected);
  // Drawn from the centre it grows about the centre.
  auto centred = MakeRectangle(Box(0, 0, 20, 10), Fixed(), CKVRectangle::methodCentre);
  // Measured from the centre (10,5), the point asks for 20/10 = 2 and 15/5 = 3. The smaller factor
  // 2 makes the half sizes 20 and 10.
  Drag(*centred, 2, Pt(30, 20), true);
  EXPECT_EQ(Corners(*centred), CornersOf(Box(-10, -5, 30, 15)));
}

TEST_F(RectangleTest, AResizeOutOfProportionMakesATurnedRectangleAPolygon) {
  auto turned = MakeRectangle(Box(0, 0, 40, 20), Fixed(30));
  turned->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(1, 2, 3)));
  PenModel pen;
  pen.width = 4;
  turned->SetPenModelRaw(pen);
  turned->SetInfoFields("Name", "b", "", "", "e");
  auto* label = new CKVArea(true, nullptr);
  turned->SetAreaLabel(label);
  const std::vector<LongPoint> before = Corners(*turned);
  const LongRect extent = turned->GetExtent();
  LongRect wider = extent;
  // Stretching x alone would slant the sides of a rectangle turned by 30 degrees, so it can no
  // longer be kept as a box and a rotation.
  wider.right += Fixed(40);

  CKVShape* replacement = nullptr;
  turned->Resize(extent, wider, replacement);
  ASSERT_NE(replacement, nullptr);
  // The replacement comes back through the reference argument and belongs to the caller.
  std::unique_ptr<CKVShape> polygon(replacement);
  EXPECT_EQ(polygon->GetRuntimeClass(), RUNTIME_CLASS(CKVPolygonShape));
  EXPECT_TRUE(polygon->IsClosed());
  EXPECT_EQ(polygon->GetPenModel().width, 4);
  EXPECT_EQ(polygon->GetFillModel().value, RGB(1, 2, 3));
  EXPECT_EQ(polygon->GetInfoField(4).str(), "e");
  // The label moves over rather than being copied: the same pointer is now on the polygon and the
  // rectangle has none, so the two never share it.
  EXPECT_EQ(polygon->GetAttachedLabel(), label);
  EXPECT_EQ(turned->GetAttachedLabel(), nullptr);
  EXPECT_EQ(polygon->GetExtent().right, wider.right);
  // The rectangle itself is left as it was; the list of replaced shapes leads from it to the
  // polygon.
  EXPECT_EQ(Corners(*turned), before);
  EXPECT_EQ(CReplacedShapes::Lookup(turned.get()), polygon.get());
  // The label was made with new, so once detached it is deleted by hand.
  delete polygon->DetachAreaLabel();

  // Resized in proportion, or turned by a quarter, it stays a rectangle.
  for (const Fixed rotation : {Fixed(30), Fixed(90)}) {
    SCOPED_TRACE(rotation.ToDouble());
    auto rectangle = MakeRectangle(Box(0, 0, 40, 20), rotation);
    const LongRect from = rectangle->GetExtent();
    // At 30 degrees both sides of the extent are doubled, which keeps the proportions. At 90
    // degrees only the width grows, which is allowed because the rectangle's sides still lie along
    // the axes.
    const LongRect to = rotation == Fixed(30)
                            ? LongRect(from.left, from.top, from.left + from.Width() * 2, from.top + from.Height() * 2)
                            : LongRect(from.left, from.top, from.right + Fixed(20), from.bottom);
    CKVShape* none = nullptr;
    rectangle->Resize(from, to, none);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(CReplacedShapes::Lookup(rectangle.get()), nullptr);
    EXPECT_NEAR(rectangle->GetExtent().right.ToDouble(), to.right.ToDouble(), 1e-3);
  }
}

TEST_F(RectangleTest, AQuarterTurnedRectangleTakesAnyResize) {
  auto rectangle = MakeRectangle(Box(0, 0, 40, 20), Fixed(90));
  const LongRect from = rectangle->GetExtent();  // (0, -40)-(20, 0)
  CKVShape* none = nullptr;
  rectangle->Resize(from, LongRect(from.left, from.top, from.right + Fixed(20), from.bottom), none);
  EXPECT_EQ(none, nullptr);
  // The extent grows from 20 to 40 in x. Turned by 90 degrees, that is the rectangle's own height,
  // so its height doubles while its width stays 40.
  EXPECT_EQ(rectangle->GetExtent(), LongRect(Fixed(0), Fixed(-40), Fixed(40), Fixed(0)));
  EXPECT_NEAR(rectangle->GetWidth(LongRatio{1, 1}), 40.0, 1e-3);
  EXPECT_NEAR(rectangle->GetHeight(LongRatio{1, 1}), 40.0, 1e-3);
  // Inside out, the corners are put back in order.
  auto flipped = MakeRectangle(Box(0, 0, 40, 20));
  // The target has its left at 40 and its right at 0, which swaps the corners left to right. They
  // are reordered afterwards so that corner 0 is the top-left one again.
  flipped->Resize(Box(0, 0, 40, 20), Box(40, 0, 0, 20), none);
  EXPECT_EQ(Corners(*flipped), CornersOf(Box(0, 0, 40, 20)));
}

TEST_F(RectangleTest, MirroringKeepsTheRotationBelowAHalfTurn) {
  auto rectangle = MakeRectangle(Box(0, 0, 40, 20), Fixed(160));
  // About a horizontal line: 2 x 0 - 160 = 200, kept as 20.
  rectangle->Mirror(Pt(0, 0), Pt(10, 0));
  EXPECT_EQ(rectangle->GetRotation(), Fixed(20));
  // c0 is the top-left corner of its own frame again: the sides run right and down from it.
  const LongPoint c0 = RotateVector(rectangle->GetShapePoint(0), Fixed(340));
  const LongPoint c1 = RotateVector(rectangle->GetShapePoint(1), Fixed(340));
  const LongPoint c3 = RotateVector(rectangle->GetShapePoint(3), Fixed(340));
  EXPECT_NEAR((c1.x - c0.x).ToDouble(), 40, 1e-3);
  EXPECT_NEAR((c3.y - c0.y).ToDouble(), 20, 1e-3);
}

TEST_F(RectangleTest, BreakingGivesItsSidesAndDeletingACornerItsTriangle) {
  auto rectangle = MakeRectangle(Box(0, 0, 40, 20));
  // A CObList does not delete what it holds, so the pieces are deleted by hand below.
  CObList pieces;
  rectangle->Break(pieces);
  ASSERT_EQ(pieces.GetCount(), 4);
  const auto* last = static_cast<CKVLineShape*>(pieces.GetTail());
  ASSERT_EQ(last->GetRuntimeClass(), RUNTIME_CLASS(CKVLineShape));
  // The pieces follow the order of the sides; the last one runs from corner 3 back to corner 0.
  EXPECT_EQ(last->GetShapePoint(0), Pt(0, 20));
  EXPECT_EQ(last->GetShapePoint(1), Pt(0, 0));
  while (!pieces.IsEmpty()) delete pieces.RemoveHead();

  rectangle->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(4, 5, 6)));
  CKVShape* replacement = nullptr;
  // The triangle starts at the corner after the deleted one: 3, 0, 1. It takes over the fill, and
  // the rectangle stays usable for the next call.
  rectangle->DeleteVertex(2, replacement);
  std::unique_ptr<CKVShape> triangle(replacement);
  ASSERT_NE(triangle, nullptr);
  EXPECT_EQ(Corners(*triangle), (std::vector<LongPoint>{Pt(0, 20), Pt(0, 0), Pt(40, 0)}));
  EXPECT_TRUE(triangle->IsClosed());
  EXPECT_TRUE(triangle->IsFilled());
  replacement = nullptr;
  // Index 4 is a side handle, not a corner, so there is nothing to delete and no replacement is
  // made.
  rectangle->DeleteVertex(4, replacement);
  EXPECT_EQ(replacement, nullptr);
}

TEST_F(RectangleTest, AnEdgeHandleEditChangesOnlyItsDimension) {
  auto rectangle = MakeRectangle(Box(0, 0, 40, 20));
  ResizeValues values;
  rectangle->GetResizeValues(values, -1);
  EXPECT_EQ(values.values[0].length, Fixed(40));
  EXPECT_EQ(values.values[1].length, Fixed(20));
  // A value the top edge must ignore: that handle changes the height alone. With the bottom kept
  // at 20, a height of 30 puts the top at -10.
  values.values[0].length = Fixed(99);
  values.values[1].length = Fixed(30);
  rectangle->SetResizeValues(values, 4);  // the top edge
  EXPECT_EQ(Corners(*rectangle), CornersOf(Box(0, -10, 40, 20)));
  // A corner handle keeps the opposite corner.
  rectangle->GetResizeValues(values, 0);
  values.values[0].length = Fixed(50);
  rectangle->SetResizeValues(values, 0);
  EXPECT_EQ(Corners(*rectangle), CornersOf(Box(-10, -10, 40, 20)));
  // Drawn from the centre, it keeps its centre.
  auto centred = MakeRectangle(Box(0, 0, 40, 20), Fixed(), CKVRectangle::methodCentre);
  centred->GetResizeValues(values, -1);
  values.values[0].length = Fixed(60);
  centred->SetResizeValues(values, -1);
  // The centre stays at x = 20, so a width of 60 reaches from -10 to 50.
  EXPECT_EQ(Corners(*centred), CornersOf(Box(-10, 0, 50, 20)));
  EXPECT_EQ(centred->GetResizeFieldTable()[0].stringId, 605);
}

TEST_F(RectangleTest, OnlyCornersAreLinkedAndAnyMethodSnapsOneCorner) {
  auto rectangle = MakeRectangle(Box(10, 10, 50, 30), Fixed(), CKVRectangle::methodCentre);
  CUIntArray handles;
  CObArray shapes;
  rectangle->CollectLinkablePoint(handles, shapes, POINT{50, 30}, view->GetMapper());
  // This is the middle of the top side, a handle but not a corner, so it adds nothing and only
  // corner 2 is collected.
  rectangle->CollectLinkablePoint(handles, shapes, POINT{30, 10}, view->GetMapper());
  ASSERT_EQ(handles.GetSize(), 1);
  EXPECT_EQ(handles[0], 2u);
  auto other = MakeRectangle(Box(60, 40, 70, 50));
  rectangle->SnapHandleTo(view.get(), 2, other.get(), 0);
  // Corner 2 goes to (60,40) while corner 0 stays. Unlike a drag, a snap does not move the
  // opposite side, even for a rectangle drawn from its centre, and the method is kept.
  EXPECT_EQ(Corners(*rectangle), CornersOf(Box(10, 10, 60, 40)));
  EXPECT_EQ(rectangle->GetMethod(), CKVRectangle::methodCentre);
}

TEST_F(RectangleTest, TiedToATextItTakesTheTextsRotation) {
  auto rectangle = MakeRectangle(Box(10, 10, 50, 30));
  CKVText text(CKVText::boxFixed);
  const LongPoint corners[4] = {Pt(60, 40), Pt(80, 40), Pt(80, 50), Pt(60, 50)};
  for (int i = 0; i < 4; ++i) text.SetShapePoint(i, corners[i]);
  text.SetRotation(Fixed(30));
  // The points and the rotation are set one by one, so the extent is brought up to date before the
  // text is used.
  text.UpdateExtent();
  rectangle->SnapHandleTo(view.get(), 2, &text, 0);
  EXPECT_EQ(rectangle->GetRotation(), Fixed(30));
  auto other = MakeRectangle(Box(60, 40, 70, 50), Fixed(45));
  auto plain = MakeRectangle(Box(10, 10, 50, 30));
  plain->SnapHandleTo(view.get(), 2, other.get(), 0);
  EXPECT_EQ(plain->GetRotation(), Fixed());  // only texts turn it
}

TEST_F(RectangleTest, ItDrawsAsATurnedRectangle) {
  auto rectangle = MakeRectangle(Box(10, 10, 60, 40));
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { rectangle->Draw(&dc); }), DrawnCalls([&](CDrawContext& dc) {
              dc.SetPen(PenModel());
              // The rectangle is drawn from two opposite corners and a rotation, here zero, not as
              // four lines.
              dc.Rectangle(Pt(10, 10), Pt(60, 40), Fixed());
            }));
  const CMapper mapper;
  EXPECT_TRUE(rectangle->HitOutline(POINT{35, 40}, &mapper));
  // The point is the rectangle's centre: the outline alone counts, not the inside.
  EXPECT_FALSE(rectangle->HitOutline(POINT{35, 25}, &mapper));
}

}  // namespace
