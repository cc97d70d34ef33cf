#pragma once
// Bitmaps to and from FreeImage images, and the 32-bit sections the drawing files' images
// become.

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

struct FIBITMAP;

// A 32-bit DIB section of the image, or null (for a null image too); unloads the image.
HBITMAP FreeImageTo32BppDib(FIBITMAP* image);
// A FreeImage image of the bitmap's size, depth and pixels, or null for a null or empty
// bitmap; the caller unloads it.
FIBITMAP* BitmapToFreeImage(HBITMAP bitmap);
// Makes the binary drawing readers convert their images through FreeImage.
void InstallImageConversion();
