#include "render/FillModel.h"

#include "platform/files/Archive.h"
#include "render/DIBSection.h"
#include "render/RenderDocument.h"

namespace {
// Old drawings numbered their patterns up to 71; a kind-2 value above that named a pattern
// bitmap of the drawing's own.
constexpr LONG kLastOldDocumentPattern = 71;
}  // namespace

void FillModel::DeleteBitmap() { bitmap.reset(); }

void FillModel::SetOwnBitmap(HBITMAP section) {
  kind = kindBitmap;
  if (section == bitmap) return;
  value = 0;
  bitmap.reset(section);
}

void FillModel::CopyMasked(const FillModel& source, BYTE mask) {
  if (&source == this) return;
  if (mask & 0x01) {
    bitmap = source.bitmap;
    kind = source.kind;
    value = source.value;
  }
  if (mask & 0x02) opacity = source.opacity;
}

void WriteFillModel(CArchive& ar, const FillModel& fill) {
  // Shapes are stored by the million: a fill of any kind but a bitmap goes in whole where the
  // buffer has room, the same bytes as below.
  constexpr std::size_t kFillModelRoom = 9;
  if (fill.kind != FillModel::kindBitmap) {
    if (BYTE* room = ar.StoreRoom(kFillModelRoom)) {
      *room = fill.kind;
      room = CArchive::Store(room + 1, static_cast<int>(fill.value));
      if (StoresOpacity(ar)) room = CArchive::Store(room, static_cast<int>(fill.opacity));
      ar.StoreRoomUsed(room);
      return;
    }
  }
  ar << fill.kind;
  WriteBitmapOrValue(ar, fill.kind == FillModel::kindBitmap, fill.bitmap, fill.value, fill.opacity);
}

void ReadFillModel(CArchive& ar, FillModel& fill) {
  const LONG version = CRenderDocument::ArchiveVersion(ar);
  fill.DeleteBitmap();
  ar >> fill.kind;
  ReadBitmapOrValue(ar, fill.kind == FillModel::kindBitmap, fill.bitmap, fill.value, fill.opacity);
  if (version <= 1 && fill.kind == FillModel::kindPattern && static_cast<LONG>(fill.value) > kLastOldDocumentPattern)
    fill.kind = FillModel::kindBitmap;
}
