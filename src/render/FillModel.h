#pragma once
// The fill of a shape: none, a colour, a document pattern or gradient by packed-item index, or
// a pattern bitmap of its own. The record owns that bitmap: copies duplicate it.

#include "platform/base/WinTypes.h"
#include "platform/gdi/SectionBitmap.h"

class CArchive;

struct FillModel {
  enum : BYTE { kindNone = 0, kindColor = 1, kindPattern = 2, kindBitmap = 3 };

  // Copies duplicate the bitmap; moves hand it over.
  FillModel() = default;
  FillModel(BYTE fillKind, DWORD fillValue, LONG fillOpacity = 255)
      : kind(fillKind), value(fillValue), opacity(fillOpacity) {}

  // Mask 0x01 the kind and value (the bitmap duplicated), 0x02 the opacity.
  void CopyMasked(const FillModel& source, BYTE mask);
  // Makes the record a fill of kind 3 that owns the section bitmap.
  void SetOwnBitmap(HBITMAP section);
  // Deletes the record's own bitmap, if any.
  void DeleteBitmap();

  BYTE kind = kindNone;
  // The colour (kind 1) or packed-item index (kind 2). A fill of kind 3 read from an old
  // drawing holds the old pattern number here and has no bitmap until it is converted.
  DWORD value = 0;
  // Kind 3: the section bitmap the record owns, or null.
  SectionBitmap bitmap;
  LONG opacity = 255;  // 0-255, 255 opaque
};

void WriteFillModel(CArchive& ar, const FillModel& fill);
void ReadFillModel(CArchive& ar, FillModel& fill);
