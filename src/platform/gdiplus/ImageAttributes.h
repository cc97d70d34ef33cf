#pragma once
// How an image's colours change when it is drawn: a 5 x 5 colour matrix applied to the row
// (red, green, blue, alpha, 1), each from 0 to 1.

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

struct ColorMatrix {
  REAL m[5][5];
};

class ImageAttributes {
 public:
  ImageAttributes() = default;
  ImageAttributes(const ImageAttributes&) = delete;
  ImageAttributes& operator=(const ImageAttributes&) = delete;
  virtual ~ImageAttributes() = default;

  ImageAttributes* Clone() const;
  Status SetColorMatrix(const ColorMatrix* colorMatrix, ColorMatrixFlags mode = ColorMatrixFlagsDefault,
                        ColorAdjustType type = ColorAdjustTypeDefault);
  Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
  Status GetLastStatus() const;

  // The matrix that applies to bitmaps, or null.
  const ColorMatrix* PlatformMatrix() const { return m_hasMatrix ? &m_matrix : nullptr; }

 private:
  ColorMatrix m_matrix{};
  bool m_hasMatrix = false;
  mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus
