#pragma once
// A document with the services the drawing records ask for, and archives over memory with it
// attached.

#include <memory>
#include <vector>

#include "platform/files/Archive.h"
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
