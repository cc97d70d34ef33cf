// The polygon shape's stored forms: the archive form and its record in the Kestova binary
// drawing file.

#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KvdRecord.h"

namespace {

// Record types by polygon kind.
constexpr WORD kKvdFreehand = 3;
constexpr WORD kKvdPolygon = 4;
constexpr WORD kKvdSmoothed = 13;
constexpr WORD kKvdSpline = 14;

// After the header and the fill: the closed byte, a zero byte and the vertex or segment count.
constexpr int kClosedOffset = 44;
constexpr int kCountOffset = 46;
constexpr int kPointsOffset = 48;

// Flags of the points: a vertex or corner; on a curve, an on-curve point, a control, and the
// ends of an open smoothed outline with the controls that lie on them.
constexpr BYTE kCornerFlag = 0x81;
constexpr BYTE kOnCurveFlag = 0x01;
constexpr BYTE kControlFlag = 0x00;

}  // namespace

void CKVPolygonShape::Serialize(CArchive& ar) {
  CKVFillShape::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_nKind << static_cast<BYTE>(m_bClosed ? 1 : 0) << static_cast<LONG>(Count());
    StorePoints(ar, m_vertices.GetData(), static_cast<std::size_t>(Count()));
    return;
  }
  LONG kind = 0, count = 0;
  BYTE closed = 0;
  ar >> kind >> closed >> count;
  // The curves look at neighbours on both sides: fewer vertices than that cannot be drawn.
  const LONG least = kind == kindSmoothed || kind == kindSpline ? 3 : 2;
  if (count < least) AfxThrowArchiveException(CArchiveException::badIndex);
  // Read before they are kept: a count the stream cannot back ends the stream, not memory.
  // One the bytes left can hold is made room for at once.
  m_vertices.RemoveAll();
  constexpr ULONGLONG kPointBytes = 8;
  if (static_cast<ULONGLONG>(count) * kPointBytes <= ArchiveBytesLeft(ar)) {
    m_vertices.SetSize(count);
    LongPoint* vertices = m_vertices.GetData();
    for (LONG i = 0; i < count; ++i) ar >> vertices[i];
  } else {
    for (LONG i = 0; i < count; ++i) {
      LongPoint p;
      ar >> p;
      m_vertices.Add(p);
    }
  }
  m_nKind = kind;
  m_bClosed = closed == 1;
}

int CKVPolygonShape::WriteKvdRecord(CMacDocConverter* converter, WORD type, int count,
                                    const std::vector<FlaggedPoint>& points) {
  const int n = static_cast<int>(points.size());
  const int d = converter->FillShift();
  CKvdRecord record(converter, kPointsOffset + d + std::int64_t(CKvdRecord::kFlaggedPointBytes) * n);
  CKVFillShape::WriteKvd(converter);
  record.SetType(type);
  record.Put<BYTE>(kClosedOffset + d, m_bClosed ? 1 : 0);
  record.Put<SHORT>(kCountOffset + d, static_cast<SHORT>(count));
  for (int i = 0; i < n; ++i) {
    const FlaggedPoint& p = points[static_cast<std::size_t>(i)];
    record.PutFlaggedPoint(kPointsOffset + d + CKvdRecord::kFlaggedPointBytes * i, 0x00, p.flag, p.point);
  }
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, true);
  cursor.Skip(2);
  cursor.SwapShorts(1);
  cursor.SwapFlaggedPoints(n);
  record.Write();
  WriteKvdInfoAndLabel(converter);
  return 1;
}

int CKVPolygonShape::WriteKvd(CMacDocConverter* converter) {
  const WORD types[] = {kKvdFreehand, kKvdPolygon, kKvdSmoothed, kKvdSpline};
  if (m_nKind < kindFreehand || m_nKind > kindSpline) return 0;
  const bool curve = m_nKind == kindSmoothed || m_nKind == kindSpline;
  // A curve needs three vertices: fewer are stored as the corners they are.
  if (curve && Count() < 3) {
    std::vector<FlaggedPoint> corners;
    for (int i = 0; i < Count(); ++i) corners.push_back({kCornerFlag, m_vertices[i]});
    return WriteKvdRecord(converter, kKvdFreehand, Count(), corners);
  }
  std::vector<FlaggedPoint> points;
  const std::vector<BezierSegment> segments = CurveSegments();
  const std::size_t s = segments.size();
  points.reserve(3 * s + 1 + static_cast<std::size_t>(Count()));
  // A curve comes first: each segment's start and controls, then the last end.
  for (std::size_t i = 0; i < s; ++i) {
    const BezierSegment& segment = segments[i];
    // An open smoothed outline starts and ends with a control lying on its end point.
    const bool openSmoothed = m_nKind == kindSmoothed && !m_bClosed;
    points.push_back({openSmoothed && i == 0 ? kCornerFlag : kOnCurveFlag, segment.p[0]});
    points.push_back({openSmoothed && i == 0 ? kCornerFlag : kControlFlag, segment.p[1]});
    points.push_back({openSmoothed && i + 1 == s ? kCornerFlag : kControlFlag, segment.p[2]});
    if (i + 1 == s) points.push_back({openSmoothed ? kCornerFlag : kOnCurveFlag, segment.p[3]});
  }
  for (int i = 0; i < Count(); ++i) points.push_back({kCornerFlag, m_vertices[i]});
  return WriteKvdRecord(converter, types[m_nKind], curve ? static_cast<int>(s) : Count(), points);
}

// Bezier curves, cubic splines and double-line polygons write their own records through their
// WriteKvd.
int CKVPolygonShape::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }
