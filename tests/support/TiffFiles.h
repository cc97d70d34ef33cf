#pragma once
// TIFF files written by hand for the reader's tests, fuzz seeds and benchmark: the header and
// the directory entries as the bytes stand, strips from small encoders of the tests' own (LZW,
// PackBits, horizontal differencing) and modified-Huffman rows from code words written out as
// bit strings, so that the reader is never checked against itself.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tiff_files {

using Bytes = std::vector<uint8_t>;

enum : uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kUndefined = 7 };

enum : uint16_t {
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kPhotometric = 262,
  kStripOffsets = 273,
  kSamplesPerPixel = 277,
  kRowsPerStrip = 278,
  kStripByteCounts = 279,
  kXResolution = 282,
  kPlanarConfiguration = 284,
  kPredictor = 317,
  kColorMap = 320,
};

struct Entry {
  uint16_t tag;
  uint16_t type;
  std::vector<uint32_t> values;  // a RATIONAL is a numerator and a denominator
  // An entry written as it stands: this count and this value field (an offset anywhere).
  bool raw = false;
  uint32_t rawCount = 0;
  uint32_t rawField = 0;
};
using Entries = std::vector<Entry>;

inline Entry RawEntry(uint16_t tag, uint16_t type, uint32_t count, uint32_t field) {
  return Entry{tag, type, {}, true, count, field};
}

inline size_t TypeSize(uint16_t type) {
  switch (type) {
    case kShort: return 2;
    case kLong: return 4;
    case kRational: return 4;  // per stored word
    default: return 1;
  }
}

// Replaces the entry of the same tag, or adds it.
inline void Set(Entries& entries, Entry entry) {
  for (Entry& e : entries)
    if (e.tag == entry.tag) {
      e = std::move(entry);
      return;
    }
  entries.push_back(std::move(entry));
}
inline void Remove(Entries& entries, uint16_t tag) {
  entries.erase(std::remove_if(entries.begin(), entries.end(), [tag](const Entry& e) { return e.tag == tag; }),
                entries.end());
}

class Writer {
 public:
  explicit Writer(bool bigEndian = false, uint16_t version = 42) : m_big(bigEndian) {
    bytes = {static_cast<uint8_t>(bigEndian ? 'M' : 'I'), static_cast<uint8_t>(bigEndian ? 'M' : 'I')};
    Word(version);
    Long(0);
  }

  // At an even offset, as TIFF wants; the offset.
  uint32_t Append(const Bytes& data) {
    Align();
    const auto at = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return at;
  }

  // A directory after everything so far (entries sorted by tag, values that do not fit in four
  // bytes after it); the directory before it, or the header, points at it. Its offset.
  uint32_t AddDirectory(Entries entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    Align();
    const auto at = static_cast<uint32_t>(bytes.size());
    Patch(m_link, at);
    uint32_t values = at + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    Bytes block;
    Word(static_cast<uint16_t>(entries.size()));
    for (const Entry& e : entries) {
      Word(e.tag);
      Word(e.type);
      if (e.raw) {
        Long(e.rawCount);
        Long(e.rawField);
        continue;
      }
      const auto count = static_cast<uint32_t>(e.type == kRational ? e.values.size() / 2 : e.values.size());
      Long(count);
      Bytes stored = Values(e);
      if (stored.size() <= 4) {
        stored.resize(4, 0);
        bytes.insert(bytes.end(), stored.begin(), stored.end());
      } else {
        Long(values);
        stored.resize((stored.size() + 1) & ~size_t{1}, 0);
        block.insert(block.end(), stored.begin(), stored.end());
        values += static_cast<uint32_t>(stored.size());
      }
    }
    m_link = bytes.size();
    Long(0);
    bytes.insert(bytes.end(), block.begin(), block.end());
    return at;
  }

  // Points the directory at `directory` (of `count` entries) at `next`.
  void Link(uint32_t directory, size_t count, uint32_t next) { Patch(directory + 2 + 12 * count, next); }

  Bytes bytes;

 private:
  void Align() {
    if (bytes.size() & 1) bytes.push_back(0);
  }
  void Put(Bytes& out, uint32_t v, size_t size) const {
    for (size_t i = 0; i < size; ++i) {
      const size_t shift = 8 * (m_big ? size - 1 - i : i);
      out.push_back(static_cast<uint8_t>(v >> shift));
    }
  }
  void Word(uint16_t v) { Put(bytes, v, 2); }
  void Long(uint32_t v) { Put(bytes, v, 4); }
  Bytes Values(const Entry& e) const {
    Bytes out;
    for (uint32_t v : e.values) Put(out, v, TypeSize(e.type));
    return out;
  }
  void Patch(size_t at, uint32_t v) {
    Bytes b;
    Put(b, v, 4);
    std::copy(b.begin(), b.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }

  bool m_big;
  size_t m_link = 4;  // where the offset of the next directory goes
};

struct Image {
  uint32_t width = 0;
  uint32_t length = 0;
  uint16_t bits = 8;
  uint16_t samples = 1;
  uint16_t photometric = 1;
  uint16_t compression = 1;
  uint16_t predictor = 0;      // 0: no Predictor entry
  uint32_t rowsPerStrip = 0;   // 0: no RowsPerStrip entry
  std::vector<Bytes> strips;
};

// The usual entries of an image whose strips lie at these offsets.
inline Entries ImageEntries(const Image& image, const std::vector<uint32_t>& offsets) {
  std::vector<uint32_t> counts;
  for (const Bytes& s : image.strips) counts.push_back(static_cast<uint32_t>(s.size()));
  Entries e = {
      {kImageWidth, image.width > 0xFFFF ? kLong : kShort, {image.width}},
      {kImageLength, image.length > 0xFFFF ? kLong : kShort, {image.length}},
      {kBitsPerSample, kShort, std::vector<uint32_t>(image.samples, image.bits)},
      {kCompression, kShort, {image.compression}},
      {kPhotometric, kShort, {image.photometric}},
      {kStripOffsets, kLong, offsets},
      {kSamplesPerPixel, kShort, {image.samples}},
      {kStripByteCounts, kLong, counts},
      {kXResolution, kRational, {72, 1}},
  };
  if (image.rowsPerStrip) e.push_back({kRowsPerStrip, kLong, {image.rowsPerStrip}});
  if (image.predictor) e.push_back({kPredictor, kShort, {image.predictor}});
  return e;
}

// Appends the strips in order; the image's entries.
inline Entries AddStrips(Writer& w, const Image& image) {
  std::vector<uint32_t> offsets;
  for (const Bytes& s : image.strips) offsets.push_back(w.Append(s));
  return ImageEntries(image, offsets);
}

// A file of this one image.
inline Bytes SingleImage(const Image& image, bool bigEndian = false) {
  Writer w(bigEndian);
  w.AddDirectory(AddStrips(w, image));
  return w.bytes;
}

// Rows of `rowBytes` cut into strips of `rowsPerStrip` rows, each through `encode`.
template <class Encode>
std::vector<Bytes> Strips(const Bytes& pixels, size_t rowBytes, size_t rowsPerStrip, Encode encode) {
  std::vector<Bytes> strips;
  const size_t stripBytes = rowBytes * rowsPerStrip;
  for (size_t at = 0; at < pixels.size(); at += stripBytes) {
    const size_t end = std::min(pixels.size(), at + stripBytes);
    strips.push_back(encode(Bytes(pixels.begin() + static_cast<std::ptrdiff_t>(at),
                                  pixels.begin() + static_cast<std::ptrdiff_t>(end))));
  }
  return strips;
}

// ---- encoders --------------------------------------------------------------------------------

class BitWriter {
 public:
  void Put(uint32_t code, unsigned width) {
    for (unsigned i = width; i-- > 0;) {
      if (m_used == 0) bytes.push_back(0);
      if ((code >> i) & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> m_used);
      m_used = (m_used + 1) & 7;
    }
  }
  Bytes bytes;

 private:
  unsigned m_used = 0;
};

// Codes of one width, most significant bit first.
inline Bytes PackCodes(const std::vector<uint32_t>& codes, unsigned width) {
  BitWriter w;
  for (uint32_t c : codes) w.Put(c, width);
  return w.bytes;
}

// A bit string ("1000 11 1000"; blanks are ignored) as bytes, padded with zero bits.
inline Bytes Bits(const std::string& text) {
  BitWriter w;
  for (char c : text)
    if (c == '0' || c == '1') w.Put(c == '1', 1);
  return w.bytes;
}

// LZW as TIFF writers make it: Clear first, codes widened as soon as the next entry needs the
// wider code, Clear again before the table is full, the end code last.
inline Bytes LzwEncode(const Bytes& data) {
  constexpr uint32_t kClear = 256, kEnd = 257, kFirst = 258;
  BitWriter w;
  std::map<std::pair<uint32_t, uint8_t>, uint32_t> table;
  uint32_t next = kFirst;
  unsigned width = 9;
  auto widthFor = [](uint32_t n) { return n < 512 ? 9u : n < 1024 ? 10u : n < 2048 ? 11u : 12u; };
  w.Put(kClear, width);
  int32_t current = -1;
  for (uint8_t b : data) {
    if (current < 0) {
      current = b;
      continue;
    }
    const auto found = table.find({static_cast<uint32_t>(current), b});
    if (found != table.end()) {
      current = static_cast<int32_t>(found->second);
      continue;
    }
    w.Put(static_cast<uint32_t>(current), width);
    table[{static_cast<uint32_t>(current), b}] = next++;
    width = widthFor(next);
    if (next == 4094) {
      w.Put(kClear, width);
      table.clear();
      next = kFirst;
      width = 9;
    }
    current = b;
  }
  if (current >= 0) {
    w.Put(static_cast<uint32_t>(current), width);
    width = widthFor(next + 1);
  }
  w.Put(kEnd, width);
  return w.bytes;
}

// PackBits, each row on its own: runs of three or more repeat, the rest are literals.
inline Bytes PackBitsEncode(const Bytes& data, size_t rowBytes) {
  Bytes out;
  for (size_t row = 0; row < data.size(); row += rowBytes) {
    const size_t end = std::min(data.size(), row + rowBytes);
    size_t i = row;
    while (i < end) {
      size_t run = 1;
      while (i + run < end && run < 128 && data[i + run] == data[i]) ++run;
      if (run >= 3) {
        out.push_back(static_cast<uint8_t>(257 - run));
        out.push_back(data[i]);
        i += run;
        continue;
      }
      size_t literal = 0;
      while (i + literal < end && literal < 128) {
        const size_t at = i + literal;
        if (at + 2 < end && data[at] == data[at + 1] && data[at] == data[at + 2]) break;
        ++literal;
      }
      out.push_back(static_cast<uint8_t>(literal - 1));
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                 data.begin() + static_cast<std::ptrdiff_t>(i + literal));
      i += literal;
    }
  }
  return out;
}

// Horizontal differencing of 8-bit samples, row by row.
inline Bytes Difference(const Bytes& data, size_t rowBytes, size_t samples) {
  Bytes out = data;
  for (size_t row = 0; row < data.size(); row += rowBytes)
    for (size_t i = std::min(data.size(), row + rowBytes); i-- > row + samples;)
      out[i] = static_cast<uint8_t>(data[i] - data[i - samples]);
  return out;
}

// Pixels in which neighbours differ but that still compress (a slow gradient with noise).
inline Bytes TestPixels(size_t width, size_t height, size_t samples, uint32_t seed = 7) {
  Bytes out(width * height * samples);
  uint32_t v = seed;
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < width * samples; ++x) {
      v = v * 1103515245u + 12345u;
      out[y * width * samples + x] = static_cast<uint8_t>(x / samples + y * 3 + ((v >> 16) & 7));
    }
  return out;
}

}  // namespace tiff_files
