/*
 * Holds a straight line as two end points and a constrained flag, and draws, hit-tests, drags,
 * edits and writes it. A drag works on copies of the ends in a CLineTrackContext:
 * CreateTrackContext fills them, TrackUpdate moves them, TrackReport and TrackDraw read them, and
 * TrackApply stores them in the shape and refreshes its extent. The flag limits a dragged end to
 * the line's own direction; an edit to a new angle clears it, and snapping suspends it.
 */
#include "shapes/KVLineShape.h"

#include <memory>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "render/DrawContext.h"
#include "resources/ShapesIds.h"
#include "shapes/Edge.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KvdRecord.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeMeasures.h"
#include "shapes/ShapeView.h"

IMPLEMENT_SERIAL(CKVLineShape, CKVShape, 1)

namespace {

constexpr WORD kKvdLine = 0x8001;
// Before the header shift, the flag is a short at 40 and the two flagged points start at 42, which
// leaves them the last 20 of the 62 bytes.
constexpr int kKvdLength = 62;
constexpr int kFlagOffset = 40;
constexpr int kPointsOffset = 42;
constexpr BYTE kPointFlag = 0x81;

// The first entry gives the heading and the number of fields after it. Length and angle must stay
// in the order of values[0] and values[1] in GetResizeValues and SetResizeValues.
constexpr ResizeField kLineFields[] = {{static_cast<LONG>(IDS_FIELDS_LINE), 2},
                                       {static_cast<LONG>(IDS_FIELD_LENGTH), ResizeField::kindLength},
                                       {static_cast<LONG>(IDS_FIELD_ANGLE), ResizeField::kindAngle},
                                       {0, 0}};

}  // namespace

CKVLineShape::CKVLineShape() = default;

CKVLineShape::CKVLineShape(const LongPoint& start, const LongPoint& end, LONG constrained)
    : m_nConstrained(constrained), m_ptStart(start), m_ptEnd(end) {}

CKVLineShape::~CKVLineShape() = default;

void CKVLineShape::Serialize(CArchive& ar) {
  CKVShape::Serialize(ar);
  if (ar.IsStoring()) {
    const LongPoint ends[2] = {m_ptStart, m_ptEnd};
    StorePoints(ar, ends, 2);
    ar << m_nConstrained;
  } else {
    ar >> m_ptStart >> m_ptEnd >> m_nConstrained;
  }
}

int CKVLineShape::GetNumShapePoints() const { return 2; }

LongPoint CKVLineShape::GetShapePoint(int index) const {
  if (index == 0) return m_ptStart;
  // An index other than 0 or 1 gives a default point here and is ignored by SetShapePoint, so
  // neither reports a bad index.
  return index == 1 ? m_ptEnd : LongPoint();
}

void CKVLineShape::SetShapePoint(int index, const LongPoint& point) {
  if (index == 0)
    m_ptStart = point;
  else if (index == 1)
    m_ptEnd = point;
}

int CKVLineShape::GetNumEdges() const { return 1; }

CEdge* CKVLineShape::CreateEdge(int) const { return new CEdge(m_ptStart, m_ptEnd); }

void CKVLineShape::Draw(CDrawContext* dc) {
  dc->SetPen(m_pen);
  DrawShape(dc);
}

void CKVLineShape::DrawShape(CDrawContext* dc) { dc->Line(m_ptStart, m_ptEnd, kPenMark, kPenMark, kBothEndsFree); }

bool CKVLineShape::HitOutline(POINT devicePoint, const CMapper* mapper) {
  const CPoint a = mapper->ToDevicePoint(m_ptStart), b = mapper->ToDevicePoint(m_ptEnd);
  return HitLineSegment(devicePoint.x, devicePoint.y, a.x, a.y, b.x, b.y, mapper->PenWidthToPixels(m_pen.width),
                        PenModel::borderCentred);
}

bool CKVLineShape::ToPolygon(CKVShape*& polygon) {
  polygon = TwoPointPolygon(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 2, false));
  return true;
}

// The points and pen go in before the extent is computed, and the datum is chosen last, when the
// geometry is complete.
CKVShape* CKVLineShape::TwoPointPolygon(CKVShape* made) const {
  made->SetShapePoint(0, m_ptStart);
  made->SetShapePoint(1, m_ptEnd);
  made->SetPenModel(m_pen);
  made->UpdateExtent();
  made->SetDatumIndex(datumDefault);
  return made;
}

// ---- dragging ----

CTrackContext* CKVLineShape::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) {
  auto context = std::make_unique<CLineTrackContext>(handle, params);
  context->m_ptStart = m_ptStart;
  context->m_ptEnd = m_ptEnd;
  if (handle == CTrackContext::handleRotated && params) {
    const LongPoint pivot = RotationPivot(*params);
    // Both working ends turn about one pivot, so TrackDraw can show the rotated line while the
    // shape itself is still unturned.
    context->m_ptStart = RotatePoint(context->m_ptStart, params->angle, pivot);
    context->m_ptEnd = RotatePoint(context->m_ptEnd, params->angle, pivot);
  }
  return context.release();
}

void CKVLineShape::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CLineTrackContext*>(context);
  const LongPoint point(x, y);
  const int handle = track->m_nHandle;
  // For the whole line x and y are a displacement; for a single end they are the position it is
  // dragged to.
  if (handle == CTrackContext::handleWhole) {
    track->m_ptStart += point;
    track->m_ptEnd += point;
    return;
  }
  if (handle != 0 && handle != 1) return;
  LongPoint& dragged = track->Point(handle);
  LongPoint d = point - dragged;
  if (m_nConstrained) {
    // Only the part of the move along the line counts.
    const Fixed b = NormalizeAngle(-AngleOfVector(dragged - track->Point(1 - handle)));
    // Turns the move so that the line lies along the x axis, drops the sideways part and turns it
    // back. With ends (0, 0) and (10, 0), dragging the second to (14, 3) gives the move (4, 3),
    // cut to (4, 0), so the end lands on (14, 0).
    d = RotateVector(d, b);
    d.y = Fixed();
    d = RotateVector(d, NormalizeAngle(-b));
  }
  dragged += d;
}

void CKVLineShape::TrackReport(CTrackContext* context) {
  auto* track = static_cast<CLineTrackContext*>(context);
  const int handle = track->m_nHandle;
  if (!track->m_pView || (handle != 0 && handle != 1)) return;
  track->m_pView->UpdateShowSize(0, 1, VectorLength(track->m_ptEnd - track->m_ptStart));
  // Measured from the resting end to the dragged one, so dragging the start shows the opposite
  // direction to GetResizeValues.
  track->m_pView->UpdateShowSize(1, -1, AngleOfVector(track->Point(handle) - track->Point(1 - handle)));
}

void CKVLineShape::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CLineTrackContext*>(context);
  dc->MoveTo(track->m_ptStart);
  dc->LineTo(track->m_ptEnd, 0, 0, 0);
}

void CKVLineShape::TrackApply(CTrackContext* context) {
  auto* track = static_cast<CLineTrackContext*>(context);
  SetShapePoint(0, track->m_ptStart);
  SetShapePoint(1, track->m_ptEnd);
  UpdateExtent();
}

// ---- measures and Edit Coordinates ----

double CKVLineShape::GetLength(const LongRatio& scale) { return FixedToUnits(scale, VectorLength(m_ptEnd - m_ptStart)); }

const ResizeField* CKVLineShape::GetResizeFieldTable() const { return kLineFields; }

void CKVLineShape::GetResizeValues(ResizeValues& values, int handle) const {
  CKVShape::GetResizeValues(values, handle);
  values.values[0].length = VectorLength(m_ptStart - m_ptEnd);
  values.values[1].angle = AngleOfVector(m_ptEnd - m_ptStart);
}

void CKVLineShape::SetResizeValues(const ResizeValues& values, int reference) {
  const Fixed length = values.values[0].length;
  const Fixed angle = values.values[1].angle;
  const int moving = reference == 0 ? 0 : 1;
  const LongPoint fixedEnd = GetShapePoint(1 - moving);
  LongPoint p = fixedEnd;
  // The moving end is laid out level with the fixed one and then rotated about it. A moving start
  // goes to the left, so the angle still reads from start to end: with the end fixed at (10, 0),
  // length 5 and angle 0, the start becomes (5, 0).
  if (moving == 1)
    p.x += length;
  else
    p.x -= length;
  // Must compare before SetShapePoint, while both ends hold their old positions; afterwards the
  // line would already have the new angle.
  if (angle != AngleOfVector(m_ptEnd - m_ptStart)) m_nConstrained = 0;
  SetShapePoint(moving, RotatePoint(p, angle, fixedEnd));
  CKVShape::SetResizeValues(values, 0);
}

// ---- the other drawing formats and links ----

int CKVLineShape::WriteKvd(CMacDocConverter* converter) {
  const int d = converter->HeaderShift();
  CKvdRecord record(converter, kKvdLength + d);
  CKVShape::WriteKvd(converter);
  record.SetType(kKvdLine);
  record.Put<SHORT>(kFlagOffset + d, static_cast<SHORT>(m_nConstrained));
  record.PutFlaggedPoint(kPointsOffset + d, 0x00, kPointFlag, m_ptStart);
  record.PutFlaggedPoint(kPointsOffset + d + CKvdRecord::kFlaggedPointBytes, 0x00, kPointFlag, m_ptEnd);
  // The swaps walk the record from front to back, so they must follow the layout of the Put calls:
  // header, one short, two flagged points.
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, false);
  cursor.SwapShorts(1);
  cursor.SwapFlaggedPoints(2);
  record.Write();
  WriteKvdInfoAndLabel(converter);
  return 1;
}

int CKVLineShape::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }

void CKVLineShape::SnapHandleTo(CShapeView* view, int handle, CKVShape* other, int otherHandle) {
  const LONG constrained = m_nConstrained;
  m_nConstrained = 0;
  CKVShape::SnapHandleTo(view, handle, other, otherHandle);
  // The line is constrained again afterwards, now along whatever direction the snap gave it.
  m_nConstrained = constrained;
}
