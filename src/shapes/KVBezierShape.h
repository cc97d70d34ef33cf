#pragma once
// CKVBezierShape: a chain of cubic Bezier segments, the polygon of kind 4. Its vertices are
// read in threes after the first: P(0) an anchor, P(1) and P(2) the controls, P(3) the next
// anchor, and so on; segment j is P(3j) to P(3j + 3). Point i is an anchor when i mod 3 is 0.
// Anchors are added and removed with their two controls, so the chain keeps 3k + 1 points.

#include "shapes/KVPolygonShape.h"
#include "shapes/KVShapeExport.h"

class CKVBezierShape : public CKVPolygonShape {
  DECLARE_SERIAL(CKVBezierShape)

 public:
  KV_SHAPE_EXPORT(ExportBezier)
  // An empty chain, for the archive to fill.
  CKVBezierShape();
  // An open chain of `count` points at (0, 0), for the creator to set.
  explicit CKVBezierShape(int count);
  ~CKVBezierShape() override;

  int GetNumEdges() const override;
  // Work index 3j: the index of the segment's first anchor.
  CEdge* CreateEdge(int index) const override;
  void Draw(CDrawContext* dc) override;
  // The control lines with the handles; a control lying on its anchor shows one handle.
  void DrawHandles(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  // Controls before anchors, in chain order.
  int FindHandleAt(POINT devicePoint, const CMapper* mapper) const override;
  bool CanBreak() const override;
  // One four-point chain per segment.
  void Break(CObList& pieces) override;
  // A new anchor on the segment under the point with its two controls: with Shift held the
  // segment is halved and keeps its shape. The new anchor's index, or -1.
  int InsertVertexAt(POINT devicePoint, const CMapper* mapper, bool atMidpoint) override;
  bool CanDeleteVertex() const override;
  // An anchor goes with its controls; the last segment left is open and unfilled.
  void DeleteVertex(int index, CKVShape*& replacement) override;
  // An anchor takes its controls along; Shift keeps a dragged control's opposite in line.
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  void TrackReport(CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  bool CanHaveArea() const override;
  double GetArea(const LongRatio& scale) override;
  int WriteKvd(CMacDocConverter* converter) override;

 private:
  std::vector<BezierSegment> Segments() const;
};
