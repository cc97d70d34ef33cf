#include "render/ImageHelpers.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/ImageCodec.h"

using namespace Gdiplus;

Rect RectToGdiplusRect(const RECT& rect) {
  return Rect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

RectF RectToGdiplusRectF(const RECT& rect) {
  return RectF(static_cast<REAL>(rect.left), static_cast<REAL>(rect.top), static_cast<REAL>(rect.right - rect.left),
               static_cast<REAL>(rect.bottom - rect.top));
}

namespace {
// Row r of the section comes from row rowOf(r) of the buffer.
template <class RowOf>
HBITMAP MakeDIB32(int width, int height, const BYTE* pixels, int stride, void** bitsOut, RowOf rowOf) {
  if (bitsOut) *bitsOut = nullptr;
  if (width <= 0 || height <= 0) return nullptr;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(rowBytes * static_cast<std::size_t>(height));
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  if (!bitmap || !bits) {
    if (bitmap) ::DeleteObject(bitmap);
    return nullptr;
  }
  auto* out = static_cast<BYTE*>(bits);
  // Without pixels the picture stays as a new section comes: zeroed.
  if (pixels) {
    for (int r = 0; r < height; ++r)
      std::memcpy(out + rowBytes * static_cast<std::size_t>(r),
                  pixels + static_cast<std::ptrdiff_t>(stride) * static_cast<std::ptrdiff_t>(rowOf(r)), rowBytes);
  }
  if (bitsOut) *bitsOut = bits;
  return bitmap;
}
}  // namespace

HBITMAP CreateDIB32(int width, int height, const void* pixels, int stride, void** bitsOut) {
  return MakeDIB32(width, height, static_cast<const BYTE*>(pixels), stride, bitsOut, [](int r) { return r; });
}

HBITMAP HBitmapFromGdiplusBitmap(Bitmap* bitmap, bool flip) {
  if (!bitmap) return nullptr;
  const INT width = static_cast<INT>(bitmap->GetWidth());
  const INT height = static_cast<INT>(bitmap->GetHeight());
  Rect all(0, 0, width, height);
  BitmapData data{};
  if (bitmap->LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) return nullptr;
  HBITMAP section = MakeDIB32(width, height, static_cast<const BYTE*>(data.Scan0), data.Stride, nullptr,
                              [flip, height](int r) { return flip ? height - 1 - r : r; });
  bitmap->UnlockBits(&data);
  return section;
}

int FindImageEncoder(const WCHAR* mimeType, CLSID* clsid) {
  if (!mimeType) return -1;
  UINT count = 0;
  UINT size = 0;
  GetImageEncodersSize(&count, &size);
  if (size == 0) return -1;
  std::unique_ptr<void, decltype(&std::free)> buffer(std::malloc(size), &std::free);
  if (!buffer) return -1;
  auto* encoders = static_cast<ImageCodecInfo*>(buffer.get());
  if (GetImageEncoders(count, size, encoders) != Ok) return -1;
  const std::u16string wanted(mimeType);
  for (UINT i = 0; i < count; ++i) {
    if (encoders[i].MimeType && wanted == encoders[i].MimeType) {
      if (clsid) *clsid = encoders[i].Clsid;
      return static_cast<int>(i);
    }
  }
  return -1;
}
