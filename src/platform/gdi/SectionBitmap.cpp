#include "platform/gdi/SectionBitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"

void GdiObjectDeleter::operator()(HGDIOBJ object) const { ::DeleteObject(object); }
void GdiDCDeleter::operator()(HDC dc) const { ::DeleteDC(dc); }
void GdiEnhMetaFileDeleter::operator()(HENHMETAFILE metafile) const { ::DeleteEnhMetaFile(metafile); }

bool GetDIBSection(HBITMAP bitmap, DIBSECTION& ds) {
  ds = DIBSECTION{};
  return bitmap && ::GetObject(bitmap, sizeof(ds), &ds) == static_cast<int>(sizeof(ds));
}

ULONGLONG DIBSectionBytes(const DIBSECTION& ds) {
  const LONG height = ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight;
  return static_cast<ULONGLONG>(ds.dsBm.bmWidthBytes) * static_cast<ULONGLONG>(height);
}

UINT DIBSectionTableEntries(const BITMAPINFOHEADER& h) {
  if (h.biBitCount == 0 || h.biBitCount > 8) return 0;
  const UINT full = 1u << h.biBitCount;
  return h.biClrUsed == 0 ? full : std::min<UINT>(h.biClrUsed, full);
}

UINT GetDIBSectionColors(HBITMAP bitmap, UINT count, RGBQUAD* colors) {
  std::fill(colors, colors + count, RGBQUAD{0, 0, 0, 0});
  if (count == 0) return 0;
  UniqueDC screen(PlatformCreateImageDC(nullptr));
  UniqueDC memory(::CreateCompatibleDC(screen));
  if (!memory) return 0;
  HGDIOBJ previous = ::SelectObject(memory, bitmap);
  const UINT got = ::GetDIBColorTable(memory, 0, count, colors);
  if (previous) ::SelectObject(memory, previous);
  return got;
}

bool GetDIBSectionInfo(HBITMAP bitmap, DIBSECTION& ds, SectionInfo& info) {
  info = SectionInfo{};
  if (!GetDIBSection(bitmap, ds)) return false;
  info.header = ds.dsBmih;
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  if (info.header.biCompression == BI_BITFIELDS) {
    std::memcpy(info.colors, ds.dsBitfields, sizeof(ds.dsBitfields));
  } else {
    const UINT entries = DIBSectionTableEntries(info.header);
    if (entries) {
      info.header.biClrUsed = entries;
      GetDIBSectionColors(bitmap, entries, info.colors);
    }
  }
  return true;
}

HBITMAP DuplicateDIBSection(HBITMAP bitmap) {
  DIBSECTION ds;
  SectionInfo info;
  if (!GetDIBSectionInfo(bitmap, ds, info) || !ds.dsBm.bmBits) return nullptr;
  void* bits = nullptr;
  UniqueDC screen(PlatformCreateImageDC(nullptr));
  UniqueBitmap copy(::CreateDIBSection(screen, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0));
  DIBSECTION made;
  if (!GetDIBSection(copy, made) || !bits) return nullptr;
  std::memcpy(bits, ds.dsBm.bmBits, static_cast<std::size_t>(std::min(DIBSectionBytes(ds), DIBSectionBytes(made))));
  return copy.release();
}
