#include "render/RenderDocument.h"

#include <algorithm>
#include <atomic>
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
// Changes with every binding made or undone, so that a thread may keep its last answer.
std::atomic<unsigned> g_bindingsGeneration{0};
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
  g_bindingsGeneration.fetch_add(1, std::memory_order_release);
}

CRenderDocument* CRenderDocument::FromArchive(const CArchive& ar) {
  if (!ar.m_pDocument) return nullptr;
  // Every pen and fill of a stored shape asks, always about the same document: the last
  // answer holds until a binding changes.
  struct Answer {
    const CDocument* document;
    CRenderDocument* services;
    unsigned generation;
  };
  thread_local Answer last{nullptr, nullptr, 0};
  const unsigned generation = g_bindingsGeneration.load(std::memory_order_acquire);
  if (last.document == ar.m_pDocument && last.generation == generation) return last.services;
  std::lock_guard<std::mutex> lock(g_bindingsMutex);
  CRenderDocument* services = nullptr;
  for (const Binding& b : Bindings()) {
    if (b.document == ar.m_pDocument) {
      services = b.services;
      break;
    }
  }
  last = {ar.m_pDocument, services, g_bindingsGeneration.load(std::memory_order_relaxed)};
  return services;
}

LONG CRenderDocument::AskArchiveVersion(const CArchive& ar) {
  const CRenderDocument* doc = FromArchive(ar);
  const LONG version = doc ? doc->GetVersion() : kCurrentVersion;
  // A document's version stays what it is while it is stored; while loading, the document
  // reads its version on the way.
  if (ar.IsStoring()) {
    ar.m_nDocumentAnswer = version;
    ar.m_pAnsweredFor = ar.m_pDocument;
  }
  return version;
}

void CRenderDocument::AttachPatternBitmap(int index, CBitmap& bitmap, int opacity) {
  if (index < 0 || index >= GetPackedItemCount()) return;
  const CPackedItem* item = GetPackedItem(index);
  if (!item) return;
  HBITMAP made = item->CreateBitmap(opacity);
  if (made && !bitmap.Attach(made)) ::DeleteObject(made);
}
