#include "platform/gdiplus/GdiBridge.h"

#include <QImage>
#include <QPaintDevice>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cstring>

#include "platform/gdi/DC.h"
#include "platform/gdi/DcRecord.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"

namespace Gdiplus::bridge {

bool DescribeDC(HDC hdc, DeviceInfo* info) {
  CDC* dc = hdc ? CDC::FromHandle(hdc) : nullptr;
  if (!dc) return false;
  info->hasClip = dc->PlatformHasClip();
  if (info->hasClip) info->clip = dc->PlatformClip();
  const CPoint org = dc->GetViewportOrg();
  info->viewportOrg = QPoint(org.x, org.y);
  info->printing = dc->IsPrinting() != FALSE;
  info->dpiX = dc->GetDeviceCaps(LOGPIXELSX);
  info->dpiY = dc->GetDeviceCaps(LOGPIXELSY);
  if (info->dpiX <= 0) info->dpiX = 96;
  if (info->dpiY <= 0) info->dpiY = 96;
  return true;
}

namespace {

QImage* ImageOf(HDC hdc, QTransform* deviceToImage, QImage* (CDC::*pixels)() const) {
  CDC* dc = hdc ? CDC::FromHandle(hdc) : nullptr;
  if (!dc) return nullptr;
  QImage* image = (dc->*pixels)();
  if (image && deviceToImage) *deviceToImage = dc->PlatformDeviceTransform();
  return image;
}

}  // namespace

QImage* ImageOfDC(HDC hdc, QTransform* deviceToImage) { return ImageOf(hdc, deviceToImage, &CDC::PlatformImage); }

QImage* PixelsOfDC(HDC hdc, QTransform* deviceToImage) { return ImageOf(hdc, deviceToImage, &CDC::PlatformPixels); }

void CommitDC(HDC hdc) {
  if (CDC* dc = hdc ? CDC::FromHandle(hdc) : nullptr) dc->PlatformCommitImage();
}

bool RegionOfHandle(HRGN hRgn, QRegion* region) {
  if (!hRgn || GetObjectType(hRgn) != OBJ_REGION) return false;
  *region = PlatformRegion(hRgn);
  return true;
}

std::shared_ptr<const PlatformRegionOutline> RegionOutlineOfHandle(HRGN hRgn) {
  if (!hRgn || GetObjectType(hRgn) != OBJ_REGION) return nullptr;
  return PlatformRegionOutlineOf(hRgn);
}

bool FontOfHandle(HDC hdc, HFONT hFont, FontDesc* desc) {
  LOGFONTA lf{};
  if (!hFont || GetObject(hFont, sizeof(lf), &lf) != static_cast<int>(sizeof(lf))) return false;
  if (lf.lfHeight < 0) {
    desc->emPixels = -static_cast<qreal>(lf.lfHeight);
  } else {
    // A cell height (or the default size): the em is the cell less its internal leading.
    HDC probe = CreateCompatibleDC(hdc);
    if (!probe) return false;
    HGDIOBJ old = SelectObject(probe, hFont);
    TEXTMETRICA tm{};
    const BOOL ok = GetTextMetricsA(probe, &tm);
    SelectObject(probe, old);
    DeleteDC(probe);
    if (!ok) return false;
    desc->emPixels = tm.tmHeight - tm.tmInternalLeading;
  }
  lf.lfFaceName[sizeof(lf.lfFaceName) - 1] = 0;
  desc->face = QString::fromLatin1(lf.lfFaceName);
  desc->family = PlatformFontFamily(lf);
  desc->bold = lf.lfWeight > 550;
  desc->italic = lf.lfItalic != 0;
  desc->underline = lf.lfUnderline != 0;
  desc->strikeout = lf.lfStrikeOut != 0;
  return true;
}

QString SubstituteFace(const QString& face) {
  // The same substitution table as GDI, so both draw a face with one family.
  LOGFONTA lf{};
  const QByteArray name = face.toLatin1();
  std::memcpy(lf.lfFaceName, name.constData(), std::min<std::size_t>(name.size(), sizeof(lf.lfFaceName) - 1));
  return PlatformFontFamily(lf);
}

bool ImageOfBitmap(HBITMAP hbm, HPALETTE, QImage* pixels) {
  if (!hbm) return false;
  *pixels = PlatformBitmapImage(hbm);
  return !pixels->isNull();
}

HDC CreateImageDC(QImage* image) { return PlatformCreateImageDC(image); }

void DeleteImageDC(HDC hdc) { DeleteDC(hdc); }

bool IsRecording(HDC hdc) {
  CDC* dc = hdc ? CDC::FromHandle(hdc) : nullptr;
  return dc && dc->PlatformRecord();
}

void RecordCall(HDC hdc, RecordedCall call) {
  CDC* dc = hdc ? CDC::FromHandle(hdc) : nullptr;
  DcRecord* record = dc ? dc->PlatformRecord() : nullptr;
  if (!record) return;
  DcRecordEntry e;
  e.op = call.op;
  e.points = std::move(call.points);
  e.colors = std::move(call.colors);
  e.values = std::move(call.values);
  // Most calls carry neither; the entry makes them only when they hold something.
  if (!call.region->isEmpty()) e.region = std::move(*call.region);
  if (!call.image->isNull()) e.image = std::move(*call.image);
  e.text = std::move(call.text);
  e.penWidth = call.penWidth;
  record->Append(std::move(e));
}

const QPaintDevice* ReferenceDevice() {
  static const QImage device = [] {
    QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    return img;
  }();
  return &device;
}

}  // namespace Gdiplus::bridge
