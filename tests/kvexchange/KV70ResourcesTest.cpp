// The document-wide blocks of Kestova 7 files read back: the page format with custom paper,
// the palette of float colours and the table of embedded images, from files the writer made.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "kvexchange/export/DocumentWriters.h"
#include "kvexchange/kv60/WriteContext.h"
#include "kvexchange/kv70/KV70Resources.h"
#include "platform/files/File.h"
#include "platform/gdi/Gdi.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "support/PlacedShape.h"
#include "support/SectionBitmaps.h"
#include "support/UiTestSupport.h"

namespace {

using namespace formatKV70;

// Writes one document to a memory file and reads single blocks of it into a second document, then
// compares the two. Most tests set up doc, call Written() and pass the result to the reader under
// test, which fills back or returns a table. The blocks can be read independently of each other,
// but what one leaves in the write_context may be needed by another, as with the palette. Both
// documents and the file live as long as the test, so a second read meets what the first left in
// back. The refusal tests change bytes of a good file and expect false or an exception.
class KV70ResourcesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(doc.OnNewDocument());
    // The documents are members of the fixture, not heap objects, so they must not delete
    // themselves when closed.
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(back.OnNewDocument());
    back.m_bAutoDelete = FALSE;
  }
  // The document written, as a file.
  CMemFile& Written() {
    // The same file object is reused, so it is emptied first; otherwise the tail of a longer
    // earlier version would remain. A reference from an earlier call sees the new contents.
    file.SetLength(0);
    WriteKV70File(doc, file);
    return file;
  }
  CVellaraDoc doc, back;
  CMemFile file;
};

TEST_F(KV70ResourcesTest, CustomPaperComesBackFromTheAdjustedPage) {
  // 842 x 595 points: 2099 x 2970 tenths; the writer exchanges the page in landscape and the
  // reader exchanges it back, so the paper stays.
  kvformat::TicketPage page;
  // Paper 0 stands for custom sizes in tenths of a millimetre. 2100 is 595.28 points and is kept
  // as 595, which converts back to 2099.03; 2970 is 841.89, kept as 842, and comes back as 2970.
  // Hence the 2099 expected below.
  page.paper = 0;
  page.custom[0] = 2100;
  page.custom[1] = 2970;
  const page_format portrait = ReadPageFormatText(kvformat::PageFormatTicket(page, true));
  EXPECT_TRUE(portrait.custom);
  EXPECT_EQ(portrait.width, 595);
  EXPECT_EQ(portrait.height, 842);
  for (SHORT orientation : {1, 2}) {
    doc.m_printerSettings.SetCustomPaperSize(2100, 2970);
    doc.m_printerSettings.SetOrientation(orientation);
    ReadPageFormatBlock(back, Written());
    int size[2] = {0, 0};
    back.m_printerSettings.GetCustomPaperSize(size);
    EXPECT_EQ(back.m_printerSettings.GetPaperSize(), 0);
    EXPECT_EQ(size[0], 2099) << orientation;
    EXPECT_EQ(size[1], 2970) << orientation;
    EXPECT_EQ(back.m_printerSettings.GetOrientation(), orientation);
  }
  // Named paper and a scale.
  doc.m_printerSettings.SetPaperSize(9);
  doc.m_printerSettings.SetOrientation(1);
  doc.m_printerSettings.SetScale(50);
  // The loop left back with paper 0 and a custom size, so the 9 below shows that named paper
  // replaces it.
  ReadPageFormatBlock(back, Written());
  EXPECT_EQ(back.m_printerSettings.GetPaperSize(), 9);
  EXPECT_EQ(back.m_printerSettings.GetScale(), 50);
  // Custom paper named without its page: the paper name decides.
  page_format named = ReadPageFormatText(kvformat::PageFormatTicket(page, true));
  EXPECT_TRUE(named.custom);
  CString text = kvformat::PageFormatTicket(page, true);
  const int at = text.Find("com.apple.print.PageFormat.PMAdjustedPageRect");
  // The position is used to cut the text, so a key that was not found has to stop the test here.
  ASSERT_GE(at, 0);
  text = text.Left(at) + "Removed" + text.Mid(at + 46);
  named = ReadPageFormatText(text);
  // With the key renamed the reader finds no adjusted page, and -1 marks the width as not given.
  EXPECT_EQ(named.width, -1);
}

TEST_F(KV70ResourcesTest, PaletteColoursAreClampedBytes) {
  // LOGPALETTE already includes one entry, so the block has room for four although three are
  // announced.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 3;
  logical->palPalEntry[0] = PALETTEENTRY{255, 128, 0, 0};
  logical->palPalEntry[1] = PALETTEENTRY{0, 127, 255, 0};
  logical->palPalEntry[2] = PALETTEENTRY{1, 2, 3, 0};
  // Releases the palette the document may already hold before a new one is created in the same
  // object.
  doc.m_palette.DeleteObject();
  ASSERT_TRUE(doc.m_palette.CreatePalette(logical));
  write_context ctx;
  ReadPaletteBlock(back, ctx, Written());
  ASSERT_EQ(back.m_palette.GetEntryCount(), 3);
  for (UINT i = 0; i < 3; ++i) {
    PALETTEENTRY a{}, b{};
    doc.m_palette.GetPaletteEntries(i, 1, &a);
    back.m_palette.GetPaletteEntries(i, 1, &b);
    // Just the three colour bytes are compared; the entry flags are left out.
    EXPECT_EQ(RGB(a.peRed, a.peGreen, a.peBlue), RGB(b.peRed, b.peGreen, b.peBlue)) << i;
  }
  // The context must point at the palette of the document being filled, not at a copy. The header
  // test, which skips this step, sets the pointer itself.
  EXPECT_EQ(ctx.palette, back.GetPalette());
  // An empty palette keeps the document's.
  doc.m_palette.DeleteObject();
  write_context none;
  ReadPaletteBlock(back, none, Written());
  // These are the three entries from the first read, which the empty block must not remove.
  EXPECT_EQ(back.m_palette.GetEntryCount(), 3);
}

TEST_F(KV70ResourcesTest, TheImageTableHoldsEachImagesFile) {
  doc.GetLayer(0)->m_shapes.Add(PlaceShape(
      new CKVBitmap(RECT{0, 0, 4, 3}, LongRect(Fixed(0), Fixed(0), Fixed(4), Fixed(3)), MakeSection32(4, 3, 0x00336699))));
  const std::vector<image_entry> table = ReadBitmapTable(Written());
  ASSERT_EQ(table.size(), 1u);
  // A PNG signature alone takes 8 bytes, so there has to be something after it.
  ASSERT_GT(table[0].bytes.GetSize(), 8);
  EXPECT_EQ(std::memcmp(table[0].bytes.GetData(), "\x89PNG", 4), 0);
  // A table without images.
  delete doc.GetLayer(0)->m_shapes[0];
  // The array holds plain pointers. After the delete above, its entry has to go before Written()
  // walks the shapes again.
  doc.GetLayer(0)->m_shapes.RemoveAll();
  EXPECT_TRUE(ReadBitmapTable(Written()).empty());
}

TEST_F(KV70ResourcesTest, TheHeaderSettingsComeBack) {
  doc.m_nPagesDown = 2;
  doc.m_nPagesAcross = 3;
  doc.m_nPlaces = 3;
  // A negative origin off the 1/64 grid: it must come back exactly.
  doc.m_origin = LongPoint(Fixed::FromRaw(-12 * 65536 - 1), Fixed::FromRaw(-7 * 65536 + 3));
  doc.m_bHideGridLines = true;
  doc.m_bShowRulers = true;
  doc.m_bHidePageBreaks = true;
  doc.m_nPageNumberingOrder = 0;
  doc.m_nPrintLastPageFirst = 1;
  doc.m_prevScrollPosition = POINT{-40, 75};
  doc.m_defaultTextParams.horzJust = TextParams::justRight;
  doc.m_defaultTextParams.spacing = TextParams::spacingDouble;
  std::strcpy(doc.m_defaultTextParams.font.lfFaceName, "Courier New");
  doc.m_defaultPen.width = 3;
  doc.m_angleSnap.SetSteps(8);
  CMemFile& file = Written();
  header h;
  // A refused header gives false, and the rest of the test would then compare settings that were
  // never read, so the test stops here.
  ASSERT_TRUE(ReadHeader(file, h));
  write_context ctx;
  // The palette block is not read in this test, so the context gets its palette by hand before the
  // header is applied.
  ctx.palette = back.GetPalette();
  ApplyHeader(back, ctx, h);
  // The test does not set the page size or the units code, so they are compared with the source
  // document and not with literals.
  EXPECT_EQ(back.m_pageSize.cx, doc.m_pageSize.cx);
  EXPECT_EQ(back.m_pageSize.cy, doc.m_pageSize.cy);
  EXPECT_EQ(back.m_nPagesDown, 2);
  EXPECT_EQ(back.m_nPagesAcross, 3);
  EXPECT_EQ(back.m_nPlaces, 3);
  EXPECT_EQ(back.m_nUnitsCode, doc.m_nUnitsCode);
  // One unit is 65536 raw, so a 1/64 step is 1024. The raw values -786433 and -458749 are not
  // multiples of that, and rounding to the grid would change them.
  EXPECT_EQ(back.m_origin, doc.m_origin);
  EXPECT_TRUE(back.m_bHideGridLines);
  EXPECT_TRUE(back.m_bShowRulers);
  EXPECT_TRUE(back.m_bHidePageBreaks);
  EXPECT_EQ(back.m_nPageNumberingOrder, 0);
  EXPECT_EQ(back.m_nPrintLastPageFirst, 1);
  EXPECT_EQ(back.m_prevScrollPosition.x, -40);
  EXPECT_EQ(back.m_prevScrollPosition.y, 75);
  EXPECT_EQ(back.m_defaultTextParams.horzJust, TextParams::justRight);
  EXPECT_EQ(back.m_defaultTextParams.spacing, TextParams::spacingDouble);
  EXPECT_STREQ(back.m_defaultTextParams.font.lfFaceName, "Courier New");
  EXPECT_EQ(back.m_defaultPen.width, 3);
  EXPECT_EQ(back.m_angleSnap.m_nSteps, 8);
}

TEST_F(KV70ResourcesTest, OnlyAKestova7HeaderIsRead) {
  header h;
  // Too short, and the older format's words.
  CMemFile shortFile;
  shortFile.Write("KV70", 4);
  // A file that is too short or of another format gives false without an exception, so a caller
  // can tell it from a damaged Kestova 7 file, which throws.
  EXPECT_FALSE(ReadHeader(shortFile, h));
  CMemFile& file = Written();
  // Changes a single byte in the leading words and leaves the rest of the file as written, so the
  // refusal can come only from that byte.
  file.Seek(7, CFile::begin);
  const BYTE six = 6;
  file.Write(&six, 1);
  EXPECT_FALSE(ReadHeader(file, h));
  // A face name longer than the header holds is damage.
  file.SetLength(0);
  // Writes the file afresh, since the byte changed above would otherwise get it refused before the
  // face name is reached.
  WriteKV70File(doc, file);
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  std::size_t at = 0;
  const std::string face = doc.m_defaultTextParams.font.lfFaceName;
  // Looks for the first occurrence of the name within the 960 bytes of the header; the bound keeps
  // the comparison inside them.
  for (std::size_t k = 0; k + face.size() < 960; ++k)
    if (std::memcmp(&bytes[k], face.data(), face.size()) == 0) {
      at = k;
      break;
    }
  ASSERT_GT(at, 0u);
  // The bytes just before the name belong to its length, high byte first. With 0x7F and 0xFF there
  // it is at least 32767, far more than the header holds.
  bytes[at - 1] = 0xFF;
  bytes[at - 2] = 0x7F;
  CMemFile damaged;
  damaged.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  EXPECT_ANY_THROW(ReadHeader(damaged, h));
}

// The bytes of a file, big-endian values in them, and a file of bytes.
std::vector<BYTE> BytesOf(CMemFile& file) {
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  // Writing leaves the position at the end, so reading has to start over from the beginning.
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}
// The value is not sign-extended: four bytes of 0xFF read as 4294967295, not -1.
std::int64_t Be(const std::vector<BYTE>& b, std::size_t at, int n) {
  std::int64_t v = 0;
  for (int k = 0; k < n; ++k) v = (v << 8) | b[at + static_cast<std::size_t>(k)];
  return v;
}
// Fills from the last byte back, taking the low byte of v each time. A negative value keeps
// shifting in ones, so -1 in four bytes becomes FF FF FF FF.
void PutBe(std::vector<BYTE>& b, std::size_t at, int n, std::int64_t v) {
  for (int k = n - 1; k >= 0; --k, v >>= 8) b[at + static_cast<std::size_t>(k)] = static_cast<BYTE>(v);
}

TEST_F(KV70ResourcesTest, LayersComeBackWithTheirRecords) {
  doc.GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(Fixed(1), Fixed(2)), LongPoint(Fixed(3), Fixed(4)), 0)));
  CObList members;
  members.AddTail(PlaceShape(new CKVLineShape(LongPoint(Fixed(0), Fixed(0)), LongPoint(Fixed(5), Fixed(5)), 0)));
  members.AddTail(PlaceShape(new CKVLineShape(LongPoint(Fixed(5), Fixed(5)), LongPoint(Fixed(9), Fixed(0)), 0)));
  doc.GetLayer(0)->m_shapes.Add(PlaceShape(new CKVGroupShape(members)));
  auto* second = new CLayer;
  second->m_strName = "Second";
  second->m_nScaleIndex = 4;
  second->m_nGridIndex = 2;
  // Hidden here and made active below, a conflict that the reader has to settle when it applies
  // the layer.
  second->m_bHidden = true;
  second->m_bGrayed = true;
  second->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(Fixed(-3), Fixed(6)), LongPoint(Fixed(7), Fixed(-8)), 0)));
  doc.m_layers.Add(second);
  doc.m_nActiveLayer = 1;

  write_context ctx;
  std::vector<layer_entry> table = ReadLayerTable(ctx, Written());
  ASSERT_EQ(table.size(), 2u);
  // The group's record, then its members: four records on the first layer.
  std::multiset<std::int32_t> types;
  for (const layer_record& r : table[0].records) types.insert(r.type);
  // A multiset compares the type ids with their repeats but not their order: three lines of type 1
  // and one group of type 51.
  EXPECT_EQ(types, (std::multiset<std::int32_t>{1, 1, 1, 51}));
  // The scaled layer's line at its own coordinates.
  ASSERT_EQ(table[1].records.size(), 1u);
  // The cast is unchecked and relies on the second layer having been given a single line.
  const auto& line = static_cast<const RnKVLine&>(*table[1].records[0].record);
  EXPECT_EQ(kvformat::FixedFromFileLength(line.start.x), Fixed(-3));
  EXPECT_EQ(kvformat::FixedFromFileLength(line.end.y), Fixed(-8));

  EXPECT_FALSE(ApplyLayer(back, 0, table[0].layer));
  // Layer 1 is the active one, and the result is true for it and false for layer 0. A new document
  // has no second layer, so applying index 1 also has to add it.
  EXPECT_TRUE(ApplyLayer(back, 1, table[1].layer));
  ASSERT_EQ(back.GetLayerCount(), 2);
  EXPECT_EQ(back.GetLayer(0)->m_strName, doc.GetLayer(0)->m_strName);
  CLayer* layer = back.GetLayer(1);
  EXPECT_EQ(layer->m_strName, "Second");
  EXPECT_EQ(layer->m_nScaleIndex, 4);
  EXPECT_EQ(layer->m_nGridIndex, 2);
  EXPECT_TRUE(layer->m_bGrayed);
  // Hidden, but active: shown for now.
  EXPECT_FALSE(layer->m_bHidden);
  EXPECT_TRUE(back.m_bActiveLayerShownTemporarily);
}

TEST_F(KV70ResourcesTest, ADamagedLayerTableIsRefused) {
  doc.GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(Fixed(1), Fixed(2)), LongPoint(Fixed(3), Fixed(4)), 0)));
  const std::vector<BYTE> good = BytesOf(Written());
  // The position of the layer table is stored in four bytes at 968. The table opens with a 4-byte
  // layer count, and the first layer follows it.
  const std::size_t table = static_cast<std::size_t>(Be(good, 968, 4));
  const std::size_t layer = table + 4;
  // Eight bytes into the layer is the file position of its records block. That block starts with
  // an 8-byte record count, so the type id of the first record is at records + 8.
  const std::size_t records = static_cast<std::size_t>(Be(good, layer + 8, 8));
  // One overwritten field: where it starts, how many bytes it takes and the value put there.
  struct Case {
    const char* what;
    std::size_t at;
    int bytes;
    std::int64_t value;
  };
  const Case cases[] = {
      {"layer count beyond the block", table, 4, 0x7FFFFFFF},
      {"scale numerator 0", layer + 60, 4, 0},
      {"scale denominator -1", layer + 64, 4, -1},
      {"records block beyond the file", layer + 8, 8, static_cast<std::int64_t>(good.size())},
      {"record count beyond the block", records, 8, 1000000},
      {"unknown type id", records + 8, 4, 2},
  };
  for (const Case& c : cases) {
    // Each case starts from the good bytes, so exactly one field is wrong and the exception can be
    // put down to it.
    std::vector<BYTE> bytes = good;
    PutBe(bytes, c.at, c.bytes, c.value);
    CMemFile damaged;
    damaged.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    write_context ctx;
    EXPECT_ANY_THROW(ReadLayerTable(ctx, damaged)) << c.what;
  }
}

}  // namespace
