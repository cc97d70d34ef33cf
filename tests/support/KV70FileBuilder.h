#pragma once
// Whole Kestova 7 files for tests and fuzz seeds, the newer twin of KVFileBuilder: the header
// with its settings and face name, the reference table, and each block the test gives, laid
// out one after another from the data area (see KVFileBuilderBase). Header-only, so that fuzz
// targets use it.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "kvexchange/kv60/FileLayout.h"
#include "kvexchange/kv70/FileLayout.h"
#include "kvexchange/kv70/KV70Records.h"
#include "kvexchange/kv70/WriteContext.h"
#include "support/KVFileBuilderBase.h"

struct KV70BuilderFormat {
  using archive = formatKV70::archive;
  using context = formatKV70::write_context;
  using shape = formatKV70::RnKVShape;
  using layer = formatKV70::LayerStruct;
  using report = formatKV70::RnReport;
  static constexpr std::int64_t kRefPatterns = formatKV70::kRefPatterns;
  static constexpr std::int64_t kRefLayers = formatKV70::kRefLayers;
  static constexpr std::int64_t kRefInfoLabels = formatKV70::kRefInfoLabels;
  static constexpr std::int64_t kRefReports = formatKV70::kRefReports;
};

class KV70FileBuilder : public KVFileBuilderBase<KV70FileBuilder, KV70BuilderFormat> {
 public:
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
  // An image file's bytes (PNG, JPEG...) for the bitmap table, numbered from 0.
  void AddImage(const std::vector<BYTE>& bytes) { m_images.push_back(bytes); }

  formatKV70::header header;

 private:
  friend class KVFileBuilderBase<KV70FileBuilder, KV70BuilderFormat>;

  void AddFormatBlocks(std::map<std::int64_t, std::vector<BYTE>>& blocks) {
    if (!m_palette.IsEmpty())
      blocks[formatKV70::kRefPalette] = Store([&](archive& ar) { formatKV70::io_palette(ar, m_palette); });
  }
  void WriteHeader(CMemFile& file, archive& ar) {
    formatKV70::io_header(ar, header);
    file.SeekToEnd();
    const std::vector<BYTE> zeros(static_cast<std::size_t>(formatKV70::kDataArea - static_cast<std::int64_t>(file.GetLength())), 0);
    file.Write(zeros.data(), static_cast<UINT>(zeros.size()));
  }
  void PlaceImages(Placer& file) {
    if (m_images.empty()) return;
    std::vector<formatKV70::RnBitmapIOStruct> entries(m_images.size());
    for (std::size_t i = 0; i < m_images.size(); ++i) {
      const auto data = file.Place(Store([&](archive& out) {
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
    file.Refer(formatKV70::kRefBitmaps, file.Place(Store([&](archive& out) {
                 std::int32_t n = static_cast<std::int32_t>(entries.size());
                 out.io_int32(&n);
                 for (auto& entry : entries) entry.serialize(out);
               })));
  }

  CArray<formatKV70::RnPaletteEntry> m_palette;
  std::vector<std::vector<BYTE>> m_images;
};
