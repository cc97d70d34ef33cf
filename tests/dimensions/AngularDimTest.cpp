// Angular dimensions: the arc's direction and ends, the text's side, the witness lines, the
// texts, the hit test of the drawn arc, Edit Coordinates, breaking, drags, links and the
// stored forms. Inch standard at 72 units an inch.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/DrawingUnits.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVDimStr.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "shapes/ArcEdge.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/ResizeValues.h"
#include "support/ArchiveBytes.h"
#include "support/BigEndianBytes.h"
#include "support/FakeMacDocConverter.h"
#include "support/FakeShapeView.h"
#include "support/InchMapper.h"

namespace {

// Returns a fresh set of angular defaults by value, so a test can switch on centred text or a
// tolerance in its own copy and pass that to MakeDim or Quarter without touching the other cases.
DimFormat AngularFormat() {
  DimFormat format;
  format.SetDefaults(DimFormat::kAngular, false);
  return format;
}

// Builds a dimension from its four defining points: shape points 0 and 1 lie on the two rays, 2 is
// the point the arc passes through, and 12 is the vertex. The tests use these same indices to read
// points back. Y grows downwards, so a point with negative y lies above the vertex.
std::unique_ptr<CKVAngularDim> MakeDim(const LongPoint& vertex, const LongPoint& p1, const LongPoint& p2,
                                       const LongPoint& line, bool inner = true,
                                       const DimFormat& format = AngularFormat()) {
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  auto dim = std::make_unique<CKVAngularDim>(standard, format, 2, 2, inner);
  dim->SetShapePoint(0, p1);
  dim->SetShapePoint(1, p2);
  dim->SetShapePoint(2, line);
  dim->SetShapePoint(12, vertex);
  // Comes after the four points are set, because the tests read the finished geometry straight
  // from the context.
  dim->UpdateDimStr(&kInches);
  return dim;
}

// The quarter of Part's first case: V (0, 0), first ray along x, second straight up.
std::unique_ptr<CKVAngularDim> Quarter(bool inner, const LongPoint& line = At(5, -5),
                                       const DimFormat& format = AngularFormat()) {
  return MakeDim(At(0, 0), At(10, 0), At(0, -10), line, inner, format);
}

// Gives the cases that format texts or snap to edges a view with known units; the plain TEST cases
// need none.
class AngularDimTest : public ShapeViewTest {
 protected:
  void SetUp() override {
    ShapeViewTest::SetUp();
    // The view holds only the address, so the mapper is a member of the fixture and not a local of
    // SetUp.
    view->mapperInUse = &inches;
    view->dimUnit.Set(CDimUnit::kUnitDecimalInches, false, 2, 72, 0, 2);
  }
  // Formats the expected angle with the view's own unit settings, so the tests compare values
  // without fixing the number of decimals or the degree sign.
  CString Angle(double degrees) { return view->dimUnit.FormatAngle(Fixed(degrees), false); }

  CInchMapper inches;
};

}  // namespace

TEST_F(AngularDimTest, InnerAndOuterAngles) {
  auto inner = Quarter(true);
  EXPECT_EQ(inner->GetContext().direction, CArcEdge::directionCounterClockwise);
  // The arc's radius is the distance from the vertex to the line point, here the root of 50 or
  // about 7.07, and the arc starts at that distance along the first ray.
  EXPECT_EQ(inner->GetContext().lineStart, LongPoint(VectorLength(At(5, -5)), Fixed()));
  inner->UpdateMeasureLabel(view.get());
  EXPECT_EQ(inner->GetDimStr()->m_strValue, Angle(90));
  // Inside the arc: no continuation, a level text on the line point.
  EXPECT_EQ(inner->GetContext().extensionEnd, inner->GetContext().lineEnd);
  EXPECT_EQ(inner->GetContext().textPoint, At(5, -5));
  EXPECT_EQ(inner->GetContext().textAngle, Fixed());

  // The same three points with the flag reversed measure the rest of the circle, 360 - 90 = 270,
  // and the arc runs the other way round.
  auto outer = Quarter(false);
  EXPECT_EQ(outer->GetContext().direction, CArcEdge::directionClockwise);
  outer->UpdateMeasureLabel(view.get());
  EXPECT_EQ(outer->GetDimStr()->m_strValue, Angle(270));
}

TEST(AngularDim, CentredTextAndATextOutsideTheAngle) {
  DimFormat centred = AngularFormat();
  centred.textCentred = true;
  auto dim = Quarter(true, At(7, 0), centred);
  // A centred text ignores where along the arc the line point was put: (7, 0) lies on the first
  // ray, and is turned by half of the 90 degrees while its distance of 7 is kept.
  const LongPoint bisector = RotateVector(At(7, 0), Fixed(45));
  EXPECT_EQ(dim->GetContext().linePoint, bisector);
  EXPECT_EQ(dim->GetContext().textPoint, bisector);

  // The line point at 300 degrees, nearer the first ray: the arc runs from the second ray
  // clockwise to the first and on to the text.
  const LongPoint outside = RotateVector(At(8, 0), Fixed(300));
  // 300 degrees is 60 past the first ray clockwise but 210 past the second counterclockwise, so
  // the arc is continued over the first ray.
  auto far = Quarter(true, outside);
  const AngularDimContext& c = far->GetContext();
  EXPECT_EQ(c.direction, CArcEdge::directionClockwise);
  EXPECT_EQ(AngleOfVector(c.lineStart), Fixed(90));
  EXPECT_EQ(AngleOfVector(c.lineEnd), Fixed());
  // Turning a vector rounds, so the angle and the radius may differ by 4 raw units, each 1/65536.
  EXPECT_NEAR(AngleOfVector(c.extensionEnd).Raw(), Fixed(300).Raw(), 4);
  EXPECT_NEAR(VectorLength(c.extensionEnd).Raw(), Fixed(8).Raw(), 4);
  EXPECT_EQ(c.leaderEnd, c.extensionEnd);
}

TEST(AngularDim, WitnessLinesAndBreak) {
  // The first point far inside the arc, the second exactly on it.
  auto dim = MakeDim(At(0, 0), At(10, 0), At(0, -40), At(0, -40));
  const AngularDimContext& c = dim->GetContext();
  // The arc has radius 40. The witness line starts 4.5 beyond the point at 10, a sixteenth of an
  // inch at 72 units, and ends 9 beyond the arc, an eighth of an inch.
  EXPECT_EQ(c.witness1Start, At(14.5, 0));
  EXPECT_EQ(c.witness1End, At(49, 0));
  // A point on the arc itself leaves nothing to draw, so this witness line has no length.
  EXPECT_EQ(c.witness2Start, c.witness2End);

  CObList pieces;
  dim->Break(pieces);
  std::vector<CKVShape*> shapes;
  for (POSITION p = pieces.GetHeadPosition(); p;) shapes.push_back(static_cast<CKVShape*>(pieces.GetNext(p)));
  // One witness line and the arc: the witness line without length gives no piece.
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_TRUE(shapes[0]->IsKindOf(RUNTIME_CLASS(CKVLineShape)));
  auto* arc = dynamic_cast<CKVArcShape*>(shapes[1]);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->GetMethod(), CKVArcShape::methodRadius);
  EXPECT_EQ(arc->GetShapePoint(0), At(0, 0));
  EXPECT_EQ(arc->GetShapePoint(1), c.lineStart);
  EXPECT_EQ(arc->GetShapePoint(2), c.lineEnd);
  EXPECT_EQ(arc->GetDirection(), c.direction);
  // The pieces belong to the caller. The list holds bare pointers, so they are deleted here and
  // the list is emptied before it is used again below.
  for (CKVShape* s : shapes) delete s;
  pieces.RemoveAll();

  // A text outside adds the continuing arc.
  auto outside = Quarter(true, RotateVector(At(8, 0), Fixed(300)));
  outside->Break(pieces);
  ASSERT_EQ(pieces.GetCount(), 2);
  auto* continuation = static_cast<CKVArcShape*>(pieces.GetTail());
  // The continuation is the last piece and starts exactly where the measured arc ends, so the two
  // join without a gap.
  EXPECT_EQ(continuation->GetShapePoint(1), outside->GetContext().lineEnd);
  EXPECT_EQ(continuation->GetShapePoint(2), outside->GetContext().extensionEnd);
  while (!pieces.IsEmpty()) delete pieces.RemoveHead();
}

TEST_F(AngularDimTest, LimitsAlsoInTheDragPreview) {
  DimFormat limits = AngularFormat();
  limits.tolerance = DimFormat::kToleranceLimits;
  limits.tolerance1 = 0.5;
  limits.tolerance2 = 0.25;
  auto dim = MakeDim(At(0, 0), At(100, 0), RotateVector(At(100, 0), Fixed(30)), At(80, -20), true, limits);
  ASSERT_EQ(dim->GetMeasuredAngle(), Fixed(30));
  dim->UpdateMeasureLabel(view.get());
  const CKVDimStr* text = dim->GetDimStr();
  // With limits the angle itself is not shown; the two texts carry the bounds instead, 30 + 0.5 =
  // 30.5 and 30 - 0.25 = 29.75.
  EXPECT_EQ(text->m_strValue, "");
  EXPECT_EQ(text->m_strTolerance1, Angle(30.5));
  EXPECT_EQ(text->m_strTolerance2, Angle(29.75));

  std::unique_ptr<CTrackContext> context(dim->CreateTrackContext(2, nullptr, view->GetMapper()));
  context->m_pView = view.get();
  // The values are the new position of handle 2, not a distance from the old (80, -20), as the
  // line point checked below shows. The rays stay put, so the limits must come out as before.
  dim->TrackUpdate(Fixed(90), Fixed(-30), context.get());
  auto* track = static_cast<CAngDimTrackContext*>(context.get());
  EXPECT_EQ(track->m_pText->m_strTolerance1, Angle(30.5));
  EXPECT_EQ(track->m_pText->m_strTolerance2, Angle(29.75));
  EXPECT_EQ(track->m_dim.linePoint, At(90, -30));

  // One and Two give the tolerances in degrees after the angle.
  limits.tolerance = DimFormat::kToleranceTwo;
  auto two = MakeDim(At(0, 0), At(100, 0), RotateVector(At(100, 0), Fixed(30)), At(80, -20), true, limits);
  two->UpdateMeasureLabel(view.get());
  EXPECT_EQ(two->GetDimStr()->m_strValue, Angle(30));
  EXPECT_EQ(two->GetDimStr()->m_strTolerance1, CString("+") + Angle(0.5));
  EXPECT_EQ(two->GetDimStr()->m_strTolerance2, CString("-") + Angle(0.25));
}

TEST(AngularDim, HitsOnlyTheDrawnArc) {
  // The line point (50, -50) gives a radius of about 70.7, well inside the ray points at 100.
  auto dim = MakeDim(At(0, 0), At(100, 0), At(0, -100), At(50, -50));
  const CMapper device;
  EXPECT_TRUE(dim->HitOutline(POINT{50, -50}, &device));
  // This point is about 70.06 from the vertex, some 0.6 off the circle and just above the first
  // ray, so the test allows a little distance.
  EXPECT_TRUE(dim->HitOutline(POINT{70, -3}, &device));
  // On the circle, outside the arc.
  EXPECT_FALSE(dim->HitOutline(POINT{-50, 50}, &device));
  // The same distance from the vertex as the line point, but below the first ray.
  EXPECT_FALSE(dim->HitOutline(POINT{50, 50}, &device));
  // Inside the arc, off the circle.
  EXPECT_FALSE(dim->HitOutline(POINT{30, -30}, &device));

  // The extent holds the arc's top-right quarter and the points.
  const LongRect extent = dim->CalcExtent();
  // The arc reaches only about 70.7 up and to the right, so the limits of 100 come from the ray
  // points.
  EXPECT_EQ(extent.left, Fixed());
  EXPECT_EQ(extent.top, Fixed(-100));
  EXPECT_EQ(extent.right, Fixed(100));
}

TEST(AngularDim, EditCoordinates) {
  auto dim = Quarter(true);
  ResizeValues values;
  // With the vertex as datum, the values below are angles and lengths measured from it. Angles
  // count counterclockwise as seen on screen, so the ray pointing up reads 90 although its y is
  // negative.
  dim->SetDatumIndex(12);
  dim->GetResizeValues(values, -1);
  EXPECT_EQ(values.values[0].angle, Fixed());
  EXPECT_EQ(values.values[1].angle, Fixed(90));
  EXPECT_EQ(values.values[2].length, VectorLength(At(5, -5)));
  values.values[1].angle = Fixed(180);
  values.values[2].length = Fixed(20);
  dim->SetResizeValues(values, 0);
  // Only the angle was edited, so the point keeps its length of 10 and turns from straight up to
  // (-10, 0). The first ray, left unedited, must not move.
  EXPECT_EQ(dim->GetShapePoint(1), At(-10, 0));
  EXPECT_NEAR(VectorLength(dim->GetShapePoint(2)).Raw(), Fixed(20).Raw(), 2);
  EXPECT_EQ(dim->GetShapePoint(0), At(10, 0));
  EXPECT_EQ(dim->GetResizeFieldTable()[0].kind, 3);
}

TEST_F(AngularDimTest, ARayFollowsTheEdgeItIsTiedTo) {
  auto dim = Quarter(true);
  // The first ray's edge now leaves (0, 5) level: the vertex moves to where it meets the
  // second ray.
  CKVLineShape edge(At(20, 5), At(40, 5), 0);
  dim->SnapHandleToSegment(view.get(), 0, &edge, 0, 1);
  // The second ray lies on x = 0 and points up from (0, 0), so (0, 5) is behind its old start: the
  // crossing is sought on the ray's whole line, not just on the drawn part.
  EXPECT_EQ(dim->GetShapePoint(12), At(0, 5));
  EXPECT_EQ(dim->GetShapePoint(0), At(20, 5));
}

TEST(AngularDim, StoredFormsAndRecord) {
  auto dim = Quarter(true);
  EXPECT_EQ(dim->GetShapePoint(13), LongPoint());
  CKVAngularDim read;
  ASSERT_TRUE(RoundTrip([&](CArchive& ar) { dim->Serialize(ar); }, [&](CArchive& ar) { read.Serialize(ar); }));
  for (int i = 0; i < CKVAngularDim::kNumShapePoints; ++i) EXPECT_EQ(read.GetShapePoint(i), dim->GetShapePoint(i)) << i;
  EXPECT_EQ(read.GetContext().direction, dim->GetContext().direction);
  EXPECT_TRUE(read.IsInnerAngle());
  // The context refers to the standard by pointer. After loading, it must point at the loaded
  // dimension's own standard, or it would depend on another object's lifetime.
  EXPECT_EQ(read.GetContext().standard, &read.GetDimStandard());

  CFakeMacDocConverter writer;
  ASSERT_EQ(dim->WriteKvd(&writer), 1);
  const std::vector<BYTE> b = writer.Written();
  ASSERT_GE(b.size(), 2u + CKVAngularDim::kKvdRecordBytes);
  // The record is preceded by its length, high byte first: 0x017A is 378 bytes. Field offsets
  // therefore count from r, just after these two bytes.
  EXPECT_EQ(b[0], 0x01);
  EXPECT_EQ(b[1], 0x7A);
  const std::size_t r = 2;
  EXPECT_EQ(Big16At(b, r + 4), 0x8058u);
  EXPECT_EQ(Big16At(b, r + 244), 0x0081u);
  EXPECT_EQ(Big16At(b, r + 264), 0x0000u);
  EXPECT_EQ(Big16At(b, r + 304), 0x0091u);
  // Angles are stored as 16.16 fixed point, so 90 degrees is 90 x 65536 = 0x005A0000.
  EXPECT_EQ(Big32At(b, r + 362), 0x005A0000u);
  EXPECT_EQ(Big32At(b, r + 254 + 2), static_cast<std::uint32_t>(Fixed(-10).Raw()));  // y first
  // The radius is stored as well as the points, again as the distance from the vertex to the line
  // point.
  EXPECT_EQ(Big32At(b, r + 354), static_cast<std::uint32_t>(VectorLength(At(5, -5)).Raw()));
  EXPECT_EQ(Big32At(b, r + 368), static_cast<std::uint32_t>(Fixed(90).Raw()));
}
