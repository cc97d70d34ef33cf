#pragma once
// CMemFile: a file in memory that grows in steps of its grow bytes. An attached buffer with
// grow bytes 0 is a fixed block: it is read as it is, and writing past its end throws
// CMemoryException. Detach hands the block to the caller, who frees it with free().

#include <cstring>

#include "platform/files/File.h"

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  // The block is the caller's and is never freed here. With grow bytes 0 its whole size is
  // the file; otherwise the file starts empty and growing moves it to a block of its own.
  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // The block and its ownership; the file is empty afterwards. GetLength() beforehand gives
  // the number of bytes that are the file.
  BYTE* Detach();

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  // Write without the virtual call, for writers of many small fields that know the file is a
  // CMemFile itself: a copy that fits in the block inline, anything else through Write. With
  // the count known when compiling, the copy is a move or two.
  void WriteInline(const void* lpBuf, UINT nCount) {
    const SIZE_T end = m_nPosition + nCount;
    if (nCount == 0 || end > m_nBufferSize || m_nPosition > m_nFileSize || !lpBuf) {
      CMemFile::Write(lpBuf, nCount);
      return;
    }
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    if (end > m_nFileSize) m_nFileSize = end;
  }
  template <UINT N>
#if defined(__GNUC__)
  [[gnu::always_inline]]
#endif
  void WriteInline(const void* lpBuf) {
    const SIZE_T end = m_nPosition + N;
    if (end > m_nBufferSize || m_nPosition > m_nFileSize) {
      CMemFile::Write(lpBuf, N);
      return;
    }
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, N);
    m_nPosition = end;
    if (end > m_nFileSize) m_nFileSize = end;
  }
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  ULONGLONG GetLength() const override { return m_nFileSize; }
  void SetLength(ULONGLONG dwNewLen) override;
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }
  UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr,
                    void** ppBufMax = nullptr) override;

 protected:
  // Block management, replaced by CSharedFile to live in global memory.
  virtual BYTE* Alloc(SIZE_T nBytes);
  virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
  virtual void Free(BYTE* lpMem);
  // Makes room for at least dwNewLen bytes.
  void GrowFile(SIZE_T dwNewLen);

  UINT m_nGrowBytes;
  SIZE_T m_nPosition = 0;
  SIZE_T m_nBufferSize = 0;
  SIZE_T m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  BOOL m_bAutoDelete = TRUE;  // the block is this file's own
};
