// The stroker's curves: Bezier flattening and hit testing, arcs and ellipses as lines, bands
// and dashes.

#include <gtest/gtest.h>

#include "support/DrawingUnits.h"
#include "DrawContextTestSupport.h"

namespace {

struct CurvesTest : ::testing::Test {
  CurvesTest() : context(&target.dc(), &mapper, &doc, nullptr) { red = doc.AddPattern(pattern.bitmap); }
  std::vector<DcRecordEntry> Lines() const { return target.Calls("LineTo"); }
  RecordingCanvas target{120, 120};
  CMapper mapper;
  CDrawTestDocument doc;
  BitmapOwner pattern{MakePatternSection(8, 8, 0xFF0000, 0xFF0000)};
  int red = -1;
  CDrawContext context;
};

// ---- Beziers --------------------------------------------------------------------------------

TEST(BezierWeightTableTest, RowsHoldTheTruncatedBernsteinWeightsAndMirrorEachOther) {
  const std::array<WORD, 4> row0{63999, 1523, 12, 0}, row62{8386, 24767, 24380, 7999}, row125{0, 12, 1523, 63999};
  EXPECT_EQ(BezierWeightTable[0], row0);
  EXPECT_EQ(BezierWeightTable[62], row62);
  EXPECT_EQ(BezierWeightTable[125], row125);
  const std::array<WORD, 4> last{0, 0, 0, 65534};
  EXPECT_EQ(BezierWeightTable[126], last);
  for (int i = 0; i < 126; ++i)
    for (int k = 0; k < 4; ++k) ASSERT_EQ(BezierWeightTable[i][k], BezierWeightTable[125 - i][3 - k]) << i << " " << k;
}

TEST_F(CurvesTest, TheControlBoxSetsTheNumberOfChords) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  struct Case {
    int size;  // width and height of the box together
    std::size_t chords;
  } cases[] = {{159, 15}, {1280, 64}, {3000, 64}};
  for (const Case& c : cases) {
    target.record.Clear();
    const int w = c.size / 2, h = c.size - w;
    const POINT points[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    target.dc().MoveTo(points[0]);
    context.m_prim.DrawBezier(&context, points);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), c.chords) << c.size;
    EXPECT_EQ(CPoint(lines.back().points[1]), CPoint(w, 0)) << c.size;
  }
}

TEST_F(CurvesTest, AnArchOfTwoHundredPixelsIsThirtyTwoDeviceLines) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  context.Bezier(At(0, 0), At(0, 200), At(200, 200), At(200, 0), 0, 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(CPoint(lines.front().points[0]), CPoint(0, 0));
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(CPoint(lines[i].points[0]), CPoint(lines[i - 1].points[1]));
  EXPECT_EQ(CPoint(lines.back().points[1]), CPoint(200, 0));
  EXPECT_EQ(context.m_currentPoint, At(200, 0));
}

TEST_F(CurvesTest, StraightBeziersAreOneSegment) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  context.Bezier(At(10, 10), At(10, 10), At(50, 30), At(50, 30), 0, 0);
  context.Bezier(At(10, 60), At(50, 80), At(10, 60), At(50, 80), 0, 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(CPoint(lines[0].points[0]), CPoint(10, 10));
  EXPECT_EQ(CPoint(lines[0].points[1]), CPoint(50, 30));
  EXPECT_EQ(CPoint(lines[1].points[0]), CPoint(10, 60));
  EXPECT_EQ(CPoint(lines[1].points[1]), CPoint(50, 80));
}

TEST_F(CurvesTest, CurvesFarBeyondSixteenBitsStayInsideTheirControlBox) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  const POINT points[4] = {{100000, 100000}, {100000, 100300}, {100300, 100300}, {100300, 100000}};
  target.dc().MoveTo(points[0]);
  context.m_prim.DrawBezier(&context, points);
  const auto lines = Lines();
  ASSERT_GT(lines.size(), 16u);
  // The table's weights add up to a little less than one: points lean towards the origin by
  // a few pixels out here, where 32-bit sums would throw them 65536 pixels off.
  for (const DcRecordEntry& line : lines)
    for (const POINT& p : line.points) {
      EXPECT_TRUE(p.x >= 99990 && p.x <= 100300 && p.y >= 99990 && p.y <= 100300) << p.x << "," << p.y;
    }
  EXPECT_EQ(CPoint(lines.back().points[1]), CPoint(100300, 100000));
}

TEST(HitBezierTest, HitsTheCurveAndAnswersMirroredPointsAlike) {
  const POINT p[4] = {{10, 0}, {10, 100}, {110, 100}, {110, 0}};
  auto mirrored = [](POINT q) { return POINT{-q.x, q.y}; };
  const struct {
    POINT point;
    bool hit;
  } cases[] = {{{60, 75}, true}, {{60, 76}, true}, {{60, 69}, false}, {{11, 5}, true}, {{30, 20}, false}, {{110, 1}, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(CDrawPrim::HitBezier(p[0], p[1], p[2], p[3], c.point, 3), c.hit) << c.point.x << "," << c.point.y;
    EXPECT_EQ(CDrawPrim::HitBezier(mirrored(p[0]), mirrored(p[1]), mirrored(p[2]), mirrored(p[3]), mirrored(c.point), 3),
              c.hit)
        << "mirrored " << c.point.x << "," << c.point.y;
  }
  // A curve in a box of one pixel is never hit, not even on its points.
  EXPECT_FALSE(CDrawPrim::HitBezier({5, 5}, {6, 5}, {6, 6}, {5, 6}, {5, 5}, 3));
  // A straight one is its segment.
  EXPECT_TRUE(CDrawPrim::HitBezier({0, 0}, {0, 0}, {40, 0}, {40, 0}, {20, 1}, 3));
  EXPECT_FALSE(CDrawPrim::HitBezier({0, 0}, {0, 0}, {40, 0}, {40, 0}, {20, 9}, 3));
}

// ---- arcs and ellipses ----------------------------------------------------------------------

TEST_F(CurvesTest, ArcsBelowTwoPixelsAreStraightLinesAndEllipsesOnePixelLong) {
  context.SetPen(ColourPen(RGB(0, 0, 0), 1));
  const LongPoint start = At(21.75, 20), end = At(20, 18.25);
  context.Arc(At(20, 20), At(1.75, 1.75), start, end, 1, Fixed(), 0, 0, false);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(CPoint(lines[0].points[0]), mapper.ToDevicePoint(start));
  EXPECT_EQ(CPoint(lines[0].points[1]), mapper.ToDevicePoint(end));

  target.record.Clear();
  context.Ellipse(At(60, 60), At(1.5, 1), Fixed());
  const auto mark = Lines();
  ASSERT_EQ(mark.size(), 1u);
  EXPECT_EQ(CPoint(mark[0].points[0]), CPoint(60, 60));
  EXPECT_EQ(CPoint(mark[0].points[1]), CPoint(61, 60));
}

TEST_F(CurvesTest, AClockwiseArcLooksLikeTheCounterClockwiseArcBetweenTheSwappedEnds) {
  RecordingCanvas other{120, 120};
  CDrawContext reversed(&other.dc(), &mapper, &doc, nullptr);
  context.SetPen(PatternPen(red, 3));
  reversed.SetPen(PatternPen(red, 3));
  const LongPoint centre = At(60, 60), radii = At(40, 30), right = At(100, 60), top = At(60, 30);
  context.Arc(centre, radii, right, top, 2, Fixed(), 0, 0, false);
  reversed.Arc(centre, radii, top, right, 1, Fixed(), 0, 0, false);
  EXPECT_GT(target.canvas.Count(0xFF0000), 100);
  EXPECT_EQ(target.canvas.Snapshot(), other.canvas.Snapshot());
  // Three quarters of the ellipse, the quarter from the top to the right left out.
  EXPECT_EQ(target.canvas.At(20, 60), 0xFF0000u);
  EXPECT_EQ(target.canvas.At(60, 90), 0xFF0000u);
  EXPECT_EQ(target.canvas.At(88, 39), 0xFFFFFFu);
}

TEST_F(CurvesTest, ADashedCircleStartsItsPatternAfreshAtItsStart) {
  auto circleFills = [&](bool afterSegment) {
    RecordingCanvas canvas{120, 120};
    CDrawContext c(&canvas.dc(), &mapper, &doc, nullptr);
    c.SetPen(ColourPen(RGB(0, 0, 255), 3, 2));
    if (afterSegment) {
      // A dashed segment ending where the circle starts, halfway into a dash.
      c.MoveTo(At(94, 60));
      c.LineTo(At(100, 60), 0, 0, 0);
    }
    const std::size_t before = canvas.Calls("GdipFillRegion").size();
    c.Ellipse(At(60, 60), At(40, 40), Fixed());
    auto fills = canvas.Calls("GdipFillRegion");
    return std::vector<DcRecordEntry>(fills.begin() + static_cast<std::ptrdiff_t>(before), fills.end());
  };
  const auto alone = circleFills(false), after = circleFills(true);
  // 12 on and 2 off along a circumference of about 250 pixels.
  ASSERT_GT(alone.size(), 12u);
  ASSERT_EQ(alone.size(), after.size());
  for (std::size_t i = 0; i < alone.size(); ++i) EXPECT_EQ(alone[i].region, after[i].region) << i;
  // The first dash runs 12 pixels up from the start on the right.
  const QRect first = alone[0].region->boundingRect();
  EXPECT_GE(first.right(), 99);
  EXPECT_LE(first.top(), 50);
  EXPECT_GE(first.top(), 46);
}

TEST_F(CurvesTest, HiddenLineStylesKeepPatternPenArcsDashedButColourPenArcsSolid) {
  HiddenLineStyles hidden;
  context.SetPen(PatternPen(red, 3, 2));
  context.Arc(At(60, 60), At(40, 40), At(100, 60), At(20, 60), 1, Fixed(), 0, 0, false);
  // Pattern regions are painted as images, one a dash.
  EXPECT_GT(target.Calls("GdipDrawImage").size(), 5u);

  target.record.Clear();
  context.SetPen(ColourPen(RGB(0, 0, 255), 3, 2));
  context.Arc(At(60, 60), At(40, 40), At(100, 60), At(20, 60), 1, Fixed(), 0, 0, false);
  EXPECT_TRUE(target.Calls("GdipFillRegion").empty());
  EXPECT_EQ(target.Calls("StrokePath").size(), 1u);
  // Solid along the whole half circle.
  for (int x = 25; x <= 95; x += 5) {
    int y = 20;
    while (y < 60 && target.canvas.At(x, y) != 0x0000FF) ++y;
    EXPECT_LT(y, 60) << x;
  }
}

TEST_F(CurvesTest, ThickArcsAreFilledBandsJoinedToTheSegmentsAroundThem) {
  context.SetPen(PatternPen(red, 4));
  context.MoveTo(At(0, 100));
  context.LineTo(At(20, 60), 0, 0, 0);
  context.Arc(At(60, 60), At(40, 40), At(20, 60), At(100, 60), 2, Fixed(), 0, 0, false);
  // Segment, joint, band: pattern regions are painted as images.
  EXPECT_EQ(target.Calls("GdipDrawImage").size(), 3u);
  EXPECT_TRUE(context.m_bJointPending);
  EXPECT_EQ(target.canvas.At(60, 21), 0xFF0000u);
  EXPECT_EQ(target.canvas.At(60, 60), 0xFFFFFFu);
}

// Every dash style and border on small curves, with pens up to far wider than the curve: the
// walk of each is bounded, and a dashed band that passes the centre fills up to it, no further.
TEST(WidePenCurvesTest, EveryPenOnSmallCurvesDrawsInBoundedSteps) {
  CDrawTestDocument doc;
  // Width codes at zooms giving pens of 1 to 200 pixels.
  const struct {
    BYTE code;
    double zoom;
  } widths[] = {{1, 1}, {5, 1}, {31, 1}, {31, 2}, {25, 8}};
  RecordingCanvas canvas{120, 120};
  std::size_t most = 0;
  for (const auto& w : widths) {
    CFactorMapper mapper(w.zoom, LongPoint());
    CDrawContext context(&canvas.dc(), &mapper, &doc, nullptr);
    for (double r : {0, 4, 10, 50}) {  // pixels
      const double radius = r / w.zoom, centre = 60 / w.zoom;
      const LongPoint c = At(centre, centre), radii = At(radius, radius);
      for (int border : {PenModel::borderInside, PenModel::borderCentred, PenModel::borderOutside}) {
        for (int dash = 0; dash < kDashStyleCount; ++dash) {
          for (bool ellipse : {false, true}) {
            canvas.canvas.Fill(0xFFFFFF);
            canvas.record.Clear();
            PenModel pen = ColourPen(RGB(0, 0, 255), w.code, dash);
            pen.flags = static_cast<BYTE>((pen.flags & ~PenModel::borderMask) | (border << 4));
            context.SetPen(pen);
            if (ellipse)
              context.Ellipse(c, radii, Fixed());
            else
              context.Arc(c, radii, At(centre + radius, centre), At(centre - radius, centre), 1, Fixed(), 0, 0, true);
            most = std::max(most, canvas.record.size());
            if (border == PenModel::borderInside && dash != 0 && r >= 10 && w.code * w.zoom > 2 * r)
              EXPECT_EQ(canvas.canvas.At(60, static_cast<int>(60 - r - 3)), 0xFFFFFFu)
                  << int{w.code} << " " << w.zoom << " " << r << " " << dash << " " << ellipse;
          }
        }
      }
    }
  }
  // The calls of the longest: a dash of a pixel at most along a few hundred pixels of edge.
  EXPECT_LT(most, 1000u);
}

}  // namespace
