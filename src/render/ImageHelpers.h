#pragma once
// Small helpers at the boundaries with GDI+ and the device-independent bitmaps of GDI.

#include "platform/base/Rect.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/Stream.h"

namespace Gdiplus {
class Bitmap;
}

Gdiplus::Rect RectToGdiplusRect(const RECT& rect);
Gdiplus::RectF RectToGdiplusRectF(const RECT& rect);

// A new 32-bit top-down section bitmap of width x height, its pixels zeroed or copied row by
// row from `pixels` (row r from pixels + r x stride); the bits through `bitsOut` when given.
// Null when the bitmap cannot be made.
HBITMAP CreateDIB32(int width, int height, const void* pixels, int stride, void** bitsOut = nullptr);
// The GDI+ bitmap as such a section, its rows reversed when `flip` is set.
HBITMAP HBitmapFromGdiplusBitmap(Gdiplus::Bitmap* bitmap, bool flip);

// The index of the first GDI+ encoder whose MIME type is exactly `mimeType`, with its class
// identifier; -1 when there is none.
int FindImageEncoder(const WCHAR* mimeType, CLSID* clsid);
