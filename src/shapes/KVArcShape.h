#pragma once
// CKVArcShape: a piece of a circle or of an ellipse, drawn with the pen and, when filled,
// filled as a pie slice (the arc closed by two lines through its centre). The arc keeps the
// way it was drawn as its method: a radius arc (centre, start, end; the start's distance is the
// radius and the end gives only a direction), an elliptical arc (centre, start, end and a
// corner that fixes the radii in the arc's turned frame) or a three-point arc (start, a point
// the arc passes through, end). Only an elliptical arc is turned by the shape's rotation.
//
// Direction 2 runs clockwise on the screen from the start to the end, any other value
// counter-clockwise. A method outside 0 to 2 has no centre, radii, edge or drawing.

#include "shapes/KVFillShape.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

// The working copy of an arc during a drag.
class CArcTrackContext : public CTrackContext {
 public:
  using CTrackContext::CTrackContext;

  LongPoint m_points[4];
  LONG m_nDirection = 0;
  LongPoint m_ptDrag;  // the last mouse point of a start or end drag
  Fixed m_rotation;
};

class CKVArcShape : public CKVFillShape {
  DECLARE_SERIAL(CKVArcShape)

 public:
  KV_SHAPE_EXPORT(ExportArc)
  enum : LONG { methodRadius = 0, methodElliptical = 1, methodThreePoints = 2 };
  enum : LONG { directionCounterClockwise = 1, directionClockwise = 2 };
  static constexpr int kMiddleHandle = 3;

  // A radius arc, counter-clockwise, all points (0, 0).
  CKVArcShape();
  explicit CKVArcShape(LONG method);
  ~CKVArcShape() override;

  // The fillable shape's form, the method, points 0 to 3, the direction. The middle handle's
  // cache is not stored.
  void Serialize(CArchive& ar) override;

  LongPoint GetCentrePoint() const override;
  // The arc edge's bounds with the centre.
  LongRect CalcExtent() const override;
  bool IsRadial() const override;
  LongPoint GetCentre() const override;
  LongPoint GetRadii() const override;
  int GetNumShapePoints() const override;
  // Points 0 to 4 (4 the middle handle's cache); others (0, 0).
  LongPoint GetShapePoint(int index) const override;
  void SetShapePoint(int index, const LongPoint& point) override;
  LongPoint GetFirstShapePoint() const override;
  LongPoint GetLastShapePoint() const override;
  int GetNumHandles() const override;
  // Handle 3 is the middle of the arc; for an elliptical arc it is kept as point 4.
  LongPoint GetHandle(int index) const override;
  int GetNumEdges() const override;
  CEdge* CreateEdge(int index) const override;
  void Draw(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  // The pie slice.
  void AddFillPath(CDrawContext* dc) override;
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  // The earliest handle under the point.
  int FindHandleAt(POINT devicePoint, const CMapper* mapper) const override;
  // Out of proportion a radius or three-point arc becomes elliptical; the ends stay on the
  // ellipse. No replacement.
  void Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) override;
  // Both turn the direction round.
  void Mirror(const LongPoint& a, const LongPoint& b) override;
  void Flip(bool vertical, const LongPoint* sums) override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  void TrackReport(CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  // Three working points that make no circle are not applied.
  void TrackApply(CTrackContext* context) override;
  bool CanHaveArea() const override;
  // The sweep's share of the whole ellipse's area.
  double GetArea(const LongRatio& scale) override;
  const ResizeField* GetResizeFieldTable() const override;
  void GetResizeValues(ResizeValues& values, int handle) const override;
  // Three typed points that make no circle beep and change nothing.
  void SetResizeValues(const ResizeValues& values, int reference) override;
  int WriteKvd(CMacDocConverter* converter) override;
  // The same body in the converter's format.
  int WriteNative(CMacDocConverter* converter) override;
  // The centre only, and not of a three-point arc.
  void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) override;

  LONG GetMethod() const { return m_nMethod; }
  LONG GetDirection() const { return m_nDirection; }
  void SetDirection(LONG direction) { m_nDirection = direction; }

  // The point of the axis-aligned ellipse about the centre in the direction of the point.
  static LongPoint EllipsePointToward(const LongPoint& centre, const LongPoint& radii, const LongPoint& point);
  // Centre, radii and the polar angles of start and end, the start's below the end's, the
  // sweep running from the start's to the end's.
  static void GetArcAngles(LONG method, const LongPoint* points, LONG direction, LongPoint& centre, LongPoint& radii,
                           Fixed& startAngle, Fixed& endAngle, Fixed rotation);

 private:
  // The circle or ellipse of the method through the points: centre and radii; false for a
  // method outside 0 to 2 and for three points that make no circle.
  static bool ArcGeometry(LONG method, const LongPoint* points, Fixed rotation, LongPoint& centre, LongPoint& radii);
  bool Geometry(LongPoint& centre, LongPoint& radii) const;
  // Method 2's direction: clockwise when the middle point lies clockwise of the end.
  static LONG ThreePointDirection(const LongPoint* points);

  LONG m_nMethod;
  LONG m_nDirection = directionCounterClockwise;
  LongPoint m_points[4];
  mutable LongPoint m_ptMiddle;  // point 4: the middle handle as last computed
};
