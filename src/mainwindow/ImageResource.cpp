/*
 * Decodes a typed module resource into a GDI+ bitmap through a stream over a movable global block,
 * which the returned bitmap keeps and frees.
 */
#include "mainwindow/ImageResource.h"

#include <cstring>

#include "platform/base/Resource.h"
#include "platform/gdiplus/Stream.h"

Gdiplus::Bitmap* LoadImageResource(LPCTSTR name, LPCTSTR type, HMODULE module) {
  HRSRC info = ::FindResource(module, name, type);
  if (!info) return nullptr;
  const DWORD size = ::SizeofResource(module, info);
  if (size == 0) return nullptr;
  const void* data = ::LockResource(::LoadResource(module, info));
  if (!data) return nullptr;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  void* copy = ::GlobalLock(block);
  if (!copy) {
    ::GlobalFree(block);
    return nullptr;
  }
  std::memcpy(copy, data, size);
  ::GlobalUnlock(block);
  IStream* stream = nullptr;
  // FALSE keeps the stream from freeing the block on its last release; until the bitmap takes the
  // block over, each failure path has to free it.
  if (FAILED(::CreateStreamOnHGlobal(block, FALSE, &stream)) || !stream) {
    ::GlobalFree(block);
    return nullptr;
  }
  auto* bitmap = new CImageResourceBitmap(stream, block);
  stream->Release();
  if (bitmap->GetLastStatus() == Gdiplus::Ok) return bitmap;
  delete bitmap;  // and the block with it
  return nullptr;
}

CImageResourceBitmap::~CImageResourceBitmap() {
  if (m_hBlock) ::GlobalFree(m_hBlock);
}

