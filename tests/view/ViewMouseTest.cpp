// Where a press in the drawing goes and what the tools make of it: the mapping of the click,
// the arrow tool's select, move and resize, the picking tools' wrong picks, the marker, zoom,
// handle and layer tools, and the command tools a press completes.

#include <gtest/gtest.h>

#include "document/Layer.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVText.h"
#include "shapes/LinkVertex.h"
#include "render/PickedAttributes.h"
#include "view/ToolDispatchFixture.h"
#include "view/ViewFrame.h"

namespace {

using ViewMouseTest = ToolDispatchTest;

// One page 558 pixels wide in an 800-pixel client, no rulers: the drawing is centred.
class ViewMouseMappingTest : public ViewTest {
 protected:
  // The page width is set before the window opens, so the first layout already centres the narrow
  // page.
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
    doc->m_pageSize.cx = 558;
    Open(800, 600);
  }
};

TEST_F(ViewMouseMappingTest, ANarrowDrawingIsCentredAndAClickBesideItDoesNothing) {
  // The client is 800 wide and the page 558, which leaves 242, or 121 on each side. So 100 - 121
  // gives -21, and the same offset turns the later click at 130 into 9.
  EXPECT_EQ(view->ClientToDevice(POINT{100, 100}), CPoint(-21, 50));
  view->paletteTool = 41004;
  // Left of the page, outside the drawing: nothing. On the page: the tool, at the device
  // point of the press.
  Gesture().Click(POINT{100, 100}).Wait(1000).Click(POINT{130, 100});
  Paint();
  // Two clicks but one request: the press beside the page never reached the tool.
  ASSERT_EQ(tools.requests.size(), 1u);
  EXPECT_EQ(tools.requests[0].toolId, 41004u);
  EXPECT_EQ(tools.requests[0].start.x, 9);
  EXPECT_EQ(tools.requests[0].start.y, 50);
  EXPECT_EQ(tools.requests[0].flags, 0u);
}

TEST_F(ViewMouseTest, AStillClickOnTheSelectionLooksThroughTheStack) {
  CKVShape* back = Box(100, 100, 200, 200);
  CKVShape* front = Box(140, 140, 240, 240);
  view->SelectShape(back, false, false);
  // The point (160, 160) lies in both boxes, so a click there has two shapes to choose from.
  const POINT p = At(160, 160);
  std::vector<CKVShape*> seen;
  for (int i = 0; i < 3; ++i) {
    Gesture().Wait(1000).Click(p);
    Paint();
    ASSERT_EQ(Selected().size(), 1u);
    seen.push_back(Selected().front());
  }
  // The one in front first; from the front one, the one below it, and round again.
  EXPECT_EQ(seen, (std::vector<CKVShape*>{front, back, front}));
  // Changing the selection is not an undoable step.
  EXPECT_TRUE(Steps().empty());
}

TEST_F(ViewMouseTest, ShiftClickDeselectsTheFrontShape) {
  CKVShape* a = Box(100, 100, 200, 200);
  CKVShape* b = Box(300, 100, 400, 200);
  view->SelectShape(a, false, false);
  view->SelectShape(b, true, false);
  Gesture().KeyDown(VK_SHIFT).Click(At(150, 150)).KeyUp(VK_SHIFT);
  Paint();
  // Shift on a shape that is already selected takes it out and keeps the rest.
  EXPECT_EQ(Selected(), std::vector<CKVShape*>{b});
}

TEST_F(ViewMouseTest, ALoneTextClickedAgainIsEditedWithTheTextTool) {
  auto* text = new CKVText(CKVText::boxFixed);
  // A fixed text box has four points, filled here from the corners of one rectangle in their
  // order.
  for (int i = 0; i < 4; ++i) text->SetShapePoint(i, LongRect(Fixed(100), Fixed(100), Fixed(200), Fixed(140)).GetCorner(i));
  text->UpdateExtent();
  Add(text);
  view->SelectShape(text, false, false);
  // One click is enough, because the text was already the sole selected shape.
  Gesture().Click(At(150, 120));
  Paint();
  EXPECT_EQ(view->paletteTool, 41052);
  EXPECT_EQ(Selected(), std::vector<CKVShape*>{text});
}

TEST_F(ViewMouseTest, AnAltDragOfTheSelectionReleasedOnItsOwnDrawingChangesNothing) {
  CKVShape* a = Box(100, 100, 200, 200);
  view->SelectShape(a, false, false);
  const LongRect before = a->GetExtent();
  const INT_PTR shapes = doc->GetActiveLayer()->m_shapes.GetSize();
  // The drag starts on the shape and never leaves its window, so there is no library to receive
  // it. It must neither move the shape nor leave a copy.
  Gesture().KeyDown(VK_MENU).Down(At(150, 150)).Move(At(180, 180)).Move(At(260, 260)).Up(At(260, 260)).KeyUp(VK_MENU);
  Paint();
  EXPECT_EQ(a->GetExtent(), before);
  EXPECT_EQ(doc->GetActiveLayer()->m_shapes.GetSize(), shapes);
  EXPECT_TRUE(Steps().empty());
}

TEST_F(ViewMouseTest, AHandleDragResizesAsOneStepAndAStillPressRecordsNothing) {
  CKVShape* a = Box(100, 100, 200, 200);
  view->SelectShape(a, false, false);
  const LongRect before = a->GetExtent();
  // One still press on the corner handle and one on the body. Neither moves the mouse, so no step
  // may be recorded.
  Gesture().Click(At(200, 200)).Wait(1000).Click(At(150, 150));
  Paint();
  EXPECT_TRUE(Steps().empty());
  EXPECT_EQ(a->GetExtent(), before);
  Gesture().Wait(1000).Down(At(200, 200)).Move(At(220, 230)).Move(At(240, 260)).Up(At(240, 260));
  Paint();
  // Two moves in one drag still make a single step, recorded at the release.
  EXPECT_EQ(Steps(), std::vector<int>{518});
  EXPECT_NE(Shapes()[0]->GetExtent(), before);
}

TEST_F(ViewMouseTest, AMovePullingALockedLinkedShapeIsRefused) {
  CKVShape* moved = Box(100, 100, 200, 200);
  CKVShape* tied = Box(200, 200, 300, 300);
  tied->SetLocked(true);
  CLinkVertexList& links = doc->GetActiveLayer()->m_links;
  // Both links have key 5. They join vertex 2 of the moved box to vertex 0 of the locked one,
  // which meet at (200, 200).
  for (CKVShape* s : {moved, tied}) {
    auto* link = new CLinkVertex(5, s, s == moved ? 2 : 0);
    link->m_bValid = true;
    links.AddTail(link);
  }
  view->SelectShape(moved, false, false);
  doc->SetModifiedFlag(FALSE);
  MessageBoxAnswers answers({IDOK});
  Gesture().Down(At(150, 150)).Move(At(170, 160)).Move(At(190, 170)).Up(At(190, 170));
  Paint();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Unable to complete action as object is tied to an object which is locked.");
  EXPECT_TRUE(Steps().empty());
  // New shapes go to the front, so the locked box is at index 0 and the moved one at 1. It is
  // fetched again in case the refused move was undone by replacing the object.
  CKVShape* now = Shapes()[1];
  EXPECT_EQ(now->GetExtent(), LongRect(Fixed(100), Fixed(100), Fixed(200), Fixed(200)));
  ASSERT_EQ(Selected().size(), 1u);
  // The selection must name the shape that is in the layer now, not an object from before the
  // refusal.
  EXPECT_EQ(Selected()[0], now);
}

TEST_F(ViewMouseTest, WrongPicksBeepTwiceThenSayWhy) {
  Box(100, 100, 200, 200);
  CKVShape* circle = Circle(400, 150, 30);
  view->paletteTool = 41031;
  MessageBoxAnswers answers({IDOK});
  // Three wrong picks on the box's left edge: the first two beep, and the third shows the message
  // without a beep.
  for (int i = 0; i < 3; ++i) Gesture().Wait(1000).Click(At(100, 150));
  Paint();
  EXPECT_EQ(Beeps(), 2u);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"You must click on a circle."});
  EXPECT_TRUE(tools.requests.empty());
  // A good pick starts the row again: the next wrong pick only beeps.
  Gesture().Wait(1000).Down(At(430, 150)).Up(At(430, 150)).Wait(1000).Click(At(100, 150));
  Paint();
  ASSERT_EQ(tools.requests.size(), 1u);
  EXPECT_EQ(tools.requests[0].args.shape, circle);
  EXPECT_EQ(view->promptId, 690u);
  // Two beeps from the first row and one from the new one. Without the fresh start, the last click
  // would have brought a second message box.
  EXPECT_EQ(Beeps(), 3u);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(ViewMouseTest, AShapeWithoutAnEdgeThereSaysSoAtOnce) {
  Box(100, 100, 200, 200);
  view->paletteTool = 41011;
  MessageBoxAnswers answers({IDOK});
  Gesture().Click(At(150, 150));
  Paint();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"You must select the edge of a shape."});
  // The middle of the box is inside the shape but on no edge. This mistake is explained on the
  // first click, with no beeps before it.
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(ViewMouseTest, TheMarkerIsACircleAndCrossAtTheCursor) {
  view->paletteTool = 41049;
  view->lastCursorPoint = Pt(200, 150);
  Gesture().Click(At(200, 150));
  Paint();
  EXPECT_EQ(Steps(), std::vector<int>{505});
  ASSERT_EQ(Shapes().GetSize(), 1);
  auto* group = dynamic_cast<CKVGroupShape*>(Shapes()[0]);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(Selected(), std::vector<CKVShape*>{group});
  // One circle and two lines. The position is carried on through the checks below, so their order
  // in the group matters as well.
  ASSERT_EQ(group->GetMembers().GetCount(), 3);
  POSITION pos = group->GetMembers().GetHeadPosition();
  auto* circle = dynamic_cast<CKVCircle*>(group->GetMembers().GetNext(pos));
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->GetCentre(), Pt(200, 150));
  EXPECT_EQ(circle->GetRadii().x, Fixed(9));
  EXPECT_EQ(circle->GetPenModel().color, 1u);
  EXPECT_EQ(circle->GetPenModel().width, 2);
  EXPECT_FALSE(circle->IsFilled());
  // Each line reaches 18 to both sides of the cursor point, twice the circle's radius of 9: from
  // 182 to 218 across and from 132 to 168 down.
  const std::pair<LongPoint, LongPoint> lines[] = {{Pt(182, 150), Pt(218, 150)}, {Pt(200, 132), Pt(200, 168)}};
  for (const auto& [from, to] : lines) {
    auto* line = dynamic_cast<CKVLineShape*>(group->GetMembers().GetNext(pos));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetShapePoint(0), from);
    EXPECT_EQ(line->GetShapePoint(1), to);
    EXPECT_EQ(line->GetPenModel().width, 1);
  }
  // With Alt the press only brings the arrow tool back.
  view->paletteTool = 41049;
  Gesture().Wait(1000).KeyDown(VK_MENU).Click(At(300, 150)).KeyUp(VK_MENU);
  Paint();
  EXPECT_EQ(view->paletteTool, 41000);
  EXPECT_EQ(Shapes().GetSize(), 1);
}

TEST_F(ViewMouseTest, TheZoomToolBeepsAtItsLimitsAndCentresTheClick) {
  view->paletteTool = 41103;
  doc->m_nZoomExponent = -3;
  // The exponent was written directly, so the view has to work out its metrics again before a
  // click is mapped.
  view->RecalcRulerMetrics();
  // Alt makes the tool zoom out. At -3 it can go no further, so it beeps and leaves the zoom
  // alone.
  Gesture().KeyDown(VK_MENU).Click(At(200, 200)).KeyUp(VK_MENU);
  Paint();
  EXPECT_EQ(doc->m_nZoomExponent, -3);
  doc->m_nZoomExponent = doc->m_nMaxZoomExponent;
  view->RecalcRulerMetrics();
  Gesture().Wait(1000).Click(At(10, 10));
  Paint();
  EXPECT_EQ(doc->m_nZoomExponent, doc->m_nMaxZoomExponent);
  // One beep for each limit, the lowest and the highest.
  EXPECT_EQ(Beeps(), 2u);
  EXPECT_TRUE(tools.requests.empty());

  doc->m_nZoomExponent = 0;
  view->RecalcRulerMetrics();
  Gesture().Wait(1000).Click(At(300, 250));
  Paint();
  EXPECT_EQ(doc->m_nZoomExponent, 1);
  // The clicked point is now in the middle of the drawing area.
  SIZE area;
  view->GetDrawingAreaSize(area);
  // At maps a drawing point to its present place in the window, so calling it after the zoom shows
  // where the clicked point has gone.
  const POINT centre = At(300, 250);
  // One pixel of slack allows for rounding in the zoom and in halving the area.
  EXPECT_NEAR(centre.x, area.cx / 2, 1);
  EXPECT_NEAR(centre.y, area.cy / 2, 1);
  EXPECT_EQ(view->paletteTool, 41103);
}

TEST_F(ViewMouseTest, AddingAHandleTurnsARectangleIntoAPolygon) {
  CKVShape* rect = Box(100, 100, 200, 200);
  view->paletteTool = 41112;
  // Shift with this tool adds a handle. The click is on the middle of the top edge, between two
  // corners.
  Gesture().KeyDown(VK_SHIFT).Click(At(150, 100)).KeyUp(VK_SHIFT);
  Paint();
  EXPECT_EQ(Steps(), std::vector<int>{522});
  ASSERT_EQ(Shapes().GetSize(), 1);
  auto* polygon = dynamic_cast<CKVPolygonShape*>(Shapes()[0]);
  ASSERT_NE(polygon, nullptr);
  // A rectangle cannot hold a fifth point, so a new polygon takes its place. The old pointer is
  // compared here but never followed.
  EXPECT_NE(static_cast<CKVShape*>(polygon), rect);
  EXPECT_EQ(polygon->GetNumShapePoints(), 5);
  EXPECT_EQ(Selected(), std::vector<CKVShape*>{polygon});
}

TEST_F(ViewMouseTest, DeletingAHandleOfAShapeThatRefusesRecordsNothing) {
  Circle(150, 150, 40);
  doc->SetModifiedFlag(FALSE);
  view->paletteTool = 41112;
  // Alt with this tool deletes a handle. The point (190, 150) is the circle's right edge, 40 from
  // its centre.
  Gesture().KeyDown(VK_MENU).Click(At(190, 150)).KeyUp(VK_MENU);
  Paint();
  EXPECT_TRUE(Steps().empty());
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(ViewMouseTest, LayerByObjectActivatesTheLayerUnderTheClick) {
  Box(100, 100, 200, 200);
  CLayer* second = doc->AddLayer("Second");
  ASSERT_NE(second, nullptr);
  // Makes sure the new layer, the last one, is active, so that the next box is placed there and
  // the click has to switch layers.
  if (doc->GetActiveLayer() != second) ASSERT_TRUE(doc->SetActiveLayer(doc->GetLayerCount() - 1));
  Box(400, 100, 500, 200);
  view->StartCommandTool(41171, 0, 0);
  Gesture().Click(At(150, 150));
  Paint();
  EXPECT_EQ(doc->m_nActiveLayer, 0);
  // The tool ends after one good pick.
  EXPECT_EQ(view->commandTool, 0);
}

// Keeps every shape it is told about, so a test can see both which shapes were reported and how
// often.
class PickRecorder : public IShapeSelectedNotify {
 public:
  void OnShapeSelected(CKVShape* shape) override { picked.push_back(shape); }
  std::vector<CKVShape*> picked;
};

TEST_F(ViewMouseTest, APickedShapeGoesToWhoAskedForIt) {
  CKVShape* a = Box(100, 100, 200, 200);
  PickRecorder recorder;
  view->StartPickShape(&recorder);
  // The first click hits nothing. It must neither report a shape nor end the picking, so the
  // second click still counts.
  Gesture().Click(At(300, 300)).Wait(1000).Click(At(150, 150));
  Paint();
  EXPECT_EQ(recorder.picked, std::vector<CKVShape*>{a});
  EXPECT_EQ(view->commandTool, 0);
}

TEST_F(ViewMouseTest, TheMirrorLineTurnsTheSelectionOver) {
  CKVShape* a = Box(100, 100, 200, 200);
  view->SelectShape(a, false, false);
  Command(41158);
  EXPECT_EQ(view->commandTool, 41158);
  // A vertical axis at x = 300.
  Gesture().Down(At(300, 100)).Move(At(300, 300)).Up(At(300, 300));
  Paint();
  EXPECT_EQ(Steps(), std::vector<int>{560});
  // A mirror at x = 300 turns x into 600 - x: the edges 100 and 200 become 500 and 400, and the
  // heights stay.
  EXPECT_EQ(Shapes()[0]->GetExtent(), LongRect(Fixed(400), Fixed(100), Fixed(500), Fixed(200)));
  EXPECT_EQ(view->commandTool, 0);
}

// A frame that keeps what the tool lifts and hands it back when the tool applies it. It copies the
// fill alone, so the test follows the fill.
class HeldAttributes : public IViewFrame {
 public:
  void SelectTool(UINT) override {}
  void PickUpAttributes(CKVShape* shape) override {
    lifted.push_back(shape);
    picked.fill = shape->GetFillModel();
  }
  // Points into this object, which therefore has to outlive the view's use of it.
  const PickedAttributes* GetPickedAttributes() override { return &picked; }
  std::vector<CKVShape*> lifted;
  PickedAttributes picked;
};

TEST_F(ViewMouseTest, TheAttributeApplicatorLiftsWithAltAndGivesOnAClick) {
  HeldAttributes held;
  SetViewFrame(&held);
  CKVShape* red = Box(100, 100, 200, 200);
  red->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(255, 0, 0)));
  CKVShape* other = Box(300, 100, 400, 200);
  CKVShape* locked = Box(500, 100, 600, 200);
  locked->SetLocked(true);
  view->paletteTool = 41102;
  // Four clicks: Alt lifts the red fill, then plain clicks go to an ordinary shape, a locked one
  // and an empty spot. Of these the ordinary shape alone may take the fill, hence the single step
  // below.
  Gesture().KeyDown(VK_MENU).Click(At(150, 150)).KeyUp(VK_MENU).Wait(1000).Click(At(350, 150)).Wait(1000).Click(
      At(550, 150)).Wait(1000).Click(At(350, 400));
  Paint();
  EXPECT_EQ(held.lifted, std::vector<CKVShape*>{red});
  EXPECT_EQ(Steps(), std::vector<int>{564});
  // The newest shape is at index 0, so index 1 is the ordinary box and index 0 the locked one,
  // which must not turn red.
  EXPECT_EQ(Shapes()[1]->GetFillModel().value, static_cast<DWORD>(RGB(255, 0, 0)));
  EXPECT_NE(Shapes()[0]->GetFillModel().value, static_cast<DWORD>(RGB(255, 0, 0)));
  EXPECT_EQ(view->paletteTool, 41102);
  // Alt on nothing puts the tool away.
  Gesture().Wait(1000).KeyDown(VK_MENU).Click(At(350, 400)).KeyUp(VK_MENU);
  Paint();
  EXPECT_EQ(view->paletteTool, 41000);
  // The view must let go of the frame before this local object goes out of scope.
  SetViewFrame(nullptr);
  (void)other;
}

// Repeated Paste keeps the paste tool: each click lands one more copy there, one step each.
TEST_F(ViewMouseTest, ThePasteToolPastesTheClipboardAtEveryClick) {
  CKVShape* box = Box(10, 20, 40, 50);
  view->SelectShape(box, false, false);
  Command(ID_EDIT_COPY);
  Command(view_ids::ID_EDIT_REPEATED_PASTE);
  ASSERT_EQ(view->paletteTool, 41050);
  // Snapping is turned off so that it cannot shift the two click points.
  view->snapMode = 0;
  Gesture().Click(At(200, 150)).Wait(1000).Click(At(300, 250));
  Paint();
  // The original and one copy for each of the two clicks.
  ASSERT_EQ(Shapes().GetSize(), 3);
  EXPECT_EQ(Steps(), (std::vector<int>{514, 514}));
  // Each paste selects its own copy, so after the second click the newest shape alone is selected.
  EXPECT_EQ(Selected(), std::vector<CKVShape*>{Shapes()[0]});
  EXPECT_EQ(Shapes()[0]->GetExtent().Width(), box->GetExtent().Width());
  // The copies were placed at two different clicks, so their reference points must differ.
  EXPECT_NE(Shapes()[0]->GetDatum(), Shapes()[1]->GetDatum());
  // With Alt the click only brings the arrow tool back.
  Gesture().Wait(1000).KeyDown(VK_MENU).Click(At(400, 250)).KeyUp(VK_MENU);
  Paint();
  EXPECT_EQ(view->paletteTool, 41000);
  EXPECT_EQ(Shapes().GetSize(), 3);
}

}  // namespace
