/*
 * Carries the 960-byte file header through an archive field by field, in file order, for loading
 * and storing alike. A loading archive may be attached to the header struct's own bytes, so each
 * value is decoded where it lies. A field left out, moved or given another width would therefore
 * shift all that follow it.
 */
#include "kvexchange/kv60/FileLayout.h"

#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace formatKV60 {

using kvformat::io_struct;

void io_header(archive& ar, file_header& h) {
  kvformat::io_file_info(ar, h);
  io_struct(ar, &h.default_fill);
  io_struct(ar, &h.default_pen);
  io_struct(ar, &h.default_text);
  io_struct(ar, &h.default_parallel);
  {
    struct_scope scope(ar);
    ar.io_point16(&h.previous_scroll);
    ar.io_scaled_float(&h.unnamed702);
    ar.io_scaled_float(&h.unnamed706);
    ar.io_int16(&h.print_flags);
    ar.io_int16(&h.unnamed712);
    ar.io_int16(&h.unnamed714);
    ar.io_byte(&h.unnamed716);
    ar.io_byte(&h.show_grid);
    ar.io_byte(&h.hide_text);
    ar.io_byte(&h.show_rulers);
    ar.io_byte(&h.snap_to_object);
    ar.io_byte(&h.standard_rulers);
    ar.io_byte(&h.hide_page_breaks);
    ar.io_byte_array(h.unnamed723, 3);
    ar.io_int16(&h.unnamed726);
    ar.io_int16(&h.unnamed728);
    // One byte at offset 730, which puts the fillet radius at the odd offset 731; hence the packed
    // struct.
    ar.io_byte(&h.previous_zoom);
    ar.io_scaled_float(&h.fillet_radius);
    ar.io_int32(&h.fillet_trim_mode);
    ar.io_byte(&h.fillet_trim);
    ar.io_scaled_float(&h.chamfer1);
    ar.io_scaled_float(&h.chamfer2);
    ar.io_int32(&h.chamfer_trim_mode);
    ar.io_int16(&h.unnamed752);
    ar.io_int16(&h.unnamed754);
    ar.io_byte_array(h.unnamed756, 6);
    ar.io_int16(&h.unnamed762);
    ar.io_int32(&h.unnamed764);
    ar.io_double(&h.unnamed768);
    ar.io_int16(&h.scroll_v);
    ar.io_int16(&h.scroll_h);
    ar.io_double(&h.zoom);
  }
  ar.io_byte_array(h.zero, sizeof h.zero);
}

}  // namespace formatKV60
