#pragma once
// Where things lie in a Kestova 6 file: the 960-byte header, the table of 25 block references
// that follows it at 960, and the element list of the patterns block.

#include <cstdint>

#include "kvexchange/kv60/KV60Records.h"

namespace kvformat {

// The head of an element list: count, then the version element (size, type, value).
template <class A>
void io_list_head(A& ar, std::int64_t* head) {
  record_scope scope(ar);
  for (int i = 0; i < 4; ++i) ar.io_int64(head + i);
}
// The head of one element: size (head included) and type.
template <class A>
void io_item_head(A& ar, std::int64_t* head) {
  record_scope scope(ar);
  ar.io_int64(head);
  ar.io_int64(head + 1);
}

constexpr std::int64_t kVersionElementType = 0x1000030;
constexpr std::int64_t kVersionElementValue = 0x0006000000000000;
constexpr std::int64_t kBitmapItemType = 0x1000011;
constexpr std::int64_t kGradientItemType = 0x1000012;

// The body of a bitmap pattern item: 8, width, height, 0.0, then width × height pixels of the
// bytes red, green, blue, alpha, top row first.
struct bitmap_item {
  std::int32_t tag = 8;
  std::int32_t width = 0;
  std::int32_t height = 0;
  float value = 0;
  CArray<std::uint32_t> pixels;
};
// Loading checks that the pixels fit in the item's size (the head included).
template <class A>
void io_bitmap_item(A& ar, bitmap_item& item, std::int64_t item_size) {
  record_scope scope(ar);
  ar.io_int32(&item.tag);
  ar.io_int32(&item.width);
  ar.io_int32(&item.height);
  ar.io_float(&item.value);
  std::int64_t n = static_cast<std::int64_t>(item.width) * item.height;
  // A pattern whose pixels need more than its item holds is damaged, as is a negative size.
  if (!ar.storing && (item.width < 0 || item.height < 0 || n * 4 > item_size - 32)) fail();
  unswapped_scope raw(ar);
  ar.io_carray(item.pixels, n);
}

// The body of a gradient item: angle, 1 linear or 0 radial, centre, then the stops up to the
// item's end.
struct gradient_item {
  float angle = 0;
  std::int32_t linear = 0;
  float centre_x = 0;
  float centre_y = 0;
  CArray<RGBAPos> stops;
};
template <class A>
void io_gradient_item(A& ar, gradient_item& item, std::int64_t item_size) {
  record_scope scope(ar);
  ar.io_float(&item.angle);
  ar.io_int32(&item.linear);
  ar.io_float(&item.centre_x);
  ar.io_float(&item.centre_y);
  const std::int64_t stops = ar.storing ? item.stops.GetSize() : (item_size - 32) / 20;
  ar.io_carray(item.stops, stops < 0 ? 0 : stops);
}

}  // namespace kvformat

namespace formatKV60 {

#pragma pack(push, 1)
struct file_header : kvformat::file_info_fields {
  RnFillStruct default_fill;
  RnPenStruct default_pen;
  RnTextParamStruct default_text;
  RnParallelStruct default_parallel;
  kvformat::point16 previous_scroll;  // v, h
  float unnamed702 = 0;
  float unnamed706 = 0;
  std::uint16_t print_flags = 0;  // 1 pages down first, 2 crop marks, 4 reverse order
  std::uint16_t unnamed712 = 0;
  std::uint16_t unnamed714 = 0;
  BYTE unnamed716 = 0;
  BYTE show_grid = 0;
  BYTE hide_text = 0;
  BYTE show_rulers = 0;
  BYTE snap_to_object = 0;
  BYTE standard_rulers = 0;
  BYTE hide_page_breaks = 0;
  BYTE unnamed723[3] = {};
  std::uint16_t unnamed726 = 0;
  std::uint16_t unnamed728 = 0;
  BYTE previous_zoom = 0;
  float fillet_radius = 0;
  std::int32_t fillet_trim_mode = 0;
  BYTE fillet_trim = 0;
  float chamfer1 = 0;
  float chamfer2 = 0;
  std::int32_t chamfer_trim_mode = 0;
  std::uint16_t unnamed752 = 0;
  std::uint16_t unnamed754 = 0;
  BYTE unnamed756[6] = {};
  std::uint16_t unnamed762 = 0;
  std::int32_t unnamed764 = 0;
  double unnamed768 = 0;
  std::int16_t scroll_v = 0;
  std::int16_t scroll_h = 0;
  double zoom = 0;
  BYTE zero[172] = {};
};
#pragma pack(pop)
static_assert(sizeof(file_header) == 960);

constexpr std::int32_t kMagicKV60 = 0x4B563630;
constexpr std::uint16_t kVersionWord = 0x3230;
constexpr std::uint16_t kVersionKV60 = 7;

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
  kRefTicket = 1040,
  kRefDiagnosticText = 1048,
  kRefFonts = 1072,
  kRefDiagnosticNumber = 1080,
  kDataArea = 1160,
};

// Both directions of the header; a loaded header is decoded where it lies.
void io_header(archive& ar, file_header& h);

using kvformat::bitmap_item;
using kvformat::gradient_item;
using kvformat::io_bitmap_item;
using kvformat::io_gradient_item;
using kvformat::io_item_head;
using kvformat::io_list_head;
using kvformat::kBitmapItemType;
using kvformat::kGradientItemType;
using kvformat::kVersionElementType;
using kvformat::kVersionElementValue;

}  // namespace formatKV60
