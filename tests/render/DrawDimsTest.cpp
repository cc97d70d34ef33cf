// Dimension lines on the call record: witness lines, marks inside and outside with their
// stubs, continuation and leader, arcs, and the text box kept free of lines.

#include <gtest/gtest.h>

#include "DrawContextTestSupport.h"
#include "dimensions/DimContext.h"
#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "geometry/Angles.h"

namespace {

LongPoint At(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

// Paper inches to drawing units at 72 per inch, as the document's mapper does.
class InchMapper : public CMapper {
 public:
  Fixed UnitsToFixed(double length) const override { return Fixed(length * 72.0); }
};

constexpr uint32_t kRed = 0xFF0000;

struct DimDrawTest : ::testing::Test {
  DimDrawTest() : context(&target.dc(), &mapper, &doc, nullptr) {
    standard.SetDefaults(DimStandard::kInches);
    format.SetDefaults(DimFormat::kLinear, false);
    dim.Init(&standard, &format);
    dim.witness1Start = At(0, 0);
    dim.witness1End = At(0, -33);
    dim.witness2Start = At(100, 0);
    dim.witness2End = At(100, -33);
    dim.lineStart = At(0, -30);
    dim.lineEnd = dim.extensionEnd = dim.leaderEnd = At(100, -30);
    target.dc().SetViewportOrg(40, 60);  // drawing (0, -30) is pixel (40, 30)
    context.SetPen(ColourPen(RGB(255, 0, 0), 1));
  }
  std::vector<std::pair<CPoint, CPoint>> Lines() const {
    std::vector<std::pair<CPoint, CPoint>> out;
    for (const DcRecordEntry& e : target.Calls("LineTo")) out.emplace_back(e.points[0], e.points[1]);
    return out;
  }
  uint32_t Pixel(int x, int y) const { return target.canvas.At(x, y); }

  RecordingCanvas target{200, 100};
  InchMapper mapper;
  CDrawTestDocument doc;
  CDrawContext context;
  DimStandard standard;
  DimFormat format;
  LinearDimContext dim;
};

TEST_F(DimDrawTest, ArrowsInsideAreOneLineWithBothMarks) {
  context.DrawLinearDim(dim, 2, 2, nullptr);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);  // two witness lines, then the dimension line
  EXPECT_EQ(lines[0], std::make_pair(CPoint(40, 60), CPoint(40, 27)));
  EXPECT_EQ(lines[2], std::make_pair(CPoint(45, 30), CPoint(135, 30)));  // shortened by the marks
  EXPECT_EQ(target.Calls("FillRgn").size(), 2u);

  // Without witness lines only the dimension line.
  target.record.Clear();
  format.witnessLines = false;
  context.DrawLinearDim(dim, 2, 2, nullptr);
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(DimDrawTest, ArrowsOutsideDrawStubsBeyondTheWitnessLinesAndNothingBetween) {
  format.arrowsInside = false;
  context.m_pen.flags = static_cast<BYTE>(context.m_pen.flags | PenModel::roundEndBit);
  const BYTE flags = context.m_pen.flags;
  context.DrawLinearDim(dim, 2, 2, nullptr);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  // Stubs of 0.25 inch, 18 units, out from each end, each with its mark on the dimension line.
  EXPECT_EQ(lines[2].second, CPoint(40 - 18, 30));
  EXPECT_EQ(lines[3].second, CPoint(40 + 118, 30));
  EXPECT_EQ(Pixel(90, 30), 0xFFFFFFu);
  // Each mark lies outside, its tip on the witness line, pointing inward.
  EXPECT_EQ(Pixel(38, 30), kRed);
  EXPECT_EQ(Pixel(142, 30), kRed);
  EXPECT_EQ(Pixel(42, 30), 0xFFFFFFu);
  EXPECT_EQ(Pixel(138, 30), 0xFFFFFFu);
  EXPECT_EQ(context.m_pen.flags, flags);  // the end style is back
}

TEST_F(DimDrawTest, ContinuationAndLeader) {
  context.DrawRadialDim(dim, 0, 0, nullptr);
  EXPECT_EQ(Lines().size(), 1u);  // no witness lines, no continuation

  target.record.Clear();
  dim.leaderEnd = At(130, -30);  // a leader beyond an extension end that is the line end
  context.DrawRadialDim(dim, 0, 0, nullptr);
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[1].second, CPoint(170, 30));

  target.record.Clear();
  format.arrowsInside = false;
  dim.extensionEnd = At(120, -30);  // text outside: the line goes on, with the end mark
  context.DrawRadialDim(dim, 2, 2, nullptr);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);  // start stub, continuation, leader
  EXPECT_EQ(lines[1].second, CPoint(160, 30));
  EXPECT_EQ(lines[2].second, CPoint(170, 30));
}

TEST_F(DimDrawTest, TextRegionStaysFreeOfLinesAndTheClipComesBack) {
  for (bool ownClip : {false, true}) {
    SCOPED_TRACE(ownClip);
    target.canvas.Fill(0xFFFFFF);
    CRgn own;
    own.CreateRectRgn(0, 0, 180, 100);
    target.dc().SelectClipRgn(ownClip ? &own : nullptr);
    CRgn text;
    text.CreateRectRgn(60 - 40, 25 - 60, 90 - 40, 35 - 60);  // without the viewport origin
    context.DrawLinearDim(dim, 0, 0, &text);
    for (int x = 60; x < 90; ++x) EXPECT_EQ(Pixel(x, 30), 0xFFFFFFu) << x;
    EXPECT_EQ(Pixel(55, 30), kRed);
    EXPECT_EQ(Pixel(100, 30), kRed);
    CRgn after;
    after.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(::GetClipRgn(target.dc().m_hDC, static_cast<HRGN>(after.m_hObject)), ownClip ? 1 : 0);
    if (ownClip) {
      RECT box;
      ::GetRgnBox(static_cast<HRGN>(after.m_hObject), &box);
      EXPECT_EQ(box.right, 180);
    }
  }
}

TEST_F(DimDrawTest, AngularArcsDrawMarksInsideOrTurnedOutside) {
  AngularDimContext a;
  a.InitAngular(At(50, 0), At(0, -50), At(0, 0), At(30, -30), &standard, &format);
  a.lineStart = At(40, 0);
  a.lineEnd = a.extensionEnd = a.leaderEnd = At(0, -40);
  a.direction = 1;
  context.DrawAngularDim(a, 2, 2, nullptr);
  EXPECT_EQ(target.Calls("StrokePath").size() + target.Calls("ArcTo").size() > 0, true);
  EXPECT_EQ(target.Calls("FillRgn").size(), 2u);

  // Outside: only the marks, turned round, then the continuation arc without marks.
  target.record.Clear();
  format.arrowsInside = false;
  a.extensionEnd = RotatePoint(At(40, 0), Fixed(120), At(0, 0));
  context.DrawAngularDim(a, 2, 2, nullptr);
  EXPECT_EQ(target.Calls("FillRgn").size(), 2u);
  EXPECT_EQ(context.m_currentPoint, a.extensionEnd);
}

}  // namespace
