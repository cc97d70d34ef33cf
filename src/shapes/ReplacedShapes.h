#pragma once
// Shapes that replaced themselves during a resize (a turned rectangle that had to become a
// polygon), each with its replacement, until the vertex links of the layer are redirected to
// the replacements, and the group members those replacements retired. One record for the
// whole program, filled by the shapes' resizes and flushed by the code that resizes a selection.

#include <utility>
#include <vector>

#include "platform/base/WinTypes.h"
#include "shapes/Forward.h"

class CReplacedShapes {
 public:
  using Pair = std::pair<const CKVShape*, CKVShape*>;

  // A shape replaced again keeps only its latest replacement.
  static void Record(const CKVShape* old, CKVShape* replacement);
  // The replacement recorded for the shape, or null.
  static CKVShape* Lookup(const CKVShape* old);
  // The pairs in the order they were recorded.
  static const std::vector<Pair>& Pairs();
  // Forgets the pairs and the retired shapes, deleting nothing.
  static void RemoveAll();

  // A shape taken out of a group by its replacement, deleted when the links are flushed.
  static void Retire(CKVShape* shape);
  static const std::vector<CKVShape*>& Retired();
};

// Redirects the links of every replaced shape to its replacement and forgets the pairs, then
// removes the links of every retired shape and deletes it. The links may be null.
void FlushPendingLinkUpdates(CLinkVertexList* links);
