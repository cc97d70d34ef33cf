/*
 * Treats a segment as a band between two lines, A and B, and draws, tracks, breaks and exports
 * that band. The four corners are not stored: BandOf derives them from two points and the band
 * attributes through OffsetLine, and GetBand applies it to the shape's own points. While the line
 * is dragged, the points come from the tracking context instead. The functions ahead of the
 * class's own methods copy the band attributes and scale or round the band width; the double-line
 * polygon uses them too.
 */
#include "shapes/KVParallelLine.h"

#include <memory>

#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/gdi/GdiObject.h"
#include "render/DrawContext.h"
#include "shapes/Edge.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KvdRecord.h"

IMPLEMENT_SERIAL(CKVParallelLine, CKVLineShape, 1)

namespace {

constexpr WORD kKvdParallelLine = 0x8064;
// The 60 bytes from offset 52 to the end at 112 hold the six flagged points.
constexpr int kKvdLength = 112;
constexpr int kBandOffset = 40;
constexpr int kPointsOffset = 52;
constexpr BYTE kDefiningFlag = 0x81;
constexpr BYTE kComputedFlag = 0x90;
// Every pen field but the end marks.
constexpr BYTE kPenWithoutMarks = 0xF3;

// Both ends are mapped to device coordinates, the space of the point tested. Width 1, centred,
// tests the one line and not the whole band.
bool HitThinLine(POINT point, const LongPoint& a, const LongPoint& b, const CMapper* mapper) {
  const CPoint da = mapper->ToDevicePoint(a), db = mapper->ToDevicePoint(b);
  return HitLineSegment(point.x, point.y, da.x, da.y, db.x, db.y, 1, PenModel::borderCentred);
}

}  // namespace

// ---- what both double-line shapes share ----

void CopyParallelAttr(ParallelAttr& to, const ParallelAttr& from) {
  // Field by field, so a field added to ParallelAttr needs a line here; the constructors of both
  // shapes copy through this function.
  to.alignment = from.alignment;
  to.endCaps = from.endCaps;
  to.joints = from.joints;
  to.fill = from.fill;
  to.width = from.width;
}

// A factor of 0 means that there is none and leaves the width to the ratio alone: 2.0 (raw 131072)
// at 1:2 gives raw 65536, which is 1.0. The denominator must not be zero, for which MulDiv returns
// -1.
Fixed ScaledBandWidth(Fixed width, const LongRatio& ratio, double factor) {
  if (factor != 0.0) width.Scale(factor);
  return Fixed::FromRaw(MulDiv(width.Raw(), ratio.numerator, ratio.denominator));
}

int WholeBandWidth(Fixed width) {
  const std::int64_t raw = width.Raw();
  return static_cast<int>(raw >= 0 ? (raw + 0x7FFF) >> 16 : (raw - 0x7FFF) >> 16);
}

// ---- the double line ----

CKVParallelLine::CKVParallelLine() = default;

CKVParallelLine::CKVParallelLine(const LongPoint& start, const LongPoint& end, const ParallelAttr& attr) {
  m_ptStart = start;
  m_ptEnd = end;
  CopyParallelAttr(m_attr, attr);
}

CKVParallelLine::~CKVParallelLine() = default;

void CKVParallelLine::Serialize(CArchive& ar) {
  CKVLineShape::Serialize(ar);
  if (ar.IsStoring())
    WriteParallelAttr(ar, m_attr);
  else
    ReadParallelAttr(ar, m_attr);
}

// Static, so that TrackDraw can ask for the band of points the shape does not hold yet.
CKVParallelLine::Band CKVParallelLine::BandOf(const LongPoint& start, const LongPoint& end, const ParallelAttr& attr) {
  Band band;
  OffsetLine(start, end, attr.width, attr.alignment, band.aStart, band.aEnd, band.bStart, band.bEnd);
  return band;
}

// The defining points need no Include of their own: they lie on line B or, in a centred band,
// midway between the lines.
LongRect CKVParallelLine::CalcExtent() const {
  const Band band = GetBand();
  LongRect extent = kEmptyExtent;
  for (const LongPoint& p : {band.aStart, band.aEnd, band.bStart, band.bEnd}) extent.Include(p);
  return extent;
}

// ---- edges, drawing and hit testing ----

int CKVParallelLine::GetNumEdges() const { return 0; }

// The edge returned is a new object for the caller to delete. Line A is tried first and wins where
// both are hit; the caps are not tested.
CEdge* CKVParallelLine::FindEdgeAt(POINT devicePoint, const CMapper* mapper) const {
  const Band band = GetBand();
  if (HitThinLine(devicePoint, band.aStart, band.aEnd, mapper)) return new CEdge(band.aStart, band.aEnd);
  if (HitThinLine(devicePoint, band.bStart, band.bEnd, mapper)) return new CEdge(band.bStart, band.bEnd);
  return nullptr;
}

void CKVParallelLine::Draw(CDrawContext* dc) {
  // Without a path or a region only the fill is left out; the lines are still drawn, and after the
  // fill so that it cannot cover them.
  if (dc->BeginPath()) {
    const Band band = GetBand();
    dc->SetFeedbackMode(true);
    dc->MoveTo(band.aStart);
    // The corners go round the band. Going from aEnd to bStart instead would cross the path over
    // itself.
    for (const LongPoint& p : {band.aEnd, band.bEnd, band.bStart, band.aStart}) dc->LineTo(p, 0, 0, 0);
    CRgn region;
    if (dc->EndPathToRegion(&region) && region.m_hObject) {
      dc->SetFill(m_attr.fill);
      dc->PaintFill(&region);
    }
  }
  dc->SetPen(m_pen);
  DrawShape(dc);
}

void CKVParallelLine::DrawShape(CDrawContext* dc) { dc->DrawParallelLine(m_ptStart, m_ptEnd, m_attr); }

bool CKVParallelLine::HitOutline(POINT devicePoint, const CMapper* mapper) {
  const CPoint a = mapper->ToDevicePoint(m_ptStart), b = mapper->ToDevicePoint(m_ptEnd);
  return HitLineSegment(devicePoint.x, devicePoint.y, a.x, a.y, b.x, b.y, WholeBandWidth(m_attr.width),
                        m_attr.alignment);
}

// ---- editing ----

bool CKVParallelLine::CanBreak() const { return true; }

// The pieces run head to tail round the band, which is why line B goes from its end to its start.
// Two lines come out without caps and four with both; the band's fill goes to none of them.
void CKVParallelLine::Break(CObList& pieces) {
  const Band band = GetBand();
  const auto add = [&](const LongPoint& from, const LongPoint& to, BYTE penMask) {
    auto line = std::make_unique<CKVLineShape>(from, to, 0);
    line->SetPenModelMasked(m_pen, penMask);
    line->UpdateExtent();
    line->SetDatumIndex(datumDefault);
    pieces.AddTail(line.release());
  };
  // Only line A carries the end marks.
  add(band.aStart, band.aEnd, 0xFF);
  if (m_attr.endCaps & ParallelAttr::capEnd) add(band.aEnd, band.bEnd, kPenWithoutMarks);
  add(band.bEnd, band.bStart, kPenWithoutMarks);
  if (m_attr.endCaps & ParallelAttr::capStart) add(band.bStart, band.aStart, kPenWithoutMarks);
}

// CKVParallelPolygon::DeleteVertex goes the other way when two vertices are left; the band
// attributes are carried over in both directions.
bool CKVParallelLine::ToPolygon(CKVShape*& polygon) {
  polygon = TwoPointPolygon(new CKVParallelPolygon(2, false, m_attr));
  return true;
}

// The context must be a CLineTrackContext, as the cast is unchecked. Where the end cap is missing,
// the position still has to move to bEnd, or line B would start from line A.
void CKVParallelLine::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CLineTrackContext*>(context);
  const Band band = BandOf(track->m_ptStart, track->m_ptEnd, m_attr);
  dc->MoveTo(band.aStart);
  dc->LineTo(band.aEnd, 0, 0, 0);
  if (m_attr.endCaps & ParallelAttr::capEnd)
    dc->LineTo(band.bEnd, 0, 0, 0);
  else
    dc->MoveTo(band.bEnd);
  dc->LineTo(band.bStart, 0, 0, 0);
  if (m_attr.endCaps & ParallelAttr::capStart) dc->LineTo(band.aStart, 0, 0, 0);
}

// ---- the other drawing formats and links ----

int CKVParallelLine::WriteKvd(CMacDocConverter* converter) {
  // ".v55": the header and the band's fill are each 2 bytes longer.
  const int h = converter->HeaderShift(), d = converter->FillShift();
  // The band comes after the header alone and moves by h. The points come after the band's fill as
  // well, so they and the record's length move by d.
  CKvdRecord record(converter, kKvdLength + d);
  CKVShape::WriteKvd(converter);
  record.SetType(kKvdParallelLine);
  converter->ExportParallelAttr(m_attr, record.Data() + kBandOffset + h);
  const Band band = GetBand();
  // Each defining point is followed by its own two corners, unlike the polygon's record, which
  // keeps the three kinds in separate runs.
  const std::pair<BYTE, LongPoint> points[6] = {{kDefiningFlag, m_ptStart}, {kComputedFlag, band.aStart},
                                                {kComputedFlag, band.bStart}, {kDefiningFlag, m_ptEnd},
                                                {kComputedFlag, band.aEnd}, {kComputedFlag, band.bEnd}};
  for (int i = 0; i < 6; ++i)
    record.PutFlaggedPoint(kPointsOffset + d + CKvdRecord::kFlaggedPointBytes * i, 0x00, points[i].first,
                           points[i].second);
  // The cursor advances through the record as it swaps, so these calls must follow the order and
  // sizes of the fields.
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, true);
  cursor.SwapLongs(1);
  cursor.SwapShorts(2);
  cursor.SwapFlaggedPoints(6);
  record.Write();
  WriteKvdInfoAndLabel(converter);
  return 1;
}

int CKVParallelLine::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }

// The vertices are those of the defining segment, whichever of the two lines matched. Without a
// match they are left unset.
CKVShape* CKVParallelLine::FindMatchingEdge(const CEdge* edge, int& startVertex, int& endVertex) {
  const Band band = GetBand();
  const CEdge a(band.aStart, band.aEnd), b(band.bStart, band.bEnd);
  if (!edge->IsEqual(&a) && !edge->IsEqual(&b)) return nullptr;
  startVertex = 0;
  endVertex = 1;
  return this;
}
