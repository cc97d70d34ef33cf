#pragma once
// A 32-bit top-down DIB section selected into a memory context, its pixels at hand: what the
// view draws the selection into and composes the drag-move's pictures on.

#include <cstdint>

#include "platform/afx/PaintDC.h"
#include "platform/gdi/Gdi.h"

struct CViewSurface {
  CDC dc;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  std::uint32_t* bits = nullptr;
  int width = 0, height = 0;

  CViewSurface() = default;
  CViewSurface(const CViewSurface&) = delete;
  CViewSurface& operator=(const CViewSurface&) = delete;
  // False when there is no memory for it.
  bool Create(CDC* like, int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* raw = nullptr;
    bitmap = ::CreateDIBSection(like->GetSafeHdc(), &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    if (!bitmap || !raw || !dc.CreateCompatibleDC(like)) return false;
    bits = static_cast<std::uint32_t*>(raw);
    old = ::SelectObject(dc.GetSafeHdc(), bitmap);
    width = w;
    height = h;
    return true;
  }
  ~CViewSurface() {
    if (old) ::SelectObject(dc.GetSafeHdc(), old);
    if (bitmap) ::DeleteObject(bitmap);
  }
};
