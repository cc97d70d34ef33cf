#include "TiffFreeImage.h"

#include <FreeImage.h>

namespace {

FIBITMAP* Load(const uint8_t* data, size_t size) {
  FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
  FIBITMAP* bitmap = FreeImage_LoadFromMemory(FIF_TIFF, memory, 0);
  FreeImage_CloseMemory(memory);
  return bitmap;
}

}  // namespace

bool FreeImageLoadTiff(const uint8_t* data, size_t size) {
  FIBITMAP* bitmap = Load(data, size);
  if (!bitmap) return false;
  FreeImage_Unload(bitmap);
  return true;
}

std::vector<uint8_t> FreeImageGreyPixels(const uint8_t* data, size_t size) {
  std::vector<uint8_t> pixels;
  FIBITMAP* bitmap = Load(data, size);
  if (!bitmap) return pixels;
  const unsigned width = FreeImage_GetWidth(bitmap), height = FreeImage_GetHeight(bitmap);
  if (FreeImage_GetBPP(bitmap) == 8)
    for (unsigned y = height; y-- > 0;) {  // FreeImage keeps rows bottom-up
      const BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
      pixels.insert(pixels.end(), row, row + width);
    }
  FreeImage_Unload(bitmap);
  return pixels;
}

bool FreeImageLoadFile(const char* path) {
  const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
  if (format == FIF_UNKNOWN) return false;
  FIBITMAP* bitmap = FreeImage_Load(format, path, 0);
  if (!bitmap) return false;
  FreeImage_Unload(bitmap);
  return true;
}
