#pragma once
// Images of the program's typed resources ("IMAGE" PNGs of the ribbon and the panels).

#include "platform/base/GlobalMemory.h"
#include "platform/gdiplus/Image.h"

// The "IMAGE" (or other typed) resource decoded as a GDI+ bitmap the caller owns; null for a
// missing or empty resource or one that does not decode. The bitmap's memory block lives as
// long as the bitmap and goes with it.
Gdiplus::Bitmap* LoadImageResource(LPCTSTR name, LPCTSTR type, HMODULE module = nullptr);

// What LoadImageResource returns: a bitmap that owns the block holding its resource's copy.
class CImageResourceBitmap : public Gdiplus::Bitmap {
 public:
  CImageResourceBitmap(IStream* stream, HGLOBAL block) : Gdiplus::Bitmap(stream), m_hBlock(block) {}
  ~CImageResourceBitmap() override;
  CImageResourceBitmap(const CImageResourceBitmap&) = delete;
  CImageResourceBitmap& operator=(const CImageResourceBitmap&) = delete;
  HGLOBAL GetBlock() const { return m_hBlock; }

 private:
  HGLOBAL m_hBlock;
};

