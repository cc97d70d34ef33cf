#pragma once
// The outline of a shape: a colour, a document pattern by packed-item index or a pattern
// bitmap of its own, with dash style, border position, end style, end marks and width code.
// The record owns its bitmap: copies duplicate it.

#include <cstddef>

#include "platform/base/WinTypes.h"
#include "platform/gdi/SectionBitmap.h"

class CArchive;

struct PenModel {
  enum : BYTE { kindColor = 1, kindPattern = 2, kindBitmap = 3 };
  // Flag bits: 0-3 dash style, 4-5 border position, 6-7 end style.
  enum : BYTE { dashMask = 0x0F, borderMask = 0x30, endStyleMask = 0xC0, roundEndBit = 0x40, buttEndBit = 0x80 };
  enum : BYTE { borderInside = 0, borderCentred = 1, borderOutside = 2 };

  // Copies duplicate the bitmap; moves hand it over.
  PenModel() = default;

  // Mask 0x01 kind and colour (the bitmap duplicated), 0x02 dash style, 0x04 start mark,
  // 0x08 end mark, 0x10 border position, 0x20 width code, 0x40 end style, 0x80 opacity.
  void CopyMasked(const PenModel& source, BYTE mask);
  // Makes the record a pen of kind 3 that owns the section bitmap.
  void SetOwnBitmap(HBITMAP section);
  void DeleteBitmap();

  int GetDashStyle() const { return flags & dashMask; }
  int GetBorderPosition() const { return (flags & borderMask) >> 4; }
  int GetStartMark() const { return endMarks & 0x0F; }
  int GetEndMark() const { return endMarks >> 4; }
  // Round ends: bit 6 set, bit 7 clear.
  bool IsRoundEnds() const { return (flags & endStyleMask) == roundEndBit; }
  void SetButtEnds() { flags |= roundEndBit | buttEndBit; }
  void SetRoundEnds() { flags = static_cast<BYTE>((flags | roundEndBit) & ~buttEndBit); }

  BYTE kind = kindColor;
  BYTE flags = 0x10;   // solid, centred
  BYTE endMarks = 0;   // low nibble at the start of the line, high nibble at its end
  BYTE width = 1;      // width code: 1-31 whole units; 129, 161, 193 fractional widths
  // The colour (kind 1) or packed-item index (kind 2).
  DWORD color = 0x1000001;  // palette index 1
  // Kind 3: the section bitmap the record owns, or null.
  SectionBitmap bitmap;
  LONG opacity = 255;
};

void WritePenModel(CArchive& ar, const PenModel& pen);
// The same bytes into room the archive gave (CArchive::StoreRoom), for a pen of any kind but
// a bitmap, with the opacity when the archive stores it (StoresOpacity): kPenModelRoom bytes
// at most. Gives the end of what was written.
constexpr std::size_t kPenModelRoom = 12;
BYTE* StorePenModel(BYTE* room, const PenModel& pen, bool withOpacity);
void ReadPenModel(CArchive& ar, PenModel& pen);
