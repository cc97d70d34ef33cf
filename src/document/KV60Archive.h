#pragma once
// The record archive of the Kestova 6 files, as far as the saved views' blocks need it: the
// file it writes into, and the writing of a block whose position and length the writer
// records in the file.

#include <cstdint>

class CFile;
class CMemFile;

namespace formatKV60 {

class archive {
 public:
  explicit archive(CFile* file = nullptr) : m_pFile(file) {}

  // Writes the whole content of the memory file (from its start) at the file's current
  // position, which it reports with the content's length. Throws CMemoryException when the
  // content cannot be copied, so that the writer's failure path takes the file away rather
  // than leave a block out.
  void WriteFileData(int* position, int* length, CMemFile& data);
  // The same with both reported as 64-bit values.
  void WriteFileData64(std::int64_t* position, std::int64_t* length, CMemFile& data);

  CFile* m_pFile;

 private:
  // The content written; its position and length.
  void WriteContent(CMemFile& data, std::uint64_t& position, std::uint64_t& length);
};

}  // namespace formatKV60
