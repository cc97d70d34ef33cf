/*
 * Binds the shared record templates to this format's archive and adds its own text, layer, palette
 * and report records. These are built in two layers: a packed base holds the plain fields, and a
 * class derived from it adds strings, arrays and serialize. A shape record starts empty from the
 * factory, is filled by serialize, and is then read by the shape conversions. Counts stay in the
 * packed base while the data they size sits in the derived class, so both have to be kept in step.
 */
#pragma once
// The record model of the Kestova 6 files: the shared record classes over the Kestova 6
// archive, the classes only this format has, and the factory from a record's type id.

#include <cstdint>
#include <memory>
#include <vector>

#include "kvexchange/kv60/KV60Archive.h"
#include "kvexchange/kv60/WriteContext.h"
#include "kvexchange/kv60/RecordClasses.h"

namespace formatKV60 {

using kvformat::dash_table;
using kvformat::DDBPoint;
using kvformat::RGBAPos;
using kvformat::RnDimFormatStruct;
using kvformat::RnDimStandardStruct;
using kvformat::RnFillStruct;
using kvformat::RnParallelStruct;
using kvformat::RnPenStruct;
using kvformat::RnTextParamStruct;

using RnPropListElem = kvformat::RnPropListElem<archive>;
using RnReportRowInfo = kvformat::RnReportRowInfo<archive>;
using RnBitmapIOStruct = kvformat::RnBitmapIOStruct<archive>;
using RnKVShape = kvformat::RnKVShape<archive>;
using RnKVFillShape = kvformat::RnKVFillShape<archive>;
using RnKVLine = kvformat::RnKVLine<archive>;
using RnKVDim = kvformat::RnKVDim<archive>;
using RnKVGroup = kvformat::RnKVGroup<archive>;
using RnKVParallelLine = kvformat::RnKVParallelLine<archive>;
using RnKVPolygon = kvformat::RnKVPolygon<archive>;
using RnKVHatch = kvformat::RnKVHatch<archive>;
using RnKVFreeSpline = kvformat::RnKVFreeSpline<archive>;
using RnKVPolySpline = kvformat::RnKVPolySpline<archive>;
using RnKVSpecificBezier = kvformat::RnKVCurveRecord<archive, 30>;
using RnKVCubic = kvformat::RnKVCubic<archive>;
using RnKVParallelPolygon = kvformat::RnKVParallelPolygon<archive>;
using RnKVRectangle = kvformat::RnKVRectangle<archive>;
using RnKVRndRectangle = kvformat::RnKVRndRectangle<archive>;
using RnKVCircle = kvformat::RnKVCircle<archive>;
using RnKVEllipse = kvformat::RnKVEllipse<archive>;
using RnKVProtoArc = kvformat::RnKVProtoArc<archive>;
using RnKVArc = kvformat::RnKVArc<archive>;
using RnKVBitmap = kvformat::RnKVBitmap<archive>;
using RnKVMetaPoly = kvformat::RnKVMetaPoly<archive>;
using RnKVDimension = kvformat::RnKVDimension<archive>;
using RnKVDimStr = kvformat::RnKVDimStr<archive>;
using RnKVArea = kvformat::RnKVArea<archive>;
using RnKVAssocDim = kvformat::RnKVAssocDim<archive>;
using RnKVLineDim = kvformat::RnKVLineDim<archive>;
using RnKVCenterDim = kvformat::RnKVCenterDim<archive>;
using RnKVAngularDim = kvformat::RnKVAngularDim<archive>;
using FlatPageFormat = kvformat::FlatPageFormat<archive>;
using FlatPrintSettings = kvformat::FlatPrintSettings<archive>;
using RnTextRow = kvformat::RnTextRow<archive>;
using RnCriteriaRow = kvformat::RnCriteriaRow<archive>;
using RnFunctionRow = kvformat::RnFunctionRow<archive>;

#pragma pack(push, 1)
// Packed to exactly 20 bytes. The font number, size and face only become a usable font together,
// through FontFromStruct.
struct text_script_fields {
  std::uint32_t start = 0;  // the run's first character
  std::int16_t height = 0;
  std::int16_t ascent = 0;
  // Passed to the context to be resolved, not used as an index here.
  std::int16_t font = 0;
  BYTE face = 0;
  BYTE filler = 0;
  std::int16_t size = 0;
  // Channels are 16 bits wide; the text conversion keeps the high byte.
  kvformat::rgb16 color;
};
// Packing leaves fields such as text_value, which follows two single bytes, without their natural
// alignment, so take care with pointers and references to them.
struct text_fields {
  std::int32_t text_mode = 0;
  kvformat::double_rect text_rect;
  // Nonzero gives the text a fixed box, zero one that sizes itself.
  BYTE fixed_box = 0;
  BYTE text_flag = 0;
  double text_value = 0;
  // -2 means one and a half, -1 double; other values are taken as single.
  std::int32_t spacing = 0;
  // -1 means right, 1 centre; other values are taken as left.
  std::int16_t justification = 0;
  kvformat::double_rect device_rect;
  kvformat::double_rect device_rect2;
  // Stored in 64 bits, but only the low 32 are used as the length of chars; run_count is treated
  // likewise for runs.
  std::int64_t char_count = 0;
  DDBPoint corners[4];
  std::int64_t run_count = 0;
  std::int64_t text_reserved = 0;
  std::int16_t text_reserved2 = 0;
};
// Declared in the order in which LayerStruct::serialize moves the fields; the name follows them.
struct layer_fields {
  std::int64_t record_count = 0;
  std::int64_t block_offset = 0;
  std::int64_t block_size = 0;
  std::int32_t layer_reserved[7] = {};
  std::int32_t active = 0;
  std::int32_t layer_mode = 0;
  std::int32_t scale[2] = {};  // numerator, denominator
  std::int32_t grid = 0;
  std::uint16_t layer_flags = 0;  // 0x2 visible, 0x10 not grayed
};
// Three 16-bit colour channels, two shorts and three reserved shorts make 16 bytes.
struct palette_entry_fields {
  kvformat::rgb16 color;
  std::int16_t usage = 0;
  std::int16_t tolerance = 0;
  std::uint16_t entry_reserved[3] = {};
};
struct report_fields {
  std::int16_t report_short = 0;
  RnTextParamStruct text_params;
  std::int16_t report_short2 = 0;
  std::uint16_t column_widths[6] = {};
  std::int16_t report_short3 = 0;
  std::int16_t row_count = 0;
  std::int32_t report_long = 0;
  std::int16_t report_short4 = 0;
  std::int32_t report_long2 = 0;
  std::int16_t report_short5 = 0;
  std::int16_t report_short6 = 0;
  BYTE report_bytes[32] = {};
  std::int32_t row_info_count = 0;
};
#pragma pack(pop)
// Stops the build when a changed field or lost packing alters these sizes, instead of letting the
// layout drift from the 20 and 16 bytes expected.
static_assert(sizeof(text_script_fields) == 20 && sizeof(palette_entry_fields) == 16);

// One style run of a text.
class RnKVTextScript : public serializable, public text_script_fields {
 public:
  static constexpr std::size_t wire_bytes = 20;
  void serialize(archive& ar) override;
};

// The styling lives beside the characters: a run holds from its start index until the next run
// begins.
class RnKVText : public RnKVFillShape, public text_fields {
 public:
  CString chars;  // line breaks as 13
  // Must be in ascending order of start, because MakeText goes through them once, alongside the
  // characters.
  CArray<RnKVTextScript> runs;
  void serialize(archive& ar) override;
};

class LayerStruct : public serializable, public layer_fields {
 public:
  CString name;
  void serialize(archive& ar) override;
};

class RnPaletteEntry : public serializable, public palette_entry_fields {
 public:
  void serialize(archive& ar) override;
};

// The rows are owned through unique_ptr, so a report cannot be copied.
class RnReport : public serializable, public report_fields {
 public:
  CString name;
  CString font_name;
  FlatPageFormat page_format;
  FlatPrintSettings print_settings;
  CArray<RnReportRowInfo> row_infos;
  // Held by base class, which lets rows of different classes share one list.
  std::vector<std::unique_ptr<serializable>> rows;  // in row order
  void serialize(archive& ar) override;
};

// A new, empty record of the class that the type id names; "error" for any other id.
std::unique_ptr<RnKVShape> CreateKV60Record(std::int32_t typeId);

}  // namespace formatKV60
