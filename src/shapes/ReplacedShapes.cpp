#include "shapes/ReplacedShapes.h"

namespace {

std::vector<CReplacedShapes::Pair>& Records() {
  static std::vector<CReplacedShapes::Pair> records;
  return records;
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
  for (const Pair& pair : Records())
    if (pair.first == old) return pair.second;
  return nullptr;
}

const std::vector<CReplacedShapes::Pair>& CReplacedShapes::Pairs() { return Records(); }

void CReplacedShapes::RemoveAll() { Records().clear(); }
