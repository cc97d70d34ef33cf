#pragma once
// CKVCircle: a circle that remembers how it was drawn, by the ends of a diameter (method 0),
// by its centre and a point on it (method 1) or by three points on it (method 2). The
// defining points are its handles; the centre and radius are derived from them.

#include "shapes/KVFillShape.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

// The working defining points of a circle during a drag.
class CCircleTrackContext : public CTrackContext {
 public:
  using CTrackContext::CTrackContext;

  LongPoint m_points[3];
};

class CKVCircle : public CKVFillShape {
  DECLARE_SERIAL(CKVCircle)

 public:
  KV_SHAPE_EXPORT(ExportCircle)
  enum : LONG { methodDiameter = 0, methodCentreRadius = 1, methodThreePoints = 2 };

  // Centre and radius, all points (0, 0).
  CKVCircle();
  explicit CKVCircle(LONG method);
  ~CKVCircle() override;

  // The fillable shape's form, the method, P0 and P1, and P2 for three points. A method
  // outside 0 to 2 is refused (badIndex): what follows depends on it.
  void Serialize(CArchive& ar) override;

  bool IsClosed() const override;
  LongPoint GetCentrePoint() const override;
  LongRect CalcExtent() const override;
  bool IsRadial() const override;
  LongPoint GetCentre() const override;
  // The radius twice.
  LongPoint GetRadii() const override;
  int GetNumShapePoints() const override;
  LongPoint GetShapePoint(int index) const override;
  void SetShapePoint(int index, const LongPoint& point) override;
  int GetNumEdges() const override;
  CEdge* CreateEdge(int index) const override;
  void Draw(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  // The defining points in order, the first found wins.
  int FindHandleAt(POINT devicePoint, const CMapper* mapper) const override;
  // Resized out of proportion it hands out the ellipse it becomes.
  void Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  void TrackReport(CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  // Three points that make no circle are not applied.
  void TrackApply(CTrackContext* context) override;
  bool CanHaveArea() const override;
  double GetArea(const LongRatio& scale) override;
  double GetPerimeter(const LongRatio& scale) override;
  const ResizeField* GetResizeFieldTable() const override;
  void GetResizeValues(ResizeValues& values, int handle) const override;
  // The diameter or radius from the point that stays, along the same direction; three points
  // that make no circle beep and change nothing.
  void SetResizeValues(const ResizeValues& values, int reference) override;
  int WriteKvd(CMacDocConverter* converter) override;
  // The same body in the converter's format.
  int WriteNative(CMacDocConverter* converter) override;
  // Only the centre of a centre-and-radius circle.
  void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) override;

  LONG GetMethod() const { return m_nMethod; }
  // The circle of the method through the points; false (radius 0) when three points make none.
  static bool CircleOf(LONG method, const LongPoint (&points)[3], LongPoint& centre, Fixed& radius);

 private:
  Fixed Radius() const;

  LONG m_nMethod;
  LongPoint m_points[3];
};
