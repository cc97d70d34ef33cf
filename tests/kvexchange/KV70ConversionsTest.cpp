// The Kestova 7 attribute conversions between the drawing model's records and the file's
// structures, both directions.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "kvexchange/kv70/KV70Records.h"
#include "platform/gdi/GdiObject.h"
#include "render/FillModel.h"
#include "render/ParallelAttr.h"
#include "render/PenModel.h"
#include "render/TextParams.h"
#include "support/ExceptionCause.h"
#include "support/SectionBitmaps.h"

namespace {

using namespace formatKV70;

// Converts single records between the drawing model and the file structures, with no file
// involved. Each test fills a model object, writes it with a ToStruct method, checks the stored
// fields and in many cases reads the struct back with the matching FromStruct method. Context sets
// the resolution because font heights are pixels in the model and points in the struct. The unary
// plus before a struct field gives a plain value, so the macros need not bind a reference to the
// field itself.
struct Context : write_context {
  Context() { pixels_per_inch = 96; }
};

// A palette of ten entries, grey steps except where given.
struct Palette {
  // LOGPALETTE already declares one entry, so the block has room for eleven; ten are used.
  explicit Palette(std::vector<std::pair<int, PALETTEENTRY>> set) : block(sizeof(LOGPALETTE) + 10 * sizeof(PALETTEENTRY)) {
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 10;
    for (int i = 0; i < 10; ++i) {
      // The greys run from 10 for entry 0 to 190 for entry 9.
      const BYTE g = static_cast<BYTE>(20 * i + 10);
      logical->palPalEntry[i] = PALETTEENTRY{g, g, g, 0};
    }
    // Runs after the grey loop, otherwise the given entries would be overwritten. An index must
    // stay below 10.
    for (auto& [i, e] : set) logical->palPalEntry[i] = e;
    EXPECT_TRUE(palette.CreatePalette(logical));
  }
  std::vector<BYTE> block;
  CPalette palette;
};

TEST(KV70Conversions, FillsAndPensNameTheirPaletteEntries) {
  Context ctx;
  Palette p({{5, PALETTEENTRY{200, 0, 0, 0}}, {7, PALETTEENTRY{0, 90, 0, 0}}});
  ctx.palette = &p.palette;
  RnFillStruct s;
  // A COLORREF with high byte 1 is a palette index, here entry 5. The fill stores that entry's
  // colour (200 / 255) and the index itself, while the pen below stores index plus one.
  ctx.FillToStruct(FillModel(FillModel::kindColor, 0x01000005), s);
  EXPECT_EQ(+s.kind, 1);
  EXPECT_NEAR(+s.red, 200 / 255.0, 1e-6);
  EXPECT_EQ(+s.pattern, 5);
  PenModel pen;
  pen.color = 0x01000005;
  RnPenStruct ps;
  ctx.PenToStruct(pen, ps);
  EXPECT_EQ(+ps.color.pattern, 6);
  // A colour given as bytes: no entry near it gives 1, entry 7 (the first near) gives 8.
  pen.color = RGB(1, 2, 250);
  ctx.PenToStruct(pen, ps);
  EXPECT_EQ(+ps.color.pattern, 1);
  pen.color = RGB(0, 90, 0);
  ctx.PenToStruct(pen, ps);
  EXPECT_EQ(+ps.color.pattern, 8);

  // For a pattern pen the color field holds a pattern index. Index 4 is stored as 5 and comes back
  // as 4.
  pen.kind = PenModel::kindPattern;
  pen.color = 4;
  ctx.PenToStruct(pen, ps);
  EXPECT_EQ(+ps.color.kind, 2);
  EXPECT_EQ(+ps.color.pattern, 5);
  PenModel back;
  ctx.PenFromStruct(ps, back);
  EXPECT_EQ(back.kind, PenModel::kindPattern);
  EXPECT_EQ(back.color, 4u);

  ctx.pattern_count = 71;
  FillModel bitmap;
  bitmap.SetOwnBitmap(MakeSection(8, 8, 32));
  // Solid fills must not add to own_bitmaps; if they did, the bitmap's number below would be
  // higher.
  for (int i = 0; i < 2; ++i) ctx.FillToStruct(FillModel(FillModel::kindColor, 0), s);
  ctx.own_bitmaps.Add(nullptr);
  ctx.own_bitmaps.Add(nullptr);
  ctx.FillToStruct(bitmap, s);
  EXPECT_EQ(+s.kind, 2);
  // 71 patterns, two bitmaps already in the list, and this one as the next: 71 + 2 + 1 = 74.
  EXPECT_EQ(+s.pattern, 74);
  ctx.FillToStruct(bitmap, s);
  // Writing the same fill again adds its bitmap again: two nulls and one entry for each write.
  EXPECT_EQ(ctx.own_bitmaps.GetSize(), 4);

  // Kind 3 read: a fill of nothing, a pen that keeps its kind.
  s.kind = 3;
  // Starts as a coloured fill so that the reset of both kind and value shows.
  FillModel fill(FillModel::kindColor, 0x123456);
  ctx.FillFromStruct(s, fill);
  EXPECT_EQ(fill.kind, FillModel::kindNone);
  EXPECT_EQ(fill.value, 0u);
  ps.color.kind = 3;
  ctx.PenFromStruct(ps, back);
  EXPECT_EQ(back.kind, 3);

  s.kind = 1;
  // Opacity is clamped to 0..1 before it is scaled to a byte, so 1.5 gives 255 and does not wrap.
  for (auto [opacity, byte] : {std::pair{1.5f, 255}, {-0.2f, 0}}) {
    s.opacity = opacity;
    ctx.FillFromStruct(s, fill);
    EXPECT_EQ(fill.opacity, byte);
  }
}

TEST(KV70Conversions, WidthsAlignmentsAndTextSettings) {
  Context ctx;
  PenModel pen;
  pen.width = 3;
  RnPenStruct ps;
  ctx.PenToStruct(pen, ps);
  EXPECT_EQ(+ps.width, 3.0);
  PenModel back;
  ctx.PenFromStruct(ps, back);
  EXPECT_EQ(back.width, 3);

  ParallelAttr attr(FillModel::kindColor);
  RnParallelStruct s;
  // The file counts alignments the other way round: model 0 is 3 and model 2 is 1.
  for (auto [model, file] : {std::pair{0, 3}, {2, 1}}) {
    attr.alignment = static_cast<SHORT>(model);
    ctx.ParallelToStruct(attr, s);
    EXPECT_EQ(+s.alignment, file);
  }
  s.alignment = 3;
  ctx.ParallelFromStruct(s, attr);
  EXPECT_EQ(attr.alignment, 0);

  TextParams params;
  params.spacing = TextParams::spacingDouble;
  params.textCase = TextParams::caseAsTyped;
  // This justification does not survive the round trip: 3 is written as -2, which reads as
  // justLeft.
  params.horzJust = 3;
  // A height of 24 pixels at 96 per inch is 24 * 72 / 96 = 18 points, and reading returns -24.
  params.font.lfHeight = -24;
  RnTextStyleStruct style;
  ctx.TextParamsToStruct(params, style);
  EXPECT_EQ(+style.spacing, -1);
  EXPECT_EQ(+style.text_case, 1);
  EXPECT_EQ(+style.justification, -2);
  EXPECT_EQ(+style.size, 18.0f);
  TextParams read;
  read.textCase = TextParams::caseUpper;
  ctx.TextParamsFromStruct(style, style.font_name, read);
  EXPECT_EQ(read.spacing, TextParams::spacingDouble);
  EXPECT_EQ(read.textCase, TextParams::caseAsTyped);
  EXPECT_EQ(read.horzJust, TextParams::justLeft);
  EXPECT_EQ(read.font.lfHeight, -24);
}

TEST(KV70Conversions, FontsByFaceName) {
  Context ctx;
  LOGFONTA font = TextParams().font;
  font.lfHeight = -24;
  font.lfWeight = 700;
  std::strcpy(font.lfFaceName, "Osaka");
  CString face;
  float size = 0;
  BYTE style = 0;
  ctx.FontToStruct(font, face, size, style);
  EXPECT_EQ(face, "Osaka");
  EXPECT_EQ(size, 18.0f);
  EXPECT_EQ(style, 1);
  LOGFONTA read = TextParams().font;
  // Set beforehand so that the reset to 0 shows; the struct's face and size alone decide the
  // result.
  read.lfItalic = 1;
  const std::string forty(40, 'f');
  ctx.FontFromStruct(forty.c_str(), 18.0f, read);
  EXPECT_EQ(read.lfHeight, -24);
  EXPECT_EQ(read.lfWeight, 400);
  EXPECT_EQ(read.lfItalic, 0);
  // lfFaceName has 32 places, so a name of 40 characters is cut to 31 and the terminator.
  EXPECT_EQ(std::strlen(read.lfFaceName), 31u);
  // A size this large gives a height no LONG can hold, so the conversion throws.
  EXPECT_EQ(ThrownText([&] { ctx.FontFromStruct("x", 1e30f, read); }), "error");
}

TEST(KV70Conversions, DimensionFormatsInBothForms) {
  Context ctx;
  DimFormat format;
  format.labelShown = true;
  format.label = "L";
  format.tolerance1 = 0.5;
  RnDimFormatStruct s;
  CString label;
  ctx.DimFormatToStruct(format, s, label);
  EXPECT_EQ(label, "L");
  DimFormat back;
  ctx.DimFormatFromStruct(s, label, back);
  EXPECT_EQ(back.label, "L");
  EXPECT_EQ(back.tolerance1, 0.5);
  ctx.DimFormatToHeaderStruct(format, s);
  // The header form has no label string beside it. Its flag is 0 while the format holds a label
  // and 1 once the label is empty.
  EXPECT_EQ(+s.has_label, 0);
  format.label.Empty();
  ctx.DimFormatToHeaderStruct(format, s);
  EXPECT_EQ(+s.has_label, 1);
  ctx.DimFormatFromHeaderStruct(s, back);
  // back still held "L" from the first form, so reading the header form has to clear it.
  EXPECT_TRUE(back.label.IsEmpty());

  DimStandard standard;
  standard.textGap = 0.2;
  RnDimStandardStruct ss;
  ctx.DimStandardToStruct(standard, ss);
  DimStandard sback;
  ctx.DimStandardFromStruct(ss, sback);
  EXPECT_EQ(sback.textGap, 0.2);
  // The first argument is the vertical one: 10 / 0.28 becomes y = 10 and 20 / 0.28 becomes x = 20.
  EXPECT_EQ(PointFromFile(10 / 0.28, 20 / 0.28), LongPoint(Fixed(20), Fixed(10)));
}

}  // namespace
