// End marks: the table and its lookup, the shortening of marked lines, and the marks drawn.

#include <gtest/gtest.h>

#include <cmath>

#include "support/DrawingUnits.h"
#include "DrawContextTestSupport.h"
#include "render/EndMarks.h"

namespace {

double Distance(const LongPoint& a, const LongPoint& b) { return std::hypot((a.x - b.x).ToDouble(), (a.y - b.y).ToDouble()); }

TEST(EndMarkTableTest, LookupFindsTheRowOfTheWidthCode) {
  struct Case {
    int style, widthCode, row;
    SHORT kind, fill, length, halfWidth, setback;
  } cases[] = {
      {4, 9, 8, 1, 2, 40, 11, 7},    {4, 14, 0, 1, 2, 9, 3, 2},     {4, 10, 0, 1, 2, 9, 3, 2},
      {4, 129, 0, 1, 2, 9, 3, 2},    {1, 16, 12, 1, 1, 34, 23, 0},  {5, 3, 2, 1, 1, 13, 4, 0},
      {11, 7, 6, 4, 0, 7, 7, 7},     {11, 8, 7, 4, 0, 5, 5, 5},     {9, 11, 9, 3, 1, 15, 15, 15},
      {13, 12, 10, 5, 0, 19, 19, 19}, {14, 4, 3, 6, 8, 18, 5, 0},   {15, 4, 3, 6, 4, 18, 5, 0},
  };
  for (const Case& c : cases) {
    const int index = LookupEndMark(c.style, c.widthCode);
    EXPECT_EQ(index, c.row * 16 + c.style) << c.style << "/" << c.widthCode;
    const EndMarkEntry& e = EndMarkTable[static_cast<std::size_t>(index)];
    EXPECT_EQ(e.kind, c.kind) << c.style << "/" << c.widthCode;
    EXPECT_EQ(e.fill, c.fill) << c.style << "/" << c.widthCode;
    EXPECT_EQ(e.length, c.length) << c.style << "/" << c.widthCode;
    EXPECT_EQ(e.halfWidth, c.halfWidth) << c.style << "/" << c.widthCode;
    EXPECT_EQ(e.setback, c.setback) << c.style << "/" << c.widthCode;
    EXPECT_EQ(e.tipOffset, 0);
  }
  for (int row = 0; row < kEndMarkRows; ++row) {
    const EndMarkEntry& none = EndMarkTable[static_cast<std::size_t>(row * 16)];
    EXPECT_EQ(none.widthCode | none.kind | none.fill | none.length | none.halfWidth | none.setback, 0) << row;
  }
}

TEST(EndMarkTrimTest, MarkedEndsStopWhereTheirMarkBegins) {
  CMapper mapper;
  struct Case {
    int style, widthCode;
    double shortened;
  } cases[] = {
      {4, 9, 33},   // a swept-back arrowhead: to its notch
      {2, 1, 5},    {15, 4, 6},  // an open arrowhead: a pen width and a half
      {7, 4, 0},    {10, 4, 0},  {11, 4, 0}, {13, 4, 0},  {0, 4, 0},
  };
  for (const Case& c : cases) {
    for (const LongPoint& end : {At(100, 0), At(60, 80), At(-30, -70)}) {
      LongPoint start, finish;
      CDrawPrim::TrimForEndMarks(&mapper, At(0, 0), end, 0, c.style, 0x3000, c.widthCode, start, finish);
      EXPECT_EQ(start, At(0, 0));
      EXPECT_NEAR(Distance(start, finish), Distance(At(0, 0), end) - c.shortened, 0.01) << c.style << "/" << c.widthCode;
      CDrawPrim::TrimForEndMarks(&mapper, end, At(0, 0), c.style, 0, 0x1000, c.widthCode, start, finish);
      EXPECT_EQ(finish, At(0, 0));
      EXPECT_NEAR(Distance(start, finish), Distance(At(0, 0), end) - c.shortened, 0.01) << c.style << "/" << c.widthCode;
    }
  }
  // Flags choose the ends; a horizontal line keeps its y exactly.
  LongPoint start, finish;
  CDrawPrim::TrimForEndMarks(&mapper, At(0, 10), At(50, 10), 2, 2, 0x2000, 1, start, finish);
  EXPECT_EQ(start, At(0, 10));
  EXPECT_NEAR(finish.x.ToDouble(), 45, 0.001);
  EXPECT_EQ(finish.y, Fixed(10));
}

struct EndMarksTest : ::testing::Test {
  EndMarksTest() : context(&target.dc(), &mapper, &doc, nullptr) { pattern = doc.AddPattern(section.bitmap); }
  RecordingCanvas target{60, 60};
  CMapper mapper;
  CDrawTestDocument doc;
  BitmapOwner section{MakePatternSection(8, 8, 0x00FF00, 0x00FF00)};
  int pattern = -1;
  CDrawContext context;
};

TEST_F(EndMarksTest, AnArrowheadSitsOnItsEndAndTurnsRoundWithItsFlag) {
  context.m_bAlphaAlways = true;  // GDI+ output records the polygon's corners
  const PenModel pen = ColourPen(RGB(255, 0, 0), 1);
  context.SetPen(pen);
  context.m_prim.DrawEndMarks(&context, At(0, 0), At(20, 0), 2, 0x2000, pen, false);
  context.m_prim.DrawEndMarks(&context, At(0, 0), At(20, 0), 2, 0x2000 | 0x40, pen, false);
  const auto heads = target.Calls("GdipFillPolygon");
  ASSERT_EQ(heads.size(), 2u);
  const std::vector<CPoint> ahead = {{20, 0}, {15, 3}, {15, 0}, {15, -3}};
  const std::vector<CPoint> turned = {{20, 0}, {25, -3}, {25, 0}, {25, 3}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(CPoint(heads[0].points[i]), ahead[i]) << i;
    EXPECT_EQ(CPoint(heads[1].points[i]), turned[i]) << i;
  }
}

TEST_F(EndMarksTest, MarksAreOpaqueInThePenColourOrBlackForPatterns) {
  // A translucent colour pen: the arrowhead is opaque, in GDI and GDI+ alike.
  const PenModel translucent = ColourPen(RGB(0, 0, 255), 1, 0, 100);
  context.SetPen(translucent);
  context.m_prim.DrawEndMarks(&context, At(5, 30), At(40, 30), 2, 0x2000, translucent, false);
  const auto fills = target.Calls("FillRgn");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].colors, std::vector<COLORREF>{RGB(0, 0, 255)});
  ASSERT_EQ(target.Calls("FrameRgn").size(), 1u);
  EXPECT_EQ(target.Calls("FrameRgn")[0].colors, std::vector<COLORREF>{RGB(0, 0, 255)});
  EXPECT_EQ(target.canvas.At(38, 30), 0x0000FFu);

  context.m_bAlphaAlways = true;
  context.SetPen(translucent);
  context.m_prim.DrawEndMarks(&context, At(5, 30), At(40, 30), 2, 0x2000, translucent, false);
  const auto polygons = target.Calls("GdipFillPolygon");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].colors, std::vector<DWORD>{0xFF0000FF});

  target.record.Clear();
  context.m_bAlphaAlways = false;
  const PenModel patterned = PatternPen(pattern, 1);
  context.SetPen(patterned);
  context.m_prim.DrawEndMarks(&context, At(5, 10), At(40, 10), 2, 0x2000, patterned, false);
  ASSERT_EQ(target.Calls("FillRgn").size(), 1u);
  EXPECT_EQ(target.Calls("FillRgn")[0].colors, std::vector<COLORREF>{RGB(0, 0, 0)});
}

TEST_F(EndMarksTest, DotsTicksAndCrossesAreCentredOnTheirEnd) {
  const PenModel pen = ColourPen(RGB(0, 0, 0), 1);
  context.SetPen(pen);
  context.m_prim.DrawEndMarks(&context, At(30, 30), At(10, 30), 8, 0x1000, pen, false);  // a small solid dot, 2 points
  const auto dots = target.Calls("Ellipse");
  ASSERT_EQ(dots.size(), 1u);
  EXPECT_EQ(CPoint(dots[0].points[0]), CPoint(28, 28));
  EXPECT_EQ(CPoint(dots[0].points[1]), CPoint(33, 33));

  target.record.Clear();
  context.m_prim.DrawEndMarks(&context, At(10, 30), At(30, 30), 13, 0x2000, pen, false);  // a cross, 9 points
  const auto strokes = target.Calls("LineTo");
  ASSERT_EQ(strokes.size(), 2u);
  // Perpendicular to the diagonal beyond the line's direction: along the other diagonal, then across it.
  EXPECT_EQ(CPoint(strokes[0].points[0]), CPoint(24, 36));
  EXPECT_EQ(CPoint(strokes[0].points[1]), CPoint(36, 24));
  EXPECT_EQ(CPoint(strokes[1].points[0]), CPoint(24, 24));
  EXPECT_EQ(CPoint(strokes[1].points[1]), CPoint(36, 36));
}

TEST_F(EndMarksTest, APushedOutArrowheadPutsItsNotchOnTheEnd) {
  context.m_bAlphaAlways = true;
  const PenModel pen = ColourPen(RGB(255, 0, 0), 1);
  context.SetPen(pen);
  // Style 4 at width code 1: 9 long with its notch 2 in front of the base.
  context.m_prim.DrawEndMarks(&context, At(0, 20), At(30, 20), 4, 0x2000, pen, true);
  const auto heads = target.Calls("GdipFillPolygon");
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(CPoint(heads[0].points[0]), CPoint(37, 20));  // the tip
  EXPECT_EQ(CPoint(heads[0].points[2]), CPoint(30, 20));  // the notch
}

TEST_F(EndMarksTest, NothingIsMarkedWithoutAPen) {
  PenModel none = ColourPen(RGB(0, 0, 0), 1);
  none.kind = 0;
  context.SetPen(none);
  context.m_prim.DrawEndMarks(&context, At(0, 0), At(20, 0), 2, 0x2000, ColourPen(RGB(0, 0, 0), 1), false);
  EXPECT_TRUE(target.Calls("FillRgn").empty());
}

}  // namespace
