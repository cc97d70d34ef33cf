/*
 * Forwards a small set of calls to FreeImage, answering null images itself so that callers can
 * chain the results without testing each one.
 */
#include "view/FreeImageCalls.h"

#include <FreeImage.h>

namespace freeimage {

// The type comes from the file name alone, so a file with a misleading extension is handed to the
// wrong loader and the load fails.
FIBITMAP* LoadByName(const char* fileSystemName) {
  const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(fileSystemName);
  if (format == FIF_UNKNOWN) return nullptr;
  return FreeImage_Load(format, fileSystemName, 0);
}

// The result is a separate image: the caller still owns the source and has to unload both.
FIBITMAP* ConvertTo32Bits(FIBITMAP* image) { return image ? FreeImage_ConvertTo32Bits(image) : nullptr; }
int Width(FIBITMAP* image) { return image ? static_cast<int>(FreeImage_GetWidth(image)) : 0; }
int Height(FIBITMAP* image) { return image ? static_cast<int>(FreeImage_GetHeight(image)) : 0; }
int BitsPerPixel(FIBITMAP* image) { return image ? static_cast<int>(FreeImage_GetBPP(image)) : 0; }
// FreeImage keeps its rows bottom-up, so this points at the lowest row of the picture.
void* Bits(FIBITMAP* image) { return image ? FreeImage_GetBits(image) : nullptr; }
void* Info(FIBITMAP* image) { return image ? FreeImage_GetInfo(image) : nullptr; }
unsigned ColorsUsed(FIBITMAP* image) { return image ? FreeImage_GetColorsUsed(image) : 0; }

void SetColorCounts(FIBITMAP* image, unsigned colours) {
  if (!image) return;
  BITMAPINFOHEADER* header = FreeImage_GetInfoHeader(image);
  header->biClrUsed = colours;
  header->biClrImportant = colours;
}

FIBITMAP* Allocate(int width, int height, int bitsPerPixel) { return FreeImage_Allocate(width, height, bitsPerPixel, 0, 0, 0); }

void Unload(FIBITMAP* image) {
  if (image) FreeImage_Unload(image);
}

}  // namespace freeimage
