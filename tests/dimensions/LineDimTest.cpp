// Linear dimensions: their geometry and texts, hit test and measures, stored forms, drags,
// transforms, links and breaking. Inch standard at 72 units an inch.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/DrawingUnits.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "geometry/Angles.h"
#include "platform/base/Resource.h"
#include "platform/win/Cursor.h"
#include "render/FillModel.h"
#include "resources/DimensionsIds.h"
#include "resources/ShapesIds.h"
#include "shapes/KVLineShape.h"
#include "shapes/LinkVertex.h"
#include "shapes/ResizeValues.h"
#include "support/ArchiveBytes.h"
#include "support/BigEndianBytes.h"
#include "support/CodePageGuard.h"
#include "support/ExceptionCause.h"
#include "support/FakeMacDocConverter.h"
#include "support/FakeShapeView.h"
#include "support/InchMapper.h"

namespace {

DimStandard InchStandard() {
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  return standard;
}

// Returned by value, so a test can change one field of its own copy and leave the other defaults
// alone.
DimFormat LinearFormat() {
  DimFormat format;
  format.SetDefaults(DimFormat::kLinear, false);
  return format;
}

std::unique_ptr<CKVLineDim> MakeDim(const LongPoint& p1, const LongPoint& p2, const LongPoint& line,
                                    LONG kind = CKVLineDim::kindHorizontal, Fixed angle = Fixed(),
                                    const DimFormat& format = LinearFormat()) {
  // The 2 and 3 are the end marks of the dimension line; the test of Break finds them again in the
  // pen of the plain line.
  auto dim = std::make_unique<CKVLineDim>(InchStandard(), format, 2, 3, kind, angle);
  dim->SetShapePoint(0, p1);
  dim->SetShapePoint(1, p2);
  dim->SetShapePoint(2, line);
  // The geometry is worked out from the three points, so this comes after they are set. Points 0
  // and 1 are the measured ones, and point 2 says where the line and text go.
  dim->UpdateDimStr(&kInches);
  return dim;
}

class LineDimTest : public ShapeViewTest {
 protected:
  void SetUp() override {
    // The base class has to run first, since the lines below already use the view.
    ShapeViewTest::SetUp();
    view->mapperInUse = &inches;
    // The formatter and the document settings must name the same unit, or the expected texts from
    // Value could differ from those the dimension builds.
    view->dimUnit.Set(CDimUnit::kUnitDecimalInches, false, 2, 72, 0, 0);
    view->units.unitCode = CDimUnit::kUnitDecimalInches;
  }

  // The texts after a label update.
  std::vector<CString> Texts(CKVLineDim& dim) {
    // The update comes first so that a changed format or layer scale shows in the result. The
    // order is value, first tolerance, second tolerance, and the expected vectors rely on it.
    dim.UpdateMeasureLabel(view.get());
    const CKVDimStr* text = dim.GetDimStr();
    return {text->m_strValue, text->m_strTolerance1, text->m_strTolerance2};
  }
  // Expected texts go through the view's own formatter, so these tests check which numbers and
  // signs are put together, not how digits are written.
  CString Value(double displayValue, bool noUnits) { return view->dimUnit.FormatValue(displayValue, noUnits); }
  // Reads the layer scale at the time of the call; a test that changes the scale gets expected
  // values that follow it.
  double Scaled(Fixed length) { return view->dimUnit.FixedToValue(view->layerScale, length); }

  CInchMapper inches;
};

}  // namespace

// A horizontal dimension takes x from the measured points and y from the line point. Where the
// line point lies along x decides the rest: between the points, beyond the second, or beyond the
// first.
TEST(LineDim, HorizontalGeometryByLinePoint) {
  const LongPoint p1 = At(0, 0), p2 = At(100, 0);
  {
    SCOPED_TRACE("inside the span");
    auto dim = MakeDim(p1, p2, At(50, -30));
    const LinearDimContext& c = dim->GetContext();
    EXPECT_EQ(c.lineStart, At(0, -30));
    EXPECT_EQ(c.lineEnd, At(100, -30));
    // A witness line starts 4.5 units away from its measured point and runs 9 units past the
    // dimension line, so it goes from -4.5 to -30 - 9 = -39.
    EXPECT_EQ(c.witness1Start, At(0, -4.5));
    EXPECT_EQ(c.witness1End, At(0, -39));
    EXPECT_EQ(c.witness2Start, At(100, -4.5));
    EXPECT_EQ(c.witness2End, At(100, -39));
    // With the text inside the span neither an extension nor a leader is needed, so both collapse
    // onto the line's end.
    EXPECT_EQ(c.extensionEnd, c.lineEnd);
    EXPECT_EQ(c.leaderEnd, c.lineEnd);
    EXPECT_EQ(c.textAlignment, CKVDimStr::alignCentred);
    EXPECT_EQ(c.textPoint, At(50, -30));
    // The text took its place.
    EXPECT_EQ(dim->GetDimStr()->GetShapePoint(0), At(50, -30));
  }
  {
    SCOPED_TRACE("beyond the second point");
    auto dim = MakeDim(p1, p2, At(150, -30));
    // The line point lies 50 units past the second point, so an extension runs from the line's end
    // at 100 out to it and carries the text.
    EXPECT_EQ(dim->GetContext().extensionEnd, At(150, -30));
    EXPECT_EQ(dim->GetContext().textAlignment, CKVDimStr::alignRight);
    EXPECT_EQ(dim->GetContext().textPoint, At(150, -30));
  }
  {
    SCOPED_TRACE("beyond the first point: the points change places");
    LinearDimContext c;
    DimStandard standard = InchStandard();
    DimFormat format = LinearFormat();
    // The context is built by hand here to see the return value of the calculation. It keeps the
    // addresses of the standard and the format, so both locals must live as long as it is used.
    c.InitWithPoints(p1, At(-20, -30), &standard, &format);
    c.secondPoint = p2;
    // True reports that the measured points were exchanged. The extension starts at lineEnd, so
    // the point nearer the outside text has to be the second one; callers that hold point numbers
    // must exchange them as well.
    EXPECT_TRUE(CalcLinearDimGeometry(CKVLineDim::kindHorizontal, Fixed(), c, &kInches));
    EXPECT_EQ(c.firstPoint, p2);
    EXPECT_EQ(c.secondPoint, p1);
    EXPECT_EQ(c.lineStart, At(100, -30));
    EXPECT_EQ(c.lineEnd, At(0, -30));
    EXPECT_EQ(c.extensionEnd, At(-20, -30));
    EXPECT_EQ(c.textAlignment, CKVDimStr::alignLeft);
    // Once exchanged, the geometry is stable.
    EXPECT_FALSE(CalcLinearDimGeometry(CKVLineDim::kindHorizontal, Fixed(), c, &kInches));
  }
  {
    SCOPED_TRACE("on the points' own line: no witness lines");
    // At 3 units from the points the line lies within the 4.5 unit gap, so no room is left for a
    // witness line and its start and end coincide.
    auto dim = MakeDim(p1, p2, At(50, -3));
    const LinearDimContext& c = dim->GetContext();
    EXPECT_EQ(c.witness1Start, c.witness1End);
    EXPECT_EQ(c.witness2Start, c.witness2End);
  }
}

// Kinds other than horizontal follow the same rules along their own direction. The y axis points
// down, so a line point at y 130 lies below a span that ends at 100.
TEST(LineDim, TurnedAndVerticalKindsMeasureInTheirOwnDirection) {
  // Vertical, outside below: text below the end.
  auto vertical = MakeDim(At(0, 0), At(0, 100), At(-30, 130), CKVLineDim::kindVertical);
  EXPECT_EQ(vertical->GetContext().lineStart, At(-30, 0));
  EXPECT_EQ(vertical->GetContext().lineEnd, At(-30, 100));
  EXPECT_EQ(vertical->GetContext().textAlignment, CKVDimStr::alignBelow);
  // Aligned at 90 degrees (upward): the dimension line stands beside the points.
  auto aligned = MakeDim(At(0, 0), At(0, -100), At(-30, -50), CKVLineDim::kindAligned, Fixed(90));
  EXPECT_EQ(aligned->GetContext().lineStart, At(-30, 0));
  EXPECT_EQ(aligned->GetContext().lineEnd, At(-30, -100));
  EXPECT_EQ(aligned->GetContext().witness1End, At(-39, 0));
  // Recomputing a turned kind leaves the user's points exactly where they were.
  auto turned = MakeDim(At(0, 0), At(30, -40), At(70, 10), CKVLineDim::kindAligned, AngleOfVector(At(30, -40)));
  // Rotating the stored points to and fro would add a small rounding error on each pass. Twenty
  // passes with an exact comparison would show such a drift.
  for (int i = 0; i < 20; ++i) turned->UpdateDimStr(&kInches);
  EXPECT_EQ(turned->GetShapePoint(1), At(30, -40));
  EXPECT_EQ(turned->GetShapePoint(2), At(70, 10));
  // A leader for kinds other than horizontal takes the text aside.
  DimFormat leader = LinearFormat();
  leader.leader = DimFormat::kLeaderLeft;
  auto led = MakeDim(At(0, 0), At(0, 100), At(-30, 130), CKVLineDim::kindVertical, Fixed(), leader);
  // The leader runs 9 units sideways from the extension's end, from -30 to -21, and the text moves
  // to its far end.
  EXPECT_EQ(led->GetContext().leaderEnd, At(-21, 130));
  EXPECT_EQ(led->GetContext().textPoint, At(-21, 130));
  EXPECT_EQ(led->GetContext().textAlignment, CKVDimStr::alignRight);
}

TEST(LineDim, TextDisplayAboveAndCentred) {
  DimFormat above = LinearFormat();
  above.textDisplay = DimFormat::kAbove;
  // The points run from right to left here, yet the text angle stays 0, so the text is not turned
  // upside down.
  auto dim = MakeDim(At(100, 0), At(0, 0), At(50, -30), CKVLineDim::kindHorizontal, Fixed(), above);
  EXPECT_EQ(dim->GetContext().textAngle, Fixed());
  EXPECT_EQ(dim->GetContext().textAlignment, CKVDimStr::alignAbove);
  // Text above the line stands 4 units clear of it: -30 - 4 = -34.
  EXPECT_EQ(dim->GetContext().textPoint, At(50, -34));

  DimFormat centred = LinearFormat();
  centred.textCentred = true;
  auto middle = MakeDim(At(0, 0), At(100, 0), At(150, -30), CKVLineDim::kindHorizontal, Fixed(), centred);
  // Centring overrides the user's line point along the measured direction: 150 is brought back to
  // the middle at 50, which leaves no extension beyond 100. The height of -30 is kept.
  EXPECT_EQ(middle->GetContext().linePoint, At(50, -30));
  EXPECT_EQ(middle->GetContext().extensionEnd, At(100, -30));
  EXPECT_EQ(middle->GetContext().textAlignment, CKVDimStr::alignCentred);
}

TEST_F(LineDimTest, TextsByToleranceAndLabel) {
  auto dim = MakeDim(At(0, 0), At(100, 0), At(50, -30));
  // Gives the test the dimension's own format to change in place, so one dimension can go through
  // the tolerance kinds. The object itself is not const, which makes the cast legal.
  DimFormat& format = const_cast<DimFormat&>(dim->GetDimFormat());
  const Fixed length(100);

  format.tolerance = DimFormat::kToleranceNone;
  EXPECT_EQ(Texts(*dim), (std::vector<CString>{Value(Scaled(length), false), "", ""}));
  // Guards the comparison above, which would also hold if both sides were empty.
  EXPECT_FALSE(Texts(*dim)[0].IsEmpty());

  format.tolerance = DimFormat::kToleranceOne;
  EXPECT_EQ(Texts(*dim)[1], CString("\xB1") + Value(0.5, true));
  {
    // In code page 932 the byte B1 is a katakana letter, and the plus-minus sign is the pair 81
    // 7D. The guard lasts to the end of this block, so the cases after it run in the former code
    // page.
    const CodePageGuard japanese(932);
    EXPECT_EQ(Texts(*dim)[1], CString("\x81\x7D") + Value(0.5, true));
  }

  // At 1:48 the tolerances stay paper sizes, the limits bound the scaled value by them.
  view->layerScale = LongRatio{1, 48};
  format.tolerance1 = 0.5;
  format.tolerance2 = 0.25;
  format.tolerance = DimFormat::kToleranceTwo;
  EXPECT_EQ(Texts(*dim),
            (std::vector<CString>{Value(Scaled(length), false), CString("+") + Value(0.5, true),
                                  CString("-") + Value(0.25, true)}));
  format.tolerance = DimFormat::kToleranceLimits;
  // 100 units at 1:48 are 66.67 inches, so the limits are 67.17 and 66.42. They take the place of
  // the value, whose text is empty.
  EXPECT_EQ(Texts(*dim),
            (std::vector<CString>{"", Value(Scaled(length) + 0.5, true), Value(Scaled(length) - 0.25, true)}));
  // Adding half an inch, 36 units, before scaling would give 136 / 72 x 48 = 90.67, so the
  // tolerance must be added after the scale is applied.
  EXPECT_NE(Texts(*dim)[1], Value(Scaled(length + Fixed(36)), true));

  format.labelShown = true;
  format.label = "A";
  // A label replaces the value and clears both tolerance texts, although the format still asks for
  // limits.
  EXPECT_EQ(Texts(*dim), (std::vector<CString>{"A", "", ""}));
}

TEST_F(LineDimTest, RoundOffRoundsTheLengthExceptForLimits) {
  auto dim = MakeDim(At(0, 0), At(100, 0), At(50, -30));
  DimFormat& format = const_cast<DimFormat&>(dim->GetDimFormat());
  // The number chooses which grid step the view is asked for. With a step of 9 the length 100
  // rounds to 99, the nearest multiple.
  format.roundOff = 2;
  view->gridStep = LongRatio{9, 1};
  EXPECT_EQ(Texts(*dim)[0], Value(Scaled(Fixed(99)), false));
  EXPECT_EQ(view->Count("GetGridStep(2)"), 1);
  format.tolerance = DimFormat::kToleranceLimits;
  // The rounded case above has filled the call log, so it is emptied to make the count below speak
  // for the limits alone.
  view->calls.clear();
  EXPECT_EQ(Texts(*dim)[1], Value(Scaled(Fixed(100)) + 0.5, true));
  EXPECT_EQ(view->Count("RoundToStep"), 0);
}

TEST_F(LineDimTest, TextIsPlacedAndTheExtentFollowsIt) {
  DimFormat above = LinearFormat();
  above.textDisplay = DimFormat::kAbove;
  auto dim = MakeDim(At(0, 0), At(100, 0), At(50, -30), CKVLineDim::kindHorizontal, Fixed(), above);
  dim->UpdateMeasureLabel(view.get());
  const CKVDimStr* text = dim->GetDimStr();
  EXPECT_GT(text->m_ptSize.x, Fixed());
  EXPECT_EQ(text->m_nAlignment, CKVDimStr::alignAbove);
  EXPECT_EQ(text->GetShapePoint(0), At(50, -34));
  // With alignAbove the text stands on its point, so its bottom edge is the point's y and the box
  // grows upward from there.
  EXPECT_EQ(text->GetExtent().bottom, Fixed(-34));
  // Smaller y is higher. The dimension's extent has to cover the text, or redrawing by extent
  // would cut it off.
  EXPECT_LE(dim->GetExtent().top, text->GetExtent().top);
}

TEST(LineDim, MeasuresAndHitTest) {
  // The second point is 40 units lower, which a horizontal dimension ignores: it measures 100, not
  // the distance between the points.
  auto horizontal = MakeDim(At(0, 0), At(100, 40), At(50, -30));
  EXPECT_EQ(horizontal->GetMeasuredLength(), Fixed(100));
  auto perpendicular = MakeDim(At(0, 0), At(100, 40), At(50, -30), CKVLineDim::kindPerpendicular, Fixed(90));
  EXPECT_EQ(perpendicular->GetMeasuredLength(), Fixed());
  // A 3-4-5 triangle: 30 across and 40 up give an aligned length of exactly 50.
  auto aligned = MakeDim(At(0, 0), At(30, -40), At(50, -30), CKVLineDim::kindAligned, AngleOfVector(At(30, -40)));
  EXPECT_EQ(aligned->GetMeasuredLength(), Fixed(50));
  // At a ratio of 1:1 GetLength gives internal units, not inches.
  EXPECT_DOUBLE_EQ(horizontal->GetLength(LongRatio{1, 1}), 100.0);

  // A point on a witness line hits even with witness lines off; one beside it misses.
  DimFormat bare = LinearFormat();
  bare.witnessLines = false;
  auto dim = MakeDim(At(0, 0), At(100, 0), At(50, -30), CKVLineDim::kindHorizontal, Fixed(), bare);
  const CMapper device;
  EXPECT_TRUE(dim->HitOutline(POINT{0, -15}, &device));
  EXPECT_TRUE(dim->HitOutline(POINT{50, -30}, &device));
  EXPECT_FALSE(dim->HitOutline(POINT{50, -15}, &device));

  ResizeValues values;
  dim->GetResizeValues(values, -1);
  EXPECT_EQ(values.values[0].length, Fixed(100));
  // Entry 0 of the field table is the heading and entry 1 describes the length, while the length
  // itself is values[0]. The two indexes are one apart.
  EXPECT_EQ(dim->GetResizeFieldTable()[0].stringId, static_cast<LONG>(IDS_FIELDS_DIMENSION));
  EXPECT_EQ(dim->GetResizeFieldTable()[1].stringId, static_cast<LONG>(IDS_FIELD_LENGTH));
  EXPECT_EQ(dim->GetResizeFieldTable()[1].kind, ResizeField::kindLength);
  CString title;
  EXPECT_TRUE(title.LoadString(IDS_FIELDS_DIMENSION));
  EXPECT_EQ(title, "Dimension:");
}

TEST(LineDim, ArchiveFormAndRoundTrip) {
  auto dim = MakeDim(At(0, 0), At(100, 0), At(150, -30), CKVLineDim::kindAligned, Fixed(0));
  // The base class part is stored on its own to learn its size, so the offsets below cover only
  // what this class adds and do not depend on the base layout.
  const auto base = StoreBytes([&](CArchive& ar) { dim->CKVAssocDim::Serialize(ar); });
  const auto whole = StoreBytes([&](CArchive& ar) { dim->Serialize(ar); });
  // The 110 bytes are 8 at the front, starting with the kind, then 12 points of 8 bytes each, 2
  // for the alignment and 4 for the text angle.
  ASSERT_EQ(whole.size(), base.size() + 110);
  const std::size_t at = base.size();
  EXPECT_EQ(whole[at], CKVLineDim::kindAligned);
  // The text point is the last of the 12 points, then alignment and text angle.
  const LongPoint tp = dim->GetContext().textPoint;
  // A coordinate is a 16.16 number stored low byte first, so the byte at offset 2 is the low byte
  // of its whole part: 150 for this x.
  EXPECT_EQ(whole[at + 8 + 11 * 8 + 2], static_cast<BYTE>(tp.x.Raw() >> 16));
  EXPECT_EQ(whole[at + 8 + 12 * 8], dim->GetContext().textAlignment);

  CKVLineDim read;
  ASSERT_TRUE(LoadBytes(whole, [&](CArchive& ar) { read.Serialize(ar); }));
  EXPECT_EQ(read.GetKind(), CKVLineDim::kindAligned);
  for (int i = 0; i < CKVLineDim::kNumShapePoints; ++i) EXPECT_EQ(read.GetShapePoint(i), dim->GetShapePoint(i)) << i;
  // The pointers are not part of the stored data. After reading they must refer to the new
  // object's own standard and format, not to those of the dimension that was written.
  EXPECT_EQ(read.GetContext().standard, &read.GetDimStandard());
  EXPECT_EQ(read.GetContext().format, &read.GetDimFormat());

  // A kind that is no dimension is refused.
  auto bad = whole;
  bad[at] = 7;
  CKVLineDim refused;
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(bad, [&](CArchive& ar) { refused.Serialize(ar); }); }),
            CArchiveException::badIndex);
}

TEST(LineDim, KestovaRecord) {
  for (LONG kind : {0, 1, 2, 3}) {
    auto dim = MakeDim(At(0, 0), At(100, 0), At(150, -30), kind, Fixed(30));
    // The rotation differs from the angle on purpose: the record must hold 30 in the rotation
    // field, and the dimension must still have 5 afterwards.
    dim->SetRotation(Fixed(5));
    CFakeMacDocConverter writer;
    ASSERT_EQ(dim->WriteKvd(&writer), 1);
    const std::vector<BYTE> b = writer.Written();
    ASSERT_GE(b.size(), 2u + CKVLineDim::kKvdRecordBytes);
    // The record is big-endian behind a two-byte size. 374 is 244 bytes up to the points plus 13
    // points of 10 bytes, and r skips the size itself.
    EXPECT_EQ(Big16At(b, 0), 374u);
    const std::size_t r = 2;
    EXPECT_EQ(Big16At(b, r + 4), 0x8051u + static_cast<unsigned>(kind));
    EXPECT_EQ(Big32At(b, r + 10), static_cast<std::uint32_t>(Fixed(30).Raw()));  // the angle as rotation
    EXPECT_EQ(dim->GetRotation(), Fixed(5));
    const LinearDimContext& c = dim->GetContext();
    // After the three defining points come the ends of the witness lines, the dimension line, the
    // extension and the leader. Each piece is written with its own start and end, so lineEnd and
    // extensionEnd appear twice.
    const LongPoint expected[13] = {c.firstPoint,    c.secondPoint, c.linePoint,  c.witness1Start, c.witness1End,
                                    c.witness2Start, c.witness2End, c.lineStart,  c.lineEnd,       c.lineEnd,
                                    c.extensionEnd,  c.extensionEnd, c.leaderEnd};
    for (int i = 0; i < 13; ++i) {
      // Each point takes 10 bytes: the two marker bytes 00 81, then y, then x.
      const std::size_t p = r + 244 + 10 * static_cast<std::size_t>(i);
      EXPECT_EQ(b[p], 0x00);
      EXPECT_EQ(b[p + 1], 0x81);
      EXPECT_EQ(Big32At(b, p + 2), static_cast<std::uint32_t>(expected[i].y.Raw())) << i;
      EXPECT_EQ(Big32At(b, p + 6), static_cast<std::uint32_t>(expected[i].x.Raw())) << i;
    }
  }
}

TEST_F(LineDimTest, DraggingAPointPastTheOtherExchangesThem) {
  auto dim = MakeDim(At(0, 0), At(100, 0), At(150, -30));
  CKVLineShape a(At(0, 0), At(0, 50), 0), b(At(100, 0), At(100, 50), 0);
  CLinkVertexList links;
  // Vertex 1 ties the dimension's first point to line a, and vertex 2 ties its second point to
  // line b.
  links.AddTail(new CLinkVertex(1, dim.get(), 0));
  links.AddTail(new CLinkVertex(1, &a, 0));
  links.AddTail(new CLinkVertex(2, dim.get(), 1));
  links.AddTail(new CLinkVertex(2, &b, 0));
  view->links = &links;

  std::unique_ptr<CTrackContext> context(dim->CreateTrackContext(0, nullptr, view->GetMapper()));
  // The view has to be set before the first update, which uses it to build the live text.
  context->m_pView = view.get();
  // The first point goes from 0 to 120, past the second at 100. With the text at 150 it is now the
  // nearer one, so the two change places, and the dragged handle becomes number 1.
  dim->TrackUpdate(Fixed(120), Fixed(0), context.get());
  auto* track = static_cast<CLineDimTrackContext*>(context.get());
  EXPECT_EQ(track->m_nHandle, 1);
  EXPECT_EQ(track->m_bFlag, 1);
  EXPECT_EQ(track->m_dim.firstPoint, At(100, 0));
  EXPECT_EQ(track->m_dim.secondPoint, At(120, 0));
  EXPECT_FALSE(track->m_pText->m_strValue.IsEmpty());  // the live text

  const CKVDimStr* working = track->m_pText;
  // Applying hands the working text over to the dimension and clears the pointer in the context,
  // so one text never has two owners.
  dim->TrackApply(context.get());
  EXPECT_EQ(dim->GetShapePoint(0), At(100, 0));
  EXPECT_EQ(dim->GetDimStr(), working);
  EXPECT_EQ(track->m_pText, nullptr);
  std::vector<LONG> vertices;
  for (POSITION p = links.GetHeadPosition(); p;) {
    const CLinkVertex* link = links.GetNext(p);
    if (link->m_pShape == dim.get()) vertices.push_back(link->m_nVertex);
  }
  // The link indexes are exchanged along with the points. Line a stays tied to the dragged point,
  // now number 1, and line b to the point at 100, now number 0.
  EXPECT_EQ(vertices, (std::vector<LONG>{1, 0}));
  links.DeleteAll();
}

TEST_F(LineDimTest, ShiftSlidesTheTextAlongTheLine) {
  auto dim = MakeDim(At(0, 0), At(100, 0), At(50, -30));
  std::unique_ptr<CTrackContext> context(dim->CreateTrackContext(2, nullptr, view->GetMapper()));
  context->m_pView = view.get();
  context->m_bShift = 1;
  // With Shift only the cursor's x counts: the text slides to 130 while the line stays at y -30,
  // and the -60 is ignored.
  dim->TrackUpdate(Fixed(130), Fixed(-60), context.get());
  auto* track = static_cast<CLineDimTrackContext*>(context.get());
  EXPECT_EQ(track->m_dim.linePoint, At(130, -30));
  EXPECT_EQ(track->m_dim.lineStart, At(0, -30));
  EXPECT_EQ(track->m_dim.extensionEnd, At(130, -30));
  EXPECT_EQ(GetCursorResourceId(GetCursor()), IDC_DIM_SLIDE_HORIZONTAL);
  context->m_bShift = 0;
  // The same drag goes on without Shift, and the line now follows the cursor to y -60. Shift is
  // read on each update and leaves nothing behind.
  dim->TrackUpdate(Fixed(130), Fixed(-60), context.get());
  EXPECT_EQ(track->m_dim.lineStart, At(0, -60));
  EXPECT_EQ(GetCursorResourceId(GetCursor()), IDC_TRACK);
}

TEST_F(LineDimTest, DragReadOuts) {
  auto aligned = MakeDim(At(0, 0), At(100, 0), At(50, -30), CKVLineDim::kindAligned, Fixed());
  std::unique_ptr<CTrackContext> context(aligned->CreateTrackContext(1, nullptr, view->GetMapper()));
  context->m_pView = view.get();
  aligned->TrackUpdate(Fixed(0), Fixed(-100), context.get());
  aligned->TrackReport(context.get());
  // "Along = " 100, "A° = " 90; the dimension line turned with the points.
  EXPECT_EQ(view->Count("UpdateShowSize(0,7," + std::to_string(Fixed(100).Raw()) + ")"), 1);
  EXPECT_EQ(view->Count("UpdateShowSize(1,-1," + std::to_string(Fixed(90).Raw()) + ")"), 1);

  // "Perpn = ": the distance along the direction of measurement.
  const LongPoint p2 = RotatePoint(At(50, 20), Fixed(30), At(0, 0));
  auto perpendicular = MakeDim(At(0, 0), p2, At(20, -40), CKVLineDim::kindPerpendicular, Fixed(30));
  context.reset(perpendicular->CreateTrackContext(1, nullptr, view->GetMapper()));
  context->m_pView = view.get();
  view->calls.clear();
  perpendicular->TrackReport(context.get());
  // Must hold before the next line, which reads the first logged call without checking that there
  // is one.
  ASSERT_EQ(view->Count("UpdateShowSize(0,8,"), 1);
  // The raw value follows the prefix, and stol stops at the closing bracket. Rotating the point
  // rounds its coordinates, hence the few raw units of tolerance.
  EXPECT_NEAR(std::stol(view->calls[0].substr(std::string("UpdateShowSize(0,8,").size())), Fixed(50).Raw(), 4);
}

TEST(LineDim, Transforms) {
  auto aligned = MakeDim(At(0, 0), At(100, 0), At(50, -30), CKVLineDim::kindAligned, Fixed());
  // An aligned dimension takes the turn into its angle. A horizontal one has its points turned but
  // goes on measuring horizontally, with no rotation of its own.
  aligned->Rotate(Fixed(30), CKVShape::pivotPoint, At(0, 0));
  EXPECT_EQ(aligned->GetAngle(), Fixed(30));
  auto horizontal = MakeDim(At(0, 0), At(100, 0), At(50, -30));
  horizontal->Rotate(Fixed(30), CKVShape::pivotPoint, At(0, 0));
  EXPECT_EQ(horizontal->GetRotation(), Fixed());
  EXPECT_EQ(horizontal->GetShapePoint(1), RotatePoint(At(100, 0), Fixed(30), At(0, 0)));

  auto mirrored = MakeDim(At(0, 0), At(100, 0), At(50, -30), CKVLineDim::kindAligned, Fixed(30));
  // Mirroring on the horizontal line y = 10 takes (0,0) to (0,20) and the angle 30 to -30, stored
  // as 330. The flip then gives 180 - 330 = -150, stored as 210.
  mirrored->Mirror(At(0, 10), At(50, 10));
  EXPECT_EQ(mirrored->GetAngle(), Fixed(330));
  EXPECT_EQ(mirrored->GetShapePoint(0), At(0, 20));
  mirrored->Flip(true, nullptr);
  EXPECT_EQ(mirrored->GetAngle(), Fixed(210));

  // Setting the length moves the second point along the line's own direction, or the first.
  for (int reference : {1, 0}) {
    // The first point is at 100 and the second at 0. For a length of 50, reference 1 moves the
    // second from 0 to 50 and reference 0 moves the first from 100 to 50, so both cases end at the
    // same place.
    auto dim = MakeDim(At(100, 0), At(0, 0), At(50, -30));
    dim->SetDatumIndex(0);
    ResizeValues values;
    dim->GetResizeValues(values, -1);
    values.values[0].length = Fixed(50);
    dim->SetResizeValues(values, reference);
    EXPECT_EQ(dim->GetShapePoint(reference == 1 ? 1 : 0), At(50, 0)) << reference;
    // Changing the values moves points, and the geometry is worked out anew before the length is
    // measured.
    dim->UpdateDimStr(&kInches);
    EXPECT_EQ(dim->GetMeasuredLength(), Fixed(50));
  }
}

TEST_F(LineDimTest, PerpendicularFollowsTheEdgeItIsTiedTo) {
  auto dim = MakeDim(At(0, 0), At(0, -100), At(-30, -50), CKVLineDim::kindPerpendicular, Fixed(90));
  CKVLineShape edge(At(10, 10), RotatePoint(At(110, 10), Fixed(20), At(10, 10)), 0);
  dim->SnapHandleToSegment(view.get(), 0, &edge, 0, 1);
  // The edge rises at 20 degrees, so the dimension turns from 90 to 20 + 90 = 110. The tolerance
  // allows for rounding in the rotated end point.
  EXPECT_NEAR(dim->GetAngle().Raw(), Fixed(110).Raw(), 4);
  EXPECT_EQ(dim->GetShapePoint(0), At(10, 10));
  // Other kinds are left alone.
  auto horizontal = MakeDim(At(0, 0), At(100, 0), At(50, -30));
  horizontal->SnapHandleToSegment(view.get(), 0, &edge, 0, 1);
  EXPECT_EQ(horizontal->GetShapePoint(0), At(0, 0));
}

TEST(LineDim, BreakIntoPlainShapes) {
  DimFormat format = LinearFormat();
  format.leader = DimFormat::kLeaderRight;
  // A vertical dimension with the text outside and a leader.
  auto dim = MakeDim(At(0, 0), At(0, 100), At(-30, 130), CKVLineDim::kindVertical, Fixed(), format);
  FillModel fill;
  fill.kind = FillModel::kindColor;
  dim->SetFillModelRaw(fill);
  const LinearDimContext& c = dim->GetContext();
  ASSERT_EQ(c.leaderEnd, At(-39, 130));
  CObList pieces;
  // The pieces come in a fixed order: two witness lines, the text, the dimension line, the
  // extension and the leader. The caller owns them and has to delete them.
  dim->Break(pieces);
  std::vector<CKVShape*> shapes;
  for (POSITION p = pieces.GetHeadPosition(); p;) shapes.push_back(static_cast<CKVShape*>(pieces.GetNext(p)));
  ASSERT_EQ(shapes.size(), 6u);
  EXPECT_TRUE(shapes[0]->IsKindOf(RUNTIME_CLASS(CKVLineShape)));
  EXPECT_EQ(shapes[0]->GetShapePoint(0), c.witness1Start);
  EXPECT_EQ(shapes[1]->GetShapePoint(1), c.witness2End);
  auto* label = dynamic_cast<CKVDimStr*>(shapes[2]);
  auto* line = dynamic_cast<CKVDimLine*>(shapes[3]);
  ASSERT_NE(label, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetPlacement(), CKVDimLine::placeHorizontal);
  // Text and line point at each other, which is how the pair stays together once the dimension is
  // gone.
  EXPECT_EQ(line->GetAttachedLabel(), label);
  EXPECT_EQ(label->GetOwner(), line);
  // The text does not stay at its place outside: it goes to the middle of the plain line, halfway
  // between y 0 and 100.
  EXPECT_EQ(label->GetShapePoint(0), At(-30, 50));
  // The first end mark sits in the low four bits and the second in the bits above them. The leader
  // further down gets no marks.
  EXPECT_EQ(line->GetPenModel().endMarks, 2 | (3 << 4));
  EXPECT_EQ(label->GetFillModel().kind, FillModel::kindColor);
  EXPECT_EQ(shapes[4]->GetShapePoint(0), c.lineEnd);
  EXPECT_EQ(shapes[4]->GetShapePoint(1), c.extensionEnd);
  EXPECT_EQ(shapes[5]->GetShapePoint(0), c.extensionEnd);
  EXPECT_EQ(shapes[5]->GetShapePoint(1), c.leaderEnd);
  EXPECT_EQ(shapes[5]->GetPenModel().endMarks, 0);
  // The loop deletes the text before the line, so the line has to let go of it first.
  line->DetachAreaLabel();
  for (CKVShape* s : shapes) delete s;

  // Text below its line leaves a line labelled above it; without witness lines, none of them.
  format = LinearFormat();
  format.textDisplay = DimFormat::kBelow;
  format.witnessLines = false;
  auto below = MakeDim(At(0, 0), At(100, 0), At(50, -30), CKVLineDim::kindHorizontal, Fixed(), format);
  CObList rest;
  below->Break(rest);
  ASSERT_EQ(rest.GetCount(), 2);
  // The text is added before the line, so the line is the last of the two pieces left without
  // witness lines, extension and leader.
  auto* belowLine = static_cast<CKVDimLine*>(rest.GetTail());
  EXPECT_EQ(belowLine->GetPlacement(), CKVDimLine::placeAbove);
  belowLine->DetachAreaLabel();
  while (!rest.IsEmpty()) delete rest.RemoveHead();
}
