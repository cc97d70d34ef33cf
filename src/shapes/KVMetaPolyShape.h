#pragma once
// CKVMetaPolyShape: an outline made of a chain of edges (straight lines, elliptic arcs and
// cubic Beziers) that meet end to start, as joining shapes with curves leaves it. It keeps no
// vertices of its own: every geometric operation goes to its edges, and its four handles are
// the corners of its extent, which resize it proportionally. Closed, it is a fillable area.
//
// The shape owns its edges, and an edge has one meta polygon at most.

#include "shapes/Edge.h"
#include "shapes/KVFillShape.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

// The working copy of the extent while a corner is dragged.
class CMetaTrackContext : public CTrackContext {
 public:
  using CTrackContext::CTrackContext;

  LongRect m_box;
};

class CKVMetaPolyShape : public CKVFillShape {
  DECLARE_SERIAL(CKVMetaPolyShape)

 public:
  KV_SHAPE_EXPORT(ExportMetaPoly)
  // No edges, for the archive to fill.
  CKVMetaPolyShape();
  // Takes over the edges of the list, in order; the caller empties its list without deleting
  // them.
  explicit CKVMetaPolyShape(const CEdgeList& edges);
  // Deletes every edge.
  ~CKVMetaPolyShape() override;

  // The fillable shape's form, then the edges as an object list (count, each as an object).
  // An object that is no edge is refused (badClass), and so is an edge that another outline
  // or this one already holds (badIndex).
  void Serialize(CArchive& ar) override;

  // More than one edge, the last ending where the first starts.
  bool IsClosed() const override;
  // A free datum at the first edge's start.
  SHORT GetDefaultDatumIndex() const override;
  LongPoint GetDefaultDatumPoint() const override;
  // The cached extent's centre.
  LongPoint GetCentrePoint() const override;
  // The edges' bounds together.
  LongRect CalcExtent() const override;
  // The first edge's start and the last edge's end; (0, 0) without edges.
  LongPoint GetFirstShapePoint() const override;
  LongPoint GetLastShapePoint() const override;
  // The corners of the cached extent.
  int GetNumHandles() const override;
  LongPoint GetHandle(int index) const override;
  int GetNumEdges() const override;
  // A copy of the edge; an index outside the list throws CInvalidArgException.
  CEdge* CreateEdge(int index) const override;
  void Draw(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  void Offset(const LongPoint& displacement) override;
  void Scale(const LongRatio& ratio, double factor) override;
  void Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) override;
  void Rotate(Fixed angle, SHORT pivotMode, const LongPoint& point) override;
  // A reflection turns the outline's direction round: the edges are reversed to keep it.
  void Mirror(const LongPoint& a, const LongPoint& b) override;
  void Flip(bool vertical, const LongPoint* sums) override;
  // 0 with the first edge end point inside the rectangle, else -1; -1 for a zero flag.
  int FindShapePointInRect(LongPoint& out, const LongRect& rect, SHORT flag) const override;
  bool CanBreak() const override;
  // One line, arc or Bezier shape per edge, in order, with the outline's pen.
  void Break(CObList& pieces) override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  // Handle -1 moves the box; a corner resizes it keeping its proportions about the opposite
  // corner.
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  void TrackReport(CTrackContext* context) override;
  // The box, or for handle -2 the edges turned by the rotation shown.
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  void TrackApply(CTrackContext* context) override;
  bool CanHaveArea() const override;
  // From the edges' area terms, biased by 0.00001 before the absolute value is taken.
  double GetArea(const LongRatio& scale) override;
  // The percentage, then the extent's width and height.
  const ResizeField* GetResizeFieldTable() const override;
  void GetResizeValues(ResizeValues& values, int handle) const override;
  // `reference` is the corner that moves; the opposite one stays.
  void SetResizeValues(const ResizeValues& values, int reference) override;
  // The outline's record (type 53) listing one member record per edge, then the members'
  // records with the outline as their container; nothing when no member writes a record.
  int WriteKvd(CMacDocConverter* converter) override;
  // The same body in the converter's format.
  int WriteNative(CMacDocConverter* converter) override;
  // A meta polygon offers no vertex to links.
  void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) override;

  // Adds the shape's edges to whichever end of the outline one of its ends meets, turned
  // round where needed so that the outline stays continuous; false, and nothing added, when
  // neither of its ends meets either end of the outline. An empty outline takes them as they
  // are.
  bool ChainShape(const CKVShape* shape);
  // ChainShape as the drawing-file readers join an edge record to its outline: edges that are
  // turned round or put in front also take work indexes 0, 3, 6... by their place in the
  // shape.
  bool AppendShapeEdges(const CKVShape* shape);

  const CEdgeList& GetEdges() const { return m_edges; }

 private:
  void Adopt(CEdge* edge, bool atHead);
  // The edges in the opposite order, each reversed.
  void ReverseOutline();
  // The pivot of a rotation by the mode: the extent's centre, the datum or the point.
  LongPoint PivotOf(SHORT pivotMode, const LongPoint& point) const;
  template <class F>
  void ForEachEdge(F f) const {
    for (POSITION p = m_edges.GetHeadPosition(); p;) f(m_edges.GetNext(p));
  }

  CEdgeList m_edges;
};
