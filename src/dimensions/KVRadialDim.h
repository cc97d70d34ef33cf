#pragma once
// CKVRadialDim: the radius or diameter of a circle, an arc or an ellipse. A dimension line
// runs from the centre (radius) or across the circle (diameter) toward the line point, goes
// on to a text outside the circle and, when the format asks, a level leader; the text shows
// the length with the radius or diameter symbol. A shape tied to it as a whole keeps its
// centre and radius up to date.

#include "dimensions/DimContext.h"
#include "dimensions/KVAssocDim.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

class CMapper;

// Computes every derived point from the centre (the first point), the line point and the
// radius; a centred text moves the line point to the middle of the dimension line.
void CalcRadialDimGeometry(bool diameter, LinearDimContext& dim, Fixed radius, const CMapper* mapper);

// The measured shape's radius in the direction of the context's line point: its radius, or
// for an ellipse the distance to the point of the ellipse in that direction.
void RadialRadiusToward(const DimContext& dim, Fixed& radius, const CKVShape& measured);

class CKVRadialDim : public CKVAssocDim {
  DECLARE_SERIAL(CKVRadialDim)

 public:
  KV_SHAPE_EXPORT(ExportRadialDim)
  static constexpr int kNumShapePoints = 8;
  static constexpr int kKvdRecordBytes = 374;

  CKVRadialDim();
  CKVRadialDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark, bool diameter,
               const LongPoint& centre, Fixed radius, const LongPoint& linePoint);
  ~CKVRadialDim() override;

  void Serialize(CArchive& ar) override;

  // The centre.
  SHORT GetDefaultDatumIndex() const override;
  LongPoint GetCentrePoint() const override;
  LongRect CalcExtent() const override;
  int GetNumShapePoints() const override;
  // 0 centre, 1 and 2 the line point (setting 1 does nothing, so that a transform of every
  // point moves it once), 3 line start, 4 line end, 5 extension end, 6 leader end, 7 text point.
  LongPoint GetShapePoint(int index) const override;
  void SetShapePoint(int index, const LongPoint& point) override;
  int GetNumHandles() const override;
  // 0 the centre (a diameter's far end), 1 the circle point toward the line point.
  LongPoint GetHandle(int index) const override;
  void Draw(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  void Scale(const LongRatio& ratio, double factor) override;
  void Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) override;
  // Centre and line point turn; the rotation stays.
  void Rotate(Fixed angle, SHORT pivotMode, const LongPoint& point) override;
  void UpdateMeasureLabel(CShapeView* view) override;
  void UpdateDimStr(const CMapper* mapper) override;
  // The dimension line's label and the dimension line, the continuation and the leader.
  void Break(CObList& pieces) override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  void TrackReport(CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  void TrackApply(CTrackContext* context) override;
  // The radius, or the diameter.
  const ResizeField* GetResizeFieldTable() const override;
  void GetResizeValues(ResizeValues& values, int handle) const override;
  void SetResizeValues(const ResizeValues& values, int reference) override;
  int WriteKvd(CMacDocConverter* converter) override;
  int WriteNative(CMacDocConverter* converter) override;
  // Tied as a whole (-3): the centre and radius of the shape.
  void SnapHandleTo(CShapeView* view, int handle, CKVShape* other, int otherHandle) override;
  // A radius dimension's centre.
  void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) override;
  const DimContext* GetDimContext() const override;

  void CalcGeometry(const CMapper* mapper);

  bool IsDiameter() const { return m_bDiameter; }
  Fixed GetRadius() const { return m_radius; }
  void SetRadius(Fixed radius) { m_radius = radius; }
  const LinearDimContext& GetContext() const { return m_context; }

 private:
  bool m_bDiameter = false;
  LinearDimContext m_context;  // without the linear tail
  Fixed m_radius;
};

// A drag of a radial dimension: a working geometry and radius, and a working copy of the text.
class CRadialDimTrackContext : public CTrackContext {
 public:
  using CTrackContext::CTrackContext;
  ~CRadialDimTrackContext() override;

  LinearDimContext m_dim;
  Fixed m_radius;
  CKVDimStr* m_pText = nullptr;  // owned until the drag is applied
};
