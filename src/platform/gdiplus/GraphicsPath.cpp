#include "platform/gdiplus/GraphicsPath.h"

#include <QPainterPath>
#include <QRectF>
#include <cmath>
#include <vector>

#include "platform/gdiplus/Pen.h"

namespace Gdiplus {

GraphicsPath::GraphicsPath(FillMode fillMode) : m_fillMode(fillMode) {}
GraphicsPath::~GraphicsPath() = default;

Status GraphicsPath::Record(Status status) const {
  if (status != Ok) m_lastStatus = status;
  return status;
}

GraphicsPath* GraphicsPath::Clone() const {
  auto* copy = new GraphicsPath(m_fillMode);
  copy->m_path = m_path;
  copy->m_figureOpen = m_figureOpen;
  copy->m_pointCount = m_pointCount;
  copy->m_ellipses = m_ellipses;
  copy->m_onlyEllipses = m_onlyEllipses;
  copy->m_ellipseBox = m_ellipseBox;
  return copy;
}

Status GraphicsPath::Reset() {
  m_path = QPainterPath();
  m_fillMode = FillModeAlternate;
  m_figureOpen = false;
  m_pointCount = 0;
  m_ellipses = 0;
  m_onlyEllipses = true;
  return Ok;
}

Status GraphicsPath::SetFillMode(FillMode fillMode) {
  if (fillMode != FillModeAlternate && fillMode != FillModeWinding) return Record(InvalidParameter);
  m_fillMode = fillMode;
  return Ok;
}

Status GraphicsPath::StartFigure() {
  m_figureOpen = false;
  return Ok;
}

Status GraphicsPath::CloseFigure() {
  if (m_figureOpen) m_path->closeSubpath();
  m_figureOpen = false;
  return Ok;
}

namespace {
// Integer and float points alike, as Qt points.
template <class P>
std::vector<QPointF> ToQPoints(const P* points, INT count) {
  std::vector<QPointF> pts;
  pts.reserve(static_cast<size_t>(count));
  for (INT i = 0; i < count; ++i) pts.emplace_back(points[i].X, points[i].Y);
  return pts;
}
}  // namespace

void GraphicsPath::AddPoints(const QPointF* points, int count, bool polygon) {
  m_onlyEllipses = false;
  m_pointCount += count;
  int first = 0;
  if (!polygon && m_figureOpen) {
    // An open figure is continued: the new lines join its last point.
    m_path->lineTo(points[0]);
    first = 1;
  } else {
    m_path->moveTo(points[0]);
    first = 1;
  }
  for (int i = first; i < count; ++i) m_path->lineTo(points[i]);
  if (polygon) {
    m_path->closeSubpath();
    m_figureOpen = false;
  } else {
    m_figureOpen = true;
  }
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
  const QPointF pts[2] = {QPointF(x1, y1), QPointF(x2, y2)};
  AddPoints(pts, 2, false);
  return Ok;
}

Status GraphicsPath::AddLine(INT x1, INT y1, INT x2, INT y2) {
  return AddLine(static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
}

Status GraphicsPath::AddLines(const PointF* points, INT count) {
  if (!points || count < 1) return Record(InvalidParameter);
  const std::vector<QPointF> pts = ToQPoints(points, count);
  AddPoints(pts.data(), count, false);
  return Ok;
}

Status GraphicsPath::AddLines(const Point* points, INT count) {
  if (!points || count < 1) return Record(InvalidParameter);
  const std::vector<QPointF> pts = ToQPoints(points, count);
  AddPoints(pts.data(), count, false);
  return Ok;
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
  if (!points || count < 3) return Record(InvalidParameter);
  const std::vector<QPointF> pts = ToQPoints(points, count);
  AddPoints(pts.data(), count, true);
  return Ok;
}

Status GraphicsPath::AddPolygon(const Point* points, INT count) {
  if (!points || count < 3) return Record(InvalidParameter);
  const std::vector<QPointF> pts = ToQPoints(points, count);
  AddPoints(pts.data(), count, true);
  return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& rect) {
  if (rect.Width < 0 || rect.Height < 0) return Record(InvalidParameter);
  const QPointF pts[4] = {QPointF(rect.X, rect.Y), QPointF(rect.X + rect.Width, rect.Y),
                          QPointF(rect.X + rect.Width, rect.Y + rect.Height), QPointF(rect.X, rect.Y + rect.Height)};
  AddPoints(pts, 4, true);
  return Ok;
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height) {
  if (width < 0 || height < 0) return Record(InvalidParameter);
  const QRectF box(x, y, width, height);
  m_path->addEllipse(box);
  m_pointCount += 13;  // four Bezier curves
  m_figureOpen = false;
  ++m_ellipses;
  m_ellipseBox = box;
  return Ok;
}

Status GraphicsPath::AddEllipse(INT x, INT y, INT width, INT height) {
  return AddEllipse(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width), static_cast<REAL>(height));
}

Status GraphicsPath::GetBounds(RectF* bounds, const void*, const Pen* pen) const {
  if (!bounds) return Record(InvalidParameter);
  QRectF r = m_path->controlPointRect();
  if (m_path->isEmpty()) r = QRectF();
  if (pen) {
    const qreal half = pen->GetWidth() / 2.0;
    r.adjust(-half, -half, half, half);
  }
  *bounds = RectF(static_cast<REAL>(r.x()), static_cast<REAL>(r.y()), static_cast<REAL>(r.width()), static_cast<REAL>(r.height()));
  return Ok;
}

Status GraphicsPath::GetBounds(Rect* bounds, const void* matrix, const Pen* pen) const {
  if (!bounds) return Record(InvalidParameter);
  RectF f;
  GetBounds(&f, matrix, pen);
  const INT left = static_cast<INT>(std::floor(f.X));
  const INT top = static_cast<INT>(std::floor(f.Y));
  *bounds = Rect(left, top, static_cast<INT>(std::ceil(f.X + f.Width)) - left, static_cast<INT>(std::ceil(f.Y + f.Height)) - top);
  return Ok;
}

INT GraphicsPath::GetPointCount() const { return m_pointCount; }

Status GraphicsPath::GetLastStatus() const {
  const Status s = m_lastStatus;
  m_lastStatus = Ok;
  return s;
}

QPainterPath GraphicsPath::PlatformPath() const {
  QPainterPath p = m_path;
  p.setFillRule(m_fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return p;
}

bool GraphicsPath::PlatformIsEllipse(QRectF* box) const {
  if (!m_onlyEllipses || m_ellipses != 1) return false;
  if (box) *box = m_ellipseBox;
  return true;
}

}  // namespace Gdiplus
