// The Kestova 7 record classes and file layout: the factory, the records that differ from
// their Kestova 6 twins, the wall, the palette block and the header's settings block.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kvexchange/kv70/FileLayout.h"
#include "support/BigEndianBytes.h"
#include "support/ExceptionCause.h"
#include "support/KVRecordBytes.h"

#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace {

using namespace formatKV70;
using Bytes = std::vector<BYTE>;

// Pins the byte layout of the Kestova 7 records and file blocks by storing them in memory and
// reading the result two ways. Sizes and big-endian numbers at fixed offsets are compared with
// literals, and the same bytes are then loaded into a fresh object whose fields are compared with
// the source. The first check catches a writer and reader that agree on a misplaced field, the
// second a field that is lost. Helpers fill the points and the leading fields that the records
// share. An archive built on a file writes, and a default one with bytes attached to its reader
// reads, so io_palette and io_header serve both directions.
std::int64_t Int64At(const Bytes& b, std::size_t at) {
  // The sum is unsigned so that a set top bit can be shifted without signed overflow. Nothing
  // checks the range, so eight bytes from at on must exist.
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | b[at + i];
  return static_cast<std::int64_t>(v);
}

// Point i gets i and then 2i, so no two points are equal and the two coordinates differ from point
// 1 on. The second value lands in x: the wall test expects x to be 4.0 for point 2.
void Points(CArray<DDBPoint>& points, int n) {
  points.SetSize(n);
  for (int i = 0; i < n; ++i) points[i] = DDBPoint{1.0 * i, 2.0 * i, 0, 0, 129, 0, 0};
}

// The caller passes the type id because one class can serve several: RnKVLineDim is stored as 65
// below and made by the factory for 70.
template <class Record>
void Head(Record& r, std::int32_t type) {
  r.type_id = type;
  r.tail_mode = 2;
}

TEST(KV70Records, TheFactoryFollowsTheKestova7Table) {
  EXPECT_EQ(ThrownText([] { CreateKV70Record(13); }), "error");
  EXPECT_EQ(ThrownText([] { CreateKV70Record(100); }), "error");
  // The temporary returned by the factory lives until the end of the whole expression, so the
  // object still exists when the cast looks at it. A null result or another class gives null and
  // fails.
  EXPECT_NE(dynamic_cast<RnKVFreeSpline*>(CreateKV70Record(12).get()), nullptr);
  EXPECT_NE(dynamic_cast<RnKVWall*>(CreateKV70Record(103).get()), nullptr);
  EXPECT_NE(dynamic_cast<RnKVLine*>(CreateKV70Record(257).get()), nullptr);
  EXPECT_NE(dynamic_cast<RnKVText*>(CreateKV70Record(41).get()), nullptr);
  EXPECT_NE(dynamic_cast<RnKVLineDim*>(CreateKV70Record(70).get()), nullptr);
}

TEST(KV70Records, TextsCurvesAndWallsTakeTheirSizes) {
  RnKVText empty;
  Head(empty, 41);
  // The size without any text, the base for the sum below: nine characters of RTF add nine bytes,
  // 350 in all.
  EXPECT_EQ(StoreKVRecord<archive>(empty).size(), 341u);
  RnKVText text;
  Head(text, 41);
  text.rtf_text = "{\\rtf1 x}";
  text.rtf_length = text.rtf_text.GetLength();
  const Bytes bytes = StoreKVRecord<archive>(text);
  EXPECT_EQ(bytes.size(), 341u + 9u);
  RnKVText back;
  EXPECT_EQ(LoadKVRecord<archive>(back, bytes), 0u);
  EXPECT_EQ(back.rtf_text, text.rtf_text);
  // A length past the block is damage.
  Bytes cut = bytes;
  // One byte less leaves 8 of the 9 characters that rtf_length still announces, so loading has to
  // throw instead of returning a short text.
  cut.resize(cut.size() - 1);
  EXPECT_EQ(ThrownText([&] { LoadKVRecord<archive>(back, cut); }), "error");

  RnKVSpecificBezier bezier;
  Head(bezier, 32);
  Points(bezier.points, 4);
  bezier.point_count = 4;
  const Bytes curve = StoreKVRecord<archive>(bezier);
  EXPECT_EQ(curve.size(), 211u + 4 * 32);
  // The count takes bytes 203 to 210 and the points start at 211, 32 bytes apiece: 211 + 128 =
  // 339.
  EXPECT_EQ(Int64At(curve, 203), 4);
  RnKVCubic cubic;
  Head(cubic, 31);
  Points(cubic.points, 4);
  cubic.segment_count = 1;
  const Bytes cubicBytes = StoreKVRecord<archive>(cubic);
  // The same offset holds segments here, not points: 1 for four points, where the Bezier stored 4.
  // The total size is the same, so a mix-up would show only in this number.
  EXPECT_EQ(Int64At(cubicBytes, 203), 1);
  EXPECT_EQ(cubicBytes.size(), 211u + 4 * 32);

  RnKVWall bare;
  Head(bare, 103);
  Points(bare.vertices, 2);
  const Bytes bareBytes = StoreKVRecord<archive>(bare);
  // A wall has two counts, segments first at 202 and vertices at 210. Without segments nothing
  // moves the second one.
  EXPECT_EQ(Int64At(bareBytes, 202), 0);
  EXPECT_EQ(Int64At(bareBytes, 210), 2);
  RnKVWall wall;
  Head(wall, 103);
  Points(wall.vertices, 3);
  // The pairs form a closed triangle: (0, 1), (1, 2) and, through the remainder, (2, 0).
  for (int i = 0; i < 3; ++i) wall.segments.Add(CPoint(i, (i + 1) % 3));
  wall.parallel.width = 4.5;
  const Bytes wallBytes = StoreKVRecord<archive>(wall);
  EXPECT_EQ(wallBytes.size(), 414u);
  RnKVWall wallBack;
  EXPECT_EQ(LoadKVRecord<archive>(wallBack, wallBytes), 0u);
  ASSERT_EQ(wallBack.segments.GetSize(), 3);
  EXPECT_EQ(wallBack.segments[2].x, 2);
  EXPECT_EQ(wallBack.segments[2].y, 0);
  EXPECT_EQ(wallBack.vertices[2].x, 4.0);
  // The unary plus hands the macro a copy of the value, not a reference to a field that may be
  // misaligned in a packed structure.
  EXPECT_EQ(+wallBack.parallel.width, 4.5);
}

TEST(KV70Records, DimensionsNameTheirFontAndCarryTheLabelInTheFormat) {
  RnKVLineDim dim;
  Head(dim, 65);
  dim.font_name = "Arial";
  dim.font_points = 10.5f;
  dim.format.label_shown = 1;
  dim.label_text = "L";
  dim.value_text = "12";
  const Bytes bytes = StoreKVRecord<archive>(dim);
  // 420 + f + L + t for the associative part, then the line dimension's own 444.
  EXPECT_EQ(bytes.size(), 420u + 5 + 1 + 2 + 444);
  RnKVLineDim back;
  EXPECT_EQ(LoadKVRecord<archive>(back, bytes), 0u);
  EXPECT_EQ(back.font_name, "Arial");
  EXPECT_EQ(back.font_points, 10.5f);
  EXPECT_EQ(back.label_text, "L");
  EXPECT_EQ(back.value_text, "12");
}

TEST(KV70Records, LayersAndReportsRoundTrip) {
  LayerStruct layer;
  layer.layer_code = 6;
  layer.active = 1;
  layer.scale[0] = 2;
  layer.scale[1] = 3;
  layer.name = "Plan";
  const Bytes bytes = StoreKVRecord<archive>(layer);
  // Fixed offsets are checked because a round trip alone would pass if both directions misplaced
  // the field alike.
  EXPECT_EQ(bytes[50], 6);
  EXPECT_EQ(bytes[55], 1);
  LayerStruct layerBack;
  EXPECT_EQ(LoadKVRecord<archive>(layerBack, bytes), 0u);
  EXPECT_EQ(layerBack.name, "Plan");
  EXPECT_EQ(+layerBack.scale[1], 3);

  RnReport report;
  report.name = "Rooms";
  report.text_font_name = "Osaka";
  report.text_params.size = 12;
  RnReportRowInfo info;
  info.kind = 1;
  report.row_infos.Add(info);
  // The counts are separate fields from the arrays, so they are set by hand to match the one row
  // info and the one row.
  report.row_info_count = 1;
  report.row_count = 1;
  report.rows.push_back(std::make_unique<RnTextRow>());
  const Bytes reportBytes = StoreKVRecord<archive>(report);
  RnReport reportBack;
  EXPECT_EQ(LoadKVRecord<archive>(reportBack, reportBytes), 0u);
  EXPECT_EQ(reportBack.text_font_name, "Osaka");
  EXPECT_EQ(+reportBack.text_params.size, 12.0f);
  EXPECT_EQ(reportBack.rows.size(), 1u);
}

TEST(KV70Layout, PaletteEntriesAndTheirBlock) {
  const RnPaletteEntry orange = MakePaletteEntry(RGB(255, 128, 0));
  EXPECT_EQ(+orange.color.red, 1.0f);
  // The factor is 1/255 in double precision, narrowed to float after the product: 128 gives about
  // 0.50196. The comparison is exact, so the order of rounding matters.
  EXPECT_EQ(+orange.color.green, static_cast<float>(128 * 0.00392156862745098));
  EXPECT_EQ(+orange.color.blue, 0.0f);
  EXPECT_EQ(PaletteEntryColour(orange), RGB(255, 128, 0));
  // Red and green run through all 256 byte values in opposite directions, so truncation on the way
  // back or swapped channels would show.
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(PaletteEntryColour(MakePaletteEntry(RGB(b, 255 - b, b / 2))), RGB(b, 255 - b, b / 2));

  CArray<RnPaletteEntry> three;
  for (COLORREF c : {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255)}) three.Add(MakePaletteEntry(c));
  CMemFile file;
  archive ar(&file);
  io_palette(ar, three);
  const Bytes bytes = MemFileBytes(file);
  EXPECT_EQ(bytes.size(), 76u);
  // The leading length does not count its own 8 bytes: 76 - 8 = 68.
  EXPECT_EQ(Int64At(bytes, 0), 68);
  archive in;
  Bytes copy = bytes;
  in.reader.attach(copy.data(), copy.size());
  CArray<RnPaletteEntry> back;
  io_palette(in, back);
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_EQ(PaletteEntryColour(back[2]), RGB(0, 0, 255));

  CArray<RnPaletteEntry> none;
  CMemFile empty;
  archive out(&empty);
  io_palette(out, none);
  // An empty palette is just a zero length, eight zero bytes with no entries after it.
  EXPECT_EQ(MemFileBytes(empty), Bytes(8, 0));
}

TEST(KV70Layout, TheSettingsBlockMovesWithTheFaceName) {
  // Lengths 0 and 10 show the shift: the zoom starts at 788 or 798, while the header stays 960
  // bytes because the zero fill shrinks from 164 to 154.
  for (const char* name : {"", "Helvetica1"}) {
    header h;
    h.info.magic = kMagicKV70;
    h.info.version = kVersionWord;
    h.info.version2 = kVersionKV70;
    h.info.unnamed719 = 5;
    h.info.scroll_h = -7;
    // As a double, 2.0 is the byte 0x40 followed by seven zeros, which is the integer the zoom
    // check looks for.
    h.info.zoom = 2.0;
    h.default_font_name = name;
    CMemFile file;
    archive ar(&file);
    io_header(ar, h);
    const Bytes bytes = MemFileBytes(file);
    ASSERT_EQ(bytes.size(), 960u);
    const std::size_t n = std::strlen(name);
    // The zoom is the last field: 788 + n to 796 + n; zeros follow.
    EXPECT_EQ(Int64At(bytes, 788 + n), 0x4000000000000000);
    EXPECT_EQ(bytes[734 + n], 5);
    for (std::size_t i = 796 + n; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
    header back;
    archive in;
    Bytes copy = bytes;
    in.reader.attach(copy.data(), copy.size());
    io_header(in, back);
    EXPECT_EQ(back.default_font_name, name);
    EXPECT_EQ(+back.info.scroll_h, -7);
    EXPECT_EQ(+back.info.unnamed719, 5);
    EXPECT_EQ(+back.info.zoom, 2.0);
  }
  header tooLong;
  // With 200 characters the zoom would end at 996, past the 960 bytes of the header.
  tooLong.default_font_name = CString('x', 200);
  CMemFile file;
  archive ar(&file);
  EXPECT_EQ(ThrownText([&] { io_header(ar, tooLong); }), "error");
}

}  // namespace
