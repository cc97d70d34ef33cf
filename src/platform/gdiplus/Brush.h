#pragma once
// Brushes: a solid colour, a linear gradient between two points, and a gradient from the
// boundary of a path to a centre point.

#include <vector>

#include "platform/base/Opaque.h"
#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/Forward.h"
#include "platform/gdiplus/GdiplusTypes.h"

class QBrush;
class QImage;
class QPainterPath;
class QPointF;
class QRect;
class QRectF;
class QTransform;

namespace Gdiplus {

class Brush {
 public:
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  virtual ~Brush() = default;
  virtual Brush* Clone() const = 0;
  BrushType GetType() const { return m_type; }
  Status GetLastStatus() const;

  // The Qt brush in world coordinates. toDevice maps world coordinates to device pixels and
  // deviceArea is the part of the device being painted (for brushes computed per pixel).
  virtual QBrush PlatformBrush(const QTransform& toDevice, const QRect& deviceArea) const = 0;
  // A brush that paints only inside a path gives it out in world coordinates.
  virtual bool PlatformClipPath(QPainterPath*) const { return false; }
  // The colours the brush is made of (for the device's call record).
  virtual std::vector<ARGB> PlatformColors() const = 0;
  // False when the brush paints nothing at all (a failed construction).
  virtual bool PlatformUsable() const { return true; }

 protected:
  explicit Brush(BrushType type) : m_type(type) {}
  Status Record(Status status) const;

 private:
  BrushType m_type;
  mutable Status m_lastStatus = Ok;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), m_color(color) {}
  Brush* Clone() const override { return new SolidBrush(m_color); }
  Status GetColor(Color* color) const;
  Status SetColor(const Color& color) { m_color = color; return Ok; }
  QBrush PlatformBrush(const QTransform&, const QRect&) const override;
  std::vector<ARGB> PlatformColors() const override { return {m_color.GetValue()}; }

 private:
  Color m_color;
};

// One interpolation stop: a position from 0 to 1 and its colour.
struct GradientStop {
  REAL position;
  ARGB color;
};

class LinearGradientBrush : public Brush {
 public:
  LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1, const Color& color2);
  LinearGradientBrush(const Point& point1, const Point& point2, const Color& color1, const Color& color2);
  Brush* Clone() const override;

  Status SetWrapMode(WrapMode mode);
  WrapMode GetWrapMode() const { return m_wrapMode; }
  Status SetLinearColors(const Color& color1, const Color& color2);
  Status GetLinearColors(Color* colors) const;
  // Preset colours: the first position must be 0 and the last 1.
  Status SetInterpolationColors(const Color* presetColors, const REAL* blendPositions, INT count);
  INT GetInterpolationColorCount() const { return static_cast<INT>(m_preset.size()); }
  Status GetInterpolationColors(Color* presetColors, REAL* blendPositions, INT count) const;

  QBrush PlatformBrush(const QTransform&, const QRect&) const override;
  std::vector<ARGB> PlatformColors() const override;
  bool PlatformUsable() const override { return m_usable; }

 private:
  PointF m_p1, m_p2;
  Color m_color1, m_color2;
  WrapMode m_wrapMode = WrapModeTile;
  std::vector<GradientStop> m_preset;
  bool m_usable = true;
};

class PathGradientBrush : public Brush {
 public:
  explicit PathGradientBrush(const GraphicsPath* path);
  ~PathGradientBrush() override;
  Brush* Clone() const override;

  Status SetCenterPoint(const PointF& point);
  Status SetCenterPoint(const Point& point) { return SetCenterPoint(PointF(point)); }
  Status GetCenterPoint(PointF* point) const;
  Status SetCenterColor(const Color& color);
  Status GetCenterColor(Color* color) const;
  // count is the number of colours given; at most the number of points of the path.
  Status SetSurroundColors(const Color* colors, INT* count);
  INT GetSurroundColorCount() const { return static_cast<INT>(m_surround.size()); }
  INT GetPointCount() const { return m_pointCount; }
  // Position 0 is the boundary and 1 the centre point.
  Status SetInterpolationColors(const Color* presetColors, const REAL* blendPositions, INT count);
  INT GetInterpolationColorCount() const { return static_cast<INT>(m_preset.size()); }
  Status SetWrapMode(WrapMode mode);
  WrapMode GetWrapMode() const { return m_wrapMode; }

  QBrush PlatformBrush(const QTransform& toDevice, const QRect& deviceArea) const override;
  bool PlatformClipPath(QPainterPath* path) const override;
  std::vector<ARGB> PlatformColors() const override;
  bool PlatformUsable() const override { return m_usable; }
  // The colour at a position from the boundary (0) to the centre (1), for the surround colour
  // of the boundary point; exposed for the per-pixel fill.
  ARGB PlatformColorAt(REAL position, ARGB surround) const;

 private:
  PathGradientBrush();
  QImage RenderPixels(const QTransform& toDevice, const QRect& deviceArea) const;

  Opaque<QPainterPath, 8> m_path;
  bool m_isEllipse = false;
  Opaque<QRectF, 32> m_ellipse;
  int m_pointCount = 0;
  std::vector<std::vector<QPointF>> m_figures;  // the points of a path made of straight lines only
  PointF m_center;
  Color m_centerColor{0xFFFFFFFFu};
  std::vector<ARGB> m_surround{0xFFFFFFFFu};
  std::vector<GradientStop> m_preset;
  WrapMode m_wrapMode = WrapModeClamp;
  bool m_usable = true;
};

}  // namespace Gdiplus
