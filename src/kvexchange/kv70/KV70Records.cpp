/*
 * Reads and writes the Kestova 7 records whose layout is this format's own, and makes an empty
 * record from a type id. One serialize method serves both directions: the archive's storing flag
 * decides whether fields are written or filled, so the order of the calls is the order of the
 * bytes. A loader calls CreateKV70Record and then serialize on the result; the shape classes run
 * their base class first and add their own fields after it. The text length and the wall's segment
 * count are compared with the bytes left before they size anything.
 */
#include "kvexchange/kv70/KV70Records.h"

#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace formatKV70 {

using kvformat::low32;

void io_text_style(archive& ar, text_style_fields* s, CString* font_name) {
  struct_scope scope(ar);
  ar.io_string(font_name);
  ar.io_float(&s->size);
  ar.io_int32(&s->style_reserved);
  ar.io_int16(&s->justification);
  ar.io_int32(&s->setting2);
  ar.io_int32(&s->style_reserved2);
  ar.io_int32(&s->spacing);
  ar.io_int32(&s->text_case);
  ar.io_byte(&s->style_reserved3);
  ar.io_int16(&s->style_reserved4);
  ar.io_rgb(&s->color);
  ar.io_float(&s->style_value);
  ar.io_int16(&s->style_reserved5);
}

void RnKVSpecificBezier::serialize(archive& ar) {
  record_scope scope(ar);
  RnKVFillShape::serialize(ar);
  ar.io_byte(&closed);
  ar.io_int64(&point_count);
  // The count takes 64 bits in the file but is narrowed by low32 before it sizes the list, the
  // same narrowing MakeShape applies when it counts the points.
  ar.io_carray(points, low32(point_count));
}

void RnKVText::serialize(archive& ar) {
  record_scope scope(ar);
  RnKVFillShape::serialize(ar);
  ar.io_byte(&rtf_flag);
  ar.io_int16(&justification);
  ar.io_ddbpoint_array(corners, 4);
  ar.io_int64(&rtf_length);
  // When storing, the length has already been written and must agree with the text, or a later
  // load would misplace everything after it.
  if (ar.storing && rtf_length != rtf_text.GetLength()) kvformat::fail();
  // A length from the file is held against the bytes left before io_chars gets it: with 100 bytes
  // left, 100 passes and 101 fails.
  if (!ar.storing && (rtf_length < 0 || static_cast<std::uint64_t>(rtf_length) > ar.reader.left())) kvformat::fail();
  ar.io_chars(&rtf_text, rtf_length);
}

void RnKVWall::serialize(archive& ar) {
  record_scope scope(ar);
  RnKVFillShape::serialize(ar);
  array_scope within(ar);
  std::int64_t count = segments.GetSize();
  ar.io_int64(&count);
  if (!ar.storing) {
    // Two int64 a segment: a count the block cannot hold is a lie.
    if (count < 0 || static_cast<std::uint64_t>(count) > ar.reader.left() / 16) kvformat::fail();
    segments.SetSize(static_cast<INT_PTR>(count));
  }
  for (INT_PTR i = 0; i < segments.GetSize(); ++i) {
    array_scope pair(ar);
    // The indexes are widened to the file's 64 bits through a local pair and narrowed back, which
    // leaves the segment as it was when storing.
    std::int64_t ends[2] = {segments[i].x, segments[i].y};
    ar.io_int64(&ends[0]);
    ar.io_int64(&ends[1]);
    segments[i].x = low32(ends[0]);
    segments[i].y = low32(ends[1]);
  }
  std::int64_t vertex_count = vertices.GetSize();
  {
    // A scope of its own: without segments the two counts are fields of no one structure.
    array_scope points(ar);
    ar.io_int64(&vertex_count);
    ar.io_carray(vertices, vertex_count);
  }
  kvformat::io_struct(ar, &parallel);
  ar.io_int64(&wall_reserved);
}

// The offset and size locate the layer's own block of records, which ForEachLayer opens. The
// fields before the name take 74 bytes, and the least size ForEachLayer assumes for a layer counts
// on that.
void LayerStruct::serialize(archive& ar) {
  record_scope scope(ar);
  ar.io_int64(&record_count);
  ar.io_int64(&block_offset);
  ar.io_int64(&block_size);
  for (int i = 0; i < 6; ++i) ar.io_int32(&layer_reserved[i]);
  ar.io_int16(&layer_word);
  ar.io_byte(&layer_code);
  ar.io_byte(&layer_code2);
  ar.io_int32(&active);
  ar.io_int32(&layer_mode);
  ar.io_int32_pair(scale);
  ar.io_int32(&grid);
  ar.io_int16(&layer_flags);
  ar.io_string(&name);
}

void RnPaletteEntry::serialize(archive& ar) {
  record_scope scope(ar);
  ar.io_rgb(&color);
  ar.io_int16(&usage);
  ar.io_int16(&tolerance);
  ar.io_uint16_array(entry_reserved, 3);
}

void RnReport::serialize(archive& ar) {
  // io_report decides where the text style falls among the report's fields and calls back for it,
  // because the style's layout belongs to this format.
  kvformat::io_report(ar, *this, [&] { io_text_style(ar, &text_params, &text_font_name); });
}

// The class chosen here must match the static_cast that MakeShape makes for the same id, so a
// change in one needs the other. Ids that share a class, such as 9 and 10, are told apart later by
// the id that ReadLayerRecord keeps beside the record.
std::unique_ptr<RnKVShape> CreateKV70Record(std::int32_t typeId) {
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
    case 12:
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
    case 31:
      return std::make_unique<RnKVCubic>();
    case 32:
      return std::make_unique<RnKVSpecificBezier>();
    case 41:
      return std::make_unique<RnKVText>();
    case 48:
      return std::make_unique<RnKVBitmap>();
    case 51:
      return std::make_unique<RnKVGroup>();
    case 53:
      return std::make_unique<RnKVMetaPoly>();
    // MakeShape gives no shape for a hatch, but the record must still be read: ReadLayerRecord
    // reaches the next record by reading this one to its end.
    case 61:
      return std::make_unique<RnKVHatch>();
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
      return std::make_unique<RnKVLineDim>();
    case 71:
      return std::make_unique<RnKVCenterDim>();
    case 72:
      return std::make_unique<RnKVAngularDim>();
    case 74:
      return std::make_unique<RnKVArea>();
    case 79:
      return std::make_unique<RnKVDimStr>();
    case 90:
      return std::make_unique<RnKVDim>();
    case 103:
      return std::make_unique<RnKVWall>();
    default:
      // ReadLayerRecord uses the result without a null test, so an unknown id has to end the read
      // here.
      kvformat::fail();
  }
}

}  // namespace formatKV70
