// Text through the drawing context: fonts scaled to the device, the layout of styled text in
// lines (word wrap, double-byte characters, line spacing) and its drawing, read on the record.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DrawContextTestSupport.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdiplus/Color.h"
#include "dimensions/DimStandard.h"
#include "shapes/StyledText.h"
#include "support/CodePageGuard.h"

namespace {

CStyledTextStyle Style(LONG height, COLORREF color = 0, const char* face = "Courier New") {
  CStyledTextStyle style;
  style.color = color;
  style.font.lfHeight = height;
  style.font.lfWeight = 400;
  std::strcpy(style.font.lfFaceName, face);
  return style;
}

void Append(CStyledText& text, const std::string& bytes, const CStyledTextStyle& style) {
  for (char c : bytes) text.AppendChar(static_cast<BYTE>(c), style);
}

struct TextContextTest : ::testing::Test {
  TextContextTest() : context(&target.dc(), &mapper, &doc, nullptr) {}

  // The selected font's logical description.
  LOGFONTA Selected() {
    LOGFONTA lf{};
    if (context.m_pTextFont) context.m_pTextFont->GetLogFont(&lf);
    return lf;
  }
  // Device width of the bytes in the style's font, as the layout measures them: character by
  // character.
  int Width(const std::string& bytes, const CStyledTextStyle& style) {
    context.SelectTextFont(style.font, Fixed(), false);
    int width = 0;
    for (std::size_t i = 0; i < bytes.size();) {
      const std::size_t n = IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
      width += context.GetTextExtent(bytes.data() + i, static_cast<int>(n)).cx;
      i += n;
    }
    context.RestoreFont();
    return width;
  }
  TEXTMETRIC Metrics(const CStyledTextStyle& style) {
    context.SelectTextFont(style.font, Fixed(), false);
    TEXTMETRIC tm{};
    context.GetTextMetrics(tm);
    context.RestoreFont();
    return tm;
  }
  // The next line's start, and the line's width.
  std::pair<int, int> Line(const CStyledText& text, int start, int limit, bool noWrap = false) {
    int ascent = 0, descent = 0, width = 0;
    const int next = context.MeasureTextLine(text, start, ascent, descent, width, noWrap, limit);
    return {next, width};
  }

  RecordingCanvas target{200, 120};
  CMapper mapper;
  CDrawTestDocument doc;
  CDrawContext context;
};

// ---- fonts ----------------------------------------------------------------------------------

TEST_F(TextContextTest, FontHeightsArePointsScaledToTheDevice) {
  TextParams params;
  params.font.lfHeight = -12;
  context.SelectTextFont(params, Fixed(), false);
  EXPECT_EQ(Selected().lfHeight, -9);
  EXPECT_EQ(Selected().lfEscapement, 0);

  CFactorMapper twice(2.0, LongPoint());
  CDrawContext zoomed(&target.dc(), &twice, &doc, nullptr);
  zoomed.SelectTextFont(params, Fixed(), false);
  LOGFONTA lf{};
  zoomed.m_pTextFont->GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -18);
  zoomed.RestoreFont();

  DimStandard standard;
  standard.toleranceTextScale = 50;
  context.m_pDimStandard = &standard;
  params.font.lfHeight = -16;
  context.SelectTextFont(params, Fixed(), true);
  EXPECT_EQ(Selected().lfHeight, -6);
  context.SelectTextFont(params, Fixed(), false);
  EXPECT_EQ(Selected().lfHeight, -12);
  params.font.lfHeight = -1;
  standard.toleranceTextScale = 40;  // -1 at 40 percent
  context.SelectTextFont(params, Fixed(), true);
  EXPECT_EQ(Selected().lfHeight, 1);  // never 0

  context.SelectTextFont(params, Fixed(30), false);
  EXPECT_EQ(Selected().lfEscapement, 300);
  EXPECT_EQ(Selected().lfOrientation, 300);
  context.SelectTextFont(params, Fixed::FromRaw(0x1DFFFF), false);  // 29.99998 degrees
  EXPECT_EQ(Selected().lfEscapement, 300);
}

TEST_F(TextContextTest, RestoreFontPutsBackTheFontSelectedBefore) {
  CFont before;
  before.CreatePointFont(100, "Courier New");
  CFont* original = target.dc().SelectObject(&before);
  TextParams params;
  context.SelectTextFont(params, Fixed(), false);
  context.SelectTextFont(params, Fixed(10), false);  // replaces the first, keeps the saved font
  EXPECT_NE(target.dc().GetCurrentFont()->m_hObject, before.m_hObject);
  context.RestoreFont();
  EXPECT_EQ(target.dc().GetCurrentFont()->m_hObject, before.m_hObject);
  EXPECT_EQ(context.m_pTextFont, nullptr);
  context.RestoreFont();  // nothing left to restore
  EXPECT_EQ(target.dc().GetCurrentFont()->m_hObject, before.m_hObject);
  target.dc().SelectObject(original);
}

TEST_F(TextContextTest, TextSizeIsInDrawingUnitsInTheParametersFont) {
  TextParams params;
  std::strcpy(params.font.lfFaceName, "Courier New");
  params.font.lfHeight = -40;
  CFactorMapper half(0.5, LongPoint());
  CDrawContext draw(&target.dc(), &half, &doc, nullptr);
  const LongPoint size = draw.GetTextSize("abc", &params, false);
  draw.SelectTextFont(params, Fixed(), false);
  const CSize device = draw.GetTextExtent("abc", 3);
  draw.RestoreFont();
  EXPECT_EQ(size, LongPoint(half.FromDeviceLength(device.cx), half.FromDeviceLength(device.cy)));
  EXPECT_GT(device.cx, 0);
}

// ---- layout ---------------------------------------------------------------------------------

TEST_F(TextContextTest, WordWrapBreaksAfterTheSpacesThatFollowAWord) {
  const CStyledTextStyle style = Style(-20);
  CStyledText text;
  Append(text, "abc def", style);
  const int limit = Width("abc d", style);
  const auto [next, width] = Line(text, 0, limit);
  EXPECT_EQ(next, 4);
  EXPECT_EQ(width, Width("abc ", style));  // the space stays on the first line
  EXPECT_EQ(Line(text, 4, limit), std::make_pair(-1, Width("def", style)));

  // Without a break opportunity the line ends before the character that overflows.
  CStyledText word;
  Append(word, "abcdef", style);
  EXPECT_EQ(Line(word, 0, Width("abcd", style) + 1).first, 4);
  // Unwrapped, the line is the whole text up to its line end.
  CStyledText lines;
  Append(lines, "abc def\nx", style);
  EXPECT_EQ(Line(lines, 0, 1, true), std::make_pair(8, Width("abc def", style)));
}

TEST_F(TextContextTest, ACharacterWiderThanTheBoxStandsAlone) {
  const CStyledTextStyle style = Style(-20);
  CStyledText text;
  Append(text, "WW\nx", style);
  EXPECT_EQ(Line(text, 0, 2), std::make_pair(1, Width("W", style)));
  // The line end right after it closes that line: no empty line follows.
  EXPECT_EQ(Line(text, 1, 2).first, 3);
  EXPECT_EQ(Line(text, 3, 2).first, -1);
  RECT bounds{};
  TextParams params;
  context.CalcTextBounds(text, params, bounds, false, 2);
  const TEXTMETRIC tm = Metrics(style);
  EXPECT_EQ(bounds.bottom, tm.tmAscent + 2 * (tm.tmDescent + tm.tmExternalLeading + tm.tmAscent) + tm.tmDescent +
                               tm.tmExternalLeading);
}

TEST_F(TextContextTest, DoubleByteTextBreaksBetweenCharacters) {
  const CodePageGuard japanese(932);
  const CStyledTextStyle style = Style(-20, 0, "MS PGothic");
  const std::string a = "\x82\xA0", i = "\x82\xA2", u = "\x82\xA4", space = "\x81\x40";
  CStyledText text;
  Append(text, a + i + u, style);
  // Room for two characters and half the third.
  const int two = Width(a + i, style);
  EXPECT_EQ(Line(text, 0, two + Width(u, style) / 2), std::make_pair(4, two));

  CStyledText spaced;
  Append(spaced, a + space + i + u, style);
  EXPECT_EQ(Line(spaced, 0, Width(a + space + i, style) + 1), std::make_pair(4, Width(a + space, style)));
}

TEST_F(TextContextTest, BoundsOfAnEmptyTextAreOneLineOfTheParametersFont) {
  CStyledText empty;
  TextParams params;
  RECT bounds{5, 5, 5, 5};
  context.CalcTextBounds(empty, params, bounds, true, 0);
  CStyledTextStyle style;
  style.font = params.font;
  const TEXTMETRIC tm = Metrics(style);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.right, 1);
  EXPECT_EQ(bounds.bottom, tm.tmAscent + tm.tmDescent + tm.tmExternalLeading);
  int ascent = 1, descent = 1, width = 1;
  EXPECT_EQ(context.MeasureTextLine(empty, 0, ascent, descent, width, true, 100), -1);
  EXPECT_EQ(ascent + descent + width, 0);
}

TEST_F(TextContextTest, LineSpacingStepsBaselinesByTheDevicesMetrics) {
  const CStyledTextStyle small = Style(-16), large = Style(-30);
  CStyledText text;
  Append(text, "ab", large);
  Append(text, "\n", small);
  Append(text, "c", small);
  const TEXTMETRIC tmSmall = Metrics(small), tmLarge = Metrics(large);
  const int firstDescent = tmLarge.tmDescent + tmLarge.tmExternalLeading;
  const int lastDescent = tmSmall.tmDescent + tmSmall.tmExternalLeading;
  struct Case {
    SHORT spacing;
    int num, den;
  } cases[] = {{TextParams::spacingSingle, 1, 1}, {TextParams::spacingOneAndHalf, 3, 2}, {TextParams::spacingDouble, 2, 1}};
  for (const Case& c : cases) {
    TextParams params;
    params.spacing = c.spacing;
    RECT bounds{};
    context.CalcTextBounds(text, params, bounds, true, 0);
    const int step = (firstDescent + tmSmall.tmAscent) * c.num / c.den;
    EXPECT_EQ(bounds.bottom, tmLarge.tmAscent + step + lastDescent) << c.spacing;
    EXPECT_EQ(bounds.right, Width("ab", large)) << c.spacing;
  }
}

// ---- drawing --------------------------------------------------------------------------------

struct TextDrawingTest : TextContextTest {
  TextDrawingTest() {
    corners[0] = LongPoint(10, 20);
    corners[1] = LongPoint(110, 20);
    corners[2] = LongPoint(110, 80);
    corners[3] = LongPoint(10, 80);
    target.record.Clear();
  }
  void Draw(const CStyledText& text, int opacity = 255, CRgn* clip = nullptr, int selStart = -1, int selEnd = -1) {
    target.record.Clear();
    context.DrawStyledText(opacity, text, corners, true, clip, selStart, selEnd);
  }
  LongPoint corners[4];
};

TEST_F(TextDrawingTest, OpaqueTextIsOneTextOutACharacterAlongTheBaseline) {
  const CStyledTextStyle red = Style(-20, RGB(255, 0, 0)), blue = Style(-20, RGB(0, 0, 255));
  CStyledText text;
  Append(text, "ab", red);
  Append(text, "c", blue);
  target.dc().SetBkMode(OPAQUE);
  target.dc().SetTextAlign(TA_LEFT | TA_TOP);
  CRgn clip;
  clip.CreateRectRgn(0, 0, 60, 120);
  target.dc().SelectClipRgn(&clip);
  Draw(text);

  const std::vector<DcRecordEntry> outs = target.Calls("TextOut");
  ASSERT_EQ(outs.size(), 3u);
  const int ascent = Metrics(red).tmAscent;
  int x = 13;
  const std::string chars = "abc";
  for (std::size_t i = 0; i < outs.size(); ++i) {
    EXPECT_EQ(outs[i].text, chars.substr(i, 1));
    EXPECT_EQ(outs[i].points[0].x, x) << i;
    EXPECT_EQ(outs[i].points[0].y, 23 + ascent) << i;
    EXPECT_EQ(static_cast<UINT>(outs[i].values[0]), TA_BASELINE | TA_UPDATECP);
    EXPECT_EQ(outs[i].values[1], TRANSPARENT);
    EXPECT_EQ(outs[i].colors[0], i < 2 ? RGB(255, 0, 0) : RGB(0, 0, 255)) << i;
    x += Width(chars.substr(i, 1), red);
  }
  EXPECT_EQ(target.dc().GetBkMode(), OPAQUE);
  EXPECT_EQ(target.dc().GetTextAlign(), static_cast<UINT>(TA_LEFT | TA_TOP));
  EXPECT_EQ(target.dc().GetTextColor(), RGB(0, 0, 0));
  CRect box;
  target.dc().GetClipBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 60, 120));
}

TEST_F(TextDrawingTest, JustificationOffsetsEachLineWithinTheMargins) {
  const CStyledTextStyle style = Style(-20);
  CStyledText text;
  Append(text, "ab\nabcd", style);
  const int limit = 100 - 6;
  struct Case {
    BYTE just;
    int first, second;
  } cases[] = {
      {TextParams::justLeft, 0, 0},
      {TextParams::justCentre, (limit - Width("ab", style)) / 2, (limit - Width("abcd", style)) / 2},
      {TextParams::justRight, limit - Width("ab", style), limit - Width("abcd", style)},
  };
  for (const Case& c : cases) {
    TextParams params;
    params.horzJust = c.just;
    context.SetTextParams(params);
    Draw(text);
    const std::vector<DcRecordEntry> outs = target.Calls("TextOut");
    ASSERT_EQ(outs.size(), 6u);
    EXPECT_EQ(outs[0].points[0].x, 13 + c.first) << int(c.just);
    EXPECT_EQ(outs[2].points[0].x, 13 + c.second) << int(c.just);
    EXPECT_GT(outs[2].points[0].y, outs[0].points[0].y);
  }
}

TEST_F(TextDrawingTest, TurnedBoxesTurnTheFontAndTheBaseline) {
  const CStyledTextStyle style = Style(-20);
  CStyledText text;
  Append(text, "a", style);
  corners[1] = corners[0] + LongPoint(0, -100);  // the top edge runs upwards: 90 degrees
  Draw(text);
  const std::vector<DcRecordEntry> outs = target.Calls("TextOut");
  ASSERT_EQ(outs.size(), 1u);
  const int ascent = Metrics(style).tmAscent;
  EXPECT_EQ(outs[0].points[0].x, 10 + 3 + ascent);
  EXPECT_EQ(outs[0].points[0].y, 20 - 3);
  EXPECT_EQ(context.m_pTextFont, nullptr);  // the run's font is gone again
}

TEST_F(TextDrawingTest, GrayedTextShowsOnlyTheBoxOutline) {
  CStyledText text;
  Append(text, "abc", Style(-20));
  context.m_bGrayed = true;
  context.SetPen(ColourPen(RGB(0, 0, 0), 1));
  Draw(text);
  EXPECT_TRUE(target.Calls("TextOut").empty());
  EXPECT_TRUE(target.Calls("GdipDrawString").empty());
  EXPECT_FALSE(target.Calls("LineTo").empty());

  // An empty text draws nothing at all.
  CStyledText empty;
  Draw(empty);
  EXPECT_TRUE(target.record.empty());
}

TEST_F(TextDrawingTest, TranslucentTextGoesThroughGdiplusACharacterAtATime) {
  const CodePageGuard japanese(932);
  const CStyledTextStyle style = Style(-20, RGB(0, 0, 255), "MS PGothic");
  CStyledText text;
  Append(text, "a\x82\xA0" "b", style);
  Draw(text, 128);
  EXPECT_TRUE(target.Calls("TextOut").empty());
  const std::vector<DcRecordEntry> strings = target.Calls("GdipDrawString");
  ASSERT_EQ(strings.size(), 3u);
  // An entry's text is the font's family, then the lines.
  const auto drawn = [](const DcRecordEntry& e) { return e.text.substr(e.text.find('\n') + 1); };
  EXPECT_EQ(drawn(strings[0]), "a");
  EXPECT_EQ(drawn(strings[1]), "\xE3\x81\x82");  // one character, in UTF-8
  EXPECT_EQ(drawn(strings[2]), "b");
  for (const DcRecordEntry& e : strings) {
    ASSERT_FALSE(e.colors.empty());
    EXPECT_EQ(e.colors[0], Gdiplus::Color::MakeARGB(128, 0, 0, 255));
  }
  // The position advances by each character as opaque text would.
  const CPoint end = target.dc().GetCurrentPosition();
  EXPECT_EQ(end.x, 13 + Width("a\x82\xA0" "b", style));

  // Opaque text with the alpha-always flag too.
  context.m_bAlphaAlways = true;
  Draw(text, 255);
  EXPECT_EQ(target.Calls("GdipDrawString").size(), 3u);
}

TEST_F(TextDrawingTest, ASelectionInvertsExactlyItsCharacters) {
  const CStyledTextStyle style = Style(-20);
  CStyledText text;
  Append(text, "abcd", style);
  Draw(text, 255, nullptr, 1, 3);
  const std::vector<DcRecordEntry> inverted = target.Calls("InvertRect");
  ASSERT_EQ(inverted.size(), 2u);
  int ascent = 0, descent = 0, width = 0;
  context.MeasureTextLine(text, 0, ascent, descent, width, true, 0);
  const int baseline = 23 + ascent;
  const QRect b = inverted[0].region->boundingRect();
  const QRect c = inverted[1].region->boundingRect();
  EXPECT_EQ(b.left(), 13 + Width("a", style));
  EXPECT_EQ(b.right() + 1, 13 + Width("ab", style));
  EXPECT_EQ(c.right() + 1, 13 + Width("abc", style));
  EXPECT_EQ(b.top(), baseline - ascent);
  EXPECT_EQ(b.bottom() + 1, baseline + descent);
}

TEST_F(TextDrawingTest, TheClipRegionLimitsTheTextAndTheDevicesClipComesBack) {
  const CStyledTextStyle style = Style(-30, RGB(0, 0, 0));
  CStyledText text;
  Append(text, "MMMMMMMM", style);
  target.dc().SetViewportOrg(5, 0);
  CRgn clip;
  clip.CreateRectRgn(0, 0, 40, 120);  // device pixels without the viewport origin
  Draw(text, 255, &clip);
  int inside = 0, outside = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x)
      if (target.canvas.At(x, y) != 0xFFFFFF) (x < 45 ? inside : outside)++;
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  CRgn after;
  context.GetClipRegion(after);
  CRect box;
  after.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 200, 120));
}

}  // namespace
