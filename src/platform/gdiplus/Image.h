#pragma once
// Images and bitmaps held as Qt images in the pixel layout of their format: 32-bit pixels as
// the words 0xAARRGGBB (B, G, R, A in memory), 24-bit pixels as B, G, R.

#include "platform/base/Opaque.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/ImageCodec.h"
#include "platform/gdiplus/Stream.h"

class QImage;

namespace Gdiplus {

class BitmapData {
 public:
  UINT Width;
  UINT Height;
  INT Stride;
  ::Gdiplus::PixelFormat PixelFormat;
  void* Scan0;
  UINT_PTR Reserved;
};

class Image {
 public:
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  virtual ~Image();

  static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  virtual Image* Clone() const;
  UINT GetWidth() const;
  UINT GetHeight() const;
  ::Gdiplus::PixelFormat GetPixelFormat() const { return m_format; }
  Status RotateFlip(RotateFlipType rotateFlipType);
  // Encoders are chosen by the class identifier from GetImageEncoders.
  Status Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams = nullptr);
  Status Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters* encoderParams = nullptr);
  Status GetLastStatus() const;

  QImage& PlatformImage() { return m_image; }
  const QImage& PlatformImage() const { return m_image; }
  bool PlatformLocked() const { return m_locked; }

 protected:
  Image();
  Status Record(Status status) const;
  // Takes a decoded image, in the format that keeps its pixels.
  void AdoptDecoded(QImage decoded);

  Opaque<QImage, 24> m_image;
  ::Gdiplus::PixelFormat m_format = PixelFormatUndefined;
  bool m_locked = false;
  Opaque<QImage, 24> m_lockBuffer;  // pixels handed out in another format than the bitmap's own
  Rect m_lockRect;
  UINT m_lockFlags = 0;
  mutable Status m_lastStatus = Ok;
};

class Bitmap : public Image {
 public:
  Bitmap(INT width, INT height, ::Gdiplus::PixelFormat format = PixelFormat32bppARGB);
  // Pixels in the caller's memory, which must outlive the bitmap; without memory, as above.
  // A negative stride (rows running upward from scan0) makes a copy instead.
  Bitmap(INT width, INT height, INT stride, ::Gdiplus::PixelFormat format, BYTE* scan0);
  // A copy of a GDI bitmap's pixels, opaque; the palette resolves palette bitmaps.
  Bitmap(HBITMAP hbm, HPALETTE hpal);
  Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);

  static Bitmap* FromHBITMAP(HBITMAP hbm, HPALETTE hpal) { return new Bitmap(hbm, hpal); }
  static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE) {
    return new Bitmap(stream, useEmbeddedColorManagement);
  }

  Image* Clone() const override;
  Bitmap* Clone(const Rect& rect, ::Gdiplus::PixelFormat format) const;
  Bitmap* Clone(INT x, INT y, INT width, INT height, ::Gdiplus::PixelFormat format) const {
    return Clone(Rect(x, y, width, height), format);
  }

  Status LockBits(const Rect* rect, UINT flags, ::Gdiplus::PixelFormat format, BitmapData* lockedBitmapData);
  Status UnlockBits(BitmapData* lockedBitmapData);

  explicit Bitmap(QImage image, ::Gdiplus::PixelFormat format);

 private:
  void Allocate(INT width, INT height, ::Gdiplus::PixelFormat format);
};

}  // namespace Gdiplus
