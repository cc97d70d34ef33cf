// A ".v55" drawing of 1,000,000 mixed shapes in one layer, saved into memory and opened from
// it into a new drawing. Each reports its time over that of copying the file's bytes with
// memcpy (x_memcpy); opening aims at less than 3 s.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "MixedShapes.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "platform/files/MemFile.h"
#include "resources/ProgramResources.h"

namespace {

constexpr int kShapes = 1000000;

CVellaraDoc& Drawing() {
  static CVellaraDoc* doc = [] {
    EnsureBenchApplication();
    RegisterProgramResources();
    auto* made = new CVellaraDoc;
    made->OnNewDocument();
    CLayer* layer = made->GetLayer(0);
    layer->m_shapes.SetSize(0, kShapes);
    for (int i = 0; i < kShapes; ++i) layer->m_shapes.Add(MakeMixedShape(i));
    return made;
  }();
  return *doc;
}

const std::vector<BYTE>& FileBytes() {
  static const std::vector<BYTE> bytes = [] {
    CMemFile file(1 << 24);
    WriteDrawing(Drawing(), file, MacFormat::v55);
    std::vector<BYTE> made(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(made.data(), static_cast<UINT>(made.size()));
    return made;
  }();
  return bytes;
}

// Seconds that copying the file's bytes takes, the best of a few.
double MemcpySeconds() {
  const std::vector<BYTE>& bytes = FileBytes();
  std::vector<BYTE> copy(bytes.size());
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void Report(benchmark::State& state, double seconds) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters["x_memcpy"] = seconds / iterations / MemcpySeconds();
  state.counters["MB"] = static_cast<double>(FileBytes().size()) / 1e6;
}

void SaveV55(benchmark::State& state) {
  CVellaraDoc& doc = Drawing();
  // Into memory that is already there, as a file's buffers would be.
  std::vector<BYTE> memory = FileBytes();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CMemFile file(memory.data(), static_cast<UINT>(memory.size()));
    WriteDrawing(doc, file, MacFormat::v55);
    benchmark::DoNotOptimize(file.GetPosition());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, seconds);
}

void OpenV55(benchmark::State& state) {
  std::vector<BYTE> bytes = FileBytes();
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<CVellaraDoc>();
    doc->OnNewDocument();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    if (!ReadV55Drawing(*doc, file) || doc->GetLayer(0)->m_shapes.GetSize() != kShapes) state.SkipWithError("not read");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  Report(state, seconds);
}

BENCHMARK(SaveV55)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OpenV55)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
