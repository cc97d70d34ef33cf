// The shapes into Kestova 7 records: the conversions shared with Kestova 6 instantiated for
// this format, Beziers by their point count, texts as RTF, and double lines as walls.

#include <map>
#include <sstream>
#include <utility>

#include "kvexchange/export/ShapeExport.inl"
#include "kvexchange/kv70/KV70Records.h"
#include "platform/gdi/Gdi.h"
#include "render/TextParams.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVText.h"
#include "shapes/StyledText.h"
#include "textformats/rtf/Writer.h"

// Turns Beziers, texts and double lines into Kestova 7 records, and instantiates the shared
// conversion template for this format. Texts go through TextToRtf, which collects RTF in a string.
// Double lines, double-line polygons and groups made up only of such polygons become walls: a
// WallBuilder fills the record's vertices and segments, and Finish must follow the last outline
// and come before WriteRecord. The export methods return 1 after writing a record of their own and
// 0 for an empty text or group.
template class kvformat::shape_export<formatKV70::write_context, formatKV70::archive>;

namespace formatKV70 {

using kvformat::export_detail::FilePoint;

namespace {

// The outlines of one wall sharing one list of points: a point met again (the same file x
// and y) is not added twice.
class WallBuilder {
 public:
  explicit WallBuilder(RnKVWall& wall) : m_wall(wall) {}
  void AddOutline(const LongPoint* points, int count, bool closed) {
    int first = -1, previous = -1;
    for (int i = 0; i < count; ++i) {
      // Segments hold vertex indices, not coordinates, so outlines that touch share vertices. Two
      // closed squares with one common edge give 6 vertices but 8 segments, because segments are
      // not merged.
      const int index = IndexOf(points[i]);
      if (i == 0) first = index;
      else m_wall.segments.Add(CPoint(previous, index));
      previous = index;
    }
    // Closing needs a segment back to the start: a triangle gives (0,1), (1,2) and then (2,0).
    if (closed && count > 1) m_wall.segments.Add(CPoint(previous, first));
    ++m_outlines;
    // Worked out again on each call, so a second outline clears it.
    m_single = m_outlines == 1 && !closed && count == 2;
  }
  // The first point's second flag tells a wall of one open outline of two points.
  void Finish() {
    if (m_wall.vertices.GetSize() > 0) m_wall.vertices[0].reserved_byte = m_single ? 1 : 0;
  }

 private:
  int IndexOf(const LongPoint& p) {
    const DDBPoint q = FilePoint(p);
    // The key is the converted file point, so points that differ in the document but coincide in
    // the file become one vertex. The index offered is the current list size, which is right only
    // while this method alone adds vertices; emplace ignores it when the point is already known.
    const auto [at, added] = m_index.emplace(std::make_pair(q.x, q.y), static_cast<int>(m_wall.vertices.GetSize()));
    if (added) m_wall.vertices.Add(q);
    return at->second;
  }
  RnKVWall& m_wall;
  std::map<std::pair<double, double>, int> m_index;
  int m_outlines = 0;
  bool m_single = false;
};

// The text's RTF goes into a string.
class string_output : public text_format_rtf::output {
 public:
  bool write(const char* characters, std::size_t count) override {
    text.append(characters, count);
    return true;
  }
  std::string text;
};

}  // namespace

int write_context::ExportBezier(CKVBezierShape& shape) {
  RnKVSpecificBezier r;
  r.type_id = 32;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  const int n = shape.GetNumShapePoints();
  r.closed = shape.IsClosed() ? 1 : 0;
  r.point_count = n;
  for (int i = 0; i < n; ++i) r.points.Add(FilePoint(shape.GetShapePoint(i)));
  WriteRecord(shape, r);
  return 1;
}

std::string write_context::TextToRtf(const CStyledText& text) {
  const int length = text.GetLength();
  // Runs are gathered first because they are needed twice: once to register fonts and colours
  // ahead of the header, and again to write the text.
  struct Run {
    CString chars;
    CStyledTextStyle style;
    BYTE rgb[3];
    bool lineEnded;
  };
  std::vector<Run> runs;
  for (int position = text.GetStartPosition(); position >= 0 && position < length;) {
    Run run{};
    text.GetNextRun(position, run.chars, run.style, run.lineEnded);
    kvformat::ColourBytes(palette, run.style.color, run.rgb);
    runs.push_back(run);
  }
  string_output out;
  out.text.reserve(512);
  {
    // The inner block ends the writer's life before out.text is returned, so nothing it writes can
    // come after the result is taken.
    text_format_rtf::writer rtf(&out);
    for (const Run& run : runs) {
      // Every font and colour has to be added before write_header, since the tables stand in the
      // RTF header and the runs below refer to their entries through find.
      rtf.add(std::string(run.style.font.lfFaceName), run.style.font.lfCharSet);
      rtf.add(run.rgb[0], run.rgb[1], run.rgb[2]);
    }
    rtf.write_header();
    const int ppi = PixelsPerInch();
    // Carries a line end over to the following run: "A", line end, "B" is written as "A" with 0
    // breaks, then "B" with 1.
    bool broken = false;
    for (const Run& run : runs) {
      const LOGFONTA& font = run.style.font;
      text_format_rtf::run_format& format = rtf.char_format();
      format.font = rtf.find(std::string(font.lfFaceName));
      // RTF sizes are in half-points. A height of -16 at 96 pixels per inch gives 12 points, so
      // 24; rounding to whole points comes before the doubling, so the size is always even. The
      // height is expected to be negative, as in a LOGFONT that gives character height.
      format.size = 2 * MulDiv(-font.lfHeight, 72, ppi);
      format.color = rtf.find(run.rgb[0], run.rgb[1], run.rgb[2]);
      // Semi-bold, weight 600, already counts as bold.
      format.bold = font.lfWeight >= 600;
      format.italic = font.lfItalic != 0;
      format.underline = font.lfUnderline ? 1 : 0;
      format.strike = font.lfStrikeOut != 0;
      // A line end is the paragraph break before the next run.
      rtf.write_text(run.chars.GetString(), broken ? 1 : 0);
      broken = run.lineEnded;
    }
    // A text ending in a line end: an empty last line.
    if (broken) rtf.write_text("", 1);
  }
  return out.text;
}

int write_context::ExportText(CKVText& shape) {
  const CStyledText& text = shape.GetStyledText();
  if (text.GetLength() == 0) return 0;
  RnKVText r;
  r.type_id = 41;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  r.rtf_flag = 1;
  const TextParams& params = shape.GetTextParams();
  r.justification = params.horzJust == TextParams::justCentre ? 1 : params.horzJust == TextParams::justRight ? -1 : 0;
  for (int i = 0; i < 4; ++i) r.corners[i] = FilePoint(shape.GetShapePoint(i), 0);
  // Fonts, sizes and colours travel inside the RTF, so no separate run list is filled.
  const std::string rtf = TextToRtf(text);
  r.rtf_text = CString(rtf.data(), static_cast<int>(rtf.size()));
  r.rtf_length = r.rtf_text.GetLength();
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportParallelLine(CKVParallelLine& shape) {
  RnKVWall r;
  r.type_id = 103;
  ShapeToRecord(shape, r);
  const ParallelAttr& attr = shape.GetParallelAttr();
  // The fill comes from the double line's own attributes, where the polygon below uses
  // FillToRecord on the shape.
  FillToStruct(attr.fill, r.fill);
  WallBuilder wall(r);
  const LongPoint points[2] = {shape.GetShapePoint(0), shape.GetShapePoint(1)};
  wall.AddOutline(points, 2, false);
  wall.Finish();
  ParallelToStruct(attr, r.parallel);
  WriteRecord(shape, r);
  return 1;
}

namespace {

void AddPolygonOutline(WallBuilder& wall, const CKVParallelPolygon& polygon) {
  std::vector<LongPoint> points;
  for (int i = 0; i < polygon.GetNumShapePoints(); ++i) points.push_back(polygon.GetShapePoint(i));
  wall.AddOutline(points.data(), static_cast<int>(points.size()), polygon.IsClosed());
}

}  // namespace

int write_context::ExportParallelPolygon(CKVParallelPolygon& shape) {
  RnKVWall r;
  r.type_id = 103;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  WallBuilder wall(r);
  AddPolygonOutline(wall, shape);
  wall.Finish();
  ParallelToStruct(shape.GetParallelAttr(), r.parallel);
  WriteRecord(shape, r);
  return 1;
}

int write_context::ExportGroup(CKVGroupShape& shape) {
  const CKVGroupShape::MemberList& members = shape.GetMembers();
  std::vector<CKVParallelPolygon*> polygons;
  for (POSITION pos = members.GetHeadPosition(); pos;) {
    auto* polygon = DYNAMIC_DOWNCAST(CKVParallelPolygon, members.GetNext(pos));
    // One member of another kind sends the whole group to the shared conversion. Nothing has been
    // written by then, so no polygon goes out twice.
    if (!polygon) return shape_export::ExportGroup(shape);
    polygons.push_back(polygon);
  }
  if (polygons.empty()) return 0;
  // One wall of every member's outline: the group's information and label, the first
  // member's pen, datum, rotation, id and fill, the last member's double-line attributes.
  RnKVWall r;
  r.type_id = 103;
  ShapeToRecord(shape, r);
  // The second ShapeToRecord below fills the same record from the first member, so the group's
  // information fields and both flags are saved here and put back afterwards.
  CString info[CKVShape::kInfoFields];
  for (int i = 0; i < CKVShape::kInfoFields; ++i) info[i] = r.info[i];
  const std::int64_t hasInfo = r.has_info, hasProperties = r.has_properties;
  ShapeToRecord(*polygons.front(), r);
  for (int i = 0; i < CKVShape::kInfoFields; ++i) r.info[i] = info[i];
  r.has_info = hasInfo;
  r.has_properties = hasProperties;
  FillToRecord(*polygons.front(), r);
  WallBuilder wall(r);
  // One builder serves all members, so corners common to neighbouring polygons become shared
  // vertices of the wall.
  for (CKVParallelPolygon* polygon : polygons) AddPolygonOutline(wall, *polygon);
  wall.Finish();
  ParallelToStruct(polygons.back()->GetParallelAttr(), r.parallel);
  WriteRecord(shape, r);
  return 1;
}

}  // namespace formatKV70
