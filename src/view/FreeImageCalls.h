#pragma once
// The FreeImage calls of the image import and conversions, behind a header without its
// types: FreeImage declares its own BITMAPINFO, which the platform's GDI types already are.
// The info blocks are laid out as BITMAPINFO.

struct FIBITMAP;

namespace freeimage {

// Loads a file of a type its name tells; null for an unknown type or a failed load.
FIBITMAP* LoadByName(const char* fileSystemName);
FIBITMAP* ConvertTo32Bits(FIBITMAP* image);
// null images: 0 and null.
int Width(FIBITMAP* image);
int Height(FIBITMAP* image);
int BitsPerPixel(FIBITMAP* image);
void* Bits(FIBITMAP* image);
void* Info(FIBITMAP* image);
unsigned ColorsUsed(FIBITMAP* image);
// Writes both colour counts of the image's info header.
void SetColorCounts(FIBITMAP* image, unsigned colours);
FIBITMAP* Allocate(int width, int height, int bitsPerPixel);
void Unload(FIBITMAP* image);

}  // namespace freeimage
