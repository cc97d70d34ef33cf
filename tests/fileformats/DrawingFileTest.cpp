// Whole ".kvd" and ".v55" drawings: a hand-built file read and written again, envelopes that
// are refused without touching the document, the layer list, the custom scale of ".kvd",
// round trips of a full drawing in both formats, recognition by the head, and saving through
// the document's entry points.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FileformatsTestSupport.h"
#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "document/DrawingFiles.h"
#include "document/HintView.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "reports/KVReport.h"
#include "document/SavedView.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "fileformats/DrawingPalette.h"
#include "fileformats/KvdHeader.h"
#include "fileformats/ResourceBlock.h"
#include "platform/files/File.h"
#include "platform/files/MemFile.h"
#include "platform/win/MessageBox.h"
#include "render/ParallelAttr.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVCircle.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/KVText.h"
#include "support/ArchiveBytes.h"
#include "support/BigEndianBytes.h"
#include "support/CodePageGuard.h"
#include "support/FakeDrawingFiles.h"
#include "support/GdiTestSupport.h"
#include "support/PlacedShape.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"
#include "render/DIBSection.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "platform/gdi/GdiHandle.h"

namespace {

using Bytes = std::vector<BYTE>;

// Overwrites two bytes in place, the high one first, and never grows the buffer: at + 1 must lie
// inside it. Bits above the lower 16 are dropped.
void Put16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v >> 8);
  b[at + 1] = static_cast<BYTE>(v);
}
// The high half comes first, so 0x20000 is stored as 00 02 00 00.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v >> 16);
  Put16(b, at + 2, v & 0xFFFF);
}
// The appending partner of Put16(): a record is built by adding its fields in file order, and each
// offset follows from what stands before it.
void Add16(Bytes& b, unsigned v) {
  b.push_back(static_cast<BYTE>(v >> 8));
  b.push_back(static_cast<BYTE>(v));
}
void Add32(Bytes& b, std::uint32_t v) {
  Add16(b, v >> 16);
  Add16(b, v & 0xFFFF);
}
// The two vectors must be different objects, since inserting a vector's own range into itself is
// not allowed.
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// Machine-order dimension records turned big-endian by their fields.
void FlipRuns(BYTE* p, std::initializer_list<std::pair<int, int>> runs) {
  // Each pair is an offset and a size in bytes, so {8, 2} exchanges bytes 8 and 9. Bytes that no
  // pair names stay as they are.
  for (auto [at, size] : runs) std::reverse(p + at, p + at + size);
}
// The export writes the numbers in machine order. One word at 0 and ten fields of 4 bytes from
// offset 2 are turned, which covers bytes 0 to 41, the whole 42 bytes that the header sets aside
// for a standard.
Bytes BigDimStandard(SHORT standard) {
  DimStandard s;
  s.SetDefaults(standard);
  Bytes b(DimStandard::kFixedBytes);
  ExportDimStandardFixed(s, b.data());
  FlipRuns(b.data(), {{0, 2}});
  for (int i = 0; i < 10; ++i) FlipRuns(b.data(), {{2 + 4 * i, 4}});
  return b;
}
// The three formats follow one another in the order of their type number. At 28 bytes each they
// fill the 84 bytes between the header offsets 246 and 330.
Bytes BigDimFormats(bool metric) {
  Bytes all;
  for (SHORT type = 0; type < 3; ++type) {
    DimFormat f;
    f.SetDefaults(type, metric);
    Bytes b(MacDimFormat::kBytes);
    ExportDimFormatFixed(f, b.data());
    // Bytes 2 to 7 are in no run and keep the order in which the export left them.
    FlipRuns(b.data(), {{0, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}, {16, 4}, {20, 4}, {24, 4}});
    Append(all, b);
  }
  return all;
}

// ---- a ".kvd" built by hand

// An English drawing, 558 x 805 points on one page: a colour fill and pen, 12-point text, a
// double-line band 2 units wide, the grid shown, pages numbered across first.
Bytes HandHeader() {
  // The buffer starts as zeros, so each field that is not set below is stored as zero. A test that
  // needs another value patches the finished header.
  Bytes h(kKvdHeaderBytes, 0);
  // The tag, the word after it and version 6 are what tells this format from the others; with
  // version 55 the same tag means the other format.
  std::memcpy(h.data(), "KVDC", 4);
  Put16(h, 4, 0x3230);
  Put16(h, 6, 6);
  Put16(h, 12, 72);
  Put16(h, 14, 72);
  // The vertical size stands before the horizontal one, here as in the origin and in the points of
  // a record.
  Put16(h, 20, 805);
  Put16(h, 22, 558);
  Put16(h, 32, 871);
  Put16(h, 34, 1320);
  Put16(h, 36, 1020);
  h[39] = 2;
  Put16(h, 142, 1);
  Put16(h, 144, 1);
  Put16(h, 146, 0x4404);
  Put16(h, 154, 72);
  Put16(h, 156, 72);
  // This word is the scale of the drawing, the same 4 that LayerList() gives to each layer. The
  // custom scale test reads it back at offset 158.
  Put16(h, 158, 4);
  Put16(h, 160, 4);
  // The file carries both unit systems, whichever the drawing uses: standards at 162 and 204,
  // formats at 246 and 330. The last one ends at 414, where the origin begins.
  const Bytes english = BigDimStandard(DimStandard::kInches), metric = BigDimStandard(DimStandard::kMillimetres);
  std::copy(english.begin(), english.end(), h.begin() + 162);
  std::copy(metric.begin(), metric.end(), h.begin() + 204);
  const Bytes englishFormats = BigDimFormats(false), metricFormats = BigDimFormats(true);
  std::copy(englishFormats.begin(), englishFormats.end(), h.begin() + 246);
  std::copy(metricFormats.begin(), metricFormats.end(), h.begin() + 330);
  // These numbers have 16 fraction bits, and the reader is expected to turn the pair into Pt(1,
  // 2).
  Put32(h, 414, 0x20000);  // origin y 2.0
  Put32(h, 418, 0x10000);  // x 1.0
  Put16(h, 424, 1);  // fill: colour 2
  Put16(h, 426, 2);
  Put16(h, 428, 1);  // pen: width 1, centred, colour 1
  h[430] = 2;
  h[431] = 1;
  Put16(h, 434, 1);
  Put16(h, 436, 1);  // text: font 1, 12 points, left, single, as typed
  Put16(h, 438, 12);
  h[444] = 253;
  h[445] = 1;
  Put16(h, 452, 1);  // band: colour 1, 2.0 wide, alignment 2
  Put16(h, 454, 1);
  Put32(h, 456, 0x20000);
  Put16(h, 460, 1);
  h[463] = 1;
  Put16(h, 482, 1);
  return h;
}

// A line from (0, 0) to (10, 5) in colour 3, its datum free at the origin.
Bytes HandLineRecord() {
  Bytes r;
  // The length leaves out its own two bytes: 42 bytes of fields and two points of 10 bytes make
  // 62, and the record takes 64 in the file.
  Add16(r, 62);
  Add32(r, 2);       // record id
  Add16(r, 0x8001);  // line
  Add32(r, 0);       // parent
  Add32(r, 0);       // rotation
  Add32(r, 0);       // tagged block
  Add16(r, 1);       // pen
  r.push_back(2);
  r.push_back(1);
  Add16(r, 0);
  // Colours count from 1 in the record. The 3 becomes palette index 2 in the read pen, which is
  // the red of the default palette.
  Add16(r, 3);
  Add32(r, 0);  // datum y, x
  Add32(r, 0);
  Add16(r, 0x0040);
  Add32(r, 0);  // no information block
  Add16(r, 0);  // not constrained
  // A point is two lead bytes, then y, then x, each with its whole units in the upper 16 bits. The
  // point (10, 5) becomes 00 81 00 05 00 00 00 0A 00 00.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{10, 5}}) {
    r.push_back(0x00);
    r.push_back(0x81);
    Add32(r, static_cast<std::uint32_t>(y) << 16);
    Add32(r, static_cast<std::uint32_t>(x) << 16);
  }
  return r;
}

// An entry has a head of 16 bytes: its full size, the size of its data, four letters of type, the
// id and two zero bytes. A layer list of 64 bytes is thus announced as 80 and 64. The array type
// of the parameter accepts only literals of exactly four letters.
Bytes Entry(const char (&type)[5], SHORT id, const Bytes& data) {
  Bytes e;
  Add32(e, 16 + static_cast<std::uint32_t>(data.size()));
  Add32(e, static_cast<std::uint32_t>(data.size()));
  e.insert(e.end(), type, type + 4);
  Add16(e, static_cast<WORD>(id));
  e.push_back(0);
  e.push_back(0);
  Append(e, data);
  return e;
}

// A head of 16 bytes starts with the number of colours, and 16 bytes follow for each of them. A
// channel sits in the high byte of its word, so pure red begins FF 00 00 00 00 00. The same
// function gives the expected data when a written palette is compared.
Bytes HandPalette(const std::vector<COLORREF>& colours) {
  Bytes p(16, 0);
  Put16(p, 0, static_cast<unsigned>(colours.size()));
  for (COLORREF c : colours) {
    Add16(p, unsigned{GetRValue(c)} << 8);
    Add16(p, unsigned{GetGValue(c)} << 8);
    Add16(p, unsigned{GetBValue(c)} << 8);
    Add16(p, 2);
    p.insert(p.end(), 8, 0);
  }
  return p;
}

// One layer as the test describes it; LayerList() makes its entry in the list from this and
// Build() its section.
struct HandLayer {
  const char* name;
  WORD flags;
  Bytes records;  // the records after the count
  // Given by hand and not checked against the records, so the two must agree: one line goes with
  // 1, an empty layer with {} and 0.
  DWORD count;
};

// The parts of a valid drawing with one layer and one line. A test changes a part first and then
// calls Build(), which works out sizes and offsets again, so that only the intended change is
// wrong in the result.
struct HandKvd {
  Bytes header = HandHeader();
  std::vector<HandLayer> layers{{"Walls", 0x3F, HandLineRecord(), 1}};
  // A name is a length byte and its letters, without a terminator: 04 and "Cost" are 5 bytes. The
  // literal is split because C is a hex digit and would be read into the escape. The reader puts
  // this first name at index 1.
  Bytes fieldNames = [] {
    Bytes f(kFieldNameBlockBytes, 0);
    const char cost[] = "\x04" "Cost";
    std::memcpy(f.data(), cost, 5);
    return f;
  }();
  std::vector<COLORREF> palette{RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0)};
  // Changes to the LAYI data before it is stored.
  std::function<void(Bytes&)> patchLayers;

  // The list is a head of 30 bytes, with the number of layers at offset 6, and 34 bytes for each
  // layer. Within such an entry the name is at 0, the flags at 16, the scale at 18, the grid at
  // 20, the record count at 22, the section's offset at 26 and its length at 30. Tests patch the
  // list by these numbers.
  Bytes LayerList(DWORD firstOffset) const {
    Bytes list;
    Add16(list, 0);
    Add32(list, 0);
    Add16(list, static_cast<unsigned>(layers.size()));
    Add32(list, 34);
    Add32(list, 0);
    Add32(list, 34);
    Add16(list, 0);
    Add16(list, 16);
    Add16(list, 0);
    Add32(list, 0);
    DWORD offset = firstOffset;
    for (const HandLayer& layer : layers) {
      // The name field is padded with zeros, and the name of a test layer must fit its 16 bytes.
      Bytes name(16, 0);
      std::memcpy(name.data(), layer.name, std::strlen(layer.name));
      Append(list, name);
      Add16(list, layer.flags);
      Add16(list, 4);  // scale 1 : 1
      // The grid is stored one lower than the document counts it, 2 for 3, while the scale above
      // is stored unchanged.
      Add16(list, 2);  // grid choice 3
      Add32(list, layer.count);
      Add32(list, offset);
      const DWORD length = 4 + static_cast<DWORD>(layer.records.size());
      Add32(list, length);
      offset += length;
    }
    return list;
  }

  // The parts go out as header, layer sections, field names, entry block and trailer. The offsets
  // in the layer list hold only because the sections follow the header at once and in the order of
  // `layers`.
  Bytes Build() const {
    Bytes file = header;
    for (const HandLayer& layer : layers) {
      Add32(file, layer.count);
      Append(file, layer.records);
    }
    Append(file, fieldNames);
    Bytes list = LayerList(kKvdHeaderBytes);
    // The patch comes after the sections are in the file and before the entry is made: it changes
    // what the list claims while the entry's sizes still fit the patched data.
    if (patchLayers) patchLayers(list);
    Bytes block = Entry("LAYI", 0, list);
    Append(block, Entry("pltt", 128, HandPalette(palette)));
    Append(file, block);
    // The trailer is 28 bytes and is read from the end of the file. Its first number is the
    // distance from the end back to the block, hence the block's size plus 28; the second is the
    // size alone.
    Add32(file, static_cast<std::uint32_t>(block.size()) + 28);
    Add32(file, static_cast<std::uint32_t>(block.size()));
    file.insert(file.end(), {'R', 'S', 'R', 'C'});
    Add32(file, 0x10000);
    Add32(file, 28);
    file.insert(file.end(), {'R', 'B', 'A', 'L', 'R', 'R', 'N', ' '});
    return file;
  }
};

// Where two files first differ; -1 when they are equal.
long FirstDifference(const Bytes& a, const Bytes& b) {
  // Both ends are given, so files of unequal length are handled: when one is the beginning of the
  // other, the result is the length of the shorter.
  const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return at.first == a.end() && at.second == b.end() ? -1 : static_cast<long>(at.first - a.begin());
}

// The data of an entry of a written file, found through its trailer.
Bytes EntryData(const Bytes& file, const char (&type)[5], SHORT id) {
  // The distance to the block stands 28 bytes before the end and its size 24 bytes before it,
  // where Build() puts them too.
  const std::size_t fromBlock = Big32At(file, file.size() - 28), size = Big32At(file, file.size() - 24);
  Bytes block = Slice(file, file.size() - fromBlock, size);
  // Only the entry heads are turned, for the search below. This happens in a copy, and the data of
  // an entry stays big-endian for the Big16At() and Big32At() of the tests.
  SwapResourceEntryHeaders(block.data(), block.size());
  DWORD length = 0;
  const auto data = FindResourceEntry(ResourceType(type), id, block.data(), static_cast<DWORD>(block.size()), length);
  // An entry that is not found gives no bytes, so a comparison with the expected data fails
  // instead of reading through a null pointer.
  return data ? Bytes(data.get(), data.get() + length) : Bytes{};
}

// ---- fixture

class DrawingFileTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterised test has a slash before its format, which would ask for a folder
    // inside a folder; "Name/kvd" becomes "Name-kvd".
    std::replace(name.begin(), name.end(), '/', '-');
    folder = std::string(TestConfigFolder()) + "/drawing-" + name;
    // What an earlier run left is removed first, as mkdir() fails on a folder that exists. The
    // quotes keep a path with spaces in one piece.
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(doc.OnNewDocument());
    // An MFC document deletes itself when its last view goes. This one is a member of the fixture
    // and must not.
    doc.m_bAutoDelete = FALSE;
    doc.AddView(&view);
  }
  // The view leaves while both objects are still alive. The file handlers that tests register are
  // locals and already gone here, so the global pointer to them is cleared before the base class
  // finishes.
  void TearDown() override {
    doc.RemoveView(&view);
    SetDrawingFiles(nullptr);
    UiTest::TearDown();
  }
  std::string Path(const std::string& name) const { return folder + "/" + name; }

  // The file position stands at the end after the write, so it goes back to the start before the
  // bytes are fetched.
  static Bytes Write(CVellaraDoc& d, MacFormat format) {
    CMemFile file;
    WriteDrawing(d, file, format);
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
  }
  // The memory file works on a private copy that outlives it, and the caller's bytes stay
  // unchanged. False means that the file was refused; damage found later, in the records, leaves
  // as an exception.
  static bool Read(CVellaraDoc& d, const Bytes& bytes) {
    Bytes copy = bytes;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    return ReadKvdDrawing(d, file);
  }
  // The serialized form serves as a snapshot: equal bytes before and after show that nothing the
  // document stores has changed.
  Bytes Archive(CVellaraDoc& d) { return StoreBytes([&](CArchive& ar) { d.Serialize(ar); }); }

  std::string folder;
  // Declared ahead of the document, so the code page is already fixed when the document is built.
  CodePageGuard codePage{1252};
  CVellaraDoc doc;
  CHintView view;
};

// ---- the hand-built file

TEST_F(DrawingFileTest, AHandBuiltKvdOpensAndIsWrittenAgainByteForByte) {
  const Bytes hand = HandKvd().Build();
  ASSERT_TRUE(Read(doc, hand));

  ASSERT_EQ(doc.GetLayerCount(), 1);
  const CLayer* layer = doc.GetLayer(0);
  EXPECT_EQ(layer->m_strName, "Walls");
  EXPECT_EQ(layer->m_nScaleIndex, 4);
  EXPECT_EQ(layer->m_nGridIndex, 3);
  EXPECT_EQ(doc.m_nActiveLayer, 0);
  ASSERT_EQ(layer->m_shapes.GetSize(), 1);
  auto* line = dynamic_cast<CKVLineShape*>(layer->m_shapes[0]);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->GetShapePoint(0), Pt(0, 0));
  EXPECT_EQ(line->GetShapePoint(1), Pt(10, 5));
  // The high byte 01 marks a palette index in a COLORREF, and the index is 2 for the colour 3 of
  // the record.
  EXPECT_EQ(line->GetPenModel().color, 0x1000002u);
  EXPECT_EQ(GetPaletteColours(doc.m_palette), (std::vector<COLORREF>{RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0)}));
  EXPECT_EQ(doc.m_pageSize.cx, 558);
  EXPECT_EQ(doc.m_pageSize.cy, 805);
  EXPECT_EQ(doc.m_origin, Pt(1, 2));
  EXPECT_EQ(doc.m_fieldNames[1], "Cost");
  EXPECT_EQ(doc.m_defaultParallelAttr.width, Fixed(2));
  EXPECT_EQ(doc.m_nPageNumberingOrder, 0);

  // The views heard of the size, then of the document, then where to scroll.
  std::vector<LPARAM> hints;
  for (const auto& h : view.m_hints) hints.push_back(h.hint);
  const auto size = std::find(hints.begin(), hints.end(), LPARAM{HINT_DRAWING_SIZE});
  ASSERT_NE(size, hints.end());
  ASSERT_GE(hints.size(), 2u);
  EXPECT_EQ(hints[hints.size() - 2], LPARAM{HINT_DOCUMENT});
  EXPECT_EQ(hints.back(), LPARAM{HINT_ZOOM});
  EXPECT_NE(view.m_hints.back().object, nullptr);

  const Bytes written = Write(doc, MacFormat::kvd);
  // What stands before the entry block: the header, the layer's 4-byte count, its one record of 64
  // bytes and the field names.
  const std::size_t body = kKvdHeaderBytes + 4 + 64 + kFieldNameBlockBytes;
  ASSERT_GT(written.size(), body);
  // The record id (an identity of the write) may differ; nothing else before the block does.
  Bytes expected = Slice(hand, 0, body), actual = Slice(written, 0, body);
  // The id stands 6 bytes into the section, after the count and the length word. It is cleared on
  // both sides so that the remaining bytes can be compared as a whole.
  std::fill_n(expected.begin() + kKvdHeaderBytes + 6, 4, 0);
  std::fill_n(actual.begin() + kKvdHeaderBytes + 6, 4, 0);
  EXPECT_EQ(actual, expected);
  // The second point of the line, 52 bytes into the record's body, checked against bytes written
  // out by hand.
  EXPECT_EQ(Slice(written, kKvdHeaderBytes + 4 + 2 + 52, 10), (Bytes{0x00, 0x81, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00}));
  // The entries are compared by their data and not as a block, so this check does not depend on
  // their order or on what else the writer stores there.
  EXPECT_EQ(EntryData(written, "LAYI", 0), HandKvd().LayerList(kKvdHeaderBytes));
  EXPECT_EQ(EntryData(written, "pltt", 128), HandPalette(HandKvd().palette));
}

TEST_F(DrawingFileTest, BrokenEnvelopesAreRefusedWithTheDocumentUntouched) {
  struct Case {
    const char* name;
    // Damages the finished bytes, so that sizes and offsets elsewhere in the file stay as Build()
    // computed them.
    std::function<void(Bytes&)> breakFile;
    // Changes the parts before Build(), for faults inside the layer list that the entry around it
    // must still match.
    std::function<void(HandKvd&)> breakParts;
  };
  const Case cases[] = {
      {"last tag", [](Bytes& f) { f.back() = 'X'; }, {}},
      {"no RSRC", [](Bytes& f) { f[f.size() - 20] = 'X'; }, {}},
      {"trailer version", [](Bytes& f) { Put32(f, f.size() - 16, 0x20000); }, {}},
      {"no RBAL", [](Bytes& f) { f[f.size() - 8] = 'X'; }, {}},
      {"shorter than header and trailer", [](Bytes& f) { f.resize(kKvdHeaderBytes + 27); }, {}},
      {"only a header", [](Bytes& f) { f.resize(kKvdHeaderBytes); }, {}},
      {"block size past the file", [](Bytes& f) { Put32(f, f.size() - 24, 0x7FFFFFF0); }, {}},
      {"block start before the header's end", [](Bytes& f) { Put32(f, f.size() - 28, static_cast<std::uint32_t>(f.size())); }, {}},
      {"entry past the block",
       [](Bytes& f) {
         // The first word of the block is the full size of its first entry, which now reaches far
         // past the block.
         const std::size_t block = f.size() - Big32At(f, f.size() - 28);
         Put32(f, block, 0x100000);
       },
       {}},
      {"no layer list",
       [](Bytes& f) {
         const std::size_t block = f.size() - Big32At(f, f.size() - 28);
         // The type letters begin 8 bytes into an entry. With the first one changed, no entry of
         // the type LAYI is left.
         f[block + 8] = 'X';
       },
       {}},
      {"layer list too short", {}, [](HandKvd& k) { k.patchLayers = [](Bytes& l) { l.resize(10); }; }},
      {"section outside the file", {}, [](HandKvd& k) { k.patchLayers = [](Bytes& l) { Put32(l, 30 + 26, 0x7FFFFF00); }; }},
      {"section longer than the file", {}, [](HandKvd& k) { k.patchLayers = [](Bytes& l) { Put32(l, 30 + 30, 0x7FFFFF00); }; }},
      {"layers sharing one section",
       {},
       [](HandKvd& k) {
         // A hundred layer records that all name the first layer's section: together they need
         // far more than the file holds.
         k.patchLayers = [](Bytes& l) {
           // The layer's entry is copied out first, because inserting into the list moves its
           // storage. With 99 copies behind the first, the count at offset 6 has to say 100.
           const Bytes first(l.begin() + 30, l.begin() + 30 + 34);
           for (int i = 0; i < 99; ++i) l.insert(l.end(), first.begin(), first.end());
           Put16(l, 6, 100);
         };
       }},
      {"field names past the file",
       {},
       [](HandKvd& k) {
         // The names lie behind the last section. Moving the only section on by 300 bytes moves
         // the place where they are expected as well.
         k.patchLayers = [](Bytes& l) { Put32(l, 30 + 26, Big32At(l, 30 + 26) + 300); };
       }},
  };
  // A name that no test file contains: were the layer replaced by mistake, the snapshot would
  // differ.
  doc.GetLayer(0)->m_strName = "Mine";
  const Bytes before = Archive(doc);
  for (const Case& c : cases) {
    HandKvd kvd;
    if (c.breakParts) c.breakParts(kvd);
    Bytes file = kvd.Build();
    if (c.breakFile) c.breakFile(file);
    // The hints are cleared for each case, so one that is found afterwards was sent during this
    // refusal.
    view.m_hints.clear();
    EXPECT_FALSE(Read(doc, file)) << c.name;
    EXPECT_EQ(Archive(doc), before) << c.name;
    EXPECT_TRUE(view.m_hints.empty()) << c.name;
  }
  // A LAYI entry whose size hides a layer the data does not hold is refused the same way.
  HandKvd kvd;
  kvd.patchLayers = [](Bytes& l) { Put16(l, 6, 2); };
  EXPECT_FALSE(Read(doc, kvd.Build()));
}

TEST_F(DrawingFileTest, DamagedRecordsThrowAfterTheEnvelopeHeld) {
  HandKvd kvd;
  // Byte 1 is the low half of the length word: 62 becomes 255, while the whole section has 68
  // bytes. The envelope is intact, so the fault is met only while the records are read.
  kvd.layers[0].records[1] = 0xFF;  // a record length past the section
  Bytes file = kvd.Build();
  CMemFile memory(file.data(), static_cast<UINT>(file.size()));
  bool refused = false;
  try {
    ReadKvdDrawing(doc, memory);
  } catch (CException* e) {
    // MFC exceptions are thrown as pointers and are released by whoever catches them.
    e->Delete();
    refused = true;
  }
  EXPECT_TRUE(refused);
}

// ---- layers

// A header whose page is wider than a drawing may be, on a scale the new document does not
// have: its layers cannot follow, but the file's own replace them. The drawing opens with no
// message box on the way.
TEST_F(DrawingFileTest, AHeaderPastTheMaximumDrawingSizeOpensWithNoMessageWhileItIsRead) {
  HandKvd hand;
  Put16(hand.header, 22, 5000);  // page right, in points
  Put16(hand.header, 158, 2);
  // Boxes are counted from here, and the number has to stay the same over the read.
  const std::size_t before = PlatformMessageBoxes().size();
  ASSERT_TRUE(Read(doc, hand.Build()));
  EXPECT_EQ(PlatformMessageBoxes().size(), before);
  EXPECT_EQ(doc.m_pageSize.cx, 5000);
  ASSERT_EQ(doc.GetLayerCount(), 1);
  EXPECT_EQ(doc.GetLayer(0)->m_strName, "Walls");
}

TEST_F(DrawingFileTest, AnEmptyLayerWritesFourZeroBytes) {
  // A new document has one layer without shapes, which still gets an entry in the list and a
  // section that holds only its count.
  const Bytes file = Write(doc, MacFormat::kvd);
  const Bytes list = EntryData(file, "LAYI", 0);
  ASSERT_EQ(list.size(), 30u + 34u);
  EXPECT_EQ(Big16At(list, 6), 1u);
  EXPECT_EQ(Big32At(list, 30 + 22), 0u);
  // The only section starts directly behind the header.
  EXPECT_EQ(Big32At(list, 30 + 26), unsigned{kKvdHeaderBytes});
  EXPECT_EQ(Big32At(list, 30 + 30), 4u);
  EXPECT_EQ(Slice(file, kKvdHeaderBytes, 4), Bytes(4, 0));
}

TEST_F(DrawingFileTest, LayersOfTheFileReplaceThoseOfTheDocument) {
  HandKvd kvd;
  kvd.layers.push_back({"Hidden", 0x2C | 0x01 | 0x10, {}, 0});  // active and hidden
  // Against the 0x3F of "Walls", "Hidden" lacks 0x02 and "Grey" lacks 0x01 and 0x10. Hiding and
  // greying are thus told by bits that are missing and not by bits that are set.
  kvd.layers.push_back({"Grey", 0x2C | 0x02, {}, 0});
  // The document has two layers before the read and the file has three, so layers must be replaced
  // as well as added.
  doc.AddLayer("Old 2");
  ASSERT_TRUE(Read(doc, kvd.Build()));
  ASSERT_EQ(doc.GetLayerCount(), 3);
  EXPECT_EQ(doc.m_nActiveLayer, 1);
  // The active layer has to be visible. It is therefore shown although the file hides it, and the
  // flag below remembers that this is only for the time being.
  EXPECT_FALSE(doc.GetLayer(1)->m_bHidden);
  EXPECT_TRUE(doc.m_bActiveLayerShownTemporarily);
  EXPECT_TRUE(doc.GetLayer(2)->m_bGrayed);
  EXPECT_FALSE(doc.GetLayer(0)->m_bGrayed);

  // Fewer layers in the file: the extra ones go.
  ASSERT_TRUE(Read(doc, HandKvd().Build()));
  ASSERT_EQ(doc.GetLayerCount(), 1);
  EXPECT_EQ(doc.GetLayer(0)->m_strName, "Walls");
}

// ---- the custom scale of ".kvd"

TEST_F(DrawingFileTest, KvdWritesACustomScaleAsATableScaleAndPutsTheDocumentBack) {
  struct Case {
    LONG units;
    LongRatio ratio;
    // The entry of the scale table that the file is expected to hold in place of the ratio.
    SHORT written;
  };
  for (const Case& c : {Case{0x4404, {1, 50}, 13}, Case{1, {1, 20000}, 6}}) {
    CVellaraDoc d;
    ASSERT_TRUE(d.OnNewDocument());
    ScaleUnitsSettings settings;
    settings.unitsCode = c.units;
    // The index -1 stands for a custom scale, whose ratio comes through the pointer in the next
    // field.
    settings.defaultScaleIndex = -1;
    settings.customScale = &c.ratio;
    d.SetScaleAndUnits(settings);
    // (1 : 20000 at full size would pass the largest drawing.)
    if (c.units != 1) d.GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(Pt(0, 0), Pt(100, 0), 0)));
    // A layer can follow the custom scale on its own, so the second entry of the list has to be
    // converted like the first.
    d.AddLayer("Custom")->m_nScaleIndex = -1;
    // A tolerance that must come back exactly: the write converts the document to the table scale
    // for a while, and a value rounded on the way would be seen here.
    d.m_dimFormats[0].tolerance1 = 0.25;
    d.SetModifiedFlag(TRUE);
    // Taken after the last change and before the write, for the comparison at the end of the loop.
    const Bytes before = Archive(d);

    const Bytes file = Write(d, MacFormat::kvd);
    EXPECT_EQ(static_cast<SHORT>(Big16At(file, 158)), c.written) << c.units;
    const Bytes list = EntryData(file, "LAYI", 0);
    EXPECT_EQ(static_cast<SHORT>(Big16At(list, 30 + 18)), c.written);
    // The second layer's entry begins 34 bytes after the first.
    EXPECT_EQ(static_cast<SHORT>(Big16At(list, 30 + 34 + 18)), c.written);

    EXPECT_EQ(d.m_nDefaultScaleIndex, -1);
    EXPECT_EQ(d.m_customScale, c.ratio);
    EXPECT_EQ(d.m_dimFormats[0].tolerance1, 0.25);
    // The flag was set before the write, and exporting a copy must not mark the drawing as saved.
    EXPECT_TRUE(d.IsModified());
    EXPECT_EQ(Archive(d), before);
  }
}

// ---- round trips

class CRoundTripDocument {
 public:
  // Every kind of content a drawing file carries.
  static void Fill(CVellaraDoc& d) {
    CLayer* first = d.GetLayer(0);
    // The literal is split because the letter a is a hex digit and would be read into the escape
    // before it.
    first->m_strName = "Fa\xC3\xA7" "ade";  // UTF-8
    ParallelAttr band(FillModel::kindColor);
    band.width = Fixed(4);
    CKVShape* shapes[] = {
        PlaceShape(new CKVLineShape(Pt(0, 0), Pt(10, 5), 0)),
        PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(10, 20), Pt(50, 20), Pt(50, 40), Pt(10, 40)}),
        PlaceShape(new CKVRndRectangle(0), {Pt(0, 0), Pt(9, 0), Pt(9, 9), Pt(0, 9)}),
        PlaceShape(new CKVEllipse(0), {Pt(0, 0), Pt(9, 0), Pt(9, 9), Pt(0, 9)}),
        PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {Pt(20, 20), Pt(29, 20)}),
        PlaceShape(new CKVArcShape(CKVArcShape::methodRadius), {Pt(0, 0), Pt(9, 0), Pt(0, 9)}),
        PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 3, true), {Pt(0, 0), Pt(9, 0), Pt(0, 9)}),
        PlaceShape(new CKVParallelLine(Pt(0, 0), Pt(50, 0), band)),
        PlaceShape(new CKVBitmap(RECT{0, 0, 4, 4}, LongRect(Fixed(0), Fixed(0), Fixed(8), Fixed(8)), MakeSection32(4, 4, 0x00336699))),
    };
    for (CKVShape* s : shapes) first->m_shapes.Add(s);
    auto* bezier = new CKVBezierShape(7);
    // A zigzag, so that each control point differs from its neighbours: k = 3 gives (6, 5) and k =
    // 4 gives (8, 0).
    for (int k = 0; k < 7; ++k) bezier->SetShapePoint(k, Pt(2 * k, (k % 2) * 5));
    first->m_shapes.Add(PlaceShape(bezier));
    auto* text = new CKVText(CKVText::boxFixed);
    CStyledTextStyle style;
    style.font.lfHeight = -16;
    std::strcpy(style.font.lfFaceName, "Arial");
    for (char c : std::string("Label")) text->GetStyledText().AppendChar(static_cast<BYTE>(c), style);
    first->m_shapes.Add(PlaceShape(text, {Pt(10, 10), Pt(110, 10), Pt(110, 50), Pt(10, 50)}));
    CObList members;
    // The two lines belong to the group and are not added to the layer themselves, so the group
    // counts as one shape there.
    members.AddTail(PlaceShape(new CKVLineShape(Pt(0, 0), Pt(5, 5), 0)));
    members.AddTail(PlaceShape(new CKVLineShape(Pt(5, 5), Pt(9, 0), 0)));
    first->m_shapes.Add(PlaceShape(new CKVGroupShape(members)));
    // A colour that only a pen uses and the palette lacks.
    auto* red = PlaceShape(new CKVLineShape(Pt(1, 1), Pt(2, 2), 0));
    PenModel pen = red->GetPenModel();
    pen.kind = PenModel::kindColor;
    // The new document's palette does not hold this colour. The write has to add it, and the test
    // expects exactly one more entry, at the end.
    pen.color = RGB(12, 34, 56);
    red->SetPenModel(pen);
    first->m_shapes.Add(red);

    CLayer* second = d.AddLayer("Second");
    second->m_bGrayed = true;
    second->m_shapes.Add(PlaceShape(new CKVLineShape(Pt(3, 3), Pt(4, 4), 0)));
    CLayer* third = d.AddLayer("Third");
    third->m_bHidden = true;
    // The active layer is the grey one and not the hidden one. A hidden active layer would be
    // shown on reading, and the check that the third stays hidden needs it inactive.
    d.m_nActiveLayer = 1;

    d.m_lineStyles[16] = 2;
    d.m_lineStyles[17] = 7;
    d.m_lineStyles[18] = 3;
    auto* saved = new CSavedView;
    saved->m_strName = "North";
    saved->m_nOriginX = 120;
    saved->m_nOriginY = 80;
    saved->m_nShortcutSlot = 3;
    d.m_savedViews.Add(saved);
    // A face that no shape uses: the report alone brings it into the font table.
    std::strcpy(d.AddReport("Costs")->m_font.lfFaceName, "Century");
    d.m_fieldNames[2] = "Cost";
    d.m_nPagesAcross = 3;
    d.m_nPagesDown = 2;
    d.m_origin = Pt(7, 9);
    d.m_nPlaces = 2;
  }
};

// Adds the format parameter to the plain fixture, whose own tests run once and have no GetParam().
class DrawingRoundTripTest : public DrawingFileTest, public ::testing::WithParamInterface<MacFormat> {};

INSTANTIATE_TEST_SUITE_P(Formats, DrawingRoundTripTest, ::testing::Values(MacFormat::kvd, MacFormat::v55),
                         [](const auto& info) { return info.param == MacFormat::v55 ? "v55" : "kvd"; });

TEST_P(DrawingRoundTripTest, AFullDrawingComesBackAndWritesTheSameFile) {
  CRoundTripDocument::Fill(doc);
  // Counted before the write, because writing adds the pen's colour to the open document's
  // palette.
  const std::size_t colours = GetPaletteColours(doc.m_palette).size();
  const Bytes first = Write(doc, GetParam());
  // The pen's colour joined the palette and stays there.
  const std::vector<COLORREF> palette = GetPaletteColours(doc.m_palette);
  ASSERT_EQ(palette.size(), colours + 1);
  EXPECT_EQ(palette.back(), RGB(12, 34, 56));
  // The stored palette is the one the document has after the write, with the new colour included.
  EXPECT_EQ(HandPalette(palette), EntryData(first, "pltt", 128));

  CVellaraDoc back;
  ASSERT_TRUE(back.OnNewDocument());
  ASSERT_TRUE(Read(back, first));
  ASSERT_EQ(back.GetLayerCount(), 3);
  EXPECT_EQ(back.GetLayer(0)->m_strName, "Fa\xC3\xA7" "ade");
  EXPECT_EQ(back.GetLayer(1)->m_strName, "Second");
  EXPECT_TRUE(back.GetLayer(1)->m_bGrayed);
  EXPECT_TRUE(back.GetLayer(2)->m_bHidden);
  EXPECT_EQ(back.m_nActiveLayer, 1);
  EXPECT_EQ(back.GetLayer(0)->m_shapes.GetSize(), doc.GetLayer(0)->m_shapes.GetSize());
  EXPECT_EQ(GetPaletteColours(back.m_palette), palette);
  // The whole table is compared, so entries that Fill() did not touch must come back too.
  EXPECT_EQ(0, std::memcmp(back.m_lineStyles, doc.m_lineStyles, CVellaraDoc::kLineStyleBytes));
  ASSERT_EQ(back.m_savedViews.GetSize(), 1);
  const auto* saved = static_cast<const CSavedView*>(back.m_savedViews[0]);
  EXPECT_EQ(saved->m_strName, "North");
  EXPECT_EQ(saved->m_nShortcutSlot, 3);
  EXPECT_EQ(saved->m_nOriginX, 120);
  ASSERT_EQ(back.m_reports.GetSize(), 1);
  EXPECT_EQ(back.m_reports[0]->m_strName, "Costs");
  EXPECT_STREQ(back.m_reports[0]->m_font.lfFaceName, "Century");
  EXPECT_EQ(back.m_fieldNames[2], "Cost");
  EXPECT_EQ(back.m_nPagesAcross, 3);
  EXPECT_EQ(back.m_nPagesDown, 2);
  EXPECT_EQ(back.m_origin, Pt(7, 9));
  EXPECT_EQ(back.m_nPlaces, 2);
  EXPECT_EQ(back.GetPatternCount(), doc.GetPatternCount());

  // Everything read is written again as it was. (The first read makes every datum free, which
  // the record's flags say.)
  const Bytes second = Write(back, GetParam());
  CVellaraDoc again;
  ASSERT_TRUE(again.OnNewDocument());
  ASSERT_TRUE(Read(again, second));
  const Bytes third = Write(again, GetParam());
  // First and second agree only in length, as the datum flags change with the first read. From the
  // second file on nothing may change, so the third is compared with it byte for byte.
  EXPECT_EQ(second.size(), first.size());
  EXPECT_EQ(FirstDifference(third, second), -1);
}

TEST_P(DrawingRoundTripTest, TheActiveLayerShownForTheWhileStaysHidden) {
  CLayer* hidden = doc.AddLayer("Hidden");
  hidden->m_bHidden = true;
  // Layer 0 is made active first so that the step to layer 1 is a real change, whichever layer
  // AddLayer() left active. That change is what shows the hidden layer for the time being.
  ASSERT_TRUE(doc.SetActiveLayer(0));
  ASSERT_TRUE(doc.SetActiveLayer(1));
  ASSERT_TRUE(doc.m_bActiveLayerShownTemporarily);
  CVellaraDoc back;
  ASSERT_TRUE(back.OnNewDocument());
  // The file has to keep the layer as hidden and not as it looks at the moment; only then can the
  // reader set the temporary flag again.
  ASSERT_TRUE(Read(back, Write(doc, GetParam())));
  EXPECT_EQ(back.m_nActiveLayer, 1);
  EXPECT_FALSE(back.GetLayer(1)->m_bHidden);
  EXPECT_TRUE(back.m_bActiveLayerShownTemporarily);
}

// The pattern a fill or pen of a read drawing names, through its packed item.
HBITMAP NamedPattern(CVellaraDoc& d, DWORD packedIndex) {
  // The index comes straight from a fill or pen and may be anything, so the range is checked
  // before it is narrowed to int. Each step that does not lead to a pattern returns null, which
  // the caller asserts on.
  if (packedIndex >= static_cast<DWORD>(d.GetPackedItemCount())) return nullptr;
  const CPackedItem* item = d.GetPackedItem(static_cast<int>(packedIndex));
  if (!item || item->GetKind() != CPackedItem::kindPattern) return nullptr;
  const int index = item->GetIndex(&d);
  if (index < 0 || index >= d.GetPatternCount()) return nullptr;
  // A new bitmap that the caller has to free; the test does so through UniqueBitmap.
  return d.GetPatterns()[index].CreateDIBSection();
}

// Fills and pens with pattern bitmaps of their own (as shapes carry them between drawings),
// the header's default fill among them, come back naming packed items with those pixels;
// extra patterns equal to an earlier one keep their own place.
TEST_P(DrawingRoundTripTest, OwnPatternBitmapsComeBackAsPackedItemsWithTheirPixels) {
  const DWORD colours[] = {0x00123456, 0x00123456, 0x00654321, 0x00ABCDEF};  // the second equals the first
  // The last colour is used by the default fill alone, so a match there cannot come from a pattern
  // of one of the shapes.
  doc.m_defaultFill.SetOwnBitmap(MakeSection32(8, 8, colours[3]));
  CLayer* layer = doc.GetLayer(0);
  for (int k = 0; k < 2; ++k) {
    CKVShape* ellipse = PlaceShape(new CKVEllipse(0), {Pt(0, 0), Pt(9, 0), Pt(9, 9), Pt(0, 9)});
    FillModel fill;
    fill.SetOwnBitmap(MakeSection32(8, 8, colours[k]));
    ellipse->SetFillModelRaw(fill);
    layer->m_shapes.Add(ellipse);
  }
  CKVShape* line = PlaceShape(new CKVLineShape(Pt(0, 0), Pt(10, 5), 0));
  PenModel pen = line->GetPenModel();
  pen.SetOwnBitmap(MakeSection32(8, 8, colours[2]));
  line->SetPenModelRaw(pen);
  layer->m_shapes.Add(line);

  CVellaraDoc back;
  ASSERT_TRUE(back.OnNewDocument());
  ASSERT_TRUE(Read(back, Write(doc, GetParam())));
  // A whole drawing keeps the order of its shapes: the two ellipses are 0 and 1, the line is 2.
  const CKVShapeArray& shapes = back.GetLayer(0)->m_shapes;
  ASSERT_EQ(shapes.GetSize(), 3);
  // Checks one use of a pattern from its kind to its pixels. It is a lambda without a result, as
  // the fatal assertion inside it requires.
  auto expectPixels = [&](const char* what, BYTE kind, DWORD named, DWORD colour) {
    SCOPED_TRACE(what);
    EXPECT_EQ(kind, FillModel::kindPattern);
    UniqueBitmap got(NamedPattern(back, named)), want(MakeSection32(8, 8, colour));
    ASSERT_TRUE(got.get());
    EXPECT_EQ(CompareBitmapBits(got.get(), want.get()), 0);
  };
  // A fill keeps the packed item's index in `value` and a pen keeps it in `color`, so both can go
  // through the same check.
  expectPixels("first fill", shapes[0]->GetFillModel().kind, shapes[0]->GetFillModel().value, colours[0]);
  expectPixels("equal fill", shapes[1]->GetFillModel().kind, shapes[1]->GetFillModel().value, colours[1]);
  expectPixels("pen", shapes[2]->GetPenModel().kind, shapes[2]->GetPenModel().color, colours[2]);
  expectPixels("default fill", back.m_defaultFill.kind, back.m_defaultFill.value, colours[3]);
}

// The strings of the string tables (saved views, reports and their cells, field labels,
// information strings) read back as they were written, save after save: in Mac Roman under
// Windows-1252, as their bytes under the Japanese code page.
TEST_P(DrawingRoundTripTest, StringsSurviveSaveAfterSave) {
  struct Case {
    UINT codePage;
    std::vector<std::string> texts;
  } cases[] = {
      {1252, {"North \xE9", "\xC6r\xF8", "\xFC \xDF", "\x80 \xBD \x8A \xA4"}},
      {932, {"\x96\x6B\x91\xA4\x82\xCC\x95\xC7", "\x96\x6B\x91\xA4", "\x82\xCC\x95\xC7 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    // Placed ahead of the documents, so they are built, written and read under the code page to
    // which the bytes of the texts belong.
    CodePageGuard page{c.codePage};
    // Held by pointer, because each save replaces the document with the one just read.
    auto current = std::make_unique<CVellaraDoc>();
    ASSERT_TRUE(current->OnNewDocument());
    CKVShape* line = PlaceShape(new CKVLineShape(Pt(0, 0), Pt(10, 5), 0));
    const std::string& t0 = c.texts[0];
    const std::string& t1 = c.texts[1];
    const std::string& t2 = c.texts[2];
    // Five fields are filled from three texts, the first two of them used twice.
    line->SetInfoFields(t0.c_str(), t1.c_str(), t2.c_str(), t0.c_str(), t1.c_str());
    current->GetLayer(0)->m_shapes.Add(line);
    for (const std::string& t : c.texts) {
      auto* view = new CSavedView;
      view->m_strName = t.c_str();
      current->m_savedViews.Add(view);
    }
    CKVReport* report = current->AddReport(t1.c_str());
    ASSERT_TRUE(report);
    ASSERT_GE(report->m_rows.GetSize(), 1);
    report->m_rows[0]->m_cells[0] = t2.c_str();
    report->m_rows[0]->m_cells[1] = t0.c_str();
    // Names start at index 1. The remainder spreads the three texts over them: 1 gets the second
    // text, 2 the third and 3 the first again.
    for (int k = 1; k < CVellaraDoc::kFieldNames; ++k) current->m_fieldNames[k] = c.texts[static_cast<std::size_t>(k) % c.texts.size()].c_str();

    // Each round writes what the last one read. A conversion that loses a little each time would
    // pass a single save and fail in one of these ten.
    for (int save = 1; save <= 10; ++save) {
      SCOPED_TRACE(save);
      auto back = std::make_unique<CVellaraDoc>();
      ASSERT_TRUE(back->OnNewDocument());
      ASSERT_TRUE(Read(*back, Write(*current, GetParam())));
      ASSERT_EQ(back->m_savedViews.GetSize(), static_cast<INT_PTR>(c.texts.size()));
      for (std::size_t i = 0; i < c.texts.size(); ++i)
        EXPECT_STREQ(static_cast<const CSavedView*>(back->m_savedViews[static_cast<INT_PTR>(i)])->m_strName.GetString(), c.texts[i].c_str());
      ASSERT_EQ(back->m_reports.GetSize(), 1);
      EXPECT_STREQ(back->m_reports[0]->m_strName.GetString(), t1.c_str());
      ASSERT_GE(back->m_reports[0]->m_rows.GetSize(), 1);
      EXPECT_STREQ(back->m_reports[0]->m_rows[0]->m_cells[0].GetString(), t2.c_str());
      EXPECT_STREQ(back->m_reports[0]->m_rows[0]->m_cells[1].GetString(), t0.c_str());
      // Compared with the document just written. As each round checks this before it hands over,
      // the names of the first document are held throughout.
      for (int k = 1; k < CVellaraDoc::kFieldNames; ++k)
        EXPECT_STREQ(back->m_fieldNames[k].GetString(), current->m_fieldNames[k].GetString());
      ASSERT_EQ(back->GetLayer(0)->m_shapes.GetSize(), 1);
      CString f[5];
      back->GetLayer(0)->m_shapes[0]->GetInfoFields(f[0], f[1], f[2], f[3], f[4]);
      EXPECT_STREQ(f[0].GetString(), t0.c_str());
      EXPECT_STREQ(f[1].GetString(), t1.c_str());
      EXPECT_STREQ(f[2].GetString(), t2.c_str());
      // The old document goes only now, after the last comparison that needs it.
      current = std::move(back);
    }
  }
}

// This format stores the ratio itself, so -1 and 1 : 48 come back where ".kvd" would hold an entry
// of the table.
TEST_F(DrawingFileTest, V55KeepsTheCustomScale) {
  const LongRatio ratio{1, 48};
  ScaleUnitsSettings settings;
  settings.defaultScaleIndex = -1;
  settings.customScale = &ratio;
  doc.SetScaleAndUnits(settings);
  CVellaraDoc back;
  ASSERT_TRUE(back.OnNewDocument());
  ASSERT_TRUE(Read(back, Write(doc, MacFormat::v55)));
  EXPECT_EQ(back.m_nDefaultScaleIndex, -1);
  EXPECT_EQ(back.m_customScale, ratio);
}

// ---- recognition

TEST(DrawingFileKinds, HeadsAreToldApart) {
  // A header of full length that is zero apart from the tag and the two words after it:
  // recognition must need nothing more.
  auto head = [](const char* tag, WORD magic, WORD version) {
    Bytes h(kKvdHeaderBytes, 0);
    std::memcpy(h.data(), tag, 4);
    Put16(h, 4, magic);
    Put16(h, 6, version);
    return h;
  };
  struct Case {
    Bytes head;
    DrawingFileKind kind;
  };
  // The "KV60" and "KV70" heads are only 4 and 5 bytes long, so the tag has to be enough for them.
  // The empty head asks for an answer without a single byte to read.
  const Case cases[] = {
      {head("KVDC", 0x3230, 6), DrawingFileKind::kvd},
      {head("KPAD", 0x3230, 6), DrawingFileKind::kvd},
      {head("KVDC", 0x3230, 55), DrawingFileKind::v55},
      {head("KVDC", 0x3230, 7), DrawingFileKind::v55},  // which refuses it
      {head("CDVK", 0x3230, 6), DrawingFileKind::unknown},
      {Bytes{'K', 'V', '6', '0'}, DrawingFileKind::kv60},
      {Bytes{'K', 'V', '7', '0', 1}, DrawingFileKind::kv70},
      {Bytes{'h', 'e', 'l', 'l', 'o'}, DrawingFileKind::unknown},
      {Bytes{}, DrawingFileKind::unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(RecognizeDrawingFile(c.head.data(), c.head.size()), c.kind);
}

TEST_F(DrawingFileTest, TheKvdEntryOpensEveryDrawingByItsHead) {
  // Notes the paths it is asked to read, which shows which files the handler passes on.
  CFakeDrawingFiles siblings;
  CBinaryDrawingFiles files(&siblings);
  SetDrawingFiles(&files);
  // Stores the bytes under the given name and returns the full path, so that it can be used inside
  // a call.
  auto save = [&](const std::string& name, const Bytes& bytes) {
    WriteTextFile(Path(name), std::string(bytes.begin(), bytes.end()));
    return Path(name);
  };
  // A Kestova 6 drawing goes to its reader with the path, short as it is.
  const std::string kv60 = save("old.kvd", Bytes{'K', 'V', '6', '0', 'g'});
  EXPECT_FALSE(doc.ReadKvdDocument(kv60.c_str()));
  // The result of the call is not the point here: the handler must have passed the file on, once
  // and with its own path.
  ASSERT_EQ(siblings.reads.size(), 1u);
  EXPECT_EQ(siblings.reads[0], kv60);

  // A ".v55" under a ".kvd" name opens; version 7 does not.
  Bytes v55 = Write(doc, MacFormat::v55);
  EXPECT_TRUE(doc.ReadKvdDocument(save("native.kvd", v55).c_str()));
  // Offset 6 holds the version. The rest of the file is still the drawing that opened a moment
  // ago, so only the 7 can be the reason for the refusal.
  Put16(v55, 6, 7);
  EXPECT_FALSE(doc.ReadKvdDocument(save("seven.kvd", v55).c_str()));
  EXPECT_FALSE(doc.ReadV55Document(save("seven.v55", v55).c_str()));
  // The ".v55" entry reads no ".kvd".
  EXPECT_FALSE(doc.ReadV55Document(save("binary.v55", HandKvd().Build()).c_str()));

  Bytes reversed = HandKvd().Build();
  std::memcpy(reversed.data(), "CDVK", 4);
  EXPECT_FALSE(doc.ReadKvdDocument(save("reversed.kvd", reversed).c_str()));
  WriteTextFile(Path("notes.kvd"), "These are not drawings.\n");
  EXPECT_FALSE(doc.ReadKvdDocument(Path("notes.kvd").c_str()));
  EXPECT_FALSE(doc.ReadKvdDocument(Path("missing.kvd").c_str()));
  // A truncated file is refused, whatever fault it meets.
  Bytes truncated = HandKvd().Build();
  // The head still names a ".kvd", but the trailer at the end is gone.
  truncated.resize(truncated.size() / 2);
  EXPECT_FALSE(doc.ReadKvdDocument(save("half.kvd", truncated).c_str()));
  // The same document still opens a good file after all the refusals above.
  EXPECT_TRUE(doc.ReadKvdDocument(save("plan.kvd", HandKvd().Build()).c_str()));
  // Still the one path from the beginning: none of the later files went to the other reader.
  EXPECT_EQ(siblings.reads.size(), 1u);
}

// ---- saving through the document

// A file that fails to write once it has taken `budget` bytes.
class CFailingFile : public CFile {
 public:
  // Counts the bytes across all calls, so the fault falls in the middle of a save and not at its
  // start.
  explicit CFailingFile(ULONGLONG budget) : m_budget(budget) {}
  void Write(const void* bytes, UINT count) override {
    // Checked before anything is stored: a call that would pass the budget writes none of its
    // bytes, while one that reaches it exactly still succeeds.
    if (m_written + count > m_budget) AfxThrowFileException(CFileException::invalidFile);
    m_written += count;
    CFile::Write(bytes, count);
  }

 private:
  ULONGLONG m_budget;
  ULONGLONG m_written = 0;
};

class CFailingDoc : public CVellaraDoc {
 public:
  // MFC documents open their files through this function, so overriding it puts the failing file
  // under a save that is otherwise the real one. A file that does not open is deleted here, and
  // the caller learns the reason from `error`.
  CFile* GetFile(LPCTSTR path, UINT flags, CFileException* error) override {
    auto* file = new CFailingFile(budget);
    if (!file->Open(path, flags, error)) {
      delete file;
      return nullptr;
    }
    return file;
  }
  // Less than the drawing of the test needs; the test raises it at the end to let the same
  // document save.
  ULONGLONG budget = 2000;
};

// A picture wider than the file's pixel maps hold no longer fails the save: the file holds it
// reduced to the widest they hold, its aspect kept, one message says so, and the open drawing
// keeps the whole picture.
TEST_F(DrawingFileTest, APictureTooWideForTheFileIsSavedReduced) {
  CBinaryDrawingFiles files;
  SetDrawingFiles(&files);
  auto* picture = new CKVBitmap(RECT{0, 0, 5000, 100}, LongRect(Fixed(0), Fixed(0), Fixed(500), Fixed(10)),
                                MakeSection32(5000, 100, 0x00336699));
  doc.GetLayer(0)->m_shapes.Add(PlaceShape(picture));
  const std::string path = Path("photo.v55");
  {
    MessageBoxAnswers answers({IDOK});
    ASSERT_TRUE(doc.WriteV55Document(path.c_str()));
    ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
    EXPECT_NE(PlatformMessageBoxes()[0].text.Find("1 picture"), -1) << PlatformMessageBoxes()[0].text.GetString();
  }
  // The picture in the open document is looked at first: the reduction must be made for the file
  // only.
  BITMAP whole{};
  ASSERT_NE(::GetObject(picture->GetImage(), sizeof whole, &whole), 0);
  EXPECT_EQ(whole.bmWidth, 5000);

  CVellaraDoc back;
  ASSERT_TRUE(back.OnNewDocument());
  ASSERT_TRUE(files.ReadV55Document(back, path.c_str()));
  ASSERT_EQ(back.GetLayer(0)->m_shapes.GetSize(), 1);
  auto* read = DYNAMIC_DOWNCAST(CKVBitmap, back.GetLayer(0)->m_shapes[0]);
  ASSERT_NE(read, nullptr);
  BITMAP stored{};
  ASSERT_NE(::GetObject(read->GetImage(), sizeof stored, &stored), 0);
  // At 4 bytes a pixel 4095 pixels take 16380 bytes, just below 0x4000 = 16384, which 4096 pixels
  // would reach.
  EXPECT_EQ(stored.bmWidth, 4095);  // row bytes below 0x4000
  // The exact height is 81.9, rounded to 82.
  EXPECT_EQ(stored.bmHeight, 82);   // 100 x 4095 / 5000
  EXPECT_EQ(CompareBitmapBits(read->GetImage(), UniqueBitmap(MakeSection32(4095, 82, 0x00336699)).get()), 0);
  // Only the pixels are fewer; the picture keeps its size on the drawing.
  EXPECT_EQ(read->CalcExtent(), picture->CalcExtent());
  // Reading the reduced picture raises no message of its own, so the count is still the one from
  // the save.
  EXPECT_EQ(PlatformMessageBoxes().size(), 1u);
}

TEST_F(DrawingFileTest, SavingReportsItsFailuresAndKeepsTheOldFile) {
  CBinaryDrawingFiles files;
  SetDrawingFiles(&files);
  {
    MessageBoxAnswers answers({IDOK});
    EXPECT_FALSE(doc.WriteV55Document(Path("no/such/folder/plan.v55").c_str()));
    // The list of boxes runs on through the whole test, and the sizes checked go up 1, 2, 3, 4,
    // one for each failed save.
    ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
    EXPECT_NE(PlatformMessageBoxes()[0].text.Find("plan.v55"), -1);
  }
  {
    // Through Save the file written is a temporary one beside the target; the message names
    // the target.
    MessageBoxAnswers answers({IDOK});
    doc.m_bSavedNative = true;
    EXPECT_FALSE(doc.DoSave(Path("no/such/folder/plan.v55").c_str()));
    ASSERT_EQ(PlatformMessageBoxes().size(), 2u);
    EXPECT_NE(PlatformMessageBoxes()[1].text.Find("plan.v55"), -1);
    EXPECT_EQ(PlatformMessageBoxes()[1].text.Find(".saving"), -1) << PlatformMessageBoxes()[1].text.GetString();
  }

  CFailingDoc failing;
  ASSERT_TRUE(failing.OnNewDocument());
  failing.m_bAutoDelete = FALSE;
  // At the 64 bytes a line takes in a ".kvd", forty of them need 2560 bytes, more than the budget
  // even without the header.
  for (int i = 0; i < 40; ++i) failing.GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(Pt(i, 0), Pt(i, 9), 0)));
  const LongRatio ratio{1, 50};
  ScaleUnitsSettings settings;
  settings.defaultScaleIndex = -1;
  settings.customScale = &ratio;
  failing.SetScaleAndUnits(settings);
  const std::string target = Path("plan.v55");
  // Plain text in place of a drawing: it only has to be recognised unchanged after the failed
  // save.
  WriteTextFile(target, "the drawing saved before");
  // FALSE keeps the path out of the list of recent files.
  failing.SetPathName(target.c_str(), FALSE);
  failing.m_bSavedNative = true;
  {
    MessageBoxAnswers answers({IDOK});
    EXPECT_FALSE(failing.DoSave(target.c_str()));
    ASSERT_EQ(PlatformMessageBoxes().size(), 3u);
    EXPECT_EQ(PlatformMessageBoxes()[2].text, "Failed to save document.");
  }
  // The failure struck the temporary file, so the old one is still whole, and the unfinished one
  // has been removed.
  EXPECT_EQ(ReadTextFile(target), "the drawing saved before");
  EXPECT_FALSE(FileExists(target + ".saving"));

  // A ".kvd" export that fails half way puts the custom scale back.
  const std::string kvd = Path("plan.kvd");
  {
    MessageBoxAnswers answers({IDOK});
    EXPECT_FALSE(failing.WriteKvdDocument(kvd.c_str()));
    EXPECT_EQ(PlatformMessageBoxes().size(), 4u);
  }
  // The export replaces the custom scale while it writes, so it has to be put back on the way out
  // of an exception as well.
  EXPECT_EQ(failing.m_nDefaultScaleIndex, -1);
  EXPECT_EQ(failing.m_customScale, ratio);

  // With the limit gone the same document saves, which shows that the two failures left nothing
  // behind that stops it.
  failing.budget = ~0ull;
  EXPECT_TRUE(failing.DoSave(target.c_str()));
  CVellaraDoc back;
  ASSERT_TRUE(back.OnNewDocument());
  ASSERT_TRUE(back.ReadV55Document(target.c_str()));
  EXPECT_EQ(back.GetLayer(0)->m_shapes.GetSize(), 40);
}

}  // namespace
