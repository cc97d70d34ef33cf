// The Kestova 6 attribute conversions, both directions.

#include <cmath>
#include <cstring>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "document/DocMapper.h"
#include "geometry/Fixed.h"
#include "kvexchange/kv60/KV60Records.h"
#include "platform/gdi/GdiObject.h"
#include "render/FillModel.h"
#include "render/ParallelAttr.h"
#include "render/PenModel.h"
#include "render/TextParams.h"

namespace kvformat {

// The factor is 1/255 as a float, a hair above the exact quotient, so ComponentToByte gets every
// byte back although it truncates: 128 becomes about 0.50196 and then 128 again.
float ByteToComponent(int b) { return static_cast<float>(b) * 0.003921569f; }

// Scales 0..1 to 0..255 and cuts the fraction off, so 0.5 gives 127.5 and then 127. Values outside
// the range are clamped, not wrapped.
BYTE ComponentToByte(float x) {
  const float y = x * 255.0f;
  // Written as a negated comparison so that a NaN, which compares false with everything, also ends
  // as 0 and never reaches the cast.
  if (!(y > 0.0f)) return 0;
  if (y >= 255.0f) return 255;
  return static_cast<BYTE>(y);
}

// Raw() counts 65536ths, and one file unit is 0.28 drawing units: a Fixed of 1.0 has the raw value
// 65536 and becomes about 3.5714. FixedFromFileLength is the inverse.
double FileLength(Fixed v) { return static_cast<double>(v.Raw()) / (65536.0 * 0.28); }

namespace {
Fixed FixedFromRawDouble(double raw) {
  // Hostile values must not wrap or turn into undefined conversions.
  if (!std::isfinite(raw) || raw <= -2147483649.0 || raw >= 2147483648.0) fail();
  // The cast drops the fraction towards zero, which is why the limits above lie one beyond the
  // negative end: -2147483648.5 still fits as -2147483648.
  return Fixed::FromRaw(static_cast<std::int32_t>(raw));
}
}  // namespace

// Rounded to the nearest: negative values too come back as they were written.
Fixed FixedFromFileLength(double f) { return FixedFromRawDouble(std::floor(f * 0.28 * 65536.0 + 0.5)); }

// Whole degrees are the integer part of the Fixed: 90 becomes the raw value 5898240. A NaN, an
// infinity or an angle too large for 32 bits ends in fail().
Fixed FixedFromFileAngle(double degrees) { return FixedFromRawDouble(std::floor(degrees * 65536.0 + 0.5)); }

// A word with a zero top byte is a plain colour with red lowest: 0x00FF8040 gives 0x40, 0x80,
// 0xFF. With anything in the top byte the low 24 bits are an index into the palette, so 0x01000005
// asks for entry 5.
void ColourBytes(const CPalette* palette, DWORD word, BYTE rgb[3]) {
  rgb[0] = static_cast<BYTE>(word);
  rgb[1] = static_cast<BYTE>(word >> 8);
  rgb[2] = static_cast<BYTE>(word >> 16);
  if ((word & 0xFF000000) == 0) return;
  PALETTEENTRY entry{};
  // GetPaletteEntries returns how many entries it copied, so an index beyond the palette is told
  // by a result other than 1. That case and a null palette both give black, replacing the index
  // bytes stored above.
  if (palette && const_cast<CPalette*>(palette)->GetPaletteEntries(word & 0xFFFFFF, 1, &entry) == 1) {
    rgb[0] = entry.peRed;
    rgb[1] = entry.peGreen;
    rgb[2] = entry.peBlue;
  } else {
    rgb[0] = rgb[1] = rgb[2] = 0;
  }
}

void PenLineToStruct(const PenModel& pen, RnPenStruct& s) {
  const int style = pen.GetDashStyle();
  // The dash pattern is stored as its 16 bytes, not as a style number. A style above 15 has no row
  // in the table and takes row 0.
  std::memcpy(s.dash, dash_table[style > 15 ? 0 : style], 16);
  // Both end marks share one byte, the start in the low four bits and the end in the high four:
  // 0x21 is start mark 1 and end mark 2.
  s.start_mark = static_cast<BYTE>(pen.endMarks & 0x0F);
  s.end_mark = static_cast<BYTE>(pen.endMarks >> 4);
  s.position = pen.GetBorderPosition() + 1;
  // Three byte values are codes for fractional widths, and the rest are the width itself.
  // PenLineFromStruct maps the fractions back to the same codes.
  switch (pen.width) {
    case 129:
      s.width = 0.24;
      break;
    case 161:
      s.width = 0.5;
      break;
    case 193:
      s.width = 0.75;
      break;
    default:
      s.width = pen.width;
  }
}

void PenLineFromStruct(const RnPenStruct& s, PenModel& pen) {
  pen.endMarks = static_cast<BYTE>(s.end_mark << 4 | (s.start_mark & 0x0F));
  // Bits 6 and 7 stay as they were, since ShapeToRecord carries them in the record flags. The
  // position goes back into bits 4 and 5 less the one added on writing, so 2 gives 0x10. The low
  // four bits are cleared for the dash search below.
  pen.flags = static_cast<BYTE>((pen.flags & 0xC0) | ((static_cast<unsigned>(s.position) - 1u) & 3u) << 4);
  const double w = s.width;
  // Checked before the cast at the end of the chain, because converting a double that does not fit
  // a BYTE is undefined.
  if (!std::isfinite(w) || w < 0 || w >= 256) fail();
  // Bands rather than exact values, so a width near 0.24, 0.5 or 0.75 still finds its code.
  // Outside the bands the fraction is dropped: 1.9 becomes 1.
  if (w > 0.2 && w < 0.25)
    pen.width = 129;
  else if (w > 0.41 && w < 0.59)
    pen.width = 161;
  else if (w > 0.66 && w < 0.84)
    pen.width = 193;
  else
    pen.width = static_cast<BYTE>(w);
  // The style is found by comparing whole patterns, and the first equal row wins. A pattern not in
  // the table leaves the low four bits zero, as set above.
  for (int row = 0; row < 16; ++row) {
    if (std::memcmp(s.dash, dash_table[row], 16) == 0) {
      pen.flags = static_cast<BYTE>((pen.flags & ~PenModel::dashMask) | row);
      break;
    }
  }
}

namespace {
// Tolerances and standard lengths travel unchanged; they must be numbers.
double FileValue(double v) {
  if (!std::isfinite(v)) fail();
  return v;
}
}  // namespace

// Sets neither has_label, which write_context::DimFormatToStruct adds, nor the round-off, which
// AssocToRecord packs into the record's dim_kind.
void DimFormatFieldsToStruct(const DimFormat& format, RnDimFormatStruct& s) {
  s.type = format.type;
  s.text_centred = format.textCentred;
  s.text_framed = format.textFramed;
  s.arrows_inside = format.arrowsInside;
  s.label_shown = format.labelShown;
  s.witness_lines = format.witnessLines;
  s.text_display = format.textDisplay;
  s.leader = format.leader;
  s.rd_symbol = format.symbol;
  s.tolerance_mode = format.tolerance;
  s.tolerance1 = format.tolerance1;
  s.tolerance2 = format.tolerance2;
}

void DimFormatFieldsFromStruct(const RnDimFormatStruct& s, DimFormat& format) {
  format.type = s.type;
  // The file's flags are numbers; any value other than zero counts as true.
  format.textCentred = s.text_centred != 0;
  format.textFramed = s.text_framed != 0;
  format.arrowsInside = s.arrows_inside != 0;
  format.labelShown = s.label_shown != 0;
  format.witnessLines = s.witness_lines != 0;
  format.textDisplay = s.text_display;
  format.leader = s.leader;
  format.symbol = s.rd_symbol;
  format.tolerance = s.tolerance_mode;
  format.tolerance1 = FileValue(s.tolerance1);
  format.tolerance2 = FileValue(s.tolerance2);
  // The write side puts no round-off into this struct, so it is reset here rather than left with
  // whatever the caller's format held.
  format.roundOff = 0;
}


void DimStandardFieldsToStruct(const DimStandard& standard, RnDimStandardStruct& s) {
  s.standard = standard.standard;
  s.witness_extension = standard.witnessExtension;
  s.witness_gap = standard.witnessGap;
  s.text_gap = standard.textGap;
  s.leader_length = standard.leaderLength;
  s.outside_length = standard.outsideLength;
  s.tolerance_text_scale = standard.toleranceTextScale;
  s.tolerance_space_scale = standard.toleranceSpaceScale;
  s.centre_length = standard.centreLength;
  s.centre_gap = standard.centreGap;
  s.centre_extension = standard.centreExtension;
}

// The lengths are copied without the 0.28 scaling of drawing coordinates. A length that is not
// finite reaches fail() when the fields before it have already been changed.
void DimStandardFieldsFromStruct(const RnDimStandardStruct& s, DimStandard& standard) {
  standard.standard = s.standard;
  standard.witnessExtension = FileValue(s.witness_extension);
  standard.witnessGap = FileValue(s.witness_gap);
  standard.textGap = FileValue(s.text_gap);
  standard.leaderLength = FileValue(s.leader_length);
  standard.outsideLength = FileValue(s.outside_length);
  standard.toleranceTextScale = s.tolerance_text_scale;
  standard.toleranceSpaceScale = s.tolerance_space_scale;
  standard.centreLength = FileValue(s.centre_length);
  standard.centreGap = FileValue(s.centre_gap);
  standard.centreExtension = FileValue(s.centre_extension);
}

}  // namespace kvformat

namespace formatKV60 {

using kvformat::ByteToComponent;
using kvformat::ComponentToByte;

// A resolution that is not set, zero or negative, falls back to the screen's. Both font
// conversions scale by this value, and FontToStruct divides by it.
int write_context::PixelsPerInch() const { return pixels_per_inch > 0 ? pixels_per_inch : GetScreenDpi(); }

void write_context::ColorComponents(DWORD word, float* rgb) const {
  BYTE bytes[3];
  kvformat::ColourBytes(palette, word, bytes);
  for (int i = 0; i < 3; ++i) rgb[i] = ByteToComponent(bytes[i]);
}

// Shared by fills and pens. The colour components are filled in for every kind, while the meaning
// of the pattern field depends on the kind.
void write_context::ColorToStruct(BYTE kind, DWORD word, LONG opacity, HBITMAP bitmap, kvformat::RnFillStruct& s) {
  float rgb[3];
  ColorComponents(word, rgb);
  s.kind = kind;
  s.red = rgb[0];
  s.green = rgb[1];
  s.blue = rgb[2];
  s.opacity = ByteToComponent(static_cast<int>(opacity));
  if (kind == FillModel::kindBitmap) {
    s.kind = 2;
    // The bitmap is added before the size is read, so numbers start one past pattern_count: with a
    // pattern_count of 5 the first bitmap gets 6.
    own_bitmaps.Add(bitmap);
    s.pattern = pattern_count + static_cast<std::int32_t>(own_bitmaps.GetSize());
  } else {
    // One more than the word; FillFromStruct takes the one off again for kind 2.
    s.pattern = static_cast<std::int32_t>(word + 1);
  }
}

void write_context::FillToStruct(const FillModel& fill, kvformat::RnFillStruct& s) {
  ColorToStruct(fill.kind, fill.value, fill.opacity, fill.bitmap.get(), s);
}

void write_context::FillFromStruct(const kvformat::RnFillStruct& s, FillModel& fill) {
  fill.kind = static_cast<BYTE>(s.kind);
  // Only kinds 1 and 2 replace the value; any other kind keeps what the caller had. Red goes into
  // the lowest byte, the order ColourBytes reads.
  if (s.kind == 1)
    fill.value = ComponentToByte(s.red) | ComponentToByte(s.green) << 8 | ComponentToByte(s.blue) << 16;
  else if (s.kind == 2)
    fill.value = static_cast<DWORD>(s.pattern) - 1;
  fill.opacity = ComponentToByte(s.opacity);
}

void write_context::PenToStruct(const PenModel& pen, kvformat::RnPenStruct& s) {
  ColorToStruct(pen.kind, pen.color, pen.opacity, pen.bitmap.get(), s.color);
  kvformat::PenLineToStruct(pen, s);
}

void write_context::PenFromStruct(const kvformat::RnPenStruct& s, PenModel& pen) {
  // Starts from the pen's own kind and colour, so that a kind for which FillFromStruct sets no
  // value leaves the pen's colour as it was.
  FillModel color(pen.kind, pen.color);
  FillFromStruct(s.color, color);
  pen.kind = color.kind;
  pen.color = color.value;
  pen.opacity = color.opacity;
  kvformat::PenLineFromStruct(s, pen);
}

void write_context::ParallelToStruct(const ParallelAttr& attr, kvformat::RnParallelStruct& s) {
  FillToStruct(attr.fill, s.band);
  s.width = kvformat::FileLength(attr.width);
  // The file numbers the alignments one step round: 0, 1, 2 are written as 1, 2, 0. Adding 2
  // modulo 3 in ParallelFromStruct undoes it.
  s.alignment = static_cast<BYTE>((attr.alignment + 1) % 3);
  s.end_caps = static_cast<BYTE>(attr.endCaps & 3);
  s.joints = static_cast<BYTE>(attr.joints & 1);
}

void write_context::ParallelFromStruct(const kvformat::RnParallelStruct& s, ParallelAttr& attr) {
  attr.alignment = static_cast<SHORT>((s.alignment + 2) % 3);
  attr.endCaps = s.end_caps;
  attr.joints = s.joints;
  FillFromStruct(s.band, attr.fill);
  attr.width = kvformat::FixedFromFileLength(s.width);
}

void write_context::TextParamsToStruct(const TextParams& params, kvformat::RnTextParamStruct& s) {
  for (int i = 0; i < 4; ++i) s.margins[i] = 3.0f;
  std::int16_t number = 0, size = 0;
  BYTE face = 0;
  FontToStruct(params.font, number, size, face);
  s.font = number;
  s.size = size;
  s.face = face;
  // Spacing by lines is written as a negative code, from -3 for single to -1 for double. A value
  // outside the three cases leaves the field as it came in, and the switches below work the same
  // way.
  switch (params.spacing) {
    case TextParams::spacingSingle:
      s.spacing = -3;
      break;
    case TextParams::spacingOneAndHalf:
      s.spacing = -2;
      break;
    case TextParams::spacingDouble:
      s.spacing = -1;
      break;
  }
  switch (params.horzJust) {
    case TextParams::justLeft:
      s.justification = 0;
      break;
    case TextParams::justCentre:
      s.justification = 1;
      break;
    case TextParams::justRight:
      s.justification = -1;
      break;
  }
  switch (params.textCase) {
    case TextParams::caseAsTyped:
      s.text_case = 1;
      break;
    case TextParams::caseUpper:
      s.text_case = 2;
      break;
    case TextParams::caseLower:
      s.text_case = 3;
      break;
    case TextParams::caseTitle:
      s.text_case = 4;
      break;
  }
  // A vertical justification above 2 is not written, and setting2 keeps its value.
  if (params.vertJust <= 2) s.setting2 = params.vertJust;
}

void write_context::TextParamsFromStruct(const kvformat::RnTextParamStruct&, TextParams&) {}

void write_context::FontToStruct(const LOGFONTA& font, std::int16_t& number, std::int16_t& size, BYTE& face) {
  // The length is bounded by LF_FACESIZE, so a name that fills the whole array without a closing
  // zero is not read past its end.
  number = GetFontNumber(CString(font.lfFaceName, static_cast<int>(strnlen(font.lfFaceName, LF_FACESIZE))),
                         font.lfCharSet);
  // A negative lfHeight is a character height in pixels and is turned into points: -16 at 96
  // pixels per inch gives 12. Zero or a positive height is stored unchanged.
  size = static_cast<std::int16_t>(font.lfHeight < 0 ? MulDiv(-font.lfHeight, 72, PixelsPerInch()) : font.lfHeight);
  // Bit 0 is bold, bit 1 italic, bit 2 underlined, so bold and underlined make 5. Only a weight of
  // exactly 700 counts as bold.
  face = static_cast<BYTE>((font.lfWeight == 700 ? 1 : 0) | (font.lfItalic ? 2 : 0) | (font.lfUnderline ? 4 : 0));
}

// The number is the index in two parallel arrays, starting at 0. A face used with a second
// character set gets a second number, so both arrays must always grow together.
std::int16_t write_context::GetFontNumber(const CString& face, int charSet) {
  for (INT_PTR i = 0; i < font_names.GetSize(); ++i)
    if (font_charsets[i] == charSet && font_names[i] == face) return static_cast<std::int16_t>(i);
  font_names.Add(face);
  font_charsets.Add(charSet);
  return static_cast<std::int16_t>(font_names.GetSize() - 1);
}

void write_context::FontFromStruct(std::int16_t number, std::int16_t size, BYTE face, LOGFONTA& font) {
  // The file holds points, as the export writes them.
  font.lfHeight = -MulDiv(size, PixelsPerInch(), 72);
  font.lfWeight = (face & 1) ? 700 : 400;
  font.lfItalic = (face & 2) ? 1 : 0;
  font.lfUnderline = (face & 4) ? 1 : 0;
  // A number not in the map leaves the face name the caller put in, and the character set below is
  // treated alike.
  if (auto name = font_name_map.find(number); name != font_name_map.end()) {
    // Cut to LF_FACESIZE - 1 characters to leave room for the closing zero.
    const int n = name->second.GetLength() < LF_FACESIZE - 1 ? name->second.GetLength() : LF_FACESIZE - 1;
    std::memcpy(font.lfFaceName, name->second.GetString(), static_cast<std::size_t>(n));
    font.lfFaceName[n] = 0;
  }
  if (auto charSet = font_charset_map.find(number); charSet != font_charset_map.end())
    font.lfCharSet = static_cast<BYTE>(charSet->second);
}

void write_context::DimFormatToStruct(const DimFormat& format, kvformat::RnDimFormatStruct& s) {
  kvformat::DimFormatFieldsToStruct(format, s);
  // The flag needs both a label that is shown and one that has text.
  s.has_label = format.labelShown && !format.label.IsEmpty() ? 1 : 0;
}

void write_context::DimFormatFromStruct(const kvformat::RnDimFormatStruct& s, DimFormat& format) {
  kvformat::DimFormatFieldsFromStruct(s, format);
  // The struct says only whether there is a label; its text travels in the record's label_text.
  format.label = CString();
}

void write_context::DimStandardToStruct(const DimStandard& standard, kvformat::RnDimStandardStruct& s) {
  kvformat::DimStandardFieldsToStruct(standard, s);
}

void write_context::DimStandardFromStruct(const kvformat::RnDimStandardStruct& s, DimStandard& standard) {
  kvformat::DimStandardFieldsFromStruct(s, standard);
}

// The direction from a to b in [0, 360), counted against atan2: a b straight along positive y has
// theta 90 and gives 270, and one along negative y gives 90. Equal points give 0.
double AngleBetweenPoints(const DDBPoint& a, const DDBPoint& b) {
  const double d1 = b.y - a.y, d2 = b.x - a.x;
  if (d1 == 0 && d2 == 0) return 0;
  const double theta = std::atan2(d1, d2) * 57.29577951308232;
  double angle = 360 - theta;
  // Theta is never below -180, so the difference is at most 540 and one subtraction is enough. It
  // also turns the 360 of theta 0 into 0.
  if (angle >= 360) angle -= 360;
  return angle;
}

// Turns p about the origin. The quarter turns use exact sines and cosines, because sin and cos of
// a rounded pi leave small residues: (1, 0) by 90 is exactly (0, 1).
DDBPoint RotatePoint(const DDBPoint& p, double degrees) {
  if (degrees == 0) return p;
  double s, c;
  if (degrees == 90) {
    s = 1, c = 0;
  } else if (degrees == 180) {
    s = 0, c = -1;
  } else if (degrees == 270) {
    s = -1, c = 0;
  } else {
    const double r = degrees * 3.14159265358979323846 / 180;
    s = std::sin(r), c = std::cos(r);
  }
  // The copy keeps the fields that are not coordinates, such as the point's kind. Any turn sets z
  // to 0, whereas an angle of 0 returns p with its z.
  DDBPoint q = p;
  const double x = p.x, y = p.y;
  q.x = x * c - y * s;
  q.y = x * s + y * c;
  q.z = 0;
  return q;
}

}  // namespace formatKV60
