#include "platform/gdiplus/Stream.h"

#include <atomic>
#include <limits>
#include <new>
#include <vector>

namespace {

class MemStream final : public IStream {
 public:
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv && cb) return E_POINTER;
    ULONG n = 0;
    if (m_pos < m_bytes.size()) n = static_cast<ULONG>(std::min<size_t>(cb, m_bytes.size() - m_pos));
    if (n) std::memcpy(pv, m_bytes.data() + m_pos, n);
    m_pos += n;
    if (pcbRead) *pcbRead = n;
    return n < cb ? S_FALSE : S_OK;
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return E_POINTER;
    if (cb == 0) return S_OK;
    try {
      if (m_pos + cb > m_bytes.size()) m_bytes.resize(m_pos + cb);
    } catch (const std::bad_alloc&) {
      return STG_E_MEDIUMFULL;
    }
    std::memcpy(m_bytes.data() + m_pos, pv, cb);
    m_pos += cb;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
    long long base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<long long>(m_pos); break;
      case STREAM_SEEK_END: base = static_cast<long long>(m_bytes.size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    if ((move.QuadPart > 0 && base > std::numeric_limits<long long>::max() - move.QuadPart) || base + move.QuadPart < 0)
      return STG_E_INVALIDFUNCTION;
    m_pos = static_cast<size_t>(base + move.QuadPart);
    if (newPos) newPos->QuadPart = m_pos;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER size) override {
    try {
      m_bytes.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::exception&) {
      return STG_E_MEDIUMFULL;
    }
    return S_OK;
  }

  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (!stat) return E_POINTER;
    stat->cbSize.QuadPart = m_bytes.size();
    return S_OK;
  }

  std::vector<BYTE> m_bytes;

 private:
  ~MemStream() override = default;
  std::atomic<ULONG> m_refs{1};
  size_t m_pos = 0;
};

}  // namespace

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
