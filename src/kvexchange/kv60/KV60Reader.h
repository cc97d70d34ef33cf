#pragma once
// Reading a Kestova 6 file into a drawing document: the header into the document's settings,
// the print ticket into its page setup, the resource blocks into its palette, patterns,
// gradients and reports, and each layer's records into shapes.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geometry/Fixed.h"
#include "kvexchange/kv60/FileLayout.h"
#include "platform/gdi/SectionBitmap.h"

class CFile;
class CKVShape;
class CKVGroupShape;
class CKVMetaPolyShape;
class CKVDimLine;
class CLayer;
class CMapper;
class CShapeView;
class CVellaraDoc;
struct FillModel;
struct PenModel;

namespace formatKV60 {

// What the conversions of one read share beyond the archive's context.
struct import_context {
  import_context(write_context& ctx, CVellaraDoc& doc) : ctx(ctx), doc(doc) {}
  write_context& ctx;
  CVellaraDoc& doc;
  // The bitmap table's images by entry; an entry without an image holds null.
  std::vector<SectionBitmap> images;
  std::vector<kvformat::rect16> image_bounds;
  const CMapper* mapper = nullptr;
  // The view measure labels are recomputed for; null without one.
  CShapeView* view = nullptr;
};

// The shapes of the layer being read, by record id.
struct layer_context {
  std::unordered_map<std::int64_t, CKVShape*> ids;
  std::unordered_map<std::int64_t, CKVGroupShape*> groups;
  std::unordered_map<std::int64_t, CKVMetaPolyShape*> metas;
  std::unordered_map<std::int64_t, CKVDimLine*> dim_lines;
  std::unordered_map<std::int64_t, std::vector<CKVShape*>> pending;
  std::unordered_map<std::int64_t, std::vector<CKVShape*>> meta_members;
  // The group each member was put in, so that no group ends up inside itself.
  std::unordered_map<const CKVShape*, CKVGroupShape*> container;
};

// A file length point (y first) as a drawing point; "error" for values no drawing holds.
LongPoint PointFromFile(const DDBPoint& p);

// The shape a record of the type id makes (groups, meta polygons and dimension lines are also
// registered in the layer context); null for a record that makes none. The pen is the
// record's, converted, and may be changed for the shape (polygons swap their end marks).
CKVShape* MakeShape(import_context& ic, layer_context& lc, RnKVShape& record, std::int32_t type, PenModel& pen,
                    const FillModel& fill);

// Reads the whole file into the document: false when the file is no Kestova 6 file (the
// document untouched); every other failure throws ("error", or a class-library exception).
bool ReadKV60File(CVellaraDoc& doc, CFile& file, CShapeView* view = nullptr);

}  // namespace formatKV60
