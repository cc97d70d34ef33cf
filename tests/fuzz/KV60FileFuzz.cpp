// Fuzz target of the Kestova 6 reader: the input is a whole file, written to disk and opened
// through the sibling drawing files into a new drawing; the Kestova 7 resource blocks are read
// from the same bytes. The seeds are files the test builder
// writes with the record archive (every block, and a record of every type id) and the writer's
// file of a drawing of every shape kind. The reader may
// refuse (false) however the file is damaged; a drawing that was read must be one the program
// can use: a valid active layer, and it writes as ".v55" and reads back with as many layers.

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SiblingFileFuzz.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "fileformats/DrawingPalette.h"
#include "kvexchange/SiblingDrawingFiles.h"
#include "kvexchange/export/DocumentWriters.h"
#include "kvexchange/kv70/KV70Resources.h"
#include "platform/base/Exception.h"
#include "platform/files/MemFile.h"
#include "resources/ProgramResources.h"
#include "support/EveryShapeKind.h"
#include "support/KVFileBuilder.h"

namespace {

using namespace formatKV60;

const std::int32_t kTypeIds[] = {1,  257, 3,  4,  9,  10, 11, 13, 14, 20, 21, 22, 23, 24, 30, 31, 40, 48,
                                 51, 53,  61, 81, 82, 83, 84, 85, 86, 87, 88, 90, 94, 99, 100, 101};

DDBPoint P(double x, double y) { return KVFileBuilder::Point(x, y); }
void Head(RnKVShape& shape, std::int32_t type, std::int64_t id, std::int64_t parent = 0) {
  KVFileBuilder::Head(shape, type, id, parent);
}

FuzzBytes EveryBlock() {
  KVFileBuilder file;
  file.AddFont(3, "Osaka");
  file.AddPaletteColour(0xFFFF, 0, 0);
  file.AddPaletteColour(0, 0, 0xFFFF);
  file.SetInfoLabels("Cost", "Room", "", "");
  file.SetTicket("<psf:PrintTicket/>");
  gradient_item gradient;
  gradient.stops.Add(RGBAPos{1, 0, 0, 1, 0});
  gradient.stops.Add(RGBAPos{0, 0, 1, 1, 1});
  file.AddPatternItem(KVFileBuilder::GradientItem(gradient));
  bitmap_item pattern;
  pattern.width = pattern.height = 1;
  pattern.pixels.Add(0xFF00FF00u);
  file.AddPatternItem(KVFileBuilder::BitmapItem(pattern));
  auto plain = std::make_unique<RnBitmapIOStruct>();
  plain->bitmap.bounds = kvformat::rect16{0, 0, 2, 8};
  plain->bitmap.row_bytes = 2;
  plain->bitmap.image_size = 4;
  for (BYTE b : {0xA5, 0, 0x3C, 0}) plain->bits.Add(b);
  file.AddBitmap(std::move(plain));
  auto report = std::make_unique<RnReport>();
  report->name = "Rooms";
  RnReportRowInfo info;
  info.kind = 1;
  report->row_infos.Add(info);
  report->row_info_count = 1;
  report->row_count = 1;
  report->rows.push_back(std::make_unique<RnTextRow>());
  file.AddReport(std::move(report));

  file.AddLayer("Plan").active = 1;
  RnKVGroup group;
  Head(group, 51, 1);
  file.AddShape(group);
  RnKVLine line;
  Head(line, 1, 2, 1);
  line.end = P(40, 30);
  file.AddShape(line);
  RnKVRectangle rect;
  Head(rect, 10, 3);
  const DDBPoint corners[4] = {P(0, 0), P(50, 0), P(50, 20), P(0, 20)};
  std::copy(corners, corners + 4, rect.corners);
  file.AddShape(rect);
  RnKVPolygon polygon;
  Head(polygon, 4, 4);
  for (int i = 0; i < 3; ++i) polygon.points.Add(P(10 * i, i * i));
  polygon.point_count = 3;
  file.AddShape(polygon);
  RnKVText text;
  Head(text, 40, 5);
  std::copy(corners, corners + 4, text.corners);
  text.chars = "a\rb";
  text.char_count = 3;
  text.runs.Add(RnKVTextScript{});
  text.run_count = 1;
  file.AddShape(text);
  RnKVBitmap image;
  Head(image, 48, 6);
  std::copy(corners, corners + 4, image.corners);
  file.AddShape(image);
  file.AddLayer("Hidden").layer_flags = 0x10;
  return file.Build();
}

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds{EveryBlock()};
  // The writer's files of both formats.
  if (FuzzBytes written = SiblingWrittenSeed(WriteKV60File); !written.empty()) seeds.push_back(written);
  if (FuzzBytes written = SiblingWrittenSeed(formatKV70::WriteKV70File); !written.empty()) seeds.push_back(written);
  for (std::int32_t type : kTypeIds)
    if (FuzzBytes seed = SiblingRecordSeed<KVFileBuilder>(type, CreateKV60Record); !seed.empty()) seeds.push_back(seed);
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  StartSiblingFuzzTarget("fuzz_kv60_file", argc, argv, MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = FuzzFolder("kv60") + "/input.kv60";
  WriteSiblingFuzzInput(path, data, size);
  CSiblingDrawingFiles siblings;
  auto doc = NewSiblingFuzzDrawing();
  if (siblings.ReadKV60Document(*doc, path.c_str(), false)) CheckSiblingFuzzDrawing(*doc);
  // The newer format's header and resource blocks from the same bytes: refused with "error"
  // or read.
  auto other = NewSiblingFuzzDrawing();
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
  try {
    formatKV70::write_context ctx;
    ctx.palette = other->GetPalette();
    formatKV70::header h;
    if (formatKV70::ReadHeader(file, h)) formatKV70::ApplyHeader(*other, ctx, h);
    formatKV70::ReadPageFormatBlock(*other, file);
    formatKV70::ReadPaletteBlock(*other, ctx, file);
    formatKV70::ReadBitmapTable(file);
    const std::vector<formatKV70::layer_entry> layers = formatKV70::ReadLayerTable(ctx, file);
    for (std::size_t i = 0; i < layers.size(); ++i) formatKV70::ApplyLayer(*other, static_cast<int>(i), layers[i].layer);
  } catch (const char*) {
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
