#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdiplus/Image.h"
#include "render/ImageHelpers.h"
#include "support/GdiTestSupport.h"

namespace {

TEST(ImageHelpersTest, RectanglesBecomeOriginAndSize) {
  const RECT r{-3, 4, 7, 10};
  const Gdiplus::Rect i = RectToGdiplusRect(r);
  EXPECT_EQ(i.X, -3);
  EXPECT_EQ(i.Y, 4);
  EXPECT_EQ(i.Width, 10);
  EXPECT_EQ(i.Height, 6);
  const Gdiplus::RectF f = RectToGdiplusRectF(r);
  EXPECT_EQ(f.X, -3.0f);
  EXPECT_EQ(f.Width, 10.0f);
  EXPECT_EQ(f.Height, 6.0f);
}

DIBSECTION Describe(HBITMAP bitmap) {
  DIBSECTION ds{};
  ::GetObject(bitmap, sizeof(ds), &ds);
  return ds;
}

TEST(ImageHelpersTest, CreateDIB32WithoutPixelsIsZeroed) {
  void* bits = nullptr;
  BitmapOwner b(CreateDIB32(2, 2, nullptr, 0, &bits));
  ASSERT_NE(b.bitmap, nullptr);
  ASSERT_NE(bits, nullptr);
  const DIBSECTION ds = Describe(b.bitmap);
  EXPECT_EQ(ds.dsBmih.biHeight, -2);  // top-down
  EXPECT_EQ(ds.dsBmih.biBitCount, 32);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 16u);
  const std::vector<BYTE> zero(16, 0);
  EXPECT_EQ(std::memcmp(bits, zero.data(), 16), 0);
  EXPECT_EQ(CreateDIB32(0, 2, nullptr, 0), nullptr);
}

TEST(ImageHelpersTest, CreateDIB32SkipsTheRowPadding) {
  // Two rows of two pixels with four bytes of padding after each row.
  const DWORD buffer[] = {1, 2, 0xDEAD, 3, 4, 0xBEEF};
  void* bits = nullptr;
  BitmapOwner b(CreateDIB32(2, 2, buffer, 12, &bits));
  ASSERT_NE(bits, nullptr);
  const auto* px = static_cast<const DWORD*>(bits);
  EXPECT_EQ(px[0], 1u);
  EXPECT_EQ(px[1], 2u);
  EXPECT_EQ(px[2], 3u);
  EXPECT_EQ(px[3], 4u);
}

TEST(ImageHelpersTest, GdiplusBitmapsBecomeSectionsOptionallyFlipped) {
  Gdiplus::Bitmap image(1, 2, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Rect all(0, 0, 1, 2);
  Gdiplus::BitmapData data{};
  ASSERT_EQ(image.LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data), Gdiplus::Ok);
  *reinterpret_cast<DWORD*>(static_cast<BYTE*>(data.Scan0)) = 0xFF112233;
  *reinterpret_cast<DWORD*>(static_cast<BYTE*>(data.Scan0) + data.Stride) = 0xFF445566;
  image.UnlockBits(&data);
  for (bool flip : {false, true}) {
    BitmapOwner b(HBitmapFromGdiplusBitmap(&image, flip));
    ASSERT_NE(b.bitmap, nullptr);
    const auto* px = static_cast<const DWORD*>(Describe(b.bitmap).dsBm.bmBits);
    EXPECT_EQ(px[0], flip ? 0xFF445566u : 0xFF112233u);
    EXPECT_EQ(px[1], flip ? 0xFF112233u : 0xFF445566u);
  }
}

TEST(ImageHelpersTest, EncodersAreFoundByTheExactMimeType) {
  CLSID png{};
  CLSID jpeg{};
  const int pngIndex = FindImageEncoder(u"image/png", &png);
  const int jpegIndex = FindImageEncoder(u"image/jpeg", &jpeg);
  EXPECT_GE(pngIndex, 0);
  EXPECT_GE(jpegIndex, 0);
  EXPECT_NE(pngIndex, jpegIndex);
  EXPECT_FALSE(IsEqualGUID(png, jpeg));
  // The encoder found can write an image.
  Gdiplus::Bitmap image(2, 2, Gdiplus::PixelFormat32bppARGB);
  EXPECT_EQ(image.Save(u"/dev/null", &png), Gdiplus::Ok);

  CLSID untouched{};
  EXPECT_EQ(FindImageEncoder(u"image/PNG", &untouched), -1);
  EXPECT_EQ(FindImageEncoder(u"image/gif87", &untouched), -1);
  EXPECT_TRUE(IsEqualGUID(untouched, CLSID{}));
}

}  // namespace
