#include "platform/gdiplus/Graphics.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/gdi/DcRecord.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/gdiplus/GdiBridge.h"

namespace Gdiplus {

namespace {

// The path through the points (PointF or Point); closed, with its fill rule, for a polygon.
template <class P>
QPainterPath PointsPath(const P* points, INT count, bool closed, FillMode fillMode = FillModeAlternate) {
  QPolygonF poly;
  poly.reserve(count);
  for (INT i = 0; i < count; ++i) poly.append(QPointF(points[i].X, points[i].Y));
  QPainterPath path;
  path.addPolygon(poly);
  if (closed) path.closeSubpath();
  path.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return path;
}

bool IsIdentityExceptAlpha(const ColorMatrix& m, REAL* alpha) {
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) {
      if (r == 3 && c == 3) continue;
      const REAL expected = (r == c) ? 1.0f : 0.0f;
      if (m.m[r][c] != expected) return false;
    }
  *alpha = m.m[3][3];
  return true;
}

// Each pixel's (red, green, blue, alpha, 1) from 0 to 1 times the matrix, clamped.
QImage ApplyMatrix(const QImage& source, const ColorMatrix& m) {
  QImage img = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb px = row[x];
      const float in[5] = {qRed(px) / 255.0f, qGreen(px) / 255.0f, qBlue(px) / 255.0f, qAlpha(px) / 255.0f, 1.0f};
      int out[4];
      for (int c = 0; c < 4; ++c) {
        float v = 0;
        for (int k = 0; k < 5; ++k) v += in[k] * m.m[k][c];
        out[c] = std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255);
      }
      row[x] = qRgba(out[0], out[1], out[2], out[3]);
    }
  }
  return img;
}

QRect DeviceRect(const QPainter& p) { return QRect(0, 0, p.device()->width(), p.device()->height()); }

// An opaque colour over whole pixels of a 32-bit image (a region fill, which is never
// antialiased, as QPainter writes it) goes straight into the rows, without a painter.
bool FillOpaqueRegion(QImage& image, const QRegion& onImage, QRgb colour) {
  const QImage::Format format = image.format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return false;
  const QRect within = image.rect();
  for (const QRect& r : onImage) {
    const QRect cut = r.intersected(within);
    if (cut.isEmpty()) continue;
    for (int y = cut.top(); y <= cut.bottom(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      std::fill(row + cut.left(), row + cut.right() + 1, colour);
    }
  }
  return true;
}

QString ToQString(const WCHAR* string, INT length) {
  if (!string) return QString();
  if (length < 0) return QString::fromUtf16(string);
  return QString::fromUtf16(string, length);
}

}  // namespace

// One painter for one call: the device context may be drawn on by GDI between calls.
// Device pixels reach the image through the device's own mapping (bottom-up bitmaps).
class Graphics::PaintScope {
 public:
  PaintScope(const Graphics& g, bool smooth) : m_hdc(g.m_image ? nullptr : g.m_hdc) {
    QImage* img = g.Target(&m_toImage);
    if (!img || img->isNull()) return;
    const std::optional<QRegion> clip = g.EffectiveClip();
    if (clip && clip->isEmpty()) return;
    if (!m_painter.begin(img)) return;
    if (clip) m_painter.setClipRegion(m_toImage.map(*clip));
    m_painter.setRenderHint(QPainter::Antialiasing, smooth);
    m_painter.setCompositionMode(g.m_state.compositing == CompositingModeSourceCopy ? QPainter::CompositionMode_Source
                                                                                    : QPainter::CompositionMode_SourceOver);
    m_painter.setTransform(m_toImage);
    m_active = true;
  }
  ~PaintScope() {
    if (!m_active) return;
    m_painter.end();
    if (m_hdc) bridge::CommitDC(m_hdc);
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  bool Active() const { return m_active; }
  QPainter& P() { return m_painter; }
  // Device pixels to image pixels.
  const QTransform& ToImage() const { return m_toImage; }
  // Draws in coordinates that t maps to device pixels.
  void SetTransform(const QTransform& t) { m_painter.setTransform(t * m_toImage); }

 private:
  HDC m_hdc;
  QTransform m_toImage;
  QPainter m_painter;
  bool m_active = false;
};

Graphics::Graphics(HDC hdc) : m_hdc(hdc) {
  bridge::DeviceInfo info;
  if (!hdc || !bridge::DescribeDC(hdc, &info)) {
    m_usable = false;
    Record(OutOfMemory);
    return;
  }
  // The device's clip and origin as they are now.
  if (info.hasClip) m_dcClip = info.clip;
  m_viewportOrg = info.viewportOrg;
  m_printing = info.printing;
  m_dpiX = info.dpiX;
  m_dpiY = info.dpiY;
}

Graphics::Graphics(Image* image) : m_image(image) {
  if (!image || image->PlatformImage().isNull()) {
    m_usable = false;
    Record(InvalidParameter);
    return;
  }
  const QImage& img = image->PlatformImage();
  m_dpiX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() * 0.0254 : 96.0;
  m_dpiY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() * 0.0254 : 96.0;
}

Graphics::~Graphics() {
  if (m_imageDC) bridge::DeleteImageDC(m_imageDC);
}

bool Graphics::IsRecording() const { return !m_image && m_usable && bridge::IsRecording(m_hdc); }

void Graphics::RecordOp(const char* op, const QPolygonF& devicePoints, std::vector<DWORD> colors, const QRegion& region,
                        std::string text, QImage image, LONG value, double penWidth, std::vector<LONG> extra,
                        const QRegion* clip) const {
  if (!IsRecording()) return;
  bridge::RecordedCall call;
  call.penWidth = penWidth;
  call.op = op;
  for (const QPointF& pt : devicePoints) call.points.push_back(POINT{static_cast<LONG>(std::lround(pt.x())), static_cast<LONG>(std::lround(pt.y()))});
  call.colors = std::move(colors);
  call.values = {static_cast<LONG>(m_state.smoothing), static_cast<LONG>(m_state.compositing), value, 0};
  call.values.insert(call.values.end(), extra.begin(), extra.end());
  call.region = region;
  // The clip the call is drawn in; fills of a region carry it in the region already.
  const std::string name(op);
  if (name != "GdipClear" && name != "GdipFillRegion") {
    std::optional<QRegion> within = EffectiveClip();
    if (clip) within = within ? within->intersected(*clip) : *clip;
    if (within) {
      call.region = *within;
      call.values[3] = 1;
    }
  }
  call.text = std::move(text);
  call.image = std::move(image);
  bridge::RecordCall(m_hdc, std::move(call));
}

namespace {

LONG FixedPoint(double v, double unit) {
  const double x = std::round(v * unit);
  return static_cast<LONG>(std::isfinite(x) ? std::clamp(x, -2147483647.0, 2147483647.0) : 0.0);
}

void AppendMatrix(std::vector<LONG>* values, const QTransform& m) {
  for (double f : {m.m11(), m.m12(), m.m21(), m.m22()}) values->push_back(FixedPoint(f, kGdipFraction));
  values->push_back(FixedPoint(m.dx(), kGdipUnit));
  values->push_back(FixedPoint(m.dy(), kGdipUnit));
}

// A gradient is smooth: this many pixels across show it as well as any more would.
constexpr int kMaxPaintPixels = 1024;

}  // namespace

void Graphics::RecordPaint(const Brush* brush, const QRectF& deviceBox, std::vector<DWORD>* colors, std::vector<LONG>* values,
                           QImage* image) const {
  *colors = brush->PlatformColors();
  if (brush->GetType() == BrushTypeSolidColor) {
    values->push_back(0);
    return;
  }
  // Played back, device pixel centres lie half a pixel in.
  const QTransform toDevice = PlatformToDevice();
  const QRect box = deviceBox.toAlignedRect().intersected(Limit());
  const QBrush qbrush = brush->PlatformBrush(toDevice * PixelCentres(), box);
  if (const QGradient* g = qbrush.gradient(); g && g->type() == QGradient::LinearGradient) {
    const auto* linear = static_cast<const QLinearGradient*>(g);
    const QGradientStops stops = linear->stops();
    values->push_back(1);
    AppendMatrix(values, qbrush.transform() * toDevice * QTransform::fromTranslate(0.5, 0.5));
    for (double c : {linear->start().x(), linear->start().y(), linear->finalStop().x(), linear->finalStop().y()})
      values->push_back(FixedPoint(c, kGdipUnit));
    values->push_back(linear->spread() == QGradient::ReflectSpread ? 1 : linear->spread() == QGradient::RepeatSpread ? 2 : 0);
    colors->clear();
    for (const QGradientStop& stop : stops) {
      values->push_back(FixedPoint(stop.first, kGdipFraction));
      colors->push_back(stop.second.rgba());
    }
    return;
  }
  // Any other paint as it lies over the box, at most so many pixels across.
  if (box.isEmpty()) {
    values->push_back(0);
    return;
  }
  const double scale = std::min(1.0, static_cast<double>(kMaxPaintPixels) / std::max(box.width(), box.height()));
  QImage pixels(std::max(1, static_cast<int>(std::ceil(box.width() * scale))),
                std::max(1, static_cast<int>(std::ceil(box.height() * scale))), QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::transparent);
  const QTransform t = toDevice * PixelCentres() * QTransform::fromTranslate(-box.x(), -box.y()) * QTransform::fromScale(scale, scale);
  {
    QPainter p(&pixels);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath brushClip;
    if (brush->PlatformClipPath(&brushClip)) p.setClipPath(t.map(brushClip));
    QBrush b = brush->PlatformBrush(t, pixels.rect());
    b.setTransform(b.transform() * t);
    p.fillRect(pixels.rect(), b);
  }
  values->insert(values->end(), {2, box.left(), box.top(), box.right() + 1, box.bottom() + 1});
  *image = std::move(pixels);
}

Status Graphics::Record(Status status) const {
  if (status != Ok) m_lastStatus = status;
  return status;
}

Status Graphics::GetLastStatus() const {
  const Status s = m_lastStatus;
  m_lastStatus = Ok;
  return s;
}

QImage* Graphics::Target(QTransform* deviceToImage) const {
  if (deviceToImage) deviceToImage->reset();
  if (!m_usable) return nullptr;
  if (m_image) return &m_image->PlatformImage();
  return bridge::ImageOfDC(m_hdc, deviceToImage);
}

QImage* Graphics::Pixels(QTransform* deviceToImage) const {
  if (deviceToImage) deviceToImage->reset();
  if (!m_usable) return nullptr;
  if (m_image) return &m_image->PlatformImage();
  return bridge::PixelsOfDC(m_hdc, deviceToImage);
}

QRect Graphics::Limit() const {
  const QImage* img = Pixels();
  if (img) return img->rect();
  return QRect(-(1 << 22), -(1 << 22), 1 << 23, 1 << 23);
}

std::optional<QRegion> Graphics::EffectiveClip() const {
  const std::optional<QRegion>& device = *m_dcClip;
  const std::optional<QRegion>& own = *m_state.clip;
  if (device && own) return device->intersected(*own);
  if (device) return device;
  return own;
}

HDC Graphics::GetHDC() {
  if (!m_usable) {
    Record(InvalidParameter);
    return nullptr;
  }
  if (m_hdc) return m_hdc;
  if (!m_imageDC) m_imageDC = bridge::CreateImageDC(&m_image->PlatformImage());
  if (!m_imageDC) Record(OutOfMemory);
  return m_imageDC;
}

void Graphics::ReleaseHDC(HDC hdc) {
  if (hdc && hdc == m_imageDC) {
    bridge::DeleteImageDC(m_imageDC);
    m_imageDC = nullptr;
  }
}

GraphicsState Graphics::Save() {
  const GraphicsState id = m_nextState++;
  m_saved.push_back({id, m_state});
  return id;
}

Status Graphics::Restore(GraphicsState state) {
  // The state saved under the token comes back; it and any later ones are dropped.
  for (size_t i = m_saved.size(); i-- > 0;) {
    if (m_saved[i].id == state) {
      m_state = m_saved[i].state;
      m_saved.resize(i);
      return Ok;
    }
  }
  return Ok;
}

namespace {
// Sets a state field to a value of its enumeration; false, with nothing set, outside first..last.
template <class T>
bool SetInRange(T& field, T value, T first, T last) {
  if (value < first || value > last) return false;
  field = value;
  return true;
}
}  // namespace

Status Graphics::SetPageUnit(Unit unit) {
  return SetInRange(m_state.pageUnit, unit, UnitDisplay, UnitMillimeter) ? Ok : Record(InvalidParameter);
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  return SetInRange(m_state.smoothing, mode, SmoothingModeDefault, SmoothingModeAntiAlias) ? Ok : Record(InvalidParameter);
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
  return SetInRange(m_state.interpolation, mode, InterpolationModeDefault, InterpolationModeHighQualityBicubic)
             ? Ok
             : Record(InvalidParameter);
}

Status Graphics::SetCompositingMode(CompositingMode mode) {
  return SetInRange(m_state.compositing, mode, CompositingModeSourceOver, CompositingModeSourceCopy) ? Ok
                                                                                                      : Record(InvalidParameter);
}

double Graphics::PlatformPageScale() const {
  switch (m_state.pageUnit) {
    case UnitDisplay: return m_printing ? m_dpiX / 100.0 : 1.0;
    case UnitPoint: return m_dpiX / 72.0;
    case UnitInch: return m_dpiX;
    case UnitDocument: return m_dpiX / 300.0;
    case UnitMillimeter: return m_dpiX / 25.4;
    case UnitPixel:
    case UnitWorld: return 1.0;
  }
  return 1.0;
}

QTransform Graphics::PlatformToDevice() const {
  const double s = PlatformPageScale();
  return *m_state.world * QTransform::fromScale(s, s) * QTransform::fromTranslate(m_viewportOrg->x(), m_viewportOrg->y());
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
  const QTransform t = QTransform::fromTranslate(dx, dy);
  m_state.world = order == MatrixOrderAppend ? *m_state.world * t : t * *m_state.world;
  return Ok;
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order) {
  QTransform t;
  t.rotate(angle);
  m_state.world = order == MatrixOrderAppend ? *m_state.world * t : t * *m_state.world;
  return Ok;
}

Status Graphics::ResetTransform() {
  m_state.world->reset();
  return Ok;
}

// ---------------------------------------------------------------------------------------------
// Clipping

Status Graphics::CombineClip(const QRegion& area, CombineMode mode) {
  const QRegion everything(Limit());
  std::optional<QRegion>& clip = m_state.clip;
  switch (mode) {
    case CombineModeReplace: clip = area; break;
    case CombineModeIntersect: clip = clip ? clip->intersected(area) : area; break;
    case CombineModeUnion:
      if (clip) clip = clip->united(area);
      break;
    case CombineModeXor: clip = (clip ? *clip : everything).xored(area); break;
    case CombineModeExclude: clip = (clip ? *clip : everything).subtracted(area); break;
    case CombineModeComplement: clip = area.subtracted(clip ? *clip : everything); break;
    default: return Record(InvalidParameter);
  }
  return Ok;
}

Status Graphics::SetClip(const Region* region, CombineMode mode) {
  if (!region) return Record(InvalidParameter);
  if (!m_usable) return Record(InvalidParameter);
  if (region->IsInfinite(this) && mode == CombineModeReplace) return ResetClip();
  return CombineClip(region->PlatformDeviceRegion(PlatformToDevice(), Limit()), mode);
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode) {
  const Region r(rect);
  return SetClip(&r, mode);
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
  const Region r(rect);
  return SetClip(&r, mode);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
  if (!path) return Record(InvalidParameter);
  const Region r(path);
  return SetClip(&r, mode);
}

Status Graphics::ResetClip() {
  m_state.clip->reset();
  return Ok;
}

// ---------------------------------------------------------------------------------------------
// Fills

Status Graphics::Clear(const Color& color) {
  if (!m_usable) return Record(InvalidParameter);
  if (m_image && m_image->PlatformLocked()) return Record(WrongState);
  RecordOp("GdipClear", QPolygonF(), {color.GetValue()}, EffectiveClip().value_or(QRegion()), std::string(), QImage(), 0);
  PaintScope scope(*this, false);
  if (!scope.Active()) return Ok;
  scope.P().setCompositionMode(QPainter::CompositionMode_Source);
  scope.P().resetTransform();
  scope.P().fillRect(Target()->rect(), QColor::fromRgba(color.GetValue()));
  return Ok;
}

Status Graphics::FillRegion(const Brush* brush, const Region* region) {
  if (!brush || !region || !m_usable) return Record(InvalidParameter);
  if (m_image && m_image->PlatformLocked()) return Record(WrongState);
  if (!brush->PlatformUsable()) return Record(InvalidParameter);
  const QTransform toDevice = PlatformToDevice();
  const QRegion area = region->PlatformDeviceRegion(toDevice, Limit());
  if (area.isEmpty()) return Ok;
  if (IsRecording()) {
    const QRegion filled = EffectiveClip() ? area.intersected(*EffectiveClip()) : area;
    std::vector<DWORD> colors;
    std::vector<LONG> paint{0};
    QImage pixels;
    RecordPaint(brush, QRectF(filled.boundingRect()), &colors, &paint, &pixels);
    // A region in one colour made from an outline goes with the outline, where that is the
    // shorter description: a printed page fills the outline (see DcRecord.h).
    QPolygonF outlinePoints;
    PlatformRegionOutline outline;
    if (brush->GetType() == BrushTypeSolidColor && region->PlatformDeviceOutline(toDevice, filled, &outline) &&
        outline.points.size() < 2 * static_cast<std::size_t>(filled.rectCount())) {
      for (const POINT& p : outline.points) outlinePoints << QPointF(p.x, p.y);
      paint.push_back(outline.fillMode == WINDING ? 1 : 0);
      paint.push_back(static_cast<LONG>(outline.counts.size()));
      for (int count : outline.counts) paint.push_back(count);
    }
    RecordOp("GdipFillRegion", outlinePoints, std::move(colors), filled, std::string(), std::move(pixels), 0, 0, std::move(paint));
  }
  // Region fills take whole pixels: never antialiased.
  Color solid;
  if (brush->GetType() == BrushTypeSolidColor && static_cast<const SolidBrush*>(brush)->GetColor(&solid) == Ok &&
      solid.GetA() == 255) {
    QTransform toImage;
    if (QImage* img = Pixels(&toImage); img && !img->isNull()) {
      QRegion onImage = toImage.map(area);
      if (const std::optional<QRegion> clip = EffectiveClip()) onImage &= toImage.map(*clip);
      if (FillOpaqueRegion(*img, onImage, solid.GetValue())) {
        if (!m_image && !onImage.isEmpty()) bridge::CommitDC(m_hdc);
        return Ok;
      }
    }
  }
  PaintScope scope(*this, false);
  if (!scope.Active()) return Ok;
  QPainter& p = scope.P();
  p.resetTransform();
  p.setClipRegion(scope.ToImage().map(area), Qt::IntersectClip);
  const QTransform t = toDevice * PixelCentres() * scope.ToImage();
  QPainterPath brushClip;
  if (brush->PlatformClipPath(&brushClip)) p.setClipPath(brushClip * t, Qt::IntersectClip);
  const QRect box = scope.ToImage().mapRect(area.boundingRect());
  QBrush b = brush->PlatformBrush(t, box);
  b.setTransform(b.transform() * t);
  p.fillRect(box, b);
  return Ok;
}

Status Graphics::FillShape(const char* op, const Brush* brush, const QPainterPath& path) {
  if (!brush || !m_usable) return Record(InvalidParameter);
  if (m_image && m_image->PlatformLocked()) return Record(WrongState);
  if (!brush->PlatformUsable()) return Record(InvalidParameter);
  const bool smooth = m_state.smoothing == SmoothingModeHighQuality || m_state.smoothing == SmoothingModeAntiAlias;
  const QTransform toDevice = PlatformToDevice() * PixelCentres();
  if (IsRecording()) {
    const QPainterPath onDevice = path * PlatformToDevice();
    std::vector<DWORD> colors;
    std::vector<LONG> paint{path.fillRule() == Qt::WindingFill ? 1 : 0};
    QImage pixels;
    RecordPaint(brush, onDevice.controlPointRect().adjusted(-1, -1, 1, 1), &colors, &paint, &pixels);
    RecordOp(op, onDevice.toFillPolygon(), std::move(colors), QRegion(), std::string(), std::move(pixels), 0, 0, std::move(paint));
  }
  PaintScope scope(*this, smooth);
  if (!scope.Active()) return Ok;
  QPainter& p = scope.P();
  scope.SetTransform(toDevice);
  const QTransform t = toDevice * scope.ToImage();
  QPainterPath brushClip;
  if (brush->PlatformClipPath(&brushClip)) p.setClipPath(brushClip, Qt::IntersectClip);
  QRect area;
  if (brush->GetType() == BrushTypePathGradient)
    area = t.mapRect(path.controlPointRect()).toAlignedRect().adjusted(-1, -1, 1, 1).intersected(DeviceRect(p));
  p.setPen(Qt::NoPen);
  p.setBrush(brush->PlatformBrush(t, area));
  p.drawPath(path);
  return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, const Rect& rect) { return FillRectangle(brush, RectF(rect)); }

Status Graphics::FillRectangle(const Brush* brush, const RectF& rect) {
  QPainterPath path;
  if (rect.Width > 0 && rect.Height > 0) path.addRect(QRectF(rect.X, rect.Y, rect.Width, rect.Height));
  return FillShape("GdipFillRectangle", brush, path);
}

Status Graphics::FillEllipse(const Brush* brush, const RectF& rect) {
  QPainterPath path;
  path.addEllipse(QRectF(rect.X, rect.Y, rect.Width, rect.Height));
  return FillShape("GdipFillEllipse", brush, path);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode fillMode) {
  if (!points || count <= 0) return Record(InvalidParameter);
  return FillShape("GdipFillPolygon", brush, PointsPath(points, count, true, fillMode));
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count, FillMode fillMode) {
  if (!points || count <= 0) return Record(InvalidParameter);
  return FillShape("GdipFillPolygon", brush, PointsPath(points, count, true, fillMode));
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
  if (!path) return Record(InvalidParameter);
  return FillShape("GdipFillPath", brush, path->PlatformPath());
}

// ---------------------------------------------------------------------------------------------
// Outlines

Status Graphics::StrokeShape(const char* op, const Pen* pen, const QPainterPath& path) {
  if (!pen || !m_usable) return Record(InvalidParameter);
  if (m_image && m_image->PlatformLocked()) return Record(WrongState);
  const bool smooth = m_state.smoothing == SmoothingModeHighQuality || m_state.smoothing == SmoothingModeAntiAlias;
  const QTransform toDevice = PlatformToDevice() * PixelCentres();
  if (IsRecording()) {
    std::vector<DWORD> colors;
    Color c;
    if (pen->GetColor(&c) == Ok) colors.push_back(c.GetValue());
    QPolygonF outline;
    for (const QPolygonF& part : (path * PlatformToDevice()).toSubpathPolygons()) outline += part;
    const QTransform t = PlatformToDevice();
    const double deviceWidth = pen->GetWidth() * std::sqrt(std::fabs(t.determinant()));
    RecordOp(op, outline, colors, QRegion(), std::string(), QImage(), static_cast<LONG>(std::lround(pen->GetWidth())),
             deviceWidth);
  }
  PaintScope scope(*this, smooth);
  if (!scope.Active()) return Ok;
  QPainter& p = scope.P();
  scope.SetTransform(toDevice);
  const QTransform t = toDevice * scope.ToImage();
  const qreal half = pen->GetWidth() / 2.0 + 1.0;
  const QRect area = t.mapRect(path.controlPointRect().adjusted(-half, -half, half, half)).toAlignedRect().intersected(DeviceRect(p));
  p.setBrush(Qt::NoBrush);
  p.setPen(pen->PlatformPen(t, area));
  p.drawPath(path);
  return Ok;
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  QPainterPath path(QPointF(x1, y1));
  path.lineTo(x2, y2);
  return StrokeShape("GdipDrawLine", pen, path);
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
  return DrawLine(pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
  if (!points || count < 2) return Record(InvalidParameter);
  return StrokeShape("GdipDrawLines", pen, PointsPath(points, count, false));
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count) {
  if (!points || count < 2) return Record(InvalidParameter);
  return StrokeShape("GdipDrawLines", pen, PointsPath(points, count, false));
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
  if (!points || count < 2) return Record(InvalidParameter);
  return StrokeShape("GdipDrawPolygon", pen, PointsPath(points, count, true));
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count) {
  if (!points || count < 2) return Record(InvalidParameter);
  return StrokeShape("GdipDrawPolygon", pen, PointsPath(points, count, true));
}

Status Graphics::DrawRectangle(const Pen* pen, const RectF& rect) {
  QPainterPath path;
  path.addRect(QRectF(rect.X, rect.Y, rect.Width, rect.Height));
  return StrokeShape("GdipDrawRectangle", pen, path);
}

Status Graphics::DrawEllipse(const Pen* pen, const RectF& rect) {
  QPainterPath path;
  path.addEllipse(QRectF(rect.X, rect.Y, rect.Width, rect.Height));
  return StrokeShape("GdipDrawEllipse", pen, path);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
  if (!path) return Record(InvalidParameter);
  return StrokeShape("GdipDrawPath", pen, path->PlatformPath());
}

// ---------------------------------------------------------------------------------------------
// Images

Status Graphics::DrawImagePart(Image* image, const QRectF& dest, const QRectF& source, const ImageAttributes* attributes) {
  if (!image || !m_usable || image->PlatformImage().isNull()) return Record(InvalidParameter);
  if (image->PlatformLocked() || (m_image && m_image->PlatformLocked())) return Record(WrongState);
  if (dest.width() <= 0 || dest.height() <= 0 || source.width() <= 0 || source.height() <= 0) return Ok;
  const QImage& pixels = image->PlatformImage();
  // A source reaching past the image draws only the part inside, at the same scale.
  const QRectF inside = source.intersected(QRectF(pixels.rect()));
  if (inside.isEmpty()) return Ok;
  const qreal sx = dest.width() / source.width(), sy = dest.height() / source.height();
  const QRectF target(dest.x() + (inside.x() - source.x()) * sx, dest.y() + (inside.y() - source.y()) * sy, inside.width() * sx,
                      inside.height() * sy);

  QImage adjusted;
  QRectF from = inside;
  qreal opacity = 1.0;
  if (const ColorMatrix* m = attributes ? attributes->PlatformMatrix() : nullptr) {
    REAL alpha = 1.0f;
    if (IsIdentityExceptAlpha(*m, &alpha)) {
      opacity = std::clamp(static_cast<qreal>(alpha), 0.0, 1.0);
    } else {
      const QRect whole = inside.toAlignedRect();
      adjusted = ApplyMatrix(pixels.copy(whole), *m);
      from = inside.translated(-whole.x(), -whole.y());
    }
  }
  if (IsRecording()) {
    const QPolygonF corners = PlatformToDevice().map(QPolygonF(target));
    RecordOp("GdipDrawImage", corners, {}, QRegion(), std::string(),
             (adjusted.isNull() ? pixels : adjusted).copy(from.toAlignedRect()), static_cast<LONG>(std::lround(opacity * 255)));
  }
  PaintScope scope(*this, false);
  if (!scope.Active()) return Ok;
  QPainter& p = scope.P();
  scope.SetTransform(PlatformToDevice());
  p.setRenderHint(QPainter::SmoothPixmapTransform, m_state.interpolation != InterpolationModeNearestNeighbor);
  if (opacity < 1.0) p.setOpacity(opacity);
  p.drawImage(target, adjusted.isNull() ? pixels : adjusted, from);
  return Ok;
}

Status Graphics::DrawImage(Image* image, INT x, INT y) { return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y)); }

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  if (!image) return Record(InvalidParameter);
  const QRectF all(0, 0, image->GetWidth(), image->GetHeight());
  return DrawImagePart(image, all.translated(x, y), all, nullptr);
}

Status Graphics::DrawImage(Image* image, const Rect& destRect) { return DrawImage(image, RectF(destRect)); }

Status Graphics::DrawImage(Image* image, const RectF& destRect) {
  if (!image) return Record(InvalidParameter);
  return DrawImagePart(image, QRectF(destRect.X, destRect.Y, destRect.Width, destRect.Height),
                       QRectF(0, 0, image->GetWidth(), image->GetHeight()), nullptr);
}

Status Graphics::DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit,
                           const ImageAttributes* imageAttributes, DrawImageAbort callback, void* callbackData) {
  return DrawImage(image, RectF(destRect), static_cast<REAL>(srcx), static_cast<REAL>(srcy), static_cast<REAL>(srcwidth),
                   static_cast<REAL>(srcheight), srcUnit, imageAttributes, callback, callbackData);
}

Status Graphics::DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, Unit srcUnit,
                           const ImageAttributes* imageAttributes, DrawImageAbort callback, void* callbackData) {
  if (srcUnit != UnitPixel) return Record(NotImplemented);
  if (callback && callback(callbackData)) return Record(Aborted);
  return DrawImagePart(image, QRectF(destRect.X, destRect.Y, destRect.Width, destRect.Height), QRectF(srcx, srcy, srcwidth, srcheight),
                       imageAttributes);
}

// ---------------------------------------------------------------------------------------------
// Text

namespace {

struct TextLine {
  QString text;
  int chars = 0;  // of the original text
  qreal width = 0;
};

QString TrimTrailingSpaces(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1).isSpace()) --n;
  return s.left(n);
}

// The text cut to a width by a trimming rule.
QString Trim(const QString& text, qreal width, StringTrimming trimming, const QFontMetricsF& fm, int* chars) {
  const QString ellipsis(QChar(0x2026));
  const bool withEllipsis = trimming == StringTrimmingEllipsisCharacter || trimming == StringTrimmingEllipsisWord ||
                            trimming == StringTrimmingEllipsisPath;
  if (trimming == StringTrimmingEllipsisPath) {
    const QString elided = fm.elidedText(text, Qt::ElideMiddle, width);
    *chars = static_cast<int>(text.size());
    return elided;
  }
  const qreal room = withEllipsis ? width - fm.horizontalAdvance(ellipsis) : width;
  qsizetype fit = 0;
  while (fit < text.size() && fm.horizontalAdvance(TrimTrailingSpaces(text.left(fit + 1))) <= room) ++fit;
  qsizetype cut = fit;
  if (trimming == StringTrimmingWord || trimming == StringTrimmingEllipsisWord) {
    // Back to the end of the last whole word; a single long word is cut where it must.
    qsizetype w = fit;
    if (w < text.size() && !text.at(w).isSpace())
      while (w > 0 && !text.at(w - 1).isSpace()) --w;
    if (w > 0) cut = w;
  }
  *chars = static_cast<int>(cut);
  QString out = TrimTrailingSpaces(text.left(cut));
  if (withEllipsis) out += ellipsis;
  return out;
}

}  // namespace

Status Graphics::LayoutString(const WCHAR* string, INT length, const Font* font, const RectF& layout, bool bounded,
                              const StringFormat* format, bool draw, const Brush* brush, RectF* box, INT* fitted, INT* lines) const {
  if (!string || !font || !m_usable || (draw && !brush)) return Record(InvalidParameter);
  if (!font->IsAvailable()) return Record(InvalidParameter);
  if (draw && !brush->PlatformUsable()) return Record(InvalidParameter);
  if (draw && m_image && m_image->PlatformLocked()) return Record(WrongState);
  QString text = ToQString(string, length);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text = font->PlatformSymbolText(text);

  const StringFormat defaults;
  const StringFormat& fmt = format ? *format : defaults;
  const INT flags = fmt.GetFormatFlags();
  const qreal width = bounded ? layout.Width : 0;
  const qreal height = bounded ? layout.Height : 0;
  const bool wrap = width > 0 && !(flags & StringFormatFlagsNoWrap);

  const QPaintDevice* device = Target();
  if (!device) device = bridge::ReferenceDevice();
  const qreal scale = PlatformPageScale();
  const qreal emWorld = std::max(0.01, font->PlatformEmPixels(m_dpiY, scale) / scale);
  QFont qfont = font->PlatformFont();
  qfont.setPointSizeF(emWorld * 72.0 / device->logicalDpiY());
  const QFontMetricsF fm(qfont, device);
  const qreal lineHeight = fm.lineSpacing();

  // Lines as wrapping gives them; forced breaks start new ones.
  std::vector<TextLine> all;
  QString laid = text;
  laid.replace(QChar('\n'), QChar::LineSeparator);
  QTextLayout layoutEngine(laid, qfont, device);
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
  layoutEngine.setTextOption(option);
  layoutEngine.beginLayout();
  for (;;) {
    QTextLine line = layoutEngine.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(wrap ? width : 1e9);
    QString part = text.mid(line.textStart(), line.textLength());
    if (part.endsWith(QChar('\n'))) part.chop(1);
    all.push_back({part, line.textLength(), 0});
  }
  layoutEngine.endLayout();
  if (text.isEmpty()) all.clear();

  // Lines that show; trimming keeps whole lines only.
  const StringTrimming trimming = fmt.GetTrimming();
  size_t visible = all.size();
  if (height > 0) {
    const qreal fitLines = height / lineHeight + 1e-4;
    size_t limit;
    if (flags & StringFormatFlagsLineLimit)
      limit = static_cast<size_t>(std::floor(fitLines));
    else if (trimming != StringTrimmingNone)
      limit = std::max<size_t>(1, static_cast<size_t>(std::floor(fitLines)));
    else
      limit = static_cast<size_t>(std::ceil(height / lineHeight));
    visible = std::min(visible, limit);
  }
  int chars = 0;
  for (size_t i = 0; i < visible; ++i) {
    TextLine& l = all[i];
    const bool cutOff = i + 1 == visible && visible < all.size();
    if (width > 0 && trimming != StringTrimmingNone && (cutOff || fm.horizontalAdvance(TrimTrailingSpaces(l.text)) > width)) {
      QString rest = l.text;
      for (size_t k = i + 1; cutOff && k < all.size(); ++k) rest += QChar(' ') + all[k].text;
      int used = 0;
      l.text = Trim(rest, width, trimming, fm, &used);
      l.chars = std::min(used, static_cast<int>(rest.size()));
    }
    l.text = TrimTrailingSpaces(l.text);
    l.width = fm.horizontalAdvance(l.text);
    chars += l.chars;
  }
  all.resize(visible);

  const qreal total = lineHeight * static_cast<qreal>(visible);
  qreal top = layout.Y;
  switch (fmt.GetLineAlignment()) {
    case StringAlignmentNear: break;
    case StringAlignmentCenter: top = height > 0 ? layout.Y + (height - total) / 2 : layout.Y - total / 2; break;
    case StringAlignmentFar: top = height > 0 ? layout.Y + height - total : layout.Y - total; break;
  }
  const auto lineX = [&](qreal w) {
    switch (fmt.GetAlignment()) {
      case StringAlignmentNear: return static_cast<qreal>(layout.X);
      case StringAlignmentCenter: return width > 0 ? layout.X + (width - w) / 2 : layout.X - w / 2;
      case StringAlignmentFar: return width > 0 ? layout.X + width - w : layout.X - w;
    }
    return static_cast<qreal>(layout.X);
  };

  qreal left = 0, right = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    const qreal x = lineX(all[i].width);
    left = i == 0 ? x : std::min(left, x);
    right = i == 0 ? x + all[i].width : std::max(right, x + all[i].width);
  }
  if (all.empty()) left = right = lineX(0);
  if (box) *box = RectF(static_cast<REAL>(left), static_cast<REAL>(top), static_cast<REAL>(right - left), static_cast<REAL>(total));
  if (fitted) *fitted = chars;
  if (lines) *lines = static_cast<INT>(visible);
  if (!draw || all.empty()) return Ok;

  const QTransform toDevice = PlatformToDevice();
  const bool clipped = bounded && !(flags & StringFormatFlagsNoClip) && width > 0 && height > 0;
  if (IsRecording()) {
    // The font, where each line starts and its baseline, and the paint: the text plays back as
    // text in its font, laid out as here.
    const QRectF inked(left, top, right - left, total);
    const QPolygonF corners = toDevice.map(QPolygonF(inked));
    std::string utf8 = qfont.family().toStdString();
    std::vector<LONG> extra{FixedPoint(emWorld, kGdipUnit),
                            (qfont.bold() ? 1 : 0) | (qfont.italic() ? 2 : 0) | (qfont.underline() ? 4 : 0) | (qfont.strikeOut() ? 8 : 0)};
    AppendMatrix(&extra, toDevice);
    extra.push_back(static_cast<LONG>(all.size()));
    for (size_t i = 0; i < all.size(); ++i) {
      utf8 += '\n';
      utf8 += all[i].text.toStdString();
      extra.push_back(FixedPoint(lineX(all[i].width), kGdipUnit));
      extra.push_back(FixedPoint(top + lineHeight * static_cast<qreal>(i) + fm.ascent(), kGdipUnit));
    }
    std::vector<DWORD> colors;
    QImage pixels;
    RecordPaint(brush, corners.boundingRect().adjusted(-1, -1, 1, 1), &colors, &extra, &pixels);
    const QRegion layoutClip(toDevice.map(QPolygonF(QRectF(layout.X, layout.Y, width, height))).toPolygon());
    RecordOp("GdipDrawString", corners, std::move(colors), QRegion(), std::move(utf8), std::move(pixels), 0, 0, std::move(extra),
             clipped ? &layoutClip : nullptr);
  }
  PaintScope scope(*this, true);
  if (!scope.Active()) return Ok;
  QPainter& p = scope.P();
  scope.SetTransform(toDevice);
  if (clipped) p.setClipRect(QRectF(layout.X, layout.Y, width, height), Qt::IntersectClip);
  const QRect area = (toDevice * scope.ToImage()).mapRect(QRectF(left, top, right - left, total)).toAlignedRect();
  QPainterPath brushClip;
  if (brush->PlatformClipPath(&brushClip)) p.setClipPath(brushClip, Qt::IntersectClip);
  p.setFont(qfont);
  p.setPen(QPen(brush->PlatformBrush(toDevice * scope.ToImage(), area), 0));
  for (size_t i = 0; i < all.size(); ++i)
    p.drawText(QPointF(lineX(all[i].width), top + lineHeight * static_cast<qreal>(i) + fm.ascent()), all[i].text);
  return Ok;
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin, const Brush* brush) {
  return LayoutString(string, length, font, RectF(origin.X, origin.Y, 0, 0), false, nullptr, true, brush, nullptr, nullptr, nullptr);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin, const StringFormat* format,
                            const Brush* brush) {
  return LayoutString(string, length, font, RectF(origin.X, origin.Y, 0, 0), false, format, true, brush, nullptr, nullptr, nullptr);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect, const StringFormat* format,
                            const Brush* brush) {
  return LayoutString(string, length, font, layoutRect, true, format, true, brush, nullptr, nullptr, nullptr);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin, RectF* boundingBox) const {
  return MeasureString(string, length, font, origin, nullptr, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin, const StringFormat* format,
                               RectF* boundingBox) const {
  if (!boundingBox) return Record(InvalidParameter);
  return LayoutString(string, length, font, RectF(origin.X, origin.Y, 0, 0), false, format, false, nullptr, boundingBox, nullptr,
                      nullptr);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect, RectF* boundingBox) const {
  return MeasureString(string, length, font, layoutRect, nullptr, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect, const StringFormat* format,
                               RectF* boundingBox, INT* codepointsFitted, INT* linesFilled) const {
  if (!boundingBox) return Record(InvalidParameter);
  return LayoutString(string, length, font, layoutRect, true, format, false, nullptr, boundingBox, codepointsFitted, linesFilled);
}

}  // namespace Gdiplus
