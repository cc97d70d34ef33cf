// A Quimbel drawing of 100,000 rectangles on one layer, imported from memory into a new
// drawing (the file is built once). Aim: the whole import under a second.

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "document/VellaraDoc.h"
#include "platform/files/MemFile.h"
#include "support/QuimbelFiles.h"

namespace {

using namespace quimbel_files;

constexpr int kRectangles = 100000;

Bytes& File() {
  static Bytes file = [] {
    Drawing d;
    d.layers.push_back(Layer{});
    d.layers[0].records.reserve(kRectangles);
    for (int i = 0; i < kRectangles; ++i) {
      const int x = (i % 300) * 2, y = (i / 300) * 2;
      d.layers[0].records.push_back(Rectangle(x, y, x + 1, y + 1).Fill(0x0005));
    }
    return Build(d);
  }();
  return file;
}

void QuimbelImport(benchmark::State& state) {
  EnsureBenchApplication();
  Bytes& bytes = File();
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<CVellaraDoc>();
    doc->AddLayer(nullptr);
    state.ResumeTiming();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    if (!doc->ImportQuimbelDrawing(file)) state.SkipWithError("the file was refused");
    benchmark::DoNotOptimize(doc->GetLayer(0)->m_shapes.GetSize());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRectangles);
}
BENCHMARK(QuimbelImport)->Unit(benchmark::kMillisecond);

}  // namespace
