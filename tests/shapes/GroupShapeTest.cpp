// The group shape: its members' records, common attributes that skip locked members, the box
// drag, the Edit Coordinates percentage, members replaced during a resize and flushed with
// their links, and the stored form with its refusals.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/Angles.h"
#include "shapes/KVArcShape.h"
#include "dimensions/KVAssocDim.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/LinkVertex.h"
#include "shapes/ReplacedShapes.h"
#include "shapes/ResizeValues.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/DrawingRecord.h"
#include "support/ExceptionCause.h"
#include "support/FakeMacDocConverter.h"
#include "support/FakeShapeView.h"

namespace {

using Bytes = std::vector<BYTE>;


// A rectangle counting its deletions.
struct CountedRectangle : CKVRectangle {
  explicit CountedRectangle(int* deleted) : deleted(deleted) {}
  ~CountedRectangle() override { ++*deleted; }
  int* deleted;
};

CKVRectangle* NewRectangle(LongRect box, Fixed rotation = Fixed(), CKVRectangle* made = nullptr) {
  CKVRectangle* rectangle = made ? made : new CKVRectangle;
  rectangle->SetRotation(rotation);
  std::vector<LongPoint> corners;
  for (int i = 0; i < 4; ++i) corners.push_back(RotateVector(box.GetCorner(i), rotation));
  SetUpPoints(*rectangle, corners);
  // No pen outside the outline, so that extents are the boxes.
  PenModel pen;
  pen.flags = 0;
  rectangle->SetPenModelRaw(pen);
  rectangle->UpdateExtent();
  return rectangle;
}

std::unique_ptr<CKVGroupShape> MakeGroup(const std::vector<CKVShape*>& members) {
  CObList list;
  for (CKVShape* member : members) list.AddTail(member);
  auto group = std::make_unique<CKVGroupShape>(list);
  group->UpdateExtent();
  group->SetDatumIndex(CKVShape::datumDefault);
  return group;
}

// The records of a write: each one's bytes after its length.
std::vector<Bytes> Records(const Bytes& written) {
  std::vector<Bytes> records;
  for (std::size_t at = 0; at + 2 <= written.size();) {
    const std::size_t length = std::size_t(written[at]) << 8 | written[at + 1];
    if (at + 2 + length > written.size()) break;
    records.emplace_back(written.begin() + static_cast<std::ptrdiff_t>(at + 2),
                         written.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
    at += 2 + length;
  }
  return records;
}

class GroupShapeTest : public ShapeViewTest {
 protected:
  void TearDown() override {
    FlushPendingLinkUpdates(nullptr);
    ShapeViewTest::TearDown();
  }
};

TEST_F(GroupShapeTest, ItsRecordFollowsItsMembersAndNamesThem) {
  auto group = MakeGroup({NewRectangle(Box(0, 0, 10, 10)), NewRectangle(Box(20, 0, 30, 10))});
  CFakeMacDocConverter writer;
  EXPECT_EQ(group->WriteKvd(&writer), 3);
  EXPECT_EQ(writer.m_pParent, nullptr);
  const std::vector<Bytes> records = Records(writer.Written());
  ASSERT_EQ(records.size(), 3u);
  const Bytes& own = records[2];
  ASSERT_EQ(own.size(), 0x32u);
  EXPECT_EQ(KvdBytes(own, 4, 2), (Bytes{0x80, 0x33}));
  EXPECT_EQ(KvdBytes(own, 40, 2), (Bytes{0x00, 0x02}));
  EXPECT_EQ(KvdBytes(own, 42, 4), KvdBytes(records[0], 0, 4));
  EXPECT_EQ(KvdBytes(own, 46, 4), KvdBytes(records[1], 0, 4));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(KvdBytes(records[static_cast<std::size_t>(i)], 6, 4), KvdBytes(own, 0, 4));
  EXPECT_EQ(group->CountShapes(), 3);

  // Members that write nothing: no group record either.
  auto silent = MakeGroup({new CKVArcShape(7), new CKVArcShape(9)});
  CFakeMacDocConverter quiet;
  EXPECT_EQ(silent->WriteKvd(&quiet), 0);
  EXPECT_TRUE(quiet.Written().empty());
}

TEST_F(GroupShapeTest, AttributeChangesSkipLockedMembersAndTheCommonFillShowsWhatTheyShare) {
  CKVRectangle* locked = NewRectangle(Box(0, 0, 10, 10));
  CKVRectangle* open = NewRectangle(Box(20, 0, 30, 10));
  locked->SetLocked(true);
  auto group = MakeGroup({locked, open});
  group->SetFillModel(FillModel(FillModel::kindColor, RGB(9, 9, 9), 100), 0x03);
  EXPECT_EQ(locked->GetFillModel().kind, FillModel::kindNone);
  EXPECT_EQ(open->GetFillModel().value, RGB(9, 9, 9));
  EXPECT_EQ(group->GetFillModel().value, RGB(9, 9, 9));
  EXPECT_EQ(group->GetFillModel().opacity, 100);

  // One colour, two opacities: the colour, and no common opacity.
  locked->SetLocked(false);
  locked->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(9, 9, 9), 200));
  EXPECT_EQ(group->GetFillModel().kind, FillModel::kindColor);
  EXPECT_EQ(group->GetFillModel().value, RGB(9, 9, 9));
  EXPECT_EQ(group->GetFillModel().opacity, -1);
  int opacity = 0;
  EXPECT_FALSE(group->GetFillOpacity(opacity));
  EXPECT_EQ(group->UpdateCommonFill(), -1);
  // Two colours: no common fill.
  locked->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(1, 1, 1), 100));
  EXPECT_EQ(group->GetFillModel().kind, FillModel::kindNone);

  // The pen panes: the colour and opacity the members share.
  PenModel red;
  red.color = RGB(255, 0, 0);
  red.width = 5;
  group->SetPenModel(red);
  EXPECT_EQ(group->GetPenModel().color, RGB(255, 0, 0));
  EXPECT_EQ(group->GetPenModel().width, PenModel().width);
  PenModel blue = red;
  blue.color = RGB(0, 0, 255);
  open->SetPenModelRaw(blue);
  EXPECT_EQ(group->GetPenModel().color, PenModel().color);
}

TEST_F(GroupShapeTest, ACornerDragKeepsTheProportionsUnlessAltIsDown) {
  auto group = MakeGroup({NewRectangle(Box(0, 0, 100, 50))});
  ASSERT_EQ(group->GetExtent(), Box(0, 0, 100, 50));
  std::unique_ptr<CTrackContext> context(group->CreateTrackContext(0, nullptr, view->GetMapper()));
  context->m_pView = view.get();
  group->TrackUpdate(Fixed(160), Fixed(70), context.get());
  const auto* track = static_cast<CGroupTrackContext*>(context.get());
  EXPECT_EQ(track->m_box, Box(160, 80, 100, 50));
  context->m_bAlt = 1;
  group->TrackUpdate(Fixed(160), Fixed(70), context.get());
  EXPECT_EQ(track->m_box, Box(160, 70, 100, 50));
  // A side handle moves its side alone.
  std::unique_ptr<CTrackContext> side = DragTo(*group, 5, Pt(130, 90), view.get());
  EXPECT_EQ(static_cast<CGroupTrackContext*>(side.get())->m_box, Box(0, 0, 130, 50));
  view->calls.clear();
  group->TrackReport(side.get());
  EXPECT_EQ(view->calls, (std::vector<std::string>{"UpdateShowSize(0,1," + std::to_string(Fixed(130).Raw()) + ")",
                                                   "UpdateShowSize(1,2," + std::to_string(Fixed(50).Raw()) + ")"}));
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { group->TrackDraw(&dc, side.get()); }), DrawnCalls([](CDrawContext& dc) {
              dc.MoveTo(Pt(0, 50));
              for (const LongPoint& p : {Pt(0, 0), Pt(130, 0), Pt(130, 50), Pt(0, 50)}) dc.LineTo(p, 0, 0, 0);
            }));
  group->TrackApply(side.get());
  EXPECT_EQ(group->GetMembersExtent(), Box(0, 0, 130, 50));
  EXPECT_EQ(group->GetHandle(5), Pt(130, 25));
  EXPECT_EQ(group->GetHandle(6), Pt(65, 50));
}

TEST_F(GroupShapeTest, APercentageResizesFromTheCornerTheReferenceKeeps) {
  struct Case {
    int reference;
    LongRect expected;
  };
  for (const Case& c : {Case{1, Box(0, 75, 50, 100)}, Case{6, Box(0, 0, 200, 25)}, Case{0, Box(150, 75, 200, 100)}}) {
    SCOPED_TRACE(c.reference);
    auto group = MakeGroup({NewRectangle(Box(0, 0, 200, 100))});
    EXPECT_EQ(group->GetResizeFieldTable()[0].stringId, 607);
    EXPECT_EQ(group->GetResizeFieldTable()[1].stringId, 643);
    ResizeValues values;
    group->GetResizeValues(values, -1);
    EXPECT_EQ(values.values[0].integer, 100);
    EXPECT_EQ(values.values[1].length, Fixed(200));
    values.values[0].integer = 25;
    group->SetResizeValues(values, c.reference);
    EXPECT_EQ(group->GetMembersExtent(), c.expected);
  }
  // At 100 the typed sizes are taken.
  auto group = MakeGroup({NewRectangle(Box(0, 0, 200, 100))});
  ResizeValues values;
  group->GetResizeValues(values, -1);
  values.values[1].length = Fixed(50);
  group->SetResizeValues(values, 8);
  EXPECT_EQ(group->GetMembersExtent(), Box(0, 0, 50, 100));
}

TEST_F(GroupShapeTest, DimensionsCountInTheMembersExtentOnlyWhenAloneThere) {
  using Dimension = PointShapeOf<CKVAssocDim>;
  auto mixed = MakeGroup({new Dimension({Pt(-50, -50), Pt(0, 0)}), new CKVLineShape(Pt(10, 10), Pt(40, 20), 0),
                          new Dimension({Pt(100, 100), Pt(120, 120)})});
  EXPECT_EQ(mixed->GetMembersExtent(), Box(10, 10, 40, 20));
  auto dimensions = MakeGroup({new Dimension({Pt(-50, -50), Pt(0, 0)}), new Dimension({Pt(100, 100), Pt(120, 120)})});
  EXPECT_EQ(dimensions->GetMembersExtent(), Box(-50, -50, 120, 120));
}

TEST_F(GroupShapeTest, AMemberReplacedInAResizeIsRetiredAndItsLinksGoToTheReplacement) {
  int deleted = 0;
  auto* turned = NewRectangle(Box(0, 0, 40, 20), Fixed(30), new CountedRectangle(&deleted));
  auto* line = new CKVLineShape(Pt(0, 0), Pt(-20, 0), 0);
  line->UpdateExtent();
  auto group = MakeGroup({line, turned});
  CLinkVertexList links;
  CLinkVertex* tie = new CLinkVertex(1, turned, 0);
  links.AddTail(new CLinkVertex(1, line, 0));
  links.AddTail(tie);
  CKVShape* replacement = nullptr;
  const LongRect extent = group->GetExtent();
  group->Resize(extent, LongRect(extent.left, extent.top, extent.right + extent.Width(), extent.bottom), replacement);
  EXPECT_EQ(replacement, nullptr);
  ASSERT_EQ(group->GetMembers().GetCount(), 2);
  CKVShape* polygon = group->GetMembers().GetTail();
  EXPECT_NE(polygon, static_cast<CKVShape*>(turned));
  EXPECT_EQ(CKVGroupShape::GroupOf(polygon), group.get());
  EXPECT_EQ(deleted, 0);
  FlushPendingLinkUpdates(&links);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(tie->m_pShape, polygon);
  EXPECT_TRUE(CReplacedShapes::Pairs().empty());
  EXPECT_TRUE(CReplacedShapes::Retired().empty());
  links.DeleteAll();
}

TEST_F(GroupShapeTest, MembersComeOutInOrderAndAMemberThatGoesLeavesTheGroup) {
  CKVLineShape* first = new CKVLineShape(Pt(0, 0), Pt(10, 0), 0);
  CKVLineShape* second = new CKVLineShape(Pt(0, 5), Pt(10, 5), 0);
  CKVLineShape* third = new CKVLineShape(Pt(0, 9), Pt(10, 9), 0);
  auto inner = MakeGroup({second});
  auto group = MakeGroup({first, inner.release(), third});
  EXPECT_TRUE(group->ContainsShape(second, true));
  EXPECT_FALSE(group->ContainsShape(second, false));
  EXPECT_NE(group->FindMemberAt(POINT{5, 5}, view->GetMapper(), true), nullptr);
  EXPECT_EQ(group->FindMemberAt(POINT{5, 5}, view->GetMapper(), true), second);
  delete third;
  EXPECT_EQ(group->GetMembers().GetCount(), 2);
  CObList out;
  group->ReleaseMembers(out);
  EXPECT_TRUE(group->GetMembers().IsEmpty());
  ASSERT_EQ(out.GetCount(), 2);
  EXPECT_EQ(out.GetHead(), first);
  EXPECT_EQ(CKVGroupShape::GroupOf(first), nullptr);
  while (!out.IsEmpty()) delete out.RemoveHead();
}

TEST_F(GroupShapeTest, AStoredGroupReadsBackItsMembersInOrder) {
  auto group = MakeGroup({new CKVLineShape(Pt(1, 2), Pt(3, 4), 0), NewRectangle(Box(0, 0, 5, 5))});
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << group.get(); });
  CObject* read = nullptr;
  ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read = ar.ReadObject(nullptr); }));
  std::unique_ptr<CKVGroupShape> loaded(static_cast<CKVGroupShape*>(read));
  ASSERT_EQ(loaded->GetRuntimeClass(), RUNTIME_CLASS(CKVGroupShape));
  ASSERT_EQ(loaded->GetMembers().GetCount(), 2);
  EXPECT_EQ(loaded->GetMembers().GetHead()->GetRuntimeClass(), RUNTIME_CLASS(CKVLineShape));
  EXPECT_EQ(loaded->GetMembers().GetHead()->GetShapePoint(1), Pt(3, 4));
  EXPECT_EQ(CKVGroupShape::GroupOf(loaded->GetMembers().GetTail()), loaded.get());
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar << read; }), bytes);
}

TEST_F(GroupShapeTest, AGroupInsideItselfOrAMemberOfTwoGroupsIsRefused) {
  CKVGroupShape self;
  self.AddMemberHead(&self);
  const Bytes looped = StoreBytes([&](CArchive& ar) { ar << &self; });
  CObList out;
  self.ReleaseMembers(out);
  EXPECT_EQ(ArchiveCause([&] {
              CObject* read = nullptr;
              LoadBytes(looped, [&](CArchive& ar) { read = ar.ReadObject(nullptr); });
              delete read;
            }),
            CArchiveException::badIndex);

  auto* shared = new CKVLineShape(Pt(0, 0), Pt(1, 1), 0);
  auto first = MakeGroup({shared});
  CKVGroupShape second;
  second.AddMemberHead(shared);
  const Bytes twice = StoreBytes([&](CArchive& ar) { ar << first.get() << &second; });
  second.ReleaseMembers(out);
  std::vector<CObject*> read;
  EXPECT_EQ(ArchiveCause([&] {
              LoadBytes(twice, [&](CArchive& ar) {
                read.push_back(ar.ReadObject(nullptr));
                read.push_back(ar.ReadObject(nullptr));
              });
            }),
            CArchiveException::badIndex);
  for (CObject* o : read) delete o;
}

}  // namespace
