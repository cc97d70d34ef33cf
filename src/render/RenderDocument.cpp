#include "render/RenderDocument.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/files/Archive.h"
#include "platform/gdi/GdiObject.h"
#include "render/PackedItem.h"

namespace {
// CDocument is a class of the application layer; the archive only knows its address, so the
// documents that offer these services register under it.
struct Binding {
  CDocument* document;
  CRenderDocument* services;
};
std::mutex g_bindingsMutex;
std::vector<Binding>& Bindings() {
  static std::vector<Binding> bindings;
  return bindings;
}
}  // namespace

CRenderDocument::~CRenderDocument() { BindArchiveDocument(nullptr); }

void CRenderDocument::BindArchiveDocument(CDocument* document) {
  std::lock_guard<std::mutex> lock(g_bindingsMutex);
  auto& bindings = Bindings();
  std::erase_if(bindings, [this](const Binding& b) { return b.services == this; });
  m_pBoundDocument = document;
  if (document) bindings.push_back({document, this});
}

CRenderDocument* CRenderDocument::FromArchive(const CArchive& ar) {
  if (!ar.m_pDocument) return nullptr;
  std::lock_guard<std::mutex> lock(g_bindingsMutex);
  for (const Binding& b : Bindings())
    if (b.document == ar.m_pDocument) return b.services;
  return nullptr;
}

LONG CRenderDocument::ArchiveVersion(const CArchive& ar) {
  const CRenderDocument* doc = FromArchive(ar);
  return doc ? doc->GetVersion() : kCurrentVersion;
}

void CRenderDocument::AttachPatternBitmap(int index, CBitmap& bitmap, int opacity) {
  if (index < 0 || index >= GetPackedItemCount()) return;
  const CPackedItem* item = GetPackedItem(index);
  if (!item) return;
  HBITMAP made = item->CreateBitmap(opacity);
  if (made && !bitmap.Attach(made)) ::DeleteObject(made);
}
