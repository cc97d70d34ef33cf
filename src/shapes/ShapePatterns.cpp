// Patterns between documents: what copying shapes out of their document and bringing them into
// another does to one pen or fill, and the pattern slots of the shape base class (its pen) and
// of the fillable shape (pen and fill).

#include <memory>

#include "platform/base/Exception.h"
#include "platform/gdi/GdiObject.h"
#include "render/DIBSection.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "render/RenderDocument.h"
#include "shapes/KVFillShape.h"
#include "shapes/PatternAttribute.h"

namespace pattern_transfer {

namespace {

constexpr DWORD kPaletteColour = 0x1000000;

// The index maps have one entry per possible packed item.
bool InMap(DWORD index) { return index < static_cast<DWORD>(CRenderDocument::kMaxPatterns); }

// The section bitmap of a pattern, deleted with the holder.
struct PatternBitmap {
  explicit PatternBitmap(CPackedDIB* pattern) : bitmap(pattern ? pattern->CreateDIBSection() : nullptr) {}
  SectionBitmap bitmap;
};

// Makes the attribute an own bitmap of the pattern's pixels; unchanged when none can be made.
void BecomeOwnBitmap(PatternAttribute attribute, CPackedDIB* pattern) {
  PatternBitmap made(pattern);
  if (!made.bitmap) return;
  attribute.kind = FillModel::kindBitmap;
  attribute.value = 0;
  attribute.bitmap = std::move(made.bitmap);
}

// The target's packed item of a pattern with the bitmap's pixels, or a new one: the bitmap
// goes into the target's next pattern slot with its hash.
int FindOrAddPattern(CRenderDocument* target, HBITMAP bitmap) {
  if (!target || !bitmap) AfxThrowInvalidArgException();
  const DWORD hash = HashBitmapBits(bitmap);
  DWORD* hashes = target->GetPatternHashes();
  for (int i = 0; i < target->GetPackedItemCount(); ++i) {
    CPackedItem* item = target->GetPackedItem(i);
    if (!item || item->GetKind() != CPackedItem::kindPattern) continue;
    const int slot = item->GetIndex(target);
    if (slot < 0 || !hashes || hashes[slot] != hash) continue;
    const PatternBitmap existing(item->GetPattern());
    if (existing.bitmap && CompareBitmapBits(bitmap, existing.bitmap.get()) == 0) return i;
  }
  // A full table is never written past.
  const int slot = target->GetPatternCount();
  CPackedDIB* patterns = target->GetPatterns();
  if (!patterns || !hashes || slot < 0 || slot >= CRenderDocument::kMaxPatterns) AfxThrowInvalidArgException();
  if (!patterns[slot].CreateFromBitmap(bitmap)) AfxThrowInvalidArgException();
  hashes[slot] = hash;
  target->SetPatternCount(slot + 1);
  return target->AppendPackedItem(CPackedItem(&patterns[slot], false));
}

int FindOrAddGradient(CRenderDocument* target, const CGradientPack& gradient) {
  for (int i = 0; i < target->GetPackedItemCount(); ++i) {
    CPackedItem* item = target->GetPackedItem(i);
    if (item && item->GetGradient() && item->GetGradient()->IsEqual(gradient)) return i;
  }
  const int slot = target->GetGradientCount();
  CGradientPack* gradients = target->GetGradients();
  if (!gradients || slot < 0 || slot >= CRenderDocument::kMaxGradients) AfxThrowInvalidArgException();
  gradients[slot] = gradient;
  target->SetGradientCount(slot + 1);
  return target->AppendPackedItem(CPackedItem(&gradients[slot], false));
}

}  // namespace

void ResolvePalette(PatternAttribute attribute, CRenderDocument* doc, bool convert) {
  if (!doc) return;
  if (attribute.kind == FillModel::kindColor && (attribute.value & kPaletteColour)) {
    CPalette* palette = doc->GetPalette();
    PALETTEENTRY entry{};
    if (palette && palette->m_hObject && palette->GetPaletteEntries(attribute.value & 0xFF, 1, &entry) == 1)
      attribute.value = RGB(entry.peRed, entry.peGreen, entry.peBlue);
    return;
  }
  if (!convert || attribute.kind != FillModel::kindPattern || attribute.value <= kLastStandardPattern) return;
  // Only pattern items become bitmaps; a gradient stays what it is.
  CPackedItem* item = doc->GetPackedItem(static_cast<int>(attribute.value));
  if (item && item->GetPattern()) BecomeOwnBitmap(attribute, item->GetPattern());
}

void MarkUsed(PatternAttribute attribute, int used[]) {
  if (attribute.kind == FillModel::kindPattern && InMap(attribute.value)) used[attribute.value] = 1;
}

void Pack(PatternAttribute attribute, CPackedItemList* list, CRenderDocument* source, int map[]) {
  if (attribute.kind != FillModel::kindPattern) return;
  const DWORD index = attribute.value;
  if (!InMap(index)) AfxThrowInvalidArgException();
  if (map[index] < 0) {
    CPackedItem* item = source ? source->GetPackedItem(static_cast<int>(index)) : nullptr;
    if (!item || !list) AfxThrowInvalidArgException();
    // The copy points into the source's tables; the source keeps what it owns.
    CPackedItem copy;
    if (item->GetPattern())
      copy = CPackedItem(item->GetPattern(), false);
    else if (item->GetGradient())
      copy = CPackedItem(item->GetGradient(), false);
    map[index] = list->Add(std::move(copy));
  }
  attribute.value = static_cast<DWORD>(map[index]);
}

void Unpack(PatternAttribute attribute, CRenderDocument* target, CPackedItemList* list) {
  if (attribute.kind != FillModel::kindPattern) return;
  CPackedItem* item = list ? list->GetAt(static_cast<int>(attribute.value)) : nullptr;
  if (!item || !target) AfxThrowInvalidArgException();
  if (CPackedDIB* pattern = item->GetPattern()) {
    const PatternBitmap made(pattern);
    attribute.value = static_cast<DWORD>(FindOrAddPattern(target, made.bitmap.get()));
  } else if (const CGradientPack* gradient = item->GetGradient()) {
    attribute.value = static_cast<DWORD>(FindOrAddGradient(target, *gradient));
  }
}

void Remap(PatternAttribute attribute, CRenderDocument* target, const int map[]) {
  if (attribute.kind == FillModel::kindPattern) {
    if (!InMap(attribute.value)) AfxThrowInvalidArgException();
    attribute.value = static_cast<DWORD>(map[attribute.value]);
    return;
  }
  if (attribute.kind != FillModel::kindBitmap || !attribute.bitmap) return;
  const int index = FindOrAddPattern(target, attribute.bitmap.get());
  attribute.kind = FillModel::kindPattern;
  attribute.value = static_cast<DWORD>(index);
  attribute.bitmap.reset();
}

void ApplyPacked(PatternAttribute attribute, CPackedItemList* items, const int map[]) {
  if (attribute.kind != FillModel::kindPattern || !items) return;
  CPackedItem* item = items->GetAt(static_cast<int>(attribute.value));
  if (!item) return;
  if (item->GetPattern())
    BecomeOwnBitmap(attribute, item->GetPattern());
  else if (item->GetGradient() && InMap(attribute.value))
    attribute.value = static_cast<DWORD>(map[attribute.value]);
}

}  // namespace pattern_transfer

// ---- the shape's pen ----

void CKVShape::ResolvePaletteColours(CRenderDocument* doc, bool convertPatterns) {
  pattern_transfer::ResolvePalette(AttributeOf(m_pen), doc, convertPatterns);
}

void CKVShape::MarkUsedPatterns(CRenderDocument*, int used[]) { pattern_transfer::MarkUsed(AttributeOf(m_pen), used); }

void CKVShape::RemapPatterns(CRenderDocument* target, const int map[]) {
  pattern_transfer::Remap(AttributeOf(m_pen), target, map);
}

void CKVShape::ApplyPackedPatterns(CPackedItemList* items, const int map[]) {
  pattern_transfer::ApplyPacked(AttributeOf(m_pen), items, map);
}

void CKVShape::PackPatterns(CPackedItemList* list, CRenderDocument* source, int map[]) {
  pattern_transfer::Pack(AttributeOf(m_pen), list, source, map);
}

void CKVShape::UnpackPatterns(CRenderDocument* target, CPackedItemList* list) {
  pattern_transfer::Unpack(AttributeOf(m_pen), target, list);
}

// ---- pen and fill ----

void CKVFillShape::ResolvePaletteColours(CRenderDocument* doc, bool convertPatterns) {
  CKVShape::ResolvePaletteColours(doc, convertPatterns);
  // Fills keep their patterns and gradients.
  pattern_transfer::ResolvePalette(AttributeOf(m_fill), doc, false);
}

void CKVFillShape::MarkUsedPatterns(CRenderDocument* doc, int used[]) {
  CKVShape::MarkUsedPatterns(doc, used);
  pattern_transfer::MarkUsed(AttributeOf(m_fill), used);
}

void CKVFillShape::RemapPatterns(CRenderDocument* target, const int map[]) {
  CKVShape::RemapPatterns(target, map);
  pattern_transfer::Remap(AttributeOf(m_fill), target, map);
}

void CKVFillShape::ApplyPackedPatterns(CPackedItemList* items, const int map[]) {
  CKVShape::ApplyPackedPatterns(items, map);
  pattern_transfer::ApplyPacked(AttributeOf(m_fill), items, map);
}

void CKVFillShape::PackPatterns(CPackedItemList* list, CRenderDocument* source, int map[]) {
  CKVShape::PackPatterns(list, source, map);
  pattern_transfer::Pack(AttributeOf(m_fill), list, source, map);
}

void CKVFillShape::UnpackPatterns(CRenderDocument* target, CPackedItemList* list) {
  CKVShape::UnpackPatterns(target, list);
  pattern_transfer::Unpack(AttributeOf(m_fill), target, list);
}
