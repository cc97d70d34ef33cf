#pragma once
// The call record of a device context: every drawing call and state change, after mapping, in
// the order made. Tests read geometry and colours from it; the enhanced-metafile context is a
// record that plays back onto another context. The GDI+ layer appends its own entries.

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Opaque.h"
#include "platform/base/WinTypes.h"

class QImage;
class QRegion;

// The GDI+ layer's entries ("Gdip..."): points in device pixels with pixel centres on whole
// numbers, colours as ARGB. values[0] is the smoothing mode, [1] the compositing mode, [2] the
// call's own number (a pen's width, an image's opacity), [3] 1 when `region` is the clip the
// call was drawn in (GdipClear and GdipFillRegion fill their region instead). Fractions are
// fixed point: lengths and coordinates in 1/kGdipUnit pixel, matrix factors and positions in
// 1/kGdipFraction.
//   Fills (GdipFill...): [4] the fill rule (0 alternate, 1 winding), then the paint.
//   GdipDrawString: `text` is the font's family, then the lines, one a line; [4] the em size,
//   [5] the style (1 bold, 2 italic, 4 underline, 8 strikeout), [6..11] the layout's matrix to
//   the device (m11 m12 m21 m22 as fractions, dx dy as lengths), [12] the line count n, then
//   each line's start and baseline in layout units, then the paint.
//   A paint: 0 the first colour; 1 a linear gradient: the gradient's matrix to the device (six
//   numbers as above), its start and end points, its spread (0 pad, 1 reflect, 2 repeat) and
//   each stop's position, the colours being the stops'; 2 `image`, the paint as it lies over the
//   device box given next (left, top, right, bottom in whole pixels).
constexpr double kGdipUnit = 64;
constexpr double kGdipFraction = 65536;

// What the context knew of a selected object, kept so a recording can be played back after the
// object is gone. Opaque outside the drawing layer.
struct DcObjectSnapshot;

struct DcRecordEntry {
  // Out of line: only the drawing layer knows the Qt classes of the region and the image.
  DcRecordEntry();
  DcRecordEntry(const DcRecordEntry& other);
  DcRecordEntry(DcRecordEntry&& other) noexcept;
  DcRecordEntry& operator=(const DcRecordEntry& other);
  DcRecordEntry& operator=(DcRecordEntry&& other) noexcept;
  ~DcRecordEntry();

  std::string op;                 // the call's name: "MoveTo", "LineTo", "PatBlt", "FillRegion"...
  std::vector<POINT> points;      // device pixels
  std::vector<COLORREF> colors;   // resolved COLORREFs (GDI+ entries: ARGB values)
  DWORD rop = 0;                  // ROP2 for lines and shapes, ROP3 for blits
  std::vector<LONG> values;       // numbers of the call: modes, sizes, counts, flags
  std::string text;               // text as given (program code page bytes; UTF-8 for wide text)
  HGDIOBJ object = nullptr;       // the object selected, for SelectObject
  DWORD objectType = 0;           // OBJ_PEN, OBJ_BRUSH...
  Opaque<QRegion, 8> region;      // regions filled, framed or selected as the clip
  Opaque<QImage, 24> image;       // a copy of the source pixels of a blit
  std::shared_ptr<const DcObjectSnapshot> snapshot;
  double penWidth = 0;            // lines and shapes: a wide pen's width in device pixels
};

// The entries are kept in blocks of a fixed size, so that a long record (a printed page of a
// hundred thousand lines) grows without moving what it holds again and again.
class DcRecord {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = DcRecordEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = const DcRecordEntry*;
    using reference = const DcRecordEntry&;
    const_iterator(const DcRecord* record, size_t index) : m_record(record), m_index(index) {}
    reference operator*() const { return (*m_record)[m_index]; }
    pointer operator->() const { return &(*m_record)[m_index]; }
    const_iterator& operator++() {
      ++m_index;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++m_index;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_index == b.m_index; }
    friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.m_index != b.m_index; }

   private:
    const DcRecord* m_record;
    size_t m_index;
  };

  void Append(DcRecordEntry&& entry) { Room().push_back(std::move(entry)); ++m_size; }
  void Append(const DcRecordEntry& entry) { Room().push_back(entry); ++m_size; }
  void Clear() {
    m_blocks.clear();
    m_size = 0;
  }
  // The entries in order (the record itself: size, [], begin and end).
  const DcRecord& Entries() const { return *this; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const DcRecordEntry& operator[](size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }
  const DcRecordEntry& back() const { return (*this)[m_size - 1]; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, m_size); }
  // The operations in order, for a quick comparison.
  std::vector<std::string> Operations() const {
    std::vector<std::string> ops;
    ops.reserve(m_size);
    for (const auto& e : *this) ops.push_back(e.op);
    return ops;
  }

 private:
  static constexpr size_t kBlock = 4096;
  // The first block grows as a short record needs; the others are made whole.
  std::vector<DcRecordEntry>& Room() {
    if (m_blocks.empty()) {
      m_blocks.emplace_back();
    } else if (m_blocks.back().size() == kBlock) {
      m_blocks.emplace_back();
      m_blocks.back().reserve(kBlock);
    }
    return m_blocks.back();
  }
  std::vector<std::vector<DcRecordEntry>> m_blocks;
  size_t m_size = 0;
};
