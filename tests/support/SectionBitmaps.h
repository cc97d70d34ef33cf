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
