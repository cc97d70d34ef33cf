#pragma once
// The drawing as a picture outside the program: GDI+ bitmaps saved as JPEG and PNG files
// (Export File), PNG bytes for the Kestova 7 writer, and bitmaps decoded from stored image
// bytes. The encoders are found by MIME type; a missing one is reported and the save still
// tried. A failed save leaves its status as the bitmap's last status.

#include "platform/base/WinTypes.h"

class CByteArray;
namespace Gdiplus {
class Bitmap;
}

// Quality 0-100; values outside are taken to the nearest end.
void SaveBitmapAsJpeg(LPCTSTR path, Gdiplus::Bitmap* bitmap, int quality);
void SaveBitmapAsPng(LPCTSTR path, Gdiplus::Bitmap* bitmap);
// The PNG bytes of the bitmap mirrored top to bottom (as the Kestova 7 files keep images);
// the bitmap is as it was afterwards, whatever happened. False when encoding failed.
bool EncodeBitmapAsPng(CByteArray& bytes, Gdiplus::Bitmap* bitmap);
// A new bitmap decoded from the bytes, the caller's; null for no bytes or bytes that do not
// decode.
Gdiplus::Bitmap* CreateBitmapFromBuffer(const CByteArray& buffer);
