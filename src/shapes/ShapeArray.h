#pragma once
// The shapes of a layer, frontmost first; the layer owns them.

#include "platform/files/Collections.h"
#include "shapes/KVShape.h"

class CKVShapeArray : public CTypedPtrArray<CObArray, CKVShape*> {
 public:
  // Walks from the last shape to the first with a 1-based position that starts at the count:
  // gives the shape at position - 1 and steps the position down, so the walk ends at 0. A
  // position outside 1 to the count throws CInvalidArgException.
  CKVShape* GetPrev(INT_PTR& position) const;
};
