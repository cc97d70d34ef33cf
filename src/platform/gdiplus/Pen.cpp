#include "platform/gdiplus/Pen.h"

#include <QBrush>
#include <QPen>
#include <QTransform>
#include <cmath>

namespace Gdiplus {

Pen::Pen(const Color& color, REAL width) : m_color(color), m_width(width) {}

Pen::Pen(const Brush* brush, REAL width) : m_width(width) {
  if (brush)
    m_brush.reset(brush->Clone());
  else
    Record(InvalidParameter);
}

Pen* Pen::Clone() const {
  Pen* p = m_brush ? new Pen(m_brush.get(), m_width) : new Pen(m_color, m_width);
  return p;
}

Status Pen::Record(Status status) const {
  if (status != Ok) m_lastStatus = status;
  return status;
}

Status Pen::GetLastStatus() const {
  const Status s = m_lastStatus;
  m_lastStatus = Ok;
  return s;
}

Status Pen::SetWidth(REAL width) {
  m_width = width;
  return Ok;
}

Status Pen::GetColor(Color* color) const {
  if (!color || m_brush) return Record(InvalidParameter);
  *color = m_color;
  return Ok;
}

Status Pen::SetColor(const Color& color) {
  m_brush.reset();
  m_color = color;
  return Ok;
}

QPen Pen::PlatformPen(const QTransform& toDevice, const QRect& deviceArea) const {
  const QBrush brush = m_brush ? m_brush->PlatformBrush(toDevice, deviceArea) : QBrush(QColor::fromRgba(m_color.GetValue()));
  QPen pen(brush, std::abs(m_width), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10.0);
  // Lines thinner than a device pixel are still drawn one pixel wide.
  const qreal scale = std::sqrt(std::abs(toDevice.determinant()));
  if (std::abs(m_width) * scale < 1.0) pen.setWidthF(0.0);
  return pen;
}

}  // namespace Gdiplus
