/*
 * Translates pens, fills, fonts, text parameters, double lines, dimension settings and strings
 * between the program's structures and the packed records of the drawing files. An export fills a
 * Mac record and stores it in the file's format; an import checks the buffer's size, loads the
 * record and resolves its numbers. Those numbers refer to tables in the context: exports extend
 * the palette, the font table and m_handles as they go, so these are complete only after the last
 * export. Reading needs the font maps and m_patternMap filled before the records that use them.
 * m_handles serves both directions, and m_bOwnsHandles tells whether its bitmaps are the context's
 * to delete.
 */
#include "fileformats/MacDocFileConverter.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "document/DocMapper.h"
#include "document/VellaraDoc.h"
#include "fileformats/MacCharTables.h"
#include "fileformats/ResourceBlock.h"
#include "geometry/Mapper.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/text/MultiByte.h"
#include "platform/win/Paint.h"
#include "render/FillModel.h"
#include "render/ParallelAttr.h"
#include "render/PenModel.h"
#include "render/RenderDocument.h"
#include "render/TextParams.h"

namespace {

// Marks a colour value as a palette index, held in its low 16 bits, instead of an RGB value.
constexpr DWORD kPaletteIndexBit = 0x1000000;
constexpr int kFontHashBuckets = 17;

// Grey levels of old files, in tenths of a percent of black: 0-9, 10-19, ... 90 and more.
constexpr BYTE kGreyLevels[10] = {0x00, 0xE6, 0xCC, 0xB3, 0x99, 0x7F, 0x66, 0x4C, 0x33, 0x19};

// Division picks one of ten steps and the clamp catches numbers below 0 or above 99. Multiplying
// by 0x010101 repeats the level in red, green and blue: 25 gives step 2, level 0xCC and colour
// 0xCCCCCC.
DWORD GreyColour(WORD number) {
  const int k = std::clamp(static_cast<SHORT>(number) / 10, 0, 9);
  return kGreyLevels[k] * 0x010101u;
}

// The 1-based numbers of the files count from the first entry; a number 0 is read as it.
DWORD ZeroBased(WORD number) { return number ? number - 1u : 0u; }

// Index + 1 of a palette reference or packed item, from the low 16 bits.
WORD OneBased(DWORD value) { return static_cast<WORD>((value & 0xFFFF) + 1); }

// The Load functions take a bare pointer and cannot check its length, so each import calls this
// first.
void RequireBytes(std::span<const BYTE> in, int size) {
  if (in.size() < static_cast<std::size_t>(size)) AfxThrowFileException(CFileException::invalidFile);
}

}  // namespace

// Walks from the start because a trail byte cannot be told from a single character by looking at
// it alone. With two double-byte characters and a limit of 3, the first ends at 2 and the second
// would end at 4, so the result is 2. A lead byte that is the last byte of the string counts as
// one character.
int WholeCharacters(const char* s, int length, int limit) {
  if (length <= limit) return length;
  int end = 0;
  while (end < limit) {
    const int step = IsDBCSLeadByte(static_cast<BYTE>(s[end])) && end + 1 < length ? 2 : 1;
    if (end + step > limit) break;
    end += step;
  }
  return end;
}

namespace {

// Takes a long long so that callers can add to an int or negate it without overflow before the
// value is limited.
SHORT ClampShort(long long value) { return static_cast<SHORT>(std::clamp<long long>(value, SHRT_MIN, SHRT_MAX)); }

}  // namespace

// The pattern and packed-item counts are taken here, before any shape is exported, because
// ExtraPatternNumber counts on from them. Without a document the palette stays null and both
// counts stay 0.
CMacDocFileConverter::CMacDocFileConverter(MacFormat format, CFile* file, CRenderDocument* document)
    : CMacDocConverter(format == MacFormat::v55), m_fontNames(10), m_fontCharsets(10), m_pDocument(document), m_format(format) {
  m_pFile = file;
  m_fontNames.InitHashTable(kFontHashBuckets);
  m_fontCharsets.InitHashTable(kFontHashBuckets);
  if (document) {
    m_pPalette = document->GetPalette();
    m_nPatternBase = document->GetPatternCount();
    m_nPackedBase = document->GetPackedItemCount();
  }
}

// The bitmaps gathered by a write belong to their pens and fills; DeleteTemporaryBitmaps leaves
// them alone because m_bOwnsHandles is false then.
CMacDocFileConverter::~CMacDocFileConverter() {
  DeleteTemporaryObjects();
  DeleteTemporaryBitmaps();
}

// ---- colours and patterns

WORD CMacDocFileConverter::ColourNumber(DWORD color) {
  // An index needs no search: 0x1000005 is entry 5 and becomes number 6.
  if (color & kPaletteIndexBit) return OneBased(color);
  const COLORREF rgb = color & 0xFFFFFF;
  if (!m_pPalette || !m_pPalette->m_hObject) return 1;
  PALETTEENTRY entry{};
  // The palette only grows during a save, so a colour's first entry stays its number; the
  // entry is looked at again all the same.
  for (const KnownColour& known : m_knownColours)
    if (known.number && known.rgb == rgb && m_pPalette->GetPaletteEntries(known.number - 1U, 1, &entry) == 1 &&
        RGB(entry.peRed, entry.peGreen, entry.peBlue) == rgb)
      return known.number;
  // The nearest entry counts as a match only if its colour is exactly the one asked for; otherwise
  // the colour would be replaced although the palette may still have room.
  const UINT nearest = m_pPalette->GetNearestPaletteIndex(rgb);
  if (nearest != CLR_INVALID && m_pPalette->GetPaletteEntries(nearest, 1, &entry) == 1 &&
      RGB(entry.peRed, entry.peGreen, entry.peBlue) == rgb) {
    // The slots are used in rotation, so a fifth colour overwrites the oldest. An added colour is
    // not remembered below; its next use finds it here and stores it.
    m_knownColours[m_nNextKnownColour] = {rgb, static_cast<WORD>(nearest + 1)};
    m_nNextKnownColour = (m_nNextKnownColour + 1) % kKnownColours;
    return static_cast<WORD>(nearest + 1);
  }
  // A colour the palette lacks becomes its new last entry.
  const int count = m_pPalette->GetEntryCount();
  // If the palette cannot grow or the new entry cannot be set, control falls through to the
  // nearest colour found above, and to number 1 if there was none.
  const PALETTEENTRY added{GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), 0};
  if (m_pPalette->ResizePalette(static_cast<UINT>(count + 1)) &&
      m_pPalette->SetPaletteEntries(static_cast<UINT>(count), 1, &added) == 1)
    return static_cast<WORD>(count + 1);
  // A full palette: the nearest colour it has.
  return nearest != CLR_INVALID ? static_cast<WORD>(nearest + 1) : 1;
}

// Lists the bitmap and returns the number its list position will have in the file. With 71
// patterns in the document, the first extra pattern of a ".kvd" file is 0 + 71 + 1 = 72. List
// order therefore decides the numbers, and entries must not be removed or reordered during a
// write. A bitmap exported twice is listed twice. A context that already holds temporary bitmaps
// of a read throws, since it would delete the caller's bitmap.
WORD CMacDocFileConverter::ExtraPatternNumber(HBITMAP bitmap) {
  if (m_bOwnsHandles) AfxThrowInvalidArgException();
  const INT_PTR position = m_handles.Add(bitmap);
  return static_cast<WORD>((IsV55() ? m_nPackedBase : m_nPatternBase) + position + 1);
}

// Without a palette or such an entry the colour is black, so a bad number in a file does not stop
// the read.
DWORD CMacDocFileConverter::RgbOfEntry(int entry) const {
  PALETTEENTRY e{};
  if (!m_pPalette || !m_pPalette->m_hObject || entry < 0 ||
      m_pPalette->GetPaletteEntries(static_cast<UINT>(entry), 1, &e) != 1)
    return RGB(0, 0, 0);
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

// In a ".kvd" file number 199 becomes a reference to entry 198, while 200 becomes the RGB value of
// entry 199. A colour read as RGB no longer follows later changes of the palette.
DWORD CMacDocFileConverter::PaletteColour(WORD number) const {
  const int limit = IsV55() ? kV55PaletteLimit : kKvdPaletteLimit;
  if (number <= limit) return kPaletteIndexBit + ZeroBased(number);
  return RgbOfEntry(number - 1);
}

// For ".kvd", numbers 1 to 71 become 0 to 70, and 72 takes m_patternMap[0]. The map must be filled
// before pens and fills are read, as a number beyond it throws. ".v55" numbers are only made
// 0-based.
DWORD CMacDocFileConverter::DocumentPattern(WORD number) const {
  if (IsV55() || number <= kDocumentPatterns) return ZeroBased(number);
  const INT_PTR entry = number - (kDocumentPatterns + 1);
  if (entry >= m_patternMap.GetSize()) AfxThrowInvalidArgException();
  return m_patternMap[entry];
}

// ---- pens and fills

MacFillRecord CMacDocFileConverter::MakeFill(const FillModel& fill) {
  // Shared by plain fills and the fills of double lines. A kind not handled below leaves the kind
  // and index the record starts with.
  MacFillRecord mac;
  switch (fill.kind) {
    case FillModel::kindColor:
      mac.kind = MacFillRecord::kindColor;
      mac.index = ColourNumber(fill.value);
      break;
    case FillModel::kindPattern:
      mac.kind = MacFillRecord::kindPattern;
      mac.index = OneBased(fill.value);
      break;
    case FillModel::kindBitmap:
      if (fill.bitmap) {
        mac.kind = MacFillRecord::kindPattern;
        mac.index = ExtraPatternNumber(fill.bitmap.get());
      } else {
        mac.kind = MacFillRecord::kindColor;
        mac.index = 1;
      }
      break;
    default:
      break;  // none
  }
  // Tests the program's kind, not mac.kind, because a bitmap fill also ends as a pattern and its
  // number is meant to lie above 71. A document pattern of index 71 would become 72 and be read
  // back as the first extra pattern, so it is replaced by a colour.
  if (fill.kind == FillModel::kindPattern && !IsV55() && mac.index > kDocumentPatterns) {
    mac.kind = MacFillRecord::kindColor;  // the first palette colour
    mac.index = 1;
  }
  // Set for both formats; Store leaves it out of a ".kvd" record.
  mac.opacity = static_cast<SHORT>(fill.opacity & 0xFFFF);
  return mac;
}

void CMacDocFileConverter::ExportFill(const FillModel& fill, BYTE* out) { MakeFill(fill).Store(out, m_format); }

void CMacDocFileConverter::ImportFill(std::span<const BYTE> in, FillModel& fill) {
  RequireBytes(in, FillBytes());
  ApplyFill(MacFillRecord::Load(in.data(), m_format), fill);
}

// The old bitmap goes first, as none of the kinds set here uses one: extra patterns come back as
// document patterns.
void CMacDocFileConverter::ApplyFill(const MacFillRecord& mac, FillModel& fill) const {
  fill.DeleteBitmap();
  switch (mac.kind & 0xFF) {
    case MacFillRecord::kindColor:
      fill.kind = FillModel::kindColor;
      fill.value = PaletteColour(mac.index);
      break;
    case MacFillRecord::kindPattern:
      fill.kind = FillModel::kindPattern;
      fill.value = DocumentPattern(mac.index);
      break;
    case MacFillRecord::kindGrey:
      fill.kind = FillModel::kindColor;
      fill.value = GreyColour(mac.index);
      break;
    default:
      fill.kind = FillModel::kindNone;
      break;
  }
  // A ".kvd" record has no opacity, so the fill keeps the one it had.
  if (IsV55()) fill.opacity = mac.opacity;
}

void CMacDocFileConverter::ExportPen(const PenModel& pen, BYTE* out) {
  MacPenRecord mac;
  switch (pen.kind) {
    case PenModel::kindColor:
      mac.kind = MacPenRecord::kindColor;
      mac.index = ColourNumber(pen.color);
      break;
    case PenModel::kindPattern:
      mac.kind = MacPenRecord::kindPattern;
      mac.index = OneBased(pen.color);
      // As with fills, a higher number would be taken for an extra pattern. Bitmap pens have their
      // own case and do not pass this test.
      if (!IsV55() && mac.index > kDocumentPatterns) {
        mac.kind = MacPenRecord::kindColor;  // the second palette colour
        mac.index = 2;
      }
      break;
    case PenModel::kindBitmap:
      if (pen.bitmap) {
        mac.kind = MacPenRecord::kindPattern;
        mac.index = ExtraPatternNumber(pen.bitmap.get());
      } else {
        mac.kind = MacPenRecord::kindColor;
        mac.index = 2;
      }
      break;
    default:
      break;  // no pen
  }
  // The low five bits are the width itself. Bit 0x80 marks a fractional width whose choice is in
  // bits 0x60, and these move into the flags. A width of 0xA1 stores width 1, the fractional flag
  // and 0x20 shifted up by fractionShift.
  mac.width = static_cast<SHORT>(pen.width & 0x1F);
  mac.border = static_cast<BYTE>(pen.GetBorderPosition() + 1);
  // The shift binds tighter than the OR: the dash style goes above the end marks, which ImportPen
  // takes back from the low byte.
  mac.flags = static_cast<WORD>(pen.endMarks | pen.GetDashStyle() << MacPenRecord::dashShift);
  if (pen.width & 0x80)
    mac.flags |= MacPenRecord::fractionalWidth | ((pen.width & 0x60) << MacPenRecord::fractionShift);
  mac.opacity = static_cast<SHORT>(pen.opacity & 0xFFFF);
  mac.Store(out, m_format);
}

void CMacDocFileConverter::ImportPen(std::span<const BYTE> in, PenModel& pen) {
  RequireBytes(in, PenBytes());
  const MacPenRecord mac = MacPenRecord::Load(in.data(), m_format);
  pen.DeleteBitmap();
  switch (mac.kind) {
    case MacPenRecord::kindColor:
      pen.kind = PenModel::kindColor;
      pen.color = PaletteColour(mac.index);
      break;
    case MacPenRecord::kindGrey:
      pen.kind = PenModel::kindColor;
      pen.color = GreyColour(mac.index);
      break;
    case MacPenRecord::kindPattern:
      pen.kind = PenModel::kindPattern;
      pen.color = DocumentPattern(mac.index);
      break;
    default:
      pen.kind = 0;  // no pen
      break;
  }
  pen.endMarks = static_cast<BYTE>(mac.flags & 0xFF);
  const int dash = (mac.flags >> MacPenRecord::dashShift) & PenModel::dashMask;
  // The file counts border positions from 1, the program from 0 in bits 4 and 5 of its flags: 3
  // becomes 2 and then 0x20. The mask keeps a stray value out of the neighbouring bits; 0 wraps to
  // position 3.
  const int border = ((mac.border - 1) & 3) << 4;
  // The end style comes with the shape header.
  pen.flags = static_cast<BYTE>((pen.flags & PenModel::endStyleMask) | border | dash);
  // A fractional width is rebuilt from the flags alone, with its low bits set to 1, and replaces
  // the plain width: flag bits that give 0x20 make 0xA1.
  pen.width = static_cast<BYTE>(mac.width & 0x1F);
  if (mac.flags & MacPenRecord::fractionalWidth)
    pen.width = static_cast<BYTE>(0x81 | ((mac.flags >> MacPenRecord::fractionShift) & 0x60));
  if (IsV55()) pen.opacity = mac.opacity;
}

// ---- fonts and text

int CMacDocFileConverter::ScreenDpi() {
  // Asked once and kept, so that all font sizes of one read or write are converted with the same
  // resolution. 96 stands in when the screen gives no usable value.
  if (m_nScreenDpi == 0) {
    HDC screen = ::GetDC(nullptr);
    m_nScreenDpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ::ReleaseDC(nullptr, screen);
    if (m_nScreenDpi <= 0) m_nScreenDpi = 96;
  }
  return m_nScreenDpi;
}

// The same face with another character set is a separate entry. Names and character sets are
// parallel arrays, so both must be added to together. The position returned becomes the font's
// number, which is why entries are never moved.
int CMacDocFileConverter::FindOrAddFont(const CString& face, int charset) {
  const auto* name = reinterpret_cast<const unsigned char*>(face.GetString());
  for (INT_PTR i = 0; i < m_fontTableNames.GetSize(); ++i)
    if (m_fontTableCharsets[i] == charset &&
        _mbscmp(reinterpret_cast<const unsigned char*>(m_fontTableNames[i].GetString()), name) == 0)
      return static_cast<int>(i);
  m_fontTableNames.Add(face);
  m_fontTableCharsets.Add(charset);
  return static_cast<int>(m_fontTableNames.GetSize() - 1);
}

MacFont CMacDocFileConverter::ExportFont(const LOGFONTA& font) {
  // The face need not be terminated inside its field.
  const CString face(font.lfFaceName, static_cast<int>(strnlen(font.lfFaceName, LF_FACESIZE)));
  MacFont mac;
  mac.number = ClampShort(FindOrAddFont(face, font.lfCharSet) + 1LL);
  // A negative height is a character height in pixels and is turned into points: -16 at 96 dots
  // per inch gives 16 * 72 / 96 = 12. The smallest integer has no positive counterpart, so the
  // largest one replaces it. Zero and positive heights are stored as they are.
  if (font.lfHeight < 0) {
    const int height = font.lfHeight == INT32_MIN ? INT32_MAX : -font.lfHeight;
    mac.size = ClampShort(MulDiv(height, 72, ScreenDpi()));
  } else {
    mac.size = ClampShort(font.lfHeight);
  }
  if (font.lfWeight == FW_BOLD) mac.style |= MacFont::styleBold;
  if (font.lfItalic) mac.style |= MacFont::styleItalic;
  if (font.lfUnderline) mac.style |= MacFont::styleUnderline;
  return mac;
}

void CMacDocFileConverter::ExportFont(const LOGFONTA& font, SHORT& number, SHORT& size, BYTE& style) {
  const MacFont mac = ExportFont(font);
  number = mac.number;
  size = mac.size;
  style = mac.style;
}

void CMacDocFileConverter::ImportFont(const MacFont& mac, LOGFONTA& font) {
  // The reverse of the export: 12 points at 96 dots per inch give -16, the minus sign asking for
  // character height.
  font.lfHeight = -MulDiv(mac.size, ScreenDpi(), 72);
  font.lfWeight = mac.style & MacFont::styleBold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = mac.style & MacFont::styleItalic ? 1 : 0;
  font.lfUnderline = mac.style & MacFont::styleUnderline ? 1 : 0;
  CString face;
  if (m_fontNames.Lookup(mac.number, face)) {
    // At most LF_FACESIZE - 1 bytes are copied over a cleared field, so the name stays terminated
    // and later bytes of a longer old name vanish. A number without a name leaves the face the
    // caller put there.
    const int n = WholeCharacters(face.GetString(), face.GetLength(), LF_FACESIZE - 1);
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, face.GetString(), static_cast<std::size_t>(n));
  }
  // A number without a character set keeps the font's own in ".v55" but resets it to 0 in ".kvd".
  int charset = 0;
  if (m_fontCharsets.Lookup(mac.number, charset))
    font.lfCharSet = static_cast<BYTE>(charset);
  else if (!IsV55())
    font.lfCharSet = 0;
}

// The program's and the file's constants are matched by name, so either side may be renumbered.
// Values with no match become left, single and as typed.
void CMacDocFileConverter::ExportTextParams(const TextParams& params, BYTE* out) {
  MacTextParams mac;
  mac.font = ExportFont(params.font);
  switch (params.horzJust) {
    case TextParams::justCentre: mac.justification = MacTextParams::justCentre; break;
    case TextParams::justRight: mac.justification = MacTextParams::justRight; break;
    default: mac.justification = MacTextParams::justLeft; break;
  }
  switch (params.spacing) {
    case TextParams::spacingOneAndHalf: mac.spacing = MacTextParams::spacingOneAndHalf; break;
    case TextParams::spacingDouble: mac.spacing = MacTextParams::spacingDouble; break;
    default: mac.spacing = MacTextParams::spacingSingle; break;
  }
  switch (params.textCase) {
    case TextParams::caseUpper: mac.textCase = MacTextParams::caseUpper; break;
    case TextParams::caseLower: mac.textCase = MacTextParams::caseLower; break;
    case TextParams::caseTitle: mac.textCase = MacTextParams::caseTitle; break;
    default: mac.textCase = MacTextParams::caseAsTyped; break;
  }
  mac.Store(out);
}

void CMacDocFileConverter::ImportTextParams(std::span<const BYTE> in, TextParams& params) {
  RequireBytes(in, MacTextParams::kBytes);
  const MacTextParams mac = MacTextParams::Load(in.data());
  ImportFont(mac.font, params.font);
  switch (mac.justification) {
    case MacTextParams::justRight: params.horzJust = TextParams::justRight; break;
    case MacTextParams::justCentre: params.horzJust = TextParams::justCentre; break;
    default: params.horzJust = TextParams::justLeft; break;
  }
  switch (mac.spacing) {
    case MacTextParams::spacingOneAndHalf: params.spacing = TextParams::spacingOneAndHalf; break;
    case MacTextParams::spacingDouble: params.spacing = TextParams::spacingDouble; break;
    default: params.spacing = TextParams::spacingSingle; break;
  }
  // Moves the case by the distance between the two first constants, which needs both sets to run
  // in the same order without gaps. A value outside the range leaves the case as it was.
  if (mac.textCase >= MacTextParams::caseAsTyped && mac.textCase <= MacTextParams::caseTitle)
    params.textCase = static_cast<SHORT>(mac.textCase - MacTextParams::caseAsTyped + TextParams::caseAsTyped);
}

// ---- double lines

void CMacDocFileConverter::ExportParallelAttr(const ParallelAttr& attr, BYTE* out) {
  MacParallelRecord mac;
  mac.fill = MakeFill(attr.fill);
  mac.width = attr.width.Raw();
  // The alignment is stored as 3 minus its value and import subtracts again: 1 goes out as 2 and
  // comes back as 1. Only the lowest bit of the joints is kept.
  mac.flags = static_cast<WORD>(((3 - attr.alignment) & MacParallelRecord::alignMask) |
                                ((attr.endCaps << MacParallelRecord::capsShift) & MacParallelRecord::capsMask) |
                                (attr.joints & 1 ? MacParallelRecord::jointsBit : 0));
  mac.Store(out, m_format);
}

void CMacDocFileConverter::ImportParallelAttr(std::span<const BYTE> in, ParallelAttr& attr) {
  RequireBytes(in, MacParallelRecord::Size(m_format));
  const MacParallelRecord mac = MacParallelRecord::Load(in.data(), m_format);
  ApplyFill(mac.fill, attr.fill);
  attr.width = Fixed::FromRaw(mac.width);
  attr.alignment = static_cast<SHORT>(3 - (mac.flags & MacParallelRecord::alignMask));
  attr.endCaps = static_cast<SHORT>((mac.flags & MacParallelRecord::capsMask) >> MacParallelRecord::capsShift);
  attr.joints = mac.flags & MacParallelRecord::jointsBit ? 1 : 0;
}

// ---- dimensions

void CMacDocFileConverter::ImportDimFormat(std::span<const BYTE> in, DimFormat& format) {
  RequireBytes(in, MacDimFormat::kBytes);
  const MacDimFormat mac = MacDimFormat::Load(in.data());
  format.type = mac.type;
  // The order of these pointers is the order of the flag bytes in the record; a change here
  // assigns the flags to the wrong settings.
  bool* const flags[MacDimFormat::kFlags] = {&format.textCentred, &format.textFramed, &format.arrowsInside,
                                             &format.labelShown, &format.witnessLines};
  for (int i = 0; i < MacDimFormat::kFlags; ++i) *flags[i] = mac.flags[i] != 0;
  format.textDisplay = mac.textDisplay;
  format.leader = mac.leader;
  format.symbol = mac.symbol;
  format.tolerance = mac.tolerance;
  format.tolerance1 = FromMacFixed(mac.tolerance1);
  format.tolerance2 = FromMacFixed(mac.tolerance2);
  // The label travels with the associative dimension's own record.
  format.label.Empty();
  // The record has no field for it, so a value left from an earlier use of the structure is
  // cleared.
  format.roundOff = 0;
}

void CMacDocFileConverter::ImportDimStandard(std::span<const BYTE> in, DimStandard& standard) {
  RequireBytes(in, MacDimStandard::kBytes);
  const MacDimStandard mac = MacDimStandard::Load(in.data());
  standard.standard = mac.standard;
  standard.witnessExtension = FromMacFixed(mac.witnessExtension);
  standard.witnessGap = FromMacFixed(mac.witnessGap);
  standard.textGap = FromMacFixed(mac.textGap);
  standard.leaderLength = FromMacFixed(mac.leaderLength);
  standard.outsideLength = FromMacFixed(mac.outsideLength);
  // The two scales are copied as plain integers, unlike the lengths around them, which are
  // fixed-point in the file.
  standard.toleranceTextScale = mac.toleranceTextScale;
  standard.toleranceSpaceScale = mac.toleranceSpaceScale;
  standard.centreLength = FromMacFixed(mac.centreLength);
  standard.centreGap = FromMacFixed(mac.centreGap);
  standard.centreExtension = FromMacFixed(mac.centreExtension);
}

SIZE CMacDocFileConverter::StoredImageSize(HBITMAP image) { return StoredPictureSize(image); }

// ---- strings

// One pair for both formats: what is read is what was written.
const BYTE* CMacDocFileConverter::ReadTable() const { return FileStringReadTable(); }

const BYTE* CMacDocFileConverter::WriteTable() const { return FileStringWriteTable(); }

int CMacDocFileConverter::WritePString(const CString& string, BYTE* buffer, int size) {
  if (!buffer || size < 1) return 0;
  // One byte of the buffer goes to the length, and a length byte cannot exceed 255: a 32-byte
  // buffer takes up to 31 bytes of text. No terminator is written and the rest of the buffer is
  // untouched.
  const int limit = std::min(size - 1, 255);
  const int n = WholeCharacters(string.GetString(), string.GetLength(), limit);
  const BYTE* table = WriteTable();
  const auto* chars = reinterpret_cast<const BYTE*>(string.GetString());
  buffer[0] = static_cast<BYTE>(n);
  for (int i = 0; i < n; ++i) buffer[i + 1] = table[chars[i]];
  return n;
}

char* CMacDocFileConverter::ReadPString(ByteSwapCursor& cursor, int width) { return cursor.ReadPString(width, ReadTable()); }

// ---- lists of the write and the read

int CMacDocFileConverter::DocToDeviceLength(Fixed length) {
  return m_pMapper ? m_pMapper->ToDeviceLength(length) : CMapper::DeviceRound(length);
}

// The image is only listed; the context does not delete it.
int CMacDocFileConverter::AddBitmap(HBITMAP bitmap) { return static_cast<int>(m_bitmaps.Add(bitmap)); }

void CMacDocFileConverter::AddTemporaryObject(HGDIOBJ object) {
  if (object) m_temporaryObjects.Add(object);
}

// Emptying the list keeps the destructor from deleting the same handles again after an earlier
// call.
void CMacDocFileConverter::DeleteTemporaryObjects() {
  for (INT_PTR i = 0; i < m_temporaryObjects.GetSize(); ++i) ::DeleteObject(m_temporaryObjects[i]);
  m_temporaryObjects.RemoveAll();
}

// m_pMapper only borrows the mapper that m_pDocumentMapper owns, so both must be set together.
// Until this call DocToDeviceLength works without a zoom.
void CMacDocFileConverter::TakeDocumentSettings(CVellaraDoc& document) {
  m_defaultTextParams = document.GetDefaultTextParams();
  m_pDocumentMapper = std::make_unique<CDocMapper>(&document);
  m_pMapper = m_pDocumentMapper.get();
}

void CMacDocFileConverter::AddTemporaryBitmap(HBITMAP bitmap) {
  // Writing lists bitmaps that their records own: the two uses never meet in one context.
  if (!m_handles.IsEmpty() && !m_bOwnsHandles) AfxThrowInvalidArgException();
  // Set even for a null bitmap, so from here on the context counts as a reading one and
  // ExtraPatternNumber throws.
  m_bOwnsHandles = true;
  if (bitmap) m_handles.Add(bitmap);
}

// The ownership mark stays set after the list is emptied, so more temporary bitmaps can follow but
// no write can begin in this context.
void CMacDocFileConverter::DeleteTemporaryBitmaps() {
  if (!m_bOwnsHandles) return;
  for (INT_PTR i = 0; i < m_handles.GetSize(); ++i) ::DeleteObject(m_handles[i]);
  m_handles.RemoveAll();
}
