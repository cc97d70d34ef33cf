// Dimension lines on the call record: witness lines, marks inside and outside with their
// stubs, continuation and leader, arcs, and the text box kept free of lines.

#include <gtest/gtest.h>

#include "support/DrawingUnits.h"
#include "DrawContextTestSupport.h"
#include "dimensions/DimContext.h"
#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "geometry/Angles.h"

namespace {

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

namespace {

struct PlacedText {
  std::string text;
  CPoint at;
  LONG align;
};

// Each text output with the alignment in force for it.
std::vector<PlacedText> TextsOf(const DcRecord& record) {
  std::vector<PlacedText> out;
  LONG align = 0;
  for (const DcRecordEntry& e : record.Entries()) {
    if (e.op == "SetTextAlign" && !e.values.empty()) align = e.values[0];
    if (e.op == "TextOut") out.push_back({e.text, CPoint(e.points[0]), align});
  }
  return out;
}

struct DimTextTest : ::testing::Test {
  DimTextTest() : context(&target.dc(), &mapper, &doc, nullptr) { context.SetPen(ColourPen(RGB(0, 128, 0), 1)); }
  // Height of a text in drawing units, in the font the value or the tolerances take.
  Fixed Height(const char* text, bool tolerance) {
    context.SelectTextFont(params, Fixed(), tolerance);
    const Fixed h = context.GetTextSize(text, nullptr, tolerance).y;
    context.RestoreFont();
    return h;
  }
  CPoint Device(double x, Fixed y) const { return mapper.ToDevicePoint(LongPoint(Fixed(x), y)); }

  RecordingCanvas target{160, 80};
  InchMapper mapper;
  CDrawTestDocument doc;
  CDrawContext context;
  TextParams params;
  const LongPoint box[4] = {At(0, 0), At(100, 0), At(100, 30), At(0, 30)};
};

TEST_F(DimTextTest, ValueLeftTolerancesRightAboveAndBelowTheCentreLine) {
  const Fixed hv = Height("12", false), hu = Height("+1", true), hl = Height("-2", true);
  target.record.Clear();
  context.DrawDimText("12", "+1", "-2", box, params);
  const auto texts = TextsOf(target.record);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "12");
  EXPECT_EQ(texts[0].at, Device(3, Fixed(15) - (hv >> 1)));  // no standard: a gap of 3
  EXPECT_EQ(texts[0].align, static_cast<LONG>(TA_LEFT | TA_TOP));
  EXPECT_EQ(texts[1].at, Device(97, Fixed(15) - hu));
  EXPECT_EQ(texts[1].align, static_cast<LONG>(TA_RIGHT | TA_TOP));
  EXPECT_EQ(texts[2].at, Device(97, Fixed(15) + hl));
  EXPECT_EQ(texts[2].align, static_cast<LONG>(TA_RIGHT | TA_BOTTOM));
  // In the pen colour, and the device's text state comes back.
  const auto colours = target.Calls("SetTextColor");
  ASSERT_FALSE(colours.empty());
  EXPECT_EQ(colours.front().colors, std::vector<COLORREF>{RGB(0, 128, 0)});
  EXPECT_EQ(target.dc().GetBkMode(), OPAQUE);
  EXPECT_EQ(target.dc().GetTextAlign(), 0u);
}

TEST_F(DimTextTest, LoneTolerancesAndTheStandardsGap) {
  // An upper tolerance alone is centred on the right edge; a lower one alone is not drawn.
  const Fixed hu = Height("+1", true);
  target.record.Clear();
  context.DrawDimText("12", "+1", "", box, params);
  auto texts = TextsOf(target.record);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].at, Device(97, Fixed(15) - (hu >> 1)));
  target.record.Clear();
  context.DrawDimText("12", "", "-2", box, params);
  EXPECT_EQ(TextsOf(target.record).size(), 1u);

  // Tolerances without a value: centred 3 units inside the top and the bottom edge.
  target.record.Clear();
  context.SelectTextFont(params, Fixed(), true);
  const Fixed wu = context.GetTextSize("+1", nullptr, true).x, wl = context.GetTextSize("-2", nullptr, true).x;
  context.RestoreFont();
  target.record.Clear();
  context.DrawDimText("", "+1", "-2", box, params);
  texts = TextsOf(target.record);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].at, mapper.ToDevicePoint(LongPoint(Fixed(50) + (wu >> 1), Fixed(3))));
  EXPECT_EQ(texts[1].at, mapper.ToDevicePoint(LongPoint(Fixed(50) + (wl >> 1), Fixed(27))));

  // With the inch standard the gap is its text gap, 1/16 inch.
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  context.m_pDimStandard = &standard;
  const Fixed hv = Height("12", false);
  target.record.Clear();
  context.DrawDimText("12", "", "", box, params);
  texts = TextsOf(target.record);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].at, Device(4.5, Fixed(15) - (hv >> 1)));
}

TEST_F(DimTextTest, GrayedDrawsOnlyTheBox) {
  context.m_bGrayed = true;
  context.DrawDimText("12", "+1", "-2", box, params);
  EXPECT_TRUE(TextsOf(target.record).empty());
  EXPECT_EQ(target.Calls("LineTo").size(), 4u);
}

}  // namespace
