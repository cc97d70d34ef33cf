#pragma once
// What the whole-file builders of the Kestova 6 and 7 formats share: records stored with the
// record archive, the blocks a test gives by reference, layers of records, info labels,
// pattern items and reports, and the file laid out block after block from the data area.
// Derived (KVFileBuilder, KV70FileBuilder) writes its own header and adds the blocks only its
// format has (fonts, palette, images). Header-only, so that fuzz targets use it.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "kvexchange/kv60/FileLayout.h"
#include "platform/files/MemFile.h"
#include "support/ArchiveBytes.h"

// Format: the archive, write context, shape record, layer record and report record of the
// format, and its block references.
template <class Derived, class Format>
class KVFileBuilderBase {
 public:
  using archive = typename Format::archive;
  using shape_record = typename Format::shape;
  using layer_record = typename Format::layer;
  using report_record = typename Format::report;

  // A point in file lengths, and the head fields a shape record needs (no tail list).
  static kvformat::DDBPoint Point(double x, double y, BYTE kind = 0) {
    kvformat::DDBPoint p;
    p.x = x;
    p.y = y;
    p.kind = kind;
    return p;
  }
  static void Head(shape_record& shape, std::int32_t type, std::int64_t id, std::int64_t parent = 0) {
    shape.type_id = type;
    shape.id = id;
    shape.parent_id = parent;
    shape.tail_mode = 2;
  }

  // The bytes that f writes to a storing archive.
  template <class F>
  static std::vector<BYTE> Store(F&& f) {
    CMemFile file;
    typename Format::context ctx;
    archive ar(&file);
    ar.context = &ctx;
    f(ar);
    return MemFileBytes(file);
  }

  // The block a reference names; a block given twice is the last one.
  void SetBlock(std::int64_t ref, std::vector<BYTE> bytes) { m_blocks[ref] = std::move(bytes); }

  // A layer of the given records (each stored with its head and tail; the record's type id
  // must be set). Layers go into the layer table in the order they are added.
  layer_record& AddLayer(const char* name = "Layer 1") {
    Layer& layer = m_layers.emplace_back();
    layer.record = std::make_unique<layer_record>();
    layer.record->name = name;
    layer.record->scale[0] = layer.record->scale[1] = 1;
    layer.record->layer_flags = 0x12;
    return *layer.record;
  }
  void AddShape(shape_record& shape) {
    if (m_layers.empty()) AddLayer();
    std::vector<BYTE> bytes = Store([&](archive& ar) {
      shape.serialize(ar);
      shape.serialize_tail(ar);
    });
    AddLayerBytes(bytes, 1);
  }
  // Raw bytes after the layer's records (a record of a type the archive has no class for).
  void AddLayerBytes(const std::vector<BYTE>& bytes, int records) {
    if (m_layers.empty()) AddLayer();
    m_layers.back().records.insert(m_layers.back().records.end(), bytes.begin(), bytes.end());
    m_layers.back().count += records;
  }

  void SetInfoLabels(const CString& a, const CString& b, const CString& c, const CString& d) {
    SetBlock(Format::kRefInfoLabels, Store([&](archive& ar) {
               CString labels[4] = {a, b, c, d};
               for (CString& label : labels) ar.io_string(&label);
             }));
  }
  // Pattern items (each its own bytes, head included): after the list head with its version
  // element, or, `bare`, after the count alone.
  void AddPatternItem(const std::vector<BYTE>& item) { m_patterns.push_back(item); }
  bool bare_patterns = false;
  static std::vector<BYTE> BitmapItem(kvformat::bitmap_item& item) {
    const std::int64_t size = 32 + 4 * static_cast<std::int64_t>(item.pixels.GetSize());
    return Store([&](archive& ar) {
      std::int64_t head[2] = {size, kvformat::kBitmapItemType};
      kvformat::io_item_head(ar, head);
      kvformat::io_bitmap_item(ar, item, size);
    });
  }
  static std::vector<BYTE> GradientItem(kvformat::gradient_item& item) {
    const std::int64_t size = 32 + 20 * static_cast<std::int64_t>(item.stops.GetSize());
    return Store([&](archive& ar) {
      std::int64_t head[2] = {size, kvformat::kGradientItemType};
      kvformat::io_item_head(ar, head);
      kvformat::io_gradient_item(ar, item, size);
    });
  }
  void AddReport(std::unique_ptr<report_record> report) { m_reports.push_back(std::move(report)); }

  // The whole file. `boundaries`, when given, receives the offset of every block's start and
  // end, for cutting the file there.
  std::vector<BYTE> Build(std::vector<std::int64_t>* boundaries = nullptr) {
    std::map<std::int64_t, std::vector<BYTE>> blocks = m_blocks;
    derived().AddFormatBlocks(blocks);
    if (!m_patterns.empty()) {
      std::vector<BYTE> bytes = Store([&](archive& ar) {
        if (bare_patterns) {
          std::int64_t n = static_cast<std::int64_t>(m_patterns.size());
          ar.io_int64(&n);
        } else {
          std::int64_t head[4] = {static_cast<std::int64_t>(m_patterns.size()) + 1, 24, kvformat::kVersionElementType,
                                  kvformat::kVersionElementValue};
          kvformat::io_list_head(ar, head);
        }
      });
      for (const auto& item : m_patterns) bytes.insert(bytes.end(), item.begin(), item.end());
      blocks[Format::kRefPatterns] = bytes;
    }
    if (!m_reports.empty())
      blocks[Format::kRefReports] = Store([&](archive& ar) {
        std::int32_t present = 1;
        std::uint16_t n = static_cast<std::uint16_t>(m_reports.size());
        ar.io_int32(&present);
        ar.io_int16(&n);
        for (auto& report : m_reports) report->serialize(ar);
      });

    Placer file(boundaries);
    derived().WriteHeader(file.file, file.ar);
    for (auto& [ref, bytes] : blocks) file.Refer(ref, file.Place(bytes));
    derived().PlaceImages(file);
    if (!m_layers.empty()) {
      for (Layer& layer : m_layers) {
        std::vector<BYTE> bytes = Store([&](archive& out) { out.io_int64(&layer.count); });
        bytes.insert(bytes.end(), layer.records.begin(), layer.records.end());
        const auto block = file.Place(bytes);
        layer.record->record_count = layer.count;
        layer.record->block_offset = block.first;
        layer.record->block_size = block.second;
      }
      file.Refer(Format::kRefLayers, file.Place(Store([&](archive& out) {
                   std::int32_t n = static_cast<std::int32_t>(m_layers.size());
                   out.io_int32(&n);
                   for (Layer& layer : m_layers) layer.record->serialize(out);
                 })));
    }
    return MemFileBytes(file.file);
  }

 protected:
  // The file being laid out: blocks placed at its end, references written into its table.
  struct Placer {
    explicit Placer(std::vector<std::int64_t>* boundaries) : ar(&file), boundaries(boundaries) { ar.context = &ctx; }
    // Where the block went and its size.
    std::pair<std::int64_t, std::int64_t> Place(const std::vector<BYTE>& bytes) {
      const auto at = static_cast<std::int64_t>(file.GetLength());
      file.SeekToEnd();
      if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
      if (boundaries) {
        boundaries->push_back(at);
        boundaries->push_back(at + static_cast<std::int64_t>(bytes.size()));
      }
      return {at, static_cast<std::int64_t>(bytes.size())};
    }
    void Refer(std::int64_t ref, std::pair<std::int64_t, std::int64_t> block) {
      file.Seek(ref, CFile::begin);
      std::int32_t offset = static_cast<std::int32_t>(block.first), size = static_cast<std::int32_t>(block.second);
      ar.io_int32(&offset);
      ar.io_int32(&size);
      file.SeekToEnd();
    }
    CMemFile file;
    typename Format::context ctx;
    archive ar;
    std::vector<std::int64_t>* boundaries;
  };

 private:
  Derived& derived() { return static_cast<Derived&>(*this); }

  struct Layer {
    std::unique_ptr<layer_record> record;
    std::vector<BYTE> records;
    std::int64_t count = 0;
  };
  std::map<std::int64_t, std::vector<BYTE>> m_blocks;
  std::vector<Layer> m_layers;
  std::vector<std::vector<BYTE>> m_patterns;
  std::vector<std::unique_ptr<report_record>> m_reports;
};
