// The packed Mac forms of pens, fills, fonts, text parameters, double lines and dimension
// records in both binary drawing formats, and the strings of those files.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FileformatsTestSupport.h"
#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "document/VellaraDoc.h"
#include "fileformats/MacDocFileConverter.h"
#include "platform/base/CodePage.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/Gdi.h"
#include "render/ParallelAttr.h"
#include "render/PenModel.h"
#include "render/TextParams.h"
#include "support/CodePageGuard.h"
#include "support/ExceptionCause.h"
#include "support/FakeRenderDocument.h"

namespace {

using Bytes = std::vector<BYTE>;

// A document whose palette has `entries` colours, entry i being RGB(i, i, i) but for the
// colours the test sets.
struct TestDocument : CDrawTestDocument {
  // The blue byte holds what does not fit in the low eight bits, so entries past 255 still differ
  // from the earlier ones: entry 300 is RGB(44, 44, 1), while entry 44 is RGB(44, 44, 0).
  explicit TestDocument(int entries = 8) {
    std::vector<COLORREF> colours;
    for (int i = 0; i < entries; ++i) colours.push_back(RGB(i & 0xFF, i & 0xFF, i >> 8));
    SetPalette(colours);
  }
  int Entries() { return palette.GetEntryCount(); }
};

// One converter for each format, both on the same document and memory file. A colour that one adds
// to the palette is therefore found by the other, while font tables, bitmap lists and pattern
// bases belong to each converter alone.
struct MacRecordsTest : ::testing::Test {
  MacRecordsTest() : kvd(MacFormat::kvd, &file, &document), v55(MacFormat::v55, &file, &document) {}

  // The forms as the file holds them: exported, then turned big-endian.
  static Bytes PenBytes(CMacDocFileConverter& c, const PenModel& pen) {
    // The record's size depends on the format: 8 bytes for a ".kvd" pen, 10 for a ".v55" one,
    // which ends in an opacity word.
    Bytes b(static_cast<std::size_t>(c.PenBytes()));
    c.ExportPen(pen, b.data());
    ByteSwapCursor cursor(b.data(), b.size());
    // Swap exchanges the bytes of each field in place and works in both directions, so the same
    // call serves here after the export and in ReadPen before the import.
    MacPenRecord::Swap(cursor, c.GetFormat());
    return b;
  }
  static Bytes FillBytes(CMacDocFileConverter& c, const FillModel& fill) {
    Bytes b(static_cast<std::size_t>(c.FillBytes()));
    c.ExportFill(fill, b.data());
    ByteSwapCursor cursor(b.data(), b.size());
    MacFillRecord::Swap(cursor, c.GetFormat());
    return b;
  }
  // The file's bytes back in machine order, then imported.
  static PenModel ReadPen(CMacDocFileConverter& c, Bytes b) {
    // The bytes were passed by value, so swapping them here leaves the caller's copy in file
    // order.
    ByteSwapCursor cursor(b.data(), b.size());
    MacPenRecord::Swap(cursor, c.GetFormat());
    PenModel pen;
    // The import fills a default pen. What the record does not carry, such as the end style, keeps
    // the default's value.
    c.ImportPen(b, pen);
    return pen;
  }
  static FillModel ReadFill(CMacDocFileConverter& c, Bytes b) {
    ByteSwapCursor cursor(b.data(), b.size());
    MacFillRecord::Swap(cursor, c.GetFormat());
    FillModel fill;
    c.ImportFill(b, fill);
    return fill;
  }
  // A ".kvd" or ".v55" fill record of that Mac kind and index.
  static Bytes MacFill(WORD kind, WORD index, bool v55 = false) {
    // Written high byte first, as in the file, because ReadFill swaps the record before importing
    // it.
    Bytes b = {static_cast<BYTE>(kind >> 8), static_cast<BYTE>(kind), static_cast<BYTE>(index >> 8),
               static_cast<BYTE>(index)};
    // The longer form ends in the opacity word, here 255.
    if (v55) b.insert(b.end(), {0x00, 0xFF});
    return b;
  }

  // The document and file stand before the converters because the constructor hands their
  // addresses on, and members are built in the order of declaration and destroyed in reverse.
  TestDocument document;
  CMemFile file;
  CMacDocFileConverter kvd;
  CMacDocFileConverter v55;
};

// ---- pens -------------------------------------------------------------------------------------

TEST_F(MacRecordsTest, APenTakesWidthBorderKindFlagsAndIndexAndReadsBack) {
  // Palette entry 4 is stored as number 5, since numbers count from 1. Width code 0xC1 splits: its
  // low five bits give the width word 1, its upper bits the 0xA000 of the flags word. The 3 of the
  // pen's flags adds 0x0300 and the end marks fill the low byte, which makes 0xA321.
  PenModel pen;
  pen.color = 0x1000000 | 4;
  pen.width = 0xC1;
  pen.flags = 3 | PenModel::borderInside << 4 | PenModel::buttEndBit;
  pen.endMarks = 0x21;
  pen.opacity = 200;
  const Bytes kvdPen = PenBytes(kvd, pen);
  EXPECT_EQ(kvdPen, (Bytes{0x00, 0x01, 0x01, 0x01, 0xA3, 0x21, 0x00, 0x05}));
  EXPECT_EQ(PenBytes(v55, pen), (Bytes{0x00, 0x01, 0x01, 0x01, 0xA3, 0x21, 0x00, 0x05, 0x00, 0xC8}));

  for (CMacDocFileConverter* c : {&kvd, &v55}) {
    const PenModel read = ReadPen(*c, PenBytes(*c, pen));
    EXPECT_EQ(read.kind, PenModel::kindColor);
    EXPECT_EQ(read.color, pen.color);
    EXPECT_EQ(read.width, 0xC1);
    EXPECT_EQ(read.endMarks, 0x21);
    // The end style is the shape header's: the default pen's bits stay.
    EXPECT_EQ(read.flags, 3 | (PenModel().flags & PenModel::endStyleMask));
    // Only the ".v55" record has room for opacity, so a ".kvd" pen comes back with 255 whatever it
    // was saved with.
    EXPECT_EQ(read.opacity, c == &v55 ? 200 : 255);
  }
}

// The low five bits of a width code are the width word. The top bit moves to 0x8000 of the flags
// word and the two bits below it to 0x2000 and 0x1000: 0xA1 = 0x80 + 0x20 + 1 gives width 1 and
// flags 0x9000. Codes up to 0x1F leave the flags empty.
TEST_F(MacRecordsTest, FractionalWidthsTravelInTheFlags) {
  struct Case {
    BYTE code;
    WORD flags;
  } cases[] = {{0x81, 0x8000}, {0xA1, 0x9000}, {0xC1, 0xA000}, {0x05, 0x0000}, {0x1F, 0x0000}};
  for (const Case& c : cases) {
    PenModel pen;
    pen.flags = 0;
    pen.width = c.code;
    const Bytes b = PenBytes(kvd, pen);
    EXPECT_EQ(b[0] << 8 | b[1], c.code & 0x1F) << int{c.code};
    EXPECT_EQ(b[4] << 8 | b[5], c.flags) << int{c.code};
    // Reading must join both parts again. From the width word alone, 0x81, 0xA1 and 0xC1 would all
    // come back as 1.
    EXPECT_EQ(ReadPen(kvd, b).width, c.code);
  }
}

TEST_F(MacRecordsTest, PenPatternsAndOwnBitmaps) {
  PenModel pattern;
  pattern.kind = PenModel::kindPattern;
  pattern.color = 80;
  // ".kvd" stores no document pattern beyond 71: the second palette colour instead.
  EXPECT_EQ(Slice(PenBytes(kvd, pattern), 3, 1), Bytes{1});
  // Number 2 names palette entry 1, as numbers count from 1. Pens fall back to this second entry,
  // fills to the first.
  EXPECT_EQ(Slice(PenBytes(kvd, pattern), 6, 2), (Bytes{0, 2}));
  EXPECT_EQ(Slice(PenBytes(v55, pattern), 3, 1), Bytes{3});
  EXPECT_EQ(Slice(PenBytes(v55, pattern), 6, 2), (Bytes{0, 81}));
  // Number 81 comes back as pattern 80, so the one added on writing is taken off again on reading.
  const PenModel read = ReadPen(v55, PenBytes(v55, pattern));
  EXPECT_EQ(read.kind, PenModel::kindPattern);
  EXPECT_EQ(read.color, 80u);

  PenModel bare;
  // The kind promises a bitmap that is not there. The pen is written as the second palette colour
  // and nothing joins the list of bitmaps, so no number refers to a missing one.
  bare.kind = PenModel::kindBitmap;  // no bitmap
  EXPECT_EQ(Slice(PenBytes(v55, bare), 3, 5), (Bytes{1, 0x00, 0x00, 0x00, 0x02}));
  EXPECT_TRUE(v55.m_handles.IsEmpty());

  PenModel own;
  own.SetOwnBitmap(CreateBitmap(8, 8, 1, 1, nullptr));
  ASSERT_TRUE(own.bitmap);
  // Own bitmaps are numbered on from the base: with 10 the first one becomes 10 + 1 = 11.
  kvd.m_nPatternBase = 10;
  const Bytes b = PenBytes(kvd, own);
  // Pen and fill records number their kinds differently: a pattern is 3 and a grey 2 in a pen, but
  // a pattern is 2 and a grey 3 in a fill.
  EXPECT_EQ(b[3], 3);
  EXPECT_EQ(Slice(b, 6, 2), (Bytes{0, 11}));
  ASSERT_EQ(kvd.m_handles.GetSize(), 1);
  // The list holds the very handle the pen owns, not a copy, so the pen has to live as long as the
  // list is used.
  EXPECT_EQ(kvd.m_handles[0], own.bitmap.get());
}

TEST_F(MacRecordsTest, PenKindsOfOldFiles) {
  // Grey 47 is the fifth grey, 0x99.
  const PenModel grey = ReadPen(kvd, {0, 1, 2, 2, 0, 0, 0, 47});
  EXPECT_EQ(grey.kind, PenModel::kindColor);
  EXPECT_EQ(grey.color, 0x999999u);
  // The border byte is stored one higher than the value in the flags: 2 is read as 1, which sits
  // at 0x10.
  EXPECT_EQ(grey.flags & PenModel::borderMask, 0x10);
  EXPECT_EQ(ReadPen(kvd, {0, 1, 2, 7, 0, 0, 0, 5}).kind, 0);  // an unknown kind: no pen
}

// ---- fills ------------------------------------------------------------------------------------

TEST_F(MacRecordsTest, DocumentPatternsAndTheKvdLimit) {
  // Pattern 70 is stored as 71, the last number ".kvd" takes for a document pattern. Pattern 71
  // would need 72, so that format writes the first palette colour instead, kind 1 and number 1,
  // while ".v55" stores it as it is.
  EXPECT_EQ(FillBytes(kvd, FillModel(FillModel::kindPattern, 70)), (Bytes{0, 2, 0, 71}));
  EXPECT_EQ(FillBytes(v55, FillModel(FillModel::kindPattern, 70, 128)), (Bytes{0, 2, 0, 71, 0, 128}));
  EXPECT_EQ(FillBytes(kvd, FillModel(FillModel::kindPattern, 71)), (Bytes{0, 1, 0, 1}));
  EXPECT_EQ(FillBytes(v55, FillModel(FillModel::kindPattern, 71)), (Bytes{0, 2, 0, 72, 0, 255}));
  // Only the low 16 bits count.
  EXPECT_EQ(FillBytes(v55, FillModel(FillModel::kindPattern, 0x10005)), (Bytes{0, 2, 0, 6, 0, 255}));
  EXPECT_EQ(FillBytes(kvd, FillModel()), (Bytes{0, 0, 0, 0}));
}

TEST_F(MacRecordsTest, OwnPatternBitmapsAreNumberedAfterWhatTheFillsOfTheFormatName) {
  FillModel own;
  own.SetOwnBitmap(CreateBitmap(8, 8, 1, 1, nullptr));
  // This fill names the bitmap kind but owns none, which is the case at the end of the loop.
  FillModel bare(FillModel::kindBitmap, 0);
  // ".kvd" numbers them after the patterns (its pattern map finds them), ".v55" after the
  // packed items, which its fills name.
  kvd.m_nPatternBase = 71;
  // The two bases differ so that a converter using the wrong one shows up in the number: 71 + 1 =
  // 72 for ".kvd", 79 + 1 = 80 for ".v55".
  v55.m_nPackedBase = 79;
  for (CMacDocFileConverter* c : {&kvd, &v55}) {
    const BYTE first = c == &kvd ? 72 : 80;
    EXPECT_EQ(Slice(FillBytes(*c, own), 0, 4), (Bytes{0, 2, 0, first}));
    // Exporting the same fill again gives it a new number. Each export of an own bitmap adds to
    // the list without looking for an earlier entry, so the numbers depend on the order and count
    // of the exports.
    EXPECT_EQ(Slice(FillBytes(*c, own), 0, 4), (Bytes{0, 2, 0, static_cast<BYTE>(first + 1)}));
    ASSERT_EQ(c->m_handles.GetSize(), 2);
    EXPECT_EQ(c->m_handles[0], own.bitmap.get());
    // Without its bitmap: the first palette colour, nothing listed.
    EXPECT_EQ(Slice(FillBytes(*c, bare), 0, 4), (Bytes{0, 1, 0, 1}));
    EXPECT_EQ(c->m_handles.GetSize(), 2);
  }
}

TEST_F(MacRecordsTest, ColoursFindOrGrowThePalette) {
  // Entry 5 gets the colour sought, so the fill becomes number 6 and the palette keeps its 8
  // entries.
  document.palette.SetPaletteEntries(5, 1, std::vector<PALETTEENTRY>{{10, 20, 30, 0}}.data());
  EXPECT_EQ(FillBytes(kvd, FillModel(FillModel::kindColor, RGB(10, 20, 30))), (Bytes{0, 1, 0, 6}));
  ASSERT_EQ(document.Entries(), 8);

  const FillModel absent(FillModel::kindColor, RGB(200, 100, 50));
  // The colour matches no entry, so exporting appends it as entry 8 and writes number 9. An export
  // can therefore change the document's palette.
  EXPECT_EQ(FillBytes(kvd, absent), (Bytes{0, 1, 0, 9}));
  ASSERT_EQ(document.Entries(), 9);
  PALETTEENTRY added{};
  document.palette.GetPaletteEntries(8, 1, &added);
  EXPECT_EQ(RGB(added.peRed, added.peGreen, added.peBlue), RGB(200, 100, 50));
  EXPECT_EQ(added.peFlags, 0);
  // A second shape of that colour finds the new entry, in either format.
  EXPECT_EQ(FillBytes(v55, absent), (Bytes{0, 1, 0, 9, 0, 255}));
  EXPECT_EQ(document.Entries(), 9);
}

TEST_F(MacRecordsTest, PaletteReferencesAndTheirLimits) {
  // More than 500 entries are needed to pass the limits of both formats. The fixture's converters
  // are tied to the small palette, so this test makes its own on the big one.
  TestDocument big(600);
  big.palette.SetPaletteEntries(300, 1, std::vector<PALETTEENTRY>{{1, 2, 3, 0}}.data());
  CMacDocFileConverter k(MacFormat::kvd, &file, &big), v(MacFormat::v55, &file, &big);
  const FillModel indexed(FillModel::kindColor, 0x1000000 | 300);
  // Entry 300 is number 301, or 0x012D. The ".kvd" export writes it although its import no longer
  // keeps such a number as a reference.
  EXPECT_EQ(FillBytes(k, indexed), (Bytes{0x00, 0x01, 0x01, 0x2D}));
  EXPECT_EQ(ReadFill(v, FillBytes(v, indexed)).value, 0x1000000u | 300);
  // ".kvd" holds references up to 199; number 301 is entry 300's colour.
  EXPECT_EQ(ReadFill(k, FillBytes(k, indexed)).value, RGB(1, 2, 3));

  // Numbers count from 1, so 199 is entry 198. One past a format's limit the entry's colour is
  // taken in place of the reference: ".kvd" number 200 gives the colour of entry 199, ".v55"
  // number 500 that of entry 499, RGB(243, 243, 1). Number 1000 names nothing among 600 entries
  // and reads as black.
  struct Case {
    CMacDocFileConverter* c;
    WORD number;
    DWORD value;
  } cases[] = {
      {&k, 199, 0x1000000u | 198}, {&k, 200, RGB(199, 199, 0)}, {&v, 499, 0x1000000u | 498},
      {&v, 500, RGB(499 & 0xFF, 499 & 0xFF, 1)}, {&k, 1000, RGB(0, 0, 0)},  // beyond the palette
  };
  for (const Case& c : cases) {
    const FillModel read = ReadFill(*c.c, MacFill(1, c.number, c.c == &v));
    EXPECT_EQ(read.kind, FillModel::kindColor);
    EXPECT_EQ(read.value, c.value) << c.number;
  }
}

// Kind 3 is a grey and turns into a plain colour on import. An unknown kind such as 9 gives no
// fill. Only the low byte of the kind counts, so 0x0102 is a pattern, and its number 4 is pattern
// 3.
TEST_F(MacRecordsTest, FillKindsOfOldFiles) {
  struct Case {
    WORD kind;
    WORD index;
    BYTE expectedKind;
    DWORD value;
  } cases[] = {
      {3, 47, FillModel::kindColor, 0x999999},  {3, 5, FillModel::kindColor, 0x000000},
      {3, 130, FillModel::kindColor, 0x191919}, {3, 0x8000, FillModel::kindColor, 0x000000},
      {9, 4, FillModel::kindNone, 0},           {0x0102, 4, FillModel::kindPattern, 3},  // the low byte
  };
  for (const Case& c : cases) {
    const FillModel read = ReadFill(kvd, MacFill(c.kind, c.index));
    EXPECT_EQ(read.kind, c.expectedKind) << c.kind << " " << c.index;
    // For a fill of no kind only the kind is checked, not the value beside it.
    if (c.expectedKind != FillModel::kindNone) {
      EXPECT_EQ(read.value, c.value) << c.kind << " " << c.index;
    }
  }
}

TEST_F(MacRecordsTest, KvdExtraPatternsGoThroughThePatternMap) {
  // Numbers up to 71 are the document's own patterns, and 72 is the first entry of the map. With
  // the map still empty that entry does not exist, and the import throws.
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { ReadFill(kvd, MacFill(2, 72)); }));
  kvd.m_patternMap.Add(500);
  kvd.m_patternMap.Add(600);
  // Number 73 is map entry 73 - 72 = 1, the second one added. Number 71 bypasses the map and is
  // pattern 70.
  EXPECT_EQ(ReadFill(kvd, MacFill(2, 73)).value, 600u);
  EXPECT_EQ(ReadFill(kvd, MacFill(2, 71)).value, 70u);
  // ".v55" numbers are the document's own.
  EXPECT_EQ(ReadFill(v55, MacFill(2, 73, true)).value, 72u);
  PenModel pen;
  // Pens follow the same map: 74 would be entry 2, but only 0 and 1 are filled.
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { ReadPen(kvd, {0, 1, 2, 3, 0, 0, 0, 74}); }));
}

// Each buffer up to the last check is one byte short of its record: 8 and 10 bytes for pens, 6 for
// a ".v55" fill, 10 for text parameters, 12 for a ".v55" double line, 28 and 42 for the dimension
// records. The imports must see this before they read a field.
TEST_F(MacRecordsTest, AFormItsBufferDoesNotHoldIsRefused) {
  const Bytes seven(7), nine(9);
  PenModel pen;
  FillModel fill;
  TextParams params;
  ParallelAttr attr(FillModel::kindColor);
  DimFormat format;
  DimStandard standard;
  EXPECT_EQ(FileCause([&] { kvd.ImportPen(seven, pen); }), CFileException::invalidFile);
  EXPECT_EQ(FileCause([&] { v55.ImportPen(nine, pen); }), CFileException::invalidFile);
  EXPECT_EQ(FileCause([&] { v55.ImportFill(Bytes(5), fill); }), CFileException::invalidFile);
  EXPECT_EQ(FileCause([&] { kvd.ImportTextParams(nine, params); }), CFileException::invalidFile);
  EXPECT_EQ(FileCause([&] { v55.ImportParallelAttr(Bytes(11), attr); }), CFileException::invalidFile);
  EXPECT_EQ(FileCause([&] { kvd.ImportDimFormat(Bytes(27), format); }), CFileException::invalidFile);
  EXPECT_EQ(FileCause([&] { kvd.ImportDimStandard(Bytes(41), standard); }), CFileException::invalidFile);
  // The counterpart: with all eight bytes there the same import reports no cause.
  EXPECT_EQ(FileCause([&] { kvd.ImportPen(Bytes(8), pen); }), -1);
}

// ---- fonts and text parameters ----------------------------------------------------------------

LOGFONTA Font(const char* face, BYTE charset, LONG height = -16) {
  // Zeroed first, so that italic, underline and the other fields not set below are off.
  LOGFONTA font{};
  // The face field has 32 bytes, so a name passed here may be at most 31 characters long.
  std::strcpy(font.lfFaceName, face);
  font.lfCharSet = charset;
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  return font;
}

TEST_F(MacRecordsTest, FontsAreNumberedByFaceAndCharacterSet) {
  MacFont a = kvd.ExportFont(Font("MS PGothic", 0));
  MacFont b = kvd.ExportFont(Font("MS PGothic", 128));
  EXPECT_EQ(a.number, 1);
  EXPECT_EQ(b.number, 2);
  EXPECT_EQ(kvd.ExportFont(Font("MS PGothic", 0)).number, 1);
  // FindOrAddFont returns the place in the table, counted from 0, while ExportFont returns that
  // place plus 1. The third font is therefore 2 here and would be number 3 in a record.
  EXPECT_EQ(kvd.FindOrAddFont("Arial", 0), 2);
  ASSERT_EQ(kvd.m_fontTableNames.GetSize(), 3);
  EXPECT_EQ(kvd.m_fontTableNames[1], CString("MS PGothic"));
  EXPECT_EQ(kvd.m_fontTableCharsets[1], 128);

  // A face that fills its field without a terminating zero is taken as its 32 bytes.
  LOGFONTA full = Font("", 0);
  // All 32 bytes are filled, with no zero behind them. Reading on to a terminator would run out of
  // the field.
  std::memset(full.lfFaceName, 'x', sizeof full.lfFaceName);
  EXPECT_EQ(kvd.ExportFont(full).number, 4);
  EXPECT_EQ(kvd.m_fontTableNames[3].GetLength(), 32);
}

TEST_F(MacRecordsTest, FontSizesAndStyles) {
  LOGFONTA font = Font("MS PGothic", 128);
  // A negative height is the character height in pixels, turned into points: 16 * 72 / 96 = 12.
  EXPECT_EQ(kvd.ExportFont(font).size, 12);  // 16 pixels at 96 dots per inch
  font.lfHeight = 20;
  EXPECT_EQ(kvd.ExportFont(font).size, 20);  // a cell height stays as it is
  // This value has no positive counterpart in 32 bits, so it cannot simply be negated, and the
  // result has to be limited to what a 16-bit field holds.
  font.lfHeight = INT32_MIN;
  EXPECT_EQ(kvd.ExportFont(font).size, 0x7FFF);  // the field's largest size
  font.lfHeight = 20;
  // Weight 800 leaves the bold bit clear, while FW_BOLD, which is 700, sets it.
  font.lfWeight = 800;
  EXPECT_EQ(kvd.ExportFont(font).style, 0);
  font.lfWeight = FW_BOLD;
  EXPECT_EQ(kvd.ExportFont(font).style, 1);
  font.lfWeight = FW_NORMAL;
  font.lfItalic = 1;
  font.lfUnderline = 1;
  // Bit 1 is bold, 2 italic and 4 underline, so italic and underline make 6.
  EXPECT_EQ(kvd.ExportFont(font).style, 6);

  LOGFONTA read = Font("Old", 77, 0);
  // Font 3, 12 points, all three styles. The size goes back to pixels as a negative height: 12 *
  // 96 / 72 = 16.
  v55.ImportFont(MacFont{3, 12, 7}, read);
  EXPECT_EQ(read.lfHeight, -16);
  EXPECT_EQ(read.lfWeight, FW_BOLD);
  EXPECT_EQ(read.lfItalic, 1);
  EXPECT_EQ(read.lfUnderline, 1);
  // A number the font table lacks keeps the face; ".kvd" drops the character set.
  EXPECT_STREQ(read.lfFaceName, "Old");
  EXPECT_EQ(read.lfCharSet, 77);
  // Style 0 has to clear the bold weight set by the import before, since both work on the same
  // font.
  kvd.ImportFont(MacFont{3, 12, 0}, read);
  EXPECT_STREQ(read.lfFaceName, "Old");
  EXPECT_EQ(read.lfCharSet, 0);
  EXPECT_EQ(read.lfWeight, FW_NORMAL);

  // Importing looks the font up by the file's number in these maps. The tables that ExportFont
  // fills are separate, so exporting a font does not make it known for reading.
  kvd.m_fontNames.SetAt(3, "MS PGothic");
  kvd.m_fontCharsets.SetAt(3, 128);
  kvd.ImportFont(MacFont{3, 12, 0}, read);
  EXPECT_STREQ(read.lfFaceName, "MS PGothic");
  EXPECT_EQ(read.lfCharSet, 128);
  // The name is longer than the field of a LOGFONT and is cut to 31 characters, which leaves room
  // for the final zero.
  kvd.m_fontNames.SetAt(4, CString('y', 40));
  kvd.ImportFont(MacFont{4, 12, 0}, read);
  EXPECT_EQ(std::string(read.lfFaceName), std::string(31, 'y'));
}

TEST_F(MacRecordsTest, TextParameters) {
  TextParams params;
  params.horzJust = TextParams::justRight;
  params.spacing = TextParams::spacingOneAndHalf;
  params.textCase = TextParams::caseTitle;
  // The filler shows any byte that the export fails to write.
  Bytes b(MacTextParams::kBytes, 0xEE);
  kvd.ExportTextParams(params, b.data());
  ByteSwapCursor cursor(b.data(), b.size());
  MacTextParams::Swap(cursor);
  // Font number 1, 12 points and style 0, then the justification word, where right is -1 or
  // 0xFFFF. The last two bytes are single and so untouched by the swap: 254 for the spacing and 4
  // for title case.
  EXPECT_EQ(b, (Bytes{0x00, 0x01, 0x00, 0x0C, 0x00, 0x00, 0xFF, 0xFF, 254, 4}));

  // Back in machine order and read.
  ByteSwapCursor back(b.data(), b.size());
  MacTextParams::Swap(back);
  TextParams read;
  // Emptied, so that the height and face checked below can only come from the record and the font
  // map.
  read.font = LOGFONTA{};
  kvd.m_fontNames.SetAt(1, "MS PGothic");
  kvd.ImportTextParams(b, read);
  EXPECT_EQ(read.horzJust, TextParams::justRight);
  EXPECT_EQ(read.spacing, TextParams::spacingOneAndHalf);
  EXPECT_EQ(read.textCase, TextParams::caseTitle);
  EXPECT_EQ(read.font.lfHeight, -16);
  EXPECT_STREQ(read.font.lfFaceName, "MS PGothic");

  // Codes that no setting uses: justification and spacing fall back to left and single, but the
  // letter case keeps what the parameters held before. It is set to lower case first so that this
  // can be told from a reset.
  MacTextParams odd;
  odd.justification = 7;
  odd.spacing = 9;
  odd.textCase = 9;
  // Store writes machine order, which is what the import expects, so no swap is needed here or in
  // the loop below.
  odd.Store(b.data());
  read.textCase = TextParams::caseLower;
  kvd.ImportTextParams(b, read);
  EXPECT_EQ(read.horzJust, TextParams::justLeft);
  EXPECT_EQ(read.spacing, TextParams::spacingSingle);
  EXPECT_EQ(read.textCase, TextParams::caseLower);
  for (SHORT textCase : {TextParams::caseAsTyped, TextParams::caseUpper, TextParams::caseLower}) {
    params.textCase = textCase;
    kvd.ExportTextParams(params, b.data());
    kvd.ImportTextParams(b, read);
    EXPECT_EQ(read.textCase, textCase);
  }
}

// ---- double lines -----------------------------------------------------------------------------

TEST_F(MacRecordsTest, ParallelAttributes) {
  ParallelAttr attr(FillModel::kindPattern);
  attr.fill.value = 4;
  attr.alignment = ParallelAttr::alignLeft;
  attr.endCaps = ParallelAttr::capEnd;
  attr.joints = 1;
  // A width of 4.5 units, which is 0x00048000 in 16.16.
  attr.width = Fixed(9) / 2;
  for (CMacDocFileConverter* c : {&kvd, &v55}) {
    const int size = MacParallelRecord::Size(c->GetFormat());
    Bytes b(static_cast<std::size_t>(size));
    c->ExportParallelAttr(attr, b.data());
    ByteSwapCursor cursor(b.data(), b.size());
    MacParallelRecord::Swap(cursor, c->GetFormat());
    // The fill comes first in the record and takes 6 bytes with its opacity word in ".v55", 4
    // without it, which moves everything behind it.
    const std::size_t at = c == &v55 ? 6 : 4;
    EXPECT_EQ(Slice(b, 0, 4), (Bytes{0, 2, 0, 5}));
    EXPECT_EQ(Slice(b, at, 4), (Bytes{0x00, 0x04, 0x80, 0x00}));
    // Alignment, end caps and joints share this one word. The import below has to take all three
    // apart again.
    EXPECT_EQ(Slice(b, at + 4, 2), (Bytes{0x00, 0x4B}));

    ByteSwapCursor back(b.data(), b.size());
    MacParallelRecord::Swap(back, c->GetFormat());
    // Starts without a fill, so the pattern checked below must have been read.
    ParallelAttr read(FillModel::kindNone);
    c->ImportParallelAttr(b, read);
    EXPECT_EQ(read.alignment, ParallelAttr::alignLeft);
    EXPECT_EQ(read.endCaps, ParallelAttr::capEnd);
    EXPECT_EQ(read.joints, 1);
    EXPECT_EQ(read.width, attr.width);
    EXPECT_EQ(read.fill.kind, FillModel::kindPattern);
    EXPECT_EQ(read.fill.value, 4u);
  }
  // Fill, 4 bytes of width and 2 of packed settings: 4 + 4 + 2 = 10 and 6 + 4 + 2 = 12.
  EXPECT_EQ(MacParallelRecord::Size(MacFormat::kvd), 10);
  EXPECT_EQ(MacParallelRecord::Size(MacFormat::v55), 12);
}

// ---- dimension records ------------------------------------------------------------------------

Bytes BigEndianDimFormat(CMacDocFileConverter& c, const DimFormat& format) {
  Bytes b(MacDimFormat::kBytes);
  c.ExportDimFormat(format, b.data());
  ByteSwapCursor cursor(b.data(), b.size());
  MacDimFormat::Swap(cursor);
  return b;
}

TEST_F(MacRecordsTest, DimensionFormats) {
  DimFormat format;
  format.SetDefaults(DimFormat::kRadial, false);
  format.labelShown = true;
  format.tolerance1 = 0.5;
  format.tolerance2 = -0.25;
  Bytes b = BigEndianDimFormat(kvd, format);
  EXPECT_EQ(Slice(b, 0, 2), (Bytes{0, 1}));
  // Tolerances are 16.16 numbers: 0.5 * 65536 = 0x8000, and -0.25 * 65536 = -16384, which is
  // 0xFFFFC000.
  EXPECT_EQ(Slice(b, 16, 4), (Bytes{0x00, 0x00, 0x80, 0x00}));
  EXPECT_EQ(Slice(b, 20, 4), (Bytes{0xFF, 0xFF, 0xC0, 0x00}));
  EXPECT_EQ(Slice(b, 24, 4), (Bytes{0, 0, 0, 0}));  // shown, but empty
  // The last four bytes only tell whether there is a label to show. Its text is not in the record,
  // so the flag becomes 1 for any text that is not empty.
  format.label = "R";
  EXPECT_EQ(Slice(BigEndianDimFormat(kvd, format), 24, 4), (Bytes{0, 0, 0, 1}));

  // Doubles round half away from zero to 16.16.
  format.tolerance1 = 1.5 / 65536;
  // -1.5 goes to -2, or 0xFFFFFFFE, and 1.5 to 2, so tolerances of equal size stay equal in size.
  format.tolerance2 = -1.5 / 65536;
  b = BigEndianDimFormat(kvd, format);
  EXPECT_EQ(Slice(b, 16, 8), (Bytes{0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFE}));

  ByteSwapCursor back(b.data(), b.size());
  MacDimFormat::Swap(back);
  // Bytes 2 to 5 are single flags with no byte order, so they can be set by hand after the swap.
  b[2 + 3] = 2;  // label shown: any non-zero byte
  b[2 + 0] = 0;
  DimFormat read;
  // Old values are put in to show that the import replaces them. A label left standing would pass
  // for the one of this record.
  read.label = "old";
  read.roundOff = 3;
  // Written by the ".kvd" converter and read by the other one: this record is the same in both
  // formats.
  v55.ImportDimFormat(b, read);
  EXPECT_EQ(read.type, DimFormat::kRadial);
  EXPECT_TRUE(read.labelShown);
  EXPECT_FALSE(read.textCentred);
  EXPECT_EQ(read.arrowsInside, format.arrowsInside);
  EXPECT_EQ(read.witnessLines, format.witnessLines);
  EXPECT_EQ(read.leader, format.leader);
  EXPECT_EQ(read.symbol, format.symbol);
  // The value read is the rounded one, 2 / 65536. The original 1.5 / 65536 is lost for good.
  EXPECT_EQ(read.tolerance1, 2.0 / 65536);
  EXPECT_EQ(read.tolerance2, -2.0 / 65536);
  EXPECT_TRUE(read.label.IsEmpty());
  EXPECT_EQ(read.roundOff, 0);
}

TEST_F(MacRecordsTest, DimensionStandards) {
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  standard.toleranceTextScale = 80;
  Bytes b(MacDimStandard::kBytes);
  kvd.ExportDimStandard(standard, b.data());
  ByteSwapCursor cursor(b.data(), b.size());
  MacDimStandard::Swap(cursor);
  EXPECT_EQ(Slice(b, 0, 2), (Bytes{0, 0}));
  // 0.125 * 65536 = 8192, or 0x2000.
  EXPECT_EQ(Slice(b, 2, 4), (Bytes{0x00, 0x00, 0x20, 0x00}));  // the witness extension 0.125
  // The text scale is stored as a plain 32-bit integer, not in 16.16 like the lengths before it.
  EXPECT_EQ(Slice(b, 22, 4), (Bytes{0, 0, 0, 80}));

  ByteSwapCursor back(b.data(), b.size());
  MacDimStandard::Swap(back);
  DimStandard read;
  // Starting from the other standard makes a field that the import skips show up as a difference.
  read.SetDefaults(DimStandard::kMillimetres);
  kvd.ImportDimStandard(b, read);
  EXPECT_FALSE(read.IsDifferent(standard));
}

// ---- strings ----------------------------------------------------------------------------------

Bytes Written(CMacDocFileConverter& c, const CString& s, int size) {
  Bytes b(static_cast<std::size_t>(size), 0xEE);
  const int n = c.WritePString(s, b.data(), size);
  // The first byte is the length, and it has to agree with the number of characters returned. The
  // result keeps that byte and the text and drops the filler.
  EXPECT_EQ(b[0], n);
  return Bytes(b.begin(), b.begin() + 1 + n);
}

std::string Read(CMacDocFileConverter& c, Bytes b, int width = 0) {
  ByteSwapCursor cursor(b.data(), b.size());
  return c.ReadPString(cursor, width);
}

// Both formats hold Mac Roman: one table pair, each the other's inverse, so every byte reads
// back as written; under the Japanese code page strings pass as their bytes.
TEST_F(MacRecordsTest, StringsPassOneMacRomanPairBothWays) {
  // The converters go by the code page in force at the time of the call, which is why the same two
  // give other bytes once the Japanese one is set further down.
  CodePageGuard western(1252);
  const CString high("\xC4\xD8\xE9\x41");  // Ä Ø é A
  for (CMacDocFileConverter* c : {&kvd, &v55}) {
    EXPECT_EQ(Written(*c, high, 32), (Bytes{4, 0x80, 0xAF, 0x8E, 0x41}));
    EXPECT_EQ(Read(*c, {4, 0x80, 0xAF, 0x8E, 0x41}), "\xC4\xD8\xE9\x41");
    const BYTE* write = c->WriteTable();
    const BYTE* read = c->ReadTable();
    for (int i = 0; i < 256; ++i) {
      // Holding for all 256 values, this means that no two characters are written as the same
      // byte, so no text is lost in a round trip.
      EXPECT_EQ(read[write[i]], i);
      if (i < 128) EXPECT_EQ(write[i], i);
    }
  }
  CodePageGuard japanese(CP_SJIS);
  const CString kita("\x96\x6B\x91\xA4");
  EXPECT_EQ(Written(kvd, kita, 32), (Bytes{4, 0x96, 0x6B, 0x91, 0xA4}));
  EXPECT_EQ(Read(v55, {4, 0x96, 0x6B, 0x91, 0xA4}), "\x96\x6B\x91\xA4");
}

TEST_F(MacRecordsTest, StringsAreCutToTheirField) {
  // One byte of the field goes to the length, which leaves 31 for text. The temporary buffer lives
  // until the end of the whole expression, so the pointer is good during the call.
  EXPECT_EQ(kvd.WritePString(CString('a', 40), Bytes(32).data(), 32), 31);
  // Room for 399 characters, but a length byte cannot count beyond 255.
  EXPECT_EQ(kvd.WritePString(CString('a', 300), Bytes(400).data(), 400), 255);
  BYTE one = 0xEE;
  // One byte holds just the length, which must then be 0. With size 0 there is no room even for
  // that.
  EXPECT_EQ(kvd.WritePString("abc", &one, 1), 0);
  EXPECT_EQ(one, 0);
  EXPECT_EQ(kvd.WritePString("abc", &one, 0), 0);

  CodePageGuard japanese(CP_SJIS);
  // Never half a double-byte character.
  EXPECT_EQ(Written(kvd, "ab\x82\xA0", 4), (Bytes{2, 'a', 'b'}));
  // The text takes 4 bytes and the length 1. One byte less would split the last character, so that
  // character is left out whole and only 2 are written.
  EXPECT_EQ(Written(kvd, "ab\x82\xA0", 5).size(), 5u);
}

TEST_F(MacRecordsTest, ReadingAStringMovesTheCursorAndStaysInItsBuffer) {
  Bytes b = {3, 'a', 'b', 'c', 2, 'd', 'e'};
  ByteSwapCursor cursor(b.data(), b.size());
  // Width 0 means that the string takes its length byte and its text and no more: the cursor moves
  // 1 + 3 = 4 bytes, to the next length byte.
  EXPECT_STREQ(kvd.ReadPString(cursor, 0), "abc");
  EXPECT_EQ(cursor.Position(), b.data() + 4);
  EXPECT_STREQ(kvd.ReadPString(cursor, 0), "de");
  EXPECT_EQ(cursor.Remaining(), 0u);

  // A fixed field: the cursor goes past the field, a length beyond it is cut to it.
  b = {9, 'a', 'b', 'c', 'd', 'e', 'f', 'g'};
  ByteSwapCursor field(b.data(), b.size());
  // Four bytes of field hold a length and 3 characters, so the stored length 9 counts as 3.
  EXPECT_STREQ(kvd.ReadPString(field, 4), "abc");
  EXPECT_EQ(field.Position(), b.data() + 4);
  // The byte behind the field is unchanged: reading must not put an end mark into the buffer.
  EXPECT_EQ(b[4], 'd');

  // A length that promises 4 characters where 3 follow, and a buffer without even a length byte.
  for (const Bytes& bad : {Bytes{4, 'a', 'b', 'c'}, Bytes{}}) {
    Bytes copy = bad;
    EXPECT_EQ(FileCause([&] { Read(kvd, copy); }), CFileException::invalidFile);
  }
  // The one character is there, but the fixed field of 3 bytes is not, and the cursor could not
  // pass it.
  EXPECT_EQ(FileCause([&] { Read(kvd, {1, 'a'}, 3); }), CFileException::invalidFile);
}

TEST(MacDocFileConverterTest, TakesTheDocumentsTextDefaultsAndZoom) {
  CVellaraDoc doc;
  doc.m_defaultTextParams.font.lfHeight = -23;
  doc.m_nZoomExponent = 2;
  // No file is needed, since this test only takes settings over and converts lengths.
  CMacDocFileConverter converter(MacFormat::kvd, nullptr, &doc);
  // Measured before the settings are taken, so that the last check can tell a zoom taken over from
  // one that changes nothing.
  const int unzoomed = converter.DocToDeviceLength(Fixed(10));
  converter.TakeDocumentSettings(doc);
  EXPECT_EQ(converter.m_defaultTextParams.font.lfHeight, -23);
  ASSERT_NE(converter.m_pMapper, nullptr);
  EXPECT_EQ(converter.DocToDeviceLength(Fixed(10)), doc.DocToDeviceLength(Fixed(10)));
  EXPECT_NE(converter.DocToDeviceLength(Fixed(10)), unzoomed);
}

}  // namespace
