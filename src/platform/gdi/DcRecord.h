#pragma once
// The call record of a device context: every drawing call and state change, after mapping, in
// the order made. Tests read geometry and colours from it; the enhanced-metafile context is a
// record that plays back onto another context. The GDI+ layer appends its own entries.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Opaque.h"
#include "platform/base/WinTypes.h"

class QImage;
class QRegion;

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

class DcRecord {
 public:
  void Append(DcRecordEntry entry) { m_entries.push_back(std::move(entry)); }
  void Clear() { m_entries.clear(); }
  const std::vector<DcRecordEntry>& Entries() const { return m_entries; }
  size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  const DcRecordEntry& operator[](size_t i) const { return m_entries[i]; }
  // The operations in order, for a quick comparison.
  std::vector<std::string> Operations() const {
    std::vector<std::string> ops;
    ops.reserve(m_entries.size());
    for (const auto& e : m_entries) ops.push_back(e.op);
    return ops;
  }

 private:
  std::vector<DcRecordEntry> m_entries;
};
