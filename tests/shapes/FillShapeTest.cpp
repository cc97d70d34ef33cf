// The fillable shape base: its fill, the fill region of its outline, painting and hitting the
// fill, and its stored form.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/Mapper.h"
#include "render/DrawContext.h"
#include "shapes/KVFillShape.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/GdiTestSupport.h"

namespace {

std::unique_ptr<CFillPointShape> Square(BYTE fillKind = FillModel::kindColor) {
  auto square = std::make_unique<CFillPointShape>(std::vector<LongPoint>{Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)}, true);
  square->SetFillModelRaw(FillModel(fillKind, RGB(0, 0, 255)));
  return square;
}

struct FillShapeTest : ::testing::Test {
  RecordingCanvas target{40, 40};
  CMapper mapper;
  CDrawContext context{&target.dc(), &mapper, nullptr, nullptr};
};

TEST_F(FillShapeTest, AnEmptyFillIsNotFilledPaintsNothingAndIsNotHit) {
  const auto owned = Square(FillModel::kindNone);
  CFillPointShape& square = *owned;
  EXPECT_FALSE(square.IsFilled());
  square.DrawFill(&context);
  EXPECT_TRUE(target.Calls("GdipFillRegion").empty());
  EXPECT_FALSE(square.HitFill(POINT{5, 5}, &mapper));
  EXPECT_FALSE(square.HitTest(POINT{5, 5}, &mapper));
}

TEST_F(FillShapeTest, DrawFillPaintsTheOutlineRegionAndLeavesTheDefaultPen) {
  const auto owned = Square();
  CFillPointShape& square = *owned;
  PenModel wide;
  wide.width = 6;
  wide.color = RGB(255, 0, 0);
  context.SetPen(wide);
  square.DrawFill(&context);
  const auto fills = target.Calls("GdipFillRegion");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].colors, std::vector<COLORREF>{0xFF0000FFu});
  EXPECT_TRUE(fills[0].region->boundingRect().contains(QRect(1, 1, 8, 8)));
  const PenModel standard;
  EXPECT_EQ(context.m_pen.width, standard.width);
  EXPECT_EQ(context.m_pen.color, standard.color);
  EXPECT_EQ(context.m_pen.flags, standard.flags);
}

TEST_F(FillShapeTest, HitFillIsTheOutlineRegionAtTheMappersScale) {
  const auto owned = Square();
  CFillPointShape& square = *owned;
  EXPECT_TRUE(square.HitFill(POINT{5, 5}, &mapper));
  EXPECT_FALSE(square.HitFill(POINT{20, 20}, &mapper));
  EXPECT_TRUE(square.HitTest(POINT{5, 5}, &mapper));
  // No outline: an empty region, neither hit nor painted.
  CFillPointShape none;
  none.SetFillModelRaw(FillModel(FillModel::kindColor, 0));
  EXPECT_FALSE(none.HitFill(POINT{0, 0}, &mapper));
  none.DrawFill(&context);
  EXPECT_EQ(target.canvas.Count(0xFFFFFF), 40 * 40);
}

TEST(FillShape, SetFillModelTakesWhatTheMaskNames) {
  CKVFillShape shape;
  const FillModel other(FillModel::kindPattern, 7, 40);
  shape.SetFillModel(other, 0x02);
  EXPECT_EQ(shape.GetFillModel().kind, FillModel::kindNone);
  EXPECT_EQ(shape.GetFillModel().value, 0u);
  EXPECT_EQ(shape.GetFillModel().opacity, 40);

  CKVFillShape second;
  second.SetFillModel(other, 0x01);
  EXPECT_EQ(second.GetFillModel().kind, FillModel::kindPattern);
  EXPECT_EQ(second.GetFillModel().value, 7u);
  EXPECT_EQ(second.GetFillModel().opacity, 255);
}

TEST(FillShape, OpacityIsAlwaysThere) {
  CKVFillShape shape;
  int opacity = -1;
  EXPECT_TRUE(shape.GetFillOpacity(opacity));
  EXPECT_EQ(opacity, 255);
  shape.SetFillOpacity(12);
  EXPECT_TRUE(shape.GetFillOpacity(opacity));
  EXPECT_EQ(opacity, 12);
  // The base has no fill to give.
  CKVShape plain;
  EXPECT_FALSE(plain.GetFillOpacity(opacity));
}

TEST(FillShape, ACopiedOwnBitmapBelongsToTheCopy) {
  auto first = std::make_unique<CKVFillShape>();
  FillModel own;
  own.SetOwnBitmap(MakeSection32(8, 8, 0x00FF00));
  first->SetFillModelRaw(own);
  CKVFillShape second;
  second.SetFillModelRaw(first->GetFillModel());
  const HBITMAP copied = second.GetFillModel().bitmap.get();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, first->GetFillModel().bitmap.get());
  first.reset();
  EXPECT_TRUE(IsLiveBitmap(copied));
  EXPECT_TRUE(second.IsFilled());
}

TEST(FillShape, ADefaultFillShapeIsItsClassRecordTheShapeAndTheFill) {
  CKVFillShape shape;
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { ar << &shape; });
  ASSERT_EQ(bytes.size(), 77u);
  const std::vector<BYTE> head = {0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00, 'C', 'K', 'V', 'F', 'i', 'l', 'l', 'S', 'h', 'a', 'p', 'e'};
  EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 18), head);
  const std::vector<BYTE> fill = {0x00, 0, 0, 0, 0, 0xFF, 0, 0, 0};
  EXPECT_EQ(std::vector<BYTE>(bytes.end() - 9, bytes.end()), fill);
}

TEST(FillShape, AReloadedFillShapeKeepsItsFill) {
  CKVFillShape shape;
  shape.SetFillModelRaw(FillModel(FillModel::kindColor, 0x01000005, 99));
  shape.SetInfoFields("Door", "", "", "", "");
  CKVShape* read = nullptr;
  ASSERT_TRUE(RoundTrip([&](CArchive& ar) { ar << &shape; }, [&](CArchive& ar) { ar >> read; }));
  std::unique_ptr<CKVShape> owned(read);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetRuntimeClass(), RUNTIME_CLASS(CKVFillShape));
  EXPECT_EQ(read->GetFillModel().kind, FillModel::kindColor);
  EXPECT_EQ(read->GetFillModel().value, 0x01000005u);
  EXPECT_EQ(read->GetFillModel().opacity, 99);
  EXPECT_EQ(read->GetInfoField(0).str(), "Door");
}

}  // namespace
