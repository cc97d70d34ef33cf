#pragma once
// Small DIB sections for the tests and fuzz targets of the pixel resources.

#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/SectionBitmap.h"

// A bottom-up section of zero pixels, with the colour table given.
inline HBITMAP MakeSection(int width, int height, int bpp, const std::vector<RGBQUAD>& colors = {}) {
  SectionInfo info{};
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0,
                                 static_cast<DWORD>(colors.size()), 0};
  if (!colors.empty()) std::memcpy(info.colors, colors.data(), colors.size() * sizeof(RGBQUAD));
  void* bits = nullptr;
  return ::CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0);
}

// A section bitmap of 32 bits per pixel, bottom-up, every pixel the given 0x00RRGGBB word.
inline HBITMAP MakeSection32(int width, int height, DWORD pixel = 0x00FFFFFF) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits)
    for (int i = 0; i < width * height; ++i) static_cast<DWORD*>(bits)[i] = pixel;
  return bitmap;
}
