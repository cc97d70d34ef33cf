#pragma once
// CKVParallelLine: a double line. The line shape's two points define a segment; the band
// attributes say how far apart the two drawn lines are, on which side of the segment they lie
// (line A the offset copy; line B the segment itself, or for a centred band the other half
// offset), which ends are capped and with what the band between them is filled. Breaking it
// gives up to four lines; adding a handle turns it into a double-line polygon.

#include "shapes/KVLineShape.h"
#include "shapes/ParallelBand.h"
#include "shapes/KVShapeExport.h"

class CKVParallelLine : public ParallelBandOf<CKVLineShape> {
  DECLARE_SERIAL(CKVParallelLine)

 public:
  KV_SHAPE_EXPORT(ExportParallelLine)
  // The corners of the band: line A from aStart to aEnd, line B from bStart to bEnd.
  struct Band {
    LongPoint aStart, aEnd, bStart, bEnd;
  };

  // From (0, 0) to (0, 0) with the default band.
  CKVParallelLine();
  // Unconstrained, the attributes copied; the creator sets the extent and the datum.
  CKVParallelLine(const LongPoint& start, const LongPoint& end, const ParallelAttr& attr);
  ~CKVParallelLine() override;

  // The line's form, then the band attributes.
  void Serialize(CArchive& ar) override;

  // The four corners.
  LongRect CalcExtent() const override;
  // None for the edge walks; FindEdgeAt still finds either line.
  int GetNumEdges() const override;
  CEdge* FindEdgeAt(POINT devicePoint, const CMapper* mapper) const override;
  // The band fill, then the lines with the pen.
  void Draw(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  // The defining segment as wide as the band, on the band's side.
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  bool CanBreak() const override;
  // Line A with the whole pen, the caps and line B without end marks.
  void Break(CObList& pieces) override;
  // An open double-line polygon of the two points.
  bool ToPolygon(CKVShape*& polygon) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  int WriteKvd(CMacDocConverter* converter) override;
  // The same body in the converter's format.
  int WriteNative(CMacDocConverter* converter) override;
  // This shape, with vertices 0 and 1, when the edge is line A or line B.
  CKVShape* FindMatchingEdge(const CEdge* edge, int& startVertex, int& endVertex) override;

  Band GetBand() const { return BandOf(m_ptStart, m_ptEnd, m_attr); }
  static Band BandOf(const LongPoint& start, const LongPoint& end, const ParallelAttr& attr);
};
