// Copy Attributes, Apply Attributes and Attributes Options through the view's commands, with
// the application's attribute set and its options dialog played by a frame of the test.

#include <gtest/gtest.h>

#include <functional>

#include "document/Layer.h"
#include "render/PickedAttributes.h"
#include "shapes/KVRectangle.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"
#include "view/ViewFrame.h"

namespace {

// Runs the view's copy, apply and options commands against a frame kept in memory, and checks the
// fills, the held set and the undo list they leave. The fixture installs this frame on the view
// before the window opens. Copying fills its held set from a shape, applying reads that set, and
// the options question is answered by a callback a test may supply. Commands are posted and the
// queue is then drained, so the checks come after the handler has run.
class HeldAttributes : public IViewFrame {
 public:
  void SelectTool(UINT) override {}
  void PickUpAttributes(CKVShape* shape) override { held.PickUpFillAndPen(shape->GetFillModel(), shape->GetPenModel()); }
  const PickedAttributes* GetPickedAttributes() override { return &held; }
  void SetPickedAttributes(const PickedAttributes& picked) override { held = picked; }
  bool AskAttributeOptions(CVellaraDoc*, PickedAttributes& picked, int mode) override {
    ++asked;
    lastMode = mode;
    // With no callback the && yields false without a call, which the view takes as Cancel. A
    // callback edits the caller's object in place.
    return options && options(picked);
  }
  PickedAttributes held;
  std::function<bool(PickedAttributes&)> options;
  int asked = 0;
  int lastMode = -1;
};

class ViewPickedAttributesTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    SetViewFrame(&frameAttributes);
    Open(600, 400);
  }
  void TearDown() override {
    // The frame is a member of the fixture, so the view must let go of it before the fixture is
    // destroyed.
    SetViewFrame(nullptr);
    ViewTest::TearDown();
  }
  CKVShape* Square(double x, DWORD fillColour) {
    auto* s = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner),
                         {LongPoint(Fixed(x), Fixed(0)), LongPoint(Fixed(x + 20), Fixed(0)), LongPoint(Fixed(x + 20), Fixed(20)),
                          LongPoint(Fixed(x), Fixed(20))});
    s->SetFillModelRaw(FillModel(FillModel::kindColor, fillColour));
    // Inserting at index 0 puts each new square ahead of the ones placed before it.
    doc->GetActiveLayer()->m_shapes.InsertAt(0, s);
    return s;
  }
  void Command(UINT id, bool shift = false) {
    GestureScript g = Gesture();
    // Shift goes down before the command is posted and comes up after it, so the handler finds the
    // key held.
    if (shift) g.KeyDown(VK_SHIFT);
    g.Post(view->m_hWnd, WM_COMMAND, id);
    if (shift) g.KeyUp(VK_SHIFT);
    PlatformPumpUntilIdle();
  }
  int Steps() const { return static_cast<int>(view->undoItems.GetSize()); }
  HeldAttributes frameAttributes;
};

TEST_F(ViewPickedAttributesTest, CopyLiftsTheFirstSelectedAndApplyGivesItToTheUnlockedOthers) {
  CKVShape* red = Square(0, 0x1000003);
  CKVShape* plain = Square(40, 0x1000007);
  CKVShape* locked = Square(80, 0x1000009);
  locked->SetLocked(true);
  view->SelectShape(red, false, false);
  view->SelectShape(plain, true, false);
  Command(view_ids::ID_EDIT_COPY_ATTRIBUTES);
  EXPECT_EQ(frameAttributes.held.fill.value, 0x1000003u);

  view->SelectShape(plain, false, false);
  // Appending to the list directly puts the locked shape in the selection whatever SelectShape
  // does with locked shapes.
  view->GetSelection().AddTail(locked);
  const int steps = Steps();
  Command(view_ids::ID_EDIT_APPLY_ATTRIBUTES);
  EXPECT_EQ(plain->GetFillModel().value, 0x1000003u);
  EXPECT_EQ(locked->GetFillModel().value, 0x1000009u);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(view->undoItems[view->undoItems.GetSize() - 1]->action, 564);
  EXPECT_EQ(frameAttributes.asked, 0);
}

TEST_F(ViewPickedAttributesTest, ShiftAsksWhichAttributesApplyAndCancelStops) {
  CKVShape* target = Square(0, 0x1000007);
  frameAttributes.held.fill = FillModel(FillModel::kindColor, 0x1000003);
  view->SelectShape(target, false, false);
  const int steps = Steps();
  Command(view_ids::ID_EDIT_APPLY_ATTRIBUTES, true);  // no options: cancelled
  EXPECT_EQ(frameAttributes.asked, 1);
  EXPECT_EQ(frameAttributes.lastMode, 1);  // the one-off form
  EXPECT_EQ(target->GetFillModel().value, 0x1000007u);
  EXPECT_EQ(Steps(), steps);
  // The options choose for this once: the held set keeps its choice.
  frameAttributes.options = [](PickedAttributes& p) {
    p.fillState = 0;
    return true;
  };
  Command(view_ids::ID_EDIT_APPLY_ATTRIBUTES, true);
  EXPECT_EQ(target->GetFillModel().value, 0x1000007u);
  // The callback cleared the fill choice, yet the held set still has 1, so the view must hand the
  // dialog a copy here.
  EXPECT_EQ(frameAttributes.held.fillState, 1);
  // A confirmed Apply records a step even though the fill stayed as it was; the cancelled one
  // before it added none.
  EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(ViewPickedAttributesTest, AttributesOptionsKeepsTheChoiceOnlyOnOk) {
  frameAttributes.options = [](PickedAttributes& p) {
    p.penState = 0;
    return false;
  };
  Command(view_ids::ID_EDIT_ATTRIBUTES_OPTIONS);
  EXPECT_EQ(frameAttributes.lastMode, 0);  // the application's own choices
  // The callback changed its object and then returned false, so that change must not reach the
  // held set.
  EXPECT_EQ(frameAttributes.held.penState, 1);
  frameAttributes.options = [](PickedAttributes& p) {
    p.penState = 0;
    return true;
  };
  Command(view_ids::ID_EDIT_ATTRIBUTES_OPTIONS);
  EXPECT_EQ(frameAttributes.held.penState, 0);
  EXPECT_EQ(frameAttributes.asked, 2);
}

}  // namespace
