#pragma once
// A fill pattern held as a packed device-independent bitmap: header, colour table and pixels,
// contiguous, in one moveable global memory block.

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

class CArchive;

class CPackedDIB {
 public:
  // An empty pattern owns the block that is later loaded or made into it.
  CPackedDIB() = default;
  CPackedDIB(HGLOBAL block, bool owned) : m_hBlock(block), m_bOwned(owned) {}
  CPackedDIB(const CPackedDIB&) = delete;
  CPackedDIB& operator=(const CPackedDIB&) = delete;
  virtual ~CPackedDIB();

  // Frees an owned block; the pattern is empty afterwards.
  void Free();
  // Becomes the owner of a zero-initialised copy of the block (of the size the system reports).
  void CopyFrom(HGLOBAL block);
  // A copy of a section bitmap's header, colour table and pixels; no block when it fails.
  BOOL CreateFromBitmap(HBITMAP section);
  // A copy of the program's bitmap resource; whether a block is held.
  BOOL LoadFromResource(UINT id);
  // A screen bitmap of the pattern; null when the block holds no usable bitmap.
  HBITMAP CreateDDB() const;
  // A section bitmap with the pattern's pixels; a header without image size gets it filled in
  // from the new section.
  HBITMAP CreateDIBSection();

  HGLOBAL m_hBlock = nullptr;
  bool m_bOwned = true;
};

// Bytes of the colour table after a packed header (bit-field masks count as a table of 12).
UINT PackedDIBColorTableSize(const BITMAPINFOHEADER* header);

// The archive form: int32 byte count, then the block.
void LoadPackedDIB(CArchive& ar, CPackedDIB& dib);
void StorePackedDIB(CArchive& ar, const CPackedDIB& dib);
