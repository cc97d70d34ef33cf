#pragma once
// CKVCenterDim: the centre mark of a circle, an arc or an ellipse: a small cross on the centre
// and four extension lines along the axes, from a gap beyond the cross to past the shape,
// sized by the standard's centre-mark lengths and turned by the shape's rotation. It shows no
// text and no end marks. A shape tied to it as a whole gives it its centre, radii and (unless
// it is a circle) rotation.

#include <vector>

#include "dimensions/KVAssocDim.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

class CKVCenterDim : public CKVAssocDim {
  DECLARE_SERIAL(CKVCenterDim)

 public:
  KV_SHAPE_EXPORT(ExportCenterDim)
  static constexpr int kNumHandles = 5;
  static constexpr int kKvdRecordBytes = 262;

  CKVCenterDim();
  // Marks 6 and 6; the sizes come with the first UpdateDimStr.
  CKVCenterDim(const DimStandard& standard, const DimFormat& format, const LongPoint& centre, Fixed xRadius,
               Fixed yRadius);
  ~CKVCenterDim() override;

  // Schema 2 adds the three sizes; a schema-1 mark reads them as 0.
  void Serialize(CArchive& ar) override;

  LongPoint GetCentrePoint() const override;
  // The unturned box of the radii and extension, with the turned segments' bounds.
  LongRect CalcExtent() const override;
  // The centre, whatever the index.
  int GetNumShapePoints() const override;
  LongPoint GetShapePoint(int index) const override;
  void SetShapePoint(int index, const LongPoint& point) override;
  // 0 the centre; 1 above, 2 right, 3 below, 4 left at the radii, turned with the mark.
  int GetNumHandles() const override;
  LongPoint GetHandle(int index) const override;
  // The mark has no text to show, handle or hit.
  void DrawHandles(CDrawContext* dc) override;
  bool HitFill(POINT devicePoint, const CMapper* mapper) override;
  int FindHandleAt(POINT devicePoint, const CMapper* mapper) const override;
  void Draw(CDrawContext* dc) override;
  // Each segment a stroke of its own.
  void DrawShape(CDrawContext* dc) override;
  // The full axes, gaps included.
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  void Scale(const LongRatio& ratio, double factor) override;
  // The sizes from the standard; nothing else changes.
  void UpdateDimStr(const CMapper* mapper) override;
  // The segments as lines.
  void Break(CObList& pieces) override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  // The measured ellipse.
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  void TrackApply(CTrackContext* context) override;
  int WriteKvd(CMacDocConverter* converter) override;
  int WriteNative(CMacDocConverter* converter) override;
  void SnapHandleTo(CShapeView* view, int handle, CKVShape* other, int otherHandle) override;

  // The segments in drawing order: the two arms (when the cross has a size), right, left,
  // above, below.
  std::vector<Segment> GetSegments() const;

  const LongPoint& GetMarkCentre() const { return m_centre; }
  Fixed GetXRadius() const { return m_xRadius; }
  Fixed GetYRadius() const { return m_yRadius; }
  Fixed GetCrossSize() const { return m_crossSize; }
  Fixed GetGap() const { return m_gap; }
  Fixed GetExtension() const { return m_extension; }

 private:
  LongPoint m_centre;
  Fixed m_xRadius;
  Fixed m_yRadius;
  Fixed m_crossSize;
  Fixed m_gap;
  Fixed m_extension;
};

// A drag of a centre mark: its working centre and radii.
class CCenterDimTrackContext : public CTrackContext {
 public:
  using CTrackContext::CTrackContext;

  LongPoint m_centre;
  Fixed m_xRadius;
  Fixed m_yRadius;
};
