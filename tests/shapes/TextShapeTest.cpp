// The text shape: attributes that reach its characters, its box and handles, drawing, the
// transforms, handle drags with the auto-size measure, links, the stored form and the Kestova
// record.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "render/DrawContext.h"
#include "platform/afx/PaintDC.h"
#include "shapes/KVText.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/FakeMacDocConverter.h"
#include "support/FakeShapeView.h"
#include "support/GdiTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;

// The colour here belongs to the characters and is separate from the pen of the shape that holds
// them, so tests must set both where they are to agree.
CStyledTextStyle TextStyle(LONG height, COLORREF color = RGB(0, 0, 0)) {
  CStyledTextStyle style;
  style.color = color;
  style.font.lfHeight = height;
  style.font.lfWeight = 400;
  std::strcpy(style.font.lfFaceName, "Courier New");
  return style;
}

// Writes straight into the shape's styled text. The box is not fitted to the new characters, not
// even in auto-size mode, so callers set it afterwards or let the call under test do it.
void Append(CKVText& text, const std::string& bytes, const CStyledTextStyle& style) {
  for (char c : bytes) text.GetStyledText().AppendChar(static_cast<BYTE>(c), style);
}

// A box from (x, y), w wide and h high, unrotated.
void SetBox(CKVText& text, int x, int y, int w, int h) {
  // The corners run clockwise on the screen from the top left, and the handle numbers and expected
  // corners in the tests below count on that order. The extent and the datum are derived from the
  // corners and so come after them.
  text.SetShapePoint(0, Pt(x, y));
  text.SetShapePoint(1, Pt(x + w, y));
  text.SetShapePoint(2, Pt(x + w, y + h));
  text.SetShapePoint(3, Pt(x, y + h));
  text.UpdateExtent();
  text.SetDatumIndex(CKVShape::datumDefault);
}

// The characters get height -20 and a black colour that matches the pen. The shape's own text
// parameters keep their default font, whose height is -16, so a test can tell whether a change
// reached the characters, the parameters or both.
std::unique_ptr<CKVText> MakeText(LONG mode, const std::string& bytes, int x = 10, int y = 10, int w = 100, int h = 40) {
  auto text = std::make_unique<CKVText>(mode);
  Append(*text, bytes, TextStyle(-20));
  SetBox(*text, x, y, w, h);
  PenModel pen;
  pen.color = RGB(0, 0, 0);
  text->SetPenModelRaw(pen);
  return text;
}

// One height for each byte of the text, not for each run or table record, so a character that was
// missed by a change shows up at its place.
std::vector<LONG> Heights(const CKVText& text) {
  std::vector<LONG> heights;
  const CStyledText& styled = text.GetStyledText();
  for (int i = 0; i < styled.GetLength(); ++i) {
    CStyledTextStyle style;
    styled.GetStyleAt(i, style);
    heights.push_back(style.font.lfHeight);
  }
  return heights;
}

std::vector<COLORREF> Colours(const CKVText& text) {
  std::vector<COLORREF> colours;
  const CStyledText& styled = text.GetStyledText();
  for (int i = 0; i < styled.GetLength(); ++i) {
    CStyledTextStyle style;
    styled.GetStyleAt(i, style);
    colours.push_back(style.color);
  }
  return colours;
}

// The members are built in the order they are written. The context is given the addresses of the
// canvas's device context and of the mapper, so it has to come after them.
struct TextShapeTest : ::testing::Test {
  RecordingCanvas target{200, 120};
  CMapper mapper;
  CDrawContext context{&target.dc(), &mapper, nullptr, nullptr};

  // The device size of the text laid out in the context, unwrapped.
  RECT Bounds(const CKVText& text, bool noWrap = true, int limit = 0) {
    // Uses the same layout call and the text's own parameters, so expected boxes follow the fonts
    // installed on the machine instead of fixed pixel sizes. The limit is the width at which lines
    // break, which matters when noWrap is false.
    RECT bounds{};
    context.CalcTextBounds(text.GetStyledText(), text.GetTextParams(), bounds, noWrap, limit);
    return bounds;
  }
};

// ---- attributes ------------------------------------------------------------------------------

TEST_F(TextShapeTest, APenColourRecoloursEveryCharacterAndItsWidthIsNotTaken) {
  const auto text = MakeText(CKVText::boxAutoSize, "ab");
  Append(*text, "c", TextStyle(-30, RGB(0, 255, 0)));
  PenModel pen;
  pen.color = RGB(255, 0, 0);
  pen.width = 9;
  // Without bit 0x01 the pen's colour is not taken, so the green "c" keeps its own. The width
  // stays 1 although the pen carries 9.
  text->SetPenModelMasked(pen, 0x20);
  EXPECT_EQ(text->GetPenModel().width, 1);
  EXPECT_EQ(Colours(*text), (std::vector<COLORREF>{0, 0, RGB(0, 255, 0)}));
  // Bit 0x01 lets the colour through to the pen and to each character, whatever colour it had
  // before. The heights checked below show that only the colour of the styles is replaced.
  text->SetPenModelMasked(pen, 0x01 | 0x20);
  EXPECT_EQ(Colours(*text), (std::vector<COLORREF>(3, RGB(255, 0, 0))));
  EXPECT_EQ(text->GetPenModel().color, RGB(255, 0, 0));
  EXPECT_EQ(text->GetPenModel().width, 1);
  EXPECT_EQ(Heights(*text), (std::vector<LONG>{-20, -20, -30}));

  // In a pattern pen the color member holds a pattern number, here 3, and not a colour. Passing it
  // on would turn the text almost black, so the characters must keep their red.
  PenModel pattern = pen;
  pattern.kind = PenModel::kindPattern;
  pattern.color = 3;
  text->SetPenModelMasked(pattern, 0x01);
  EXPECT_EQ(Colours(*text), (std::vector<COLORREF>(3, RGB(255, 0, 0))));
}

TEST_F(TextShapeTest, TextParametersReachTheCharactersAndFitAnAutoSizeBox) {
  const auto text = MakeText(CKVText::boxAutoSize, "Ab\nlonger line");
  TextParams params;
  std::strcpy(params.font.lfFaceName, "Courier New");
  params.font.lfHeight = -24;
  params.textCase = TextParams::caseUpper;
  params.spacing = TextParams::spacingDouble;
  // The mask names the parts of params to take; here they are the font, the case and the spacing.
  // The context is needed because an auto-size box is measured again after the change.
  text->ApplyTextParams(params, 0x01 | 0x08 | 0x10, &context);
  EXPECT_EQ(Heights(*text), std::vector<LONG>(text->GetStyledText().GetLength(), -24));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text->GetStyledText().GetBytes()), 14), "AB\nLONGER LINE");
  EXPECT_EQ(text->GetTextParams().spacing, TextParams::spacingDouble);
  EXPECT_EQ(text->GetTextParams().textCase, TextParams::caseUpper);

  // The box is the measured text plus 6 in each direction, a margin of 3 on every side. Corner 0
  // stays at (10, 10), so corner 2 lies at 16 plus the measured width and height.
  const RECT bounds = Bounds(*text);
  EXPECT_EQ(text->GetShapePoint(0), Pt(10, 10));
  EXPECT_EQ(text->GetShapePoint(2), Pt(10 + bounds.right + 6, 10 + bounds.bottom + 6));
  EXPECT_EQ(text->GetShapePoint(1), Pt(10 + bounds.right + 6, 10));
  EXPECT_EQ(text->GetExtent(), LongRect(Fixed(10), Fixed(10), Fixed(16 + bounds.right), Fixed(16 + bounds.bottom)));

  // A fixed box keeps its corners.
  const auto fixed = MakeText(CKVText::boxFixed, "Ab");
  fixed->ApplyTextParams(params, 0x01, &context);
  EXPECT_EQ(fixed->GetShapePoint(2), Pt(110, 50));
}

// ---- box and handles ----------------------------------------------------------------------

TEST_F(TextShapeTest, AFixedBoxHasSideHandlesAndShowsItsOutlineWithThem) {
  // Handles 0 to 3 are the corners, and 4 to 7 the middles of the top, right, bottom and left
  // sides. With corners at (10, 10) and (110, 50) the top middle is (10 + 110) / 2 = 60 across at
  // y 10.
  const auto fixed = MakeText(CKVText::boxFixed, "a");
  ASSERT_EQ(fixed->GetNumHandles(), 8);
  EXPECT_EQ(fixed->GetHandle(4), Pt(60, 10));
  EXPECT_EQ(fixed->GetHandle(5), Pt(110, 30));
  EXPECT_EQ(fixed->GetHandle(6), Pt(60, 50));
  EXPECT_EQ(fixed->GetHandle(7), Pt(10, 30));
  fixed->DrawHandles(&context);
  // Each handle is one PatBlt, and the outline of the fixed box is four lines, the last of which
  // ends at corner 3, (10, 50). An auto-size box shows its four corner handles and no outline.
  EXPECT_EQ(target.Calls("PatBlt").size(), 8u);
  const auto lines = target.Calls("LineTo");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(CPoint(lines[3].points.back()), CPoint(10, 50));

  // The recorder adds up calls, so it is emptied before the second shape is drawn.
  target.record.Clear();
  const auto automatic = MakeText(CKVText::boxAutoSize, "a");
  EXPECT_EQ(automatic->GetNumHandles(), 4);
  automatic->DrawHandles(&context);
  EXPECT_EQ(target.Calls("PatBlt").size(), 4u);
  EXPECT_TRUE(target.Calls("LineTo").empty());
}

TEST_F(TextShapeTest, ItIsHitInsideItsBoxAndReportsNoMeasures) {
  const auto text = MakeText(CKVText::boxFixed, "a");
  text->Rotate(Fixed(30), CKVShape::pivotExtentCentre, LongPoint());
  // Halfway along the diagonal from corner 0 to corner 2 is the middle of the box at any rotation.
  // The shift by one halves the vector.
  const LongPoint centre = text->GetHandle(0) + ((text->GetHandle(2) - text->GetHandle(0)) >> 1);
  EXPECT_TRUE(text->HitOutline(mapper.ToDevicePoint(centre), &mapper));
  EXPECT_FALSE(text->HitOutline(POINT{10, 50}, &mapper));  // the old corner, outside now
  const LongRatio scale{1, 1};
  // The box is 100 by 40, yet each measure is 0: a text does not count as an outline with a length
  // or a size.
  for (double measure : {text->GetWidth(scale), text->GetHeight(scale), text->GetLength(scale),
                         text->GetPerimeter(scale), text->GetExtentWidth(scale), text->GetExtentHeight(scale)})
    EXPECT_EQ(measure, 0.0);
}

// ---- drawing --------------------------------------------------------------------------------

TEST_F(TextShapeTest, WithoutAPenOnlyTheFillShows) {
  const auto text = MakeText(CKVText::boxFixed, "abc");
  text->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(0, 0, 255)));
  text->Draw(&context);
  // The text is put out character by character, so "abc" gives three calls. The tests below use
  // the call index as the character's position for this reason.
  EXPECT_EQ(target.Calls("TextOut").size(), 3u);
  EXPECT_EQ(target.Calls("GdipFillRegion").size(), 1u);

  // Both colours have the top bit set and are negative when read as a LONG. Such a pen means no
  // text, while the fill is still painted once.
  for (DWORD colour : {0xFFFFFFFFu, 0x80000000u}) {
    PenModel pen;
    pen.color = colour;  // negative
    text->SetPenModelRaw(pen);
    target.record.Clear();
    text->Draw(&context);
    EXPECT_TRUE(target.Calls("TextOut").empty());
    EXPECT_EQ(target.Calls("GdipFillRegion").size(), 1u);
  }
  // A pen of kind 0 hides the text in the same way, whatever its colour.
  PenModel none;
  none.kind = 0;
  text->SetPenModelRaw(none);
  target.record.Clear();
  text->Draw(&context);
  EXPECT_TRUE(target.Calls("TextOut").empty());
}

TEST_F(TextShapeTest, VerticalJustificationMovesTheTextDownTheFreeHeight) {
  const auto text = MakeText(CKVText::boxFixed, "a", 10, 10, 100, 80);
  // A fixed box breaks its lines at its width less the margin of 3 on both sides, here 94. The
  // expected height has to be measured with the same limit, and the margins above and below add 6
  // to it.
  const RECT bounds = Bounds(*text, false, 100 - 6);
  const int textHeight = bounds.bottom + 6;
  int ascent = 0, descent = 0, width = 0;
  // The recorded y of a TextOut is the baseline, so the expected position is the top of the text
  // block plus the margin of 3 and the line's ascent.
  context.MeasureTextLine(text->GetStyledText(), 0, ascent, descent, width, false, 94);
  // The box reaches from y 10 to 90. For a text block 28 high, margins included, 52 would be free:
  // it would start at 10 for top, 10 + 26 = 36 for middle and 90 - 28 = 62 for bottom.
  struct Case {
    BYTE just;
    int top;
  } cases[] = {{TextParams::justTop, 10}, {TextParams::justMiddle, 10 + ((80 - textHeight) >> 1)},
               {TextParams::justBottom, 90 - textHeight}};
  for (const Case& c : cases) {
    TextParams params = text->GetTextParams();
    params.vertJust = c.just;
    text->SetTextParamsRaw(params);
    target.record.Clear();
    text->Draw(&context);
    const auto outs = target.Calls("TextOut");
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].points[0].y, c.top + 3 + ascent) << int(c.just);
  }
  // An auto-size box always starts at its top.
  text->SetBoxMode(CKVText::boxAutoSize);
  // The parameters still hold justBottom from the last case, so a start at the top shows that the
  // box mode overrides them.
  target.record.Clear();
  text->Draw(&context);
  EXPECT_EQ(target.Calls("TextOut")[0].points[0].y, 10 + 3 + ascent);
}

TEST_F(TextShapeTest, AFixedBoxWrapsItsLinesAndAnAutoSizeOneDoesNot) {
  // Width 6 less the two margins leaves no room at all, so the lines must break. Of the seven
  // characters index 3 is the space and index 4 the first 'b', which therefore lies lower than the
  // first 'a'.
  const auto text = MakeText(CKVText::boxFixed, "aaa bbb", 10, 10, 6, 80);
  text->Draw(&context);
  const auto wrapped = target.Calls("TextOut");
  ASSERT_EQ(wrapped.size(), 7u);
  EXPECT_GT(wrapped[4].points[0].y, wrapped[0].points[0].y);
  text->SetBoxMode(CKVText::boxAutoSize);
  target.record.Clear();
  text->Draw(&context);
  const auto single = target.Calls("TextOut");
  ASSERT_EQ(single.size(), 7u);
  // Unwrapped, the last 'b' has the same baseline as the first 'a', although the box is still only
  // 6 wide.
  EXPECT_EQ(single[6].points[0].y, single[0].points[0].y);
}

// ---- transforms -----------------------------------------------------------------------------

TEST_F(TextShapeTest, ScalingScalesEveryFontWithTheBox) {
  const auto text = MakeText(CKVText::boxAutoSize, "ab");
  Append(*text, "c", TextStyle(-31));
  // The ratio reaches each style, also the second one, where -31 becomes -62, and the default font
  // in the parameters, which goes from -16 to -32. The box grows from the origin: corner 2 moves
  // from (110, 50) to (220, 100).
  text->Scale(LongRatio{2, 1}, 0.0);
  EXPECT_EQ(Heights(*text), (std::vector<LONG>{-40, -40, -62}));
  EXPECT_EQ(text->GetTextParams().font.lfHeight, -32);
  EXPECT_EQ(text->GetShapePoint(2), Pt(220, 100));

  // A ratio of one to one with no factor must leave the font as it is.
  text->Scale(LongRatio{1, 1}, 0.0);
  EXPECT_EQ(text->GetTextParams().font.lfHeight, -32);
  // A change of units moves the box and leaves the fonts.
  text->Scale(LongRatio{1, 1}, 0.5);
  // The factor 0.5 halves (220, 100) to (110, 50). In this call the ratio is 1, and only the ratio
  // acts on the fonts, so -32 stays.
  EXPECT_EQ(text->GetShapePoint(2), Pt(110, 50));
  EXPECT_EQ(text->GetTextParams().font.lfHeight, -32);
}

TEST_F(TextShapeTest, ResizingAnAutoSizeTextInProportionScalesItOtherwiseMovesIt) {
  const auto text = MakeText(CKVText::boxAutoSize, "ab", 0, 0, 100, 40);
  const LongRect from(Fixed(0), Fixed(0), Fixed(200), Fixed(100));
  CKVShape* replacement = nullptr;
  // The width doubles and the height does not, so the text cannot be scaled without distortion:
  // fonts and box size stay. The shape is changed in place, which is why no replacement comes
  // back.
  text->Resize(from, LongRect(Fixed(0), Fixed(0), Fixed(400), Fixed(100)), replacement);
  EXPECT_EQ(replacement, nullptr);
  EXPECT_EQ(Heights(*text), (std::vector<LONG>{-20, -20}));
  // The box's centre (50, 20) keeps its place in the rectangle: (100, 20).
  EXPECT_EQ(text->GetShapePoint(0), Pt(50, 0));
  EXPECT_EQ(text->GetShapePoint(2), Pt(150, 40));

  const auto scaled = MakeText(CKVText::boxAutoSize, "ab", 0, 0, 100, 40);
  // Both directions double, so the text scales with them: the fonts go from -20 to -40 and the box
  // from 100 by 40 to 200 by 80.
  scaled->Resize(from, LongRect(Fixed(0), Fixed(0), Fixed(400), Fixed(200)), replacement);
  EXPECT_EQ(Heights(*scaled), (std::vector<LONG>{-40, -40}));
  EXPECT_EQ(scaled->GetShapePoint(0), Pt(0, 0));
  EXPECT_EQ(scaled->GetShapePoint(2), Pt(200, 80));

  // A fixed box only moves, also in proportion.
  const auto fixed = MakeText(CKVText::boxFixed, "ab", 0, 0, 100, 40);
  // The centre goes from (50, 20) to (100, 40). The box keeps its 100 by 40 around it, which puts
  // corner 0 at (50, 20).
  fixed->Resize(from, LongRect(Fixed(0), Fixed(0), Fixed(400), Fixed(200)), replacement);
  EXPECT_EQ(Heights(*fixed), (std::vector<LONG>{-20, -20}));
  EXPECT_EQ(fixed->GetShapePoint(0), Pt(50, 20));
}

TEST_F(TextShapeTest, MirroringMovesTheBoxAndFlippingKeepsCornerZeroTopLeft) {
  const auto text = MakeText(CKVText::boxAutoSize, "ab", 10, 10, 100, 40);
  // The mirror line is x = 200, so the span from 10 to 110 lands on 400 - 110 = 290 to 400 - 10 =
  // 390. Corner 0 is again the left one and the rotation stays 0: the box is moved, and the
  // letters are not reversed.
  text->Mirror(Pt(200, 0), Pt(200, 100));
  EXPECT_EQ(text->GetShapePoint(0), Pt(290, 10));
  EXPECT_EQ(text->GetShapePoint(1), Pt(390, 10));
  EXPECT_EQ(text->GetRotation(), Fixed());

  const auto flipped = MakeText(CKVText::boxAutoSize, "ab", 0, 0, 10, 5);
  // The flip is expressed as a rotation by 180 degrees. The corners turn with it, so corner 0 is
  // now the bottom right of the same area.
  flipped->Flip(true, nullptr);
  EXPECT_EQ(flipped->GetRotation(), Fixed(180));
  // Turned half round in place: the text runs right to left along the bottom, upside down.
  EXPECT_EQ(flipped->GetShapePoint(0), Pt(10, 5));
  EXPECT_EQ(flipped->GetShapePoint(1), Pt(0, 5));
  EXPECT_EQ(flipped->GetShapePoint(2), Pt(0, 0));
}

// ---- handle drags ---------------------------------------------------------------------------

class TextTrackTest : public ShapeViewTest {
 protected:
  // One drag of the handle to the point, applied.
  void Drag(CKVText& text, int handle, const LongPoint& to) {
    // The order follows a real drag: the context is made, given its view, updated, reported and
    // applied. The view must be set before TrackReport, which shows the sizes through it. A
    // failing ASSERT leaves only this helper, and the calling test goes on.
    std::unique_ptr<CTrackContext> track(text.CreateTrackContext(handle, nullptr, view->GetMapper()));
    ASSERT_NE(track, nullptr);
    track->m_pView = view.get();
    text.TrackUpdate(to.x, to.y, track.get());
    text.TrackReport(track.get());
    text.TrackApply(track.get());
  }
};

TEST_F(TextTrackTest, AFixedBoxMovesTheSidesOfTheDraggedHandle) {
  // A corner handle takes both coordinates of the target, a side handle just the one across its
  // side: handle 5 dragged to (130, 99) moves the right side to 130 and ignores the 99. Handle 7
  // pulls the left side to 200, past the right side at 110, so the box becomes 110 to 200.
  struct Case {
    int handle;
    LongPoint to;
    LongPoint corner0, corner2;
  } cases[] = {
      {0, Pt(0, 5), Pt(0, 5), Pt(110, 50)},    {2, Pt(150, 60), Pt(10, 10), Pt(150, 60)},
      {5, Pt(130, 99), Pt(10, 10), Pt(130, 50)}, {4, Pt(99, 20), Pt(10, 20), Pt(110, 50)},
      // Past the opposite side: the box is normalised, corner 0 top-left again.
      {7, Pt(200, 0), Pt(110, 10), Pt(200, 50)},
  };
  for (const Case& c : cases) {
    const auto text = MakeText(CKVText::boxFixed, "ab");
    Drag(*text, c.handle, c.to);
    EXPECT_EQ(text->GetShapePoint(0), c.corner0) << c.handle;
    EXPECT_EQ(text->GetShapePoint(2), c.corner2) << c.handle;
    EXPECT_EQ(text->GetShapePoint(1), LongPoint(c.corner2.x, c.corner0.y)) << c.handle;
  }
  // Each drag reports once, so each of the two size fields is updated as often as there are cases.
  EXPECT_EQ(view->Count("UpdateShowSize(0,1,"), static_cast<int>(std::size(cases)));
  EXPECT_EQ(view->Count("UpdateShowSize(1,2,"), static_cast<int>(std::size(cases)));
}

TEST_F(TextTrackTest, ARotatedFixedBoxIsDraggedInItsOwnFrame) {
  const auto text = MakeText(CKVText::boxFixed, "ab", 0, 0, 100, 40);
  text->Rotate(Fixed(90), CKVShape::pivotPoint, LongPoint());
  // Its right side, turned to the top, moved 20 further out.
  const LongPoint side = text->GetHandle(5);
  // Before the turn the middle of the right side is (100, 20); after 90 degrees about the origin
  // it is (20, -100). Moving it 20 up lengthens the text direction from 100 to 120. The height
  // stays 40, which shows that the drag is worked out along the box's own sides and not along the
  // screen axes.
  Drag(*text, 5, side + Pt(0, -20));
  EXPECT_EQ(VectorLength(text->GetShapePoint(1) - text->GetShapePoint(0)), Fixed(120));
  EXPECT_EQ(VectorLength(text->GetShapePoint(2) - text->GetShapePoint(1)), Fixed(40));
}

TEST_F(TextTrackTest, AnAutoSizeCornerDragScalesInProportionAndMeasuresAtZoomZero) {
  const auto text = MakeText(CKVText::boxAutoSize, "ab", 10, 10, 100, 40);
  // A zoom other than 0, so that the switch to 0 for measuring and the return to 2 can both be
  // seen in the recorded calls.
  view->zoomExponent = 2;
  std::unique_ptr<CTrackContext> track(text->CreateTrackContext(2, nullptr, view->GetMapper()));
  track->m_pView = view.get();
  // Twice as wide, three times as high: the width decides.
  text->TrackUpdate(Fixed(210), Fixed(130), track.get());
  // A text's context keeps the dragged corners in m_corners, and the shape itself is unchanged
  // until TrackApply. The target makes the width 200 of 100 and the height 120 of 40; the factor 2
  // from the width is used for both, so corner 2 is at 10 + 200 and 10 + 80.
  const LongPoint* band = static_cast<CTextTrackContext*>(track.get())->m_corners;
  EXPECT_EQ(band[2], Pt(210, 90));
  EXPECT_EQ(band[0], Pt(10, 10));
  text->TrackApply(track.get());
  EXPECT_EQ(Heights(*text), (std::vector<LONG>{-40, -40}));
  EXPECT_EQ(view->Count("SetZoomExponent(0)"), 1);
  EXPECT_EQ(view->Count("SetZoomExponent(2)"), 1);
  EXPECT_EQ(view->zoomExponent, 2);
  // The box fits the scaled text from the dragged corner 0.
  EXPECT_EQ(text->GetShapePoint(0), Pt(10, 10));
  // After the drag the box is fitted to the scaled text, so its size is measured here and not
  // taken from the band, which was 200 by 80. The client device context must live until the
  // measuring is done.
  const RECT bounds = [&] {
    CClientDC dc(&view->window);
    CDrawContext draw(&dc, view->GetMapper(), nullptr, nullptr);
    RECT r{};
    draw.CalcTextBounds(text->GetStyledText(), text->GetTextParams(), r, true, 0);
    return r;
  }();
  EXPECT_EQ(text->GetShapePoint(2), Pt(16 + bounds.right, 16 + bounds.bottom));

  // Moving the whole text keeps its size.
  std::unique_ptr<CTrackContext> move(text->CreateTrackContext(CTrackContext::handleWhole, nullptr, view->GetMapper()));
  move->m_pView = view.get();
  // For the whole shape the update point is a displacement and not a target: (5, -5) takes corner
  // 0 from (10, 10) to (15, 5), and corner 2 by the same amount.
  text->TrackUpdate(Fixed(5), Fixed(-5), move.get());
  text->TrackApply(move.get());
  EXPECT_EQ(text->GetShapePoint(0), Pt(15, 5));
  EXPECT_EQ(text->GetShapePoint(2), Pt(21 + bounds.right, 11 + bounds.bottom));
}

TEST_F(TextTrackTest, RotationFeedbackTurnsTheBandAboutThePivot) {
  const auto text = MakeText(CKVText::boxAutoSize, "ab", 0, 0, 100, 40);
  RotateTrackParams params;
  params.angle = Fixed(90);
  params.pivotMode = CKVShape::pivotPoint;
  // The rotation comes with the parameters, so the band is already turned when the context is made
  // and no TrackUpdate is needed. By 90 degrees about the origin, (100, 0) goes to (0, -100).
  std::unique_ptr<CTrackContext> track(text->CreateTrackContext(CTrackContext::handleRotated, &params, nullptr));
  const LongPoint* band = static_cast<CTextTrackContext*>(track.get())->m_corners;
  EXPECT_EQ(band[1], Pt(0, -100));
  // Applying a rotation context leaves the shape alone: the band is feedback only, and corner 1 is
  // still at (100, 0).
  text->TrackApply(track.get());
  EXPECT_EQ(text->GetShapePoint(1), Pt(100, 0));
  EXPECT_EQ(text->CreateTrackContext(4, nullptr, nullptr), nullptr);  // no side handles
}

// ---- links ----------------------------------------------------------------------------------

TEST_F(TextTrackTest, OnlyAFixedBoxOffersLinkablePoints) {
  for (LONG mode : {CKVText::boxFixed, CKVText::boxAutoSize}) {
    const auto text = MakeText(mode, "ab");
    CUIntArray handles;
    CObArray shapes;
    // The point is corner 2 of the box. In a fixed box it is offered as handle 2; an auto-size box
    // offers nothing at the same place, as its corners move with the text.
    text->CollectLinkablePoint(handles, shapes, POINT{110, 50}, view->GetMapper());
    EXPECT_EQ(handles.GetSize(), mode == CKVText::boxFixed ? 1 : 0);
    if (mode == CKVText::boxFixed) {
      EXPECT_EQ(handles[0], 2u);
    }
  }
  Fixed rotation;
  const auto text = MakeText(CKVText::boxFixed, "ab");
  text->SetRotation(Fixed(15));
  // Tells texts from other shapes by its result. The rotation is of use only when the result is
  // true.
  EXPECT_TRUE(GetTextRotation(text.get(), rotation));
  EXPECT_EQ(rotation, Fixed(15));
  CKVFillShape other;
  EXPECT_FALSE(GetTextRotation(&other, rotation));
}

// ---- stored forms ---------------------------------------------------------------------------

TEST_F(TextShapeTest, TheStoredFormFollowsTheFillShapeAndReadsBack) {
  const auto text = MakeText(CKVText::boxFixed, "ab\nc", 1, 2, 3, 4);
  TextParams params = text->GetTextParams();
  params.horzJust = TextParams::justRight;
  text->SetTextParamsRaw(params);
  text->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(1, 2, 3)));
  // The fillable shape's part is as long as one of another fillable shape with such a fill.
  CKVFillShape fillPart;
  fillPart.SetFillModelRaw(text->GetFillModel());
  const Bytes stored = StoreBytes([&](CArchive& ar) { text->Serialize(ar); });
  const Bytes head = StoreBytes([&](CArchive& ar) { fillPart.Serialize(ar); });
  ASSERT_GT(stored.size(), head.size() + 4 + 32 + 66);
  // After the fillable part come 4 bytes of box mode, 32 bytes for four corners of two 4-byte
  // values, 66 bytes of text parameters and then the styled text. Fixed values have their fraction
  // in the low 16 bits and are stored low byte first, so 1 is written 0, 0, 1, 0. The horizontal
  // justification is at offset 60 of the parameters.
  const std::size_t at = head.size();
  // Fixed box, then corner 0 (1, 2) as Fixed values.
  EXPECT_EQ(Bytes(stored.begin() + at, stored.begin() + at + 12), (Bytes{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0}));
  EXPECT_EQ(stored[at + 4 + 32 + 60], TextParams::justRight);

  CKVText read;
  ASSERT_TRUE(LoadBytes(stored, [&](CArchive& ar) { read.Serialize(ar); }));
  EXPECT_TRUE(read.IsFixedBox());
  // Corner 2 is the start (1, 2) plus the size 3 by 4.
  EXPECT_EQ(read.GetShapePoint(2), Pt(4, 6));
  EXPECT_EQ(read.GetStyledText().GetLength(), 4);
  // Storing the loaded shape again compares the parts that have no check of their own here.
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { read.Serialize(ar); }), stored);
  std::unique_ptr<CKVShape> clone(text->Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->IsKindOf(RUNTIME_CLASS(CKVText)));
}

// ---- the Kestova record ---------------------------------------------------------------------

struct TextKvdTest : ::testing::Test {
  // Returns all that the converter has received since the test began, so a test that needs a
  // single record writes just once.
  Bytes Write(CKVText& text, int expectedRecords = 1) {
    EXPECT_EQ(text.WriteKvd(&writer), expectedRecords);
    return writer.Written();
  }
  // The record has its numbers high byte first, unlike the archive form above. A Long is built
  // from two Words, the upper half first.
  static unsigned Word(const Bytes& b, std::size_t at) { return b[at] << 8 | b[at + 1]; }
  static DWORD Long(const Bytes& b, std::size_t at) { return static_cast<DWORD>(Word(b, at)) << 16 | Word(b, at + 2); }

  CFakeMacDocConverter writer;
  // Where the parts of the written bytes start: the record after its length, the label block
  // after the record, the text block after that.
  static constexpr std::size_t kRecord = 2, kLabel = 102, kTextBlock = 102 + 38, kBytes = kTextBlock + 22;
};

TEST_F(TextKvdTest, AnEmptyTextWritesNothing) {
  // A text without characters is skipped entirely: the result is 0 records, no bytes are written
  // and the record number does not advance.
  CKVText text(CKVText::boxFixed);
  EXPECT_TRUE(Write(text, 0).empty());
  EXPECT_EQ(writer.m_nRecordNumber, 0);
}

TEST_F(TextKvdTest, TheRecordCarriesTheBoxAndTheTextParameters) {
  const auto text = MakeText(CKVText::boxFixed, "ab\nc", 1, 2, 30, 40);
  TextParams params = text->GetTextParams();
  params.vertJust = TextParams::justMiddle;
  params.spacing = TextParams::spacingOneAndHalf;
  params.horzJust = TextParams::justRight;
  text->SetTextParamsRaw(params);
  // Writing a text must leave the converter's record pointer as it found it, so it is noted here
  // and compared afterwards.
  BYTE* before = writer.m_pRecord;
  const Bytes out = Write(*text);
  EXPECT_EQ(writer.m_pRecord, before);
  ASSERT_GT(out.size(), kBytes + 4);
  // The length word does not count itself, so the record takes 2 + 100 bytes and the label block
  // starts at 102. That block is 2 + 36 bytes, which puts the text block at 140, and its 22 fixed
  // bytes put the characters at 162.
  EXPECT_EQ(Word(out, 0), 100u);
  EXPECT_EQ(Word(out, kRecord + 4), 40u);
  EXPECT_EQ(Long(out, kRecord + 14), 1u);
  EXPECT_EQ(Word(out, kRecord + 34) & 0x0C00, 0x0400u);
  EXPECT_EQ(out[kRecord + 44], 1);
  EXPECT_EQ(out[kRecord + 56], 0xFE);
  EXPECT_EQ(Word(out, kRecord + 58), 0xFFFFu);
  // Corner 2 (31, 42): flags, y, x.
  EXPECT_EQ(Word(out, kRecord + 80), 0u);
  // Coordinates are 32-bit values with the whole units in the upper half, and y comes before x: 42
  // is 2 + 40 and 31 is 1 + 30.
  EXPECT_EQ(Long(out, kRecord + 82), 42u << 16);
  EXPECT_EQ(Long(out, kRecord + 86), 31u << 16);
  // The label block of one entry: the runs' character sets, four to an entry, the first run's
  // in the lowest byte.
  EXPECT_EQ(Word(out, kLabel), 36u);
  EXPECT_EQ(Word(out, kLabel + 2 + 6), 1u);
  EXPECT_EQ(Word(out, kLabel + 32), 600u);
  CStyledTextStyle first;
  text->GetStyledText().GetStyleAt(0, first);
  // The entry is a 4-byte number with the high byte first, so its lowest byte, which belongs to
  // the first run, is the last of the block.
  EXPECT_EQ(out[kLabel + 37], first.font.lfCharSet);
  // The box twice (top, left, bottom, right), the length, the style block's size.
  for (std::size_t copy : {0u, 8u}) {
    // In the text block the same box is in whole units, each side a 16-bit word without a
    // fraction.
    EXPECT_EQ(Word(out, kTextBlock + copy), 2u);
    EXPECT_EQ(Word(out, kTextBlock + copy + 2), 1u);
    EXPECT_EQ(Word(out, kTextBlock + copy + 4), 42u);
    EXPECT_EQ(Word(out, kTextBlock + copy + 6), 31u);
  }
  EXPECT_EQ(Word(out, kTextBlock + 16), 4u);
  // The line feed is written as a carriage return, one byte for one, so the length stays 4 and the
  // run positions still fit.
  EXPECT_EQ(Bytes(out.begin() + kBytes, out.begin() + kBytes + 4), (Bytes{'a', 'b', 0x0D, 'c'}));
}

TEST_F(TextKvdTest, RunsCarryTheirPositionFontAndColour) {
  const auto text = MakeText(CKVText::boxAutoSize, "ab");
  Append(*text, "c", TextStyle(-31, RGB(0x12, 0x34, 0x56)));
  text->SetRotation(Fixed(10));
  // The converter answers each font request with these three values, chosen to differ so that
  // exchanged fields show up below.
  writer.fontNumber = 3;
  writer.fontSize = 23;
  writer.fontStyle = 5;
  const Bytes out = Write(*text);
  for (std::size_t i = 0; i < 16; i += 2) EXPECT_EQ(Word(out, kTextBlock + i), 0u) << "rotated: no box";
  // The style block is a 2-byte count and 20 bytes for each of the two runs: 2 + 40. It follows
  // the three characters directly, with no padding to an even offset.
  EXPECT_EQ(Long(out, kTextBlock + 18), 42u);
  const std::size_t runs = kBytes + 3;
  ASSERT_EQ(out.size(), runs + 2 + 40);
  EXPECT_EQ(Word(out, runs), 2u);
  // Skips the count and the first run. A run starts with the number of characters before it, here
  // 2 for "ab", and the height is stored without its sign, 31 for -31.
  const std::size_t second = runs + 2 + 20;
  EXPECT_EQ(Long(out, second), 2u);
  EXPECT_EQ(Word(out, second + 4), 31u);
  EXPECT_EQ(Word(out, second + 6), 23u);
  EXPECT_EQ(Word(out, second + 8), 3u);
  EXPECT_EQ(out[second + 10], 5);
  EXPECT_EQ(out[second + 11], 0);
  EXPECT_EQ(Word(out, second + 12), 23u);
  // Colours have 16 bits per channel with the 8-bit value in the upper byte, so 0x12 becomes
  // 0x1200.
  EXPECT_EQ(Word(out, second + 14), 0x1200u);
  EXPECT_EQ(Word(out, second + 16), 0x3400u);
  EXPECT_EQ(Word(out, second + 18), 0x5600u);
  EXPECT_EQ(Long(out, runs + 2), 0u);
}

TEST_F(TextKvdTest, PaletteColoursAreResolvedAndBlankLinesAreRuns) {
  std::vector<BYTE> bytes(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(bytes.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  // The characters below refer to this entry by its index 2. Its three channels differ, so the
  // checks of the first and last channel also show their order.
  lp->palPalEntry[2] = PALETTEENTRY{0xAB, 0xCD, 0xEF, 0};
  writer.palette.CreatePalette(lp);
  auto text = std::make_unique<CKVText>(CKVText::boxAutoSize);
  Append(*text, "a\n\nb", TextStyle(-20, 0x1000002));
  SetBox(*text, 0, 0, 10, 10);
  const Bytes out = Write(*text);
  const std::size_t runs = kBytes + 4;
  // The runs are "a" at 0, the empty line at 2 and "b" at 3. The empty run that closes the walk
  // through the text is not written, so the count is 3 and not 4.
  ASSERT_EQ(Word(out, runs), 3u);
  EXPECT_EQ(Long(out, runs + 2 + 20), 2u);  // the empty line at its line end
  EXPECT_EQ(Long(out, runs + 2 + 40), 3u);
  EXPECT_EQ(Word(out, runs + 2 + 14), 0xAB00u);
  EXPECT_EQ(Word(out, runs + 2 + 18), 0xEF00u);
}

}  // namespace
