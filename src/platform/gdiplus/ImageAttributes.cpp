#include "platform/gdiplus/ImageAttributes.h"

namespace Gdiplus {

ImageAttributes* ImageAttributes::Clone() const {
  auto* a = new ImageAttributes();
  a->m_matrix = m_matrix;
  a->m_hasMatrix = m_hasMatrix;
  return a;
}

Status ImageAttributes::SetColorMatrix(const ColorMatrix* colorMatrix, ColorMatrixFlags mode, ColorAdjustType type) {
  // Only the default handling of every colour is offered, for bitmaps and for everything.
  if (!colorMatrix || mode != ColorMatrixFlagsDefault || (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap)) {
    m_lastStatus = InvalidParameter;
    return InvalidParameter;
  }
  m_matrix = *colorMatrix;
  m_hasMatrix = true;
  return Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType) {
  m_hasMatrix = false;
  return Ok;
}

Status ImageAttributes::GetLastStatus() const {
  const Status s = m_lastStatus;
  m_lastStatus = Ok;
  return s;
}

}  // namespace Gdiplus
