#include "platform/gdiplus/Stream.h"

#include "platform/base/GlobalMemory.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

// The position a seek lands on from the current position and size, or false when it would
// fall before the start, overflow, or the origin is unknown.
bool SeekTarget(LARGE_INTEGER move, DWORD origin, std::size_t pos, std::size_t size, std::size_t* target) {
  long long base = 0;
  switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<long long>(pos); break;
    case STREAM_SEEK_END: base = static_cast<long long>(size); break;
    default: return false;
  }
  if ((move.QuadPart > 0 && base > std::numeric_limits<long long>::max() - move.QuadPart) || base + move.QuadPart < 0)
    return false;
  *target = static_cast<std::size_t>(base + move.QuadPart);
  return true;
}

// What both stream kinds share: the reference count, the position, and reading, writing,
// seeking and reporting through the bytes their storage holds.
class ByteStream : public IStream {
 public:
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return E_POINTER;
    const std::size_t size = Readable();
    ULONG n = 0;
    if (m_pos < size) n = static_cast<ULONG>(std::min<std::size_t>(cb, size - m_pos));
    if (n) {
      const BYTE* data = Lock();
      if (!data) return E_FAIL;
      std::memcpy(pv, data + m_pos, n);
      Unlock();
    }
    m_pos += n;
    if (pcbRead) *pcbRead = n;
    return n < cb ? S_FALSE : S_OK;
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return E_POINTER;
    if (cb == 0) return S_OK;
    const std::size_t end = m_pos + cb;
    if (!Reserve(end)) return STG_E_MEDIUMFULL;
    BYTE* data = Lock();
    if (!data) return E_FAIL;
    std::memcpy(data + m_pos, pv, cb);
    Unlock();
    m_pos = end;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
    if (!SeekTarget(move, origin, m_pos, Length(), &m_pos)) return STG_E_INVALIDFUNCTION;
    if (newPos) newPos->QuadPart = m_pos;
    return S_OK;
  }

  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (!stat) return E_POINTER;
    stat->cbSize.QuadPart = Length();
    return S_OK;
  }

 protected:
  ~ByteStream() override = default;
  // The stream's length, and how much of it the storage really holds for reading.
  virtual std::size_t Length() const = 0;
  virtual std::size_t Readable() const { return Length(); }
  // Makes the stream at least `end` bytes long; false when the storage cannot grow.
  virtual bool Reserve(std::size_t end) = 0;
  // The storage's bytes, held until Unlock; null when they cannot be reached.
  virtual BYTE* Lock() = 0;
  virtual void Unlock() {}

 private:
  std::atomic<ULONG> m_refs{1};
  std::size_t m_pos = 0;
};

class MemStream final : public ByteStream {
 public:
  HRESULT SetSize(ULARGE_INTEGER size) override {
    try {
      m_bytes.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::exception&) {
      return STG_E_MEDIUMFULL;
    }
    return S_OK;
  }

  std::vector<BYTE> m_bytes;

 private:
  ~MemStream() override = default;
  std::size_t Length() const override { return m_bytes.size(); }
  bool Reserve(std::size_t end) override {
    try {
      if (end > m_bytes.size()) m_bytes.resize(end);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  BYTE* Lock() override { return m_bytes.data(); }
};

class HGlobalStream final : public ByteStream {
 public:
  HGlobalStream(HGLOBAL block, bool deleteOnRelease) : m_block(block), m_size(GlobalSize(block)), m_delete(deleteOnRelease) {}

  HRESULT SetSize(ULARGE_INTEGER size) override {
    if (size.QuadPart > GlobalSize(m_block) && !Grow(static_cast<SIZE_T>(size.QuadPart))) return STG_E_MEDIUMFULL;
    m_size = static_cast<SIZE_T>(size.QuadPart);
    return S_OK;
  }

  HGLOBAL Block() const { return m_block; }

 private:
  ~HGlobalStream() override {
    if (m_delete) GlobalFree(m_block);
  }
  std::size_t Length() const override { return m_size; }
  // The block may be smaller than the stream when its owner shrank it.
  std::size_t Readable() const override { return std::min<SIZE_T>(m_size, GlobalSize(m_block)); }
  bool Reserve(std::size_t end) override {
    if (end > GlobalSize(m_block) && !Grow(end)) return false;
    m_size = std::max<SIZE_T>(m_size, end);
    return true;
  }
  BYTE* Lock() override { return static_cast<BYTE*>(GlobalLock(m_block)); }
  void Unlock() override { GlobalUnlock(m_block); }
  bool Grow(SIZE_T size) {
    HGLOBAL grown = GlobalReAlloc(m_block, size, GMEM_MOVEABLE);
    if (!grown) return false;
    m_block = grown;
    return true;
  }

  HGLOBAL m_block;
  SIZE_T m_size;
  bool m_delete;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  const bool made = hGlobal == nullptr;
  if (made) hGlobal = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, 0);
  if (!hGlobal) return E_OUTOFMEMORY;
  if (!made && GlobalFlags(hGlobal) == GMEM_INVALID_HANDLE) return E_INVALIDARG;
  auto* s = new (std::nothrow) HGlobalStream(hGlobal, fDeleteOnRelease != FALSE);
  if (!s) {
    if (made) GlobalFree(hGlobal);
    return E_OUTOFMEMORY;
  }
  *ppstm = s;
  return S_OK;
}

HRESULT GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal) {
  if (!phglobal) return E_INVALIDARG;
  *phglobal = nullptr;
  auto* s = dynamic_cast<HGlobalStream*>(pstm);
  if (!s) return E_INVALIDARG;
  *phglobal = s->Block();
  return S_OK;
}

IStream* SHCreateMemStream(const BYTE* pInit, UINT cbInit) {
  auto* s = new (std::nothrow) MemStream();
  if (!s) return nullptr;
  try {
    if (pInit && cbInit) s->m_bytes.assign(pInit, pInit + cbInit);
  } catch (const std::bad_alloc&) {
    s->Release();
    return nullptr;
  }
  return s;
}
