/*
 * Supplies the Kestova 6 parts that the shared base calls while it builds a file. Build first
 * takes the font and palette blocks from AddFormatBlocks, then has WriteHeader fill the space
 * before the data area, places the blocks, and calls PlaceImages before it lays out the layers.
 * The header and the added items are only held until then, so they can be set in any order before
 * Build.
 */
#pragma once
// Whole Kestova 6 files for tests and fuzz seeds, written with the record archive in store
// mode: the header, the reference table, and each block the test gives, laid out one after
// another from the data area (see KVFileBuilderBase). Header-only, so that fuzz targets use it.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "kvexchange/kv60/FileLayout.h"
#include "kvexchange/kv60/KV60Records.h"
#include "kvexchange/kv60/WriteContext.h"
#include "support/KVFileBuilderBase.h"

struct KV60BuilderFormat {
  using archive = formatKV60::archive;
  using context = formatKV60::write_context;
  using shape = formatKV60::RnKVShape;
  using layer = formatKV60::LayerStruct;
  using report = formatKV60::RnReport;
  // These are file positions: Placer::Refer seeks to one and writes the block's 32-bit offset and
  // size there.
  static constexpr std::int64_t kRefPatterns = formatKV60::kRefPatterns;
  static constexpr std::int64_t kRefLayers = formatKV60::kRefLayers;
  static constexpr std::int64_t kRefInfoLabels = formatKV60::kRefInfoLabels;
  static constexpr std::int64_t kRefReports = formatKV60::kRefReports;
};

class KVFileBuilder : public KVFileBuilderBase<KVFileBuilder, KV60BuilderFormat> {
 public:
  // A header as the sibling program writes one: "KV60", version 7, a letter page, one page.
  KVFileBuilder() {
    header.magic = formatKV60::kMagicKV60;
    header.version = formatKV60::kVersionWord;
    header.version2 = formatKV60::kVersionKV60;
    // At the resolution of 72 set below, 792 and 612 units are 11 and 8.5 inches.
    header.page_rect = kvformat::rect16{0, 0, 792, 612};
    header.pages = kvformat::point16{1, 1};
    header.angular_units = 1 << 8;
    header.resolution = header.resolution2 = 72;
    header.default_pen.width = 1;
    header.show_grid = 1;
    header.zoom = 1.0;
  }

  void AddFont(std::int16_t number, const char* name) { m_fonts.emplace_back(number, name); }
  // Entries of 16-bit red, green and blue.
  void AddPaletteColour(std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
    formatKV60::RnPaletteEntry entry;
    entry.color = kvformat::rgb16{red, green, blue};
    m_palette.push_back(entry);
  }
  void SetTicket(const CString& xml) {
    // SetBlock keeps one block per reference, so a second ticket replaces the first.
    SetBlock(formatKV60::kRefTicket, Store([&](archive& ar) {
               std::int32_t zero = 0;
               CString text = xml;
               ar.io_int32(&zero);
               ar.io_string(&text);
             }));
  }
  // A bitmap-table entry and its data (pixmap or bitmap header, colour table, bits).
  void AddBitmap(std::unique_ptr<formatKV60::RnBitmapIOStruct> entry) { m_bitmaps.push_back(std::move(entry)); }

  formatKV60::file_header header;

 private:
  // Lets the base reach the private hooks below, which it calls through derived().
  friend class KVFileBuilderBase<KVFileBuilder, KV60BuilderFormat>;

  // The map is Build's own copy, so a second Build starts afresh; fonts or a palette added here
  // replace a block the test set for the same reference.
  void AddFormatBlocks(std::map<std::int64_t, std::vector<BYTE>>& blocks) {
    using namespace formatKV60;
    if (!m_fonts.empty())
      blocks[kRefFonts] = Store([&](archive& ar) {
        std::int32_t n = static_cast<std::int32_t>(m_fonts.size());
        ar.io_int32(&n);
        for (auto& [number, name] : m_fonts) {
          std::int16_t k = number;
          // The length goes out as one byte, so a name must not exceed 255 characters.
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
        // The count and these seven zeros take 16 bytes, which with the 64-bit field before them
        // puts the first entry at byte 24 of the block.
        for (int i = 0; i < 7; ++i) ar.io_int16(&zero);
        for (RnPaletteEntry& entry : m_palette) entry.serialize(ar);
      });
  }
  void WriteHeader(CMemFile& file, archive& ar) {
    formatKV60::io_header(ar, header);
    // Pads from the end of the header structure so that the first Place, which appends at the
    // file's end, lands at kDataArea.
    const std::vector<BYTE> zeros(formatKV60::kDataArea - sizeof(formatKV60::file_header), 0);
    file.Write(zeros.data(), static_cast<UINT>(zeros.size()));
  }
  void PlaceImages(Placer& file) {
    if (m_bitmaps.empty()) return;
    for (auto& entry : m_bitmaps) {
      // Each bitmap's data goes in before the table, because the table entry stores where it
      // landed: 100 bytes placed when the file is 5000 long give offset 5000 and size 100.
      const auto data = file.Place(Store([&](archive& out) { entry->serialize_data(out); }));
      entry->data_offset = static_cast<std::int32_t>(data.first);
      entry->data_size = static_cast<std::int32_t>(data.second);
    }
    file.Refer(formatKV60::kRefBitmaps, file.Place(Store([&](archive& out) {
                 std::int32_t n = static_cast<std::int32_t>(m_bitmaps.size());
                 out.io_int32(&n);
                 for (auto& entry : m_bitmaps) entry->serialize(out);
               })));
  }

  std::vector<std::pair<std::int16_t, CString>> m_fonts;
  std::vector<formatKV60::RnPaletteEntry> m_palette;
  std::vector<std::unique_ptr<formatKV60::RnBitmapIOStruct>> m_bitmaps;
};
