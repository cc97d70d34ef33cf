#pragma once
// The spatial index of a layer's shapes by their drawn bounds (the extent grown by the pen;
// a group's also covers its members', wherever they went), an R-tree of Boost.Geometry.
//
// It can never answer from a stale state: before every query it compares the array's
// revision and the count of changes of indexed shapes' bounds with those it was built from,
// and builds itself again from the shapes when either moved (when only the revision moved,
// and the array still holds the same shapes in the same order, it keeps its tree). Its answers are a superset of
// the shapes whose drawn bounds meet the area; the callers test each one as a full walk
// would, in the layer's order.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/Fixed.h"
#include "shapes/Forward.h"

class CKVShapeArray;

// The extent grown by the pen, as drawing and picking cull by it.
LongRect DrawnBounds(const CKVShape* shape);

class CShapeIndex {
 public:
  CShapeIndex();
  ~CShapeIndex();
  CShapeIndex(const CShapeIndex&) = delete;
  CShapeIndex& operator=(const CShapeIndex&) = delete;

  // Positions in the array of the shapes whose indexed bounds meet the area (edges
  // included), ascending: front first.
  void Query(const CKVShapeArray& shapes, const LongRect& area, std::vector<std::uint32_t>& positions);
  // True when the area holds every indexed shape's bounds: a plain walk then serves better.
  bool Covers(const CKVShapeArray& shapes, const LongRect& area);
  // The bytes the index holds for the shapes of the array.
  std::size_t MemoryBytes(const CKVShapeArray& shapes);
  // Forgets the index; the next query builds it again.
  void Reset();

 private:
  struct Tree;
  void Refresh(const CKVShapeArray& shapes);

  std::unique_ptr<Tree> m_pTree;
  const void* m_pBuiltFrom = nullptr;
  std::uint64_t m_nRevision = 0;
  std::uint64_t m_nBoundsEdits = 0;
};
