#pragma once
// Reading a Kestova 7 file into a drawing document: the header into the document's settings,
// the resource blocks into its page setup, palette, patterns, gradients and reports, and each
// layer's records into shapes, assembled into groups, outlines of edges and labels by their
// records' ids.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kvexchange/kv70/KV70Records.h"
#include "kvexchange/kv70/KV70Resources.h"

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

namespace formatKV70 {

// What the conversions of one read share beyond the archive's context.
struct import_context {
  import_context(write_context& ctx, CVellaraDoc& doc) : ctx(ctx), doc(doc) {}
  write_context& ctx;
  CVellaraDoc& doc;
  std::vector<image_entry> images;
  const CMapper* mapper = nullptr;
  // The view measure labels are recomputed for; null without one.
  CShapeView* view = nullptr;
};

// The shapes of one layer block in the making, by record id. The shapes fill the slots from
// the last towards the first, so that the block's first record becomes the layer's last shape;
// the context owns them until they go into the layer.
class KV70LayerContext {
 public:
  explicit KV70LayerContext(std::int64_t records);
  ~KV70LayerContext();
  KV70LayerContext(const KV70LayerContext&) = delete;
  KV70LayerContext& operator=(const KV70LayerContext&) = delete;

  // What every shape takes from its record (object information, fill, pen with its round
  // ends, lock, rotation, datum, extent, the id); then, with `link`, its place: a group's
  // head when its group is read, the pending members of a group not yet read, a place among
  // its outline's edges, and a slot of the layer. Null makes nothing. The shape is the
  // context's (or its group's) afterwards.
  void FinishShape(const RnKVShape& record, CKVShape* shape, PenModel& pen, const FillModel& fill, bool link = true);
  // A slot for a shape made later (a label whose owner lies in front of it).
  std::size_t ReserveSlot();
  void PlaceAt(std::size_t slot, CKVShape* shape);
  // The end of the layer: outlines take their edges, groups their pending members, groups
  // and outlines without any go, and the shapes go into the layer in slot order.
  void Finish(CLayer& layer);

  std::unordered_map<std::int64_t, CKVShape*> ids;
  std::unordered_map<std::int64_t, CKVGroupShape*> groups;
  std::unordered_map<std::int64_t, std::vector<CKVShape*>> pending;
  std::unordered_map<std::int64_t, CKVMetaPolyShape*> metas;
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> member_ids;
  std::unordered_map<std::int64_t, std::vector<CKVShape*>> member_shapes;
  std::unordered_map<std::int64_t, CKVDimLine*> dim_lines;
  // The groups walls of segments made, which go when no piece came of them.
  std::vector<CKVGroupShape*> walls;
  // Edges waiting for their outline: no label may take one as its owner, as it goes.
  std::unordered_set<const CKVShape*> edges;

 private:
  // `tracked`: a shape that may leave its slot before the end of the layer.
  void Put(CKVShape* shape, bool tracked);
  // Takes a tracked shape out of its slot; the caller owns it again.
  void Take(CKVShape* shape);
  bool Holds(const CKVShape* shape) const { return m_where.count(shape) != 0; }

  std::vector<CKVShape*> m_shapes;
  std::size_t m_next;
  // The slots of the tracked shapes.
  std::unordered_map<const CKVShape*, std::size_t> m_where;
};

// The shape a record of the type id makes (groups, outlines and dimension lines are also
// registered in the layer context; a wall of segments makes and places its group itself);
// null for a record that makes none here. The pen is the record's, converted, and may be
// changed for the shape (polygons swap their end marks).
CKVShape* MakeShape(import_context& ic, KV70LayerContext& lc, RnKVShape& record, std::int32_t type, PenModel& pen,
                    const FillModel& fill);

// Reads the whole file into the document: false when the file is no Kestova 7 file (the
// document untouched); every other failure throws ("error", or a class-library exception).
bool ReadKV70File(CVellaraDoc& doc, CFile& file, CShapeView* view = nullptr);

}  // namespace formatKV70
