// The Kestova record archive against memcpy of the same bytes: storing 100,000 and 1,000,000
// mixed shape records (lines, five-point polygons, one-run texts) into a memory file, and
// loading them back as the reader does (the block copied in as a file read would, each record
// head taken, the record made by the factory and serialized with its tail).
// Aims: store within 20 times and load within 12 times memcpy; 1,000,000 within 12 times
// 100,000.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "kvexchange/kv60/KV60Records.h"
#include "platform/files/MemFile.h"
#include "support/ArchiveBytes.h"

namespace {

using namespace formatKV60;

// The kind follows i % 3, so 100,000 records are 33,334 lines, 33,333 polygons and 33,333 texts.
// Coordinates and ids come from i alone, which makes the stored bytes repeatable.
std::vector<std::unique_ptr<RnKVShape>> MixedRecords(int n) {
  std::vector<std::unique_ptr<RnKVShape>> records;
  records.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<RnKVShape> record;
    switch (i % 3) {
      case 0: {
        auto line = std::make_unique<RnKVLine>();
        // Loading picks the class by a type number, so each type_id here has to suit the class
        // built beside it.
        line->type_id = 1;
        line->start = {1.0 * i, 2.0, 0, 0, 129, 0, 0};
        line->end = {3.0, 4.0 * i, 0, 0, 129, 0, 0};
        record = std::move(line);
        break;
      }
      case 1: {
        auto polygon = std::make_unique<RnKVPolygon>();
        polygon->type_id = 3;
        // The count is a field of its own beside the array; change both together.
        polygon->point_count = 5;
        polygon->points.SetSize(5);
        for (int k = 0; k < 5; ++k) polygon->points[k] = {1.0 * k, 2.0 * i, 0, 0, 129, 0, 0};
        record = std::move(polygon);
        break;
      }
      default: {
        auto text = std::make_unique<RnKVText>();
        text->type_id = 40;
        text->chars = "Room 101";
        text->char_count = text->chars.GetLength();
        text->run_count = 1;
        text->runs.SetSize(1);
        record = std::move(text);
        break;
      }
    }
    record->id = i + 1;
    record->pen.width = 0.5;
    records.push_back(std::move(record));
  }
  return records;
}

// Records follow each other with no count or separator between them. The tail comes straight after
// its record, and BM_KVLoad relies on that same order.
std::vector<BYTE> StoreAll(const std::vector<std::unique_ptr<RnKVShape>>& records) {
  CMemFile file(0x100000);
  write_context ar(&file);
  for (const auto& record : records) {
    record->serialize(ar);
    record->serialize_tail(ar);
  }
  return MemFileBytes(file);
}

// Members are initialized in the order of declaration: records must stay above bytes, since
// StoreAll reads them.
struct Fixture {
  explicit Fixture(int n) : records(MixedRecords(n)), bytes(StoreAll(records)) {}
  std::vector<std::unique_ptr<RnKVShape>> records;
  std::vector<BYTE> bytes;
};

// The first call builds both sizes, whichever is asked for, and they are kept until the process
// ends. Callers fetch the fixture before their timed loop. Any n other than 100000 gets the large
// one.
Fixture& FixtureOf(int n) {
  static Fixture small(100000);
  static Fixture large(1000000);
  return n == 100000 ? small : large;
}

void BM_KVStore(benchmark::State& state) {
  const Fixture& f = FixtureOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new file in each round means that growing it from empty is part of the store time.
    CMemFile file(0x100000);
    write_context ar(&file);
    for (const auto& record : f.records) {
      record->serialize(ar);
      record->serialize_tail(ar);
    }
    benchmark::DoNotOptimize(file.GetLength());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

void BM_KVLoad(benchmark::State& state) {
  const Fixture& f = FixtureOf(static_cast<int>(state.range(0)));
  // Allocated once, outside the timing; only the copy into it counts.
  std::vector<BYTE> block(f.bytes.size());
  for (auto _ : state) {
    std::memcpy(block.data(), f.bytes.data(), block.size());
    archive ar;
    ar.reader.attach(block.data(), block.size());
    std::size_t loaded = 0;
    // The end of the bytes is the only stop, so each record must consume exactly what it stored,
    // or the next head is read from the wrong place.
    while (ar.reader.left()) {
      const std::int32_t type = ar.reader.read_int32();
      // The head is three 32-bit integers, 12 bytes. The first chooses the class; the other two
      // are read just to move on to where serialize starts.
      ar.reader.read_int32();
      ar.reader.read_int32();
      // Each record is freed at the end of its turn, so the time includes making and destroying
      // it.
      std::unique_ptr<RnKVShape> record = CreateKV60Record(type);
      record->serialize(ar);
      record->serialize_tail(ar);
      ++loaded;
    }
    benchmark::DoNotOptimize(loaded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

void BM_KVMemcpyBaseline(benchmark::State& state) {
  const Fixture& f = FixtureOf(static_cast<int>(state.range(0)));
  std::vector<BYTE> copy(f.bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), f.bytes.data(), copy.size());
    benchmark::DoNotOptimize(copy.data());
    // Makes the compiler treat the copied bytes as used, so that it can't drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

}  // namespace

BENCHMARK(BM_KVMemcpyBaseline)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KVStore)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KVLoad)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
