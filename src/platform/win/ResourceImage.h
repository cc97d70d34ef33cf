#pragma once
// Internal: images of the program's icon and cursor resources, and of icon handles.

#include "platform/base/Resource.h"
#include "platform/base/WinTypes.h"

class QImage;

namespace ui {
// A PNG, or a 32-bit packed DIB with alpha (of an icon's doubled height when it carries a
// mask), as an image; false when the bytes are neither or do not hold what they claim.
bool DecodeResourceImage(const BYTE* bytes, DWORD size, QImage* image);
// The image of resource `id` of a type (RT_ICON, RT_CURSOR), with a cursor's hot spot.
bool LoadResourceImage(LPCTSTR type, UINT id, QImage* image, POINT* hotSpot = nullptr);
// The image of an icon handle; null for a handle that is no icon.
const QImage* IconImage(HICON icon);
// The click point of a cursor made by CreateIconIndirect (0, 0 for any other icon).
POINT IconHotSpot(HICON icon);
// A new icon handle holding a copy of the image.
HICON MakeIcon(const QImage& image);
// Draws an image over what the context shows, blending by its alpha.
void DrawImageOn(HDC dc, int x, int y, const QImage& image);
}  // namespace ui
