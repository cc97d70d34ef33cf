// Fuzz target of the GDI+ image streams. The first byte picks the stream (a memory stream or
// one over a global memory block), how the image is made (Bitmap or Image::FromStream) and
// how many stream operations come first; each operation (read, seek from each origin or an
// unknown one, write, set size, stat) is an operation byte and a 32-bit argument, and must do
// what a byte array with a position does. The rest of the input is what the stream holds at
// the start, and the image is decoded from wherever the operations left the position. A
// decoded image must store as PNG and decode again to the same pixels; no allocation may be
// larger than the image reader allows for a whole picture.

#include <QImage>
#include <QImageReader>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzAllocation.h"
#include "FuzzSeeds.h"
#include "platform/base/GlobalMemory.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

using namespace Gdiplus;

enum StreamOp : BYTE { opRead, opSeekSet, opSeekCur, opSeekEnd, opSeekBad, opWrite, opSetSize, opStat, opCount_ };

constexpr std::size_t kOpBytes = 5;

// What the stream should hold: the bytes, which of them are known (a stream grown past its
// end holds unspecified bytes there), and the position.
struct Model {
  std::vector<BYTE> bytes;
  std::vector<bool> known;
  std::size_t pos = 0;
  void Grow(std::size_t size) {
    if (size <= bytes.size()) return;
    bytes.resize(size, 0);
    known.resize(size, false);
  }
};

IStream* MakeStream(bool global, const BYTE* data, std::size_t size) {
  if (!global) return SHCreateMemStream(data, static_cast<UINT>(size));
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) std::abort();
  if (size) {
    std::memcpy(::GlobalLock(block), data, size);
    ::GlobalUnlock(block);
  }
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)) || !stream) std::abort();
  return stream;
}

void CheckPosition(IStream* stream, const Model& m) {
  ULARGE_INTEGER at{};
  if (stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &at) != S_OK || at.QuadPart != m.pos) std::abort();
}

void RunOp(IStream* stream, Model& m, BYTE op, std::int32_t arg) {
  switch (op % opCount_) {
    case opRead: {
      const ULONG cb = static_cast<ULONG>(arg) % 4096;
      std::unique_ptr<BYTE[]> out(new BYTE[cb == 0 ? 1 : cb]);
      ULONG got = 0xFFFFFFFF;
      const HRESULT hr = stream->Read(out.get(), cb, &got);
      const std::size_t expected = m.pos < m.bytes.size() ? std::min<std::size_t>(cb, m.bytes.size() - m.pos) : 0;
      if (got != expected || hr != (expected < cb ? S_FALSE : S_OK)) std::abort();
      for (std::size_t i = 0; i < expected; ++i)
        if (m.known[m.pos + i] && out[i] != m.bytes[m.pos + i]) std::abort();
      m.pos += expected;
      break;
    }
    case opSeekSet:
    case opSeekCur:
    case opSeekEnd:
    case opSeekBad: {
      const DWORD origin = op % opCount_ == opSeekBad ? 3 + static_cast<DWORD>(op >> 4) : static_cast<DWORD>(op % opCount_ - opSeekSet);
      // Moves far past the end as well as short ones.
      const LONGLONG move = (op & 0x80) ? static_cast<LONGLONG>(arg) << 24 : arg;
      ULARGE_INTEGER at{0xDEAD};
      const HRESULT hr = stream->Seek(LARGE_INTEGER{move}, origin, &at);
      const long long base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? static_cast<long long>(m.pos)
                                                                                        : static_cast<long long>(m.bytes.size());
      if (origin > STREAM_SEEK_END || base + move < 0) {
        if (hr != STG_E_INVALIDFUNCTION || at.QuadPart != 0xDEAD) std::abort();
      } else {
        m.pos = static_cast<std::size_t>(base + move);
        if (hr != S_OK || at.QuadPart != m.pos) std::abort();
      }
      break;
    }
    case opWrite: {
      // Writes far past the end would only allocate.
      if (m.pos > m.bytes.size() + 4096) break;
      const ULONG cb = static_cast<ULONG>(arg) % 64;
      std::vector<BYTE> in(cb);
      for (ULONG i = 0; i < cb; ++i) in[i] = static_cast<BYTE>(arg >> (8 * (i % 4)) ^ i);
      ULONG written = 0;
      if (stream->Write(in.data(), cb, &written) != S_OK || written != cb) std::abort();
      if (cb) m.Grow(m.pos + cb);  // writing nothing past the end leaves the size
      for (ULONG i = 0; i < cb; ++i) {
        m.bytes[m.pos + i] = in[i];
        m.known[m.pos + i] = true;
      }
      m.pos += cb;
      break;
    }
    case opSetSize: {
      const std::size_t size = static_cast<std::size_t>(static_cast<ULONG>(arg) % (2 * m.bytes.size() + 64));
      if (stream->SetSize(ULARGE_INTEGER{size}) != S_OK) std::abort();
      m.Grow(size);
      m.bytes.resize(size);
      m.known.resize(size);
      break;
    }
    case opStat: {
      STATSTG stat{};
      if (stream->Stat(&stat, STATFLAG_NONAME) != S_OK || stat.cbSize.QuadPart != m.bytes.size()) std::abort();
      break;
    }
  }
  CheckPosition(stream, m);
}

bool SamePixels(Image& a, Image& b) {
  const QImage& p = a.PlatformImage();
  const QImage& q = b.PlatformImage();
  if (p.size() != q.size() || a.GetPixelFormat() != b.GetPixelFormat()) return false;
  for (int y = 0; y < p.height(); ++y)
    if (std::memcmp(p.constScanLine(y), q.constScanLine(y), static_cast<std::size_t>(p.width()) * 4) != 0) return false;
  return true;
}

const CLSID* PngEncoder() {
  static CLSID clsid;
  static const bool found = [] {
    UINT n = 0, size = 0;
    GetImageEncodersSize(&n, &size);
    std::vector<BYTE> block(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    if (GetImageEncoders(n, size, codecs) != Ok) return false;
    for (UINT i = 0; i < n; ++i)
      if (std::char_traits<char16_t>::compare(reinterpret_cast<const char16_t*>(codecs[i].MimeType), u"image/png", 10) == 0) {
        clsid = codecs[i].Clsid;
        return true;
      }
    return false;
  }();
  return found ? &clsid : nullptr;
}

void StoredAgain(Image& image) {
  const CLSID* png = PngEncoder();
  // PNG readers take no more than a million rows or columns.
  if (!png || image.GetWidth() > 1000000 || image.GetHeight() > 1000000) return;
  IStream* out = SHCreateMemStream(nullptr, 0);
  if (image.Save(out, png) != Ok) std::abort();
  if (out->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr) != S_OK) std::abort();
  Bitmap again(out);
  if (again.GetLastStatus() != Ok || !SamePixels(image, again)) std::abort();
  out->Release();
}

// --- Seeds ---

// The image as the PNG encoder writes it into a stream.
FuzzBytes EncodedPng(const QImage& image) {
  Bitmap bitmap(image.convertToFormat(QImage::Format_ARGB32), PixelFormat32bppARGB);
  const CLSID* png = PngEncoder();
  IStream* out = SHCreateMemStream(nullptr, 0);
  FuzzBytes bytes;
  if (png && bitmap.Save(out, png) == Ok) {
    STATSTG stat{};
    out->Stat(&stat, STATFLAG_NONAME);
    bytes.resize(static_cast<std::size_t>(stat.cbSize.QuadPart));
    out->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    out->Read(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  }
  out->Release();
  return bytes;
}

FuzzBytes Op(BYTE op, std::int32_t arg) {
  FuzzBytes out{op};
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(static_cast<std::uint32_t>(arg) >> (8 * i)));
  return out;
}

std::vector<FuzzBytes> MakeSeeds() {
  QImage picture(5, 3, QImage::Format_ARGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgba(x * 50, y * 80, 200, x == 2 ? 0 : 255));
  const FuzzBytes png = EncodedPng(picture);
  // A small BMP written by hand: 2 x 2, 24 bits, bottom-up.
  const FuzzBytes bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0,
                         24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
  std::vector<FuzzBytes> seeds;
  for (BYTE kind = 0; kind < 4; ++kind) {
    for (const FuzzBytes* image : {&png, &bmp}) {
      seeds.push_back(FuzzSeed(kind, *image));
      // Junk in front, skipped by a seek; a read and a stat on the way.
      FuzzBytes skipped{static_cast<BYTE>(kind | (4 << 2))};
      for (const FuzzBytes& op : {Op(opStat, 0), Op(opRead, 3), Op(opSeekSet, 7), Op(opSeekCur, 0)})
        skipped.insert(skipped.end(), op.begin(), op.end());
      const FuzzBytes junk = {1, 2, 3, 4, 5, 6, 7};
      skipped.insert(skipped.end(), junk.begin(), junk.end());
      skipped.insert(skipped.end(), image->begin(), image->end());
      seeds.push_back(skipped);
    }
    FuzzBytes edits{static_cast<BYTE>(kind | (5 << 2))};
    for (const FuzzBytes& op : {Op(opSeekEnd, 16), Op(opWrite, 0x01020309), Op(opSetSize, 40), Op(opSeekBad | 0x30, 1),
                                Op(opSeekSet, -1)})
      edits.insert(edits.end(), op.begin(), op.end());
    seeds.push_back(edits);
  }
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The image readers' complaints about broken files would drown the run's own output.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  WatchFuzzAllocations();
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const BYTE mode = data[0];
  const bool global = (mode & 1) != 0;
  const bool asImage = (mode & 2) != 0;
  const std::size_t ops = std::min<std::size_t>((mode >> 2) & 7, (size - 1) / kOpBytes);
  const std::uint8_t* content = data + 1 + ops * kOpBytes;
  const std::size_t contentSize = size - 1 - ops * kOpBytes;

  IStream* stream = MakeStream(global, content, contentSize);
  if (!stream) std::abort();
  Model m;
  m.bytes.assign(content, content + contentSize);
  m.known.assign(contentSize, true);
  for (std::size_t i = 0; i < ops; ++i) {
    const std::uint8_t* op = data + 1 + i * kOpBytes;
    std::int32_t arg;
    std::memcpy(&arg, op + 1, 4);
    RunOp(stream, m, op[0], arg);
  }

  ResetFuzzAllocations();
  std::unique_ptr<Image> image(asImage ? Image::FromStream(stream) : new Bitmap(stream));
  CheckFuzzAllocations(static_cast<std::size_t>(QImageReader::allocationLimit()) << 20, "image decoding");
  // The image took everything from the position to the end.
  m.pos = std::max(m.pos, m.bytes.size());
  CheckPosition(stream, m);
  const bool decoded = image->GetLastStatus() == Ok;
  if (decoded != (image->GetWidth() > 0 && image->GetHeight() > 0)) std::abort();
  if (decoded) {
    const PixelFormat f = image->GetPixelFormat();
    if (f != PixelFormat32bppARGB && f != PixelFormat32bppRGB) std::abort();
    StoredAgain(*image);
  }
  stream->Release();
  return 0;
}
