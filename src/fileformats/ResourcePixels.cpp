// The pixel resources of the resource block: fill patterns (PATL, PLDT, QuickDraw pixel
// patterns in ppat) and the bitmap data blocks that BITL lists.
//
// Pixel rows are stored top row first; 16-bit pixels with their bytes exchanged, 24-bit ones
// as red, green, blue and 32-bit ones as alpha, red, green, blue. Colour tables of indexed
// pixels hold 16-bit components.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fileformats/BigEndian.h"
#include "fileformats/MacDocFileConverter.h"
#include "fileformats/ResourceBlock.h"
#include "fileformats/RowPixels.h"
#include "platform/base/Exception.h"
#include "platform/files/File.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiHandle.h"
#include "platform/gdi/SectionBitmap.h"
#include "render/DIBSection.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "render/RenderDocument.h"

using bigendian::Get16;
using bigendian::Get32;
using bigendian::Put16;
using bigendian::Put32;
using bigendian::Put32At;

namespace {

// Used where a count or a total contradicts the data, which ends the whole read. A single picture
// or pattern that cannot be decoded gives null instead, and the read goes on.
[[noreturn]] void Refuse() { AfxThrowFileException(CFileException::invalidFile); }

// The record written by BuildPixelPattern is 2 + 4 + 4 + 4 + 2 + 4 + 8 = 28 bytes. Together with
// the 50-byte pixel map it puts the first pixel row at offset 78.
constexpr int kPixPatRecordBytes = 28;
constexpr int kPixMapBytes = 50;
constexpr int kPixPatHeadBytes = kPixPatRecordBytes + kPixMapBytes;
constexpr SHORT kFirstPixelPatternId = 128;
constexpr int kPatternRecordBytes = 12;
constexpr int kBitmapRecordBytes = 12;
// The top bit of the row-bytes field marks a pixel map, so it is set on writing and masked off on
// reading. This leaves 15 bits for the length itself.
constexpr WORD kRowBytesFlag = 0x8000;
constexpr WORD kRowBytesMask = 0x7FFF;
constexpr int kMaxSide = 0x7FFF;
constexpr int kColourTableHead = 8;
constexpr int kColourEntryBytes = 8;
constexpr WORD kPixelTypeIndexed = 0;
constexpr WORD kPixelTypeDirect = 16;

// A section's description with its pixels; false for anything else.
struct Section {
  DIBSECTION ds{};
  // Points into the bitmap's own memory, so a Section is usable only while the bitmap it was
  // loaded from exists.
  const BYTE* bits = nullptr;
  int width = 0, height = 0, bpp = 0;
  bool topDown = false;

  // A bitmap without directly reachable pixels fails here. The other members hold meaningful
  // values only after true, and width and height are then at least 1.
  bool Load(HBITMAP bitmap) {
    if (!bitmap || !GetDIBSection(bitmap, ds) || !ds.dsBm.bmBits) return false;
    bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
    width = ds.dsBm.bmWidth;
    height = std::abs(ds.dsBm.bmHeight);
    bpp = ds.dsBm.bmBitsPixel;
    topDown = ds.dsBmih.biHeight < 0;
    return width > 0 && height > 0;
  }
  // Memory row of the image's row y (0 the top).
  const BYTE* Row(int y) const {
    // A bottom-up section keeps its last image row first in memory: with height 8, image row 0 is
    // memory row 7.
    const int memory = topDown ? y : height - 1 - y;
    return bits + static_cast<std::size_t>(memory) * static_cast<std::size_t>(ds.dsBm.bmWidthBytes);
  }
};

// The image rows top first, each `rowBytes` long, with the pixels in the file's byte order.
void AppendRows(std::vector<BYTE>& out, const Section& s, int rowBytes) {
  const int stride = s.ds.dsBm.bmWidthBytes;
  for (int y = 0; y < s.height; ++y) {
    const std::size_t at = out.size();
    // The new row starts as zeros, so when the file's row is longer than the section's stride the
    // padding is zero. The row pointer is taken after the resize, because growing the vector can
    // move its storage.
    out.resize(at + static_cast<std::size_t>(rowBytes), 0);
    BYTE* row = out.data() + at;
    std::memcpy(row, s.Row(y), static_cast<std::size_t>(std::min(stride, rowBytes)));
    const int pixelBytes = s.bpp / 8;
    // Pixels under 16 bits are already in file order and skip this loop. In memory a 24-bit pixel
    // is blue, green, red, so exchanging its outer bytes is enough. A 32-bit one is blue, green,
    // red, alpha and is reversed whole.
    for (int x = 0; s.bpp >= 16 && x < s.width; ++x) {
      BYTE* p = row + static_cast<std::ptrdiff_t>(x) * pixelBytes;
      if (s.bpp == 24) std::swap(p[0], p[2]);
      else std::reverse(p, p + pixelBytes);
    }
  }
}

// The colour table of an indexed section (16 zero bytes for direct pixels).
std::vector<BYTE> ColourTable(HBITMAP bitmap, const Section& s) {
  std::vector<BYTE> out;
  if (s.bpp >= 16) return std::vector<BYTE>(16, 0);
  const UINT n = std::max<UINT>(DIBSectionTableEntries(s.ds.dsBmih), 1);
  RGBQUAD colors[256] = {};
  GetDIBSectionColors(bitmap, std::min<UINT>(n, 256), colors);
  Put32(out, 0);
  Put16(out, 0);
  // The field holds the last index, not the number of entries: 256 colours are stored as 255, and
  // ReadColourTable adds the 1 back.
  Put16(out, n - 1);
  for (UINT i = 0; i < n && i < 256; ++i) {
    Put16(out, i);
    // Multiplying by 257 repeats the byte in both halves of the 16-bit component: 0x80 becomes
    // 0x8080 and 255 becomes 65535. Either half gives back the original value.
    Put16(out, colors[i].rgbRed * 257u);
    Put16(out, colors[i].rgbGreen * 257u);
    Put16(out, colors[i].rgbBlue * 257u);
  }
  return out;
}

// The 50-byte pixel map of a section.
void AppendPixMap(std::vector<BYTE>& out, const Section& s, DWORD baseAddress, int rowBytes, DWORD tableField) {
  // The row length must leave the flag bit free, and the sides are read back as signed 16-bit
  // coordinates. Larger values would come back changed, so they throw before any byte of the map
  // is appended.
  if (rowBytes > kRowBytesMask || s.width > kMaxSide || s.height > kMaxSide) AfxThrowInvalidArgException();
  const bool direct = s.bpp >= 16;
  Put32(out, baseAddress);
  Put16(out, static_cast<WORD>(rowBytes) | kRowBytesFlag);
  // The bounds follow as top, left, bottom, right. With top and left at 0, the bottom is the
  // height and the right is the width.
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<WORD>(s.height));
  Put16(out, static_cast<WORD>(s.width));
  Put16(out, 0);              // version
  Put16(out, 0);              // pack type
  Put32(out, 0);              // pack size
  Put32(out, 0x00480000);     // 72 dpi
  Put32(out, 0x00480000);
  Put16(out, direct ? kPixelTypeDirect : kPixelTypeIndexed);
  Put16(out, static_cast<WORD>(s.bpp));
  // Components per pixel, then bits per component: 3 of 5 bits for a 16-bit pixel, 3 of 8 for a
  // 32-bit one, and a single component of the full pixel size for an indexed one.
  Put16(out, direct ? 3 : 1);
  Put16(out, direct ? (s.bpp == 16 ? 5 : 8) : static_cast<WORD>(s.bpp));
  Put32(out, 0);              // plane bytes
  // The callers give this field different meanings: BuildPixelPattern passes the offset of the
  // colour table from the start of its data, BuildBitmapBlock passes the table's size in bytes.
  Put32(out, tableField);
  Put32(out, 0);
}

// A pixel map as it stands in a file, with what the readers need of it.
struct PixMap {
  int rowBytes = 0, width = 0, height = 0;
  WORD pixelType = 0, pixelSize = 0;

  // Reads kPixMapBytes bytes at most, which the caller must have checked are there. ImageBytes may
  // be used only after this returns true, since a negative height would turn into a huge size.
  bool Load(const BYTE* map) {
    rowBytes = Get16(map + 4) & kRowBytesMask;
    // The corners are signed, so a map need not start at 0: left -4 and right 4 give a width of 8.
    const int top = static_cast<SHORT>(Get16(map + 6)), left = static_cast<SHORT>(Get16(map + 8));
    const int bottom = static_cast<SHORT>(Get16(map + 10)), right = static_cast<SHORT>(Get16(map + 12));
    width = right - left;
    height = bottom - top;
    pixelType = Get16(map + 30);
    pixelSize = Get16(map + 32);
    // The last test makes sure a row holds all its pixels, which CopyRows and ReadPixelPattern
    // rely on when they read up to the width. It is done in bits and in 64-bit arithmetic, so a
    // width of 10 at 1 bit needs 2 row bytes.
    return width > 0 && height > 0 && pixelSize > 0 && pixelSize <= 32 &&
           static_cast<long long>(rowBytes) * 8 >= static_cast<long long>(width) * pixelSize;
  }
  std::size_t ImageBytes() const { return static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height); }
};

// A bottom-up section of the size and pixel format; `bits` its pixels.
HBITMAP NewSection(int width, int height, int bpp, const RGBQUAD* colors, int colorCount, BYTE*& bits) {
  SectionInfo info{};
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0,
                                 static_cast<DWORD>(colorCount), 0};
  if (colorCount) std::memcpy(info.colors, colors, sizeof(RGBQUAD) * static_cast<std::size_t>(colorCount));
  void* pixels = nullptr;
  HBITMAP section = ::CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (section && !pixels) {
    ::DeleteObject(section);
    return nullptr;
  }
  bits = static_cast<BYTE*>(pixels);
  return section;
}

// The colour table at `table` (null for none): entry i's components, the low byte of each.
int ReadColourTable(const BYTE* table, std::size_t available, RGBQUAD (&colors)[256]) {
  if (!table || available < kColourTableHead) return 0;
  // The stored count is a signed last index, so 0xFFFF means -1 and gives no entries.
  const int n = std::min<int>(static_cast<SHORT>(Get16(table + 6)) + 1, 256);
  // Only entries that lie whole in the data count: with 30 bytes available, (30 - 8) / 8 gives 2,
  // whatever the header claims.
  const int fit = static_cast<int>((available - kColourTableHead) / kColourEntryBytes);
  const int count = std::clamp(std::min(n, fit), 0, 256);
  for (int i = 0; i < count; ++i) {
    const BYTE* e = table + kColourTableHead + kColourEntryBytes * i;
    // An entry is index, red, green, blue, 16 bits each, so the low bytes are at 3, 5 and 7. The
    // stored index is ignored and position decides, while RGBQUAD takes blue first.
    colors[i] = RGBQUAD{e[7], e[5], e[3], 0};
  }
  return count;
}

// Takes the file's top row first into the section's memory rows from the last, undoing the
// byte order of direct pixels.
void CopyRows(BYTE* bits, int stride, const PixMap& map, const BYTE* rows) {
  // Only the bytes that carry pixels are copied, because the file's row and the section's stride
  // may be padded differently. Ten 1-bit pixels give (10 + 7) / 8 = 2 bytes.
  const int bytes = (map.width * map.pixelSize + 7) / 8;
  const int pixelBytes = map.pixelSize / 8;
  for (int y = 0; y < map.height; ++y) {
    BYTE* row = bits + static_cast<std::size_t>(map.height - 1 - y) * static_cast<std::size_t>(stride);
    std::memcpy(row, rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(map.rowBytes),
                static_cast<std::size_t>(bytes));
    for (int x = 0; map.pixelSize >= 16 && x < map.width; ++x) {
      BYTE* p = row + static_cast<std::ptrdiff_t>(x) * pixelBytes;
      if (map.pixelSize == 24) std::swap(p[0], p[2]);
      else std::reverse(p, p + pixelBytes);
    }
  }
}

// Section rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which round up
// to 4 words, or 16 bytes.
int Stride(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

// ---- patterns

// The PLDT record of a one-bit 8 x 8 pattern: byte i the complement of the first byte of
// memory row i.
void AppendOneBitRecord(std::vector<BYTE>& out, const Section& s) {
  // A first word of 0 marks a record that carries its own bits. ReadPatternResources takes
  // anything else as a reference to a ppat entry.
  Put16(out, 0);
  Put16(out, 0);
  for (int i = 0; i < 8; ++i) {
    // Rows are taken in memory order, not image order. OneBitPattern puts them back in the same
    // memory order, so the two must change together.
    const BYTE* row = i < s.height ? s.bits + static_cast<std::size_t>(i) * s.ds.dsBm.bmWidthBytes : nullptr;
    out.push_back(row ? static_cast<BYTE>(~row[0]) : 0xFF);
  }
}

// An 8 x 8 one-bit pattern of a PLDT record: colour 0 black, 1 white, memory row k the
// complement of byte k.
HBITMAP OneBitPattern(const BYTE* bytes) {
  const RGBQUAD colors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  BYTE* bits = nullptr;
  HBITMAP section = NewSection(8, 8, 1, colors, 2, bits);
  if (!section) return nullptr;
  // An 8-pixel row of one bit still takes a 4-byte stride, hence the step of 4. The complement
  // turns a set bit of the record into colour 0, black.
  for (int k = 0; k < 8; ++k) bits[static_cast<std::size_t>(k) * 4] = static_cast<BYTE>(~bytes[k]);
  return section;
}

// The packed item that names pattern `index` of the document; the index itself when none does.
int ItemOfPattern(CRenderDocument& doc, int index) {
  for (int i = 0; i < doc.GetPackedItemCount(); ++i) {
    const CPackedItem* item = doc.GetPackedItem(i);
    if (item && item->GetKind() == CPackedItem::kindPattern && item->GetIndex(&doc) == index) return i;
  }
  return index;
}

// The first document pattern with the bitmap's pixels; -1 for none.
int FindEqualPattern(CRenderDocument& doc, HBITMAP bitmap, DWORD hash) {
  for (int j = 0; j < doc.GetPatternCount(); ++j) {
    // The hash rules out most patterns without creating a section. Equal hashes do not prove equal
    // pixels, so the pixels are compared as well. This needs the hash table kept in step with the
    // patterns, as ReadPatternResources does on each store.
    if (doc.GetPatternHashes()[j] != hash) continue;
    UniqueBitmap pattern(doc.GetPatterns()[j].CreateDIBSection());
    if (pattern && CompareBitmapBits(bitmap, pattern.get()) == 0) return j;
  }
  return -1;
}

}  // namespace

std::vector<BYTE> BuildPixelPattern(HBITMAP section) {
  Section s;
  if (!s.Load(section)) return {};
  const int rowBytes = s.ds.dsBm.bmWidthBytes;
  std::vector<BYTE> rows;
  AppendRows(rows, s, rowBytes);
  const std::vector<BYTE> table = ColourTable(section, s);
  std::vector<BYTE> out;
  Put16(out, 1);
  // Offsets of the pixel map (28) and of the rows (78) from the start of the data. The colour
  // table follows the rows: an 8 x 8 pattern of 32 bits has 256 bytes of rows, so its table starts
  // at 334.
  Put32(out, kPixPatRecordBytes);
  Put32(out, kPixPatHeadBytes);
  Put32(out, 0);
  Put16(out, 0xFFFF);
  Put32(out, 0);
  // The plain one-bit pattern of the record, an even checker of set and clear bits.
  // ReadPixelPattern does not look at it.
  for (int i = 0; i < 4; ++i) {
    out.push_back(0xAA);
    out.push_back(0x55);
  }
  AppendPixMap(out, s, 0, rowBytes, static_cast<DWORD>(kPixPatHeadBytes + rows.size()));
  out.insert(out.end(), rows.begin(), rows.end());
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

HBITMAP ReadPixelPattern(const BYTE* data, DWORD length) {
  // The minimum of 78 bytes also keeps the subtraction in the next check from wrapping below zero.
  if (!data || length < kPixPatHeadBytes) return nullptr;
  const DWORD mapOffset = Get32(data + 2), rowsOffset = Get32(data + 6);
  if (mapOffset > length - kPixMapBytes) return nullptr;
  PixMap map;
  const BYTE* pixMap = data + mapOffset;
  // The order matters: ImageBytes needs a loaded map, and length - rowsOffset is only meaningful
  // once the offset is known to lie within the data.
  if (!map.Load(pixMap) || rowsOffset > length || map.ImageBytes() > length - rowsOffset) return nullptr;
  BYTE* bits = nullptr;
  // The result has 32 bits whatever the file's depth, so the branches below each expand or copy
  // into the same layout.
  UniqueBitmap section(NewSection(map.width, map.height, 32, nullptr, 0, bits));
  if (!section) return nullptr;
  const BYTE* rows = data + rowsOffset;
  const int stride = Stride(map.width, 32);
  if (map.pixelType == kPixelTypeIndexed &&
      (map.pixelSize == 1 || map.pixelSize == 2 || map.pixelSize == 4 || map.pixelSize == 8)) {
    const DWORD tableOffset = Get32(pixMap + 42);
    RGBQUAD colors[256] = {};
    // A table offset outside the data gives no colours, and each index without a colour is painted
    // black instead of failing the pattern.
    const int count = tableOffset < length ? ReadColourTable(data + tableOffset, length - tableOffset, colors) : 0;
    const int perByte = 8 / map.pixelSize;
    const unsigned mask = (1u << map.pixelSize) - 1;
    for (int y = 0; y < map.height; ++y) {
      const BYTE* in = rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(map.rowBytes);
      auto* out = reinterpret_cast<DWORD*>(bits + static_cast<std::size_t>(map.height - 1 - y) * stride);
      for (int x = 0; x < map.width; ++x) {
        // The leftmost pixel sits in the highest bits. For 2-bit pixels, x = 5 is the second pixel
        // of byte 1, and its shift is 8 - 2 * 2 = 4.
        const int shift = 8 - map.pixelSize * (x % perByte + 1);
        const unsigned index = (in[x / perByte] >> shift) & mask;
        const RGBQUAD c = static_cast<int>(index) < count ? colors[index] : RGBQUAD{};
        out[x] = (DWORD{c.rgbRed} << 16) | (DWORD{c.rgbGreen} << 8) | c.rgbBlue;
      }
    }
  } else if (map.pixelType == kPixelTypeDirect && map.pixelSize == 32) {
    CopyRows(bits, stride, map, rows);
  } else if (map.pixelType == kPixelTypeDirect && (map.pixelSize == 16 || map.pixelSize == 24)) {
    // Spread to 32 bits: 16-bit pixels are 5 bits of red, green and blue.
    const int pixelBytes = map.pixelSize / 8;
    for (int y = 0; y < map.height; ++y) {
      const BYTE* in = rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(map.rowBytes);
      auto* out = reinterpret_cast<DWORD*>(bits + static_cast<std::size_t>(map.height - 1 - y) * stride);
      for (int x = 0; x < map.width; ++x) {
        const BYTE* p = in + static_cast<std::ptrdiff_t>(x) * pixelBytes;
        if (pixelBytes == 3) {
          out[x] = (DWORD{p[0]} << 16) | (DWORD{p[1]} << 8) | p[2];
        } else {
          const unsigned v = Get16(p);
          // Repeating the top bits in the low ones stretches 5 bits over the full range: 31
          // becomes 248 + 7 = 255, 16 becomes 128 + 4 = 132, and 0 stays 0.
          const auto spread = [](unsigned five) { return (five << 3) | (five >> 2); };
          out[x] = (spread((v >> 10) & 31) << 16) | (spread((v >> 5) & 31) << 8) | spread(v & 31);
        }
      }
    }
  }
  return section.release();
}

void WritePatternResources(CMacDocFileConverter& converter, CFile& file, DWORD& blockSize) {
  CRenderDocument* doc = converter.m_pDocument;
  const int own = doc ? doc->GetPatternCount() : 0;
  const INT_PTR extra = converter.m_handles.GetSize();
  // The count field has 16 bits and includes record 0, which stands in front of the patterns. The
  // check comes before anything is written to the file.
  if (own + extra + 1 > 0xFFFF) AfxThrowInvalidArgException();
  const WORD records = static_cast<WORD>(own + extra + 1);

  std::vector<BYTE> list;
  ResourceListHeader header;
  header.listId = 128;
  header.listType = ResourceType("PATL");
  header.count = records;
  header.recordSize = kPatternRecordBytes;
  header.dataSize = kPatternRecordBytes;
  header.keySize = 6;
  header.dataId = 128;
  header.dataType = ResourceType("PLDT");
  header.Append(list);
  WriteResourceEntry(file, blockSize, list.data(), static_cast<DWORD>(list.size()), ResourceType("PATL"), 128);

  // Record 0 is a filler that names no pattern; the reader starts at record 1. The table is kept
  // in memory and written last, because its records need the ids that the ppat entries receive on
  // the way.
  std::vector<BYTE> table;
  Put16(table, 1);
  Put16(table, 0xFFFF);
  table.insert(table.end(), 8, 0);
  int nextId = kFirstPixelPatternId;
  const auto add = [&](HBITMAP bitmap) {
    // A one-bit record holds 8 x 8 pixels; other one-bit patterns go as pixel patterns.
    Section s;
    if (s.Load(bitmap) && s.bpp == 1 && s.width == 8 && s.height == 8) {
      AppendOneBitRecord(table, s);
      return;
    }
    const std::vector<BYTE> pattern = BuildPixelPattern(bitmap);
    // Entry ids are signed 16-bit numbers, so they end at 0x7FFF. A pattern that cannot be stored
    // still takes up a record, since the reader finds patterns by their position and a gap would
    // shift all later ones.
    if (pattern.empty() || nextId > 0x7FFF) {
      // Nothing to store: the record names no pixel pattern.
      Put16(table, 1);
      Put16(table, 0xFFFF);
      table.insert(table.end(), 8, 0);
      return;
    }
    WriteResourceEntry(file, blockSize, pattern.data(), static_cast<DWORD>(pattern.size()), ResourceType("ppat"),
                       static_cast<SHORT>(nextId));
    Put16(table, 1);
    Put16(table, static_cast<WORD>(nextId++));
    table.insert(table.end(), 8, 0);
  };
  for (int i = 0; i < own; ++i) {
    UniqueBitmap bitmap(doc->GetPatterns()[i].CreateDIBSection());
    add(bitmap.get());
  }
  for (INT_PTR i = 0; i < extra; ++i) add(converter.m_handles[i]);
  WriteResourceEntry(file, blockSize, table.data(), static_cast<DWORD>(table.size()), ResourceType("PLDT"), 128);
}

void ReadPatternResources(CMacDocFileConverter& converter, const BYTE* block, DWORD size) {
  DWORD listLength = 0;
  const auto list = FindResourceEntry(ResourceType("PATL"), 128, block, size, listLength);
  if (!list) return;
  // The list header must be whole before the count at 6, the data id at 24 and the data type at 26
  // are read. Those are the only fields used here.
  if (listLength < ResourceListHeader::kBytes) Refuse();
  const WORD count = Get16(list.get() + 6);
  const SHORT dataId = static_cast<SHORT>(Get16(list.get() + 24));
  const DWORD dataType = Get32(list.get() + 26);
  DWORD tableLength = 0;
  const auto table = FindResourceEntry(dataType, dataId, block, size, tableLength);
  if (!table) return;
  // Dividing the length avoids a product that could overflow. From here on each record up to the
  // count lies inside the table.
  if (tableLength / kPatternRecordBytes < count) Refuse();
  CRenderDocument* doc = converter.m_pDocument;
  if (!doc) return;

  const int standard = CMacDocFileConverter::kDocumentPatterns;
  // What the extra records that name a pixel pattern came to, by its id (-1: nothing): the
  // records may name one pattern many times, and it is looked up and decoded once.
  std::unordered_map<WORD, int> extraOfId;
  // Record standard + 1 goes to entry 0 of the map. The array grows only as far as needed, and a
  // record skipped for want of a bitmap sets no entry of its own.
  const auto mapExtra = [&](int i, int mapped) {
    if (converter.IsV55()) return;
    const INT_PTR entry = i - (standard + 1);
    if (converter.m_patternMap.GetSize() <= entry) converter.m_patternMap.SetSize(entry + 1);
    converter.m_patternMap[entry] = static_cast<WORD>(mapped);
  };
  // ".v55" has no pattern map: its packed items name the patterns by position, so every
  // record keeps its own place, equal or not, readable or not.
  const bool byPosition = converter.IsV55();
  for (int i = 1; i < count; ++i) {
    const BYTE* record = table.get() + static_cast<std::size_t>(i) * kPatternRecordBytes;
    const bool pixels = Get16(record) != 0;
    const WORD id = Get16(record + 2);
    if (pixels && i > standard && !byPosition) {
      if (const auto seen = extraOfId.find(id); seen != extraOfId.end()) {
        if (seen->second >= 0) mapExtra(i, seen->second);
        continue;
      }
      // Entered as failed before decoding, so that an unreadable pattern is not tried again for
      // each record that names it. The line after a successful mapping replaces the -1.
      extraOfId[id] = -1;
    }
    UniqueBitmap bitmap;
    if (!pixels) {
      bitmap.reset(OneBitPattern(record + 4));
    } else {
      DWORD length = 0;
      const auto pattern = FindResourceEntry(ResourceType("ppat"), static_cast<SHORT>(id), block, size, length);
      if (pattern) bitmap.reset(ReadPixelPattern(pattern.get(), length));
    }
    if (!bitmap && byPosition && i > standard) {
      // Eight zero bytes give an all-white pattern through OneBitPattern. It fills the place of an
      // unreadable record so that later positions stay right.
      static const BYTE blank[8] = {};
      bitmap.reset(OneBitPattern(blank));
    }
    // Nothing readable: a document pattern keeps what it had, and an extra record is left
    // unmapped.
    if (!bitmap) continue;
    const DWORD hash = HashBitmapBits(bitmap.get());
    if (i <= standard) {
      // The document's own patterns, by position.
      const int slot = i - 1;
      // A slot equal to the count appends one pattern, and anything beyond would leave a hole, so
      // it is skipped. With 5 patterns, record 6 (slot 5) extends the list, but record 8 is
      // dropped unless record 7 was stored first.
      if (slot > doc->GetPatternCount()) continue;
      doc->GetPatterns()[slot].CreateFromBitmap(bitmap.get());
      doc->GetPatternHashes()[slot] = hash;
      if (slot == doc->GetPatternCount()) doc->SetPatternCount(slot + 1);
      continue;
    }
    int mapped = byPosition ? -1 : FindEqualPattern(*doc, bitmap.get(), hash);
    if (mapped >= 0) {
      // The map holds packed item indexes, not pattern indexes, so the pattern found is translated
      // before it is stored.
      mapped = ItemOfPattern(*doc, mapped);
    } else {
      const int slot = doc->GetPatternCount();
      // Tested before the store, as the pattern and hash tables are indexed by this slot.
      if (slot >= CRenderDocument::kMaxPatterns) Refuse();
      doc->GetPatterns()[slot].CreateFromBitmap(bitmap.get());
      doc->GetPatternHashes()[slot] = hash;
      doc->SetPatternCount(slot + 1);
      mapped = slot;
      if (!converter.IsV55()) mapped = doc->AppendPackedItem(CPackedItem(&doc->GetPatterns()[slot], false));
    }
    if (pixels) extraOfId[id] = mapped;
    mapExtra(i, mapped);
  }
}

// ---- bitmaps

namespace {

// Row bytes below 0x4000 (the field's two high bits are flags), in whole words.
constexpr int kMostImageRowBytes = 0x3FFC;

// At 32 bits a width of 4095 needs 16380 row bytes and just fits, while 4096 needs 16384 and does
// not.
bool FitsPixMap(const Section& s) {
  return Stride(s.width, s.bpp) <= kMostImageRowBytes && s.width <= kMaxSide && s.height <= kMaxSide;
}

// The widest and tallest a pixel map holds of the image, its aspect kept. A 24-bit image is
// stored with 32 bits.
SIZE ReducedSize(const Section& s) {
  const int bpp = s.bpp == 24 ? 32 : s.bpp;
  // For 32-bit pixels this is 16380 * 8 / 32 = 4095. For one-bit pixels the row would hold 131040,
  // so the side limit of 32767 applies instead.
  const int widest = std::min(kMostImageRowBytes * 8 / bpp, kMaxSide);
  // The tighter side sets the scale for both, and 1.0 prevents enlarging. A 32-bit image of 8190 x
  // 100 gets scale 0.5 and becomes 4095 x 50; the clamp keeps a very thin image at 1 pixel or
  // more.
  const double scale = std::min({1.0, static_cast<double>(widest) / s.width, static_cast<double>(kMaxSide) / s.height});
  return SIZE{std::clamp(static_cast<int>(std::lround(s.width * scale)), 1, widest),
              std::clamp(static_cast<int>(std::lround(s.height * scale)), 1, kMaxSide)};
}

// The image at its reduced size: 32-bit pixels as the average of those they stand for, others
// as the first of them.
HBITMAP ReducedCopy(HBITMAP bitmap, const Section& s) {
  const SIZE size = ReducedSize(s);
  const int w = static_cast<int>(size.cx), h = static_cast<int>(size.cy);
  RGBQUAD colors[256] = {};
  // The colour table goes over unchanged, so the indexes copied below keep their colours.
  const int count = s.bpp <= 8 ? static_cast<int>(GetDIBSectionColors(bitmap, 256, colors)) : 0;
  BYTE* bits = nullptr;
  HBITMAP out = NewSection(w, h, s.bpp, colors, count, bits);
  if (!out) return nullptr;
  const std::size_t stride = static_cast<std::size_t>(Stride(w, s.bpp));
  for (int y = 0; y < h; ++y) {
    BYTE* row = bits + static_cast<std::size_t>(h - 1 - y) * stride;
    // Target row y stands for source rows y0 up to but not including y1. Going from 10 to 4, row 1
    // covers 2, 3 and 4. The products are formed in 64 bits because a tall image could overflow an
    // int, and the max keeps at least one row in the range.
    const int y0 = static_cast<int>(static_cast<long long>(y) * s.height / h);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * s.height / h));
    for (int x = 0; x < w; ++x) {
      const int x0 = static_cast<int>(static_cast<long long>(x) * s.width / w);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * s.width / w));
      // Palette indexes and packed 16-bit pixels cannot be averaged byte by byte, as the result
      // would be an unrelated colour.
      if (s.bpp != 32) {
        SetRowPixel(row, static_cast<std::size_t>(x), static_cast<unsigned>(s.bpp),
                    RowPixel(s.Row(y0), static_cast<std::size_t>(x0), static_cast<unsigned>(s.bpp)));
        continue;
      }
      unsigned long long sum[4] = {};
      for (int sy = y0; sy < y1; ++sy) {
        const BYTE* in = s.Row(sy);
        for (int sx = x0; sx < x1; ++sx)
          for (int k = 0; k < 4; ++k) sum[k] += in[4 * sx + k];
      }
      const unsigned long long n = static_cast<unsigned long long>(y1 - y0) * static_cast<unsigned long long>(x1 - x0);
      // Adding half the divisor rounds to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3.
      // Alpha is averaged like the colours.
      for (int k = 0; k < 4; ++k) row[4 * x + k] = static_cast<BYTE>((sum[k] + n / 2) / n);
    }
  }
  return out;
}

}  // namespace

SIZE StoredPictureSize(HBITMAP section) {
  Section s;
  if (!s.Load(section)) return SIZE{0, 0};
  // Must agree with the steps of BuildBitmapBlock. A 24-bit image 5000 wide has rows of 15000
  // bytes, which fit, but widening makes them 20000, so it counts as reduced.
  return FitsPixMap(s) && (s.bpp != 24 || Stride(s.width, 32) <= kMostImageRowBytes) ? SIZE{s.width, s.height} : ReducedSize(s);
}

std::vector<BYTE> BuildBitmapBlock(HBITMAP bitmap, bool* reduced) {
  Section s;
  if (!s.Load(bitmap)) return {};
  // 24-bit images are stored as 32-bit ones.
  UniqueBitmap wide;
  // Widening comes before the size check, so that the check sees the row length that will be
  // stored. The recursive call then handles the 32-bit copy, which `wide` keeps alive until it
  // returns.
  if (s.bpp == 24) {
    BYTE* bits = nullptr;
    wide.reset(NewSection(s.width, s.height, 32, nullptr, 0, bits));
    if (!wide) return {};
    const int stride = Stride(s.width, 32);
    for (int y = 0; y < s.height; ++y) {
      const BYTE* in = s.Row(y);
      BYTE* out = bits + static_cast<std::size_t>(s.height - 1 - y) * stride;
      for (int x = 0; x < s.width; ++x) {
        std::memcpy(out + 4 * x, in + 3 * x, 3);
        out[4 * x + 3] = 0;
      }
    }
    return BuildBitmapBlock(wide.get(), reduced);
  }
  if (!FitsPixMap(s)) {
    UniqueBitmap small(ReducedCopy(bitmap, s));
    if (!small) return {};
    // Set only when a reduction takes place and never cleared, so the caller must start it at
    // false. The reduced copy fits the pixel map, so the call below does not reduce again.
    if (reduced) *reduced = true;
    return BuildBitmapBlock(small.get());
  }
  const int rowBytes = (s.ds.dsBm.bmWidthBytes + 3) / 4 * 4;
  std::vector<BYTE> rows;
  AppendRows(rows, s, rowBytes);
  const std::vector<BYTE> table = ColourTable(bitmap, s);
  // Four bytes are held for the count and filled in at the end, when the size is known. The count
  // leaves itself out: an 8 x 8 image of 32 bits has 50 + 256 + 16 = 322 bytes after it.
  std::vector<BYTE> out(4, 0);
  AppendPixMap(out, s, static_cast<DWORD>(rows.size()), rowBytes, static_cast<DWORD>(table.size()));
  out.insert(out.end(), rows.begin(), rows.end());
  out.insert(out.end(), table.begin(), table.end());
  Put32At(out.data(), static_cast<DWORD>(out.size() - 4));
  return out;
}

HBITMAP ReadBitmapBlock(const BYTE* block, DWORD length) {
  if (!block || length < kPixMapBytes) return nullptr;
  PixMap map;
  if (!map.Load(block)) return nullptr;
  const int bpp = map.pixelSize;
  // 24 bits is absent because BuildBitmapBlock widens such images to 32 before storing them.
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 32) return nullptr;
  if (map.ImageBytes() > length - kPixMapBytes) return nullptr;
  const BYTE* rows = block + kPixMapBytes;
  RGBQUAD colors[256] = {};
  int count = 0;
  if (bpp <= 8) {
    // The table is found right behind the rows, without using the map's address or table fields.
    // The check on ImageBytes above guarantees that tableAt does not pass the length, so the
    // difference cannot wrap.
    const std::size_t tableAt = kPixMapBytes + map.ImageBytes();
    count = ReadColourTable(block + tableAt, length - tableAt, colors);
    // A file may list more colours than the depth can address; a one-bit section takes 2 at most.
    count = std::min(count, 1 << bpp);
  }
  BYTE* bits = nullptr;
  HBITMAP section = NewSection(map.width, map.height, bpp, colors, count, bits);
  if (!section) return nullptr;
  CopyRows(bits, Stride(map.width, bpp), map, rows);
  return section;
}

std::vector<BYTE> WriteBitmapBlocks(CMacDocFileConverter& converter, CFile& file) {
  std::vector<BYTE> list;
  const std::vector<HBITMAP>& images = converter.m_images;
  if (images.empty()) return list;
  if (images.size() > 0xFFFF) AfxThrowInvalidArgException();
  ResourceListHeader header;
  header.count = static_cast<WORD>(images.size());
  header.recordSize = kBitmapRecordBytes;
  header.dataSize = static_cast<DWORD>(images.size() * kBitmapRecordBytes);
  header.keySize = 4;
  header.Append(list);
  for (HBITMAP image : images) {
    bool reduced = false;
    const std::vector<BYTE> data = BuildBitmapBlock(image, &reduced);
    if (reduced) ++converter.m_nReducedImages;
    // Taken before the write, since the record stores where the block begins, counted from the
    // start of the file. Position and end must both fit a signed 32-bit number.
    const ULONGLONG at = file.GetPosition();
    if (at > 0x7FFFFFFF || data.size() > 0x7FFFFFFF - at) AfxThrowInvalidArgException();
    if (!data.empty()) file.Write(data.data(), static_cast<UINT>(data.size()));
    // An image that gives no block still gets a record, with length 0. The reader turns it into a
    // null entry, so the numbering of the later images holds.
    Put32(list, static_cast<DWORD>(at));
    Put32(list, static_cast<DWORD>(data.size()));
    Put16(list, 1);
    list.push_back(1);
    list.push_back(0);
  }
  return list;
}

void ReadBitmapList(CMacDocFileConverter& converter, const BYTE* data, DWORD length) {
  if (!data || length < ResourceListHeader::kBytes) Refuse();
  const WORD count = Get16(data + 6);
  // Compares whole records that fit with the count, without a multiplication that could overflow.
  // The header length was checked just before, so the subtraction holds.
  if ((length - ResourceListHeader::kBytes) / kBitmapRecordBytes < count) Refuse();
  CFile* file = converter.m_pFile;
  const ULONGLONG fileLength = file ? file->GetLength() : 0;
  converter.m_images.clear();
  // Records of one block share its image. Blocks of their own lie apart in a file, so
  // together they fit in it: more is a list that would make many images of a few bytes.
  std::map<std::pair<DWORD, DWORD>, HBITMAP> read;
  ULONGLONG total = 0;
  for (WORD i = 0; i < count; ++i) {
    const BYTE* record = data + ResourceListHeader::kBytes + std::size_t{i} * kBitmapRecordBytes;
    const DWORD offset = Get32(record), blockLength = Get32(record + 4);
    // Sharing needs the same offset and the same length. The shared image is listed again but not
    // registered as a temporary bitmap a second time.
    if (const auto same = read.find({offset, blockLength}); same != read.end()) {
      converter.m_images.push_back(same->second);
      continue;
    }
    HBITMAP image = nullptr;
    // A block needs 4 bytes for its count. The offset is compared first so that fileLength -
    // offset cannot wrap; a record that fails any of these tests gives a null image and does not
    // end the read.
    if (file && blockLength >= 4 && offset <= fileLength && blockLength <= fileLength - offset) {
      total += blockLength;
      // Two different blocks of 600 bytes in a file of 1000 must overlap, so the list is refused
      // before the second buffer is allocated.
      if (total > fileLength) Refuse();
      std::vector<BYTE> bytes(blockLength);
      // Moves the file's position and does not restore it, so a caller that reads on must seek
      // first.
      file->Seek(static_cast<LONGLONG>(offset), CFile::begin);
      if (file->Read(bytes.data(), blockLength) == blockLength) {
        // The stored count is capped at the bytes really read after it, so a count that is too
        // large cannot lead the decoder past the buffer.
        const DWORD follows = std::min(Get32(bytes.data()), blockLength - 4);
        image = ReadBitmapBlock(bytes.data() + 4, follows);
      }
    }
    converter.AddTemporaryBitmap(image);
    converter.m_images.push_back(image);
    // Null results are remembered too, so a block that failed is not read again for each record
    // that names it.
    read[{offset, blockLength}] = image;
  }
}
