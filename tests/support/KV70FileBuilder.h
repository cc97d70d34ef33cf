#pragma once
// Whole Kestova 7 files for tests and fuzz seeds, the newer twin of KVFileBuilder: the header
// with its settings and face name, the reference table, and each block the test gives, laid
// out one after another from the data area. Header-only, so that fuzz targets use it.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "kvexchange/kv60/FileLayout.h"
#include "kvexchange/kv70/FileLayout.h"
#include "kvexchange/kv70/WriteContext.h"
#include "platform/files/MemFile.h"
#include "support/ArchiveBytes.h"

class KV70FileBuilder {
 public:
  using archive = formatKV70::archive;

  // A header as the sibling program writes one: "KV70", version 8, a letter page, one page.
  KV70FileBuilder() {
    kvformat::file_info_fields& f = header.info;
    f.magic = formatKV70::kMagicKV70;
    f.version = formatKV70::kVersionWord;
    f.version2 = formatKV70::kVersionKV70;
    f.file_tag = formatKV70::kFileTag;
    f.page_rect = kvformat::rect16{0, 0, 792, 612};
    f.pages = kvformat::point16{1, 1};
    f.angular_units = 1 << 8;
    f.resolution = f.resolution2 = 72;
    header.info.default_pen.width = 1;
    header.info.default_text.size = 12;
    header.info.show_grid = 1;
    header.info.zoom = 1.0;
    header.default_font_name = "Arial";
  }

  // A point in file lengths, and the head fields a shape record needs (no tail list).
  static kvformat::DDBPoint Point(double x, double y, BYTE kind = 0) {
    kvformat::DDBPoint p;
    p.x = x;
    p.y = y;
    p.kind = kind;
    return p;
  }
  static void Head(formatKV70::RnKVShape& shape, std::int32_t type, std::int64_t id, std::int64_t parent = 0) {
    shape.type_id = type;
    shape.id = id;
    shape.parent_id = parent;
    shape.tail_mode = 2;
  }

  // The bytes that f writes to a storing archive.
  template <class F>
  static std::vector<BYTE> Store(F&& f) {
    CMemFile file;
    formatKV70::write_context ctx;
    archive ar(&file);
    ar.context = &ctx;
    f(ar);
    return MemFileBytes(file);
  }

  // The block a reference names; a block given twice is the last one.
  void SetBlock(std::int64_t ref, std::vector<BYTE> bytes) { m_blocks[ref] = std::move(bytes); }

  // A layer of the given records (each stored with its head and tail; the record's type id
  // must be set). Layers go into the layer table in the order they are added.
  formatKV70::LayerStruct& AddLayer(const char* name = "Layer 1") {
    Layer& layer = m_layers.emplace_back();
    layer.record = std::make_unique<formatKV70::LayerStruct>();
    layer.record->name = name;
    layer.record->scale[0] = layer.record->scale[1] = 1;
    layer.record->layer_flags = 0x12;
    return *layer.record;
  }
  void AddShape(formatKV70::RnKVShape& shape) {
    if (m_layers.empty()) AddLayer();
    std::vector<BYTE> bytes = Store([&](archive& ar) {
      shape.serialize(ar);
      shape.serialize_tail(ar);
    });
    AddLayerBytes(bytes, 1);
  }
  // Raw bytes after the layer's records.
  void AddLayerBytes(const std::vector<BYTE>& bytes, int records) {
    if (m_layers.empty()) AddLayer();
    m_layers.back().records.insert(m_layers.back().records.end(), bytes.begin(), bytes.end());
    m_layers.back().count += records;
  }

  // Components from 0 to 1.
  void AddPaletteColour(float red, float green, float blue) {
    formatKV70::RnPaletteEntry entry;
    entry.color = kvformat::rgbf{red, green, blue};
    entry.usage = 2;
    m_palette.Add(entry);
  }
  // The page format's print ticket.
  void SetPageFormat(const CString& xml) {
    SetBlock(formatKV70::kRefPageFormat, Store([&](archive& ar) {
               CString text = xml;
               std::int32_t length = text.GetLength() + 4;
               ar.io_int32(&length);
               ar.io_string(&text);
             }));
  }
  void SetInfoLabels(const CString& a, const CString& b, const CString& c, const CString& d) {
    SetBlock(formatKV70::kRefInfoLabels, Store([&](archive& ar) {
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
  // An image file's bytes (PNG, JPEG...) for the bitmap table, numbered from 0.
  void AddImage(const std::vector<BYTE>& bytes) { m_images.push_back(bytes); }
  void AddReport(std::unique_ptr<formatKV70::RnReport> report) { m_reports.push_back(std::move(report)); }

  // The whole file. `boundaries`, when given, receives the offset of every block's start and
  // end, for cutting the file there.
  std::vector<BYTE> Build(std::vector<std::int64_t>* boundaries = nullptr) {
    using namespace formatKV70;
    std::map<std::int64_t, std::vector<BYTE>> blocks = m_blocks;
    if (!m_palette.IsEmpty()) blocks[kRefPalette] = Store([&](archive& ar) { io_palette(ar, m_palette); });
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
      blocks[kRefPatterns] = bytes;
    }
    if (!m_reports.empty())
      blocks[kRefReports] = Store([&](archive& ar) {
        std::int32_t present = 1;
        std::uint16_t n = static_cast<std::uint16_t>(m_reports.size());
        ar.io_int32(&present);
        ar.io_int16(&n);
        for (auto& report : m_reports) report->serialize(ar);
      });

    CMemFile file;
    write_context ctx;
    archive ar(&file);
    ar.context = &ctx;
    io_header(ar, header);
    file.SeekToEnd();
    const std::vector<BYTE> zeros(static_cast<std::size_t>(kDataArea - static_cast<std::int64_t>(file.GetLength())), 0);
    file.Write(zeros.data(), static_cast<UINT>(zeros.size()));

    auto place = [&](const std::vector<BYTE>& bytes) {
      const auto at = static_cast<std::int64_t>(file.GetLength());
      file.SeekToEnd();
      if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
      if (boundaries) {
        boundaries->push_back(at);
        boundaries->push_back(at + static_cast<std::int64_t>(bytes.size()));
      }
      return std::pair<std::int64_t, std::int64_t>(at, static_cast<std::int64_t>(bytes.size()));
    };
    auto refer = [&](std::int64_t ref, std::pair<std::int64_t, std::int64_t> block) {
      file.Seek(ref, CFile::begin);
      std::int32_t offset = static_cast<std::int32_t>(block.first), size = static_cast<std::int32_t>(block.second);
      ar.io_int32(&offset);
      ar.io_int32(&size);
      file.SeekToEnd();
    };

    for (auto& [ref, bytes] : blocks) refer(ref, place(bytes));
    if (!m_images.empty()) {
      std::vector<RnBitmapIOStruct> entries(m_images.size());
      for (std::size_t i = 0; i < m_images.size(); ++i) {
        const auto data = place(Store([&](archive& out) {
          std::int32_t length = static_cast<std::int32_t>(m_images[i].size());
          out.io_int32(&length);
          CArray<BYTE> bytes;
          bytes.SetSize(length);
          for (std::int32_t k = 0; k < length; ++k) bytes[k] = m_images[i][static_cast<std::size_t>(k)];
          out.io_carray(bytes, length);
        }));
        entries[i].data_offset = static_cast<std::int32_t>(data.first);
        entries[i].data_size = static_cast<std::int32_t>(data.second);
        entries[i].version = 1;
        entries[i].is_pixmap = 1;
      }
      refer(kRefBitmaps, place(Store([&](archive& out) {
              std::int32_t n = static_cast<std::int32_t>(entries.size());
              out.io_int32(&n);
              for (auto& entry : entries) entry.serialize(out);
            })));
    }
    if (!m_layers.empty()) {
      for (Layer& layer : m_layers) {
        std::vector<BYTE> bytes = Store([&](archive& out) { out.io_int64(&layer.count); });
        bytes.insert(bytes.end(), layer.records.begin(), layer.records.end());
        const auto block = place(bytes);
        layer.record->record_count = layer.count;
        layer.record->block_offset = block.first;
        layer.record->block_size = block.second;
      }
      refer(kRefLayers, place(Store([&](archive& out) {
              std::int32_t n = static_cast<std::int32_t>(m_layers.size());
              out.io_int32(&n);
              for (Layer& layer : m_layers) layer.record->serialize(out);
            })));
    }
    return MemFileBytes(file);
  }

  formatKV70::header header;

 private:
  struct Layer {
    std::unique_ptr<formatKV70::LayerStruct> record;
    std::vector<BYTE> records;
    std::int64_t count = 0;
  };
  std::map<std::int64_t, std::vector<BYTE>> m_blocks;
  std::vector<Layer> m_layers;
  CArray<formatKV70::RnPaletteEntry> m_palette;
  std::vector<std::vector<BYTE>> m_patterns;
  std::vector<std::vector<BYTE>> m_images;
  std::vector<std::unique_ptr<formatKV70::RnReport>> m_reports;
};
