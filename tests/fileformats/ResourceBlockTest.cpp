// The resource block: entries written, converted and found again, and the resource types of
// layers, fonts, palette and saved views.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "document/SavedView.h"
#include "fileformats/MacDocFileConverter.h"
#include "fileformats/ResourceBlock.h"
#include "platform/files/Collections.h"
#include "platform/files/MemFile.h"
#include "render/GradientPack.h"
#include "shapes/LinkVertex.h"
#include "support/ArchiveBytes.h"
#include "support/BigEndianBytes.h"
#include "support/CodePageGuard.h"
#include "support/ExceptionCause.h"
#include "support/FakeRenderDocument.h"

namespace {

using Bytes = std::vector<BYTE>;

// An entry is a 16-byte header followed by its data. The header holds the entry size at 0, the
// data length at 4, the type at 8 and the id at 12, all written big-endian. Four data bytes
// therefore give an entry size of 20 and a length of 4.
TEST(ResourceBlockTest, EntriesAreWrittenConvertedAndFound) {
  CMemFile file;
  DWORD size = 0;
  const BYTE dash[4] = {1, 2, 3, 4};
  WriteResourceEntry(file, size, dash, sizeof dash, ResourceType("DASH"), 128);
  CMemFile empty;
  WriteResourceEntryFromMemFile(file, size, empty, ResourceType("VIEW"), 1);  // writes nothing
  CMemFile memory;
  memory.Write("abc", 3);
  WriteResourceEntryFromMemFile(file, size, memory, ResourceType("Link"), -2);
  Bytes block = MemFileBytes(file);
  // The size argument is a running total that the write calls add to, so after all writes it must
  // equal the bytes in the file.
  ASSERT_EQ(size, block.size());
  EXPECT_EQ(Big32At(block, 0), 20u);
  EXPECT_EQ(Big32At(block, 4), 4u);
  EXPECT_EQ(Big32At(block, 8), ResourceType("DASH"));
  EXPECT_EQ(Big16At(block, 12), 128u);

  // FindResourceEntry reads headers in host order, so the conversion has to come before any
  // lookup. The data bytes after the headers stay as written.
  SwapResourceEntryHeaders(block.data(), size);
  DWORD length = 0;
  const auto found = FindResourceEntry(ResourceType("Link"), -2, block.data(), size, length);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(found.get()), length), "abc");
  // 254 is 0xFE, the low byte of -2 (0xFFFE). No match here shows that the whole 16-bit id is
  // compared, sign included.
  EXPECT_EQ(FindResourceEntry(ResourceType("Link"), 254, block.data(), size, length), nullptr);
  EXPECT_EQ(FindResourceEntry(ResourceType("VIEW"), 1, block.data(), size, length), nullptr);
  CMemFile loaded;
  ASSERT_TRUE(LoadResourceEntry(loaded, ResourceType("DASH"), 128, block.data(), size));
  // The loaded file is left at its start, so a caller can read from it without seeking first.
  EXPECT_EQ(loaded.GetPosition(), 0u);
  EXPECT_EQ(MemFileBytes(loaded), Bytes(dash, dash + 4));
}

TEST(ResourceBlockTest, BrokenEntriesEndTheScan) {
  // An entry of size 0, one under 16 bytes and one past the block: no match, no endless walk.
  for (DWORD entrySize : {0u, 15u, 100u}) {
    // The block is larger than 16 bytes, so a walk that trusted a size of 0 would stay on the
    // first header forever, and one that trusted 15 would land inside it. A size of 100 points
    // past the 48 bytes.
    Bytes block(48, 0);
    // Type and id match what is looked up below, so the entry size alone has to end the scan.
    const Bytes head = {0, 0, 0, static_cast<BYTE>(entrySize), 0, 0, 0, 0, 'D', 'A', 'S', 'H', 0, 128, 0, 0};
    std::copy(head.begin(), head.end(), block.begin());
    SwapResourceEntryHeaders(block.data(), static_cast<DWORD>(block.size()));
    DWORD length = 0;
    EXPECT_EQ(FindResourceEntry(ResourceType("DASH"), 128, block.data(), static_cast<DWORD>(block.size()), length),
              nullptr)
        << entrySize;
  }
  // Data longer than its entry.
  Bytes block = {0, 0, 0, 16, 0, 0, 0, 9, 'D', 'A', 'S', 'H', 0, 128, 0, 0};
  // An entry size of 16 leaves no room after the header, yet the length field claims 9 bytes. The
  // lookup must return null instead of data from beyond the block.
  SwapResourceEntryHeaders(block.data(), 16);
  DWORD length = 0;
  EXPECT_EQ(FindResourceEntry(ResourceType("DASH"), 128, block.data(), 16, length), nullptr);
}

TEST(ResourceBlockTest, LayerListFlagsNamesAndCounts) {
  // The two results differ in the bits 0x13: 0x3F has them set, 0x2C has them clear.
  EXPECT_EQ(LayerRecord::Flags(true, true, false), 0x003F);
  EXPECT_EQ(LayerRecord::Flags(false, false, true), 0x002C);
  LayerRecord plain, long_;
  plain.name = "Walls";
  plain.records = 7;
  plain.offset = 1234;
  plain.length = 99;
  long_.name = "ABCDEFGHIJKLMNOPQRST";
  const Bytes data = BuildLayerList({plain, long_});
  // The list is a 30-byte header followed by 34 bytes for each layer. The count stands at 6 and
  // the record size at 8, both big-endian.
  ASSERT_EQ(data.size(), 30u + 2 * 34);
  EXPECT_EQ(Big16At(data, 6), 2u);
  EXPECT_EQ(Big32At(data, 8), 34u);
  EXPECT_EQ(Big16At(data, 22), 16u);
  const std::vector<LayerRecord> back = ReadLayerList(data.data(), static_cast<DWORD>(data.size()));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_STREQ(back[0].name.GetString(), "Walls");
  EXPECT_EQ(back[0].records, 7u);
  EXPECT_EQ(back[0].offset, 1234u);
  EXPECT_EQ(back[0].length, 99u);
  // Twenty letters come back as the first fifteen. A longer name is cut silently and is no error,
  // so two layers whose names differ after byte 15 read back alike.
  EXPECT_STREQ(back[1].name.GetString(), "ABCDEFGHIJKLMNO");
  // A count the data does not hold.
  EXPECT_EQ(FileCause([&] { ReadLayerList(data.data(), static_cast<DWORD>(data.size() - 1)); }),
            CFileException::invalidFile);
}

TEST(ResourceBlockTest, LayerNamesAreCutOnCharacterBoundaries) {
  // The cut depends on the code page. In 932 the byte 0x82 leads a two-byte character, which a
  // single-byte code page would treat as two separate characters.
  const CodePageGuard japanese(932);
  struct Case {
    const char* name;
    const char* kept;
  } cases[] = {
      {"ABCDEFGHIJKLM\x82\xA0", "ABCDEFGHIJKLM\x82\xA0"},  // 15 bytes, a double-byte character last
      {"ABCDEFGHIJKLMN\x82\xA0", "ABCDEFGHIJKLMN"},        // the character would be split
  };
  // Thirteen letters and one double-byte character make exactly 15 bytes and are kept whole.
  // Fourteen letters and the character make 16; cutting at 15 would leave a lone lead byte, so the
  // character goes and 14 bytes remain.
  for (const Case& c : cases) {
    LayerRecord layer;
    layer.name = c.name;
    const Bytes data = BuildLayerList({layer});
    EXPECT_STREQ(ReadLayerList(data.data(), static_cast<DWORD>(data.size()))[0].name.GetString(), c.kept) << c.name;
  }
}

TEST(ResourceBlockTest, PaletteEntriesCarryComponentsInTheHighBytes) {
  const Bytes data = BuildPalette({RGB(0x12, 0x34, 0x56)});
  // A 16-byte header and 16 bytes for the one colour.
  ASSERT_EQ(data.size(), 32u);
  EXPECT_EQ(Big16At(data, 0), 1u);
  const Bytes entry(data.begin() + 16, data.end());
  // Components are 16-bit big-endian values with the 8-bit value in the high byte: red 0x12
  // becomes 0x1200, stored as 0x12, 0.
  EXPECT_EQ(entry, (Bytes{0x12, 0, 0x34, 0, 0x56, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
  const std::vector<COLORREF> back = ReadPalette(data.data(), static_cast<DWORD>(data.size()));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], RGB(0x12, 0x34, 0x56));
  // One byte short of the header and its single entry: the reader throws instead of returning the
  // entries that fit.
  EXPECT_EQ(FileCause([&] { ReadPalette(data.data(), 31); }), CFileException::invalidFile);
}

TEST(ResourceBlockTest, FontTableNumbersFromOne) {
  CMacDocFileConverter writer(MacFormat::kvd, nullptr, nullptr);
  writer.FindOrAddFont("MS PGothic", 0);
  writer.FindOrAddFont("Arial", 128);
  const Bytes data = BuildFontTable(writer);
  // A font record is a big-endian number, a length byte and the text. "MS PGothic|0" has 12
  // characters, so the first record takes 3 + 12 bytes.
  ASSERT_GE(data.size(), 3u + 12);
  EXPECT_EQ(Big16At(data, 0), 1u);
  // Face and charset share one string, separated by a bar, with the charset in decimal.
  EXPECT_EQ(std::string(data.begin() + 3, data.begin() + 3 + data[2]), "MS PGothic|0");
  CMacDocFileConverter reader(MacFormat::kvd, nullptr, nullptr);
  ReadFontTable(reader, data.data(), static_cast<DWORD>(data.size()));
  CString face;
  int charset = -1;
  // Numbers follow the order in which the fonts were added, starting at 1, so Arial is 2 and its
  // charset is found under the same number.
  ASSERT_TRUE(reader.m_fontNames.Lookup(2, face));
  EXPECT_STREQ(face.GetString(), "Arial");
  ASSERT_TRUE(reader.m_fontCharsets.Lookup(2, charset));
  EXPECT_EQ(charset, 128);
}

TEST(ResourceBlockTest, FontNumbersGoOnPast255Fonts) {
  CMacDocFileConverter writer(MacFormat::v55, nullptr, nullptr);
  for (int k = 0; k < 300; ++k) writer.FindOrAddFont(CString(("F" + std::to_string(k)).c_str()), 0);
  const Bytes data = BuildFontTable(writer);
  CMacDocFileConverter reader(MacFormat::v55, nullptr, nullptr);
  ReadFontTable(reader, data.data(), static_cast<DWORD>(data.size()));
  // 256 and 257 are the first numbers a single byte could not hold; they would come back as 0 and
  // 1. Number n belongs to the face F(n - 1), so 257 is F256.
  for (SHORT number : {1, 256, 257, 300}) {
    CString face;
    ASSERT_TRUE(reader.m_fontNames.Lookup(number, face)) << number;
    EXPECT_EQ(std::string(face.GetString()), "F" + std::to_string(number - 1));
  }
}

TEST(ResourceBlockTest, SavedViewShortcutsAsDigits) {
  CMacDocFileConverter converter(MacFormat::v55, nullptr, nullptr);
  CObArray views;
  auto* view = new CSavedView;
  view->m_strName = "Detail";
  view->m_nShortcutSlot = 3;  // Ctrl+7
  view->m_nOriginX = 120;
  view->m_nOriginY = -40;
  view->m_nZoomCode = 2;
  views.Add(view);
  const Bytes data = BuildViewList(converter, views);
  // A 30-byte header and 38 bytes for one view.
  ASSERT_EQ(data.size(), 30u + 38);
  // The slot is stored as the character of its key: slot 3 is written as 55, the ASCII code of 7,
  // and is turned back into slot 3 on reading.
  EXPECT_EQ(data[30 + 30], 55);
  EXPECT_EQ(Big16At(data, 30 + 34), 120u);
  CObArray back;
  ReadViewList(converter, data.data(), static_cast<DWORD>(data.size()), back);
  ASSERT_EQ(back.GetSize(), 1);
  const auto* read = static_cast<CSavedView*>(back[0]);
  EXPECT_STREQ(read->m_strName.GetString(), "Detail");
  EXPECT_EQ(read->m_nShortcutSlot, 3);
  EXPECT_EQ(read->m_nOriginX, 120);
  // A negative origin checks that the 16-bit field is read back as signed; unsigned, -40 would
  // return as 65496.
  EXPECT_EQ(read->m_nOriginY, -40);
  EXPECT_EQ(read->m_nZoomCode, 2);
  // CObArray does not delete the objects its pointers refer to, so both the view written and the
  // one the reader created are deleted here.
  delete view;
  delete back[0];
  // Without views the result has no bytes at all, not a header with a count of zero.
  EXPECT_TRUE(BuildViewList(converter, CObArray()).empty());
}

// ---- Link

struct LinkSpec {
  // Links with the same key belong to one group. The record and vertex say which shape the link
  // stands for and which of its points is tied.
  LONG key, record, vertex;
  bool written = true;
};
using Member = std::array<LONG, 3>;  // record, vertex, flag

std::vector<Bytes> LinkEntries(std::initializer_list<LinkSpec> specs) {
  CLinkVertexList links;
  for (const LinkSpec& spec : specs) {
    auto* link = new CLinkVertex(spec.key, nullptr, spec.vertex);
    link->m_nRecord = spec.record;
    // The flag runs the opposite way to the spec: a written link has m_bValid false, and an
    // unwritten one has it true.
    link->m_bValid = !spec.written;
    links.AddTail(link);
  }
  std::vector<Bytes> entries;
  BuildLinkEntries(links, entries);
  // Building the entries uses up the list. Callers must not expect to find the links in it
  // afterwards.
  EXPECT_TRUE(links.IsEmpty());
  return entries;
}

std::vector<Member> Members(const Bytes& entry) {
  std::vector<Member> members;
  // Members start at byte 24 and take 12 bytes each: record, vertex and flag as big-endian 32-bit
  // values. Trailing bytes that do not fill a member are ignored.
  for (std::size_t at = 24; at + 12 <= entry.size(); at += 12)
    members.push_back({static_cast<LONG>(Big32At(entry, at)), static_cast<LONG>(Big32At(entry, at + 4)),
                       static_cast<LONG>(Big32At(entry, at + 8))});
  return members;
}

// Returns the value at byte 20 of each entry and checks the fields before it on the way, so the
// tests below need to compare only kinds and members.
std::vector<DWORD> Kinds(const std::vector<Bytes>& entries) {
  std::vector<DWORD> kinds;
  for (const Bytes& entry : entries) {
    EXPECT_EQ(std::string(entry.begin(), entry.begin() + 4), "KV40");
    EXPECT_EQ(Big16At(entry, 4), 944u);
    kinds.push_back(Big32At(entry, 20));
  }
  return kinds;
}

TEST(ResourceBlockTest, DimensionLinksBecomeThreeEntries) {
  // t the dimension (record 4), d and v the measured vertices.
  const std::vector<Bytes> entries = LinkEntries({{-1, 4, 0}, {-1, 1, 2}, {-1, 2, 3}});
  // The first two entries tie one measured vertex each to the dimension. The third, of kind 4,
  // starts and ends with the dimension and lists the measured vertices between, in reverse order.
  ASSERT_EQ(Kinds(entries), (std::vector<DWORD>{0, 0, 4}));
  EXPECT_EQ(Members(entries[0]), (std::vector<Member>{{1, 2, 0}, {4, 0, 1}}));
  EXPECT_EQ(Members(entries[1]), (std::vector<Member>{{2, 3, 0}, {4, 0, 1}}));
  EXPECT_EQ(Members(entries[2]), (std::vector<Member>{{4, 0, 0}, {2, 3, 1}, {1, 2, 1}, {4, 0, 1}}));

  CMemFile file;
  DWORD size = 0;
  WriteLinkEntries(file, size, entries);
  Bytes block = MemFileBytes(file);
  SwapResourceEntryHeaders(block.data(), size);
  // Entries get consecutive ids from 256 in the order of the vector, so entries[0] is 256 and
  // entries[2] is 258.
  for (SHORT id = 256; id <= 258; ++id) {
    DWORD length = 0;
    const auto data = FindResourceEntry(ResourceType("Link"), id, block.data(), size, length);
    ASSERT_NE(data, nullptr) << id;
    EXPECT_EQ(Bytes(data.get(), data.get() + length), entries[static_cast<std::size_t>(id - 256)]);
  }
}

TEST(ResourceBlockTest, LinkGroupsOfSplitAndPlainVertices) {
  // A first link at vertex -3: three entries tie vertices 2, 1 and 0 of t to d, then d leads
  // an open group that later links join.
  const std::vector<Bytes> split = LinkEntries({{5, 3, -3}, {5, 7, 1}, {5, 8, -1}});
  // Vertex -3 yields the three entries of kind 0, counting down from vertex 2 to vertex 0. The
  // last entry, of kind 2, is the open group.
  ASSERT_EQ(Kinds(split), (std::vector<DWORD>{0, 0, 0, 2}));
  EXPECT_EQ(Members(split[0]), (std::vector<Member>{{3, 2, 0}, {7, 0, 1}}));
  EXPECT_EQ(Members(split[2]), (std::vector<Member>{{3, 0, 0}, {7, 0, 1}}));
  // The vertices given as 1 and -1 both come out as 0 in the open group.
  EXPECT_EQ(Members(split[3]), (std::vector<Member>{{7, 0, 0}, {8, 0, 1}}));

  // A plain group keeps its written links as members; a group of unwritten shapes goes.
  const std::vector<Bytes> plain =
      LinkEntries({{2, 0, 1}, {2, 9, 4, false}, {2, 1, 0}, {2, 2, 2}, {3, 5, 0, false}, {-2, 6, 0}, {-2, 7, 1}});
  // Seven links leave one entry. Key 3 has no written link, and the pair under the negative key -2
  // gives nothing either, unlike the three links under key -1 in the test above.
  ASSERT_EQ(Kinds(plain), (std::vector<DWORD>{0}));
  // Record 9 drops out from the middle; the others keep their list order, and here all flags are
  // 0.
  EXPECT_EQ(Members(plain[0]), (std::vector<Member>{{0, 1, 0}, {1, 0, 0}, {2, 2, 0}}));
}

// ---- DASH, GRAD, PCKI

TEST(ResourceBlockTest, DashTableGradientsAndPackedItemsComeBack) {
  CDrawTestDocument doc;
  const Bytes dashes = BuildDashTable(doc);
  ASSERT_EQ(dashes.size(), kDashTableBytes);
  BYTE table[kDashTableBytes] = {};
  ReadDashTable(dashes.data(), kDashTableBytes, table);
  EXPECT_EQ(Bytes(table, table + kDashTableBytes), Bytes(doc.GetDashTable(), doc.GetDashTable() + kDashTableBytes));

  // Gradient 1 is changed while gradient 0 keeps its defaults, so a reader that mixed up the two
  // would fail the comparison.
  doc.SetGradientCount(2);
  doc.GetGradients()[1].m_bRadial = true;
  doc.GetGradients()[1].m_positions.Add(0.25);
  doc.GetGradients()[1].m_colors.Add(RGB(1, 2, 3));
  doc.items.emplace_back(&doc.GetPatterns()[3], false);
  doc.items.emplace_back(&doc.GetGradients()[1], false);
  doc.items.emplace_back();
  const Bytes gradients = BuildGradientTable(doc);
  const Bytes items = BuildPackedItems(doc);
  // Unlike the entries above, this data is little-endian: a count of 3, then a kind and an index
  // for each item. Kind 1 is pattern 3, kind 2 is gradient 1, and the empty item is kind 0 with
  // index -1.
  EXPECT_EQ(items, (Bytes{3, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

  CFakeRenderDocument reader;
  // Five items are there beforehand, so the count of 3 afterwards shows that reading replaces the
  // list and does not add to it.
  reader.items.resize(5);
  // The gradients are read first, so gradient 1 is in place when a packed item names it.
  ReadGradientTable(reader, gradients.data(), static_cast<DWORD>(gradients.size()));
  ReadPackedItems(reader, items.data(), static_cast<DWORD>(items.size()));
  ASSERT_EQ(reader.GetGradientCount(), 2);
  EXPECT_TRUE(reader.GetGradients()[1].IsEqual(doc.GetGradients()[1]));
  ASSERT_EQ(reader.GetPackedItemCount(), 3);
  EXPECT_EQ(reader.GetPackedItem(0)->GetIndex(&reader), 3);
  EXPECT_EQ(reader.GetPackedItem(1)->GetKind(), CPackedItem::kindGradient);
  EXPECT_EQ(reader.GetPackedItem(1)->GetIndex(&reader), 1);
  EXPECT_EQ(reader.GetPackedItem(2)->GetKind(), CPackedItem::kindEmpty);
}

TEST(ResourceBlockTest, CountsOutsideTheirLimitsAreRefused) {
  // Builds data of the given length with a little-endian count in front and zeros behind: 4097 is
  // 0x1001 and becomes 1, 16, 0, 0.
  const auto count = [](LONG n, std::size_t bytes) {
    Bytes data(bytes, 0);
    for (int i = 0; i < 4; ++i) data[static_cast<std::size_t>(i)] = static_cast<BYTE>(static_cast<DWORD>(n) >> (8 * i));
    return data;
  };
  CFakeRenderDocument doc;
  // The case of 4097 items has all its 8-byte items present, so the limit alone refuses it. The
  // one with 4 + 15 bytes is a single byte short of two items.
  struct Case {
    const char* what;
    Bytes data;
    bool gradients;
  } cases[] = {
      {"2049 gradients", count(2049, 4), true},
      {"negative gradients", count(-1, 4), true},
      {"a gradient that is not there", count(1, 4), true},
      {"4097 packed items", count(4097, 4 + 8 * 4097), false},
      {"packed items past the data", count(2, 4 + 15), false},
      {"no count", Bytes{1, 0}, false},
  };
  for (const Case& c : cases) {
    const auto read = [&] {
      if (c.gradients) ReadGradientTable(doc, c.data.data(), static_cast<DWORD>(c.data.size()));
      else ReadPackedItems(doc, c.data.data(), static_cast<DWORD>(c.data.size()));
    };
    EXPECT_EQ(FileCause(read), CFileException::invalidFile) << c.what;
  }
  BYTE table[kDashTableBytes] = {};
  // The dash table has a fixed size and no count, so one byte less is enough to refuse it.
  EXPECT_EQ(FileCause([&] { ReadDashTable(table, kDashTableBytes - 1, table); }), CFileException::invalidFile);
  // An empty table is fine.
  const Bytes full = count(0, 4);
  // A count of zero needs no more than its own four bytes, and the document ends up with no
  // gradients.
  ReadGradientTable(doc, full.data(), 4);
  EXPECT_EQ(doc.GetGradientCount(), 0);
}

}  // namespace
