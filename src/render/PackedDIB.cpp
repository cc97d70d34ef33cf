#include "render/PackedDIB.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/GlobalMemory.h"
#include "platform/base/Resource.h"
#include "platform/files/Archive.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Paint.h"

namespace {
constexpr UINT kReadChunk = 64 * 1024;

// Locks a block for the length of a scope.
class CBlockLock {
 public:
  explicit CBlockLock(HGLOBAL block) : m_hBlock(block), m_p(block ? static_cast<BYTE*>(::GlobalLock(block)) : nullptr) {}
  ~CBlockLock() {
    if (m_p) ::GlobalUnlock(m_hBlock);
  }
  CBlockLock(const CBlockLock&) = delete;
  CBlockLock& operator=(const CBlockLock&) = delete;
  BYTE* Get() const { return m_p; }
  SIZE_T Size() const { return m_p ? ::GlobalSize(m_hBlock) : 0; }

 private:
  HGLOBAL m_hBlock;
  BYTE* m_p;
};

// The parts of a packed bitmap, checked against the block: the bits must lie inside it.
struct PackedParts {
  const BITMAPINFOHEADER* header = nullptr;  // also a BITMAPCOREHEADER when coreHeader is set
  bool coreHeader = false;
  BYTE* bits = nullptr;
  SIZE_T bitsAvailable = 0;  // bytes from bits to the end of the block
  SIZE_T bitsNeeded = 0;     // bytes the header's bitmap takes
};

bool GetParts(BYTE* p, SIZE_T size, PackedParts& parts) {
  if (!p || size < sizeof(DWORD)) return false;
  DWORD headerSize;
  std::memcpy(&headerSize, p, sizeof(headerSize));
  LONG width;
  LONG height;
  WORD bitCount;
  DWORD compression = BI_RGB;
  if (headerSize == sizeof(BITMAPCOREHEADER)) {
    if (size < sizeof(BITMAPCOREHEADER)) return false;
    BITMAPCOREHEADER core;
    std::memcpy(&core, p, sizeof(core));
    width = core.bcWidth;
    height = core.bcHeight;
    bitCount = core.bcBitCount;
    parts.coreHeader = true;
  } else {
    if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > size) return false;
    BITMAPINFOHEADER info;
    std::memcpy(&info, p, sizeof(info));
    width = info.biWidth;
    // The most negative height has no upward twin; it stays negative and is refused below.
    height = info.biHeight < 0 && info.biHeight != INT32_MIN ? -info.biHeight : info.biHeight;
    bitCount = info.biBitCount;
    compression = info.biCompression;
  }
  if (width <= 0 || height <= 0) return false;
  // Only the depths and forms the drawing layer draws: any other header would size a screen
  // bitmap from pixels that were never stored, and a few bytes could ask for a gigabyte.
  if (compression != BI_RGB && compression != BI_BITFIELDS) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return false;
  const ULONGLONG offset = static_cast<ULONGLONG>(headerSize) +
                           PackedDIBColorTableSize(reinterpret_cast<const BITMAPINFOHEADER*>(p));
  if (offset > size) return false;
  const ULONGLONG stride = ((static_cast<ULONGLONG>(width) * bitCount + 31) / 32) * 4;
  const ULONGLONG needed = stride * static_cast<ULONGLONG>(height);
  if (needed > size - offset) return false;
  parts.header = reinterpret_cast<const BITMAPINFOHEADER*>(p);
  parts.bits = p + offset;
  parts.bitsAvailable = static_cast<SIZE_T>(size - offset);
  parts.bitsNeeded = static_cast<SIZE_T>(needed);
  return true;
}

HGLOBAL AllocCopy(const void* data, SIZE_T size) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!block) return nullptr;
  if (size) {
    void* p = ::GlobalLock(block);
    if (!p) {
      ::GlobalFree(block);
      return nullptr;
    }
    std::memcpy(p, data, size);
    ::GlobalUnlock(block);
  }
  return block;
}
}  // namespace

UINT PackedDIBColorTableSize(const BITMAPINFOHEADER* header) {
  if (!header) return 0;
  if (header->biSize == sizeof(BITMAPCOREHEADER)) {
    const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(header);
    return core->bcBitCount < 9 ? (1u << core->bcBitCount) * sizeof(RGBTRIPLE) : 0;
  }
  // Headers larger than the 40-byte one begin with it and hold the bit-field masks
  // themselves; after a 40-byte one the masks come before any colour table. A count too large
  // for any block gives a size no block holds.
  const ULONGLONG masks =
      header->biCompression == BI_BITFIELDS && header->biSize == sizeof(BITMAPINFOHEADER) ? 3 * sizeof(DWORD) : 0;
  if (header->biClrUsed != 0)
    return static_cast<UINT>(
        std::min<ULONGLONG>(masks + static_cast<ULONGLONG>(header->biClrUsed) * sizeof(RGBQUAD), 0xFFFFFFFFu));
  if (header->biBitCount < 9) return (1u << header->biBitCount) * sizeof(RGBQUAD);
  return static_cast<UINT>(masks);
}

CPackedDIB::~CPackedDIB() { Free(); }

void CPackedDIB::Free() {
  if (m_hBlock && m_bOwned) ::GlobalFree(m_hBlock);
  m_hBlock = nullptr;
}

void CPackedDIB::CopyFrom(HGLOBAL block) {
  HGLOBAL copy = nullptr;
  {
    CBlockLock source(block);
    if (source.Get()) copy = AllocCopy(source.Get(), source.Size());
  }
  // A block owned before would be lost otherwise.
  Free();
  m_hBlock = copy;
  m_bOwned = true;
}

BOOL CPackedDIB::CreateFromBitmap(HBITMAP section) {
  Free();
  m_bOwned = true;
  DIBSECTION ds{};
  if (!section || ::GetObject(section, sizeof(ds), &ds) != static_cast<int>(sizeof(ds)) || !ds.dsBm.bmBits)
    return FALSE;
  BITMAPINFOHEADER header = ds.dsBmih;
  header.biSize = sizeof(BITMAPINFOHEADER);
  const LONG rows = ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight;
  const SIZE_T imageSize = static_cast<SIZE_T>(ds.dsBm.bmWidthBytes) * static_cast<SIZE_T>(rows);
  header.biSizeImage = static_cast<DWORD>(imageSize);
  const UINT tableSize = PackedDIBColorTableSize(&header);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(header) + tableSize + imageSize);
  if (!block) return FALSE;
  auto* p = static_cast<BYTE*>(::GlobalLock(block));
  if (!p) {
    ::GlobalFree(block);
    return FALSE;
  }
  std::memcpy(p, &header, sizeof(header));
  BYTE* table = p + sizeof(header);
  if (header.biCompression == BI_BITFIELDS && header.biBitCount > 8) {
    std::memcpy(table, ds.dsBitfields, 3 * sizeof(DWORD));
  } else if (tableSize) {
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (memory) {
      HGDIOBJ previous = ::SelectObject(memory, section);
      ::GetDIBColorTable(memory, 0, tableSize / sizeof(RGBQUAD), reinterpret_cast<RGBQUAD*>(table));
      if (previous) ::SelectObject(memory, previous);
      ::DeleteDC(memory);
    }
  }
  std::memcpy(table + tableSize, ds.dsBm.bmBits, imageSize);
  ::GlobalUnlock(block);
  m_hBlock = block;
  return TRUE;
}

BOOL CPackedDIB::LoadFromResource(UINT id) {
  Free();
  m_bOwned = true;
  HRSRC info = ::FindResource(nullptr, MAKEINTRESOURCE(id), RT_BITMAP);
  if (!info) return FALSE;
  HGLOBAL loaded = ::LoadResource(nullptr, info);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  const DWORD size = ::SizeofResource(nullptr, info);
  if (!data || size == 0) return FALSE;
  m_hBlock = AllocCopy(data, size);
  return m_hBlock != nullptr;
}

HBITMAP CPackedDIB::CreateDDB() const {
  CBlockLock lock(m_hBlock);
  PackedParts parts;
  if (!GetParts(lock.Get(), lock.Size(), parts)) return nullptr;
  HDC screen = ::GetDC(nullptr);
  HBITMAP made = nullptr;
  // A core header is widened so that the bitmap is made from one kind of header.
  if (parts.coreHeader) {
    const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(parts.header);
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    *h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), core->bcWidth, core->bcHeight, 1, core->bcBitCount, BI_RGB, 0, 0, 0, 0, 0};
    if (core->bcBitCount < 9) {
      const UINT n = 1u << core->bcBitCount;
      const auto* triples = reinterpret_cast<const RGBTRIPLE*>(lock.Get() + sizeof(BITMAPCOREHEADER));
      auto* quads = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
      for (UINT i = 0; i < n; ++i) quads[i] = RGBQUAD{triples[i].rgbtBlue, triples[i].rgbtGreen, triples[i].rgbtRed, 0};
    }
    made = ::CreateDIBitmap(screen, h, CBM_INIT, parts.bits, reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS);
  } else {
    made = ::CreateDIBitmap(screen, parts.header, CBM_INIT, parts.bits, reinterpret_cast<const BITMAPINFO*>(parts.header),
                            DIB_RGB_COLORS);
  }
  ::ReleaseDC(nullptr, screen);
  return made;
}

HBITMAP CPackedDIB::CreateDIBSection() {
  CBlockLock lock(m_hBlock);
  PackedParts parts;
  if (!GetParts(lock.Get(), lock.Size(), parts)) return nullptr;
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HBITMAP section = ::CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(parts.header), DIB_RGB_COLORS, &bits,
                                       nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  if (!section) return nullptr;
  DIBSECTION ds{};
  if (::GetObject(section, sizeof(ds), &ds) != static_cast<int>(sizeof(ds)) || !bits) {
    ::DeleteObject(section);
    return nullptr;
  }
  SIZE_T imageSize = parts.bitsNeeded;
  if (!parts.coreHeader) {
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(lock.Get());
    if (header->biSizeImage == 0) header->biSizeImage = ds.dsBmih.biSizeImage;
    imageSize = header->biSizeImage;
  }
  const LONG rows = ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight;
  const SIZE_T sectionBytes = static_cast<SIZE_T>(ds.dsBm.bmWidthBytes) * static_cast<SIZE_T>(rows);
  std::memcpy(bits, parts.bits, std::min({imageSize, parts.bitsAvailable, sectionBytes}));
  return section;
}

void StorePackedDIB(CArchive& ar, const CPackedDIB& dib) {
  CBlockLock lock(dib.m_hBlock);
  const SIZE_T size = lock.Size();
  if (size > 0x7FFFFFFF) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  ar << static_cast<int>(size);
  if (size) ar.Write(lock.Get(), static_cast<UINT>(size));
}

void LoadPackedDIB(CArchive& ar, CPackedDIB& dib) {
  int size = 0;
  ar >> size;
  if (size < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  // Read in pieces before allocating, so that a lying count runs into the end of the archive.
  std::vector<BYTE> bytes;
  for (UINT left = static_cast<UINT>(size); left > 0;) {
    const UINT piece = std::min(left, kReadChunk);
    const std::size_t at = bytes.size();
    bytes.resize(at + piece);
    ar.Read(bytes.data() + at, piece);
    left -= piece;
  }
  const bool owned = dib.m_bOwned;
  dib.Free();
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
  if (!block) AfxThrowMemoryException();
  if (!bytes.empty()) {
    void* p = ::GlobalLock(block);
    std::memcpy(p, bytes.data(), bytes.size());
    ::GlobalUnlock(block);
  }
  dib.m_hBlock = block;
  dib.m_bOwned = owned;
}
