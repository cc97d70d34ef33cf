// Fuzz target of the Kestova 6 and 7 records. The first byte picks what the rest is: a shape
// record of one of either factory's type ids (with its head and tail), or one of the document
// and report records of either format, the Kestova 7 header with its settings block or its
// palette block. A record that loads must store, and what it stores must load and store again
// to the same bytes. The input is also a file whose block reference at the offset of the
// second byte is attached: a block that attaches lies inside the file. The record archive may
// refuse with "error", a negative count with the invalid-argument exception and memory with
// the memory exception; anything else is a finding, and so is an allocation the input cannot
// justify.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "FuzzAllocation.h"
#include "FuzzSeeds.h"
#include "kvexchange/kv60/KV60Records.h"
#include "kvexchange/kv70/FileLayout.h"
#include "platform/files/MemFile.h"
#include "support/KVRecordBytes.h"

namespace {

// The Kestova 7 header and palette block as records, so that they go the records' way.
struct HeaderRecord : formatKV70::serializable {
  formatKV70::header h;
  void serialize(formatKV70::archive& ar) override { formatKV70::io_header(ar, h); }
};
struct PaletteRecord : formatKV70::serializable {
  CArray<formatKV70::RnPaletteEntry> entries;
  void serialize(formatKV70::archive& ar) override { formatKV70::io_palette(ar, entries); }
};

struct KV60 {
  using archive = formatKV60::archive;
  using serializable = formatKV60::serializable;
  using shape = formatKV60::RnKVShape;
  using bitmap = formatKV60::RnBitmapIOStruct;
  static constexpr std::int32_t type_ids[] = {1,  257, 3,  4,  9,  10, 11, 13, 14, 20, 21, 22, 23, 24, 30, 31, 40, 48,
                                              51, 53,  61, 81, 82, 83, 84, 85, 86, 87, 88, 90, 94, 99, 100, 101};
  static constexpr std::size_t others = 6;
  static std::unique_ptr<shape> create(std::int32_t id) { return formatKV60::CreateKV60Record(id); }
  // The records that are not shapes, each made empty.
  static std::unique_ptr<serializable> other(std::size_t which) {
    using namespace formatKV60;
    switch (which) {
      case 0: return std::make_unique<LayerStruct>();
      case 1: return std::make_unique<RnPaletteEntry>();
      case 2: return std::make_unique<RnReport>();
      case 3: return std::make_unique<FlatPageFormat>();
      case 4: return std::make_unique<RnKVTextScript>();
      default: return std::make_unique<RnBitmapIOStruct>();
    }
  }
};

struct KV70 {
  using archive = formatKV70::archive;
  using serializable = formatKV70::serializable;
  using shape = formatKV70::RnKVShape;
  using bitmap = formatKV70::RnBitmapIOStruct;
  static constexpr std::int32_t type_ids[] = {1,  257, 3,  4,  9,  10, 11, 12, 14, 20, 21, 22, 23, 24, 31, 32, 41, 48,
                                              51, 53,  61, 65, 66, 67, 68, 69, 70, 71, 72, 74, 79, 90, 103};
  static constexpr std::size_t others = 7;
  static std::unique_ptr<shape> create(std::int32_t id) { return formatKV70::CreateKV70Record(id); }
  static std::unique_ptr<serializable> other(std::size_t which) {
    using namespace formatKV70;
    switch (which) {
      case 0: return std::make_unique<LayerStruct>();
      case 1: return std::make_unique<PaletteRecord>();
      case 2: return std::make_unique<RnReport>();
      case 3: return std::make_unique<FlatPageFormat>();
      case 4: return std::make_unique<HeaderRecord>();
      case 5: return std::make_unique<RnPaletteEntry>();
      default: return std::make_unique<RnBitmapIOStruct>();
    }
  }
};

template <class F>
constexpr std::size_t Kinds() {
  return std::size(F::type_ids) + F::others;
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

template <class F>
std::vector<BYTE> StoreAny(typename F::serializable& record) {
  if (auto* bitmap = dynamic_cast<typename F::bitmap*>(&record)) {
    CMemFile file;
    typename F::archive ar(&file);
    bitmap->serialize(ar);
    bitmap->serialize_data(ar);
    return MemFileBytes(file);
  }
  if (auto* shape = dynamic_cast<typename F::shape*>(&record)) return StoreKVRecord<typename F::archive>(*shape);
  return StoreKVRecord<typename F::archive>(record);
}

template <class F>
void LoadAny(typename F::serializable& record, const std::vector<BYTE>& bytes) {
  if (auto* bitmap = dynamic_cast<typename F::bitmap*>(&record)) {
    std::vector<BYTE> block = bytes;
    typename F::archive ar;
    ar.reader.attach(block.data(), block.size());
    bitmap->serialize(ar);
    bitmap->serialize_data(ar);
    return;
  }
  if (auto* shape = dynamic_cast<typename F::shape*>(&record)) {
    LoadKVRecord<typename F::archive>(*shape, bytes);
    return;
  }
  LoadKVRecord<typename F::archive>(record, bytes);
}

template <class F>
void RunRecord(std::size_t mode, const std::vector<BYTE>& bytes) {
  constexpr std::size_t shapes = std::size(F::type_ids);
  const auto make = [&]() -> std::unique_ptr<typename F::serializable> {
    if (mode < shapes) return F::create(F::type_ids[mode]);
    return F::other(mode - shapes);
  };
  auto record = LoadOrNull(make, [&](typename F::serializable& r) { LoadAny<F>(r, bytes); });
  if (!record) return;
  // The head is not loaded: give the stored copy the one the input had.
  auto* shape = dynamic_cast<typename F::shape*>(record.get());
  if (shape && mode < shapes) shape->type_id = F::type_ids[mode];
  std::vector<BYTE> first;
  try {
    first = StoreAny<F>(*record);
  } catch (const char*) {
    // A header whose face name the 960 bytes cannot hold after all is refused on storing.
    if (dynamic_cast<HeaderRecord*>(record.get())) return;
    throw;
  }
  auto again = make();
  LoadAny<F>(*again, first);
  if (auto* shape2 = dynamic_cast<typename F::shape*>(again.get()); shape2 && shape) {
    shape2->type_id = shape->type_id;
    shape2->record_size = shape->record_size;
    shape2->reserved = shape->reserved;
  }
  if (StoreAny<F>(*again) != first) std::abort();
}

void RunBlockReference(const std::uint8_t* data, std::size_t size) {
  FuzzBuffer copy(data, size);
  CMemFile file(copy.bytes.get(), static_cast<UINT>(size));
  formatKV60::archive ar;
  formatKV60::file_block block;
  const std::int64_t at = size > 1 ? data[1] : 0;
  if (!ar.reader.attach_block_ref(block, &file, at)) return;
  if (block.size() <= 0 || static_cast<std::size_t>(block.size()) > size) std::abort();
  if (ar.reader.left() != static_cast<std::size_t>(block.size())) std::abort();
  while (ar.reader.left()) ar.reader.read_byte();
}

// Gives the shape record the contents its class needs to store at all.
template <class A>
void Furnish(kvformat::RnKVShape<A>& record) {
  using namespace kvformat;
  record.has_info = 1;
  record.info[0] = "Door";
  if (auto* circle = dynamic_cast<RnKVCircle<A>*>(&record)) circle->points.SetSize(2);
  if (auto* cubic = dynamic_cast<RnKVCubic<A>*>(&record)) cubic->points.SetSize(1);
  if (auto* polygon = dynamic_cast<RnKVPolygon<A>*>(&record)) {
    polygon->point_count = 2;
    polygon->points.SetSize(2);
  }
}

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds;
  const auto add = [&](std::size_t mode, const std::vector<BYTE>& bytes) {
    seeds.push_back(FuzzSeed(static_cast<std::uint8_t>(mode), FuzzBytes(bytes.begin(), bytes.end())));
  };
  for (std::size_t i = 0; i < std::size(KV60::type_ids); ++i) {
    std::unique_ptr<formatKV60::RnKVShape> record = KV60::create(KV60::type_ids[i]);
    record->type_id = KV60::type_ids[i];
    Furnish(*record);
    if (auto* curve = dynamic_cast<formatKV60::RnKVSpecificBezier*>(record.get())) curve->points.SetSize(1);
    if (auto* text = dynamic_cast<formatKV60::RnKVText*>(record.get())) {
      text->char_count = 2;
      text->chars = "ab";
      text->run_count = 1;
      text->runs.SetSize(1);
    }
    add(i, StoreKVRecord<KV60::archive>(*record));
  }
  for (std::size_t i = 0; i < KV60::others; ++i) {
    std::unique_ptr<formatKV60::serializable> record = KV60::other(i);
    if (auto* report = dynamic_cast<formatKV60::RnReport*>(record.get())) {
      report->row_count = 2;
      report->row_info_count = 2;
      report->row_infos.SetSize(2);
      report->row_infos[0].kind = 1;
      report->row_infos[1].kind = 3;
      report->rows.push_back(std::make_unique<formatKV60::RnTextRow>());
      report->rows.push_back(std::make_unique<formatKV60::RnFunctionRow>());
    }
    add(std::size(KV60::type_ids) + i, StoreAny<KV60>(*record));
  }
  const std::size_t base = Kinds<KV60>();
  for (std::size_t i = 0; i < std::size(KV70::type_ids); ++i) {
    std::unique_ptr<formatKV70::RnKVShape> record = KV70::create(KV70::type_ids[i]);
    record->type_id = KV70::type_ids[i];
    Furnish(*record);
    if (auto* text = dynamic_cast<formatKV70::RnKVText*>(record.get())) {
      text->rtf_text = "{\\rtf1 ab}";
      text->rtf_length = text->rtf_text.GetLength();
    }
    if (auto* wall = dynamic_cast<formatKV70::RnKVWall*>(record.get())) {
      wall->vertices.SetSize(2);
      wall->segments.Add(CPoint(0, 1));
    }
    if (auto* dim = dynamic_cast<formatKV70::RnKVDimension*>(record.get())) dim->font_name = "Arial";
    add(base + i, StoreKVRecord<KV70::archive>(*record));
  }
  for (std::size_t i = 0; i < KV70::others; ++i) {
    std::unique_ptr<formatKV70::serializable> record = KV70::other(i);
    if (auto* palette = dynamic_cast<PaletteRecord*>(record.get())) palette->entries.Add(formatKV70::MakePaletteEntry(RGB(1, 2, 3)));
    if (auto* header = dynamic_cast<HeaderRecord*>(record.get())) header->h.default_font_name = "Osaka";
    add(base + std::size(KV70::type_ids) + i, StoreAny<KV70>(*record));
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
  const std::size_t mode = data[0] % (Kinds<KV60>() + Kinds<KV70>());
  const std::vector<BYTE> bytes(data + 1, data + size);
  if (mode < Kinds<KV60>())
    RunRecord<KV60>(mode, bytes);
  else
    RunRecord<KV70>(mode - Kinds<KV60>(), bytes);
  RunBlockReference(data, size);
  // Every array is sized by a count the bytes can hold.
  CheckFuzzAllocations(64 * size + 65536, "a record");
  return 0;
}
