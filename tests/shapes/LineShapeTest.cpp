// The line shape: its record and archive form, constrained drags and their read-out, the
// Edit Coordinates of length and angle, turning into a polyline, and snapping.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "shapes/KVLineShape.h"
#include "shapes/ResizeValues.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/DrawingRecord.h"
#include "support/FakeMacDocConverter.h"
#include "support/FakeShapeView.h"

namespace {

using Bytes = std::vector<BYTE>;

// Setting the ends does not finish the line for a test: the extent is computed and the datum set
// to its default here, since the header and the hit and snap code may look at them.
std::unique_ptr<CKVLineShape> MakeLine(LongPoint start, LongPoint end, LONG constrained = 0) {
  auto line = std::make_unique<CKVLineShape>(start, end, constrained);
  line->UpdateExtent();
  line->SetDatumIndex(CKVShape::datumDefault);
  return line;
}

class LineShapeTest : public ShapeViewTest {};

TEST_F(LineShapeTest, TheRecordHoldsTheFlagAndBothEndsYFirst) {
  auto line = MakeLine(Pt(1, 2), Pt(3, 4), 1);
  CFakeMacDocConverter writer;
  // A line returns 1 and sends its record out itself, where the base shapes return 0 and only fill
  // the buffer.
  EXPECT_EQ(line->WriteKvd(&writer), 1);
  const Bytes written = writer.Written();
  // A length word of 2 bytes and a record of 62, or 0x3E.
  ASSERT_EQ(written.size(), 64u);
  EXPECT_EQ(KvdBytes(written, 0, 2), (Bytes{0x00, 0x3E}));
  // This copy comes without the length word, so its offsets count from the start of the header,
  // and the line's own part begins at 40.
  const Bytes record = KvdRecordOf(*line);
  EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x80, 0x01}));
  EXPECT_EQ(KvdBytes(record, 40, 2), (Bytes{0x00, 0x01}));
  EXPECT_EQ(KvdBytes(record, 42, 2), (Bytes{0x00, 0x81}));
  EXPECT_EQ(KvdBytes(record, 44, 8), (Bytes{0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}));
  EXPECT_EQ(KvdBytes(record, 52, 2), (Bytes{0x00, 0x81}));
  EXPECT_EQ(KvdBytes(record, 54, 8), (Bytes{0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00}));
}

TEST_F(LineShapeTest, TheArchiveFormIsThePointsThenTheFlag) {
  auto line = MakeLine(Pt(1, 2), Pt(3, -1), 1);
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << line.get(); });
  // In the archive x comes before y, low byte first, the reverse of the record on both counts. The
  // -1 is 0xFFFF0000 as fixed point, and the flag takes four bytes. Only the tail is compared,
  // because the base class's data comes before it.
  const Bytes tail = {0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 1, 0, 0, 0};
  EXPECT_EQ(Bytes(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);
}

TEST_F(LineShapeTest, AConstrainedEndMovesOnlyAlongTheLine) {
  auto constrained = MakeLine(Pt(0, 0), Pt(10, 0), 1);
  // The mouse position is projected onto the line's direction: (15, 7) on a level line gives (15,
  // 0).
  auto context = DragTo(*constrained, 1, Pt(15, 7), view.get());
  constrained->TrackApply(context.get());
  EXPECT_EQ(constrained->GetShapePoint(1), Pt(15, 0));
  auto free = MakeLine(Pt(0, 0), Pt(10, 0));
  context = DragTo(*free, 1, Pt(15, 7), view.get());
  free->TrackApply(context.get());
  EXPECT_EQ(free->GetShapePoint(1), Pt(15, 7));
  EXPECT_EQ(free->GetExtent(), LongRect(Fixed(0), Fixed(0), Fixed(15), Fixed(7)));
  // A diagonal keeps its direction too.
  auto diagonal = MakeLine(Pt(0, 0), Pt(10, 10), 1);
  // From the fixed end (10, 10) the mouse is 14 left and 10 up. Along the diagonal that is 12 each
  // way, which puts the start at (-2, -2).
  context = DragTo(*diagonal, 0, Pt(-4, 0), view.get());
  // Read from the context before anything is applied, so the constraint already holds during the
  // drag.
  const LongPoint start = static_cast<CLineTrackContext*>(context.get())->m_ptStart;
  // The direction goes through fixed-point rounding, hence the tolerance.
  EXPECT_NEAR(start.x.ToDouble(), -2, 1e-3);
  EXPECT_NEAR(start.y.ToDouble(), -2, 1e-3);
}

TEST_F(LineShapeTest, TheReadOutShowsLengthAndTheAngleFromTheFixedEnd) {
  auto line = MakeLine(Pt(0, 0), Pt(30, 0));
  // The start is dragged while (30, 0) stays. The line then runs 40 straight down from the fixed
  // end, and since y grows downwards and angles turn the other way, that reads as 270 degrees and
  // not 90.
  auto context = DragTo(*line, 0, Pt(30, 40), view.get());
  // Drops what the drag itself asked of the view, so only the read-out is compared.
  view->calls.clear();
  line->TrackReport(context.get());
  EXPECT_EQ(view->calls, (std::vector<std::string>{"UpdateShowSize(0,1," + std::to_string(Fixed(40).Raw()) + ")",
                                                   "UpdateShowSize(1,-1," + std::to_string(Fixed(270).Raw()) + ")"}));
  // Moving the whole line shows nothing.
  context = DragTo(*line, CTrackContext::handleWhole, Pt(5, 5), view.get());
  view->calls.clear();
  line->TrackReport(context.get());
  EXPECT_TRUE(view->calls.empty());
}

TEST_F(LineShapeTest, LengthAndAngleEditsMoveTheChosenEnd) {
  struct Case {
    const char* name;
    int end;
    Fixed length, angle;
    LongPoint start, finish;
    LONG flag;
  };
  // The chosen end moves and the other stays: length 5 at 270 degrees puts the end at (0, 5), or
  // the start at (10, -5) with the end kept at (10, 0). A new angle clears the constrained flag,
  // while a new length alone keeps it.
  const Case cases[] = {
      {"end, new angle", 1, Fixed(5), Fixed(270), Pt(0, 0), Pt(0, 5), 0},
      {"start, new angle", 0, Fixed(5), Fixed(270), Pt(10, -5), Pt(10, 0), 0},
      {"any other index moves the end", 7, Fixed(5), Fixed(270), Pt(0, 0), Pt(0, 5), 0},
      {"length only", 1, Fixed(5), Fixed(0), Pt(0, 0), Pt(5, 0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto line = MakeLine(Pt(0, 0), Pt(10, 0), 1);
    ResizeValues values;
    // The current values are read first, so a field that the case does not change goes back in as
    // it was.
    line->GetResizeValues(values, -1);
    EXPECT_EQ(values.values[0].length, Fixed(10));
    EXPECT_EQ(values.values[1].angle, Fixed(0));
    values.values[0].length = c.length;
    values.values[1].angle = c.angle;
    line->SetResizeValues(values, c.end);
    EXPECT_EQ(line->GetShapePoint(0), c.start);
    EXPECT_EQ(line->GetShapePoint(1), c.finish);
    EXPECT_EQ(line->GetConstrained(), c.flag);
    // The default datum follows the start point, also when the start is the end that moved.
    EXPECT_EQ(line->GetDatum(), c.start);
  }
  // The line is a temporary and gone after this statement, so the table must not live inside the
  // shape.
  const ResizeField* table = MakeLine(Pt(0, 0), Pt(1, 0))->GetResizeFieldTable();
  EXPECT_EQ(table[0].stringId, 602);
  EXPECT_EQ(table[1].stringId, 603);
  EXPECT_EQ(table[2].kind, ResizeField::kindAngle);
}

TEST_F(LineShapeTest, ItDrawsWithThePensMarksAndBecomesAPolyline) {
  PenModel pen;
  pen.endMarks = 0x21;
  pen.width = 2;
  auto line = MakeLine(Pt(10, 10), Pt(90, 40));
  line->SetPenModelRaw(pen);
  // Compares the recorded drawing calls with the ones a plain pen and line would make, the pen
  // being set before the line is drawn.
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { line->Draw(&dc); }), DrawnCalls([&](CDrawContext& dc) {
              dc.SetPen(pen);
              dc.Line(Pt(10, 10), Pt(90, 40), kPenMark, kPenMark, kBothEndsFree);
            }));
  CKVShape* polygon = nullptr;
  ASSERT_TRUE(line->ToPolygon(polygon));
  // The polyline is a new shape that the caller owns. The line stays as it was and is measured
  // further down.
  std::unique_ptr<CKVShape> owned(polygon);
  ASSERT_EQ(polygon->GetRuntimeClass(), RUNTIME_CLASS(CKVPolygonShape));
  EXPECT_FALSE(polygon->IsClosed());
  EXPECT_EQ(polygon->GetNumShapePoints(), 2);
  EXPECT_EQ(polygon->GetShapePoint(1), Pt(90, 40));
  EXPECT_EQ(polygon->GetPenModel().endMarks, 0x21);
  EXPECT_EQ(polygon->GetNumHandles(), 3);
  // The ends are 80 and 30 apart, which gives about 85.44.
  EXPECT_NEAR(line->GetLength(LongRatio{1, 1}), std::sqrt(80.0 * 80 + 30 * 30), 1e-3);
  EXPECT_FALSE(line->CanHaveArea());
}

TEST_F(LineShapeTest, ALinkTurnsAConstrainedLineAndTheFlagStays) {
  auto line = MakeLine(Pt(0, 0), Pt(10, 0), 1);
  auto other = MakeLine(Pt(20, 20), Pt(30, 30));
  // A drag would hold the end on the level line at y = 0. A link overrides that and takes the end
  // to (20, 20), without clearing the flag.
  line->SnapHandleTo(view.get(), 1, other.get(), 0);
  EXPECT_EQ(line->GetShapePoint(1), Pt(20, 20));
  EXPECT_EQ(line->GetConstrained(), 1);
  const CMapper mapper;
  // (10, 10) lies on the turned line and (10, 0) on the old one, so the hit test must use the new
  // ends.
  EXPECT_TRUE(line->HitOutline(POINT{10, 10}, &mapper));
  EXPECT_FALSE(line->HitOutline(POINT{10, 0}, &mapper));
}

}  // namespace
