#pragma once
// Where things lie in a Kestova 7 file: the header (the Kestova 6 file information, then a
// settings block of 284 bytes and the default face name), the table of block references at
// 960, and the palette block.

#include <cstdint>

#include "kvexchange/kv70/KV70Records.h"

namespace formatKV70 {

#pragma pack(push, 1)
struct file_header : kvformat::file_info_fields {
  RnFillStruct default_fill;
  RnPenStruct default_pen;
  text_style_fields default_text;  // its face name is default_font_name
  RnParallelStruct default_parallel;
  std::int32_t previous_scroll_h = 0;
  std::int32_t previous_scroll_v = 0;
  float unnamed705[2] = {};
  std::uint16_t print_flags = 0;  // 1 pages down first, 2 crop marks, 4 reverse order
  std::int16_t angle_snap_steps = 0;
  std::int16_t unnamed717 = 0;
  BYTE unnamed719 = 0;
  BYTE show_grid = 0;
  BYTE hide_text = 0;
  BYTE show_rulers = 0;
  BYTE snap_to_object = 0;
  BYTE standard_rulers = 0;
  BYTE hide_page_breaks = 0;
  BYTE unnamed726 = 0;
  BYTE previous_zoom = 0;
  std::int32_t unnamed728 = 0;
  std::int16_t unnamed732 = 0;
  BYTE unnamed719_again = 0;  // unnamed719 stored a second time; the copy read is kept
  float fillet_radius = 0;
  std::int32_t fillet_trim_mode = 0;
  BYTE fillet_trim = 0;
  float chamfer1 = 0;
  float chamfer2 = 0;
  std::int32_t chamfer_trim_mode = 0;
  std::int16_t unnamed756[2] = {};
  BYTE unnamed760 = 0;
  std::int16_t unnamed761 = 0;
  BYTE unnamed763[4] = {};
  BYTE unnamed767 = 0;
  BYTE unnamed768 = 0;
  std::int16_t unnamed769 = 0;
  BYTE unnamed771 = 0;
  double unnamed772 = 0;
  std::int32_t scroll_v = 0;
  std::int32_t scroll_h = 0;
  double zoom = 0;
};
#pragma pack(pop)
// On the wire 796 bytes and the face name: the name's length word is not held here.
static_assert(sizeof(file_header) == 792);

// The header with its face name, which moves every later field by its length.
struct header {
  header() {
    info.default_text.spacing = -3;
    info.default_text.text_case = 1;
  }
  file_header info;
  CString default_font_name;  // at most 31 bytes
};

constexpr std::int32_t kMagicKV70 = 0x4B563730;
constexpr std::uint16_t kVersionWord = 0x3230;
constexpr std::uint16_t kVersionKV70 = 8;
constexpr std::int32_t kFileTag = 700;
constexpr std::int64_t kHeaderBytes = 960;

// The block references: reference k at 960 + 8 k.
enum : std::int64_t {
  kRefPatterns = 960,
  kRefLayers = 968,
  kRefInfoLabels = 976,
  kRefLayerRegion = 984,
  kRefBitmaps = 992,
  kRefPalette = 1008,
  kRefDashTable = 1016,
  kRefReports = 1032,
  kRefPageFormat = 1040,
  kRefPrintSettings = 1048,
  kRefDiagnosticNumber = 1080,
  kDataArea = 1160,
};

// Both directions of the header. Storing pads it with zeros to 960 bytes and refuses one that
// would not fit; loading reads from the first 960 bytes of the file.
void io_header(archive& ar, header& h);

// A palette entry of a colour: each byte b as b / 255 in double precision, rounded to single;
// usage 2. The colour of an entry: each component × 255, rounded, clamped to 0 to 255.
RnPaletteEntry MakePaletteEntry(COLORREF colour);
COLORREF PaletteEntryColour(const RnPaletteEntry& entry);

// The palette block: int64 the bytes after it (0: no palette, nothing follows), int16 n, n
// entries. Storing writes the size once the entries are written.
void io_palette(archive& ar, CArray<RnPaletteEntry>& entries);

}  // namespace formatKV70
