// Centre marks: the sizes from the standard, the six segments and their turn, handles and
// extent, drags, following a shape tied as a whole, breaking, and the stored forms of both
// schemas and the Kestova record. Inch standard at 72 units an inch.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/DrawingUnits.h"
#include "dimensions/KVCenterDim.h"
#include "geometry/Angles.h"
#include "platform/files/Collections.h"
#include "shapes/KVCircle.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVLineShape.h"
#include "support/ArchiveBytes.h"
#include "support/BigEndianBytes.h"
#include "support/FakeMacDocConverter.h"
#include "support/FakeShapeView.h"
#include "support/InchMapper.h"

namespace {

std::unique_ptr<CKVCenterDim> MakeMark(Fixed rx = Fixed(10), Fixed ry = Fixed(10), Fixed rotation = Fixed()) {
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  DimFormat format;
  format.SetDefaults(DimFormat::kRadial, false);
  auto mark = std::make_unique<CKVCenterDim>(standard, format, At(0, 0), rx, ry);
  mark->SetRotation(rotation);
  mark->UpdateDimStr(&kInches);
  mark->UpdateExtent();
  return mark;
}

using Segment = std::pair<LongPoint, LongPoint>;

}  // namespace

TEST(CenterDim, SizesAndSegments) {
  auto mark = MakeMark();
  EXPECT_EQ(mark->GetCrossSize(), Fixed(18));
  EXPECT_EQ(mark->GetGap(), Fixed(4.5));
  EXPECT_EQ(mark->GetExtension(), Fixed(9));
  const auto segments = mark->GetSegments();
  ASSERT_EQ(segments.size(), 6u);
  EXPECT_EQ(segments[0], Segment(At(-9, 0), At(9, 0)));
  EXPECT_EQ(segments[1], Segment(At(0, -9), At(0, 9)));
  EXPECT_EQ(segments[2], Segment(At(13.5, 0), At(19, 0)));
  EXPECT_EQ(segments[3], Segment(At(-13.5, 0), At(-19, 0)));
  EXPECT_EQ(segments[4], Segment(At(0, -13.5), At(0, -19)));
  EXPECT_EQ(segments[5], Segment(At(0, 13.5), At(0, 19)));
  EXPECT_EQ(mark->CalcExtent(), LongRect(Fixed(-19), Fixed(-19), Fixed(19), Fixed(19)));

  // Without a cross: four extension lines from the gap, and four lines when broken.
  DimStandard standard = mark->GetDimStandard();
  standard.centreLength = 0;
  CKVCenterDim bare(standard, mark->GetDimFormat(), At(0, 0), Fixed(10), Fixed(10));
  bare.UpdateDimStr(&kInches);
  ASSERT_EQ(bare.GetSegments().size(), 4u);
  EXPECT_EQ(bare.GetSegments()[0], Segment(At(4.5, 0), At(19, 0)));
  CObList pieces;
  bare.Break(pieces);
  ASSERT_EQ(pieces.GetCount(), 4);
  auto* line = static_cast<CKVLineShape*>(pieces.GetHead());
  EXPECT_EQ(line->GetShapePoint(0), At(4.5, 0));
  EXPECT_EQ(line->GetShapePoint(1), At(19, 0));
  while (!pieces.IsEmpty()) delete pieces.RemoveHead();
}

TEST(CenterDim, RotationTurnsSegmentsAndHandlesInsideTheExtent) {
  auto mark = MakeMark(Fixed(10), Fixed(10), Fixed(30));
  EXPECT_EQ(mark->GetHandle(2), RotatePoint(At(10, 0), Fixed(30), At(0, 0)));
  EXPECT_EQ(mark->GetHandle(1), RotatePoint(At(0, -10), Fixed(30), At(0, 0)));
  EXPECT_EQ(mark->GetHandle(0), At(0, 0));
  EXPECT_EQ(mark->GetSegments()[2].second, RotatePoint(At(19, 0), Fixed(30), At(0, 0)));
  // Equal radii: still the unturned box.
  EXPECT_EQ(mark->CalcExtent(), LongRect(Fixed(-19), Fixed(-19), Fixed(19), Fixed(19)));
  // Unequal radii turned: every segment inside the extent.
  auto oval = MakeMark(Fixed(40), Fixed(10), Fixed(30));
  const LongRect extent = oval->CalcExtent();
  for (const Segment& s : oval->GetSegments()) {
    EXPECT_TRUE(extent.Contains(s.first));
    EXPECT_TRUE(extent.Contains(s.second));
  }
  EXPECT_LT(extent.top, Fixed(-19));

  // The hit test follows the turned axes, gaps included.
  const CMapper device;
  const CPoint onAxis = device.ToDevicePoint(RotatePoint(At(2, 0), Fixed(30), At(0, 0)));
  EXPECT_TRUE(mark->HitOutline(onAxis, &device));
  EXPECT_FALSE(mark->HitOutline(POINT{12, 6}, &device));
}

TEST_F(ShapeViewTest, CenterMarkHandlesSetTheirOwnRadius) {
  auto mark = MakeMark(Fixed(10), Fixed(10));
  std::unique_ptr<CTrackContext> context(mark->CreateTrackContext(2, nullptr, view->GetMapper()));
  context->m_pView = view.get();
  mark->TrackUpdate(Fixed(-14), Fixed(5), context.get());
  mark->TrackApply(context.get());
  EXPECT_EQ(mark->GetXRadius(), Fixed(14));
  EXPECT_EQ(mark->GetYRadius(), Fixed(10));

  // Turned by 90 degrees, handle 2 stands above the centre and still sets the x radius.
  auto turned = MakeMark(Fixed(10), Fixed(10), Fixed(90));
  context.reset(turned->CreateTrackContext(2, nullptr, view->GetMapper()));
  context->m_pView = view.get();
  turned->TrackUpdate(Fixed(0), Fixed(-12), context.get());
  turned->TrackApply(context.get());
  EXPECT_EQ(turned->GetXRadius(), Fixed(12));
  EXPECT_EQ(turned->GetYRadius(), Fixed(10));

  // Handle 0 and a rotation drag change nothing; moving the whole moves the centre.
  for (int handle : {0, -2}) {
    context.reset(mark->CreateTrackContext(handle, nullptr, view->GetMapper()));
    mark->TrackUpdate(Fixed(30), Fixed(30), context.get());
    mark->TrackApply(context.get());
    EXPECT_EQ(mark->GetMarkCentre(), At(0, 0));
  }
  context.reset(mark->CreateTrackContext(-1, nullptr, view->GetMapper()));
  mark->TrackUpdate(Fixed(3), Fixed(4), context.get());
  mark->TrackApply(context.get());
  EXPECT_EQ(mark->GetMarkCentre(), At(3, 4));
}

TEST_F(ShapeViewTest, CenterMarkFollowsAShapeTiedAsAWhole) {
  CKVEllipse ellipse;
  const LongPoint corners[4] = {At(20, 0), At(60, 0), At(60, 20), At(20, 20)};
  for (int i = 0; i < 4; ++i) ellipse.SetShapePoint(i, corners[i]);
  ellipse.SetRotation(Fixed(15));
  auto mark = MakeMark();
  mark->SnapHandleTo(view.get(), -3, &ellipse, 0);
  EXPECT_EQ(mark->GetMarkCentre(), At(40, 10));
  EXPECT_EQ(mark->GetXRadius(), Fixed(20));
  EXPECT_EQ(mark->GetYRadius(), Fixed(10));
  EXPECT_EQ(mark->GetRotation(), Fixed(15));

  CKVCircle circle(CKVCircle::methodCentreRadius);
  circle.SetShapePoint(0, At(5, 5));
  circle.SetShapePoint(1, At(12, 5));
  circle.SetRotation(Fixed(40));
  mark->SnapHandleTo(view.get(), -3, &circle, 0);
  EXPECT_EQ(mark->GetMarkCentre(), At(5, 5));
  EXPECT_EQ(mark->GetXRadius(), Fixed(7));
  EXPECT_EQ(mark->GetRotation(), Fixed(15));  // a circle's rotation is not taken
  // A shape that is not radial changes nothing.
  CKVLineShape line(At(0, 0), At(10, 0), 0);
  mark->SnapHandleTo(view.get(), -3, &line, 0);
  EXPECT_EQ(mark->GetMarkCentre(), At(5, 5));

  // Tied, its own handles do not resize it.
  view->linkedWhole = &circle;
  std::unique_ptr<CTrackContext> context(mark->CreateTrackContext(2, nullptr, view->GetMapper()));
  context->m_pView = view.get();
  mark->TrackUpdate(Fixed(50), Fixed(5), context.get());
  mark->TrackApply(context.get());
  EXPECT_EQ(mark->GetXRadius(), Fixed(7));
}

TEST(CenterDim, NoTextToHitOrHandle) {
  auto mark = MakeMark();
  mark->SetShapePoint(0, At(100, 100));
  mark->UpdateExtent();
  const CMapper device;
  // The text the base made is never placed: nothing of the mark is at the origin.
  EXPECT_FALSE(mark->HitTest(POINT{0, 0}, &device));
  EXPECT_EQ(mark->FindHandleAt(POINT{0, 0}, &device), -1);
  EXPECT_EQ(mark->FindHandleAt(POINT{110, 100}, &device), 2);
}

TEST(CenterDim, StoredFormsOfBothSchemasAndRecord) {
  auto mark = MakeMark(Fixed(10), Fixed(6));
  mark->SetShapePoint(0, At(3, -4));
  const auto stored = StoreBytes([&](CArchive& ar) { ar.WriteObject(mark.get()); });
  std::unique_ptr<CObject> read;
  ASSERT_TRUE(LoadBytes(stored, [&](CArchive& ar) { read.reset(ar.ReadObject(nullptr)); }));
  auto* again = dynamic_cast<CKVCenterDim*>(read.get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetMarkCentre(), At(3, -4));
  EXPECT_EQ(again->GetYRadius(), Fixed(6));
  EXPECT_EQ(again->GetCrossSize(), Fixed(18));

  // Schema 1 ends after the radii: the sizes are 0 until the next UpdateDimStr.
  std::vector<BYTE> old = stored;
  ASSERT_EQ(old[2], 0x02);  // the class record's schema
  old[2] = 0x01;
  old.resize(old.size() - 12);
  std::unique_ptr<CObject> first;
  ASSERT_TRUE(LoadBytes(old, [&](CArchive& ar) { first.reset(ar.ReadObject(nullptr)); }));
  auto* older = dynamic_cast<CKVCenterDim*>(first.get());
  ASSERT_NE(older, nullptr);
  EXPECT_EQ(older->GetYRadius(), Fixed(6));
  EXPECT_EQ(older->GetCrossSize(), Fixed());
  EXPECT_EQ(older->GetGap(), Fixed());
  older->UpdateDimStr(&kInches);
  EXPECT_EQ(older->GetGap(), Fixed(4.5));

  // A label shown would add no block: the record and nothing after it.
  const_cast<DimFormat&>(mark->GetDimFormat()).labelShown = true;
  const_cast<DimFormat&>(mark->GetDimFormat()).label = "C";
  CFakeMacDocConverter writer;
  ASSERT_EQ(mark->WriteKvd(&writer), 1);
  const std::vector<BYTE> b = writer.Written();
  ASSERT_EQ(b.size(), 2u + CKVCenterDim::kKvdRecordBytes);
  EXPECT_EQ(b[0], 0x01);
  EXPECT_EQ(b[1], 0x06);
  const std::size_t r = 2;
  EXPECT_EQ(Big16At(b, r + 4), 0x8057u);
  EXPECT_EQ(Big16At(b, r + 244), 0x0081u);
  EXPECT_EQ(Big32At(b, r + 246), static_cast<std::uint32_t>(Fixed(-4).Raw()));
  EXPECT_EQ(Big32At(b, r + 250), static_cast<std::uint32_t>(Fixed(3).Raw()));
  EXPECT_EQ(Big32At(b, r + 254), static_cast<std::uint32_t>(Fixed(10).Raw()));
  EXPECT_EQ(Big32At(b, r + 258), static_cast<std::uint32_t>(Fixed(6).Raw()));
}
