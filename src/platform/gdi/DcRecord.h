#pragma once
// The call record of a device context: every drawing call and state change, after mapping, in
// the order made. Tests read geometry and colours from it; the enhanced-metafile context is a
// record that plays back onto another context. The GDI+ layer appends its own entries.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <ostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Opaque.h"
#include "platform/base/OpaqueOrEmpty.h"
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
//   GdipFillRegion of one colour may give the outline the region was made from after its
//   paint: the fill rule (0 alternate, 1 winding), the figure count n, then each figure's
//   point count; the points are the figures' in whole pixels, one after another.
constexpr double kGdipUnit = 64;
constexpr double kGdipFraction = 65536;

// What the context knew of a selected object, kept so a recording can be played back after the
// object is gone. Opaque outside the drawing layer.
struct DcObjectSnapshot;

// The calls a record knows by number; a name met that is none of them gets a number of its own.
enum class DcOp : std::uint16_t {
  None,  // no name
  MoveTo, LineTo, Polyline, PolyBezier, PolyBezierTo, Polygon, Rectangle, RoundRect, Ellipse, Arc, ArcTo,
  BeginPath, EndPath, AbortPath, CloseFigure, StrokePath, FillPath, PathToRegion, FillRect, FillRgn,
  FrameRect, FrameRgn, InvertRect, DrawFocusRect, DrawFrameControl, PatBlt, BitBlt, StretchBlt,
  StretchDIBits, SetPixel, ExtFloodFill, TextOut, ExtTextOut, TextOutW, ExtTextOutW, DrawText, SelectObject,
  SelectPalette, SelectClipRgn, SetBkColor, SetTextColor, SetBkMode, SetTextAlign, SetROP2, SetPolyFillMode,
  SetStretchBltMode, SetArcDirection, SetBrushOrg, SaveDC, RestoreDC, GdipClear, GdipDrawEllipse,
  GdipDrawImage, GdipDrawLine, GdipDrawLines, GdipDrawPath, GdipDrawPolygon, GdipDrawRectangle,
  GdipDrawString, GdipFillEllipse, GdipFillPath, GdipFillPolygon, GdipFillRectangle, GdipFillRegion,
  Known,  // names after these are numbered as they are first met
};

// A call's name as its number: compared and switched on as a number, read as the name.
class DcOpName {
 public:
  DcOpName() = default;
  DcOpName(DcOp op) : m_code(static_cast<std::uint16_t>(op)) {}
  DcOpName(const char* name);
  DcOpName(std::string_view name);
  DcOpName(const std::string& name) : DcOpName(std::string_view(name)) {}

  DcOp Code() const { return static_cast<DcOp>(m_code); }
  const std::string& Name() const;
  operator const std::string&() const { return Name(); }
  const char* c_str() const { return Name().c_str(); }
  bool empty() const { return m_code == 0; }
  std::size_t rfind(std::string_view s, std::size_t pos = std::string::npos) const { return Name().rfind(s, pos); }
  // GDI+ calls ("Gdip..."), their fills and their outlines.
  bool IsGdiplus() const { return Code() >= DcOp::GdipClear && Code() <= DcOp::GdipFillRegion; }
  bool IsGdiplusFill() const { return Code() >= DcOp::GdipFillEllipse && Code() <= DcOp::GdipFillRegion; }
  bool IsGdiplusDraw() const { return Code() >= DcOp::GdipDrawEllipse && Code() <= DcOp::GdipDrawString; }

  friend bool operator==(DcOpName a, DcOpName b) { return a.m_code == b.m_code; }
  friend bool operator==(DcOpName a, DcOp b) { return a.Code() == b; }
  friend bool operator==(DcOpName a, const char* b) { return b && a.Name() == b; }
  friend bool operator==(DcOpName a, const std::string& b) { return a.Name() == b; }
  friend std::ostream& operator<<(std::ostream& out, DcOpName op) { return out << op.Name(); }

 private:
  std::uint16_t m_code = 0;
};

struct DcRecordEntry {
  // Out of line: only the drawing layer knows the Qt classes of the region and the image.
  DcRecordEntry();
  DcRecordEntry(const DcRecordEntry& other);
  DcRecordEntry(DcRecordEntry&& other) noexcept;
  DcRecordEntry& operator=(const DcRecordEntry& other);
  DcRecordEntry& operator=(DcRecordEntry&& other) noexcept;
  ~DcRecordEntry();

  DcOpName op;                    // the call: "MoveTo", "LineTo", "PatBlt", "GdipFillRegion"...
  std::vector<POINT> points;      // device pixels
  std::vector<COLORREF> colors;   // resolved COLORREFs (GDI+ entries: ARGB values)
  DWORD rop = 0;                  // ROP2 for lines and shapes, ROP3 for blits
  std::vector<LONG> values;       // numbers of the call: modes, sizes, counts, flags
  std::string text;               // text as given (program code page bytes; UTF-8 for wide text)
  HGDIOBJ object = nullptr;       // the object selected, for SelectObject
  DWORD objectType = 0;           // OBJ_PEN, OBJ_BRUSH...
  OpaqueOrEmpty<QRegion> region;  // regions filled, framed or selected as the clip
  OpaqueOrEmpty<QImage> image;    // a copy of the source pixels of a blit
  std::shared_ptr<const DcObjectSnapshot> snapshot;
  double penWidth = 0;            // lines and shapes: a wide pen's width in device pixels
};

// The entries are kept in blocks of a fixed size, so that a long record (a printed page of a
// hundred thousand lines) grows without moving what it holds again and again. Whoever reads a
// long record as it is made (a printer playing its page) may take it in pieces: see
// SetPieceHook.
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

  void Append(DcRecordEntry&& entry) {
    BeforeAppend();
    Room().push_back(std::move(entry));
    ++m_size;
  }
  void Append(const DcRecordEntry& entry) {
    BeforeAppend();
    Room().push_back(entry);
    ++m_size;
  }
  // Empties the record, keeping its first block's room for what comes next.
  void Clear() {
    if (m_blocks.size() > 1) m_blocks.resize(1);
    if (!m_blocks.empty()) m_blocks.front().clear();
    m_size = 0;
  }
  // Before an entry is appended to a record that holds `entries` or more, `full` is called; it
  // may take what the record holds and clear it (entries appended during the call do not call
  // it again). Null removes the hook.
  void SetPieceHook(size_t entries, std::function<void()> full) {
    m_pieceEntries = entries;
    m_full = std::move(full);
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
  void BeforeAppend() {
    if (m_size < m_pieceEntries || !m_full || m_inHook) return;
    m_inHook = true;
    m_full();
    m_inHook = false;
  }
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
  size_t m_pieceEntries = 0;
  std::function<void()> m_full;
  bool m_inHook = false;
};
