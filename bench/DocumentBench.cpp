// The drawing document's archive form at the size of a large drawing: a document of 1,000,000
// named shapes stored into memory and read back into a fresh document, and stored as an undo
// snapshot is (a memory file growing by 0x40000 bytes), each beside a plain memcpy of the
// same bytes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/KVShape.h"

namespace {

constexpr int kShapes = 1000000;
constexpr UINT kUndoGrowBytes = 0x40000;

std::unique_ptr<CVellaraDoc> MakeDocument() {
  auto doc = std::make_unique<CVellaraDoc>();
  auto* layer = new CLayer;
  layer->m_strName = "Layer-1";
  layer->m_shapes.SetSize(kShapes);
  for (int i = 0; i < kShapes; ++i) {
    auto* shape = new CKVShape;
    char name[16];
    std::snprintf(name, sizeof name, "Part %d", i);
    shape->SetInfoFields(name, "", "", "", "");
    shape->SetExtent(LongRect(Fixed(i % 1000), Fixed(i / 1000), Fixed(i % 1000 + 5), Fixed(i / 1000 + 5)));
    layer->m_shapes[i] = shape;
  }
  doc->m_layers.Add(layer);
  doc->m_nActiveLayer = 0;
  return doc;
}

CVellaraDoc& TheDocument() {
  static std::unique_ptr<CVellaraDoc> doc = MakeDocument();
  return *doc;
}

// Stores the document into the buffer (big enough) and gives the length stored.
std::size_t StoreInto(CVellaraDoc& doc, std::vector<BYTE>& buffer) {
  CMemFile file(buffer.data(), static_cast<UINT>(buffer.size()));
  CArchive ar(&file, CArchive::store);
  doc.Serialize(ar);
  ar.Close();
  return static_cast<std::size_t>(file.GetPosition());
}

const std::vector<BYTE>& StoredBytes() {
  static const std::vector<BYTE> bytes = [] {
    std::vector<BYTE> buffer(static_cast<std::size_t>(kShapes) * 64);
    buffer.resize(StoreInto(TheDocument(), buffer));
    return buffer;
  }();
  return bytes;
}

void BM_StoreDocument(benchmark::State& state) {
  CVellaraDoc& doc = TheDocument();
  std::vector<BYTE> buffer(StoredBytes().size() + 4096);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = StoreInto(doc, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StoreDocument)->Unit(benchmark::kMillisecond);

// A snapshot as undo takes it: into a memory file that grows as it is written.
void BM_StoreUndoSnapshot(benchmark::State& state) {
  CVellaraDoc& doc = TheDocument();
  std::size_t bytes = 0;
  for (auto _ : state) {
    CMemFile file(kUndoGrowBytes);
    CArchive ar(&file, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
    bytes = static_cast<std::size_t>(file.GetLength());
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StoreUndoSnapshot)->Unit(benchmark::kMillisecond);

// Reading into a fresh document; making and deleting the document is left out.
void BM_LoadDocument(benchmark::State& state) {
  std::vector<BYTE> bytes = StoredBytes();
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<CVellaraDoc>();
    state.ResumeTiming();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    doc->Serialize(ar);
    ar.Close();
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: the same bytes copied once.
void BM_MemcpyDocumentBytes(benchmark::State& state) {
  const std::vector<BYTE>& stored = StoredBytes();
  std::vector<BYTE> out(stored.size());
  for (auto _ : state) {
    std::memcpy(out.data(), stored.data(), stored.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stored.size()));
}
BENCHMARK(BM_MemcpyDocumentBytes)->Unit(benchmark::kMillisecond);

}  // namespace
