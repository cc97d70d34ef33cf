// A layer of 1,000,000 mixed shapes (lines, rectangles, ellipses, circles, arcs, polygons of
// five vertices, Bezier curves of seven points and one-line texts) written as the records of a
// layer section into memory, and that section read back into a layer, in both formats, on a
// warm heap. The counter is the time per record.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "document/Layer.h"
#include "fileformats/MacDocFileConverter.h"
#include "fileformats/ShapeRecordReader.h"
#include "platform/files/MemFile.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVCircle.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "support/PlacedShape.h"

namespace {

constexpr int kShapes = 1000000;

LongPoint Pt(int x, int y) { return LongPoint(Fixed(x), Fixed(y)); }


CKVShape* MakeShape(int i) {
  const int x = (i % 1000) * 20, y = (i / 1000) * 20;
  switch (i % 8) {
    case 0: return PlaceShape(new CKVLineShape(Pt(x, y), Pt(x + 15, y + 10), 0));
    case 1: return PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(x, y), Pt(x + 15, y), Pt(x + 15, y + 9), Pt(x, y + 9)});
    case 2: return PlaceShape(new CKVEllipse(0), {Pt(x, y), Pt(x + 15, y), Pt(x + 15, y + 9), Pt(x, y + 9)});
    case 3: return PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {Pt(x + 8, y + 8), Pt(x + 15, y + 8)});
    case 4: return PlaceShape(new CKVArcShape(CKVArcShape::methodRadius), {Pt(x, y), Pt(x + 9, y), Pt(x, y + 9)});
    case 5:
      return PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 5, true),
                {Pt(x, y), Pt(x + 9, y), Pt(x + 15, y + 5), Pt(x + 9, y + 9), Pt(x, y + 9)});
    case 6: {
      auto* bezier = new CKVBezierShape(7);
      for (int k = 0; k < 7; ++k) bezier->SetShapePoint(k, Pt(x + 2 * k, y + (k % 2) * 5));
      return PlaceShape(bezier);
    }
    default: {
      auto* text = new CKVText(CKVText::boxFixed);
      CStyledTextStyle style;
      style.font.lfHeight = -16;
      std::strcpy(style.font.lfFaceName, "MS PGothic");
      for (char c : {'L', 'a', 'b', 'e', 'l', ' ', '1', '2'}) text->GetStyledText().AppendChar(static_cast<BYTE>(c), style);
      return PlaceShape(text, {Pt(x, y), Pt(x + 18, y), Pt(x + 18, y + 9), Pt(x, y + 9)});
    }
  }
}

const std::vector<std::unique_ptr<CKVShape>>& Shapes() {
  static const std::vector<std::unique_ptr<CKVShape>> shapes = [] {
    std::vector<std::unique_ptr<CKVShape>> made;
    made.reserve(kShapes);
    for (int i = 0; i < kShapes; ++i) made.emplace_back(MakeShape(i));
    return made;
  }();
  return shapes;
}

// Writes the section into the file: the count, then every shape's records, the last shape
// first. Returns the count.
DWORD WriteSection(MacFormat format, CFile& file) {
  CMacDocFileConverter writer(format, &file, nullptr);
  const auto& shapes = Shapes();
  writer.ReserveIdentities(shapes.size());
  DWORD count = 0;
  const BYTE head[4] = {};
  file.Write(head, 4);
  for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
    count += static_cast<DWORD>(format == MacFormat::v55 ? (*it)->WriteNative(&writer) : (*it)->WriteKvd(&writer));
  return count;
}

std::vector<BYTE> Section(MacFormat format) {
  CMemFile file(1 << 20);
  const DWORD count = WriteSection(format, file);
  std::vector<BYTE> section(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(section.data(), static_cast<UINT>(section.size()));
  for (int b = 0; b < 4; ++b) section[static_cast<std::size_t>(b)] = static_cast<BYTE>(count >> (24 - 8 * b));
  return section;
}

void WriteRecords(benchmark::State& state, MacFormat format) {
  // Into memory that is already there, as a file's buffers would be.
  std::vector<BYTE> memory = Section(format);
  for (auto _ : state) {
    CMemFile file(memory.data(), static_cast<UINT>(memory.size()));
    benchmark::DoNotOptimize(WriteSection(format, file));
  }
  state.counters["ns_per_record"] =
      benchmark::Counter(static_cast<double>(kShapes) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

void ReadRecords(benchmark::State& state, MacFormat format) {
  const std::vector<BYTE> section = Section(format);
  const auto read = [&](CLayer& layer) {
    CMacDocFileConverter reader(format, nullptr, nullptr);
    reader.m_fontNames.SetAt(1, "MS PGothic");
    ReadLayerSection(reader, section.data(), section.size(), layer);
  };
  {
    // On a warm heap: the first million shapes of a process also pay for fresh pages.
    CLayer warm;
    read(warm);
    warm.DeleteContents();
  }
  for (auto _ : state) {
    CLayer layer;
    read(layer);
    if (layer.m_shapes.GetSize() != kShapes) state.SkipWithError("shapes lost");
    state.PauseTiming();
    layer.DeleteContents();
    state.ResumeTiming();
  }
  state.counters["ns_per_record"] =
      benchmark::Counter(static_cast<double>(kShapes) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(WriteRecords, kvd, MacFormat::kvd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(WriteRecords, v55, MacFormat::v55)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ReadRecords, kvd, MacFormat::kvd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ReadRecords, v55, MacFormat::v55)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
