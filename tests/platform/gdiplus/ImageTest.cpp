// Bitmaps: pixel access, rotation, encoders by MIME type, streams.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/GlobalMemory.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

// The class identifier of the encoder of a MIME type, compared exactly.
bool FindEncoder(const char16_t* mime, CLSID* clsid) {
  UINT count = 0, size = 0;
  if (GetImageEncodersSize(&count, &size) != Ok || size == 0) return false;
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  if (GetImageEncoders(count, size, codecs) != Ok) return false;
  for (UINT i = 0; i < count; ++i)
    if (std::u16string(codecs[i].MimeType) == mime) {
      *clsid = codecs[i].Clsid;
      return true;
    }
  return false;
}

// A 4 x 3 bitmap with a distinct colour in every pixel.
Bitmap* Pattern(PixelFormat format = PixelFormat32bppARGB) {
  auto* b = new Bitmap(4, 3, format);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) b->PlatformImage().setPixel(x, y, qRgba(40 * x, 60 * y, 200, 255));
  return b;
}

std::u16string Utf16(const QString& s) { return s.toStdU16String(); }


// A BMP file: 14-byte file header, 40-byte info header, then `dataBytes` bytes of rows.
std::vector<BYTE> BmpFile(int width, int height, int bpp, std::size_t dataBytes) {
  std::vector<BYTE> f(54 + dataBytes, 0);
  auto put = [&f](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put(2, static_cast<std::uint32_t>(f.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, static_cast<std::uint32_t>(bpp), 2);
  for (std::size_t i = 0; i < dataBytes; ++i) f[54 + i] = static_cast<BYTE>(i * 7);
  return f;
}

Status Decode(const std::vector<BYTE>& file) {
  IStream* stream = SHCreateMemStream(file.data(), static_cast<UINT>(file.size()));
  Bitmap bitmap(stream);
  stream->Release();
  const Status s = bitmap.GetLastStatus();
  EXPECT_EQ(s == Ok, bitmap.GetWidth() > 0);
  return s;
}

}  // namespace

TEST(GdiplusImage, EncodersAreFoundByExactMimeType) {
  CLSID png{}, jpeg{}, other{};
  EXPECT_TRUE(FindEncoder(u"image/png", &png));
  EXPECT_TRUE(FindEncoder(u"image/jpeg", &jpeg));
  EXPECT_FALSE(IsEqualGUID(png, jpeg));
  EXPECT_FALSE(FindEncoder(u"IMAGE/PNG", &other));
  UINT count = 0, size = 0;
  ASSERT_EQ(GetImageEncodersSize(&count, &size), Ok);
  std::vector<BYTE> small(size - 1);
  EXPECT_NE(GetImageEncoders(count, size - 1, reinterpret_cast<ImageCodecInfo*>(small.data())), Ok);
}

TEST(GdiplusImage, PngAndJpegFilesReadBackWithQt) {
  QTemporaryDir dir;
  CLSID png{}, jpeg{};
  ASSERT_TRUE(FindEncoder(u"image/png", &png));
  ASSERT_TRUE(FindEncoder(u"image/jpeg", &jpeg));
  std::unique_ptr<Bitmap> b(Pattern());

  const QString pngPath = dir.filePath("pattern.png");
  ASSERT_EQ(b->Save(Utf16(pngPath).c_str(), &png), Ok);
  const QImage pngBack(pngPath);
  ASSERT_FALSE(pngBack.isNull());
  EXPECT_EQ(pngBack.convertToFormat(QImage::Format_ARGB32), b->PlatformImage());

  Bitmap big(64, 64, PixelFormat32bppRGB);
  big.PlatformImage().fill(0xFF3366CCu);
  for (int i = 0; i < 64; ++i) big.PlatformImage().setPixel(i, (i * 7) % 64, 0xFFFFFFFFu);
  ULONG quality = 100;
  EncoderParameters params;
  params.Count = 1;
  params.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
  const QString best = dir.filePath("best.jpg");
  ASSERT_EQ(big.Save(Utf16(best).c_str(), &jpeg, &params), Ok);
  quality = 5;
  const QString worst = dir.filePath("worst.jpg");
  ASSERT_EQ(big.Save(Utf16(worst).c_str(), &jpeg, &params), Ok);
  const QImage jpegBack(best);
  ASSERT_EQ(jpegBack.size(), QSize(64, 64));
  const QRgb px = jpegBack.pixel(3, 40);
  EXPECT_NEAR(qRed(px), 0x33, 6);
  EXPECT_NEAR(qBlue(px), 0xCC, 6);
  EXPECT_GT(QFileInfo(best).size(), QFileInfo(worst).size());

  // An unknown encoder and an unwritable path fail and leave nothing behind.
  CLSID none{};
  EXPECT_NE(b->Save(Utf16(dir.filePath("none.png")).c_str(), &none), Ok);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.png")));
  EXPECT_EQ(b->Save(Utf16(dir.filePath("missing/x.png")).c_str(), &png), Win32Error);
}

TEST(GdiplusImage, StreamsCarryEncodedImagesBothWays) {
  CLSID png{};
  ASSERT_TRUE(FindEncoder(u"image/png", &png));
  std::unique_ptr<Bitmap> b(Pattern());
  IStream* out = SHCreateMemStream(nullptr, 0);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(b->Save(out, &png), Ok);
  STATSTG stat{};
  ASSERT_EQ(out->Stat(&stat, STATFLAG_NONAME), S_OK);
  std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
  ASSERT_EQ(out->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr), S_OK);
  ULONG read = 0;
  ASSERT_EQ(out->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), S_OK);
  EXPECT_EQ(read, bytes.size());
  out->Release();

  IStream* in = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
  std::unique_ptr<Bitmap> back(Bitmap::FromStream(in));
  in->Release();
  ASSERT_EQ(back->GetLastStatus(), Ok);
  EXPECT_EQ(back->GetWidth(), 4u);
  EXPECT_EQ(back->GetHeight(), 3u);
  EXPECT_EQ(back->PlatformImage().pixel(3, 2), b->PlatformImage().pixel(3, 2));

  // Bytes that are no image, cut short or empty.
  const BYTE junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  for (UINT n : {0u, 7u}) {
    IStream* s = SHCreateMemStream(junk, n);
    Bitmap bad(s);
    s->Release();
    EXPECT_EQ(bad.GetLastStatus(), InvalidParameter) << n;
  }
  IStream* s = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size() / 2));
  Bitmap half(s);
  s->Release();
  EXPECT_EQ(half.GetLastStatus(), InvalidParameter);
}

TEST(GdiplusImage, GlobalMemoryStreams) {
  CLSID png{};
  ASSERT_TRUE(FindEncoder(u"image/png", &png));
  std::unique_ptr<Bitmap> b(Pattern());

  // Encoding into a stream that makes its own block, which grows with the writes.
  IStream* out = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &out), S_OK);
  ASSERT_EQ(b->Save(out, &png), Ok);
  STATSTG stat{};
  out->Stat(&stat, STATFLAG_NONAME);
  HGLOBAL block = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(out, &block), S_OK);
  ASSERT_GE(GlobalSize(block), stat.cbSize.QuadPart);
  std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
  std::memcpy(bytes.data(), GlobalLock(block), bytes.size());
  GlobalUnlock(block);
  out->Release();
  EXPECT_EQ(bytes[1], 'P');

  // Decoding from a block the caller keeps, as a resource copy is read.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(copy), bytes.data(), bytes.size());
  GlobalUnlock(copy);
  IStream* in = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(copy, FALSE, &in), S_OK);
  Bitmap back(in);
  in->Release();
  ASSERT_EQ(back.GetLastStatus(), Ok);
  EXPECT_EQ(back.PlatformImage().pixel(2, 1), b->PlatformImage().pixel(2, 1));
  EXPECT_EQ(GlobalSize(copy), bytes.size()) << "the block outlives its stream";
  GlobalFree(copy);

  IStream* other = SHCreateMemStream(nullptr, 0);
  EXPECT_EQ(GetHGlobalFromStream(other, &block), E_INVALIDARG);
  other->Release();
  int notABlock = 0;
  EXPECT_EQ(CreateStreamOnHGlobal(&notABlock, FALSE, &in), E_INVALIDARG);
}

TEST(GdiplusImage, StartupChecksItsInput) {
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  EXPECT_NE(token, 0u);
  GdiplusShutdown(token);
  input.GdiplusVersion = 2;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
}

TEST(GdiplusImage, LockBitsGivesRowsInTheAskedFormat) {
  std::unique_ptr<Bitmap> b(Pattern());
  BitmapData data{};
  const Rect all(0, 0, 4, 3);
  ASSERT_EQ(b->LockBits(&all, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
  EXPECT_EQ(data.Stride, 16);
  EXPECT_EQ(data.Width, 4u);
  auto* row1 = reinterpret_cast<DWORD*>(static_cast<BYTE*>(data.Scan0) + data.Stride);
  EXPECT_EQ(row1[2], static_cast<DWORD>(qRgba(80, 60, 200, 255)));
  row1[2] = 0x80FF0000u;
  BitmapData again{};
  EXPECT_EQ(b->LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &again), WrongState);
  ASSERT_EQ(b->UnlockBits(&data), Ok);
  EXPECT_EQ(b->PlatformImage().pixel(2, 1), 0x80FF0000u);

  // Another format is a converted copy, written back on unlock.
  const Rect part(1, 1, 2, 2);
  ASSERT_EQ(b->LockBits(&part, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppPARGB, &data), Ok);
  auto* p = static_cast<DWORD*>(data.Scan0);
  EXPECT_EQ(p[1], 0x80800000u);
  p[0] = 0xFF00FF00u;
  ASSERT_EQ(b->UnlockBits(&data), Ok);
  EXPECT_EQ(b->PlatformImage().pixel(1, 1), 0xFF00FF00u);

  const Rect outside(2, 2, 4, 4);
  EXPECT_EQ(b->LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
  EXPECT_EQ(b->UnlockBits(&data), WrongState);
}

TEST(GdiplusImage, RotateFlipTypes) {
  std::unique_ptr<Bitmap> original(Pattern());
  const QImage o = original->PlatformImage().copy();
  struct Case {
    RotateFlipType type;
    QImage expected;
  };
  const Case cases[] = {
      {Rotate180FlipX, o.mirrored(false, true)},
      {RotateNoneFlipX, o.mirrored(true, false)},
      {Rotate180FlipNone, o.mirrored(true, true)},
      {Rotate90FlipNone, o.transformed(QTransform().rotate(90))},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Bitmap> b(Pattern());
    ASSERT_EQ(b->RotateFlip(c.type), Ok) << c.type;
    EXPECT_EQ(b->PlatformImage(), c.expected) << c.type;
  }
  // The vertical mirror twice is the original.
  std::unique_ptr<Bitmap> b(Pattern());
  b->RotateFlip(Rotate180FlipX);
  b->RotateFlip(Rotate180FlipX);
  EXPECT_EQ(b->PlatformImage(), o);
  EXPECT_EQ(b->GetWidth(), 4u);
  std::unique_ptr<Bitmap> turned(Pattern());
  turned->RotateFlip(Rotate270FlipNone);
  EXPECT_EQ(turned->GetWidth(), 3u);
  EXPECT_EQ(turned->PlatformImage().pixel(0, 0), o.pixel(3, 0));
}

TEST(GdiplusImage, BitmapsOverCallerMemoryAndClones) {
  std::vector<DWORD> pixels(8 * 2, 0xFF112233u);
  Bitmap wrapped(6, 2, 32, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels.data()));
  ASSERT_EQ(wrapped.GetLastStatus(), Ok);
  Bitmap target(6, 2);
  Graphics g(&target);
  ASSERT_EQ(g.DrawImage(&wrapped, 0, 0), Ok);
  EXPECT_EQ(target.PlatformImage().pixel(5, 1), 0xFF112233u);
  pixels[8 + 5] = 0xFF445566u;
  EXPECT_EQ(wrapped.PlatformImage().pixel(5, 1), 0xFF445566u) << "the bitmap reads the caller's memory";

  // Rows running upward from the last row of the buffer.
  Bitmap upward(6, 2, -32, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data() + 8));
  ASSERT_EQ(upward.GetLastStatus(), Ok);
  EXPECT_EQ(upward.PlatformImage().pixel(5, 0), 0xFF445566u);
  EXPECT_EQ(upward.PlatformImage().pixel(5, 1), 0xFF112233u);

  Bitmap badStride(6, 2, 20, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
  EXPECT_EQ(badStride.GetLastStatus(), InvalidParameter);
  Bitmap empty(0, 5);
  EXPECT_EQ(empty.GetLastStatus(), InvalidParameter);

  std::unique_ptr<Bitmap> b(Pattern());
  std::unique_ptr<Bitmap> part(b->Clone(Rect(1, 1, 2, 2), PixelFormat32bppARGB));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->PlatformImage().pixel(0, 0), b->PlatformImage().pixel(1, 1));
  EXPECT_EQ(b->Clone(Rect(3, 0, 2, 1), PixelFormat32bppARGB), nullptr);
}

// A header may claim any size: a BMP whose rows are not all there is refused rather than
// read as a picture of blank rows made from a few bytes.
TEST(GdiplusImage, StreamsRefuseImagesTheirBytesCannotHold) {
  // 2 x 3 pixels of 24 bits: rows of 8 bytes, the last one's padding may be missing.
  EXPECT_EQ(Decode(BmpFile(2, 3, 24, 24)), Ok);
  EXPECT_EQ(Decode(BmpFile(2, 3, 24, 22)), Ok);
  EXPECT_NE(Decode(BmpFile(2, 3, 24, 21)), Ok);
  EXPECT_NE(Decode(BmpFile(2, 8388642, 24, 16)), Ok);
  EXPECT_NE(Decode(BmpFile(2, -8388642, 24, 16)), Ok);  // top-down
}
