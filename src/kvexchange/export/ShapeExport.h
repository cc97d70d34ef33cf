#pragma once
// The shapes into records, shared by the Kestova 6 and 7 write contexts: the record ids of one
// export, the parts every record shares, the tail and the size, and the conversions that the
// two formats make alike. Ctx is the format's write context (deriving from this), A its
// archive; where the formats differ the conversion asks A::kestova7, and the conversions whose
// records differ (Beziers, texts, double lines) are the context's own.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/files/Collections.h"
#include "platform/base/WinTypes.h"
#include "shapes/KVShapeExport.h"

class CKVShape;
class CKVAssocDim;
class CVellaraDoc;

namespace kvformat {

// The record ids of the shapes of one export, numbered in the order they are first asked for:
// an open-addressed table of addresses, grown before it is half full, with no allocation per
// shape (a save asks for every shape's id once or more).
class shape_ids {
 public:
  // The shape's id; a shape not met before gets the next one.
  std::int64_t operator()(const void* shape);
  // Room for n shapes without growing.
  void reserve(std::size_t n);
  std::size_t size() const { return m_count; }

 private:
  struct slot {
    const void* key = nullptr;
    std::int64_t id = 0;
  };
  void grow(std::size_t capacity);
  // Shapes made one after the other lie near each other, and so do their slots: the table is
  // walked in the order of the drawing, not at random.
  std::size_t home(const void* key) const {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(key);
    return static_cast<std::size_t>((a >> 4) ^ (a >> 28)) & (m_slots.size() - 1);
  }
  std::vector<slot> m_slots;
  std::size_t m_count = 0;
};

inline std::int64_t shape_ids::operator()(const void* shape) {
  if (2 * (m_count + 1) > m_slots.size()) grow(m_slots.empty() ? 64 : 2 * m_slots.size());
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t at = home(shape);; at = (at + 1) & mask) {
    slot& s = m_slots[at];
    if (s.key == shape) return s.id;
    if (!s.key) {
      s.key = shape;
      s.id = static_cast<std::int64_t>(++m_count);
      return s.id;
    }
  }
}

inline void shape_ids::reserve(std::size_t n) {
  std::size_t capacity = 64;
  while (capacity < 2 * n + 2) capacity *= 2;
  if (capacity > m_slots.size()) grow(capacity);
}

inline void shape_ids::grow(std::size_t capacity) {
  std::vector<slot> old(capacity);
  old.swap(m_slots);
  const std::size_t mask = capacity - 1;
  for (const slot& s : old) {
    if (!s.key) continue;
    std::size_t at = home(s.key);
    while (m_slots[at].key) at = (at + 1) & mask;
    m_slots[at] = s;
  }
}

template <class A>
class RnKVShape;
template <class A>
class RnKVFillShape;
template <class A>
class RnKVDimension;
template <class A>
class RnKVAssocDim;

template <class Ctx, class A>
class shape_export : public IKVShapeExport {
 public:
  ~shape_export() override;

  int ExportLine(CKVLineShape& shape) override;
  int ExportRectangle(CKVRectangle& shape) override;
  int ExportRndRectangle(CKVRndRectangle& shape) override;
  int ExportEllipse(CKVEllipse& shape) override;
  int ExportCircle(CKVCircle& shape) override;
  int ExportArc(CKVArcShape& shape) override;
  int ExportPolygon(CKVPolygonShape& shape) override;
  int ExportCubic(CKVCubicShape& shape) override;
  int ExportBitmap(CKVBitmap& shape) override;
  int ExportGroup(CKVGroupShape& shape) override;
  int ExportMetaPoly(CKVMetaPolyShape& shape) override;
  int ExportDimLine(CKVDimLine& shape) override;
  int ExportLineDim(CKVLineDim& shape) override;
  int ExportRadialDim(CKVRadialDim& shape) override;
  int ExportCenterDim(CKVCenterDim& shape) override;
  int ExportAngularDim(CKVAngularDim& shape) override;
  int ExportArea(CKVArea& shape) override;
  int ExportDimStr(CKVDimStr& shape) override;

  // The record id of the shape in this export: 1, 2, 3 ... in the order shapes are met.
  std::int64_t IdOf(const CKVShape* shape);
  // Room for the ids of about n shapes, so that numbering them does not rehash.
  void ReserveIds(std::size_t n) { m_ids.reserve(n); }

  // The document (its palette, zoom and units), the group or meta polygon whose members are
  // being written, the images of bitmap shapes in the order met (not owned), the shapes made
  // for meta-polygon edges, and the runs of the text being written.
  CVellaraDoc* document = nullptr;
  CKVShape* parent = nullptr;
  CArray<HBITMAP> bitmaps;
  std::vector<CKVShape*> temporary_shapes;  // owned
  int text_run_count = 0;
  BYTE text_run_charsets[400] = {};

 protected:
  Ctx& self() { return static_cast<Ctx&>(*this); }
  // The parts every record shares, then the record, its tail and its size written.
  void ShapeToRecord(CKVShape& shape, RnKVShape<A>& r);
  void FillToRecord(const CKVShape& shape, RnKVFillShape<A>& r);
  void WriteRecord(CKVShape& shape, RnKVShape<A>& r);
  // The members written with the shape as their parent, the parent put back also on a throw.
  int WriteMembers(CKVShape& shape, const std::vector<CKVShape*>& members);
  // A dimension text's or area label's record up to its own fields.
  void LabelToRecord(CKVDimStr& shape, RnKVDimension<A>& r, std::int32_t type, std::uint16_t kind);
  // An associative dimension's record up to its own fields.
  void AssocToRecord(CKVAssocDim& shape, RnKVAssocDim<A>& r, std::int32_t type);

 private:
  shape_ids m_ids;
};

}  // namespace kvformat
