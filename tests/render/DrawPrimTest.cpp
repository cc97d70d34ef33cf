// The stroker: the dash table, one-pixel dashes and their phase, thick and dashed thick
// segments, and the border adjustment of segment ends.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "DrawContextTestSupport.h"
#include "render/GDI.h"

namespace {

using Runs = std::vector<std::pair<int, int>>;

// The runs of non-white pixels on a row, first and last pixel of each.
Runs LitRuns(const DibCanvas& canvas, int y) {
  Runs runs;
  for (int x = 0; x < canvas.Width(); ++x) {
    if (canvas.At(x, y) == 0xFFFFFFu) continue;
    if (!runs.empty() && runs.back().second == x - 1)
      runs.back().second = x;
    else
      runs.emplace_back(x, x);
  }
  return runs;
}

// The horizontal extent of each filled region, first and last pixel.
Runs FilledSpans(const std::vector<DcRecordEntry>& fills) {
  Runs spans;
  for (const DcRecordEntry& e : fills) spans.emplace_back(e.region.boundingRect().left(), e.region.boundingRect().right());
  return spans;
}

struct Segment {
  POINT from;
  POINT to;
  int style;
};

struct DrawPrimTest : ::testing::Test {
  DrawPrimTest() : context(&target.dc(), &mapper, &doc, nullptr) {}
  void Draw(const std::vector<Segment>& segments, bool force = false) {
    for (const Segment& s : segments) {
      context.SetPen(ColourPen(RGB(255, 0, 0), 1, s.style));
      CGDIObject<CPen> pen(&target.dc(), &context.m_penObject);
      target.dc().MoveTo(s.from);
      context.m_prim.LineTo(&context, s.from, s.to, force);
    }
  }
  RecordingCanvas target{64, 64};
  CMapper mapper;
  CDrawTestDocument doc;
  CDrawContext context;
};

TEST(DashTableTest, BuiltInStylesAreCountThenLengthsThenEnds) {
  CDrawPrim prim;
  prim.Init(BuiltInDashTable());
  BYTE entry[kDashEntryBytes];
  prim.GetDashEntry(0, entry);
  EXPECT_EQ(std::vector<BYTE>(entry, entry + 16),
            (std::vector<BYTE>{0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
  prim.GetDashEntry(11, entry);
  EXPECT_EQ(std::vector<BYTE>(entry, entry + 16),
            (std::vector<BYTE>{6, 24, 3, 2, 2, 2, 3, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
  prim.GetDashEntry(15, entry);
  EXPECT_EQ(std::vector<BYTE>(entry, entry + 10), (std::vector<BYTE>{8, 48, 4, 2, 3, 2, 3, 2, 4, 255}));
}

TEST_F(DrawPrimTest, ThinDashesCarryTheirPhaseOnlyAcrossTouchingSegmentsOfOneStyle) {
  struct Case {
    const char* name;
    std::vector<Segment> segments;
    Runs lit;
  } cases[] = {
      {"touching", {{{0, 0}, {30, 0}, 2}, {{30, 0}, {50, 0}, 2}}, {{0, 11}, {14, 25}, {28, 38}, {41, 50}}},
      {"apart", {{{0, 0}, {30, 0}, 2}, {{32, 0}, {50, 0}, 2}}, {{0, 11}, {14, 25}, {28, 30}, {32, 43}, {46, 50}}},
      {"new style", {{{0, 0}, {30, 0}, 2}, {{30, 0}, {50, 0}, 1}}, {{0, 11}, {14, 25}, {28, 35}, {38, 43}, {46, 50}}},
  };
  for (const Case& c : cases) {
    target.canvas.Fill(0xFFFFFF);
    context.m_prim.Init(doc.GetDashTable());
    Draw(c.segments);
    EXPECT_EQ(LitRuns(target.canvas, 0), c.lit) << c.name;
    EXPECT_EQ(target.canvas.At(5, 0), 0xFF0000u) << c.name;
    EXPECT_EQ(LitRuns(target.canvas, 1), Runs()) << c.name;
  }
  // The dashes are masked blits of the pen's brush, never polygons.
  EXPECT_FALSE(target.Calls("BitBlt").empty());
  EXPECT_TRUE(target.Calls("GdipFillRegion").empty());
  for (const DcRecordEntry& blit : target.Calls("BitBlt")) EXPECT_EQ(blit.rop, 0x00E20746u);
}

TEST_F(DrawPrimTest, DiagonalDashesCrossMaskBatchesWithoutGapsOrExtraPixels) {
  for (const bool reversed : {false, true}) {
    target.canvas.Fill(0xFFFFFF);
    context.m_prim.Init(doc.GetDashTable());
    const POINT a{0, 0}, b{50, 50};
    Draw({{reversed ? b : a, reversed ? a : b, 2}});
    for (int i = 0; i <= 50; ++i) {
      const int step = reversed ? 50 - i : i;
      const bool dash = step % 14 < 12;
      EXPECT_EQ(target.canvas.At(i, i) == 0xFF0000u, dash) << reversed << " " << i;
    }
    EXPECT_EQ(target.canvas.Count(0xFF0000), 12 * 3 + 9) << reversed;
  }
}

TEST_F(DrawPrimTest, HiddenLineStylesDrawSolidUnlessTheDashesAreForced) {
  HiddenLineStyles hidden;
  Draw({{{0, 0}, {30, 0}, 2}});
  EXPECT_EQ(LitRuns(target.canvas, 0), (Runs{{0, 29}}));
  target.canvas.Fill(0xFFFFFF);
  context.m_prim.Init(doc.GetDashTable());
  Draw({{{0, 0}, {30, 0}, 2}}, true);
  EXPECT_EQ(LitRuns(target.canvas, 0), (Runs{{0, 11}, {14, 25}, {28, 30}}));
}

TEST_F(DrawPrimTest, AStyleOfOneLengthDrawsSolidThinAndThick) {
  BYTE* style1 = doc.dashes + 1 * kDashEntryBytes;
  style1[0] = 1;
  style1[1] = 6;
  style1[2] = 255;
  Draw({{{0, 0}, {37, 0}, 1}});
  EXPECT_EQ(LitRuns(target.canvas, 0), (Runs{{0, 37}}));

  context.SetPen(ColourPen(RGB(255, 0, 0), 3, 1));
  context.m_prim.LineTo(&context, POINT{0, 10}, POINT{37, 10}, false);
  EXPECT_EQ(FilledSpans(target.Calls("GdipFillRegion")), (Runs{{0, 36}}));
}

TEST_F(DrawPrimTest, ThickDashesAreFilledOneByOneWithTheSegmentAsLayoutBox) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 3, 1));
  context.m_prim.LineTo(&context, POINT{0, 10}, POINT{37, 10}, false);
  EXPECT_EQ(FilledSpans(target.Calls("GdipFillRegion")), (Runs{{0, 5}, {8, 13}, {16, 21}, {24, 29}, {32, 36}}));
  EXPECT_EQ(context.m_pStrokeBounds, nullptr);

  // A gradient pen is laid out once over the segment, not over each dash.
  const int gradient = doc.AddGradient(RedToBlue());
  context.SetPen(PatternPen(gradient, 3, 1));
  context.m_prim.LineTo(&context, POINT{0, 20}, POINT{37, 20}, false);
  const auto fills = target.Calls("GdipFillRectangle");
  ASSERT_EQ(fills.size(), 5u);
  for (const DcRecordEntry& fill : fills) {
    ASSERT_EQ(fill.points.size(), fills[0].points.size());
    for (std::size_t k = 0; k < fill.points.size(); ++k) EXPECT_EQ(CPoint(fill.points[k]), CPoint(fills[0].points[k]));
  }
  QRect box;
  for (const POINT& p : fills[0].points) box |= QRect(p.x, p.y, 1, 1);
  EXPECT_LE(box.left(), 0);
  EXPECT_GE(box.right(), 37);
  EXPECT_EQ(context.m_pStrokeBounds, nullptr);
}

TEST_F(DrawPrimTest, ThickSegmentsOfNoLengthStillCoverPixels) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 3));
  context.m_prim.LineTo(&context, POINT{10, 10}, POINT{10, 10}, false);
  const auto fills = target.Calls("GdipFillRegion");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_FALSE(fills[0].region.isEmpty());
}

TEST_F(DrawPrimTest, OnlyOnePixelColourPensDrawDeviceLines) {
  const int pattern = doc.AddPattern(BitmapOwner(MakePatternSection(4, 4, 0x0000FF, 0x0000FF)).bitmap);
  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  context.m_prim.LineTo(&context, POINT{0, 5}, POINT{20, 5}, false);
  EXPECT_EQ(target.Calls("LineTo").size(), 1u);
  EXPECT_TRUE(target.Calls("GdipFillRegion").empty());
  EXPECT_EQ(context.m_currentPoint, LongPoint(20, 5));

  target.record.Clear();
  context.SetPen(PatternPen(pattern, 1));
  context.m_prim.LineTo(&context, POINT{0, 20}, POINT{20, 20}, false);
  EXPECT_TRUE(target.Calls("LineTo").empty());
  EXPECT_EQ(target.Calls("GdipDrawImage").size(), 1u);
}

TEST_F(DrawPrimTest, RoundEndsMakeAStadiumAndLeaveNoJoint) {
  PenModel pen = ColourPen(RGB(255, 0, 0), 6);
  pen.SetRoundEnds();
  context.SetPen(pen);
  context.m_prim.LineTo(&context, POINT{0, 5}, POINT{10, 5}, false);
  context.m_prim.LineTo(&context, POINT{10, 20}, POINT{30, 20}, false);
  EXPECT_FALSE(context.m_bJointPending);
  const auto fills = target.Calls("GdipFillRegion");
  ASSERT_EQ(fills.size(), 2u);
  const QRegion& stadium = fills[1].region;
  EXPECT_TRUE(stadium.contains(QPoint(8, 20)));
  EXPECT_TRUE(stadium.contains(QPoint(32, 20)));
  EXPECT_TRUE(stadium.contains(QPoint(20, 17)));
  EXPECT_FALSE(stadium.contains(QPoint(7, 17)));
  EXPECT_FALSE(stadium.contains(QPoint(33, 23)));
}

TEST(AdjustEndsForBorderTest, FreeUnmarkedEndsMoveToTheBorderSide) {
  struct Case {
    const char* name;
    int border;
    int startMark;
    int endMark;
    int flags;
    LongPoint start;
    LongPoint end;
  } cases[] = {
      {"outside", PenModel::borderOutside, 0, 0, 0x3000, LongPoint(-2, 0), LongPoint(12, 0)},
      {"inside", PenModel::borderInside, 0, 0, 0x3000, LongPoint(2, 0), LongPoint(8, 0)},
      {"marked start", PenModel::borderOutside, 3, 0, 0x3000, LongPoint(0, 0), LongPoint(12, 0)},
      {"both marked", PenModel::borderOutside, 3, 5, 0x3000, LongPoint(0, 0), LongPoint(10, 0)},
      {"start free only", PenModel::borderOutside, 0, 0, 0x1000, LongPoint(-2, 0), LongPoint(10, 0)},
      {"centred", PenModel::borderCentred, 0, 0, 0x3000, LongPoint(0, 0), LongPoint(10, 0)},
      {"position 3", 3, 0, 0, 0x3000, LongPoint(-4, 0), LongPoint(14, 0)},
  };
  CMapper mapper;
  for (const Case& c : cases) {
    PenModel pen;
    pen.width = 4;
    pen.flags = static_cast<BYTE>((pen.flags & ~PenModel::borderMask) | (c.border << 4));
    LongPoint start, end;
    AdjustEndsForBorder(&mapper, pen, c.startMark, c.endMark, c.flags, LongPoint(0, 0), LongPoint(10, 0), start, end);
    EXPECT_EQ(start, c.start) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
  }
  // Along a diagonal the shift follows the direction.
  PenModel pen;
  pen.width = 4;
  pen.flags = static_cast<BYTE>((pen.flags & ~PenModel::borderMask) | (PenModel::borderOutside << 4));
  LongPoint start, end;
  AdjustEndsForBorder(&mapper, pen, 0, 0, 0x3000, LongPoint(0, 0), LongPoint(10, 10), start, end);
  EXPECT_NEAR(start.x.ToDouble(), -std::sqrt(2.0), 0.001);
  EXPECT_NEAR(end.y.ToDouble(), 10 + std::sqrt(2.0), 0.001);
}

}  // namespace
