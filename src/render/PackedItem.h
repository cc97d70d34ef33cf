#pragma once
// One entry of a list of packed items: a fill pattern or a gradient that pens and fills of
// kind 2 refer to by the entry's index. A document's own items point into its tables; items
// read from an archive own what they point to.

#include <utility>
#include <vector>

#include "platform/base/WinTypes.h"

class CArchive;
class CGradientPack;
class CPackedDIB;
class CRenderDocument;

class CPackedItem {
 public:
  enum : LONG { kindEmpty = 0, kindPattern = 1, kindGradient = 2 };

  CPackedItem() = default;
  CPackedItem(CPackedDIB* pattern, bool owned) : m_bOwned(owned), m_nKind(kindPattern), m_pItem(pattern) {}
  CPackedItem(CGradientPack* gradient, bool owned) : m_bOwned(owned), m_nKind(kindGradient), m_pItem(gradient) {}
  CPackedItem(CPackedItem&& other) noexcept;
  CPackedItem& operator=(CPackedItem&& other) noexcept;
  CPackedItem(const CPackedItem&) = delete;
  CPackedItem& operator=(const CPackedItem&) = delete;
  ~CPackedItem() { Release(); }

  // Deletes what an owned item points to; the item is empty afterwards.
  void Release();

  bool IsOwned() const { return m_bOwned; }
  LONG GetKind() const { return m_nKind; }
  CPackedDIB* GetPattern() const { return m_nKind == kindPattern ? static_cast<CPackedDIB*>(m_pItem) : nullptr; }
  CGradientPack* GetGradient() const {
    return m_nKind == kindGradient ? static_cast<CGradientPack*>(m_pItem) : nullptr;
  }

  // The pattern's screen bitmap, or the gradient's 32 x 32 preview at that opacity; null for
  // an empty item. The caller owns it.
  HBITMAP CreateBitmap(int alpha) const;
  // The position of the pattern or gradient in the document's tables; -1 when it is not there.
  int GetIndex(CRenderDocument* doc) const;
  // Points the item, without owning, at the document's pattern or gradient of that index by
  // its kind; an empty item or an index outside the table is left alone.
  void Bind(CRenderDocument* doc, int index);

  // For the archive readers.
  void SetOwned(LONG kind, void* item);

 private:
  bool m_bOwned = false;
  LONG m_nKind = kindEmpty;
  void* m_pItem = nullptr;
};

// The archive form: int32 kind, then the pattern (kind 1) or the gradient.
void LoadPackedItem(CArchive& ar, CPackedItem& item);
void StorePackedItem(CArchive& ar, const CPackedItem& item);

// The packed items that travel with copied shapes (clipboard, library items): the kind-2
// indexes of the shapes then name positions in this list.
class CPackedItemList {
 public:
  CPackedItemList() = default;
  CPackedItemList(const CPackedItemList&) = delete;
  CPackedItemList& operator=(const CPackedItemList&) = delete;

  int GetCount() const { return static_cast<int>(m_items.size()); }
  // Null outside 0 .. count - 1.
  CPackedItem* GetAt(int index) {
    return index >= 0 && index < GetCount() ? &m_items[static_cast<std::size_t>(index)] : nullptr;
  }
  // Appends the item; its index.
  int Add(CPackedItem&& item) {
    m_items.push_back(std::move(item));
    return GetCount() - 1;
  }
  void RemoveAll() { m_items.clear(); }

 private:
  std::vector<CPackedItem> m_items;
};
