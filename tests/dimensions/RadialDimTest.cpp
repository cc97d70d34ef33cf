// Radius and diameter dimensions: geometry by line point and format, the radius toward an
// ellipse point, the texts with their symbols, points and handles, Edit Coordinates, drawing
// of the marks, breaking, following a shape tied as a whole, drags, and the stored forms.
// Inch standard at 72 units an inch.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/DrawingUnits.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVRadialDim.h"
#include "geometry/Angles.h"
#include "platform/base/Resource.h"
#include "render/DrawContext.h"
#include "shapes/KVCircle.h"
#include "shapes/KVEllipse.h"
#include "shapes/ResizeValues.h"
#include "support/ArchiveBytes.h"
#include "support/BigEndianBytes.h"
#include "support/FakeMacDocConverter.h"
#include "support/FakeShapeView.h"
#include "support/GdiTestSupport.h"
#include "support/InchMapper.h"

namespace {

DimFormat RadialFormat(SHORT leader = DimFormat::kLeaderNone, SHORT display = DimFormat::kHorizontal) {
  DimFormat format;
  format.SetDefaults(DimFormat::kRadial, false);
  format.leader = leader;
  format.textDisplay = display;
  return format;
}

std::unique_ptr<CKVRadialDim> MakeDim(const LongPoint& line, const DimFormat& format = RadialFormat(),
                                      bool diameter = false, Fixed radius = Fixed(10)) {
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  auto dim = std::make_unique<CKVRadialDim>(standard, format, 2, 3, diameter, At(0, 0), radius, line);
  dim->UpdateDimStr(&kInches);
  dim->SetDatumIndex(CKVShape::datumDefault);
  return dim;
}

class RadialDimTest : public ShapeViewTest {
 protected:
  void SetUp() override {
    ShapeViewTest::SetUp();
    view->mapperInUse = &inches;
    view->dimUnit.Set(CDimUnit::kUnitDecimalInches, false, 2, 72, 0, 0);
  }
  CString Value(Fixed length) { return view->dimUnit.FormatValue(view->dimUnit.FixedToValue({1, 1}, length), false); }

  CInchMapper inches;
};

}  // namespace

TEST(RadialDim, GeometryByLinePointAndFormat) {
  struct Case {
    const char* name;
    LongPoint line;
    SHORT leader;
    LongPoint extension, leaderEnd, text;
    SHORT alignment;
  } cases[] = {
      {"outside, no leader", At(20, 0), DimFormat::kLeaderNone, At(20, 0), At(20, 0), At(20, 0), 2},
      {"outside, leader left", At(20, 0), DimFormat::kLeaderLeft, At(20, 0), At(29, 0), At(29, 0), 1},
      {"outside, leader right", At(20, 0), DimFormat::kLeaderRight, At(20, 0), At(11, 0), At(11, 0), 2},
      {"inside on the line", At(5, 0), DimFormat::kLeaderNone, At(10, 0), At(10, 0), At(5, 0), 0},
      {"outside to the left", At(-20, 0), DimFormat::kLeaderNone, At(-20, 0), At(-20, 0), At(-20, 0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dim = MakeDim(c.line, RadialFormat(c.leader));
    const LinearDimContext& g = dim->GetContext();
    EXPECT_EQ(g.lineStart, At(0, 0));
    EXPECT_EQ(g.lineEnd, c.line.x > Fixed() ? At(10, 0) : At(-10, 0));
    EXPECT_EQ(g.extensionEnd, c.extension);
    EXPECT_EQ(g.leaderEnd, c.leaderEnd);
    EXPECT_EQ(g.textPoint, c.text);
    EXPECT_EQ(g.textAlignment, c.alignment);
    EXPECT_EQ(dim->GetDimStr()->GetShapePoint(0), c.text);
  }

  auto diameter = MakeDim(At(20, 0), RadialFormat(), true);
  EXPECT_EQ(diameter->GetContext().lineStart, At(-10, 0));
  EXPECT_EQ(diameter->GetHandle(0), At(-10, 0));
  EXPECT_EQ(diameter->GetHandle(1), At(10, 0));

  // Above a vertical line: the text turned to 90 and 4 units beside the line point.
  auto above = MakeDim(At(0, -20), RadialFormat(DimFormat::kLeaderNone, DimFormat::kAbove));
  EXPECT_EQ(above->GetContext().textAngle, Fixed(90));
  EXPECT_EQ(above->GetContext().textAlignment, CKVDimStr::alignAbove);
  EXPECT_EQ(above->GetContext().textPoint, At(-4, -20));
  // Downward the angle folds to the same.
  auto below = MakeDim(At(0, 20), RadialFormat(DimFormat::kLeaderNone, DimFormat::kAbove));
  EXPECT_EQ(below->GetContext().textAngle, Fixed(90));

  // A centred text sits on the middle of the line.
  DimFormat centred = RadialFormat();
  centred.textCentred = true;
  auto middle = MakeDim(At(20, 0), centred);
  EXPECT_EQ(middle->GetContext().linePoint, At(5, 0));
  EXPECT_EQ(middle->GetContext().extensionEnd, At(10, 0));
}

TEST(RadialDim, RadiusTowardAnEllipsePoint) {
  CKVEllipse ellipse;
  const LongPoint corners[4] = {At(-20, -10), At(20, -10), At(20, 10), At(-20, 10)};
  for (int i = 0; i < 4; ++i) ellipse.SetShapePoint(i, corners[i]);
  LinearDimContext c;
  c.firstPoint = At(0, 0);
  Fixed radius;
  c.linePoint = At(0, -50);
  RadialRadiusToward(c, radius, ellipse);
  EXPECT_EQ(radius, Fixed(10));
  c.linePoint = At(50, 0);
  RadialRadiusToward(c, radius, ellipse);
  EXPECT_EQ(radius, Fixed(20));
  // Turned by 90 degrees, the long axis stands upright.
  ellipse.SetRotation(Fixed(90));
  c.linePoint = At(0, -50);
  RadialRadiusToward(c, radius, ellipse);
  EXPECT_EQ(radius, Fixed(20));
}

TEST_F(RadialDimTest, TextsWithTheirSymbols) {
  auto radius = MakeDim(At(20, 0));
  radius->UpdateMeasureLabel(view.get());
  EXPECT_EQ(radius->GetDimStr()->m_strValue, CString("R") + Value(Fixed(10)));

  DimFormat trailing = RadialFormat();
  trailing.symbol = DimFormat::kSymbolTrailing;
  auto diameter = MakeDim(At(20, 0), RadialFormat(), true);
  diameter->UpdateMeasureLabel(view.get());
  EXPECT_EQ(diameter->GetDimStr()->m_strValue, CString("\xD8") + Value(Fixed(20)));
  auto behind = MakeDim(At(20, 0), trailing, true);
  behind->UpdateMeasureLabel(view.get());
  EXPECT_EQ(behind->GetDimStr()->m_strValue, Value(Fixed(20)) + "D");
  // In Japanese the diameter sign is the Greek phi of code page 932.
  const LANGID language = AfxGetUILanguage();
  AfxSetUILanguage(LANG_JAPANESE_JP);
  diameter->UpdateMeasureLabel(view.get());
  AfxSetUILanguage(language);
  EXPECT_EQ(diameter->GetDimStr()->m_strValue, CString("\x83\xD3") + Value(Fixed(20)));

  // Limits show no value, so no symbol either; the limits bound the diameter.
  DimFormat limits = RadialFormat();
  limits.tolerance = DimFormat::kToleranceLimits;
  auto bounded = MakeDim(At(20, 0), limits, true);
  bounded->UpdateMeasureLabel(view.get());
  EXPECT_EQ(bounded->GetDimStr()->m_strValue, "");
  EXPECT_EQ(bounded->GetDimStr()->m_strTolerance1,
            view->dimUnit.FormatValue(view->dimUnit.FixedToValue({1, 1}, Fixed(20)) + 0.5, true));

  // The drag preview builds the same texts from the working radius.
  std::unique_ptr<CTrackContext> context(radius->CreateTrackContext(1, nullptr, view->GetMapper()));
  context->m_pView = view.get();
  radius->TrackUpdate(Fixed(0), Fixed(-15), context.get());
  auto* track = static_cast<CRadialDimTrackContext*>(context.get());
  EXPECT_EQ(track->m_radius, Fixed(15));
  EXPECT_EQ(track->m_dim.linePoint, At(0, -20));
  EXPECT_EQ(track->m_pText->m_strValue, CString("R") + Value(Fixed(15)));
  const CKVDimStr* working = track->m_pText;
  radius->TrackApply(context.get());
  EXPECT_EQ(radius->GetRadius(), Fixed(15));
  EXPECT_EQ(radius->GetDimStr(), working);
}

TEST(RadialDim, PointsHandlesAndEditCoordinates) {
  auto dim = MakeDim(At(20, 0));
  EXPECT_EQ(dim->GetShapePoint(1), dim->GetShapePoint(2));
  dim->SetShapePoint(1, At(99, 99));
  EXPECT_EQ(dim->GetShapePoint(2), At(20, 0));
  EXPECT_EQ(dim->GetShapePoint(8), LongPoint());
  EXPECT_EQ(dim->GetDatum(), At(0, 0));  // the centre
  // Moving every point moves the line point once.
  dim->Offset(At(5, 0));
  EXPECT_EQ(dim->GetShapePoint(2), At(25, 0));

  auto diameter = MakeDim(At(20, 0), RadialFormat(), true);
  ResizeValues values;
  diameter->GetResizeValues(values, -1);
  EXPECT_EQ(values.values[0].length, Fixed(20));
  values.values[0].length = Fixed::FromRaw(21);
  diameter->SetResizeValues(values, 0);
  EXPECT_EQ(diameter->GetRadius(), Fixed::FromRaw(10));

  // Scaling and resizing change the radius; a rotation turns centre and line point only.
  dim->Scale(LongRatio{2, 1}, 0.0);
  EXPECT_EQ(dim->GetRadius(), Fixed(20));
  auto turned = MakeDim(At(20, 0));
  turned->Rotate(Fixed(90), CKVShape::pivotPoint, At(0, 0));
  EXPECT_EQ(turned->GetShapePoint(2), At(0, -20));
  EXPECT_EQ(turned->GetRotation(), Fixed());
  CKVShape* replacement = nullptr;
  auto stretched = MakeDim(At(20, 0));
  stretched->Resize(LongRect(Fixed(0), Fixed(0), Fixed(10), Fixed(10)), LongRect(Fixed(0), Fixed(0), Fixed(30), Fixed(10)),
                    replacement);
  EXPECT_EQ(stretched->GetRadius(), Fixed(30));
}

TEST(RadialDim, OnlyADiameterDrawsTheStartMark) {
  const auto picture = [](bool diameter, BYTE startMark) {
    DimStandard standard;
    standard.SetDefaults(DimStandard::kInches);
    CKVRadialDim dim(standard, RadialFormat(), startMark, 2, diameter, At(50, 50), Fixed(30), At(70, 50));
    dim.SetDimStr(nullptr);
    dim.UpdateDimStr(&kInches);
    DibCanvas canvas(100, 100);
    canvas.Fill(0xFFFFFF);
    CInchMapper mapper;
    CDrawContext dc(&canvas.dc, &mapper, nullptr, nullptr);
    dim.Draw(&dc);
    return canvas.Snapshot();
  };
  EXPECT_EQ(picture(false, 2), picture(false, 0));
  EXPECT_NE(picture(true, 2), picture(true, 0));
}

TEST(RadialDim, BreakLeavesTheDimensionLineAndItsLeader) {
  DimFormat format = RadialFormat(DimFormat::kLeaderLeft);
  auto dim = MakeDim(At(20, 0), format, true);
  CObList pieces;
  dim->Break(pieces);
  std::vector<CKVShape*> shapes;
  for (POSITION p = pieces.GetHeadPosition(); p;) shapes.push_back(static_cast<CKVShape*>(pieces.GetNext(p)));
  ASSERT_EQ(shapes.size(), 4u);
  auto* label = dynamic_cast<CKVDimStr*>(shapes[0]);
  auto* line = dynamic_cast<CKVDimLine*>(shapes[1]);
  ASSERT_NE(label, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetShapePoint(0), At(-10, 0));
  EXPECT_EQ(line->GetShapePoint(1), At(10, 0));
  EXPECT_EQ(line->GetPenModel().endMarks, 2 | (3 << 4));
  EXPECT_EQ(label->GetShapePoint(0), At(0, 0));
  EXPECT_EQ(shapes[2]->GetShapePoint(1), At(20, 0));
  EXPECT_EQ(shapes[3]->GetShapePoint(1), At(29, 0));
  line->DetachAreaLabel();
  for (CKVShape* s : shapes) delete s;
  pieces.RemoveAll();
  // A radius's line carries its end mark only.
  auto radius = MakeDim(At(5, 0));
  radius->Break(pieces);
  ASSERT_EQ(pieces.GetCount(), 2);
  auto* radiusLine = static_cast<CKVDimLine*>(pieces.GetTail());
  EXPECT_EQ(radiusLine->GetPenModel().endMarks, 3 << 4);
  radiusLine->DetachAreaLabel();
  while (!pieces.IsEmpty()) delete pieces.RemoveHead();
}

TEST_F(RadialDimTest, FollowsACircleTiedAsAWhole) {
  CKVCircle circle(CKVCircle::methodCentreRadius);
  circle.SetShapePoint(0, At(0, 0));
  circle.SetShapePoint(1, At(10, 0));
  auto dim = MakeDim(At(20, 0));
  view->linkedWhole = &circle;
  circle.Offset(At(5, 0));
  dim->SnapHandleTo(view.get(), -3, &circle, 0);
  EXPECT_EQ(dim->GetShapePoint(0), At(5, 0));
  EXPECT_EQ(dim->GetRadius(), Fixed(10));
  EXPECT_EQ(dim->GetContext().lineEnd, At(15, 0));
  // A drag of the radius point takes the circle's radius, not the cursor's distance.
  std::unique_ptr<CTrackContext> context(dim->CreateTrackContext(1, nullptr, view->GetMapper()));
  context->m_pView = view.get();
  dim->TrackUpdate(Fixed(5), Fixed(-30), context.get());
  EXPECT_EQ(static_cast<CRadialDimTrackContext*>(context.get())->m_radius, Fixed(10));
  // Itself is no shape to follow.
  dim->SnapHandleTo(view.get(), -3, dim.get(), 0);
  EXPECT_EQ(dim->GetShapePoint(0), At(5, 0));
}

TEST(RadialDim, StoredFormsAndRecord) {
  auto dim = MakeDim(At(20, -5), RadialFormat(), true);
  CKVRadialDim read;
  ASSERT_TRUE(RoundTrip([&](CArchive& ar) { dim->Serialize(ar); }, [&](CArchive& ar) { read.Serialize(ar); }));
  for (int i = 0; i < CKVRadialDim::kNumShapePoints; ++i) EXPECT_EQ(read.GetShapePoint(i), dim->GetShapePoint(i));
  EXPECT_TRUE(read.IsDiameter());
  EXPECT_EQ(read.GetRadius(), Fixed(10));
  EXPECT_EQ(read.GetContext().format, &read.GetDimFormat());

  for (bool diameter : {false, true}) {
    auto shape = MakeDim(At(20, -5), RadialFormat(), diameter);
    CFakeMacDocConverter writer;
    ASSERT_EQ(shape->WriteKvd(&writer), 1);
    const std::vector<BYTE> b = writer.Written();
    ASSERT_GE(b.size(), 2u + CKVRadialDim::kKvdRecordBytes);
    EXPECT_EQ(Big16At(b, 0), 374u);
    const std::size_t r = 2;
    EXPECT_EQ(Big16At(b, r + 4), diameter ? 0x8056u : 0x8055u);
    EXPECT_EQ(Big16At(b, r + 244), 0x0081u);
    EXPECT_EQ(Big32At(b, r + 246), 0u);
    EXPECT_EQ(Big16At(b, r + 254), 0x0081u);
    EXPECT_EQ(Big32At(b, r + 266), static_cast<std::uint32_t>(Fixed(-5).Raw()));  // the line point, y first
    EXPECT_EQ(Big32At(b, r + 270), static_cast<std::uint32_t>(Fixed(20).Raw()));
    EXPECT_EQ(Big32At(b, r + 364 + 6), static_cast<std::uint32_t>(shape->GetContext().leaderEnd.x.Raw()));
  }
}
