// Dimension lines: the label's text, turn and place on the line, the attributes it shares,
// the stored form that keeps the line's own, and the Kestova record.

#include <gtest/gtest.h>

#include <memory>

#include "support/DrawingUnits.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "geometry/Angles.h"
#include "shapes/KVLineShape.h"
#include "support/ArchiveBytes.h"
#include "support/BigEndianBytes.h"
#include "support/FakeMacDocConverter.h"
#include "support/FakeShapeView.h"
#include "support/UiTestSupport.h"

namespace {

// A dimension line as breaking a dimension leaves it: its label attached, anchored at the
// midpoint. The label is a shape of the layer; the test holds it.
struct LabelledLine {
  // The line's own extent is updated after the label is attached, when the label already has its
  // anchor, datum and extent.
  LabelledLine(const LongPoint& start, const LongPoint& end, int placement)
      : line(std::make_unique<CKVDimLine>(start, end, placement)) {
    label = std::make_unique<CKVDimStr>(true, nullptr);
    label->SetShapePoint(0, start + ((end - start) >> 1));
    label->SetDatumIndex(CKVShape::datumDefault);
    label->UpdateExtent();
    line->SetAreaLabel(label.get());
    line->UpdateExtent();
    line->SetDatumIndex(CKVShape::datumDefault);
  }
  // The body runs before the members go, and label, declared last, is destroyed first. Detaching
  // here keeps the line from holding a freed label.
  ~LabelledLine() { line->DetachAreaLabel(); }

  std::unique_ptr<CKVDimLine> line;
  std::unique_ptr<CKVDimStr> label;
};

class DimLineTest : public ShapeViewTest {
 protected:
  void SetUp() override {
    ShapeViewTest::SetUp();
    view->dimUnit.Set(CDimUnit::kUnitDecimalInches, false, 2, 72, 0, 0);
  }
};

}  // namespace

TEST_F(DimLineTest, HorizontalPlacementKeepsTheLabelLevel) {
  // The ends point right, down, back up to the left and steeply up. The start is the origin, so
  // half of each end is the midpoint: (-100, -50) gives (-50, -25).
  const LongPoint ends[] = {At(100, 0), At(0, 100), At(-100, -50), At(30, -90)};
  for (const LongPoint& end : ends) {
    LabelledLine dim(At(0, 0), end, CKVDimLine::placeHorizontal);
    dim.line->UpdateMeasureLabel(view.get());
    EXPECT_EQ(dim.label->GetRotation(), Fixed()) << end.x.ToDouble() << "," << end.y.ToDouble();
    EXPECT_EQ(dim.label->m_nAlignment, CKVDimStr::alignCentred);
    EXPECT_EQ(dim.label->GetShapePoint(0), LongPoint() + (end >> 1));
  }
}

TEST_F(DimLineTest, AlongTheLineTheLabelNeverReadsUpsideDown) {
  struct Case {
    // One segment drawn both ways, rising to the right because y grows downward. The second vector
    // lies half a turn from the first, at 225 degrees, yet the label must still stand at 45.
    LongPoint start, end;
  } cases[] = {{At(0, 0), At(100, -100)}, {At(100, -100), At(0, 0)}};
  for (const Case& c : cases) {
    LabelledLine dim(c.start, c.end, CKVDimLine::placeAlong);
    dim.line->UpdateMeasureLabel(view.get());
    EXPECT_EQ(dim.label->GetRotation(), Fixed(45));
    EXPECT_EQ(dim.label->m_nAlignment, CKVDimStr::alignCentred);
    EXPECT_EQ(dim.label->GetShapePoint(0), At(50, -50));
  }

  // Above and below: the label stands 4 units off the midpoint on its own side, its box
  // already laid out with the new alignment.
  for (int placement : {CKVDimLine::placeAbove, CKVDimLine::placeBelow}) {
    LabelledLine dim(At(0, 0), At(100, 0), placement);
    dim.line->UpdateMeasureLabel(view.get());
    const bool above = placement == CKVDimLine::placeAbove;
    EXPECT_EQ(dim.label->m_nAlignment, above ? CKVDimStr::alignAbove : CKVDimStr::alignBelow);
    EXPECT_EQ(dim.label->GetShapePoint(0), At(50, above ? -4 : 4));
    const LongRect box = dim.label->GetExtent();
    // The edge facing the line is the one at the anchor. An extent left over from an earlier
    // alignment would fail here even with the anchor right.
    EXPECT_EQ(above ? box.bottom : box.top, Fixed(above ? -4 : 4));
  }
}

TEST_F(DimLineTest, LabelReadsTheLengthAtTheLayerScale) {
  view->layerScale = LongRatio{1, 4};
  LabelledLine dim(At(0, 0), At(144, 0), CKVDimLine::placeHorizontal);
  dim.line->UpdateMeasureLabel(view.get());
  // 144 units at 72 an inch are 2 inches, and the 1:4 layer scale makes them 8.
  EXPECT_EQ(dim.label->m_strValue, "8.00\"");
  EXPECT_TRUE(dim.label->m_strTolerance1.IsEmpty());
  EXPECT_GT(dim.label->m_ptSize.x, Fixed(0));

  // Without a label there is nothing to update.
  CKVDimLine bare(At(0, 0), At(10, 0), CKVDimLine::placeAlong);
  bare.UpdateMeasureLabel(view.get());
  // The count is read after both updates, so a repaint started by the unlabelled line would raise
  // it.
  EXPECT_EQ(view->Count("InvalidateShape"), 2);
}

TEST_F(DimLineTest, AttributesGoToTheLabel) {
  LabelledLine dim(At(0, 0), At(100, 0), CKVDimLine::placeAlong);
  PenModel pen;
  pen.width = 4;
  pen.endMarks = 0x21;
  dim.line->SetPenModel(pen);
  EXPECT_EQ(dim.line->GetPenModel().endMarks, 0x21);  // a line keeps its marks
  EXPECT_EQ(dim.label->GetPenModel().width, 4);
  dim.line->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(0, 0, 255)));
  EXPECT_EQ(dim.label->GetFillModel().value, RGB(0, 0, 255));
  EXPECT_FALSE(dim.line->IsFilled());
  EXPECT_TRUE(dim.line->UsesTextParams(1));
  EXPECT_FALSE(dim.line->UsesTextParams(2));

  CKVShape* polygon = nullptr;
  EXPECT_FALSE(dim.line->ToPolygon(polygon));
  EXPECT_EQ(polygon, nullptr);
}

TEST_F(DimLineTest, ArchiveKeepsTheLineFormAndBringsThePlacementBack) {
  // The stored form is the plain line's.
  CKVDimLine bare(At(1, 2), At(30, 40), CKVDimLine::placeAbove);
  CKVLineShape plain(At(1, 2), At(30, 40), 0);
  // Serialize is called directly, without the class information an archive's object operators
  // write, so only the fields are compared. Equal bytes mean that the placement of a line without
  // a label leaves no trace.
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { bare.Serialize(ar); }),
            StoreBytes([&](CArchive& ar) { plain.Serialize(ar); }));

  for (int placement : {0, 1, 2, 3}) {
    LabelledLine dim(At(0, 0), At(100, -100), placement);
    dim.line->UpdateMeasureLabel(view.get());
    std::unique_ptr<CKVShape> copy(dim.line->Clone());
    auto* back = DYNAMIC_DOWNCAST(CKVDimLine, copy.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPlacement(), placement);
    ASSERT_NE(back->GetAreaLabel(), nullptr);
    EXPECT_EQ(back->GetShapePoint(1), At(100, -100));
    // The clone's label is its own and nothing here holds it, so it is destroyed through the line;
    // dim.label stays with dim.
    back->DestroyAreaLabel();
  }
}

TEST_F(DimLineTest, LabelFollowsAHandleDrag) {
  LabelledLine dim(At(10, 50), At(110, 50), CKVDimLine::placeAbove);
  dim.line->UpdateMeasureLabel(view.get());
  GestureScript(view->window.GetSafeHwnd()).Move({120, 60}).Move({130, 90}).Up({130, 90});
  ASSERT_TRUE(dim.line->Track(1, POINT{110, 50}, view.get(), nullptr));
  EXPECT_EQ(dim.line->GetShapePoint(1), At(130, 90));
  // The label sits on the new midpoint, turned with the line and 4 units above it.
  const Fixed angle = AngleOfVector(At(120, 40));
  EXPECT_EQ(dim.label->GetRotation(), angle);
  // The offset is turned too, so the 4 units are measured square to the line and not straight up.
  EXPECT_EQ(dim.label->GetShapePoint(0), At(70, 70) + RotateVector(At(0, -4), angle));
  EXPECT_EQ(dim.label->m_strValue, "1.76\"");  // 126.49 units at 72 an inch
}

TEST(DimLine, KestovaRecord) {
  CFakeMacDocConverter writer;
  CKVDimLine bare(At(1, 2), At(3, 4), CKVDimLine::placeHorizontal);
  ASSERT_EQ(bare.WriteKvd(&writer), 1);
  std::vector<BYTE> b = writer.Written();
  // A two-byte length goes ahead of the record. The last field starts at 76 and takes 4 bytes,
  // which makes the 80, or 0x50, in the prefix.
  ASSERT_EQ(b.size(), 2u + CKVDimLine::kKvdRecordBytes);
  EXPECT_EQ(Big16At(b, 0), 0x50u);
  const std::size_t r = 2;
  EXPECT_EQ(Big16At(b, r + 4), 0x805Au);
  EXPECT_EQ(Big16At(b, r + 40), 0u);
  EXPECT_EQ(b[r + 42], 0x00);
  EXPECT_EQ(b[r + 43], 0x81);
  // Coordinates are 16.16 fixed numbers: 2 is stored as 0x20000.
  EXPECT_EQ(Big32At(b, r + 44), 0x20000u);  // y first
  EXPECT_EQ(Big32At(b, r + 48), 0x10000u);
  EXPECT_EQ(Big32At(b, r + 54), 0x40000u);
  EXPECT_EQ(Big32At(b, r + 58), 0x30000u);
  EXPECT_EQ(Big16At(b, r + 62), 0x02u);  // no label: the fixed bit alone
  EXPECT_EQ(Big32At(b, r + 76), 0u);

  // A label adds 0x01 to the fixed 0x02. Placement 1 adds 0x10 and placement 2 adds 0x18, while 0
  // and 3 write the same flags. The labels are built alike and not updated here, so the difference
  // comes from the line's own placement.
  struct Case {
    int placement;
    unsigned flags;
  } cases[] = {{0, 0x03}, {1, 0x13}, {2, 0x1B}, {3, 0x03}};
  for (const Case& c : cases) {
    LabelledLine dim(At(0, 0), At(10, 0), c.placement);
    CFakeMacDocConverter out;
    dim.line->WriteKvd(&out);
    b = out.Written();
    EXPECT_EQ(Big16At(b, r + 62), c.flags) << c.placement;
    EXPECT_EQ(Big32At(b, r + 76), out.GetIdentity(dim.label.get()));
    // Zero stands for no label, as the bare line showed, so a real one must not get it.
    EXPECT_NE(Big32At(b, r + 76), 0u);
  }
}
