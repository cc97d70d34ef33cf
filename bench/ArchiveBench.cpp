// Archive speed against a plain memcpy of the same bytes: 1,000,000 scalars, and 100,000
// small objects in an object array.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/Collections.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

namespace {

constexpr int kScalars = 1000000;  // a quarter each of BYTE, WORD, LONG and double
constexpr int kObjects = 100000;
constexpr std::size_t kScalarBytes = (kScalars / 4) * (1 + 2 + 4 + 8);

class CBenchItem : public CObject {
  DECLARE_SERIAL(CBenchItem)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_kind << m_x << m_y << m_weight;
    } else {
      ar >> m_kind >> m_x >> m_y >> m_weight;
    }
  }
  WORD m_kind = 3;
  LONG m_x = 0;
  LONG m_y = 0;
  double m_weight = 0.5;
};
IMPLEMENT_SERIAL(CBenchItem, CObject, 1)

void WriteScalars(CArchive& ar) {
  for (int i = 0; i < kScalars / 4; ++i)
    ar << static_cast<BYTE>(i) << static_cast<WORD>(i) << static_cast<LONG>(i) << static_cast<double>(i);
}

std::vector<BYTE> Stored(void (*write)(CArchive&)) {
  CMemFile file(0x40000);
  CArchive ar(&file, CArchive::store);
  write(ar);
  ar.Close();
  auto length = static_cast<std::size_t>(file.GetLength());
  BYTE* block = file.Detach();
  std::vector<BYTE> bytes(block, block + length);
  std::free(block);
  return bytes;
}

struct Items {
  Items() {
    for (int i = 0; i < kObjects; ++i) {
      auto* item = new CBenchItem;
      item->m_x = i;
      item->m_y = -i;
      array.Add(item);
    }
  }
  ~Items() {
    for (INT_PTR i = 0; i < array.GetSize(); ++i) delete array[i];
  }
  CObArray array;
};

Items& SharedItems() {
  static Items items;
  return items;
}

void WriteItems(CArchive& ar) { SharedItems().array.Serialize(ar); }

void BM_ArchiveWriteScalars(benchmark::State& state) {
  for (auto _ : state) {
    CMemFile file(0x40000);
    CArchive ar(&file, CArchive::store);
    WriteScalars(ar);
    ar.Close();
    benchmark::DoNotOptimize(file.GetLength());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kScalarBytes));
}

void BM_ArchiveReadScalars(benchmark::State& state) {
  std::vector<BYTE> bytes = Stored(WriteScalars);
  for (auto _ : state) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    BYTE b;
    WORD w;
    LONG l;
    double d;
    LONG sum = 0;
    for (int i = 0; i < kScalars / 4; ++i) {
      ar >> b >> w >> l >> d;
      sum += b + w + l + static_cast<LONG>(d);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_MemcpyScalarBytes(benchmark::State& state) {
  std::vector<BYTE> source = Stored(WriteScalars);
  std::vector<BYTE> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}

void BM_ArchiveWriteObjects(benchmark::State& state) {
  SharedItems();
  std::size_t length = 0;
  for (auto _ : state) {
    CMemFile file(0x40000);
    CArchive ar(&file, CArchive::store);
    WriteItems(ar);
    ar.Close();
    length = static_cast<std::size_t>(file.GetLength());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(length));
}

void BM_ArchiveReadObjects(benchmark::State& state) {
  std::vector<BYTE> bytes = Stored(WriteItems);
  for (auto _ : state) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CObArray array;
    array.Serialize(ar);
    state.PauseTiming();
    for (INT_PTR i = 0; i < array.GetSize(); ++i) delete array[i];
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_MemcpyObjectBytes(benchmark::State& state) {
  std::vector<BYTE> source = Stored(WriteItems);
  std::vector<BYTE> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}

}  // namespace

BENCHMARK(BM_ArchiveWriteScalars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveReadScalars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyScalarBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveWriteObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveReadObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyObjectBytes)->Unit(benchmark::kMicrosecond);
