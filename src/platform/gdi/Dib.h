#pragma once
// Inside the drawing layer: pixel formats of DIBs and bitmaps.

#include <cstdint>
#include <vector>

#include "platform/gdi/GdiInternal.h"

namespace gdi {

// How pixels of one row are stored.
struct PixelLayout {
  int bpp = 32;
  DWORD masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  const std::vector<RGBQUAD>* colors = nullptr;
};

// A DIB described by a BITMAPINFO, checked.
struct DibFormat {
  int width = 0;
  int height = 0;  // positive
  bool topDown = false;
  int stride = 0;
  DWORD compression = BI_RGB;
  PixelLayout layout;
  std::vector<RGBQUAD> colors;
  PixelLayout Layout() const {
    PixelLayout l = layout;
    l.colors = &colors;
    return l;
  }
  // Row y of the picture, top row first, in a block of bits.
  const uint8_t* Row(const void* bits, int y) const {
    return static_cast<const uint8_t*>(bits) + static_cast<size_t>(topDown ? y : height - 1 - y) * stride;
  }
};

int DibStride(int width, int bpp);
void DefaultMasks(int bpp, DWORD compression, DWORD* masks);
// 0xAARRGGBB; the alpha byte is the stored one for 32 bits per pixel and 0 otherwise.
uint32_t DecodePixel(const PixelLayout& layout, const uint8_t* row, int x);
void EncodePixel(const PixelLayout& layout, uint8_t* row, int x, uint32_t value);
// n pixels from x0 on, as DecodePixel and EncodePixel give and take them one by one; the
// layout is read once for the run.
void DecodeRow(const PixelLayout& layout, const uint8_t* row, int x0, int n, uint32_t* out);
void EncodeRow(const PixelLayout& layout, uint8_t* row, int x0, int n, const uint32_t* in);
unsigned NearestIndex(const std::vector<RGBQUAD>& colors, uint32_t pixel);
PixelLayout LayoutOf(const Bitmap& b);
// Reads and checks a BITMAPINFO (palette-index tables resolve through the context's palette).
bool ReadDibFormat(const BITMAPINFO* info, UINT usage, const Dc* dc, DibFormat& out);

}  // namespace gdi
