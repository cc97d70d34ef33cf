/*
 * Implements the clipboard calls over a replaceable store, which is Qt's clipboard unless another
 * is installed. One process-wide state records whether the clipboard is open and which blocks were
 * lent to readers. A writer opens, empties, sets its formats and closes: the desktop store gathers
 * the data in one pending object and publishes it only at the close. A reader gets blocks that
 * stay the clipboard's property. Bitmaps are turned into packed DIBs before the store sees them,
 * and a metafile is kept as a handle beside a PNG picture of it.
 */
#include "platform/ole/Clipboard.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>

#include <cstring>
#include <memory>

#include "platform/base/CodePage.h"
#include "platform/base/GlobalMemory.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/win/Paint.h"
#include "platform/text/StringConversion.h"
#include "platform/win/Messages.h"

namespace {

constexpr char kPngType[] = "image/png";

// A packed DIB (header, colours, bits) as an image; null when the bytes are no DIB Qt reads.
QImage ImageFromPackedDib(const std::vector<BYTE>& dib) {
  // The header is copied out rather than cast, since the byte vector promises no alignment for it.
  // A biSize below the plain header or beyond the data is refused.
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return QImage();
  BITMAPINFOHEADER header;
  std::memcpy(&header, dib.data(), sizeof header);
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > dib.size()) return QImage();
  // A colour count of zero means the full table for 8 bits or fewer. An 8-bit DIB then has 256
  // colours, and its bits start at 14 + 40 + 1024 = 1078; a 24-bit one without a table starts at
  // 54. The 64-bit sum keeps a huge biClrUsed from wrapping past the check below.
  std::uint64_t colours = header.biClrUsed;
  if (colours == 0 && header.biBitCount <= 8) colours = 1ULL << header.biBitCount;
  std::uint64_t offset = 14 + static_cast<std::uint64_t>(header.biSize) + colours * 4;
  // With the plain header, three 4-byte colour masks stand between header and bits; larger headers
  // hold the masks themselves.
  if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER)) offset += 12;
  if (offset > 14 + dib.size()) return QImage();
  // A packed DIB is a BMP file without its 14-byte file header, so one is put in front: the mark,
  // the total size at byte 2 and the offset of the bits at byte 10.
  QByteArray file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  const std::uint32_t size = static_cast<std::uint32_t>(14 + dib.size());
  const std::uint32_t bits = static_cast<std::uint32_t>(offset);
  std::memcpy(file.data() + 2, &size, 4);
  std::memcpy(file.data() + 10, &bits, 4);
  file.append(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
  QImage image;
  image.loadFromData(file, "BMP");
  return image;
}

// An image as a 32-bit bottom-up packed DIB.
std::vector<BYTE> PackedDibFromImage(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = image.width();
  header.biHeight = image.height();
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  const size_t stride = static_cast<size_t>(image.width()) * 4;
  header.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(image.height()));
  std::vector<BYTE> dib(sizeof header + header.biSizeImage);
  std::memcpy(dib.data(), &header, sizeof header);
  // Qt's rows run from the top, the DIB's from the bottom: of three rows, row 0 is written at
  // position 2. At four bytes a pixel, rows need no padding.
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(dib.data() + sizeof header + static_cast<size_t>(image.height() - 1 - y) * stride, image.constScanLine(y), stride);
  return dib;
}

// The metafile drawn at 96 dots per inch on white, for programs that cannot read it.
QImage MetafileImage(HENHMETAFILE metafile) {
  ENHMETAHEADER header{};
  if (!::GetEnhMetaFileHeader(metafile, sizeof header, &header)) return QImage();
  // The frame is in hundredths of a millimetre, 2540 to the inch: a width of 21000 gives 793
  // pixels. Empty frames and sides over 16384 pixels yield no image, which bounds the memory
  // taken.
  const long long w = (static_cast<long long>(header.rclFrame.right) - header.rclFrame.left) * 96 / 2540;
  const long long h = (static_cast<long long>(header.rclFrame.bottom) - header.rclFrame.top) * 96 / 2540;
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return QImage();
  QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32);
  image.fill(Qt::white);
  HDC dc = PlatformCreateImageDC(&image);
  const RECT rect{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
  ::PlayEnhMetaFile(dc, metafile, &rect);
  ::DeleteDC(dc);
  return image;
}

// The desktop's clipboard through Qt. What this process put there last is kept as given, so
// that it reads back byte for byte whatever the desktop makes of it.
class CDesktopClipboard : public IClipboardStore {
 public:
  ~CDesktopClipboard() override { DropMetafile(); }

  bool Open() override {
    // Qt's clipboard needs a QGuiApplication; a plain QCoreApplication makes the open fail.
    // Pending data left from before is discarded.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    m_pending.reset();
    return true;
  }
  void Close() override {
    // Nothing pending means the clipboard was only read, so the desktop's content is left alone.
    // Otherwise Qt takes ownership of the object, and the pointer read back is what StillOurs
    // compares later.
    if (!m_pending) return;
    QGuiApplication::clipboard()->setMimeData(m_pending.release());
    m_pOffered = QGuiApplication::clipboard()->mimeData();
  }
  bool Empty() override {
    DropMetafile();
    // An empty pending object, not null, so that Close clears the desktop's clipboard even when no
    // format is set afterwards.
    m_pending = std::make_unique<QMimeData>();
    return true;
  }
  void SetBytes(UINT format, std::vector<BYTE> bytes) override {
    QMimeData& data = Pending();
    if (format == CF_TEXT) {
      // The conversion reads up to a zero, so a block that lacks one gets it here; text after an
      // earlier zero is not carried.
      if (bytes.empty() || bytes.back() != 0) bytes.push_back(0);
      const CStringW wide = CStringToWide(reinterpret_cast<const char*>(bytes.data()), CP_ACP);
      data.setText(QString::fromUtf16(reinterpret_cast<const char16_t*>(static_cast<LPCWSTR>(wide)), wide.GetLength()));
    } else if (format == CF_DIB) {
      const QImage image = ImageFromPackedDib(bytes);
      if (!image.isNull()) data.setImageData(image);
    } else {
      // A format without a registered name has no MIME type and is dropped without an error.
      const std::string type = ClipboardMimeType(format);
      if (!type.empty())
        data.setData(QString::fromStdString(type), QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    }
  }
  bool GetBytes(UINT format, std::vector<BYTE>& bytes) override {
    const QMimeData* data = Current();
    if (!data) return false;
    if (format == CF_TEXT) {
      if (!data->hasText()) return false;
      const QString text = data->text();
      const CString ansi = WideToCString(reinterpret_cast<LPCWSTR>(text.utf16()), CP_ACP);
      // One more than the length, to include the terminating zero: "abc" answers four bytes.
      bytes.assign(static_cast<LPCSTR>(ansi), static_cast<LPCSTR>(ansi) + ansi.GetLength() + 1);
      return true;
    }
    if (format == CF_DIB) {
      if (!data->hasImage()) return false;
      const QImage image = qvariant_cast<QImage>(data->imageData());
      if (image.isNull()) return false;
      bytes = PackedDibFromImage(image);
      return true;
    }
    const std::string type = ClipboardMimeType(format);
    if (type.empty() || !data->hasFormat(QString::fromStdString(type))) return false;
    const QByteArray raw = data->data(QString::fromStdString(type));
    bytes.assign(raw.begin(), raw.end());
    return true;
  }
  void SetMetafile(HENHMETAFILE metafile) override {
    // The previous metafile goes first, as the store owns just one. The new handle is kept even
    // when no picture can be drawn from it; other programs are then offered no PNG.
    DropMetafile();
    m_metafile = metafile;
    const QImage picture = MetafileImage(metafile);
    if (picture.isNull()) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    Pending().setData(kPngType, png);
  }
  HENHMETAFILE GetMetafile() override { return StillOurs() ? m_metafile : nullptr; }
  bool Has(UINT format) override {
    if (format == CF_ENHMETAFILE) return GetMetafile() != nullptr;
    const QMimeData* data = Current();
    if (!data) return false;
    if (format == CF_TEXT) return data->hasText();
    if (format == CF_DIB) return data->hasImage();
    const std::string type = ClipboardMimeType(format);
    return !type.empty() && data->hasFormat(QString::fromStdString(type));
  }

 private:
  // Creates the object on demand, so data set without a preceding Empty is gathered too. At Close
  // it replaces the whole desktop content, not just the formats set.
  QMimeData& Pending() {
    if (!m_pending) m_pending = std::make_unique<QMimeData>();
    return *m_pending;
  }
  // What was put while open, before Close hands it over; else the desktop's.
  const QMimeData* Current() const {
    if (m_pending) return m_pending.get();
    return QGuiApplication::clipboard()->mimeData();
  }
  // Another program took the clipboard since this process filled it.
  bool StillOurs() const {
    // Pending data counts as ours because it has not been published yet; after Close the desktop's
    // current object must be the one offered.
    if (!m_metafile) return false;
    if (m_pending) return true;
    return QGuiApplication::clipboard()->mimeData() == m_pOffered;
  }
  void DropMetafile() {
    if (m_metafile) ::DeleteEnhMetaFile(m_metafile);
    m_metafile = nullptr;
  }
  std::unique_ptr<QMimeData> m_pending;
  // Used for comparison only and never dereferenced, since Qt owns the object.
  const QMimeData* m_pOffered = nullptr;
  HENHMETAFILE m_metafile = nullptr;
};

struct ClipboardState {
  // Borrowed; null selects the desktop store.
  IClipboardStore* store = nullptr;
  bool open = false;
  HWND owner = nullptr;
  // Blocks GetClipboardData answered: the clipboard's until it is emptied or opened again.
  std::vector<HGLOBAL> lent;
};

ClipboardState& S() {
  static ClipboardState state;
  return state;
}

IClipboardStore& Store() {
  static CDesktopClipboard desktop;
  return S().store ? *S().store : desktop;
}

void FreeLent() {
  // Handles that GetClipboardData answered earlier are invalid after this.
  for (HGLOBAL block : S().lent) ::GlobalFree(block);
  S().lent.clear();
}

}  // namespace

void SetClipboardStore(IClipboardStore* store) {
  ClipboardState& s = S();
  // The close must come before the store is switched, because Store() still resolves to the old
  // one, which gets to finish its open session.
  if (s.open) Store().Close();
  FreeLent();
  s.open = false;
  s.owner = nullptr;
  s.store = store;
}

BOOL OpenClipboard(HWND owner) {
  ClipboardState& s = S();
  // The open flag is tested first: opening the desktop store again would throw away what is
  // pending. The lent blocks are freed only after success, so a failed call leaves them valid.
  if (s.open || !Store().Open()) return FALSE;
  FreeLent();
  s.open = true;
  s.owner = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& s = S();
  if (!s.open) return FALSE;
  // Lent blocks are not freed here, so a reader may go on using them after closing.
  Store().Close();
  s.open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = S();
  if (!s.open || !Store().Empty()) return FALSE;
  FreeLent();
  return TRUE;
}

namespace {

// A bitmap's pixels as a packed 32-bit DIB (bottom-up, no colour table); empty when it has none.
std::vector<BYTE> PackedDibOf(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !::GetObject(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight == 0) return {};
  // A negative height is made positive, as the DIB is always written bottom-up. A 100 by 50 bitmap
  // gives 20000 bytes of pixels after the 40-byte header.
  const LONG height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = info.bmWidth;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(4 * static_cast<ULONGLONG>(info.bmWidth) * static_cast<ULONGLONG>(height));
  std::vector<BYTE> bytes(sizeof header + header.biSizeImage);
  std::memcpy(bytes.data(), &header, sizeof header);
  HDC screen = ::GetDC(nullptr);
  const int rows = ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), bytes.data() + sizeof header,
                               reinterpret_cast<LPBITMAPINFO>(bytes.data()), DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  if (rows <= 0) return {};
  // GetDIBits may write to the header it is given, so the intended fields are put back.
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

}  // namespace

HANDLE SetClipboardData(UINT format, HANDLE data) {
  // The handle is consumed on failure as well, so callers must not free it. For bitmaps and memory
  // blocks the returned value only signals success, because the object behind it is already
  // deleted; a metafile lives on in the store.
  ClipboardState& s = S();
  if (format == CF_BITMAP) {
    auto* bitmap = static_cast<HBITMAP>(data);
    std::vector<BYTE> dib = s.open ? PackedDibOf(bitmap) : std::vector<BYTE>();
    if (bitmap) ::DeleteObject(bitmap);
    if (dib.empty()) return nullptr;
    Store().SetBytes(CF_DIB, std::move(dib));
    return data;
  }
  if (format == CF_ENHMETAFILE) {
    auto* metafile = static_cast<HENHMETAFILE>(data);
    if (!s.open) {
      if (metafile) ::DeleteEnhMetaFile(metafile);
      return nullptr;
    }
    Store().SetMetafile(metafile);
    return data;
  }
  auto* block = static_cast<HGLOBAL>(data);
  const SIZE_T size = ::GlobalSize(block);
  // A null or empty block has size zero, is not locked and makes the call fail.
  const auto* bytes = static_cast<const BYTE*>(size ? ::GlobalLock(block) : nullptr);
  if (!s.open || !bytes) {
    if (bytes) ::GlobalUnlock(block);
    if (size) ::GlobalFree(block);
    return nullptr;
  }
  Store().SetBytes(format, std::vector<BYTE>(bytes, bytes + size));
  ::GlobalUnlock(block);
  // The clipboard keeps the bytes, not the block.
  ::GlobalFree(block);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& s = S();
  if (!s.open) return nullptr;
  // The metafile is the store's own handle, so it is not added to the lent blocks.
  if (format == CF_ENHMETAFILE) return Store().GetMetafile();
  std::vector<BYTE> bytes;
  if (!Store().GetBytes(format, bytes)) return nullptr;
  // Each call makes a new block. A format that is present but has no bytes still gets one byte, so
  // that it differs from a missing format.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.empty() ? 1 : bytes.size());
  if (!block) return nullptr;
  if (!bytes.empty()) {
    std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
    ::GlobalUnlock(block);
  }
  s.lent.push_back(block);
  return block;
}

// Asks the store directly and does not require the clipboard to be open.
BOOL IsClipboardFormatAvailable(UINT format) { return Store().Has(format) ? TRUE : FALSE; }

std::string ClipboardMimeType(UINT format) {
  // A name such as "shape list_a" ends as "shape-list-a". Names that differ only in space against
  // underscore therefore share one type.
  char name[256];
  if (GetRegisteredMessageName(format, name, sizeof name) <= 0) return std::string();
  std::string type = "application/x-";
  for (const char* c = name; *c; ++c) type += *c == ' ' || *c == '_' ? '-' : *c;
  return type;
}
