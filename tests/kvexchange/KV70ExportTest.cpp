// Shapes written as Kestova 7 records: walls from double lines, joined Bezier edges, texts as
// RTF and the type ids that differ from Kestova 6; and RTF read back into a text shape.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dimensions/KVCenterDim.h"
#include "document/VellaraDoc.h"
#include "kvexchange/kv70/KV70Records.h"
#include "kvexchange/kv70/TextRtf.h"
#include "platform/files/File.h"
#include "render/ParallelAttr.h"
#include "render/TextParams.h"
#include "shapes/BezierEdge.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVText.h"
#include "shapes/StyledText.h"
#include "support/ArchiveBytes.h"
#include "support/PlacedShape.h"
#include "support/UiTestSupport.h"

#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace {

using namespace formatKV70;
using Bytes = std::vector<BYTE>;
using Records = std::vector<std::pair<std::int32_t, std::unique_ptr<RnKVShape>>>;

// Builds shapes in memory, writes them as records and checks the records after parsing them again.
// Export runs a list of shapes through one write context into a memory file, and Read turns those
// bytes into typed record objects paired with their type ids. A test checks the type id first,
// because the static_cast to the record's class relies on it. Lengths in the records are drawing
// lengths divided by 0.28. The text tests go one step further and pass RTF through
// kv_text_rtf_processor into a new CKVText.
LongPoint Pt(int x, int y) { return LongPoint(Fixed(x), Fixed(y)); }

// The count is the sum of what ToKV70Record returned, which can exceed the number of shapes: a
// group of two members may give three records.
struct Exported {
  Bytes bytes;
  int count = 0;
};
// The shapes of one call share a context, and each call starts with a new one, so nothing carries
// over from an earlier export.
Exported Export(std::initializer_list<CKVShape*> shapes) {
  CMemFile file;
  write_context ctx(&file);
  ctx.pixels_per_inch = 96;
  Exported out;
  for (CKVShape* shape : shapes) out.count += shape->ToKV70Record(&ctx);
  out.bytes = MemFileBytes(file);
  return out;
}

// Takes the bytes by value because the reader works directly on the buffer, which has to stay
// alive until the loop ends.
Records Read(Bytes bytes) {
  Records records;
  archive ar;
  ar.reader.attach(bytes.data(), bytes.size());
  while (ar.reader.left()) {
    // Kept so that the record's length can be measured once its body and tail are read.
    BYTE* const head = ar.reader.cur;
    const std::int32_t type = ar.reader.read_int32();
    const std::int32_t size = ar.reader.read_int32();
    ar.reader.read_int32();
    auto record = CreateKV70Record(type);
    // The type id picks the class, and the body must be read before the tail, as they lie in that
    // order.
    record->serialize(ar);
    record->serialize_tail(ar);
    // The stored size leaves out the head of three 32-bit numbers, hence the 12. A mismatch would
    // put the next record's head in the wrong place.
    EXPECT_EQ(ar.reader.cur - head - 12, size) << type;
    records.emplace_back(type, std::move(record));
  }
  return records;
}

// Each segment is a pair of indices into the wall's vertices. As plain pairs, whole lists can be
// compared at once.
std::vector<std::pair<int, int>> Segments(const RnKVWall& wall) {
  std::vector<std::pair<int, int>> out;
  for (INT_PTR i = 0; i < wall.segments.GetSize(); ++i) out.emplace_back(wall.segments[i].x, wall.segments[i].y);
  return out;
}

ParallelAttr Band() {
  // The width of 4 is stored as 4 / 0.28, about 14.29.
  ParallelAttr attr(FillModel::kindColor);
  attr.width = Fixed(4);
  return attr;
}

class KV70ExportTest : public UiTest {};

TEST_F(KV70ExportTest, DoubleLinesAndTheirPolygonsBecomeWalls) {
  std::unique_ptr<CKVParallelLine> line(PlaceShape(new CKVParallelLine(Pt(0, 10), Pt(50, 10), Band())));
  std::unique_ptr<CKVParallelPolygon> triangle(
      PlaceShape(new CKVParallelPolygon(3, true, Band()), {Pt(0, 0), Pt(40, 0), Pt(20, 30)}));
  const Exported e = Export({line.get(), triangle.get()});
  EXPECT_EQ(e.count, 2);
  auto records = Read(e.bytes);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].first, 103);
  auto& l = static_cast<RnKVWall&>(*records[0].second);
  ASSERT_EQ(l.vertices.GetSize(), 2);
  // The double line sets this byte in its first vertex and the polygon below leaves it 0.
  EXPECT_EQ(l.vertices[0].reserved_byte, 1);
  EXPECT_EQ(l.vertices[0].kind, 129);
  EXPECT_EQ(Segments(l), (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_NEAR(+l.parallel.width, 4 / 0.28, 1e-3);
  auto& t = static_cast<RnKVWall&>(*records[1].second);
  ASSERT_EQ(t.vertices.GetSize(), 3);
  EXPECT_EQ(t.vertices[0].reserved_byte, 0);
  // The closed triangle gets a third segment from its last vertex back to its first; the open line
  // above has just the one.
  EXPECT_EQ(Segments(t), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 0}}));
}

TEST_F(KV70ExportTest, AGroupOfDoubleLinePolygonsIsOneWallAndAnyOtherGroupItsMembers) {
  // Two squares sharing the edge (10, 0)-(10, 10).
  auto* left = PlaceShape(new CKVParallelPolygon(4, true, Band()), {Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)});
  ParallelAttr wide = Band();
  // The widths differ so that the check below can tell whose band the merged wall takes.
  wide.width = Fixed(6);
  auto* right = PlaceShape(new CKVParallelPolygon(4, true, wide), {Pt(10, 0), Pt(20, 0), Pt(20, 10), Pt(10, 10)});
  CObList members;
  members.AddTail(left);
  members.AddTail(right);
  std::unique_ptr<CKVGroupShape> rooms(PlaceShape(new CKVGroupShape(members)));
  CObList mixed;
  // One plain line among the members is enough to keep this group from becoming a wall.
  mixed.AddTail(PlaceShape(new CKVParallelPolygon(3, true, Band()), {Pt(0, 0), Pt(40, 0), Pt(20, 30)}));
  mixed.AddTail(PlaceShape(new CKVLineShape(Pt(0, 0), Pt(5, 5), 0)));
  std::unique_ptr<CKVGroupShape> other(PlaceShape(new CKVGroupShape(mixed)));
  const Exported e = Export({rooms.get(), other.get()});
  // One wall for the first group, then a group record and two member records for the second.
  EXPECT_EQ(e.count, 4);
  auto records = Read(e.bytes);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].first, 103);
  auto& wall = static_cast<RnKVWall&>(*records[0].second);
  // Eight corners less the two that the squares share.
  EXPECT_EQ(wall.vertices.GetSize(), 6);
  // The right square finds (10, 0) and (10, 10) already present as vertices 1 and 2, so its run is
  // 1, 4, 5, 2. The shared edge stays in the list twice, as {1, 2} and {2, 1}.
  EXPECT_EQ(Segments(wall), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 4}, {4, 5}, {5, 2}, {2, 1}}));
  // The last member's band.
  EXPECT_NEAR(+wall.parallel.width, 6 / 0.28, 1e-3);
  // The members follow their group last first: the line (1) before the triangle (103).
  const std::int32_t types[] = {103, 51, 1, 103};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(records[i].first, types[i]);
  EXPECT_EQ(+records[2].second->parent_id, +records[1].second->id);
}

TEST_F(KV70ExportTest, JoinedBezierEdgesBecomeOneCurveOfTheMetaPolygon) {
  CEdgeList edges;
  // The first curve ends at (20, 20), where the second starts. That common point lets them be
  // written as one curve.
  edges.AddTail(new CBezierEdge(Pt(0, 0), Pt(0, 10), Pt(10, 20), Pt(20, 20)));
  edges.AddTail(new CBezierEdge(Pt(20, 20), Pt(30, 20), Pt(40, 10), Pt(40, 0)));
  edges.AddTail(new CEdge(Pt(40, 0), Pt(0, 0)));
  std::unique_ptr<CKVMetaPolyShape> outline(PlaceShape(new CKVMetaPolyShape(edges)));
  const Exported e = Export({outline.get()});
  // The outline, one curve for two edges, and the line.
  EXPECT_EQ(e.count, 3);
  auto records = Read(e.bytes);
  ASSERT_EQ(records.size(), 3u);
  const std::int32_t types[] = {53, 32, 1};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(records[i].first, types[i]);
  auto& curve = static_cast<RnKVSpecificBezier&>(*records[1].second);
  // Two curves of four points share one: 4 + 4 - 1 = 7. Index 3 is the joint at x = 20.
  EXPECT_EQ(+curve.point_count, 7);
  ASSERT_EQ(curve.points.GetSize(), 7);
  EXPECT_NEAR(curve.points[3].x, 20 / 0.28, 1e-9);
  EXPECT_NEAR(curve.points[6].x, 40 / 0.28, 1e-9);
  // A line inside a meta polygon says so in its first point.
  EXPECT_EQ(static_cast<RnKVLine&>(*records[2].second).start.reserved_byte, 1);
  // The outline counts the joined curve as one edge, so three edges became two.
  EXPECT_EQ(static_cast<RnKVMetaPoly&>(*records[0].second).edges.GetSize(), 2);
}

TEST_F(KV70ExportTest, TypeIdsAndCountsOfTheNewerFormat) {
  std::unique_ptr<CKVBezierShape> bezier(PlaceShape(new CKVBezierShape(4), {Pt(0, 0), Pt(1, 5), Pt(4, 5), Pt(5, 0)}));
  std::unique_ptr<CKVPolygonShape> smooth(
      PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindSmoothed, 4, true), {Pt(0, 0), Pt(20, 0), Pt(20, 20), Pt(0, 20)}));
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  DimFormat format;
  format.SetDefaults(DimFormat::kRadial, false);
  std::unique_ptr<CKVCenterDim> mark(new CKVCenterDim(standard, format, Pt(10, 10), Fixed(5), Fixed(7)));
  const Exported e = Export({bezier.get(), smooth.get(), mark.get()});
  auto records = Read(e.bytes);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].first, 32);
  EXPECT_EQ(+static_cast<RnKVSpecificBezier&>(*records[0].second).point_count, 4);
  EXPECT_EQ(records[1].first, 12);
  // A smoothed polygon is stored by the points of its curve, so four corners give 17.
  EXPECT_EQ(+static_cast<RnKVFreeSpline&>(*records[1].second).point_count, 17);
  EXPECT_EQ(records[2].first, 71);
  // Two exports of the same shapes must agree byte for byte, so no record may hold uninitialised
  // bytes or anything left from an earlier export.
  EXPECT_EQ(Export({bezier.get(), smooth.get()}).bytes, Export({bezier.get(), smooth.get()}).bytes);
}

// The characters of a styled text with each one's weight and italic flag.
std::string Describe(const CStyledText& text) {
  // A bold "a" gives "aB" and a line break in a bold style gives a newline followed by B, so one
  // string compares both text and styles.
  std::string out;
  for (int i = 0; i < text.GetLength(); ++i) {
    CStyledTextStyle style;
    text.GetStyleAt(i, style);
    out += static_cast<char>(text.GetByteAt(i));
    if (style.font.lfWeight == FW_BOLD) out += 'B';
    if (style.font.lfItalic) out += 'I';
  }
  return out;
}

TEST_F(KV70ExportTest, ATextOfTwoStyledLinesIsOneRtfTextThatReadsBack) {
  std::unique_ptr<CKVText> text(PlaceShape(new CKVText(CKVText::boxFixed), {Pt(0, 0), Pt(40, 0), Pt(40, 20), Pt(0, 20)}));
  CStyledTextStyle bold;
  bold.font = TextParams().font;
  bold.font.lfHeight = -16;
  bold.font.lfWeight = FW_BOLD;
  CStyledTextStyle italic = bold;
  italic.font.lfWeight = FW_NORMAL;
  italic.font.lfItalic = 1;
  for (char ch : std::string("ab")) text->GetStyledText().AppendChar(static_cast<BYTE>(ch), bold);
  // Character 10 is the line break. It carries a style like the others, which is why a B follows
  // the newline in the expected string.
  text->GetStyledText().AppendChar(10, bold);
  for (char ch : std::string("cd")) text->GetStyledText().AppendChar(static_cast<BYTE>(ch), italic);
  const Exported e = Export({text.get()});
  EXPECT_EQ(e.count, 1);
  auto records = Read(e.bytes);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].first, 41);
  // Safe after the type check just above.
  auto& r = static_cast<RnKVText&>(*records[0].second);
  EXPECT_EQ(+r.rtf_flag, 1);
  EXPECT_EQ(+r.property_count, 0);

  std::unique_ptr<CKVText> back(PlaceShape(new CKVText(CKVText::boxFixed), {Pt(0, 0), Pt(40, 0), Pt(40, 20), Pt(0, 20)}));
  kv_text_rtf_processor sink;
  sink.target = back.get();
  sink.pixels_per_inch = 96;
  // Built with an explicit length, so a zero byte in the text would not cut it short.
  sink.Read(std::string(r.rtf_text.GetString(), r.rtf_text.GetLength()));
  EXPECT_EQ(Describe(back->GetStyledText()), "aBbB\nBcIdI");
  // Bold and italic share one face, so the two styles need a single font entry.
  EXPECT_EQ(sink.font_entries().size(), 1u);
  EXPECT_EQ(sink.color_count(), 1);
  CStyledTextStyle first;
  back->GetStyledText().GetStyleAt(0, first);
  // 16 pixels at 96 per inch are 12 points, a size RTF can state exactly, so the height returns
  // unchanged.
  EXPECT_EQ(first.font.lfHeight, -16);
  EXPECT_STREQ(first.font.lfFaceName, bold.font.lfFaceName);
}

// The style fields describe the last character of the text, not the whole of it.
struct SinkCase {
  const char* rtf;
  const char* text;
  LONG height;
  LONG weight;
  COLORREF colour;
};

TEST_F(KV70ExportTest, TheSinkTakesTheReadersState) {
  // Colour 5 is not in the table, so y keeps the blue of \cf2. A face name ending in Bold gives
  // bold weight despite \b0. \fs20 is 10 points, or 13.33 pixels, giving -13; without \fs the size
  // is RTF's default of 12 points, giving -16. A \par between texts adds a line break, but one at
  // the very end adds none, and the picture's digits do not become text.
  const SinkCase cases[] = {
      {R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}\cf2 x\cf5 y})", "xy", -16, FW_NORMAL, RGB(0, 0, 255)},
      {R"({\rtf1{\fonttbl{\f0 Helvetica-Bold;}}\f0\b0 x})", "x", -16, FW_BOLD, 0},
      {R"({\rtf1\fs20 x})", "x", -13, FW_NORMAL, 0},
      {R"({\rtf1 ab\par cd})", "ab\ncd", -16, FW_NORMAL, 0},
      {R"({\rtf1 a{\pict\pngblip 89504e47}b\par})", "ab", -16, FW_NORMAL, 0},
      {R"({\rtf1\ul\strike\i x})", "x", -16, FW_NORMAL, 0},
  };
  // A face the machine lacks under the Japanese code page becomes MS Mincho; elsewhere it stays.
  for (const auto& [rtf, face] : {std::pair{R"({\rtf1\ansicpg932{\fonttbl{\f0 NoSuchFace;}}\f0 x})", "MS Mincho"},
                                  std::pair{R"({\rtf1\ansicpg1252{\fonttbl{\f0 NoSuchFace;}}\f0 x})", "NoSuchFace"}}) {
    std::unique_ptr<CKVText> target(new CKVText(CKVText::boxFixed));
    // No resolution is set here, as this loop checks the face and not the height.
    kv_text_rtf_processor sink;
    sink.target = target.get();
    sink.Read(rtf);
    CStyledTextStyle style;
    target->GetStyledText().GetStyleAt(0, style);
    EXPECT_STREQ(style.font.lfFaceName, face);
  }
  for (const SinkCase& c : cases) {
    std::unique_ptr<CKVText> target(new CKVText(CKVText::boxFixed));
    kv_text_rtf_processor sink;
    sink.target = target.get();
    sink.pixels_per_inch = 96;
    sink.Read(c.rtf);
    const CStyledText& text = target->GetStyledText();
    std::string chars;
    for (int i = 0; i < text.GetLength(); ++i) chars += static_cast<char>(text.GetByteAt(i));
    EXPECT_EQ(chars, c.text) << c.rtf;
    // Stops the test on an empty text, where the index of the last character would be -1.
    ASSERT_GT(text.GetLength(), 0) << c.rtf;
    CStyledTextStyle last;
    text.GetStyleAt(text.GetLength() - 1, last);
    EXPECT_EQ(last.font.lfHeight, c.height) << c.rtf;
    EXPECT_EQ(last.font.lfWeight, c.weight) << c.rtf;
    EXPECT_EQ(last.color, c.colour) << c.rtf;
  }
  // Italic, underline and strike-out come through.
  std::unique_ptr<CKVText> target(new CKVText(CKVText::boxFixed));
  kv_text_rtf_processor sink;
  sink.target = target.get();
  // The case table has no columns for these three flags, so they are checked here.
  sink.Read(R"({\rtf1\ul\strike\i x})");
  CStyledTextStyle style;
  target->GetStyledText().GetStyleAt(0, style);
  const LOGFONTA& font = style.font;
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfUnderline, 1);
  EXPECT_EQ(font.lfStrikeOut, 1);
}

}  // namespace
