#include "document/ShapeIndex.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#include <utility>

#include "dimensions/KVAssocDim.h"
#include "document/GroupAccess.h"
#include "document/ShapeIndexPacking.h"
#include "shapes/KVShape.h"
#include "shapes/ShapeArray.h"

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

// The tree keeps the raw bounds in quarters, rounded outwards (a box holds the bounds it
// stands for, so answers stay a superset). Packing and choosing nodes add and subtract two
// coordinates at a time (box centres, edge lengths, half planes); for raw values of a drawing
// far from the origin that overflows 32 bits, for quarters (at most 2^29 either way) it
// cannot.
using IndexPoint = bg::model::point<std::int32_t, 2, bg::cs::cartesian>;
using IndexBox = bg::model::box<IndexPoint>;
using IndexValue = std::pair<IndexBox, std::uint32_t>;

constexpr std::int32_t QuarterBelow(std::int32_t raw) { return raw >> 2; }
constexpr std::int32_t QuarterAbove(std::int32_t raw) { return static_cast<std::int32_t>((std::int64_t{raw} + 3) >> 2); }
static_assert(QuarterBelow(INT32_MIN) == -(1 << 29) && QuarterAbove(INT32_MAX) == (1 << 29) && QuarterBelow(-1) == -1 &&
              QuarterAbove(-5) == -1 && QuarterAbove(5) == 2);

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

using IndexTree = bgi::rtree<IndexValue, bgi::rstar<32, 8>, bgi::indexable<IndexValue>, bgi::equal_to<IndexValue>,
                             CountingAllocator<IndexValue>>;

bool IsOrdered(const LongRect& r) { return r.left.Raw() <= r.right.Raw() && r.top.Raw() <= r.bottom.Raw(); }

IndexBox ToBox(const LongRect& r) {
  return IndexBox(IndexPoint(QuarterBelow(r.left.Raw()), QuarterBelow(r.top.Raw())),
                  IndexPoint(QuarterAbove(r.right.Raw()), QuarterAbove(r.bottom.Raw())));
}

// One packed tree and the bytes it holds.
struct IndexPart {
  std::size_t bytes = 0;
  IndexTree tree{bgi::rstar<32, 8>(), bgi::indexable<IndexValue>(), bgi::equal_to<IndexValue>(),
                 CountingAllocator<IndexValue>(&bytes)};

  void Pack(std::vector<IndexValue>::iterator first, std::vector<IndexValue>::iterator last) {
    tree = IndexTree(first, last, bgi::rstar<32, 8>(), bgi::indexable<IndexValue>(), bgi::equal_to<IndexValue>(),
                     CountingAllocator<IndexValue>(&bytes));
  }
};

// Values from which a build packs parts of the plane side by side, at once, and how many
// (0: by the cores).
std::atomic<std::size_t> g_packInPartsFrom{100000};
std::atomic<std::size_t> g_packParts{0};
std::atomic<bool> g_buildWhileReading{true};

// How many parts a build of `count` values packs side by side.
std::size_t PackParts(std::size_t count) {
  std::size_t parts = 1;
  if (count >= g_packInPartsFrom) {
    const std::size_t wanted = g_packParts ? g_packParts.load() : std::min<std::size_t>(std::thread::hardware_concurrency(), 4);
    while (parts * 2 <= wanted && parts * 2 <= count) parts *= 2;
  }
  return parts;
}

// Splits the values into `parts` (a power of two) runs, each the values of one part of the
// plane: halves by the middles of their boxes, across and down in turn.
void SplitPlane(std::vector<IndexValue>::iterator first, std::vector<IndexValue>::iterator last, std::size_t parts,
                bool across, std::vector<std::vector<IndexValue>::iterator>& bounds) {
  if (parts <= 1) {
    bounds.push_back(last);
    return;
  }
  const auto middle = first + (last - first) / 2;
  std::nth_element(first, middle, last, [across](const IndexValue& a, const IndexValue& b) {
    const auto centre = [across](const IndexBox& box) {
      return across ? std::int64_t{box.min_corner().get<0>()} + box.max_corner().get<0>()
                    : std::int64_t{box.min_corner().get<1>()} + box.max_corner().get<1>();
    };
    return centre(a.first) < centre(b.first);
  });
  SplitPlane(first, middle, parts / 2, !across, bounds);
  SplitPlane(middle, last, parts / 2, !across, bounds);
}

}  // namespace

struct CShapeIndex::Tree {
  // The packed trees: one, or for a large layer one for each part of the plane (packed on
  // threads of their own). A value is in exactly one of them.
  std::vector<std::unique_ptr<IndexPart>> parts;
  std::vector<const CKVShape*> entries;  // the array as last seen
  std::vector<std::uint32_t> keys;  // each entry's key, ascending with its position
  std::uint32_t spacing = 1;  // between the keys of a build
  // Keys of entries without ordered bounds (no points yet, or a group holding one): every
  // query returns them, and their own tests decide, as a full walk's would.
  std::vector<std::uint32_t> always;
  // What an entry was indexed by, for the kinds whose bounds the shape cannot say before a
  // change: a group's hold its members' (worked out here), a dimension's grow with where
  // its marks and texts go, which moves ahead of its extent.
  std::unordered_map<std::uint32_t, LongRect> kept;
  LongRect all;  // holds every indexed bounds (it only grows between builds)
  bool anyIndexed = false;
  std::size_t stale = 0;  // values left in the tree for keys that went

  // The bounds the entry is indexed by; stamps it, and every member of a group, with the key.
  LongRect Bounds(const CKVShape* shape, std::uint16_t number, std::uint32_t key) {
    shape->StampIndex(number, key);
    LongRect bounds = shape->GetDrawnBounds();
    if (!group_access::IsGroup(shape)) {
      if (shape->IsKindOf(RUNTIME_CLASS(CKVAssocDim))) kept[key] = bounds;
      return bounds;
    }
    // A member may have moved without its group's extent following: picks into groups test
    // the members themselves, so the entry covers them all.
    bool ordered = IsOrdered(bounds);
    group_access::ForEachShapeDeep({const_cast<CKVShape*>(shape)}, [&](CKVShape* member) {
      if (member == shape) return;
      member->StampIndex(number, key);
      const LongRect own = member->GetDrawnBounds();
      if (!IsOrdered(own)) ordered = false;
      if (ordered) bounds.Union(own);
    });
    if (!ordered) bounds = LongRect::FromRaw(1, 1, 0, 0);
    kept[key] = bounds;
    return bounds;
  }

  void Insert(std::uint32_t key, const LongRect& bounds) {
    if (!IsOrdered(bounds)) {
      always.push_back(key);
      return;
    }
    parts.front()->tree.insert(IndexValue(ToBox(bounds), key));
    Grow(bounds);
  }

  void Grow(const LongRect& bounds) {
    if (anyIndexed)
      all.Union(bounds);
    else
      all = bounds;
    anyIndexed = true;
  }

  // False when the tree holds no such value.
  bool Remove(std::uint32_t key, const LongRect& bounds) {
    if (IsOrdered(bounds)) {
      const IndexValue value(ToBox(bounds), key);
      for (const auto& part : parts)
        if (part->tree.remove(value) == 1) return true;
      return false;
    }
    const auto it = std::find(always.begin(), always.end(), key);
    if (it == always.end()) return false;
    always.erase(it);
    return true;
  }

  // Packs the values into one tree, or into several side by side on threads for many.
  void Pack(std::vector<IndexValue>& values) {
    const std::size_t count = PackParts(values.size());
    std::vector<std::vector<IndexValue>::iterator> ends;
    SplitPlane(values.begin(), values.end(), count, true, ends);
    parts.clear();
    for (std::size_t i = 0; i < count; ++i) parts.push_back(std::make_unique<IndexPart>());
    std::vector<std::exception_ptr> failed(count);
    std::vector<std::thread> packers;
    auto packPart = [&](std::size_t i) {
      try {
        parts[i]->Pack(i == 0 ? values.begin() : ends[i - 1], ends[i]);
      } catch (...) {
        failed[i] = std::current_exception();
      }
    };
    for (std::size_t i = 1; i < count; ++i) packers.emplace_back(packPart, i);
    packPart(0);
    for (std::thread& packer : packers) packer.join();
    for (const std::exception_ptr& e : failed)
      if (e) std::rethrow_exception(e);
  }

  std::size_t Bytes() const {
    std::size_t bytes = 0;
    for (const auto& part : parts) bytes += sizeof(IndexPart) + part->bytes;
    return bytes;
  }

  // The position of the entry with the key; the count for none.
  std::size_t Find(std::uint32_t key) const {
    const auto it = std::lower_bound(keys.begin(), keys.end(), key);
    return it != keys.end() && *it == key ? static_cast<std::size_t>(it - keys.begin()) : keys.size();
  }
};

namespace {

// A build's keys take the middle half of the range: a quarter is left for shapes that come
// in front, and a quarter for those sent to the back.
constexpr std::int64_t kKeyEnd = std::int64_t{1} << 32;
constexpr std::int64_t kFirstKey = std::int64_t{1} << 30;
constexpr std::int64_t kBuildKeys = std::int64_t{1} << 31;
// How far ahead the walk of a changed stretch looks for an entry that stands a little later
// in the other list.
constexpr std::size_t kLookAhead = 8;

// Entries redone in place at once, beyond which a build serves better; and stale values.
bool TooMany(std::size_t changed, std::size_t count) { return changed > count / 8 + 1024; }

}  // namespace

CShapeIndex::CShapeIndex() = default;

void SetShapeIndexPacking(std::size_t partsFrom, std::size_t parts) {
  g_packInPartsFrom = partsFrom;
  g_packParts = parts;
}

void SetShapeIndexReading(bool whileReading) { g_buildWhileReading = whileReading; }

// The runs of shapes in reading order whose values are packed as soon as each is read, one
// part of the tree each: halves of what is left, the last two alike (a half, a quarter, an
// eighth and an eighth), so that the last one, packed after the reading, is small. The parts
// are not parts of the plane; queries ask each, as for any build in parts.
struct CShapeIndex::Reading {
  std::unique_ptr<Tree> tree;
  std::size_t expected = 0;
  std::vector<std::size_t> runEnds;  // ascending; the last is `expected`
  std::vector<std::vector<IndexValue>> values;  // each run's
  std::size_t run = 0;  // the run being read
  std::vector<std::thread> packers;
  std::vector<std::exception_ptr> failed;
  bool ended = false;

  ~Reading() { Join(); }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;
  Reading() = default;

  void Join() {
    for (std::thread& packer : packers)
      if (packer.joinable()) packer.join();
  }

  void PackRun(std::size_t at) {
    try {
      tree->parts[at]->Pack(values[at].begin(), values[at].end());
    } catch (...) {
      failed[at] = std::current_exception();
    }
    std::vector<IndexValue>().swap(values[at]);
  }

  // Packs the run on a thread of its own (here, when no thread can be had).
  void PackRunAside(std::size_t at) {
    try {
      packers.emplace_back([this, at] { PackRun(at); });
    } catch (...) {
      PackRun(at);
    }
  }
};

void CShapeIndex::BeginReading(std::size_t expected) {
  Reset();
  if (!g_buildWhileReading) return;
  m_nNumber = CKVShape::RegisterIndex(this);
  if (!m_nNumber) return;  // no number for its shapes: the first answer builds
  auto reading = std::make_unique<Reading>();
  reading->expected = expected;
  Tree& t = *(reading->tree = std::make_unique<Tree>());
  // The count is read from the file: a hint to plan by, not to reserve by.
  t.spacing = static_cast<std::uint32_t>(
      std::max<std::int64_t>(1, kBuildKeys / static_cast<std::int64_t>(std::min<std::size_t>(expected, kBuildKeys) + 1)));
  const std::size_t parts = PackParts(expected);
  std::size_t end = 0;
  for (std::size_t k = 0; k + 1 < parts; ++k) reading->runEnds.push_back(end += (expected - end) / 2);
  reading->runEnds.push_back(expected);
  for (std::size_t k = 0; k < parts; ++k) t.parts.push_back(std::make_unique<IndexPart>());
  reading->values.resize(parts);
  reading->failed.resize(parts);
  m_pReading = std::move(reading);
  m_nMostHeard = std::min<std::size_t>(expected, kBuildKeys) / 8 + 4096;
}

void CShapeIndex::Read(const CKVShape* shape) {
  if (!m_pReading) return;
  Reading& r = *m_pReading;
  Tree& t = *r.tree;
  const std::size_t at = t.entries.size();
  if (at >= r.expected || r.ended) {
    // More than it planned for: the first answer builds.
    m_pReading.reset();
    return;
  }
  const auto key = static_cast<std::uint32_t>(kFirstKey + static_cast<std::int64_t>(at) * t.spacing);
  t.entries.push_back(shape);
  t.keys.push_back(key);
  const LongRect bounds = t.Bounds(shape, m_nNumber, key);
  if (!IsOrdered(bounds)) {
    t.always.push_back(key);
  } else {
    t.Grow(bounds);
    r.values[r.run].emplace_back(ToBox(bounds), key);
  }
  if (at + 1 == r.runEnds[r.run] && r.run + 1 < r.runEnds.size()) {
    r.PackRunAside(r.run++);
  }
}

void CShapeIndex::EndReading(const CKVShapeArray& shapes) {
  if (!m_pReading) return;
  Reading& r = *m_pReading;
  const std::vector<const CKVShape*>& read = r.tree->entries;
  if (read.size() != r.expected || read.size() != static_cast<std::size_t>(shapes.GetSize()) ||
      !std::equal(read.begin(), read.end(), shapes.GetData())) {
    Reset();  // not the shapes it read: the first answer builds
    return;
  }
  r.ended = true;
  // The lists grew as the shapes came (the count in the file is not trusted to reserve by):
  // give back what the growth left over. The packing threads hold runs of their own.
  r.tree->entries.shrink_to_fit();
  r.tree->keys.shrink_to_fit();
  r.tree->always.shrink_to_fit();
  // The last run packs while the rest of the file is read; a single one waits for the first
  // answer.
  if (r.runEnds.size() > 1) r.PackRunAside(r.run);
  m_pBuiltFrom = &shapes;
  m_nRevision = shapes.GetRevision();
  ++m_nBuilds;
}

bool CShapeIndex::TakeReading() {
  const std::unique_ptr<Reading> r = std::move(m_pReading);
  if (!r->ended) return false;
  if (r->runEnds.size() == 1) r->PackRun(0);
  r->Join();
  for (const std::exception_ptr& e : r->failed)
    if (e) {
      Reset();
      std::rethrow_exception(e);
    }
  m_pTree = std::move(r->tree);
  return true;
}

CShapeIndex::~CShapeIndex() { CKVShape::UnregisterIndex(m_nNumber); }

void CShapeIndex::Reset() {
  // Its shapes speak to nobody from now on; the next build stamps them again.
  CKVShape::UnregisterIndex(m_nNumber);
  m_nNumber = 0;
  m_pReading.reset();
  m_pTree.reset();
  const std::lock_guard<std::mutex> hold(m_heardLock);
  m_heard.clear();
  m_bLostTrack = false;
}

void CShapeIndex::ShapeChanging(const CKVShape* shape, const LongRect& before) { Note({shape, before, 0, false}); }

void CShapeIndex::ShapeGone(const CKVShape* shape, std::uint32_t key) { Note({shape, LongRect(), key, true}); }

void CShapeIndex::Note(const Heard& heard) {
  const std::lock_guard<std::mutex> hold(m_heardLock);
  if (m_bLostTrack) return;
  if (m_heard.size() >= m_nMostHeard) {
    // A build is the answer now: what was heard is of no more use.
    m_bLostTrack = true;
    std::vector<Heard>().swap(m_heard);
    return;
  }
  m_heard.push_back(heard);
}

void CShapeIndex::Build(const CKVShapeArray& shapes) {
  if (!m_nNumber) m_nNumber = CKVShape::RegisterIndex(this);
  {
    const std::lock_guard<std::mutex> hold(m_heardLock);
    m_heard.clear();
    m_bLostTrack = false;
  }
  auto tree = std::make_unique<Tree>();
  const auto count = static_cast<std::size_t>(shapes.GetSize());
  tree->entries.assign(shapes.GetData(), shapes.GetData() + count);
  tree->keys.resize(count);
  tree->spacing = static_cast<std::uint32_t>(std::max<std::int64_t>(1, kBuildKeys / static_cast<std::int64_t>(count + 1)));
  std::vector<IndexValue> values;
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto key = static_cast<std::uint32_t>(kFirstKey + static_cast<std::int64_t>(i) * tree->spacing);
    tree->keys[i] = key;
    const LongRect bounds = tree->Bounds(shapes.GetAt(static_cast<INT_PTR>(i)), m_nNumber, key);
    if (!IsOrdered(bounds)) {
      tree->always.push_back(key);
      continue;
    }
    tree->Grow(bounds);
    values.emplace_back(ToBox(bounds), key);
  }
  // Packed in one pass: far quicker to build and to query than one insertion at a time.
  tree->Pack(values);
  m_pTree = std::move(tree);
  m_pBuiltFrom = &shapes;
  m_nRevision = shapes.GetRevision();
  m_nMostHeard = count / 8 + 4096;
  ++m_nBuilds;
}

bool CShapeIndex::Restack(const CKVShapeArray& shapes, std::size_t prefix, std::size_t suffix,
                          const std::vector<std::size_t>& goneAt) {
  Tree& t = *m_pTree;
  const std::size_t m = t.entries.size(), n = static_cast<std::size_t>(shapes.GetSize());
  CKVShape* const* now = shapes.GetData();
  const std::size_t oldEnd = m - suffix, newEnd = n - suffix;
  // The old stretch and the new one walked side by side. Entries in the same turn in both
  // keep their keys. Where they differ, the one that stands a little later in the other list
  // waits and the other moves: it leaves its value behind (stale, under a key no entry holds)
  // and takes a new key at its new place. So a shape sent to the back or brought to the front
  // moves alone, and those it passed keep their keys.
  std::vector<std::uint32_t> keys(newEnd - prefix);
  std::vector<std::size_t> fresh;  // places in the new stretch of entries with new keys
  std::vector<std::pair<const CKVShape*, std::uint32_t>> dropped;  // entries that went or moved
  std::unordered_set<const CKVShape*> cameEarly, wentEarly;
  // How far ahead of `from` the shape stands in the list, within the look-ahead.
  const auto ahead = [](const CKVShape* const* from, const CKVShape* const* end, const CKVShape* shape) {
    for (std::size_t d = 1; d <= kLookAhead && from + d < end; ++d)
      if (from[d] == shape) return d;
    return kLookAhead + 1;
  };
  const CKVShape* const* old = t.entries.data();
  auto nextGone = std::lower_bound(goneAt.begin(), goneAt.end(), prefix);
  const auto drop = [&](std::size_t& i) {
    dropped.emplace_back(old[i], t.keys[i]);
    wentEarly.insert(old[i++]);
  };
  const auto take = [&](std::size_t& j) {
    fresh.push_back(j - prefix);
    cameEarly.insert(now[j++]);
  };
  std::size_t i = prefix, j = prefix;
  while (i < oldEnd || j < newEnd) {
    while (nextGone != goneAt.end() && *nextGone < i) ++nextGone;
    const bool destroyed = nextGone != goneAt.end() && *nextGone == i;  // a new shape may stand at its address
    if (i < oldEnd && j < newEnd && old[i] == now[j] && !destroyed) {
      // A run in the same order: up to the next difference or destroyed entry.
      const std::size_t most = std::min({oldEnd - i, newEnd - j, nextGone != goneAt.end() ? *nextGone - i : oldEnd - i});
      const std::size_t run = static_cast<std::size_t>(std::mismatch(old + i, old + i + most, now + j).first - (old + i));
      std::copy(t.keys.begin() + static_cast<std::ptrdiff_t>(i), t.keys.begin() + static_cast<std::ptrdiff_t>(i + run),
                keys.begin() + static_cast<std::ptrdiff_t>(j - prefix));
      i += run;
      j += run;
      continue;
    }
    if (i == oldEnd) {
      take(j);
    } else if (j == newEnd || destroyed || cameEarly.count(old[i])) {
      drop(i);  // gone, destroyed while listed, or its new place was taken already
    } else if (wentEarly.count(now[j])) {
      take(j);
    } else {
      const std::size_t inOld = ahead(old + i, old + oldEnd, now[j]);
      const std::size_t inNew = ahead(now + j, now + newEnd, old[i]);
      if (inOld <= kLookAhead && inOld <= inNew) {
        drop(i);
      } else if (inNew <= kLookAhead) {
        take(j);
      } else {
        drop(i);
        take(j);
      }
    }
    if (TooMany(fresh.size(), n) || TooMany(t.stale + dropped.size(), n)) return false;
  }
  // New keys between those of the neighbours that keep theirs, a build's spacing apart where
  // there is room (shapes are mostly added in front).
  for (std::size_t k = 0; k < fresh.size();) {
    std::size_t run = k + 1;
    while (run < fresh.size() && fresh[run] == fresh[run - 1] + 1) ++run;
    const std::size_t first = fresh[k], last = fresh[run - 1];
    const std::int64_t low = first ? std::int64_t{keys[first - 1]} : prefix ? std::int64_t{t.keys[prefix - 1]} : -1;
    const std::int64_t high = last + 1 < keys.size() ? std::int64_t{keys[last + 1]}
                              : suffix                ? std::int64_t{t.keys[m - suffix]}
                                                      : kKeyEnd;
    const auto count = static_cast<std::int64_t>(run - k);
    const std::int64_t step = std::min<std::int64_t>(t.spacing, (high - low) / (count + 1));
    if (step < 1) return false;
    for (std::size_t q = k; q < run; ++q) {
      const auto nth = static_cast<std::int64_t>(q - k);
      keys[fresh[q]] = static_cast<std::uint32_t>(low >= 0 ? low + (nth + 1) * step : high - (count - nth) * step);
    }
    k = run;
  }
  // A shape that moved takes its value out by the bounds it was indexed by, where those are
  // known for sure; other values stay behind.
  for (const auto& [shape, key] : dropped) {
    const auto it = t.kept.find(key);
    bool out = false;
    if (cameEarly.count(shape) && shape->GetIndexNumber() == m_nNumber && shape->GetIndexKey() == key) {
      if (it != t.kept.end())
        out = t.Remove(key, it->second);
      else if (!shape->IsIndexChangePending())
        out = t.Remove(key, shape->GetDrawnBounds());
    }
    if (!out) ++t.stale;
    if (it != t.kept.end()) t.kept.erase(it);
  }
  // The entries are the array's from now on; the keys those worked out above.
  const auto at = static_cast<std::ptrdiff_t>(prefix);
  const auto oldCount = static_cast<std::ptrdiff_t>(oldEnd - prefix), newCount = static_cast<std::ptrdiff_t>(keys.size());
  if (newCount < oldCount) {
    t.entries.erase(t.entries.begin() + at, t.entries.begin() + at + oldCount - newCount);
    t.keys.erase(t.keys.begin() + at, t.keys.begin() + at + oldCount - newCount);
  } else if (newCount > oldCount) {
    t.entries.insert(t.entries.begin() + at, static_cast<std::size_t>(newCount - oldCount), nullptr);
    t.keys.insert(t.keys.begin() + at, static_cast<std::size_t>(newCount - oldCount), 0);
  }
  std::copy(now + prefix, now + newEnd, t.entries.begin() + at);
  std::copy(keys.begin(), keys.end(), t.keys.begin() + at);
  for (const std::size_t k : fresh) t.Insert(keys[k], t.Bounds(now[prefix + k], m_nNumber, keys[k]));
  return true;
}

bool CShapeIndex::Update(const CKVShapeArray& shapes, const std::vector<Heard>& heard) {
  Tree& t = *m_pTree;
  const std::size_t m = t.entries.size();
  const auto n = static_cast<std::size_t>(shapes.GetSize());
  CKVShape* const* now = shapes.GetData();

  // The old entries [begin, end) give way to the array's [begin, end + n - m): outside them
  // the two lists hold the same shapes.
  std::size_t begin = m, end = m;
  bool redo = false;
  if (m_nRevision != shapes.GetRevision() || m != n) {
    const std::size_t common = std::min(m, n);
    begin = static_cast<std::size_t>(
        std::mismatch(t.entries.begin(), t.entries.begin() + static_cast<std::ptrdiff_t>(common), now).first -
        t.entries.begin());
    std::size_t suffix = 0;
    while (suffix < common - begin && t.entries[m - 1 - suffix] == now[n - 1 - suffix]) ++suffix;
    end = m - suffix;
    redo = true;
  }
  // Shapes that went are never touched again; one still listed was destroyed while in the
  // array (a new shape may stand at its address now), so its place is redone.
  std::unordered_set<const CKVShape*> gone;
  std::vector<std::size_t> goneAt;
  for (const Heard& h : heard) {
    if (!h.gone) continue;
    gone.insert(h.shape);
    const std::size_t at = t.Find(h.key);
    if (at == m || t.entries[at] != h.shape) continue;
    goneAt.push_back(at);
    begin = redo ? std::min(begin, at) : at;
    end = redo ? std::max(end, at + 1) : at + 1;
    redo = true;
  }
  std::sort(goneAt.begin(), goneAt.end());
  if (redo && !Restack(shapes, begin, m - end, goneAt)) return false;

  // Changed shapes: out by the bounds they had, in by their own; a group by what it holds
  // (a member tells of its own change under its group's key).
  std::unordered_set<std::uint32_t> done;
  for (const Heard& h : heard) {
    if (h.gone || gone.count(h.shape)) continue;
    const CKVShape* shape = h.shape;
    // Stamped since (a new entry, or another index's), or told already.
    if (!shape->IsIndexChangePending() || shape->GetIndexNumber() != m_nNumber) continue;
    shape->ClearIndexChange();
    const std::uint32_t key = shape->GetIndexKey();
    const std::size_t at = t.Find(key);
    if (at == t.entries.size()) continue;  // no entry of the layer now
    const CKVShape* entry = t.entries[at];
    if (entry != shape && !group_access::IsGroup(entry)) continue;  // no longer its key
    if (!done.insert(key).second) continue;
    const auto it = t.kept.find(key);
    // Out by what it was indexed by: a shape's bounds before the change, unless kept here.
    const LongRect indexed = it != t.kept.end() ? it->second : h.before;
    if (!t.Remove(key, indexed)) return false;  // bounds changed behind the index's back
    t.Insert(key, t.Bounds(entry, m_nNumber, key));
  }
  m_nRevision = shapes.GetRevision();
  ++m_nUpdates;
  return true;
}

void CShapeIndex::Refresh(const CKVShapeArray& shapes) {
  if (m_pReading && !TakeReading()) m_pTree.reset();
  if (!m_pTree || m_pBuiltFrom != &shapes || !m_nNumber) return Build(shapes);
  std::vector<Heard> heard;
  bool lost = false;
  {
    const std::lock_guard<std::mutex> hold(m_heardLock);
    heard.swap(m_heard);
    lost = m_bLostTrack;
    m_bLostTrack = false;
  }
  if (lost) return Build(shapes);
  if (heard.empty() && m_nRevision == shapes.GetRevision()) return;
  if (!Update(shapes, heard)) Build(shapes);
}

void CShapeIndex::Query(const CKVShapeArray& shapes, const LongRect& area, std::vector<std::uint32_t>& positions) {
  Refresh(shapes);
  const Tree& t = *m_pTree;
  std::vector<std::uint32_t>& found = m_keysFound;
  found.assign(t.always.begin(), t.always.end());
  if (IsOrdered(area) && t.anyIndexed) {
    for (const auto& part : t.parts)
      part->tree.query(bgi::intersects(ToBox(area)),
                       boost::make_function_output_iterator([&](const IndexValue& v) { found.push_back(v.second); }));
  }
  std::sort(found.begin(), found.end());
  // Keys ascend with the positions; a key no entry holds is a value left behind.
  positions.clear();
  auto from = t.keys.begin();
  for (auto it = found.begin(); it != found.end(); ++it) {
    if (it != found.begin() && *it == *(it - 1)) continue;
    from = std::lower_bound(from, t.keys.end(), *it);
    if (from == t.keys.end()) break;
    if (*from == *it) positions.push_back(static_cast<std::uint32_t>(from - t.keys.begin()));
  }
}

std::ptrdiff_t CShapeIndex::PositionOf(const CKVShapeArray& shapes, const CKVShape* shape) {
  Refresh(shapes);
  if (!shape || shape->GetIndexNumber() != m_nNumber) return -1;
  const Tree& t = *m_pTree;
  const std::size_t at = t.Find(shape->GetIndexKey());
  return at < t.entries.size() && t.entries[at] == shape ? static_cast<std::ptrdiff_t>(at) : -1;
}

bool CShapeIndex::Covers(const CKVShapeArray& shapes, const LongRect& area) {
  Refresh(shapes);
  if (!m_pTree->anyIndexed) return true;
  const LongRect& all = m_pTree->all;
  return IsOrdered(area) && area.left.Raw() <= all.left.Raw() && area.top.Raw() <= all.top.Raw() &&
         area.right.Raw() >= all.right.Raw() && area.bottom.Raw() >= all.bottom.Raw();
}

bool CShapeIndex::Holds(const CKVShapeArray& shapes, const LongRect& area) {
  Refresh(shapes);
  return m_pTree->always.empty() && Covers(shapes, area);
}

std::size_t CShapeIndex::MemoryBytes(const CKVShapeArray& shapes) {
  Refresh(shapes);
  const Tree& t = *m_pTree;
  // A node of the kept bounds' map: the pair and the link, as the standard library keeps it.
  constexpr std::size_t kGroupNode = sizeof(std::pair<const std::uint32_t, LongRect>) + 2 * sizeof(void*);
  return sizeof(CShapeIndex) + sizeof(Tree) + t.Bytes() + t.parts.capacity() * sizeof(void*) + t.always.capacity() * sizeof(std::uint32_t) +
         t.entries.capacity() * sizeof(const CKVShape*) + t.keys.capacity() * sizeof(std::uint32_t) +
         t.kept.size() * kGroupNode + t.kept.bucket_count() * sizeof(void*);
}
