#pragma once
// CKVAngularDim: the angle between two rays from a vertex, shown with witness lines along the
// rays, a dimension arc about the vertex with its end marks, the arc's continuation toward a
// text outside the angle, and the text in the document's angular units. It measures the inner
// angle (below 180 degrees) or the outer one. The first and second points, the line point and
// the vertex are the user's; the rest of its geometry is derived and kept.

#include "dimensions/DimContext.h"
#include "dimensions/KVAssocDim.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

class CMapper;

// Computes every derived field of the context from its first and second points, line point
// and vertex; a centred text moves the line point onto the bisector.
void CalcAngularDimGeometry(bool innerAngle, AngularDimContext& dim, const CMapper* mapper);

class CKVAngularDim : public CKVAssocDim {
  DECLARE_SERIAL(CKVAngularDim)

 public:
  KV_SHAPE_EXPORT(ExportAngularDim)
  static constexpr int kNumShapePoints = 13;
  static constexpr int kKvdRecordBytes = 378;

  CKVAngularDim();
  // The tool sets points 0, 1, 2 and 12 and computes the geometry.
  CKVAngularDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark, bool innerAngle);
  ~CKVAngularDim() override;

  void Serialize(CArchive& ar) override;

  // The drawn arc's bounds with points 0 to 11 and the text's extent.
  LongRect CalcExtent() const override;
  int GetNumShapePoints() const override;
  // 0 first point, 1 second point, 2 line point, 3 line start, 4 line end, 5 extension end,
  // 6 leader end, 7 text point, 8 and 9 witness 1, 10 and 11 witness 2, 12 the vertex.
  LongPoint GetShapePoint(int index) const override;
  void SetShapePoint(int index, const LongPoint& point) override;
  int GetNumHandles() const override;
  void Draw(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  // The witness lines, and the drawn part of the arc's circle.
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  void UpdateMeasureLabel(CShapeView* view) override;
  void UpdateDimStr(const CMapper* mapper) override;
  bool CanBreak() const override;
  // Witness lines and radius arcs; the text is not among them.
  void Break(CObList& pieces) override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  void TrackApply(CTrackContext* context) override;
  // The two ray angles and the arc radius.
  const ResizeField* GetResizeFieldTable() const override;
  void GetResizeValues(ResizeValues& values, int handle) const override;
  void SetResizeValues(const ResizeValues& values, int reference) override;
  int WriteKvd(CMacDocConverter* converter) override;
  int WriteNative(CMacDocConverter* converter) override;
  // The vertex follows the moved ray where it meets the other measured point's ray.
  void SnapHandleToSegment(CShapeView* view, int handle, CKVShape* other, int vertex1, int vertex2) override;
  void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) override;
  const DimContext* GetDimContext() const override;

  void CalcGeometry(const CMapper* mapper);
  // The measured angle, inner or outer, in degrees.
  Fixed GetMeasuredAngle() const;

  bool IsInnerAngle() const { return m_bInner; }
  const AngularDimContext& GetContext() const { return m_context; }

 private:
  bool m_bInner = true;
  AngularDimContext m_context;
};

// A drag of an angular dimension: a working geometry, the inner-angle flag and a working copy
// of the text.
class CAngDimTrackContext : public CTrackContext {
 public:
  using CTrackContext::CTrackContext;
  ~CAngDimTrackContext() override;

  AngularDimContext m_dim;
  bool m_bInner = true;
  CKVDimStr* m_pText = nullptr;  // owned until the drag is applied
};
