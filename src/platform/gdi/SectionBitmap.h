#pragma once
// DIB sections as records own them: a section bitmap whose copies duplicate it, the
// duplication itself, and what the archive forms of sections read of one.

#include "platform/gdi/GdiHandle.h"
#include "platform/gdi/GdiTypes.h"

// A new section with the same header (bit-field masks included), pixels and colour table;
// null when the bitmap is not a section or the copy cannot be made.
HBITMAP DuplicateDIBSection(HBITMAP bitmap);

// An owned DIB section (or null). Copies are made by DuplicateDIBSection, before the bitmap
// held until then is deleted, so that a copy that cannot be made leaves null rather than the
// old bitmap; moves hand the section over.
class SectionBitmap : public UniqueGdiHandle<HBITMAP> {
 public:
  using UniqueGdiHandle::UniqueGdiHandle;
  SectionBitmap(const SectionBitmap& other) : UniqueGdiHandle(DuplicateDIBSection(other.get())) {}
  SectionBitmap& operator=(const SectionBitmap& other) {
    if (this != &other) reset(DuplicateDIBSection(other.get()));
    return *this;
  }
  SectionBitmap(SectionBitmap&&) noexcept = default;
  SectionBitmap& operator=(SectionBitmap&&) noexcept = default;
};

// A BITMAPINFO with room for the bit-field masks or a full colour table.
struct SectionInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
  BITMAPINFO* Get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// The section's description; false, with ds cleared, when the bitmap is no DIB section.
bool GetDIBSection(HBITMAP bitmap, DIBSECTION& ds);
// The same with the header that makes a section like it: its bit-field masks or its colour
// table (all entries the header counts, or the full table when it counts none).
bool GetDIBSectionInfo(HBITMAP bitmap, DIBSECTION& ds, SectionInfo& info);
// The bytes of the section's pixels: its row stride times its rows.
ULONGLONG DIBSectionBytes(const DIBSECTION& ds);
// Colour-table entries of a section of at most 8 bits per pixel: the used ones, or the full
// table when the header leaves the count at 0 (otherwise the colours would be lost).
UINT DIBSectionTableEntries(const BITMAPINFOHEADER& header);
// Reads `count` entries of the section's colour table (the rest of `colors` cleared); the
// number read.
UINT GetDIBSectionColors(HBITMAP bitmap, UINT count, RGBQUAD* colors);
