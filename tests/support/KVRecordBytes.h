#pragma once
// Kestova 6 and 7 records to bytes and back, through the record archive over memory.
// A shape record is stored with its head and tail; loading it skips the 12-byte head, as the
// readers do after taking the type id. Header-only, so that fuzz targets and benchmarks use it.

#include <cstdint>
#include <vector>

#include "platform/files/MemFile.h"
#include "support/ArchiveBytes.h"

// The bytes that serialize (and, for a shape record, its tail) writes.
template <class Archive, class Record>
std::vector<BYTE> StoreKVRecord(Record& record) {
  CMemFile file;
  Archive ar(&file);
  record.serialize(ar);
  if constexpr (requires { record.serialize_tail(ar); }) record.serialize_tail(ar);
  return MemFileBytes(file);
}

// Loads record from bytes (a shape record from byte 12, with its tail); the bytes left over.
// The block is decoded in place, so it is taken by value.
template <class Archive, class Record>
std::size_t LoadKVRecord(Record& record, std::vector<BYTE> bytes) {
  Archive ar;
  std::size_t skip = 0;
  if constexpr (requires { record.serialize_tail(ar); }) skip = bytes.size() < 12 ? bytes.size() : 12;
  ar.reader.attach(bytes.data() + skip, bytes.size() - skip);
  record.serialize(ar);
  if constexpr (requires { record.serialize_tail(ar); }) record.serialize_tail(ar);
  return ar.reader.left();
}
