#include "render/PackedItem.h"

#include <memory>
#include <utility>

#include "platform/files/Archive.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/RenderDocument.h"

CPackedItem::CPackedItem(CPackedItem&& other) noexcept
    : m_bOwned(std::exchange(other.m_bOwned, false)),
      m_nKind(std::exchange(other.m_nKind, kindEmpty)),
      m_pItem(std::exchange(other.m_pItem, nullptr)) {}

CPackedItem& CPackedItem::operator=(CPackedItem&& other) noexcept {
  if (&other != this) {
    Release();
    m_bOwned = std::exchange(other.m_bOwned, false);
    m_nKind = std::exchange(other.m_nKind, kindEmpty);
    m_pItem = std::exchange(other.m_pItem, nullptr);
  }
  return *this;
}

void CPackedItem::Release() {
  if (m_bOwned) {
    if (m_nKind == kindPattern) delete static_cast<CPackedDIB*>(m_pItem);
    if (m_nKind == kindGradient) delete static_cast<CGradientPack*>(m_pItem);
  }
  m_bOwned = false;
  m_nKind = kindEmpty;
  m_pItem = nullptr;
}

void CPackedItem::SetOwned(LONG kind, void* item) {
  Release();
  m_bOwned = true;
  m_nKind = kind;
  m_pItem = item;
}

HBITMAP CPackedItem::CreateBitmap(int alpha) const {
  if (CPackedDIB* pattern = GetPattern()) return pattern->CreateDDB();
  if (CGradientPack* gradient = GetGradient()) return gradient->CreatePreview(alpha);
  return nullptr;
}

int CPackedItem::GetIndex(CRenderDocument* doc) const {
  if (!doc || !m_pItem) return -1;
  if (m_nKind == kindPattern) {
    const CPackedDIB* patterns = doc->GetPatterns();
    for (int i = 0; patterns && i < CRenderDocument::kMaxPatterns; ++i)
      if (&patterns[i] == m_pItem) return i;
  } else if (m_nKind == kindGradient) {
    const CGradientPack* gradients = doc->GetGradients();
    for (int i = 0; gradients && i < CRenderDocument::kMaxGradients; ++i)
      if (&gradients[i] == m_pItem) return i;
  }
  return -1;
}

void CPackedItem::Bind(CRenderDocument* doc, int index) {
  if (!doc || index < 0) return;
  void* target = nullptr;
  if (m_nKind == kindPattern && index < CRenderDocument::kMaxPatterns && doc->GetPatterns())
    target = &doc->GetPatterns()[index];
  else if (m_nKind == kindGradient && index < CRenderDocument::kMaxGradients && doc->GetGradients())
    target = &doc->GetGradients()[index];
  if (!target) return;
  // The document owns its tables; an object this item owned would be lost otherwise.
  const LONG kind = m_nKind;
  Release();
  m_nKind = kind;
  m_pItem = target;
}

void StorePackedItem(CArchive& ar, const CPackedItem& item) {
  ar << static_cast<int>(item.GetKind());
  if (item.GetKind() == CPackedItem::kindPattern) {
    if (CPackedDIB* pattern = item.GetPattern())
      StorePackedDIB(ar, *pattern);
    else
      StorePackedDIB(ar, CPackedDIB());
  } else if (CGradientPack* gradient = item.GetGradient()) {
    StoreGradientPack(ar, *gradient);
  } else {
    // An empty item keeps the form readers expect after a kind other than 1.
    StoreGradientPack(ar, CGradientPack());
  }
}

void LoadPackedItem(CArchive& ar, CPackedItem& item) {
  item.Release();
  int kind = 0;
  ar >> kind;
  if (kind == CPackedItem::kindPattern) {
    auto pattern = std::make_unique<CPackedDIB>();
    LoadPackedDIB(ar, *pattern);
    item.SetOwned(CPackedItem::kindPattern, pattern.release());
    return;
  }
  auto gradient = std::make_unique<CGradientPack>();
  LoadGradientPack(ar, *gradient);
  // Only kind 2 stands for a gradient; an item of any other kind stays empty.
  if (kind == CPackedItem::kindGradient) item.SetOwned(CPackedItem::kindGradient, gradient.release());
}
