#pragma once
// CKVParallelPolygon: a double-line polyline or polygon (a wall outline), the polygon of kind
// 6. Its vertices are the reference path; the band attributes turn every segment into a band
// of two parallel lines, and consecutive bands meet in mitred corners. It paints its own fill
// inside the reference polygon, the band fill between the lines, and the two offset outlines
// with the pen.

#include <vector>

#include "shapes/KVPolygonShape.h"
#include "shapes/ParallelBand.h"
#include "shapes/KVShapeExport.h"

class CKVParallelPolygon : public ParallelBandOf<CKVPolygonShape> {
  DECLARE_SERIAL(CKVParallelPolygon)

 public:
  KV_SHAPE_EXPORT(ExportParallelPolygon)
  // The corners of the band at each vertex: on the A side and on the B side.
  struct Corners {
    std::vector<LongPoint> a, b;
  };

  // A polygon without vertices, for the archive to fill.
  CKVParallelPolygon();
  // `count` vertices at (0, 0), the attributes copied.
  CKVParallelPolygon(int count, bool closed, const ParallelAttr& attr);
  ~CKVParallelPolygon() override;

  // The polygon's form, then the band attributes.
  void Serialize(CArchive& ar) override;

  // All corners.
  LongRect CalcExtent() const override;
  int GetNumEdges() const override;
  // Line A, then line B of each band segment, from its earlier corner to its later one.
  CEdge* FindEdgeAt(POINT devicePoint, const CMapper* mapper) const override;
  // The own fill, the band fill, then the outlines with the pen.
  void Draw(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  // The reference polygon, which the own fill covers.
  void AddFillPath(CDrawContext* dc) override;
  // Each reference segment as wide as the band, on the band's side.
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  bool CanBreak() const override;
  // The caps and joints as lines, then the smaller outline with the own fill and the larger
  // with the band fill.
  void Break(CObList& pieces) override;
  // Left with two vertices it opens, loses its fill and hands out the double line of the two.
  void DeleteVertex(int index, CKVShape*& replacement) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  int WriteKvd(CMacDocConverter* converter) override;
  // This shape, with the band segment's vertices, when the edge is one of its lines.
  CKVShape* FindMatchingEdge(const CEdge* edge, int& startVertex, int& endVertex) override;

  Corners GetCorners() const { return CornersOf(m_vertices.GetData(), Count(), m_bClosed, m_attr); }
  static Corners CornersOf(const LongPoint* vertices, int count, bool closed, const ParallelAttr& attr);

 private:
  // The vertices where the band turns a corner, in the order the corners are found: the inner
  // ones, or all of a closed polygon (vertex 0 last).
  static std::vector<int> TurningVertices(int count, bool closed);
  // The band segments: n of a closed polygon, n - 1 of an open one; segment i runs from
  // vertex i to vertex (i + 1) mod n.
  static int BandSegments(int count, bool closed);
};
