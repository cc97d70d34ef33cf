#pragma once
// CKVRndRectangle: a rectangle whose corners are quarter arcs. Kind 0 has elliptical corners of
// two radii; kinds 1 and 2 circular ones (both radii alike), kind 2 growing and shrinking with
// the rectangle while it is dragged. A ninth handle inside c0 sets the radii. It is always
// drawn from a corner.

#include "shapes/KVRectangle.h"
#include "shapes/KVShapeExport.h"

// The working corners, radii and rotation of a rounded rectangle during a drag.
class CRndRectTrackContext : public CRectTrackContext {
 public:
  using CRectTrackContext::CRectTrackContext;

  LongPoint m_ptRadii;
  Fixed m_rotation;
};

// The outline of a rounded box, three points a corner: the start and end of a side, then the
// centre of the corner arc that follows it, from the top side round clockwise on the screen.
void RoundRectOutlinePoints(const LongPoint (&corners)[4], Fixed rx, Fixed ry, Fixed rotation, LongPoint (&points)[12]);

class CKVRndRectangle : public CKVRectangle {
  DECLARE_SERIAL(CKVRndRectangle)

 public:
  KV_SHAPE_EXPORT(ExportRndRectangle)
  enum : LONG { cornersElliptical = 0, cornersCircular = 1, cornersScaling = 2 };
  static constexpr int kRadiusHandle = 8;

  // Elliptical corners until an archive says otherwise.
  CKVRndRectangle();
  explicit CKVRndRectangle(LONG kind);
  ~CKVRndRectangle() override;

  // The rectangle's form, the corner kind as int32, then the radii.
  void Serialize(CArchive& ar) override;

  int GetNumHandles() const override;
  // Handle 8 sits at the radii inside c0.
  LongPoint GetHandle(int index) const override;
  // The four sides and the four corner arcs, from the top side on.
  int GetNumEdges() const override;
  CEdge* CreateEdge(int index) const override;
  // With the radii the size allows.
  void DrawShape(CDrawContext* dc) override;
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  void Scale(const LongRatio& ratio, double factor) override;
  // The radii follow the geometric mean of the two factors; no replacement.
  void Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) override;
  // The shapes of its edges.
  void Break(CObList& pieces) override;
  bool ToPolygon(CKVShape*& polygon) override;
  bool CanDeleteVertex() const override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  void TrackReport(CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  void TrackApply(CTrackContext* context) override;
  // The rectangle less the corners cut off by the arcs.
  double GetArea(const LongRatio& scale) override;
  double GetPerimeter(const LongRatio& scale) override;
  const ResizeField* GetResizeFieldTable() const override;
  void GetResizeValues(ResizeValues& values, int handle) const override;
  void SetResizeValues(const ResizeValues& values, int reference) override;
  // The corners stored unturned about the box's centre; the rotation goes in the header.
  int WriteKvd(CMacDocConverter* converter) override;
  // The same body in the converter's format.
  int WriteNative(CMacDocConverter* converter) override;

  // The radii drawn for a box of the size: a radius not above 0 is 1.0, none is above half its
  // side, and circular corners take the smaller of the two.
  LongPoint ClampRadii(const LongPoint& radii, const LongPoint& size) const;
  const LongPoint& GetCornerRadii() const { return m_ptRadii; }
  void SetCornerRadii(const LongPoint& radii) { m_ptRadii = radii; }
  LONG GetCornerKind() const { return m_nCornerKind; }

 private:
  bool IsCircular() const { return m_nCornerKind == cornersCircular || m_nCornerKind == cornersScaling; }

  LongPoint m_ptRadii;
  LONG m_nCornerKind;
};
