// Icons: standard and resource icons, icons made of bitmaps, and drawing them with their
// transparency; the decoding of the program's icon and cursor resources.

#include <QApplication>
#include <QImage>
#include <QStyle>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/win/Cursor.h"
#include "platform/win/Icon.h"
#include "platform/win/ResourceImage.h"

namespace ui {

namespace {

struct IconData {
  QImage image;
  bool shared = false;
  POINT hotSpot{0, 0};  // a cursor made of bitmaps: its click point
  bool cursor = false;
};

std::set<const IconData*>& LiveIcons() {
  static auto* icons = new std::set<const IconData*>;
  return *icons;
}

IconData* IconOf(HICON icon) {
  auto* data = reinterpret_cast<IconData*>(icon);
  return data && LiveIcons().count(data) ? data : nullptr;
}

HICON NewIcon(const QImage& image, bool shared) {
  auto* data = new IconData{image.convertToFormat(QImage::Format_ARGB32), shared, POINT{0, 0}, false};
  LiveIcons().insert(data);
  return reinterpret_cast<HICON>(data);
}

LONG Read32(const BYTE* bytes, DWORD at) {
  return static_cast<LONG>(static_cast<DWORD>(bytes[at]) | (static_cast<DWORD>(bytes[at + 1]) << 8) |
                           (static_cast<DWORD>(bytes[at + 2]) << 16) | (static_cast<DWORD>(bytes[at + 3]) << 24));
}

}  // namespace

bool DecodeResourceImage(const BYTE* bytes, DWORD size, QImage* image) {
  if (!bytes || size == 0 || size > 0x7FFFFFFF) return false;
  if (image->loadFromData(bytes, static_cast<int>(size))) return true;
  if (size < 40) return false;
  DWORD headerSize = static_cast<DWORD>(Read32(bytes, 0));
  long long width = Read32(bytes, 4), height = Read32(bytes, 8);
  WORD bits = static_cast<WORD>(bytes[14] | (bytes[15] << 8));
  if (headerSize < 40 || headerSize > size || bits != 32 || width <= 0 || width > 256 || height == 0) return false;
  bool bottomUp = height > 0;
  long long rows = height < 0 ? -height : height;
  if (rows == 2 * width) rows = width;  // the colour half of an icon-style image
  if (rows > 256 || static_cast<unsigned long long>(headerSize) + 4ull * width * rows > size) return false;
  *image = QImage(static_cast<int>(width), static_cast<int>(rows), QImage::Format_ARGB32);
  for (long long y = 0; y < rows; ++y) {
    const BYTE* row = bytes + headerSize + 4 * width * (bottomUp ? rows - 1 - y : y);
    for (long long x = 0; x < width; ++x)
      image->setPixel(static_cast<int>(x), static_cast<int>(y), qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]));
  }
  return true;
}

bool LoadResourceImage(LPCTSTR type, UINT id, QImage* image, POINT* hotSpot) {
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC info = FindResource(module, MAKEINTRESOURCE(id), type);
  if (!info) return false;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, info)));
  if (!DecodeResourceImage(bytes, SizeofResource(module, info), image)) return false;
  if (hotSpot) AfxGetResourceHotSpot(info, hotSpot);
  return true;
}

const QImage* IconImage(HICON icon) {
  IconData* data = IconOf(icon);
  return data ? &data->image : nullptr;
}

POINT IconHotSpot(HICON icon) {
  IconData* data = IconOf(icon);
  return data ? data->hotSpot : POINT{0, 0};
}

HICON MakeIcon(const QImage& image) { return NewIcon(image, false); }

// Draws an image with alpha over what the context shows, pixel by pixel, so that clipping,
// mapping and recording stay the drawing layer's.
void DrawImageOn(HDC dc, int x, int y, const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int j = 0; j < image.height(); ++j) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(j));
    for (int i = 0; i < image.width(); ++i) {
      QRgb c = row[i];
      int a = qAlpha(c);
      if (a == 0) continue;
      COLORREF out = RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
      if (a < 255) {
        COLORREF under = GetPixel(dc, x + i, y + j);
        if (under == CLR_INVALID) continue;
        auto mix = [a](int top, int bottom) { return static_cast<BYTE>((top * a + bottom * (255 - a) + 127) / 255); };
        out = RGB(mix(qRed(c), GetRValue(under)), mix(qGreen(c), GetGValue(under)), mix(qBlue(c), GetBValue(under)));
      }
      SetPixelV(dc, x + i, y + j, out);
    }
  }
}

}  // namespace ui

using namespace ui;

HICON LoadIcon(HINSTANCE instance, LPCTSTR name) {
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  static std::map<std::pair<bool, UINT>, HICON> cache;
  auto key = std::make_pair(instance != nullptr, id);
  if (auto it = cache.find(key); it != cache.end() && IconOf(it->second)) return it->second;
  QImage image;
  if (instance) {
    if (!LoadResourceImage(RT_ICON, id, &image)) return nullptr;
  } else {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return nullptr;
    QStyle::StandardPixmap kind;
    switch (id) {
      case 32513: kind = QStyle::SP_MessageBoxCritical; break;
      case 32514: kind = QStyle::SP_MessageBoxQuestion; break;
      case 32515: kind = QStyle::SP_MessageBoxWarning; break;
      case 32516: kind = QStyle::SP_MessageBoxInformation; break;
      case 32512: kind = QStyle::SP_DesktopIcon; break;
      default: return nullptr;
    }
    image = QApplication::style()->standardIcon(kind).pixmap(32, 32).toImage();
    if (image.isNull()) image = QImage(32, 32, QImage::Format_ARGB32), image.fill(Qt::transparent);
  }
  HICON icon = NewIcon(image, true);
  cache[key] = icon;
  return icon;
}

HICON CreateIconIndirect(PICONINFO info) {
  if (!info || !info->hbmColor) return nullptr;
  QImage color = PlatformBitmapImage(info->hbmColor);
  if (color.isNull()) return nullptr;
  bool hasAlpha = false;
  for (int y = 0; y < color.height() && !hasAlpha; ++y)
    for (int x = 0; x < color.width(); ++x)
      if (qAlpha(color.pixel(x, y)) != 255) {
        hasAlpha = true;
        break;
      }
  if (!hasAlpha && info->hbmMask) {
    QImage mask = PlatformBitmapImage(info->hbmMask);
    for (int y = 0; y < color.height() && y < mask.height(); ++y)
      for (int x = 0; x < color.width() && x < mask.width(); ++x)
        if (qRed(mask.pixel(x, y)) > 127) color.setPixel(x, y, qRgba(0, 0, 0, 0));
  }
  HICON made = NewIcon(color, false);
  if (!info->fIcon)
    if (IconData* data = IconOf(made)) {
      data->cursor = true;
      data->hotSpot = POINT{static_cast<LONG>(std::min<DWORD>(info->xHotspot, static_cast<DWORD>(color.width() - 1))),
                            static_cast<LONG>(std::min<DWORD>(info->yHotspot, static_cast<DWORD>(color.height() - 1)))};
    }
  return made;
}

HICON CopyIcon(HICON icon) {
  const QImage* image = IconImage(icon);
  return image ? NewIcon(*image, false) : nullptr;
}

BOOL DestroyIcon(HICON icon) {
  IconData* data = IconOf(icon);
  if (!data) return FALSE;
  if (data->shared) return TRUE;
  LiveIcons().erase(data);
  delete data;
  return TRUE;
}

BOOL GetIconInfo(HICON icon, PICONINFO info) {
  const QImage* image = IconImage(icon);
  if (!image || !info) return FALSE;
  int w = image->width(), h = image->height();
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP color = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!color || !bits) return FALSE;
  auto* out = static_cast<BYTE*>(bits);
  std::vector<WORD> maskBits(static_cast<size_t>((w + 15) / 16) * static_cast<size_t>(h), 0);
  size_t wordsPerRow = static_cast<size_t>((w + 15) / 16);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      QRgb c = image->pixel(x, y);
      BYTE* p = out + (static_cast<size_t>(y) * w + x) * 4;
      p[0] = static_cast<BYTE>(qBlue(c));
      p[1] = static_cast<BYTE>(qGreen(c));
      p[2] = static_cast<BYTE>(qRed(c));
      p[3] = static_cast<BYTE>(qAlpha(c));
      if (qAlpha(c) < 128) {
        // Monochrome rows are big-endian bit order within each byte.
        auto* row = reinterpret_cast<BYTE*>(&maskBits[static_cast<size_t>(y) * wordsPerRow]);
        row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      }
    }
  // An icon answers its middle; a cursor made of bitmaps its own click point.
  const IconData* data = IconOf(icon);
  const bool cursor = data && data->cursor;
  info->fIcon = cursor ? FALSE : TRUE;
  info->xHotspot = static_cast<DWORD>(cursor ? data->hotSpot.x : w / 2);
  info->yHotspot = static_cast<DWORD>(cursor ? data->hotSpot.y : h / 2);
  info->hbmColor = color;
  info->hbmMask = CreateBitmap(w, h, 1, 1, maskBits.data());
  return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
  const QImage* image = IconImage(icon);
  // A cursor handle draws its resource's image, as the system draws cursors as icons.
  QImage cursorImage;
  if (!image) {
    const UINT cursorId = GetCursorResourceId(reinterpret_cast<HCURSOR>(icon));
    if (!cursorId || !LoadResourceImage(RT_CURSOR, cursorId, &cursorImage)) return FALSE;
    image = &cursorImage;
  }
  QImage drawn = *image;
  if (width <= 0 || (flags & DI_DEFAULTSIZE)) width = image->width();
  if (height <= 0 || (flags & DI_DEFAULTSIZE)) height = image->height();
  if (width != image->width() || height != image->height())
    drawn = image->scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if ((flags & DI_NORMAL) == DI_MASK) {
    for (int j = 0; j < drawn.height(); ++j)
      for (int i = 0; i < drawn.width(); ++i)
        drawn.setPixel(i, j, qAlpha(drawn.pixel(i, j)) >= 128 ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 255));
  }
  DrawImageOn(dc, x, y, drawn);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

HANDLE LoadImage(HINSTANCE instance, LPCTSTR name, UINT type, int width, int height, UINT flags) {
  if (flags & LR_LOADFROMFILE) return type == 0 && name && !IS_INTRESOURCE(name) ? LoadBitmapFile(name) : nullptr;
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  switch (type) {
    case 0: return (flags & LR_LOADMAP3DCOLORS) ? LoadMapped3DColorsBitmap(id) : LoadBitmapResource(id);
    case 1: {
      HICON icon = LoadIcon(instance, name);
      const QImage* image = IconImage(icon);
      if (!image || (width <= 0 && height <= 0) || (flags & LR_DEFAULTSIZE)) return icon;
      return NewIcon(image->scaled(width > 0 ? width : image->width(), height > 0 ? height : image->height(),
                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                     false);
    }
    case 2: return LoadCursor(instance, name);
    default: return nullptr;
  }
}
