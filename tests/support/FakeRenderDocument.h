#pragma once
// Documents with the services the drawing records and the drawing context ask for, and
// archives over memory with one attached.

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/files/Archive.h"
#include "platform/gdi/GdiObject.h"
#include "render/DIBSection.h"
#include "render/DrawPrim.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "render/RenderDocument.h"
#include "support/ArchiveBytes.h"

class CFakeRenderDocument : public CRenderDocument {
 public:
  explicit CFakeRenderDocument(LONG version = kCurrentVersion)
      : m_version(version), m_patterns(new CPackedDIB[kMaxPatterns]), m_gradients(new CGradientPack[kMaxGradients]) {
    BindArchiveDocument(AsDocument());
  }
  // The archive's document is only ever compared by address.
  CDocument* AsDocument() { return reinterpret_cast<CDocument*>(this); }
  void AttachTo(CArchive& ar) { ar.m_pDocument = AsDocument(); }

  LONG GetVersion() const override { return m_version; }
  CPalette* GetPalette() override { return nullptr; }
  const BYTE* GetDashTable() const override { return m_dashes; }
  bool GetHideFills() const override { return false; }
  CPackedDIB* GetPatterns() override { return m_patterns.get(); }
  DWORD* GetPatternHashes() override { return m_hashes; }
  int GetPatternCount() const override { return m_patternCount; }
  CGradientPack* GetGradients() override { return m_gradients.get(); }
  int GetGradientCount() const override { return m_gradientCount; }
  int GetPackedItemCount() const override { return static_cast<int>(items.size()); }
  CPackedItem* GetPackedItem(int index) override {
    return index >= 0 && index < GetPackedItemCount() ? &items[static_cast<std::size_t>(index)] : nullptr;
  }
  void SetPatternCount(int count) override { m_patternCount = count; }
  void SetGradientCount(int count) override { m_gradientCount = count; }
  int AppendPackedItem(CPackedItem&& item) override {
    items.push_back(std::move(item));
    return GetPackedItemCount() - 1;
  }
  void SetPackedItemCount(int count) override { items.resize(static_cast<std::size_t>(std::max(count, 0))); }

  std::vector<CPackedItem> items;

 private:
  LONG m_version;
  std::unique_ptr<CPackedDIB[]> m_patterns;
  std::unique_ptr<CGradientPack[]> m_gradients;
  DWORD m_hashes[kMaxPatterns] = {};
  BYTE m_dashes[kDashStyles * kDashBytes] = {};
  int m_patternCount = 0;
  int m_gradientCount = 0;
};

// A document for the drawing context: a palette, the built-in dash table, the hide-fills flag
// and packed patterns and gradients.
class CDrawTestDocument : public CFakeRenderDocument {
 public:
  CDrawTestDocument() { std::memcpy(dashes, BuiltInDashTable(), sizeof(dashes)); }

  CPalette* GetPalette() override { return palette.m_hObject ? &palette : nullptr; }
  const BYTE* GetDashTable() const override { return dashes; }
  bool GetHideFills() const override { return hideFills; }

  // A palette whose entry i is the i-th colour.
  void SetPalette(const std::vector<COLORREF>& colors) {
    std::vector<BYTE> bytes(sizeof(LOGPALETTE) + colors.size() * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(bytes.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i)
      lp->palPalEntry[i] = PALETTEENTRY{GetRValue(colors[i]), GetGValue(colors[i]), GetBValue(colors[i]), 0};
    palette.DeleteObject();
    palette.CreatePalette(lp);
  }
  // Packs the section into the next pattern slot (its hash kept) and lists it; returns its
  // packed index.
  int AddPattern(HBITMAP section) {
    const int slot = GetPatternCount();
    GetPatterns()[slot].CreateFromBitmap(section);
    GetPatternHashes()[slot] = HashBitmapBits(section);
    SetPatternCount(slot + 1);
    items.emplace_back(&GetPatterns()[slot], false);
    return static_cast<int>(items.size()) - 1;
  }
  int AddGradient(const CGradientPack& gradient) {
    const int slot = GetGradientCount();
    GetGradients()[slot] = gradient;
    SetGradientCount(slot + 1);
    items.emplace_back(&GetGradients()[slot], false);
    return static_cast<int>(items.size()) - 1;
  }

  CPalette palette;
  bool hideFills = false;
  BYTE dashes[kDashStyles * kDashBytes];
};

// The archive helpers with the document attached (or none, for a null document).
inline ArchiveAction Attaching(CFakeRenderDocument* doc) {
  return [doc](CArchive& ar) {
    if (doc) doc->AttachTo(ar);
  };
}
inline std::vector<BYTE> StoreBytes(const ArchiveAction& write, CFakeRenderDocument* doc) {
  return StoreBytes(write, Attaching(doc));
}
inline bool LoadBytes(std::vector<BYTE> bytes, const ArchiveAction& read, CFakeRenderDocument* doc) {
  return LoadBytes(std::move(bytes), read, Attaching(doc));
}
