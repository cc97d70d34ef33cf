// The shapes into Kestova 6 records: the conversions shared with Kestova 7 instantiated for
// this format, and those whose records only this format has.

#include "kvexchange/export/ShapeExport.inl"
#include "kvexchange/kv60/KV60Records.h"
#include "render/TextParams.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVText.h"
#include "shapes/StyledText.h"

// Turns Beziers, texts and double lines into Kestova 6 records, and instantiates the shared
// conversion template for this format. Each method fills a local record, starting with
// ShapeToRecord for the common part, then adds its own geometry and attributes, and calls
// WriteRecord last, when the counts agree with the lists. It returns 1 after writing and 0 when
// the shape yields no record. Text export also leaves its run charsets and run count in the
// context.
template class kvformat::shape_export<formatKV60::write_context, formatKV60::archive>;

namespace formatKV60 {

using kvformat::FileLength;
using kvformat::export_detail::FilePoint;

int write_context::ExportBezier(CKVBezierShape& shape) {
  RnKVSpecificBezier r;
  r.type_id = 30;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  const int n = shape.GetNumShapePoints();
  r.closed = shape.IsClosed() ? 1 : 0;
  // Only whole segments are kept: seven points give (7 - 1) / 3 = 2 segments and 3 * 2 + 1 = 7
  // points, while eight points still give 2 and lose the last one. Point 0 is read even for zero
  // segments, so the shape needs at least one point.
  r.segment_count = (n - 1) / 3;
  for (int i = 0; i < 3 * r.segment_count + 1; ++i) r.points.Add(FilePoint(shape.GetShapePoint(i)));
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportText(CKVText& shape) {
  const CStyledText& text = shape.GetStyledText();
  const int length = text.GetLength();
  if (length == 0) return 0;
  RnKVText r;
  r.type_id = 40;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  const TextParams& params = shape.GetTextParams();
  r.fixed_box = shape.GetBoxMode() == CKVText::boxFixed ? 1 : 0;
  // A spacing outside these three leaves the record's initial value in place.
  switch (params.spacing) {
    case TextParams::spacingSingle: r.spacing = -3; break;
    case TextParams::spacingOneAndHalf: r.spacing = -2; break;
    case TextParams::spacingDouble: r.spacing = -1; break;
  }
  r.justification = params.horzJust == TextParams::justCentre ? 1 : params.horzJust == TextParams::justRight ? -1 : 0;
  if (params.vertJust == 1) r.flags |= 0x400;
  if (params.vertJust == 2) r.flags |= 0x800;
  r.has_properties = 1;
  // Device rectangles are set only for unrotated text, and need the document for the scaling.
  // Corners 0 and 2 go in with y before x.
  if (shape.GetRotation() == Fixed() && document) {
    const LongPoint a = shape.GetShapePoint(0), c = shape.GetShapePoint(2);
    const auto device = [&](Fixed v) { return static_cast<double>(static_cast<std::int16_t>(document->DocToDeviceLength(v))); };
    r.device_rect = kvformat::double_rect{device(a.y), device(a.x), device(c.y), device(c.x)};
    r.device_rect2 = r.device_rect;
  }
  for (int i = 0; i < 4; ++i) r.corners[i] = FilePoint(shape.GetShapePoint(i), 0);
  CString chars;
  for (int i = 0; i < length; ++i) {
    // Line feeds become carriage returns one for one, so the length and the run starts stay valid
    // offsets into the stored characters.
    const BYTE c = text.GetByteAt(i);
    chars += static_cast<char>(c == 10 ? 13 : c);
  }
  r.chars = chars;
  r.char_count = length;
  int position = text.GetStartPosition();
  CString run;
  CStyledTextStyle style;
  bool lineEnded = false;
  while (position >= 0 && position < length) {
    RnKVTextScript script;
    // Taken before GetNextRun, which moves position past this run.
    script.start = static_cast<std::uint32_t>(position);
    text.GetNextRun(position, run, style, lineEnded);
    std::int16_t number = 0, size = 0;
    BYTE face = 0;
    FontToStruct(style.font, number, size, face);
    script.height = static_cast<std::int16_t>(std::abs(style.font.lfHeight));
    script.ascent = size;
    script.font = number;
    script.face = face;
    script.size = size;
    COLORREF colour = style.color;
    // With its high byte set the value is not plain RGB, so the palette is needed to get the three
    // channels.
    if (colour > 0xFFFFFF) {
      BYTE rgb[3];
      kvformat::ColourBytes(palette, colour, rgb);
      colour = RGB(rgb[0], rgb[1], rgb[2]);
    }
    // Each 8-bit channel moves to the high byte of 16 bits: 255 becomes 0xFF00.
    script.color = kvformat::rgb16{static_cast<std::uint16_t>(GetRValue(colour) << 8),
                                   static_cast<std::uint16_t>(GetGValue(colour) << 8),
                                   static_cast<std::uint16_t>(GetBValue(colour) << 8)};
    // The size is read before Add, so the index is this run's own. Only the first 400 runs have
    // their charset kept here.
    if (r.runs.GetSize() < 400) text_run_charsets[r.runs.GetSize()] = style.font.lfCharSet;
    r.runs.Add(script);
  }
  r.run_count = r.runs.GetSize();
  text_run_count = static_cast<int>(r.runs.GetSize());
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportParallelLine(CKVParallelLine& shape) {
  RnKVParallelLine r;
  r.type_id = 100;
  ShapeToRecord(shape, r);
  ParallelToStruct(shape.GetParallelAttr(), r.parallel);
  const CKVParallelLine::Band band = shape.GetBand();
  r.points[0] = FilePoint(shape.GetShapePoint(0));
  r.points[1] = FilePoint(band.aStart, 144);
  r.points[2] = FilePoint(band.bStart, 144);
  r.points[3] = FilePoint(shape.GetShapePoint(1));
  r.points[4] = FilePoint(band.aEnd, 144);
  r.points[5] = FilePoint(band.bEnd, 144);
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportParallelPolygon(CKVParallelPolygon& shape) {
  const int v = shape.GetNumShapePoints();
  const CKVParallelPolygon::Corners corners = shape.GetCorners();
  // Both joint lists must match the vertices one to one, as vertex_count is the only count set:
  // four vertices make twelve points, side A starting at index 4 and side B at 8.
  if (v < 2 || corners.a.size() != static_cast<std::size_t>(v) || corners.b.size() != corners.a.size()) return 0;
  RnKVParallelPolygon r;
  r.type_id = 101;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  r.closed = shape.IsClosed() ? 1 : 0;
  r.vertex_count = v;
  // The vertices, where the readers take them, then the joints of side A and of side B.
  for (int i = 0; i < v; ++i) r.points.Add(FilePoint(shape.GetShapePoint(i)));
  for (const LongPoint& joint : corners.a) r.points.Add(FilePoint(joint, 144));
  for (const LongPoint& joint : corners.b) r.points.Add(FilePoint(joint, 144));
  ParallelToStruct(shape.GetParallelAttr(), r.parallel);
  WriteRecord(shape, r);
  return 1;
}
}  // namespace formatKV60
