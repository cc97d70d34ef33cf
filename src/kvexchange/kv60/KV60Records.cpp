/*
 * Moves the text, layer, palette and report records of this format through an archive and makes
 * empty shape records from type ids. The order of the io calls is the order of the fields in the
 * file, so swapping two calls shifts all that follows. Counts are moved before the strings and
 * arrays they size, because those calls take the count as an argument. The factory's result holds
 * only default values until its serialize is run with an archive.
 */
#include "kvexchange/kv60/KV60Records.h"

#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace kvformat {

const BYTE dash_table[16][16] = {
    {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {2, 6, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {2, 12, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {2, 24, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {2, 48, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {4, 6, 2, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {4, 12, 2, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {4, 24, 3, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {4, 48, 4, 2, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {6, 6, 2, 1, 2, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {6, 12, 2, 1, 2, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {6, 24, 3, 2, 2, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {6, 48, 4, 2, 2, 2, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {8, 12, 2, 1, 2, 1, 2, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {8, 24, 3, 2, 2, 2, 2, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {8, 48, 4, 2, 3, 2, 3, 2, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
};

}  // namespace kvformat

namespace formatKV60 {

// Moves the fields one at a time in declared order, in the sizes 4, 2, 2, 2, 1, 1, 2 and 6, which
// add up to the 20 bytes of wire_bytes.
void archive::io_text_script(RnKVTextScript* run) {
  struct_scope scope(*this);
  io_int32(&run->start);
  io_int16(&run->height);
  io_int16(&run->ascent);
  io_int16(&run->font);
  io_byte(&run->face);
  io_byte(&run->filler);
  io_int16(&run->size);
  io_rgb16(&run->color);
}

// The caller must supply room for n runs, as nothing here checks it. With n at zero the scope is
// still opened and closed, but no run is moved.
void archive::io_text_script_array(RnKVTextScript* runs, std::int64_t n) {
  array_scope scope(*this);
  for (std::int64_t i = 0; i < n; ++i) io_text_script(runs + i);
}

// A run moved by itself gets a record scope around the struct; io_text_script_array calls
// io_text_script directly and so adds none per run.
void RnKVTextScript::serialize(archive& ar) {
  record_scope scope(ar);
  ar.io_text_script(this);
}

// The fill shape's part comes first, inside this record's scope, and opens whatever scopes it
// needs within it.
void RnKVText::serialize(archive& ar) {
  record_scope scope(ar);
  RnKVFillShape::serialize(ar);
  ar.io_int32(&text_mode);
  ar.io_double_rect(&text_rect);
  ar.io_byte(&fixed_box);
  ar.io_byte(&text_flag);
  ar.io_double(&text_value);
  ar.io_int32(&spacing);
  ar.io_int16(&justification);
  ar.io_double_rect(&device_rect);
  ar.io_double_rect(&device_rect2);
  ar.io_int64(&char_count);
  ar.io_ddbpoint_array(corners, 4);
  // Depends on char_count, moved just before the corners; only its low 32 bits count as the
  // length.
  ar.io_chars(&chars, kvformat::low32(char_count));
  ar.io_int64(&run_count);
  ar.io_carray(runs, kvformat::low32(run_count));
  ar.io_int64(&text_reserved);
  ar.io_int16(&text_reserved2);
}

// The fixed fields go in declared order and the name last, since its length varies.
void LayerStruct::serialize(archive& ar) {
  record_scope scope(ar);
  ar.io_int64(&record_count);
  ar.io_int64(&block_offset);
  ar.io_int64(&block_size);
  for (int i = 0; i < 7; ++i) ar.io_int32(&layer_reserved[i]);
  ar.io_int32(&active);
  ar.io_int32(&layer_mode);
  ar.io_int32_pair(scale);
  ar.io_int32(&grid);
  ar.io_int16(&layer_flags);
  ar.io_string(&name);
}

void RnPaletteEntry::serialize(archive& ar) {
  record_scope scope(ar);
  ar.io_rgb16(&color);
  ar.io_int16(&usage);
  ar.io_int16(&tolerance);
  ar.io_uint16_array(entry_reserved, 3);
}

// The shared io_report sets the order of the whole report; the lambda lets it move text_params, as
// a plain struct, at the point where they belong.
void RnReport::serialize(archive& ar) {
  kvformat::io_report(ar, *this, [&] { kvformat::io_struct(ar, &text_params); });
}

// Several ids share a class, such as 81 to 86 for RnKVLineDim, so the caller must keep the id
// beside the record. MakeShape casts by the same id without a check, hence a changed case here
// needs the matching change there.
std::unique_ptr<RnKVShape> CreateKV60Record(std::int32_t typeId) {
  switch (typeId) {
    case 1:
    case 257:
      return std::make_unique<RnKVLine>();
    case 3:
    case 4:
      return std::make_unique<RnKVPolygon>();
    case 9:
    case 10:
      return std::make_unique<RnKVRectangle>();
    case 11:
      return std::make_unique<RnKVRndRectangle>();
    case 13:
      return std::make_unique<RnKVFreeSpline>();
    case 14:
      return std::make_unique<RnKVPolySpline>();
    case 20:
      return std::make_unique<RnKVCircle>();
    case 21:
    case 22:
    case 23:
      return std::make_unique<RnKVArc>();
    case 24:
      return std::make_unique<RnKVEllipse>();
    case 30:
      return std::make_unique<RnKVSpecificBezier>();
    case 31:
      return std::make_unique<RnKVCubic>();
    case 40:
      return std::make_unique<RnKVText>();
    case 48:
      return std::make_unique<RnKVBitmap>();
    case 51:
      return std::make_unique<RnKVGroup>();
    case 53:
      return std::make_unique<RnKVMetaPoly>();
    // This record can be created and read, but MakeShape has no case for 61 and returns null for
    // it.
    case 61:
      return std::make_unique<RnKVHatch>();
    case 81:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
      return std::make_unique<RnKVLineDim>();
    case 87:
      return std::make_unique<RnKVCenterDim>();
    case 88:
      return std::make_unique<RnKVAngularDim>();
    case 90:
      return std::make_unique<RnKVDim>();
    case 94:
      return std::make_unique<RnKVArea>();
    case 99:
      return std::make_unique<RnKVDimStr>();
    case 100:
      return std::make_unique<RnKVParallelLine>();
    case 101:
      return std::make_unique<RnKVParallelPolygon>();
    default:
      kvformat::fail();
  }
}

}  // namespace formatKV60
