#include "platform/gdiplus/Image.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdiplus/GdiBridge.h"
#include "platform/gdiplus/ImageCodecTable.h"

namespace Gdiplus {

QImage::Format QtFormatOf(PixelFormat format) {
  switch (format) {
    case PixelFormat32bppARGB: return QImage::Format_ARGB32;
    case PixelFormat32bppPARGB: return QImage::Format_ARGB32_Premultiplied;
    case PixelFormat32bppRGB: return QImage::Format_RGB32;
    case PixelFormat24bppRGB: return QImage::Format_BGR888;
    default: return QImage::Format_Invalid;
  }
}

namespace {

// Qt draws 32-bit RGB pixels as opaque but hands their top byte out as it is.
void ForceOpaque(QImage* img) {
  if (img->format() != QImage::Format_RGB32) return;
  const int width = img->width(), height = img->height();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img->scanLine(y));
    for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
  }
}

QImage Converted(const QImage& src, QImage::Format format) {
  QImage out = src.convertToFormat(format);
  ForceOpaque(&out);
  return out;
}

// Everything from the stream's position to its end.
bool ReadRest(IStream* stream, QByteArray* bytes) {
  constexpr ULONG kChunk = 64 * 1024;
  constexpr qsizetype kLimit = 512 * 1024 * 1024;
  for (;;) {
    const qsizetype at = bytes->size();
    if (at > kLimit) return false;
    bytes->resize(at + kChunk);
    ULONG got = 0;
    const HRESULT hr = stream->Read(bytes->data() + at, kChunk, &got);
    bytes->resize(at + std::min<qsizetype>(got, kChunk));
    if (FAILED(hr)) return false;
    if (got < kChunk) return true;
  }
}

// A BMP whose uncompressed rows reach past the end of its bytes. The image reader would make
// the whole picture the header claims from a few bytes and leave the missing rows blank.
bool TruncatedBmp(const QByteArray& bytes) {
  const auto at = [&bytes](qsizetype offset, int size) {
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<quint8>(bytes[offset + i]);
    return v;
  };
  if (bytes.size() < 14 + 16 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const quint32 offBits = at(10, 4), headerSize = at(14, 4);
  long long width = 0, rows = 0;
  int bpp = 0;
  if (headerSize == 12) {
    width = at(18, 2);
    rows = at(20, 2);
    bpp = static_cast<int>(at(24, 2));
  } else if (headerSize >= 40 && bytes.size() >= 14 + 40) {
    const quint32 compression = at(30, 4);
    if (compression != 0 && compression != 3) return false;  // BI_RGB and BI_BITFIELDS only
    width = static_cast<qint32>(at(18, 4));
    rows = std::llabs(static_cast<long long>(static_cast<qint32>(at(22, 4))));
    bpp = static_cast<int>(at(28, 2));
  } else {
    return false;
  }
  // What the reader refuses anyway is left to it.
  if (width <= 0 || rows == 0 || bpp <= 0 || offBits > static_cast<quint64>(bytes.size())) return false;
  // Every row but the last with its padding; the last without.
  const long long stride = (width * bpp + 31) / 32 * 4;
  const long long last = (width * bpp + 7) / 8;
  const long long room = bytes.size() - static_cast<long long>(offBits);
  return last > room || (rows - 1) > (room - last) / stride;
}

}  // namespace

Status Image::Record(Status status) const {
  if (status != Ok) m_lastStatus = status;
  return status;
}

Status Image::GetLastStatus() const {
  const Status s = m_lastStatus;
  m_lastStatus = Ok;
  return s;
}

void Image::AdoptDecoded(QImage decoded) {
  if (decoded.hasAlphaChannel()) {
    m_image = Converted(decoded, QImage::Format_ARGB32);
    m_format = PixelFormat32bppARGB;
  } else {
    m_image = Converted(decoded, QImage::Format_RGB32);
    m_format = PixelFormat32bppRGB;
  }
}

Image::Image() = default;
Image::~Image() = default;

UINT Image::GetWidth() const { return static_cast<UINT>(m_image->width()); }
UINT Image::GetHeight() const { return static_cast<UINT>(m_image->height()); }

Image* Image::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
  return new Bitmap(stream, useEmbeddedColorManagement);
}

Image* Image::Clone() const { return new Bitmap(m_image->copy(), m_format); }

Status Image::RotateFlip(RotateFlipType type) {
  if (m_locked) return Record(WrongState);
  if (type < RotateNoneFlipNone || type > Rotate270FlipX) return Record(InvalidParameter);
  if (m_image->isNull()) return Record(InvalidParameter);
  const int quarterTurns = type & 3;  // clockwise
  const bool flipX = (type & 4) != 0;
  QImage out = m_image;
  if (quarterTurns) out = out.transformed(QTransform().rotate(90.0 * quarterTurns));
  if (flipX) out = out.mirrored(true, false);
  if (out.format() != m_image->format()) out = Converted(out, m_image->format());
  m_image = out;
  return Ok;
}

namespace {

Status Encode(const QImage& image, const CLSID* clsid, const EncoderParameters* params, QIODevice* device) {
  if (!clsid) return InvalidParameter;
  const CodecEntry* codec = FindEncoder(*clsid);
  if (!codec) return FileNotFound;
  int quality = -1;
  if (params) {
    for (UINT i = 0; i < params->Count; ++i) {
      const EncoderParameter& p = params->Parameter[i];
      if (!IsEqualGUID(p.Guid, EncoderQuality)) continue;
      if (p.Type != EncoderParameterValueTypeLong || p.NumberOfValues < 1 || !p.Value) return InvalidParameter;
      const ULONG q = *static_cast<const ULONG*>(p.Value);
      quality = static_cast<int>(std::min<ULONG>(q, 100));
    }
  }
  QImageWriter writer(device, codec->qtFormat);
  if (quality >= 0 && std::strcmp(codec->qtFormat, "jpeg") == 0) writer.setQuality(quality);
  return writer.write(image) ? Ok : Win32Error;
}

}  // namespace

Status Image::Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams) {
  if (!filename || m_image->isNull()) return Record(InvalidParameter);
  if (m_locked) return Record(WrongState);
  // The file is replaced only once the whole image is written.
  QSaveFile file(QString::fromUtf16(filename));
  if (!file.open(QIODevice::WriteOnly)) return Record(Win32Error);
  const Status s = Encode(m_image, clsidEncoder, encoderParams, &file);
  if (s != Ok) {
    file.cancelWriting();
    return Record(s);
  }
  return file.commit() ? Ok : Record(Win32Error);
}

Status Image::Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters* encoderParams) {
  if (!stream || m_image->isNull()) return Record(InvalidParameter);
  if (m_locked) return Record(WrongState);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const Status s = Encode(m_image, clsidEncoder, encoderParams, &buffer);
  if (s != Ok) return Record(s);
  ULONG written = 0;
  if (FAILED(stream->Write(bytes.constData(), static_cast<ULONG>(bytes.size()), &written)) || written != static_cast<ULONG>(bytes.size()))
    return Record(Win32Error);
  return Ok;
}

// ---------------------------------------------------------------------------------------------

Bitmap::Bitmap(QImage image, PixelFormat format) {
  m_image = std::move(image);
  m_format = format;
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) { Allocate(width, height, format); }

void Bitmap::Allocate(INT width, INT height, PixelFormat format) {
  const QImage::Format qf = QtFormatOf(format);
  if (width <= 0 || height <= 0 || qf == QImage::Format_Invalid) {
    Record(InvalidParameter);
    return;
  }
  m_image = QImage(width, height, qf);
  if (m_image->isNull()) {
    Record(OutOfMemory);
    return;
  }
  m_image->fill(qf == QImage::Format_RGB32 ? 0xFF000000u : 0u);
  m_format = format;
}

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) {
  const QImage::Format qf = QtFormatOf(format);
  if (!scan0) {
    Allocate(width, height, format);
    return;
  }
  const INT rowBytes = width > 0 ? static_cast<INT>((static_cast<long long>(width) * GetPixelFormatSize(format) + 7) / 8) : 0;
  const long long step = stride < 0 ? -static_cast<long long>(stride) : stride;
  if (width <= 0 || height <= 0 || qf == QImage::Format_Invalid || step < rowBytes || step % 4 != 0) {
    Record(InvalidParameter);
    return;
  }
  if (stride > 0) {
    m_image = QImage(scan0, width, height, stride, qf);
  } else {
    // Rows running upward (scan0 at the top row of a bottom-up buffer) cannot be shared:
    // they are copied.
    m_image = QImage(width, height, qf);
    if (m_image->isNull()) {
      Record(OutOfMemory);
      return;
    }
    for (int y = 0; y < height; ++y) std::memcpy(m_image->scanLine(y), scan0 + static_cast<long long>(y) * stride, static_cast<size_t>(rowBytes));
  }
  m_format = format;
}

Bitmap::Bitmap(HBITMAP hbm, HPALETTE hpal) {
  QImage pixels;
  if (!bridge::ImageOfBitmap(hbm, hpal, &pixels)) {
    Record(InvalidParameter);
    return;
  }
  m_image = Converted(pixels, QImage::Format_RGB32);
  m_format = PixelFormat32bppRGB;
}

Bitmap::Bitmap(IStream* stream, BOOL) {
  QByteArray bytes;
  if (!stream || !ReadRest(stream, &bytes)) {
    Record(InvalidParameter);
    return;
  }
  if (TruncatedBmp(bytes)) {
    Record(InvalidParameter);
    return;
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage decoded;
  if (!reader.read(&decoded) || decoded.isNull()) {
    Record(InvalidParameter);
    return;
  }
  AdoptDecoded(std::move(decoded));
}

Image* Bitmap::Clone() const { return new Bitmap(m_image->copy(), m_format); }

Bitmap* Bitmap::Clone(const Rect& rect, PixelFormat format) const {
  const QImage::Format qf = QtFormatOf(format);
  const QRect r(rect.X, rect.Y, rect.Width, rect.Height);
  if (m_image->isNull() || qf == QImage::Format_Invalid || r.isEmpty() || !m_image->rect().contains(r)) {
    Record(InvalidParameter);
    return nullptr;
  }
  return new Bitmap(Converted(m_image->copy(r), qf), format);
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data) {
  if (!data || m_image->isNull()) return Record(InvalidParameter);
  if (m_locked) return Record(WrongState);
  const QImage::Format qf = QtFormatOf(format);
  if (qf == QImage::Format_Invalid || (flags & (ImageLockModeRead | ImageLockModeWrite)) == 0) return Record(InvalidParameter);
  if (flags & ImageLockModeUserInputBuf) return Record(NotImplemented);
  const Rect r = rect ? *rect : Rect(0, 0, m_image->width(), m_image->height());
  if (r.Width <= 0 || r.Height <= 0 || !m_image->rect().contains(QRect(r.X, r.Y, r.Width, r.Height))) return Record(InvalidParameter);

  BYTE* scan0 = nullptr;
  INT stride = 0;
  if (qf == m_image->format()) {
    // The bitmap's own rows, in place.
    const int bytesPerPixel = m_image->depth() / 8;
    scan0 = m_image->scanLine(r.Y) + static_cast<size_t>(r.X) * bytesPerPixel;
    stride = static_cast<INT>(m_image->bytesPerLine());
    m_lockBuffer = QImage();
  } else {
    m_lockBuffer = Converted(m_image->copy(r.X, r.Y, r.Width, r.Height), qf);
    if (m_lockBuffer->isNull()) return Record(OutOfMemory);
    scan0 = m_lockBuffer->bits();
    stride = static_cast<INT>(m_lockBuffer->bytesPerLine());
  }
  data->Width = static_cast<UINT>(r.Width);
  data->Height = static_cast<UINT>(r.Height);
  data->Stride = stride;
  data->PixelFormat = format;
  data->Scan0 = scan0;
  data->Reserved = 0;
  m_locked = true;
  m_lockRect = r;
  m_lockFlags = flags;
  return Ok;
}

Status Bitmap::UnlockBits(BitmapData* data) {
  if (!data || !m_locked) return Record(WrongState);
  if (!m_lockBuffer->isNull() && (m_lockFlags & ImageLockModeWrite)) {
    const QImage back = Converted(m_lockBuffer, m_image->format());
    const size_t rowBytes = static_cast<size_t>(m_lockRect.Width) * (m_image->depth() / 8);
    for (int y = 0; y < m_lockRect.Height; ++y)
      std::memcpy(m_image->scanLine(m_lockRect.Y + y) + static_cast<size_t>(m_lockRect.X) * (m_image->depth() / 8),
                  back.constScanLine(y), rowBytes);
  } else if (m_lockBuffer->isNull() && (m_lockFlags & ImageLockModeWrite)) {
    ForceOpaque(&*m_image);
  }
  m_lockBuffer = QImage();
  m_locked = false;
  return Ok;
}

}  // namespace Gdiplus
