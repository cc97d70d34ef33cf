#pragma once
// A sequence of figures in world coordinates: lines, polygons, rectangles and ellipses.

#include "platform/base/Opaque.h"
#include "platform/gdiplus/Forward.h"
#include "platform/gdiplus/GdiplusTypes.h"

class QPainterPath;
class QPointF;
class QRectF;

namespace Gdiplus {

class GraphicsPath {
 public:
  explicit GraphicsPath(FillMode fillMode = FillModeAlternate);
  GraphicsPath(const GraphicsPath&) = delete;
  GraphicsPath& operator=(const GraphicsPath&) = delete;
  virtual ~GraphicsPath();

  GraphicsPath* Clone() const;
  Status Reset();
  FillMode GetFillMode() const { return m_fillMode; }
  Status SetFillMode(FillMode fillMode);

  Status StartFigure();
  Status CloseFigure();

  Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
  Status AddLine(INT x1, INT y1, INT x2, INT y2);
  Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
  Status AddLine(const Point& a, const Point& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
  Status AddLines(const PointF* points, INT count);
  Status AddLines(const Point* points, INT count);
  Status AddPolygon(const PointF* points, INT count);
  Status AddPolygon(const Point* points, INT count);
  Status AddRectangle(const RectF& rect);
  Status AddRectangle(const Rect& rect) { return AddRectangle(RectF(rect)); }
  Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
  Status AddEllipse(INT x, INT y, INT width, INT height);
  Status AddEllipse(const RectF& rect) { return AddEllipse(rect.X, rect.Y, rect.Width, rect.Height); }
  Status AddEllipse(const Rect& rect) { return AddEllipse(rect.X, rect.Y, rect.Width, rect.Height); }

  Status GetBounds(RectF* bounds, const void* matrix = nullptr, const Pen* pen = nullptr) const;
  Status GetBounds(Rect* bounds, const void* matrix = nullptr, const Pen* pen = nullptr) const;
  INT GetPointCount() const;
  Status GetLastStatus() const;

  // The figures as a Qt path with the fill rule of the fill mode.
  QPainterPath PlatformPath() const;
  // True when the path is exactly one ellipse; its box is given out.
  bool PlatformIsEllipse(QRectF* box) const;

 private:
  Status Record(Status status) const;
  void AddPoints(const QPointF* points, int count, bool polygon);

  Opaque<QPainterPath, 8> m_path;
  FillMode m_fillMode;
  bool m_figureOpen = false;  // lines continue the current figure until it is closed or restarted
  int m_pointCount = 0;  // points as the path counts them: an ellipse has 13, a closing line none
  int m_ellipses = 0;
  bool m_onlyEllipses = true;
  Opaque<QRectF, 32> m_ellipseBox;
  mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus
