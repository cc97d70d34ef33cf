#pragma once
// Archives over memory: the bytes a storing archive writes, reading bytes back, and both in
// turn. `prepare` runs on each archive before the writer or the reader (to attach a document).
// Header-only, so that the fuzz targets use it too.

#include <functional>
#include <vector>

#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

using ArchiveAction = std::function<void(CArchive&)>;

// Everything the memory file holds, whatever its position.
inline std::vector<BYTE> MemFileBytes(CMemFile& file) {
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

inline std::vector<BYTE> StoreBytes(const ArchiveAction& write, const ArchiveAction& prepare = {}) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    if (prepare) prepare(ar);
    write(ar);
    ar.Close();
  }
  return MemFileBytes(file);
}

// True when the reader consumed every byte.
inline bool LoadBytes(std::vector<BYTE> bytes, const ArchiveAction& read, const ArchiveAction& prepare = {}) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  if (prepare) prepare(ar);
  read(ar);
  const bool all = ar.IsBufferEmpty() && file.GetPosition() == file.GetLength();
  ar.Close();
  return all;
}

// What the writer stores, read back by the reader; true when the reader consumed it all.
inline bool RoundTrip(const ArchiveAction& write, const ArchiveAction& read, const ArchiveAction& prepare = {}) {
  return LoadBytes(StoreBytes(write, prepare), read, prepare);
}
