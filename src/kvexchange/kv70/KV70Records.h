#pragma once
// The record model of the Kestova 7 files: the shared record classes over the Kestova 7
// archive, the classes whose fields differ from their Kestova 6 twins, the wall, and the
// factory from a record's type id.

#include <cstdint>
#include <memory>
#include <vector>

#include "kvexchange/kv60/RecordClasses.h"
#include "kvexchange/kv70/KV70Archive.h"
#include "kvexchange/kv70/WriteContext.h"
#include "platform/base/Rect.h"
#include "platform/files/Collections.h"

namespace formatKV70 {

using kvformat::dash_table;
using kvformat::DDBPoint;
using kvformat::RGBAPos;
using kvformat::RnDimFormatStruct;
using kvformat::RnDimStandardStruct;
using kvformat::RnFillStruct;
using kvformat::RnParallelStruct;
using kvformat::RnPenStruct;

using RnPropListElem = kvformat::RnPropListElem<archive>;
using RnReportRowInfo = kvformat::RnReportRowInfo<archive>;
using RnBitmapIOStruct = kvformat::RnBitmapIOStruct<archive>;
using RnKVShape = kvformat::RnKVShape<archive>;
using RnKVFillShape = kvformat::RnKVFillShape<archive>;
using RnKVLine = kvformat::RnKVLine<archive>;
using RnKVDim = kvformat::RnKVDim<archive>;
using RnKVGroup = kvformat::RnKVGroup<archive>;
using RnKVPolygon = kvformat::RnKVPolygon<archive>;
using RnKVHatch = kvformat::RnKVHatch<archive>;
using RnKVFreeSpline = kvformat::RnKVFreeSpline<archive>;
using RnKVPolySpline = kvformat::RnKVPolySpline<archive>;
using RnKVCubic = kvformat::RnKVCubic<archive>;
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
struct text_style_fields {
  float size = 0;  // points
  std::int32_t style_reserved = 0;
  std::int16_t justification = 0;  // 0 left, 1 centre, -1 right, -2 other
  std::int32_t setting2 = 0;
  std::int32_t style_reserved2 = 0;
  std::int32_t spacing = -3;   // -3 single, -2 one and a half, -1 double
  std::int32_t text_case = 1;  // 1 as typed, 2 upper, 3 lower, 4 capitalised
  BYTE style_reserved3 = 0;
  std::int16_t style_reserved4 = 0;
  kvformat::rgbf color;
  float style_value = 0;
  std::int16_t style_reserved5 = 0;
};
struct bezier_fields {
  BYTE closed = 0;
  std::int64_t point_count = 0;
};
struct rtf_text_fields {
  BYTE rtf_flag = 0;
  std::int16_t justification = 0;
  DDBPoint corners[4];
  std::int64_t rtf_length = 0;
};
struct wall_fields {
  RnParallelStruct parallel;
  std::int64_t wall_reserved = 0;
};
struct layer_fields {
  std::int64_t record_count = 0;
  std::int64_t block_offset = 0;
  std::int64_t block_size = 0;
  std::int32_t layer_reserved[6] = {};
  std::int16_t layer_word = 0;
  BYTE layer_code = 0;
  BYTE layer_code2 = 0;
  std::int32_t active = 0;
  std::int32_t layer_mode = 0;
  std::int32_t scale[2] = {};  // numerator, denominator
  std::int32_t grid = 0;
  std::uint16_t layer_flags = 0;  // 0x2 visible, 0x10 not grayed
};
struct palette_entry_fields {
  kvformat::rgbf color;  // 0.0 to 1.0
  std::int16_t usage = 0;
  std::int16_t tolerance = 0;
  std::uint16_t entry_reserved[3] = {};
};
struct report_head_fields {
  std::int16_t report_short = 0;
};
struct report_fields {
  text_style_fields text_params;  // its face name is text_font_name
  std::int16_t report_short2 = 0;
  std::uint16_t column_widths[6] = {};
  std::int16_t report_short3 = 0;
  std::int16_t row_count = 0;
  std::int32_t report_long = 0;
  std::int16_t report_short4 = 0;
  std::int32_t report_long2 = 0;
};
struct report_tail_fields {
  std::int16_t report_short5 = 0;
  std::int16_t report_short6 = 0;
  BYTE report_bytes[32] = {};
  std::int32_t row_info_count = 0;
};
#pragma pack(pop)
static_assert(sizeof(text_style_fields) == 47 && sizeof(palette_entry_fields) == 22 && sizeof(layer_fields) == 74);

// Text attributes of the header's settings and of a report: the face name, then 47 bytes.
// The scalar fields lie inside the record that holds them, so the face name is passed apart.
void io_text_style(archive& ar, text_style_fields* s, CString* font_name);
struct RnTextStyleStruct : text_style_fields {
  CString font_name;
};
inline void io_struct(archive& ar, RnTextStyleStruct* s) { io_text_style(ar, s, &s->font_name); }

// A Bezier curve of n points (Kestova 6 stores segments).
class RnKVSpecificBezier : public RnKVFillShape, public bezier_fields {
 public:
  CArray<DDBPoint> points;
  void serialize(archive& ar) override;
};

// A text as RTF: the bytes raw, rtf_length of them.
class RnKVText : public RnKVFillShape, public rtf_text_fields {
 public:
  CString rtf_text;
  void serialize(archive& ar) override;
};

// Straight wall segments between shared vertices, drawn as double lines. A segment holds the
// indexes of its start (x) and end (y) vertex, taken as stored.
class RnKVWall : public RnKVFillShape, public wall_fields {
 public:
  CArray<CPoint> segments;
  CArray<DDBPoint> vertices;  // kind 129
  void serialize(archive& ar) override;
};

class LayerStruct : public serializable, public layer_fields {
 public:
  CString name;
  void serialize(archive& ar) override;
};

class RnPaletteEntry : public serializable, public palette_entry_fields {
 public:
  static constexpr std::size_t wire_bytes = 22;
  void serialize(archive& ar) override;
};

class RnReport : public serializable, public report_head_fields, public report_fields, public report_tail_fields {
 public:
  CString name;
  CString text_font_name;
  CString font_name;
  FlatPageFormat page_format;
  FlatPrintSettings print_settings;
  CArray<RnReportRowInfo> row_infos;
  std::vector<std::unique_ptr<serializable>> rows;  // in row order
  void serialize(archive& ar) override;
};

// A new, empty record of the class that the type id names; "error" for any other id.
std::unique_ptr<RnKVShape> CreateKV70Record(std::int32_t typeId);

}  // namespace formatKV70
