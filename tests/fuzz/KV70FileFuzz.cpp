// Fuzz target of the Kestova 7 reader: the input is a whole file, written to disk and opened
// through the sibling drawing files into a new drawing. The seeds are the writer's file of a
// drawing of every shape kind, files the test builder writes with what the writer never
// writes (the bare pattern list, hatches, type 257, records without a property list, a JPEG
// image, a custom-paper ticket, walls of segments in any order, reports), and a record of each
// type id. The reader may refuse (false) however the file is damaged; a drawing that was read
// must be one the program can use: a valid active layer, and it writes as ".v55" and reads
// back with as many layers.

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SiblingFileFuzz.h"
#include "document/ImageEncoders.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "fileformats/DrawingPalette.h"
#include "kvexchange/SiblingDrawingFiles.h"
#include "kvexchange/export/DocumentWriters.h"
#include "platform/gdiplus/Image.h"
#include "platform/files/MemFile.h"
#include "resources/ProgramResources.h"
#include "support/EveryShapeKind.h"
#include "support/KV70FileBuilder.h"

namespace {

using namespace formatKV70;

const std::int32_t kTypeIds[] = {1,  257, 3,  4,  9,  10, 11, 12, 14, 20, 21, 22, 23, 24, 31, 32, 41,
                                 48, 51,  53, 61, 65, 66, 67, 68, 69, 70, 71, 72, 74, 79, 90, 103};

DDBPoint P(double x, double y, BYTE kind = 0) { return KV70FileBuilder::Point(x, y, kind); }
void Head(RnKVShape& shape, std::int32_t type, std::int64_t id, std::int64_t parent = 0) {
  KV70FileBuilder::Head(shape, type, id, parent);
}

FuzzBytes Jpeg() {
  const std::string path = FuzzFolder("kv70") + "/seed.jpg";
  BYTE pixels[16] = {10, 10, 200, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 90, 0, 255};
  Gdiplus::Bitmap bitmap(2, 2, 8, Gdiplus::PixelFormat32bppARGB, pixels);
  SaveBitmapAsJpeg(path.c_str(), &bitmap, 80);
  std::ifstream in(path, std::ios::binary);
  return FuzzBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the writer never writes, in one file.
FuzzBytes EveryBlock() {
  KV70FileBuilder file;
  file.AddPaletteColour(1, 0, 0);
  file.AddPaletteColour(0, 0, 1.5f);
  file.SetInfoLabels("Cost", "Room", "", "");
  kvformat::TicketPage page;
  page.paper = 0;
  page.custom[0] = 2100;
  page.custom[1] = 2970;
  file.SetPageFormat(kvformat::PageFormatTicket(page, true));
  file.bare_patterns = true;
  kvformat::gradient_item gradient;
  gradient.stops.Add(kvformat::RGBAPos{1, 0, 0, 1, 0});
  gradient.stops.Add(kvformat::RGBAPos{0, 0, 1, 1, 1});
  file.AddPatternItem(KV70FileBuilder::GradientItem(gradient));
  kvformat::bitmap_item pattern;
  pattern.width = pattern.height = 1;
  pattern.pixels.Add(0xFF00FF00u);
  file.AddPatternItem(KV70FileBuilder::BitmapItem(pattern));
  const FuzzBytes jpeg = Jpeg();
  file.AddImage(std::vector<BYTE>(jpeg.begin(), jpeg.end()));
  auto report = std::make_unique<RnReport>();
  report->name = "Rooms";
  for (BYTE kind : {1, 2, 3}) {
    RnReportRowInfo info;
    info.kind = kind;
    report->row_infos.Add(info);
  }
  report->row_info_count = 3;
  report->row_count = 3;
  report->rows.push_back(std::make_unique<RnTextRow>());
  report->rows.push_back(std::make_unique<RnCriteriaRow>());
  report->rows.push_back(std::make_unique<RnFunctionRow>());
  file.AddReport(std::move(report));

  file.AddLayer("Plan").active = 1;
  RnKVLine member;
  Head(member, 257, 2, 1);
  member.end = P(40, 30);
  member.tail_mode = 0;
  file.AddShape(member);
  RnKVGroup group;
  Head(group, 51, 1);
  file.AddShape(group);
  RnKVHatch hatch;
  Head(hatch, 61, 3);
  hatch.has_info = 1;
  hatch.tail_mode = 1;
  file.AddShape(hatch);
  RnKVBitmap image;
  Head(image, 48, 4);
  image.corners[2] = P(10, 10);
  file.AddShape(image);
  // Walls of segments out of order, parallel neighbours and a zero-length one.
  const std::vector<std::vector<std::pair<int, int>>> walls = {
      {{0, 1}, {2, 3}, {3, 4}, {4, 5}}, {{3, 4}, {0, 1}, {1, 1}, {1, 2}, {2, 0}}, {{5, 4}, {4, 3}, {1, 0}}};
  std::int64_t id = 10;
  for (const auto& segments : walls) {
    RnKVWall wall;
    Head(wall, 103, id++);
    for (auto [a, b] : segments) wall.segments.Add(CPoint(a, b));
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {0, 10}, {0, 20}, {0, 30}, {10, 30}}) wall.vertices.Add(P(x, y, 129));
    wall.parallel.width = 5;
    file.AddShape(wall);
  }
  RnKVText text;
  Head(text, 41, 20);
  text.rtf_flag = 1;
  text.rtf_text = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 a\\par b}";
  text.rtf_length = text.rtf_text.GetLength();
  file.AddShape(text);
  file.AddLayer("Hidden").layer_flags = 0x10;
  return file.Build();
}

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds{EveryBlock()};
  if (FuzzBytes written = SiblingWrittenSeed(WriteKV70File); !written.empty()) seeds.push_back(written);
  for (std::int32_t type : kTypeIds)
    if (FuzzBytes seed = SiblingRecordSeed<KV70FileBuilder>(type, CreateKV70Record); !seed.empty()) seeds.push_back(seed);
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  StartSiblingFuzzTarget("fuzz_kv70_file", argc, argv, MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = FuzzFolder("kv70") + "/input.kv70";
  WriteSiblingFuzzInput(path, data, size);
  CSiblingDrawingFiles siblings;
  auto doc = NewSiblingFuzzDrawing();
  if (siblings.ReadKV70Document(*doc, path.c_str(), false)) CheckSiblingFuzzDrawing(*doc);
  return 0;
}
