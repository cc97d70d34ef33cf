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
  ar << fill.kind;
  if (fill.kind == FillModel::kindBitmap)
    WriteDIBSection(ar, fill.bitmap);
  else
    ar << static_cast<int>(fill.value);
  if (CRenderDocument::ArchiveVersion(ar) >= 2) ar << static_cast<int>(fill.opacity);
}

void ReadFillModel(CArchive& ar, FillModel& fill) {
  const LONG version = CRenderDocument::ArchiveVersion(ar);
  fill.DeleteBitmap();
  ar >> fill.kind;
  if (fill.kind == FillModel::kindBitmap) {
    fill.value = 0;
    fill.bitmap.reset(ReadDIBSection(ar));
  } else {
    int value = 0;
    ar >> value;
    fill.value = static_cast<DWORD>(value);
  }
  if (version >= 2) {
    int opacity = 255;
    ar >> opacity;
    fill.opacity = opacity;
  }
  if (version <= 1 && fill.kind == FillModel::kindPattern && static_cast<LONG>(fill.value) > kLastOldDocumentPattern)
    fill.kind = FillModel::kindBitmap;
}
