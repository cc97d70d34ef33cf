// A layer of 1,000,000 mixed shapes (lines, rectangles, ellipses, circles, arcs, polygons of
// five vertices, Bezier curves of seven points and one-line texts) written as the records of a
// layer section into memory, and that section read back into a layer, in both formats, on a
// warm heap. The counter is the time per record.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "MixedShapes.h"
#include "document/Layer.h"
#include "fileformats/MacDocFileConverter.h"
#include "fileformats/ShapeRecordReader.h"
#include "platform/files/MemFile.h"

namespace {

constexpr int kShapes = 1000000;

const std::vector<std::unique_ptr<CKVShape>>& Shapes() {
  static const std::vector<std::unique_ptr<CKVShape>> shapes = [] {
    std::vector<std::unique_ptr<CKVShape>> made;
    made.reserve(kShapes);
    for (int i = 0; i < kShapes; ++i) made.emplace_back(MakeMixedShape(i));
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
