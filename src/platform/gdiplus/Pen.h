#pragma once
// A pen of a colour or a brush, its width in world units.

#include <memory>

#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Color.h"

class QPen;
class QRect;
class QTransform;

namespace Gdiplus {

class Pen {
 public:
  Pen(const Color& color, REAL width = 1.0f);
  Pen(const Brush* brush, REAL width = 1.0f);
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;
  virtual ~Pen() = default;

  Pen* Clone() const;
  REAL GetWidth() const { return m_width; }
  Status SetWidth(REAL width);
  Status GetColor(Color* color) const;
  Status SetColor(const Color& color);
  Status GetLastStatus() const;

  // The Qt pen in world coordinates (see Brush::PlatformBrush).
  QPen PlatformPen(const QTransform& toDevice, const QRect& deviceArea) const;

 private:
  Status Record(Status status) const;

  Color m_color;
  std::unique_ptr<Brush> m_brush;  // null for a colour pen
  REAL m_width;
  mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus
