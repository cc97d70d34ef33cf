/*
 * Moves the header and the palette block between memory and a record archive, and converts palette
 * entries to and from colours. The header runs through one sequence of calls for both directions,
 * with the archive's storing flag deciding whether each call writes or reads, so the order of the
 * calls is the file format itself. The palette block has a separate branch for each direction,
 * because its size is known only after its entries are written. Data that does not fit the format
 * ends in kvformat::fail.
 */
#include "kvexchange/kv70/FileLayout.h"

#include <cmath>
#include <vector>

#include "platform/base/WinTypes.h"

#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace formatKV70 {

using kvformat::io_struct;

void io_header(archive& ar, header& h) {
  file_header& f = h.info;
  const ULONGLONG start = ar.storing ? ar.file->GetPosition() : 0;
  // Both copies must agree in the file, so the second is refreshed before anything is written; on
  // loading, the second one read wins.
  if (ar.storing) f.unnamed719_again = f.unnamed719;
  kvformat::io_file_info(ar, f);
  io_struct(ar, &f.default_fill);
  io_struct(ar, &f.default_pen);
  io_text_style(ar, &f.default_text, &h.default_font_name);
  io_struct(ar, &f.default_parallel);
  {
    struct_scope scope(ar);
    ar.io_int32(&f.previous_scroll_h);
    ar.io_int32(&f.previous_scroll_v);
    ar.io_scaled_float(&f.unnamed705[0]);
    ar.io_scaled_float(&f.unnamed705[1]);
    ar.io_int16(&f.print_flags);
    ar.io_int16(&f.angle_snap_steps);
    ar.io_int16(&f.unnamed717);
    ar.io_byte(&f.unnamed719);
    ar.io_byte(&f.show_grid);
    ar.io_byte(&f.hide_text);
    ar.io_byte(&f.show_rulers);
    ar.io_byte(&f.snap_to_object);
    ar.io_byte(&f.standard_rulers);
    ar.io_byte(&f.hide_page_breaks);
    ar.io_byte(&f.unnamed726);
    ar.io_byte(&f.previous_zoom);
    ar.io_int32(&f.unnamed728);
    ar.io_int16(&f.unnamed732);
    ar.io_byte(&f.unnamed719_again);
    ar.io_scaled_float(&f.fillet_radius);
    ar.io_int32(&f.fillet_trim_mode);
    ar.io_byte(&f.fillet_trim);
    ar.io_scaled_float(&f.chamfer1);
    ar.io_scaled_float(&f.chamfer2);
    ar.io_int32(&f.chamfer_trim_mode);
    ar.io_int16(&f.unnamed756[0]);
    ar.io_int16(&f.unnamed756[1]);
    ar.io_byte(&f.unnamed760);
    ar.io_int16(&f.unnamed761);
    ar.io_byte_array(f.unnamed763, 4);
    ar.io_byte(&f.unnamed767);
    ar.io_byte(&f.unnamed768);
    ar.io_int16(&f.unnamed769);
    ar.io_byte(&f.unnamed771);
    ar.io_double(&f.unnamed772);
    // Vertical comes first here, while the previous_scroll pair above starts with horizontal.
    ar.io_int32(&f.scroll_v);
    ar.io_int32(&f.scroll_h);
    ar.io_double(&f.zoom);
  }
  if (ar.storing) {
    const ULONGLONG written = ar.file->GetPosition() - start;
    // Checked before the subtraction below, which is unsigned and would wrap to a huge count. With
    // 800 bytes written, 160 zeros follow.
    if (written > static_cast<ULONGLONG>(kHeaderBytes)) kvformat::fail();
    const std::vector<BYTE> zeros(static_cast<std::size_t>(kHeaderBytes) - written, 0);
    if (!zeros.empty()) ar.file->Write(zeros.data(), static_cast<UINT>(zeros.size()));
  } else {
    f.unnamed719 = f.unnamed719_again;
  }
}

RnPaletteEntry MakePaletteEntry(COLORREF colour) {
  RnPaletteEntry entry;
  constexpr double kByte = 0.00392156862745098;
  entry.color.red = static_cast<float>(GetRValue(colour) * kByte);
  entry.color.green = static_cast<float>(GetGValue(colour) * kByte);
  entry.color.blue = static_cast<float>(GetBValue(colour) * kByte);
  entry.usage = 2;
  return entry;
}

COLORREF PaletteEntryColour(const RnPaletteEntry& entry) {
  const auto byte = [](float f) -> BYTE {
    // NaN and values outside 0 to 1 clamp rather than overflow.
    if (!(f > 0)) return 0;
    if (f >= 1) return 255;
    // Rounding rather than truncating brings a byte back unchanged: 128 is stored as about
    // 0.50196, and times 255 that gives 128 again.
    return static_cast<BYTE>(std::lround(f * 255.0));
  };
  return RGB(byte(entry.color.red), byte(entry.color.green), byte(entry.color.blue));
}

void io_palette(archive& ar, CArray<RnPaletteEntry>& entries) {
  if (ar.storing) {
    const ULONGLONG at = ar.file->GetPosition();
    std::int64_t size = entries.GetSize();
    // For an empty palette this 0 is the whole block. Otherwise the count only holds the place of
    // the size, which is written over it below.
    ar.io_int64(&size);
    if (size == 0) return;
    if (size > INT16_MAX) kvformat::fail();
    std::int16_t n = static_cast<std::int16_t>(size);
    ar.io_int16(&n);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) entries[i].serialize(ar);
    const ULONGLONG end = ar.file->GetPosition();
    // The 8 bytes of the size field itself are not counted: a block from 1000 to 1100 stores 92,
    // covering the count and the entries.
    size = static_cast<std::int64_t>(end - at - 8);
    ar.file->Seek(static_cast<LONGLONG>(at), CFile::begin);
    ar.io_int64(&size);
    // Back to the end of the block, or the next write would land on the count and entries.
    ar.file->Seek(static_cast<LONGLONG>(end), CFile::begin);
    return;
  }
  // Emptied first, so a file without a palette leaves no entries from before.
  entries.RemoveAll();
  std::int64_t size = 0;
  ar.io_int64(&size);
  if (size == 0) return;
  std::int16_t n = 0;
  ar.io_int16(&n);
  // The count is signed in the file; a negative one is refused before it is used as the number of
  // entries to read.
  if (n < 0) kvformat::fail();
  ar.io_carray(entries, n);
}

}  // namespace formatKV70
