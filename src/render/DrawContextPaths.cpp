// Outlines in drawing coordinates: segments with end marks, polylines, rectangles, rounded
// rectangles, ellipses, arcs, Beziers, edge figures, double lines and device paths.

#include <algorithm>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Pen.h"
#include "render/DrawContext.h"
#include "render/DrawContextScopes.h"
#include "render/GDI.h"
#include "render/ParallelAttr.h"
#include "render/RenderOptions.h"

namespace {

// Turns outlines in drawing coordinates into device strokes or filled regions. Straight pieces
// pass through DrawSegment, which trims them for end marks, shifts them for the pen's border and
// hands them to the dash code or to StrokeSegment; curves go to m_prim. m_currentPoint carries the
// end of one piece into the next, so a MoveTo has to come before the first LineTo. Wide flat-ended
// segments leave a pending joint, which the next segment or a closing FillJoint uses and
// ResetJoint drops. Where CanUseOwnPath agrees, a figure's pieces are gathered in one device path,
// with m_bPathOpen set meanwhile, and stroked together.
bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Sets the pen's border position for a block and puts the old one back.
class BorderScope {
 public:
  // The old flags are copied before the body changes them. The position is cut to two bits and
  // placed at bits 4 and 5, so 2 becomes 0x20.
  BorderScope(PenModel& pen, int border) : m_pen(pen), m_flags(pen.flags) {
    pen.flags = static_cast<BYTE>((pen.flags & ~PenModel::borderMask) | ((border & 3) << 4));
  }
  // Only the border bits go back, so a change to other flags inside the block survives it.
  ~BorderScope() { m_pen.flags = static_cast<BYTE>((m_pen.flags & ~PenModel::borderMask) | (m_flags & PenModel::borderMask)); }
  BorderScope(const BorderScope&) = delete;
  BorderScope& operator=(const BorderScope&) = delete;

 private:
  PenModel& m_pen;
  BYTE m_flags;
};

// Points the context's stroke bounds at a box for a block.
class StrokeBounds {
 public:
  // The context keeps a pointer and not a copy, so the box must outlive this object: callers
  // declare the box first. The previous pointer is restored, which lets these scopes nest.
  StrokeBounds(CDrawContext* context, LongRect* box) : m_context(context), m_previous(context->m_pStrokeBounds) {
    context->m_pStrokeBounds = box;
  }
  ~StrokeBounds() { m_context->m_pStrokeBounds = m_previous; }
  StrokeBounds(const StrokeBounds&) = delete;
  StrokeBounds& operator=(const StrokeBounds&) = delete;

 private:
  CDrawContext* m_context;
  LongRect* m_previous;
};

// The smallest box around the points.
LongRect BoxAround(const LongPoint* points, int count) {
  // Starts from the first point and not from an empty box, which would pull in the origin. The
  // count must therefore be at least one.
  LongRect box(points[0].x, points[0].y, points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) box.Include(points[i]);
  return box;
}

}  // namespace

void CDrawContext::MoveDevice(POINT point) {
  // A move inside a device path starts a new figure. Leaving out a move to the position already
  // held keeps consecutive pieces connected.
  if (!SamePoint(m_pDC->GetCurrentPosition(), point)) m_pDC->MoveTo(point);
}

int CDrawContext::ResolveMark(int mark, bool atStart) const {
  // kPenMark asks for the pen's own mark at that end; other values, 0 for no mark included, pass
  // unchanged.
  if (!(mark & kPenMark)) return mark;
  return atStart ? m_pen.GetStartMark() : m_pen.GetEndMark();
}

bool CDrawContext::CanUseOwnPath() const {
  // A device context holds one path at a time, so a piece drawn inside an open path must not begin
  // another. Feedback is excluded for the same reason: StrokeSegment sets it while it traces a
  // path of its own.
  return m_pen.kind == PenModel::kindColor && !IsGradientPen() && !m_bPathOpen && !m_bFeedback &&
         (m_pen.GetDashStyle() == 0 || GetHideLineStyles());
}

void CDrawContext::BeginOwnPath() {
  m_pDC->BeginPath();
  // From here StrokeSegment adds bare centre lines, whatever the pen's width, unless the pen is a
  // gradient.
  m_bPathOpen = true;
}

void CDrawContext::StrokeOwnPath(bool close) {
  // CloseFigure acts on an open path and so comes before EndPath. StrokePath uses the pen selected
  // at that moment, so the caller's selection must still be in force.
  m_bPathOpen = false;
  if (close) m_pDC->CloseFigure();
  m_pDC->EndPath();
  m_pDC->StrokePath();
}

void CDrawContext::MoveTo(const LongPoint& point) {
  MoveDevice(m_pMapper->ToDevicePoint(point));
  // Keeps the exact drawing point and not the rounded device point, so rounding does not add up
  // from piece to piece.
  m_currentPoint = point;
}

void CDrawContext::LineTo(const LongPoint& point, int startMark, int endMark, int edgeFlags) {
  // Resolved before the test below, so that a request for the pen's mark counts as no mark when
  // the pen has none.
  startMark = ResolveMark(startMark, true);
  endMark = ResolveMark(endMark, false);
  // A plain segment of a path being traced only adds its points: no pen of the device draws.
  if (m_bPathOpen && startMark == 0 && endMark == 0 && (m_pen.GetDashStyle() == 0 || GetHideLineStyles()) &&
      !m_pDC->PlatformRecords()) {
    DrawSegment(point, 0, 0, edgeFlags);
    return;
  }
  SelectedPen selected(this);
  DrawSegment(point, startMark, endMark, edgeFlags);
}

void CDrawContext::Line(const LongPoint& from, const LongPoint& to, int startMark, int endMark, int edgeFlags) {
  const int border = m_pen.GetBorderPosition();
  // Flat ends move the border position on by one, wrapping from 3 to 0, for this line alone.
  BorderScope scope(m_pen, m_pen.IsRoundEnds() ? border : (border + 1) & 3);
  MoveTo(from);
  LineTo(to, startMark, endMark, edgeFlags);
}

void CDrawContext::IndependentStroke(const LongPoint& point) {
  // Dropping the joint before and after the stroke keeps it from being joined to its neighbours.
  // With flat ends the outside border and the free-end flags make DrawSegment adjust the ends
  // instead; round ends are centred, which skips that adjustment.
  ResetJoint();
  {
    BorderScope scope(m_pen, m_pen.IsRoundEnds() ? PenModel::borderCentred : PenModel::borderOutside);
    LineTo(point, 0, 0, kBothEndsFree);
  }
  ResetJoint();
}

void CDrawContext::CapLineTo(const LongPoint& point) {
  if (m_bFeedback)
    LineTo(point, 0, 0, 0);
  else
    IndependentStroke(point);
}

void CDrawContext::DrawSegment(const LongPoint& point, int startMark, int endMark, int edgeFlags) {
  // from and point stay as given for the marks and the current point, while start and end are the
  // trimmed copies that are stroked.
  const LongPoint from = m_currentPoint;
  LongPoint start = from, end = point;
  if (startMark != 0 || endMark != 0)
    CDrawPrim::TrimForEndMarks(m_pMapper, start, end, startMark, endMark, kBothEndsFree, m_pen.width & 31, start, end);
  if (m_pen.GetBorderPosition() != PenModel::borderCentred && edgeFlags != 0)
    AdjustEndsForBorder(m_pMapper, m_pen, startMark, endMark, edgeFlags, start, end, start, end);
  if (m_pen.GetDashStyle() != 0 && !GetHideLineStyles())
    m_prim.LineTo(this, m_pMapper->ToDevicePoint(start), m_pMapper->ToDevicePoint(end), false);
  else
    StrokeSegment(start, end);
  if (!m_bGrayed && (startMark != 0 || endMark != 0)) {
    // Marks sit on the ends the line had before it was shortened.
    if (startMark != 0) m_prim.DrawEndMarks(this, from, point, startMark, kMarkAtFirst, m_pen, false);
    if (endMark != 0) m_prim.DrawEndMarks(this, from, point, endMark, kMarkAtSecond, m_pen, false);
    // Drawing marks may leave the device elsewhere, so it is brought back to the untrimmed end
    // where the next piece starts.
    MoveDevice(m_pMapper->ToDevicePoint(point));
  }
  // Replaces the trimmed end that StrokeSegment stored, so the next segment starts at the true
  // corner.
  m_currentPoint = point;
}

void CDrawContext::StrokeSegment(const LongPoint& from, const LongPoint& to) {
  const int width = m_pMapper->PenWidthToPixels(m_pen.width);
  const POINT p = m_pMapper->ToDevicePoint(from), q = m_pMapper->ToDevicePoint(to);
  // A plain device line will do while a path or feedback is being traced, or for a one-pixel pen
  // up to kindColor. Other pens get the line's area as a region, filled with the pen.
  if (!IsGradientPen() && (m_bPathOpen || m_bFeedback || (width == 1 && m_pen.kind <= PenModel::kindColor))) {
    // Feedback lines must land in the path of the device context, so they do not go through the
    // GDI+ pen.
    if (m_pGdipPen && !m_bFeedback) {
      Gdiplus::Graphics g(m_pDC->m_hDC);
      g.DrawLine(m_pGdipPen.get(), Gdiplus::Point(p.x, p.y), Gdiplus::Point(q.x, q.y));
    } else {
      MoveDevice(p);
      m_pDC->LineTo(q);
    }
    m_currentPoint = to;
    return;
  }

  LongPoint startA, endA, startB, endB;
  OffsetLine(from, to, m_pMapper->PenWidthToFixed(m_pen.width), 1, startA, endA, startB, endB);
  // The order runs around the outline: across the start, along side B, across the end and back
  // along side A. Swapping two neighbours would cross the sides.
  POINT corners[4] = {m_pMapper->ToDevicePoint(startA), m_pMapper->ToDevicePoint(startB),
                      m_pMapper->ToDevicePoint(endB), m_pMapper->ToDevicePoint(endA)};
  // A thin pen can round both corners of an end to one pixel, which could leave the polygon
  // without area. Two corners at (10, 10) become (10, 10) and (9, 9).
  if (SamePoint(corners[0], corners[1])) corners[1] = POINT{corners[1].x - 1, corners[1].y - 1};
  if (SamePoint(corners[2], corners[3])) corners[2] = POINT{corners[2].x - 1, corners[2].y - 1};

  CRgn region;
  if (!m_pen.IsRoundEnds()) {
    // The joint with the previous segment is filled from this one's start corners first; only then
    // do this one's end corners become the pending joint.
    FillJoint(from, corners);
    SetJointEnd(to, corners + 2);
    region.CreatePolygonRgn(corners, 4, ALTERNATE);
  } else {
    // A stadium: half circles about both ends joined by the two sides, traced as a path.
    m_bJointPending = false;
    const Fixed half = m_pMapper->PenWidthToFixed(m_pen.width) / 2;
    const LongPoint radii(half, half);
    {
      CGDIArcDirection direction(m_pDC, AD_CLOCKWISE);
      // The path starts at the current position, so the device is moved to the first corner before
      // it begins.
      MoveDevice(corners[0]);
      m_pDC->BeginPath();
      const bool feedback = m_bFeedback;
      // Feedback makes CanUseOwnPath refuse, so that DrawArc adds to this path and does not begin
      // a second one. The old value returns once both ends are traced.
      m_bFeedback = true;
      {
        BorderScope centred(m_pen, PenModel::borderCentred);
        DrawArc(from, radii, startA, startB, kArcClockwise, Fixed(), 0, 0, false, 0);
        m_pDC->LineTo(corners[2]);
        DrawArc(to, radii, endB, endA, kArcClockwise, Fixed(), 0, 0, false, 0);
        m_pDC->LineTo(corners[0]);
      }
      m_bFeedback = feedback;
      m_pDC->EndPath();
    }
    // A region made from a path is in device coordinates, while filling takes logical ones, so the
    // viewport origin is taken off. The polygon above is built from logical points and needs no
    // shift.
    if (region.CreateFromPath(m_pDC)) region.OffsetRgn(-m_pDC->GetViewportOrg());
  }
  // Kind 0 fills nothing, yet the joint and the current point have still moved on.
  if (m_pen.kind != 0 && region.m_hObject) FillPenRgn(&region);
  m_currentPoint = to;
}

void CDrawContext::Polygon(const LongPoint* points, int count, bool closed, int startMark, int endMark) {
  // Two points are the least that makes a segment.
  if (!points || count < 2) return;
  SelectedPen selected(this);
  startMark = ResolveMark(startMark, true);
  endMark = ResolveMark(endMark, false);
  // Two points make a single segment that carries both marks, and closed has no effect.
  if (count == 2) {
    MoveTo(points[0]);
    DrawSegment(points[1], startMark, endMark, kBothEndsFree);
    return;
  }
  // An open outline's start mark shortens its first segment alone; the end mark is left to the
  // last segment, in DrawSegment.
  LongPoint first = points[0], second = points[1];
  if (!closed && startMark != 0)
    CDrawPrim::TrimForEndMarks(m_pMapper, first, second, startMark, 0, kStartIsFree, m_pen.width & 31, first, second);
  MoveTo(first);
  DrawSegment(second, 0, 0, closed ? 0 : kStartIsFree);
  // An open outline holds back its last point, which takes the end mark. With four points the loop
  // draws to point 2 and the last segment to point 3; closed, it draws to points 2 and 3 and then
  // back to point 0.
  const int inner = closed ? count : count - 1;
  for (int i = 2; i < inner; ++i) DrawSegment(points[i], 0, 0, 0);
  if (!closed) {
    DrawSegment(points[count - 1], 0, endMark, kEndIsFree);
    if (!m_bGrayed && startMark != 0) {
      m_prim.DrawEndMarks(this, points[0], points[1], startMark, kMarkAtFirst, m_pen, false);
      MoveDevice(m_pMapper->ToDevicePoint(points[count - 1]));
    }
  } else {
    DrawSegment(points[0], 0, 0, 0);
    // No further segment follows to fill the joint where the outline returns to its first point.
    FillJoint(points[0], nullptr);
  }
}

void CDrawContext::Rectangle(const LongPoint& corner, const LongPoint& opposite, Fixed rotation) {
  // The opposite corner is turned back about the first, so the border is worked out on an upright
  // rectangle. The finished corners are then turned forward about the same point.
  LongRect rect = MakeLongRect(corner, RotatePoint(opposite, -rotation, corner));
  const int border = m_pen.GetBorderPosition();
  Fixed d;
  if (border != PenModel::borderCentred) {
    d = (m_pMapper->PenWidthToFixed(m_pen.width) - 1) >> 1;
    if (border == PenModel::borderOutside) rect.Inset(-d, -d);
    if (border == PenModel::borderInside) rect.Inset(d, d);
  }
  LongRect outer = rect;
  if (border != PenModel::borderCentred) {
    // The bounds are measured from the shifted rectangle. With d = 2, an outside border strokes 2
    // beyond the given box and gets bounds 6 beyond it; an inside border strokes 2 within, and its
    // bounds fall back on the given box.
    const Fixed grow = border == PenModel::borderOutside ? d * 2 : d;
    outer.Inset(-grow, -grow);
  }
  LongPoint outerCorners[4];
  LongPoint corners[4];
  for (int i = 0; i < 4; ++i) {
    outerCorners[i] = RotatePoint(outer.GetCorner(i), rotation, corner);
    corners[i] = RotatePoint(rect.GetCorner(i), rotation, corner);
  }
  LongRect box = BoxAround(outerCorners, 4);
  StrokeBounds bounds(this, &box);
  const SelectedPenForOutline outline(this);
  // Starting at the last corner makes the loop draw four sides, 3 to 0, 1, 2 and back to 3, with
  // no separate closing line.
  MoveTo(corners[3]);
  for (const LongPoint& next : corners) {
    if (m_bFeedback)
      LineTo(next, 0, 0, 0);
    else
      IndependentStroke(next);
  }
}

void CDrawContext::RoundRect(const LongPoint& corner, const LongPoint& opposite, const LongPoint& radii, Fixed rotation) {
  LongRect rect = MakeLongRect(corner, RotatePoint(opposite, -rotation, corner));
  Fixed rx = radii.x, ry = radii.y;
  const int border = m_pen.GetBorderPosition();
  if (border != PenModel::borderCentred) {
    Fixed d = (m_pMapper->PenWidthToFixed(m_pen.width) - 1) >> 1;
    if (border == PenModel::borderInside) d = -d;
    if (border == PenModel::borderOutside || border == PenModel::borderInside) {
      // Edges and radii change by the same d, so the arc centres stay put. With an edge at 0,
      // radius 10 and d = 2, the edge goes to -2 and the radius to 12, and the centre remains at
      // 10.
      rect.Inset(-d, -d);
      rx += d;
      ry += d;
    }
  }
  // An inside border can take more than a small radius holds: radius 1 with d = 2 gives -1, which
  // is used as 1.
  rx = rx.Abs();
  ry = ry.Abs();
  const LongPoint tl = rect.GetCorner(0), tr = rect.GetCorner(1), br = rect.GetCorner(2), bl = rect.GetCorner(3);
  // Clockwise from the top side's left end. Entries 2, 5, 8 and 11 are the arc centres; the others
  // are the points where sides and arcs meet.
  LongPoint p[12] = {
      tl + LongPoint(rx, Fixed()),  tr - LongPoint(rx, Fixed()), tr + LongPoint(-rx, ry), tr + LongPoint(Fixed(), ry),
      br - LongPoint(Fixed(), ry),  br - LongPoint(rx, ry),      br - LongPoint(rx, Fixed()), bl + LongPoint(rx, Fixed()),
      bl + LongPoint(rx, -ry),      bl - LongPoint(Fixed(), ry), tl + LongPoint(Fixed(), ry), tl + LongPoint(rx, ry),
  };
  if (rotation != 0)
    for (LongPoint& q : p) q = RotatePoint(q, rotation, corner);
  LongRect box = BoxAround(p, 12);
  const Fixed grow = m_pMapper->PenWidthToFixed(m_pen.width) / 2 + Fixed(1);
  box.Inset(-grow, -grow);
  StrokeBounds bounds(this, &box);

  SelectedPen selected(this);
  // While this path is open the DrawArc calls below cannot begin their own, so sides and arcs are
  // stroked as one outline.
  const bool ownPath = CanUseOwnPath();
  if (ownPath) BeginOwnPath();
  const LongPoint r(rx, ry);
  Line(p[0], p[1], 0, 0, 0);
  DrawArc(p[2], r, p[1], p[3], kArcClockwise, rotation, 0, 0, false, 0);
  Line(p[3], p[4], 0, 0, 0);
  DrawArc(p[5], r, p[4], p[6], kArcClockwise, rotation, 0, 0, false, 0);
  Line(p[6], p[7], 0, 0, 0);
  DrawArc(p[8], r, p[7], p[9], kArcClockwise, rotation, 0, 0, false, 0);
  Line(p[9], p[10], 0, 0, 0);
  DrawArc(p[11], r, p[10], p[0], kArcClockwise, rotation, 0, 0, false, 0);
  if (ownPath)
    StrokeOwnPath(false);
  else
    FillJoint(p[0], nullptr);
}

void CDrawContext::Ellipse(const LongPoint& centre, const LongPoint& radii, Fixed rotation) {
  SelectedPen selected(this);
  const bool ownPath = CanUseOwnPath();
  if (ownPath) BeginOwnPath();
  m_prim.DrawEllipse(this, centre, radii.x, radii.y, rotation);
  // Closing the figure joins the curve's end to its start, so the stroke has no loose ends at the
  // seam.
  if (ownPath) StrokeOwnPath(true);
}

void CDrawContext::DrawArc(const LongPoint& centre, const LongPoint& radii, const LongPoint& start, const LongPoint& end,
                           int direction, Fixed rotation, int startMark, int endMark, bool adjustForBorder,
                           int markFlags) {
  // Nonzero markFlags ask for the marks without the curve. A grayed context draws the curve in
  // either case and leaves out the marks. The caller must already have selected the pen, as Arc
  // does.
  if (markFlags == 0 || m_bGrayed) {
    const bool ownPath = CanUseOwnPath();
    if (ownPath) BeginOwnPath();
    m_prim.DrawArc(this, centre, radii.x, radii.y, start, end, rotation, direction, adjustForBorder);
    if (ownPath) StrokeOwnPath(false);
    if (m_bGrayed) {
      m_currentPoint = end;
      return;
    }
  }
  startMark = ResolveMark(startMark, true);
  endMark = ResolveMark(endMark, false);
  // Both marks are passed with their own end as the first point, so the end mark takes
  // kMarkAtFirst too.
  markFlags |= kMarkAtFirst;
  // Each mark points along the arc's tangent at its end, away from the arc.
  const bool clockwise = direction == kArcClockwise;
  if (startMark != 0) {
    // The second point lies on the arc's side of the mark, as it does for a segment. With centre
    // (0, 0) and start (10, 0), clockwise gives (0, 10), the way the arc sets off; the end mark's
    // vector leads back along the arc.
    const LongPoint tangent = clockwise ? LongPoint(centre.y - start.y, start.x - centre.x)
                                        : LongPoint(start.y - centre.y, centre.x - start.x);
    m_prim.DrawEndMarks(this, start, start + tangent, startMark, markFlags, m_pen, false);
  }
  if (endMark != 0) {
    const LongPoint tangent = clockwise ? LongPoint(end.y - centre.y, centre.x - end.x)
                                        : LongPoint(centre.y - end.y, end.x - centre.x);
    m_prim.DrawEndMarks(this, end, end + tangent, endMark, markFlags, m_pen, false);
  }
  m_currentPoint = end;
}

void CDrawContext::Arc(const LongPoint& centre, const LongPoint& radii, const LongPoint& start, const LongPoint& end,
                       int direction, Fixed rotation, int startMark, int endMark, bool adjustForBorder) {
  SelectedPen selected(this);
  DrawArc(centre, radii, start, end, direction, rotation, startMark, endMark, adjustForBorder, 0);
}

void CDrawContext::Bezier(const LongPoint& p0, const LongPoint& p1, const LongPoint& p2, const LongPoint& p3,
                          int startMark, int endMark) {
  SelectedPen selected(this);
  const POINT device[4] = {m_pMapper->ToDevicePoint(p0), m_pMapper->ToDevicePoint(p1), m_pMapper->ToDevicePoint(p2),
                           m_pMapper->ToDevicePoint(p3)};
  // The device is placed on the first point before m_prim draws the curve, and m_currentPoint is
  // kept in step with it.
  MoveDevice(device[0]);
  m_currentPoint = p0;
  m_prim.DrawBezier(this, device);
  if (!m_bGrayed) {
    startMark = ResolveMark(startMark, true);
    endMark = ResolveMark(endMark, false);
    // Beziers are not shortened: their arrowheads are pushed out beyond the ends.
    if (startMark != 0) m_prim.DrawEndMarks(this, p0, p1 == p0 ? p2 : p1, startMark, kMarkAtFirst, m_pen, true);
    // A control point lying on its end gives no direction, so the next one inwards is taken: p1
    // when p2 equals p3, and p2 at the start when p1 equals p0.
    if (endMark != 0) m_prim.DrawEndMarks(this, p2 == p3 ? p1 : p2, p3, endMark, kMarkAtSecond, m_pen, true);
  }
  m_currentPoint = p3;
}

void CDrawContext::PolyBezier(const LongPoint& p0, const LongPoint& p1, const LongPoint& p2, const LongPoint& p3) {
  CGDIObject<CPen> pen(m_pDC, &m_penObject);
  const POINT device[4] = {m_pMapper->ToDevicePoint(p0), m_pMapper->ToDevicePoint(p1), m_pMapper->ToDevicePoint(p2),
                           m_pMapper->ToDevicePoint(p3)};
  m_pDC->PolyBezier(device, 4);
  // PolyBezier neither uses nor updates the device's current position, so it is moved to the end
  // for whatever follows.
  m_pDC->MoveTo(device[3]);
  m_currentPoint = p3;
}

void CDrawContext::BezierTo(const LongPoint& p1, const LongPoint& p2, const LongPoint& p3) {
  CGDIObject<CPen> pen(m_pDC, &m_penObject);
  const POINT device[3] = {m_pMapper->ToDevicePoint(p1), m_pMapper->ToDevicePoint(p2), m_pMapper->ToDevicePoint(p3)};
  // PolyBezierTo starts at the device's current position, which an earlier move or piece must have
  // set, and leaves it at the curve's end.
  m_pDC->PolyBezierTo(device, 3);
  m_currentPoint = p3;
}

void CDrawContext::DrawFigure(bool closed, const LongPoint* start, const std::function<void()>& drawPieces) {
  SelectedPen selected(this);
  const bool ownPath = CanUseOwnPath();
  if (ownPath) BeginOwnPath();
  // The pieces run with the pen held and, where allowed, inside one path, which their own arcs
  // then join. Without a path, a closed figure needs its start point for the last joint to be
  // filled.
  drawPieces();
  if (ownPath)
    StrokeOwnPath(closed);
  else if (closed && start)
    FillJoint(*start, nullptr);
}

namespace {

// The two lines of a double line, its capped ends moved for the pen's border.
struct DoubleLine {
  // An uncapped end is passed to AdjustEndsForBorder in the place where DrawSegment passes a mark.
  // Both lines come out running from the start towards the end.
  DoubleLine(const CMapper* mapper, const PenModel& pen, const LongPoint& from, const LongPoint& to,
             const ParallelAttr& attr, int edgeFlags)
      : startCap((attr.endCaps & ParallelAttr::capStart) != 0), endCap((attr.endCaps & ParallelAttr::capEnd) != 0) {
    LongPoint a = from, b = to;
    if (pen.GetBorderPosition() != PenModel::borderCentred && attr.endCaps != 0)
      AdjustEndsForBorder(mapper, pen, !startCap, !endCap, edgeFlags, a, b, a, b);
    OffsetLine(a, b, attr.width, attr.alignment, line1a, line1b, line2a, line2b);
  }
  bool startCap, endCap;
  LongPoint line1a, line1b, line2a, line2b;
};

}  // namespace

void CDrawContext::DrawParallelLine(const LongPoint& from, const LongPoint& to, const ParallelAttr& attr) {
  const DoubleLine d(m_pMapper, m_pen, from, to, attr, kBothEndsFree);
  MoveTo(d.line1a);
  LineTo(d.line1b, 0, 0, (d.startCap ? 0 : kStartIsFree) | (d.endCap ? 0 : kEndIsFree));
  // Without this the cap, or the second line, would be joined to the line just drawn.
  ResetJoint();
  if (d.endCap)
    CapLineTo(d.line2b);
  else
    MoveTo(d.line2b);
  // The second line runs backwards: its start lies at the figure's end.
  LineTo(d.line2a, 0, 0, (d.startCap ? 0 : kEndIsFree) | (d.endCap ? 0 : kStartIsFree));
  ResetJoint();
  if (d.startCap) CapLineTo(d.line1a);
}

void CDrawContext::DrawParallelCaps(const LongPoint& from, const LongPoint& to, const ParallelAttr& attr, int edgeFlags) {
  const DoubleLine d(m_pMapper, m_pen, from, to, attr, edgeFlags);
  // Draws a cap only where the figure has one and the caller's flags leave that end free, in the
  // same direction as DrawParallelLine does.
  if (d.startCap && (edgeFlags & kStartIsFree)) {
    MoveTo(d.line2a);
    CapLineTo(d.line1a);
  }
  if (d.endCap && (edgeFlags & kEndIsFree)) {
    MoveTo(d.line1b);
    CapLineTo(d.line2b);
  }
}

bool CDrawContext::BeginPath() {
  // The flag follows the device's answer, so after a failure lines are drawn as usual and not
  // taken for path points.
  m_bPathOpen = m_pDC->BeginPath() != FALSE;
  return m_bPathOpen;
}

bool CDrawContext::EndPathToRegion(CRgn* region) {
  // Cleared first, so that it is down on the failing return too.
  m_bPathOpen = false;
  m_pDC->CloseFigure();
  if (!m_pDC->EndPath()) return false;
  if (region && region->CreateFromPath(m_pDC)) region->OffsetRgn(-m_pDC->GetViewportOrg());
  // True says that the path ended. The region may be null or may not have been made, so a caller
  // that needs it checks the region itself.
  return true;
}

bool CDrawContext::GetVisibleArea(LongRect& area) const {
  CRect box;
  // On this return the area is left untouched; when the check at the end fails it has already been
  // written.
  if (m_pDC->GetClipBox(&box) == ERROR) return false;
  // Two pixels for the mapper's rounding either way.
  constexpr int kMargin = 2;
  box.InflateRect(kMargin, kMargin);
  area = m_pMapper->FromDeviceRect(box);
  area.Normalize();
  // Far out, device coordinates wrap in drawing units: the area must map back over the box.
  CRect back = m_pMapper->ToDeviceRect(area);
  back.NormalizeRect();
  // One pixel of rounding is allowed on each side, which still covers the clip box. With a clip
  // edge at 0 the box starts at -2, and a result of -1 passes.
  return back.left <= box.left + 1 && back.top <= box.top + 1 && back.right >= box.right - 1 &&
         back.bottom >= box.bottom - 1;
}

bool CDrawContext::RectVisible(const LongRect& rect) const {
  CRect r = m_pMapper->ToDeviceRect(rect);
  // GDI leaves out a rectangle's right and bottom edges, so a flat box from 5 to 5 would be empty;
  // it is tested as 5 to 6.
  ++r.right;
  ++r.bottom;
  return m_pDC->RectVisible(&r) != FALSE;
}
