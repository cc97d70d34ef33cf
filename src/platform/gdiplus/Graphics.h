#pragma once
// Drawing on a device context's pixels (inside its clip, offset by its viewport origin) or
// on an image. Every call paints at once; a device context may be drawn on between calls.

#include <optional>
#include <string>
#include <vector>

#include "platform/base/Opaque.h"
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/ImageAttributes.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/Region.h"
#include "platform/gdiplus/StringFormat.h"

class QImage;
class QPainter;
class QPainterPath;
class QPoint;
class QPolygonF;
class QRect;
class QRectF;
class QRegion;
class QTransform;

namespace Gdiplus {

using DrawImageAbort = BOOL (*)(void*);

class Graphics {
 public:
  explicit Graphics(HDC hdc);
  explicit Graphics(Image* image);
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  virtual ~Graphics();

  static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
  static Graphics* FromImage(Image* image) { return new Graphics(image); }

  // A device context on the same pixels, for GDI calls between GDI+ calls.
  HDC GetHDC();
  void ReleaseHDC(HDC hdc);

  GraphicsState Save();
  Status Restore(GraphicsState state);

  Status SetPageUnit(Unit unit);
  Unit GetPageUnit() const { return m_state.pageUnit; }
  Status SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const { return m_state.smoothing; }
  Status SetInterpolationMode(InterpolationMode mode);
  InterpolationMode GetInterpolationMode() const { return m_state.interpolation; }
  Status SetCompositingMode(CompositingMode mode);
  CompositingMode GetCompositingMode() const { return m_state.compositing; }
  REAL GetDpiX() const { return static_cast<REAL>(m_dpiX); }
  REAL GetDpiY() const { return static_cast<REAL>(m_dpiY); }

  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
  // Degrees, clockwise on the device (y grows downward).
  Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
  Status ResetTransform();

  // The clip stays where it is on the device when the transform changes later. A device
  // context's own clip always applies as well.
  Status SetClip(const Region* region, CombineMode combineMode = CombineModeReplace);
  Status SetClip(const Rect& rect, CombineMode combineMode = CombineModeReplace);
  Status SetClip(const RectF& rect, CombineMode combineMode = CombineModeReplace);
  Status SetClip(const GraphicsPath* path, CombineMode combineMode = CombineModeReplace);
  Status IntersectClip(const Rect& rect) { return SetClip(rect, CombineModeIntersect); }
  Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
  Status IntersectClip(const Region* region) { return SetClip(region, CombineModeIntersect); }
  Status ResetClip();

  Status Clear(const Color& color);
  Status FillRegion(const Brush* brush, const Region* region);
  Status FillRectangle(const Brush* brush, const Rect& rect);
  Status FillRectangle(const Brush* brush, const RectF& rect);
  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) { return FillRectangle(brush, Rect(x, y, width, height)); }
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) { return FillRectangle(brush, RectF(x, y, width, height)); }
  Status FillEllipse(const Brush* brush, const RectF& rect);
  Status FillEllipse(const Brush* brush, const Rect& rect) { return FillEllipse(brush, RectF(rect)); }
  Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height) { return FillEllipse(brush, Rect(x, y, width, height)); }
  Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height) { return FillEllipse(brush, RectF(x, y, width, height)); }
  Status FillPolygon(const Brush* brush, const Point* points, INT count, FillMode fillMode = FillModeAlternate);
  Status FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode fillMode = FillModeAlternate);
  Status FillPath(const Brush* brush, const GraphicsPath* path);

  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
  Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
  Status DrawLine(const Pen* pen, const Point& a, const Point& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
  Status DrawLines(const Pen* pen, const PointF* points, INT count);
  Status DrawLines(const Pen* pen, const Point* points, INT count);
  Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
  Status DrawPolygon(const Pen* pen, const Point* points, INT count);
  Status DrawRectangle(const Pen* pen, const RectF& rect);
  Status DrawRectangle(const Pen* pen, const Rect& rect) { return DrawRectangle(pen, RectF(rect)); }
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) { return DrawRectangle(pen, Rect(x, y, width, height)); }
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) { return DrawRectangle(pen, RectF(x, y, width, height)); }
  Status DrawEllipse(const Pen* pen, const RectF& rect);
  Status DrawEllipse(const Pen* pen, const Rect& rect) { return DrawEllipse(pen, RectF(rect)); }
  Status DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height) { return DrawEllipse(pen, Rect(x, y, width, height)); }
  Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height) { return DrawEllipse(pen, RectF(x, y, width, height)); }
  Status DrawPath(const Pen* pen, const GraphicsPath* path);

  // Images are drawn pixel for pixel, whatever resolution they were stored with.
  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, REAL x, REAL y);
  Status DrawImage(Image* image, const Rect& destRect);
  Status DrawImage(Image* image, const RectF& destRect);
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height) { return DrawImage(image, Rect(x, y, width, height)); }
  Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) { return DrawImage(image, RectF(x, y, width, height)); }
  Status DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit,
                   const ImageAttributes* imageAttributes = nullptr, DrawImageAbort callback = nullptr, void* callbackData = nullptr);
  Status DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, Unit srcUnit,
                   const ImageAttributes* imageAttributes = nullptr, DrawImageAbort callback = nullptr, void* callbackData = nullptr);

  // length -1: up to the terminating zero. A layout point is the top left of the text.
  Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin, const Brush* brush);
  Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin, const StringFormat* format, const Brush* brush);
  Status DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect, const StringFormat* format, const Brush* brush);
  Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin, RectF* boundingBox) const;
  Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin, const StringFormat* format,
                       RectF* boundingBox) const;
  Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect, RectF* boundingBox) const;
  Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect, const StringFormat* format,
                       RectF* boundingBox, INT* codepointsFitted = nullptr, INT* linesFilled = nullptr) const;

  Status GetLastStatus() const;

  // World units to device pixels of the page unit.
  double PlatformPageScale() const;
  // World coordinates to device pixels.
  QTransform PlatformToDevice() const;

 private:
  struct State {
    Opaque<QTransform, 80> world;
    Opaque<std::optional<QRegion>, 16> clip;  // device pixels; none for no clip of its own
    SmoothingMode smoothing = SmoothingModeNone;
    InterpolationMode interpolation = InterpolationModeBilinear;
    CompositingMode compositing = CompositingModeSourceOver;
    Unit pageUnit = UnitDisplay;
  };
  struct Saved {
    GraphicsState id;
    State state;
  };
  class PaintScope;

  Status Record(Status status) const;
  QImage* Target(QTransform* deviceToImage = nullptr) const;
  // The target, for reading its size or writing its pixels directly.
  QImage* Pixels(QTransform* deviceToImage = nullptr) const;
  QRect Limit() const;
  // The device context's clip with the own one, if either is set.
  std::optional<QRegion> EffectiveClip() const;
  bool IsRecording() const;
  // Appends a call to the device context's record, when it keeps one.
  // `extra` follows the call's first numbers; the call's clip is recorded with it (`clip`, when
  // given, narrows it).
  void RecordOp(const char* op, const QPolygonF& devicePoints, std::vector<DWORD> colors, const QRegion& region,
                std::string text, QImage image, LONG value, double penWidth = 0, std::vector<LONG> extra = {},
                const QRegion* clip = nullptr) const;
  // A brush as a record keeps it (see DcRecord.h): its colours and the paint's numbers, and its
  // paint over `deviceBox` as an image where it has no vector form.
  void RecordPaint(const Brush* brush, const QRectF& deviceBox, std::vector<DWORD>* colors, std::vector<LONG>* values,
                   QImage* image) const;
  Status CombineClip(const QRegion& area, CombineMode mode);
  Status FillShape(const char* op, const Brush* brush, const QPainterPath& path);
  Status StrokeShape(const char* op, const Pen* pen, const QPainterPath& path);
  Status DrawImagePart(Image* image, const QRectF& dest, const QRectF& src, const ImageAttributes* attributes);
  Status LayoutString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect, bool bounded,
                      const StringFormat* format, bool draw, const Brush* brush, RectF* box, INT* fitted, INT* lines) const;

  HDC m_hdc = nullptr;
  Image* m_image = nullptr;
  Opaque<std::optional<QRegion>, 16> m_dcClip;
  Opaque<QPoint, 8> m_viewportOrg;
  bool m_printing = false;
  double m_dpiX = 96, m_dpiY = 96;
  bool m_usable = true;
  HDC m_imageDC = nullptr;  // given out by GetHDC on an image
  State m_state;
  std::vector<Saved> m_saved;
  GraphicsState m_nextState = 1;
  mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus
