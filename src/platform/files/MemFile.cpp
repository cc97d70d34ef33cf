#include "platform/files/MemFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {
// Memory files refuse sizes no document needs before asking the allocator.
constexpr SIZE_T kMaxMemFile = SIZE_T(1) << 36;
}  // namespace

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
  if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
  m_nGrowBytes = nGrowBytes;
  m_nPosition = 0;
  m_lpBuffer = lpBuffer;
  m_nBufferSize = lpBuffer ? nBufferSize : 0;
  m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
  m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
  BYTE* block = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
  return block;
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* pError) {
  if (pError) {
    pError->m_cause = CFileException::genericException;
    pError->m_lOsError = EINVAL;
  }
  return FALSE;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }
BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) { return static_cast<BYTE*>(std::realloc(lpMem, nBytes)); }
void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

void CMemFile::GrowFile(SIZE_T dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0 || dwNewLen > kMaxMemFile) AfxThrowMemoryException();
  // Grow by at least half again, so that many small writes stay linear.
  SIZE_T wanted = dwNewLen;
  if (wanted < m_nBufferSize + m_nBufferSize / 2) wanted = m_nBufferSize + m_nBufferSize / 2;
  if (wanted > kMaxMemFile) wanted = dwNewLen;
  SIZE_T newSize = (wanted + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
  BYTE* block;
  if (m_bAutoDelete) {
    block = m_lpBuffer ? Realloc(m_lpBuffer, newSize) : Alloc(newSize);
  } else {
    // A caller's block is never reallocated: the contents move to a block of our own.
    block = Alloc(newSize);
    if (block && m_lpBuffer && m_nFileSize) std::memcpy(block, m_lpBuffer, m_nFileSize);
  }
  if (!block) AfxThrowMemoryException();
  m_lpBuffer = block;
  m_nBufferSize = newSize;
  m_bAutoDelete = TRUE;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
  if (!lpBuf) AfxThrowInvalidArgException();
  SIZE_T n = m_nFileSize - m_nPosition;
  if (n > nCount) n = nCount;
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (!lpBuf) AfxThrowInvalidArgException();
  SIZE_T end = m_nPosition + nCount;
  GrowFile(end);
  // A gap left by seeking past the end reads as zeros.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memmove(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = end;
  if (end > m_nFileSize) m_nFileSize = end;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = nFrom == begin ? 0 : nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                  : nFrom == end ? static_cast<LONGLONG>(m_nFileSize) : -1;
  if (base < 0) AfxThrowFileException(CFileException::badSeek, EINVAL);
  if ((lOff < 0 && -lOff > base) || (lOff > 0 && static_cast<ULONGLONG>(lOff) > kMaxMemFile))
    AfxThrowFileException(CFileException::badSeek, EINVAL);
  SIZE_T pos = static_cast<SIZE_T>(base + lOff);
  if (pos > kMaxMemFile) AfxThrowFileException(CFileException::badSeek, EINVAL);
  m_nPosition = pos;
  return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > kMaxMemFile) AfxThrowMemoryException();
  SIZE_T n = static_cast<SIZE_T>(dwNewLen);
  GrowFile(n);
  if (n > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
  m_nFileSize = n;
  if (m_nPosition > n) m_nPosition = n;
}

void CMemFile::Close() {
  if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
}

UINT CMemFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax) {
  switch (nCommand) {
    case bufferCheck:
      return bufferDirect;
    case bufferCommit: {
      // The bytes written into the block handed out by bufferWrite become part of the file.
      SIZE_T end = m_nPosition + nCount;
      if (end > m_nBufferSize) AfxThrowInvalidArgException();
      m_nPosition = end;
      if (end > m_nFileSize) m_nFileSize = end;
      return 0;
    }
    case bufferWrite: {
      // A block that cannot grow gives what is left of it; the caller sees the window's end.
      if (m_nGrowBytes == 0 && m_nPosition + nCount > m_nBufferSize)
        nCount = m_nPosition < m_nBufferSize ? static_cast<UINT>(m_nBufferSize - m_nPosition) : 0;
      GrowFile(m_nPosition + nCount);
      if (m_nPosition > m_nFileSize) {
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
        m_nFileSize = m_nPosition;
      }
      if (ppBufStart) *ppBufStart = m_lpBuffer + m_nPosition;
      if (ppBufMax) *ppBufMax = m_lpBuffer + m_nPosition + nCount;
      return nCount;
    }
    case bufferRead: {
      SIZE_T n = m_nPosition < m_nFileSize ? m_nFileSize - m_nPosition : 0;
      if (n > nCount) n = nCount;
      BYTE* start = m_lpBuffer ? m_lpBuffer + m_nPosition : nullptr;
      if (ppBufStart) *ppBufStart = start;
      if (ppBufMax) *ppBufMax = start ? start + n : nullptr;
      m_nPosition += n;
      return static_cast<UINT>(n);
    }
    default:
      return 0;
  }
}
