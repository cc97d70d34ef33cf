// Area labels as the shape base drives them: shown once at the extent's centre, kept up to
// date, taken away, and never pointing at a deleted shape.

#include <gtest/gtest.h>

#include <memory>

#include "TestShapes.h"
#include "dimensions/KVDimStr.h"
#include "support/FakeShapeView.h"

namespace {

// A closed point shape has the area of its extent.
class CAreaShape : public CFillPointShape {
 public:
  using CFillPointShape::CFillPointShape;
  bool CanHaveArea() const override { return closed; }
  // The scale is ignored, so the area is plain extent width times height: 100 by 50 gives 5000 for
  // the fixture's rectangle.
  double GetArea(const LongRatio&) override {
    const LongRect box = CalcExtent();
    return (box.right - box.left).ToDouble() * (box.bottom - box.top).ToDouble();
  }
};

// The fixture owns the shape, while the labels it creates end up in view->added and belong to
// whoever empties that list. A test that removes an entry must therefore delete it itself.
class AreaLabelTest : public ShapeViewTest {
 protected:
  void SetUp() override {
    ShapeViewTest::SetUp();
    view->dimUnit.Set(0x404, false, 2, 72, 0, 0);
    shape = std::make_unique<CAreaShape>(std::vector<LongPoint>{Pt(0, 0), Pt(100, 0), Pt(100, 50), Pt(0, 50)},
                                              true);
    PenModel pen;
    pen.color = RGB(0, 0, 255);
    shape->SetPenModel(pen);
    FillModel fill;
    fill.kind = 1;
    fill.value = RGB(255, 255, 0);
    shape->SetFillModelRaw(fill);
  }
  void TearDown() override {
    // The shape goes first, while its label is still alive in view->added; the labels left there
    // are freed next, before the base fixture is torn down.
    shape.reset();
    for (CKVShape* s : view->added) delete s;
    view->added.clear();
    ShapeViewTest::TearDown();
  }
  CKVDimStr* Label() const { return shape->GetAttachedLabel(); }

  std::unique_ptr<CAreaShape> shape;
};

TEST_F(AreaLabelTest, ShowAddsOneAttachedLabelAtTheCentre) {
  ASSERT_TRUE(shape->CanHaveArea());
  shape->ShowAreaLabel(true, view.get());
  CKVDimStr* label = Label();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->IsKindOf(RUNTIME_CLASS(CKVArea)));
  EXPECT_TRUE(label->m_bAttached);
  EXPECT_EQ(label->GetOwner(), shape.get());
  // Halfway between 0 and 100 and between 0 and 50.
  EXPECT_EQ(label->GetShapePoint(0), Pt(50, 25));
  EXPECT_EQ(label->GetDatumIndex(), CKVShape::datumCentre);
  EXPECT_EQ(label->GetPenModel().color, RGB(0, 0, 255));
  EXPECT_EQ(label->GetFillModel().value, static_cast<DWORD>(RGB(255, 255, 0)));
  LongRatio scale{1, 1};
  // The expected text comes from the same formatter and area, so the check holds whatever unit
  // settings SetUp chose.
  EXPECT_EQ(label->m_strValue, view->dimUnit.FormatArea(shape->GetArea(scale)));
  EXPECT_TRUE(label->m_strTolerance1.IsEmpty());
  EXPECT_GT(label->m_ptSize.x, Fixed());
  EXPECT_EQ(view->Count("AddShape(front)"), 1);
  EXPECT_EQ(view->Count("SelectShape(true,false)"), 1);
  ASSERT_EQ(view->added.size(), 1u);

  // A second call does nothing.
  shape->ShowAreaLabel(true, view.get());
  EXPECT_EQ(view->Count("AddShape"), 1);
  EXPECT_EQ(Label(), label);
}

TEST_F(AreaLabelTest, UpdateChangesOnlyTheText) {
  shape->ShowAreaLabel(true, view.get());
  CKVDimStr* label = Label();
  // Moves the label off the centre, from (50, 25) to (57, 25). An update that placed it afresh
  // would put it at (100, 25) once the shape is 200 wide, and the position check would fail.
  label->Offset(Pt(7, 0));
  const LongPoint at = label->GetShapePoint(0);
  const CString before = label->m_strValue;
  // Writing the points directly tells the label nothing; the area doubles from 5000 to 10000, but
  // the text changes only in the explicit update below.
  shape->points[1] = Pt(200, 0);
  shape->points[2] = Pt(200, 50);
  shape->UpdateMeasureLabel(view.get());
  EXPECT_NE(label->m_strValue, before);
  EXPECT_EQ(label->GetShapePoint(0), at);
  EXPECT_EQ(view->Count("InvalidateShape"), 2);
}

TEST_F(AreaLabelTest, HideAndDeleteTakeTheLabelAway) {
  shape->ShowAreaLabel(true, view.get());
  shape->ShowAreaLabel(false, view.get());
  EXPECT_EQ(Label(), nullptr);
  EXPECT_EQ(view->Count("DeselectShape(false)"), 1);
  EXPECT_EQ(view->Count("DeleteShape"), 1);
  EXPECT_TRUE(view->added.empty());
  shape->ShowAreaLabel(false, view.get());  // nothing left to hide
  // Counts run on from the start of the test, so an unchanged 1 means that the second hide deleted
  // nothing.
  EXPECT_EQ(view->Count("DeleteShape"), 1);

  shape->ShowAreaLabel(true, view.get());
  shape->DeleteAreaLabel(view.get());
  EXPECT_EQ(Label(), nullptr);
  EXPECT_EQ(view->Count("DeleteShape"), 2);
}

TEST_F(AreaLabelTest, AnOpenShapeKeepsItsLabelWhichOutlivesIt) {
  auto open = std::make_unique<CAreaShape>(std::vector<LongPoint>{Pt(0, 0), Pt(100, 0)}, false);
  ASSERT_FALSE(open->CanHaveArea());
  open->ShowAreaLabel(true, view.get());  // callers check; the base does not
  CKVDimStr* label = open->GetAttachedLabel();
  ASSERT_NE(label, nullptr);
  // For a shape that cannot have an area this call is a no-op: the pointer stays and the view gets
  // no delete.
  open->DeleteAreaLabel(view.get());
  EXPECT_EQ(open->GetAttachedLabel(), label);
  EXPECT_EQ(view->Count("DeleteShape"), 0);
  // The label can still be read afterwards because view->added holds it, not the shape.
  open.reset();
  EXPECT_EQ(label->GetOwner(), nullptr);
  EXPECT_EQ(label->GetAreaLabel(), nullptr);

  // And the other way round: a deleted label leaves no pointer behind.
  shape->ShowAreaLabel(true, view.get());
  // The open shape's label is still first in the list, so the last entry is the one just added. It
  // is popped before the delete, or TearDown would free it twice.
  CKVShape* other = view->added.back();
  view->added.pop_back();
  delete other;
  EXPECT_EQ(Label(), nullptr);
}

}  // namespace
