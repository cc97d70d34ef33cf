#pragma once
// Edge chains: the editing operations that join or combine shapes work on chains of outline
// edges rather than on shapes. CMetaContext holds such a chain, adds a shape's edges to either
// end of it and turns the finished chain back into a shape: a polygon when every edge is
// straight, a meta polygon otherwise. CAddContext builds on it the union of closed shapes that
// the Add command performs.
//
// Splitting edges uses the edges' process-wide crossing memory, so only the user-interface
// thread runs these contexts.

#include <unordered_map>
#include <vector>

#include "geometry/Fixed.h"
#include "platform/files/Collections.h"
#include "shapes/Edge.h"
#include "shapes/Forward.h"

class CMetaContext {
 public:
  CMetaContext();
  CMetaContext(const CMetaContext&) = delete;
  CMetaContext& operator=(const CMetaContext&) = delete;
  // Deletes the edges still in the chain.
  virtual ~CMetaContext();

  // Every edge of the shape, at the chain's tail or head, so that the added run reads as the
  // shape's outline; reversed, from the shape's last point to its first, each edge reversed.
  void AddShapeEdges(const CKVShape* shape, bool atTail, bool reversed);
  // The chain as a new shape owned by the caller: a polygon (kind 1) when every edge is
  // straight, else a meta polygon, closed when the chain's ends coincide. With
  // `joinCollinear`, straight edges that continue each other are joined first. The template
  // gives its pen and, to a closed shape, its fill. The chain is left empty; an empty chain
  // makes no shape (null).
  CKVShape* CreateShape(const CKVShape* templateShape, bool joinCollinear);
  void DeleteEdges();

  const CEdgeList& GetChain() const { return m_chain; }

 protected:
  CEdgeList m_chain;
};

// Two closed outlines cut at their crossings, for the walks that combine them: list 0 holds
// the edges of shape 0, list 1 those of shape 1, each in outline order. Edges are classified
// against either shape with the answers kept per point while a walk runs. The outlines a walk
// makes wait in the pieces list until taken.
class COutlineWalk : public CMetaContext {
 public:
  // Where a point lies against a shape.
  enum : int { onOutline = 0, inside = 1, outside = 2 };

  COutlineWalk();
  // Deletes what a walk left: edges and pieces not handed out.
  ~COutlineWalk() override;

  // 0 on the shape's outline, 1 inside, 2 outside.
  static int PointInShape(const LongPoint& point, const CKVShape* shape);
  // The first answer other than "on the outline" for the edge's start, end and midpoint.
  static int ClassifyEdgeAgainst(const CEdge* edge, const CKVShape* shape);
  // Removes the node from the list and returns its edge, not reversed; the node moves on to the
  // next node in the walking direction (the previous one when reversed), wrapping round, and
  // becomes null when the list is empty.
  CEdge* TakeEdge(POSITION& node, int listIndex, bool reversed);
  // Appends the outlines of the last walk to the list; the caller owns them.
  void TakePieces(CObList& pieces);
  const CObList& GetPieces() const { return m_pieces; }

 protected:
  // The lists and outlines of both shapes, cut at every crossing; false (both lists empty)
  // when the outlines do not cross.
  bool LoadCut(CKVShape* shape0, CKVShape* shape1);
  // The edge against shape 0 or 1, as ClassifyEdgeAgainst.
  int Classify(const CEdge* edge, int shapeIndex);
  // Deletes the lists, the outlines and the chain.
  void Clear();
  void DeletePieces();
  // Every edge taken off the lists goes through this.
  static CEdge* Untagged(CEdge* edge);

  CKVShape* m_shapes[2] = {};  // not owned
  CEdgeList m_lists[2];
  CTypedPtrList<CObList, CKVShape*> m_pieces;

 private:
  // An outline's edges by horizontal bands, for the point tests of large outlines: each band
  // lists, in outline order, the edges tested by their end points whose bounds, grown by the
  // tolerance, reach into it; the other edges are asked for every point.
  struct EdgeBands {
    std::int64_t top = 0, height = 1;
    std::vector<std::vector<std::uint32_t>> bands;
    std::vector<std::uint32_t> curved;
  };
  // The shapes' outlines while a walk runs, for the point tests.
  struct Outline {
    LongRect extent;
    std::vector<CEdge*> edges;  // owned
    std::unordered_map<std::uint64_t, int> answers;  // PointInShape by point
    EdgeBands bands;  // made at the first point test
    bool banded = false;
  };
  static int PointInEdges(const LongPoint& point, const LongRect& extent, const std::vector<CEdge*>& edges,
                          const EdgeBands* bands);
  static void MakeBands(const LongRect& extent, const std::vector<CEdge*>& edges, EdgeBands& bands);
  int PointInOutline(const LongPoint& point, int shapeIndex);
  // Cuts both lists at every crossing; false when there is none.
  bool SplitLists();

  Outline m_outlines[2];
};

class CAddContext : public COutlineWalk {
 public:
  CAddContext();
  ~CAddContext() override;

  // Not locked, closed, with edges and an area.
  static bool IsAddable(CKVShape* shape);
  // Whether the Add command can run: the target is addable and some other shape of the list
  // (CKVShape pointers) is addable and its extent meets the target's.
  static bool CanAdd(CKVShape* target, const CObList& selection);
  // The union of the target with the shapes of the list. Afterwards the list holds exactly the
  // shapes that were merged in, and `results` the outlines that replace the target and them:
  // the extra outlines of the merges first (the gaps a merge closes off), the outline of the
  // union last (the target itself when nothing merged). The caller owns the new outlines; the target and the shapes of the
  // list are never deleted.
  void Add(CKVShape* target, CObList& shapes, CObList& results);
  // Merges one shape into the target; true when at least one outline was made. The outlines
  // stay in the pieces list until taken (TakePieces); the next merge deletes those left.
  bool Merge(CKVShape* other, CKVShape* target);
  // Searches the list other than `listIndex` from its first node for an edge outside the shape
  // of list `listIndex` that ends (then `reversed` is true) or starts exactly at the point.
  // A found edge is taken from its list (TakeEdge, in the direction `reversed` says), the
  // list index becomes the other list's and the node the one after it; null when none fits.
  CEdge* FindNextEdge(const LongPoint& point, POSITION& node, int& listIndex, bool& reversed);

 private:
  // Walks the split lists and makes the union's outlines; true when it made one.
  bool Trace();
  // The outline of the union encloses the others a merge makes (the gaps it closes off): it
  // goes last, to be the target of the next merge and the last result.
  void PutOuterOutlineLast();
};
