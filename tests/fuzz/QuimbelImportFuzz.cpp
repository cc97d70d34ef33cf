// Fuzz target of the Quimbel drawing import: the input is the file, read from memory into a
// fresh drawing of one layer. A refused file must leave no shape behind (the sanitizers see
// leaks). An imported drawing must hold only what a stored drawing holds: its archive form
// reads back into another fresh document, and its layers measure, hit-test and draw.

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FuzzSeeds.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/Mapper.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "render/DrawContext.h"
#include "resources/ProgramResources.h"
#include "support/ArchiveBytes.h"
#include "support/QuimbelFiles.h"

namespace {

using namespace quimbel_files;

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds;
  const auto add = [&](const Drawing& d) {
    const Bytes b = Build(d);
    seeds.emplace_back(b.begin(), b.end());
  };

  Drawing shapes;
  shapes.fonts = {"Courier", "Times"};
  shapes.palette = {{0, 0, 0}, {255, 255, 255}, {0, 0, 255}};
  Pattern two;
  two.rows = {0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0};
  Pattern coloured;
  coloured.coloured = true;
  coloured.colours = {{255, 0, 0}, {0, 255, 0}};
  coloured.pixels[3] = 1;
  shapes.patterns = {two, coloured};
  shapes.bitmaps = {PackedBitmap(3, 2, 10, 20, 30)};
  Layer layer;
  layer.records.push_back(Rectangle(0, 0, 40, 30).Fill(0x0005));
  layer.records.push_back(Record(1, 100).I16(62, 0).Pt(68, 20, 20).Pt(76, 30, 20));
  layer.records.push_back(Record(2, 80).I32(64, 10 << 16).I32(68, 5 << 16).I32(72, 50 << 16).I32(76, 40 << 16));
  layer.records.push_back(Record(4, 104).I16(62, 3).I32(64, 7 << 16).I32(68, 9 << 16).Pt(72, 10, 10).Pt(80, 20, 10).Pt(88, 10, 20));
  layer.records.push_back(Record(7, 104).I16(62, 2).I32(64, 8 << 16).I32(68, 6 << 16).Pt(80, 10, 0).Pt(88, 10, 10));
  layer.records.push_back(Record(69, 64 + 4 * 8 + 2 * 8).I16(62, 4).Pt(64 + 32, 5, 5).Pt(72 + 32, 9, 1));
  layer.records.push_back(Record(71, 64 + 4 * 8).I16(62, 4).Pt(64, 0, 0).Pt(72, 5, 9).Pt(80, 9, 5).Pt(88, 12, 0));
  layer.records.push_back(Record(72, 64 + 3 * 8).TypeBits(0x2000).I16(62, 3).Pt(72, 5, 0).Pt(80, 0, 5));
  layer.records.push_back(Record(129, 76).Pt(60, 0, 0).Pt(68, 50, 50));
  layer.records.push_back(Record(9, 72).I16(62, 0).I16(68, 3).I16(70, 2).Extent(LongRect(Fixed(0), Fixed(0), Fixed(30), Fixed(20))));
  layer.records.push_back(TextRecord("Quimbel\rtext", {{0, 1, 12, 0x02, 3}, {7, 0, 9, 0x04, 1}}));
  shapes.layers = {layer};
  add(shapes);

  Drawing labelled;
  Layer plan;
  plan.records.push_back(Record(162, 76).Pt(60, 0, 0).Pt(68, 100, 0));
  plan.records.push_back(Label(Ref{0}, 0x03, "100", LongPoint(50, -5)).I16(48, 2));
  plan.records.push_back(Record(130));
  plan.records.push_back(Rectangle(0, 0, 10, 10).Group(Ref{2}));
  plan.records.push_back(Rectangle(5, 5, 20, 20).Group(Ref{2}));
  plan.records.push_back(Label(Ref{4}, 0x00, "225 sq ft", LongPoint(12, 12)));
  Layer hidden;
  hidden.name = "Hidden";
  hidden.flags = 0x01;
  hidden.records.push_back(Rectangle(0, 0, 1, 1));
  labelled.layers = {plan, hidden};
  add(labelled);
  return seeds;
}

void WorkOnDrawing(CVellaraDoc& doc) {
  if (doc.m_nActiveLayer < 0 || doc.m_nActiveLayer >= doc.GetLayerCount()) std::abort();
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&memory, 64, 64);
  CBitmap* old = memory.SelectObject(&bitmap);
  CMapper mapper;
  {
    CDrawContext dc(&memory, &mapper, &doc, &doc);
    for (int i = 0; i < doc.GetLayerCount(); ++i) {
      CLayer& layer = *doc.GetLayer(i);
      LongRect extent;
      layer.GetExtent(extent, false);
      layer.FindShapeAt(POINT{10, 10}, &mapper, false, true, nullptr);
      layer.Draw(dc, false, false, nullptr);
    }
  }
  memory.SelectObject(old);

  const std::vector<BYTE> stored = StoreBytes([&](CArchive& ar) { doc.Serialize(ar); });
  auto again = std::make_unique<CVellaraDoc>();
  if (!LoadBytes(stored, [&](CArchive& ar) { again->Serialize(ar); })) std::abort();
  if (again->GetLayerCount() != doc.GetLayerCount()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Labels are measured and texts drawn in real fonts.
  static int appArgc = 1;
  static char name[] = "fuzz_quimbel_import";
  static char* appArgv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(appArgc, appArgv);
  RegisterProgramResources();  // new layers are named from the string table
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBuffer input(data, size);
  auto doc = std::make_unique<CVellaraDoc>();
  doc->AddLayer(nullptr);
  CMemFile file(input.bytes.get(), static_cast<UINT>(input.length));
  if (doc->ImportQuimbelDrawing(file)) WorkOnDrawing(*doc);
  return 0;
}
