// Double lines and double-line polygons: the two lines by alignment, mitred corners, breaking
// into lines and outlines, edges found without edge walks, the band fill, scaling, the records
// and the turn back into a double line.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shapes/Edge.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/DrawingRecord.h"
#include "support/FakeShapeView.h"

namespace {

using Bytes = std::vector<BYTE>;
using ParLine = CKVParallelLine;
using ParPolygon = CKVParallelPolygon;

// Sets the fields the tests vary; the fill kind goes through the constructor, so by default the
// band has a colour fill and a width of 2.
ParallelAttr Band(SHORT alignment, SHORT caps, SHORT joints, int width = 2, BYTE fillKind = FillModel::kindColor) {
  ParallelAttr attr(fillKind);
  attr.alignment = alignment;
  attr.endCaps = caps;
  attr.joints = joints;
  attr.width = Fixed(width);
  return attr;
}

std::unique_ptr<ParLine> MakeLine(const ParallelAttr& attr, LongPoint from = Pt(0, 0), LongPoint to = Pt(10, 0)) {
  auto line = std::make_unique<ParLine>(from, to, attr);
  line->UpdateExtent();
  line->SetDatumIndex(CKVShape::datumDefault);
  return line;
}

// The constructor fixes the number of points and SetUpPoints then fills them in, so both must come
// from the same vector.
std::unique_ptr<ParPolygon> MakeWall(const std::vector<LongPoint>& points, bool closed, const ParallelAttr& attr) {
  auto wall = std::make_unique<ParPolygon>(static_cast<int>(points.size()), closed, attr);
  SetUpPoints(*wall, points);
  return wall;
}

// Copies the pointers for access by index without taking them out, so the list still has to go
// through DeletePieces.
std::vector<CKVShape*> Pieces(CObList& list) {
  std::vector<CKVShape*> pieces;
  for (POSITION p = list.GetHeadPosition(); p;) pieces.push_back(static_cast<CKVShape*>(list.GetNext(p)));
  return pieces;
}

void DeletePieces(CObList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

// Side i runs from point i to the next, so side 3 is the closing one, from (0, 10) back to (0, 0).
const std::vector<LongPoint> kParallelSquare = {Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)};

class ParallelShapesTest : public ShapeViewTest {};

// ---- the double line ----

TEST_F(ParallelShapesTest, TheAlignmentPutsTheLinesBesideOrAroundTheSegment) {
  // The line object dies at the end of this statement, so the band is kept as a copy.
  const ParLine::Band aside = MakeLine(Band(ParallelAttr::alignLeft, 0, 0))->GetBand();
  EXPECT_EQ(aside.aStart, Pt(0, 2));
  EXPECT_EQ(aside.aEnd, Pt(10, 2));
  EXPECT_EQ(aside.bStart, Pt(0, 0));
  EXPECT_EQ(aside.bEnd, Pt(10, 0));
  auto centred = MakeLine(Band(ParallelAttr::alignCentre, 0, 0));
  const ParLine::Band around = centred->GetBand();
  EXPECT_EQ(around.aStart, Pt(0, 1));
  EXPECT_EQ(around.aEnd, Pt(10, 1));
  EXPECT_EQ(around.bStart, Pt(0, -1));
  EXPECT_EQ(around.bEnd, Pt(10, -1));
  // The extent takes in both lines, not only the segment: with width 2 they lie 1 to each side of
  // y = 0.
  EXPECT_EQ(centred->GetExtent(), LongRect(Fixed(0), Fixed(-1), Fixed(10), Fixed(1)));
  EXPECT_TRUE(centred->IsParallel());

  // Scaling doubles the band with the line.
  centred->Scale(LongRatio{1, 1}, 2.0);
  EXPECT_EQ(centred->GetParallelAttr().width, Fixed(4));
  EXPECT_EQ(centred->GetShapePoint(1), Pt(20, 0));
}

TEST_F(ParallelShapesTest, ADoubleLineBreaksIntoItsLinesAndCapsWithMarksOnLineAOnly) {
  PenModel pen;
  pen.endMarks = 0x21;
  pen.width = 3;
  auto open = MakeLine(Band(ParallelAttr::alignCentre, 0, 0));
  open->SetPenModelRaw(pen);
  CObList pieces;
  ASSERT_TRUE(open->CanBreak());
  open->Break(pieces);
  ASSERT_EQ(pieces.GetCount(), 2);
  DeletePieces(pieces);

  auto capped = MakeLine(Band(ParallelAttr::alignCentre, ParallelAttr::capStart | ParallelAttr::capEnd, 0));
  capped->SetPenModelRaw(pen);
  capped->Break(pieces);
  const std::vector<CKVShape*> lines = Pieces(pieces);
  ASSERT_EQ(lines.size(), 4u);
  // The pieces form a loop, each starting where the one before ended: line A forwards, the end
  // cap, line B backwards, the start cap.
  const std::vector<std::vector<LongPoint>> loop = {
      {Pt(0, 1), Pt(10, 1)}, {Pt(10, 1), Pt(10, -1)}, {Pt(10, -1), Pt(0, -1)}, {Pt(0, -1), Pt(0, 1)}};
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(lines[i]->GetRuntimeClass(), RUNTIME_CLASS(CKVLineShape));
    EXPECT_EQ(Points(*lines[i]), loop[i]) << i;
    EXPECT_EQ(lines[i]->GetPenModel().width, 3);
    EXPECT_EQ(lines[i]->GetPenModel().endMarks, i == 0 ? 0x21 : 0) << i;
  }
  DeletePieces(pieces);
}

TEST_F(ParallelShapesTest, ItHasNoEdgesButEitherLineIsFoundUnderTheMouse) {
  auto line = MakeLine(Band(ParallelAttr::alignCentre, 0, 0, 10), Pt(20, 50), Pt(120, 50));
  EXPECT_EQ(line->GetNumEdges(), 0);
  // Width 10 around y = 50 puts line A at 55 and line B at 45. GetNumEdges is 0, so a walk over
  // the edges finds nothing and FindEdgeAt has to test the two lines itself; the edge it returns
  // is the caller's to delete.
  std::unique_ptr<CEdge> a(line->FindEdgeAt(POINT{70, 55}, view->GetMapper()));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_ptStart, Pt(20, 55));
  EXPECT_EQ(a->m_ptEnd, Pt(120, 55));
  EXPECT_EQ(a->m_nWorkIndex, -1);
  std::unique_ptr<CEdge> b(line->FindEdgeAt(POINT{70, 45}, view->GetMapper()));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->m_ptStart, Pt(20, 45));
  EXPECT_EQ(line->FindEdgeAt(POINT{70, 50}, view->GetMapper()), nullptr);
  int first = -1, second = -1;
  // Line B is no stored edge, so the match comes back as the double line itself with the point
  // indexes 0 and 1 of its segment.
  EXPECT_EQ(line->FindMatchingEdge(b.get(), first, second), line.get());
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // The band as a whole is hit between the lines.
  EXPECT_TRUE(line->HitOutline(POINT{70, 50}, view->GetMapper()));
  EXPECT_FALSE(line->HitOutline(POINT{70, 62}, view->GetMapper()));
}

TEST_F(ParallelShapesTest, ABandWithoutAFillPaintsNothingButTheLines) {
  const auto fills = [](const std::vector<std::string>& calls) {
    int n = 0;
    for (const std::string& call : calls) n += call.find("Fill") != std::string::npos;
    return n;
  };
  auto empty = MakeLine(Band(ParallelAttr::alignCentre, 3, 0, 10, FillModel::kindNone), Pt(20, 50), Pt(100, 50));
  const std::vector<std::string> drawn = DrawnCalls([&](CDrawContext& dc) { empty->Draw(&dc); });
  EXPECT_EQ(fills(drawn), 0);
  const std::vector<std::string> lines = DrawnCalls([&](CDrawContext& dc) {
    dc.SetPen(empty->GetPenModel());
    empty->DrawShape(&dc);
  });
  // The same strokes; the first move is left out where the path already ended there.
  ASSERT_GE(drawn.size(), lines.size());
  // Draw may record extra calls in front, so the comparison runs from the back and covers every
  // stroke call but the first.
  const auto tail = static_cast<std::ptrdiff_t>(lines.size()) - 1;
  EXPECT_EQ(std::vector<std::string>(drawn.end() - tail, drawn.end()), std::vector<std::string>(lines.begin() + 1, lines.end()));
  auto filled = MakeLine(Band(ParallelAttr::alignCentre, 3, 0, 10), Pt(20, 50), Pt(100, 50));
  EXPECT_GT(fills(DrawnCalls([&](CDrawContext& dc) { filled->Draw(&dc); })), 0);
}

TEST_F(ParallelShapesTest, TheDoubleLinesRecordHoldsItsBandAndSixPoints) {
  auto line = MakeLine(Band(ParallelAttr::alignCentre, 3, 1));
  const Bytes record = KvdRecordOf(*line);
  ASSERT_EQ(record.size(), 112u);
  EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x80, 0x64}));
  EXPECT_EQ(KvdBytes(record, 44, 4), (Bytes{0x00, 0x02, 0x00, 0x00}));
  EXPECT_EQ(KvdBytes(record, 48, 4), (Bytes{0x00, 0x4E, 0x00, 0x00}));
  // Six points of ten bytes each fill offsets 52 to 111: a two-byte tag, then y and x in 16.16
  // fixed point. At 62 stands line A's start (0, 1), at 82 the segment's end (10, 0) and at 102
  // line B's end (10, -1), where 0xFFFF0000 is -1.
  EXPECT_EQ(KvdBytes(record, 52, 2), (Bytes{0x00, 0x81}));
  EXPECT_EQ(KvdBytes(record, 62, 10), (Bytes{0x00, 0x90, 0x00, 0x01, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(KvdBytes(record, 82, 10), (Bytes{0x00, 0x81, 0, 0, 0, 0, 0x00, 0x0A, 0, 0}));
  EXPECT_EQ(KvdBytes(record, 102, 10), (Bytes{0x00, 0x90, 0xFF, 0xFF, 0, 0, 0x00, 0x0A, 0, 0}));
  EXPECT_EQ(KvdBytes(KvdRecordOf(*MakeLine(Band(ParallelAttr::alignLeft, 1, 0))), 48, 2), (Bytes{0x00, 0x07}));
}

TEST_F(ParallelShapesTest, AddingAHandleMakesAnOpenDoubleLinePolygon) {
  PenModel pen;
  pen.width = 4;
  auto line = MakeLine(Band(ParallelAttr::alignRight, 1, 1, 3), Pt(1, 2), Pt(30, 2));
  line->SetPenModelRaw(pen);
  CKVShape* made = nullptr;
  // ToPolygon hands over a new shape through its argument and leaves the line as it is, which the
  // comparison with its band below depends on.
  ASSERT_TRUE(line->ToPolygon(made));
  std::unique_ptr<CKVShape> polygon(made);
  ASSERT_EQ(polygon->GetRuntimeClass(), RUNTIME_CLASS(CKVParallelPolygon));
  EXPECT_EQ(Points(*polygon), (std::vector<LongPoint>{Pt(1, 2), Pt(30, 2)}));
  EXPECT_FALSE(polygon->IsClosed());
  EXPECT_EQ(polygon->GetParallelAttr().alignment, ParallelAttr::alignRight);
  EXPECT_EQ(polygon->GetParallelAttr().width, Fixed(3));
  EXPECT_EQ(polygon->GetPenModel().width, 4);
  EXPECT_EQ(static_cast<CKVParallelPolygon*>(polygon.get())->GetPolygonKind(), CKVPolygonShape::kindParallel);
  // Drawn like the double line it came from.
  const ParPolygon::Corners corners = static_cast<CKVParallelPolygon*>(polygon.get())->GetCorners();
  const ParLine::Band band = line->GetBand();
  EXPECT_EQ(corners.a, (std::vector<LongPoint>{band.aStart, band.aEnd}));
  EXPECT_EQ(corners.b, (std::vector<LongPoint>{band.bStart, band.bEnd}));
}

// ---- the double-line polygon ----

TEST_F(ParallelShapesTest, AClosedSquareHasMitredSquaresInsideAndOutside) {
  auto wall = MakeWall(kParallelSquare, true, Band(ParallelAttr::alignCentre, 0, 0));
  // At a corner the offset sides are carried on to where they cross, so (0, 0) moves by 1 in both
  // directions: to (1, 1) on line A and (-1, -1) on line B.
  const ParPolygon::Corners c = wall->GetCorners();
  EXPECT_EQ(c.a, (std::vector<LongPoint>{Pt(1, 1), Pt(9, 1), Pt(9, 9), Pt(1, 9)}));
  EXPECT_EQ(c.b, (std::vector<LongPoint>{Pt(-1, -1), Pt(11, -1), Pt(11, 11), Pt(-1, 11)}));
  EXPECT_EQ(wall->GetExtent(), LongRect(Fixed(-1), Fixed(-1), Fixed(11), Fixed(11)));
  EXPECT_EQ(wall->GetNumEdges(), 0);
  // The closing segment is hit like the others.
  EXPECT_TRUE(wall->HitOutline(POINT{0, 5}, view->GetMapper()));
  EXPECT_FALSE(wall->HitOutline(POINT{5, 5}, view->GetMapper()));
  // x = 1 is line A's side of the closing segment, which runs from A[3] = (1, 9) to A[0] = (1, 1);
  // the matching indexes therefore wrap round from 3 to 0.
  std::unique_ptr<CEdge> edge(wall->FindEdgeAt(POINT{1, 5}, view->GetMapper()));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->m_ptStart, Pt(1, 9));
  EXPECT_EQ(edge->m_ptEnd, Pt(1, 1));
  int first = -1, second = -1;
  EXPECT_EQ(wall->FindMatchingEdge(edge.get(), first, second), wall.get());
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 0);

  // Collinear vertices: the band runs straight through the middle one.
  const ParPolygon::Corners straight =
      MakeWall({Pt(0, 0), Pt(10, 0), Pt(20, 0)}, false, Band(ParallelAttr::alignCentre, 0, 0))->GetCorners();
  // In a straight run the neighbouring offset lines coincide and have no single crossing, so the
  // corner is the plain offset of 1 to each side.
  EXPECT_EQ(straight.a[1], Pt(10, 1));
  EXPECT_EQ(straight.b[1], Pt(10, -1));
}

TEST_F(ParallelShapesTest, AClosedSquareBreaksIntoItsInnerOutlineWithItsFillThenItsOuterOneWithTheBand) {
  auto wall = MakeWall(kParallelSquare, true, Band(ParallelAttr::alignCentre, 0, 0));
  wall->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(1, 2, 3)));
  ParallelAttr attr = wall->GetParallelAttr();
  attr.fill = FillModel(FillModel::kindColor, RGB(4, 5, 6));
  // Two fills are in play: the shape's own for the inside and the one in the attributes for the
  // band. The attributes are changed in a copy, so they take effect only through SetParallelAttr.
  wall->SetParallelAttr(attr);
  PenModel pen;
  pen.endMarks = 0x11;
  wall->SetPenModelRaw(pen);
  CObList pieces;
  wall->Break(pieces);
  const std::vector<CKVShape*> outlines = Pieces(pieces);
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(Points(*outlines[0]), wall->GetCorners().a);
  EXPECT_EQ(outlines[0]->GetFillModel().value, RGB(1, 2, 3));
  EXPECT_EQ(Points(*outlines[1]), wall->GetCorners().b);
  EXPECT_EQ(outlines[1]->GetFillModel().value, RGB(4, 5, 6));
  EXPECT_TRUE(outlines[1]->IsClosed());
  EXPECT_EQ(outlines[1]->GetPenModel().endMarks, 0);
  DeletePieces(pieces);

  const Bytes record = KvdRecordOf(*wall);
  // 58 bytes come before the points, then twelve points of ten bytes: the four vertices, four of
  // line A from 98 and four of line B from 138, so 58 + 120 = 178.
  ASSERT_EQ(record.size(), 178u);
  EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x00, 0x65}));
  EXPECT_EQ(KvdBytes(record, 52, 6), (Bytes{0x00, 0x02, 0x01, 0x00, 0x00, 0x04}));
  EXPECT_EQ(KvdBytes(record, 58, 2), (Bytes{0x00, 0x81}));
  // A[0] then B[0].
  EXPECT_EQ(KvdBytes(record, 98, 10), (Bytes{0x00, 0x90, 0x00, 0x01, 0, 0, 0x00, 0x01, 0, 0}));
  EXPECT_EQ(KvdBytes(record, 138, 10), (Bytes{0x00, 0x90, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0}));
}

TEST_F(ParallelShapesTest, AnOpenBreakGivesCapsJointsAndBothOutlines) {
  auto wall = MakeWall({Pt(0, 0), Pt(20, 0), Pt(20, 20), Pt(40, 20)}, false,
                       Band(ParallelAttr::alignCentre, ParallelAttr::capStart | ParallelAttr::capEnd, 1));
  const ParPolygon::Corners c = wall->GetCorners();
  CObList pieces;
  wall->Break(pieces);
  const std::vector<CKVShape*> parts = Pieces(pieces);
  // Four vertices give a start cap, two joints and an end cap, one line each in vertex order from
  // A[i] to B[i]; the two outlines come last, making six.
  ASSERT_EQ(parts.size(), 6u);
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(parts[i]->GetRuntimeClass(), RUNTIME_CLASS(CKVLineShape)) << i;
    EXPECT_EQ(Points(*parts[i]), (std::vector<LongPoint>{c.a[i], c.b[i]})) << i;
  }
  for (std::size_t i = 4; i < 6; ++i) EXPECT_EQ(parts[i]->GetRuntimeClass(), RUNTIME_CLASS(CKVPolygonShape)) << i;
  // A half turn about (20, 10) maps this path onto itself and swaps lines A and B, so the two
  // areas may be equal; the check asks only that the first is not larger.
  EXPECT_LE(parts[4]->GetArea(LongRatio{1, 1}), parts[5]->GetArea(LongRatio{1, 1}));
  DeletePieces(pieces);
}

TEST_F(ParallelShapesTest, ThreeVerticesLessOneAreADoubleLineWithTheAttributesAndPen) {
  auto wall = MakeWall({Pt(0, 0), Pt(10, 0), Pt(10, 10)}, true, Band(ParallelAttr::alignRight, 2, 1, 5));
  wall->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(1, 2, 3)));
  PenModel pen;
  pen.width = 6;
  wall->SetPenModelRaw(pen);
  ASSERT_TRUE(wall->CanDeleteVertex());
  CKVShape* replacement = nullptr;
  // Once only two vertices are left, DeleteVertex hands back a double line through its argument,
  // for the caller to own and put in the polygon's place. Without (10, 0) it runs from (0, 0) to
  // (10, 10).
  wall->DeleteVertex(1, replacement);
  ASSERT_NE(replacement, nullptr);
  std::unique_ptr<CKVShape> line(replacement);
  ASSERT_EQ(line->GetRuntimeClass(), RUNTIME_CLASS(CKVParallelLine));
  EXPECT_EQ(Points(*line), (std::vector<LongPoint>{Pt(0, 0), Pt(10, 10)}));
  EXPECT_EQ(line->GetParallelAttr().width, Fixed(5));
  EXPECT_EQ(line->GetParallelAttr().endCaps, 2);
  EXPECT_EQ(line->GetPenModel().width, 6);
  // The polygon being replaced has lost its closing and its fill in the same call, since neither
  // fits two points.
  EXPECT_FALSE(wall->IsClosed());
  EXPECT_FALSE(wall->IsFilled());
}

TEST_F(ParallelShapesTest, BothShapesStoreTheirBandsAndReadThemBack) {
  auto line = MakeLine(Band(ParallelAttr::alignRight, 2, 1, 7));
  auto wall = MakeWall(kParallelSquare, false, Band(ParallelAttr::alignLeft, 1, 0, 3));
  // Both go through the base pointer, so the archive has to record the real class for ReadObject
  // to build the right one.
  for (CKVShape* shape : {static_cast<CKVShape*>(line.get()), static_cast<CKVShape*>(wall.get())}) {
    const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << shape; });
    CObject* read = nullptr;
    ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read = ar.ReadObject(nullptr); }));
    std::unique_ptr<CKVShape> loaded(static_cast<CKVShape*>(read));
    ASSERT_EQ(loaded->GetRuntimeClass(), shape->GetRuntimeClass());
    EXPECT_EQ(loaded->GetParallelAttr().width, shape->GetParallelAttr().width);
    EXPECT_EQ(loaded->GetParallelAttr().alignment, shape->GetParallelAttr().alignment);
    EXPECT_EQ(Points(*loaded), Points(*shape));
    // Storing the object just read must give the same bytes, which also covers fields that the
    // checks above do not name.
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar << read; }), bytes);
  }
}

}  // namespace
