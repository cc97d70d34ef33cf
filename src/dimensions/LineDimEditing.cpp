// The linear dimension's editing: dragging its points and its text with live texts, the
// transforms, the Edit Coordinates length, its links to the measured shapes, and breaking it
// into plain shapes.

#include <memory>

#include "dimensions/DimTexts.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "platform/win/Cursor.h"
#include "render/DrawContext.h"
#include "resources/DimensionsIds.h"
#include "resources/ShapesIds.h"
#include "shapes/KVLineShape.h"
#include "shapes/LinkVertex.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeView.h"

namespace {

void ShowCursor(UINT id) { SetCursor(LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id))); }

}  // namespace

CLineDimTrackContext::~CLineDimTrackContext() { delete m_pText; }

// ---- dragging ----

CTrackContext* CKVLineDim::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) {
  // The drag works on copies of the geometry, the angle and the text, so the dimension stays as it
  // was until TrackApply writes them back. The caller owns the returned context.
  auto context = std::make_unique<CLineDimTrackContext>(handle, params);
  context->m_dim = m_context;
  context->m_angle = m_angle;
  context->m_pText = CloneText();
  LinearDimContext& dim = context->m_dim;
  if (handle == CTrackContext::handleRotated && params) {
    const LongPoint pivot = RotationPivot(*params);
    for (LongPoint* p : {&dim.firstPoint, &dim.secondPoint, &dim.linePoint}) *p = RotatePoint(*p, params->angle, pivot);
    if (m_nKind == kindAligned || m_nKind == kindPerpendicular)
      context->m_angle = NormalizeAngle(context->m_angle + params->angle);
    CalcLinearDimGeometry(m_nKind, context->m_angle, dim, mapper);
    PlaceText(context->m_pText, dim);
  }
  CalcLinearDimGeometry(m_nKind, context->m_angle, dim, mapper);
  return context.release();
}

void CKVLineDim::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CLineDimTrackContext*>(context);
  LinearDimContext& dim = track->m_dim;
  const LongPoint point(x, y);
  const int handle = track->m_nHandle;
  switch (handle) {
    case 0: dim.firstPoint = point; break;
    case 1: dim.secondPoint = point; break;
    case 2: {
      // With Shift the text slides along the dimension line, which keeps its offset.
      LongPoint foot = point;
      // Projects the cursor onto the dimension line as last calculated, so only movement along it
      // counts. For a line along y = 20, a cursor at (35, 48) gives (35, 20).
      if (track->m_bShift) PerpendicularFoot(point, dim.lineStart, dim.lineEnd, foot);
      dim.linePoint = foot;
      if (m_nKind == kindHorizontal || m_nKind == kindVertical) {
        if (!track->m_bShift)
          ShowCursor(IDC_TRACK);
        else
          ShowCursor(m_nKind == kindHorizontal ? IDC_DIM_SLIDE_HORIZONTAL : IDC_DIM_SLIDE_VERTICAL);
      }
      break;
    }
    // Here x and y are the displacement since the previous update, not a position: they are added
    // to points that earlier updates have already moved.
    case CTrackContext::handleWhole:
      dim.firstPoint += point;
      dim.secondPoint += point;
      dim.linePoint += point;
      break;
    default: return;
  }
  // Moving either measured point turns an aligned dimension. The angle must be renewed before the
  // geometry is calculated from it.
  if (m_nKind == kindAligned && handle < 2) track->m_angle = AngleOfVector(dim.secondPoint - dim.firstPoint);

  CShapeView* view = track->m_pView;
  // A true result means the calculation exchanged the first and second points. Toggling the flag
  // keeps only whether the number of exchanges is odd, as two cancel out; TrackApply reads it to
  // correct the links.
  if (CalcLinearDimGeometry(m_nKind, track->m_angle, dim, view ? view->GetMapper() : nullptr)) {
    // The drag goes on with the same physical point under the cursor.
    track->m_bFlag ^= 1;
    if (handle == 0 || handle == 1) track->m_nHandle = 1 - handle;
  }
  // The live text measures the dimension line, not the distance between the measured points: a
  // horizontal dimension of (0, 0) and (30, 40) reads 30, not 50.
  LayOutText(track->m_pText, view, ComposeLengthTexts(m_format, VectorLength(dim.lineEnd - dim.lineStart), view), dim);
}

void CKVLineDim::TrackReport(CTrackContext* context) {
  auto* track = static_cast<CLineDimTrackContext*>(context);
  CShapeView* view = track->m_pView;
  if (!view) return;
  const LinearDimContext& dim = track->m_dim;
  switch (m_nKind) {
    case kindHorizontal: view->UpdateShowSize(0, 1, (dim.lineEnd.x - dim.lineStart.x).Abs()); break;
    case kindVertical: view->UpdateShowSize(0, 2, (dim.lineEnd.y - dim.lineStart.y).Abs()); break;
    case kindAligned:
      view->UpdateShowSize(0, 7, VectorLength(dim.lineStart - dim.lineEnd));
      view->UpdateShowSize(1, -1, track->m_angle);
      break;
    default: {
      // The distance along the direction of measurement: the second point in the frame of
      // that direction.
      const LongPoint q = RotatePoint(dim.secondPoint, NormalizeAngle(-m_angle), dim.firstPoint);
      // Only the x difference counts after the turn. With the first point at (0, 0), the second at
      // (3, 4) and an angle of 90 degrees, the distance is 4.
      view->UpdateShowSize(0, 8, (q.x - dim.firstPoint.x).Abs());
      view->UpdateShowSize(1, -1, m_angle);
      break;
    }
  }
}

void CKVLineDim::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CLineDimTrackContext*>(context);
  dc->DrawLinearDim(track->m_dim, 0, 0, nullptr);
  if (track->m_pText) track->m_pText->DrawShape(dc);
}

void CKVLineDim::TrackApply(CTrackContext* context) {
  auto* track = static_cast<CLineDimTrackContext*>(context);
  DimStandard* standard = m_context.standard;
  DimFormat* format = m_context.format;
  m_context = track->m_dim;
  m_context.standard = standard;
  m_context.format = format;
  if (m_nKind == kindAligned) m_angle = track->m_angle;
  // Hands the working text over to the dimension; clearing the pointer keeps the track context's
  // destructor from deleting it.
  SetDimStr(track->m_pText);
  track->m_pText = nullptr;
  UpdateExtent();
  // After an odd number of exchanges, index 0 names the point that used to be index 1, so the
  // links must be exchanged too to stay with the same physical points.
  if (track->m_bFlag && track->m_pView)
    if (CLinkVertexList* links = track->m_pView->GetActiveLinkVertexList()) links->SwapVertexIndexes(this, 0, 1);
}

// ---- transforms ----

void CKVLineDim::Rotate(Fixed angle, SHORT pivotMode, const LongPoint& point) {
  CKVShape::Rotate(angle, pivotMode, point);
  // Aligned and perpendicular dimensions carry the turn in their angle. For the other kinds the
  // rotation is cleared, so that they go on measuring along their axis.
  if (m_nKind == kindAligned || m_nKind == kindPerpendicular)
    m_angle = NormalizeAngle(m_angle + angle);
  else
    m_rotation = Fixed();
}

// Reflecting a direction across an axis gives twice the axis angle minus the direction: a 30
// degree dimension mirrored in a 45 degree axis comes to 60.
void CKVLineDim::Mirror(const LongPoint& a, const LongPoint& b) {
  if (m_nKind == kindAligned || m_nKind == kindPerpendicular)
    m_angle = NormalizeAngle(AngleOfVector(b - a) * 2 - m_angle);
  CKVShape::Mirror(a, b);
}

void CKVLineDim::Flip(bool vertical, const LongPoint* sums) {
  CKVShape::Flip(vertical, sums);
  m_angle = NormalizeAngle((vertical ? kAngle180 : Fixed()) - m_angle);
}

void CKVLineDim::Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) {
  CKVAssocDim::Resize(from, to, replacement);
  if (m_nKind == kindAligned || m_nKind == kindPerpendicular)
    m_angle = AngleOfVector(m_context.secondPoint - m_context.firstPoint);
}

void CKVLineDim::SetResizeValues(const ResizeValues& values, int reference) {
  CKVShape::SetResizeValues(values, reference);
  const Fixed length = values.values[0].length;
  LinearDimContext& c = m_context;
  const Fixed direction = AngleOfVector(c.lineEnd - c.lineStart);
  // Reference 0 holds the line's end and moves the first point; any other value holds its start
  // and moves the second. For a line from (0, 0) to (10, 0) and a length of 15, the first point
  // shifts by -5 in x, or the second by 5.
  if (reference == 0)
    c.firstPoint += (c.lineEnd + RotateVector(LongPoint(-length, Fixed()), direction)) - c.lineStart;
  else
    c.secondPoint += (c.lineStart + RotateVector(LongPoint(length, Fixed()), direction)) - c.lineEnd;
}

// ---- links ----

void CKVLineDim::CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint,
                                      const CMapper* mapper) {
  CollectMeasuredPoint(handles, shapes, devicePoint, mapper);
}

void CKVLineDim::SnapHandleToSegment(CShapeView* view, int handle, CKVShape* other, int vertex1, int vertex2) {
  if (m_nKind != kindPerpendicular || !view || !other) return;
  // The angle is set before the track context is created, because the context copies it. A segment
  // at 0 degrees gives a dimension measuring at 90. The rest runs a whole drag in one step.
  m_angle = NormalizeAngle(AngleOfVector(other->GetHandle(vertex2) - other->GetHandle(vertex1)) + kAngle90);
  std::unique_ptr<CTrackContext> context(CreateTrackContext(handle, nullptr, view->GetMapper()));
  context->m_pView = view;
  // Either end of the segment gives the same length, since all its points lie equally far along
  // its normal.
  const LongPoint target = other->GetHandle(vertex1);
  TrackUpdate(target.x, target.y, context.get());
  TrackApply(context.get());
}

// ---- breaking ----

bool CKVLineDim::CanBreak() const { return true; }

void CKVLineDim::Break(CObList& pieces) {
  const LinearDimContext& c = m_context;
  if (m_format.witnessLines) {
    if (c.witness1Start != c.witness1End) pieces.AddTail(MakeBreakLine(c.witness1Start, c.witness1End));
    if (c.witness2Start != c.witness2End) pieces.AddTail(MakeBreakLine(c.witness2Start, c.witness2End));
  }
  PenModel pen = m_pen;
  // Packs both marks into one byte, the start in the low four bits and the end in the high four:
  // start 3 and end 5 give 0x53.
  pen.endMarks = static_cast<BYTE>((m_startMark & 0x0F) | ((m_endMark & 0x0F) << 4));
  const int placement = m_format.textDisplay == DimFormat::kBelow ? SHORT{DimFormat::kAbove} : m_format.textDisplay;
  AppendBreakDimLine(pieces, c.lineStart, c.lineEnd, placement, pen);
  if (c.extensionEnd != c.lineEnd) {
    pieces.AddTail(MakeBreakLine(c.lineEnd, c.extensionEnd));
    if (c.leaderEnd != c.extensionEnd) pieces.AddTail(MakeBreakLine(c.extensionEnd, c.leaderEnd));
  }
}
