#pragma once
// An icon as a GDI+ bitmap with its transparency, for drawing it through GDI+ and for saving it.

#include "platform/base/WinTypes.h"

namespace Gdiplus {
class Bitmap;
}

// A new 32-bit bitmap with alpha of the icon's pixels, the caller's; null for a bad icon.
Gdiplus::Bitmap* CreateBitmapFromIcon(HICON icon);
