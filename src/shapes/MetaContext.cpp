// Edge chains made into shapes, and the union of closed shapes: both outlines are cut at their
// crossings, then walked, keeping the parts of each that lie outside the other.

#include "shapes/MetaContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "geometry/GeometryUtils.h"
#include "shapes/ArcEdge.h"
#include "shapes/BezierEdge.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVShape.h"

namespace {

void DeleteAll(CEdgeList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

// While a merge runs, the work index of each edge in its lists says what its class tests as,
// so that the pairs of edges far apart are passed over without a call: straight edges and
// the chords of Bezier edges meet other edges and hold points by their end points alone.
constexpr LONG kTestsAsChord = 1;
constexpr LONG kStraight = 2;

void Tag(CEdge* edge) {
  const CRuntimeClass* c = edge->GetRuntimeClass();
  edge->m_nWorkIndex = c == RUNTIME_CLASS(CEdge) ? (kTestsAsChord | kStraight)
                                                 : (c == RUNTIME_CLASS(CBezierEdge) ? kTestsAsChord : 0);
}

bool TestsAsChord(const CEdge* edge) { return (edge->m_nWorkIndex & kTestsAsChord) != 0; }
bool IsStraight(const CEdge* edge) { return (edge->m_nWorkIndex & kStraight) != 0; }

// Beyond the containment tolerance (400 raw units) with room to spare.
constexpr std::int32_t kNearMargin = 1024;
// Beyond the 1-unit growth of the bounds that the split compares.
constexpr std::int32_t kRayMargin = 4;

std::uint64_t PointKey(const LongPoint& p) {
  return std::uint64_t(std::uint32_t(p.x.Raw())) << 32 | std::uint32_t(p.y.Raw());
}

}  // namespace

// ---- the chain ----

CMetaContext::CMetaContext() = default;

CMetaContext::~CMetaContext() { DeleteEdges(); }

void CMetaContext::DeleteEdges() { DeleteAll(m_chain); }

void CMetaContext::AddShapeEdges(const CKVShape* shape, bool atTail, bool reversed) {
  const int n = shape->GetNumEdges();
  std::vector<std::unique_ptr<CEdge>> edges;
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<CEdge> edge(shape->CreateEdge(i));
    if (!edge) continue;
    if (reversed) edge->Reverse();
    edges.push_back(std::move(edge));
  }
  // The run in outline order: reversed, from the last edge to the first.
  const auto count = edges.size();
  for (std::size_t k = 0; k < count; ++k) {
    // At the tail the run goes on in its own order; at the head it goes in from its far end.
    const bool forward = atTail != reversed;
    CEdge* edge = edges[forward ? k : count - 1 - k].release();
    if (atTail)
      m_chain.AddTail(edge);
    else
      m_chain.AddHead(edge);
  }
}

CKVShape* CMetaContext::CreateShape(const CKVShape* templateShape, bool joinCollinear) {
  if (m_chain.IsEmpty()) return nullptr;
  if (joinCollinear) {
    for (POSITION p = m_chain.GetHeadPosition(); p;) {
      POSITION next = p;
      m_chain.GetNext(next);
      if (!next) break;
      CEdge* edge = m_chain.GetAt(p);
      CEdge* following = m_chain.GetAt(next);
      if (edge->JoinCollinear(following)) {
        m_chain.RemoveAt(next);
        delete following;
      } else {
        p = next;
      }
    }
    if (m_chain.GetCount() > 1 && m_chain.GetTail()->JoinCollinear(m_chain.GetHead())) delete m_chain.RemoveHead();
  }
  const bool open = !PointsCoincide(m_chain.GetHead()->m_ptStart, m_chain.GetTail()->m_ptEnd);

  bool straight = true;
  for (POSITION p = m_chain.GetHeadPosition(); p && straight;) straight = m_chain.GetNext(p)->m_nKind == CEdge::kindLine;
  std::unique_ptr<CKVShape> shape;
  if (straight) {
    const int n = static_cast<int>(m_chain.GetCount());
    auto polygon = std::make_unique<CKVPolygonShape>(CKVPolygonShape::kindPolygon, n + (open ? 1 : 0), !open);
    int i = 0;
    for (POSITION p = m_chain.GetHeadPosition(); p;) polygon->SetShapePoint(i++, m_chain.GetNext(p)->m_ptStart);
    if (open) polygon->SetShapePoint(n, m_chain.GetTail()->m_ptEnd);
    shape = std::move(polygon);
    DeleteEdges();
  } else {
    shape = std::make_unique<CKVMetaPolyShape>(m_chain);
    m_chain.RemoveAll();
  }
  if (templateShape) {
    shape->SetPenModel(templateShape->GetPenModel());
    if (!open) shape->SetFillModelRaw(templateShape->GetFillModel());
  }
  shape->UpdateExtent();
  shape->SetDatumIndex(CKVShape::datumDefault);
  return shape.release();
}

// ---- the union ----

COutlineWalk::COutlineWalk() = default;

COutlineWalk::~COutlineWalk() {
  Clear();
  DeletePieces();
}

// An edge leaving the lists is a plain edge again.
CEdge* COutlineWalk::Untagged(CEdge* edge) {
  edge->m_nWorkIndex = -1;
  return edge;
}

void COutlineWalk::DeletePieces() {
  while (!m_pieces.IsEmpty()) delete m_pieces.RemoveHead();
}

CAddContext::CAddContext() = default;
CAddContext::~CAddContext() = default;

bool CAddContext::IsAddable(CKVShape* shape) {
  return shape && !shape->IsLocked() && shape->IsClosed() && shape->GetNumEdges() >= 1 &&
         shape->GetArea(LongRatio{1, 1}) != 0.0;
}

bool CAddContext::CanAdd(CKVShape* target, const CObList& selection) {
  if (!IsAddable(target)) return false;
  for (POSITION p = selection.GetHeadPosition(); p;) {
    auto* shape = static_cast<CKVShape*>(selection.GetNext(p));
    LongRect common;
    if (shape != target && IsAddable(shape) && IntersectLongRects(shape->GetExtent(), target->GetExtent(), common))
      return true;
  }
  return false;
}

void CAddContext::Add(CKVShape* target, CObList& shapes, CObList& results) {
  if (!IsAddable(target)) return;
  CKVShape* current = target;
  // The outline of an earlier merge while it is the target: nobody else holds it.
  std::unique_ptr<CKVShape> intermediate;
  CObList pending;
  pending.AddTail(&shapes);
  const auto removeFromList = [&](CObject* shape) {
    if (POSITION at = shapes.Find(shape)) shapes.RemoveAt(at);
  };
  bool merged = true;
  while (merged && !pending.IsEmpty()) {
    merged = false;
    CObList work;
    work.AddTail(&pending);
    pending.RemoveAll();
    for (POSITION p = work.GetHeadPosition(); p;) {
      auto* shape = static_cast<CKVShape*>(work.GetNext(p));
      if (!IsAddable(shape)) {
        removeFromList(shape);
        continue;
      }
      if (!current->IsClosed() || !Merge(shape, current)) {
        pending.AddTail(shape);
        continue;
      }
      PutOuterOutlineLast();
      TakePieces(results);
      auto* outline = static_cast<CKVShape*>(results.RemoveTail());
      intermediate.reset(outline);
      current = outline;
      merged = true;
    }
  }
  for (POSITION p = pending.GetHeadPosition(); p;) removeFromList(pending.GetNext(p));
  results.AddTail(intermediate ? intermediate.release() : current);
}

void CAddContext::PutOuterOutlineLast() {
  POSITION largest = nullptr;
  double most = -1.0;
  for (POSITION p = m_pieces.GetHeadPosition(); p;) {
    const POSITION at = p;
    const double area = m_pieces.GetNext(p)->GetArea(LongRatio{1, 1});
    if (area > most) {
      most = area;
      largest = at;
    }
  }
  if (!largest || largest == m_pieces.GetTailPosition()) return;
  CKVShape* outer = m_pieces.GetAt(largest);
  m_pieces.RemoveAt(largest);
  m_pieces.AddTail(outer);
}

void COutlineWalk::TakePieces(CObList& pieces) {
  while (!m_pieces.IsEmpty()) pieces.AddTail(m_pieces.RemoveHead());
}

void COutlineWalk::Clear() {
  for (CEdgeList& list : m_lists) DeleteAll(list);
  for (Outline& outline : m_outlines) {
    for (CEdge* edge : outline.edges) delete edge;
    outline.edges.clear();
    outline.answers.clear();
    outline.bands = EdgeBands();
    outline.banded = false;
  }
  DeleteEdges();
  m_shapes[0] = m_shapes[1] = nullptr;
}

bool COutlineWalk::LoadCut(CKVShape* shape0, CKVShape* shape1) {
  Clear();
  m_shapes[0] = shape0;
  m_shapes[1] = shape1;
  for (int k = 0; k < 2; ++k) {
    const CKVShape* shape = m_shapes[k];
    Outline& outline = m_outlines[k];
    outline.extent = shape->GetExtent();
    const int n = shape->GetNumEdges();
    outline.edges.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      std::unique_ptr<CEdge> edge(shape->CreateEdge(i));
      if (!edge) continue;
      std::unique_ptr<CEdge> copy(edge->Clone());
      Tag(edge.get());
      Tag(copy.get());
      m_lists[k].AddTail(edge.release());
      outline.edges.push_back(copy.release());
    }
  }
  try {
    return SplitLists() && !m_lists[0].IsEmpty();
  } catch (...) {
    Clear();
    throw;
  }
}

bool CAddContext::Merge(CKVShape* other, CKVShape* target) {
  DeletePieces();
  bool made = false;
  try {
    made = LoadCut(target, other) && Trace();
  } catch (...) {
    Clear();
    throw;
  }
  Clear();
  return made;
}

namespace {

// Bounds in raw units, wide enough for sums and differences.
struct RawBox {
  std::int64_t left, top, right, bottom;
  bool Meets(const RawBox& o) const { return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom; }
};

RawBox RawBounds(const CEdge* edge, std::int64_t margin) {
  const LongRect b = MakeLongRect(edge->m_ptStart, edge->m_ptEnd);
  return {b.left.Raw() - margin, b.top.Raw() - margin, b.right.Raw() + margin, b.bottom.Raw() + margin};
}

// The edges of one list as they were loaded, in a grid of square-ish cells by their bounds,
// so that an edge of the other list is tested only against those near it. Each loaded edge
// heads a run of the list: the pieces split off it follow it, up to the next loaded edge, and
// lie within its bounds. Straight edges sit in the cells their bounds grown by the margin
// cover; the others, and edges that cover much of the grid, are always asked.
class EdgeGrid {
 public:
  EdgeGrid(CEdgeList& list, std::int64_t margin) {
    for (POSITION p = list.GetHeadPosition(); p; list.GetNext(p)) m_heads.push_back(p);
    m_heads.push_back(nullptr);
    const std::size_t n = m_heads.size() - 1;
    m_bounds.reserve(n);
    RawBox all{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
      const CEdge* edge = list.GetAt(m_heads[i]);
      m_bounds.push_back(RawBounds(edge, margin));
      if (!IsStraight(edge)) continue;
      const RawBox& b = m_bounds.back();
      any = true;
      all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right), std::max(all.bottom, b.bottom)};
    }
    if (!any) all = {0, 0, 0, 0};
    m_seen.assign(n, 0);
    m_side = static_cast<int>(std::clamp(std::sqrt(static_cast<double>(n)), 1.0, 256.0));
    m_origin = {all.left, all.top};
    m_cell = {std::max<std::int64_t>(1, (all.right - all.left) / m_side + 1),
              std::max<std::int64_t>(1, (all.bottom - all.top) / m_side + 1)};
    m_cells.resize(static_cast<std::size_t>(m_side) * m_side);
    const int wide = std::max(16, m_side * m_side / 8);
    for (std::size_t i = 0; i < n; ++i) {
      const CEdge* edge = list.GetAt(m_heads[i]);
      int x0, y0, x1, y1;
      if (!IsStraight(edge) || !Span(m_bounds[i], x0, y0, x1, y1) || (x1 - x0 + 1) * (y1 - y0 + 1) > wide) {
        m_always.push_back(static_cast<std::uint32_t>(i));
        continue;
      }
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) m_cells[static_cast<std::size_t>(y) * m_side + x].push_back(static_cast<std::uint32_t>(i));
    }
  }

  // The loaded edges whose runs an edge with these bounds may meet, in list order.
  const std::vector<std::uint32_t>& Near(const RawBox& box) {
    m_near.assign(m_always.begin(), m_always.end());
    ++m_stamp;
    for (std::uint32_t i : m_always) m_seen[i] = m_stamp;
    int x0, y0, x1, y1;
    if (Span(box, x0, y0, x1, y1)) {
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
          for (std::uint32_t i : m_cells[static_cast<std::size_t>(y) * m_side + x]) {
            if (m_seen[i] == m_stamp || !m_bounds[i].Meets(box)) continue;
            m_seen[i] = m_stamp;
            m_near.push_back(i);
          }
    }
    std::sort(m_near.begin(), m_near.end());
    return m_near;
  }
  POSITION RunStart(std::uint32_t i) const { return m_heads[i]; }
  POSITION RunEnd(std::uint32_t i) const { return m_heads[i + 1]; }

 private:
  // The cells the box covers, clamped to the grid; false when it misses the grid.
  bool Span(const RawBox& b, int& x0, int& y0, int& x1, int& y1) const {
    const std::int64_t right = m_origin.left + m_cell.left * m_side, bottom = m_origin.top + m_cell.top * m_side;
    if (b.right < m_origin.left || b.bottom < m_origin.top || b.left >= right || b.top >= bottom) return false;
    const auto cell = [&](std::int64_t v, std::int64_t origin, std::int64_t size) {
      return static_cast<int>(std::clamp<std::int64_t>((v - origin) / size, 0, m_side - 1));
    };
    x0 = cell(std::max(b.left, m_origin.left), m_origin.left, m_cell.left);
    x1 = cell(b.right, m_origin.left, m_cell.left);
    y0 = cell(std::max(b.top, m_origin.top), m_origin.top, m_cell.top);
    y1 = cell(b.bottom, m_origin.top, m_cell.top);
    return true;
  }

  struct Corner {
    std::int64_t left, top;
  };
  std::vector<POSITION> m_heads;
  std::vector<RawBox> m_bounds;  // grown by the margin
  std::vector<std::uint32_t> m_always;
  std::vector<std::vector<std::uint32_t>> m_cells;
  std::vector<std::uint32_t> m_near;
  std::vector<std::uint32_t> m_seen;
  std::uint32_t m_stamp = 0;
  int m_side = 1;
  Corner m_origin{0, 0}, m_cell{1, 1};
};

}  // namespace

// Cuts both lists at every crossing; a list is left empty (both are) when there is none.
// Every edge of list 1, and every piece split off one, is tried against the edges of list 0
// in list order; pairs apart by their bounds are passed over (the split would answer 0 and
// change nothing), found through the grid of list 0 as it was loaded.
bool COutlineWalk::SplitLists() {
  CEdge::ResetCrossingMemory();
  bool crossed = false;
  EdgeGrid grid(m_lists[0], kRayMargin);
  std::vector<std::uint32_t> all;
  for (POSITION pr = m_lists[1].GetHeadPosition(); pr;) {
    const POSITION atR = pr;
    CEdge* r = m_lists[1].GetNext(pr);
    const bool chord = TestsAsChord(r);
    const RawBox boxR = RawBounds(r, 0);
    const std::vector<std::uint32_t>* runs = &all;
    if (chord) {
      runs = &grid.Near(boxR);
    } else if (all.empty()) {
      for (std::uint32_t i = 0; grid.RunStart(i); ++i) all.push_back(i);
    }
    for (const std::uint32_t run : *runs) {
      const POSITION runEnd = grid.RunEnd(run);
      for (POSITION pq = grid.RunStart(run); pq != runEnd;) {
        const POSITION atQ = pq;
        CEdge* q = m_lists[0].GetNext(pq);
        if (chord && IsStraight(q) && !RawBounds(q, kRayMargin).Meets(RawBounds(r, 0))) continue;
        CEdgeList piecesR, piecesQ;
        try {
          r->SplitAtIntersection(q, &piecesR, &piecesQ, false);
        } catch (...) {
          DeleteAll(piecesR);
          DeleteAll(piecesQ);
          throw;
        }
        if (piecesR.IsEmpty() && piecesQ.IsEmpty()) continue;
        crossed = true;
        // One cut per edge and call: one remainder each at most; the walks reach it next.
        if (!piecesR.IsEmpty()) {
          Tag(piecesR.GetHead());
          m_lists[1].InsertAfter(atR, piecesR.RemoveHead());
        }
        if (!piecesQ.IsEmpty()) {
          Tag(piecesQ.GetHead());
          pq = m_lists[0].InsertAfter(atQ, piecesQ.RemoveHead());
        }
        DeleteAll(piecesR);
        DeleteAll(piecesQ);
      }
    }
    pr = atR;
    m_lists[1].GetNext(pr);
  }
  if (!crossed) {
    DeleteAll(m_lists[0]);
    DeleteAll(m_lists[1]);
  }
  return crossed;
}

CEdge* COutlineWalk::TakeEdge(POSITION& node, int listIndex, bool reversed) {
  CEdgeList& list = m_lists[listIndex];
  const POSITION at = node;
  POSITION next = at;
  CEdge* edge = reversed ? list.GetPrev(next) : list.GetNext(next);
  list.RemoveAt(at);
  if (!next) next = reversed ? list.GetTailPosition() : list.GetHeadPosition();
  node = next;
  return edge;
}

CEdge* CAddContext::FindNextEdge(const LongPoint& point, POSITION& node, int& listIndex, bool& reversed) {
  const int other = 1 - listIndex;
  CEdgeList& list = m_lists[other];
  for (POSITION p = list.GetHeadPosition(); p;) {
    const POSITION at = p;
    const CEdge* edge = list.GetNext(p);
    const bool ends = edge->m_ptEnd == point;
    if (!ends && edge->m_ptStart != point) continue;
    if (Classify(edge, listIndex) != outside) continue;
    reversed = ends;
    listIndex = other;
    node = at;
    return TakeEdge(node, other, reversed);
  }
  return nullptr;
}

bool CAddContext::Trace() {
  DeleteEdges();
  int c = 1;
  bool backward = false;
  bool switched = false;
  bool made = false;
  POSITION node = m_lists[1].GetHeadPosition();
  // Appends a continuation found in the other list; false when there is none.
  const auto continueFrom = [&](const LongPoint& point) {
    bool reversed = false;
    std::unique_ptr<CEdge> next(FindNextEdge(point, node, c, reversed));
    if (!next) return false;
    if (reversed) next->Reverse();
    m_chain.AddTail(Untagged(next.release()));
    backward = reversed;
    switched = true;
    return true;
  };
  while (!m_lists[c].IsEmpty()) {
    if (!node) node = backward ? m_lists[c].GetTailPosition() : m_lists[c].GetHeadPosition();
    std::unique_ptr<CEdge> e(TakeEdge(node, c, backward));
    if (backward) e->Reverse();
    if (Classify(e.get(), 1 - c) != inside) {
      const LongPoint end = e->m_ptEnd;
      m_chain.AddTail(Untagged(e.release()));
      if (m_lists[c].IsEmpty()) continueFrom(end);
    } else if (!m_chain.IsEmpty()) {
      const LongPoint start = e->m_ptStart;
      e.reset();
      if (!continueFrom(start)) break;
    }
    if (switched && !m_chain.IsEmpty() && m_chain.GetHead()->m_ptStart == m_chain.GetTail()->m_ptEnd) {
      std::unique_ptr<CKVShape> piece(CreateShape(m_shapes[1], true));
      if (piece) {
        m_pieces.AddTail(piece.release());
        made = true;
      }
      c = 1;
      backward = false;
      node = m_lists[1].GetHeadPosition();
    }
  }
  return made;
}

// ---- points against shapes ----

namespace {

// How far from a straight or chord edge a point is still tested against it: the tolerance,
// and the rounding of the turned frame along long edges.
std::int64_t NearMargin(const LongRect& b) {
  return kNearMargin + (std::int64_t(b.right.Raw()) - b.left.Raw() + b.bottom.Raw() - b.top.Raw()) / 4096;
}

}  // namespace

void COutlineWalk::MakeBands(const LongRect& extent, const std::vector<CEdge*>& edges, EdgeBands& bands) {
  bands = EdgeBands();
  const std::size_t n = edges.size();
  // The band each straight edge starts and ends in, for a given number of bands.
  std::vector<std::pair<std::int64_t, std::int64_t>> spans(n, {-1, -1});
  const std::int64_t top = extent.top.Raw(), height = std::int64_t(extent.bottom.Raw()) - top + 1;
  std::int64_t count = std::clamp<std::int64_t>(static_cast<std::int64_t>(n / 2), 1, 4096);
  for (;;) {
    const std::int64_t size = height / count + 1;
    std::int64_t entries = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!TestsAsChord(edges[i])) continue;
      const LongRect b = MakeLongRect(edges[i]->m_ptStart, edges[i]->m_ptEnd);
      const std::int64_t margin = NearMargin(b);
      spans[i] = {std::clamp<std::int64_t>((b.top.Raw() - margin - top) / size, 0, count - 1),
                  std::clamp<std::int64_t>((b.bottom.Raw() + margin - top) / size, 0, count - 1)};
      entries += spans[i].second - spans[i].first + 1;
    }
    // Few edges in many bands each: fewer, taller bands.
    if (count == 1 || entries <= 16 * static_cast<std::int64_t>(n)) {
      bands.top = top;
      bands.height = size;
      break;
    }
    count /= 2;
  }
  bands.bands.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < n; ++i) {
    if (spans[i].first < 0) {
      bands.curved.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    for (std::int64_t k = spans[i].first; k <= spans[i].second; ++k)
      bands.bands[static_cast<std::size_t>(k)].push_back(static_cast<std::uint32_t>(i));
  }
}

int COutlineWalk::PointInEdges(const LongPoint& point, const LongRect& extent, const std::vector<CEdge*>& edges,
                               const EdgeBands* bands) {
  if (!extent.Contains(point)) return outside;
  CEdge ray(point, LongPoint(extent.right + Fixed(5), point.y));
  CEdge::ResetCrossingMemory();
  const std::int64_t px = point.x.Raw(), py = point.y.Raw(), rayEnd = ray.m_ptEnd.x.Raw();
  int sum = 0;
  // False when the point lies on the edge.
  const auto test = [&](CEdge* edge) {
    if (TestsAsChord(edge)) {
      const LongRect b = MakeLongRect(edge->m_ptStart, edge->m_ptEnd);
      const std::int64_t left = b.left.Raw(), top = b.top.Raw(), right = b.right.Raw(), bottom = b.bottom.Raw();
      const std::int64_t margin = NearMargin(b);
      // A straight edge that the ray plainly crosses: right of the point, across the ray
      // with both ends beyond the tolerance, and steep only when upright, so that the
      // computed crossing (at exactly the ray's height) lies inside the edge away from its
      // ends. The split would cut both and answer 2 without the crossing memory.
      constexpr std::int64_t tolerance = kCoincidenceTolerance;
      if (IsStraight(edge) && left > px + margin && right + 2 * tolerance < rayEnd && top < py - tolerance &&
          bottom > py + tolerance && (right == left || 200 * (right - left) >= bottom - top)) {
        sum += 2;
        return true;
      }
      const bool near = left - margin <= px && px <= right + margin && top - margin <= py && py <= bottom + margin;
      if (near && edge->ContainsPoint(point)) return false;
      // Wholly above, below, left or right of the ray: no crossing, and the crossing memory
      // stays as it is.
      if (bottom < py - kRayMargin || top > py + kRayMargin || right < px - kRayMargin || left > rayEnd + kRayMargin)
        return true;
    } else if (edge->ContainsPoint(point)) {
      return false;
    }
    sum += edge->SplitAtIntersection(&ray, nullptr, nullptr, false);
    return true;
  };
  if (!bands) {
    for (CEdge* edge : edges)
      if (!test(edge)) return onOutline;
  } else {
    // The band's edges and the curved ones, together in outline order: the edges left out
    // would pass over the point and the ray alike.
    const std::size_t band = static_cast<std::size_t>(
        std::clamp<std::int64_t>((py - bands->top) / bands->height, 0, static_cast<std::int64_t>(bands->bands.size()) - 1));
    const std::vector<std::uint32_t>& straight = bands->bands[band];
    const std::vector<std::uint32_t>& curved = bands->curved;
    for (std::size_t a = 0, c = 0; a < straight.size() || c < curved.size();) {
      const bool takeCurved = a == straight.size() || (c < curved.size() && curved[c] < straight[a]);
      const std::uint32_t i = takeCurved ? curved[c++] : straight[a++];
      if (!test(edges[i])) return onOutline;
    }
  }
  return (sum & 2) ? inside : outside;
}

int COutlineWalk::PointInShape(const LongPoint& point, const CKVShape* shape) {
  const LongRect extent = shape->GetExtent();
  if (!extent.Contains(point)) return outside;
  std::vector<std::unique_ptr<CEdge>> owned;
  std::vector<CEdge*> edges;
  for (int i = 0; i < shape->GetNumEdges(); ++i) {
    std::unique_ptr<CEdge> edge(shape->CreateEdge(i));
    if (!edge) continue;
    Tag(edge.get());
    edges.push_back(edge.get());
    owned.push_back(std::move(edge));
  }
  return PointInEdges(point, extent, edges, nullptr);
}

int COutlineWalk::PointInOutline(const LongPoint& point, int shapeIndex) {
  Outline& outline = m_outlines[shapeIndex];
  const auto [entry, added] = outline.answers.try_emplace(PointKey(point), 0);
  if (added) {
    // Small outlines are quicker walked whole.
    if (!outline.banded && outline.edges.size() >= 32) {
      MakeBands(outline.extent, outline.edges, outline.bands);
      outline.banded = true;
    }
    entry->second = PointInEdges(point, outline.extent, outline.edges, outline.banded ? &outline.bands : nullptr);
  }
  return entry->second;
}

int COutlineWalk::Classify(const CEdge* edge, int shapeIndex) {
  for (const LongPoint& p : {edge->m_ptStart, edge->m_ptEnd, edge->GetMidpoint()}) {
    const int answer = PointInOutline(p, shapeIndex);
    if (answer != onOutline) return answer;
  }
  return onOutline;
}

int COutlineWalk::ClassifyEdgeAgainst(const CEdge* edge, const CKVShape* shape) {
  for (const LongPoint& p : {edge->m_ptStart, edge->m_ptEnd, edge->GetMidpoint()}) {
    const int answer = PointInShape(p, shape);
    if (answer != onOutline) return answer;
  }
  return onOutline;
}
