// The pixel resources of the resource block: fill patterns (one-bit records and pixel
// patterns), their matching when read back, and the bitmap data blocks of bitmap shapes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "fileformats/MacDocFileConverter.h"
#include "fileformats/ResourceBlock.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SectionBitmap.h"
#include "render/DIBSection.h"
#include "support/ArchiveBytes.h"
#include "support/BigEndianBytes.h"
#include "support/ExceptionCause.h"
#include "support/FakeRenderDocument.h"
#include "support/SectionBitmaps.h"

namespace {

using Bytes = std::vector<BYTE>;

// Gives direct access to a section's pixel memory, or null when the handle is not a DIB section.
// The memory belongs to the bitmap, so the pointer must not be used after the bitmap is deleted.
BYTE* Bits(HBITMAP bitmap) {
  DIBSECTION ds;
  return GetDIBSection(bitmap, ds) ? static_cast<BYTE*>(ds.dsBm.bmBits) : nullptr;
}

// A one-bit 8 x 8 pattern whose memory rows hold the bytes seed, seed + 1, ...
HBITMAP OneBitPattern(int seed) {
  HBITMAP bitmap = MakeSection(8, 8, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}});
  // Rows are padded to 4 bytes, so the 8 pixels sit in the first byte of each. Seed 2 gives 2, 39,
  // 76 and so on; sums above 255 wrap in the cast. Seeds from 0 to 255 differ in the first row and
  // so give different patterns.
  for (int row = 0; row < 8; ++row) Bits(bitmap)[row * 4] = static_cast<BYTE>(seed + row * 37);
  return bitmap;
}

// Fills one slot and takes over the bitmap: the handle is deleted here, so callers must not use it
// again.
void SetPattern(CRenderDocument& doc, int slot, HBITMAP bitmap) {
  ASSERT_TRUE(doc.GetPatterns()[slot].CreateFromBitmap(bitmap));
  // Hashes are kept in an array beside the patterns, so a slot changed without its hash would
  // leave the two out of step.
  doc.GetPatternHashes()[slot] = HashBitmapBits(bitmap);
  ::DeleteObject(bitmap);
  // The count grows only to take in a slot past the end. Overwriting an earlier slot leaves it
  // alone.
  if (slot >= doc.GetPatternCount()) doc.SetPatternCount(slot + 1);
}

// 0x00RRGGBB of pixel (x, y) from the top of a 32-bit bottom-up section.
DWORD Pixel32(HBITMAP bitmap, int x, int y) {
  DIBSECTION ds;
  EXPECT_TRUE(GetDIBSection(bitmap, ds));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
  // The top row is last in memory: with a height of 16, y = 0 reads memory row 15 and y = 15 reads
  // row 0.
  const auto* row = static_cast<const BYTE*>(ds.dsBm.bmBits) + (ds.dsBm.bmHeight - 1 - y) * ds.dsBm.bmWidthBytes;
  return reinterpret_cast<const DWORD*>(row)[x] & 0xFFFFFF;
}

// A finished block whose headers are already in host order, as FindResourceEntry needs them.
struct WrittenBlock {
  Bytes bytes;
  DWORD Size() const { return static_cast<DWORD>(bytes.size()); }
  // A missing entry and one without data both give an empty result; Has tells them apart.
  Bytes Entry(const char (&type)[5], SHORT id) const {
    DWORD length = 0;
    const auto data = FindResourceEntry(ResourceType(type), id, bytes.data(), Size(), length);
    return data ? Bytes(data.get(), data.get() + length) : Bytes{};
  }
  bool Has(const char (&type)[5], SHORT id) const {
    DWORD length = 0;
    return FindResourceEntry(ResourceType(type), id, bytes.data(), Size(), length) != nullptr;
  }
};

// Writes the pattern entries of a document and returns them ready for lookup. The extra bitmap
// stands for a shape's own pattern: it goes into the converter's handles, is written after the
// document's patterns, and still belongs to the caller.
WrittenBlock WritePatterns(CRenderDocument& doc, MacFormat format = MacFormat::kvd, HBITMAP extra = nullptr) {
  CMacDocFileConverter converter(format, nullptr, &doc);
  if (extra) converter.m_handles.Add(extra);
  CMemFile file;
  DWORD size = 0;
  WritePatternResources(converter, file, size);
  WrittenBlock block{MemFileBytes(file)};
  EXPECT_EQ(size, block.Size());
  // Converted in place after the size check, so tests that edit headers later must use host order,
  // while entry data stays big-endian.
  SwapResourceEntryHeaders(block.bytes.data(), size);
  return block;
}

TEST(ResourcePixelsTest, OneBitPatternsAreRecordsOfTheirComplementedRows) {
  CFakeRenderDocument doc;
  for (int i = 0; i < 71; ++i) SetPattern(doc, i, OneBitPattern(i));
  const WrittenBlock block = WritePatterns(doc);
  const Bytes list = block.Entry("PATL", 128);
  // The list is 30 bytes and its count at byte 6 includes a leading record that stands for no
  // pattern: 71 patterns give 72 records.
  ASSERT_EQ(list.size(), 30u);
  EXPECT_EQ(Big16At(list, 6), 72u);
  EXPECT_EQ(Big32At(list, 26), ResourceType("PLDT"));
  const Bytes records = block.Entry("PLDT", 128);
  // 72 records of 12 bytes, each a 4-byte head followed by 8 bytes.
  ASSERT_EQ(records.size(), 864u);
  EXPECT_EQ(Bytes(records.begin(), records.begin() + 4), (Bytes{0, 1, 0xFF, 0xFF}));
  EXPECT_EQ(Big16At(records, 12 * 3), 0u);
  // Record 3 is pattern 2, because record 0 is the leading one. Its second row holds 2 + 37 = 39
  // (0x27) and is stored complemented as 0xD8.
  EXPECT_EQ(records[12 * 3 + 4 + 1], static_cast<BYTE>(~(2 + 37)));
  // One-bit patterns of 8 x 8 fit into their records, so no pixel pattern is written.
  EXPECT_FALSE(block.Has("ppat", 128));

  // Read back into a document whose patterns differ: every one is replaced, hash included.
  CFakeRenderDocument reader;
  // Seeds 100 to 170 do not overlap the written 0 to 70, so a slot left unreplaced would show up
  // in the comparison.
  for (int i = 0; i < 71; ++i) SetPattern(reader, i, OneBitPattern(100 + i));
  CMacDocFileConverter converter(MacFormat::kvd, nullptr, &reader);
  ReadPatternResources(converter, block.bytes.data(), block.Size());
  ASSERT_EQ(reader.GetPatternCount(), 71);
  for (int i : {0, 5, 70}) {
    UniqueBitmap written(doc.GetPatterns()[i].CreateDIBSection()), read(reader.GetPatterns()[i].CreateDIBSection());
    EXPECT_EQ(CompareBitmapBits(written.get(), read.get()), 0) << i;
    // The stored hash is compared with one computed from the bitmap read back, so replacing the
    // pattern alone would fail.
    EXPECT_EQ(reader.GetPatternHashes()[i], HashBitmapBits(read.get())) << i;
  }
  // The first 71 records replace patterns in place. Entries in the map come from records after
  // those, and there are none here.
  EXPECT_EQ(converter.m_patternMap.GetSize(), 0);
}

TEST(ResourcePixelsTest, TwentyFourBitPatternIsAPixelPatternAndComesBack) {
  CFakeRenderDocument doc;
  HBITMAP bitmap = MakeSection(8, 8, 24);
  // Eight pixels of three bytes make a 24-byte row, and the top row is the eighth in memory.
  BYTE* top = Bits(bitmap) + 7 * 24;  // the top row of a bottom-up section
  // Section memory is blue, green, red, so these bytes are the colour 0x112233.
  top[0] = 0x33, top[1] = 0x22, top[2] = 0x11;
  SetPattern(doc, 0, bitmap);
  const WrittenBlock block = WritePatterns(doc, MacFormat::v55);
  const Bytes records = block.Entry("PLDT", 128);
  ASSERT_EQ(records.size(), 24u);
  // A first field of 1 marks a record that refers to a pixel pattern, and the next field holds the
  // id of that entry. In a one-bit record the first field is 0.
  EXPECT_EQ(Big16At(records, 12), 1u);
  EXPECT_EQ(Big16At(records, 14), 128u);
  const Bytes ppat = block.Entry("ppat", 128);
  // 78 bytes of headers, eight 24-byte rows, and 16 bytes of colour table even though direct
  // pixels need none.
  ASSERT_EQ(ppat.size(), 78u + 8 * 24 + 16);
  // The high bit of the row bytes marks a pixel map in the QuickDraw format; the low bits hold the
  // real row length.
  EXPECT_EQ(Big16At(ppat, 32), 0x8000u + 24);
  EXPECT_EQ(Big16At(ppat, 40), 8u);  // width
  // 16 is the QuickDraw pixel type for direct colour. The fields after it describe 24-bit pixels
  // of three components with 8 bits each.
  EXPECT_EQ(Big16At(ppat, 58), 16u);
  EXPECT_EQ(Big16At(ppat, 60), 24u);
  EXPECT_EQ(Big16At(ppat, 62), 3u);
  EXPECT_EQ(Big16At(ppat, 64), 8u);
  // The colour table follows the pixels directly, at 78 + 192 = 270.
  EXPECT_EQ(Big32At(ppat, 70), 78u + 8 * 24);
  // The top row comes first and the components are in red, green, blue order, both the reverse of
  // section memory.
  EXPECT_EQ(Bytes(ppat.begin() + 78, ppat.begin() + 81), (Bytes{0x11, 0x22, 0x33}));

  CFakeRenderDocument reader;
  CMacDocFileConverter converter(MacFormat::v55, nullptr, &reader);
  ReadPatternResources(converter, block.bytes.data(), block.Size());
  ASSERT_EQ(reader.GetPatternCount(), 1);
  UniqueBitmap read(reader.GetPatterns()[0].CreateDIBSection());
  EXPECT_EQ(Pixel32(read.get(), 0, 0), 0x112233u);
  EXPECT_EQ(Pixel32(read.get(), 1, 0), 0u);
}

TEST(ResourcePixelsTest, OtherPatternsAndTheShapesOwnOnesArePixelPatterns) {
  // A one-bit pattern larger than 8 x 8 and an indexed one of the document, then a shape's own
  // 32-bit pattern bitmap.
  CFakeRenderDocument doc;
  // One bit deep, but 16 x 16 does not fit the 8 row bytes of a record, so it has to become a
  // pixel pattern.
  HBITMAP large = MakeSection(16, 16, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}});
  Bits(large)[15 * 4] = 0x80;  // top left white
  SetPattern(doc, 0, large);
  HBITMAP indexed = MakeSection(4, 4, 8, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0x33, 0x22, 0x11, 0}});
  // Rows of a 4-pixel, 8-bit section take 4 bytes, so this is the last pixel of memory row 3.
  // Index 2 is the colour 0x112233.
  Bits(indexed)[3 * 4 + 3] = 2;  // top right
  SetPattern(doc, 1, indexed);
  UniqueBitmap own(MakeSection(2, 2, 32));
  // Two pixels per row put index 2 at the start of the second memory row, which is the top one.
  reinterpret_cast<DWORD*>(Bits(own.get()))[2] = 0x00445566;  // top left

  const WrittenBlock block = WritePatterns(doc, MacFormat::v55, own.get());
  const Bytes records = block.Entry("PLDT", 128);
  ASSERT_EQ(records.size(), 48u);
  // The three patterns follow the leading record and get ids 128, 129 and 130, with the shape's
  // own bitmap last.
  for (unsigned i = 1; i <= 3; ++i) {
    EXPECT_EQ(Big16At(records, 12 * i), 1u) << i;
    EXPECT_EQ(Big16At(records, 12 * i + 2), 127u + i) << i;
  }
  const Bytes table = block.Entry("ppat", 129);
  // 78 bytes of headers, 16 one-byte pixels, an 8-byte colour table header and three 8-byte
  // entries.
  ASSERT_EQ(table.size(), 78u + 16 + 8 + 3 * 8);
  // The table stores its number of entries less one, at byte 6 of its header.
  EXPECT_EQ(Big16At(table, 78 + 16 + 6), 2u);                            // three colours
  // Entry 2 starts at 78 + 16 + 8 + 2 * 8 = 118. Each 8-bit component is repeated in both bytes of
  // its 16-bit value, so 0x11 becomes 0x1111.
  EXPECT_EQ(Bytes(table.begin() + 118, table.begin() + 126),              // entry 2
            (Bytes{0, 2, 0x11, 0x11, 0x22, 0x22, 0x33, 0x33}));

  CFakeRenderDocument reader;
  CMacDocFileConverter converter(MacFormat::v55, nullptr, &reader);
  ReadPatternResources(converter, block.bytes.data(), block.Size());
  ASSERT_EQ(reader.GetPatternCount(), 3);
  UniqueBitmap first(reader.GetPatterns()[0].CreateDIBSection()), second(reader.GetPatterns()[1].CreateDIBSection()),
      third(reader.GetPatterns()[2].CreateDIBSection());
  // The two-colour palette comes back too: the set bit reads as white and its neighbours as black.
  EXPECT_EQ(Pixel32(first.get(), 0, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel32(first.get(), 1, 0), 0u);
  EXPECT_EQ(Pixel32(first.get(), 0, 15), 0u);
  EXPECT_EQ(Pixel32(second.get(), 3, 0), 0x112233u);
  EXPECT_EQ(Pixel32(third.get(), 0, 0), 0x445566u);
}

TEST(ResourcePixelsTest, PixelPatternsDecodeIndexedAndDirectPixels) {
  // A hand-built 4-bit indexed pattern of 2 x 1: indexes 1 and 0; the colours are the low
  // bytes of the table's components.
  Bytes ppat(78, 0);
  // Multi-byte fields of the entry are big-endian, so the test writes them through these helpers
  // whatever the byte order of the host.
  const auto put16 = [&](std::size_t at, unsigned v) { ppat[at] = BYTE(v >> 8), ppat[at + 1] = BYTE(v); };
  const auto put32 = [&](std::size_t at, DWORD v) { put16(at, v >> 16), put16(at + 2, v & 0xFFFF); };
  put16(0, 1);
  // The two offsets in the head: the pixel map at 28 and the pixel data at 78.
  put32(2, 28);
  put32(6, 78);
  // Row bytes of 1 with the pixel map bit set: two 4-bit pixels fill one byte.
  put16(32, 0x8001);
  put16(38, 1);  // bottom
  put16(40, 2);  // right
  put16(60, 4);
  // The single pixel byte is at 78, so the colour table starts at 79.
  put32(70, 79);
  // The high half of the byte is the left pixel, which gives index 1 first and index 0 second.
  ppat.push_back(0x10);
  // The header ends in 1, meaning two entries. High and low bytes differ on purpose: entry 1 would
  // read as 0x0A0B0C from the high bytes and reads as 0x112233 from the low ones.
  const Bytes table = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0xFF, 1, 0xFF, 2, 0xFF, 3, 0, 1, 0x0A, 0x11, 0x0B, 0x22, 0x0C, 0x33};
  ppat.insert(ppat.end(), table.begin(), table.end());
  UniqueBitmap indexed(ReadPixelPattern(ppat.data(), static_cast<DWORD>(ppat.size())));
  ASSERT_TRUE(indexed);
  EXPECT_EQ(Pixel32(indexed.get(), 0, 0), 0x112233u);
  EXPECT_EQ(Pixel32(indexed.get(), 1, 0), 0x010203u);
  // Rows that run past the entry, or a map past it: nothing.
  EXPECT_EQ(ReadPixelPattern(ppat.data(), 78), nullptr);
  // The entry is 103 bytes long. A 50-byte pixel map moved to 60 would end at 110, so nothing may
  // be read from it.
  put32(2, 60);
  EXPECT_EQ(ReadPixelPattern(ppat.data(), static_cast<DWORD>(ppat.size())), nullptr);

  // 32-bit and 16-bit patterns of the writer come back with their pixels.
  for (int bpp : {16, 32}) {
    UniqueBitmap source(MakeSection(2, 2, bpp));
    BYTE* bits = Bits(source.get());
    // Both depths hold two pixels per unpadded row, so index 3 is the top right pixel in either
    // case.
    if (bpp == 32) reinterpret_cast<DWORD*>(bits)[3] = 0x00ABCDEF;  // top right
    else reinterpret_cast<WORD*>(bits)[3] = (31 << 10) | (1 << 5) | 16;
    const Bytes data = BuildPixelPattern(source.get());
    UniqueBitmap back(ReadPixelPattern(data.data(), static_cast<DWORD>(data.size())));
    ASSERT_TRUE(back) << bpp;
    // 16-bit pixels are 5-5-5 and widen by repeating their top bits: 31 becomes 0xFF, 1 becomes 8
    // and 16 becomes 132 (0x84). Both depths come back as 32-bit sections.
    EXPECT_EQ(Pixel32(back.get(), 1, 0), bpp == 32 ? 0xABCDEFu : 0xFF0884u) << bpp;
    EXPECT_EQ(Pixel32(back.get(), 0, 1), 0u) << bpp;
  }
}

// The pattern entries of a document of one-bit patterns, by seed.
WrittenBlock PatternBlock(const std::vector<int>& seeds) {
  // The document lives only for this call; the returned block holds its own copy of the bytes.
  CFakeRenderDocument doc;
  for (std::size_t i = 0; i < seeds.size(); ++i) SetPattern(doc, static_cast<int>(i), OneBitPattern(seeds[i]));
  return WritePatterns(doc);
}

// ".kvd" maps an extra record to an equal pattern through its pattern map; ".v55" has no map
// (its packed items name patterns by position), so every record keeps its own place.
TEST(ResourcePixelsTest, ExtraPatternsMapToEqualOnesOrAreAppended) {
  // 71 seeds fill the records that replace patterns in place, so the two added after them are the
  // extra records under test.
  std::vector<int> seeds;
  for (int i = 0; i < 71; ++i) seeds.push_back(i);
  seeds.push_back(5);    // record 72: pattern 5 again
  seeds.push_back(200);  // record 73: new
  const WrittenBlock block = PatternBlock(seeds);
  for (MacFormat format : {MacFormat::kvd, MacFormat::v55}) {
    CFakeRenderDocument reader;
    CMacDocFileConverter converter(format, nullptr, &reader);
    ReadPatternResources(converter, block.bytes.data(), block.Size());
    const bool kvd = format == MacFormat::kvd;
    // With a map, seed 5 is found again and seed 200 alone is appended, giving 72. Without one
    // both are appended, giving 73.
    ASSERT_EQ(reader.GetPatternCount(), kvd ? 72 : 73);
    UniqueBitmap expected(OneBitPattern(200)), appended(reader.GetPatterns()[kvd ? 71 : 72].CreateDIBSection());
    EXPECT_EQ(CompareBitmapBits(expected.get(), appended.get()), 0);
    if (kvd) {
      // The map has one entry per extra record. The repeated pattern maps to its number, 5.
      ASSERT_EQ(converter.m_patternMap.GetSize(), 2);
      EXPECT_EQ(converter.m_patternMap[0], 5);
      ASSERT_EQ(reader.GetPackedItemCount(), 1);
      // The new pattern was appended as number 71 and is reached through packed item 0; its map
      // entry below is 0.
      EXPECT_EQ(reader.GetPackedItem(0)->GetIndex(&reader), 71);
      EXPECT_EQ(converter.m_patternMap[1], 0);
    } else {
      // The repeated pattern keeps its place as a second copy at 71, so positions used by packed
      // items still agree.
      UniqueBitmap again(OneBitPattern(5)), kept(reader.GetPatterns()[71].CreateDIBSection());
      EXPECT_EQ(CompareBitmapBits(again.get(), kept.get()), 0);
      EXPECT_EQ(reader.GetPackedItemCount(), 0);
      EXPECT_EQ(converter.m_patternMap.GetSize(), 0);
    }
  }
}

// Extra records may name one pixel pattern many times, or one the block lacks: each such
// record maps as the first one that named it did.
TEST(ResourcePixelsTest, ExtraRecordsNamingOnePixelPatternMapAlike) {
  // The document fills the first 71 pattern records, so the 24-bit bitmap becomes the first extra
  // record.
  CFakeRenderDocument doc;
  for (int i = 0; i < 71; ++i) SetPattern(doc, i, OneBitPattern(i));
  HBITMAP extra = MakeSection(8, 8, 24);
  Bits(extra)[0] = 0x44;
  WrittenBlock block = WritePatterns(doc, MacFormat::kvd, extra);
  ::DeleteObject(extra);
  // PLDT is the last entry: records 73 and 75 name its pixel pattern again, 74 and 76 a
  // missing one.
  DWORD entrySize = 0;
  std::size_t at = 0;
  for (;; at += entrySize) {
    // Stops the walk if no PLDT entry is found, before it can read past the block.
    ASSERT_LT(at, block.bytes.size());
    std::memcpy(&entrySize, block.bytes.data() + at, 4);
    DWORD type;
    std::memcpy(&type, block.bytes.data() + at + 8, 4);
    if (type == ResourceType("PLDT")) break;
  }
  // Appending at the end of the block is valid only if PLDT is last and has no padding after its
  // data.
  ASSERT_EQ(at + entrySize, block.bytes.size());
  // The last 12 bytes are the record of the extra bitmap, naming pixel pattern 128.
  const Bytes first(block.bytes.end() - 12, block.bytes.end());
  ASSERT_EQ(Big16At(first, 2), 128u);
  Bytes missing = first;
  // 0x03E7 is 999, an id that no entry in the block has.
  missing[2] = 0x03, missing[3] = 0xE7;
  for (int k = 0; k < 4; ++k) {
    const Bytes& record = k % 2 ? missing : first;
    block.bytes.insert(block.bytes.end(), record.begin(), record.end());
  }
  // Field 0 is the entry size and field 4 the data length. Both must grow by 48 bytes, or the new
  // records would lie outside the entry. The headers are in host order here, so plain additions
  // work.
  for (int field : {0, 4}) {
    DWORD value;
    std::memcpy(&value, block.bytes.data() + at + field, 4);
    value += 4 * 12;
    std::memcpy(block.bytes.data() + at + field, &value, 4);
  }
  Bytes list = block.Entry("PATL", 128);
  // 71 patterns, the leading record and the extra one make 73; with the four added records the
  // count becomes 77.
  ASSERT_EQ(Big16At(list, 6), 73u);
  // Entry returns a copy, so the list is searched for in the block to change the real bytes.
  const auto patl = std::search(block.bytes.begin(), block.bytes.end(), list.begin(), list.end());
  patl[7] = 77;

  CFakeRenderDocument reader;
  CMacDocFileConverter converter(MacFormat::kvd, nullptr, &reader);
  ReadPatternResources(converter, block.bytes.data(), block.Size());
  // The pixel pattern is named three times but appended once: 71 + 1.
  EXPECT_EQ(reader.GetPatternCount(), 72);
  ASSERT_EQ(reader.GetPackedItemCount(), 1);
  // Indexes 0, 1 and 3 are the records naming the existing pattern. Of the five extra records the
  // last names the missing one and adds no entry, so the size is 4 and not 5.
  ASSERT_EQ(converter.m_patternMap.GetSize(), 4);
  EXPECT_EQ(converter.m_patternMap[0], 0);
  EXPECT_EQ(converter.m_patternMap[1], 0);
  EXPECT_EQ(converter.m_patternMap[3], 0);
}

TEST(ResourcePixelsTest, PatternListsTheBlockDoesNotHoldAreRefused) {
  const WrittenBlock block = PatternBlock({1, 2});
  // PATL counting more records than PLDT holds.
  WrittenBlock broken = block;
  const Bytes list = block.Entry("PATL", 128);
  const auto at = std::search(broken.bytes.begin(), broken.bytes.end(), list.begin(), list.end());
  ASSERT_NE(at, broken.bytes.end());
  // Two patterns and the leading record make 3 records; a count of 4 asks for 12 bytes more than
  // PLDT has.
  at[7] = 4;
  CFakeRenderDocument reader;
  CMacDocFileConverter converter(MacFormat::kvd, nullptr, &reader);
  EXPECT_EQ(FileCause([&] { ReadPatternResources(converter, broken.bytes.data(), broken.Size()); }),
            CFileException::invalidFile);
  // No PATL: the document keeps its patterns.
  ReadPatternResources(converter, block.bytes.data(), 0);
  // Neither the refused list nor the empty block has added a pattern to the document.
  EXPECT_EQ(reader.GetPatternCount(), 0);
  // Extra patterns past the document's table.
  for (int i = 0; i < CRenderDocument::kMaxPatterns; ++i) reader.GetPatternHashes()[i] = 1;
  reader.SetPatternCount(CRenderDocument::kMaxPatterns);
  // The first 71 records replace slots in place and the next one equals them, so it needs no slot.
  // The last, with seed 10, is new and finds the table full.
  std::vector<int> seeds(73, 9);
  seeds[72] = 10;
  const WrittenBlock many = PatternBlock(seeds);
  EXPECT_EQ(FileCause([&] { ReadPatternResources(converter, many.bytes.data(), many.Size()); }),
            CFileException::invalidFile);
}

TEST(ResourcePixelsTest, BitmapBlocksKeepTheirPixelsAndStore24BitsAs32) {
  // Ten one-bit pixels are padded to a 4-byte row, so the third memory row, the top one, starts at
  // 8.
  UniqueBitmap one(MakeSection(10, 3, 1, {{0, 0, 0, 0}, {0x30, 0x20, 0x10, 0}}));
  Bits(one.get())[2 * 4] = 0x80;  // top left
  UniqueBitmap eight(MakeSection(3, 2, 8, {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}}));
  Bits(eight.get())[4 + 2] = 2;  // top right
  // Three 24-bit pixels take 9 bytes, padded to 12, which puts the top row at 12.
  UniqueBitmap wide(MakeSection(3, 2, 24));
  BYTE* top = Bits(wide.get()) + 12;
  top[0] = 0x33, top[1] = 0x22, top[2] = 0x11;
  UniqueBitmap sixteen(MakeSection(2, 1, 16));

  CMacDocFileConverter writer(MacFormat::kvd, nullptr, nullptr);
  writer.m_images = {one.get(), eight.get(), wide.get(), sixteen.get()};
  CMemFile file;
  // Four bytes in front of the blocks show that the offsets in the list are file positions: the
  // first record below holds 4, not 0.
  file.Write("head", 4);
  const Bytes list = WriteBitmapBlocks(writer, file);
  // A 30-byte header with the count at 6, then 12 bytes per image beginning with its offset and
  // length.
  ASSERT_EQ(list.size(), 30u + 4 * 12);
  EXPECT_EQ(Big16At(list, 6), 4u);
  EXPECT_EQ(Big32At(list, 30), 4u);
  const Bytes bytes = MemFileBytes(file);
  // The third record starts at 30 + 2 * 12 and describes the 24-bit image.
  const std::size_t third = Big32At(list, 30 + 24);
  EXPECT_EQ(Big16At(bytes, third + 4 + 32), 32u);           // pixel size
  // Stored as 32 bits, three pixels take 12 bytes per row, and two rows give the image size of 24.
  EXPECT_EQ(Big16At(bytes, third + 4 + 4), 0x8000u + 12);   // row bytes
  EXPECT_EQ(Big32At(bytes, third + 4), 24u);                // image size
  EXPECT_EQ(Big32At(bytes, third + 4 + 42), 16u);           // colour table size
  // The block begins with its own length without those 4 bytes, while the length in the list
  // includes them.
  EXPECT_EQ(Big32At(bytes, third), Big32At(list, 30 + 28) - 4);
  // Pixels follow the 50-byte header, top row first, with a zero byte before red, green and blue.
  EXPECT_EQ(Bytes(bytes.begin() + third + 4 + 50, bytes.begin() + third + 4 + 54), (Bytes{0, 0x11, 0x22, 0x33}));

  CMacDocFileConverter reader(MacFormat::kvd, &file, nullptr);
  ReadBitmapList(reader, list.data(), static_cast<DWORD>(list.size()));
  ASSERT_EQ(reader.m_images.size(), 4u);
  for (HBITMAP image : reader.m_images) ASSERT_NE(image, nullptr);
  // This compares pixel bits; the palette of the indexed image is checked separately below.
  EXPECT_EQ(CompareBitmapBits(reader.m_images[0], one.get()), 0);
  EXPECT_EQ(CompareBitmapBits(reader.m_images[1], eight.get()), 0);
  RGBQUAD colors[3] = {};
  EXPECT_EQ(GetDIBSectionColors(reader.m_images[1], 3, colors), 3u);
  // The colour was given as blue 7, green 8, red 9, so swapped components would show here.
  EXPECT_EQ(colors[2].rgbRed, 9);
  EXPECT_EQ(colors[2].rgbBlue, 7);
  EXPECT_EQ(Pixel32(reader.m_images[2], 0, 0), 0x112233u);
  EXPECT_EQ(CompareBitmapBits(reader.m_images[3], sixteen.get()), 0);
}

TEST(ResourcePixelsTest, BitmapListsOfBadBlocks) {
  CMacDocFileConverter none(MacFormat::v55, nullptr, nullptr);
  CMemFile empty;
  // Without images there is no list, not even its 30-byte header.
  EXPECT_TRUE(WriteBitmapBlocks(none, empty).empty());

  // A block of 2 bits per pixel, one past the file and a list the entry does not hold.
  UniqueBitmap four(MakeSection(4, 1, 4, {{0, 0, 0, 0}, {1, 1, 1, 0}}));
  Bytes block = BuildBitmapBlock(four.get());
  ASSERT_FALSE(block.empty());
  // This is the low byte of the pixel size, 32 bytes into the header that follows the 4-byte
  // length. Two bits per pixel is a depth the reader does not take.
  block[4 + 33] = 2;
  // ReadBitmapBlock expects the data after the length prefix, hence the step of 4.
  EXPECT_EQ(ReadBitmapBlock(block.data() + 4, static_cast<DWORD>(block.size() - 4)), nullptr);
  CMemFile file;
  file.Write(block.data(), static_cast<UINT>(block.size()));
  Bytes list(30, 0);
  list[7] = 2;
  // Offset 0 leads to the block with the bad depth, offset 1000 to a place beyond the end of the
  // file.
  for (DWORD offset : {0u, 1000u}) {
    const BYTE record[12] = {BYTE(offset >> 24), BYTE(offset >> 16), BYTE(offset >> 8), BYTE(offset), 0, 0, 0,
                             BYTE(block.size()), 0, 1, 1, 0};
    list.insert(list.end(), record, record + 12);
  }
  CMacDocFileConverter reader(MacFormat::v55, &file, nullptr);
  ReadBitmapList(reader, list.data(), static_cast<DWORD>(list.size()));
  // A block that cannot be read leaves a null in its place, so the images after it keep their
  // numbers. A list cut short is refused as a whole instead.
  EXPECT_EQ(reader.m_images, (std::vector<HBITMAP>{nullptr, nullptr}));
  EXPECT_EQ(FileCause([&] { ReadBitmapList(reader, list.data(), static_cast<DWORD>(list.size() - 1)); }),
            CFileException::invalidFile);
}

// Records of one block share its image; blocks that overlap, and so together need more than the
// file holds, are refused: a small file cannot stand for thousands of images.
TEST(ResourcePixelsTest, ASharedBitmapBlockIsReadOnceAndOverlappingBlocksAreRefused) {
  UniqueBitmap four(MakeSection(4, 1, 4, {{0, 0, 0, 0}, {1, 1, 1, 0}}));
  const Bytes block = BuildBitmapBlock(four.get());
  ASSERT_FALSE(block.empty());
  CMemFile file;
  file.Write(block.data(), static_cast<UINT>(block.size()));
  // Builds a list from offset and length pairs, both big-endian. The count is put in a single
  // byte, enough for the few records used here.
  const auto list = [&](std::initializer_list<std::pair<DWORD, DWORD>> records) {
    Bytes l(30, 0);
    l[7] = static_cast<BYTE>(records.size());
    for (const auto& [offset, length] : records) {
      const BYTE record[12] = {BYTE(offset >> 24), BYTE(offset >> 16), BYTE(offset >> 8), BYTE(offset),
                               BYTE(length >> 24), BYTE(length >> 16), BYTE(length >> 8), BYTE(length),
                               0, 1, 1, 0};
      l.insert(l.end(), record, record + 12);
    }
    return l;
  };
  const DWORD size = static_cast<DWORD>(block.size());
  CMacDocFileConverter reader(MacFormat::v55, &file, nullptr);
  const Bytes shared = list({{0, size}, {0, size}, {0, size}});
  ReadBitmapList(reader, shared.data(), static_cast<DWORD>(shared.size()));
  ASSERT_EQ(reader.m_images.size(), 3u);
  ASSERT_NE(reader.m_images[0], nullptr);
  // Records with the same offset and length get the very same handle, not a copy, so the image
  // must be deleted once and not once per record.
  EXPECT_EQ(reader.m_images[1], reader.m_images[0]);
  EXPECT_EQ(reader.m_images[2], reader.m_images[0]);
  EXPECT_EQ(CompareBitmapBits(reader.m_images[0], four.get()), 0);

  // The second block starts one byte into the first. Together they claim 2 * size - 1 bytes of a
  // file that has size bytes, although each would fit on its own.
  const Bytes overlapping = list({{0, size}, {1, size - 1}});
  EXPECT_EQ(FileCause([&] { ReadBitmapList(reader, overlapping.data(), static_cast<DWORD>(overlapping.size())); }),
            CFileException::invalidFile);
  reader.DeleteTemporaryBitmaps();
}

}  // namespace
