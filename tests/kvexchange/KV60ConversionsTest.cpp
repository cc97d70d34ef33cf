// The Kestova 6 attribute conversions between the drawing model's records and the file's
// structures, both directions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "geometry/Fixed.h"
#include "kvexchange/kv60/KV60Records.h"
#include "platform/gdi/GdiObject.h"
#include "render/FillModel.h"
#include "render/ParallelAttr.h"
#include "render/PenModel.h"
#include "render/TextParams.h"
#include "support/ExceptionCause.h"
#include "support/SectionBitmaps.h"

namespace {

using namespace formatKV60;

struct Context : write_context {
  Context() { pixels_per_inch = 96; }
};

TEST(KV60Conversions, FillColoursPatternsAndOwnBitmaps) {
  Context ctx;
  RnFillStruct s;
  ctx.FillToStruct(FillModel(FillModel::kindColor, 0x000080FF, 128), s);
  EXPECT_EQ(+s.red, 1.0f);
  EXPECT_NEAR(+s.green, 0.50196, 1e-5);
  EXPECT_EQ(+s.blue, 0.0f);
  EXPECT_NEAR(+s.opacity, 0.50196, 1e-5);
  EXPECT_EQ(+s.pattern, 0x8100);

  // A palette index takes the palette's colour.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + 4 * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 4;
  logical->palPalEntry[3] = PALETTEENTRY{0, 255, 0, 0};
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(logical));
  ctx.palette = &palette;
  ctx.FillToStruct(FillModel(FillModel::kindColor, 0x01000003), s);
  EXPECT_EQ(+s.red, 0.0f);
  EXPECT_EQ(+s.green, 1.0f);
  // Beyond the palette: black.
  ctx.FillToStruct(FillModel(FillModel::kindColor, 0x01000009), s);
  EXPECT_EQ(+s.green, 0.0f);

  ctx.pattern_count = 71;
  FillModel first, second;
  first.SetOwnBitmap(MakeSection(8, 8, 32));
  second.SetOwnBitmap(MakeSection(8, 8, 32));
  ctx.FillToStruct(first, s);
  EXPECT_EQ(+s.pattern, 72);
  EXPECT_EQ(+s.kind, 2);
  ctx.FillToStruct(second, s);
  EXPECT_EQ(+s.pattern, 73);
  ASSERT_EQ(ctx.own_bitmaps.GetSize(), 2);
  EXPECT_EQ(ctx.own_bitmaps[1], second.bitmap.get());

  RnFillStruct read;
  read.kind = 1;
  read.red = 1.2f;
  read.green = -0.1f;
  read.blue = 0.5f;
  read.opacity = std::numeric_limits<float>::quiet_NaN();
  FillModel model;
  ctx.FillFromStruct(read, model);
  EXPECT_EQ(model.value, 0x007F00FFu);
  EXPECT_EQ(model.opacity, 0);
  read.kind = 2;
  read.pattern = 5;
  ctx.FillFromStruct(read, model);
  EXPECT_EQ(model.value, 4u);
}

TEST(KV60Conversions, PenWidthsDashesAndMarks) {
  Context ctx;
  struct Width {
    double file;
    int code;
  } widths[] = {{0.24, 129}, {0.45, 161}, {0.8, 193}, {0.6, 0}, {0.25, 0}, {2.6, 2}, {1.9, 1}};
  for (const Width& w : widths) {
    RnPenStruct s;
    s.width = w.file;
    s.position = 2;
    PenModel pen;
    ctx.PenFromStruct(s, pen);
    EXPECT_EQ(pen.width, w.code) << w.file;
  }
  PenModel pen;
  pen.width = 3;
  pen.flags = 0x07 | 0x20;
  pen.endMarks = 0x52;
  RnPenStruct s;
  ctx.PenToStruct(pen, s);
  EXPECT_EQ(+s.width, 3.0);
  EXPECT_EQ(std::memcmp(s.dash, kvformat::dash_table[7], 16), 0);
  EXPECT_EQ(+s.start_mark, 2);
  EXPECT_EQ(+s.end_mark, 5);
  EXPECT_EQ(+s.position, 3);
  PenModel back;
  back.flags = 0x4F;
  ctx.PenFromStruct(s, back);
  EXPECT_EQ(back.GetDashStyle(), 7);
  EXPECT_EQ(back.GetBorderPosition(), 2);
  EXPECT_EQ(back.endMarks, 0x52);
  EXPECT_EQ(back.flags & 0xC0, 0x40);

  s.dash[3] = 9;  // no row
  ctx.PenFromStruct(s, back);
  EXPECT_EQ(back.GetDashStyle(), 0);

  for (double hostile : {std::nan(""), -1.0, 1e300}) {
    s.width = hostile;
    EXPECT_EQ(ThrownText([&] { ctx.PenFromStruct(s, back); }), "error") << hostile;
  }
}

TEST(KV60Conversions, DoubleLineAlignmentAndWidth) {
  Context ctx;
  ParallelAttr attr(FillModel::kindColor);
  attr.alignment = 2;
  attr.width = Fixed(7);
  RnParallelStruct s;
  ctx.ParallelToStruct(attr, s);
  EXPECT_EQ(+s.alignment, 0);
  ParallelAttr back(FillModel::kindColor);
  ctx.ParallelFromStruct(s, back);
  EXPECT_EQ(back.alignment, 2);
  EXPECT_EQ(back.width, Fixed(7));
  attr.alignment = 0;
  ctx.ParallelToStruct(attr, s);
  EXPECT_EQ(+s.alignment, 1);
  s.width = 1e12;
  EXPECT_EQ(ThrownText([&] { ctx.ParallelFromStruct(s, back); }), "error");
}

TEST(KV60Conversions, FontsByNumberAndSize) {
  Context ctx;
  LOGFONTA font = TextParams().font;
  std::strcpy(font.lfFaceName, "MS PGothic");
  font.lfHeight = -24;
  font.lfWeight = 800;
  font.lfItalic = 1;
  std::int16_t number = -1, size = 0;
  BYTE face = 0;
  ctx.FontToStruct(font, number, size, face);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(size, 18);
  EXPECT_EQ(face, 2);  // 800 is not bold here
  font.lfCharSet = 0;
  std::int16_t other = -1;
  ctx.FontToStruct(font, other, size, face);
  EXPECT_EQ(other, 1);
  font.lfCharSet = 128;
  ctx.FontToStruct(font, number, size, face);
  EXPECT_EQ(number, 0);

  ctx.font_name_map[4] = "Osaka";
  LOGFONTA read = TextParams().font;
  ctx.FontFromStruct(4, 18, 1 | 4, read);
  EXPECT_EQ(read.lfHeight, -24);
  EXPECT_EQ(read.lfWeight, 700);
  EXPECT_EQ(read.lfUnderline, 1);
  EXPECT_STREQ(read.lfFaceName, "Osaka");
  EXPECT_EQ(read.lfCharSet, TextParams().font.lfCharSet);
}

TEST(KV60Conversions, DimensionFormatsAndStandardsTravelUnchanged) {
  Context ctx;
  DimFormat format;
  format.tolerance1 = 0.25;
  format.labelShown = true;
  format.label = "A";
  RnDimFormatStruct s;
  ctx.DimFormatToStruct(format, s);
  EXPECT_EQ(+s.has_label, 1);
  DimFormat back;
  back.label = "old";
  back.roundOff = 3;
  ctx.DimFormatFromStruct(s, back);
  EXPECT_EQ(back.tolerance1, 0.25);
  EXPECT_TRUE(back.labelShown);
  EXPECT_TRUE(back.label.IsEmpty());
  EXPECT_EQ(back.roundOff, 0);

  DimStandard standard;
  standard.witnessGap = 0.125;
  RnDimStandardStruct ss;
  ctx.DimStandardToStruct(standard, ss);
  DimStandard sback;
  ctx.DimStandardFromStruct(ss, sback);
  EXPECT_EQ(sback.witnessGap, 0.125);
  ss.centre_gap = std::numeric_limits<double>::infinity();
  EXPECT_EQ(ThrownText([&] { ctx.DimStandardFromStruct(ss, sback); }), "error");
}

TEST(KV60Conversions, ImportGeometry) {
  const DDBPoint origin{};
  DDBPoint p{};
  p.y = 10;  // straight down the drawing
  EXPECT_DOUBLE_EQ(AngleBetweenPoints(origin, p), 270);
  EXPECT_EQ(AngleBetweenPoints(origin, origin), 0);
  p = {};
  p.x = 2;
  p.y = 1;
  p.z = 5;
  const DDBPoint q = RotatePoint(p, 90);
  EXPECT_EQ(+q.x, -1);
  EXPECT_EQ(+q.y, 2);
  EXPECT_EQ(+q.z, 0);
  EXPECT_EQ(+RotatePoint(p, 0).z, 5);
  EXPECT_EQ(kvformat::FixedFromFileLength(1 / 0.28), Fixed(1));
  EXPECT_EQ(ThrownText([] { kvformat::FixedFromFileLength(std::nan("")); }), "error");
}

}  // namespace
