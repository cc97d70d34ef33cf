// Fuzz target of the Kestova 6 records. The first byte picks what the rest is: a shape record
// of one of the factory's type ids (with its head and tail), or one of the document and report
// records. A record that loads must store, and what it stores must load and store again to the
// same bytes. The input is also a file whose block reference at the offset of the second byte
// is attached: a block that attaches lies inside the file. The record archive may refuse with
// "error", a negative count with the invalid-argument exception and memory with the memory
// exception; anything else is a finding, and so is an allocation the input cannot justify.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "FuzzAllocation.h"
#include "FuzzSeeds.h"
#include "kvexchange/kv60/KV60Records.h"
#include "platform/files/MemFile.h"
#include "support/KVRecordBytes.h"

namespace {

using namespace formatKV60;

const std::int32_t kTypeIds[] = {1,  257, 3,  4,  9,  10, 11, 13, 14, 20, 21, 22, 23, 24, 30, 31, 40, 48,
                                 51, 53,  61, 81, 82, 83, 84, 85, 86, 87, 88, 90, 94, 99, 100, 101};
constexpr std::size_t kShapeKinds = sizeof(kTypeIds) / sizeof(kTypeIds[0]);

// The records that are not shapes, each made empty.
std::unique_ptr<serializable> MakeOther(std::size_t which) {
  switch (which % 6) {
    case 0:
      return std::make_unique<LayerStruct>();
    case 1:
      return std::make_unique<RnPaletteEntry>();
    case 2:
      return std::make_unique<RnReport>();
    case 3:
      return std::make_unique<FlatPageFormat>();
    case 4:
      return std::make_unique<RnKVTextScript>();
    default:
      return std::make_unique<RnBitmapIOStruct>();
  }
}

// Loads the bytes into a new record; null when the archive refuses them as it may.
template <class Make, class Load>
auto LoadOrNull(Make make, Load load) -> decltype(make()) {
  auto record = make();
  try {
    load(*record);
  } catch (const char*) {
    return nullptr;
  } catch (CInvalidArgException* e) {
    e->Delete();
    return nullptr;
  } catch (CMemoryException* e) {
    e->Delete();
    return nullptr;
  }
  return record;
}

std::vector<BYTE> StoreAny(serializable& record) {
  if (auto* bitmap = dynamic_cast<RnBitmapIOStruct*>(&record)) {
    CMemFile file;
    archive ar(&file);
    bitmap->serialize(ar);
    bitmap->serialize_data(ar);
    return MemFileBytes(file);
  }
  if (auto* shape = dynamic_cast<RnKVShape*>(&record)) return StoreKVRecord<archive>(*shape);
  return StoreKVRecord<archive>(record);
}

void LoadAny(serializable& record, const std::vector<BYTE>& bytes) {
  if (auto* bitmap = dynamic_cast<RnBitmapIOStruct*>(&record)) {
    std::vector<BYTE> block = bytes;
    archive ar;
    ar.reader.attach(block.data(), block.size());
    bitmap->serialize(ar);
    bitmap->serialize_data(ar);
    return;
  }
  if (auto* shape = dynamic_cast<RnKVShape*>(&record)) {
    LoadKVRecord<archive>(*shape, bytes);
    return;
  }
  LoadKVRecord<archive>(record, bytes);
}

void RunRecord(std::uint8_t mode, const std::vector<BYTE>& bytes) {
  const auto make = [&]() -> std::unique_ptr<serializable> {
    if (mode < kShapeKinds) return CreateKV60Record(kTypeIds[mode]);
    return MakeOther(mode - kShapeKinds);
  };
  std::unique_ptr<serializable> record = LoadOrNull(make, [&](serializable& r) { LoadAny(r, bytes); });
  if (!record) return;
  // The head is not loaded: give the stored copy the one the input had.
  auto* shape = dynamic_cast<RnKVShape*>(record.get());
  if (shape && mode < kShapeKinds) shape->type_id = kTypeIds[mode];
  const std::vector<BYTE> first = StoreAny(*record);
  std::unique_ptr<serializable> again = make();
  LoadAny(*again, first);
  if (auto* shape2 = dynamic_cast<RnKVShape*>(again.get()); shape2 && shape) {
    shape2->type_id = shape->type_id;
    shape2->record_size = shape->record_size;
    shape2->reserved = shape->reserved;
  }
  if (StoreAny(*again) != first) std::abort();
}

void RunBlockReference(const std::uint8_t* data, std::size_t size) {
  FuzzBuffer copy(data, size);
  CMemFile file(copy.bytes.get(), static_cast<UINT>(size));
  archive ar;
  file_block block;
  const std::int64_t at = size > 1 ? data[1] : 0;
  if (!ar.reader.attach_block_ref(block, &file, at)) return;
  if (block.size() <= 0 || static_cast<std::size_t>(block.size()) > size) std::abort();
  if (ar.reader.left() != static_cast<std::size_t>(block.size())) std::abort();
  while (ar.reader.left()) ar.reader.read_byte();
}

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds;
  for (std::size_t i = 0; i < kShapeKinds; ++i) {
    std::unique_ptr<RnKVShape> record = CreateKV60Record(kTypeIds[i]);
    record->type_id = kTypeIds[i];
    record->has_info = 1;
    record->info[0] = "Door";
    if (auto* circle = dynamic_cast<RnKVCircle*>(record.get())) circle->points.SetSize(2);
    if (auto* curve = dynamic_cast<RnKVSpecificBezier*>(record.get())) curve->points.SetSize(1);
    if (auto* cubic = dynamic_cast<RnKVCubic*>(record.get())) cubic->points.SetSize(1);
    if (auto* polygon = dynamic_cast<RnKVPolygon*>(record.get())) {
      polygon->point_count = 2;
      polygon->points.SetSize(2);
    }
    if (auto* text = dynamic_cast<RnKVText*>(record.get())) {
      text->char_count = 2;
      text->chars = "ab";
      text->run_count = 1;
      text->runs.SetSize(1);
    }
    std::vector<BYTE> bytes = StoreKVRecord<archive>(*record);
    seeds.push_back(FuzzSeed(static_cast<std::uint8_t>(i), FuzzBytes(bytes.begin(), bytes.end())));
  }
  for (std::size_t i = 0; i < 6; ++i) {
    std::unique_ptr<serializable> record = MakeOther(i);
    if (auto* report = dynamic_cast<RnReport*>(record.get())) {
      report->row_count = 2;
      report->row_info_count = 2;
      report->row_infos.SetSize(2);
      report->row_infos[0].kind = 1;
      report->row_infos[1].kind = 3;
      report->rows.push_back(std::make_unique<RnTextRow>());
      report->rows.push_back(std::make_unique<RnFunctionRow>());
    }
    std::vector<BYTE> bytes = StoreAny(*record);
    seeds.push_back(FuzzSeed(static_cast<std::uint8_t>(kShapeKinds + i), FuzzBytes(bytes.begin(), bytes.end())));
  }
  // A file whose reference at 8 names the 8 bytes after it.
  seeds.push_back(FuzzBytes{0xFF, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8});
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  WatchFuzzAllocations();
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ResetFuzzAllocations();
  const std::uint8_t mode = data[0] % (kShapeKinds + 6);
  RunRecord(mode, std::vector<BYTE>(data + 1, data + size));
  RunBlockReference(data, size);
  // Every array is sized by a count the bytes can hold.
  CheckFuzzAllocations(64 * size + 65536, "a record");
  return 0;
}
