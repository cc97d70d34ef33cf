#pragma once
// CVersionDoc: the base of the drawing and symbol-library documents. It holds the fill
// patterns (packed bitmaps, each with the hash of its pixels that matches patterns between
// documents), the gradients, and the packed items through which pens and fills of kind 2 name
// them. The tables have fixed slots; the counts say how many are in use.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/afx/Document.h"
#include "render/PackedItem.h"
#include "render/RenderDocument.h"

class CDC;
class CGradientPack;
class CPackedDIB;

class CVersionDoc : public CDocument, public CRenderDocument {
  DECLARE_DYNAMIC(CVersionDoc)

 public:
  CVersionDoc();
  // The packed items first (an item deletes only what it owns), then the slots.
  ~CVersionDoc() override;

  LONG GetVersion() const override { return m_nVersion; }
  CPackedDIB* GetPatterns() override { return m_patterns.get(); }
  DWORD* GetPatternHashes() override { return m_patternHashes.get(); }
  int GetPatternCount() const override { return m_nPatternCount; }
  CGradientPack* GetGradients() override { return m_gradients.get(); }
  int GetGradientCount() const override { return m_nGradientCount; }
  int GetPackedItemCount() const override { return static_cast<int>(m_packedItems.size()); }
  CPackedItem* GetPackedItem(int index) override;
  // The new slots' hashes are taken from their pixels; counts stay within the tables.
  void SetPatternCount(int count) override;
  void SetGradientCount(int count) override;
  int AppendPackedItem(CPackedItem&& item) override;
  void SetPackedItemCount(int count) override { m_packedItems.resize(static_cast<std::size_t>(std::max(count, 0))); }

  // Appends an item that points, without owning, at pattern or gradient `index` of this
  // document (kindPattern, else a gradient); returns its index. An index outside the table
  // throws CInvalidArgException.
  int AddPackedItem(LONG kind, int index);
  // Every pattern and gradient in use that no item names gets one, patterns first, each in
  // slot order, so that fills can reach them.
  void ListUnlistedPatterns();
  // The hash of pattern `index` from its pixels (0 when it holds no usable bitmap).
  void RehashPattern(int index);
  // Fills the rectangle with packed item `index`: a pattern tiled through a brush of its
  // bitmap, a gradient painted at the opacity (0-255). Nothing for an index outside the list
  // or an empty item.
  void DrawPackedItem(int index, CDC* dc, const RECT& rect, int opacity);

  // The format version of the archive form: storing makes it current, loading takes the
  // stored one.
  LONG m_nVersion = kCurrentVersion;
  std::unique_ptr<CPackedDIB[]> m_patterns;
  std::unique_ptr<DWORD[]> m_patternHashes;
  int m_nPatternCount = 0;
  std::unique_ptr<CGradientPack[]> m_gradients;
  int m_nGradientCount = 0;
  std::vector<CPackedItem> m_packedItems;
};
