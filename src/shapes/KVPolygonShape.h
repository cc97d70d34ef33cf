#pragma once
// CKVPolygonShape: every outline made of a list of vertices. The polygon kind says how the
// vertices are read: corners joined by straight edges (freehand polygons, polygons), control
// points of one of two smoothing schemes (smoothed and spline polygons), or, in the
// subclasses, the points of a Bezier chain, a cubic spline or a double-line polygon. The
// closed flag joins the last vertex to the first.
//
// Smoothed and spline polygons store only their vertices; their curves are rebuilt from them
// whenever needed (CurveSegments), for drawing, edges, extent, area and the stored records.

#include <vector>

#include "platform/files/Collections.h"
#include "shapes/KVFillShape.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

// One cubic Bezier segment: start, the control next to it, the control next to the end, end.
struct BezierSegment {
  LongPoint p[4];
};

class CKVPolygonShape : public CKVFillShape {
  DECLARE_SERIAL(CKVPolygonShape)

 public:
  KV_SHAPE_EXPORT(ExportPolygon)
  enum : LONG {
    kindFreehand = 0,  // corners, no edge handles
    kindPolygon = 1,   // corners with a handle at each edge's midpoint
    kindSmoothed = 2,  // the curve through the smoothed vertices
    kindSpline = 3,    // the curve through the edge midpoints, the vertices its controls
    kindBezier = 4,    // CKVBezierShape
    kindCubic = 5,     // the cubic spline shape
    kindParallel = 6,  // the double-line polygon
  };

  // A polygon without vertices, for the archive to fill.
  CKVPolygonShape();
  // `count` vertices at (0, 0), for the creator to set.
  CKVPolygonShape(LONG kind, int count, bool closed);
  ~CKVPolygonShape() override;

  // The fillable shape's form, then kind, closed byte (1 closed), count and the vertices.
  void Serialize(CArchive& ar) override;

  bool IsClosed() const override;
  // Curves grow it to their control points.
  LongRect CalcExtent() const override;
  // As if the pen were centred on the outline.
  void InflateByPenWidth(LongRect& rect) const override;
  int GetNumShapePoints() const override;
  // Outside 0 to n - 1: CInvalidArgException.
  LongPoint GetShapePoint(int index) const override;
  void SetShapePoint(int index, const LongPoint& point) override;
  // Polygons add a handle on every edge: handle n + k at the midpoint of edge k.
  int GetNumHandles() const override;
  LongPoint GetHandle(int index) const override;
  int GetNumEdges() const override;
  CEdge* CreateEdge(int index) const override;
  void Draw(CDrawContext* dc) override;
  void DrawHandles(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  bool CanSmooth() const override;
  // Corners become curves; a smoothed polygon smooths its vertices once more.
  void Smooth() override;
  bool IsSmoothed() const override;
  void Unsmooth() override;
  bool CanBreak() const override;
  void Break(CObList& pieces) override;
  // A polygon takes new vertices itself: no new shape.
  bool ToPolygon(CKVShape*& polygon) override;
  // On the first edge under the device point: its midpoint with Shift held, else the point.
  // The index of the new vertex, or -1 off the edges.
  int InsertVertexAt(POINT devicePoint, const CMapper* mapper, bool atMidpoint) override;
  bool CanDeleteVertex() const override;
  // Left with two vertices, the polygon opens, loses its fill and hands out the line of the
  // two that replaces it.
  void DeleteVertex(int index, CKVShape*& replacement) override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  // The lengths and angles of the edges at the dragged vertex or edge.
  void TrackReport(CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  void TrackApply(CTrackContext* context) override;
  bool CanHaveArea() const override;
  // Open outlines count their closing chord.
  double GetArea(const LongRatio& scale) override;
  double GetPerimeter(const LongRatio& scale) override;
  // The position of the point being edited.
  const ResizeField* GetResizeFieldTable() const override;
  void GetResizeValues(ResizeValues& values, int handle) const override;
  void SetResizeValues(const ResizeValues& values, int reference) override;
  // Kinds 0 to 3; other kinds write no record here.
  int WriteKvd(CMacDocConverter* converter) override;
  // The same body in the converter's format.
  int WriteNative(CMacDocConverter* converter) override;
  // Every vertex near the device point, the last first.
  void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) override;

  LONG GetPolygonKind() const { return m_nKind; }
  // The closed flag alone.
  void SetClosed(bool closed);
  const CArray<LongPoint, const LongPoint&>& GetVertices() const { return m_vertices; }

  // The curve points shared by the polygon family and the writers of the other formats;
  // weights apply with MulDiv.
  // a + (b - a) / 2, the halving floored.
  static LongPoint MidPoint(const LongPoint& a, const LongPoint& b);
  // 0.75 a + 0.25 b.
  static LongPoint SplinePointQuarter(const LongPoint& a, const LongPoint& b);
  // 0.75 c + 0.125 a + 0.125 b: the vertex c smoothed between its neighbours a and b.
  static LongPoint SplineVertexPoint(const LongPoint& c, const LongPoint& a, const LongPoint& b);
  // The signed area between the segment and its chord, in real units at the ratio.
  static double BezierSegmentArea(const LongRatio& ratio, const LongPoint& p0, const LongPoint& p1,
                                  const LongPoint& p2, const LongPoint& p3);
  // The curve of a smoothed or spline polygon of these vertices, in drawing order; none for
  // other kinds or fewer than three vertices.
  static std::vector<BezierSegment> CurveSegments(LONG kind, bool closed, const LongPoint* vertices, int count);

 protected:
  int Count() const { return static_cast<int>(m_vertices.GetSize()); }
  std::vector<BezierSegment> CurveSegments() const;
  // The sum of the segments' chord terms and curve areas; an open outline adds its closing
  // chord. Unsigned.
  static double CurveArea(const LongRatio& scale, const std::vector<BezierSegment>& segments, bool closed);
  // The first segment under the device point, or -1.
  static int HitSegment(const std::vector<BezierSegment>& segments, POINT devicePoint, const CMapper* mapper,
                        int width);
  // The band of a dragged curve: the device's own Beziers, an open outline's first segment
  // drawn whole, the rest from the current point.
  static void DrawTrackSegments(CDrawContext* dc, const std::vector<BezierSegment>& segments, bool closed);
  // Draws the segments, the pen's marks on the ends of an open outline.
  static void DrawSegments(CDrawContext* dc, const std::vector<BezierSegment>& segments, bool closed);
  // A point of the family's Kestova binary records: its second flag byte (the first is 0) and
  // the point.
  struct FlaggedPoint {
    BYTE flag;
    LongPoint point;
  };
  // The family's record: header, fill, the closed byte, a zero byte, the vertex or segment
  // count and the flagged points; then the trailing blocks. Returns 1.
  int WriteKvdRecord(CMacDocConverter* converter, WORD type, int count, const std::vector<FlaggedPoint>& points);
  // Each new shape gets the pen, its extent and the default datum.
  void AppendPiece(CObList& pieces, CKVShape* piece) const;

  LONG m_nKind;
  bool m_bClosed = false;
  CArray<LongPoint, const LongPoint&> m_vertices;
};

// The working copy of a polygon's vertices during a drag; it serves the whole polygon family.
class CPolyTrackContext : public CTrackContext {
 public:
  using CTrackContext::CTrackContext;

  CArray<LongPoint, const LongPoint&> m_points;
};
