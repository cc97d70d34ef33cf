#include "document/ShapeIndex.h"

#include <algorithm>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#include <utility>

#include "document/GroupAccess.h"
#include "shapes/KVShape.h"
#include "shapes/ShapeArray.h"

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using IndexPoint = bg::model::point<std::int32_t, 2, bg::cs::cartesian>;
using IndexBox = bg::model::box<IndexPoint>;
using IndexValue = std::pair<IndexBox, std::uint32_t>;

// Counts what the tree takes from the heap, for the memory the index reports.
template <class T>
struct CountingAllocator {
  using value_type = T;
  std::size_t* bytes;
  explicit CountingAllocator(std::size_t* counter) : bytes(counter) {}
  template <class U>
  CountingAllocator(const CountingAllocator<U>& other) : bytes(other.bytes) {}  // NOLINT: rebinding
  T* allocate(std::size_t n) {
    *bytes += n * sizeof(T);
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    *bytes -= n * sizeof(T);
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const CountingAllocator<U>& other) const {
    return bytes == other.bytes;
  }
  template <class U>
  bool operator!=(const CountingAllocator<U>& other) const {
    return bytes != other.bytes;
  }
};

using IndexTree = bgi::rtree<IndexValue, bgi::rstar<16, 4>, bgi::indexable<IndexValue>, bgi::equal_to<IndexValue>,
                             CountingAllocator<IndexValue>>;

bool IsOrdered(const LongRect& r) { return r.left.Raw() <= r.right.Raw() && r.top.Raw() <= r.bottom.Raw(); }

IndexBox ToBox(const LongRect& r) {
  return IndexBox(IndexPoint(r.left.Raw(), r.top.Raw()), IndexPoint(r.right.Raw(), r.bottom.Raw()));
}

}  // namespace

struct CShapeIndex::Tree {
  std::size_t bytes = 0;
  IndexTree tree{bgi::rstar<16, 4>(), bgi::indexable<IndexValue>(), bgi::equal_to<IndexValue>(),
                 CountingAllocator<IndexValue>(&bytes)};
  // Shapes without ordered bounds (no points yet, or a group holding one): every query
  // returns them, and their own tests decide, as a full walk's would.
  std::vector<std::uint32_t> always;
  LongRect all;  // the union of the indexed bounds
  std::vector<const CKVShape*> entries;  // the array as it was built from
  bool anyIndexed = false;
};

CShapeIndex::CShapeIndex() = default;
CShapeIndex::~CShapeIndex() = default;

void CShapeIndex::Reset() { m_pTree.reset(); }

void CShapeIndex::Refresh(const CKVShapeArray& shapes) {
  const std::uint64_t edits = CKVShape::IndexedBoundsEdits();
  if (m_pTree && m_pBuiltFrom == &shapes && m_nBoundsEdits == edits) {
    if (m_nRevision == shapes.GetRevision()) return;
    // A writable element was handed out, or the list changed and changed back: the same
    // shapes in the same order need no new tree.
    const auto count = static_cast<std::size_t>(shapes.GetSize());
    if (count == m_pTree->entries.size() &&
        (count == 0 || std::equal(m_pTree->entries.begin(), m_pTree->entries.end(), shapes.GetData()))) {
      m_nRevision = shapes.GetRevision();
      return;
    }
  }

  auto tree = std::make_unique<Tree>();
  std::vector<IndexValue> values;
  values.reserve(static_cast<std::size_t>(shapes.GetSize()));
  tree->entries.assign(shapes.GetData(), shapes.GetData() + shapes.GetSize());
  std::vector<CKVShape*> members;
  for (INT_PTR i = 0; i < shapes.GetSize(); ++i) {
    const CKVShape* shape = shapes.GetAt(i);
    const auto position = static_cast<std::uint32_t>(i);
    shape->MarkIndexed();
    LongRect bounds = shape->GetDrawnBounds();
    bool ordered = IsOrdered(bounds);
    if (group_access::IsGroup(shape)) {
      // A member may have moved without its group's extent following: picks into groups
      // test the members themselves, so the entry covers them all.
      members.clear();
      group_access::ForEachShapeDeep({const_cast<CKVShape*>(shape)}, [&](CKVShape* s) {
        if (s != shape) members.push_back(s);
      });
      for (const CKVShape* member : members) {
        member->MarkIndexed();
        const LongRect own = member->GetDrawnBounds();
        if (!IsOrdered(own)) ordered = false;
        if (ordered) bounds.Union(own);
      }
    }
    if (!ordered) {
      tree->always.push_back(position);
      continue;
    }
    if (tree->anyIndexed)
      tree->all.Union(bounds);
    else
      tree->all = bounds;
    tree->anyIndexed = true;
    values.emplace_back(ToBox(bounds), position);
  }
  // Packed in one pass: far quicker to build and to query than one insertion at a time.
  tree->tree = IndexTree(values.begin(), values.end(), bgi::rstar<16, 4>(), bgi::indexable<IndexValue>(),
                         bgi::equal_to<IndexValue>(), CountingAllocator<IndexValue>(&tree->bytes));
  m_pTree = std::move(tree);
  m_pBuiltFrom = &shapes;
  m_nRevision = shapes.GetRevision();
  // Read after marking: marking a shape is no change of its bounds.
  m_nBoundsEdits = CKVShape::IndexedBoundsEdits();
}

void CShapeIndex::Query(const CKVShapeArray& shapes, const LongRect& area, std::vector<std::uint32_t>& positions) {
  Refresh(shapes);
  positions.clear();
  positions.insert(positions.end(), m_pTree->always.begin(), m_pTree->always.end());
  if (IsOrdered(area) && m_pTree->anyIndexed) {
    m_pTree->tree.query(bgi::intersects(ToBox(area)), boost::make_function_output_iterator(
                                                          [&](const IndexValue& v) { positions.push_back(v.second); }));
  }
  std::sort(positions.begin(), positions.end());
}

bool CShapeIndex::Covers(const CKVShapeArray& shapes, const LongRect& area) {
  Refresh(shapes);
  if (!m_pTree->anyIndexed) return true;
  const LongRect& all = m_pTree->all;
  return IsOrdered(area) && area.left.Raw() <= all.left.Raw() && area.top.Raw() <= all.top.Raw() &&
         area.right.Raw() >= all.right.Raw() && area.bottom.Raw() >= all.bottom.Raw();
}

std::size_t CShapeIndex::MemoryBytes(const CKVShapeArray& shapes) {
  Refresh(shapes);
  return sizeof(CShapeIndex) + sizeof(Tree) + m_pTree->bytes + m_pTree->always.capacity() * sizeof(std::uint32_t) +
         m_pTree->entries.capacity() * sizeof(const CKVShape*);
}
