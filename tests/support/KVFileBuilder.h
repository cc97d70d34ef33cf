#pragma once
// Whole Kestova 6 files for tests and fuzz seeds, written with the record archive in store
// mode: the header, the reference table, and each block the test gives, laid out one after
// another from the data area. Header-only, so that fuzz targets use it.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "kvexchange/kv60/FileLayout.h"
#include "kvexchange/kv60/WriteContext.h"
#include "platform/files/MemFile.h"
#include "support/ArchiveBytes.h"

class KVFileBuilder {
 public:
  using archive = formatKV60::archive;

  // A header as the sibling program writes one: "KV60", version 7, a letter page, one page.
  KVFileBuilder() {
    header.magic = formatKV60::kMagicKV60;
    header.version = formatKV60::kVersionWord;
    header.version2 = formatKV60::kVersionKV60;
    header.page_rect = kvformat::rect16{0, 0, 792, 612};
    header.pages = kvformat::point16{1, 1};
    header.angular_units = 1 << 8;
    header.resolution = header.resolution2 = 72;
    header.default_pen.width = 1;
    header.show_grid = 1;
    header.zoom = 1.0;
  }

  // A point in file lengths, and the head fields a shape record needs (no tail list).
  static kvformat::DDBPoint Point(double x, double y, BYTE kind = 0) {
    kvformat::DDBPoint p;
    p.x = x;
    p.y = y;
    p.kind = kind;
    return p;
  }
  static void Head(formatKV60::RnKVShape& shape, std::int32_t type, std::int64_t id, std::int64_t parent = 0) {
    shape.type_id = type;
    shape.id = id;
    shape.parent_id = parent;
    shape.tail_mode = 2;
  }

  // The bytes that f writes to a storing archive.
  template <class F>
  static std::vector<BYTE> Store(F&& f) {
    CMemFile file;
    formatKV60::write_context ctx;
    archive ar(&file);
    ar.context = &ctx;
    f(ar);
    return MemFileBytes(file);
  }

  // The block a reference names; a block given twice is the last one.
  void SetBlock(std::int64_t ref, std::vector<BYTE> bytes) { m_blocks[ref] = std::move(bytes); }

  // A layer of the given records (each stored with its head and tail; the record's type id
  // must be set). Layers go into the layer table in the order they are added.
  formatKV60::LayerStruct& AddLayer(const char* name = "Layer 1") {
    Layer& layer = m_layers.emplace_back();
    layer.record = std::make_unique<formatKV60::LayerStruct>();
    layer.record->name = name;
    layer.record->scale[0] = layer.record->scale[1] = 1;
    layer.record->layer_flags = 0x12;
    return *layer.record;
  }
  void AddShape(formatKV60::RnKVShape& shape) {
    if (m_layers.empty()) AddLayer();
    Layer& layer = m_layers.back();
    std::vector<BYTE> bytes = Store([&](archive& ar) {
      shape.serialize(ar);
      shape.serialize_tail(ar);
    });
    layer.records.insert(layer.records.end(), bytes.begin(), bytes.end());
    ++layer.count;
  }
  // Raw bytes after the layer's records (a record of a type the archive has no class for).
  void AddLayerBytes(const std::vector<BYTE>& bytes, int records) {
    if (m_layers.empty()) AddLayer();
    m_layers.back().records.insert(m_layers.back().records.end(), bytes.begin(), bytes.end());
    m_layers.back().count += records;
  }

  void AddFont(std::int16_t number, const char* name) { m_fonts.emplace_back(number, name); }
  // Entries of 16-bit red, green and blue.
  void AddPaletteColour(std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
    formatKV60::RnPaletteEntry entry;
    entry.color = kvformat::rgb16{red, green, blue};
    m_palette.push_back(entry);
  }
  void SetTicket(const CString& xml) {
    SetBlock(formatKV60::kRefTicket, Store([&](archive& ar) {
               std::int32_t zero = 0;
               CString text = xml;
               ar.io_int32(&zero);
               ar.io_string(&text);
             }));
  }
  void SetInfoLabels(const CString& a, const CString& b, const CString& c, const CString& d) {
    SetBlock(formatKV60::kRefInfoLabels, Store([&](archive& ar) {
               CString labels[4] = {a, b, c, d};
               for (CString& label : labels) ar.io_string(&label);
             }));
  }
  // Pattern items (each its own bytes, head included) after the list head with its version
  // element.
  void AddPatternItem(const std::vector<BYTE>& item) { m_patterns.push_back(item); }
  static std::vector<BYTE> BitmapItem(formatKV60::bitmap_item& item) {
    const std::int64_t size = 32 + 4 * static_cast<std::int64_t>(item.pixels.GetSize());
    return Store([&](archive& ar) {
      std::int64_t head[2] = {size, formatKV60::kBitmapItemType};
      formatKV60::io_item_head(ar, head);
      formatKV60::io_bitmap_item(ar, item, size);
    });
  }
  static std::vector<BYTE> GradientItem(formatKV60::gradient_item& item) {
    const std::int64_t size = 32 + 20 * static_cast<std::int64_t>(item.stops.GetSize());
    return Store([&](archive& ar) {
      std::int64_t head[2] = {size, formatKV60::kGradientItemType};
      formatKV60::io_item_head(ar, head);
      formatKV60::io_gradient_item(ar, item, size);
    });
  }
  // A bitmap-table entry and its data (pixmap or bitmap header, colour table, bits).
  void AddBitmap(std::unique_ptr<formatKV60::RnBitmapIOStruct> entry) { m_bitmaps.push_back(std::move(entry)); }
  void AddReport(std::unique_ptr<formatKV60::RnReport> report) { m_reports.push_back(std::move(report)); }

  // The whole file. `boundaries`, when given, receives the offset of every block's start and
  // end, for cutting the file there.
  std::vector<BYTE> Build(std::vector<std::int64_t>* boundaries = nullptr) {
    using namespace formatKV60;
    std::map<std::int64_t, std::vector<BYTE>> blocks = m_blocks;
    if (!m_fonts.empty())
      blocks[kRefFonts] = Store([&](archive& ar) {
        std::int32_t n = static_cast<std::int32_t>(m_fonts.size());
        ar.io_int32(&n);
        for (auto& [number, name] : m_fonts) {
          std::int16_t k = number;
          BYTE length = static_cast<BYTE>(name.GetLength());
          ar.io_int16(&k);
          ar.io_byte(&length);
          CString text = name;
          ar.io_chars(&text, length);
        }
      });
    if (!m_palette.empty())
      blocks[kRefPalette] = Store([&](archive& ar) {
        std::int64_t present = 1;
        std::uint16_t n = static_cast<std::uint16_t>(m_palette.size()), zero = 0;
        ar.io_int64(&present);
        ar.io_int16(&n);
        for (int i = 0; i < 7; ++i) ar.io_int16(&zero);
        for (RnPaletteEntry& entry : m_palette) entry.serialize(ar);
      });
    if (!m_patterns.empty()) {
      std::vector<BYTE> bytes = Store([&](archive& ar) {
        std::int64_t head[4] = {static_cast<std::int64_t>(m_patterns.size()) + 1, 24, kVersionElementType,
                                kVersionElementValue};
        io_list_head(ar, head);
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
    const std::vector<BYTE> zeros(kDataArea - sizeof(file_header), 0);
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
    if (!m_bitmaps.empty()) {
      for (auto& entry : m_bitmaps) {
        const auto data = place(Store([&](archive& out) { entry->serialize_data(out); }));
        entry->data_offset = static_cast<std::int32_t>(data.first);
        entry->data_size = static_cast<std::int32_t>(data.second);
      }
      refer(kRefBitmaps, place(Store([&](archive& out) {
              std::int32_t n = static_cast<std::int32_t>(m_bitmaps.size());
              out.io_int32(&n);
              for (auto& entry : m_bitmaps) entry->serialize(out);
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

  formatKV60::file_header header;

 private:
  struct Layer {
    std::unique_ptr<formatKV60::LayerStruct> record;
    std::vector<BYTE> records;
    std::int64_t count = 0;
  };
  std::map<std::int64_t, std::vector<BYTE>> m_blocks;
  std::vector<Layer> m_layers;
  std::vector<std::pair<std::int16_t, CString>> m_fonts;
  std::vector<formatKV60::RnPaletteEntry> m_palette;
  std::vector<std::vector<BYTE>> m_patterns;
  std::vector<std::unique_ptr<formatKV60::RnBitmapIOStruct>> m_bitmaps;
  std::vector<std::unique_ptr<formatKV60::RnReport>> m_reports;
};
