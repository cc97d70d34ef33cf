/*
 * Moves the records of both Kestova formats between memory and the archive: one serialize per
 * record serves loading and storing, as every io_ call works in the archive's own direction. The
 * shape and dimension classes form chains in which each serialize runs its parent's first, so
 * shared fields come first on the wire and a class's own fields follow. Counts, flags and kinds
 * are passed before the arrays, strings or rows they govern, because loading needs them by then. A
 * shape's tail is a separate call, made after the whole chain. Where the two formats differ,
 * A::kestova7 picks the branch at compile time.
 */
#pragma once
// The record classes that the Kestova 6 and 7 formats share field for field, written once over
// the format's archive A. Each class keeps its scalar fields in one byte-packed structure in
// serialize order (the loading archive checks that each field lands after the one before);
// strings, growable arrays and nested records live beside it. A new record holds zeros and
// empty strings and arrays, but for `text_centred` of every dimension format.

#include <cstdint>
#include <memory>
#include <vector>

#include "kvexchange/archive/RecordArchive.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace kvformat {

#pragma pack(push, 1)

// A new fill has kind 0 and opacity 0, so setting the three colour floats alone gives nothing
// visible: kind must be 1 and opacity must be set too.
struct RnFillStruct {
  float red = 0, green = 0, blue = 0;
  float opacity = 0;
  std::int32_t kind = 0;     // 0 none, 1 colour, 2 pattern
  std::int32_t pattern = 0;  // counted from 1
  std::int32_t reserved = 0;
};

// The packing puts width at offset 28, where a double would not normally be aligned. Do not bind a
// plain double reference to it or assume an aligned address.
struct RnPenStruct {
  RnFillStruct color;
  double width = 0;
  BYTE start_mark = 0;
  BYTE end_mark = 0;
  std::int32_t position = 0;  // 1 inside, 2 centre, 3 outside
  BYTE dash[16] = {};
  std::int32_t reserved = 0;
};

// Four single bytes fill up offsets 36 to 39, so reserved2 lands on 40 and the structure ends at
// 44.
struct RnParallelStruct {
  RnFillStruct band;
  double width = 0;  // scaled
  BYTE alignment = 0;
  BYTE end_caps = 0;
  BYTE joints = 0;
  BYTE reserved = 0;
  std::int32_t reserved2 = 0;
};

struct RnTextParamStruct {
  std::int16_t font = 0;
  std::int16_t size = 0;
  BYTE face = 0;  // 1 bold, 2 italic, 4 underline
  BYTE reserved = 0;
  std::int16_t justification = 0;  // 0 left, 1 centre, -1 right
  std::int32_t setting2 = 0;
  std::int32_t reserved2 = 0;
  std::int32_t spacing = 0;    // -3 single, -2 one and a half, -1 double
  std::int32_t text_case = 0;  // 1 as typed, 2 upper, 3 lower, 4 capitalised
  BYTE reserved3 = 0;
  BYTE reserved4 = 0;
  std::int16_t reserved5 = 0;
  rgb16 color;
  std::int16_t reserved6 = 0;
  float margins[4] = {};  // scaled
};

struct RnDimFormatStruct {
  std::int16_t type = 0;  // 0 linear, 1 radial, 2 angular
  BYTE text_centred = 1;
  BYTE text_framed = 0;
  BYTE arrows_inside = 0;
  BYTE label_shown = 0;
  BYTE witness_lines = 0;
  BYTE reserved = 0;
  std::int16_t text_display = 0;
  std::int16_t leader = 0;
  std::int16_t rd_symbol = 0;
  std::int16_t tolerance_mode = 0;
  double tolerance1 = 0;  // scaled
  double tolerance2 = 0;  // scaled
  // Only the standalone form carries this flag and reserved2. The form inside a Kestova 7
  // dimension record leaves both out and sends the label text itself.
  std::int64_t has_label = 0;
  std::int64_t reserved2 = 0;
};

struct RnDimStandardStruct {
  std::int16_t standard = 0;  // 0 inches, 1 millimetres
  std::int16_t reserved = 0;
  std::int32_t reserved2 = 0;
  double witness_extension = 0;
  double witness_gap = 0;
  double text_gap = 0;
  double leader_length = 0;
  double outside_length = 0;
  std::int32_t tolerance_text_scale = 0;
  std::int32_t tolerance_space_scale = 0;
  double centre_length = 0;
  double centre_gap = 0;
  double centre_extension = 0;
};

// The image headers of a bitmap-table entry's data block.
struct bitmap_header {
  std::int32_t image_size = 0;
  std::int16_t row_bytes = 0;
  rect16 bounds;
};

struct pixmap_header {
  std::int32_t image_size = 0;
  // As a signed 16-bit value this is negative once the bit is set: a row of 64 bytes is held as
  // 0x8040, which reads as -32704. Mask the bit off before using it as a length.
  std::int16_t row_bytes = 0;  // with bit 0x8000 set
  rect16 bounds;
  std::int16_t version = 0;
  std::int16_t pack_type = 0;
  std::int32_t pack_size = 0;
  // Whole units sit in the upper 16 bits, so a resolution of 72 is stored as 72 * 65536 = 4718592.
  std::int32_t h_resolution = 0;  // 16.16
  std::int32_t v_resolution = 0;
  std::int16_t pixel_type = 0;  // 0 indexed, 16 direct
  std::int16_t pixel_size = 0;
  std::int16_t component_count = 0;
  std::int16_t component_size = 0;
  std::int32_t plane_bytes = 0;
  std::int32_t color_table = 0;  // bytes of the colour table
  std::int32_t reserved = 0;
};

#pragma pack(pop)

// The sums hold only without padding. For the pen, 28 + 8 + 1 + 1 + 4 + 16 + 4 = 62; with ordinary
// alignment it would grow to 72. A field added to one of these structures has to change its number
// here and its io_struct together.
static_assert(sizeof(RnFillStruct) == 28 && sizeof(RnPenStruct) == 62 && sizeof(RnParallelStruct) == 44);
static_assert(sizeof(RnTextParamStruct) == 52 && sizeof(RnDimFormatStruct) == 48 && sizeof(RnDimStandardStruct) == 80);
// Bounds take 8 bytes, so the bitmap header is 4 + 2 + 8 = 14. The pixel map header starts with
// the same three fields and adds 36 bytes.
static_assert(sizeof(bitmap_header) == 14 && sizeof(pixmap_header) == 50);

// Row i is the definition of dash style i: the segment count, the segments, then 0xFF.
extern const BYTE dash_table[16][16];

// The structure elements, each in a structure scope of its own.
template <class A>
void io_struct(A& ar, RnFillStruct* s) {
  struct_scope scope(ar);
  // One call covers red, green and blue from the address of red, so the three floats must stay
  // adjacent and in this order.
  ar.io_rgb(&s->red);
  ar.io_float(&s->opacity);
  ar.io_int32(&s->kind);
  ar.io_int32(&s->pattern);
  ar.io_int32(&s->reserved);
}

template <class A>
void io_struct(A& ar, RnPenStruct* s) {
  struct_scope scope(ar);
  // The colour opens a structure scope of its own inside the pen's scope. The overload is chosen
  // by the pointer's type, so a nested structure needs no special call.
  io_struct(ar, &s->color);
  // The pen's width is passed unscaled, whereas the band width of RnParallelStruct goes through
  // io_scaled_double. Do not copy one to the other without minding the scale.
  ar.io_double(&s->width);
  ar.io_byte(&s->start_mark);
  ar.io_byte(&s->end_mark);
  ar.io_int32(&s->position);
  ar.io_byte_array(s->dash, 16);
  ar.io_int32(&s->reserved);
}

template <class A>
void io_struct(A& ar, RnParallelStruct* s) {
  struct_scope scope(ar);
  io_struct(ar, &s->band);
  ar.io_scaled_double(&s->width);
  ar.io_byte(&s->alignment);
  ar.io_byte(&s->end_caps);
  ar.io_byte(&s->joints);
  ar.io_byte(&s->reserved);
  ar.io_int32(&s->reserved2);
}

template <class A>
void io_struct(A& ar, RnTextParamStruct* s) {
  struct_scope scope(ar);
  ar.io_int16(&s->font);
  ar.io_int16(&s->size);
  ar.io_byte(&s->face);
  ar.io_byte(&s->reserved);
  ar.io_int16(&s->justification);
  ar.io_int32(&s->setting2);
  ar.io_int32(&s->reserved2);
  ar.io_int32(&s->spacing);
  ar.io_int32(&s->text_case);
  ar.io_byte(&s->reserved3);
  ar.io_byte(&s->reserved4);
  ar.io_int16(&s->reserved5);
  ar.io_rgb16(&s->color);
  ar.io_int16(&s->reserved6);
  // One call takes all four margins and applies to the whole array, so it must stay the last field
  // of the structure.
  ar.io_float_rect(s->margins);
}

// The fields both forms of the dimension format share, up to the tolerances.
template <class A>
void io_format_fields(A& ar, RnDimFormatStruct* s) {
  // This helper opens no scope, so its caller must have one open. It covers the first 32 of the
  // structure's 48 bytes: 8 up to the reserved byte, 8 of short values and 16 of tolerances.
  ar.io_int16(&s->type);
  ar.io_byte(&s->text_centred);
  ar.io_byte(&s->text_framed);
  ar.io_byte(&s->arrows_inside);
  ar.io_byte(&s->label_shown);
  ar.io_byte(&s->witness_lines);
  ar.io_byte(&s->reserved);
  ar.io_int16(&s->text_display);
  ar.io_int16(&s->leader);
  ar.io_int16(&s->rd_symbol);
  ar.io_int16(&s->tolerance_mode);
  ar.io_scaled_double(&s->tolerance1);
  ar.io_scaled_double(&s->tolerance2);
}

template <class A>
void io_struct(A& ar, RnDimFormatStruct* s) {
  struct_scope scope(ar);
  io_format_fields(ar, s);
  // These two 8-byte fields complete the 48 bytes that the file header's formats take. After a
  // load in the record form they still hold what they held before.
  ar.io_int64(&s->has_label);
  ar.io_int64(&s->reserved2);
}

// The form inside a Kestova 7 dimension record: the fields up to the tolerances, then the
// label text.
template <class A>
void io_struct_record_form(A& ar, RnDimFormatStruct* s, CString* label) {
  {
    // The inner braces end the structure scope before the label is passed, because the label is a
    // string of the owning record and not part of the packed structure.
    struct_scope scope(ar);
    io_format_fields(ar, s);
  }
  ar.io_string(label);
}

template <class A>
void io_struct(A& ar, RnDimStandardStruct* s) {
  struct_scope scope(ar);
  ar.io_int16(&s->standard);
  ar.io_int16(&s->reserved);
  ar.io_int32(&s->reserved2);
  ar.io_scaled_double(&s->witness_extension);
  ar.io_scaled_double(&s->witness_gap);
  ar.io_scaled_double(&s->text_gap);
  ar.io_scaled_double(&s->leader_length);
  ar.io_scaled_double(&s->outside_length);
  // The two scale factors are plain integers between scaled lengths; they are ratios of a kind,
  // not distances, and must not go through the scaled call.
  ar.io_int32(&s->tolerance_text_scale);
  ar.io_int32(&s->tolerance_space_scale);
  ar.io_scaled_double(&s->centre_length);
  ar.io_scaled_double(&s->centre_gap);
  ar.io_scaled_double(&s->centre_extension);
}

template <class A>
void io_struct(A& ar, bitmap_header* s) {
  struct_scope scope(ar);
  ar.io_int32(&s->image_size);
  ar.io_int16(&s->row_bytes);
  ar.io_rect16(&s->bounds);
}

template <class A>
void io_struct(A& ar, pixmap_header* s) {
  struct_scope scope(ar);
  ar.io_int32(&s->image_size);
  ar.io_int16(&s->row_bytes);
  ar.io_rect16(&s->bounds);
  ar.io_int16(&s->version);
  ar.io_int16(&s->pack_type);
  ar.io_int32(&s->pack_size);
  ar.io_int32(&s->h_resolution);
  ar.io_int32(&s->v_resolution);
  ar.io_int16(&s->pixel_type);
  ar.io_int16(&s->pixel_size);
  ar.io_int16(&s->component_count);
  ar.io_int16(&s->component_size);
  ar.io_int32(&s->plane_bytes);
  ar.io_int32(&s->color_table);
  ar.io_int32(&s->reserved);
}

// ---- elements with a serialize of their own ----

#pragma pack(push, 1)
struct prop_list_fields {
  std::int32_t tag = 0;  // 102 area-label reference, 600 + i further properties
  std::int64_t reserved = 0;
  std::int64_t value = 0;  // tag 102: the area label's record id
  std::uint32_t length = 0;
};
struct row_info_fields {
  BYTE lead_byte = 0;
  BYTE kind = 0;  // 0 none, 1 text row, 2 criteria row, 3 function row
  std::int16_t short_value = 0;
  std::int32_t long_value = 0;
};
struct bitmap_io_fields {
  std::int32_t data_offset = 0;
  std::int32_t data_size = 0;
  std::uint16_t version = 0;
  BYTE is_pixmap = 0;
  BYTE reserved = 0;
};
#pragma pack(pop)

// A property with a body of varying length. The length field is stored as it stands and is not
// worked out from data, so code that fills data must set length as well.
template <class A>
class RnPropListElem : public basic_serializable<A>, public prop_list_fields {
 public:
  // The fixed fields only: 4 + 8 + 8 + 4 = 24. The bytes of data come on top, so an element takes
  // 24 + length bytes.
  static constexpr std::size_t wire_bytes = 24;
  CArray<BYTE> data;

  void serialize(A& ar) override {
    record_scope scope(ar);
    ar.io_int32(&tag);
    ar.io_int64(&reserved);
    ar.io_int64(&value);
    ar.io_int32(&length);
    ar.io_carray(data, length);
  }
};

// Its kind decides which row class io_report_rows reads or writes later, so a report's infos must
// be complete before its rows are handled.
template <class A>
class RnReportRowInfo : public basic_serializable<A>, public row_info_fields {
 public:
  static constexpr std::size_t wire_bytes = 8;

  void serialize(A& ar) override {
    record_scope scope(ar);
    ar.io_byte(&lead_byte);
    ar.io_byte(&kind);
    ar.io_int16(&short_value);
    ar.io_int32(&long_value);
  }
};

// One image of the file's bitmap block: its index entry, and the image its data block holds.
template <class A>
class RnBitmapIOStruct : public basic_serializable<A>, public bitmap_io_fields {
 public:
  static constexpr std::size_t wire_bytes = 12;
  // Only one of the two headers is used for an image, the one that is_pixmap selects. The other
  // keeps its zeros.
  bitmap_header bitmap;
  pixmap_header pixmap;
  CArray<BYTE> color_table;
  CArray<BYTE> bits;

  // The index entry.
  void serialize(A& ar) override {
    record_scope scope(ar);
    ar.io_int32(&data_offset);
    ar.io_int32(&data_size);
    ar.io_int16(&version);
    ar.io_byte(&is_pixmap);
    ar.io_byte(&reserved);
  }
  // The data block: a pixel map (header, colour-table bytes, pixel bytes) or a one-bit bitmap
  // (header, bytes), by is_pixmap.
  void serialize_data(A& ar) {
    // Call this only after serialize has loaded the index entry, or after is_pixmap has been set
    // for storing, since that flag alone picks the layout. Any value but 0 means a pixel map. The
    // method does not move to data_offset; the archive must already stand at the block.
    record_scope scope(ar);
    if (is_pixmap) {
      io_struct(ar, &pixmap);
      // Two things share a name here: pixmap.color_table is the size in bytes, while color_table
      // is the array that holds those bytes.
      ar.io_carray(color_table, pixmap.color_table);
      // The length comes from image_size, not from row_bytes times the height of bounds, so
      // whoever builds an image has to keep the three in agreement.
      ar.io_carray(bits, pixmap.image_size);
    } else {
      io_struct(ar, &bitmap);
      ar.io_carray(bits, bitmap.image_size);
    }
  }
};

// ---- shape records ----

#pragma pack(push, 1)
struct shape_fields {
  std::int32_t type_id = 0;
  std::int32_t record_size = 0;  // bytes after these first 12, tail included
  std::int32_t reserved = 0;
  double_point datum;
  std::int64_t id = 0;
  std::int64_t parent_id = 0;
  std::int64_t has_properties = 0;
  std::int32_t tail_mode = 0;  // 0 or 1: a property list follows in the tail
  std::int64_t has_info = 0;
  double rotation = 0;
  RnPenStruct pen;
  std::int32_t flags = 0;
  std::int32_t reserved2 = 0;
  std::int64_t reserved3 = 0;
  std::uint32_t reserved4 = 0;
  std::uint32_t reserved5 = 0;
};
struct fill_shape_fields {
  RnFillStruct fill;
  BYTE fill_reserved = 0;
  std::int32_t fill_reserved2 = 0;
  BYTE fill_reserved3 = 0;
  std::int16_t fill_reserved4 = 0;
};
#pragma pack(pop)
static_assert(sizeof(shape_fields) == 166 && sizeof(fill_shape_fields) == 36);

// The root of the shape records. Every derived serialize adds its fields after this one's, which
// is why the tail cannot be written here: it belongs after the fields of the most derived class,
// so serialize_tail has to be called once that class's serialize is done.
template <class A>
class RnKVShape : public basic_serializable<A>, public shape_fields {
 public:
  // The tail: five object-info texts when has_info is set, then a property list when
  // tail_mode is 0 or 1.
  CString info[5];
  // Stored as it stands, so it must be set to the number of properties before serialize_tail
  // stores the record.
  std::int64_t property_count = 0;
  CArray<RnPropListElem<A>> properties;

  // Loading starts at datum: the reader has taken the record head to learn the type id.
  void serialize(A& ar) override {
    record_scope scope(ar);
    // Loading leaves type_id, record_size and reserved as they are, so whoever took the head must
    // put the values in if they are wanted later. The structure holds 166 bytes, which leaves 154
    // after the 12 of the head.
    if (ar.storing) {
      // The position is noted before the first head field goes out, so it names the start of the
      // record. Taken after the three fields it would be 12 bytes too far on. The context may be
      // null, and then nothing is noted.
      if (ar.context) ar.context->record_start = static_cast<std::int64_t>(ar.file->GetPosition());
      ar.io_int32(&type_id);
      ar.io_int32(&record_size);
      ar.io_int32(&reserved);
    }
    ar.io_double_point(&datum);
    ar.io_int64(&id);
    ar.io_int64(&parent_id);
    ar.io_int64(&has_properties);
    ar.io_int32(&tail_mode);
    ar.io_int64(&has_info);
    ar.io_double(&rotation);
    io_struct(ar, &pen);
    ar.io_int32(&flags);
    ar.io_int32(&reserved2);
    ar.io_int64(&reserved3);
    ar.io_int32(&reserved4);
    ar.io_int32(&reserved5);
  }
  void serialize_tail(A& ar) {
    record_scope scope(ar);
    // The texts come before the properties. With has_info at 0 they take no bytes, and info keeps
    // whatever it held.
    if (has_info != 0) ar.io_string_array(info, 5);
    // A new record has tail_mode 0, so its tail still holds a count, of zero, even without
    // properties. For a mode other than 0 or 1 not even the count is on the wire.
    if (tail_mode == 0 || tail_mode == 1) {
      ar.io_int64(&property_count);
      ar.io_carray(properties, low32(property_count));
    }
  }
};

// The base of the closed and filled shapes, and of the dimensions. It adds 36 bytes to the shape's
// 166; lines, groups and parallel lines derive from RnKVShape directly and carry no fill.
template <class A>
class RnKVFillShape : public RnKVShape<A>, public fill_shape_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVShape<A>::serialize(ar);
    io_struct(ar, &fill);
    ar.io_byte(&fill_reserved);
    ar.io_int32(&fill_reserved2);
    ar.io_byte(&fill_reserved3);
    ar.io_int16(&fill_reserved4);
  }
};

#pragma pack(push, 1)
// A shape class inherits the field structures of its whole chain, so a field name used in two of
// them would be ambiguous to its users. The prefixes on the reserved fields keep the names apart;
// give a new field a name that the chain does not have yet.
struct line_fields {
  std::int16_t constrained = 0;
  double line_reserved = 0;
  DDBPoint start;
  DDBPoint end;
  std::int16_t line_reserved2 = 0;
  std::int32_t line_reserved3 = 0;
};
struct dim_line_fields {
  std::uint16_t dim_flags = 0;
  double dim_reserved = 0;
  std::int64_t label_id = 0;
  std::int64_t dim_reserved2 = 0;
};
struct group_fields {
  std::int64_t member_count = 0;
  std::int64_t group_reserved = 0;
};
// The six points are a fixed array within the packed structure, so they need no count, unlike the
// points of a parallel polygon.
struct parallel_line_fields {
  RnParallelStruct parallel;
  std::int64_t pl_reserved = 0;
  std::int16_t pl_reserved2 = 0;
  DDBPoint points[6];
  std::int32_t pl_reserved3 = 0;
  std::int16_t pl_reserved4 = 0;
};
struct polygon_fields {
  BYTE closed = 0;
  std::int64_t point_count = 0;
  std::int64_t poly_reserved = 0;
  BYTE poly_reserved2 = 0;
  std::int16_t poly_reserved3 = 0;
  std::int32_t poly_reserved4 = 0;
};
struct spline_fields {
  BYTE closed = 0;
  std::int64_t point_count = 0;
};
struct curve_fields {
  BYTE closed = 0;
  std::int64_t segment_count = 0;
};
struct parallel_polygon_fields {
  BYTE closed = 0;
  std::int64_t vertex_count = 0;
  RnParallelStruct parallel;
  std::int64_t pp_reserved = 0;
};
struct rectangle_fields {
  DDBPoint corners[4];
  std::int64_t rect_reserved = 0;
};
struct rnd_rectangle_fields {
  // The wire value is 3 less the corner kind, so kind 0 is stored as 3 and kind 2 as 1. The 0 of a
  // new record is none of the three, so it has to be set before storing.
  std::int32_t corner_kind = 0;  // 3, 2, 1 for corner kinds 0, 1, 2
  DDBPoint radii;
  std::int32_t rr_reserved = 0;
  BYTE rr_reserved2 = 0;
  std::int16_t rr_reserved3 = 0;
};
struct circle_fields {
  std::int32_t method = 0;  // 0 centre and radius, 1 diameter, 2 three points
  double radius = 0;
  std::int64_t circle_reserved = 0;
  BYTE circle_reserved2 = 0;
  std::int16_t circle_reserved3 = 0;
  std::int32_t circle_reserved4 = 0;
};
struct ellipse_fields {
  std::int32_t method = 0;
  DDBPoint centre;
  float radius_y = 0;
  float radius_x = 0;
  std::int64_t ellipse_reserved = 0;
  BYTE ellipse_reserved2 = 0;
  std::int16_t ellipse_reserved3 = 0;
  std::int32_t ellipse_reserved4 = 0;
};
struct proto_arc_fields {
  double_point radii;
  double start_angle = 0;
  double end_angle = 0;
  BYTE arc_direction = 0;
  DDBPoint end_point1;
  DDBPoint end_point2;
  DDBPoint mid_point;
  std::int32_t arc_method = 0;
  DDBPoint centre;
  std::int64_t arc_reserved = 0;
  std::int16_t arc_reserved2 = 0;
  std::int32_t arc_reserved3 = 0;
};
struct arc_fields {
  std::int64_t arc_reserved4 = 0;
};
struct bitmap_fields {
  DDBPoint corners[4];
  rect16 source_rect;
  std::int32_t image_index = 0;
  float bitmap_value = 0;
  std::int64_t bitmap_reserved = 0;
};
struct meta_poly_fields {
  // The start point lies in this record itself, while the edges are only named, by the record ids
  // in edges.
  double_point start;
  BYTE closed = 0;
  std::int32_t mp_count = 0;
  std::int32_t mp_reserved = 0;
  std::int64_t edge_count = 0;
  std::int64_t mp_reserved2 = 0;
  BYTE mp_reserved3 = 0;
  std::int16_t mp_reserved4 = 0;
};
#pragma pack(pop)

template <class A>
class RnKVLine : public RnKVShape<A>, public line_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVShape<A>::serialize(ar);
    ar.io_int16(&constrained);
    ar.io_double(&line_reserved);
    ar.io_ddbpoint(&start);
    ar.io_ddbpoint(&end);
    ar.io_int16(&line_reserved2);
    ar.io_int32(&line_reserved3);
  }
};

// The dimension line.
template <class A>
class RnKVDim : public RnKVLine<A>, public dim_line_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVLine<A>::serialize(ar);
    ar.io_int16(&dim_flags);
    ar.io_double(&dim_reserved);
    ar.io_int64(&label_id);
    ar.io_int64(&dim_reserved2);
  }
};

// A group holds no shapes, only the record ids of its members, so the ids have to be matched with
// the loaded records by the code that uses them.
template <class A>
class RnKVGroup : public RnKVShape<A>, public group_fields {
 public:
  CArray<std::int64_t> members;  // record ids

  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVShape<A>::serialize(ar);
    ar.io_int64(&member_count);
    // The length is taken from the member_count passed just above. On loading it has only now been
    // read, so the two lines cannot be swapped; on storing it must already match the array.
    ar.io_carray(members, low32(member_count));
    ar.io_int64(&group_reserved);
  }
};

template <class A>
class RnKVParallelLine : public RnKVShape<A>, public parallel_line_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVShape<A>::serialize(ar);
    io_struct(ar, &parallel);
    ar.io_int64(&pl_reserved);
    ar.io_int16(&pl_reserved2);
    ar.io_ddbpoint_array(points, 6);
    ar.io_int32(&pl_reserved3);
    ar.io_int16(&pl_reserved4);
  }
};

template <class A>
class RnKVPolygon : public RnKVFillShape<A>, public polygon_fields {
 public:
  CArray<DDBPoint> points;

  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVFillShape<A>::serialize(ar);
    ar.io_byte(&closed);
    ar.io_int64(&point_count);
    // The points stand between point_count and the reserved fields on the wire, though the array
    // lives outside the packed structure. That is why the fields are not passed in one run.
    ar.io_carray(points, low32(point_count));
    ar.io_int64(&poly_reserved);
    ar.io_byte(&poly_reserved2);
    ar.io_int16(&poly_reserved3);
    ar.io_int32(&poly_reserved4);
  }
};

// A hatch is read like a polygon.
template <class A>
class RnKVHatch : public RnKVPolygon<A> {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVPolygon<A>::serialize(ar);
  }
};

// The free and the poly spline share their fields; Kind tells the two classes apart.
template <class A, int Kind>
class RnKVSplineRecord : public RnKVFillShape<A>, public spline_fields {
 public:
  CArray<DDBPoint> points;

  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVFillShape<A>::serialize(ar);
    // The closed flag does not change how many points follow: the count is point_count for an open
    // and a closed spline alike.
    ar.io_byte(&closed);
    ar.io_int64(&point_count);
    ar.io_carray(points, low32(point_count));
  }
};
template <class A>
using RnKVFreeSpline = RnKVSplineRecord<A, 13>;
template <class A>
using RnKVPolySpline = RnKVSplineRecord<A, 14>;

// A curve of segments: the start point, then two control points and an end point each.
template <class A, int Kind>
class RnKVCurveRecord : public RnKVFillShape<A>, public curve_fields {
 public:
  CArray<DDBPoint> points;

  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVFillShape<A>::serialize(ar);
    ar.io_byte(&closed);
    ar.io_int64(&segment_count);
    // Each segment adds three points to the one start point, so two segments make 3 * 2 + 1 = 7
    // points, and a curve without segments still has one. A closed curve gets no extra or missing
    // point.
    ar.io_carray(points, 3 * low32(segment_count) + 1);
  }
};
template <class A>
using RnKVCubic = RnKVCurveRecord<A, 31>;

template <class A>
class RnKVParallelPolygon : public RnKVFillShape<A>, public parallel_polygon_fields {
 public:
  CArray<DDBPoint> points;  // 3 per vertex

  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVFillShape<A>::serialize(ar);
    ar.io_byte(&closed);
    ar.io_int64(&vertex_count);
    // Four vertices make 12 points. The parallel style comes after the points, not next to the
    // fill.
    ar.io_carray(points, 3 * low32(vertex_count));
    io_struct(ar, &parallel);
    ar.io_int64(&pp_reserved);
  }
};

template <class A>
class RnKVRectangle : public RnKVFillShape<A>, public rectangle_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVFillShape<A>::serialize(ar);
    ar.io_ddbpoint_array(corners, 4);
    ar.io_int64(&rect_reserved);
  }
};

template <class A>
class RnKVRndRectangle : public RnKVRectangle<A>, public rnd_rectangle_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    // The four corners and the reserved field of the plain rectangle come first, so the rounded
    // one differs from it only by what follows.
    RnKVRectangle<A>::serialize(ar);
    ar.io_int32(&corner_kind);
    ar.io_ddbpoint(&radii);
    ar.io_int32(&rr_reserved);
    ar.io_byte(&rr_reserved2);
    ar.io_int16(&rr_reserved3);
  }
};

template <class A>
class RnKVCircle : public RnKVFillShape<A>, public circle_fields {
 public:
  CArray<DDBPoint> points;  // the centre first

  // The defining points that a method carries: none for an unknown method.
  static std::int64_t points_of(std::int32_t method) {
    switch (method) {
      case 0:
        // The count includes the centre: two points for centre and radius, three for the diameter,
        // four for three points on the circle.
        return 2;
      case 1:
        return 3;
      case 2:
        return 4;
      default:
        return -1;
    }
  }
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVFillShape<A>::serialize(ar);
    ar.io_int32(&method);
    ar.io_scaled_double(&radius);
    const std::int64_t n = points_of(method);
    // The number of points is not on the wire; it follows from the method passed above. For an
    // unknown one, say 7, points_of gives -1 and the reserved field comes straight after the
    // radius, with points left as it was.
    if (n > 0) ar.io_carray(points, n);
    ar.io_int64(&circle_reserved);
    ar.io_byte(&circle_reserved2);
    ar.io_int16(&circle_reserved3);
    ar.io_int32(&circle_reserved4);
  }
};

template <class A>
class RnKVEllipse : public RnKVFillShape<A>, public ellipse_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVFillShape<A>::serialize(ar);
    ar.io_int32(&method);
    ar.io_ddbpoint(&centre);
    // The y radius comes before the x radius, in the structure and in the calls alike. Changing
    // one order without the other would break the ascending field order.
    ar.io_scaled_float(&radius_y);
    ar.io_scaled_float(&radius_x);
    ar.io_int64(&ellipse_reserved);
    ar.io_byte(&ellipse_reserved2);
    ar.io_int16(&ellipse_reserved3);
    ar.io_int32(&ellipse_reserved4);
  }
};

template <class A>
class RnKVProtoArc : public RnKVFillShape<A>, public proto_arc_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVFillShape<A>::serialize(ar);
    ar.io_double_point(&radii);
    ar.io_double(&start_angle);
    ar.io_double(&end_angle);
    ar.io_byte(&arc_direction);
    ar.io_ddbpoint(&end_point1);
    ar.io_ddbpoint(&end_point2);
    ar.io_ddbpoint(&mid_point);
    ar.io_int32(&arc_method);
    ar.io_ddbpoint(&centre);
    ar.io_int64(&arc_reserved);
    ar.io_int16(&arc_reserved2);
    ar.io_int32(&arc_reserved3);
  }
};

// An arc is the whole RnKVProtoArc record with 8 more bytes at its end.
template <class A>
class RnKVArc : public RnKVProtoArc<A>, public arc_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVProtoArc<A>::serialize(ar);
    ar.io_int64(&arc_reserved4);
  }
};

template <class A>
class RnKVBitmap : public RnKVFillShape<A>, public bitmap_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVFillShape<A>::serialize(ar);
    ar.io_ddbpoint_array(corners, 4);
    ar.io_rect16(&source_rect);
    ar.io_int32(&image_index);
    ar.io_float(&bitmap_value);
    ar.io_int64(&bitmap_reserved);
  }
};

template <class A>
class RnKVMetaPoly : public RnKVFillShape<A>, public meta_poly_fields {
 public:
  CArray<std::int64_t> edges;  // record ids

  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVFillShape<A>::serialize(ar);
    ar.io_double_point(&start);
    ar.io_byte(&closed);
    ar.io_int32(&mp_count);
    ar.io_int32(&mp_reserved);
    ar.io_int64(&edge_count);
    // The length of the array comes from edge_count alone; mp_count is a separate field and is not
    // compared with it.
    ar.io_carray(edges, low32(edge_count));
    ar.io_int64(&mp_reserved2);
    ar.io_byte(&mp_reserved3);
    ar.io_int16(&mp_reserved4);
  }
};

// ---- dimension records ----

#pragma pack(push, 1)
struct dimension_fields {
  std::uint16_t dim_kind = 0;
  std::int32_t font = 0;
  std::int32_t font_size = 0;
};
struct dim_str_fields {
  DDBPoint text_pos;
  DDBPoint zero_point;
  std::int64_t owner_id = 0;
  std::int64_t ds_reserved = 0;
};
struct area_fields {
  double area = 0;
  std::int64_t owner_id = 0;
  DDBPoint area_point;
  std::int16_t area_reserved = 0;
  std::int32_t area_reserved2 = 0;
  std::int64_t area_reserved3 = 0;
  std::int64_t area_reserved4 = 0;
};
struct assoc_dim_fields {
  double ad_value = 0;
  RnDimFormatStruct format;
  RnDimStandardStruct standard;
  float ad_values[16] = {};  // scaled
  std::int64_t ad_reserved = 0;
  std::int32_t label_count = 0;
};
struct line_dim_fields {
  DDBPoint dim_points[13];
  std::int32_t ld_reserved0 = 0;
  double ld_value = 0;
  double ld_value2 = 0;
  std::int64_t ld_reserved = 0;
};
struct center_dim_fields {
  DDBPoint centre;
  double_point sizes;
  std::int64_t cd_reserved = 0;
};
struct angular_dim_fields {
  DDBPoint dim_points[11];
  double ag_length = 0;  // scaled
  double leg_angle = 0;
  double sweep_angle = 0;
  std::int16_t ag_mode = 0;
  double ag_value3 = 0;
  double ag_value4 = 0;
  std::int16_t ag_short2 = 0;
  double ag_value5 = 0;
  std::int64_t ag_reserved = 0;
};
#pragma pack(pop)

// Kestova 6 names the text's font by number and size; Kestova 7 by face name and point size.
template <class A>
class RnKVDimension : public RnKVFillShape<A>, public dimension_fields {
 public:
  // Only one font pair is passed for each format, and the other keeps its defaults. Code that
  // carries a record from one format to the other has to turn font and font_size into font_name
  // and font_points itself.
  CString font_name;      // Kestova 7 only
  float font_points = 0;  // Kestova 7 only

  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVFillShape<A>::serialize(ar);
    ar.io_int16(&dim_kind);
    if constexpr (A::kestova7) {
      ar.io_string(&font_name);
      ar.io_float(&font_points);
    } else {
      ar.io_int32(&font);
      ar.io_int32(&font_size);
    }
  }
};

template <class A>
class RnKVDimStr : public RnKVDimension<A>, public dim_str_fields {
 public:
  CString value_text;

  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVDimension<A>::serialize(ar);
    ar.io_ddbpoint(&text_pos);
    ar.io_ddbpoint(&zero_point);
    ar.io_int64(&owner_id);
    // The text has a length of its own and stands before the last reserved field, so the position
    // of ds_reserved in the file varies with it.
    ar.io_string(&value_text);
    ar.io_int64(&ds_reserved);
  }
};

template <class A>
class RnKVArea : public RnKVDimension<A>, public area_fields {
 public:
  CString area_text;

  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVDimension<A>::serialize(ar);
    // The area is passed as a plain double, not through the scaled call that lengths use.
    ar.io_double(&area);
    ar.io_int64(&owner_id);
    ar.io_ddbpoint(&area_point);
    ar.io_string(&area_text);
    ar.io_int16(&area_reserved);
    ar.io_int32(&area_reserved2);
    ar.io_int64(&area_reserved3);
    ar.io_int64(&area_reserved4);
  }
};

template <class A>
class RnKVAssocDim : public RnKVDimension<A>, public assoc_dim_fields {
 public:
  CString value_text;
  CString tolerance_text1;
  CString tolerance_text2;
  // Kestova 6: on the wire only when label_count > 0. Kestova 7: the format's label text,
  // at the end of the format, and no label_count.
  CString label_text;

  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVDimension<A>::serialize(ar);
    ar.io_double(&ad_value);
    // In Kestova 7 the label follows the first 32 bytes of the format at once, before the
    // standard. In Kestova 6 the full 48-byte format stands here and the label waits until the end
    // of the record.
    if constexpr (A::kestova7)
      io_struct_record_form(ar, &format, &label_text);
    else
      io_struct(ar, &format);
    io_struct(ar, &standard);
    // The sixteen values are passed one at a time, because each has to be scaled.
    for (int i = 0; i < 16; ++i) ar.io_scaled_float(&ad_values[i]);
    ar.io_string(&value_text);
    ar.io_string(&tolerance_text1);
    ar.io_string(&tolerance_text2);
    ar.io_int64(&ad_reserved);
    if constexpr (!A::kestova7) {
      ar.io_int32(&label_count);
      // The count works as a flag: with 3 there is still one string, and with 0 or a negative
      // value none. A label set without raising label_count is therefore not stored in Kestova 6.
      if (label_count > 0) ar.io_string(&label_text);
    }
  }
};

template <class A>
class RnKVLineDim : public RnKVAssocDim<A>, public line_dim_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVAssocDim<A>::serialize(ar);
    ar.io_ddbpoint_array(dim_points, 13);
    ar.io_int32(&ld_reserved0);
    ar.io_double(&ld_value);
    ar.io_double(&ld_value2);
    ar.io_int64(&ld_reserved);
  }
};

template <class A>
class RnKVCenterDim : public RnKVAssocDim<A>, public center_dim_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVAssocDim<A>::serialize(ar);
    ar.io_ddbpoint(&centre);
    ar.io_double_point(&sizes);
    ar.io_int64(&cd_reserved);
  }
};

template <class A>
class RnKVAngularDim : public RnKVAssocDim<A>, public angular_dim_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    RnKVAssocDim<A>::serialize(ar);
    ar.io_ddbpoint_array(dim_points, 11);
    // Only the length is scaled. The angles and the other values pass as plain doubles, as they do
    // not grow with the drawing scale.
    ar.io_scaled_double(&ag_length);
    ar.io_double(&leg_angle);
    ar.io_double(&sweep_angle);
    ar.io_int16(&ag_mode);
    ar.io_double(&ag_value3);
    ar.io_double(&ag_value4);
    ar.io_int16(&ag_short2);
    ar.io_double(&ag_value5);
    ar.io_int64(&ag_reserved);
  }
};

// ---- the file header's first 512 bytes, the same in both formats ----

#pragma pack(push, 1)
struct file_info_fields {
  // As numbers these are 0x4B563630 and 0x4B563730. A new header holds 0, so a writer must set the
  // value for its format.
  std::int32_t magic = 0;  // "KV60" or "KV70" as a big-endian int32
  std::uint16_t version = 0;
  std::uint16_t version2 = 0;
  std::int32_t file_tag = 0;
  rect16 page_rect;
  point16 pages;  // down, across
  std::uint16_t units = 0;
  std::uint16_t length_places = 0;
  std::uint16_t angular_units = 0;
  std::uint16_t angle_places = 0;
  std::uint16_t resolution = 0;
  std::uint16_t resolution2 = 0;
  std::uint16_t default_scale = 0;
  std::uint16_t unnamed38 = 0;
  RnDimStandardStruct standards[2];  // English, metric
  // The index is 3 * system + type, with the type numbered as in RnDimFormatStruct: metric radial
  // is 3 * 1 + 1 = 4.
  RnDimFormatStruct formats[6];      // English linear, radial, angular; metric likewise
  double_point origin;               // y, x, unnamed
};
#pragma pack(pop)
// The parts add up as 40 bytes of plain fields, 2 * 80 for the standards, 6 * 48 for the formats
// and 24 for the origin. A change of size in either dimension structure therefore shows up here as
// well.
static_assert(sizeof(file_info_fields) == 512);

template <class A>
void io_file_info(A& ar, file_info_fields& h) {
  {
    // This scope covers the first 40 bytes only. It ends before the standards and formats, each of
    // which opens a structure scope of its own.
    struct_scope scope(ar);
    ar.io_int32(&h.magic);
    ar.io_int16(&h.version);
    ar.io_int16(&h.version2);
    ar.io_int32(&h.file_tag);
    ar.io_rect16(&h.page_rect);
    ar.io_point16(&h.pages);
    ar.io_int16(&h.units);
    ar.io_int16(&h.length_places);
    ar.io_int16(&h.angular_units);
    ar.io_int16(&h.angle_places);
    ar.io_int16(&h.resolution);
    ar.io_int16(&h.resolution2);
    ar.io_int16(&h.default_scale);
    ar.io_int16(&h.unnamed38);
  }
  for (RnDimStandardStruct& standard : h.standards) io_struct(ar, &standard);
  for (RnDimFormatStruct& format : h.formats) io_struct(ar, &format);
  ar.io_double_point(&h.origin);
}

// ---- document and report records ----

#pragma pack(push, 1)
struct flat_fields {
  std::int32_t has_data = 0;
  std::uint32_t length = 0;  // on the wire only when has_data is not 0
};
struct text_row_fields {
  std::int32_t row_long = 0;
  std::int32_t row_long2 = 0;
  std::uint16_t row_short = 0;
  BYTE row_byte = 0;
  BYTE row_byte2 = 0;
  BYTE cell_bytes[6] = {};
  std::uint16_t row_short2 = 0;
  BYTE row_bytes[28] = {};
};
// The fixed part is 4 + 2 + 1 + 1 + 12 = 20 bytes and no strings follow, so it is the only row
// kind of constant size.
struct criteria_row_fields {
  std::int32_t row_long = 0;
  std::uint16_t row_short = 0;
  BYTE row_byte = 0;
  BYTE row_byte2 = 0;
  std::uint16_t criteria[6] = {};
};
// The fixed part is 48 bytes, the same as a text row's, and function stands where that one has
// row_byte2. Length cannot tell the two apart; only the row info's kind can.
struct function_row_fields {
  std::int32_t row_long = 0;
  std::int32_t row_long2 = 0;
  std::uint16_t row_short = 0;
  BYTE row_byte = 0;
  BYTE function = 0;
  BYTE cell_bytes[6] = {};
  double function_value = 0;
  std::int16_t row_short2 = 0;
  std::uint16_t row_short3 = 0;
  BYTE row_bytes[18] = {};
};
#pragma pack(pop)

// A flattened page format or print settings block, not interpreted.
template <class A, int Kind>
class RnFlatRecord : public basic_serializable<A>, public flat_fields {
 public:
  CArray<BYTE> data;

  void serialize(A& ar) override {
    record_scope scope(ar);
    ar.io_int32(&has_data);
    // Without data the record is just the 4 bytes of the flag. A load then leaves length and data
    // untouched, so they are empty only if the record was new.
    if (has_data != 0) {
      ar.io_int32(&length);
      ar.io_carray(data, length);
    }
  }
};
template <class A>
using FlatPageFormat = RnFlatRecord<A, 0>;
template <class A>
using FlatPrintSettings = RnFlatRecord<A, 1>;

template <class A>
class RnTextRow : public basic_serializable<A>, public text_row_fields {
 public:
  CString cells[6];

  void serialize(A& ar) override {
    record_scope scope(ar);
    ar.io_int32(&row_long);
    ar.io_int32(&row_long2);
    ar.io_int16(&row_short);
    ar.io_byte(&row_byte);
    ar.io_byte(&row_byte2);
    ar.io_byte_array(cell_bytes, 6);
    ar.io_int16(&row_short2);
    ar.io_byte_array(row_bytes, 28);
    // The six strings follow the 48 fixed bytes, empty cells included, so there is no count of
    // cells.
    ar.io_string_array(cells, 6);
  }
};

template <class A>
class RnCriteriaRow : public basic_serializable<A>, public criteria_row_fields {
 public:
  void serialize(A& ar) override {
    record_scope scope(ar);
    ar.io_int32(&row_long);
    ar.io_int16(&row_short);
    ar.io_byte(&row_byte);
    ar.io_byte(&row_byte2);
    ar.io_uint16_array(criteria, 6);
  }
};

template <class A>
class RnFunctionRow : public basic_serializable<A>, public function_row_fields {
 public:
  CString cells[6];

  void serialize(A& ar) override {
    record_scope scope(ar);
    ar.io_int32(&row_long);
    ar.io_int32(&row_long2);
    ar.io_int16(&row_short);
    ar.io_byte(&row_byte);
    ar.io_byte(&function);
    ar.io_byte_array(cell_bytes, 6);
    ar.io_double(&function_value);
    ar.io_int16(&row_short2);
    ar.io_int16(&row_short3);
    ar.io_byte_array(row_bytes, 18);
    ar.io_string_array(cells, 6);
  }
};

// The rows of a report follow its row infos: one row record per info of kind 1 to 3, for the
// first row_count infos. Kinds 0 and 4 to 255 take no bytes and make no row.
template <class A>
void io_report_rows(A& ar, const CArray<RnReportRowInfo<A>>& infos, std::int64_t row_count,
                    std::vector<std::unique_ptr<basic_serializable<A>>>& rows) {
  // The smaller count wins: with five infos and a row_count of 3, only the first three infos are
  // looked at. A negative row_count gives no rows at all.
  const std::int64_t n = std::min<std::int64_t>(infos.GetSize(), row_count);
  // Counts the rows that exist, not the infos passed. For the kinds 1, 0, 3 the rows are rows[0]
  // and rows[1], since the info in the middle has none.
  std::size_t next = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const BYTE kind = infos[static_cast<INT_PTR>(i)].kind;
    if (kind < 1 || kind > 3) continue;
    if (ar.storing) {
      // When storing, every info of kind 1 to 3 needs a row in the vector, in the same order as
      // the infos. A short vector or an empty pointer ends in fail().
      if (next >= rows.size() || !rows[next]) fail();
      basic_serializable<A>* row = rows[next++].get();
      // Loading picks the class from the kind alone, so a row of another class must not go out
      // under it. A criteria row written under kind 1 would give 20 bytes where the loader takes
      // 48 and six strings.
      const bool matches = kind == 1   ? dynamic_cast<RnTextRow<A>*>(row) != nullptr
                           : kind == 2 ? dynamic_cast<RnCriteriaRow<A>*>(row) != nullptr
                                       : dynamic_cast<RnFunctionRow<A>*>(row) != nullptr;
      if (!matches) fail();
      row->serialize(ar);
    } else {
      std::unique_ptr<basic_serializable<A>> row;
      if (kind == 1)
        row = std::make_unique<RnTextRow<A>>();
      else if (kind == 2)
        row = std::make_unique<RnCriteriaRow<A>>();
      else
        row = std::make_unique<RnFunctionRow<A>>();
      // The row joins the vector before it is read, so if serialize throws, rows still owns it,
      // half filled.
      rows.push_back(std::move(row));
      rows.back()->serialize(ar);
    }
  }
}

// A report record of either format, whose text attributes each format stores its own way
// (text_style stores them).
template <class A, class Report, class TextStyle>
void io_report(A& ar, Report& r, TextStyle&& text_style) {
  record_scope scope(ar);
  ar.io_int16(&r.report_short);
  ar.io_string(&r.name);
  // Called at the one place where the text attributes stand, between the name and report_short2.
  // It takes no archive, so the callable must hold the same ar and pass its fields in the same
  // direction.
  text_style();
  ar.io_int16(&r.report_short2);
  ar.io_uint16_array(r.column_widths, 6);
  ar.io_int16(&r.report_short3);
  ar.io_int16(&r.row_count);
  ar.io_int32(&r.report_long);
  ar.io_int16(&r.report_short4);
  ar.io_int32(&r.report_long2);
  // The font name goes through io_pstring, unlike the report's name above, which uses io_string;
  // the two calls are not interchangeable.
  ar.io_pstring(&r.font_name);
  ar.io_int16(&r.report_short5);
  ar.io_int16(&r.report_short6);
  ar.io_byte_array(r.report_bytes, 32);
  r.page_format.serialize(ar);
  r.print_settings.serialize(ar);
  ar.io_int32(&r.row_info_count);
  // The infos are sized by row_info_count, while row_count, passed further up, limits how many of
  // them give rows. The two may differ.
  ar.io_carray(r.row_infos, r.row_info_count);
  // io_report_rows appends when loading, so rows left from an earlier load would otherwise stand
  // ahead of the new ones and no longer fit the infos. When storing they are the input and must
  // stay.
  if (!ar.storing) r.rows.clear();
  io_report_rows(ar, r.row_infos, r.row_count, r.rows);
}

}  // namespace kvformat

#pragma GCC diagnostic pop
