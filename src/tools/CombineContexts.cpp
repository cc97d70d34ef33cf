#include "tools/CombineContexts.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "geometry/GeometryUtils.h"
#include "platform/win/Input.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVShape.h"

namespace {

bool IsExactLine(const CKVShape* shape) { return shape->GetRuntimeClass() == RUNTIME_CLASS(CKVLineShape); }

bool ExtentsMeet(const CKVShape* a, const CKVShape* b) {
  LongRect common;
  return IntersectLongRects(a->GetExtent(), b->GetExtent(), common);
}

}  // namespace

// ---- cut ----

CSubContext::CSubContext() = default;
CSubContext::~CSubContext() = default;

bool CSubContext::IsCuttable(CKVShape* shape) {
  if (!shape || shape->IsLocked()) return false;
  if (IsExactLine(shape)) return true;
  return shape->IsClosed() && !shape->HasAreaLabel() && shape->GetArea(LongRatio{1, 1}) != 0.0;
}

bool CSubContext::CanCut(CKVShape* cutter, const CObList& shapes) {
  if (!IsCuttable(cutter)) return false;
  for (POSITION p = shapes.GetHeadPosition(); p;) {
    auto* shape = static_cast<CKVShape*>(shapes.GetNext(p));
    if (shape != cutter && IsCuttable(shape) && ExtentsMeet(shape, cutter)) return true;
  }
  return false;
}

void CSubContext::CutShapes(CKVShape* cutter, CObList& shapes, CObList& pieces) {
  if (!IsCuttable(cutter)) {
    shapes.RemoveAll();
    return;
  }
  for (POSITION p = shapes.GetHeadPosition(); p;) {
    const POSITION at = p;
    auto* shape = static_cast<CKVShape*>(shapes.GetNext(p));
    if (shape == cutter || !IsCuttable(shape) || !CutOne(shape, cutter, pieces)) shapes.RemoveAt(at);
  }
}

bool CSubContext::CutOne(CKVShape* shape, CKVShape* cutter, CObList& pieces) {
  DeletePieces();
  // Only closed outlines have pieces: a line among the shapes cut stays as it is.
  if (!shape->IsClosed()) return false;
  bool cut = false;
  if (IsExactLine(cutter)) {
    const LongPoint p0 = cutter->GetShapePoint(0), p1 = cutter->GetShapePoint(1);
    std::unique_ptr<CKVPolygonShape> h1(MakeHalfPlane(shape, p0, p1, 1));
    if (!h1) return false;
    std::unique_ptr<CKVPolygonShape> h0(MakeHalfPlane(shape, p0, p1, 0));
    if (!h0) return false;
    if (::GetAsyncKeyState(VK_CONTROL) < 0) {
      for (CKVPolygonShape* half : {h1.get(), h0.get()}) {
        half->SetPenModel(shape->GetPenModel());
        half->SetFillModelRaw(shape->GetFillModel());
        half->SetDatumIndex(CKVShape::datumDefault);
      }
      m_pieces.AddTail(h1.release());
      m_pieces.AddTail(h0.release());
      cut = true;
    } else {
      cut = Subtract(shape, h1.get()) && Subtract(shape, h0.get());
    }
  } else if (cutter->IsClosed()) {
    cut = Subtract(shape, cutter);
  }
  if (!cut) {
    DeletePieces();
    return false;
  }
  TakePieces(pieces);
  return true;
}

CKVPolygonShape* CSubContext::MakeHalfPlane(const CKVShape* shape, const LongPoint& p, const LongPoint& q, int side) {
  LongRect r = shape->GetExtent();
  const Fixed grow = Fixed(20);
  r.left -= grow, r.top -= grow, r.right += grow, r.bottom += grow;
  const LongPoint corners[4] = {LongPoint(r.left, r.top), LongPoint(r.right, r.top), LongPoint(r.right, r.bottom),
                                LongPoint(r.left, r.bottom)};
  // Side k runs from corner k - 1 to corner k: left, top, right, bottom.
  LongPoint crossings[2];
  int sides[2] = {-1, -1};
  int found = 0;
  for (int k = 0; k < 4 && found < 2; ++k) {
    const LongPoint& from = corners[(k + 3) % 4];
    const LongPoint& to = corners[k];
    LongPoint x;
    if (!IntersectLines(p, q, from, to, x)) continue;
    const bool across = k % 2 == 1;  // the top and bottom sides
    const bool within = across ? (x.x >= r.left && x.x <= r.right) : (x.y >= r.top && x.y <= r.bottom);
    // A line through a corner meets two sides there: the corner counts once.
    if (!within || (found == 1 && x == crossings[0])) continue;
    crossings[found] = x;
    sides[found] = k;
    ++found;
  }
  if (found < 2) return nullptr;
  std::vector<LongPoint> points;
  if (side == 0) {
    for (int k = 0; k < sides[0]; ++k) points.push_back(corners[k]);
    points.push_back(crossings[0]);
    points.push_back(crossings[1]);
    for (int k = sides[1]; k < 4; ++k) points.push_back(corners[k]);
  } else {
    points.push_back(crossings[0]);
    for (int k = sides[0]; k < sides[1]; ++k) points.push_back(corners[k]);
    points.push_back(crossings[1]);
  }
  // A crossing at a corner is that corner once.
  points.erase(std::unique(points.begin(), points.end()), points.end());
  while (points.size() > 1 && points.back() == points.front()) points.pop_back();
  if (points.size() < 3) return nullptr;
  auto* polygon = new CKVPolygonShape(CKVPolygonShape::kindPolygon, static_cast<int>(points.size()), true);
  for (std::size_t i = 0; i < points.size(); ++i) polygon->SetShapePoint(static_cast<int>(i), points[i]);
  polygon->UpdateExtent();
  return polygon;
}

bool CSubContext::Subtract(CKVShape* shape, CKVShape* cutter) {
  bool made = false;
  try {
    made = LoadCut(cutter, shape) && Walk();
  } catch (...) {
    Clear();
    throw;
  }
  Clear();
  return made;
}

CEdge* CSubContext::SwitchOutline(const LongPoint& point, POSITION& position, int& side, bool& reversed) {
  const int other = 1 - side;
  CEdgeList& list = m_lists[other];
  // Onto the cut shape's edges (list 1): those outside the cutter; onto the cutter's: those
  // inside the cut shape.
  const int wanted = other == 1 ? outside : inside;
  POSITION onOutlineAt = nullptr;
  bool onOutlineReversed = false;
  for (POSITION p = list.GetHeadPosition(); p;) {
    const POSITION at = p;
    const CEdge* edge = list.GetNext(p);
    const bool ends = edge->m_ptEnd == point;
    if (!ends && edge->m_ptStart != point) continue;
    const int answer = Classify(edge, side);
    if (answer == wanted) {
      onOutlineAt = at;
      onOutlineReversed = ends;
      break;
    }
    if (answer == onOutline && !onOutlineAt) {
      onOutlineAt = at;
      onOutlineReversed = ends;
    }
  }
  if (!onOutlineAt) return nullptr;
  reversed = onOutlineReversed;
  side = other;
  position = onOutlineAt;
  return TakeEdge(position, other, reversed);
}

bool CSubContext::Walk() {
  DeleteEdges();
  int c = 1;
  bool backward = false;
  bool made = false;
  POSITION node = m_lists[1].GetHeadPosition();
  const auto switchAt = [&](const LongPoint& point) {
    bool reversed = false;
    std::unique_ptr<CEdge> next(SwitchOutline(point, node, c, reversed));
    if (!next) return false;
    if (reversed) next->Reverse();
    m_chain.AddTail(Untagged(next.release()));
    backward = reversed;
    return true;
  };
  const auto closeChain = [&] {
    if (m_chain.IsEmpty() || m_chain.GetHead()->m_ptStart != m_chain.GetTail()->m_ptEnd) return false;
    if (CKVShape* piece = CreateShape(m_shapes[1], true)) {
      m_pieces.AddTail(piece);
      made = true;
    }
    c = 1;
    backward = false;
    node = m_lists[1].GetHeadPosition();
    return true;
  };
  while (!m_lists[c].IsEmpty()) {
    if (!node) node = backward ? m_lists[c].GetTailPosition() : m_lists[c].GetHeadPosition();
    std::unique_ptr<CEdge> e(TakeEdge(node, c, backward));
    if (backward) e->Reverse();
    // The cut shape keeps what lies outside the cutter, the cutter what lies inside the cut
    // shape; what lies on the other's outline goes unless the walk cannot go on without it.
    const int answer = Classify(e.get(), 1 - c);
    if (answer == (c == 1 ? outside : inside)) {
      const LongPoint end = e->m_ptEnd;
      m_chain.AddTail(Untagged(e.release()));
      if (closeChain()) continue;
      if (m_lists[c].IsEmpty()) switchAt(end);
    } else if (!m_chain.IsEmpty()) {
      const LongPoint start = e->m_ptStart;
      if (!switchAt(start)) {
        // An edge along the other outline (the outlines run together for a stretch shorter
        // than the tolerance) is a side of the result as well: it is kept, and the walk goes
        // on along its own outline.
        if (answer != onOutline) {
          DeleteEdges();
          return false;
        }
        const LongPoint end = e->m_ptEnd;
        m_chain.AddTail(Untagged(e.release()));
        if (closeChain()) continue;
        if (m_lists[c].IsEmpty()) switchAt(end);
      }
    }
    closeChain();
  }
  DeleteEdges();
  return made;
}

// ---- attach ----

namespace {

// Cells of the plane of 1/16 unit, well wider than the coincidence tolerance: a point meets
// only points of its own cell and, near a side of it, of the neighbouring ones.
constexpr int kCellShift = 12;
constexpr std::int64_t kCellSize = std::int64_t(1) << kCellShift;
static_assert(kCellSize > 2 * kCoincidenceTolerance);
constexpr std::uint32_t kNone = UINT32_MAX;

std::uint64_t CellKey(std::int64_t cx, std::int64_t cy) {
  return std::uint64_t(std::uint32_t(cx)) << 32 | std::uint32_t(cy);
}

std::uint64_t CellHash(std::uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> 17; }

}  // namespace

CAttachContext::CAttachContext() = default;
CAttachContext::~CAttachContext() = default;

bool CAttachContext::IsAttachable(CKVShape* shape) {
  return shape && !shape->IsLocked() && !shape->IsClosed() && shape->GetNumEdges() >= 1 && !shape->HasAreaLabel();
}

void CAttachContext::Forget() {
  m_links.clear();
  m_shapes.clear();
  m_ends.clear();
  m_used.clear();
  m_cellKeys.clear();
  m_cellHeads.clear();
  m_next.clear();
  DeleteEdges();
}

void CAttachContext::IndexEnds() {
  const std::size_t entries = 2 * m_ends.size();
  std::size_t capacity = 16;
  while (capacity < 2 * entries) capacity <<= 1;
  m_cellMask = capacity - 1;
  m_cellKeys.assign(capacity, 0);
  m_cellHeads.assign(capacity, kNone);
  m_next.assign(entries, kNone);
  // The first shape starts the chain and is never looked for.
  for (std::uint32_t entry = 2; entry < entries; ++entry) {
    const End& end = m_ends[entry >> 1];
    const LongPoint& p = entry & 1 ? end.last : end.first;
    const std::uint64_t key = CellKey(p.x.Raw() >> kCellShift, p.y.Raw() >> kCellShift);
    std::uint64_t slot = CellHash(key) & m_cellMask;
    while (m_cellHeads[slot] != kNone && m_cellKeys[slot] != key) slot = (slot + 1) & m_cellMask;
    m_cellKeys[slot] = key;
    m_next[entry] = m_cellHeads[slot];
    m_cellHeads[slot] = entry;
  }
}

void CAttachContext::VisitCell(std::int64_t cx, std::int64_t cy, const LongPoint& at, std::uint32_t& best) const {
  const std::uint64_t key = CellKey(cx, cy);
  std::uint64_t slot = CellHash(key) & m_cellMask;
  while (m_cellHeads[slot] != kNone && m_cellKeys[slot] != key) slot = (slot + 1) & m_cellMask;
  for (std::uint32_t entry = m_cellHeads[slot]; entry != kNone; entry = m_next[entry]) {
    const std::uint32_t index = entry >> 1;
    if (index >= best || m_used[index]) continue;
    const End& end = m_ends[index];
    if (PointsCoincide(at, entry & 1 ? end.last : end.first)) best = index;
  }
}

bool CAttachContext::CanAttach(const CObList& selection) {
  Forget();
  if (selection.GetCount() <= 1) return false;
  const auto n = static_cast<std::size_t>(selection.GetCount());
  m_shapes.reserve(n);
  m_ends.reserve(n);
  for (POSITION p = selection.GetHeadPosition(); p;) {
    auto* shape = static_cast<CKVShape*>(selection.GetNext(p));
    // Every selected shape must join the chain: one that cannot ends the test.
    if (!IsAttachable(shape)) {
      Forget();
      return false;
    }
    End end;
    if (IsExactLine(shape)) {
      end.first = shape->GetShapePoint(0);
      end.last = shape->GetShapePoint(1);
    } else {
      // The ends of the outline: an arc's first point is its centre.
      std::unique_ptr<CEdge> first(shape->CreateEdge(0));
      std::unique_ptr<CEdge> last(shape->CreateEdge(shape->GetNumEdges() - 1));
      if (!first || !last) {
        Forget();
        return false;
      }
      end.first = first->m_ptStart;
      end.last = last->m_ptEnd;
    }
    m_shapes.push_back(shape);
    m_ends.push_back(end);
  }
  m_used.assign(n, 0);
  m_used[0] = 1;
  IndexEnds();
  m_links.reserve(n);
  m_links.push_back(Link{m_shapes[0], true, false});
  LongPoint chainStart = m_ends[0].first, chainEnd = m_ends[0].last;
  while (m_links.size() < n && AttachNext(chainStart, chainEnd)) {
  }
  const bool all = m_links.size() == n;
  std::vector<Link> links;
  links.swap(m_links);
  Forget();
  if (all) m_links.swap(links);
  return all;
}

bool CAttachContext::AttachNext(LongPoint& chainStart, LongPoint& chainEnd) {
  if (m_ends.empty()) return false;
  // The first shape left, in selection order, with an end meeting either end of the chain.
  std::uint32_t best = kNone;
  for (const LongPoint& at : {chainEnd, chainStart}) {
    const std::int64_t x = at.x.Raw(), y = at.y.Raw();
    const std::int64_t cx = x >> kCellShift, cy = y >> kCellShift;
    // The neighbouring cells only when the point lies within the tolerance of their side.
    const std::int64_t fx = x - (cx << kCellShift), fy = y - (cy << kCellShift);
    const int x0 = fx <= kCoincidenceTolerance ? -1 : 0, x1 = fx >= kCellSize - 1 - kCoincidenceTolerance ? 1 : 0;
    const int y0 = fy <= kCoincidenceTolerance ? -1 : 0, y1 = fy >= kCellSize - 1 - kCoincidenceTolerance ? 1 : 0;
    for (int dx = x0; dx <= x1; ++dx)
      for (int dy = y0; dy <= y1; ++dy) VisitCell(cx + dx, cy + dy, at, best);
  }
  if (best == kNone) return false;
  const End& end = m_ends[best];
  Link link{m_shapes[best], true, false};
  if (PointsCoincide(chainEnd, end.first)) {
    chainEnd = end.last;
  } else if (PointsCoincide(chainEnd, end.last)) {
    link.reversed = true;
    chainEnd = end.first;
  } else if (PointsCoincide(chainStart, end.last)) {
    link.atTail = false;
    chainStart = end.first;
  } else {
    link.atTail = false;
    link.reversed = true;
    chainStart = end.last;
  }
  m_used[best] = 1;
  m_links.push_back(link);
  return true;
}

bool CAttachContext::MakeChain(const CObList& selection) {
  DeleteEdges();
  std::vector<Link> links;
  links.swap(m_links);
  if (links.empty() || static_cast<std::size_t>(selection.GetCount()) != links.size()) return false;
  std::unordered_set<const CObject*> selected;
  selected.reserve(links.size());
  for (POSITION p = selection.GetHeadPosition(); p;) selected.insert(selection.GetNext(p));
  for (const Link& link : links)
    if (!selected.count(link.shape)) return false;
  for (const Link& link : links) AddShapeEdges(link.shape, link.atTail, link.reversed);
  return true;
}
