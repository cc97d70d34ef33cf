#pragma once
// A small writer of Quimbel drawings (".dft", little-endian) for the tests, the fuzz seeds and
// the benchmark: a header, the font and bitmap tables, the palette, fill patterns, line
// styles, and layers with their object records chained in the order given.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/Fixed.h"
#include "platform/base/WinTypes.h"

namespace quimbel_files {

using Bytes = std::vector<BYTE>;

inline void Put16(Bytes& b, std::size_t at, int v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
inline void Put32(Bytes& b, std::size_t at, std::int64_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
}
inline void PutPoint(Bytes& b, std::size_t at, const LongPoint& p) {
  Put32(b, at, p.x.Raw());
  Put32(b, at + 4, p.y.Raw());
}
inline void PutRect(Bytes& b, std::size_t at, const LongRect& r) {
  PutPoint(b, at, LongPoint(r.left, r.top));
  PutPoint(b, at + 8, LongPoint(r.right, r.bottom));
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// The record at this index of the layer, for group, label and next fields.
struct Ref {
  int index;
};

// One object record: the fields every object has (a solid black pen of 1 point, no fill, no
// group), then the type's data from offset 62 on.
class Record {
 public:
  explicit Record(int type, std::size_t size = 64) : bytes(std::max<std::size_t>(size, 64)) {
    Put32(bytes, 0, -1);
    Put32(bytes, 8, -1);
    Put32(bytes, 12, -1);
    Put32(bytes, 38, 0x10000);
    Put16(bytes, 42, 0x0500);
    Put16(bytes, 46, 2);
    Put16(bytes, 50, type);
  }
  Record& I16(std::size_t at, int v) { Put16(bytes, at, v); return *this; }
  Record& I32(std::size_t at, std::int64_t v) { Put32(bytes, at, v); return *this; }
  Record& Pt(std::size_t at, const LongPoint& p) { PutPoint(bytes, at, p); return *this; }
  Record& Pt(std::size_t at, int x, int y) { return Pt(at, LongPoint(x, y)); }
  Record& Extent(const LongRect& r) { PutRect(bytes, 18, r); return *this; }
  Record& Text(std::size_t at, const std::string& text) {
    if (bytes.size() < at + text.size() + 1) bytes.resize(at + text.size() + 1);
    std::memcpy(bytes.data() + at, text.data(), text.size());
    bytes[at + text.size()] = 0;
    return *this;
  }
  // The type word's bits 12 (locked) and 13 (closed) besides the type.
  Record& TypeBits(WORD bits) { return I16(50, (bytes[50] | (bytes[51] << 8)) | bits); }
  Record& Pen(WORD a, WORD b, WORD number, LONG width) { return I16(42, a).I16(44, b).I16(46, number).I32(38, width); }
  Record& Fill(WORD word) { return I16(60, word); }
  Record& Group(Ref group) { groupRef = group.index; return *this; }
  Record& Owner(Ref owner) { ownerRef = owner.index; return *this; }
  // The next record of the chain; -1 ends it. Without one the chain goes on in layer order.
  Record& Next(Ref next) { nextRef = next.index; return *this; }

  Bytes bytes;
  int groupRef = -1;
  int ownerRef = -1;
  int nextRef = -2;
};

inline Record Rectangle(int left, int top, int right, int bottom) {
  Record r(6, 94);
  r.Pt(62, left, top).Pt(70, right, top).Pt(78, right, bottom).Pt(86, left, bottom);
  r.Extent(LongRect(Fixed(left), Fixed(top), Fixed(right), Fixed(bottom)));
  return r;
}

// A label of the object at `owner`: bit 1 of `flags` for a dimension line's text.
inline Record Label(Ref owner, WORD flags, const std::string& text, const LongPoint& at) {
  Record r(33);
  r.Owner(owner).I16(62, flags).Pt(100, at).Text(116, text);
  return r;
}

struct Run {
  int first;
  int font;
  int size;
  WORD style;
  WORD colour;
};

// A text record with its runs and characters.
inline Record TextRecord(const std::string& chars, const std::vector<Run>& runs, bool box = false) {
  Record r(8, 134);
  r.I16(66, box ? 1 : 0);
  r.Pt(76, 0, 0).Pt(84, 100, 0).Pt(92, 100, 20).Pt(100, 0, 20);
  r.I16(122, static_cast<int>(runs.size())).I16(124, static_cast<int>(runs.size())).I16(128, 0);
  r.I16(130, static_cast<int>(chars.size()));
  std::size_t at = 134;
  for (const Run& run : runs) {
    r.I16(at, run.first).I16(at + 4, run.font).I16(at + 6, run.size).I16(at + 8, run.style).I16(at + 10, run.colour);
    at += 12;
  }
  r.bytes.resize(at + chars.size());
  std::memcpy(r.bytes.data() + at, chars.data(), chars.size());
  return r;
}

struct Layer {
  std::string name = "Plan";
  WORD flags = 0x12;  // visible, not grayed
  int scale = 3;
  int grid = 2;
  std::vector<Record> records;
  int first = 0;  // index of the first record of the chain, -1 for none
};

inline std::size_t KeyOf(const Layer& layer, int index) {
  std::size_t key = 0;
  for (int i = 0; i < index; ++i) key += layer.records[static_cast<std::size_t>(i)].bytes.size();
  return key;
}

struct Pattern {
  bool coloured = false;
  std::array<BYTE, 8> rows{};                   // two-colour
  std::array<BYTE, 64> pixels{};                // coloured: colour numbers
  std::vector<std::array<BYTE, 3>> colours;     // coloured: red, green, blue
};

struct Drawing {
  char tags[8] = {'K', 'V', 'D', 'C', 'K', 'V', 'F', 'T'};
  LongRect page = LongRect(Fixed(0), Fixed(0), Fixed(612), Fixed(792));
  LongRect drawing = LongRect(Fixed(0), Fixed(0), Fixed(612), Fixed(792));
  WORD fill = 0;
  LONG penWidth = 0x10000;
  WORD penA = 0x0500;
  WORD penB = 0;
  WORD penColour = 2;
  // int16 header fields by offset (flags, zoom exponents).
  std::vector<std::pair<std::size_t, int>> header16;
  std::vector<std::string> fonts;
  std::vector<Bytes> bitmaps;  // packed bitmaps; an empty one is stored as absent
  std::vector<std::array<BYTE, 3>> palette;  // blue, green, red
  std::vector<Pattern> patterns;
  std::array<BYTE, 64> lineStyles{};
  std::vector<Layer> layers;
};

inline Bytes Build(const Drawing& d) {
  Bytes b(316, 0);
  std::memcpy(b.data(), d.tags, 8);
  PutRect(b, 80, d.page);
  PutRect(b, 96, d.drawing);
  Put16(b, 184, d.fill);
  Put32(b, 186, d.penWidth);
  Put16(b, 190, d.penA);
  Put16(b, 192, d.penB);
  Put16(b, 194, d.penColour);
  for (const auto& [at, v] : d.header16) Put16(b, at, v);

  Put32(b, 292, static_cast<std::int64_t>(b.size()));
  std::size_t at = b.size();
  Put16(b, at, static_cast<int>(d.fonts.size()));
  b.resize(at + 14);
  for (const std::string& face : d.fonts) {
    const std::size_t entry = b.size();
    b.resize(entry + 45, 0);
    std::memcpy(b.data() + entry + 13, face.data(), std::min<std::size_t>(face.size(), 31));
  }

  Put32(b, 178, static_cast<std::int64_t>(b.size()));
  const std::size_t bitmapTable = b.size();
  Put16(b, bitmapTable, static_cast<int>(d.bitmaps.size()));
  b.resize(bitmapTable + 2 + 12 * d.bitmaps.size(), 0);
  for (std::size_t i = 0; i < d.bitmaps.size(); ++i) {
    const std::size_t entry = bitmapTable + 2 + 12 * i;
    Put32(b, entry + 2, static_cast<std::int64_t>(d.bitmaps[i].size()));
    Put16(b, entry + 6, d.bitmaps[i].empty() ? 0 : 1);
    Put32(b, entry + 8, static_cast<std::int64_t>(b.size()));
    Append(b, d.bitmaps[i]);
  }

  Put16(b, 166, static_cast<int>(d.palette.size()));
  Put32(b, 304, static_cast<std::int64_t>(b.size()));
  for (const auto& c : d.palette) b.insert(b.end(), c.begin(), c.end());

  Put16(b, 168, static_cast<int>(d.patterns.size()));
  Put32(b, 308, static_cast<std::int64_t>(b.size()));
  for (const Pattern& p : d.patterns) {
    at = b.size();
    Put16(b, at, p.coloured ? 1 : 0);
    if (p.coloured) {
      Put16(b, at + 2, static_cast<int>(p.colours.size()));
      b.insert(b.end(), p.pixels.begin(), p.pixels.end());
      for (const auto& c : p.colours) b.insert(b.end(), c.begin(), c.end());
    } else {
      for (std::size_t row = 0; row < 8; ++row) Put16(b, at + 2 + row * 2, p.rows[row]);
    }
  }

  Put32(b, 174, static_cast<std::int64_t>(b.size()));
  b.insert(b.end(), d.lineStyles.begin(), d.lineStyles.end());

  Put32(b, 288, static_cast<std::int64_t>(b.size()));
  Put16(b, b.size(), 0);

  Put16(b, 160, static_cast<int>(d.layers.size()));
  Put32(b, 162, static_cast<std::int64_t>(b.size()));
  for (const Layer& layer : d.layers) {
    at = b.size();
    b.resize(at + 38, 0);
    std::memcpy(b.data() + at, layer.name.data(), std::min<std::size_t>(layer.name.size(), 15));
    Put16(b, at + 16, layer.flags);
    Put16(b, at + 18, layer.scale);
    Put16(b, at + 20, layer.grid);
    if (layer.records.empty()) continue;
    Put32(b, at + 22, 1);
    Put32(b, at + 26, static_cast<std::int64_t>(at + 38));
    Put32(b, at + 30, layer.first < 0 ? -1 : static_cast<std::int64_t>(KeyOf(layer, layer.first)));
    Bytes area;
    for (std::size_t i = 0; i < layer.records.size(); ++i) {
      Bytes record = layer.records[i].bytes;
      const Record& r = layer.records[i];
      const int next = r.nextRef == -2 ? (i + 1 < layer.records.size() ? static_cast<int>(i + 1) : -1) : r.nextRef;
      Put32(record, 0, next < 0 ? -1 : static_cast<std::int64_t>(KeyOf(layer, next)));
      if (r.groupRef >= 0) Put32(record, 8, static_cast<std::int64_t>(KeyOf(layer, r.groupRef)));
      if (r.ownerRef >= 0) Put32(record, 12, static_cast<std::int64_t>(KeyOf(layer, r.ownerRef)));
      Append(area, record);
    }
    Bytes head(18, 0);
    Put32(head, 0, static_cast<std::int64_t>(area.size()));
    Append(b, head);
    Append(b, area);
    // The two tables after the area, empty: a count of 0 and its 6 bytes, then a count of 0.
    b.resize(b.size() + 10, 0);
  }
  return b;
}

// A packed bottom-up 24-bit bitmap of the size, its pixels the given colour.
inline Bytes PackedBitmap(int width, int height, BYTE red, BYTE green, BYTE blue) {
  const int stride = (width * 3 + 3) / 4 * 4;
  Bytes b(40, 0);
  Put32(b, 0, 40);
  Put32(b, 4, width);
  Put32(b, 8, height);
  Put16(b, 12, 1);
  Put16(b, 14, 24);
  for (int y = 0; y < height; ++y) {
    Bytes row(static_cast<std::size_t>(stride), 0);
    for (int x = 0; x < width; ++x) {
      row[static_cast<std::size_t>(x) * 3] = blue;
      row[static_cast<std::size_t>(x) * 3 + 1] = green;
      row[static_cast<std::size_t>(x) * 3 + 2] = red;
    }
    Append(b, row);
  }
  return b;
}

}  // namespace quimbel_files
