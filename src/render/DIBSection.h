#pragma once
// Device-independent section bitmaps as fills and pens of kind 3 and bitmap shapes own them
// (SectionBitmap, DuplicateDIBSection): the archive form, and the pixel hash and comparison
// that match fill patterns between documents.

#include "platform/base/WinTypes.h"
#include "platform/gdi/SectionBitmap.h"

class CArchive;

// A screen bitmap of the section's pixels; a one-bit section's second colour becomes white.
HBITMAP CreateScreenBitmapOfSection(HBITMAP section);
// A new, zeroed section of width x height with the pixel format and colour table of the given
// section (the second colour of a one-bit table white); a 32-bit section when the bitmap is
// no section.
HBITMAP CreateSectionLike(HBITMAP bitmap, int width, int height);

// The archive form: the 40-byte header (52 with the three bit-field masks after it), the
// pixels, and for 8 bits per pixel or fewer the colour table. A missing bitmap is written as
// an empty header, which reads back as no bitmap.
void WriteDIBSection(CArchive& ar, HBITMAP bitmap);
// Null, with the record consumed, when the stored header describes no bitmap this program can
// make; a short archive throws the archive's end-of-file exception.
HBITMAP ReadDIBSection(CArchive& ar);

// What fills and pens store after their kind and flags: the section (kind 3) or the colour or
// packed-item index as an int, then, from document version 2 on, the opacity as an int.
// Reading replaces the bitmap; a record of kind 3 reads its value as 0.
void WriteBitmapOrValue(CArchive& ar, bool isBitmap, HBITMAP bitmap, DWORD value, LONG opacity);
// Whether the archive's document version stores the opacity.
bool StoresOpacity(const CArchive& ar);
void ReadBitmapOrValue(CArchive& ar, bool isBitmap, SectionBitmap& bitmap, DWORD& value, LONG& opacity);

// The exclusive-or of the bitmap's pixels as 32-bit blue, green, red, 255 words; 0 for none.
DWORD HashBitmapBits(HBITMAP bitmap);
// 0 when the pixels are equal; 1 when the first bitmap has none, 2 when the second has none;
// 1 when the sizes differ; else -1 or 1 by the first differing byte.
int CompareBitmapBits(HBITMAP first, HBITMAP second);
