#pragma once
// Cutting shapes by another shape or by a line, and attaching open shapes that meet end to
// end into one. The drawing view owns one context of each for its lifetime.

#include <cstdint>
#include <vector>

#include "shapes/MetaContext.h"

class CKVPolygonShape;

// Cut by shape: the cutter's outline and each cut shape's are cut at their crossings and
// walked, keeping the parts of the cut shape outside the cutter and the parts of the cutter
// inside the cut shape. A plain line cuts through the two half planes on either side of it.
class CSubContext : public COutlineWalk {
 public:
  CSubContext();
  ~CSubContext() override;

  // Not locked, and either closed with an area and no area label, or exactly a plain line.
  static bool IsCuttable(CKVShape* shape);
  // The cutter can cut: it qualifies and some other shape of the list (CKVShape pointers; the
  // cutter may be among them) qualifies and has an extent meeting the cutter's.
  static bool CanCut(CKVShape* cutter, const CObList& shapes);
  // Cuts every shape of the list by the cutter. Afterwards the list holds exactly the shapes
  // that were cut and `pieces` all their pieces, in the list's order, owned by the caller.
  void CutShapes(CKVShape* cutter, CObList& shapes, CObList& pieces);
  // The pieces of one closed shape cut by the cutter, appended to `pieces`; false, and
  // nothing appended, when the cutter does not cut it. With Ctrl held a line's pieces are
  // the two half planes themselves.
  bool CutOne(CKVShape* shape, CKVShape* cutter, CObList& pieces);
  // One walk: the outlines of the shape less the cutter join the pieces; true when the walk
  // made at least one and did not fail on the way.
  bool Subtract(CKVShape* shape, CKVShape* cutter);
  // The part of the shape's extent, grown by 20.0 on every side, on one side of the infinite
  // line through P and Q, as a new closed polygon owned by the caller: side 0 holds the
  // corners before the line's first crossing of the rectangle's sides (taken left, top,
  // right, bottom), side 1 those between its crossings. Null when the line misses the
  // rectangle.
  static CKVPolygonShape* MakeHalfPlane(const CKVShape* shape, const LongPoint& p, const LongPoint& q, int side);
  // 0 on the shape's outline, 1 inside, 2 outside.
  static int ClassifyPoint(const LongPoint& point, const CKVShape* shape) { return PointInShape(point, shape); }
  static int ClassifyEdge(const CEdge* edge, const CKVShape* shape) { return ClassifyEdgeAgainst(edge, shape); }
  // The edge of the list other than `side` that goes on from the point: meeting it with its
  // start (walked forward) or its end (walked backward, `reversed`), outside the cutter when
  // it is one of the cut shape's, inside the cut shape when it is one of the cutter's; else
  // the first lying wholly on the outline that meets the point. The edge is taken off its
  // list, `side` becomes its list and `position` the node after it; null when none fits.
  CEdge* SwitchOutline(const LongPoint& point, POSITION& position, int& side, bool& reversed);

 private:
  // Walks the lists cut by LoadCut (0 the cutter, 1 the cut shape).
  bool Walk();
};

// Attach: the selected open shapes chained end to end, in the order the chain finds them.
// CanAttach, run by the command's update rule, finds the chain; the command then makes it.
class CAttachContext : public CMetaContext {
 public:
  // One shape of the chain: added at the chain's tail or head, reversed or as it is.
  struct Link {
    CKVShape* shape = nullptr;
    bool atTail = true;
    bool reversed = false;
  };

  CAttachContext();
  ~CAttachContext() override;

  // Not locked, open, with edges and no area label.
  static bool IsAttachable(CKVShape* shape);
  // More than one selected shape, every one of them attachable and all of them chained end to
  // end (ends within the coincidence tolerance), starting from the first: the chain's links
  // are kept. Otherwise none are kept.
  bool CanAttach(const CObList& selection);
  // The next link: of the shapes left, the first in selection order whose first or last point
  // meets an end of the chain (tested chain end = first point, chain end = last point, chain
  // start = last point, chain start = first point), which then leaves them. False when none
  // meets.
  bool AttachNext(LongPoint& chainStart, LongPoint& chainEnd);
  const std::vector<Link>& GetLinks() const { return m_links; }
  // The kept links' edges as the chain, when they are exactly the shapes of the list; false,
  // and no chain, otherwise. The links are used up either way.
  bool MakeChain(const CObList& selection);
  void Forget();

 private:
  struct End {
    LongPoint first, last;
  };
  // The ends by cell of the plane, in an open-addressed table of cells whose entries (shape
  // index times 2, plus 1 for a last point) are chained through m_next.
  void IndexEnds();
  void VisitCell(std::int64_t cx, std::int64_t cy, const LongPoint& at, std::uint32_t& best) const;

  std::vector<Link> m_links;
  // While CanAttach runs: the shapes in selection order, their ends and which are used.
  std::vector<CKVShape*> m_shapes;
  std::vector<End> m_ends;
  std::vector<char> m_used;
  std::vector<std::uint64_t> m_cellKeys;
  std::vector<std::uint32_t> m_cellHeads;
  std::vector<std::uint32_t> m_next;
  std::uint64_t m_cellMask = 0;
};
