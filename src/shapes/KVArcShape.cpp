/*
 * Keeps an arc as a few defining points plus a method that says what the slots mean, and derives
 * centre, radii and angles from them on demand. ArcGeometry is the one place that reads the slots
 * as a circle or ellipse; drawing, hit testing, extent, edges, area and export build on it. A drag
 * works on copies in a track context: CreateTrackContext fills them, TrackUpdate moves them,
 * TrackReport and TrackDraw show them, and TrackApply alone writes them back. An out-of-proportion
 * resize turns a circular arc into an elliptical one, so the method can change during a shape's
 * life.
 */
#include "shapes/KVArcShape.h"

#include <memory>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/win/MessageBox.h"
#include "render/DrawContext.h"
#include "resources/ShapesIds.h"
#include "shapes/ArcEdge.h"
#include "shapes/KvdRecord.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeMeasures.h"
#include "shapes/ShapeView.h"

IMPLEMENT_SERIAL(CKVArcShape, CKVFillShape, 1)

namespace {

constexpr WORD kKvdRadiusArc = 21;
constexpr WORD kKvdEllipticalArc = 22;
constexpr WORD kKvdThreePointArc = 23;
// The lengths follow from the layout: values start at 56, a circular arc has one 4-byte radius and
// 8 bytes of angles, and 30 bytes remain for three points, 98 in all. The second radius of an
// ellipse makes it 102.
constexpr int kKvdCircularLength = 98;
constexpr int kKvdEllipticalLength = 102;
constexpr int kArcKindOffset = 44;
constexpr int kCentreOffset = 46;
constexpr int kValuesOffset = 56;
constexpr BYTE kPointFlag = 0x81;

// The first entry holds the title and the number of fields after it, and a zero entry ends the
// table. The fields stand in the order in which GetResizeValues and SetResizeValues index their
// values, so a change here needs the same change in both.
constexpr ResizeField kRadiusFields[] = {{static_cast<LONG>(IDS_FIELDS_RADIAL_ARC), 3},
                                         {static_cast<LONG>(IDS_FIELD_FIRST_ANGLE), ResizeField::kindAngle},
                                         {static_cast<LONG>(IDS_FIELD_END_ANGLE), ResizeField::kindAngle},
                                         {static_cast<LONG>(IDS_FIELD_RADIUS), ResizeField::kindLength},
                                         {0, 0}};
constexpr ResizeField kEllipticalFields[] = {{static_cast<LONG>(IDS_FIELDS_ELLIPTICAL_ARC), 4},
                                             {static_cast<LONG>(IDS_FIELD_FIRST_ANGLE), ResizeField::kindAngle},
                                             {static_cast<LONG>(IDS_FIELD_END_ANGLE), ResizeField::kindAngle},
                                             {static_cast<LONG>(IDS_FIELD_X_RADIUS), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_FIELD_Y_RADIUS), ResizeField::kindLength},
                                             {0, 0}};
constexpr ResizeField kThreePointFields[] = {{static_cast<LONG>(IDS_FIELDS_ARC_3_POINTS), 6},
                                             {static_cast<LONG>(IDS_FIELD_POINT_1_X), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_COORDINATE_Y), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_FIELD_POINT_2_X), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_COORDINATE_Y), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_FIELD_POINT_3_X), ResizeField::kindLength},
                                             {static_cast<LONG>(IDS_COORDINATE_Y), ResizeField::kindLength},
                                             {0, 0}};

// Any value other than directionClockwise counts as counter-clockwise.
bool IsClockwise(LONG direction) { return direction == CKVArcShape::directionClockwise; }

LONG OtherDirection(LONG direction) {
  return IsClockwise(direction) ? CKVArcShape::directionCounterClockwise : CKVArcShape::directionClockwise;
}

// The radii of an elliptical arc's corner in its own frame.
LongPoint CornerRadii(const LongPoint& centre, const LongPoint& corner, Fixed rotation) {
  // Abs lets the corner lie in any quadrant: with no rotation, a corner at (-30, 20) from the
  // centre gives radii 30 and 20.
  return RotateVector(corner - centre, NormalizeAngle(-rotation)).Abs();
}

// A point of the ellipse turned by the rotation about the centre, toward where the point lies.
LongPoint OntoEllipse(const LongPoint& point, const LongPoint& centre, const LongPoint& radii, Fixed rotation) {
  // EllipsePointToward knows only an ellipse along the axes, so the point is turned back by the
  // rotation first and the result turned forward again.
  const LongPoint q = RotatePoint(point, NormalizeAngle(-rotation), centre);
  return RotatePoint(CKVArcShape::EllipsePointToward(centre, radii, q), rotation, centre);
}

// Whether angle a lies on the way from `from` to `to`, counter-clockwise.
bool AngleBetween(Fixed a, Fixed from, Fixed to) { return NormalizeAngle(a - from) <= NormalizeAngle(to - from); }

// The angle of a record: clockwise from twelve o'clock.
Fixed RecordAngle(Fixed angle) { return NormalizeAngle(kAngle90 - angle); }

}  // namespace

CKVArcShape::CKVArcShape() : CKVArcShape(methodRadius) {}

CKVArcShape::CKVArcShape(LONG method) : m_nMethod(method) {}

CKVArcShape::~CKVArcShape() = default;

// Every slot of m_points is stored whatever the method, which keeps the layout the same for each
// kind of arc. Loading must read in exactly the order of storing. m_ptMiddle is not written here;
// GetHandle works it out again.
void CKVArcShape::Serialize(CArchive& ar) {
  CKVFillShape::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_nMethod;
    for (const LongPoint& p : m_points) ar << p;
    ar << m_nDirection;
    return;
  }
  ar >> m_nMethod;
  for (LongPoint& p : m_points) ar >> p;
  ar >> m_nDirection;
}

// ---- centre and radii ----

bool CKVArcShape::ArcGeometry(LONG method, const LongPoint* points, Fixed rotation, LongPoint& centre,
                              LongPoint& radii) {
  // Cleared first, so that a failure leaves a zero centre and zero radii. GetCentre, GetRadii and
  // GetArcAngles ignore the result and rely on this.
  centre = LongPoint();
  radii = LongPoint();
  switch (method) {
    case methodRadius: {
      // Slot 0 is the centre and slot 1 the start, whose distance is the radius: centre (0, 0) and
      // start (3, 4) give 5. Slot 2 only gives the direction of the end.
      const Fixed r = VectorLength(points[1] - points[0]);
      centre = points[0];
      radii = LongPoint(r, r);
      return true;
    }
    case methodElliptical:
      centre = points[0];
      // Slot 3 is the corner of the ellipse's box, seen from the centre and turned by the
      // rotation.
      radii = CornerRadii(points[0], points[3], rotation);
      return true;
    case methodThreePoints: {
      // The circle goes into locals, so the outputs stay zero when no circle passes through the
      // points.
      LongPoint c;
      Fixed r;
      if (!CircleThroughPoints(c, r, points[0], points[1], points[2])) return false;
      centre = c;
      radii = LongPoint(r, r);
      return true;
    }
    default: return false;
  }
}

bool CKVArcShape::Geometry(LongPoint& centre, LongPoint& radii) const {
  return ArcGeometry(m_nMethod, m_points, m_rotation, centre, radii);
}

// The zero point when the arc has no geometry, for instance when its three points give no circle.
LongPoint CKVArcShape::GetCentre() const {
  LongPoint centre, radii;
  Geometry(centre, radii);
  return centre;
}

LongPoint CKVArcShape::GetRadii() const {
  LongPoint centre, radii;
  Geometry(centre, radii);
  return radii;
}

LongPoint CKVArcShape::GetCentrePoint() const { return GetCentre(); }

bool CKVArcShape::IsRadial() const { return true; }

// Compares the directions from the first point to the middle and to the last one. With the middle
// at 45 degrees and the last at 0, the difference is 45, below 180, so the way through the middle
// runs clockwise.
LONG CKVArcShape::ThreePointDirection(const LongPoint* points) {
  const Fixed d = NormalizeAngle(AngleOfVector(points[1] - points[0]) - AngleOfVector(points[2] - points[0]));
  return d < kAngle180 ? directionClockwise : directionCounterClockwise;
}

// Expects an ellipse whose axes are not turned; for a turned one go through OntoEllipse. The same
// angle goes into both the cosine and the sine, each times its own radius, which puts the result
// on the ellipse up to the truncation to Fixed.
LongPoint CKVArcShape::EllipsePointToward(const LongPoint& centre, const LongPoint& radii, const LongPoint& point) {
  const Fixed a = AngleOfEllipsePoint(point - centre, radii.x, radii.y);
  return LongPoint(centre.x + Fixed::FromRawDoubleTrunc(radii.x.Raw() * CosOfAngle(a)),
                   centre.y + Fixed::FromRawDoubleTrunc(radii.y.Raw() * SinOfAngle(a)));
}

void CKVArcShape::GetArcAngles(LONG method, const LongPoint* points, LONG direction, LongPoint& centre,
                               LongPoint& radii, Fixed& startAngle, Fixed& endAngle, Fixed rotation) {
  ArcGeometry(method, points, rotation, centre, radii);
  // A three-point arc starts in slot 0; the other methods keep the centre there and the start in
  // slot 1.
  const LongPoint& start = method == methodThreePoints ? points[0] : points[1];
  startAngle = NormalizeAngle(AngleOfVector(start - centre));
  endAngle = NormalizeAngle(AngleOfVector(points[2] - centre));
  // The angles are handed out in counter-clockwise order whatever the direction, with the start
  // not above the end. A clockwise arc from 20 to 350 degrees is swapped to 350 and 20, and then
  // the start becomes -10, a sweep of 30.
  if (IsClockwise(direction)) std::swap(startAngle, endAngle);
  if (startAngle > endAngle) startAngle -= kAngle360;
}

// ---- points and handles ----

int CKVArcShape::GetNumShapePoints() const { return m_nMethod == methodElliptical ? 4 : 3; }

// Index 4 is the middle as GetHandle last computed it for an elliptical arc, not a defining point;
// it can be out of date until that handle is asked for again.
LongPoint CKVArcShape::GetShapePoint(int index) const {
  if (index >= 0 && index < 4) return m_points[index];
  return index == 4 ? m_ptMiddle : LongPoint();
}

void CKVArcShape::SetShapePoint(int index, const LongPoint& point) {
  if (index >= 0 && index < 4)
    m_points[index] = point;
  else if (index == 4)
    m_ptMiddle = point;
}

LongPoint CKVArcShape::GetFirstShapePoint() const { return m_nMethod == methodThreePoints ? m_points[0] : m_points[1]; }

LongPoint CKVArcShape::GetLastShapePoint() const { return m_points[2]; }

// Handles and shape points don't pair up. An elliptical arc has four of each, but its last handle
// is the middle of the arc while its last point is the corner. A three-point arc already has its
// middle among its points.
int CKVArcShape::GetNumHandles() const { return m_nMethod == methodThreePoints ? 3 : 4; }

LongPoint CKVArcShape::GetHandle(int index) const {
  if (index != kMiddleHandle) return GetShapePoint(index);
  if (m_nMethod == methodRadius) {
    const Fixed a1 = AngleOfVector(m_points[1] - m_points[0]);
    Fixed a2 = AngleOfVector(m_points[2] - m_points[0]);
    // Brings the end angle to the side the arc runs to, so that half the difference lies on the
    // arc. Counter-clockwise from 300 to 20 degrees, the end becomes 380 and the start is turned
    // by 40, to 340. Without this the handle would sit on the opposite side.
    if (!IsClockwise(m_nDirection) && a2 < a1) a2 += kAngle360;
    if (IsClockwise(m_nDirection) && a2 > a1) a2 -= kAngle360;
    return RotatePoint(m_points[1], (a2 - a1) >> 1, m_points[0]);
  }
  if (m_nMethod != methodElliptical) return LongPoint();
  // The edge can't be null here, since ArcGeometry doesn't fail for the elliptical method. The
  // result is also kept in m_ptMiddle, from which a middle drag measures its movement.
  const std::unique_ptr<CEdge> edge(CreateEdge(0));
  m_ptMiddle = edge->GetMidpoint();
  return m_ptMiddle;
}

// The lowest index wins where handles overlap, so on a very small arc the centre is found before
// the ends. Gives -1 when no handle is hit.
int CKVArcShape::FindHandleAt(POINT devicePoint, const CMapper* mapper) const {
  for (int i = 0; i < GetNumHandles(); ++i)
    if (HitHandleRect(mapper->ToDevicePoint(GetHandle(i)), devicePoint)) return i;
  return -1;
}

// ---- edges, extent, drawing ----

int CKVArcShape::GetNumEdges() const { return 1; }

// The caller owns the edge. The index is ignored because an arc has a single edge, and the answer
// is null when the arc has no geometry, which callers must check unless the method rules it out.
CEdge* CKVArcShape::CreateEdge(int) const {
  LongPoint centre, radii;
  if (!Geometry(centre, radii)) return nullptr;
  const Fixed rotation = m_nMethod == methodElliptical ? m_rotation : Fixed();
  return new CArcEdge(centre, radii, GetFirstShapePoint(), m_points[2], m_nDirection, rotation);
}

LongRect CKVArcShape::CalcExtent() const {
  const std::unique_ptr<CEdge> edge(CreateEdge(0));
  if (!edge) return CKVFillShape::CalcExtent();
  LongRect extent = edge->GetBounds();
  // The centre belongs to the extent because it carries a handle and is a corner of the filled
  // pie; the bounds of the edge alone can leave it out. The cast holds since CreateEdge makes
  // nothing but arc edges.
  extent.Include(static_cast<const CArcEdge*>(edge.get())->m_ptCentre);
  return extent;
}

void CKVArcShape::Draw(CDrawContext* dc) {
  // The fill comes first so that it doesn't cover the outline.
  DrawFill(dc);
  dc->SetPen(m_pen);
  DrawShape(dc);
}

void CKVArcShape::DrawShape(CDrawContext* dc) {
  LongPoint centre, radii;
  if (!Geometry(centre, radii)) return;
  const Fixed rotation = m_nMethod == methodElliptical ? m_rotation : Fixed();
  dc->Arc(centre, radii, GetFirstShapePoint(), m_points[2], m_nDirection, rotation, 0, 0, true);
}

void CKVArcShape::AddFillPath(CDrawContext* dc) {
  LongPoint centre, radii;
  if (!Geometry(centre, radii)) return;
  DrawShape(dc);
  // Two straight sides, to the centre and back to the start, close the arc into a pie, the same
  // figure GetArea measures.
  dc->LineTo(centre, 0, 0, 0);
  dc->LineTo(GetFirstShapePoint(), 0, 0, 0);
}

bool CKVArcShape::HitOutline(POINT devicePoint, const CMapper* mapper) {
  LongPoint centre, radii;
  if (!Geometry(centre, radii)) return false;
  const LongPoint start = GetFirstShapePoint(), end = m_points[2];
  // First the whole ellipse is tested in device units, with the pen's width and position; only a
  // point that passes is then checked against the arc's angles.
  if (!HitEllipse(devicePoint.x, devicePoint.y, mapper->ToDevicePoint(centre), mapper->ToDeviceLength(radii.x),
                  mapper->ToDeviceLength(radii.y), m_rotation, mapper->PenWidthToPixels(m_pen.width),
                  m_pen.GetBorderPosition(), IsFilled()))
    return false;
  // The angles are compared in document units, so the device point is converted back first.
  const Fixed a = NormalizeAngle(AngleOfVector(mapper->FromDevicePoint(devicePoint) - centre));
  const Fixed s = NormalizeAngle(AngleOfVector(start - centre));
  const Fixed e = NormalizeAngle(AngleOfVector(end - centre));
  // Ends that coincide count the whole ellipse; a radius arc's end is only a direction, so one
  // in the start's direction lies on the start.
  if (start == end || s == e) return true;
  // The clockwise way from start to end covers the same angles as the counter-clockwise way from
  // end to start. For a clockwise arc from 90 to 0 degrees, a point at 45 is tested between 0 and
  // 90 and hit.
  return IsClockwise(m_nDirection) ? AngleBetween(a, e, s) : AngleBetween(a, s, e);
}

// ---- transforms ----

void CKVArcShape::Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) {
  if (m_nMethod == methodRadius || m_nMethod == methodThreePoints) {
    // Scale factors with 0x10000 standing for 1: a width going from 100 to 200 gives 0x20000.
    // Equal factors leave a circle a circle, so the method is kept.
    const int sx = MulDiv(to.Width().Raw(), 0x10000, from.Width().Raw());
    const int sy = MulDiv(to.Height().Raw(), 0x10000, from.Height().Raw());
    if (sx != sy) {
      // Out of proportion the arc becomes elliptical.
      LongPoint centre, radii;
      // Must be read before the method and the slots change, since it depends on both.
      Geometry(centre, radii);
      if (m_nMethod == methodThreePoints) {
        // The slots take on their elliptical meaning: the start moves to slot 1 before the centre
        // overwrites slot 0, and the end is already in slot 2. The old middle point is given up;
        // m_nDirection keeps the way round.
        m_points[1] = m_points[0];
        m_points[0] = centre;
      }
      m_nMethod = methodElliptical;
      // Placed so that CornerRadii gives back the same radii. The method is already elliptical
      // when the base resize runs, so GetNumShapePoints then counts this corner too.
      m_points[3] = m_points[0] + RotateVector(radii, m_rotation);
    }
  }
  CKVFillShape::Resize(from, to, replacement);
  if (m_nMethod != methodElliptical) return;
  // The resized corner decides the new radii, and both ends are then put back on that ellipse, as
  // scaling the points alone need not leave them there.
  const LongPoint radii = CornerRadii(m_points[0], m_points[3], m_rotation);
  for (int i = 1; i <= 2; ++i) m_points[i] = OntoEllipse(m_points[i], m_points[0], radii, m_rotation);
  UpdateExtent();
  RefreshDatum();
}

void CKVArcShape::Mirror(const LongPoint& a, const LongPoint& b) {
  // A reflection reverses the sense of turning. With the old direction the arc would take the
  // other way between its ends, and a quarter circle would become three quarters.
  m_nDirection = OtherDirection(m_nDirection);
  CKVFillShape::Mirror(a, b);
}

void CKVArcShape::Flip(bool vertical, const LongPoint* sums) {
  // Reversed for the same reason as in Mirror, for either axis.
  m_nDirection = OtherDirection(m_nDirection);
  CKVFillShape::Flip(vertical, sums);
}

// ---- dragging ----

CTrackContext* CKVArcShape::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) {
  auto context = std::make_unique<CArcTrackContext>(handle, params);
  // The middle drag starts from the middle as it is now, also straight after loading.
  if (handle == kMiddleHandle && m_nMethod == methodElliptical) GetHandle(kMiddleHandle);
  // The context gets copies, so the shape itself stays as it was until TrackApply.
  for (int i = 0; i < GetNumShapePoints(); ++i) context->m_points[i] = m_points[i];
  context->m_nDirection = m_nDirection;
  context->m_rotation = m_rotation;
  // Gives TrackDraw an end for its line from the centre before the first mouse move.
  if (m_nMethod != methodThreePoints && (handle == 1 || handle == 2)) context->m_ptDrag = m_points[handle];
  // A rotation is carried out here in full, on the copied points.
  if (handle == CTrackContext::handleRotated && params) {
    LongPoint pivot;
    switch (params->pivotMode) {
      // In this mode the arc turns about its own centre, not about the middle of its bounds.
      case pivotExtentCentre: pivot = GetCentre(); break;
      case pivotDatum: pivot = m_ptDatum; break;
      default: pivot = params->point; break;
    }
    for (int i = 0; i < GetNumShapePoints(); ++i)
      context->m_points[i] = RotatePoint(context->m_points[i], params->angle, pivot);
    context->m_rotation = NormalizeAngle(m_rotation + params->angle);
  }
  return context.release();
}

void CKVArcShape::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CArcTrackContext*>(context);
  LongPoint* w = track->m_points;
  const LongPoint point(x, y);
  const int handle = track->m_nHandle;
  // For the whole shape x and y are a distance added to each point; for a handle they are the
  // position it is dragged to.
  if (handle == CTrackContext::handleWhole) {
    for (int i = 0; i < GetNumShapePoints(); ++i) w[i] += point;
    return;
  }
  if (handle < 0 || handle >= GetNumHandles()) return;
  if (m_nMethod == methodThreePoints) {
    w[handle] = point;
    // Any of the three points can move to the other side of the line through the other two, so the
    // direction is worked out anew each time.
    track->m_nDirection = ThreePointDirection(w);
    return;
  }
  if (m_nMethod != methodRadius && m_nMethod != methodElliptical) return;
  const Fixed back = NormalizeAngle(-track->m_rotation);
  if (handle == 0) {
    // Dragging the centre shifts all points alike, which keeps radii and angles.
    const LongPoint d = point - w[0];
    for (int i = 0; i < GetNumShapePoints(); ++i) w[i] += d;
    return;
  }
  if (handle == 1 || handle == 2) {
    const bool elliptical = m_nMethod == methodElliptical;
    const LongPoint r = CornerRadii(w[0], w[3], track->m_rotation);
    const auto angle = [&](const LongPoint& v) {
      return elliptical ? AngleOfEllipsePoint(v, r.x, r.y) : AngleOfVector(v);
    };
    // The dragged end crossing the other one turns the arc round.
    const LongPoint& other = w[handle == 1 ? 2 : 1];
    // Both positions are measured from the other end, so passing it shows as a jump across zero.
    // With the start at 10 degrees and the end dragged from 5 to 20, before is 355 and after is
    // 10, and the arc becomes counter-clockwise. The limits of 270 and 90 keep moves on the far
    // side from counting as a crossing.
    const Fixed ao = NormalizeAngle(angle(other - w[0]));
    const Fixed before = NormalizeAngle(angle(w[handle] - m_points[0]) - ao);
    const Fixed after = NormalizeAngle(angle(point - m_points[0]) - ao);
    if (before > kAngle270 && after < kAngle90)
      track->m_nDirection = handle == 1 ? directionClockwise : directionCounterClockwise;
    else if (before < kAngle90 && after > kAngle270)
      track->m_nDirection = handle == 1 ? directionCounterClockwise : directionClockwise;
    if (elliptical) {
      w[handle] = OntoEllipse(point, w[0], r, track->m_rotation);
    } else {
      // The dragged end keeps its distance from the centre, so the drag changes the angle and not
      // the radius.
      const double radius = VectorLength(w[handle] - w[0]).ToDouble();
      const Fixed a = LineAngle(w[0], point);
      w[handle] = LongPoint(Fixed(w[0].x.ToDouble() + radius * CosOfAngle(a)),
                            Fixed(w[0].y.ToDouble() + radius * SinOfAngle(a)));
    }
    track->m_ptDrag = point;
    return;
  }
  // The middle handle.
  if (m_nMethod == methodElliptical) {
    // Movement is measured in the ellipse's own frame and from the middle at the start of the
    // drag, and is added to the shape's unchanged corner. Repeated mouse moves therefore don't add
    // up. With the middle left of the centre, a drag 5 to the left gives -5, is turned to +5 and
    // widens the x radius by 5.
    const LongPoint m = RotatePoint(m_ptMiddle, back, w[0]);
    const LongPoint n = RotatePoint(point, back, w[0]);
    LongPoint d = n - m;
    // Away from the centre the radius grows.
    if (m.x < m_points[0].x) d.x = -d.x;
    if (m.y < m_points[0].y) d.y = -d.y;
    w[3] = m_points[3] + RotateVector(d, track->m_rotation);
    const LongPoint r = CornerRadii(w[0], w[3], track->m_rotation);
    // From the shape's ends, so that the ends follow the radii however the mouse went.
    for (int i = 1; i <= 2; ++i) w[i] = OntoEllipse(m_points[i], w[0], r, track->m_rotation);
    track->m_ptDrag = point;
    return;
  }
  Fixed r = VectorLength(point - w[0]);
  if (track->m_pView) track->m_pView->SnapToGrid(r);
  // The radius can be zero after snapping. The last usable points are then kept, because ends
  // lying on the centre would have no direction.
  if (r <= Fixed()) return;
  // Directions come from the shape's own points, so only the radius changes, and both ends get the
  // new one.
  w[1] = w[0] + RotateVector(LongPoint(r, Fixed()), AngleOfVector(m_points[1] - m_points[0]));
  w[2] = w[0] + RotateVector(LongPoint(r, Fixed()), AngleOfVector(m_points[2] - m_points[0]));
}

void CKVArcShape::TrackReport(CTrackContext* context) {
  auto* track = static_cast<CArcTrackContext*>(context);
  CShapeView* view = track->m_pView;
  const int handle = track->m_nHandle;
  if (!view || handle == CTrackContext::handleWhole) return;
  const LongPoint* w = track->m_points;
  if (m_nMethod == methodThreePoints) {
    view->UpdateShowSize(0, -1, NormalizeAngle(AngleOfVector(w[1] - w[0]) - AngleOfVector(w[2] - w[0])));
    return;
  }
  if (m_nMethod != methodRadius && m_nMethod != methodElliptical) return;
  if (handle == 1 || handle == 2) {
    const Fixed a = LineAngle(w[0], w[handle]);
    // The fixed end is read from the shape, as the drag of an end doesn't move it.
    // Counter-clockwise with the start at 10 degrees and the end at 100, dragging the end gives 90
    // at once; dragging the start gives 270, which the next step turns into 90.
    Fixed d = NormalizeAngle(a - LineAngle(m_points[0], m_points[handle == 1 ? 2 : 1]));
    // Then d is the sweep.
    if (IsClockwise(track->m_nDirection) == (handle == 2)) d = kAngle360 - d;
    view->UpdateShowSize(0, -1, a);
    view->UpdateShowSize(1, -3, d);
  } else if (handle == kMiddleHandle) {
    if (m_nMethod == methodElliptical) {
      const LongPoint r = CornerRadii(w[0], w[3], track->m_rotation);
      view->UpdateShowSize(0, 1, r.x);
      view->UpdateShowSize(1, 2, r.y);
    } else {
      view->UpdateShowSize(0, 4, VectorLength(w[1] - w[0]));
    }
  }
}

void CKVArcShape::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  auto* track = static_cast<CArcTrackContext*>(context);
  const LongPoint* w = track->m_points;
  const int handle = track->m_nHandle;
  const LONG direction = track->m_nDirection;
  if (m_nMethod == methodThreePoints) {
    LongPoint centre;
    Fixed r;
    // While the points give no circle, nothing is drawn.
    if (!CircleThroughPoints(centre, r, w[0], w[1], w[2])) return;
    dc->Arc(centre, LongPoint(r, r), w[0], w[2], direction, Fixed(), 0, 0, true);
    // Without a dragged handle only the arc itself is shown.
    if (handle < 0) return;
    // The construction lines through the middle point.
    dc->LineTo(w[1], 0, 0, 0);
    dc->LineTo(w[0], 0, 0, 0);
    return;
  }
  if (m_nMethod != methodRadius && m_nMethod != methodElliptical) return;
  const bool elliptical = m_nMethod == methodElliptical;
  const Fixed r = VectorLength(w[1] - w[0]);
  // The radii come from the dragged copies, so the picture follows the mouse while the shape is
  // unchanged.
  const LongPoint radii = elliptical ? CornerRadii(w[0], w[3], track->m_rotation) : LongPoint(r, r);
  if (handle == 1 || handle == 2) dc->Line(w[0], track->m_ptDrag, 0, 0, 0);
  dc->Arc(w[0], radii, w[1], w[2], direction, elliptical ? track->m_rotation : Fixed(), 0, 0, true);
}

void CKVArcShape::TrackApply(CTrackContext* context) {
  auto* track = static_cast<CArcTrackContext*>(context);
  const LongPoint* w = track->m_points;
  if (m_nMethod == methodThreePoints) {
    LongPoint centre;
    Fixed r;
    // Points without a circle are refused and the shape keeps its old ones.
    if (!CircleThroughPoints(centre, r, w[0], w[1], w[2])) return;
  }
  for (int i = 0; i < 3; ++i) m_points[i] = w[i];
  // Puts the corner back in the positive quadrant of the ellipse's frame. The middle drag counts
  // on this, since it adds growth of the radii to the corner as positive amounts.
  if (m_nMethod == methodElliptical)
    m_points[3] = w[0] + RotateVector(CornerRadii(w[0], w[3], track->m_rotation), track->m_rotation);
  m_nDirection = track->m_nDirection;
  UpdateExtent();
  if (track->m_pView) track->m_pView->ClearShowSize();
}

// ---- measures ----

bool CKVArcShape::CanHaveArea() const { return true; }

// The area of the pie between the arc and its centre, never negative and the same for both
// directions, because GetArcAngles puts the angles in order. CArcEdge::GetAreaTerm adds the sign
// itself. A quarter circle of radius 2 units gives 0.25 * 4 * pi, about 3.14. Without geometry the
// radii are zero and so is the area.
double CKVArcShape::GetArea(const LongRatio& scale) {
  LongPoint centre, radii;
  Fixed start, end;
  GetArcAngles(m_nMethod, m_points, m_nDirection, centre, radii, start, end, m_rotation);
  const double sweep = static_cast<double>(NormalizeAngle(end - start).Raw()) / kAngle360.Raw();
  return sweep * (FixedToUnits(scale, radii.y) * FixedToUnits(scale, radii.x) * 3.141592653589793);
}

// ---- Edit Coordinates ----

const ResizeField* CKVArcShape::GetResizeFieldTable() const {
  switch (m_nMethod) {
    case methodRadius: return kRadiusFields;
    case methodElliptical: return kEllipticalFields;
    case methodThreePoints: return kThreePointFields;
    default: return nullptr;
  }
}

void CKVArcShape::GetResizeValues(ResizeValues& values, int handle) const {
  CKVFillShape::GetResizeValues(values, handle);
  ResizeValue* v = values.values;
  switch (m_nMethod) {
    case methodRadius:
    case methodElliptical:
      // The filling order is that of the field tables: first angle, end angle, then one radius or
      // two.
      v[0].angle = AngleOfVector(m_points[1] - m_points[0]);
      v[1].angle = AngleOfVector(m_points[2] - m_points[0]);
      if (m_nMethod == methodRadius) {
        v[2].length = VectorLength(m_points[1] - m_points[0]);
      } else {
        const LongPoint radii = GetRadii();
        v[2].length = radii.x;
        v[3].length = radii.y;
      }
      break;
    case methodThreePoints:
      for (int i = 0; i < 3; ++i) {
        // Each point takes two neighbouring values, x then y, so point 2 (index 1) is in values 2
        // and 3.
        v[2 * i].length = m_points[i].x;
        v[2 * i + 1].length = m_points[i].y;
      }
      break;
    default: break;
  }
}

void CKVArcShape::SetResizeValues(const ResizeValues& values, int reference) {
  const ResizeValue* v = values.values;
  // Lower limit for typed radii. A radius of zero would drop both ends onto the centre and lose
  // their angles.
  const Fixed least(1);
  const LongPoint c = m_points[0];
  switch (m_nMethod) {
    case methodRadius: {
      // A point at angle 0 on the circle is turned to each typed angle: centre (0, 0), radius 10
      // and angles 0 and 90 give (10, 0) and (0, 10).
      const LongPoint along(c.x + Max(v[2].length, least), c.y);
      m_points[1] = RotatePoint(along, v[0].angle, c);
      m_points[2] = RotatePoint(along, v[1].angle, c);
      break;
    }
    case methodElliptical: {
      const LongPoint radii(Max(v[2].length, least), Max(v[3].length, least));
      m_points[3] = c + RotateVector(radii, m_rotation);
      for (int i = 1; i <= 2; ++i) {
        // This point only supplies the typed direction; OntoEllipse then moves it onto the ellipse
        // with the new radii.
        const LongPoint d = RotatePoint(LongPoint(c.x + radii.x, c.y), v[i - 1].angle, c);
        m_points[i] = OntoEllipse(d, c, radii, m_rotation);
      }
      break;
    }
    case methodThreePoints: {
      const LongPoint typed[3] = {LongPoint(v[0].length, v[1].length), LongPoint(v[2].length, v[3].length),
                                  LongPoint(v[4].length, v[5].length)};
      LongPoint centre;
      Fixed r;
      // The typed points are tried before any is stored, so a refusal leaves the shape untouched
      // and skips the base class.
      if (!CircleThroughPoints(centre, r, typed[0], typed[1], typed[2])) {
        MessageBeep(MB_ICONWARNING);
        return;
      }
      for (int i = 0; i < 3; ++i) m_points[i] = typed[i];
      // Needs the new points in place, as typed coordinates can turn the arc round.
      m_nDirection = ThreePointDirection(m_points);
      break;
    }
    default: break;
  }
  CKVFillShape::SetResizeValues(values, reference);
}

// ---- the other drawing formats and links ----

int CKVArcShape::WriteKvd(CMacDocConverter* converter) {
  LongPoint centre, radii;
  // A three-point arc whose points give no circle is still written, with the zero centre and radii
  // ArcGeometry leaves.
  if (!Geometry(centre, radii) && m_nMethod != methodThreePoints) return 0;
  const bool elliptical = m_nMethod == methodElliptical;
  // The fixed offsets hold for a shift of 0; the length and each offset past the fill data move by
  // the same amount.
  const int shift = converter->FillShift();
  CKvdRecord record(converter, (elliptical ? kKvdEllipticalLength : kKvdCircularLength) + shift);
  CKVFillShape::WriteKvd(converter);
  const bool clockwise = IsClockwise(m_nDirection);
  LongPoint a = GetFirstShapePoint(), b = m_points[2];
  Fixed angles[2];
  int offset = kValuesOffset + shift;
  if (elliptical) {
    record.SetType(kKvdEllipticalArc);
    record.Put<BYTE>(kArcKindOffset + shift, 3);
    record.Put(offset, radii.x.Raw());
    record.Put(offset + 4, radii.y.Raw());
    offset += 8;
    // An ellipse swaps the points themselves, so its angles and its stored ends both change order.
    // The circular kinds further down swap only the angles and keep the ends as start and end.
    if (clockwise) std::swap(a, b);
    // The file's angles are those of the points as seen from the centre, also on an ellipse.
    angles[0] = RecordAngle(AngleOfVector(a - centre));
    angles[1] = RecordAngle(AngleOfVector(b - centre));
  } else {
    record.SetType(m_nMethod == methodRadius ? kKvdRadiusArc : kKvdThreePointArc);
    record.Put<BYTE>(kArcKindOffset + shift, m_nMethod == methodRadius ? 0 : 2);
    record.Put(offset, radii.x.Raw());
    offset += 4;
    angles[0] = RecordAngle(AngleOfVector(a - centre));
    angles[1] = RecordAngle(AngleOfVector(b - centre));
    if (clockwise) std::swap(angles[0], angles[1]);
  }
  record.PutFlaggedPoint(kCentreOffset + shift, 0x00, kPointFlag, centre);
  record.Put(offset, angles[0].Raw());
  record.Put(offset + 4, angles[1].Raw());
  offset += 8;
  record.PutFlaggedPoint(offset, 0x00, kPointFlag, a);
  record.PutFlaggedPoint(offset + CKvdRecord::kFlaggedPointBytes, 0x00, kPointFlag, b);
  const int third = offset + 2 * CKvdRecord::kFlaggedPointBytes;
  if (elliptical) {
    // A point of the ellipse halfway between the record's angles.
    Fixed d = angles[1] - angles[0];
    if (d < Fixed()) d = d + kAngle360;
    const Fixed m = NormalizeAngle(angles[0] + (d >> 1));
    const LongPoint onEllipse(centre.x + Fixed::FromRawDouble(radii.x.Raw() * CosOfAngle(m)),
                              centre.y + Fixed::FromRawDouble(radii.y.Raw() * SinOfAngle(m)));
    record.PutFlaggedPoint(third, 0x00, kPointFlag, RotatePoint(onEllipse, m_rotation, centre));
  } else if (m_nMethod == methodThreePoints) {
    // Slot 1 is the middle point the arc was drawn through.
    record.PutFlaggedPoint(third, 0x00, kPointFlag, m_points[1]);
  }
  // The swap runs over the finished record, so every value must be in place before it. The steps
  // follow the layout: header, the two bytes from the kind on, the centre, the radii with the two
  // angles (3 longs, or 4 for an ellipse), then three points. A field added above needs its step
  // here.
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, true);
  cursor.Skip(2);
  cursor.SwapFlaggedPoints(1);
  cursor.SwapLongs(elliptical ? 4 : 3);
  cursor.SwapFlaggedPoints(3);
  record.Write();
  // The info and label follow the arc's own record.
  WriteKvdInfoAndLabel(converter);
  return 1;
}

int CKVArcShape::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }

void CKVArcShape::CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint,
                                       const CMapper* mapper) {
  // Only the centre can be linked. Handle 0 of a three-point arc is its start and not a centre, so
  // that kind offers nothing.
  if (m_nMethod == methodThreePoints || FindHandleAt(devicePoint, mapper) != 0) return;
  // The two arrays grow together, so an index means the same link in both.
  handles.Add(0);
  shapes.Add(this);
}
