#include "fileformats/TiffReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "fileformats/RowPixels.h"
#include "fileformats/TiffDecoders.h"
#include "platform/base/GlobalMemory.h"
#include "platform/files/File.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SectionBitmap.h"

namespace {

enum : WORD {
  kTagNewSubfileType = 254,
  kTagImageWidth = 256,
  kTagImageLength = 257,
  kTagBitsPerSample = 258,
  kTagCompression = 259,
  kTagPhotometric = 262,
  kTagFillOrder = 266,
  kTagStripOffsets = 273,
  kTagOrientation = 274,
  kTagSamplesPerPixel = 277,
  kTagRowsPerStrip = 278,
  kTagStripByteCounts = 279,
  kTagXResolution = 282,
  kTagYResolution = 283,
  kTagPlanarConfiguration = 284,
  kTagGrayResponseUnit = 290,
  kTagGrayResponseCurve = 291,
  kTagResolutionUnit = 296,
  kTagPredictor = 317,
  kTagColorMap = 320,
  kTagSubIFDs = 330,
};

enum : WORD { kTypeByte = 1, kTypeAscii = 2, kTypeShort = 3, kTypeLong = 4, kTypeRational = 5 };
constexpr WORD kStoredAsFloat = 0;  // not a field type of the file: how resolutions are kept

enum : unsigned { kCompressionNone = 1, kCompressionCcitt = 2, kCompressionLzw = 5, kCompressionPackBits = 32773 };
enum : unsigned { kWhiteIsZero = 0, kBlackIsZero = 1, kRgb = 2 };

constexpr WORD kVersion = 42;
constexpr int kRowsDirect = 36;        // a check result: the rows are read straight from the file
constexpr size_t kColorMapBytes = 2000;  // of a ColorMap's values at most
constexpr size_t kStripSlack = 128;
constexpr size_t kEntryBytes = 12;

struct KnownTag {
  WORD tag;
  WORD storedAs;
};
constexpr KnownTag kKnownTags[] = {
    {kTagNewSubfileType, kTypeLong},     {kTagImageWidth, kTypeShort},
    {kTagImageLength, kTypeShort},       {kTagBitsPerSample, kTypeShort},
    {kTagCompression, kTypeShort},       {kTagPhotometric, kTypeShort},
    {kTagStripOffsets, kTypeLong},       {kTagSamplesPerPixel, kTypeShort},
    {kTagRowsPerStrip, kTypeShort},      {kTagStripByteCounts, kTypeLong},
    {kTagXResolution, kStoredAsFloat},   {kTagYResolution, kStoredAsFloat},
    {kTagPlanarConfiguration, kTypeShort}, {kTagGrayResponseUnit, kTypeShort},
    {kTagGrayResponseCurve, kTypeShort}, {kTagResolutionUnit, kTypeShort},
    {kTagPredictor, kTypeShort},         {kTagSubIFDs, kTypeLong},
    {kTagFillOrder, kTypeShort},         {kTagOrientation, kTypeShort},
};
constexpr size_t kKnownTagCount = sizeof(kKnownTags) / sizeof(kKnownTags[0]);

class ByteOrder {
 public:
  explicit ByteOrder(bool bigEndian) : m_big(bigEndian) {}
  WORD Word(const BYTE* p) const {
    return static_cast<WORD>(m_big ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
  }
  DWORD Long(const BYTE* p) const {
    const DWORD a = Word(p), b = Word(p + 2);
    return m_big ? (a << 16) | b : (b << 16) | a;
  }

 private:
  bool m_big;
};

// Reads only what lies inside the file.
class FileReader {
 public:
  explicit FileReader(CFile& file) : m_file(file), m_length(file.GetLength()) {}
  ULONGLONG Length() const { return m_length; }
  bool Contains(ULONGLONG offset, ULONGLONG bytes) const { return offset <= m_length && bytes <= m_length - offset; }
  bool Read(ULONGLONG offset, void* out, size_t bytes) {
    if (!Contains(offset, bytes)) return false;
    m_file.Seek(static_cast<LONGLONG>(offset), CFile::begin);
    auto* p = static_cast<BYTE*>(out);
    while (bytes > 0) {
      const UINT piece = static_cast<UINT>(std::min<size_t>(bytes, 1u << 30));
      if (m_file.Read(p, piece) != piece) return false;
      p += piece;
      bytes -= piece;
    }
    return true;
  }

 private:
  CFile& m_file;
  ULONGLONG m_length;
};

// A moveable global block, locked while it lives.
class LockedBlock {
 public:
  LockedBlock() = default;
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  ~LockedBlock() {
    if (m_data) ::GlobalUnlock(m_handle);
    if (m_handle) ::GlobalFree(m_handle);
  }
  // 0, or the code of the failed allocation or lock. The block starts zeroed.
  int Allocate(size_t bytes, int allocFailure, int lockFailure) {
    m_handle = ::GlobalAlloc(GHND, bytes);
    if (!m_handle) return allocFailure;
    m_data = static_cast<BYTE*>(::GlobalLock(m_handle));
    return m_data ? kTiffOk : lockFailure;
  }
  BYTE* Data() const { return m_data; }

 private:
  HGLOBAL m_handle = nullptr;
  BYTE* m_data = nullptr;
};

// ---- directory entries ------------------------------------------------------------------------

size_t FieldSize(WORD type) {
  switch (type) {
    case kTypeByte:
    case kTypeAscii:
      return 1;
    case kTypeShort:
      return 2;
    case kTypeLong:
      return 4;
    case kTypeRational:
      return 8;
    default:
      return 0;
  }
}

// An entry's values as the file holds them; a RATIONAL is its numerator and denominator.
struct RawValues {
  WORD type = 0;
  DWORD count = 0;
  std::vector<DWORD> values;
};

// Up to maxBytes of the entry's values. An unknown field type fails the entry (1); values
// outside the file fail the directory (-1).
int ReadEntryValues(FileReader& reader, const ByteOrder& order, const BYTE* entry, size_t maxBytes, RawValues& out) {
  out.type = order.Word(entry + 2);
  out.count = order.Long(entry + 4);
  const size_t size = FieldSize(out.type);
  if (size == 0) return kTiffBadFormat;
  const ULONGLONG total = ULONGLONG{out.count} * size;
  const size_t bytes = static_cast<size_t>(std::min<ULONGLONG>(total, maxBytes)) / size * size;
  std::vector<BYTE> stored;
  const BYTE* data = entry + 8;
  if (total > 4) {
    const DWORD at = order.Long(entry + 8);
    if (!reader.Contains(at, bytes)) return kTiffReadFailed;
    stored.resize(bytes);
    if (!reader.Read(at, stored.data(), bytes)) return kTiffReadFailed;
    data = stored.data();
  }
  const size_t n = bytes / size;
  out.values.resize(out.type == kTypeRational ? 2 * n : n);
  for (size_t i = 0; i < n; ++i) {
    const BYTE* p = data + i * size;
    switch (out.type) {
      case kTypeShort:
        out.values[i] = order.Word(p);
        break;
      case kTypeLong:
        out.values[i] = order.Long(p);
        break;
      case kTypeRational:
        out.values[2 * i] = order.Long(p);
        out.values[2 * i + 1] = order.Long(p + 4);
        break;
      default:
        out.values[i] = *p;
        break;
    }
  }
  return kTiffOk;
}

// One known tag's values in the type the reader keeps.
struct TagSlot {
  bool present = false;
  bool clamped = false;  // a value was above what the kept type holds
  WORD type = 0;
  std::vector<DWORD> values;
  float real = 0;
  DWORD Value() const { return values.empty() ? 0 : values[0]; }
  size_t Count() const { return values.size(); }
};

// BYTE, SHORT and LONG convert among themselves (a SHORT keeps at most 65535); a RATIONAL
// becomes a SHORT as its rounded quotient or a float as its quotient. Anything else fails.
bool Convert(const RawValues& raw, WORD storedAs, TagSlot& slot) {
  slot = TagSlot{};
  slot.type = storedAs;
  const bool integer = raw.type == kTypeByte || raw.type == kTypeShort || raw.type == kTypeLong;
  if (storedAs == kStoredAsFloat) {
    if (raw.type != kTypeRational) return false;
    const DWORD n = raw.values.empty() ? 0 : raw.values[0];
    const DWORD d = raw.values.size() < 2 ? 0 : raw.values[1];
    slot.real = d == 0 ? 0.0f : static_cast<float>(static_cast<double>(n) / d);
    if (slot.real == 0) slot.real = 300;
  } else if (integer) {
    slot.values = raw.values;
  } else if (raw.type == kTypeRational && storedAs == kTypeShort) {
    for (size_t i = 0; i + 1 < raw.values.size(); i += 2) {
      const ULONGLONG n = raw.values[i], d = raw.values[i + 1];
      slot.values.push_back(d == 0 ? 0 : static_cast<DWORD>(std::min<ULONGLONG>((n + d / 2) / d, 0xFFFFFFFF)));
    }
  } else {
    return false;
  }
  if (storedAs == kTypeShort) {
    for (DWORD& v : slot.values) {
      if (v > 0xFFFF) {
        v = 0xFFFF;
        slot.clamped = true;
      }
    }
  }
  slot.present = true;
  return true;
}

// ---- the image description ---------------------------------------------------------------------

struct ImageDescription {
  TagSlot slots[kKnownTagCount];

  const TagSlot& Tag(WORD tag) const { return slots[IndexOf(tag)]; }
  TagSlot& Tag(WORD tag) { return slots[IndexOf(tag)]; }
  DWORD Get(WORD tag, DWORD fallback) const {
    const TagSlot& slot = Tag(tag);
    return slot.present ? slot.Value() : fallback;
  }
  static size_t IndexOf(WORD tag) {
    size_t i = 0;
    while (i + 1 < kKnownTagCount && kKnownTags[i].tag != tag) ++i;
    return i;
  }

  // Worked out by the check.
  DWORD width = 0;
  DWORD length = 0;
  unsigned bits = 1;
  unsigned samples = 1;
  unsigned compression = kCompressionNone;
  unsigned photometric = kWhiteIsZero;
  unsigned predictor = 1;
  DWORD rowsPerStrip = 0;
  DWORD strips = 0;
  ULONGLONG rowBytes = 0;
  bool lowBitFirst = false;  // FillOrder 2: the first pixel of a byte in its lowest bit
  unsigned orientation = 1;  // where the first row and column lie, 1 to 8; 1 is top left
};

struct ColorMap {
  bool present = false;
  RGBQUAD colors[256] = {};
};

// A ColorMap holds its red, green and blue values one block after the other; each colour
// takes the high byte of its 16-bit values.
void FillColorMap(const RawValues& raw, ColorMap& map) {
  TagSlot slot;
  if (!Convert(raw, kTypeShort, slot)) return;
  map.present = true;
  const size_t n = raw.count / 3;
  auto value = [&](size_t i) { return static_cast<BYTE>((i < slot.values.size() ? slot.values[i] : 0) >> 8); };
  for (size_t k = 0; k < std::min<size_t>(n, 256); ++k)
    map.colors[k] = RGBQUAD{value(2 * n + k), value(n + k), value(k), 0};
}

// Reads the directory at `offset`: the known tags (entries of an unknown type or that do not
// convert are left out) and the colour map. False in `found` for a directory of no entries.
int ReadDirectory(FileReader& reader, const ByteOrder& order, DWORD offset, ImageDescription& d, ColorMap& map,
                  bool& found, DWORD& next) {
  BYTE countBytes[2];
  if (!reader.Read(offset, countBytes, 2)) return kTiffReadFailed;
  const size_t count = order.Word(countBytes);
  found = count != 0;
  if (!found) return kTiffOk;
  std::vector<BYTE> block(count * kEntryBytes + 4);
  if (!reader.Read(ULONGLONG{offset} + 2, block.data(), block.size())) return kTiffReadFailed;
  for (size_t i = 0; i < count; ++i) {
    const BYTE* entry = block.data() + i * kEntryBytes;
    const WORD tag = order.Word(entry);
    RawValues raw;
    if (tag == kTagColorMap) {
      const int r = ReadEntryValues(reader, order, entry, kColorMapBytes, raw);
      if (r == kTiffReadFailed) return r;
      if (r == kTiffOk) FillColorMap(raw, map);
      continue;
    }
    const size_t k = ImageDescription::IndexOf(tag);
    if (kKnownTags[k].tag != tag) continue;
    const int r = ReadEntryValues(reader, order, entry, SIZE_MAX, raw);
    if (r == kTiffReadFailed) return r;
    if (r == kTiffOk) Convert(raw, kKnownTags[k].storedAs, d.slots[k]);
  }
  next = order.Long(block.data() + count * kEntryBytes);
  return kTiffOk;
}

// 0 for an image decoded through its strips, kRowsDirect for one whose rows are read from the
// file as they stand, else the code of the first check that fails.
int CheckDescription(ImageDescription& d) {
  const TagSlot& width = d.Tag(kTagImageWidth);
  const TagSlot& length = d.Tag(kTagImageLength);
  if (!width.present) return kTiffNoWidth;
  if (!length.present) return kTiffNoLength;
  // A size clamped to 16 bits would misread every row.
  if (width.Value() == 0 || width.clamped) return kTiffBadWidth;
  if (length.Value() == 0 || length.clamped) return kTiffBadLength;
  d.width = width.Value();
  d.length = length.Value();
  const TagSlot& offsets = d.Tag(kTagStripOffsets);
  if (!offsets.present) return kTiffNoStripOffsets;
  d.bits = d.Get(kTagBitsPerSample, 1);
  if (d.bits != 1 && d.bits != 4 && d.bits != 6 && d.bits != 8) return kTiffBadBitsPerSample;
  d.samples = d.Get(kTagSamplesPerPixel, 1);
  if (d.samples != 1 && d.samples != 3) return kTiffBadSamplesPerPixel;
  if (d.Tag(kTagPlanarConfiguration).present && d.samples > 1 && d.Get(kTagPlanarConfiguration, 1) != 1)
    return kTiffBadPlanarConfiguration;
  d.photometric = d.Get(kTagPhotometric, kWhiteIsZero);
  if (d.photometric > 3) return kTiffBadPhotometric;
  d.predictor = d.Get(kTagPredictor, 1);
  if (d.predictor == 2 && d.bits != 8) return kTiffPredictorBits;
  d.compression = d.Get(kTagCompression, kCompressionNone);
  d.rowBytes = (ULONGLONG{d.width} * d.bits * d.samples + 7) / 8;
  d.lowBitFirst = d.Get(kTagFillOrder, 1) == 2;
  d.orientation = d.Get(kTagOrientation, 1);
  if (d.orientation < 1 || d.orientation > 8) d.orientation = 1;
  if (d.predictor == 0 && d.compression == kCompressionNone) {
    d.predictor = 1;
    d.rowsPerStrip = 1;
    d.strips = d.length;
    return kRowsDirect;
  }
  if (d.predictor != 1 && d.predictor != 2) return kTiffBadPredictor;
  if (!d.Tag(kTagRowsPerStrip).present) {
    d.rowsPerStrip = d.length;
    d.strips = 1;
    if (d.compression == kCompressionNone) return kRowsDirect;
  } else {
    d.rowsPerStrip = d.Get(kTagRowsPerStrip, 0);
    if (d.rowsPerStrip == 0) return kTiffNoRowsPerStrip;
    d.strips = (d.length + d.rowsPerStrip - 1) / d.rowsPerStrip;
  }
  if (offsets.Count() != d.strips) return kTiffBadStripCount;
  const TagSlot& byteCounts = d.Tag(kTagStripByteCounts);
  if (byteCounts.present && byteCounts.Count() != d.strips) return kTiffBadByteCountCount;
  if (d.compression != kCompressionNone && d.compression != kCompressionCcitt && d.compression != kCompressionLzw &&
      d.compression != kCompressionPackBits)
    return kTiffBadCompression;
  if (d.compression == kCompressionNone) return kRowsDirect;
  if (!byteCounts.present) return kTiffNoStripByteCounts;
  return kTiffOk;
}

// ---- rows ------------------------------------------------------------------------------------

void ReverseBits(BYTE* bytes, size_t count) {
  static const auto table = [] {
    std::array<BYTE, 256> t{};
    for (unsigned v = 0; v < 256; ++v) {
      unsigned r = 0;
      for (unsigned b = 0; b < 8; ++b) r |= ((v >> b) & 1u) << (7 - b);
      t[v] = static_cast<BYTE>(r);
    }
    return t;
  }();
  for (size_t i = 0; i < count; ++i) bytes[i] = table[bytes[i]];
}

// Hands out the image's rows one at a time: straight from the file, or from the decoded strip,
// which is kept while the rows come from it.
class RowSource {
 public:
  RowSource(FileReader& reader, const ImageDescription& d, bool direct) : m_reader(reader), m_d(d), m_direct(direct) {}

  // Before any bitmap is made: every strip lies inside the file and can hold its rows (a few
  // bytes must not make a bitmap of a gigabyte).
  int CheckStrips() const {
    const TagSlot& offsets = m_d.Tag(kTagStripOffsets);
    if (m_direct) {
      if (!OwnStrips())
        return m_reader.Contains(offsets.Value(), m_d.length * m_d.rowBytes) ? kTiffOk : kTiffReadFailed;
      for (DWORD s = 0; s < m_d.strips; ++s)
        if (!m_reader.Contains(offsets.values[s], RowsIn(s) * m_d.rowBytes)) return kTiffReadFailed;
      return kTiffOk;
    }
    const TagSlot& counts = m_d.Tag(kTagStripByteCounts);
    for (DWORD s = 0; s < m_d.strips; ++s) {
      if (!m_reader.Contains(offsets.values[s], counts.values[s])) return kTiffReadFailed;
      const int r = CanHold(counts.values[s], RowsIn(s));
      if (r != kTiffOk) return r;
    }
    return kTiffOk;
  }

  int Prepare() {
    if (m_direct) return kTiffOk;
    const TagSlot& counts = m_d.Tag(kTagStripByteCounts);
    const DWORD largest = *std::max_element(counts.values.begin(), counts.values.end());
    m_stripBytes = static_cast<size_t>(std::min(m_d.rowsPerStrip, m_d.length) * m_d.rowBytes) + kStripSlack;
    int r = m_packed.Allocate(std::max<size_t>(largest + (largest & 1), 2), kTiffDecoderNoMemory,
                              kTiffDecoderLockFailed);
    if (r == kTiffOk) r = m_strip.Allocate(m_stripBytes, kTiffDecoderNoMemory, kTiffDecoderLockFailed);
    if (r == kTiffOk && m_d.compression == kCompressionLzw) {
      m_lzw.reset(new (std::nothrow) CLzwDecoder);
      if (!m_lzw) r = kTiffDecoderNoMemory;
    }
    return r;
  }

  // Row `row` (each is asked for once, in order): read into `buffer`, or found in the decoded
  // strip, where the differencing is undone in place.
  int ReadRow(DWORD row, BYTE* buffer, const BYTE*& out) {
    const size_t rowBytes = static_cast<size_t>(m_d.rowBytes);
    out = buffer;
    if (m_direct) return ReadDirectRow(row, buffer) ? kTiffOk : kTiffReadFailed;
    const DWORD strip = row / m_d.rowsPerStrip;
    if (strip != m_held) {
      m_held = kNoStrip;
      const int r = DecodeStrip(strip);
      if (r != kTiffOk) return r;
      m_held = strip;
    }
    BYTE* line = m_strip.Data() + (row % m_d.rowsPerStrip) * rowBytes;
    if (m_d.predictor == 2) UndoHorizontalDifferencing(line, rowBytes, m_d.samples);
    out = line;
    return kTiffOk;
  }

 private:
  static constexpr DWORD kNoStrip = 0xFFFFFFFF;

  DWORD RowsIn(DWORD strip) const {
    return strip + 1 == m_d.strips ? m_d.length - strip * m_d.rowsPerStrip : m_d.rowsPerStrip;
  }
  // Uncompressed rows lie in their own strips; with a single strip (or strips that do not match
  // the rows) they follow one another from the first.
  bool OwnStrips() const { return m_d.strips > 1 && m_d.Tag(kTagStripOffsets).Count() == m_d.strips; }

  // The most each compression can make of `bytes`: PackBits 128 bytes of every two, modified
  // Huffman no more pixels a bit than its longest run for its code, LZW no more per code than
  // codes read since the last Clear (and never more than the table's longest string).
  int CanHold(DWORD bytes, DWORD rows) const {
    const ULONGLONG wanted = rows * m_d.rowBytes;
    switch (m_d.compression) {
      case kCompressionPackBits:
        return ULONGLONG{bytes} * 64 >= wanted ? kTiffOk : kTiffPackBitsRow;
      case kCompressionCcitt:
        return ULONGLONG{bytes} >= rows * CcittLeastRowBytes(m_d.width) ? kTiffOk : kTiffBadCcittCode;
      default: {
        const ULONGLONG codes = ULONGLONG{bytes} * 8 / 9;
        return std::min(codes * (codes + 1) / 2, codes * 4096) >= wanted ? kTiffOk : kTiffBadLzwCode;
      }
    }
  }

  bool ReadDirectRow(DWORD row, BYTE* out) {
    const TagSlot& offsets = m_d.Tag(kTagStripOffsets);
    ULONGLONG at;
    if (OwnStrips())
      at = ULONGLONG{offsets.values[row / m_d.rowsPerStrip]} + ULONGLONG{row % m_d.rowsPerStrip} * m_d.rowBytes;
    else
      at = ULONGLONG{offsets.Value()} + ULONGLONG{row} * m_d.rowBytes;
    if (!m_reader.Read(at, out, static_cast<size_t>(m_d.rowBytes))) return false;
    if (m_d.lowBitFirst) ReverseBits(out, static_cast<size_t>(m_d.rowBytes));
    return true;
  }

  int DecodeStrip(DWORD strip) {
    const DWORD offset = m_d.Tag(kTagStripOffsets).values[strip];
    const DWORD count = m_d.Tag(kTagStripByteCounts).values[strip];
    if (!m_reader.Read(offset, m_packed.Data(), count)) return kTiffReadFailed;
    if (m_d.lowBitFirst) ReverseBits(m_packed.Data(), count);
    const DWORD rows = RowsIn(strip);
    const size_t rowBytes = static_cast<size_t>(m_d.rowBytes);
    BYTE* out = m_strip.Data();
    const BYTE* in = m_packed.Data();
    size_t produced = 0;
    size_t pos = 0;
    int r = kTiffOk;
    switch (m_d.compression) {
      case kCompressionLzw:
        r = m_lzw->DecodeStrip(in, count, out, m_stripBytes, produced);
        break;
      case kCompressionPackBits:
        for (DWORD i = 0; i < rows && r == kTiffOk; ++i) r = UnpackBitsRow(in, count, pos, out + i * rowBytes, rowBytes);
        produced = rows * rowBytes;
        break;
      case kCompressionCcitt: {
        const size_t bitRow = (size_t{m_d.width} + 7) / 8;
        for (DWORD i = 0; i < rows && r == kTiffOk; ++i) {
          BYTE* line = out + i * rowBytes;
          r = DecodeCcittRow(in, count, pos, line, m_d.width);
          // The decoder gives white runs as 1 bits; as samples they are 0, which the
          // photometric interpretation then shows (white under WhiteIsZero, black under
          // BlackIsZero), as every other reader of these files takes them.
          for (size_t k = 0; k < bitRow; ++k) line[k] = static_cast<BYTE>(~line[k]);
          std::memset(line + bitRow, 0, rowBytes - bitRow);
        }
        produced = rows * rowBytes;
        break;
      }
      default:
        r = kTiffBadFormat;
        break;
    }
    if (r != kTiffOk) return r;
    // A strip that ends early leaves the rest of its rows black rather than the last strip's.
    const size_t wanted = rows * rowBytes;
    if (produced < wanted) std::memset(out + produced, 0, wanted - produced);
    return kTiffOk;
  }

  FileReader& m_reader;
  const ImageDescription& m_d;
  bool m_direct;
  DWORD m_held = kNoStrip;
  size_t m_stripBytes = 0;
  LockedBlock m_packed;
  LockedBlock m_strip;
  std::unique_ptr<CLzwDecoder> m_lzw;
};

// ---- the bitmap ------------------------------------------------------------------------------

// The image as it is meant to be seen, from the rows as they are stored: Orientation says
// where the first stored row and column lie (2 to 4 mirror or turn by half; 5 to 8 swap rows
// for columns). `info` describes the stored image; its size becomes the one shown.
int Reorient(unsigned orientation, HBITMAP stored, SectionInfo& info, UniqueBitmap& shown) {
  DIBSECTION from;
  if (!GetDIBSection(stored, from)) return kTiffNoMemory;
  const size_t w = static_cast<size_t>(info.header.biWidth), h = static_cast<size_t>(info.header.biHeight);
  const bool swapped = orientation >= 5;
  if (swapped) std::swap(info.header.biWidth, info.header.biHeight);
  void* bits = nullptr;
  shown.reset(::CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0));
  DIBSECTION to;
  if (!shown || !bits || !GetDIBSection(shown.get(), to)) return kTiffNoMemory;
  const unsigned bitCount = info.header.biBitCount;
  const size_t shownHeight = swapped ? w : h;
  const auto* source = static_cast<const BYTE*>(from.dsBm.bmBits);
  auto* target = static_cast<BYTE*>(bits);
  for (size_t r = 0; r < h; ++r) {
    // Both sections are bottom-up: stored row r lies h - 1 - r rows up from the first.
    const BYTE* line = source + (h - 1 - r) * static_cast<size_t>(from.dsBm.bmWidthBytes);
    for (size_t c = 0; c < w; ++c) {
      size_t x = c, y = r;
      switch (orientation) {
        case 2: x = w - 1 - c; break;
        case 3: x = w - 1 - c; y = h - 1 - r; break;
        case 4: y = h - 1 - r; break;
        case 5: x = r; y = c; break;
        case 6: x = h - 1 - r; y = c; break;
        case 7: x = h - 1 - r; y = w - 1 - c; break;
        case 8: x = r; y = w - 1 - c; break;
        default: break;
      }
      SetRowPixel(target + (shownHeight - 1 - y) * static_cast<size_t>(to.dsBm.bmWidthBytes), x, bitCount,
                  RowPixel(line, c, bitCount));
    }
  }
  return kTiffOk;
}

int DecodeImage(FileReader& reader, const ImageDescription& d, bool direct, const ColorMap& map, HBITMAP& out) {
  SectionInfo info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = static_cast<LONG>(d.width);
  info.header.biHeight = static_cast<LONG>(d.length);
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(d.bits * d.samples);
  info.header.biCompression = BI_RGB;
  if (map.present) {
    std::copy(map.colors, map.colors + 256, info.colors);
  } else if (d.photometric != kRgb) {
    const unsigned entries = 1u << std::min(d.bits, 8u);
    for (unsigned k = 0; k < entries; ++k) {
      const unsigned level = k * 255 / (entries - 1);
      const auto v = static_cast<BYTE>(d.photometric == kWhiteIsZero ? 255 - level : level);
      info.colors[k] = RGBQUAD{v, v, v, 0};
    }
  }
  RowSource rows(reader, d, direct);
  int r = rows.CheckStrips();
  if (r != kTiffOk) return r;
  void* bits = nullptr;
  UniqueBitmap section(::CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section || !bits) return kTiffNoMemory;
  DIBSECTION ds;
  if (!GetDIBSection(section, ds)) return kTiffNoMemory;
  const size_t stride = static_cast<size_t>(ds.dsBm.bmWidthBytes);

  r = rows.Prepare();
  if (r != kTiffOk) return r;
  const size_t rowBytes = static_cast<size_t>(d.rowBytes);
  LockedBlock row;
  r = row.Allocate(rowBytes, kTiffNoMemory, kTiffLockFailed);
  if (r != kTiffOk) return r;
  const bool swap = d.photometric == kRgb && !map.present && d.samples == 3;
  for (DWORD i = 0; i < d.length; ++i) {
    const BYTE* p = nullptr;
    r = rows.ReadRow(i, row.Data(), p);
    if (r != kTiffOk) return r;
    BYTE* target = static_cast<BYTE*>(bits) + (d.length - 1 - i) * stride;
    if (swap) {
      for (size_t k = 0; k + 2 < rowBytes; k += 3) {
        target[k] = p[k + 2];
        target[k + 1] = p[k + 1];
        target[k + 2] = p[k];
      }
    } else {
      std::memcpy(target, p, rowBytes);
    }
  }
  if (d.orientation != 1) {
    UniqueBitmap shown;
    r = Reorient(d.orientation, section.get(), info, shown);
    if (r != kTiffOk) return r;
    section = std::move(shown);
  }
  out = section.release();
  return kTiffOk;
}

int ReadTiff(CFile& file, HBITMAP& bitmap, int& width, int& height) {
  FileReader reader(file);
  BYTE header[8];
  if (!reader.Read(0, header, sizeof header)) return kTiffReadFailed;
  const bool little = header[0] == 'I' && header[1] == 'I';
  const bool big = header[0] == 'M' && header[1] == 'M';
  if (!little && !big) return kTiffBadFormat;
  const ByteOrder order(big);
  if (order.Word(header + 2) != kVersion) return kTiffBadFormat;
  DWORD offset = order.Long(header + 4);
  int result = kTiffBadFormat;
  std::set<DWORD> seen;
  // The first image that decodes is the result; later directories often hold reduced copies.
  while (offset != 0 && seen.insert(offset).second) {
    ImageDescription d;
    ColorMap map;
    bool found = false;
    DWORD next = 0;
    int r = ReadDirectory(reader, order, offset, d, map, found, next);
    if (r != kTiffOk) return r;
    if (!found) break;
    r = CheckDescription(d);
    if (r != kTiffOk && r != kRowsDirect) {
      result = r;
      offset = next;
      continue;
    }
    r = DecodeImage(reader, d, r == kRowsDirect, map, bitmap);
    if (r != kTiffOk) return r;
    const bool swapped = d.orientation >= 5;
    width = static_cast<int>(swapped ? d.length : d.width);
    height = static_cast<int>(swapped ? d.width : d.length);
    return kTiffOk;
  }
  return result;
}

}  // namespace

BOOL ReadTiffToDib(CFile& file, HBITMAP& hBitmap, int& width, int& height, int* pError) {
  hBitmap = nullptr;
  width = height = 0;
  int code;
  try {
    code = ReadTiff(file, hBitmap, width, height);
  } catch (CFileException* e) {
    e->Delete();
    code = kTiffReadFailed;
  } catch (const std::bad_alloc&) {
    code = kTiffDecoderNoMemory;
  }
  if (code != kTiffOk) {
    if (hBitmap) ::DeleteObject(hBitmap);
    hBitmap = nullptr;
    width = height = 0;
  }
  if (pError) *pError = code;
  return code == kTiffOk;
}

BOOL ReadTiffToDib(LPCTSTR lpszPathName, HBITMAP& hBitmap, int& width, int& height, int* pError) {
  hBitmap = nullptr;
  width = height = 0;
  CFile file;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite)) {
    if (pError) *pError = kTiffReadFailed;
    return FALSE;
  }
  const BOOL ok = ReadTiffToDib(file, hBitmap, width, height, pError);
  file.Abort();
  return ok;
}

bool IsTiffExtension(LPCTSTR extension) {
  const CString ext(extension ? extension : "");
  return ext.CompareNoCase(".tif") == 0 || ext.CompareNoCase(".tiff") == 0;
}
