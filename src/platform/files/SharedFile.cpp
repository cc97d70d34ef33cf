#include "platform/files/SharedFile.h"

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags | GMEM_MOVEABLE) {}

CSharedFile::~CSharedFile() { Close(); }

BYTE* CSharedFile::Alloc(SIZE_T nBytes) {
  m_hGlobalMemory = GlobalAlloc(m_nAllocFlags, nBytes);
  return m_hGlobalMemory ? static_cast<BYTE*>(GlobalLock(m_hGlobalMemory)) : nullptr;
}

BYTE* CSharedFile::Realloc(BYTE*, SIZE_T nBytes) {
  if (!m_hGlobalMemory) return Alloc(nBytes);
  GlobalUnlock(m_hGlobalMemory);
  HGLOBAL h = GlobalReAlloc(m_hGlobalMemory, nBytes, GMEM_MOVEABLE);
  if (!h) {
    GlobalLock(m_hGlobalMemory);
    return nullptr;
  }
  m_hGlobalMemory = h;
  return static_cast<BYTE*>(GlobalLock(h));
}

void CSharedFile::Free(BYTE*) {
  if (!m_hGlobalMemory) return;
  GlobalUnlock(m_hGlobalMemory);
  GlobalFree(m_hGlobalMemory);
  m_hGlobalMemory = nullptr;
}

HGLOBAL CSharedFile::Detach() {
  HGLOBAL h = m_hGlobalMemory;
  SIZE_T length = m_nFileSize;
  if (h) {
    GlobalUnlock(h);
    if (HGLOBAL shrunk = GlobalReAlloc(h, length, GMEM_MOVEABLE)) h = shrunk;
  }
  m_hGlobalMemory = nullptr;
  CMemFile::Detach();
  return h;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow) {
  Close();
  BYTE* block = static_cast<BYTE*>(GlobalLock(hGlobalMemory));
  if (!block) AfxThrowInvalidArgException();
  m_hGlobalMemory = hGlobalMemory;
  m_lpBuffer = block;
  m_nBufferSize = m_nFileSize = GlobalSize(hGlobalMemory);
  m_nPosition = 0;
  m_bAutoDelete = TRUE;
  if (!bAllowGrow) m_nGrowBytes = 0;
  else if (m_nGrowBytes == 0) m_nGrowBytes = 4096;
}
