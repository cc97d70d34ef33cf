// Whole Kestova 6 and 7 files written from a drawing: the page-format ticket, the block
// references and blocks, layers, palette, images and fonts, the round trip through the
// Kestova 6 reader, and the saves that fail.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "kvexchange/SiblingDrawingFiles.h"
#include "kvexchange/export/DocumentWriters.h"
#include "kvexchange/kv60/KV60Reader.h"
#include "reports/KVReport.h"
#include "render/TextParams.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVText.h"
#include "shapes/StyledText.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVArcShape.h"
#include "kvexchange/kv70/KV70Reader.h"
#include "platform/files/File.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/MessageBox.h"
#include "render/FillModel.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "support/ArchiveBytes.h"
#include "support/CodePageGuard.h"
#include "support/EveryShapeKind.h"
#include "support/PlacedShape.h"
#include "support/SectionBitmaps.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"
#include "textformats/xml/XmlDocument.h"

namespace {

using Bytes = std::vector<BYTE>;

LongPoint Pt(int x, int y) { return LongPoint(Fixed(x), Fixed(y)); }

// Bytes are taken highest first and the result is signed: for widths under 8 the bits above the
// value are filled when its top bit is set, so the two bytes FF FE give -2. Eight bytes fill the
// whole word and skip that step, since a shift by 64 is undefined. An offset outside the file
// makes at() throw, so a bad reference fails the test instead of reading stray memory.
std::int64_t Be(const Bytes& b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | b.at(at + i);
  if (bytes < 8 && (v >> (8 * bytes - 1)) & 1) v |= ~0ull << (8 * bytes);
  return static_cast<std::int64_t>(v);
}
// A reference's block: its offset and size.
struct Ref {
  // Both are signed because Be is; the offset counts from the start of the file and so indexes the
  // written bytes directly.
  std::int64_t offset, size;
};
// A slot is 8 bytes of the header: 4 of offset, then 4 of size. Slots next to each other therefore
// lie 8 apart, such as 1056 and 1064.
Ref RefAt(const Bytes& b, std::int64_t slot) { return {Be(b, slot, 4), Be(b, slot + 4, 4)}; }

// ---- the ticket

struct Ticket {
  XmlDocument xml;
  XmlNode* ticket = nullptr;
  XmlNode* sub = nullptr;
  // Parses the ticket text and finds its outer dictionary and the paper-info dictionary inside it.
  // A text that doesn't parse or lacks a level leaves the pointers null, and the lookups below
  // then return their "missing" results instead of crashing.
  explicit Ticket(const CString& text) {
    if (!xml.Load(text.GetString())) return;
    XmlNode* plist = xml.FindChild("plist");
    ticket = plist ? plist->FindChild("dict") : nullptr;
    // In a plist dictionary a key and its value are neighbouring children, so the value is the
    // child right after the key found here.
    const int at = ticket ? ticket->FindChildIndex("key", "com.apple.print.subTicket.paper_info_ticket") : -1;
    sub = at >= 0 ? ticket->GetChild(at + 1) : nullptr;
  }
  // Joins the value's children with single spaces, so a whole rectangle is compared as one string.
  // A missing key gives an empty string, which matches no expected rectangle.
  std::string Rect(const char* key) const {
    const XmlNode* values = sub ? sub->FindTicketValue(key) : nullptr;
    std::string out;
    for (int i = 0; values && i < values->GetChildCount(); ++i) out += (i ? " " : "") + std::string(values->GetChild(i)->value.GetString());
    return out;
  }
  // Looks in the paper-info dictionary only. A missing key gives "-", which keeps it apart from a
  // key that is there with an empty value.
  std::string Sub(const char* key) const {
    const XmlNode* v = sub ? sub->FindTicketValue(key) : nullptr;
    return v ? v->value.GetString() : "-";
  }
  // As Sub, but for the keys of the outer dictionary, where the scaling and the orientation are.
  std::string Top(const char* key) const {
    const XmlNode* v = ticket ? ticket->FindTicketValue(key) : nullptr;
    return v ? v->value.GetString() : "-";
  }
};

constexpr const char* kAdjustedPage = "com.apple.print.PageFormat.PMAdjustedPageRect";
constexpr const char* kAdjustedPaper = "com.apple.print.PageFormat.PMAdjustedPaperRect";
constexpr const char* kUnadjustedPage = "com.apple.print.PaperInfo.PMUnadjustedPageRect";

// The four numbers run top, left, bottom, right. In the adjusted paper rectangle 986 + 21 = 1007
// goes with the page height of 1008, and 593 + 18 = 611 with the width of 612.
TEST(KVWriterTicket, RectanglesFollowThePrinterPageAndScale) {
  kvformat::TicketPage page;
  page.paper = 5;
  page.width = 612;
  page.height = 1008;
  const Ticket full(kvformat::PageFormatTicket(page, false));
  ASSERT_NE(full.sub, nullptr);
  EXPECT_EQ(full.Rect(kAdjustedPage), "0 0 937 574");
  EXPECT_EQ(full.Rect(kAdjustedPaper), "-21 -18 986 593");
  // At 50 percent the unadjusted page is half of 937 by 574 with the fraction dropped: 468.5
  // becomes 468 and 574 becomes 287. The scaling itself is written as a fraction of one.
  page.scale = 50;
  const Ticket half(kvformat::PageFormatTicket(page, false));
  EXPECT_EQ(half.Rect(kUnadjustedPage), "0 0 468 287");
  EXPECT_EQ(half.Top("com.apple.print.PageFormat.PMScaling"), "0.500000");

  // Landscape A4 in the newer format: the page exchanged, the rectangles as the template's.
  kvformat::TicketPage a4;
  a4.paper = 9;
  a4.orientation = 2;
  a4.width = 842;
  a4.height = 595;
  const Ticket landscape(kvformat::PageFormatTicket(a4, true));
  // The rectangle stays higher than wide, 783 by 559, although the page given is 842 wide and 595
  // high. The turn shows in the orientation value.
  EXPECT_EQ(landscape.Rect(kAdjustedPage), "0 0 783 559");
  EXPECT_EQ(landscape.Top("com.apple.print.PageFormat.PMOrientation"), "2");
}

TEST(KVWriterTicket, PaperNamesAndCustomPaper) {
  // The second name is not simply the first in lower case: a4 pairs with iso-a4. In the older
  // format papers 7 and 0 both come out as Letter, while paper 0 in the newer format is ANSI B
  // even though a custom size is set.
  const struct {
    int paper;
    bool kestova7;
    const char* ppd;
    const char* tioga;
  } names[] = {{9, false, "a4", "iso-a4"}, {3, false, "Tabloid", "tabloid"}, {7, false, "Letter", "letter"},
               {0, false, "Letter", "letter"}, {0, true, "ANSI B", "ansi b"}};
  for (const auto& c : names) {
    kvformat::TicketPage page;
    page.paper = c.paper;
    // The custom size is set for every row, also those with a numbered paper, so the rows show
    // that the names follow the paper number and not the size.
    page.custom[0] = 2100;
    page.custom[1] = 2970;
    const Ticket t(kvformat::PageFormatTicket(page, c.kestova7));
    EXPECT_EQ(t.Sub("PMPPDPaperCodeName"), c.ppd) << c.paper;
    EXPECT_EQ(t.Sub("PMTiogaPaperName"), c.tioga) << c.paper;
  }
  kvformat::TicketPage custom;
  custom.paper = 0;
  // The size is in tenths of a millimetre and the ticket's in points: 2970 is 297 mm, and 297 /
  // 25.4 * 72 gives 842; 2100 gives 595 in the same way.
  custom.custom[0] = 2100;
  custom.custom[1] = 2970;
  // Orientation 2 exchanges the sides of the adjusted rectangle only; the unadjusted one describes
  // the sheet itself and stays 842 by 595.
  for (int orientation : {1, 2}) {
    custom.orientation = orientation;
    // The raw text is kept beside the parsed ticket because the line ends and the leading
    // declaration can only be checked on the string.
    const CString text = kvformat::PageFormatTicket(custom, true);
    const Ticket t(text);
    EXPECT_EQ(t.Rect(kAdjustedPage), orientation == 1 ? "0 0 842 595" : "0 0 595 842");
    EXPECT_EQ(t.Rect(kUnadjustedPage), "0 0 842 595");
    EXPECT_NE(text.Find("com.apple.print.PaperInfo.PMCustomPaper"), -1);
    // The newer format's text: the declaration first, single carriage returns.
    EXPECT_EQ(text.Left(5), "<?xml");
    EXPECT_EQ(text.Find("\r\n"), -1);
  }
  // The older format has no custom paper entry. Both the key and the %CUSTOMPAPER% mark have to be
  // absent, since a mark left in place would end up in the file as text. Its lines end in a
  // carriage return and a line feed.
  const CString older = kvformat::PageFormatTicket(custom, false);
  EXPECT_EQ(older.Find("PMCustomPaper"), -1);
  EXPECT_EQ(older.Find("%CUSTOMPAPER%"), -1);
  EXPECT_NE(older.Find("\r\n"), -1);
}

// ---- whole files

class KVWritersTest : public UiTest {
 protected:
  // Gives the test an empty folder named after itself. What an earlier run left there is removed
  // first, because mkdir fails on a folder that exists. A failed ASSERT here keeps the test body
  // from running.
  void SetUp() override {
    UiTest::SetUp();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder = std::string(TestConfigFolder()) + "/kvw-" + name;
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(doc.OnNewDocument());
    // The document is a member of the fixture, so the framework must not delete it when it is
    // closed.
    doc.m_bAutoDelete = FALSE;
  }
  // Writes into memory and returns the whole file, so that an offset stored in the file is also an
  // index into the result.
  Bytes Write60(CVellaraDoc& d) {
    CMemFile file;
    formatKV60::WriteKV60File(d, file);
    return MemFileBytes(file);
  }
  Bytes Write70(CVellaraDoc& d) {
    CMemFile file;
    formatKV70::WriteKV70File(d, file);
    return MemFileBytes(file);
  }
  void SetPalette(CVellaraDoc& d, std::vector<PALETTEENTRY> entries) {
    // LOGPALETTE already holds one entry, so the block has room for one more than is needed, and
    // an empty list still gives a valid block.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(entries.size());
    std::copy(entries.begin(), entries.end(), logical->palPalEntry);
    // The old palette has to go first: CreatePalette attaches a new handle, and the object can
    // hold only one.
    d.m_palette.DeleteObject();
    ASSERT_TRUE(d.m_palette.CreatePalette(logical));
  }
  CKVShapeArray& Shapes(CVellaraDoc& d, int layer = 0) { return d.GetLayer(layer)->m_shapes; }
  std::string Path(const char* name) const { return folder + "/" + name; }

  std::string folder;
  // Fixes the code page so that the text bytes don't depend on the machine. It stands before the
  // document, so the document is created and destroyed while it is in force.
  CodePageGuard codePage{1252};
  CVellaraDoc doc;
};

// Reads the fixed slots of the header and follows each reference to its block. The document is
// made small enough that counts and flags can be worked out by hand.
TEST_F(KVWritersTest, TheOlderFormatsReferencesAndBlocks) {
  SetPalette(doc, {{0x40, 0, 0, 0}, {0, 0x80, 0, 0}, {0, 0, 0xFF, 0}});
  CObList members;
  members.AddTail(PlaceShape(new CKVLineShape(Pt(0, 0), Pt(5, 5), 0)));
  members.AddTail(PlaceShape(new CKVLineShape(Pt(5, 5), Pt(9, 0), 0)));
  Shapes(doc).Add(PlaceShape(new CKVGroupShape(members)));
  Shapes(doc).Add(PlaceShape(new CKVLineShape(Pt(1, 1), Pt(2, 2), 0)));
  doc.GetLayer(0)->m_bHidden = true;
  doc.GetLayer(0)->m_bGrayed = false;
  const Bytes b = Write60(doc);
  EXPECT_EQ(Be(b, 0, 4), 0x4B563630);
  // Only the size is checked: a block that is left out is told by its size of 0, whatever offset
  // stands beside it.
  for (std::int64_t slot : {1000, 1024, 1032, 1048, 1056, 1064, 1080, 1088, 1096, 1104, 1112, 1120, 1128, 1136, 1144, 1152})
    EXPECT_EQ(RefAt(b, slot).size, 0) << slot;
  // No images: the table is left out.
  EXPECT_EQ(RefAt(b, 992).size, 0);
  // The palette: 72 bytes, the rest's size first, each byte in both halves of its word.
  const Ref palette = RefAt(b, 1008);
  EXPECT_EQ(palette.size, 72);
  // The leading 8 bytes hold the size of what follows them, so 64 + 8 makes the 72 of the
  // reference.
  EXPECT_EQ(Be(b, palette.offset, 8), 64);
  EXPECT_EQ(Be(b, palette.offset + 8, 2), 3);
  // The first entry's red, 0x40, doubled to 0x4040. A red of 0x80 or more would set the word's top
  // bit, and Be would return it as a negative number.
  EXPECT_EQ(Be(b, palette.offset + 24, 2), 0x4040);
  // The layer: its records counted with the group's members, hidden and not grayed.
  const Ref layers = RefAt(b, 968);
  ASSERT_EQ(Be(b, layers.offset, 4), 1);
  // The layer's entry starts after the 4-byte layer count. Its field at 8 is the 8-byte file
  // position of the layer's records, which open with their own count.
  const std::int64_t records = Be(b, layers.offset + 4 + 8, 8);
  // Four records: the group, its two member lines and the single line beside it.
  EXPECT_EQ(Be(b, records, 8), 4);
  EXPECT_EQ(Be(b, layers.offset + 4 + 72, 2), 0x3C);
  EXPECT_EQ(Be(b, layers.offset + 4 + 56, 4), 6);
  // The fonts: the count first, the default text font among them.
  const Ref fonts = RefAt(b, 1072);
  ASSERT_GT(fonts.size, 4);
  EXPECT_GE(Be(b, fonts.offset, 4), 1);
  const CString face = doc.m_defaultTextParams.font.lfFaceName;
  // The first entry starts after the 4-byte count. Its name is a length byte at 2 within the
  // entry, which is 6 within the block, followed by that many characters. The name is cut to 31
  // characters before it is compared.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[fonts.offset + 7]), b[fonts.offset + 6]), face.Left(31).GetString());
  // Shown and grayed.
  doc.GetLayer(0)->m_bHidden = false;
  doc.GetLayer(0)->m_bGrayed = true;
  const Bytes shown = Write60(doc);
  // Against the 0x3C above, bit 0x10 has gone and bit 0x02 has come, while the bits of 0x2C stay.
  // Both settings were changed at once, so the two values must be read as pairs.
  EXPECT_EQ(Be(shown, RefAt(shown, 968).offset + 4 + 72, 2), 0x2E);
  // The same drawing twice is the same file.
  EXPECT_EQ(Write60(doc), shown);
}

TEST_F(KVWritersTest, LayerNamesAreWrittenInTheCodePage) {
  // Takes over from the fixture's 1252 until the end of this test.
  CodePageGuard japanese(932);
  doc.GetLayer(0)->m_strName = "レイヤ";
  const Bytes b = Write60(doc);
  // The name follows the 2-byte flags at 72 of the layer's entry: a 4-byte length, then the
  // characters.
  const std::int64_t name = RefAt(b, 968).offset + 4 + 74;
  // The length counts bytes, not characters: three characters of two bytes each in code page 932.
  // The same name in UTF-8 would be 9 bytes.
  ASSERT_EQ(Be(b, name, 4), 6);
  EXPECT_EQ(Bytes(b.begin() + name + 4, b.begin() + name + 10), (Bytes{0x83, 0x8C, 0x83, 0x43, 0x83, 0x84}));
}

// Writes a 32-bit and an 8-bit image, checks their bytes in the file, then reads the file back and
// checks the colours on screen bitmaps. One pixel differs from the rest of its image, so that rows
// written upside down are noticed.
TEST_F(KVWritersTest, ImagesArePixelMapsOfAlphaRedGreenBlueTopRowFirst) {
  HBITMAP image = MakeSection32(10, 3, 0x00112233);
  {
    // The bitmap's first memory row is its bottom row.
    DIBSECTION section{};
    ASSERT_NE(::GetObject(image, sizeof section, &section), 0);
    static_cast<DWORD*>(section.dsBm.bmBits)[0] = 0x00AABBCC;
  }
  Shapes(doc).Add(PlaceShape(new CKVBitmap(RECT{0, 0, 10, 3}, LongRect(Fixed(0), Fixed(0), Fixed(10), Fixed(3)), image)));
  // RGBQUAD lists blue, green, red, so this entry is red 0x10, green 0x20, blue 0x30, the order in
  // which the file is expected to hold them.
  HBITMAP palettized = MakeSection(4, 2, 8, {RGBQUAD{0x30, 0x20, 0x10, 0}});
  Shapes(doc).Add(PlaceShape(new CKVBitmap(RECT{0, 0, 4, 2}, LongRect(Fixed(20), Fixed(0), Fixed(24), Fixed(2)), palettized)));
  const Bytes b = Write60(doc);
  const Ref table = RefAt(b, 992);
  ASSERT_EQ(Be(b, table.offset, 4), 2);
  // Shapes go backmost first: the 8-bit image is the first entry.
  const std::int64_t second = Be(b, table.offset + 4 + 12, 4);
  // 10 pixels of 4 bytes make a row of 40 bytes, and 3 rows make 120.
  EXPECT_EQ(Be(b, second, 4), 120);
  // The top bit of this word is not part of the row length, so it is masked off.
  EXPECT_EQ(Be(b, second + 4, 2) & 0x7FFF, 40);
  EXPECT_EQ(Be(b, second + 30, 2), 16);
  EXPECT_EQ(Be(b, second + 32, 2), 32);
  const std::int64_t pixels = second + 50;
  // The first byte of a pixel is its alpha, which is skipped here; red, green and blue follow.
  EXPECT_EQ(Bytes(b.begin() + pixels + 1, b.begin() + pixels + 4), (Bytes{0x11, 0x22, 0x33}));
  // The third row starts at 2 * 40 = 80. It holds the pixel changed above, as the bitmap's first
  // memory row is the last one in the file.
  EXPECT_EQ(Bytes(b.begin() + pixels + 80 + 1, b.begin() + pixels + 84), (Bytes{0xAA, 0xBB, 0xCC}));
  const std::int64_t first = Be(b, table.offset + 4, 4);
  // The palettized image has the same 16 here as the 32-bit one, and its pixels are colours looked
  // up in its palette, not indexes.
  EXPECT_EQ(Be(b, first + 30, 2), 16);
  EXPECT_EQ(Bytes(b.begin() + first + 50 + 1, b.begin() + first + 54), (Bytes{0x10, 0x20, 0x30}));

  // Read back, both images keep their colours.
  CMemFile file;
  // The write leaves the position at the end of the file, so the reader has to find its own place.
  file.Write(b.data(), static_cast<UINT>(b.size()));
  CVellaraDoc back;
  ASSERT_TRUE(back.OnNewDocument());
  back.m_bAutoDelete = FALSE;
  ASSERT_TRUE(formatKV60::ReadKV60File(back, file));
  ASSERT_EQ(Shapes(back).GetSize(), 2);
  for (int i = 0; i < 2; ++i) {
    auto* bitmap = DYNAMIC_DOWNCAST(CKVBitmap, Shapes(back)[i]);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap->GetImage());
    // Index 0 is the 32-bit image again, so reading undoes the backmost-first order of the file.
    // Pixel (1, 1) lies off the changed pixel of that image.
    EXPECT_EQ(::GetPixel(dc, 1, 1) & 0xFFFFFF, i == 0 ? RGB(0x11, 0x22, 0x33) : RGB(0x10, 0x20, 0x30)) << i;
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
  }
}

// Written from a new document without shapes, so the blocks found here are those that an empty
// drawing has too.
TEST_F(KVWritersTest, TheNewerFormatsReferencesAndBlocks) {
  const Bytes b = Write70(doc);
  EXPECT_EQ(Be(b, 0, 4), 0x4B563730);
  EXPECT_EQ(Be(b, 6, 2), 8);
  // All 8 bytes are read at once, so offset and size must both be 0 here, where the older format's
  // test looks at the size alone.
  for (std::int64_t slot = 1056; slot <= 1080; slot += 8) EXPECT_EQ(Be(b, slot, 8), 0) << slot;
  for (std::size_t at = 1112; at < 1160; ++at) EXPECT_EQ(b[at], 0) << at;
  EXPECT_EQ(Be(b, RefAt(b, 1104).offset, 4), 700);
  EXPECT_EQ(RefAt(b, 1096).size, 48);
  // Without images the table is still written and holds only its 4-byte count. The older format
  // leaves it out.
  EXPECT_EQ(RefAt(b, 992).size, 4);
  const Ref ticket = RefAt(b, 1040);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[ticket.offset + 8]), 5), "<?xml");
  // The header bytes checked above run up to 1159, so a block that starts later cannot overlap
  // them.
  for (std::int64_t slot : {960, 968, 976, 984, 1000, 1008, 1016, 1024, 1032, 1048, 1088}) EXPECT_GT(RefAt(b, slot).offset, 1159) << slot;
}

TEST_F(KVWritersTest, TheNewerFormatKeepsImagesAsPng) {
  Shapes(doc).Add(PlaceShape(
      new CKVBitmap(RECT{0, 0, 4, 3}, LongRect(Fixed(0), Fixed(0), Fixed(4), Fixed(3)), MakeSection32(4, 3, 0x00336699))));
  const Bytes b = Write70(doc);
  const Ref table = RefAt(b, 992);
  ASSERT_EQ(Be(b, table.offset, 4), 1);
  const std::int64_t data = Be(b, table.offset + 4, 4), size = Be(b, table.offset + 8, 4);
  EXPECT_EQ(Be(b, table.offset + 12, 2), 1);
  EXPECT_EQ(b[table.offset + 14], 1);
  const std::int64_t length = Be(b, data, 4);
  // The image's data opens with a 4-byte length that does not count itself, while the size in the
  // table does.
  EXPECT_EQ(length + 4, size);
  EXPECT_EQ(Bytes(b.begin() + data + 4, b.begin() + data + 8), (Bytes{0x89, 'P', 'N', 'G'}));
}

// Writes a drawing with one shape of each kind, reads it into a second document and compares the
// two shape by shape. The lists are compared by index, so the order must survive as well.
TEST_F(KVWritersTest, EveryShapeKindComesBackFromTheOlderFormat) {
  // Each label behind its owner: its record comes first, and waits for the owner.
  const std::vector<CKVShape*> shapes = MakeEveryShapeKind();
  for (CKVShape* shape : shapes) Shapes(doc).Add(shape);
  doc.m_origin = Pt(12, -7);
  doc.m_nPageNumberingOrder = 0;
  doc.m_nPrintRegistrationMarks = 1;
  doc.m_nPrintLastPageFirst = 1;
  // A fill of an own pattern bitmap becomes a pattern of the file.
  FillModel own;
  own.SetOwnBitmap(MakeSection32(8, 8, 0x00FF8000));
  auto* filled = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(0, 0), Pt(8, 0), Pt(8, 8), Pt(0, 8)});
  filled->SetFillModelRaw(own);
  // Put at the front, so that the shape is found at index 0 after reading, whatever the list of
  // kinds holds.
  Shapes(doc).InsertAt(0, filled);
  const int patterns = doc.GetPatternCount();
  const Bytes b = Write60(doc);
  CMemFile file;
  file.Write(b.data(), static_cast<UINT>(b.size()));
  CVellaraDoc back;
  ASSERT_TRUE(back.OnNewDocument());
  back.m_bAutoDelete = FALSE;
  ASSERT_TRUE(formatKV60::ReadKV60File(back, file));
  // Fatal on a mismatch, because the loop below uses the same index in both lists.
  ASSERT_EQ(Shapes(back).GetSize(), Shapes(doc).GetSize());
  for (INT_PTR i = 0; i < Shapes(doc).GetSize(); ++i) {
    CKVShape* a = Shapes(doc)[i];
    CKVShape* r = Shapes(back)[i];
    ASSERT_EQ(std::string(a->GetRuntimeClass()->m_lpszClassName), r->GetRuntimeClass()->m_lpszClassName) << i;
    // Groups and outlines hold their points in their members; labels sit at their owners.
    if (a->IsKindOf(RUNTIME_CLASS(CKVGroupShape)) || a->IsKindOf(RUNTIME_CLASS(CKVMetaPolyShape)) ||
        a->IsKindOf(RUNTIME_CLASS(CKVDimStr)))
      continue;
    // At most three points are compared, so later points of a shape that has more are not checked
    // here.
    const int n = std::min(a->GetNumShapePoints(), 3);
    for (int k = 0; k < n; ++k) EXPECT_EQ(r->GetShapePoint(k), a->GetShapePoint(k)) << i << " point " << k;
  }
  EXPECT_EQ(back.m_origin, doc.m_origin);
  EXPECT_EQ(back.m_nPageNumberingOrder, 0);
  EXPECT_EQ(back.m_nPrintRegistrationMarks, 1);
  EXPECT_EQ(back.m_nPrintLastPageFirst, 1);
  // The own bitmap is the pattern after the document's, of the same pixels.
  EXPECT_EQ(back.GetPatternCount(), patterns + 1);
  const FillModel& fill = Shapes(back)[0]->GetFillModel();
  EXPECT_EQ(fill.kind, FillModel::kindPattern);
  // The fill names its pattern by its place among the packed items, and the added pattern is the
  // last of them.
  EXPECT_EQ(fill.value, static_cast<DWORD>(back.GetPackedItemCount() - 1));
}

// The same round trip through the newer format, which does not give everything back unchanged. The
// branches in the loop state for each kind what may differ, and whatever they don't mention is
// expected to be equal.
TEST_F(KVWritersTest, EveryShapeKindComesBackFromTheNewerFormatWithItsKnownLosses) {
  std::vector<CKVShape*> shapes = MakeEveryShapeKind();
  // Arcs the other way round, of both methods.
  auto* reversed = PlaceShape(new CKVArcShape(CKVArcShape::methodRadius), {Pt(0, 0), Pt(9, 0), Pt(0, 9)});
  reversed->SetDirection(CKVArcShape::directionClockwise);
  auto* reversedOval = PlaceShape(new CKVArcShape(CKVArcShape::methodElliptical), {Pt(0, 0), Pt(9, 0), Pt(0, 5), Pt(9, 5)});
  reversedOval->SetDirection(CKVArcShape::directionClockwise);
  // After the filled rectangle is put in front as well, index 0 is that rectangle, 1 and 2 are the
  // two arcs and 3 is the first of the shape kinds.
  shapes.insert(shapes.begin(), {reversed, reversedOval});
  for (CKVShape* shape : shapes) Shapes(doc).Add(shape);
  doc.m_origin = Pt(12, -7);
  doc.m_nPageNumberingOrder = 0;
  doc.m_nPrintLastPageFirst = 1;
  doc.m_nZoomExponent = 0;
  doc.m_zoomFactor = 1.5;
  FillModel own;
  own.SetOwnBitmap(MakeSection32(8, 8, 0x00FF8000));
  auto* filled = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(0, 0), Pt(8, 0), Pt(8, 8), Pt(0, 8)});
  filled->SetFillModelRaw(own);
  Shapes(doc).InsertAt(0, filled);
  const int patterns = doc.GetPatternCount();
  const Bytes b = Write70(doc);
  CMemFile file;
  file.Write(b.data(), static_cast<UINT>(b.size()));
  CVellaraDoc back;
  ASSERT_TRUE(back.OnNewDocument());
  back.m_bAutoDelete = FALSE;
  ASSERT_TRUE(formatKV70::ReadKV70File(back, file));
  ASSERT_EQ(Shapes(back).GetSize(), Shapes(doc).GetSize());
  // Text settings that the file does not carry are compared with those of a newly made object.
  const TextParams fresh;
  for (INT_PTR i = 0; i < Shapes(doc).GetSize(); ++i) {
    CKVShape* a = Shapes(doc)[i];
    CKVShape* r = Shapes(back)[i];
    SCOPED_TRACE(a->GetRuntimeClass()->m_lpszClassName);
    // Double lines come back as groups of their pieces.
    if (a->IsKindOf(RUNTIME_CLASS(CKVParallelLine)) || a->IsKindOf(RUNTIME_CLASS(CKVParallelPolygon))) {
      auto* group = DYNAMIC_DOWNCAST(CKVGroupShape, r);
      ASSERT_NE(group, nullptr) << i;
      ASSERT_EQ(group->GetMembers().GetCount(), 1) << i;
      // From here the group's single member stands in for the shape, so the class and point checks
      // below apply to it.
      r = group->GetMembers().GetHead();
    }
    ASSERT_EQ(std::string(a->GetRuntimeClass()->m_lpszClassName), r->GetRuntimeClass()->m_lpszClassName) << i;
    if (a->IsKindOf(RUNTIME_CLASS(CKVGroupShape)) || a->IsKindOf(RUNTIME_CLASS(CKVMetaPolyShape))) {
      EXPECT_EQ(r->GetNumEdges(), a->GetNumEdges()) << i;
      continue;
    }
    if (auto* label = DYNAMIC_DOWNCAST(CKVArea, r)) {
      // At its owner's extent centre.
      ASSERT_NE(label->GetOwner(), nullptr);
      EXPECT_EQ(label->m_ptAnchor, label->GetOwner()->GetExtent().CenterPoint()) << i;
      continue;
    }
    // For a dimension's text only the class is compared, which was done above.
    if (a->IsKindOf(RUNTIME_CLASS(CKVDimStr))) continue;
    EXPECT_EQ(r->GetNumShapePoints(), a->GetNumShapePoints()) << i;
    // A dimension's text places are laid out again with the document's mapper.
    const int compared = a->IsKindOf(RUNTIME_CLASS(CKVAssocDim)) ? 3 : a->GetNumShapePoints();
    // An elliptical arc the other way round comes back as the same arc from its other end.
    auto* arc = DYNAMIC_DOWNCAST(CKVArcShape, a);
    const bool turned = arc && arc->GetMethod() == CKVArcShape::methodElliptical &&
                        arc->GetDirection() == CKVArcShape::directionClockwise;
    for (int k = 0; k < std::min(compared, r->GetNumShapePoints()); ++k) {
      // Exchanges points 1 and 2 and keeps the others: point 1 as read is compared with the
      // written point 2, which is (0, 5), and point 2 with (9, 0).
      const int from = turned && (k == 1 || k == 2) ? 3 - k : k;
      EXPECT_EQ(r->GetShapePoint(k), a->GetShapePoint(from)) << i << " point " << k;
    }
    if (arc) {
      // A clockwise arc of the radius method keeps its direction. The elliptical one comes back
      // counter-clockwise, which together with its exchanged points describes the same curve.
      EXPECT_EQ(static_cast<CKVArcShape*>(r)->GetDirection(),
                turned ? CKVArcShape::directionCounterClockwise : arc->GetDirection()) << i;
    }
    // The label of a linear dimension that shows it is the record's value text.
    if (auto* linear = DYNAMIC_DOWNCAST(CKVLineDim, r); linear && linear->GetDimFormat().labelShown) {
      EXPECT_EQ(linear->GetDimFormat().label, linear->GetDimStr()->m_strValue);
    }
    EXPECT_EQ(r->IsClosed(), a->IsClosed()) << i;
    if (auto* text = DYNAMIC_DOWNCAST(CKVText, r)) {
      // A fixed box; spacing, case and the second setting as in a new document.
      EXPECT_EQ(text->GetBoxMode(), CKVText::boxFixed);
      EXPECT_EQ(text->GetTextParams().spacing, fresh.spacing);
      EXPECT_EQ(text->GetTextParams().textCase, fresh.textCase);
      EXPECT_EQ(text->GetTextParams().vertJust, fresh.vertJust);
      // An empty text becomes an empty string without a call to GetBytes, so its pointer does not
      // matter then.
      const auto chars = [](const CStyledText& t) {
        return t.GetLength() ? std::string(reinterpret_cast<const char*>(t.GetBytes()), t.GetLength()) : std::string();
      };
      EXPECT_EQ(chars(text->GetStyledText()), chars(static_cast<CKVText*>(a)->GetStyledText()));
    }
    if (auto* picture = DYNAMIC_DOWNCAST(CKVBitmap, r)) {
      EXPECT_NE(picture->GetImage(), nullptr);
      // Only the width is compared, not the pixels.
      EXPECT_EQ(picture->GetImageSize().cx, static_cast<CKVBitmap*>(a)->GetImageSize().cx);
    }
  }
  // The line after the two arcs put first and the filled rectangle before them.
  EXPECT_EQ(Shapes(back)[3]->GetInfoField(0), "name");
  EXPECT_EQ(back.m_origin, doc.m_origin);
  EXPECT_EQ(back.m_nPageNumberingOrder, 0);
  EXPECT_EQ(back.m_nPrintLastPageFirst, 1);
  EXPECT_EQ(back.m_nZoomExponent, doc.m_nZoomExponent);
  EXPECT_DOUBLE_EQ(back.m_zoomFactor, doc.m_zoomFactor);
  // The own bitmap is a pattern of the document.
  EXPECT_EQ(back.GetPatternCount(), patterns + 1);
  EXPECT_EQ(Shapes(back)[0]->GetFillModel().kind, FillModel::kindPattern);
  // The losses allowed above are silent: reading adds no report to the document.
  EXPECT_EQ(back.m_reports.GetSize(), 0);
}

// A file that fails to write once it has taken `budget` bytes.
class CFailingFile : public CFile {
 public:
  explicit CFailingFile(ULONGLONG budget) : m_budget(budget) {}
  // The whole count is tested before anything is written, so the call that would pass the budget
  // leaves no part of itself behind. With a budget of 3000 and 2950 bytes taken, a write of 100
  // throws and the file stays at 2950.
  void Write(const void* bytes, UINT count) override {
    if (m_written + count > m_budget) AfxThrowFileException(CFileException::invalidFile);
    m_written += count;
    CFile::Write(bytes, count);
  }

 private:
  ULONGLONG m_budget;
  ULONGLONG m_written = 0;
};

// Hands out failing files wherever the document opens one through GetFile, so the ordinary save
// path runs up to the error.
class CFailingDoc : public CVellaraDoc {
 public:
  // Each file opened gets its own count and the budget that holds at that moment, so changing the
  // budget between saves takes effect. The caller owns the file returned; when opening fails it is
  // deleted here and the cause is left in error.
  CFile* GetFile(LPCTSTR path, UINT flags, CFileException* error) override {
    auto* file = new CFailingFile(budget);
    if (!file->Open(path, flags, error)) {
      delete file;
      return nullptr;
    }
    return file;
  }
  ULONGLONG budget = 3000;
};

// Covers two failures: a target that cannot be opened, and a write that breaks off halfway. After
// the second the earlier file must be whole, and a later save must work.
TEST_F(KVWritersTest, AFailedSaveSaysSoAndKeepsTheFileBefore) {
  CSiblingDrawingFiles siblings;
  SetDrawingFiles(&siblings);
  {
    // Answers the message box in advance, so the test does not wait for a user; the box is
    // recorded all the same.
    MessageBoxAnswers answers({IDOK});
    EXPECT_FALSE(siblings.WriteKV60Document(doc, Path("no/such/folder/plan.kv60").c_str(), false));
    ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
    EXPECT_NE(PlatformMessageBoxes()[0].text.Find("plan.kv60"), -1) << PlatformMessageBoxes()[0].text.GetString();
  }
  CFailingDoc failing;
  ASSERT_TRUE(failing.OnNewDocument());
  failing.m_bAutoDelete = FALSE;
  // Sixty lines push the file past the 3000 bytes of the budget, of which the header alone takes
  // more than a thousand.
  for (int i = 0; i < 60; ++i) failing.GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(Pt(i, 0), Pt(i, 9), 0)));
  for (const char* name : {"plan.kv60", "plan.kv70"}) {
    SCOPED_TRACE(name);
    // The records add up over the test, and each round expects exactly one message box.
    PlatformClearRecords();
    const std::string target = Path(name);
    {
      CFile before(target.c_str(), CFile::modeCreate | CFile::modeWrite);
      // 24 is the length of the text without its closing zero. The inner scope closes the file
      // before the document saves over it.
      before.Write("the drawing saved before", 24);
    }
    failing.SetPathName(target.c_str(), FALSE);
    failing.m_bSavedNative = true;
    failing.budget = 3000;
    {
      MessageBoxAnswers answers({IDOK});
      EXPECT_FALSE(failing.DoSave(target.c_str()));
      ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
      EXPECT_EQ(PlatformMessageBoxes()[0].text, "Failed to save document.");
    }
    CFile after(target.c_str(), CFile::modeRead);
    // Zeroed and longer than the text, so the 24 bytes read end in a zero and can be compared as a
    // string.
    char text[64] = {};
    EXPECT_EQ(after.Read(text, sizeof text), 24u);
    EXPECT_STREQ(text, "the drawing saved before");
    struct stat st {};
    // stat fails when there is no such file, so this says that no ".saving" file is left beside
    // the target.
    EXPECT_NE(::stat((target + ".saving").c_str(), &st), 0);
    // No sum of bytes can exceed this value, so the same document now saves, which shows that the
    // failure left nothing behind to block it.
    failing.budget = ~0ull;
    EXPECT_TRUE(failing.DoSave(target.c_str()));
  }
  SetDrawingFiles(nullptr);
}

}  // namespace
