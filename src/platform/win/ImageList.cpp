// Image lists and the drag image. Images are kept with their transparency as alpha: a mask
// bitmap, a mask colour or a 32-bit image's own alpha.

#include "platform/win/ImageList.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <set>
#include <vector>

#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/win/Controls.h"
#include "platform/win/DragImage.h"
#include "platform/win/ResourceImage.h"
#include "platform/win/UiState.h"

namespace ui {

namespace {

struct ImageListData {
  int cx = 16;
  int cy = 16;
  UINT flags = 0;
  COLORREF background = CLR_NONE;
  std::vector<QImage> images;
};

std::set<const ImageListData*>& Lists() {
  static auto* lists = new std::set<const ImageListData*>;
  return *lists;
}

ImageListData* ListOf(HIMAGELIST list) {
  auto* data = reinterpret_cast<ImageListData*>(list);
  return data && Lists().count(data) ? data : nullptr;
}

QImage Cell(const QImage& strip, int index, int cx, int cy) {
  QImage cell(cx, cy, QImage::Format_ARGB32);
  cell.fill(Qt::transparent);
  QPainter p(&cell);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(0, 0, strip, index * cx, 0, cx, cy);
  return cell;
}

// A strip whose every alpha is 0 was never meant to carry alpha (a 32-bit bitmap made
// from colours only): it is opaque.
void OpaqueIfAlphaUnused(QImage* strip) {
  for (int y = 0; y < strip->height(); ++y)
    for (int x = 0; x < strip->width(); ++x)
      if (qAlpha(strip->pixel(x, y)) != 0) return;
  for (int y = 0; y < strip->height(); ++y)
    for (int x = 0; x < strip->width(); ++x) strip->setPixel(x, y, strip->pixel(x, y) | 0xFF000000u);
}

int AddStrip(ImageListData* list, QImage strip, const QImage* mask, const COLORREF* maskColor) {
  if (strip.isNull() || list->cx <= 0) return -1;
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  OpaqueIfAlphaUnused(&strip);
  if (mask && !mask->isNull()) {
    for (int y = 0; y < strip.height() && y < mask->height(); ++y)
      for (int x = 0; x < strip.width() && x < mask->width(); ++x)
        if (qRed(mask->pixel(x, y)) > 127) strip.setPixel(x, y, qRgba(0, 0, 0, 0));
  }
  if (maskColor && (list->flags & ILC_MASK)) {
    QRgb key = qRgb(GetRValue(*maskColor), GetGValue(*maskColor), GetBValue(*maskColor));
    for (int y = 0; y < strip.height(); ++y)
      for (int x = 0; x < strip.width(); ++x)
        if ((strip.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF)) strip.setPixel(x, y, qRgba(0, 0, 0, 0));
  }
  int count = std::max(1, strip.width() / list->cx);
  int first = static_cast<int>(list->images.size());
  for (int i = 0; i < count; ++i) list->images.push_back(Cell(strip, i, list->cx, list->cy));
  return first;
}

QImage Appearance(const ImageListData* list, int index, UINT style) {
  QImage image = list->images[static_cast<size_t>(index)];
  if (style & ILD_MASK) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, qAlpha(image.pixel(x, y)) >= 128 ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 255));
    return image;
  }
  if (style & (ILD_BLEND25 | ILD_BLEND50)) {
    COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
    int share = (style & ILD_BLEND50) ? 128 : 64;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        QRgb c = image.pixel(x, y);
        auto mix = [share](int a, int b) { return (a * (256 - share) + b * share) / 256; };
        image.setPixel(x, y, qRgba(mix(qRed(c), GetRValue(h)), mix(qGreen(c), GetGValue(h)), mix(qBlue(c), GetBValue(h)),
                                   qAlpha(c)));
      }
  }
  if (!(style & ILD_TRANSPARENT) && list->background != CLR_NONE) {
    QImage filled(image.size(), QImage::Format_ARGB32);
    filled.fill(QColor(GetRValue(list->background), GetGValue(list->background), GetBValue(list->background)));
    QPainter p(&filled);
    p.drawImage(0, 0, image);
    return filled;
  }
  return image;
}

// The image being dragged and where it shows.
struct Drag {
  QImage image;
  POINT hotSpot{0, 0};
  HWND lock = nullptr;
  POINT at{0, 0};  // window coordinates of the lock window
  bool shown = false;
};

Drag& D() {
  static Drag drag;
  return drag;
}

void DragChanged() {
  if (Window* w = Find(D().lock)) MarkPresenterDirty(w);
}

}  // namespace

void PaintDragImage(QPainter& painter, HWND topLevel) {
  Drag& d = D();
  Window* lock = Find(d.lock);
  if (!d.shown || d.image.isNull() || !lock || TopLevelOf(d.lock) != topLevel) return;
  Window* top = Find(topLevel);
  CPoint from = WindowOrigin(lock), to = WindowOrigin(top);
  painter.drawImage(from.x - to.x + d.at.x - d.hotSpot.x, from.y - to.y + d.at.y - d.hotSpot.y, d.image);
}

}  // namespace ui

using namespace ui;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
  auto* data = new ImageListData;
  data->cx = cx;
  data->cy = cy;
  data->flags = flags;
  Lists().insert(data);
  return reinterpret_cast<HIMAGELIST>(data);
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  ImageListData* data = ListOf(list);
  if (!data) return FALSE;
  Lists().erase(data);
  delete data;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  ImageListData* data = ListOf(list);
  return data ? static_cast<int>(data->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
  ImageListData* data = ListOf(list);
  if (!data || count > 65536) return FALSE;
  QImage empty(data->cx, data->cy, QImage::Format_ARGB32);
  empty.fill(Qt::transparent);
  data->images.resize(count, empty);
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  ImageListData* data = ListOf(list);
  if (!data) return FALSE;
  if (cx) *cx = data->cx;
  if (cy) *cy = data->cy;
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  ImageListData* data = ListOf(list);
  if (!data) return -1;
  QImage maskImage = mask ? PlatformBitmapImage(mask) : QImage();
  return AddStrip(data, PlatformBitmapImage(image), mask ? &maskImage : nullptr, nullptr);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  ImageListData* data = ListOf(list);
  if (!data) return -1;
  return AddStrip(data, PlatformBitmapImage(image), nullptr, &maskColor);
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  ImageListData* data = ListOf(list);
  const QImage* image = IconImage(icon);
  if (!data || !image) return -1;
  QImage cell = image->scaled(data->cx, data->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32);
  if (index < 0) {
    data->images.push_back(cell);
    return static_cast<int>(data->images.size()) - 1;
  }
  if (index >= static_cast<int>(data->images.size())) return -1;
  data->images[static_cast<size_t>(index)] = cell;
  return index;
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
  ImageListData* data = ListOf(list);
  if (!data || index < 0 || index >= static_cast<int>(data->images.size())) return FALSE;
  ImageListData one = *data;
  one.images.clear();
  QImage maskImage = mask ? PlatformBitmapImage(mask) : QImage();
  if (AddStrip(&one, PlatformBitmapImage(image), mask ? &maskImage : nullptr, nullptr) < 0) return FALSE;
  data->images[static_cast<size_t>(index)] = one.images.front();
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  ImageListData* data = ListOf(list);
  if (!data) return FALSE;
  if (index == -1) {
    data->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(data->images.size())) return FALSE;
  data->images.erase(data->images.begin() + index);
  return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags) {
  ImageListData* data = ListOf(list);
  if (!data || index < 0 || index >= static_cast<int>(data->images.size())) return nullptr;
  return MakeIcon(Appearance(data, index, flags | ILD_TRANSPARENT));
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  ImageListData* data = ListOf(list);
  if (!data) return CLR_NONE;
  COLORREF old = data->background;
  data->background = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
  ImageListData* data = ListOf(list);
  return data ? data->background : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  ImageListData* data = ListOf(list);
  if (!data || index < 0 || index >= static_cast<int>(data->images.size()) || !dc) return FALSE;
  DrawImageOn(dc, x, y, Appearance(data, index, style));
  return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF,
                      UINT style) {
  ImageListData* data = ListOf(list);
  if (!data || index < 0 || index >= static_cast<int>(data->images.size()) || !dc) return FALSE;
  COLORREF kept = data->background;
  if (bk != CLR_DEFAULT) data->background = bk;
  QImage image = Appearance(data, index, style);
  data->background = kept;
  if (dx > 0 && dy > 0 && (dx < image.width() || dy < image.height())) image = image.copy(0, 0, dx, dy);
  DrawImageOn(dc, x, y, image);
  return TRUE;
}

HIMAGELIST ImageList_LoadImage(HINSTANCE, LPCTSTR name, int cx, int grow, COLORREF mask, UINT type, UINT) {
  if (type != IMAGE_BITMAP || !name || !IS_INTRESOURCE(name)) return nullptr;
  HBITMAP bitmap = LoadBitmapResource(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  if (!bitmap) return nullptr;
  QImage strip = PlatformBitmapImage(bitmap);
  DeleteObject(bitmap);
  if (strip.isNull()) return nullptr;
  if (cx <= 0) cx = strip.height();
  HIMAGELIST list = ImageList_Create(cx, strip.height(), ILC_COLOR32 | (mask != CLR_NONE ? ILC_MASK : 0), 0, grow);
  if (!list) return nullptr;
  AddStrip(ListOf(list), strip, nullptr, mask != CLR_NONE ? &mask : nullptr);
  return list;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST list) {
  ImageListData* data = ListOf(list);
  if (!data) return nullptr;
  auto* copy = new ImageListData(*data);
  Lists().insert(copy);
  return reinterpret_cast<HIMAGELIST>(copy);
}

BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int xHotspot, int yHotspot) {
  ImageListData* data = ListOf(list);
  if (!data || index < 0 || index >= static_cast<int>(data->images.size())) return FALSE;
  Drag& d = D();
  DragChanged();
  d = Drag{};
  d.image = Appearance(data, index, ILD_TRANSPARENT);
  d.hotSpot = POINT{xHotspot, yHotspot};
  return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
  Drag& d = D();
  if (d.image.isNull()) return FALSE;
  DragChanged();
  d.lock = lock ? lock : GetDesktopWindow();
  d.at = POINT{x, y};
  d.shown = true;
  DragChanged();
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  Drag& d = D();
  if (d.image.isNull()) return FALSE;
  d.at = POINT{x, y};
  DragChanged();
  return TRUE;
}

BOOL ImageList_DragLeave(HWND) {
  Drag& d = D();
  DragChanged();
  d.shown = false;
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
  Drag& d = D();
  if (d.image.isNull()) return FALSE;
  d.shown = show != 0;
  DragChanged();
  return TRUE;
}

void ImageList_EndDrag() {
  DragChanged();
  D() = Drag{};
}
