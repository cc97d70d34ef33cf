/*
 * Both public methods go through WriteContent, which copies the block through one heap buffer into
 * the file; they differ only in the width of the numbers they report.
 */
#include "document/KV60Archive.h"

#include <limits>
#include <memory>
#include <new>

#include "platform/base/Exception.h"
#include "platform/files/File.h"
#include "platform/files/MemFile.h"

namespace formatKV60 {

void archive::WriteContent(CMemFile& data, std::uint64_t& position, std::uint64_t& length) {
  length = data.GetLength();
  // Read and Write take a UINT count, so a longer block is refused before the casts could shorten
  // it.
  if (length > std::numeric_limits<UINT>::max()) AfxThrowMemoryException();
  // An empty block still gets one byte; null then means only a failed allocation.
  std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[length ? length : 1]);
  if (!bytes) AfxThrowMemoryException();
  data.SeekToBegin();
  if (data.Read(bytes.get(), static_cast<UINT>(length)) != length) AfxThrowMemoryException();
  // Taken before the write moves the position past the block.
  position = m_pFile->GetPosition();
  m_pFile->Write(bytes.get(), static_cast<UINT>(length));
}

void archive::WriteFileData(int* position, int* length, CMemFile& data) {
  std::uint64_t at = 0, bytes = 0;
  WriteContent(data, at, bytes);
  *position = static_cast<int>(at);
  *length = static_cast<int>(bytes);
}

void archive::WriteFileData64(std::int64_t* position, std::int64_t* length, CMemFile& data) {
  std::uint64_t at = 0, bytes = 0;
  WriteContent(data, at, bytes);
  *position = static_cast<std::int64_t>(at);
  *length = static_cast<std::int64_t>(bytes);
}

}  // namespace formatKV60
