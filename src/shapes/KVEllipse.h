#pragma once
// CKVEllipse: the ellipse inscribed in a (possibly turned) rectangle. It keeps the rectangle's
// corners, sizes and drags as a rectangle does, and derives its centre and radii from the
// corners; it draws, hits, measures and stores itself as an ellipse and turns about its
// centre. It cannot be broken up, made a polygon or linked at its corners.

#include "shapes/KVRectangle.h"
#include "shapes/KVShapeExport.h"

// The working corners and rotation of an ellipse during a drag.
class CEllipseTrackContext : public CRectTrackContext {
 public:
  using CRectTrackContext::CRectTrackContext;

  Fixed m_rotation;
};

class CKVEllipse : public CKVRectangle {
  DECLARE_SERIAL(CKVEllipse)

 public:
  KV_SHAPE_EXPORT(ExportEllipse)
  CKVEllipse();
  explicit CKVEllipse(LONG method);
  ~CKVEllipse() override;

  // The centre, whatever the method.
  SHORT GetDefaultDatumIndex() const override;
  bool IsRadial() const override;
  LongPoint GetCentre() const override;
  LongPoint GetRadii() const override;
  // The whole ellipse as one arc.
  int GetNumEdges() const override;
  CEdge* CreateEdge(int index) const override;
  void DrawShape(CDrawContext* dc) override;
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  bool CanBreak() const override;
  // None: a resize keeps it an ellipse, in proportion when it is turned.
  bool ToPolygon(CKVShape*& polygon) override;
  bool CanDeleteVertex() const override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  double GetArea(const LongRatio& scale) override;
  double GetPerimeter(const LongRatio& scale) override;
  const ResizeField* GetResizeFieldTable() const override;
  int WriteKvd(CMacDocConverter* converter) override;
  // The same body in the converter's format.
  int WriteNative(CMacDocConverter* converter) override;
  void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) override;

  // The centre of the four corners (summed in 64 bits) and half the sides.
  static LongPoint CentreOf(const LongPoint (&corners)[4]);
  static LongPoint RadiiOf(const LongPoint (&corners)[4]);
};
