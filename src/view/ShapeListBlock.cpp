/*
 * Turns a global memory block into a checked ShapeListBlock, reading header, items, shapes and
 * links in that order. Each accepted object goes into the block at once, so the block's destructor
 * frees it if a later step throws. Claims in the load scope expose an object that is named twice.
 * Damage before the links refuses the block, while an archive error among them only ends the
 * reading.
 */
#include "view/ShapeListBlock.h"

#include <climits>
#include <unordered_set>

#include "dimensions/KVDimStr.h"
#include "document/GroupAccess.h"
#include "document/Layer.h"
#include "document/VersionDoc.h"
#include "platform/base/Exception.h"
#include "platform/base/GlobalMemory.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/KVShape.h"

namespace {

constexpr int kItemTable = CRenderDocument::kMaxPatterns;

[[noreturn]] void Refuse() { AfxThrowArchiveException(CArchiveException::badIndex); }

}  // namespace

ShapeListBlock::~ShapeListBlock() {
  // Links go first because they point at the shapes.
  links.DeleteAll();
  for (CKVShape* s : shapes) DeleteWithLabel(s);
}

void ShapeListBlock::DeleteWithLabel(CKVShape* shape) {
  // Fetched before the delete, when the shape can still be asked for it.
  CKVDimStr* label = shape->GetAttachedLabel();
  delete shape;
  delete label;
}

void ReadShapeListBlock(HGLOBAL data, CVersionDoc* doc, ShapeListBlock& block) {
  const SIZE_T size = data ? ::GlobalSize(data) : 0;
  auto* bytes = static_cast<BYTE*>(size ? ::GlobalLock(data) : nullptr);
  if (!bytes) AfxThrowArchiveException(CArchiveException::endOfFile);
  // Declared before the file and the archive, so it is destroyed after them: the memory stays
  // locked as long as they may read it, also when something throws.
  struct Unlock {
    HGLOBAL block;
    ~Unlock() { ::GlobalUnlock(block); }
  } unlock{data};
  if (size > UINT_MAX) Refuse();
  CMemFile file(bytes, static_cast<UINT>(size));
  CArchive ar(&file, CArchive::load, 4096);
  ar.m_pDocument = doc;
  // The shapes are read as the current version writes them, whatever the document was.
  const LONG version = doc->m_nVersion;
  doc->m_nVersion = CVersionDoc::kCurrentVersion;
  struct RestoreVersion {
    CVersionDoc* doc;
    LONG version;
    ~RestoreVersion() { doc->m_nVersion = version; }
  } restoreVersion{doc, version};

  ar >> block.resolution >> block.scaleIndex >> block.reference;
  std::int32_t itemCount = 0;
  ar >> itemCount;
  if (itemCount < 0 || itemCount > kItemTable) Refuse();
  std::vector<bool> listed(kItemTable, false);
  for (std::int32_t i = 0; i < itemCount; ++i) {
    std::int32_t index = 0;
    ar >> index;
    if (index < 0 || index >= kItemTable || listed[static_cast<size_t>(index)]) Refuse();
    listed[static_cast<size_t>(index)] = true;
    CPackedItem item;
    LoadPackedItem(ar, item);
    if (item.GetKind() != CPackedItem::kindPattern && item.GetKind() != CPackedItem::kindGradient) Refuse();
    block.items.emplace_back(index, std::move(item));
  }
  std::int32_t shapeCount = 0;
  // With 100 bytes left at most 50 shapes are accepted, which keeps a false count from driving the
  // reserve below.
  ar >> shapeCount;
  // Each shape takes a class tag and more.
  if (shapeCount < 0 || static_cast<ULONGLONG>(shapeCount) > ArchiveBytesLeft(ar) / 2) Refuse();
  std::unordered_set<const CKVShape*> readDeep;
  CLayerLoadScope scope;
  block.shapes.reserve(static_cast<size_t>(shapeCount));
  for (std::int32_t n = 0; n < shapeCount; ++n) {
    auto* shape = static_cast<CKVShape*>(ar.ReadObject(RUNTIME_CLASS(CKVShape)));
    if (!shape) Refuse();
    // One object named twice would be added twice, and deleted twice.
    if (shape->GetPartOwner() || !CLayerLoadScope::Claim(shape)) Refuse();
    // Stored before its parts are checked, so a refusal below leaves the shape to the block's
    // destructor.
    block.shapes.push_back(shape);
    bool partsFree = true;
    group_access::ForEachShapeDeep({shape}, [&](CKVShape* s) {
      if (s != shape && (s->GetPartOwner() || !CLayerLoadScope::Claim(s))) partsFree = false;
      if (CKVShape* part = s->GetOwnedPart(); part && !CLayerLoadScope::Claim(part)) partsFree = false;
      // Shapes found by the deep walk count as well, so a link may name one inside a group.
      readDeep.insert(s);
    });
    if (CKVDimStr* label = shape->GetAttachedLabel(); label && !CLayerLoadScope::Claim(label)) partsFree = false;
    if (!partsFree) Refuse();
  }
  // A block may end before its links, and a link that names no shape of the block is
  // dropped: the shapes stay.
  try {
    const DWORD_PTR links = ar.ReadCount();
    for (DWORD_PTR n = 0; n < links; ++n) {
      auto* link = static_cast<CLinkVertex*>(ar.ReadObject(RUNTIME_CLASS(CLinkVertex)));
      if (!link || !CLayerLoadScope::Claim(link)) break;
      if (!link->m_pShape || !readDeep.count(link->m_pShape)) {
        // Only a shape that can still be claimed is deleted with the link; one claimed earlier
        // belongs to something else read here.
        if (link->m_pShape && CLayerLoadScope::Claim(link->m_pShape)) delete link->m_pShape;
        delete link;
        continue;
      }
      block.links.AddTail(link);
    }
  } catch (CException* e) {
    e->Delete();
  }
}
