#pragma once
// CKVLineShape: the straight line of a drawing, two points drawn with the pen and its end
// marks. A line drawn with the constrained-direction flag keeps its angle while an end is
// dragged. The double line and the dimension line build on it.

#include "shapes/KVShape.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

class CKVLineShape : public CKVShape {
  DECLARE_SERIAL(CKVLineShape)

 public:
  KV_SHAPE_EXPORT(ExportLine)
  // From (0, 0) to (0, 0), unconstrained.
  CKVLineShape();
  // The creator sets the extent and the datum afterwards.
  CKVLineShape(const LongPoint& start, const LongPoint& end, LONG constrained);
  ~CKVLineShape() override;

  // The shape's form, start, end, then the flag as int32.
  void Serialize(CArchive& ar) override;

  int GetNumShapePoints() const override;
  // 0 the start, 1 the end.
  LongPoint GetShapePoint(int index) const override;
  void SetShapePoint(int index, const LongPoint& point) override;
  int GetNumEdges() const override;
  CEdge* CreateEdge(int index) const override;
  void Draw(CDrawContext* dc) override;
  // Both ends are free ends with the pen's marks.
  void DrawShape(CDrawContext* dc) override;
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  // An open two-point polygon with the pen: Add Handle on a line makes a polyline.
  bool ToPolygon(CKVShape*& polygon) override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  // A constrained line's end moves along the line only.
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  // Length and angle of a dragged end; nothing while the whole line moves.
  void TrackReport(CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  void TrackApply(CTrackContext* context) override;
  double GetLength(const LongRatio& scale) override;
  const ResizeField* GetResizeFieldTable() const override;
  void GetResizeValues(ResizeValues& values, int handle) const override;
  // Length and angle from the fixed end; the reference is the end that moves (other than 0
  // counts as 1). A new angle clears the constrained-direction flag.
  void SetResizeValues(const ResizeValues& values, int reference) override;
  int WriteKvd(CMacDocConverter* converter) override;
  // The same body in the converter's format.
  int WriteNative(CMacDocConverter* converter) override;
  // A link may turn a constrained line: the flag is off for the snap.
  void SnapHandleTo(CShapeView* view, int handle, CKVShape* other, int otherHandle) override;

  LONG GetConstrained() const { return m_nConstrained; }
  void SetConstrained(LONG constrained) { m_nConstrained = constrained; }

 protected:
  // The polygon of two points made from the line: its ends, the pen, the extent and the
  // default datum.
  CKVShape* TwoPointPolygon(CKVShape* made) const;

  LONG m_nConstrained = 0;
  LongPoint m_ptStart;
  LongPoint m_ptEnd;
};

// The working ends of a line during a drag; the double line and the dimension line use it too.
class CLineTrackContext : public CTrackContext {
 public:
  using CTrackContext::CTrackContext;

  LongPoint& Point(int index) { return index == 0 ? m_ptStart : m_ptEnd; }

  LongPoint m_ptStart;
  LongPoint m_ptEnd;
};
