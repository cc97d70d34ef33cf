#pragma once
// The conversion of images read from the binary drawing files into 32-bit DIB sections. The
// image support of the view installs it; until then nothing is converted and the readers keep
// each image as it was read.

#include "platform/base/WinTypes.h"

class CBitmapConversion {
 public:
  virtual ~CBitmapConversion() = default;
  // A new 32-bit section of the bitmap, owned by the caller; null when it cannot be made.
  virtual HBITMAP ConvertBitmapTo32Bpp(HBITMAP bitmap) = 0;
};

// Through the installed conversion; null without one.
HBITMAP ConvertBitmapTo32Bpp(HBITMAP bitmap);
// Null uninstalls. The caller keeps it alive while installed.
void SetBitmapConversion(CBitmapConversion* conversion);
