#include "platform/gdiplus/Brush.h"

#include <QBrush>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/gdiplus/GraphicsPath.h"

namespace Gdiplus {

namespace {

QColor ToQColor(ARGB argb) { return QColor::fromRgba(argb); }

// Qt keeps one colour per position; equal positions (a hard step) are moved apart by a
// hair so that both colours survive.
QGradientStops ToQtStops(const std::vector<GradientStop>& stops, bool reversed) {
  QGradientStops out;
  out.reserve(static_cast<qsizetype>(stops.size()));
  const size_t n = stops.size();
  for (size_t k = 0; k < n; ++k) {
    const GradientStop& s = reversed ? stops[n - 1 - k] : stops[k];
    qreal pos = reversed ? 1.0 - s.position : s.position;
    pos = std::clamp(pos, 0.0, 1.0);
    if (!out.isEmpty() && pos <= out.back().first) pos = std::min(1.0, out.back().first + 1e-6);
    if (!out.isEmpty() && pos <= out.back().first) {
      out.back().second = ToQColor(s.color);
      continue;
    }
    out.append({pos, ToQColor(s.color)});
  }
  return out;
}

Status MakeStops(const Color* colors, const REAL* positions, INT count, std::vector<GradientStop>* out) {
  if (!colors || !positions || count < 2) return InvalidParameter;
  if (positions[0] != 0.0f || positions[count - 1] != 1.0f) return InvalidParameter;
  out->clear();
  for (INT i = 0; i < count; ++i) {
    if (!(positions[i] >= 0.0f && positions[i] <= 1.0f)) return InvalidParameter;
    out->push_back({positions[i], colors[i].GetValue()});
  }
  return Ok;
}

BYTE Mix(int a, int b, double t) { return static_cast<BYTE>(std::clamp(static_cast<int>(std::lround(a + (b - a) * t)), 0, 255)); }

ARGB Lerp(ARGB a, ARGB b, double t) {
  const Color ca(a), cb(b);
  return Color::MakeARGB(Mix(ca.GetA(), cb.GetA(), t), Mix(ca.GetR(), cb.GetR(), t), Mix(ca.GetG(), cb.GetG(), t),
                         Mix(ca.GetB(), cb.GetB(), t));
}

}  // namespace

Status Brush::Record(Status status) const {
  if (status != Ok) m_lastStatus = status;
  return status;
}

Status Brush::GetLastStatus() const {
  const Status s = m_lastStatus;
  m_lastStatus = Ok;
  return s;
}

// ---------------------------------------------------------------------------------------------

Status SolidBrush::GetColor(Color* color) const {
  if (!color) return Record(InvalidParameter);
  *color = m_color;
  return Ok;
}

QBrush SolidBrush::PlatformBrush(const QTransform&, const QRect&) const { return QBrush(ToQColor(m_color.GetValue())); }

// ---------------------------------------------------------------------------------------------

LinearGradientBrush::LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1, const Color& color2)
    : Brush(BrushTypeLinearGradient), m_p1(point1), m_p2(point2), m_color1(color1), m_color2(color2) {
  // Coincident end points give no direction: the brush cannot be made.
  if (point1.Equals(point2)) {
    m_usable = false;
    Record(OutOfMemory);
  }
}

LinearGradientBrush::LinearGradientBrush(const Point& point1, const Point& point2, const Color& color1, const Color& color2)
    : LinearGradientBrush(PointF(point1), PointF(point2), color1, color2) {}

Brush* LinearGradientBrush::Clone() const {
  auto* b = new LinearGradientBrush(m_p1, m_p2, m_color1, m_color2);
  b->m_wrapMode = m_wrapMode;
  b->m_preset = m_preset;
  return b;
}

Status LinearGradientBrush::SetWrapMode(WrapMode mode) {
  // A linear gradient always repeats in some way; clamping is refused.
  if (mode < WrapModeTile || mode > WrapModeTileFlipXY) return Record(InvalidParameter);
  m_wrapMode = mode;
  return Ok;
}

Status LinearGradientBrush::SetLinearColors(const Color& color1, const Color& color2) {
  m_color1 = color1;
  m_color2 = color2;
  return Ok;
}

Status LinearGradientBrush::GetLinearColors(Color* colors) const {
  if (!colors) return Record(InvalidParameter);
  colors[0] = m_color1;
  colors[1] = m_color2;
  return Ok;
}

Status LinearGradientBrush::SetInterpolationColors(const Color* presetColors, const REAL* blendPositions, INT count) {
  return Record(MakeStops(presetColors, blendPositions, count, &m_preset));
}

Status LinearGradientBrush::GetInterpolationColors(Color* presetColors, REAL* blendPositions, INT count) const {
  if (!presetColors || !blendPositions || count < static_cast<INT>(m_preset.size()) || m_preset.empty())
    return Record(InvalidParameter);
  for (size_t i = 0; i < m_preset.size(); ++i) {
    presetColors[i] = Color(m_preset[i].color);
    blendPositions[i] = m_preset[i].position;
  }
  return Ok;
}

QBrush LinearGradientBrush::PlatformBrush(const QTransform&, const QRect&) const {
  QLinearGradient g(QPointF(m_p1.X, m_p1.Y), QPointF(m_p2.X, m_p2.Y));
  if (m_preset.empty())
    g.setStops(ToQtStops({{0.0f, m_color1.GetValue()}, {1.0f, m_color2.GetValue()}}, false));
  else
    g.setStops(ToQtStops(m_preset, false));
  g.setSpread(m_wrapMode == WrapModeTile ? QGradient::RepeatSpread : QGradient::ReflectSpread);
  return QBrush(g);
}

std::vector<ARGB> LinearGradientBrush::PlatformColors() const {
  if (m_preset.empty()) return {m_color1.GetValue(), m_color2.GetValue()};
  std::vector<ARGB> out;
  for (const GradientStop& s : m_preset) out.push_back(s.color);
  return out;
}

// ---------------------------------------------------------------------------------------------

PathGradientBrush::PathGradientBrush() : Brush(BrushTypePathGradient) {}
PathGradientBrush::~PathGradientBrush() = default;

PathGradientBrush::PathGradientBrush(const GraphicsPath* path) : Brush(BrushTypePathGradient) {
  if (!path || path->GetPointCount() == 0) {
    m_usable = false;
    Record(path ? OutOfMemory : InvalidParameter);
    return;
  }
  m_path = path->PlatformPath();
  m_pointCount = path->GetPointCount();
  m_isEllipse = path->PlatformIsEllipse(&*m_ellipse);
  bool straight = true;
  for (int i = 0; i < m_path->elementCount() && straight; ++i) {
    const QPainterPath::Element e = m_path->elementAt(i);
    if (e.isCurveTo() || e.type == QPainterPath::CurveToDataElement) {
      straight = false;
    } else if (e.isMoveTo() || m_figures.empty()) {
      m_figures.push_back({QPointF(e.x, e.y)});
    } else {
      m_figures.back().emplace_back(e.x, e.y);
    }
  }
  if (!straight) m_figures.clear();
  for (auto& figure : m_figures)
    if (figure.size() > 1 && figure.front() == figure.back()) figure.pop_back();  // the closing line
  // The centre defaults to the centroid of the boundary.
  const QPolygonF poly = m_path->toFillPolygon();
  double area = 0, cx = 0, cy = 0;
  for (int i = 0; i + 1 < poly.size(); ++i) {
    const double cross = poly[i].x() * poly[i + 1].y() - poly[i + 1].x() * poly[i].y();
    area += cross;
    cx += (poly[i].x() + poly[i + 1].x()) * cross;
    cy += (poly[i].y() + poly[i + 1].y()) * cross;
  }
  if (std::abs(area) > 1e-9) {
    m_center = PointF(static_cast<REAL>(cx / (3 * area)), static_cast<REAL>(cy / (3 * area)));
  } else {
    const QPointF c = m_path->controlPointRect().center();
    m_center = PointF(static_cast<REAL>(c.x()), static_cast<REAL>(c.y()));
  }
}

Brush* PathGradientBrush::Clone() const {
  auto* b = new PathGradientBrush();
  b->m_path = m_path;
  b->m_isEllipse = m_isEllipse;
  b->m_ellipse = m_ellipse;
  b->m_pointCount = m_pointCount;
  b->m_figures = m_figures;
  b->m_center = m_center;
  b->m_centerColor = m_centerColor;
  b->m_surround = m_surround;
  b->m_preset = m_preset;
  b->m_wrapMode = m_wrapMode;
  b->m_usable = m_usable;
  return b;
}

Status PathGradientBrush::SetCenterPoint(const PointF& point) {
  m_center = point;
  return Ok;
}

Status PathGradientBrush::GetCenterPoint(PointF* point) const {
  if (!point) return Record(InvalidParameter);
  *point = m_center;
  return Ok;
}

Status PathGradientBrush::SetCenterColor(const Color& color) {
  m_centerColor = color;
  return Ok;
}

Status PathGradientBrush::GetCenterColor(Color* color) const {
  if (!color) return Record(InvalidParameter);
  *color = m_centerColor;
  return Ok;
}

Status PathGradientBrush::SetSurroundColors(const Color* colors, INT* count) {
  if (!colors || !count || *count < 1 || *count > m_pointCount) return Record(InvalidParameter);
  m_surround.clear();
  for (INT i = 0; i < *count; ++i) m_surround.push_back(colors[i].GetValue());
  return Ok;
}

Status PathGradientBrush::SetInterpolationColors(const Color* presetColors, const REAL* blendPositions, INT count) {
  return Record(MakeStops(presetColors, blendPositions, count, &m_preset));
}

Status PathGradientBrush::SetWrapMode(WrapMode mode) {
  if (mode < WrapModeTile || mode > WrapModeClamp) return Record(InvalidParameter);
  m_wrapMode = mode;
  return Ok;
}

ARGB PathGradientBrush::PlatformColorAt(REAL position, ARGB surround) const {
  const double p = std::clamp(static_cast<double>(position), 0.0, 1.0);
  if (m_preset.empty()) return Lerp(surround, m_centerColor.GetValue(), p);
  if (p <= m_preset.front().position) return m_preset.front().color;
  for (size_t i = 1; i < m_preset.size(); ++i) {
    const GradientStop& a = m_preset[i - 1];
    const GradientStop& b = m_preset[i];
    if (p <= b.position) {
      const double span = b.position - a.position;
      return span <= 0 ? b.color : Lerp(a.color, b.color, (p - a.position) / span);
    }
  }
  return m_preset.back().color;
}

std::vector<ARGB> PathGradientBrush::PlatformColors() const {
  // From the boundary to the centre.
  std::vector<ARGB> out;
  if (!m_preset.empty()) {
    for (const GradientStop& s : m_preset) out.push_back(s.color);
    return out;
  }
  out = m_surround;
  out.push_back(m_centerColor.GetValue());
  return out;
}

bool PathGradientBrush::PlatformClipPath(QPainterPath* path) const {
  // The brush paints its own path only, whatever the wrap mode asks for.
  if (path) *path = m_path;
  return true;
}

QImage PathGradientBrush::RenderPixels(const QTransform& toDevice, const QRect& area) const {
  QImage img(area.size(), QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  const QTransform toWorld = toDevice.inverted();
  struct Edge {
    QPointF a, b;
    ARGB ca, cb;
  };
  std::vector<Edge> edges;
  const auto surroundAt = [&](size_t i) { return m_surround[std::min(i, m_surround.size() - 1)]; };
  if (!m_figures.empty()) {
    // Straight boundary: each point has its own surround colour, mixed along the edges.
    size_t index = 0;
    for (const auto& figure : m_figures) {
      const size_t first = index;
      for (size_t i = 0; i < figure.size(); ++i, ++index) {
        const bool last = i + 1 == figure.size();
        edges.push_back({figure[i], last ? figure[0] : figure[i + 1], surroundAt(index), surroundAt(last ? first : index + 1)});
      }
    }
  } else {
    for (const QPolygonF& poly : m_path->toSubpathPolygons()) {
      for (int i = 0; i + 1 < poly.size(); ++i) edges.push_back({poly[i], poly[i + 1], m_surround[0], m_surround[0]});
      if (!poly.isEmpty() && poly.front() != poly.back()) edges.push_back({poly.back(), poly.front(), m_surround[0], m_surround[0]});
    }
  }
  const QPointF c(m_center.X, m_center.Y);
  for (int y = 0; y < area.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < area.width(); ++x) {
      const QPointF w = toWorld.map(QPointF(area.x() + x + 0.5, area.y() + y + 0.5));
      const QPointF d = w - c;
      if (std::abs(d.x()) < 1e-9 && std::abs(d.y()) < 1e-9) {
        row[x] = PlatformColorAt(1.0f, m_surround[0]);
        continue;
      }
      // The point lies on the boundary scaled about the centre by 1/s: the nearest edge
      // crossed by the ray from the centre through the point, at or beyond the point.
      double best = -1;
      ARGB bestColor = m_surround[0];
      for (const Edge& e : edges) {
        const QPointF ab = e.b - e.a;
        const double den = d.x() * ab.y() - d.y() * ab.x();
        if (std::abs(den) < 1e-12) continue;
        const QPointF ac = e.a - c;
        const double s = (ac.x() * ab.y() - ac.y() * ab.x()) / den;
        const double u = (ac.x() * d.y() - ac.y() * d.x()) / den;
        if (u < -1e-9 || u > 1 + 1e-9 || s < 1 - 1e-9) continue;
        if (best < 0 || s < best) {
          best = s;
          bestColor = Lerp(e.ca, e.cb, std::clamp(u, 0.0, 1.0));
        }
      }
      if (best < 0) continue;
      row[x] = PlatformColorAt(static_cast<REAL>(1.0 - 1.0 / best), bestColor);
    }
  }
  return img;
}

QBrush PathGradientBrush::PlatformBrush(const QTransform& toDevice, const QRect& deviceArea) const {
  const bool oneSurround = std::all_of(m_surround.begin(), m_surround.end(), [&](ARGB c) { return c == m_surround[0]; });
  if (m_isEllipse && oneSurround && m_ellipse->width() > 0 && m_ellipse->height() > 0) {
    // An elliptic boundary is a radial gradient in the ellipse's unit circle, focused on the
    // centre point; Qt counts from the focus outward, the reverse of our positions.
    const qreal rx = m_ellipse->width() / 2, ry = m_ellipse->height() / 2;
    const QPointF mid = m_ellipse->center();
    const QPointF focal((m_center.X - mid.x()) / rx, (m_center.Y - mid.y()) / ry);
    if (focal.x() * focal.x() + focal.y() * focal.y() < 0.999) {
      QRadialGradient g(QPointF(0, 0), 1.0, focal);
      if (m_preset.empty())
        g.setStops(ToQtStops({{0.0f, m_surround[0]}, {1.0f, m_centerColor.GetValue()}}, true));
      else
        g.setStops(ToQtStops(m_preset, true));
      g.setSpread(QGradient::PadSpread);
      QBrush brush(g);
      brush.setTransform(QTransform::fromScale(rx, ry) * QTransform::fromTranslate(mid.x(), mid.y()));
      return brush;
    }
  }
  if (deviceArea.isEmpty()) return QBrush(Qt::transparent);
  QBrush brush(RenderPixels(toDevice, deviceArea));
  brush.setTransform(QTransform::fromTranslate(deviceArea.x(), deviceArea.y()) * toDevice.inverted());
  return brush;
}

}  // namespace Gdiplus
