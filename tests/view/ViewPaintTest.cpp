// What the drawing view paints: the paper in its shaded surroundings, the dotted grid and
// page breaks at each zoom, the rulers' ticks and labels, and the zero point the rulers move.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Input.h"
#include "shapes/KVRectangle.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"

namespace {

using ViewPaintTest = ViewTest;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

COLORREF Grey(int v) { return RGB(v, v, v); }

TEST_F(ViewPaintTest, SmallDrawingSitsCentredInItsShadedFrame) {
  NewDrawing()->m_nZoomExponent = -1;
  // At half size the paper is 279 by 402 pixels and fits the window, so there is nothing to scroll
  // and both bars are disabled.
  Open(800, 600);
  EXPECT_FALSE(view->horizontalScrollBar.IsWindowEnabled());
  EXPECT_FALSE(view->verticalScrollBar.IsWindowEnabled());
  CRect paper;
  view->GetDrawingClipRect(paper);
  EXPECT_EQ(paper, CRect(278, 68, 557, 470));
  EXPECT_EQ(Pixel(300, 100), kWhite);
  // The shade runs outward from the paper's left edge at 278, from 204 at the nearest pixel to 226
  // at the fourth. The fifth, 227, is already the plain surroundings.
  EXPECT_EQ(Pixel(277, 200), Grey(204));
  EXPECT_EQ(Pixel(276, 200), Grey(211));
  EXPECT_EQ(Pixel(275, 200), Grey(219));
  EXPECT_EQ(Pixel(274, 200), Grey(226));
  EXPECT_EQ(Pixel(273, 200), Grey(227));
}

// A drawing without rulers starts at client pixel 0 and has no ruler band.
TEST_F(ViewPaintTest, NoRulersNoBand) {
  // A page is 558 pixels wide at 1:1, so two pages need 1,116 and overflow the window. The paper
  // then starts 50 pixels in, and pixel (5, 5) shows the surroundings where a ruler would
  // otherwise be.
  NewDrawing(false)->m_nPagesAcross = 2;
  Open(800, 600);
  CRect paper;
  view->GetDrawingClipRect(paper);
  EXPECT_EQ(paper.left, 50);
  EXPECT_EQ(Pixel(5, 5), Grey(227));
}

struct GridCase {
  const char* name;
  int resolution;
  int exponent;
  int dot;   // spacing of the dots along a grid line
  int fine;  // spacing of the fine rows and their dots; 0 for none
};

class GridStripTest : public ViewTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridStripTest, DotsAlongGridLinesAndFineRows) {
  const GridCase& c = GetParam();
  CVellaraDoc* d = NewDrawing(false);
  d->m_nResolution = c.resolution;
  d->m_bEnglish = c.resolution != 28;
  d->m_nZoomExponent = c.exponent;
  // Page breaks are dotted in black too, so they are hidden to leave the grid as the source of the
  // black pixels counted below.
  d->m_bHidePageBreaks = true;
  Open(800, 600);
  CRect paper;
  view->GetDrawingClipRect(paper);
  // Pixels from one grid line to the next: the resolution at the current zoom, doubled for metric.
  // English gives 72 at 1:1 and 9 at 1/8; metric gives 28 x 2 = 56.
  const int g = d->ZoomInt(c.resolution) * (c.resolution == 28 ? 2 : 1);
  // The second grid row: black every `dot` pixels.
  const int row = paper.top + g;
  std::vector<int> along;
  // The floor of 60 matters at small zooms. At 1/8 two grid steps are just 18 pixels and would
  // hold only the dots at 6 and 12, a single gap to measure.
  for (int x = 1; x < std::max(g * 2, 60); ++x)
    if (Pixel(paper.left + x, row) == kBlack) along.push_back(x);
  ASSERT_GE(along.size(), 2u);
  for (size_t i = 1; i < along.size(); ++i) EXPECT_EQ(along[i] - along[i - 1], c.dot) << "grid row, x " << along[i];
  // Between two grid lines and two grid columns, only fine dots.
  std::vector<POINT> dots;
  // Runs from 1 to g - 1 both ways, which leaves out the grid lines themselves at 0 and g.
  // Scanning row by row makes the first hit the topmost and then leftmost fine dot, expected at
  // (fine, fine).
  for (int y = 1; y < g; ++y)
    for (int x = 1; x < g; ++x)
      if (Pixel(paper.left + x, paper.top + y) == kBlack) dots.push_back(POINT{x, y});
  if (!c.fine) {
    EXPECT_TRUE(dots.empty());
    return;
  }
  ASSERT_FALSE(dots.empty());
  EXPECT_EQ(dots.front().x, c.fine);
  EXPECT_EQ(dots.front().y, c.fine);
  for (const POINT& p : dots) EXPECT_TRUE(p.x % c.fine == 0 && p.y % c.fine == 0) << p.x << "," << p.y;
}

// The dots along English grid lines stay 6 pixels apart at each zoom, while the fine rows follow
// the grid at a quarter of its step: 72 / 4 = 18, 144 / 4 = 36, and 56 / 4 = 14 for metric. At 1/4
// and below the fine rows are dropped.
INSTANTIATE_TEST_SUITE_P(Zooms, GridStripTest,
                         ::testing::Values(GridCase{"English1", 72, 0, 6, 18}, GridCase{"English2", 72, 1, 6, 36},
                                           GridCase{"EnglishHalf", 72, -1, 6, 18}, GridCase{"EnglishQuarter", 72, -2, 6, 0},
                                           GridCase{"EnglishEighth", 72, -3, 6, 0}, GridCase{"Metric1", 28, 0, 7, 14},
                                           GridCase{"DecimalFeet", 86, 0, 43, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewPaintTest, EightGridColumnsAcrossAPage) {
  NewDrawing(false)->m_bHidePageBreaks = true;
  Open(800, 600);
  CRect paper;
  view->GetDrawingClipRect(paper);
  int columns = 0;
  // Six pixels down meets the dots of the grid columns but no grid row, and the fine rows start at
  // 18. Columns stand at 0, 72 and so on to 504, which makes 8 in a page 558 pixels wide; the
  // next, at 576, would be outside.
  for (int x = 0; x < paper.Width(); ++x) columns += Pixel(paper.left + x, paper.top + 6) == kBlack;
  EXPECT_EQ(columns, 8);
}

TEST_F(ViewPaintTest, PageBreaksDotTheEdgesAndTheSeams) {
  CVellaraDoc* d = NewDrawing(false);
  d->m_bHideGridLines = true;
  d->m_nPagesAcross = 2;
  d->m_nZoomExponent = -1;
  Open(800, 600);
  CRect paper;
  view->GetDrawingClipRect(paper);
  // At half size a page is 279 pixels wide, so these are the left edge, the seam and the right
  // edge. With the grid hidden, black at 10 and white at 11 shows a dotted line and not a solid
  // one.
  for (int x : {0, 279, 558}) {
    EXPECT_EQ(Pixel(paper.left + x, paper.top + 10), kBlack) << x;
    EXPECT_EQ(Pixel(paper.left + x, paper.top + 11), kWhite) << x;
  }
  EXPECT_EQ(Pixel(paper.left + 100, paper.top + 10), kWhite);
}

// What one ruler setting should give: the pixels between two labels, the units a label advances,
// and a height for each tick from one label up to the next, starting with the labelled tick of 16.
struct TickCase {
  const char* name;
  bool english;
  int exponent;
  int major;
  LONG labelStep;
  std::vector<int> heights;
};

TEST_F(ViewPaintTest, RulerTicksAtEachZoom) {
  const TickCase cases[] = {
      {"English 1:1", true, 0, 72, 1, {16, 2, 4, 2, 8, 2, 4, 2}},
      {"English 1/4", true, -2, 72, 4, {16, 2, 8, 2, 8, 2, 8, 2}},
      {"English 1/8", true, -3, 90, 10, {16, 2, 2, 2, 2, 8, 2, 2, 2, 2}},
      {"English 2:1", true, 1, 144, 1, {16, 2, 4, 2, 8, 2, 4, 2}},
      {"metric 1:1", false, 0, 56, 2, {16, 4, 8, 4}},
      {"metric 1/8", false, -3, 70, 20, {16, 4, 8, 4}},
  };
  CVellaraDoc* d = NewDrawing();
  d->m_bStandardRulers = true;
  Open(800, 600);
  for (const TickCase& c : cases) {
    d->m_bEnglish = c.english;
    d->m_nResolution = c.english ? 72 : 28;
    d->m_nZoomExponent = c.exponent;
    // The ticks are worked out from the document's fields at the time of the call, so the cases
    // need no repaint in between. The major distance is the label step at the zoom: at 1/8 an
    // English unit is 9 pixels, and 10 of them make 90.
    const RulerTicks t = view->CalcRulerTicks();
    EXPECT_EQ(t.major, c.major) << c.name;
    EXPECT_EQ(t.labelStep, c.labelStep) << c.name;
    EXPECT_EQ(t.divisions, static_cast<int>(c.heights.size())) << c.name;
    for (size_t i = 0; i < c.heights.size(); ++i) EXPECT_EQ(t.tickHeights[i], c.heights[i]) << c.name << " tick " << i;
  }
  // Resolution 86 keeps its distance at 1/8 too: eight units over 86 pixels.
  d->m_bEnglish = true;
  d->m_nResolution = 86;
  d->m_nZoomExponent = -3;
  const RulerTicks t = view->CalcRulerTicks();
  EXPECT_EQ(t.major, 86);
  EXPECT_EQ(t.labelStep, 8);
}

// The labels of the top ruler, left to right, with the client x of each label's first text.
std::vector<std::pair<std::string, int>> TopRulerLabels(const DcRecord& record) {
  std::vector<std::pair<std::string, int>> labels;
  for (const DcRecordEntry& e : record) {
    // The top ruler writes its labels at y = 0. Anything left of x = 18 belongs to the corner and
    // the left ruler. The joining below relies on the record listing labels from left to right.
    if (e.op != "TextOut" || e.points.empty() || e.points[0].y != 0 || e.points[0].x < 18) continue;
    // A label's later characters continue at pos + 20; they join the label before.
    if (!labels.empty() && e.points[0].x - labels.back().second <= 14) labels.back().first += e.text;
    else labels.emplace_back(e.text, e.points[0].x);
  }
  return labels;
}

TEST_F(ViewPaintTest, TopRulerCountsOutwardFromTheZeroPoint) {
  CVellaraDoc* d = NewDrawing();
  d->m_bStandardRulers = true;
  d->m_origin = LongPoint(Fixed(144), Fixed(0));
  Open(800, 600);
  const auto labels = TopRulerLabels(RecordPaint());
  std::string read;
  for (const auto& l : labels) read += l.first + " ";
  // The zero label is at x = 285 and labels are 72 pixels apart. To the left, 3 falls at 69 and 4
  // would fall off the window; to the right, 7 falls at 789 and 8 would be past 800. Numbers grow
  // both ways, with no minus sign.
  EXPECT_EQ(read, "3 2 1 0 1 2 3 4 5 6 7 ");
  ASSERT_GE(labels.size(), 4u);
  EXPECT_EQ(labels[3].second, 285);
}

TEST_F(ViewPaintTest, ControlClickOnTheTopRulerZeroesOnlyX) {
  CVellaraDoc* d = NewDrawing();
  d->m_origin = LongPoint(Fixed(100), Fixed(60));
  Open(800, 600);
  Gesture().KeyDown(VK_CONTROL).Click(POINT{300, 8}).KeyUp(VK_CONTROL);
  Paint();
  // The click's own position is ignored when Control is down: x becomes 0 instead of the point
  // under 300, and y keeps its 60. The zero point is part of the drawing, so moving it marks the
  // document as modified.
  EXPECT_EQ(d->m_origin, LongPoint(Fixed(0), Fixed(60)));
  EXPECT_TRUE(d->IsModified());
}

TEST_F(ViewPaintTest, ClickOnTheLeftRulerTakesTheClickedY) {
  CVellaraDoc* d = NewDrawing();
  Open(800, 600);
  CRect paper;
  view->GetDrawingClipRect(paper);
  // At 1:1 a pixel is a unit, so 72 pixels below the paper's top gives y = 72. The left ruler sets
  // y alone, and x stays at 0.
  Gesture().Click(POINT{8, paper.top + 72});
  Paint();
  EXPECT_EQ(d->m_origin, LongPoint(Fixed(0), Fixed(72)));
}

TEST_F(ViewPaintTest, DraggingFromTheCornerMovesTheZeroPoint) {
  CVellaraDoc* d = NewDrawing();
  Open(800, 600);
  CRect paper;
  view->GetDrawingClipRect(paper);
  // The release point decides the result; the move to (100, 100) on the way leaves no trace in the
  // zero point.
  Gesture().Down(POINT{5, 5}).Move(POINT{100, 100}).Up(POINT{paper.left + 36, paper.top + 72});
  Paint();
  EXPECT_EQ(d->m_origin, LongPoint(Fixed(36), Fixed(72)));
  // Back in the corner, the zero point returns to the drawing's corner.
  Gesture().Wait(1000).Down(POINT{5, 5}).Move(POINT{100, 100}).Up(POINT{6, 6});
  Paint();
  EXPECT_EQ(d->m_origin, LongPoint());
}

TEST_F(ViewPaintTest, LayersThenTheSelectionsHandles) {
  CVellaraDoc* d = NewDrawing();
  const auto pt = [](int x, int y) { return LongPoint(Fixed(x), Fixed(y)); };
  auto* box = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {pt(72, 72), pt(144, 72), pt(144, 108), pt(72, 108)});
  box->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(200, 0, 0)));
  // Put straight into the layer's array before the view opens, so the first paint already includes
  // it.
  d->GetActiveLayer()->m_shapes.InsertAt(0, box);
  Open(800, 600);
  CRect paper;
  view->GetDrawingClipRect(paper);
  EXPECT_EQ(Pixel(paper.left + 100, paper.top + 90), RGB(200, 0, 0));
  EXPECT_EQ(Pixel(paper.left + 100, paper.top + 120), kWhite);

  view->SelectShape(box, false, true);
  std::vector<POINT> handles;
  // Handles are inverted onto the picture with PATINVERT, which tells them apart from other fills
  // in the record. The count must match the shape's own number of handles.
  for (const DcRecordEntry& e : RecordPaint())
    if (e.op == "PatBlt" && e.rop == PATINVERT) handles.push_back(e.points.front());
  ASSERT_EQ(static_cast<int>(handles.size()), box->GetNumHandles());
  // Each handle is centred on its point of the shape, in client pixels.
  const POINT first = handles.front();
  // The recorded point is the corner of the handle's square and not its centre, hence the
  // tolerance of 4 pixels around the shape's corner at (72, 72).
  EXPECT_NEAR(first.x, paper.left + 72, 4);
  EXPECT_NEAR(first.y, paper.top + 72, 4);
}

// Painted before its initial update, a view shows its surroundings but no drawing.
TEST_F(ViewPaintTest, NothingOfTheDrawingBeforeTheInitialUpdate) {
  NewDrawing();
  Open(800, 600);
  // Opening the view has already initialised it, so the flag is cleared by hand to bring back the
  // earlier state. The rulers are on, so a missing TextOut shows that their labels were held back,
  // while the record still holds the surroundings.
  view->initialised = false;
  const DcRecord& record = RecordPaint();
  for (const DcRecordEntry& e : record) EXPECT_NE(e.op, "TextOut");
  EXPECT_FALSE(record.empty());
}

}  // namespace
