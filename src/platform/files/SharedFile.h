#pragma once
// CSharedFile: a memory file whose block is global memory, as the clipboard takes it.

#include "platform/base/GlobalMemory.h"
#include "platform/files/MemFile.h"

class CSharedFile : public CMemFile {
  DECLARE_DYNAMIC(CSharedFile)
 public:
  explicit CSharedFile(UINT nAllocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT nGrowBytes = 4096);
  ~CSharedFile() override;

  // The block, unlocked and sized to the file's length; the file is empty afterwards.
  HGLOBAL Detach();
  // Makes the file over an existing block (its whole size is the file); the file owns it
  // until Detach. Without bAllowGrow, writing past its end throws CMemoryException.
  void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);

 protected:
  BYTE* Alloc(SIZE_T nBytes) override;
  BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes) override;
  void Free(BYTE* lpMem) override;

  UINT m_nAllocFlags;
  HGLOBAL m_hGlobalMemory = nullptr;
};
