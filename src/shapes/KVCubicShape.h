#pragma once
// CKVCubicShape: the smooth curve through every one of its vertices, the polygon of kind 5.
// Between two neighbouring vertices runs one cubic Bezier segment whose controls are those of
// the smoothed vertices (SmoothVertex of each vertex between its two neighbours), so each
// segment depends on four consecutive vertices only. An open spline starts and ends with a
// segment whose outer control lies on its end; two vertices make a straight line.
//
// Edges are counted from the segment that starts at P(0); a closed spline is drawn from P(1)
// round to P(1).

#include "shapes/KVPolygonShape.h"
#include "shapes/KVShapeExport.h"

class CKVCubicShape : public CKVPolygonShape {
  DECLARE_SERIAL(CKVCubicShape)

 public:
  KV_SHAPE_EXPORT(ExportCubic)
  // No vertices, for the archive to fill.
  CKVCubicShape();
  // `count` vertices at (0, 0), for the creator to set.
  CKVCubicShape(int count, bool closed);
  ~CKVCubicShape() override;

  // The vertices and every segment's controls.
  LongRect CalcExtent() const override;
  int GetNumEdges() const override;
  CEdge* CreateEdge(int index) const override;
  void Draw(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  bool CanBreak() const override;
  // One four-point Bezier shape per edge.
  void Break(CObList& pieces) override;
  // The spline takes new vertices itself.
  bool ToPolygon(CKVShape*& polygon) override;
  // On the segment under the point, between its two vertices (the closing segment's at 0).
  int InsertVertexAt(POINT devicePoint, const CMapper* mapper, bool atMidpoint) override;
  void TrackReport(CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  bool CanHaveArea() const override;
  double GetArea(const LongRatio& scale) override;
  int WriteKvd(CMacDocConverter* converter) override;

  // The segments of a spline through the vertices in edge order (from P(0)); two vertices
  // give (P(0), P(0), P(1), P(1)), fewer none.
  static std::vector<BezierSegment> Segments(bool closed, const LongPoint* vertices, int count);

 private:
  std::vector<BezierSegment> Segments() const;
  // The segments as they are drawn: a closed spline's from P(1) on.
  static std::vector<BezierSegment> DrawingOrder(std::vector<BezierSegment> segments, bool closed);
};
