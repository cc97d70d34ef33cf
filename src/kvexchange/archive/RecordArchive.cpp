/*
 * Loads byte ranges of a file into blocks that own their memory and aims a reader at them. A range
 * comes from the caller or from an eight-byte reference in the file; either way load checks it
 * against the file's length before allocating. The class library's exceptions from file calls end
 * here as a false result.
 */
#include "kvexchange/archive/RecordArchive.h"

#include <new>

namespace kvformat {

namespace {

// Runs a file operation that may throw the class library's file exceptions; false when it did.
template <class F>
bool Quietly(F&& f) {
  try {
    return f();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

}  // namespace

void file_block::free() {
  m_buffer.reset();
  m_size = 0;
}

// The old bytes go first, so a failed allocation leaves an empty block. Size 0 still allocates one
// byte.
bool file_block::alloc(std::int32_t n) {
  free();
  if (n < 0) return false;
  m_buffer.reset(new (std::nothrow) BYTE[n ? static_cast<std::size_t>(n) : 1]);
  if (!m_buffer) return false;
  m_size = n;
  return true;
}

// Arguments or ranges refused before alloc leave the old contents in place; a failed allocation or
// short read leaves the block empty.
bool file_block::load(CFile* file, std::int64_t offset, std::int64_t size) {
  if (!file || size <= 0 || offset < 0 || size > std::numeric_limits<std::int32_t>::max()) return false;
  // A hostile reference must not make us allocate what the file cannot hold.
  ULONGLONG length = 0;
  if (!Quietly([&] {
        length = file->GetLength();
        return true;
      }))
    return false;
  // Comparing the offset first keeps the unsigned subtraction from wrapping. In a 100-byte file,
  // offset 90 with size 20 is refused, as only 10 bytes remain.
  if (static_cast<ULONGLONG>(offset) > length || static_cast<ULONGLONG>(size) > length - offset) return false;
  if (!alloc(static_cast<std::int32_t>(size))) return false;
  const bool read = Quietly([&] {
    if (file->Seek(offset, CFile::begin) != static_cast<ULONGLONG>(offset)) return false;
    return file->Read(m_buffer.get(), static_cast<UINT>(size)) == static_cast<UINT>(size);
  });
  if (!read) free();
  return read;
}

void reader::read_chars(CString* dest, std::int64_t n) {
  array_scope scope(*this);
  // The copy and the advance below check nothing themselves, so n is bounded here.
  if (n < 0 || static_cast<std::uint64_t>(n) > left()) fail();
  dest->SetString(reinterpret_cast<const char*>(cur), static_cast<int>(n));
  cur += n;
}

bool reader::attach_block(file_block& block, CFile* file, std::int64_t offset, std::int64_t size) {
  // Worked out before load, which may free the bytes that cur points into.
  BYTE* const old = block.data();
  const bool aimed_at_old = old && cur >= old && cur <= old + block.size();
  if (!block.load(file, offset, size)) {
    // The old bytes may be gone: reading on must fail, not touch freed memory.
    if (aimed_at_old && block.data() != old) cur = end = nullptr;
    return false;
  }
  attach(block.data(), static_cast<std::size_t>(block.size()));
  return true;
}

bool reader::attach_block_ref(file_block& block, CFile* file, std::int64_t refOffset) {
  if (!file || refOffset < 0) return false;
  BYTE ref[8];
  const bool got = Quietly([&] {
    if (file->Seek(refOffset, CFile::begin) != static_cast<ULONGLONG>(refOffset)) return false;
    return file->Read(ref, 8) == 8;
  });
  if (!got) return false;
  // Big-endian: bytes 00 00 01 00 give 256. A set top bit makes the value negative, which load
  // refuses.
  const auto word = [&](int at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ref[at]) << 24 | static_cast<std::uint32_t>(ref[at + 1]) << 16 |
                                     static_cast<std::uint32_t>(ref[at + 2]) << 8 | ref[at + 3]);
  };
  return attach_block(block, file, word(0), word(4));
}

}  // namespace kvformat
