/*
 * Holds two program-wide lists, the replacement pairs and the retired shapes, which resizes fill
 * through Record and Retire. FlushPendingLinkUpdates then empties both: it uses the pairs to
 * redirect links first, and deletes the retired shapes last.
 */
#include "shapes/ReplacedShapes.h"

#include "shapes/KVShape.h"
#include "shapes/LinkVertex.h"

namespace {

std::vector<CReplacedShapes::Pair>& Records() {
  static std::vector<CReplacedShapes::Pair> records;
  return records;
}

std::vector<CKVShape*>& RetiredList() {
  static std::vector<CKVShape*> retired;
  return retired;
}

}  // namespace

void CReplacedShapes::Record(const CKVShape* old, CKVShape* replacement) {
  for (Pair& pair : Records()) {
    if (pair.first == old) {
      pair.second = replacement;
      return;
    }
  }
  Records().emplace_back(old, replacement);
}

CKVShape* CReplacedShapes::Lookup(const CKVShape* old) {
  // Chains are not followed: after A to B and B to C, asking for A still gives B.
  for (const Pair& pair : Records())
    if (pair.first == old) return pair.second;
  return nullptr;
}

const std::vector<CReplacedShapes::Pair>& CReplacedShapes::Pairs() { return Records(); }

void CReplacedShapes::RemoveAll() {
  Records().clear();
  RetiredList().clear();
}

void CReplacedShapes::Retire(CKVShape* shape) {
  if (shape) RetiredList().push_back(shape);
}

const std::vector<CKVShape*>& CReplacedShapes::Retired() { return RetiredList(); }

void FlushPendingLinkUpdates(CLinkVertexList* links) {
  if (links)
    for (const CReplacedShapes::Pair& pair : CReplacedShapes::Pairs()) links->ReplaceShape(pair.first, pair.second);
  Records().clear();
  // The list is taken first, so that it cannot change under the walk.
  std::vector<CKVShape*> retired;
  retired.swap(RetiredList());
  // The links go first, because RemoveLinks is called on the shape itself and so needs it alive.
  for (CKVShape* shape : retired) {
    shape->RemoveLinks(links);
    delete shape;
  }
}
