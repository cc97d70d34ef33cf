// The resource block: entries written, converted and found again, and the resource types of
// layers, fonts, palette and saved views.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/SavedView.h"
#include "fileformats/MacDocFileConverter.h"
#include "fileformats/ResourceBlock.h"
#include "platform/files/Collections.h"
#include "platform/files/MemFile.h"
#include "support/BigEndianBytes.h"
#include "support/ExceptionCause.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Contents(CMemFile& file) {
  Bytes bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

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
  Bytes block = Contents(file);
  ASSERT_EQ(size, block.size());
  EXPECT_EQ(Big32At(block, 0), 20u);
  EXPECT_EQ(Big32At(block, 4), 4u);
  EXPECT_EQ(Big32At(block, 8), ResourceType("DASH"));
  EXPECT_EQ(Big16At(block, 12), 128u);

  SwapResourceEntryHeaders(block.data(), size);
  DWORD length = 0;
  const auto found = FindResourceEntry(ResourceType("Link"), -2, block.data(), size, length);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(found.get()), length), "abc");
  EXPECT_EQ(FindResourceEntry(ResourceType("Link"), 254, block.data(), size, length), nullptr);
  EXPECT_EQ(FindResourceEntry(ResourceType("VIEW"), 1, block.data(), size, length), nullptr);
  CMemFile loaded;
  ASSERT_TRUE(LoadResourceEntry(loaded, ResourceType("DASH"), 128, block.data(), size));
  EXPECT_EQ(loaded.GetPosition(), 0u);
  EXPECT_EQ(Contents(loaded), Bytes(dash, dash + 4));
}

TEST(ResourceBlockTest, BrokenEntriesEndTheScan) {
  // An entry of size 0, one under 16 bytes and one past the block: no match, no endless walk.
  for (DWORD entrySize : {0u, 15u, 100u}) {
    Bytes block(48, 0);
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
  SwapResourceEntryHeaders(block.data(), 16);
  DWORD length = 0;
  EXPECT_EQ(FindResourceEntry(ResourceType("DASH"), 128, block.data(), 16, length), nullptr);
}

TEST(ResourceBlockTest, LayerListFlagsNamesAndCounts) {
  EXPECT_EQ(LayerRecord::Flags(true, true, false), 0x003F);
  EXPECT_EQ(LayerRecord::Flags(false, false, true), 0x002C);
  LayerRecord plain, long_;
  plain.name = "Walls";
  plain.records = 7;
  plain.offset = 1234;
  plain.length = 99;
  long_.name = "ABCDEFGHIJKLMNOPQRST";
  const Bytes data = BuildLayerList({plain, long_});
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
  EXPECT_STREQ(back[1].name.GetString(), "ABCDEFGHIJKLMNO");
  // A count the data does not hold.
  EXPECT_EQ(FileCause([&] { ReadLayerList(data.data(), static_cast<DWORD>(data.size() - 1)); }),
            CFileException::invalidFile);
}

TEST(ResourceBlockTest, PaletteEntriesCarryComponentsInTheHighBytes) {
  const Bytes data = BuildPalette({RGB(0x12, 0x34, 0x56)});
  ASSERT_EQ(data.size(), 32u);
  EXPECT_EQ(Big16At(data, 0), 1u);
  const Bytes entry(data.begin() + 16, data.end());
  EXPECT_EQ(entry, (Bytes{0x12, 0, 0x34, 0, 0x56, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
  const std::vector<COLORREF> back = ReadPalette(data.data(), static_cast<DWORD>(data.size()));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(FileCause([&] { ReadPalette(data.data(), 31); }), CFileException::invalidFile);
}

TEST(ResourceBlockTest, FontTableNumbersFromOne) {
  CMacDocFileConverter writer(MacFormat::kvd, nullptr, nullptr);
  writer.FindOrAddFont("MS PGothic", 0);
  writer.FindOrAddFont("Arial", 128);
  const Bytes data = BuildFontTable(writer);
  ASSERT_GE(data.size(), 3u + 12);
  EXPECT_EQ(Big16At(data, 0), 1u);
  EXPECT_EQ(std::string(data.begin() + 3, data.begin() + 3 + data[2]), "MS PGothic|0");
  CMacDocFileConverter reader(MacFormat::kvd, nullptr, nullptr);
  ReadFontTable(reader, data.data(), static_cast<DWORD>(data.size()));
  CString face;
  int charset = -1;
  ASSERT_TRUE(reader.m_fontNames.Lookup(2, face));
  EXPECT_STREQ(face.GetString(), "Arial");
  ASSERT_TRUE(reader.m_fontCharsets.Lookup(2, charset));
  EXPECT_EQ(charset, 128);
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
  ASSERT_EQ(data.size(), 30u + 38);
  EXPECT_EQ(data[30 + 30], 55);
  EXPECT_EQ(Big16At(data, 30 + 34), 120u);
  CObArray back;
  ReadViewList(converter, data.data(), static_cast<DWORD>(data.size()), back);
  ASSERT_EQ(back.GetSize(), 1);
  const auto* read = static_cast<CSavedView*>(back[0]);
  EXPECT_STREQ(read->m_strName.GetString(), "Detail");
  EXPECT_EQ(read->m_nShortcutSlot, 3);
  EXPECT_EQ(read->m_nOriginX, 120);
  EXPECT_EQ(read->m_nOriginY, -40);
  EXPECT_EQ(read->m_nZoomCode, 2);
  delete view;
  delete back[0];
}

}  // namespace
