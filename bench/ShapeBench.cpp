// Shape copies and the stored form at the size of a large drawing: Clone of one shape, and
// 1,000,000 named shapes stored and read back beside a plain memcpy of the same bytes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files/Archive.h"
#include "platform/files/Collections.h"
#include "platform/files/MemFile.h"
#include "shapes/KVShape.h"

namespace {

constexpr int kShapes = 1000000;

void Name(CKVShape& shape, int i) {
  char name[16];
  std::snprintf(name, sizeof name, "Part %d", i);
  shape.SetInfoFields(name, "", "", "", "");
}

void BM_CloneShape(benchmark::State& state) {
  CKVShape shape;
  Name(shape, 1);
  shape.SetExtent(LongRect(Fixed(0), Fixed(0), Fixed(10), Fixed(20)));
  for (auto _ : state) {
    std::unique_ptr<CKVShape> copy(shape.Clone());
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_CloneShape);

struct Layer {
  Layer() {
    shapes.reserve(kShapes);
    for (int i = 0; i < kShapes; ++i) {
      shapes.push_back(std::make_unique<CKVShape>());
      Name(*shapes.back(), i);
    }
  }
  std::vector<std::unique_ptr<CKVShape>> shapes;
};

const Layer& TheLayer() {
  static const Layer layer;
  return layer;
}

// Stores the layer into the buffer (big enough) and gives the length stored.
std::size_t Store(const Layer& layer, std::vector<BYTE>& buffer) {
  CMemFile file(buffer.data(), static_cast<UINT>(buffer.size()));
  CArchive ar(&file, CArchive::store);
  for (const auto& shape : layer.shapes) ar << shape.get();
  ar.Close();
  return static_cast<std::size_t>(file.GetPosition());  // the block's whole size is the file
}

// The layer's stored bytes.
std::vector<BYTE> Stored() {
  std::vector<BYTE> buffer(static_cast<std::size_t>(kShapes) * 64);
  buffer.resize(Store(TheLayer(), buffer));
  return buffer;
}

void BM_StoreAndLoadShapes(benchmark::State& state) {
  const Layer& layer = TheLayer();
  std::vector<BYTE> buffer(static_cast<std::size_t>(kShapes) * 64);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = Store(layer, buffer);
    CMemFile file(buffer.data(), static_cast<UINT>(bytes));
    CArchive ar(&file, CArchive::load);
    for (int i = 0; i < kShapes; ++i) {
      CKVShape* shape = nullptr;
      ar >> shape;
      delete shape;
    }
    ar.Close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StoreAndLoadShapes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same bytes copied out and back, as the floor the stored form is measured against.
void BM_MemcpyShapeBytes(benchmark::State& state) {
  const std::vector<BYTE> stored = Stored();
  std::vector<BYTE> out(stored.size()), back(stored.size());
  for (auto _ : state) {
    std::memcpy(out.data(), stored.data(), stored.size());
    std::memcpy(back.data(), out.data(), out.size());
    benchmark::DoNotOptimize(back.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stored.size()));
}
BENCHMARK(BM_MemcpyShapeBytes)->Unit(benchmark::kMillisecond);

}  // namespace
