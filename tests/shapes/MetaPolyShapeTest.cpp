// The meta polygon: its closed rule, shapes chained onto either end, reflections that keep the
// outline's direction, the proportional corner drag and the Edit Coordinates percentage, the
// area of curved outlines, its records in the Kestova binary drawing file and its stored form.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "shapes/ArcEdge.h"
#include "shapes/BezierEdge.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/ResizeValues.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/DrawingRecord.h"
#include "support/ExceptionCause.h"
#include "support/FakeMacDocConverter.h"
#include "support/FakeShapeView.h"

namespace {

using Bytes = std::vector<BYTE>;
using Meta = CKVMetaPolyShape;


CEdge* Line(int x0, int y0, int x1, int y1) { return new CEdge(Pt(x0, y0), Pt(x1, y1)); }

// The half circle above (0, 0) of radius r, from (r, 0) to (-r, 0) counter-clockwise.
CArcEdge* HalfCircle(int r) { return new CArcEdge(Pt(0, 0), Pt(r, r), Pt(r, 0), Pt(-r, 0), 1, Fixed()); }

// Adds the edges in argument order, so each should start where the one before it ends. The raw
// pointers are handed on with the list and are not freed here; a test that keeps one uses it only
// while the returned outline lives.
std::unique_ptr<Meta> MakeMeta(const std::vector<CEdge*>& edges) {
  CEdgeList list;
  for (CEdge* edge : edges) list.AddTail(edge);
  auto meta = std::make_unique<Meta>(list);
  meta->UpdateExtent();
  meta->SetDatumIndex(CKVShape::datumDefault);
  return meta;
}

// The 200 x 100 box at the origin, its left side a straight Bezier.
std::unique_ptr<Meta> MakeBox() {
  // The edges run (0, 0), (200, 0), (200, 100), (0, 100) and back. The Bezier's control points
  // stay on x = 0 and cannot widen the extent, which leaves an exact 2 : 1 box for the drag and
  // resize numbers.
  return MakeMeta({Line(0, 0, 200, 0), Line(200, 0, 200, 100), Line(200, 100, 0, 100),
                   new CBezierEdge(Pt(0, 100), Pt(0, 70), Pt(0, 30), Pt(0, 0))});
}

std::vector<std::pair<LongPoint, LongPoint>> Ends(const Meta& meta) {
  std::vector<std::pair<LongPoint, LongPoint>> ends;
  for (POSITION p = meta.GetEdges().GetHeadPosition(); p;) {
    const CEdge* edge = meta.GetEdges().GetNext(p);
    ends.emplace_back(edge->m_ptStart, edge->m_ptEnd);
  }
  return ends;
}

// Reads the index stored in each edge: -1 for the straight edges here, and for a Bezier the
// position of its first point in its chain, so that two joined curves give 0 and 3.
std::vector<LONG> WorkIndexes(const Meta& meta) {
  std::vector<LONG> indexes;
  for (POSITION p = meta.GetEdges().GetHeadPosition(); p;) indexes.push_back(meta.GetEdges().GetNext(p)->m_nWorkIndex);
  return indexes;
}

TEST(MetaPolyShape, OneEdgeIsNeverClosedAndTheOutlineClosesOnItsFirstStart) {
  // A full circle ends where it starts, at (10, 0), yet a single edge does not count as a closed
  // outline.
  auto circle = MakeMeta({new CArcEdge(Pt(0, 0), Pt(10, 10), Pt(10, 0), Pt(10, 0), 1, Fixed())});
  EXPECT_FALSE(circle->IsClosed());
  auto dome = MakeMeta({HalfCircle(10), Line(-10, 0, 10, 0)});
  EXPECT_TRUE(dome->IsClosed());
  // Only the half that the arc sweeps counts, so y runs from -10 to 0 and not on to 10.
  EXPECT_EQ(dome->GetExtent(), Box(-10, -10, 10, 0));
  EXPECT_EQ(dome->GetDatumIndex(), CKVShape::datumFree);
  EXPECT_EQ(dome->GetDatum(), Pt(10, 0));
  auto open = MakeMeta({HalfCircle(10), Line(-10, 0, 9, 0)});
  EXPECT_FALSE(open->IsClosed());
  EXPECT_EQ(open->GetLastShapePoint(), Pt(9, 0));
  Meta empty;
  EXPECT_EQ(empty.GetFirstShapePoint(), Pt(0, 0));
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { delete dome->CreateEdge(2); }));
  std::unique_ptr<CEdge> copy(dome->CreateEdge(0));
  EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CArcEdge)));
  EXPECT_TRUE(copy->IsEqual(dome->GetEdges().GetHead()));
}

TEST(MetaPolyShape, AChainedShapeJoinsWhicheverEndItMeets) {
  auto outline = MakeMeta({Line(0, 0, 10, 0)});
  // Its start meets the outline's start: in front, reversed.
  CKVLineShape up(Pt(0, 0), Pt(0, 10), 0);
  // The line runs away from (0, 0), so in front it has to be turned to run (0, 10) to (0, 0), or
  // the outline would have a break.
  ASSERT_TRUE(outline->ChainShape(&up));
  EXPECT_EQ(Ends(*outline), (std::vector<std::pair<LongPoint, LongPoint>>{{Pt(0, 10), Pt(0, 0)}, {Pt(0, 0), Pt(10, 0)}}));

  // A Bezier chain whose last point meets the outline's end: appended reversed, renumbered.
  auto chain = MakeBezier({Pt(40, 0), Pt(40, 10), Pt(30, 10), Pt(25, 0), Pt(20, -10), Pt(10, -10), Pt(10, 0)});
  // Seven points make two cubic curves, (40, 0) to (25, 0) and (25, 0) to (10, 0). Turning the
  // chain swaps the order of the curves as well as the direction of each.
  ASSERT_TRUE(outline->ChainShape(chain.get()));
  ASSERT_EQ(outline->GetNumEdges(), 4);
  EXPECT_EQ(Ends(*outline)[2], std::make_pair(Pt(10, 0), Pt(25, 0)));
  EXPECT_EQ(Ends(*outline)[3], std::make_pair(Pt(25, 0), Pt(40, 0)));
  EXPECT_EQ(static_cast<const CBezierEdge*>(outline->GetEdges().GetTail())->m_ptControl1, Pt(30, 10));
  EXPECT_EQ(WorkIndexes(*outline), (std::vector<LONG>{-1, -1, 0, 3}));

  // Meeting neither end: refused, nothing added.
  CKVLineShape apart(Pt(100, 100), Pt(110, 100), 0);
  EXPECT_FALSE(outline->ChainShape(&apart));
  EXPECT_EQ(outline->GetNumEdges(), 4);

  // Its last point meets the outline's start: in front as it is, renumbered from the front.
  auto before = MakeBezier({Pt(0, 40), Pt(5, 35), Pt(5, 30), Pt(0, 25), Pt(-5, 20), Pt(-5, 15), Pt(0, 10)});
  ASSERT_TRUE(outline->ChainShape(before.get()));
  EXPECT_EQ(Ends(*outline)[0], std::make_pair(Pt(0, 40), Pt(0, 25)));
  // Each Bezier chain counts for itself: the one added in front gets 0 and 3, and the one at the
  // back keeps its own 0 and 3.
  EXPECT_EQ(WorkIndexes(*outline), (std::vector<LONG>{0, 3, -1, -1, 0, 3}));

  // An empty outline takes a shape as it comes.
  Meta empty;
  ASSERT_TRUE(empty.ChainShape(&apart));
  EXPECT_EQ(Ends(empty), (std::vector<std::pair<LongPoint, LongPoint>>{{Pt(100, 100), Pt(110, 100)}}));
}

TEST(MetaPolyShape, ReflectionsKeepTheOutlineContinuousAndTwiceRestoreIt) {
  auto dome = MakeMeta({HalfCircle(10), Line(-10, 0, 0, 0), Line(0, 0, 10, 0)});
  const auto before = Ends(*dome);
  const auto continuous = [](const Meta& meta) {
    const auto ends = Ends(meta);
    for (std::size_t i = 0; i < ends.size(); ++i)
      if (ends[i].second != ends[(i + 1) % ends.size()].first) return false;
    return true;
  };
  // The axis is x = 20, so x becomes 40 - x and the arc from 10 to -10 would run 30 to 50. A
  // reflection turns the outline's sense round; to keep it, the list and each edge are reversed,
  // which brings the base half from 30 to 40 to the front and the arc to the back.
  dome->Mirror(Pt(20, 0), Pt(20, 10));
  EXPECT_TRUE(continuous(*dome));
  EXPECT_EQ(Ends(*dome).front(), std::make_pair(Pt(30, 0), Pt(40, 0)));
  // Mirrored the arc turns clockwise; reversed it runs back over the same side.
  EXPECT_EQ(Ends(*dome).back(), std::make_pair(Pt(50, 0), Pt(30, 0)));
  EXPECT_FALSE(static_cast<const CArcEdge*>(dome->GetEdges().GetTail())->IsClockwise());
  dome->Mirror(Pt(20, 0), Pt(20, 10));
  EXPECT_EQ(Ends(*dome), before);
  EXPECT_FALSE(static_cast<const CArcEdge*>(dome->GetEdges().GetHead())->IsClockwise());

  // Flip takes the sum of the old and the new coordinate: with 20 for y the base goes from 0 to 20
  // - 0 = 20, while x stays as it was in spite of the 0.
  const LongPoint sums = Pt(0, 20);
  dome->Flip(true, &sums);
  EXPECT_TRUE(continuous(*dome));
  EXPECT_EQ(Ends(*dome).front(), std::make_pair(Pt(10, 20), Pt(0, 20)));
  dome->Flip(true, &sums);
  EXPECT_EQ(Ends(*dome), before);
}

TEST(MetaPolyShape, ACornerDragKeepsTheProportionsTheLongerMoveLeads) {
  struct Case {
    LongPoint to;
    LongRect box;
  };
  // Corner 2 is (200, 100), held against (0, 0), and one factor scales both sides. To (300, 60)
  // the factors are 1.5 and 0.6, so 1.5 gives 300 x 150. To (-100, 20) they are -0.5 and 0.2: the
  // size 0.5 wins, but as the signs differ the box stays on the corner's side as 100 x 50. To
  // (-100, -20) both are negative, so the box turns over to -100, -50 and is kept unnormalised.
  const Case cases[] = {
      {Pt(50, 100), Box(0, 0, 200, 100)},   // the height leads
      {Pt(300, 60), Box(0, 0, 300, 150)},   // the width leads
      {Pt(-100, 20), Box(0, 0, 100, 50)},   // off the diagonal: the corner's own side
      {Pt(-100, -20), Box(0, 0, -100, -50)},  // along it: turned over through the anchor
  };
  for (const Case& c : cases) {
    auto box = MakeBox();
    ASSERT_EQ(box->GetExtent(), Box(0, 0, 200, 100));
    std::unique_ptr<CTrackContext> context(box->CreateTrackContext(2, nullptr, nullptr));
    box->TrackUpdate(c.to.x, c.to.y, context.get());
    EXPECT_EQ(static_cast<CMetaTrackContext*>(context.get())->m_box, c.box) << c.to.x.WholePart();
  }
  auto box = MakeBox();
  // Handle 0 is the corner (0, 0), so (200, 100) stays put. The pointer at (100, 80) leaves 100 of
  // 200 in width and 20 of 100 in height; 0.5 leads and the moving corner lands on (100, 50).
  std::unique_ptr<CTrackContext> context(box->CreateTrackContext(0, nullptr, nullptr));
  box->TrackUpdate(Fixed(100), Fixed(80), context.get());
  EXPECT_EQ(static_cast<CMetaTrackContext*>(context.get())->m_box, Box(100, 50, 200, 100));
  box->TrackApply(context.get());
  EXPECT_EQ(box->GetExtent(), Box(100, 50, 200, 100));
  EXPECT_EQ(Ends(*box).front(), std::make_pair(Pt(100, 50), Pt(200, 50)));
}

class MetaPolyViewTest : public ShapeViewTest {};

TEST_F(MetaPolyViewTest, TheDragShowsItsBoxOrItsEdgesTurned) {
  auto box = MakeBox();
  std::unique_ptr<CTrackContext> context(box->CreateTrackContext(1, nullptr, nullptr));
  context->m_pView = view.get();
  // Handle 1 is (200, 0) and its anchor (0, 100). Width 300 of 200 and height 150 of 100 both give
  // 1.5, so the box reaches the pointer exactly.
  box->TrackUpdate(Fixed(300), Fixed(-50), context.get());
  view->calls.clear();
  box->TrackReport(context.get());
  EXPECT_EQ(view->calls, (std::vector<std::string>{"UpdateShowSize(0,1," + std::to_string(Fixed(300).Raw()) + ")",
                                                  "UpdateShowSize(1,2," + std::to_string(Fixed(150).Raw()) + ")"}));
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { box->TrackDraw(&dc, context.get()); }), DrawnCalls([](CDrawContext& dc) {
              dc.MoveTo(Pt(0, 100));
              for (const LongPoint& p : {Pt(0, -50), Pt(300, -50), Pt(300, 100), Pt(0, 100)}) dc.LineTo(p, 0, 0, 0);
            }));

  // With the rotate handle the edges are drawn, not a frame. The expected calls come from a second
  // box that is really rotated by the same angle about the same point.
  const RotateTrackParams turn{Fixed(90), CKVShape::pivotPoint, Pt(50, 50)};
  std::unique_ptr<CTrackContext> rotated(box->CreateTrackContext(CTrackContext::handleRotated, &turn, nullptr));
  auto turned = MakeBox();
  turned->Rotate(Fixed(90), CKVShape::pivotPoint, Pt(50, 50));
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { box->TrackDraw(&dc, rotated.get()); }), DrawnCalls([&](CDrawContext& dc) {
              for (POSITION p = turned->GetEdges().GetHeadPosition(); p;) turned->GetEdges().GetNext(p)->Draw(&dc);
            }));
}

TEST(MetaPolyShape, EditedValuesResizeFromTheCornerOppositeTheReference) {
  struct Case {
    LONG percent;
    int reference;
    LongRect box;
  };
  // At 25 percent the box is 50 x 25. Reference 0 keeps the opposite corner (200, 100), hence 150,
  // 75 to 200, 100; reference 1 keeps (0, 100); 2 and 7 both keep (0, 0).
  const Case cases[] = {
      {25, 0, Box(150, 75, 200, 100)},
      {25, 7, Box(0, 0, 50, 25)},
      {50, 2, Box(0, 0, 100, 50)},
      {25, 1, Box(0, 75, 50, 100)},
  };
  for (const Case& c : cases) {
    auto box = MakeBox();
    ResizeValues values;
    box->GetResizeValues(values, -1);
    EXPECT_EQ(values.values[0].integer, 100);
    EXPECT_EQ(values.values[1].length, Fixed(200));
    EXPECT_EQ(values.values[2].length, Fixed(100));
    // Width and height still hold 200 and 100 here, so a changed percentage must take effect over
    // unchanged lengths.
    values.values[0].integer = c.percent;
    box->SetResizeValues(values, c.reference);
    EXPECT_EQ(box->GetExtent(), c.box) << c.reference;
  }
  auto box = MakeBox();
  ResizeValues values;
  box->GetResizeValues(values, -1);
  values.values[1].length = Fixed(80);
  values.values[2].length = Fixed(40);
  box->SetResizeValues(values, 2);
  EXPECT_EQ(box->GetExtent(), Box(0, 0, 80, 40));

  const ResizeField* fields = box->GetResizeFieldTable();
  EXPECT_EQ(fields[0].stringId, 642);
  EXPECT_EQ(fields[0].kind, 3);
  EXPECT_EQ(fields[1].stringId, 643);
  EXPECT_EQ(fields[1].kind, ResizeField::kindInteger);
  EXPECT_EQ(fields[2].stringId, 609);
  EXPECT_EQ(fields[3].stringId, 610);
  EXPECT_EQ(fields[3].kind, ResizeField::kindLength);
}

TEST(MetaPolyShape, TheAreaOfCurvedOutlines) {
  const LongRatio unit{1, 1};
  auto dome = MakeMeta({HalfCircle(10), Line(-10, 0, 10, 0)});
  EXPECT_NEAR(dome->GetArea(unit), 50 * std::numbers::pi, 0.01);
  auto bulge = MakeMeta({new CBezierEdge(Pt(0, 0), Pt(0, 10), Pt(10, 10), Pt(10, 0)), Line(10, 0, 0, 0)});
  // The curve has x = 30t^2 - 20t^3 and y = 30t(1 - t); integrating y dx for t from 0 to 1 gives
  // 1800 / 30 = 60.
  EXPECT_NEAR(bulge->GetArea(unit), 60.0, 1e-3);
  // The same outline the other way round.
  bulge->Mirror(Pt(5, 0), Pt(5, 10));
  // The outline is symmetric about x = 5, so the mirror lays it onto itself and the area has to
  // stay 60 and positive.
  EXPECT_NEAR(bulge->GetArea(unit), 60.0, 1e-3);
  EXPECT_TRUE(dome->CanHaveArea());

  // A curve's own share, as the polygon of the same outline measures it.
  auto spline = MakePolygon(CKVPolygonShape::kindSpline, {Pt(0, 0), Pt(40, 0), Pt(40, 30), Pt(0, 30)}, true);
  std::vector<CEdge*> edges;
  for (int i = 0; i < spline->GetNumEdges(); ++i) edges.push_back(spline->CreateEdge(i));
  auto same = MakeMeta(edges);
  EXPECT_NEAR(same->GetArea(unit), spline->GetArea(unit), 1e-3);
}

TEST(MetaPolyShape, BreakingGivesOneShapePerEdgeWithTheOutlinesPen) {
  auto dome = MakeMeta({HalfCircle(10), Line(-10, 0, 10, 0)});
  PenModel pen;
  pen.width = 3;
  dome->SetPenModelRaw(pen);
  ASSERT_TRUE(dome->CanBreak());
  // CObList holds bare pointers and does not delete them, so the pieces belong to the test, which
  // frees them below.
  CObList pieces;
  dome->Break(pieces);
  ASSERT_EQ(pieces.GetCount(), 2);
  auto* arc = static_cast<CKVShape*>(pieces.GetHead());
  auto* line = static_cast<CKVShape*>(pieces.GetTail());
  EXPECT_TRUE(arc->IsKindOf(RUNTIME_CLASS(CKVArcShape)));
  EXPECT_TRUE(line->IsKindOf(RUNTIME_CLASS(CKVLineShape)));
  EXPECT_EQ(line->GetPenModel().width, 3);
  EXPECT_EQ(line->GetShapePoint(0), Pt(-10, 0));
  while (!pieces.IsEmpty()) delete pieces.RemoveHead();

  LongPoint found;
  // The rectangle holds the joint where arc and line meet. The last argument decides the outcome:
  // with 1 the joint is found and the result is 0, with 0 the same rectangle yields -1.
  EXPECT_EQ(dome->FindShapePointInRect(found, Box(-12, -2, -8, 2), 1), 0);
  EXPECT_EQ(found, Pt(-10, 0));
  EXPECT_EQ(dome->FindShapePointInRect(found, Box(-12, -2, -8, 2), 0), -1);
}

// ---- records ----

// An edge whose shape writes no record of its own.
struct SilentEdge : CEdge {
  using CEdge::CEdge;
  CKVShape* CreateShape() const override { return new CKVPolygonShape(CKVPolygonShape::kindBezier, 4, false); }
};

TEST(MetaPolyShape, EdgesThatWriteNoRecordLeaveNothing) {
  auto silent = MakeMeta({new SilentEdge(Pt(0, 0), Pt(10, 0)), new SilentEdge(Pt(10, 0), Pt(0, 0))});
  CFakeMacDocConverter writer;
  // The return value counts records. With no member written the group's own record must not appear
  // either, and the record number has to stay at 0.
  EXPECT_EQ(silent->WriteKvd(&writer), 0);
  EXPECT_TRUE(writer.Written().empty());
  EXPECT_EQ(writer.m_nRecordNumber, 0);
  Meta empty;
  EXPECT_EQ(empty.WriteKvd(&writer), 0);
  EXPECT_TRUE(writer.Written().empty());
}

TEST(MetaPolyShape, ItsRecordListsTheMembersThatFollowIt) {
  auto dome = MakeMeta({Line(10, 0, 10, 5), new CArcEdge(Pt(0, 5), Pt(10, 10), Pt(10, 5), Pt(-10, 5), 1, Fixed()),
                        Line(-10, 5, 10, 0)});
  ASSERT_TRUE(dome->IsClosed());
  dome->SetInfoFields("Roof", "", "", "", "");
  CFakeMacDocConverter writer;
  BYTE outer[4] = {};
  writer.m_pRecord = outer;
  // One record for the group and three for its members; the information block between them is not
  // counted.
  ASSERT_EQ(dome->WriteKvd(&writer), 4);
  EXPECT_EQ(writer.m_pRecord, outer);
  EXPECT_EQ(writer.m_pParent, nullptr);
  EXPECT_EQ(writer.m_pFile, &writer.output);
  const Bytes written = writer.Written();

  ASSERT_GE(written.size(), 2u + 72u);
  // The blocks here start with a two-byte big-endian length that leaves itself out. 72 is 60 fixed
  // bytes and a four-byte identity for each of three members.
  EXPECT_EQ(KvdBytes(written, 0, 2), Big16(72));
  const Bytes record = KvdBytes(written, 2, 72);
  const DWORD identity = writer.GetIdentity(dome.get());
  EXPECT_EQ(KvdBytes(record, 0, 4), Big32(identity));
  EXPECT_EQ(KvdBytes(record, 4, 2), Big16(0x35));
  // The outline's start (10, 0) in 16.16 fixed point, y before x: 0x000A0000 is 10.
  EXPECT_EQ(KvdBytes(record, 44, 8), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00}));
  EXPECT_EQ(record[52], 1);
  EXPECT_EQ(record[53], 0);
  EXPECT_EQ(KvdBytes(record, 54, 2), Big16(3));
  EXPECT_EQ(KvdBytes(record, 56, 2), Big16(0));
  EXPECT_EQ(KvdBytes(record, 58, 2), Big16(3));

  // The information block, then the three members.
  std::size_t at = 2 + 72;
  const std::size_t info = std::size_t(written[at]) << 8 | written[at + 1];
  EXPECT_EQ(info, 4u + 6u + 4u * 2u);
  at += 2 + info;
  const std::size_t lengths[] = {62, 98, 62};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(written.size(), at + 2);
    const std::size_t length = std::size_t(written[at]) << 8 | written[at + 1];
    EXPECT_EQ(length, lengths[i]);
    ASSERT_GE(written.size(), at + 2 + length);
    const Bytes member = KvdBytes(written, at + 2, length);
    // The links run both ways: the group lists each member's identity from offset 60 on, and the
    // member names the group at offset 6.
    EXPECT_EQ(KvdBytes(record, 60 + 4 * std::size_t(i), 4), KvdBytes(member, 0, 4));
    EXPECT_EQ(KvdBytes(member, 6, 4), Big32(identity));
    EXPECT_TRUE((member[34] << 8 | member[35]) & 0x0100);
    at += 2 + length;
  }
  EXPECT_EQ(at, written.size());
}

// ---- stored form ----

TEST(MetaPolyShape, StoresItsEdgesAsObjects) {
  auto dome = MakeMeta({HalfCircle(10), new CBezierEdge(Pt(-10, 0), Pt(-5, 5), Pt(5, 5), Pt(10, 0))});
  dome->SetFillModelRaw(FillModel(FillModel::kindColor, 0x01000002));
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << dome.get(); });
  CObject* read = nullptr;
  ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read = ar.ReadObject(nullptr); }));
  std::unique_ptr<Meta> loaded(static_cast<Meta*>(read));
  ASSERT_EQ(loaded->GetRuntimeClass(), RUNTIME_CLASS(CKVMetaPolyShape));
  ASSERT_EQ(loaded->GetNumEdges(), 2);
  EXPECT_TRUE(loaded->GetEdges().GetHead()->IsKindOf(RUNTIME_CLASS(CArcEdge)));
  EXPECT_TRUE(loaded->GetEdges().GetTail()->IsEqual(dome->GetEdges().GetTail()));
  EXPECT_EQ(loaded->GetFillModel().value, 0x01000002u);
  // Equal bytes after a second store also cover the fields that the checks above leave out.
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar << read; }), bytes);
}

TEST(MetaPolyShape, AnEdgeListedTwiceOrAnObjectThatIsNoEdgeIsRefused) {
  auto* shared = Line(0, 0, 10, 0);
  auto twice = MakeMeta({shared, Line(10, 0, 0, 10)});
  // The same edge again at the tail: stored as a back-reference.
  const Bytes stored = StoreBytes([&](CArchive& ar) {
    // The stream is put together by hand in the order Serialize reads: the fill shape's part, the
    // edge count, then the edges. The qualified call bypasses the virtual one, which would write
    // the outline's own edges as well.
    static_cast<CKVFillShape*>(twice.get())->CKVFillShape::Serialize(ar);
    ar.WriteCount(3);
    ar << shared << twice->GetEdges().GetTail() << shared;
  });
  EXPECT_EQ(ArchiveCause([&] {
              Meta meta;
              LoadBytes(stored, [&](CArchive& ar) { meta.Serialize(ar); });
            }),
            CArchiveException::badIndex);

  // An edge that another outline read already.
  const Bytes two = StoreBytes([&](CArchive& ar) {
    // The whole outline goes in first, so the later shared is just a reference to an object
    // already stored with it.
    ar << twice.get();
    static_cast<CKVFillShape*>(twice.get())->CKVFillShape::Serialize(ar);
    ar.WriteCount(1);
    ar << shared;
  });
  EXPECT_EQ(ArchiveCause([&] {
              CObject* first = nullptr;
              Meta second;
              LoadBytes(two, [&](CArchive& ar) {
                first = ar.ReadObject(nullptr);
                // Keeps the first outline alive while the second is read and frees it when the
                // exception leaves the lambda.
                std::unique_ptr<CObject> owner(first);
                second.Serialize(ar);
              });
            }),
            CArchiveException::badIndex);

  // A shape is a CObject and can be stored, but it is not a CEdge, so the class check has to
  // refuse it.
  CKVLineShape notAnEdge(Pt(0, 0), Pt(1, 1), 0);
  const Bytes shape = StoreBytes([&](CArchive& ar) {
    static_cast<CKVFillShape*>(twice.get())->CKVFillShape::Serialize(ar);
    ar.WriteCount(1);
    ar << &notAnEdge;
  });
  EXPECT_EQ(ArchiveCause([&] {
              Meta meta;
              LoadBytes(shape, [&](CArchive& ar) { meta.Serialize(ar); });
            }),
            CArchiveException::badClass);
}

}  // namespace
