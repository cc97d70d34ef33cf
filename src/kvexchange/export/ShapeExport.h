#pragma once
// The shapes into records, shared by the Kestova 6 and 7 write contexts: the record ids of one
// export, the parts every record shares, the tail and the size, and the conversions that the
// two formats make alike. Ctx is the format's write context (deriving from this), A its
// archive; where the formats differ the conversion asks A::kestova7, and the conversions whose
// records differ (Beziers, texts, double lines) are the context's own.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/files/Collections.h"
#include "platform/base/WinTypes.h"
#include "shapes/KVShapeExport.h"

class CKVShape;
class CKVAssocDim;
class CVellaraDoc;

namespace kvformat {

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
  std::unordered_map<const CKVShape*, std::int64_t> m_ids;
};

}  // namespace kvformat
