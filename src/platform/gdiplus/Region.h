#pragma once
// An area in world coordinates: everything, rectangles (as a GDI region gives them) or the
// inside of a path.

#include <memory>

#include "platform/base/Opaque.h"
#include "platform/gdiplus/Forward.h"
#include "platform/gdiplus/GdiplusTypes.h"

class QPainterPath;
struct PlatformRegionOutline;
class QRect;
class QRegion;
class QTransform;

namespace Gdiplus {

class Region {
 public:
  Region();  // infinite
  explicit Region(const Rect& rect);
  explicit Region(const RectF& rect);
  explicit Region(const GraphicsPath* path);
  explicit Region(HRGN hRgn);
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  virtual ~Region();

  static Region* FromHRGN(HRGN hRgn);
  Region* Clone() const;

  Status GetBounds(Rect* rect, const Graphics* g) const;
  Status GetBounds(RectF* rect, const Graphics* g) const;
  BOOL IsEmpty(const Graphics* g) const;
  BOOL IsInfinite(const Graphics* g) const;
  Status GetLastStatus() const;

  // The device pixels of the region under a world-to-device mapping, within limit (which
  // stands for the whole device when the region is infinite). Path areas take the pixels
  // whose centres they cover.
  QRegion PlatformDeviceRegion(const QTransform& toDevice, const QRect& limit) const;
  // The outline a region made from a GDI region keeps (see PlatformRegionOutlineOf), moved
  // onto the device: false when it has none, or when the device region is not the whole of
  // what the outline makes there (a mapping other than a whole-pixel shift, a cut).
  bool PlatformDeviceOutline(const QTransform& toDevice, const QRegion& deviceRegion, PlatformRegionOutline* outline) const;

 private:
  enum class Kind { Infinite, Rects, Path };
  Status Record(Status status) const;

  Kind m_kind = Kind::Infinite;
  Opaque<QRegion, 8> m_rects;
  Opaque<QPainterPath, 8> m_path;
  std::shared_ptr<const PlatformRegionOutline> m_outline;  // of a region from a GDI region
  mutable Status m_lastStatus = Ok;
};

// Device coordinates to the raster's: pixel centres sit on whole coordinates, half a pixel
// off the raster's own, and a centre on a left or top edge is inside.
QTransform PixelCentres();

// The pixels whose centres lie inside a path given in raster coordinates.
QRegion RasterizePath(const QPainterPath& rasterPath, const QRect& limit);

}  // namespace Gdiplus
