// The Kestova 7 attribute conversions, both directions.

#include <cmath>
#include <cstring>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "document/DocMapper.h"
#include "kvexchange/kv60/WriteContext.h"
#include "kvexchange/kv70/KV70Records.h"
#include "platform/gdi/GdiObject.h"
#include "render/FillModel.h"
#include "render/ParallelAttr.h"
#include "render/PenModel.h"
#include "render/TextParams.h"

namespace formatKV70 {

using kvformat::ByteToComponent;
using kvformat::ComponentToByte;

namespace {

// Any bit set in the top byte marks the word as more than a plain RGB value. ColorToStruct then
// hands back the low 24 bits, so 0x01000005 gives 5 and 0x00FF0000 gives 0.
constexpr DWORD kPaletteIndexBits = 0xFF000000;

// The length is bounded by the array, so a name that fills all of lfFaceName without a terminator
// is not read past its end.
CString FaceOf(const LOGFONTA& font) {
  return CString(font.lfFaceName, static_cast<int>(strnlen(font.lfFaceName, LF_FACESIZE)));
}

// Cuts the face to LF_FACESIZE - 1 bytes so that the terminator fits; the bytes behind the
// terminator keep their old content.
void SetFace(LOGFONTA& font, const CString& face) {
  const int n = face.GetLength() < LF_FACESIZE - 1 ? face.GetLength() : LF_FACESIZE - 1;
  std::memcpy(font.lfFaceName, face.GetString(), static_cast<std::size_t>(n));
  font.lfFaceName[n] = 0;
}

// A font height in pixels as points at the resolution; one of 0 or more is taken as it is.
float PointsOf(LONG height, int pixelsPerInch) {
  // A negative height is a character height: -16 at 96 pixels per inch is MulDiv(16, 72, 96) = 12
  // points, rounded to the nearest whole point.
  return static_cast<float>(height < 0 ? MulDiv(-height, 72, pixelsPerInch) : static_cast<SHORT>(height));
}

// Points as a font height in pixels; a size no font has is damage.
LONG HeightOf(float points, int pixelsPerInch) {
  // The comparison is negated so that NaN fails too. It has to come before the cast below, as
  // converting a float outside the range of int is undefined.
  if (!(std::fabs(points) < 32768.0f)) kvformat::fail();
  // The cast drops any fraction of a point. 12 points at 96 pixels per inch give -16, the negative
  // form that PointsOf turns back into 12.
  return -MulDiv(static_cast<int>(points), pixelsPerInch, 72);
}

}  // namespace

int write_context::PixelsPerInch() const { return pixels_per_inch > 0 ? pixels_per_inch : GetScreenDpi(); }

// The shared part of fills and pens: resolves the word to red, green and blue through the palette
// and fills in the structure. For patterns and bitmaps it also sets s.pattern; for other kinds the
// caller must set that field from the returned index, which is 0 for a plain RGB word.
DWORD write_context::ColorToStruct(BYTE kind, DWORD word, LONG opacity, HBITMAP bitmap, kvformat::RnFillStruct& s) {
  BYTE rgb[3];
  kvformat::ColourBytes(palette, word, rgb);
  s.kind = kind;
  s.red = ByteToComponent(rgb[0]);
  s.green = ByteToComponent(rgb[1]);
  s.blue = ByteToComponent(rgb[2]);
  s.opacity = ByteToComponent(static_cast<int>(opacity));
  if (kind == FillModel::kindPattern) {
    // Pattern numbers count from 1 in the file, so word 0 is stored as 1; the FromStruct methods
    // subtract the 1 again.
    s.pattern = static_cast<std::int32_t>(word + 1);
  } else if (kind == FillModel::kindBitmap) {
    // A bitmap is stored as a pattern numbered after the document's own: with pattern_count 5 the
    // first bitmap gets 6. The bitmap must be added before the size is taken, and one used twice
    // is added twice.
    s.kind = 2;
    own_bitmaps.Add(bitmap);
    s.pattern = pattern_count + static_cast<std::int32_t>(own_bitmaps.GetSize());
  }
  return (word & kPaletteIndexBits) ? (word & 0xFFFFFF) : 0;
}

void write_context::FillToStruct(const FillModel& fill, kvformat::RnFillStruct& s) {
  const DWORD index = ColorToStruct(fill.kind, fill.value, fill.opacity, fill.bitmap.get(), s);
  // For patterns and bitmaps the field already holds their number, which the index would
  // overwrite.
  if (fill.kind != FillModel::kindPattern && fill.kind != FillModel::kindBitmap) s.pattern = static_cast<std::int32_t>(index);
}

// Unlike a fill, a pen stores its palette index plus one, and a plain colour is also looked up
// among the palette entries.
void write_context::PenToStruct(const PenModel& pen, kvformat::RnPenStruct& s) {
  const DWORD index = ColorToStruct(pen.kind, pen.color, pen.opacity, pen.bitmap.get(), s.color);
  if (pen.kind != FillModel::kindPattern && pen.kind != FillModel::kindBitmap) {
    // The value used when the search below finds nothing: 1 for a plain RGB word, 5 for palette
    // index 4.
    s.color.pattern = static_cast<std::int32_t>(index + 1);
    // The first palette entry within 0.002 of the colour in all three components names it;
    // shapes mostly share their pen's colour, so the last search is remembered.
    const float rgb[3] = {s.color.red, s.color.green, s.color.blue};
    // The key is the palette's address and the exact bytes of the colour. A change to the entries
    // of the same palette goes unnoticed here, so they must stay as they are while the context is
    // in use.
    if (!m_penSearch.done || m_penSearch.palette != palette || std::memcmp(m_penSearch.rgb, rgb, sizeof rgb) != 0) {
      // Entry 0 is recorded before the search, so a colour without a match is remembered as well
      // and not searched again.
      m_penSearch = {true, palette, {rgb[0], rgb[1], rgb[2]}, 0};
      const int n = palette ? palette->GetEntryCount() : 0;
      for (int i = 0; i < n; ++i) {
        PALETTEENTRY e{};
        if (palette->GetPaletteEntries(static_cast<UINT>(i), 1, &e) != 1) break;
        // Neighbouring byte values lie about 0.0039 apart, so for a colour made from bytes the
        // tolerance accepts the same byte but not the next one.
        const auto near = [](BYTE b, float c) { return std::fabs(b * (1.0 / 255.0) - c) < 0.002; };
        if (near(e.peRed, rgb[0]) && near(e.peGreen, rgb[1]) && near(e.peBlue, rgb[2])) {
          // Held counting from 1, which leaves 0 free to mean no match.
          m_penSearch.entry = i + 1;
          break;
        }
      }
    }
    if (m_penSearch.entry > 0) s.color.pattern = m_penSearch.entry;
  }
  kvformat::PenLineToStruct(pen, s);
}

void write_context::ParallelToStruct(const ParallelAttr& attr, kvformat::RnParallelStruct& s) {
  FillToStruct(attr.fill, s.band);
  s.width = kvformat::FileLength(attr.width);
  // The file counts the alignment the other way round: 1 is stored as 2 and 2 as 1.
  // ParallelFromStruct undoes it with the same subtraction.
  s.alignment = static_cast<BYTE>(3 - attr.alignment);
  s.end_caps = static_cast<BYTE>(attr.endCaps & 3);
  s.joints = static_cast<BYTE>(attr.joints & 1);
}

void write_context::TextParamsToStruct(const TextParams& params, RnTextStyleStruct& s) {
  s.font_name = FaceOf(params.font);
  s.size = PointsOf(params.font.lfHeight, PixelsPerInch());
  switch (params.horzJust) {
    case TextParams::justLeft: s.justification = 0; break;
    case TextParams::justCentre: s.justification = 1; break;
    case TextParams::justRight: s.justification = -1; break;
    // Any other justification is stored as -2, which TextParamsFromStruct reads back as left.
    default: s.justification = -2;
  }
  if (params.vertJust <= 2) s.setting2 = params.vertJust;
  // There is no default here or for the letter case below: an unlisted value leaves what the
  // caller put in the structure.
  switch (params.spacing) {
    case TextParams::spacingSingle: s.spacing = -3; break;
    case TextParams::spacingOneAndHalf: s.spacing = -2; break;
    case TextParams::spacingDouble: s.spacing = -1; break;
  }
  switch (params.textCase) {
    case TextParams::caseAsTyped: s.text_case = 1; break;
    case TextParams::caseUpper: s.text_case = 2; break;
    case TextParams::caseLower: s.text_case = 3; break;
    case TextParams::caseTitle: s.text_case = 4; break;
  }
}

// Packs the style into bits: 1 bold, 2 italic, 4 underlined, so bold and underlined is 5. Only a
// weight of exactly 700 counts as bold.
void write_context::FontToStruct(const LOGFONTA& font, CString& face, float& size, BYTE& style) {
  face = FaceOf(font);
  size = PointsOf(font.lfHeight, PixelsPerInch());
  style = static_cast<BYTE>((font.lfWeight == 700 ? 1 : 0) | (font.lfItalic ? 2 : 0) | (font.lfUnderline ? 4 : 0));
}

void write_context::DimFormatToStruct(const DimFormat& format, kvformat::RnDimFormatStruct& s, CString& label) {
  kvformat::DimFormatFieldsToStruct(format, s);
  // A label that is present but switched off is written as empty, so its text does not survive a
  // round trip through the file.
  label = format.labelShown && !format.label.IsEmpty() ? format.label : CString();
}

void write_context::DimFormatToHeaderStruct(const DimFormat& format, kvformat::RnDimFormatStruct& s) {
  // Starting from a fresh structure keeps values of an earlier use from reaching the file in
  // fields the conversion does not set.
  s = kvformat::RnDimFormatStruct{};
  kvformat::DimFormatFieldsToStruct(format, s);
  s.has_label = format.labelShown && !format.label.IsEmpty() ? 0 : 1;
  s.reserved2 = 0;
}

void write_context::DimStandardToStruct(const DimStandard& standard, kvformat::RnDimStandardStruct& s) {
  s = kvformat::RnDimStandardStruct{};
  kvformat::DimStandardFieldsToStruct(standard, s);
}

void write_context::FillFromStruct(const kvformat::RnFillStruct& s, FillModel& fill) {
  fill.kind = static_cast<BYTE>(s.kind);
  // Packed with red in the lowest byte, as in a COLORREF: bytes 255, 128, 0 give 0x0080FF. Kinds
  // other than 1 and 2 leave the value as it was.
  if (s.kind == 1)
    fill.value = ComponentToByte(s.red) | ComponentToByte(s.green) << 8 | ComponentToByte(s.blue) << 16;
  else if (s.kind == 2)
    fill.value = static_cast<DWORD>(s.pattern) - 1;
  // No bitmap is set on the model here, so a fill that claims this kind is turned into no fill.
  if (fill.kind == FillModel::kindBitmap) {
    fill.kind = FillModel::kindNone;
    fill.value = 0;
  }
  fill.opacity = ComponentToByte(s.opacity);
}

// For kind 1 the colour comes from the components alone; the palette number PenToStruct stored in
// the pattern field is not used.
void write_context::PenFromStruct(const kvformat::RnPenStruct& s, PenModel& pen) {
  pen.kind = static_cast<BYTE>(s.color.kind);
  if (s.color.kind == 1)
    pen.color = ComponentToByte(s.color.red) | ComponentToByte(s.color.green) << 8 | ComponentToByte(s.color.blue) << 16;
  else if (s.color.kind == 2)
    pen.color = static_cast<DWORD>(s.color.pattern) - 1;
  pen.opacity = ComponentToByte(s.color.opacity);
  kvformat::PenLineFromStruct(s, pen);
}

void write_context::ParallelFromStruct(const kvformat::RnParallelStruct& s, ParallelAttr& attr) {
  attr.alignment = static_cast<SHORT>(3 - static_cast<signed char>(s.alignment));
  attr.endCaps = static_cast<signed char>(s.end_caps);
  attr.joints = static_cast<signed char>(s.joints);
  FillFromStruct(s.band, attr.fill);
  attr.width = kvformat::FixedFromFileLength(s.width);
}

// Unknown justifications read as left and unknown spacings as single, while an unknown letter case
// leaves the one params already has.
void write_context::TextParamsFromStruct(const text_style_fields& s, const CString& face, TextParams& params) {
  SetFace(params.font, face);
  params.font.lfHeight = HeightOf(s.size, PixelsPerInch());
  params.horzJust = s.justification == -1 ? TextParams::justRight
                    : s.justification == 1 ? TextParams::justCentre
                                           : TextParams::justLeft;
  params.spacing = s.spacing == -2 ? TextParams::spacingOneAndHalf
                   : s.spacing == -1 ? TextParams::spacingDouble
                                     : TextParams::spacingSingle;
  switch (s.text_case) {
    case 1: params.textCase = TextParams::caseAsTyped; break;
    case 2: params.textCase = TextParams::caseUpper; break;
    case 3: params.textCase = TextParams::caseLower; break;
    case 4: params.textCase = TextParams::caseTitle; break;
  }
}

// Resets weight, italic and underline to regular, as no style byte is passed in; a caller with one
// must apply it after this call.
void write_context::FontFromStruct(const CString& face, float size, LOGFONTA& font) {
  font.lfHeight = HeightOf(size, PixelsPerInch());
  font.lfWeight = 400;
  font.lfItalic = 0;
  font.lfUnderline = 0;
  SetFace(font, face);
}

void write_context::DimFormatFromStruct(const kvformat::RnDimFormatStruct& s, const CString& label, DimFormat& format) {
  kvformat::DimFormatFieldsFromStruct(s, format);
  format.label = label;
}

void write_context::DimFormatFromHeaderStruct(const kvformat::RnDimFormatStruct& s, DimFormat& format) {
  kvformat::DimFormatFieldsFromStruct(s, format);
  // The header form brings no label text, so one left in the format from before is cleared.
  format.label = CString();
}

void write_context::DimStandardFromStruct(const kvformat::RnDimStandardStruct& s, DimStandard& standard) {
  kvformat::DimStandardFieldsFromStruct(s, standard);
}

// Takes y before x, the reverse of the LongPoint it returns; both are plain doubles, so the
// compiler will not notice swapped arguments.
LongPoint PointFromFile(double y, double x) {
  return LongPoint(kvformat::FixedFromFileLength(x), kvformat::FixedFromFileLength(y));
}

}  // namespace formatKV70
