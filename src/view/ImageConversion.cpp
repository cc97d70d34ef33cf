/*
 * Moves pixels between GDI bitmaps and FreeImage images by handing each library's buffer and info
 * block to the other. Installed as the bitmap conversion, it chains both directions: a bitmap
 * becomes a FreeImage image, which then becomes a 32-bit section.
 */
#include "view/ImageConversion.h"

#include "view/FreeImageCalls.h"

#include "fileformats/BitmapConversion.h"
#include "platform/gdi/Gdi.h"

// Past the null test every path reaches the Unload of the source, even when the conversion or the
// section fails, so the caller must not use the image again.
HBITMAP FreeImageTo32BppDib(FIBITMAP* image) {
  if (!image) return nullptr;
  FIBITMAP* converted = freeimage::ConvertTo32Bits(image);
  HBITMAP section = nullptr;
  if (converted) {
    const int width = freeimage::Width(converted);
    const int height = freeimage::Height(converted);
    BITMAPINFO info{};
    // A positive height makes the section bottom-up. The size needs no row padding at 4 bytes a
    // pixel: 100 by 50 gives 20000.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB,
                                      static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4, 0, 0, 0, 0};
    void* bits = nullptr;
    section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section) {
      ::SetDIBits(nullptr, section, 0, static_cast<UINT>(height), freeimage::Bits(converted),
                  static_cast<const BITMAPINFO*>(freeimage::Info(converted)), DIB_RGB_COLORS);
    }
    freeimage::Unload(converted);
  }
  freeimage::Unload(image);
  return section;
}

FIBITMAP* BitmapToFreeImage(HBITMAP bitmap) {
  if (!bitmap) return nullptr;
  BITMAP description{};
  if (!::GetObject(bitmap, sizeof description, &description)) return nullptr;
  if (description.bmWidth <= 0 || description.bmHeight <= 0) return nullptr;
  FIBITMAP* image = freeimage::Allocate(description.bmWidth, description.bmHeight, description.bmBitsPixel);
  if (!image) return nullptr;
  // GetDIBits writes its own colour counts over the header FreeImage filled in.
  const unsigned colours = freeimage::ColorsUsed(image);
  ::GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(freeimage::Height(image)), freeimage::Bits(image),
              static_cast<BITMAPINFO*>(freeimage::Info(image)), DIB_RGB_COLORS);
  freeimage::SetColorCounts(image, colours);
  return image;
}

namespace {

class CFreeImageConversion : public CBitmapConversion {
 public:
  // The caller's bitmap is read but not deleted. A null from the first step passes through the
  // second as null.
  HBITMAP ConvertBitmapTo32Bpp(HBITMAP bitmap) override { return FreeImageTo32BppDib(BitmapToFreeImage(bitmap)); }
};

}  // namespace

void InstallImageConversion() {
  // Static because its address stays installed after this function returns.
  static CFreeImageConversion conversion;
  SetBitmapConversion(&conversion);
}
