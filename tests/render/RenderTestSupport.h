#pragma once
// Helpers of the render tests: a document with the services the records ask for, archives
// over memory, and small section bitmaps.

#include <functional>
#include <memory>
#include <vector>

#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/Gdi.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "render/RenderDocument.h"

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

// The bytes an archive receives, with the given document attached (or none).
inline std::vector<BYTE> StoreBytes(const std::function<void(CArchive&)>& write, CFakeRenderDocument* doc = nullptr) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    if (doc) doc->AttachTo(ar);
    write(ar);
    ar.Close();
  }
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Reads the bytes back; the whole of them must be consumed.
inline bool LoadBytes(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& read,
                      CFakeRenderDocument* doc = nullptr) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  if (doc) doc->AttachTo(ar);
  read(ar);
  const bool all = ar.IsBufferEmpty() && file.GetPosition() == file.GetLength();
  ar.Close();
  return all;
}

// The cause of the archive exception that `action` raises, or -1 when it raises none.
inline int ArchiveFailure(const std::function<void()>& action) {
  try {
    action();
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

// A section bitmap of 32 bits per pixel, bottom-up, every pixel the given 0x00RRGGBB word.
inline HBITMAP MakeSection32(int width, int height, DWORD pixel = 0x00FFFFFF) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits)
    for (int i = 0; i < width * height; ++i) static_cast<DWORD*>(bits)[i] = pixel;
  return bitmap;
}

// Deletes a bitmap at the end of a test.
struct BitmapOwner {
  explicit BitmapOwner(HBITMAP b) : bitmap(b) {}
  ~BitmapOwner() {
    if (bitmap) ::DeleteObject(bitmap);
  }
  BitmapOwner(const BitmapOwner&) = delete;
  BitmapOwner& operator=(const BitmapOwner&) = delete;
  HBITMAP bitmap;
};

inline bool IsLiveBitmap(HBITMAP bitmap) { return ::GetObjectType(bitmap) == OBJ_BITMAP; }
