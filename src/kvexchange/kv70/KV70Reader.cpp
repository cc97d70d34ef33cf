// Reading a Kestova 7 file: the header, the resource blocks and the layers, each block through
// an archive of its own over the bytes the file holds.

#include "kvexchange/kv70/KV70Reader.h"

#include <algorithm>
#include <memory>

#include "dimensions/KVDimLine.h"
#include "document/DocMapper.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "kvexchange/kv60/WriteContext.h"
#include "platform/files/File.h"
#include "render/FillModel.h"
#include "render/PenModel.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVShape.h"
#include "shapes/LinkVertex.h"

namespace formatKV70 {

using kvformat::fail;
using kvformat::FixedFromFileAngle;

namespace {

// Puts the shape at the group's head, refusing a group that would end up inside itself.
void JoinGroup(CKVGroupShape* group, CKVShape* shape) {
  for (const CKVShape* up = group; up; up = CKVGroupShape::GroupOf(up))
    if (up == shape) fail();
  group->AddMemberHead(shape);
}

}  // namespace

KV70LayerContext::KV70LayerContext(std::int64_t records)
    : m_shapes(2 * static_cast<std::size_t>(records), nullptr), m_next(m_shapes.size()) {
  ids.reserve(static_cast<std::size_t>(records));
}

KV70LayerContext::~KV70LayerContext() {
  for (CKVShape* shape : m_shapes) delete shape;
}

void KV70LayerContext::Put(CKVShape* shape, bool tracked) {
  if (m_next == 0) {
    delete shape;
    fail();
  }
  m_shapes[--m_next] = shape;
  if (tracked) m_where[shape] = m_next;
}

std::size_t KV70LayerContext::ReserveSlot() {
  if (m_next == 0) fail();
  return --m_next;
}

void KV70LayerContext::PlaceAt(std::size_t slot, CKVShape* shape) { m_shapes[slot] = shape; }

void KV70LayerContext::Take(CKVShape* shape) {
  const auto found = m_where.find(shape);
  if (found == m_where.end()) return;
  m_shapes[found->second] = nullptr;
  m_where.erase(found);
}

void KV70LayerContext::FinishShape(const RnKVShape& record, CKVShape* made, PenModel& pen, const FillModel& fill,
                                   bool link) {
  if (!made) return;
  std::unique_ptr<CKVShape> shape(made);
  if (record.has_info != 0)
    shape->SetInfoFields(record.info[0], record.info[1], record.info[2], record.info[3], record.info[4]);
  if (shape->IsKindOf(RUNTIME_CLASS(CKVFillShape))) shape->SetFillModelRaw(fill);
  if ((record.flags & 0xC00) == 0x400) pen.SetRoundEnds();
  shape->SetPenModelRaw(pen);
  shape->SetLocked((record.flags & 0x8) != 0);
  shape->SetRotation(FixedFromFileAngle(record.rotation));
  shape->SetDatum(PointFromFile(record.datum.y, record.datum.x));
  const bool group = shape->IsKindOf(RUNTIME_CLASS(CKVGroupShape));
  if (!group) shape->UpdateExtent();
  ids[+record.id] = shape.get();
  if (!link) {
    shape.release();
    return;
  }

  const std::int64_t parent = record.parent_id;
  // Groups and outlines may go at the end of the layer, and pending members and edges move:
  // their slots are remembered.
  bool tracked = group || shape->IsKindOf(RUNTIME_CLASS(CKVMetaPolyShape));
  if (parent != 0 && (record.flags & 0x100) == 0) {
    tracked = true;
    if (auto list = pending.find(parent); list != pending.end()) {
      list->second.push_back(shape.get());
    } else if (auto owner = groups.find(parent); owner != groups.end()) {
      JoinGroup(owner->second, shape.get());
      shape.release();
      return;
    } else {
      pending[parent].push_back(shape.get());
    }
  } else if (parent != 0 && !shape->IsClosed() && !group && !shape->IsKindOf(RUNTIME_CLASS(CKVMetaPolyShape))) {
    // An edge takes the last place its outline lists for its id, else the last unnamed one.
    // An edge of an outline the layer lacks stays a shape of its own.
    if (auto listed = member_ids.find(parent); listed != member_ids.end()) {
      std::vector<CKVShape*>& members = member_shapes[parent];
      const std::vector<std::int64_t>& order = listed->second;
      const auto free = [&](std::size_t p) { return p >= members.size() || !members[p]; };
      std::size_t p = order.size();
      for (std::size_t k = order.size(); k-- > 0;)
        if (order[k] == record.id && free(k)) {
          p = k;
          break;
        }
      if (p == order.size())
        for (std::size_t k = order.size(); k-- > 0;)
          if (order[k] == 0 && free(k)) {
            p = k;
            break;
          }
      if (p == order.size()) AfxThrowInvalidArgException();
      if (p >= members.size()) members.resize(p + 1, nullptr);
      members[p] = shape.get();
      edges.insert(shape.get());
      tracked = true;
    }
  }
  Put(shape.release(), tracked);
}

void KV70LayerContext::Finish(CLayer& layer) {
  ids.clear();
  // Outlines take their edges in their own order, while they join.
  for (auto& [id, meta] : metas) {
    const auto members = member_shapes.find(id);
    if (members != member_shapes.end()) {
      for (CKVShape* edge : members->second) {
        if (!edge) continue;
        if (!Holds(edge) || !meta->ChainShape(edge)) break;
        Take(edge);
        layer.m_links.RemoveShape(edge);
        delete edge;
      }
      meta->UpdateExtent();
    }
    // An outline without edges goes (out of its group, when it is in one).
    if (members == member_shapes.end() || meta->GetNumEdges() == 0) {
      Take(meta);
      delete meta;
    }
  }
  metas.clear();
  member_shapes.clear();
  member_ids.clear();
  edges.clear();

  // Groups take their pending members, each to the head; a group left empty goes.
  for (auto& [id, group] : groups) {
    if (auto list = pending.find(id); list != pending.end()) {
      for (CKVShape* member : list->second) {
        if (!Holds(member)) continue;
        Take(member);
        std::unique_ptr<CKVShape> owned(member);
        JoinGroup(group, member);
        owned.release();
      }
    }
  }
  // Inner groups first: a group whose only member was an empty group is empty in turn.
  const auto depth = [](const CKVShape* shape) {
    int d = 0;
    for (const CKVShape* up = CKVGroupShape::GroupOf(shape); up; up = CKVGroupShape::GroupOf(up)) ++d;
    return d;
  };
  std::vector<std::pair<int, CKVGroupShape*>> all;
  for (auto& [id, group] : groups) all.emplace_back(depth(group), group);
  for (CKVGroupShape* group : walls) all.emplace_back(depth(group), group);
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<CKVGroupShape*> kept;
  for (auto& [d, group] : all) {
    if (!group->GetMembers().IsEmpty()) {
      kept.push_back(group);
      continue;
    }
    Take(group);
    delete group;
  }
  groups.clear();
  walls.clear();
  pending.clear();
  // An outer group's extent takes its members': the kept ones are inner first.
  for (CKVGroupShape* group : kept) group->UpdateExtent();

  CKVShapeArray& array = layer.m_shapes;
  for (std::size_t k = m_next; k < m_shapes.size(); ++k) {
    if (!m_shapes[k]) continue;
    array.Add(m_shapes[k]);
    m_shapes[k] = nullptr;
  }
  m_where.clear();
}

namespace {

void ReadLayerRecords(import_context& ic, archive& ar, std::int64_t count, CLayer& layer) {
  if (count == 0) return;
  KV70LayerContext lc(count);
  // A label at layer level whose owner lies in front of it: made once the layer is read, in
  // its own place.
  struct Deferred {
    layer_record item;
    PenModel pen;
    FillModel fill;
    std::size_t slot;
  };
  std::vector<Deferred> deferred;
  for (std::int64_t i = 0; i < count; ++i) {
    layer_record item = ReadLayerRecord(ar);
    RnKVShape& record = *item.record;
    PenModel pen;
    ic.ctx.PenFromStruct(record.pen, pen);
    FillModel fill;
    if (auto* filled = dynamic_cast<RnKVFillShape*>(&record)) ic.ctx.FillFromStruct(filled->fill, fill);
    CKVShape* shape = MakeShape(ic, lc, record, item.type, pen, fill);
    if (!shape && record.parent_id == 0 && (item.type == 74 || item.type == 79)) {
      const std::int64_t owner = item.type == 74 ? +static_cast<RnKVArea&>(record).owner_id
                                                 : +static_cast<RnKVDimStr&>(record).owner_id;
      if (owner != 0 && (item.type == 74 ? lc.ids.count(owner) == 0 : lc.dim_lines.count(owner) == 0)) {
        deferred.push_back({std::move(item), pen, fill, lc.ReserveSlot()});
        continue;
      }
    }
    lc.FinishShape(record, shape, pen, fill);
  }
  for (Deferred& d : deferred) {
    CKVShape* shape = MakeShape(ic, lc, *d.item.record, d.item.type, d.pen, d.fill);
    if (!shape) continue;
    lc.FinishShape(*d.item.record, shape, d.pen, d.fill, false);
    lc.PlaceAt(d.slot, shape);
  }
  lc.Finish(layer);
}

}  // namespace

bool ReadKV70File(CVellaraDoc& doc, CFile& file, CShapeView* view) {
  header h;
  if (!ReadHeader(file, h)) return false;

  write_context ctx;
  ctx.palette = doc.GetPalette();
  ctx.document = &doc;
  // One screen resolution for every text of the file.
  ctx.pixels_per_inch = GetScreenDpi();
  import_context ic(ctx, doc);
  CDocMapper mapper(&doc);
  ic.mapper = &mapper;
  ic.view = view;

  ApplyHeader(doc, ctx, h);
  const bool printer = doc.m_bUsesPrinter;
  if (printer) ReadPageFormatBlock(doc, file);
  ReadPrintSettingsBlock(file);
  if (printer) {
    const CSize size = doc.GetPrinterPageSize();
    if (size.cx != doc.m_pageSize.cx || size.cy != doc.m_pageSize.cy) {
      doc.m_pageSize = SIZE{size.cx, size.cy};
      doc.FitPagesToDrawing(true);
      doc.UpdateAllViews(nullptr, HINT_DRAWING_SIZE);
    }
  }
  ReadPaletteBlock(doc, ctx, file);
  ReadPatternsBlock(doc, ctx, file);
  ic.images = ReadBitmapTable(file);
  ReadReportsBlock(doc, ctx, file);

  int active = -1;
  doc.m_bActiveLayerShownTemporarily = false;
  ForEachLayer(ctx, file, [&](int i, const LayerStruct& record, archive& records, std::int64_t count) {
    if (ApplyLayer(doc, i, record)) active = i;
    ReadLayerRecords(ic, records, count, *doc.GetLayer(i));
  });
  ReadDiagnosticNumberBlock(file);
  ReadInfoLabelsBlock(doc, file);

  if (active >= 0) {
    doc.m_nActiveLayer = active;
  } else if (doc.m_nActiveLayer >= doc.GetLayerCount()) {
    doc.m_nActiveLayer = doc.GetLayerCount() - 1;
  }
  doc.UpdateFrameCounts();
  doc.UpdateMaxZoom();
  if (printer) {
    doc.UpdateAllViews(nullptr, HINT_DOCUMENT);
    // Both writers keep the horizontal position in the later field.
    const auto twoThirds = [](std::int32_t v) { return static_cast<LONG>(std::int64_t{v} * 2 / 3); };
    CPointHint scroll(POINT{twoThirds(h.info.scroll_h), twoThirds(h.info.scroll_v)});
    doc.UpdateAllViews(nullptr, HINT_ZOOM, &scroll);
  }
  return true;
}

}  // namespace formatKV70
