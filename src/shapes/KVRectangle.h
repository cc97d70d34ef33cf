#pragma once
// CKVRectangle: a rectangle that may be turned. Its four corners keep the order of its own
// frame (c0 top-left, c1 top-right, c2 bottom-right, c3 bottom-left of the unturned box) and
// are turned by the shape's rotation. Drawn from a corner (method 1) it is resized about the
// opposite side, drawn from its centre (method 0) symmetrically about the centre. It has
// eight handles, the corners and then the midpoints of the top, right, bottom and left sides.
// The rounded rectangle and the ellipse build on it.

#include "shapes/KVFillShape.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

class CKVPolygonShape;
class CKvdRecord;

// The working corners of a rectangle during a drag.
class CRectTrackContext : public CTrackContext {
 public:
  using CTrackContext::CTrackContext;

  LongPoint m_corners[4];
};

class CKVRectangle : public CKVFillShape {
  DECLARE_SERIAL(CKVRectangle)

 public:
  KV_SHAPE_EXPORT(ExportRectangle)
  enum : LONG { methodCentre = 0, methodCorner = 1 };

  // Drawn from a corner, all corners (0, 0).
  CKVRectangle();
  explicit CKVRectangle(LONG method);
  ~CKVRectangle() override;

  // The fillable shape's form, the method as int32, then c0 to c3.
  void Serialize(CArchive& ar) override;

  bool IsClosed() const override;
  // The centre for a rectangle drawn from its centre, else c0.
  SHORT GetDefaultDatumIndex() const override;
  int GetNumShapePoints() const override;
  LongPoint GetShapePoint(int index) const override;
  void SetShapePoint(int index, const LongPoint& point) override;
  int GetNumHandles() const override;
  LongPoint GetHandle(int index) const override;
  int GetNumEdges() const override;
  CEdge* CreateEdge(int index) const override;
  void Draw(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  // A turned rectangle resized out of proportion cannot stay a rectangle: it hands out its
  // polygon, records the pair among the replaced shapes and stays as it is. Otherwise a
  // turned one keeps its proportions.
  void Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) override;
  // The rotation stays below 180 degrees.
  void Mirror(const LongPoint& a, const LongPoint& b) override;
  void Flip(bool vertical, const LongPoint* sums) override;
  bool CanBreak() const override;
  // Its four sides as lines.
  void Break(CObList& pieces) override;
  // A closed polygon of the corners with the pen, the fill and the information strings.
  bool ToPolygon(CKVShape*& polygon) override;
  bool CanDeleteVertex() const override;
  // The triangle of the other three corners replaces the rectangle.
  void DeleteVertex(int index, CKVShape*& replacement) override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  // The sides of the handle move in the rectangle's own frame; Shift keeps a corner drag in
  // proportion, about the opposite corner or the centre.
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  void TrackReport(CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  // A box dragged inside out is put right, its corners' links going with them.
  void TrackApply(CTrackContext* context) override;
  bool CanHaveArea() const override;
  double GetArea(const LongRatio& scale) override;
  double GetWidth(const LongRatio& scale) override;
  double GetHeight(const LongRatio& scale) override;
  double GetLength(const LongRatio& scale) override;
  double GetPerimeter(const LongRatio& scale) override;
  const ResizeField* GetResizeFieldTable() const override;
  void GetResizeValues(ResizeValues& values, int handle) const override;
  // Width and height about the corner opposite the handle (the centre for method 0); an edge
  // handle changes only its own dimension.
  void SetResizeValues(const ResizeValues& values, int reference) override;
  int WriteKvd(CMacDocConverter* converter) override;
  // The same body in the converter's format.
  int WriteNative(CMacDocConverter* converter) override;
  // Only the chosen corner moves, whatever the method.
  void SnapHandleTo(CShapeView* view, int handle, CKVShape* other, int otherHandle) override;
  // Corners only: edge midpoints are never linked.
  void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) override;

  LONG GetMethod() const { return m_nMethod; }

 protected:
  // The corners turned back into the shape's own frame (about the origin) and the box they span.
  LongRect OwnBox(const LongPoint (&corners)[4]) const;
  LongPoint Unturned(const LongPoint& p) const;
  LongPoint Turned(const LongPoint& p) const;
  // The requested box adjusted so that a turned shape keeps its proportions.
  LongRect KeepProportions(const LongRect& from, const LongRect& to) const;
  // A closed polygon of the given corners with the pen, the fill and the information strings.
  CKVPolygonShape* MakePolygon(const int* corners, int count) const;
  // The corners copied into a new context, turned for the rotation feedback.
  void StartTrack(CRectTrackContext& context, const RotateTrackParams* params) const;
  Fixed Width() const;
  Fixed Height() const;
  // The record's common part: header, fill and the corners given, as flagged points.
  void PutKvdCorners(CKvdRecord& record, const LongPoint (&corners)[4]) const;

  LONG m_nMethod;
  LongPoint m_corners[4];
};
