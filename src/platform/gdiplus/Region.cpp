#include "platform/gdiplus/Region.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <cmath>
#include <vector>

#include "platform/gdi/GdiPlatform.h"
#include "platform/gdiplus/GdiBridge.h"
#include "platform/gdiplus/GraphicsPath.h"

namespace Gdiplus {

QTransform PixelCentres() {
  // The raster counts a centre on an edge to the right and below it, so the shift stops a
  // hair short of half a pixel.
  constexpr qreal shift = 0.5 - 1.0 / 64;
  return QTransform::fromTranslate(shift, shift);
}

QRegion RasterizePath(const QPainterPath& rasterPath, const QRect& limit) {
  const QRect box = rasterPath.controlPointRect().toAlignedRect().intersected(limit);
  if (box.isEmpty()) return QRegion();
  QImage mask(box.size(), QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.translate(-box.x(), -box.y());
    p.drawPath(rasterPath);
  }
  // Rows of height one are valid bands in y-x order.
  std::vector<QRect> rects;
  for (int y = 0; y < box.height(); ++y) {
    const uchar* row = mask.constScanLine(y);
    int x = 0;
    while (x < box.width()) {
      while (x < box.width() && row[x] == 0) ++x;
      const int start = x;
      while (x < box.width() && row[x] != 0) ++x;
      if (x > start) rects.emplace_back(box.x() + start, box.y() + y, x - start, 1);
    }
  }
  QRegion r;
  if (!rects.empty()) r.setRects(rects.data(), static_cast<int>(rects.size()));
  return r;
}

Region::Region() = default;
Region::~Region() = default;

Region::Region(const Rect& rect) : m_kind(Kind::Rects) {
  if (rect.Width > 0 && rect.Height > 0) m_rects = QRegion(rect.X, rect.Y, rect.Width, rect.Height);
}

Region::Region(const RectF& rect) : m_kind(Kind::Path) {
  if (rect.Width > 0 && rect.Height > 0) m_path->addRect(QRectF(rect.X, rect.Y, rect.Width, rect.Height));
}

Region::Region(const GraphicsPath* path) : m_kind(Kind::Path) {
  if (!path) {
    Record(InvalidParameter);
    return;
  }
  m_path = path->PlatformPath();
}

Region::Region(HRGN hRgn) : m_kind(Kind::Rects) {
  if (!bridge::RegionOfHandle(hRgn, &*m_rects)) Record(InvalidParameter);
  else m_outline = bridge::RegionOutlineOfHandle(hRgn);
}

Region* Region::FromHRGN(HRGN hRgn) { return new Region(hRgn); }

Region* Region::Clone() const {
  auto* r = new Region();
  r->m_kind = m_kind;
  r->m_rects = m_rects;
  r->m_path = m_path;
  r->m_outline = m_outline;
  return r;
}

Status Region::Record(Status status) const {
  if (status != Ok) m_lastStatus = status;
  return status;
}

Status Region::GetLastStatus() const {
  const Status s = m_lastStatus;
  m_lastStatus = Ok;
  return s;
}

namespace {
// Wide enough for any device, small enough that sums stay inside 32 bits.
constexpr REAL kInfiniteHalf = 4194304.0f;
}  // namespace

Status Region::GetBounds(RectF* rect, const Graphics*) const {
  if (!rect) return Record(InvalidParameter);
  switch (m_kind) {
    case Kind::Infinite:
      *rect = RectF(-kInfiniteHalf, -kInfiniteHalf, 2 * kInfiniteHalf, 2 * kInfiniteHalf);
      break;
    case Kind::Rects: {
      const QRect b = m_rects->boundingRect();
      *rect = b.isEmpty() ? RectF() : RectF(Rect(b.x(), b.y(), b.width(), b.height()));
      break;
    }
    case Kind::Path: {
      const QRectF b = m_path->isEmpty() ? QRectF() : m_path->controlPointRect();
      *rect = RectF(static_cast<REAL>(b.x()), static_cast<REAL>(b.y()), static_cast<REAL>(b.width()), static_cast<REAL>(b.height()));
      break;
    }
  }
  return Ok;
}

Status Region::GetBounds(Rect* rect, const Graphics* g) const {
  if (!rect) return Record(InvalidParameter);
  RectF f;
  GetBounds(&f, g);
  const INT left = static_cast<INT>(std::floor(f.X));
  const INT top = static_cast<INT>(std::floor(f.Y));
  *rect = Rect(left, top, static_cast<INT>(std::ceil(f.X + f.Width)) - left, static_cast<INT>(std::ceil(f.Y + f.Height)) - top);
  return Ok;
}

BOOL Region::IsEmpty(const Graphics*) const {
  switch (m_kind) {
    case Kind::Infinite:
      return FALSE;
    case Kind::Rects:
      return m_rects->isEmpty() ? TRUE : FALSE;
    case Kind::Path:
      return m_path->isEmpty() || m_path->controlPointRect().isEmpty() ? TRUE : FALSE;
  }
  return FALSE;
}

BOOL Region::IsInfinite(const Graphics*) const { return m_kind == Kind::Infinite ? TRUE : FALSE; }

bool Region::PlatformDeviceOutline(const QTransform& toDevice, const QRegion& deviceRegion,
                                   PlatformRegionOutline* outline) const {
  if (m_kind != Kind::Rects || !m_outline || !outline) return false;
  const bool integralShift = toDevice.type() <= QTransform::TxTranslate && toDevice.dx() == std::floor(toDevice.dx()) &&
                             toDevice.dy() == std::floor(toDevice.dy()) && std::fabs(toDevice.dx()) < (1 << 26) &&
                             std::fabs(toDevice.dy()) < (1 << 26);
  if (!integralShift) return false;
  const LONG dx = static_cast<LONG>(toDevice.dx()), dy = static_cast<LONG>(toDevice.dy());
  if (deviceRegion != m_rects->translated(static_cast<int>(dx), static_cast<int>(dy))) return false;
  *outline = *m_outline;
  for (POINT& p : outline->points) p = POINT{p.x + dx, p.y + dy};
  return true;
}

QRegion Region::PlatformDeviceRegion(const QTransform& toDevice, const QRect& limit) const {
  switch (m_kind) {
    case Kind::Infinite:
      return QRegion(limit);
    case Kind::Rects: {
      const bool integralShift = toDevice.type() <= QTransform::TxTranslate && toDevice.dx() == std::floor(toDevice.dx()) &&
                                 toDevice.dy() == std::floor(toDevice.dy());
      if (integralShift) return m_rects->translated(static_cast<int>(toDevice.dx()), static_cast<int>(toDevice.dy())).intersected(limit);
      QPainterPath p;
      p.addRegion(m_rects);
      return RasterizePath(p * toDevice * PixelCentres(), limit);
    }
    case Kind::Path:
      return RasterizePath(m_path * toDevice * PixelCentres(), limit);
  }
  return QRegion();
}

}  // namespace Gdiplus
