#pragma once
// Archive round trips for the fuzz targets: what a writer stores, and what a reader makes of
// it or of an input.

#include <cstdlib>
#include <functional>

#include "FuzzSeeds.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

// The bytes a writer stores.
inline FuzzBytes StoredBytes(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  const auto length = static_cast<std::size_t>(file.GetLength());
  BYTE* block = file.Detach();
  FuzzBytes out(block, block + length);
  std::free(block);
  return out;
}

// What the writer stores must read back whole, without an exception.
inline void StoreAndLoad(const std::function<void(CArchive&)>& write, const std::function<void(CArchive&)>& read) {
  FuzzBytes bytes = StoredBytes(write);
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  try {
    CArchive ar(&file, CArchive::load);
    read(ar);
    if (!ar.IsBufferEmpty() || file.GetPosition() != file.GetLength()) std::abort();
  } catch (CException*) {
    std::abort();
  }
}

// Reads a file as an archive; the exceptions a bad input throws end the reading.
inline void ReadAll(CFile& file, const std::function<void(CArchive&)>& read, int bufferSize = 4096) {
  try {
    CArchive ar(&file, CArchive::load, bufferSize);
    read(ar);
  } catch (CArchiveException* e) {
    e->Delete();
  } catch (CFileException* e) {
    e->Delete();
  } catch (CMemoryException* e) {
    e->Delete();
  }
}
