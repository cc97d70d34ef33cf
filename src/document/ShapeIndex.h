#pragma once
// The spatial index of a layer's shapes by their drawn bounds (the extent grown by the pen;
// a group's also covers its members', wherever they went), an R-tree of Boost.Geometry.
//
// It never answers from a stale state. It stamps every shape it holds (and every member of a
// group it holds) with its number, and the shapes tell it of the first change of their drawn
// bounds (with the bounds they had), of their end and of another index taking them. Before
// every answer it takes what it heard and compares the array with the list it last saw:
// changed entries go out of the tree by the bounds they had and in by their new ones, a
// changed group's entry is worked out again, and the entries between the first and the last
// that differ from the list take new keys in their places (those that went are never touched
// again). Whatever it cannot follow so (more than it could note, bounds that are not the
// ones it holds, too many at once, no room between keys) makes it build itself again from
// the shapes. Its answers are a superset of the shapes whose drawn bounds meet the area; the
// callers test each one as a full walk would, in the layer's order.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "geometry/Fixed.h"
#include "shapes/Forward.h"
#include "shapes/KVShape.h"

class CKVShapeArray;

class CShapeIndex : private CShapeIndexWatcher {
 public:
  CShapeIndex();
  ~CShapeIndex() override;
  CShapeIndex(const CShapeIndex&) = delete;
  CShapeIndex& operator=(const CShapeIndex&) = delete;

  // Positions in the array of the shapes whose indexed bounds meet the area (edges
  // included), ascending: front first.
  void Query(const CKVShapeArray& shapes, const LongRect& area, std::vector<std::uint32_t>& positions);
  // The position of an entry by its key, without a walk; -1 when the shape holds no key of
  // this index for the array (the caller then looks for it itself).
  std::ptrdiff_t PositionOf(const CKVShapeArray& shapes, const CKVShape* shape);
  // True when the area holds every indexed shape's bounds: a plain walk then serves better.
  bool Covers(const CKVShapeArray& shapes, const LongRect& area);
  // True when the area holds every shape's indexed bounds, and every shape has some: then it
  // holds their extents too, with or without their pens.
  bool Holds(const CKVShapeArray& shapes, const LongRect& area);
  // The bytes the index holds for the shapes of the array.
  std::size_t MemoryBytes(const CKVShapeArray& shapes);
  // Forgets the index; the next query builds it again.
  void Reset();
  // A build while the shapes are read: how many are expected (a hint), then each as it is
  // read, in the array's order, then the array that holds them. Large layers pack runs of
  // the shapes on threads while the rest is read; the first answer takes the tree. Reset()
  // drops a build in progress.
  void BeginReading(std::size_t expected);
  void Read(const CKVShape* shape);
  void EndReading(const CKVShapeArray& shapes);
  // How often the index was built from all the shapes, and how often it followed changes
  // in place.
  std::uint64_t GetBuildCount() const { return m_nBuilds; }
  std::uint64_t GetUpdateCount() const { return m_nUpdates; }

 private:
  struct Tree;
  struct Heard {
    const CKVShape* shape;
    LongRect before;  // a change: the bounds the shape had
    std::uint32_t key;  // gone: its key here
    bool gone;
  };

  void ShapeChanging(const CKVShape* shape, const LongRect& before) override;
  void ShapeGone(const CKVShape* shape, std::uint32_t key) override;
  void Note(const Heard& heard);

  void Refresh(const CKVShapeArray& shapes);
  void Build(const CKVShapeArray& shapes);
  // False when the changes need a new build.
  bool Update(const CKVShapeArray& shapes, const std::vector<Heard>& heard);
  // The array's entries between the first `prefix` and the last `suffix` take the places of
  // the old ones there (of which those at `goneAt`, ascending, were destroyed); false when a
  // build serves better.
  bool Restack(const CKVShapeArray& shapes, std::size_t prefix, std::size_t suffix,
               const std::vector<std::size_t>& goneAt);

  struct Reading;
  // The tree that reading built; false when there is none.
  bool TakeReading();

  std::unique_ptr<Tree> m_pTree;
  std::unique_ptr<Reading> m_pReading;  // a build while the layer is read
  const void* m_pBuiltFrom = nullptr;
  std::uint64_t m_nRevision = 0;
  std::uint16_t m_nNumber = 0;  // the stamp of its shapes; 0 before the first build
  std::uint64_t m_nBuilds = 0;
  std::uint64_t m_nUpdates = 0;
  std::vector<std::uint32_t> m_keysFound;  // a query's scratch

  std::mutex m_heardLock;  // the shapes may speak on any thread
  std::vector<Heard> m_heard;
  std::size_t m_nMostHeard = 0;
  bool m_bLostTrack = false;  // more was heard than it keeps
};
