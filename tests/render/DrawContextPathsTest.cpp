// The drawing context's outlines: which pieces the device draws with its own pen and which are
// stroked as filled regions, where end marks go, and device paths.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/DrawingUnits.h"
#include "DrawContextTestSupport.h"
#include "render/ParallelAttr.h"
#include "shapes/Edge.h"

namespace {

constexpr DWORD kOpaqueRed = 0xFFFF0000;

// The position of the last entry of an operation in the record; -1 when there is none.
int LastIndexOf(const DcRecord& record, const std::string& op) {
  for (int i = static_cast<int>(record.size()) - 1; i >= 0; --i)
    if (record[static_cast<std::size_t>(i)].op == op) return i;
  return -1;
}

std::vector<CPoint> PointsOf(const DcRecordEntry& e) { return std::vector<CPoint>(e.points.begin(), e.points.end()); }

struct PathsTest : ::testing::Test {
  PathsTest() : context(&target.dc(), &mapper, &doc, nullptr) {
    pattern = doc.AddPattern(section.bitmap);
    gradient = doc.AddGradient(RedToBlue());
  }
  std::size_t Count(const std::string& op) const { return target.Calls(op).size(); }
  RecordingCanvas target{80, 80};
  CMapper mapper;
  CDrawTestDocument doc;
  BitmapOwner section{MakePatternSection(8, 8, 0x00FF00, 0x00FF00)};
  int pattern = -1;
  int gradient = -1;
  CDrawContext context;
};

const LongPoint kCorner[3] = {At(10, 10), At(40, 10), At(40, 40)};

TEST_F(PathsTest, ThickPolylinesAreFilledSegmentsAndJointsThinFeedbackIsDeviceLines) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 2));
  context.Polygon(kCorner, 3, false, 0, 0);
  const auto fills = target.Calls("GdipFillRegion");
  ASSERT_EQ(fills.size(), 3u);  // two segments and the joint between them
  for (const DcRecordEntry& f : fills) EXPECT_EQ(f.colors, std::vector<DWORD>{kOpaqueRed});
  EXPECT_EQ(Count("LineTo"), 0u);

  target.record.Clear();
  context.SetFeedbackMode(false);
  context.Polygon(kCorner, 3, false, 0, 0);
  EXPECT_EQ(Count("GdipFillRegion"), 0u);
  const auto lines = target.Calls("LineTo");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(CPoint(lines[1].points[1]), CPoint(40, 40));
}

TEST_F(PathsTest, AClosedPolygonJoinsItsLastVertexToTheFirst) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 2));
  context.Polygon(kCorner, 3, true, 0, 0);
  EXPECT_EQ(Count("GdipFillRegion"), 6u);  // three segments, three joints
  EXPECT_FALSE(context.m_bJointPending);
}

TEST_F(PathsTest, TranslucentThinLinesGoThroughGdiplusOpaqueOnesIntoAnOpenPath) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 1, 0, 100));
  context.MoveTo(At(5, 5));
  context.LineTo(At(50, 5), 0, 0, 0);
  auto drawn = target.Calls("GdipDrawLine");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].colors, std::vector<DWORD>{0x64FF0000});
  EXPECT_EQ(Count("LineTo"), 0u);

  // In a path the translucent pen still draws for itself: the path is stroked with the
  // opaque device pen.
  ASSERT_TRUE(context.BeginPath());
  context.LineTo(At(50, 30), 0, 0, 0);
  EXPECT_EQ(Count("GdipDrawLine"), 2u);
  context.EndPathToRegion(nullptr);

  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  ASSERT_TRUE(context.BeginPath());
  context.MoveTo(At(5, 40));
  context.LineTo(At(50, 40), 0, 0, 0);
  EXPECT_EQ(Count("LineTo"), 1u);
  EXPECT_EQ(Count("GdipDrawLine"), 2u);
  EXPECT_EQ(target.canvas.At(20, 40), 0xFFFFFFu);  // recorded, not drawn
  context.EndPathToRegion(nullptr);
  EXPECT_FALSE(context.m_bPathOpen);
}

TEST_F(PathsTest, RoundEndsMakeAStadiumAndLeaveNoJointPending) {
  PenModel pen = ColourPen(RGB(255, 0, 0), 6);
  pen.SetRoundEnds();
  context.SetPen(pen);
  context.MoveTo(At(10, 20));
  context.LineTo(At(40, 20), 0, 0, 0);
  const auto fills = target.Calls("GdipFillRegion");
  ASSERT_EQ(fills.size(), 1u);
  const QRegion& stadium = fills[0].region;
  EXPECT_TRUE(stadium.contains(QPoint(8, 20)));
  EXPECT_TRUE(stadium.contains(QPoint(42, 20)));
  EXPECT_TRUE(stadium.contains(QPoint(25, 17)));
  EXPECT_FALSE(stadium.contains(QPoint(7, 17)));
  EXPECT_FALSE(stadium.contains(QPoint(43, 23)));
  EXPECT_FALSE(context.m_bJointPending);
  EXPECT_FALSE(context.m_bFeedback);
}

TEST_F(PathsTest, TwoPointsAreOneSegmentWithBothMarks) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  const LongPoint line[2] = {At(10, 20), At(50, 20)};
  context.Polygon(line, 2, false, 2, 2);
  const auto lines = target.Calls("LineTo");
  ASSERT_EQ(lines.size(), 1u);  // shortened by the arrowheads' length, 5 points
  EXPECT_EQ(CPoint(lines[0].points[0]), CPoint(15, 20));
  EXPECT_EQ(CPoint(lines[0].points[1]), CPoint(45, 20));
  EXPECT_EQ(Count("FillRgn"), 2u);
  EXPECT_EQ(target.canvas.At(11, 20), 0xFF0000u);
  EXPECT_EQ(target.canvas.At(49, 20), 0xFF0000u);

  // One point makes no segment.
  target.record.Clear();
  context.Polygon(line, 1, false, 2, 2);
  context.Polygon(line, 1, true, 0, 0);
  EXPECT_TRUE(target.record.empty());
}

TEST_F(PathsTest, AnOpenPolylineDrawsItsStartMarkLastAndEndsAtItsLastPoint) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  context.Polygon(kCorner, 3, false, kPenMark, 2);  // the pen's own start mark: none
  EXPECT_EQ(Count("FillRgn"), 1u);

  target.record.Clear();
  context.Polygon(kCorner, 3, false, 2, 2);
  const auto lines = target.Calls("LineTo");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(CPoint(lines[0].points[0]), CPoint(15, 10));
  EXPECT_EQ(CPoint(lines[1].points[1]), CPoint(40, 35));
  const auto marks = target.Calls("FillRgn");
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_LT(LastIndexOf(target.record, "LineTo"), LastIndexOf(target.record, "FillRgn"));
  EXPECT_TRUE(marks[1].region->contains(QPoint(12, 10)));  // the last one is at the start
  EXPECT_EQ(target.dc().GetCurrentPosition(), CPoint(40, 40));
}

TEST_F(PathsTest, AGradientPenIsLaidOutOverARectangleOnceButOverEachPieceOfAPolyline) {
  context.SetPen(PatternPen(gradient, 3));
  context.Rectangle(At(10, 10), At(60, 40), Fixed());
  const auto sides = target.Calls("GdipFillRectangle");
  ASSERT_EQ(sides.size(), 4u);
  for (const DcRecordEntry& side : sides) EXPECT_EQ(PointsOf(side), PointsOf(sides[0]));
  EXPECT_EQ(context.m_pStrokeBounds, nullptr);

  target.record.Clear();
  context.Polygon(kCorner, 3, false, 0, 0);
  const auto pieces = target.Calls("GdipFillRectangle");
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_NE(PointsOf(pieces[0]), PointsOf(pieces[1]));
  EXPECT_NE(PointsOf(pieces[1]), PointsOf(pieces[2]));
}

TEST_F(PathsTest, RoundedRectanglesAreOnePathOrPiecesThatMeetAtTheirCorners) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  context.RoundRect(At(10, 10), At(50, 40), At(8, 8), Fixed());
  EXPECT_EQ(Count("BeginPath"), 1u);
  EXPECT_EQ(Count("StrokePath"), 1u);
  EXPECT_EQ(Count("GdipFillRegion"), 0u);
  EXPECT_EQ(context.m_pStrokeBounds, nullptr);
  auto red = [&](int x, int y) { return target.canvas.At(x, y) == 0xFF0000; };
  EXPECT_TRUE(red(30, 10));
  EXPECT_TRUE(red(50, 25));
  EXPECT_TRUE(red(30, 40));
  EXPECT_TRUE(red(10, 25));
  EXPECT_FALSE(red(10, 10));
  EXPECT_FALSE(red(50, 40));
  // The corner arcs cross the diagonal 8 / sqrt 2 = 5.7 units from their centres, truncated.
  EXPECT_TRUE(red(13, 13));
  EXPECT_FALSE(red(12, 12));

  target.canvas.Fill(0xFFFFFF);
  target.record.Clear();
  context.SetPen(PatternPen(pattern, 3));
  context.RoundRect(At(10, 10), At(50, 40), At(8, 8), Fixed());
  EXPECT_EQ(Count("BeginPath"), 0u);
  auto green = [&](int x, int y) { return target.canvas.At(x, y) == 0x00FF00; };
  EXPECT_TRUE(green(30, 10));
  EXPECT_TRUE(green(13, 13));
  EXPECT_FALSE(green(9, 9));
  EXPECT_FALSE(green(30, 25));
  EXPECT_FALSE(context.m_bJointPending);
}

TEST_F(PathsTest, ArcMarksOnlyWithMarkFlagsAndNoMarksWhenGrayed) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  const LongPoint centre = At(40, 40), radii = At(20, 20), start = At(60, 40), end = At(40, 20);
  context.DrawArc(centre, radii, start, end, 1, Fixed(), 2, 2, false, 0x40);
  EXPECT_EQ(Count("FillRgn"), 2u);
  EXPECT_EQ(Count("LineTo"), 0u);
  EXPECT_EQ(Count("StrokePath"), 0u);
  EXPECT_EQ(context.m_currentPoint, end);
  // Turned round, the mark at the start points away from the arc: down, not up.
  EXPECT_TRUE(target.Calls("FillRgn")[0].region->contains(QPoint(60, 43)));

  target.record.Clear();
  context.Arc(centre, radii, start, end, 1, Fixed(), 2, 2, false);
  EXPECT_EQ(Count("FillRgn"), 2u);
  EXPECT_EQ(Count("StrokePath"), 1u);
  EXPECT_TRUE(target.Calls("FillRgn")[0].region->contains(QPoint(60, 37)));

  target.record.Clear();
  context.m_bGrayed = true;
  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  context.DrawArc(centre, radii, start, end, 1, Fixed(), 2, 2, false, 0);
  EXPECT_EQ(Count("FillRgn"), 0u);
  EXPECT_EQ(Count("StrokePath"), 1u);
  EXPECT_EQ(context.m_currentPoint, end);
}

TEST_F(PathsTest, EdgeFiguresAreOneDevicePathOrJoinedRegionsClosedAtTheirStart) {
  CEdge a(At(10, 10), At(50, 10)), b(At(50, 10), At(30, 40)), c(At(30, 40), At(10, 10));
  CEdgeList edges;
  edges.AddTail(&a);
  edges.AddTail(&b);
  edges.AddTail(&c);
  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  context.DrawEdges(edges, true);
  const std::vector<std::string> path = {"BeginPath", "CloseFigure", "EndPath", "StrokePath"};
  std::vector<std::string> ops;
  for (const std::string& op : target.record.Operations())
    if (std::find(path.begin(), path.end(), op) != path.end()) ops.push_back(op);
  EXPECT_EQ(ops, path);
  EXPECT_EQ(Count("LineTo"), 3u);
  EXPECT_EQ(target.canvas.At(30, 10), 0xFF0000u);

  target.record.Clear();
  context.SetPen(PatternPen(pattern, 3));
  context.DrawEdges(edges, true);
  EXPECT_EQ(Count("BeginPath"), 0u);
  EXPECT_EQ(Count("GdipDrawImage"), 6u);  // three sides, three joints
}

TEST_F(PathsTest, DoubleLinesAreTwoLinesJoinedByTheirCaps) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  ParallelAttr attr(FillModel::kindNone);
  attr.width = Fixed(10);
  context.DrawParallelLine(At(10, 20), At(50, 20), attr);
  const auto lines = target.Calls("LineTo");
  // The caps reach half a pen width beyond the lines (14.5 and 25.5, rounded towards 20).
  const std::vector<std::pair<CPoint, CPoint>> expected = {
      {{10, 25}, {50, 25}}, {{50, 25}, {50, 14}}, {{50, 15}, {10, 15}}, {{10, 14}, {10, 25}}};
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(CPoint(lines[i].points[0]), expected[i].first) << i;
    EXPECT_EQ(CPoint(lines[i].points[1]), expected[i].second) << i;
  }

  target.record.Clear();
  attr.endCaps = ParallelAttr::capStart;
  context.DrawParallelLine(At(10, 20), At(50, 20), attr);
  EXPECT_EQ(Count("LineTo"), 3u);
}

TEST_F(PathsTest, PathsBecomeRegionsAndRectanglesAreVisibleThroughTheirLastPixel) {
  ASSERT_TRUE(context.BeginPath());
  context.SetFeedbackMode(true);
  const LongPoint triangle[3] = {At(10, 10), At(30, 10), At(10, 30)};
  context.Polygon(triangle, 3, true, 0, 0);
  CRgn region;
  ASSERT_TRUE(context.EndPathToRegion(&region));
  ASSERT_NE(region.m_hObject, nullptr);
  CRect box;
  region.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(10, 10, 30, 30));

  target.dc().IntersectClipRect(10, 10, 20, 20);
  EXPECT_TRUE(context.RectVisible(LongRect(Fixed(0), Fixed(0), Fixed(10), Fixed(10))));
  EXPECT_FALSE(context.RectVisible(LongRect(Fixed(0), Fixed(0), Fixed(9), Fixed(9))));
}

TEST_F(PathsTest, DeviceBeziersGoToTheDeviceAsTheyAre) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  context.PolyBezier(At(10, 10), At(10, 40), At(40, 40), At(40, 10));
  context.BezierTo(At(40, 0), At(60, 0), At(60, 10));
  ASSERT_EQ(Count("PolyBezier"), 1u);
  ASSERT_EQ(Count("PolyBezierTo"), 1u);
  EXPECT_EQ(target.Calls("PolyBezier")[0].points.size(), 4u);
  EXPECT_EQ(context.m_currentPoint, At(60, 10));
  EXPECT_EQ(target.dc().GetCurrentPosition(), CPoint(60, 10));
}

}  // namespace
