/*
 * Copies section bitmaps to the screen's format or to a new size, stores them in an archive, and
 * hashes and compares their pixels. The write and read functions mirror each other field by field,
 * so a change to the order or lengths in one must be made in the other. Hashing and comparing both
 * go through GetPixels32, which brings bitmaps of differing formats to one 32-bit layout first.
 * Functions that return an HBITMAP hand a new object to the caller, or null on failure.
 */
#include "render/DIBSection.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/files/Archive.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Paint.h"
#include "render/RenderDocument.h"

namespace {
constexpr UINT kHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr UINT kMaskBytes = 3 * sizeof(DWORD);
// Sections larger than this are refused when read; no drawing holds such a bitmap.
constexpr ULONGLONG kMaxSectionBytes = 512ull * 1024 * 1024;
// Archive bytes are read in pieces of this size, so that a lying length runs into the end of
// the archive rather than into a huge allocation.
constexpr UINT kReadChunk = 64 * 1024;

// Replaces what `out` held. A length of 150000 is read as 65536, 65536 and 18928 bytes, and the
// buffer grows only just before each piece.
void ReadChunked(CArchive& ar, std::vector<BYTE>& out, ULONGLONG bytes) {
  out.clear();
  while (bytes > 0) {
    const UINT piece = static_cast<UINT>(std::min<ULONGLONG>(bytes, kReadChunk));
    const std::size_t at = out.size();
    out.resize(at + piece);
    ar.Read(out.data() + at, piece);
    bytes -= piece;
  }
}

// The bitmap's pixels as a 32-bit bottom-up image with the fourth byte forced to 255.
bool GetPixels32(HBITMAP bitmap, LONG& width, LONG& height, std::vector<DWORD>& pixels) {
  // The outputs are emptied before the first test, so a caller that ignores the result, as
  // HashBitmapBits does, still sees no pixels.
  width = 0;
  height = 0;
  pixels.clear();
  BITMAP bm{};
  if (!bitmap || ::GetObject(bitmap, sizeof(bm), &bm) == 0) return false;
  if (bm.bmWidth <= 0 || bm.bmHeight == 0) return false;
  const LONG w = bm.bmWidth;
  const LONG h = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
  // Multiplied in 64 bits, so large sides cannot wrap below the limit: 11585 x 11585 at 4 bytes
  // still passes, 11586 x 11586 does not.
  if (static_cast<ULONGLONG>(w) * static_cast<ULONGLONG>(h) * 4 > kMaxSectionBytes) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = kHeaderBytes;
  info.bmiHeader.biWidth = w;
  // A positive height asks for bottom-up rows, so top-down and bottom-up sections of the same
  // picture give the same array.
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  HDC screen = ::GetDC(nullptr);
  const int rows = ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  if (rows == 0) {
    pixels.clear();
    return false;
  }
  // The fourth byte carries no colour in this format; with one fixed value it cannot make equal
  // colours differ.
  for (DWORD& p : pixels) reinterpret_cast<BYTE*>(&p)[3] = 255;
  width = w;
  height = h;
  return true;
}
// The section's header with its masks or colour table; a one-bit table's second colour white.
bool GetSectionInfoSecondWhite(HBITMAP bitmap, DIBSECTION& ds, SectionInfo& info) {
  if (!GetDIBSectionInfo(bitmap, ds, info)) return false;
  const BITMAPINFOHEADER& h = info.header;
  // Bit-field sections are left out because their masks occupy the place of the colour table.
  if (h.biCompression != BI_BITFIELDS && h.biBitCount == 1 && h.biClrUsed > 1) info.colors[1] = RGBQUAD{255, 255, 255, 0};
  return true;
}
}  // namespace

HBITMAP CreateScreenBitmapOfSection(HBITMAP section) {
  DIBSECTION ds;
  SectionInfo info;
  if (!GetSectionInfoSecondWhite(section, ds, info) || !ds.dsBm.bmBits) return nullptr;
  HDC screen = ::GetDC(nullptr);
  HBITMAP made = ::CreateDIBitmap(screen, &info.header, CBM_INIT, ds.dsBm.bmBits, info.Get(), DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  return made;
}

HBITMAP CreateSectionLike(HBITMAP bitmap, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  DIBSECTION ds;
  SectionInfo info;
  if (!GetSectionInfoSecondWhite(bitmap, ds, info)) {
    info = SectionInfo{};
    info.header.biSize = kHeaderBytes;
    info.header.biPlanes = 1;
    info.header.biBitCount = 32;
    info.header.biCompression = BI_RGB;
  }
  info.header.biWidth = width;
  // The sign of the source height is the row order and is kept: a source of -20 resized to 50
  // becomes -50. The fallback header has height 0 and so gives a bottom-up section.
  info.header.biHeight = info.header.biHeight < 0 ? -height : height;
  info.header.biSizeImage = 0;
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HBITMAP made = ::CreateDIBSection(screen, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  return made;
}

void WriteDIBSection(CArchive& ar, HBITMAP bitmap) {
  DIBSECTION ds;
  const bool valid = GetDIBSection(bitmap, ds) && ds.dsBm.bmBits;
  // A zeroed header has width 0, which ReadDIBSection answers with null.
  if (!valid) ds = DIBSECTION{};
  BITMAPINFOHEADER header = ds.dsBmih;
  // The pixels written are the section's own, whatever its header claims.
  header.biSizeImage = static_cast<DWORD>(DIBSectionBytes(ds));
  const bool bitFields = header.biCompression == BI_BITFIELDS;
  const UINT entries = bitFields ? 0 : DIBSectionTableEntries(header);
  // The reader takes the table's length from this field, so it must hold the number of entries
  // written below.
  if (entries) header.biClrUsed = entries;
  // The stored size, 40 + 12 = 52, is the reader's only sign that masks follow.
  if (bitFields) header.biSize = kHeaderBytes + kMaskBytes;
  ar.Write(&header, kHeaderBytes);
  if (bitFields) ar.Write(ds.dsBitfields, kMaskBytes);
  if (header.biSizeImage) ar.Write(ds.dsBm.bmBits, header.biSizeImage);
  if (entries) {
    RGBQUAD colors[256];
    GetDIBSectionColors(bitmap, entries, colors);
    ar.Write(colors, entries * sizeof(RGBQUAD));
  }
}

HBITMAP ReadDIBSection(CArchive& ar) {
  SectionInfo info{};
  ar.Read(&info.header, kHeaderBytes);
  const bool masks = info.header.biSize > kHeaderBytes;
  if (masks) {
    // Back to the plain header's size, since the masks lie behind the header and are not part of
    // it.
    info.header.biSize = kHeaderBytes;
    ar.Read(info.colors, kMaskBytes);
  }
  std::vector<BYTE> pixels;
  // Pixels and table are read before the header is judged, so a refused bitmap still leaves the
  // archive at the next record.
  ReadChunked(ar, pixels, info.header.biSizeImage);
  if (info.header.biBitCount <= 8) {
    std::vector<BYTE> table;
    ReadChunked(ar, table, static_cast<ULONGLONG>(info.header.biClrUsed) * sizeof(RGBQUAD));
    if (!masks && !table.empty())
      std::memcpy(info.colors, table.data(), std::min<std::size_t>(table.size(), sizeof(info.colors)));
    // Set only after the read above, which needs the stored count to consume the whole table, even
    // one longer than `info.colors` holds.
    info.header.biClrUsed = DIBSectionTableEntries(info.header);
  }

  const BITMAPINFOHEADER& h = info.header;
  // The lowest LONG has no positive counterpart, so it is refused before the height is negated.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min() || h.biPlanes != 1) return nullptr;
  const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits, and (240 + 31) / 32
  // = 8 words, or 32 bytes.
  const ULONGLONG stride = ((static_cast<ULONGLONG>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  // The pixels must all be there: a header cannot make a bitmap larger than what was stored.
  const ULONGLONG needed = stride * static_cast<ULONGLONG>(height);
  if (needed > kMaxSectionBytes || needed > pixels.size()) return nullptr;

  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateDIBSection(screen, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  if (!bitmap) return nullptr;
  DIBSECTION made;
  if (!GetDIBSection(bitmap, made) || !bits) {
    ::DeleteObject(bitmap);
    return nullptr;
  }
  if (!pixels.empty())
    std::memcpy(bits, pixels.data(), static_cast<std::size_t>(std::min<ULONGLONG>(pixels.size(), DIBSectionBytes(made))));
  return bitmap;
}

// The record carries no mark of which form was written; the reader must be given the same
// `isBitmap`.
void WriteBitmapOrValue(CArchive& ar, bool isBitmap, HBITMAP bitmap, DWORD value, LONG opacity) {
  if (isBitmap)
    WriteDIBSection(ar, bitmap);
  else
    ar << static_cast<int>(value);
  if (StoresOpacity(ar)) ar << static_cast<int>(opacity);
}

bool StoresOpacity(const CArchive& ar) { return CRenderDocument::ArchiveVersion(ar) >= 2; }

// In a document before version 2 `opacity` keeps the value the caller passed in, so it must be set
// beforehand. Without `isBitmap` the bitmap is left untouched.
void ReadBitmapOrValue(CArchive& ar, bool isBitmap, SectionBitmap& bitmap, DWORD& value, LONG& opacity) {
  if (isBitmap) {
    value = 0;
    bitmap.reset(ReadDIBSection(ar));
  } else {
    int stored = 0;
    ar >> stored;
    value = static_cast<DWORD>(stored);
  }
  if (StoresOpacity(ar)) {
    int stored = 255;
    ar >> stored;
    opacity = stored;
  }
}

// The hash ignores size and pixel order, and equal pixels cancel in pairs, so equal hashes only
// suggest a match; CompareBitmapBits settles it.
DWORD HashBitmapBits(HBITMAP bitmap) {
  LONG width;
  LONG height;
  std::vector<DWORD> pixels;
  GetPixels32(bitmap, width, height, pixels);
  DWORD hash = 0;
  for (DWORD p : pixels) hash ^= p;
  return hash;
}

// Only 0 has a single meaning: 1 can be a missing first bitmap, a size difference or an ordering.
// Two missing bitmaps give 1, not 0.
int CompareBitmapBits(HBITMAP first, HBITMAP second) {
  LONG w1;
  LONG h1;
  LONG w2;
  LONG h2;
  std::vector<DWORD> p1;
  std::vector<DWORD> p2;
  if (!GetPixels32(first, w1, h1, p1)) return 1;
  if (!GetPixels32(second, w2, h2, p2)) return 2;
  if (w1 != w2 || h1 != h2) return 1;
  const int order = std::memcmp(p1.data(), p2.data(), p1.size() * sizeof(DWORD));
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
