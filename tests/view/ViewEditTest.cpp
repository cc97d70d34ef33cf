// The Edit menu's own commands as a user gives them: Duplicate with its repeated step, Select
// All and None, Clear, moving the selection to another layer, and Expand.

#include <gtest/gtest.h>

#include "document/Layer.h"
#include "resources/PlatformIds.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "shapes/LinkVertex.h"
#include "platform/win/MessageBox.h"
#include "support/MemoryClipboard.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"
#include "view/EditCommandDialogs.h"

using namespace view_ids;

namespace {

// Commands reach the view as posted WM_COMMAND messages, and some tests call the view's methods
// directly. Each test places shapes in a fresh drawing, selects some, runs a command and then
// compares the active layer's shape list, the selection and the action code of the newest undo
// item. The list runs from top to bottom, so a new copy is found at index 0 and the oldest shape
// at the end. Duplicate commands that ask for settings get them from a scripted dialog object
// installed for the length of the test.
LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

class ViewEditTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
    Open(800, 600);
  }
  // The corners go in clockwise from the top left, the order in which point 0 is the top left one.
  CKVShape* Box(double l, double t, double r, double b) {
    auto* shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)});
    shape->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(0, 0, 255)));
    doc->AddShape(shape, nullptr);
    return shape;
  }
  void Command(UINT id) {
    ::PostMessage(ViewWindow(), WM_COMMAND, id, 0);
    // PostMessage only queues the command, so the helper paints before it returns and callers can
    // check the result right away.
    Paint();
  }
  // Looked up anew on each call, so it follows a change of the active layer.
  CKVShapeArray& Shapes() { return doc->GetActiveLayer()->m_shapes; }
  LongPoint TopLeft(const CKVShape* s) const { return LongPoint(s->GetExtent().left, s->GetExtent().top); }
  // Needs at least one undo item: with an empty list the index would be -1.
  int LastAction() const { return view->undoItems[view->undoItems.GetSize() - 1]->action; }
};

TEST_F(ViewEditTest, DuplicateStepsOneGridStepAndRepeatsADraggedStep) {
  CKVShape* box = Box(100, 100, 150, 150);
  view->SelectShape(box, false, false);
  // One step of the layer's grid.
  const Fixed grid = Fixed::FromRaw(static_cast<std::int32_t>(65536LL * view->gridStep.numerator / view->gridStep.denominator));
  // The first copy is set off by one grid step both across and down, and becomes the selection in
  // place of the original.
  Command(ID_EDIT_DUPLICATE);
  ASSERT_EQ(Shapes().GetSize(), 2);
  CKVShape* copy = Shapes()[0];
  EXPECT_EQ(TopLeft(copy), TopLeft(box) + LongPoint(grid, grid));
  EXPECT_EQ(LastAction(), 507);
  EXPECT_EQ(view->GetSelection().GetHead(), copy);

  // The copy dragged by (30, 20) pixels, on the grid: the next Duplicate repeats the whole step.
  POINT o;
  // ToDevicePoint counts from the drawing's origin and the mouse from the window's, so the scroll
  // origin is taken off to get client coordinates.
  view->GetScrollOrigin(o, true);
  const CPoint at = view->GetDocMapper().ToDevicePoint(copy->GetExtent().CenterPoint());
  const POINT start{at.x - o.x, at.y - o.y}, end{start.x + 30, start.y + 20};
  Gesture().Down(start).Move(POINT{start.x + 10, start.y + 5}).Move(end).Up(end);
  Paint();
  // Measured from the extents and not from the 30 and 20 pixels, because snapping may change the
  // distance. It holds the first grid step plus the drag, and that sum is what the next Duplicate
  // must repeat.
  const LongPoint moved = TopLeft(copy) - TopLeft(box);
  Command(ID_EDIT_DUPLICATE);
  // Shows the text of any message box that came up, which explains a wrong shape count in the next
  // assertion.
  for (const auto& box : PlatformMessageBoxes()) ADD_FAILURE() << box.text.GetString();
  ASSERT_EQ(Shapes().GetSize(), 3);
  EXPECT_EQ(TopLeft(Shapes()[0]) - TopLeft(copy), moved);

  // With Shift the copy lies on its original.
  Gesture().KeyDown(VK_SHIFT).Post(ViewWindow(), WM_COMMAND, ID_EDIT_DUPLICATE).KeyUp(VK_SHIFT);
  Paint();
  ASSERT_EQ(Shapes().GetSize(), 4);
  EXPECT_EQ(TopLeft(Shapes()[0]), TopLeft(Shapes()[1]));
}

TEST_F(ViewEditTest, SelectAllSkipsHiddenTextsAndSelectNoneRecordsReselect) {
  CKVShape* box = Box(10, 10, 20, 20);
  auto* text = PlaceShape(new CKVText(CKVText::boxAutoSize), {Pt(30, 30), Pt(50, 30), Pt(50, 40), Pt(30, 40)});
  doc->AddShape(text, nullptr);
  // With texts hidden only the box is selected, 1 of 2 shapes; once they show again the same
  // command takes both.
  doc->m_bHideText = true;
  Command(ID_EDIT_SELECT_ALL);
  EXPECT_EQ(view->GetSelection().GetCount(), 1);
  EXPECT_EQ(view->GetSelection().GetHead(), box);
  doc->m_bHideText = false;
  Command(ID_EDIT_SELECT_ALL);
  EXPECT_EQ(view->GetSelection().GetCount(), 2);
  Command(ID_EDIT_SELECT_NONE);
  EXPECT_TRUE(view->GetSelection().IsEmpty());
  EXPECT_EQ(LastAction(), 504);
}

TEST_F(ViewEditTest, ClearDeletesTheUnlockedSelectionAsOneStep) {
  CKVShape* a = Box(10, 10, 20, 20);
  CKVShape* b = Box(30, 30, 40, 40);
  b->SetLocked(true);
  view->SelectShape(a, false, false);
  view->SelectShape(b, true, false);
  // Both shapes are selected, but the locked one must survive. A single Undo then brings the count
  // back from 1 to 2, so the deletion is one step.
  Command(ID_EDIT_CLEAR);
  ASSERT_EQ(Shapes().GetSize(), 1);
  EXPECT_EQ(Shapes()[0], b);
  EXPECT_EQ(LastAction(), 506);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Shapes().GetSize(), 2);
}

TEST_F(ViewEditTest, CopiesMovedToAnotherLayerKeepTheirLinks) {
  CKVShape* a = PlaceShape(new CKVLineShape(Pt(10, 10), Pt(50, 10), 0));
  CKVShape* b = PlaceShape(new CKVLineShape(Pt(50, 10), Pt(50, 60), 0));
  doc->AddShape(a, nullptr);
  doc->AddShape(b, nullptr);
  CLinkVertexList& links = doc->GetActiveLayer()->m_links;
  // Ties the lines where they meet: point 1 of a and point 0 of b are both (50, 10).
  links.AddTail(new CLinkVertex(1, a, 1));
  links.AddTail(new CLinkVertex(1, b, 0));
  ASSERT_NE(doc->AddLayer("Other"), nullptr);
  // The shapes and links belong to layer 0, so it has to be the active layer when they are
  // selected and copied.
  doc->SetActiveLayer(0);
  view->SelectShape(a, false, false);
  view->SelectShape(b, true, false);

  // Copies to layer 1 with an offset of (5, 5) and leaves the originals, with their two links,
  // where they are.
  ASSERT_TRUE(view->MoveSelection(Pt(5, 5), true, 1));
  CLayer* other = doc->GetLayer(1);
  ASSERT_EQ(other->m_shapes.GetSize(), 2);
  ASSERT_EQ(other->m_links.GetCount(), 2);
  for (POSITION pos = other->m_links.GetHeadPosition(); pos;) {
    const CLinkVertex* link = other->m_links.GetNext(pos);
    // A copied link must point at a copied shape; one still pointing at an original would not be
    // found in this layer.
    EXPECT_GE(other->FindShape(link->m_pShape), 0);
  }
  // The top shape is the copy of b, whose point 0 went from (50, 10) to (55, 15).
  EXPECT_EQ(other->m_shapes[0]->GetShapePoint(0), Pt(55, 15));
  EXPECT_EQ(links.GetCount(), 2);
  EXPECT_EQ(LastAction(), 517);
}

TEST_F(ViewEditTest, ExpandAboutTheSelectionsCentre) {
  CKVShape* box = Box(100, 100, 110, 110);
  view->SelectShape(box, false, false);
  // The centre (105, 105) stays put while the half width grows from 5 to 10, giving 95 to 115.
  // Contracting by the same factor leads back to 100 to 110.
  view->ExpandContractSelection(2, 2, false);
  EXPECT_EQ(box->GetExtent(), LongRect(Fixed(95), Fixed(95), Fixed(115), Fixed(115)));
  EXPECT_EQ(LastAction(), 567);
  view->ExpandContractSelection(2, 2, true);
  EXPECT_EQ(box->GetExtent(), LongRect(Fixed(100), Fixed(100), Fixed(110), Fixed(110)));
  EXPECT_EQ(LastAction(), 566);
  // Off the pages: refused, the box as it was.
  {
    MessageBoxAnswers answers({IDOK});
    // A factor of 100 would make the half width 500 and put the left edge at 105 - 500 = -395.
    view->ExpandContractSelection(100, 100, false);
  }
  ASSERT_EQ(Shapes().GetSize(), 1);
  EXPECT_EQ(Shapes()[0]->GetExtent(), LongRect(Fixed(100), Fixed(100), Fixed(110), Fixed(110)));
  EXPECT_EQ(view->GetSelection().GetHead(), Shapes()[0]);
  const int steps = static_cast<int>(view->undoItems.GetSize());
  // A zero factor is turned down without an undo step, even though the other factor is usable.
  view->ExpandContractSelection(0, 2, false);
  EXPECT_EQ(view->undoItems.GetSize(), steps);
}

// Answers the Edit menu's dialogs with the settings a test gives; null settings cancel.
struct ScriptedEditDialogs : CEditCommandDialogs {
  // Borrowed pointers: the settings must live until the command has run. They are copied into the
  // caller's structure, and the return value stands for OK or Cancel.
  const LinearDupSettings* linear = nullptr;
  const CircularDupSettings* circular = nullptr;
  bool AskLinearDuplicate(CVellaraView*, LinearDupSettings& s) override {
    if (linear) s = *linear;
    return linear != nullptr;
  }
  bool AskCircularDuplicate(CVellaraView*, CircularDupSettings& s) override {
    if (circular) s = *circular;
    return circular != nullptr;
  }
  bool AskMoveObject(CVellaraView*, const LongPoint&, MoveObjectSettings&) override { return false; }
  bool AskContractExpand(CVellaraView*, bool, double&, double&) override { return false; }
};

TEST_F(ViewEditTest, LinearDuplicateStepsByDistanceAndAngleOrOffsets) {
  ScriptedEditDialogs dialogs;
  // The view now asks this local object, so it has to be taken out again before the test ends.
  SetEditCommandDialogs(&dialogs);
  CKVShape* box = Box(100, 100, 110, 110);
  struct Case {
    LinearDupSettings s;
    std::vector<LongPoint> expected;  // top-left corners of the copies, oldest first
  };
  LinearDupSettings up;  // 10 units at 90 degrees: upward on the screen
  up.firstA = Fixed(10);
  up.firstB = Fixed(90);
  // The count includes the original, so 3 gives two new shapes. With y growing downward, 90
  // degrees takes the top from 100 to 90 and then 80.
  up.copies = 3;
  LinearDupSettings grid;  // offsets (20, 0) by (0, 30): a 2 x 2 block
  grid.firstMode = 1;
  grid.firstA = Fixed(20);
  grid.copies = 2;
  grid.twoDirections = true;
  grid.secondMode = 1;
  grid.secondB = Fixed(30);
  // Two columns by two rows make four places, one of them the original's, which leaves three
  // copies.
  grid.rows = 2;
  const Case cases[] = {{up, {Pt(100, 90), Pt(100, 80)}}, {grid, {Pt(120, 100), Pt(100, 130), Pt(120, 130)}}};
  for (const Case& c : cases) {
    // The selection is emptied before the old copies are deleted, so it holds none of them.
    // Deleting from index 0 until one shape is left spares the original at the bottom.
    Command(ID_EDIT_SELECT_NONE);
    while (Shapes().GetSize() > 1) doc->DeleteShape(Shapes()[0]);
    view->SelectShape(box, false, false);
    dialogs.linear = &c.s;
    Command(ID_EDIT_LINEAR_DUPLICATE);
    ASSERT_EQ(Shapes().GetSize(), static_cast<int>(c.expected.size()) + 1);
    // The copies stand above the original, newest at the top, and are all selected.
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(TopLeft(Shapes()[static_cast<int>(c.expected.size() - 1 - i)]), c.expected[i]) << i;
    EXPECT_EQ(view->GetSelection().GetCount(), static_cast<int>(c.expected.size()) + 1);
    EXPECT_EQ(LastAction(), 507);
  }
  // One copy in all: the step is recorded and nothing is made; Cancel records nothing.
  LinearDupSettings one;
  dialogs.linear = &one;
  Command(ID_EDIT_LINEAR_DUPLICATE);
  // The four shapes are the original and three copies from the grid case; a default count adds
  // none.
  EXPECT_EQ(Shapes().GetSize(), 4);
  const int steps = static_cast<int>(view->undoItems.GetSize());
  dialogs.linear = nullptr;
  Command(ID_EDIT_LINEAR_DUPLICATE);
  EXPECT_EQ(view->undoItems.GetSize(), steps);
  SetEditCommandDialogs(nullptr);
}

TEST_F(ViewEditTest, CircularDuplicateSpreadsCopiesAboutAGivenCentre) {
  ScriptedEditDialogs dialogs;
  SetEditCommandDialogs(&dialogs);
  CKVShape* box = Box(195, 95, 205, 105);  // centre (200, 100)
  struct Case {
    int copies;
    double angle;
    bool between;
    std::vector<LongPoint> centres;  // of the copies, oldest first; the ring's centre (100, 100)
  };
  // All centres lie 100 units from (100, 100), the box starting to the right and turning
  // counterclockwise. At 60 degrees that is 100 + 50 across and 100 - 86.6025 down. A full turn is
  // divided by 4 and not by 3, since steps of 120 degrees would put the last copy on the original.
  const Case cases[] = {
      // A full turn is shared among the copies: 90 degrees apart.
      {4, 360, false, {Pt(100, 0), Pt(0, 100), Pt(100, 200)}},
      // Less than a full turn runs from the first copy to the last: 180 / 3 = 60 apart.
      {4, 180, false, {Pt(150, 100 - 86.6025), Pt(50, 100 - 86.6025), Pt(0, 100)}},
      // The angle given between copies.
      {3, 45, true, {Pt(100 + 70.7107, 100 - 70.7107), Pt(100, 0)}},
  };
  for (const Case& c : cases) {
    Command(ID_EDIT_SELECT_NONE);
    while (Shapes().GetSize() > 1) doc->DeleteShape(Shapes()[0]);
    view->SelectShape(box, false, false);
    CircularDupSettings s;
    s.copies = c.copies;
    // The centre is then taken from the settings, with no click in the drawing needed.
    s.pickCentre = false;
    s.centre = Pt(100, 100);
    s.angle = Fixed(c.angle);
    s.angleBetweenCopies = c.between;
    dialogs.circular = &s;
    Command(ID_EDIT_CIRCULAR_DUPLICATE);
    ASSERT_EQ(Shapes().GetSize(), static_cast<int>(c.centres.size()) + 1);
    for (size_t i = 0; i < c.centres.size(); ++i) {
      const LongPoint centre = Shapes()[static_cast<int>(c.centres.size() - 1 - i)]->GetExtent().CenterPoint();
      // Raw values hold 65536 to the unit; the tolerance of 0.01 allows for rounding in the turned
      // positions.
      EXPECT_NEAR(centre.x.Raw() / 65536.0, c.centres[i].x.Raw() / 65536.0, 0.01) << c.angle << " " << i;
      EXPECT_NEAR(centre.y.Raw() / 65536.0, c.centres[i].y.Raw() / 65536.0, 0.01) << c.angle << " " << i;
    }
    EXPECT_EQ(LastAction(), 507);
  }
  SetEditCommandDialogs(nullptr);
}

}  // namespace
