#pragma once
// The record archive of the Kestova 6 and 7 files: every record has one serialize operation
// that writes its fields when the archive stores and reads them back into the same fields when
// it loads. Everything on the wire is big-endian and byte-packed. One engine serves both
// formats (formatKV60::archive and formatKV70::archive derive from it).
//
// Loading checks the program's own record layouts: inside a record scope every field read must
// land directly after the one before it, so a record's scalar fields lie in one byte-packed
// structure in serialize order. Strings, arrays and nested records start a new chain. Every
// failure of a read throws the C string "error".

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/base/String.h"
#include "platform/files/Collections.h"
#include "platform/files/File.h"
#include "platform/files/MemFile.h"

// The per-field operations of the storing path are a handful of instructions each, called a
// hundred times a record: they go inline into each record's serialize.
#if defined(__GNUC__)
#define KV_FIELD_INLINE [[gnu::always_inline]] inline
#else
#define KV_FIELD_INLINE inline
#endif

namespace kvformat {

[[noreturn]] inline void fail() { throw "error"; }

// Counts are int64 on the wire and used through their low 32 bits.
inline std::int64_t low32(std::int64_t count) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(count)));
}

#pragma pack(push, 1)
// Three scaled doubles: y, x, z.
struct double_point {
  double y = 0, x = 0, z = 0;
};
struct double_rect {
  double top = 0, left = 0, bottom = 0, right = 0;
};
// A classic Mac OS rectangle and point.
struct rect16 {
  std::int16_t top = 0, left = 0, bottom = 0, right = 0;
};
struct point16 {
  std::uint16_t v = 0, h = 0;
};
struct rgb16 {
  std::uint16_t red = 0, green = 0, blue = 0;
};
struct rgbf {
  float red = 0, green = 0, blue = 0;
};
struct rgbaf {
  float red = 0, green = 0, blue = 0, alpha = 0;
};
struct DDBPoint {
  double y = 0, x = 0, z = 0;
  std::int32_t reserved = 0;
  BYTE kind = 0;
  BYTE reserved_byte = 0;
  std::int16_t reserved2 = 0;
};
// One gradient stop.
struct RGBAPos {
  float red = 0, green = 0, blue = 0, alpha = 0, position = 0;
};
#pragma pack(pop)
static_assert(sizeof(DDBPoint) == 32 && sizeof(RGBAPos) == 20);

// An owned memory block read from a file.
class file_block {
 public:
  file_block() = default;
  file_block(const file_block&) = delete;
  file_block& operator=(const file_block&) = delete;

  // Frees the old buffer and allocates n bytes; false when memory is short.
  bool alloc(std::int32_t n);
  // Reads size bytes at offset. False for size 0, a negative offset or size, a block that
  // passes the file's end (all checked before anything is allocated), short memory, a failed
  // seek or a short read. Never throws.
  bool load(CFile* file, std::int64_t offset, std::int64_t size);
  void free();

  BYTE* data() const { return m_buffer.get(); }
  std::int32_t size() const { return m_size; }

 private:
  std::unique_ptr<BYTE[]> m_buffer;
  std::int32_t m_size = 0;
};

namespace pointer {
// One entry of the destination stack: the field last loaded in a scope.
struct copy {
  BYTE* address = nullptr;
  std::int32_t size = 0;
  bool record = false;
  bool array = false;
};
}  // namespace pointer

// The load side: the current block and the destination stack.
class reader {
 public:
  explicit reader(void* owner) : owner(owner) { stack.reserve(16); }

  // Value reads: the value at cur, in host order.
  BYTE read_byte() { return take<BYTE>(); }
  std::uint16_t read_uint16() { return take<std::uint16_t>(); }
  std::int32_t read_int32() { return take<std::int32_t>(); }
  std::int64_t read_int64() { return take<std::int64_t>(); }
  // Destination reads of n values of 2, 4 or 8 bytes.
  void read_int16s(void* dest, int n) { read_into(dest, 2, n); }
  void read_int32s(void* dest, int n) { read_into(dest, 4, n); }
  void read_int64s(void* dest, int n) { read_into(dest, 8, n); }
  // The next n bytes (zeros included) as a string.
  void read_chars(CString* dest, std::int64_t n);

  // Loads the file block and aims the reader at it.
  bool attach_block(file_block& block, CFile* file, std::int64_t offset, std::int64_t size);
  // Reads the block reference (int32 offset, int32 size) at refOffset and attaches its block.
  bool attach_block_ref(file_block& block, CFile* file, std::int64_t refOffset);

  // Aims the reader at a block of memory.
  void attach(BYTE* begin, std::size_t size) {
    cur = begin;
    end = begin + size;
  }
  std::size_t left() const { return cur && end > cur ? static_cast<std::size_t>(end - cur) : 0; }

  BYTE* cur = nullptr;
  BYTE* end = nullptr;
  void* owner;
  bool tracking = false;
  std::vector<pointer::copy> stack;
  bool swap = true;
  int record_scopes = 0;

 private:
  template <class T>
  T take() {
    if (left() < sizeof(T)) fail();
    if constexpr (sizeof(T) > 1) to_host(sizeof(T));
    T value;
    std::memcpy(&value, cur, sizeof(T));
    cur += sizeof(T);
    if (!stack.empty() && stack.back().address) stack.back().address += sizeof(T);
    return value;
  }
  void to_host(std::size_t width) {
    if (!swap) return;
    switch (width) {
      case 2: {
        std::uint16_t v;
        std::memcpy(&v, cur, 2);
        v = __builtin_bswap16(v);
        std::memcpy(cur, &v, 2);
        break;
      }
      case 4: {
        std::uint32_t v;
        std::memcpy(&v, cur, 4);
        v = __builtin_bswap32(v);
        std::memcpy(cur, &v, 4);
        break;
      }
      case 8: {
        std::uint64_t v;
        std::memcpy(&v, cur, 8);
        v = __builtin_bswap64(v);
        std::memcpy(cur, &v, 8);
        break;
      }
    }
  }
  void read_into(void* dest, std::size_t width, int n) {
    BYTE* to = static_cast<BYTE*>(dest);
    for (int i = 0; i < n; ++i, to += width) {
      if (left() < width) fail();
      if (tracking && !stack.empty()) {
        pointer::copy& top = stack.back();
        if (top.address && to != top.address + top.size) fail();
        top.address = to;
        top.size = static_cast<std::int32_t>(width);
      }
      to_host(width);
      // A fixed structure decoded where it lies is its own destination.
      if (to != cur) std::memcpy(to, cur, width);
      cur += width;
    }
  }
};

// The engine. Derived is the format's archive class, Context its conversion state.
template <class Derived, class Context>
class archive_engine {
 public:
  // A storing archive writes to file; a null file gives a loading archive.
  explicit archive_engine(CFile* file) : file(file), storing(file != nullptr), reader(this) {}
  archive_engine() : archive_engine(nullptr) {}
  archive_engine(const archive_engine&) = delete;
  archive_engine& operator=(const archive_engine&) = delete;

  Context* context = nullptr;
  CFile* file = nullptr;
  bool storing = false;
  kvformat::reader reader;
  std::int32_t p = 1;
  std::int32_t q = 1;

  bool is_storing() const { return storing; }
  bool is_loading() const { return !storing; }
  void set_scale(std::int32_t numerator, std::int32_t denominator) {
    p = numerator;
    q = denominator;
  }

  // Scalars.
  KV_FIELD_INLINE void io_int32(std::int32_t* v) { io_value(v); }
  KV_FIELD_INLINE void io_int32(std::uint32_t* v) { io_value(v); }
  KV_FIELD_INLINE void io_float(float* v) { io_value(v); }
  KV_FIELD_INLINE void io_double(double* v) { io_value(v); }
  KV_FIELD_INLINE void io_int64(std::int64_t* v) { io_value(v); }
  KV_FIELD_INLINE void io_int16(std::int16_t* v) { io_value(v); }
  KV_FIELD_INLINE void io_int16(std::uint16_t* v) { io_value(v); }
  KV_FIELD_INLINE void io_byte(BYTE* v) {
    if (storing)
      put<1>(v);
    else
      *v = reader.read_byte();
  }
  KV_FIELD_INLINE void io_scaled_float(float* v) { io_scaled(v); }
  KV_FIELD_INLINE void io_scaled_double(double* v) { io_scaled(v); }

  // Composites.
  void io_float_point(float* v) {
    io_scaled_float(v);
    io_scaled_float(v + 1);
  }
  void io_float_rect(float* v) {
    for (int i = 0; i < 4; ++i) io_scaled_float(v + i);
  }
  void io_double_point(double_point* v) {
    io_scaled_double(&v->y);
    io_scaled_double(&v->x);
    io_scaled_double(&v->z);
  }
  void io_double_rect(double_rect* v) {
    io_scaled_double(&v->top);
    io_scaled_double(&v->left);
    io_scaled_double(&v->bottom);
    io_scaled_double(&v->right);
  }
  void io_ddbpoint(DDBPoint* v);
  void io_int32_pair(std::int32_t* v) {
    io_int32(v);
    io_int32(v + 1);
  }
  void io_point16(point16* v) {
    io_int16(&v->v);
    io_int16(&v->h);
  }
  void io_rect16(rect16* v) {
    io_int16(&v->top);
    io_int16(&v->left);
    io_int16(&v->bottom);
    io_int16(&v->right);
  }
  void io_rgb16(rgb16* v) {
    io_int16(&v->red);
    io_int16(&v->green);
    io_int16(&v->blue);
  }
  void io_rgb(rgbf* v) { io_rgb(&v->red); }
  // Three floats that lie back to back: red, green, blue.
  void io_rgb(float* rgb) {
    io_float(rgb);
    io_float(rgb + 1);
    io_float(rgb + 2);
  }
  void io_rgba(rgbaf* v) {
    io_float(&v->red);
    io_float(&v->green);
    io_float(&v->blue);
    io_float(&v->alpha);
  }
  void io_rgba_pos(RGBAPos* v);

  // Strings.
  void io_string(CString* s);
  void io_string2(CString* s) { io_string(s); }
  void io_chars(CString* s, std::int64_t n);
  void io_pstring(CString* s);

  // Arrays of n elements; the count comes from the caller.
  void io_byte_array(BYTE* v, std::int64_t n);
  void io_uint16_array(std::uint16_t* v, std::int64_t n);
  void io_uint32_array(std::uint32_t* v, std::int64_t n);
  void io_int64_array(std::int64_t* v, std::int64_t n);
  void io_string_array(CString* v, std::int64_t n);
  void io_ddbpoint_array(DDBPoint* v, std::int64_t n);
  void io_rgba_pos_array(RGBAPos* v, std::int64_t n);
  // Records held by value, each through its own serialize.
  template <class T>
  void io_object_array(T* v, std::int64_t n);

  // The array operation for each element type of io_carray.
  void io_array(BYTE* v, std::int64_t n) { io_byte_array(v, n); }
  void io_array(std::uint32_t* v, std::int64_t n) { io_uint32_array(v, n); }
  void io_array(std::int64_t* v, std::int64_t n) { io_int64_array(v, n); }
  void io_array(CString* v, std::int64_t n) { io_string_array(v, n); }
  void io_array(DDBPoint* v, std::int64_t n) { io_ddbpoint_array(v, n); }
  void io_array(RGBAPos* v, std::int64_t n) { io_rgba_pos_array(v, n); }
  template <class T>
  void io_array(T* v, std::int64_t n) {
    io_object_array(v, n);
  }

  // A growable array of n elements: loading sizes it first. A negative count throws the
  // array's invalid-argument exception; a count whose elements cannot fit in the rest of the
  // block throws "error" before anything is allocated.
  template <class T>
  void io_carray(CArray<T>& a, std::int64_t n);

  // Appends the whole content of a memory file to the file, straight from its buffer, and
  // reports where it went. The 32-bit form throws "error" when the block would end past the
  // reach of a 32-bit reference.
  void WriteFileData(int* position, int* length, CMemFile& data);
  void WriteFileData64(std::int64_t* position, std::int64_t* length, CMemFile& data);

  // Writes raw bytes (used by the writers for blocks laid out by hand). A memory file, where
  // every block is assembled, takes the many small fields without a virtual call each.
  void put(const void* bytes, UINT n) {
    if (CMemFile* memory = memory_file())
      memory->WriteInline(bytes, n);
    else
      file->Write(bytes, n);
  }
  template <UINT N>
  KV_FIELD_INLINE void put(const void* bytes) {
    if (CMemFile* memory = memory_file())
      memory->WriteInline<N>(bytes);
    else
      file->Write(bytes, N);
  }

 protected:
  Derived& derived() { return static_cast<Derived&>(*this); }
  // The file when it is a CMemFile itself (no class of its own that may write otherwise).
  KV_FIELD_INLINE CMemFile* memory_file() {
    if (file != m_written) {
      m_written = file;
      m_memory = file && typeid(*file) == typeid(CMemFile) ? static_cast<CMemFile*>(file) : nullptr;
    }
    return m_memory;
  }
  CFile* m_written = nullptr;
  CMemFile* m_memory = nullptr;

  template <class T>
  KV_FIELD_INLINE void io_value(T* v) {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    if (storing) {
      T value;
      std::memcpy(&value, v, sizeof(T));
      if (reader.swap) value = byte_reversed(value);
      put<sizeof(T)>(&value);
    } else {
      load_value(v);
    }
  }
  template <class T>
  void load_value(T* v) {
    if constexpr (sizeof(T) == 2) {
      reader.read_int16s(v, 1);
    } else if constexpr (sizeof(T) == 4) {
      reader.read_int32s(v, 1);
    } else {
      reader.read_int64s(v, 1);
    }
  }
  // Stores value × q / p; loads value × p / q, in the value's own precision. Fields may lie
  // unaligned in their packed records, so they are only touched through memcpy.
  // value × q / p; a scale of 1:1 leaves every value as it is without the division.
  template <class T>
  KV_FIELD_INLINE T scaled_for_storing(T value) const {
    if (p == 1 && q == 1) return value;
    value = value * static_cast<T>(q);
    return value / static_cast<T>(p);
  }
  template <class T>
  KV_FIELD_INLINE void io_scaled(T* v) {
    if (storing) {
      T value;
      std::memcpy(&value, v, sizeof(T));
      value = scaled_for_storing(value);
      io_value(&value);
    } else {
      load_scaled(v);
    }
  }
  template <class T>
  void load_scaled(T* v) {
    load_value(v);
    T value;
    std::memcpy(&value, v, sizeof(T));
    value = value * static_cast<T>(p);
    value = value / static_cast<T>(q);
    std::memcpy(v, &value, sizeof(T));
  }
  template <class T>
  static T byte_reversed(T value) {
    if constexpr (sizeof(T) == 2) {
      return std::bit_cast<T>(__builtin_bswap16(std::bit_cast<std::uint16_t>(value)));
    } else if constexpr (sizeof(T) == 4) {
      return std::bit_cast<T>(__builtin_bswap32(std::bit_cast<std::uint32_t>(value)));
    } else {
      return std::bit_cast<T>(__builtin_bswap64(std::bit_cast<std::uint64_t>(value)));
    }
  }
  void write_content(CMemFile& data, std::uint64_t& position, std::uint64_t& length);
};

// Scope guards; each pops exactly what it pushed, also when an exception passes.
class record_scope {
 public:
  // Storing checks nothing: the scope is then no scope.
  template <class Archive>
  explicit record_scope(Archive& ar) : m_reader(ar.reader), m_active(!ar.storing) {
    if (!m_active) return;
    m_reader.stack.push_back({nullptr, 0, true, false});
    ++m_reader.record_scopes;
    m_reader.tracking = true;
  }
  ~record_scope() {
    if (!m_active) return;
    m_reader.stack.pop_back();
    --m_reader.record_scopes;
    if (!m_reader.stack.empty()) {
      m_reader.stack.back().address = nullptr;
      m_reader.stack.back().size = 0;
    }
    m_reader.tracking = m_reader.record_scopes > 0;
  }
  record_scope(const record_scope&) = delete;
  record_scope& operator=(const record_scope&) = delete;

 private:
  kvformat::reader& m_reader;
  bool m_active;
};

class array_scope {
 public:
  template <class Archive>
  explicit array_scope(Archive& ar) : m_reader(ar.reader), m_active(!ar.storing) {
    if (m_active) m_reader.stack.push_back({nullptr, 0, false, true});
  }
  explicit array_scope(kvformat::reader& r) : m_reader(r) { m_reader.stack.push_back({nullptr, 0, false, true}); }
  ~array_scope() {
    if (!m_active) return;
    m_reader.stack.pop_back();
    if (!m_reader.stack.empty()) {
      m_reader.stack.back().address = nullptr;
      m_reader.stack.back().size = 0;
    }
  }
  array_scope(const array_scope&) = delete;
  array_scope& operator=(const array_scope&) = delete;

 private:
  kvformat::reader& m_reader;
  bool m_active = true;
};

class struct_scope {
 public:
  template <class Archive>
  explicit struct_scope(Archive& ar) : m_reader(ar.reader), m_active(!ar.storing) {
    if (m_active) m_reader.stack.push_back({nullptr, 0, false, false});
  }
  ~struct_scope() {
    if (!m_active) return;
    const pointer::copy last = m_reader.stack.back();
    m_reader.stack.pop_back();
    // The field after the structure must follow its last field directly.
    if (last.address && !m_reader.stack.empty()) {
      m_reader.stack.back().address = last.address + last.size;
      m_reader.stack.back().size = 0;
    }
  }
  struct_scope(const struct_scope&) = delete;
  struct_scope& operator=(const struct_scope&) = delete;

 private:
  kvformat::reader& m_reader;
  bool m_active;
};

// Turns byte reversal off, for pixel arrays that go out least significant byte first.
class unswapped_scope {
 public:
  template <class Archive>
  explicit unswapped_scope(Archive& ar) : m_reader(ar.reader), m_saved(ar.reader.swap) {
    m_reader.swap = false;
  }
  ~unswapped_scope() { m_reader.swap = m_saved; }
  unswapped_scope(const unswapped_scope&) = delete;
  unswapped_scope& operator=(const unswapped_scope&) = delete;

 private:
  kvformat::reader& m_reader;
  bool m_saved;
};

// Base of every record, templated on its format's archive.
template <class Archive>
class basic_serializable {
 public:
  virtual ~basic_serializable() = default;
  virtual void serialize(Archive&) {}
};

// The smallest number of bytes one element takes on the wire.
template <class T>
constexpr std::size_t wire_size() {
  if constexpr (std::is_same_v<T, CString>)
    return 4;
  else if constexpr (std::is_arithmetic_v<T>)
    return sizeof(T);
  else if constexpr (requires { T::wire_bytes; })
    return T::wire_bytes;
  else
    return sizeof(T);
}

// ---- implementation ----

template <class D, class C>
void archive_engine<D, C>::io_ddbpoint(DDBPoint* v) {
  if (storing) {
    // The 32 bytes assembled here and stored at once.
    BYTE bytes[32];
    const auto word = [&](std::size_t at, auto value) {
      if (reader.swap) value = byte_reversed(value);
      std::memcpy(bytes + at, &value, sizeof value);
    };
    word(0, scaled_for_storing(v->y));
    word(8, scaled_for_storing(v->x));
    word(16, scaled_for_storing(v->z));
    word(24, std::int32_t{v->reserved});
    bytes[28] = v->kind;
    bytes[29] = v->reserved_byte;
    word(30, std::int16_t{v->reserved2});
    put<32>(bytes);
    return;
  }
  struct_scope scope(*this);
  io_scaled_double(&v->y);
  io_scaled_double(&v->x);
  io_scaled_double(&v->z);
  io_int32(&v->reserved);
  io_byte(&v->kind);
  io_byte(&v->reserved_byte);
  io_int16(&v->reserved2);
}

template <class D, class C>
void archive_engine<D, C>::io_rgba_pos(RGBAPos* v) {
  struct_scope scope(*this);
  io_float(&v->red);
  io_float(&v->green);
  io_float(&v->blue);
  io_float(&v->alpha);
  io_float(&v->position);
}

template <class D, class C>
void archive_engine<D, C>::io_string(CString* s) {
  if (storing) {
    const std::uint32_t n = static_cast<std::uint32_t>(s->GetLength());
    const BYTE length[4] = {static_cast<BYTE>(n >> 24), static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 8),
                            static_cast<BYTE>(n)};
    put(length, 4);
    if (n) put(s->GetString(), n);
  } else {
    const std::int32_t n = reader.read_int32();
    reader.read_chars(s, n);
  }
}

template <class D, class C>
void archive_engine<D, C>::io_chars(CString* s, std::int64_t n) {
  if (storing) {
    if (n < 0 || n > s->GetLength()) fail();
    if (n) put(s->GetString(), static_cast<UINT>(n));
  } else {
    reader.read_chars(s, n);
  }
}

template <class D, class C>
void archive_engine<D, C>::io_pstring(CString* s) {
  if (storing) {
    const BYTE n = static_cast<BYTE>(s->GetLength() & 0xFF);
    put(&n, 1);
    if (n) put(s->GetString(), n);
  } else {
    const BYTE n = reader.read_byte();
    reader.read_chars(s, n);
  }
}

template <class D, class C>
void archive_engine<D, C>::io_byte_array(BYTE* v, std::int64_t n) {
  array_scope scope(*this);
  if (storing) {
    for (std::int64_t i = 0; i < n; ++i) put(v + i, 1);
  } else {
    for (std::int64_t i = 0; i < n; ++i) v[i] = reader.read_byte();
  }
}

template <class D, class C>
void archive_engine<D, C>::io_uint16_array(std::uint16_t* v, std::int64_t n) {
  array_scope scope(*this);
  for (std::int64_t i = 0; i < n; ++i) io_int16(v + i);
}

template <class D, class C>
void archive_engine<D, C>::io_uint32_array(std::uint32_t* v, std::int64_t n) {
  array_scope scope(*this);
  for (std::int64_t i = 0; i < n; ++i) io_int32(v + i);
}

template <class D, class C>
void archive_engine<D, C>::io_int64_array(std::int64_t* v, std::int64_t n) {
  array_scope scope(*this);
  for (std::int64_t i = 0; i < n; ++i) io_int64(v + i);
}

template <class D, class C>
void archive_engine<D, C>::io_string_array(CString* v, std::int64_t n) {
  array_scope scope(*this);
  for (std::int64_t i = 0; i < n; ++i) io_string(v + i);
}

template <class D, class C>
void archive_engine<D, C>::io_ddbpoint_array(DDBPoint* v, std::int64_t n) {
  array_scope scope(*this);
  for (std::int64_t i = 0; i < n; ++i) io_ddbpoint(v + i);
}

template <class D, class C>
void archive_engine<D, C>::io_rgba_pos_array(RGBAPos* v, std::int64_t n) {
  array_scope scope(*this);
  for (std::int64_t i = 0; i < n; ++i) io_rgba_pos(v + i);
}

template <class D, class C>
template <class T>
void archive_engine<D, C>::io_object_array(T* v, std::int64_t n) {
  array_scope scope(*this);
  for (std::int64_t i = 0; i < n; ++i) v[i].serialize(derived());
}

template <class D, class C>
template <class T>
void archive_engine<D, C>::io_carray(CArray<T>& a, std::int64_t n) {
  if (storing) {
    if (n < 0 || n > a.GetSize()) fail();
  } else {
    if (n < 0) AfxThrowInvalidArgException();
    if (n > std::numeric_limits<std::int32_t>::max() ||
        static_cast<std::uint64_t>(n) > reader.left() / wire_size<T>())
      fail();
    a.SetSize(static_cast<INT_PTR>(n));
  }
  if (n) derived().io_array(a.GetData(), n);
}

template <class D, class C>
void archive_engine<D, C>::write_content(CMemFile& data, std::uint64_t& position, std::uint64_t& length) {
  length = data.GetLength();
  if (length > std::numeric_limits<UINT>::max()) AfxThrowMemoryException();
  void* start = nullptr;
  void* stop = nullptr;
  data.SeekToBegin();
  const UINT n = length ? data.GetBufferPtr(CFile::bufferRead, static_cast<UINT>(length), &start, &stop) : 0;
  if (n != length) AfxThrowMemoryException();
  position = file->GetPosition();
  if (n) file->Write(start, n);
}

template <class D, class C>
void archive_engine<D, C>::WriteFileData(int* position, int* length, CMemFile& data) {
  constexpr std::uint64_t reach = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  if (file->GetPosition() + data.GetLength() > reach) fail();
  std::uint64_t at = 0, bytes = 0;
  write_content(data, at, bytes);
  *position = static_cast<int>(at);
  *length = static_cast<int>(bytes);
}

template <class D, class C>
void archive_engine<D, C>::WriteFileData64(std::int64_t* position, std::int64_t* length, CMemFile& data) {
  std::uint64_t at = 0, bytes = 0;
  write_content(data, at, bytes);
  *position = static_cast<std::int64_t>(at);
  *length = static_cast<std::int64_t>(bytes);
}

}  // namespace kvformat
