/*
 * Holds a document's fill tables, patterns and gradients, in arrays of fixed capacity, and beside
 * them a list of packed items that point into those arrays. The counts say how much of each array
 * is in use, and each counted pattern gets a hash of its bits when the count grows. DrawPackedItem
 * takes a list index, not a table index, and paints whichever kind the item holds.
 */
#include "document/VersionDoc.h"

#include <algorithm>

#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "render/DIBSection.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"

IMPLEMENT_DYNAMIC(CVersionDoc, CDocument)

CVersionDoc::CVersionDoc()
    : m_patterns(new CPackedDIB[kMaxPatterns]),
      m_patternHashes(new DWORD[kMaxPatterns]()),
      m_gradients(new CGradientPack[kMaxGradients]) {
  BindArchiveDocument(this);
}

CVersionDoc::~CVersionDoc() {
  // The items hold pointers into the two arrays, so they go before the arrays do.
  m_packedItems.clear();
  m_gradients.reset();
  m_patterns.reset();
}

CPackedItem* CVersionDoc::GetPackedItem(int index) {
  return index >= 0 && index < GetPackedItemCount() ? &m_packedItems[static_cast<std::size_t>(index)] : nullptr;
}

int CVersionDoc::AddPackedItem(LONG kind, int index) {
  // The bound is the table's capacity for that kind, not the count in use.
  if (index < 0 || index >= (kind == CPackedItem::kindPattern ? kMaxPatterns : kMaxGradients)) AfxThrowInvalidArgException();
  if (kind == CPackedItem::kindPattern)
    m_packedItems.emplace_back(&m_patterns[index], false);
  else
    m_packedItems.emplace_back(&m_gradients[index], false);
  return GetPackedItemCount() - 1;
}

void CVersionDoc::ListUnlistedPatterns() {
  std::vector<bool> patternListed(kMaxPatterns), gradientListed(kMaxGradients);
  for (const CPackedItem& item : m_packedItems) {
    const int index = item.GetIndex(this);
    if (index < 0) continue;
    if (item.GetKind() == CPackedItem::kindPattern)
      patternListed[static_cast<std::size_t>(index)] = true;
    else
      gradientListed[static_cast<std::size_t>(index)] = true;
  }
  // Missing entries are appended in table order, patterns first: with four patterns and 0 and 2
  // listed, 1 and 3 are added.
  for (int i = 0; i < m_nPatternCount; ++i)
    if (!patternListed[static_cast<std::size_t>(i)]) AddPackedItem(CPackedItem::kindPattern, i);
  for (int i = 0; i < m_nGradientCount; ++i)
    if (!gradientListed[static_cast<std::size_t>(i)]) AddPackedItem(CPackedItem::kindGradient, i);
}

void CVersionDoc::RehashPattern(int index) {
  HBITMAP bitmap = m_patterns[index].CreateDIBSection();
  m_patternHashes[index] = HashBitmapBits(bitmap);
  // The bitmap was made just for hashing and belongs to this method.
  if (bitmap) ::DeleteObject(bitmap);
}

void CVersionDoc::SetPatternCount(int count) {
  count = std::clamp(count, 0, kMaxPatterns);
  // Growing from 3 to 5 hashes entries 3 and 4, so their bits must be in place before the call.
  for (int i = m_nPatternCount; i < count; ++i) RehashPattern(i);
  m_nPatternCount = count;
}

void CVersionDoc::SetGradientCount(int count) { m_nGradientCount = std::clamp(count, 0, kMaxGradients); }

int CVersionDoc::AppendPackedItem(CPackedItem&& item) {
  m_packedItems.push_back(std::move(item));
  return static_cast<int>(m_packedItems.size()) - 1;
}

void CVersionDoc::DrawPackedItem(int index, CDC* dc, const RECT& rect, int opacity) {
  const CPackedItem* item = GetPackedItem(index);
  if (!item || !dc) return;
  if (const CPackedDIB* pattern = item->GetPattern()) {
    // The brush goes before the bitmap it was made from.
    CBitmap bitmap;
    HBITMAP made = pattern->CreateDDB();
    if (!made || !bitmap.Attach(made)) {
      // After a failed attach the CBitmap does not own the handle, so it is released by hand.
      if (made) ::DeleteObject(made);
      return;
    }
    CBrush brush;
    if (brush.CreatePatternBrush(&bitmap)) dc->FillRect(&rect, &brush);
  } else if (const CGradientPack* gradient = item->GetGradient()) {
    gradient->Paint(dc, rect, opacity);
  }
}
