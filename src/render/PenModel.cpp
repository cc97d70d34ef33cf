#include "render/PenModel.h"

#include "platform/files/Archive.h"
#include "render/DIBSection.h"

void PenModel::DeleteBitmap() { bitmap.reset(); }

void PenModel::SetOwnBitmap(HBITMAP section) {
  kind = kindBitmap;
  if (section == bitmap) return;
  color = 0;
  bitmap.reset(section);
}

void PenModel::CopyMasked(const PenModel& source, BYTE mask) {
  if (&source == this) return;
  auto take = [](BYTE target, BYTE from, BYTE bits) { return static_cast<BYTE>((target & ~bits) | (from & bits)); };
  if (mask & 0x01) {
    bitmap = source.bitmap;
    kind = source.kind;
    color = source.color;
  }
  if (mask & 0x02) flags = take(flags, source.flags, dashMask);
  if (mask & 0x04) endMarks = take(endMarks, source.endMarks, 0x0F);
  if (mask & 0x08) endMarks = take(endMarks, source.endMarks, 0xF0);
  if (mask & 0x10) flags = take(flags, source.flags, borderMask);
  if (mask & 0x20) width = source.width;
  if (mask & 0x40) flags = take(flags, source.flags, endStyleMask);
  if (mask & 0x80) opacity = source.opacity;
}

void WritePenModel(CArchive& ar, const PenModel& pen) {
  if (pen.kind != PenModel::kindBitmap) {
    if (BYTE* room = ar.StoreRoom(kPenModelRoom)) {
      ar.StoreRoomUsed(StorePenModel(room, pen, StoresOpacity(ar)));
      return;
    }
  }
  ar << pen.kind << pen.flags << pen.endMarks << pen.width;
  WriteBitmapOrValue(ar, pen.kind == PenModel::kindBitmap, pen.bitmap, pen.color, pen.opacity);
}

BYTE* StorePenModel(BYTE* room, const PenModel& pen, bool withOpacity) {
  room[0] = pen.kind;
  room[1] = pen.flags;
  room[2] = pen.endMarks;
  room[3] = pen.width;
  room = CArchive::Store(room + 4, static_cast<int>(pen.color));
  return withOpacity ? CArchive::Store(room, static_cast<int>(pen.opacity)) : room;
}

void ReadPenModel(CArchive& ar, PenModel& pen) {
  pen.DeleteBitmap();
  ar >> pen.kind >> pen.flags >> pen.endMarks >> pen.width;
  ReadBitmapOrValue(ar, pen.kind == PenModel::kindBitmap, pen.bitmap, pen.color, pen.opacity);
}
