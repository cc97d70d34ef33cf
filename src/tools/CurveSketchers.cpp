/*
 * Turns mouse and keyboard messages into arcs, circles, ellipses, concentric copies, Bezier and
 * cubic curves and freehand strokes. In each tool Interpret names the action for the current
 * message, Step fixes a point or opens a new slot, Move shifts the floating point, Draw shows the
 * preview and Complete builds the shape from the collected points. The tools keep their points in
 * members from Begin on, so Begin has to run before the other methods. The multi-slot tools share
 * one convention: m_n is the index of the last slot in use, which follows the pointer, and not a
 * count.
 */
#include "tools/CurveSketchers.h"

#include <algorithm>
#include <cstdlib>

#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "platform/afx/PaintDC.h"
#include "platform/win/Input.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVCircle.h"
#include "shapes/KVCubicShape.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVPolygonShape.h"
#include "view/VellaraView.h"

namespace {

constexpr UINT kPromptAnchor = 688;

// The raw halving of a vector, as the stored circles compute their centre.
LongPoint HalfOf(const LongPoint& v) { return LongPoint::FromRaw(v.x.Raw() >> 1, v.y.Raw() >> 1); }

// Reflects the handle through the anchor: anchor (10, 10) and handle (13, 14) give (7, 6). The
// Bezier tool stores outgoing handles and derives the incoming ones this way, which keeps the
// tangent unbroken at an anchor.
LongPoint Mirror(const LongPoint& anchor, const LongPoint& handle) { return anchor + (anchor - handle); }

// The device square or rectangle about a centre with these radii.
CRect DeviceBox(const CDocMapper& mapper, const LongPoint& centre, Fixed rx, Fixed ry) {
  // The mapping may turn an axis over, so the mapped corners are sorted; left <= right and top <=
  // bottom hold whichever corner comes out first.
  const CPoint a = mapper.ToDevicePoint(LongPoint(centre.x - rx, centre.y - ry));
  const CPoint b = mapper.ToDevicePoint(LongPoint(centre.x + rx, centre.y + ry));
  return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// With the XOR pen of the bands: white, R2_XORPEN, no brush; restored afterwards.
class XorPen {
 public:
  // Under XOR the same figure drawn twice restores the pixels, so a Draw repeated with unchanged
  // state erases itself. The destructor puts pen and mode back, which also covers the early
  // returns in the Draw methods.
  explicit XorPen(CDC* dc) : m_dc(dc), m_rop(dc->SetROP2(R2_XORPEN)), m_pen(dc->SelectStockObject(WHITE_PEN)) {}
  ~XorPen() {
    if (m_pen) m_dc->SelectObject(m_pen);
    m_dc->SetROP2(m_rop);
  }

 private:
  CDC* m_dc;
  int m_rop;
  CGdiObject* m_pen;
};

// Tests a square, not a circle: each axis may differ by up to the given pixels, the limit
// included. The reach is converted to drawing units, so it follows the view's scale.
bool WithinPixels(const CDocMapper& mapper, const LongPoint& a, const LongPoint& b, int pixels) {
  const Fixed reach = mapper.FromDeviceLength(pixels);
  return (a.x - b.x).Abs() <= reach && (a.y - b.y).Abs() <= reach;
}

}  // namespace

// ---- arcs ----

void CArcSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  // m_p[0] is the centre in modes 0 and 1 and the arc's first end in mode 2. All points start out
  // equal, so a release without a drag is cancelled by Interpret.
  m_p[0] = m_p[1] = m_p[2] = m_radiiCorner = point;
  // 0 while m_p[1] is being placed, 1 while m_p[2] is.
  m_steps = 0;
  m_direction = 1;
  m_snapRadius = !CtrlDown();
}

// Snaps the length alone; m_p[1] stays where the pointer left it until Complete moves it.
Fixed CArcSketcher::Radius() const {
  Fixed r = VectorLength(m_p[1] - m_p[0]);
  if (m_snapRadius) m_view->SnapToGrid(r);
  return r;
}

// The radii come from their own corner point, not from m_p[1], so the start can turn around the
// centre without changing the ellipse.
LongPoint CArcSketcher::Radii() const {
  return LongPoint((m_radiiCorner.x - m_p[0].x).Abs(), (m_radiiCorner.y - m_p[0].y).Abs());
}

int CArcSketcher::Interpret() {
  switch (m_msg.message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return actComplete;
    case WM_LBUTTONUP:
      // Tested apart from m_p[1], because with Shift held the corner can stay behind while m_p[1]
      // moves on.
      if (m_mode == 1 && PointsCoincide(m_p[0], m_radiiCorner)) return actCancel;
      if (PointsCoincide(m_p[0], m_p[1])) return actCancel;
      return actStep;
    case WM_KEYDOWN:
      // Keys count as moves because Constrain and Move read Shift and Ctrl; the preview then
      // follows a modifier without any mouse movement.
      return m_msg.wParam == VK_ESCAPE ? actCancel : actMove;
    case WM_KEYUP:
    case WM_MOUSEMOVE:
      return actMove;
    case WM_RBUTTONDOWN:
      return actCancel;
    default:
      return actNothing;
  }
}

LongPoint CArcSketcher::Constrain(const LongPoint& point) {
  // While the ellipse is being sized, Shift holds the radii in Move, so it must not snap the angle
  // here as well.
  if (m_mode == 1 && m_steps == 0) return point;
  LongPoint p = point;
  // Angles are measured from the centre, or in mode 2 from the point placed last.
  const LongPoint& anchor = m_mode == 2 && m_steps > 0 ? m_p[1] : m_p[0];
  m_view->GetDocument()->SnapToAngle(p, anchor, ShiftDown());
  return p;
}

void CArcSketcher::Step(const LongPoint& point) {
  m_steps = 1;
  m_p[2] = point;
}

void CArcSketcher::Move(const LongPoint& point) {
  if (m_steps == 0) {
    // Ctrl is read only in this first phase, so the choice made here still governs the radius in
    // the later previews and in Complete.
    m_snapRadius = !CtrlDown();
    // With Shift held the corner is left alone: the radii are frozen and m_p[1] gives only the
    // start's direction.
    if (m_mode == 1 && !ShiftDown()) m_radiiCorner = m_p[1];
    m_p[1] = point;
    if (m_mode == 0) {
      m_view->UpdateShowSize(0, 4, Radius());
      m_view->UpdateShowSize(1, -1, AngleOfVector(m_p[1] - m_p[0]));
    } else if (m_mode == 1) {
      const LongPoint r = Radii();
      m_view->UpdateShowSize(0, 1, r.x);
      m_view->UpdateShowSize(1, 2, r.y);
      m_view->UpdateShowSize(2, -1, AngleOfVector(m_p[1] - m_p[0]));
    }
    return;
  }
  if (m_mode == 2) {
    // The side of the line from m_p[0] to m_p[1] on which the pointer lies decides the direction.
    // With m_p[1] at 90 degrees and the pointer at 0 the difference is 90, giving 2; with the
    // pointer at 180 it is 270, giving 1.
    m_direction = NormalizeAngle(AngleOfVector(m_p[1] - m_p[0]) - AngleOfVector(point - m_p[0])) < Fixed(180) ? 2 : 1;
  } else {
    // Angles are taken relative to the start, and the direction changes only when the pointer
    // passes the start's ray. From 350 to 10 gives 1, from 10 to 350 gives 2; other moves keep the
    // direction, which is what allows arcs of more than 180 degrees either way. m_p[2] must still
    // hold the previous position here.
    const Fixed a1 = AngleOfVector(m_p[1] - m_p[0]);
    const Fixed before = NormalizeAngle(AngleOfVector(m_p[2] - m_p[0]) - a1);
    const Fixed after = NormalizeAngle(AngleOfVector(point - m_p[0]) - a1);
    if (before > Fixed(270) && after < Fixed(90)) m_direction = 1;
    if (before < Fixed(90) && after > Fixed(270)) m_direction = 2;
  }
  m_p[2] = point;
  if (m_mode == 2) {
    LongPoint c;
    Fixed r;
    if (CircleThroughPoints(c, r, m_p[0], m_p[1], m_p[2])) {
      Fixed sweep = NormalizeAngle(AngleOfVector(m_p[2] - c) - AngleOfVector(m_p[0] - c));
      if (m_direction == 2) sweep = Fixed(360) - sweep;
      m_view->UpdateShowSize(0, -1, sweep);
    }
    return;
  }
  // The angle from start to end as direction 1 runs; direction 2 takes the rest of the turn. Start
  // 30 and end 100 give 70, or 290 the other way.
  Fixed sweep = NormalizeAngle(AngleOfVector(m_p[2] - m_p[0]) - AngleOfVector(m_p[1] - m_p[0]));
  if (m_direction == 2) sweep = Fixed(360) - sweep;
  m_view->UpdateShowSize(0, -1, AngleOfVector(m_p[2] - m_p[0]));
  m_view->UpdateShowSize(1, -3, sweep);
}

void CArcSketcher::Draw(CDC* dc) {
  XorPen pen(dc);
  const CDocMapper& mapper = m_view->GetDocMapper();
  if (m_mode == 2) {
    POINT line[3] = {ToDevice(m_p[0]), ToDevice(m_p[1]), ToDevice(m_p[2])};
    dc->Polyline(line, m_steps > 0 ? 3 : 2);
    LongPoint c;
    Fixed r;
    if (m_steps > 0 && CircleThroughPoints(c, r, m_p[0], m_p[1], m_p[2])) {
      const CRect box = DeviceBox(mapper, c, r, r);
      // GDI's Arc runs counterclockwise by default, so direction 2 is drawn by exchanging the
      // ends.
      if (m_direction == 1)
        dc->Arc(&box, ToDevice(m_p[0]), ToDevice(m_p[2]));
      else
        dc->Arc(&box, ToDevice(m_p[2]), ToDevice(m_p[0]));
    }
    return;
  }
  Fixed rx, ry;
  if (m_mode == 0) {
    rx = ry = Radius();
  } else {
    const LongPoint r = Radii();
    rx = r.x, ry = r.y;
  }
  const CRect box = DeviceBox(mapper, m_p[0], rx, ry);
  if (m_steps == 0) {
    // The pointer need not lie on the ellipse, so the spoke is drawn to the ellipse's point in its
    // direction.
    const LongPoint toward = m_mode == 1 ? CKVArcShape::EllipsePointToward(m_p[0], LongPoint(rx, ry), m_p[1]) : m_p[1];
    dc->MoveTo(ToDevice(m_p[0]));
    dc->LineTo(ToDevice(toward));
    dc->Ellipse(&box);
    return;
  }
  const POINT a = ToDevice(m_p[1]), b = ToDevice(m_p[2]);
  // Arc with equal end points draws the whole ellipse, so nothing is drawn while start and end
  // fall on one pixel.
  if (a.x == b.x && a.y == b.y) return;
  if (m_direction == 1)
    dc->Arc(&box, a, b);
  else
    dc->Arc(&box, b, a);
  dc->MoveTo(ToDevice(m_p[0]));
  dc->LineTo(b);
}

bool CArcSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  // Equal directions leave no sweep between start and end, so no arc is made.
  if (AngleOfVector(m_p[2] - m_p[0]) == AngleOfVector(m_p[1] - m_p[0])) return false;
  if (m_mode == 0) {
    // The start is snapped first because its distance then serves as the radius for the end. With
    // centre (0, 0), start (50, 0) and pointer (0, 80) the end becomes (0, 50).
    if (m_snapRadius) m_view->SnapLineLength(m_p[0], m_p[1]);
    m_p[2] = m_p[0] + RotateVector(LongPoint(VectorLength(m_p[1] - m_p[0]), Fixed()), AngleOfVector(m_p[2] - m_p[0]));
  } else if (m_mode == 1) {
    const LongPoint r = Radii();
    // Both clicked points only give directions; the stored ends have to lie on the ellipse itself.
    m_p[1] = CKVArcShape::EllipsePointToward(m_p[0], r, m_p[1]);
    m_p[2] = CKVArcShape::EllipsePointToward(m_p[0], r, m_p[2]);
  } else {
    LongPoint c;
    Fixed r;
    // Collinear points make no arc, yet the tool stays for another try.
    if (!CircleThroughPoints(c, r, m_p[0], m_p[1], m_p[2])) return true;
  }
  auto* arc = new CKVArcShape(m_mode);
  arc->SetDirection(m_direction);
  for (int i = 0; i < 3; ++i) arc->SetShapePoint(i, m_p[i]);
  // An elliptical arc needs a fourth point, the corner of its box, since its ends alone do not
  // determine the two radii.
  if (m_mode == 1) arc->SetShapePoint(3, m_p[0] + Radii());
  arc->SetPenModel(m_view->GetDocument()->m_defaultPen);
  arc->SetFillModelRaw(FillModel());
  AddNewShape(arc);
  return true;
}

// ---- circles ----

void CCircleSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  m_p[0] = m_p[1] = m_p[2] = point;
  m_steps = 0;
}

int CCircleSketcher::Interpret() {
  switch (m_msg.message) {
    case WM_LBUTTONDOWN:
      // Modes 0 and 1 are a single drag ended by the release. Mode 2 uses the release to fix the
      // second point and the next press to finish.
      return m_mode == 2 ? actComplete : actNothing;
    case WM_LBUTTONUP:
      return m_mode == 2 ? actStep : actComplete;
    case WM_LBUTTONDBLCLK:
      return actComplete;
    case WM_KEYDOWN:
      return m_msg.wParam == VK_ESCAPE ? actCancel : actMove;
    case WM_KEYUP:
    case WM_MOUSEMOVE:
      return actMove;
    case WM_RBUTTONDOWN:
      return actCancel;
    default:
      return actNothing;
  }
}

LongPoint CCircleSketcher::Constrain(const LongPoint& point) {
  LongPoint p = point;
  // Shift holds the line from the last fixed point to a multiple of 45 degrees; in mode 2 that
  // point becomes m_p[1] after the step.
  if (ShiftDown()) ConstrainTo45(p, m_steps > 0 ? m_p[1] : m_p[0]);
  return p;
}

void CCircleSketcher::Step(const LongPoint& point) {
  // Only the three-point circle has a second phase, and it is entered once; later steps leave the
  // points unchanged.
  if (m_mode != 2 || m_steps > 0) return;
  m_steps = 1;
  m_p[2] = point;
}

void CCircleSketcher::Move(const LongPoint& point) {
  m_p[m_steps > 0 ? 2 : 1] = point;
  if (m_mode == 0) m_view->UpdateShowSize(0, 3, VectorLength(m_p[1] - m_p[0]));
  if (m_mode == 1) m_view->UpdateShowSize(0, 4, VectorLength(m_p[1] - m_p[0]));
}

void CCircleSketcher::Draw(CDC* dc) {
  const CDocMapper& mapper = m_view->GetDocMapper();
  const LongPoint& current = m_p[m_steps > 0 ? 2 : 1];
  const Fixed d = VectorLength(current - m_p[0]);
  if (m_mode == 0) {
    const Fixed r = Fixed::FromRaw(d.Raw() >> 1);
    // The halving is a raw shift that rounds down, so raw -3 becomes -2. It matches the stored
    // circle, which keeps the preview from jumping when the shape is made. Points (0, 0) and (6,
    // 8) give centre (3, 4) and radius 5.
    const CRect box = DeviceBox(mapper, m_p[0] + HalfOf(m_p[1] - m_p[0]), r, r);
    dc->Ellipse(&box);
  } else if (m_mode == 1) {
    const CRect box = DeviceBox(mapper, m_p[0], d, d);
    dc->Ellipse(&box);
  } else if (m_steps > 0) {
    LongPoint c;
    Fixed r;
    if (CircleThroughPoints(c, r, m_p[0], m_p[1], m_p[2])) {
      const CRect box = DeviceBox(mapper, c, r, r);
      dc->Ellipse(&box);
    }
  }
  POINT line[3] = {ToDevice(m_p[0]), ToDevice(m_p[1]), ToDevice(m_p[2])};
  dc->Polyline(line, m_steps > 0 ? 3 : 2);
}

bool CCircleSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  if (m_p[0] == m_p[1]) return false;
  if (m_mode == 2) {
    LongPoint c;
    Fixed r;
    if (!CircleThroughPoints(c, r, m_p[0], m_p[1], m_p[2])) return true;
  }
  auto* circle = new CKVCircle(m_mode);
  // The number of points follows the method: two for a diameter or a centre and radius, three for
  // a circle through points.
  for (int i = 0; i < (m_mode == 2 ? 3 : 2); ++i) circle->SetShapePoint(i, m_p[i]);
  CreateShape(circle, true);
  return true;
}

// ---- ellipses ----

void CEllipticSketcher::Draw(CDC* dc) {
  const LongRect r = Spanned();
  const POINT p = ToDevice(LongPoint(r.left, r.top)), q = ToDevice(LongPoint(r.right, r.bottom));
  // GDI leaves out the right and bottom edges of the box, so one pixel is added to make the
  // ellipse reach the far corner.
  dc->Ellipse(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x) + 1, std::max(p.y, q.y) + 1);
}

bool CEllipticSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  // Only an exact match counts as empty, so a very small drag still makes an ellipse.
  if (m_start == m_current) return false;
  const LongRect r = Spanned();
  auto* ellipse = new CKVEllipse(m_method);
  for (int i = 0; i < 4; ++i) ellipse->SetShapePoint(i, r.GetCorner(i));
  CreateShape(ellipse, true);
  return true;
}

// ---- concentric copies ----

void COffsetSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  m_view->SetCursorPrompt(kPromptAnchor);
  // This changes the view's state, not the tool's, so both Cancel and Complete set it back to 0;
  // another way out of the gesture would have to do the same.
  m_view->snapMode = 2;
}

void COffsetSketcher::Cancel(CDC* dc, const LongPoint& point) {
  m_view->snapMode = 0;
  CSketcher::Cancel(dc, point);
}

bool COffsetSketcher::Complete(CDC* dc, const LongPoint& point) {
  m_view->snapMode = 0;
  return CSketcher::Complete(dc, point);
}

int COffsetSketcher::Interpret() {
  switch (m_msg.message) {
    case WM_LBUTTONDOWN:
      return actComplete;
    case WM_KEYDOWN:
      return m_msg.wParam == VK_ESCAPE ? actCancel : actNothing;
    case WM_MOUSEMOVE:
      return actMove;
    case WM_RBUTTONDOWN:
      return actCancel;
    default:
      return actNothing;
  }
}

void COffsetSketcher::AddCopy(CKVShape* copy, const CKVShape* picked) {
  // The pen comes from the picked shape and not from the document's default, which the arc tool
  // uses for new arcs.
  copy->SetPenModel(picked->GetPenModel());
  copy->SetFillModelRaw(FillModel());
  AddNewShape(copy);
}

void COffsetCircleSketcher::Begin(CDC* dc, const LongPoint& point) {
  COffsetSketcher::Begin(dc, point);
  m_centre = m_circle->GetCentre();
  // Where the defining points give the centre directly it is computed from them: the midpoint of a
  // diameter, or the first point of a centre and radius. A three-point circle keeps the centre the
  // shape reports.
  if (m_circle->GetMethod() == CKVCircle::methodDiameter) {
    const LongPoint a = m_circle->GetShapePoint(0);
    m_centre = a + HalfOf(m_circle->GetShapePoint(1) - a);
  } else if (m_circle->GetMethod() == CKVCircle::methodCentreRadius) {
    m_centre = m_circle->GetShapePoint(0);
  }
  m_current = point;
}



void COffsetCircleSketcher::Move(const LongPoint& point) {
  m_current = point;
  // Snaps the new radius by moving m_current along, so Draw and Complete can work from the point
  // alone.
  m_view->SnapLineLength(m_centre, m_current);
  m_view->UpdateShowSize(0, 4, VectorLength(m_current - m_centre));
}

void COffsetCircleSketcher::Draw(CDC* dc) {
  const Fixed r = VectorLength(m_current - m_centre);
  dc->MoveTo(ToDevice(m_centre));
  dc->LineTo(ToDevice(m_current));
  const CRect box = DeviceBox(m_view->GetDocMapper(), m_centre, r, r);
  dc->Ellipse(&box);
}

bool COffsetCircleSketcher::Complete(CDC* dc, const LongPoint& point) {
  COffsetSketcher::Complete(dc, point);
  if (m_centre == m_current) return false;
  const LONG method = m_circle->GetMethod();
  auto* circle = new CKVCircle(method);
  if (method == CKVCircle::methodDiameter) {
    // The pointer is one end of the diameter and its reflection through the centre the other:
    // centre (5, 5) and pointer (8, 9) give (2, 1). The midpoint therefore stays on the picked
    // circle's centre.
    circle->SetShapePoint(0, m_centre + (m_centre - m_current));
    circle->SetShapePoint(1, m_current);
  } else if (method == CKVCircle::methodCentreRadius) {
    circle->SetShapePoint(0, m_centre);
    circle->SetShapePoint(1, m_current);
  } else {
    // Each of the three points keeps its angle around the centre and moves to the new radius, so
    // the copy is defined by points spread as the picked circle's are.
    const Fixed r = VectorLength(m_current - m_centre);
    for (int i = 0; i < 3; ++i)
      circle->SetShapePoint(i, RotatePoint(LongPoint(m_centre.x + r, m_centre.y),
                                           AngleOfVector(m_circle->GetShapePoint(i) - m_centre), m_centre));
  }
  AddCopy(circle, m_circle);
  return true;
}

void COffsetArcSketcher::Begin(CDC* dc, const LongPoint& point) {
  COffsetSketcher::Begin(dc, point);
  m_centre = m_arc->GetCentre();
  if (m_arc->GetMethod() == CKVArcShape::methodThreePoints) {
    Fixed r;
    // Only the centre is wanted here; the radius is replaced by the pointer's distance in Move.
    CircleThroughPoints(m_centre, r, m_arc->GetShapePoint(0), m_arc->GetShapePoint(1), m_arc->GetShapePoint(2));
  }
  // Fills m_radius and m_points at once, so Draw and Complete have valid values even if the
  // pointer never moves.
  Move(point);
}



void COffsetArcSketcher::Move(const LongPoint& point) {
  m_radius = VectorLength(point - m_centre);
  m_view->SnapToGrid(m_radius);
  m_view->UpdateShowSize(0, 4, m_radius);
  for (int i = 0; i < 3; ++i) {
    const LongPoint p = m_arc->GetShapePoint(i);
    // A point on the centre has no direction to move in and stays there, as point 0 of a centre
    // and radius arc does. Others keep their angle: centre (0, 0), point (0, 30) and radius 45
    // give (0, 45).
    m_points[i] = p == m_centre ? m_centre
                                : RotatePoint(LongPoint(m_centre.x + m_radius, m_centre.y), AngleOfVector(p - m_centre), m_centre);
  }
}

void COffsetArcSketcher::Draw(CDC* dc) {
  const Fixed r = VectorLength(m_points[2] - m_centre);
  const CRect box = DeviceBox(m_view->GetDocMapper(), m_centre, r, r);
  // Point 0 is an end of the arc only in the three-point method; otherwise it is the centre and
  // the arc starts at point 1.
  POINT from = ToDevice(m_arc->GetMethod() == CKVArcShape::methodThreePoints ? m_points[0] : m_points[1]);
  POINT to = ToDevice(m_points[2]);
  if (m_arc->GetDirection() == CKVArcShape::directionClockwise) std::swap(from, to);
  dc->Arc(&box, from, to);
}

bool COffsetArcSketcher::Complete(CDC* dc, const LongPoint& point) {
  COffsetSketcher::Complete(dc, point);
  // A radius of zero makes no arc, as the offset circle makes none on its centre.
  if (m_radius == Fixed()) return false;
  auto* arc = new CKVArcShape(m_arc->GetMethod());
  arc->SetDirection(m_arc->GetDirection());
  for (int i = 0; i < 3; ++i) arc->SetShapePoint(i, m_points[i]);
  AddCopy(arc, m_arc);
  return true;
}

// ---- Bezier curves ----

void CBezierSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  m_slots[0] = m_slots[1] = point;
  m_n = 1;
  // The press that starts the gesture is still down, so the first drag pulls out the first
  // anchor's handle instead of moving an anchor.
  m_buttonDown = true;
}

void CBezierSketcher::EndShiftMode() {
  if (!m_shiftMode) return;
  m_shiftMode = false;
  m_view->ShowDragImage(true);
  m_view->ShowCursorFeedback(true, true);
}

void CBezierSketcher::Move(const LongPoint& point) {
  // Going back over the last fixed anchor with Shift removes it. With m_n at 5 that anchor is slot
  // 2; m_n drops to 3 and slots 2 and 3 become the floating pair.
  if (m_shiftMode && m_n >= 3 && WithinPixels(m_view->GetDocMapper(), point, m_slots[m_n - 3], 5)) m_n -= 2;
  m_slots[m_n] = point;
  // With the button up, anchor and handle travel together; with it down, the anchor stays and only
  // its handle is dragged.
  if (!m_buttonDown) m_slots[m_n - 1] = point;
}

int CBezierSketcher::Interpret() {
  switch (m_msg.message) {
    case WM_LBUTTONDOWN:
      m_buttonDown = true;
      return actStep;
    case WM_LBUTTONUP:
      m_buttonDown = false;
      return actStep;
    case WM_KEYDOWN:
      // Above 3 there is at least one fixed anchor after the first, so the first anchor cannot be
      // taken back.
      if (m_msg.wParam == VK_BACK && !m_buttonDown && m_n > 3) {
        m_backspace = true;
        return actStep;
      }
      [[fallthrough]];
    case WM_MOUSEMOVE:
      // Shift is checked again on each key press and mouse move, so the mode ends when the key is
      // up or too few anchors are left. The drag image and cursor feedback are switched only when
      // the mode changes.
      if (m_n > 3 && ShiftDown()) {
        if (!m_shiftMode) {
          m_view->ShowDragImage(false);
          m_view->ShowCursorFeedback(false, true);
          m_shiftMode = true;
        }
      } else {
        EndShiftMode();
      }
      return actMove;
    case WM_KEYUP:
      return actMove;
    case WM_LBUTTONDBLCLK:
      return actComplete;
    case WM_RBUTTONDOWN:
      return actCancel;
    default:
      return actNothing;
  }
}

void CBezierSketcher::Step(const LongPoint& point) {
  if (m_backspace) {
    // One anchor and its handle make two slots, so m_n stays odd while drawing.
    m_n -= 2;
    m_backspace = false;
    return;
  }
  if (m_n == kSlots - 2) m_n = kSlots - 4;  // full: each new anchor replaces the last
  // A press only starts the handle drag. The release then fixes the pair and opens the next one,
  // both slots at the pointer.
  if (m_buttonDown) return;
  m_slots[++m_n] = point;
  m_slots[++m_n] = point;
}

void CBezierSketcher::Draw(CDC* dc) {
  XorPen pen(dc);
  dc->MoveTo(ToDevice(Mirror(m_slots[0], m_slots[1])));
  dc->LineTo(ToDevice(m_slots[1]));
  // Counts the floating anchor too: m_n of 5 means slots 0 to 5 and three anchors, hence two curve
  // segments.
  const int anchors = (m_n + 1) / 2;
  for (int j = 0; j + 1 < anchors; ++j) {
    const LongPoint& a = m_slots[2 * j];
    const LongPoint& h = m_slots[2 * j + 1];
    const LongPoint& b = m_slots[2 * j + 2];
    const LongPoint& g = m_slots[2 * j + 3];
    // The second control point is the end anchor's outgoing handle mirrored, so neighbouring
    // segments share one tangent.
    const POINT curve[4] = {ToDevice(a), ToDevice(h), ToDevice(Mirror(b, g)), ToDevice(b)};
    dc->PolyBezier(curve, 4);
  }
  if (anchors >= 2) {
    const LongPoint& a = m_slots[2 * (anchors - 1)];
    const LongPoint& h = m_slots[2 * (anchors - 1) + 1];
    if (a != h) {
      dc->MoveTo(ToDevice(Mirror(a, h)));
      dc->LineTo(ToDevice(h));
    }
  }
}

void CBezierSketcher::Cancel(CDC* dc, const LongPoint& point) {
  EndShiftMode();
  CSketcher::Cancel(dc, point);
}

bool CBezierSketcher::Complete(CDC* dc, const LongPoint& point) {
  EndShiftMode();
  CSketcher::Complete(dc, point);
  // The double click's first click added an anchor, its handle and the floating point.
  m_n -= 3;
  // Fewer than two whole pairs would remain, and a segment needs two anchors.
  if (m_n < 3) return false;
  const int k = m_n / 2;
  // Each of the k - 1 segments adds three points to the first anchor. For k = 3 that is 7: anchor
  // and handle, then mirrored handle, anchor and handle, then mirrored handle and anchor. The last
  // anchor's outgoing handle is used only for its mirror image.
  auto* curve = new CKVBezierShape(3 * k - 2);
  int index = 0;
  curve->SetShapePoint(index++, m_slots[0]);
  curve->SetShapePoint(index++, m_slots[1]);
  for (int j = 1; j < k; ++j) {
    curve->SetShapePoint(index++, Mirror(m_slots[2 * j], m_slots[2 * j + 1]));
    curve->SetShapePoint(index++, m_slots[2 * j]);
    if (j + 1 < k) curve->SetShapePoint(index++, m_slots[2 * j + 1]);
  }
  CreateShape(curve, false);
  return true;
}

// ---- cubic curves ----

void CCubicSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  m_slots[0] = m_slots[1] = point;
  m_n = 1;
}

void CCubicSketcher::Move(const LongPoint& point) { m_slots[m_n] = point; }

int CCubicSketcher::Interpret() {
  switch (m_msg.message) {
    case WM_KEYDOWN:
      // At 2 or more there is a fixed point to give up besides the first; m_n therefore never
      // falls below 1.
      if (m_msg.wParam == VK_BACK && m_n >= 2) {
        m_backspace = true;
        return actStep;
      }
      return actNothing;
    case WM_LBUTTONDOWN:
      return actStep;
    case WM_KEYUP:
      // The key press has already removed a point and placed the floating one, so its release
      // needs no move.
      return m_msg.wParam == VK_BACK ? actNothing : actMove;
    case WM_MOUSEMOVE:
      return actMove;
    case WM_LBUTTONUP:
      // A press has just opened a slot at the pointer, so a plain click must not add a second
      // point on release. After a real drag the two slots differ and the release fixes another
      // point, which lets the first segment be drawn by dragging.
      return PointsCoincide(m_slots[m_n - 1], m_slots[m_n]) ? actNothing : actStep;
    case WM_LBUTTONDBLCLK:
      return m_n < 3 ? actNothing : actComplete;
    case WM_RBUTTONDOWN:
      return actCancel;
    default:
      return actNothing;
  }
}

void CCubicSketcher::Step(const LongPoint& point) {
  if (m_backspace) {
    --m_n;
    // The point just uncovered becomes the floating one and jumps to the pointer.
    m_slots[m_n] = point;
    m_backspace = false;
    return;
  }
  // When the slots are full the last one is overwritten, which keeps the index within the array.
  if (m_n < kSlots - 1) ++m_n;
  m_slots[m_n] = point;
}

void CCubicSketcher::Draw(CDC* dc) {
  if (m_n <= 1) {
    dc->MoveTo(ToDevice(m_slots[0]));
    dc->LineTo(ToDevice(m_slots[1]));
    return;
  }
  // Each interior point's smoothing controls: toward its previous and its next point.
  std::vector<POINT> curve;
  // PolyBezier takes a start point and then three points per segment: m_n of 2 gives 7.
  curve.reserve(static_cast<size_t>(m_n) * 3 + 1);
  LongPoint towardNext = m_slots[0];
  curve.push_back(ToDevice(m_slots[0]));
  for (int i = 1; i <= m_n; ++i) {
    LongPoint before = m_slots[i], after = m_slots[i];
    // The first and last points have a neighbour on one side only, so their controls stay on the
    // points themselves.
    if (i < m_n) SmoothVertex(m_slots[i - 1], m_slots[i], m_slots[i + 1], before, after);
    curve.push_back(ToDevice(towardNext));
    curve.push_back(ToDevice(before));
    curve.push_back(ToDevice(m_slots[i]));
    // The control on the far side of this point belongs to the next segment and is carried over to
    // the next round.
    towardNext = after;
  }
  dc->PolyBezier(curve.data(), static_cast<int>(curve.size()));
}

bool CCubicSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  --m_n;  // the floating point
  bool closed = false;
  // Ending exactly on the first point closes the curve. The repeated point is dropped because the
  // closed flag joins the ends: A, B, C, A becomes three points.
  if (m_n > 0 && m_slots[m_n] == m_slots[0]) {
    closed = true;
    --m_n;
  }
  // m_n is an index, so the count is one more; an open curve needs two points and a closed one
  // three.
  if (m_n + 1 < (closed ? 3 : 2)) return false;
  auto* curve = new CKVCubicShape(m_n + 1, closed);
  for (int i = 0; i <= m_n; ++i) curve->SetShapePoint(i, m_slots[i]);
  CreateShape(curve, closed);
  return true;
}

// ---- freehand ----

void CFreehandSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  m_slots[0] = point;
  m_n = 0;
}

void CFreehandSketcher::ShowFeedback() {
  // The flag lets the display be restored once, however often this is called. Cancel and Complete
  // call it too, so a stroke ended with Shift down does not leave the feedback hidden.
  if (!m_feedbackHidden) return;
  m_feedbackHidden = false;
  m_view->DragImageShowNolock(true);
  m_view->ShowCursorFeedback(true, true);
}

int CFreehandSketcher::Interpret() {
  switch (m_msg.message) {
    case WM_KEYDOWN:
    case WM_MOUSEMOVE:
      // The first movement adds a point whatever keys are held, because Move alone would shift the
      // start of the stroke.
      if (m_n == 0) return actStep;
      if (!ShiftDown()) {
        ShowFeedback();
        // Alt moves the last point instead of adding one, which stretches a straight segment to
        // the pointer.
        return AltDown() ? actMove : actStep;
      }
      if (!m_feedbackHidden) {
        m_view->DragImageShowNolock(false);
        m_view->ShowCursorFeedback(false, true);
        m_feedbackHidden = true;
      }
      return actMove;
    case WM_RBUTTONDOWN:
      return actCancel;
    case WM_KEYUP:
      return actMove;
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return actComplete;
    default:
      return actNothing;
  }
}

void CFreehandSketcher::Step(const LongPoint& point) {
  // A full stroke keeps its length and its last point follows the pointer.
  if (m_n < kLastSlot) ++m_n;
  m_slots[m_n] = point;
}

void CFreehandSketcher::Move(const LongPoint& point) {
  m_tookBack = false;
  // Coming back to the point before the last takes the last one off. That earlier point is saved
  // in m_removed before it becomes the floating end, because DrawFeedback still has to erase the
  // segment that led to it.
  if (ShiftDown() && m_n > 1 && WithinPixels(m_view->GetDocMapper(), point, m_slots[m_n - 1], 5)) {
    --m_n;
    m_tookBack = true;
    m_removed = m_slots[m_n];
  }
  m_slots[m_n] = point;
}

void CFreehandSketcher::DrawSegment(CDC* dc, const LongPoint& a, const LongPoint& b) {
  XorPen pen(dc);
  dc->MoveTo(ToDevice(a));
  dc->LineTo(ToDevice(b));
}

void CFreehandSketcher::Draw(CDC* dc) {
  XorPen pen(dc);
  std::vector<POINT> line(static_cast<size_t>(m_n) + 1);
  for (int i = 0; i <= m_n; ++i) line[static_cast<size_t>(i)] = ToDevice(m_slots[static_cast<size_t>(i)]);
  // Polyline needs at least two points, so a lone start is doubled.
  if (m_n == 0) line.push_back(line[0]);
  dc->Polyline(line.data(), static_cast<int>(line.size()));
}

void CFreehandSketcher::EraseFeedback(CDC* dc, int code) {
  if (code == actStep) return;  // a new segment only adds
  // Erases the last segment by XOR, so it must run while m_n and the slots still hold what was
  // drawn, that is before Move.
  DrawSegment(dc, m_slots[m_n > 0 ? m_n - 1 : 0], m_slots[m_n]);
}

void CFreehandSketcher::DrawFeedback(CDC* dc, int code) {
  // After a point is taken back two old segments must go. With m_n falling from 5 to 4,
  // EraseFeedback has removed the one from 4 to 5; this removes the one from 3 to the old slot 4,
  // and the next line draws 3 to the new slot 4.
  if (code == actMove && m_tookBack) DrawSegment(dc, m_slots[m_n > 0 ? m_n - 1 : 0], m_removed);
  DrawSegment(dc, m_slots[m_n > 0 ? m_n - 1 : 0], m_slots[m_n]);
}

void CFreehandSketcher::Cancel(CDC* dc, const LongPoint& point) {
  ShowFeedback();
  CSketcher::Cancel(dc, point);
}

bool CFreehandSketcher::Complete(CDC* dc, const LongPoint& point) {
  ShowFeedback();
  CSketcher::Complete(dc, point);
  // The mode doubles as the limit: an open stroke needs m_n of at least 1, two points, and a
  // closed one at least 2, three points.
  if (m_n <= m_mode) return false;
  const bool closed = m_mode == 1;
  auto* shape = new CKVPolygonShape(0, m_n + 1, closed);
  for (int i = 0; i <= m_n; ++i) shape->SetShapePoint(i, m_slots[static_cast<size_t>(i)]);
  CreateShape(shape, closed);
  return true;
}
