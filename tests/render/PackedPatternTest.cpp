#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/GlobalMemory.h"
#include "platform/base/Resource.h"
#include "platform/gdi/GdiObject.h"
#include "render/DIBSection.h"
#include "support/ExceptionCause.h"
#include "support/FakeRenderDocument.h"
#include "support/GdiTestSupport.h"

namespace {

// A section of any depth; colour tables of `colors` entries, bit fields for 16 bits.
HBITMAP MakeSection(int width, int height, WORD bitCount, DWORD colors = 0, bool bitFields = false) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD table[256];
  } info{};
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, bitCount,
                                 bitFields ? BI_BITFIELDS : BI_RGB, 0, 0, 0, colors, 0};
  if (bitFields) {
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info.table, masks, sizeof(masks));
  } else {
    for (int i = 0; i < 256; ++i) info.table[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 3), 0};
  }
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  DIBSECTION ds{};
  if (bitmap && ::GetObject(bitmap, sizeof(ds), &ds) == static_cast<int>(sizeof(ds)))
    for (LONG i = 0; i < ds.dsBm.bmWidthBytes * height; ++i) static_cast<BYTE*>(bits)[i] = static_cast<BYTE>(i * 7 + 1);
  return bitmap;
}

std::vector<RGBQUAD> ColorTable(HBITMAP bitmap, UINT count) {
  std::vector<RGBQUAD> colors(count);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ previous = ::SelectObject(dc, bitmap);
  colors.resize(::GetDIBColorTable(dc, 0, count, colors.data()));
  ::SelectObject(dc, previous);
  ::DeleteDC(dc);
  return colors;
}

bool SameTable(const std::vector<RGBQUAD>& a, const std::vector<RGBQUAD>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(RGBQUAD)) == 0;
}

TEST(PackedPatternTest, HashIsTheExclusiveOrOfOpaquePixels) {
  BitmapOwner one(MakeSection32(1, 1, 0x00FFFFFF));
  BitmapOwner two(MakeSection32(2, 1, 0x00FFFFFF));
  BitmapOwner three(MakeSection32(3, 1, 0x00123456));
  EXPECT_EQ(HashBitmapBits(one.bitmap), 0xFFFFFFFFu);
  EXPECT_EQ(HashBitmapBits(two.bitmap), 0u);
  EXPECT_EQ(HashBitmapBits(three.bitmap), 0xFF123456u);
  EXPECT_EQ(HashBitmapBits(nullptr), 0u);
}

TEST(PackedPatternTest, CompareBitmapBits) {
  BitmapOwner wide(MakeSection32(4, 2));
  BitmapOwner tall(MakeSection32(2, 4));
  BitmapOwner same(MakeSection32(4, 2));
  BitmapOwner darker(MakeSection32(4, 2, 0x00FFFFFE));
  EXPECT_EQ(CompareBitmapBits(wide.bitmap, tall.bitmap), 1);
  EXPECT_EQ(CompareBitmapBits(wide.bitmap, same.bitmap), 0);
  EXPECT_EQ(CompareBitmapBits(nullptr, same.bitmap), 1);
  EXPECT_EQ(CompareBitmapBits(same.bitmap, nullptr), 2);
  EXPECT_EQ(CompareBitmapBits(darker.bitmap, same.bitmap), -1);
  EXPECT_EQ(CompareBitmapBits(same.bitmap, darker.bitmap), 1);
  // Pixels, not storage, are compared: an 8-bit picture equals its 32-bit twin.
  BitmapOwner indexed(MakeSection(2, 2, 8, 2));
  BitmapOwner copy(DuplicateDIBSection(indexed.bitmap));
  EXPECT_EQ(CompareBitmapBits(indexed.bitmap, copy.bitmap), 0);
}

TEST(PackedPatternTest, SectionArchiveForms) {
  struct Case {
    WORD bitCount;
    DWORD colors;
    bool bitFields;
    std::size_t headerBytes;
    std::size_t tableBytes;
  } cases[] = {
      {24, 0, false, 40, 0}, {8, 16, false, 40, 64}, {16, 0, true, 52, 0}, {1, 2, false, 40, 8}, {32, 0, false, 40, 0},
      {4, 0, false, 40, 64},  // no count: the whole table is kept
  };
  for (const Case& c : cases) {
    BitmapOwner source(MakeSection(5, 3, c.bitCount, c.colors, c.bitFields));
    ASSERT_NE(source.bitmap, nullptr) << c.bitCount;
    DIBSECTION ds{};
    ::GetObject(source.bitmap, sizeof(ds), &ds);
    const std::size_t pixelBytes = static_cast<std::size_t>(ds.dsBm.bmWidthBytes) * 3;
    const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { WriteDIBSection(ar, source.bitmap); });
    EXPECT_EQ(bytes.size(), c.headerBytes + pixelBytes + c.tableBytes) << c.bitCount;
    DWORD storedHeaderSize;
    std::memcpy(&storedHeaderSize, bytes.data(), 4);
    EXPECT_EQ(storedHeaderSize, c.headerBytes) << c.bitCount;

    HBITMAP read = nullptr;
    EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read = ReadDIBSection(ar); }));
    BitmapOwner back(read);
    ASSERT_NE(back.bitmap, nullptr) << c.bitCount;
    DIBSECTION dsBack{};
    ::GetObject(back.bitmap, sizeof(dsBack), &dsBack);
    EXPECT_EQ(dsBack.dsBmih.biBitCount, c.bitCount);
    EXPECT_EQ(dsBack.dsBmih.biCompression, c.bitFields ? BI_BITFIELDS : BI_RGB);
    EXPECT_EQ(std::memcmp(dsBack.dsBm.bmBits, ds.dsBm.bmBits, pixelBytes), 0) << c.bitCount;
    if (c.bitFields) {
      EXPECT_EQ(std::memcmp(dsBack.dsBitfields, ds.dsBitfields, 12), 0);
    }
    if (c.tableBytes) {
      EXPECT_TRUE(SameTable(ColorTable(back.bitmap, 256), ColorTable(source.bitmap, 256))) << c.bitCount;
    }
    EXPECT_EQ(CompareBitmapBits(back.bitmap, source.bitmap), 0) << c.bitCount;
  }
}

TEST(PackedPatternTest, DuplicateKeepsHeaderPixelsAndColours) {
  BitmapOwner source(MakeSection(3, -2, 8, 16));
  BitmapOwner copy(DuplicateDIBSection(source.bitmap));
  ASSERT_NE(copy.bitmap, nullptr);
  DIBSECTION a{};
  DIBSECTION b{};
  ::GetObject(source.bitmap, sizeof(a), &a);
  ::GetObject(copy.bitmap, sizeof(b), &b);
  EXPECT_EQ(b.dsBmih.biHeight, -2);  // still top-down
  EXPECT_EQ(std::memcmp(a.dsBm.bmBits, b.dsBm.bmBits, static_cast<std::size_t>(a.dsBm.bmWidthBytes) * 2), 0);
  EXPECT_TRUE(SameTable(ColorTable(copy.bitmap, 16), ColorTable(source.bitmap, 16)));
  EXPECT_EQ(DuplicateDIBSection(nullptr), nullptr);
}

TEST(PackedPatternTest, HostileSectionRecordsAreConsumedOrRefused) {
  // An empty header, as written for a missing bitmap, reads back as no bitmap.
  const std::vector<BYTE> empty = StoreBytes([](CArchive& ar) { WriteDIBSection(ar, nullptr); });
  EXPECT_EQ(empty.size(), 40u);
  HBITMAP read = reinterpret_cast<HBITMAP>(1);
  EXPECT_TRUE(LoadBytes(empty, [&](CArchive& ar) { read = ReadDIBSection(ar); }));
  EXPECT_EQ(read, nullptr);

  // A picture far larger than its stored pixels is not made, but its bytes are consumed.
  BITMAPINFOHEADER huge{40, 4000, 4000, 1, 32, BI_RGB, 8, 0, 0, 0, 0};
  std::vector<BYTE> bytes(40 + 8, 0);
  std::memcpy(bytes.data(), &huge, 40);
  EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read = ReadDIBSection(ar); }));
  EXPECT_EQ(read, nullptr);

  // The most negative height has no upward twin.
  BITMAPINFOHEADER lowest{40, 2, INT32_MIN, 1, 32, BI_RGB, 8, 0, 0, 0, 0};
  std::memcpy(bytes.data(), &lowest, 40);
  read = reinterpret_cast<HBITMAP>(1);
  EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read = ReadDIBSection(ar); }));
  EXPECT_EQ(read, nullptr);

  // Pixel and colour counts beyond the archive run into its end.
  BITMAPINFOHEADER lying{40, 2, 2, 1, 8, BI_RGB, 0x7FFFFFFF, 0, 0, 0, 0};
  std::memcpy(bytes.data(), &lying, 40);
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(bytes, [&](CArchive& ar) { ReadDIBSection(ar); }); }),
            CArchiveException::endOfFile);
  BITMAPINFOHEADER manyColours{40, 2, 2, 1, 8, BI_RGB, 0, 0, 0, 0xFFFFFFFF, 0};
  std::memcpy(bytes.data(), &manyColours, 40);
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(bytes, [&](CArchive& ar) { ReadDIBSection(ar); }); }),
            CArchiveException::endOfFile);
}

TEST(PackedPatternTest, ColorTableSizeOfPackedHeaders) {
  struct Case {
    DWORD size;
    WORD bitCount;
    DWORD compression;
    DWORD used;
    UINT bytes;
  } cases[] = {
      {40, 8, BI_RGB, 16, 64}, {40, 8, BI_RGB, 0, 1024}, {40, 1, BI_RGB, 0, 8}, {40, 24, BI_RGB, 0, 0},
      {40, 16, BI_BITFIELDS, 0, 12}, {40, 24, BI_RGB, 3, 12}, {124, 4, BI_RGB, 0, 64},
      {40, 16, BI_BITFIELDS, 1, 16},  // the masks come before a colour table
  };
  for (const Case& c : cases) {
    BITMAPINFOHEADER h{c.size, 1, 1, 1, c.bitCount, c.compression, 0, 0, 0, c.used, 0};
    EXPECT_EQ(PackedDIBColorTableSize(&h), c.bytes) << c.bitCount;
  }
  BITMAPCOREHEADER core{12, 1, 1, 1, 4};
  EXPECT_EQ(PackedDIBColorTableSize(reinterpret_cast<BITMAPINFOHEADER*>(&core)), 48u);
}

TEST(PackedPatternTest, PackedBitmapsRoundTripThroughSectionsAndScreenBitmaps) {
  BitmapOwner source(MakeSection(8, 8, 1, 2));
  CPackedDIB pattern;
  ASSERT_TRUE(pattern.CreateFromBitmap(source.bitmap));
  EXPECT_TRUE(pattern.m_bOwned);
  DIBSECTION ds{};
  ::GetObject(source.bitmap, sizeof(ds), &ds);
  EXPECT_EQ(::GlobalSize(pattern.m_hBlock), 40u + 8 + static_cast<SIZE_T>(ds.dsBm.bmWidthBytes) * 8);

  BitmapOwner section(pattern.CreateDIBSection());
  ASSERT_NE(section.bitmap, nullptr);
  EXPECT_EQ(CompareBitmapBits(section.bitmap, source.bitmap), 0);
  EXPECT_TRUE(SameTable(ColorTable(section.bitmap, 2), ColorTable(source.bitmap, 2)));
  BitmapOwner screen(pattern.CreateDDB());
  ASSERT_NE(screen.bitmap, nullptr);
  EXPECT_EQ(CompareBitmapBits(screen.bitmap, source.bitmap), 0);

  CPackedDIB copy;
  copy.CopyFrom(pattern.m_hBlock);
  EXPECT_NE(copy.m_hBlock, pattern.m_hBlock);
  EXPECT_EQ(::GlobalSize(copy.m_hBlock), ::GlobalSize(pattern.m_hBlock));
  BitmapOwner fromCopy(copy.CreateDIBSection());
  EXPECT_EQ(CompareBitmapBits(fromCopy.bitmap, source.bitmap), 0);
}

TEST(PackedPatternTest, SectionFromAHeaderWithoutImageSizeFillsItIn) {
  BitmapOwner source(MakeSection32(2, 2, 0x00336699));
  CPackedDIB pattern;
  ASSERT_TRUE(pattern.CreateFromBitmap(source.bitmap));
  auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(pattern.m_hBlock));
  header->biSizeImage = 0;
  ::GlobalUnlock(pattern.m_hBlock);
  BitmapOwner section(pattern.CreateDIBSection());
  EXPECT_EQ(CompareBitmapBits(section.bitmap, source.bitmap), 0);
  header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(pattern.m_hBlock));
  EXPECT_EQ(header->biSizeImage, 16u);
  ::GlobalUnlock(pattern.m_hBlock);
}

TEST(PackedPatternTest, BlocksThatLieAboutTheirBitmapMakeNoBitmap) {
  const BITMAPINFOHEADER headers[] = {
      {40, 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0},  // 64 bytes of pixels claimed, 8 there
      // Compressed pixels or a depth the drawing layer cannot draw: no screen bitmap of that
      // size is made for them (a row far too wide for any bitmap, a gigabyte of pixels).
      {40, 806465073, 1, 1, 8, BI_RLE8, 4, 0, 0, 1, 0},
      {40, 65536, 4096, 1, 8, BI_RLE8, 4, 0, 0, 1, 0},
      {40, 65536, 4096, 1, 0, BI_RGB, 0, 0, 0, 0, 0},
      {40, 1, INT32_MIN, 1, 32, BI_RGB, 0, 0, 0, 0, 0},  // the most negative height has no upward twin
      // Masks, a colour table of one and a row of pixels take 20 bytes; 8 are there.
      {40, 2, 1, 1, 16, BI_BITFIELDS, 0, 0, 0, 1, 0},
  };
  for (const BITMAPINFOHEADER& header : headers) {
    struct {
      BITMAPINFOHEADER header;
      DWORD rest[2];
    } packed{header, {0, 0}};
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(packed));
    std::memcpy(::GlobalLock(block), &packed, sizeof(packed));
    ::GlobalUnlock(block);
    CPackedDIB pattern(block, true);
    EXPECT_EQ(pattern.CreateDDB(), nullptr) << header.biWidth;
    EXPECT_EQ(pattern.CreateDIBSection(), nullptr) << header.biWidth;
  }
  CPackedDIB empty;
  EXPECT_EQ(empty.CreateDDB(), nullptr);
}

TEST(PackedPatternTest, PackedBitmapArchiveForm) {
  BitmapOwner source(MakeSection32(2, 1, 0x00AABBCC));
  CPackedDIB pattern;
  ASSERT_TRUE(pattern.CreateFromBitmap(source.bitmap));
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { StorePackedDIB(ar, pattern); });
  EXPECT_EQ(bytes.size(), 4u + 40 + 8);
  CPackedDIB loaded(nullptr, false);
  EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { LoadPackedDIB(ar, loaded); }));
  EXPECT_FALSE(loaded.m_bOwned);  // the flag stays as it was
  BitmapOwner section(loaded.CreateDIBSection());
  EXPECT_EQ(CompareBitmapBits(section.bitmap, source.bitmap), 0);
  ::GlobalFree(loaded.m_hBlock);

  std::vector<BYTE> negative = bytes;
  negative[3] = 0x80;
  CPackedDIB bad;
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(negative, [&](CArchive& ar) { LoadPackedDIB(ar, bad); }); }),
            CArchiveException::badIndex);
  std::vector<BYTE> lying = bytes;
  lying[3] = 0x7F;
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(lying, [&](CArchive& ar) { LoadPackedDIB(ar, bad); }); }),
            CArchiveException::endOfFile);
}

TEST(PackedPatternTest, PatternFromAProgramResource) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
    DWORD rows[8];
  } white{{40, 8, 8, 1, 1, BI_RGB, 32, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}, {}};
  for (DWORD& row : white.rows) row = 0xFF;
  constexpr UINT kId = 64001;
  AfxRegisterBitmap(kId, &white, sizeof(white));
  CPackedDIB pattern;
  ASSERT_TRUE(pattern.LoadFromResource(kId));
  EXPECT_EQ(::GlobalSize(pattern.m_hBlock), sizeof(white));
  BitmapOwner section(pattern.CreateDIBSection());
  BitmapOwner reference(MakeSection32(8, 8, 0x00FFFFFF));
  EXPECT_EQ(CompareBitmapBits(section.bitmap, reference.bitmap), 0);
  EXPECT_FALSE(pattern.LoadFromResource(64990));
  EXPECT_EQ(pattern.m_hBlock, nullptr);
}

TEST(PackedPatternTest, PackedItemsBindToTheDocumentTables) {
  CFakeRenderDocument doc;
  CPackedItem empty;
  EXPECT_EQ(empty.GetIndex(&doc), -1);
  EXPECT_EQ(empty.CreateBitmap(255), nullptr);

  CPackedItem pattern(&doc.GetPatterns()[5], false);
  EXPECT_EQ(pattern.GetIndex(&doc), 5);
  pattern.Bind(&doc, 7);
  EXPECT_EQ(pattern.GetIndex(&doc), 7);
  CPackedItem gradient(&doc.GetGradients()[2], false);
  EXPECT_EQ(gradient.GetIndex(&doc), 2);
  gradient.Bind(&doc, CRenderDocument::kMaxGradients);  // outside the table: left alone
  EXPECT_EQ(gradient.GetIndex(&doc), 2);

  // An owned object is not in the document's tables; binding lets it go first.
  CPackedItem owned(new CGradientPack, true);
  EXPECT_EQ(owned.GetIndex(&doc), -1);
  owned.Bind(&doc, 3);
  EXPECT_FALSE(owned.IsOwned());
  EXPECT_EQ(owned.GetIndex(&doc), 3);
  empty.Bind(&doc, 1);
  EXPECT_EQ(empty.GetKind(), CPackedItem::kindEmpty);
}

TEST(PackedPatternTest, PackedItemArchiveForm) {
  BitmapOwner source(MakeSection32(2, 2, 0x00FF00FF));
  CPackedDIB pattern;
  ASSERT_TRUE(pattern.CreateFromBitmap(source.bitmap));
  CGradientPack gradient;
  gradient.m_positions.Add(0.5);
  gradient.m_colors.Add(RGB(1, 2, 3));
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) {
    StorePackedItem(ar, CPackedItem(&pattern, false));
    StorePackedItem(ar, CPackedItem(&gradient, false));
    StorePackedItem(ar, CPackedItem());
  });
  CPackedItem a;
  CPackedItem b;
  CPackedItem c(new CGradientPack, true);
  EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) {
    LoadPackedItem(ar, a);
    LoadPackedItem(ar, b);
    LoadPackedItem(ar, c);
  }));
  ASSERT_EQ(a.GetKind(), CPackedItem::kindPattern);
  EXPECT_TRUE(a.IsOwned());
  BitmapOwner section(a.GetPattern()->CreateDIBSection());
  EXPECT_EQ(CompareBitmapBits(section.bitmap, source.bitmap), 0);
  ASSERT_EQ(b.GetKind(), CPackedItem::kindGradient);
  EXPECT_TRUE(b.GetGradient()->IsEqual(gradient));
  EXPECT_EQ(c.GetKind(), CPackedItem::kindEmpty);

  BitmapOwner patternBitmap(a.CreateBitmap(255));
  EXPECT_EQ(CompareBitmapBits(patternBitmap.bitmap, source.bitmap), 0);
  BitmapOwner preview(b.CreateBitmap(255));
  BITMAP bm{};
  ASSERT_NE(::GetObject(preview.bitmap, sizeof(bm), &bm), 0);
  EXPECT_EQ(bm.bmWidth, 32);
}

TEST(PackedPatternTest, AttachPatternBitmapOnlyForItemsInRange) {
  CFakeRenderDocument doc;
  BitmapOwner source(MakeSection32(2, 2, 0x00123456));
  ASSERT_TRUE(doc.GetPatterns()[0].CreateFromBitmap(source.bitmap));
  doc.items.emplace_back(&doc.GetPatterns()[0], false);
  CBitmap attached;
  doc.AttachPatternBitmap(0, attached, 255);
  EXPECT_EQ(CompareBitmapBits(static_cast<HBITMAP>(attached.m_hObject), source.bitmap), 0);
  for (int index : {-1, 1}) {
    CBitmap none;
    doc.AttachPatternBitmap(index, none, 255);
    EXPECT_EQ(none.m_hObject, nullptr) << index;
  }
}

}  // namespace
