#pragma once
// What GDI+ takes from the GDI layer: a device context's pixels, clip, origin and
// resolution, region and bitmap contents, fonts, and the device's call record.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Opaque.h"
#include "platform/base/WinTypes.h"

struct PlatformRegionOutline;

class QImage;
class QPaintDevice;
class QPoint;
class QRegion;
class QString;
class QTransform;

namespace Gdiplus::bridge {

struct DeviceInfo {
  bool hasClip = false;
  Opaque<QRegion, 8> clip;  // device pixels
  Opaque<QPoint, 8> viewportOrg;
  bool printing = false;
  int dpiX = 96;
  int dpiY = 96;
};

// False for a handle that is no device context.
bool DescribeDC(HDC hdc, DeviceInfo* info);
// The pixels a device context draws on now, with the mapping from its device pixels to
// image pixels; null while it only records. CommitDC after drawing on them.
QImage* ImageOfDC(HDC hdc, QTransform* deviceToImage);
// The same, for writing its pixels directly (no painter on it).
QImage* PixelsOfDC(HDC hdc, QTransform* deviceToImage);
void CommitDC(HDC hdc);
// The rectangles of a GDI region, in its device coordinates.
bool RegionOfHandle(HRGN hRgn, QRegion* region);
// The outline the region was made from, or null (see PlatformRegionOutlineOf).
std::shared_ptr<const PlatformRegionOutline> RegionOutlineOfHandle(HRGN hRgn);

struct FontDesc {
  Opaque<QString, 24> face;    // as the GDI font names it
  Opaque<QString, 24> family;  // after substitution
  double emPixels = 0;
  bool bold = false, italic = false, underline = false, strikeout = false;
};
bool FontOfHandle(HDC hdc, HFONT hFont, FontDesc* desc);
// The face that stands for a face name that may be missing here.
QString SubstituteFace(const QString& face);

// A copy of a GDI bitmap's pixels, 32 bits a pixel.
bool ImageOfBitmap(HBITMAP hbm, HPALETTE hpal, QImage* pixels);

// A memory device context drawing on an image, and its release.
HDC CreateImageDC(QImage* image);
void DeleteImageDC(HDC hdc);

// What a drawing call appends to the device's call record, when it keeps one.
struct RecordedCall {
  const char* op;
  std::vector<POINT> points;   // device pixels
  std::vector<DWORD> colors;   // ARGB
  std::vector<LONG> values;
  Opaque<QRegion, 8> region;
  Opaque<QImage, 24> image;
  std::string text;  // UTF-8
  double penWidth = 0;  // strokes: the pen's width in device pixels
};
bool IsRecording(HDC hdc);
void RecordCall(HDC hdc, RecordedCall call);

// Measuring needs a device when there is none to draw on: 96 dots per inch.
const QPaintDevice* ReferenceDevice();

}  // namespace Gdiplus::bridge
