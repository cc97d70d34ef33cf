#pragma once
// CMetaFileDC: the enhanced-metafile context. It draws nothing: it records every call (after
// mapping, in the pixels of its reference device) and closes into a metafile handle that
// PlayEnhMetaFile plays back onto another context.

#include "platform/gdi/DC.h"

class CMetaFileDC : public CDC {
  DECLARE_DYNAMIC(CMetaFileDC)
 public:
  CMetaFileDC() = default;
  ~CMetaFileDC() override;
  // The frame is in 0.01 mm; without one the picture's bounds are those of what was drawn.
  BOOL CreateEnhanced(CDC* refDC, LPCSTR fileName, LPCRECT frame, LPCSTR description);
  HENHMETAFILE CloseEnhanced();
};
