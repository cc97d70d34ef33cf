#pragma once
// CKVLineDim: the linear dimension. It measures two points horizontally, vertically, along
// the line through them or perpendicular to a reference line, and shows the distance with
// witness lines, a dimension line with end marks and a text in the document's units at the
// layer's scale. The measured points and the line point are the user's; every other point of
// its geometry is derived and kept until the points change.

#include "dimensions/DimContext.h"
#include "dimensions/KVAssocDim.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

class CMapper;

// Computes every derived point of the context from its first, second and line points; the
// mapper turns the standard's paper lengths into drawing units. True when the first and
// second points were exchanged, because the line point lies beyond the first.
bool CalcLinearDimGeometry(int kind, Fixed angle, LinearDimContext& dim, const CMapper* mapper);

class CKVLineDim : public CKVAssocDim {
  DECLARE_SERIAL(CKVLineDim)

 public:
  KV_SHAPE_EXPORT(ExportLineDim)
  enum : LONG { kindHorizontal = 0, kindVertical = 1, kindAligned = 2, kindPerpendicular = 3 };
  static constexpr int kNumShapePoints = 12;
  static constexpr int kKvdRecordBytes = 374;

  // Loading: horizontal, the context without records until the archive gives them.
  CKVLineDim();
  // The tool's: the angle is the direction of measurement of the aligned and perpendicular
  // kinds. The creator sets points 0 to 2 and computes the geometry.
  CKVLineDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark, LONG kind,
             Fixed angle);
  ~CKVLineDim() override;

  void Serialize(CArchive& ar) override;

  // The 12 points with the text's extent.
  LongRect CalcExtent() const override;
  int GetNumShapePoints() const override;
  // 0 first point, 1 second point, 2 line point, 3 line start, 4 line end, 5 extension end,
  // 6 leader end, 7 text point, 8 and 9 witness 1, 10 and 11 witness 2.
  LongPoint GetShapePoint(int index) const override;
  void SetShapePoint(int index, const LongPoint& point) override;
  // The two measured points; a press on the text grabs handle 2, the line point.
  int GetNumHandles() const override;
  void Draw(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  // The lines, the witness lines even when they are not drawn.
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  // The angle of the aligned and perpendicular kinds follows the measured points.
  void Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) override;
  // The aligned and perpendicular kinds turn their direction; the others stay level.
  void Rotate(Fixed angle, SHORT pivotMode, const LongPoint& point) override;
  // The points only: the text is laid out again afterwards, not mirrored.
  void Mirror(const LongPoint& a, const LongPoint& b) override;
  void Flip(bool vertical, const LongPoint* sums) override;
  void UpdateMeasureLabel(CShapeView* view) override;
  void UpdateDimStr(const CMapper* mapper) override;
  bool CanBreak() const override;
  // Witness lines, the dimension line's label and the dimension line, the continuation and
  // the leader, as plain shapes.
  void Break(CObList& pieces) override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  void TrackReport(CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  void TrackApply(CTrackContext* context) override;
  // The dimension line's length.
  double GetLength(const LongRatio& scale) override;
  const ResizeField* GetResizeFieldTable() const override;
  void GetResizeValues(ResizeValues& values, int handle) const override;
  // The dimension line takes the length of value 0 along its direction: the second point
  // moves (reference 1, any value but 0), or the first (reference 0).
  void SetResizeValues(const ResizeValues& values, int reference) override;
  int WriteKvd(CMacDocConverter* converter) override;
  int WriteNative(CMacDocConverter* converter) override;
  // A perpendicular dimension stays perpendicular to the edge its point is tied to.
  void SnapHandleToSegment(CShapeView* view, int handle, CKVShape* other, int vertex1, int vertex2) override;
  // The measured points are linkable.
  void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) override;
  const DimContext* GetDimContext() const override;

  // From point 0 to point 1 along the kind's direction: |dx|, |dy|, the distance, or 0 for
  // the perpendicular kind.
  virtual Fixed GetMeasuredLength() const;

  // The geometry from the points, as the tool computes it.
  void CalcGeometry(const CMapper* mapper);

  LONG GetKind() const { return m_nKind; }
  Fixed GetAngle() const { return m_angle; }
  void SetAngle(Fixed angle) { m_angle = angle; }
  const LinearDimContext& GetContext() const { return m_context; }

 private:
  LONG m_nKind = kindHorizontal;
  Fixed m_angle;
  LinearDimContext m_context;
};

// A drag of a linear dimension: a working geometry on the dimension's own records, the
// working angle and a working copy of the text. The flag is set while the working first and
// second points are exchanged with the dimension's.
class CLineDimTrackContext : public CTrackContext {
 public:
  using CTrackContext::CTrackContext;
  ~CLineDimTrackContext() override;

  LinearDimContext m_dim;
  Fixed m_angle;
  CKVDimStr* m_pText = nullptr;  // owned until the drag is applied
};
