/*
 * Implements the outline edge that follows an ellipse, or part of one, from a start to an end
 * point in a given direction. The base class holds the two ends, so the methods that move or
 * change the edge call it first and then bring centre, radii, rotation and direction into line.
 * The angle helpers turn the ends into a span of parameter angles, which the midpoint, the bounds
 * of true ellipses and the flattened intersection walk through. Intersections with straight edges
 * and between two circles are solved as quadratics, other pairs of arcs chord by chord. A cut
 * shortens the edge in place and appends the rest to the caller's list as a new edge.
 */
#include "shapes/ArcEdge.h"

#include <cmath>
#include <memory>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "render/DrawContext.h"
#include "shapes/BezierEdge.h"

IMPLEMENT_SERIAL(CArcEdge, CEdge, 1)

namespace {

// How far off the outline a point may lie and still be on it: raw units for a circle, the
// ellipse equation's value x 65536 for an ellipse.
constexpr double kOnOutlineTolerance = 800.0;
// The flattening walk steps at least this far (1.5 degrees), finer only for tiny arcs.
constexpr std::int32_t kMinFlatteningStep = 0x18000;
constexpr double kFlatteningScale = 32768000.0;

// MulDiv forms the product in 64 bits and rounds the quotient, so a large raw value times the
// numerator is not cut off at 32 bits.
Fixed MulDivFixed(Fixed v, std::int32_t numerator, std::int32_t denominator) {
  return Fixed::FromRaw(MulDiv(v.Raw(), numerator, denominator));
}

// Goes from p to its foot on the line through a and b and as far again beyond: with p at x = 10
// and the foot at x = 4, the result is 10 + 2 * (4 - 10) = -2. Where no foot can be found, p comes
// back unchanged.
LongPoint Reflect(const LongPoint& p, const LongPoint& a, const LongPoint& b) {
  LongPoint foot;
  if (!PerpendicularFoot(p, a, b, foot)) return p;
  return p + ((foot - p) << 1);
}

// Needed wherever the edge is reversed or mirrored, since either one turns the sense of travel
// round.
LONG OtherDirection(LONG direction) {
  return direction == CArcEdge::directionClockwise ? CArcEdge::directionCounterClockwise : CArcEdge::directionClockwise;
}

// SplitExactly asks this before it cuts: a cut at an end would leave a piece without length.
bool AtEnds(const CEdge& edge, const LongPoint& p) {
  return PointsCoincide(p, edge.m_ptStart) || PointsCoincide(p, edge.m_ptEnd);
}

// Deletes the edges themselves, not just the list's entries. Edges handed on to another list must
// be taken out of this one first, as SplitByFlattening does.
void DeleteEdges(CEdgeList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

// Up to two points where an arc's ellipse meets another outline, in raw units.
struct Crossings {
  int count = 0;
  double x[2] = {};
  double y[2] = {};

  // The roots of a u^2 + b u + c = 0, the one with +sqrt first; false without a real root.
  static bool Roots(double a, double b, double c, double& first, double& second) {
    // The negated comparison also turns away a NaN discriminant, and a == 0 would divide by zero
    // below. A line that just touches has a discriminant of 0 and yields the same root twice.
    const double disc = b * b - 4.0 * a * c;
    if (a == 0.0 || !(disc >= 0.0)) return false;
    const double root = std::sqrt(disc);
    first = (-b + root) / (2.0 * a);
    second = (-b - root) / (2.0 * a);
    return true;
  }
  LongPoint Point(int i) const { return LongPoint::FromRaw(TruncateDouble(x[i]), TruncateDouble(y[i])); }
};

// The common chord of two circles (centres and radii in raw units).
bool IntersectCircles(double x1, double y1, double r1, double x2, double y2, double r2, Crossings& out) {
  // Circles apart from each other, or touching from outside, give no crossing. One circle inside
  // the other passes this test and fails later, on the negative discriminant in Roots. The centres
  // must differ, or the divisions below have a zero divisor; SplitExactly sees to that.
  const double d = std::hypot(x2 - x1, y2 - y1);
  if (d >= r1 + r2) return false;
  // In a frame where the line of centres is horizontal, unless it already is, or is vertical.
  const bool turned = x1 != x2 && y1 != y2;
  double angle = 0.0;
  if (turned) {
    angle = std::atan((y2 - y1) / (x2 - x1));
    // The second centre stays on its own side of the first, because atan only gives angles between
    // -90 and 90 degrees. For centres (0, 0) and (-3, -4), d is 5 and x2 becomes -5; turning (-5,
    // 0) by atan(4 / 3) leads back to (-3, -4).
    x2 = x2 < x1 ? x1 - d : x1 + d;
    y2 = y1;
  }
  // The difference of the two circle equations, in which the squares of the unknowns cancel and a
  // straight line remains. With centres at x = 0 and 6 on the x axis and both radii 5, c is -36,
  // the chord lies at x = 36 / 12 = 3, and the roots are y = 4 and -4.
  const double c = x1 * x1 - x2 * x2 + y1 * y1 - y2 * y2 + r2 * r2 - r1 * r1;
  if (x1 != x2) {
    const double x = -c / (2.0 * (x2 - x1));
    if (!Crossings::Roots(1.0, -2.0 * y1, x * x - 2.0 * x * x1 + x1 * x1 + y1 * y1 - r1 * r1, out.y[0], out.y[1]))
      return false;
    out.x[0] = out.x[1] = x;
  } else {
    const double y = -c / (2.0 * (y2 - y1));
    if (!Crossings::Roots(1.0, -2.0 * x1, y * y - 2.0 * y * y1 + y1 * y1 + x1 * x1 - r1 * r1, out.x[0], out.x[1]))
      return false;
    out.y[0] = out.y[1] = y;
  }
  // Turns the points back about the first centre, which the change of frame left in place.
  if (turned) {
    const double cosine = std::cos(angle), sine = std::sin(angle);
    for (int i = 0; i < 2; ++i) {
      const double dx = out.x[i] - x1, dy = out.y[i] - y1;
      out.x[i] = x1 + dx * cosine - dy * sine;
      out.y[i] = y1 + dx * sine + dy * cosine;
    }
  }
  out.count = 2;
  return true;
}

// Where the line through the straight edge meets the arc's (rotated) ellipse: a point (u, v)
// from the centre lies on it when A u^2 + B u v + C v^2 = rx^2 ry^2.
bool IntersectEllipseAndLine(const CArcEdge& arc, const CEdge& line, Crossings& out) {
  // Works relative to the centre and on the unbounded line and the whole ellipse, so the caller
  // must still test whether a point lies on both edges. A circle uses its x radius twice and
  // ignores the rotation.
  const double cx = arc.m_ptCentre.x.Raw(), cy = arc.m_ptCentre.y.Raw();
  const double rx = arc.m_ptRadii.x.Raw();
  const double ry = arc.IsCircular() ? rx : arc.m_ptRadii.y.Raw();
  const double s = arc.IsCircular() ? 0.0 : SinOfAngle(arc.m_rotation);
  const double c = arc.IsCircular() ? 1.0 : CosOfAngle(arc.m_rotation);
  const double a = c * c * ry * ry + s * s * rx * rx;
  const double b = 2.0 * c * s * (ry * ry - rx * rx);
  const double cc = c * c * rx * rx + s * s * ry * ry;
  const double r = rx * rx * ry * ry;
  const double sx = line.m_ptStart.x.Raw(), sy = line.m_ptStart.y.Raw();
  const double ex = line.m_ptEnd.x.Raw(), ey = line.m_ptEnd.y.Raw();
  // With v fixed, the equation is a quadratic in u alone. For a circle of radius 5 and a line at v
  // = 3 it reads 25 u^2 + 225 - 625 = 0, so u is 4 or -4. An edge whose ends coincide comes here
  // too, as a horizontal line.
  if (sy == ey) {
    const double v = sy - cy;
    if (!Crossings::Roots(a, b * v, cc * v * v - r, out.x[0], out.x[1])) return false;
    out.y[0] = out.y[1] = v;
  } else if (sx == ex) {
    // A vertical line has no slope, so u is fixed here and the quadratic is solved for v.
    const double u = sx - cx;
    if (!Crossings::Roots(cc, b * u, a * u * u - r, out.y[0], out.y[1])) return false;
    out.x[0] = out.x[1] = u;
  } else {
    // The line as v = m u + k, put into the ellipse equation and sorted by powers of u.
    const double m = (ey - sy) / (ex - sx);
    const double k = sy - cy - m * (sx - cx);
    if (!Crossings::Roots(a + b * m + cc * m * m, b * k + 2.0 * cc * m * k, cc * k * k - r, out.x[0], out.x[1]))
      return false;
    out.y[0] = m * out.x[0] + k;
    out.y[1] = m * out.x[1] + k;
  }
  for (int i = 0; i < 2; ++i) {
    out.x[i] += cx;
    out.y[i] += cy;
  }
  out.count = 2;
  return true;
}

}  // namespace

CArcEdge::CArcEdge() : CArcEdge(LongPoint(), LongPoint(), LongPoint(), LongPoint(), 0, Fixed()) {}

CArcEdge::CArcEdge(const LongPoint& centre, const LongPoint& radii, const LongPoint& start, const LongPoint& end,
                   LONG direction, Fixed rotation)
    : CEdge(start, end, kindArc), m_ptCentre(centre), m_ptRadii(radii), m_nDirection(direction), m_rotation(rotation) {}

CArcEdge::~CArcEdge() = default;

// The rotation is stored as its raw integer. Both branches must keep the same order of fields,
// with the base class's part in front.
void CArcEdge::Serialize(CArchive& ar) {
  CEdge::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_ptCentre << m_ptRadii << m_nDirection << m_rotation.Raw();
    return;
  }
  std::int32_t rotation = 0;
  ar >> m_ptCentre >> m_ptRadii >> m_nDirection >> rotation;
  m_rotation = Fixed::FromRaw(rotation);
}

// ---- the ellipse ----

LongPoint CArcEdge::PointAtAngle(Fixed t) const {
  // t is the ellipse's parameter, not the direction seen from the centre: with radii 4 and 2, t =
  // 45 degrees gives (2.83, 1.41) before the rotation, which lies at about 26.6 degrees.
  const LongPoint v = LongPoint::FromRaw(RoundHalfAway(m_ptRadii.x.Raw() * CosOfAngle(t)),
                                         RoundHalfAway(m_ptRadii.y.Raw() * SinOfAngle(t)));
  return m_ptCentre + RotateVector(v, m_rotation);
}

// The inverse of PointAtAngle: the point is turned back by the rotation before the radii are taken
// into account. For a circle the rotation is ignored here though PointAtAngle applies it, so the
// two agree only while a circle's m_rotation is 0.
Fixed CArcEdge::ParameterAngle(const LongPoint& p) const {
  if (IsCircular()) return AngleOfVector(p - m_ptCentre);
  return AngleOfScaledVector(m_ptRadii.x, m_ptRadii.y, RotatePoint(p, NormalizeAngle(-m_rotation), m_ptCentre), m_ptCentre);
}

// Unwraps the ends so that the angle falls steadily from t0 to t1 when clockwise and rises
// otherwise. Counter-clockwise from 350 to 10 becomes 350 to 370; clockwise from 10 to 350 becomes
// 370 to 350. Equal angles give a full turn. The results may exceed 360 degrees.
void CArcEdge::GetAngleSpan(Fixed& t0, Fixed& t1) const {
  t0 = ParameterAngle(m_ptStart);
  t1 = ParameterAngle(m_ptEnd);
  if (IsClockwise()) {
    if (t1 >= t0) t0 += kAngle360;
  } else if (t0 >= t1) {
    t1 += kAngle360;
  }
}

Fixed CArcEdge::FlatteningStep(Fixed t0, Fixed t1) const {
  // Summed in 64 bits, since two large radii could overflow 32.
  const std::int64_t sum = std::int64_t(m_ptRadii.x.Raw()) + m_ptRadii.y.Raw() + 65536;
  std::int32_t step = kMinFlatteningStep;
  if (sum > 0) {
    const double fine = kFlatteningScale / static_cast<double>(sum);
    if (fine > step) step = static_cast<std::int32_t>(fine);
  }
  const std::int32_t span = (t1 - t0).Abs().Raw();
  // An arc shorter than one step is still divided: a span of 1 degree, raw 65536, gets a step of
  // 13107. Below 5 raw units the division gives 0, which would keep the callers' loops from ever
  // ending, hence the minimum of 1.
  if (span < step) step = span / 5;
  // A span of a few raw units still takes steps.
  return Fixed::FromRaw(step > 0 ? step : 1);
}

// Compares directions seen from the centre, not parameter angles; that is enough because both run
// round the ellipse in the same order. Clockwise from 90 to 0, a point at 45 gives 315 >= 45 and
// is on the arc, one at 180 gives 180 >= 270 and is not. The start's own angle counts as on the
// arc, the end's does not.
bool CArcEdge::IsAngleOnArc(const LongPoint& p) const {
  if (IsWholeEllipse()) return true;
  const Fixed a = NormalizeAngle(AngleOfVector(p - m_ptCentre));
  const Fixed s = NormalizeAngle(AngleOfVector(m_ptStart - m_ptCentre));
  const Fixed e = NormalizeAngle(AngleOfVector(m_ptEnd - m_ptCentre));
  if (IsClockwise()) return NormalizeAngle(e - a) >= NormalizeAngle(s - a);
  return NormalizeAngle(a - e) >= NormalizeAngle(s - e);
}

// ---- the edge protocol ----

double CArcEdge::GetAreaTerm(const LongRatio&) const { return 0.0; }

void CArcEdge::Draw(CDrawContext* dc) const {
  dc->Arc(m_ptCentre, m_ptRadii, m_ptStart, m_ptEnd, m_nDirection, m_rotation, 0, 0, false);
}

// First the distance from the outline, then the position along it. The tolerance takes up the
// rounding of points to raw units, such as the crossings that SplitExactly tests here.
bool CArcEdge::ContainsPoint(const LongPoint& p) const {
  if (IsCircular()) {
    const double off = std::abs(double(VectorLength(m_ptCentre - p).Raw()) - m_ptRadii.x.Raw());
    if (off > kOnOutlineTolerance) return false;
  } else {
    const LongPoint q = RotatePoint(p, NormalizeAngle(-m_rotation), m_ptCentre);
    const double dx = (q.x - m_ptCentre.x).Raw(), dy = (q.y - m_ptCentre.y).Raw();
    const double ex = dx / m_ptRadii.x.Raw(), ey = dy / m_ptRadii.y.Raw();
    // Measures how far the ellipse equation is from 1, so the tolerance grows with the radii. On
    // an axis, a point 0.5 percent too far out gives 657 and passes, one 1 percent out gives 1317
    // and fails. The negated test below also rejects the NaN of a zero radius.
    const double value = std::trunc((ey * ey + ex * ex - 1.0) * 65536.0 + 0.5);
    if (!(std::abs(value) <= kOnOutlineTolerance)) return false;
  }
  return IsAngleOnArc(p);
}

// The distance is judged in device units, so it does not depend on the zoom, while the position
// along the arc is judged in document coordinates.
bool CArcEdge::HitTest(POINT devicePoint, const CMapper* mapper) const {
  const CPoint centre = mapper->ToDevicePoint(m_ptCentre);
  if (!HitEllipse(devicePoint.x, devicePoint.y, centre, mapper->ToDeviceLength(m_ptRadii.x),
                  mapper->ToDeviceLength(m_ptRadii.y), m_rotation, 1, 1, false))
    return false;
  return IsAngleOnArc(mapper->FromDevicePoint(devicePoint));
}

// Swings a point at the start's distance from the centre round to the direction of p. The result
// lies on the circle through the start, but not necessarily between the arc's ends, and the answer
// is true in either case.
bool CArcEdge::ProjectPoint(const LongPoint& p, LongPoint& out) const {
  const Fixed radius = VectorLength(m_ptStart - m_ptCentre);
  out = RotatePoint(LongPoint(m_ptCentre.x + radius, m_ptCentre.y), AngleOfVector(p - m_ptCentre), m_ptCentre);
  return true;
}

LongPoint CArcEdge::GetMidpoint() const {
  Fixed t0, t1;
  GetAngleSpan(t0, t1);
  // Halfway in parameter angle. The span may pass 360, so 350 to 370 gives 360, which is
  // normalized to 0.
  return PointAtAngle(NormalizeAngle((t0 + t1) >> 1));
}

// Arc shapes come with the arcs.
CKVShape* CArcEdge::CreateShape() const { return nullptr; }

// The caller owns the new edge.
CEdge* CArcEdge::Clone() const {
  return new CArcEdge(m_ptCentre, m_ptRadii, m_ptStart, m_ptEnd, m_nDirection, m_rotation);
}

void CArcEdge::Reverse() {
  CEdge::Reverse();
  // With the ends exchanged, the opposite direction is what keeps the edge on the same side of the
  // ellipse.
  m_nDirection = OtherDirection(m_nDirection);
}

LongRect CArcEdge::GetBounds() const {
  if (IsCircular()) {
    LongRect bounds = MakeLongRect(m_ptStart, m_ptEnd);
    const Fixed s = NormalizeAngle(AngleOfVector(m_ptStart - m_ptCentre));
    const Fixed e = NormalizeAngle(AngleOfVector(m_ptEnd - m_ptCentre));
    const Fixed r = m_ptRadii.x;
    const struct {
      Fixed angle;
      LongPoint point;
    } extremes[4] = {{Fixed(), LongPoint(m_ptCentre.x + r, m_ptCentre.y)},
                     {kAngle90, LongPoint(m_ptCentre.x, m_ptCentre.y - r)},
                     {kAngle180, LongPoint(m_ptCentre.x - r, m_ptCentre.y)},
                     {kAngle270, LongPoint(m_ptCentre.x, m_ptCentre.y + r)}};
    // The box of the two ends grows by each extreme the arc passes. Counter-clockwise from 45 to
    // 135, the top point at 90 gives 45 <= 90 and is included, the right one at 0 gives 315 <= 90
    // and is not.
    for (const auto& extreme : extremes) {
      const Fixed q = extreme.angle;
      const bool onArc = IsWholeEllipse() ||
                         (IsClockwise() ? NormalizeAngle(q - e) <= NormalizeAngle(s - e)
                                        : NormalizeAngle(q - s) <= NormalizeAngle(e - s));
      if (onArc) bounds.Include(extreme.point);
    }
    return bounds;
  }
  // Starts inside out, so that the first point included sets the sides. A turned ellipse does not
  // have its extremes at the axis angles, so the box is gathered from points along the curve.
  LongRect bounds = LongRect::FromRaw(0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF);
  bounds.Include(m_ptStart);
  bounds.Include(m_ptEnd);
  Fixed t0, t1;
  GetAngleSpan(t0, t1);
  const Fixed h = FlatteningStep(t0, t1);
  // Both ends are in the box already, so the walk takes only the points strictly between them,
  // with the step's sign following the direction.
  if (IsClockwise()) {
    for (Fixed t = t0 - h; t > t1; t -= h) bounds.Include(PointAtAngle(t));
  } else {
    for (Fixed t = t0 + h; t < t1; t += h) bounds.Include(PointAtAngle(t));
  }
  return bounds;
}

void CArcEdge::Offset(const LongPoint& delta) {
  CEdge::Offset(delta);
  m_ptCentre += delta;
}

bool CArcEdge::IsEqual(const CEdge* other) const {
  if (!CEdge::IsEqual(other) || !other->IsKindOf(RUNTIME_CLASS(CArcEdge))) return false;
  const auto* arc = static_cast<const CArcEdge*>(other);
  return arc->m_ptCentre == m_ptCentre && arc->m_ptRadii == m_ptRadii;
}

bool CArcEdge::JoinCollinear(const CEdge* other) {
  if (!other->IsKindOf(RUNTIME_CLASS(CArcEdge))) return false;
  const auto* arc = static_cast<const CArcEdge*>(other);
  // The other arc must begin exactly where this one ends. For circles, the common centre and
  // common point already imply equal radii. Only this edge changes; the other is left for the
  // caller to dispose of.
  if (arc->m_ptCentre != m_ptCentre || arc->m_nDirection != m_nDirection || arc->m_ptStart != m_ptEnd) return false;
  m_ptEnd = arc->m_ptEnd;
  return true;
}

void CArcEdge::Rotate(Fixed angle, const LongPoint& pivot) {
  CEdge::Rotate(angle, pivot);
  m_ptCentre = RotatePoint(m_ptCentre, angle, pivot);
  // A circle looks the same at any rotation, so moving its centre and ends is enough and its
  // rotation keeps its value.
  if (!IsCircular()) m_rotation = NormalizeAngle(m_rotation + angle);
}

void CArcEdge::Scale(const LongRatio& ratio, double factor) {
  CEdge::Scale(ratio, factor);
  m_ptCentre.x = MulDivFixed(m_ptCentre.x, ratio.numerator, ratio.denominator);
  m_ptCentre.y = MulDivFixed(m_ptCentre.y, ratio.numerator, ratio.denominator);
  // A negative ratio turns both axes round, which amounts to half a turn: the radii stay positive
  // and the direction remains valid.
  m_ptRadii.x = MulDivFixed(m_ptRadii.x, ratio.numerator, ratio.denominator).Abs();
  m_ptRadii.y = MulDivFixed(m_ptRadii.y, ratio.numerator, ratio.denominator).Abs();
  // A factor of 0 means that the ratio alone applies.
  if (factor != 0.0) {
    m_ptCentre.Scale(factor);
    m_ptRadii.Scale(factor);
  }
}

void CArcEdge::Resize(const LongRect& from, const LongRect& to) {
  CEdge::Resize(from, to);
  // Each radius follows its own side of the rectangle: from a width of 200 to 300, an x radius of
  // 40 becomes 60. Abs keeps the radii positive when a rectangle is turned inside out.
  m_ptRadii.x = MulDivFixed(m_ptRadii.x, to.Width().Raw(), from.Width().Raw()).Abs();
  m_ptRadii.y = MulDivFixed(m_ptRadii.y, to.Height().Raw(), from.Height().Raw()).Abs();
}

void CArcEdge::Mirror(const LongPoint& a, const LongPoint& b) {
  CEdge::Mirror(a, b);
  m_ptCentre = Reflect(m_ptCentre, a, b);
  m_nDirection = OtherDirection(m_nDirection);
  // Reflection takes a direction r to twice the line's angle minus r: a line at 30 degrees turns a
  // rotation of 10 into 50.
  if (!IsCircular()) m_rotation = NormalizeAngle(AngleOfVector(b - a) * 2 - m_rotation);
}

// sums holds the sum of the opposite sides on each axis, so that new = sum - old: between 10 and
// 50 the sum is 60 and x = 20 goes to 40.
void CArcEdge::Flip(bool vertical, const LongPoint& sums) {
  CEdge::Flip(vertical, sums);
  if (vertical)
    m_ptCentre.y = sums.y - m_ptCentre.y;
  else
    m_ptCentre.x = sums.x - m_ptCentre.x;
  m_nDirection = OtherDirection(m_nDirection);
  // An ellipse maps onto itself after half a turn, so 180 - r and -r describe the same outline.
  if (!IsCircular()) m_rotation = NormalizeAngle((vertical ? kAngle180 : Fixed()) - m_rotation);
}

// The centre takes precedence over the points of the base class.
bool CArcEdge::FindPointInRect(LongPoint& out, const LongRect& rect) const {
  if (rect.Contains(m_ptCentre)) {
    out = m_ptCentre;
    return true;
  }
  return CEdge::FindPointInRect(out, rect);
}

int CArcEdge::GetNumPoints() const { return 3; }

LongPoint CArcEdge::GetPoint(int index) const { return index == 2 ? m_ptCentre : CEdge::GetPoint(index); }

// Point 2 moves the centre alone; radii and ends stay as they are, so keeping them on one ellipse
// is up to the caller.
void CArcEdge::SetPoint(int index, const LongPoint& p) {
  if (index == 2)
    m_ptCentre = p;
  else
    CEdge::SetPoint(index, p);
}

// ---- intersections ----

void CArcEdge::CutAt(const LongPoint& p, CEdgeList* list) {
  // Pieces of circles need no rotation.
  list->AddTail(new CArcEdge(m_ptCentre, m_ptRadii, p, m_ptEnd, m_nDirection, IsCircular() ? Fixed() : m_rotation));
  // Comes last because the new piece needs the old end. This edge keeps the part from its start to
  // p.
  m_ptEnd = p;
}

// Returns how many cuts the crossings call for, counted for both edges. A null list leaves its
// edge whole and only counts. Bezier edges give 0 here.
int CArcEdge::SplitAtIntersection(CEdge* other, CEdgeList* listThis, CEdgeList* listOther, bool swapped) {
  CArcEdge* otherArc = other->IsKindOf(RUNTIME_CLASS(CArcEdge)) ? static_cast<CArcEdge*>(other) : nullptr;
  if (!otherArc && (other->m_nKind == kindBezier || other->IsKindOf(RUNTIME_CLASS(CBezierEdge)))) return 0;
  if (otherArc && !(IsCircular() && otherArc->IsCircular()))
    return SplitByFlattening(otherArc, listThis, listOther);
  return SplitExactly(other, otherArc, listThis, listOther, swapped);
}

int CArcEdge::SplitExactly(CEdge* other, CArcEdge* otherArc, CEdgeList* listThis, CEdgeList* listOther,
                           bool swapped) {
  Crossings found;
  if (otherArc) {
    // Circles about one centre either coincide or never meet, and IntersectCircles needs two
    // different centres.
    if (PointsCoincide(m_ptCentre, otherArc->m_ptCentre)) return 0;
    if (!IntersectCircles(m_ptCentre.x.Raw(), m_ptCentre.y.Raw(), m_ptRadii.x.Raw(), otherArc->m_ptCentre.x.Raw(),
                          otherArc->m_ptCentre.y.Raw(), otherArc->m_ptRadii.x.Raw(), found))
      return 0;
  } else {
    // A chord between the arc's own ends has used up both possible crossings there, so nothing is
    // left to cut.
    const bool joinsEnds = (PointsCoincide(other->m_ptStart, m_ptStart) && PointsCoincide(other->m_ptEnd, m_ptEnd)) ||
                           (PointsCoincide(other->m_ptStart, m_ptEnd) && PointsCoincide(other->m_ptEnd, m_ptStart));
    if (joinsEnds || !IntersectEllipseAndLine(*this, *other, found)) return 0;
  }
  LongPoint points[2] = {found.Point(0), found.Point(1)};

  // Which point comes first.
  bool secondFirst = false;
  if (!otherArc && swapped) {
    // When swapped, the order follows the straight edge from its start instead of the arc.
    secondFirst = VectorLengthD(points[1] - other->m_ptStart) < VectorLengthD(points[0] - other->m_ptStart);
  } else if (otherArc) {
    const Fixed a0 = AngleOfVector(points[0] - m_ptCentre), a1 = AngleOfVector(points[1] - m_ptCentre);
    secondFirst = IsClockwise() ? a1 > a0 : a1 < a0;
  } else {
    const Fixed s = AngleOfVector(m_ptStart - m_ptCentre);
    // Measures from the arc's start in its own direction, so the order holds across 0:
    // counter-clockwise from 350, a crossing at 355 has travelled 5 and one at 10 has travelled
    // 20.
    const auto travelled = [&](const LongPoint& p) {
      const Fixed a = AngleOfVector(p - m_ptCentre);
      return IsClockwise() ? NormalizeAngle(s - a) : NormalizeAngle(a - s);
    };
    secondFirst = travelled(points[1]) < travelled(points[0]);
  }
  if (secondFirst) std::swap(points[0], points[1]);

  // The points are tested on the edges as they were: the edges shorten as pieces go.
  const std::unique_ptr<CEdge> before(Clone());
  const std::unique_ptr<CEdge> otherBefore(other->Clone());
  int count = 0;
  bool firstCounted = false;
  for (int i = 0; i < 2; ++i) {
    const LongPoint& p = points[i];
    // A touching line or circle yields the same point twice, which must count once.
    if (i == 1 && p == points[0]) break;
    if (!before->ContainsPoint(p) || !otherBefore->ContainsPoint(p)) continue;
    // Only one point cuts: the first, or the second when the first counted nothing.
    const bool cuts = i == 0 || !firstCounted;
    int added = 0;
    if (!AtEnds(*otherBefore, p)) {
      if (listOther && cuts) {
        if (otherArc) {
          otherArc->CutAt(p, listOther);
        } else {
          // The new piece takes the old end before the edge is shortened to p.
          listOther->AddTail(new CEdge(p, other->m_ptEnd));
          other->m_ptEnd = p;
        }
      }
      ++added;
    }
    if (IsWholeEllipse() && PointsCoincide(p, m_ptStart)) {
      // A whole ellipse begins and ends at this point, so a crossing here makes no piece; it
      // counts only when the caller passes no list.
      if (!listThis) ++added;
    } else if (!AtEnds(*before, p)) {
      if (listThis && cuts) CutAt(p, listThis);
      ++added;
    }
    if (i == 0) firstCounted = added > 0;
    count += added;
  }
  // May exceed the pieces made: a line through the inside of an arc at two points returns 4,
  // though only the first point cuts and each list gains one piece.
  return count;
}

int CArcEdge::SplitByFlattening(CArcEdge* other, CEdgeList* listThis, CEdgeList* listOther) {
  if (PointsCoincide(m_ptCentre, other->m_ptCentre)) {
    const Fixed mine[2] = {m_ptRadii.x, m_ptRadii.y};
    // Ellipses about one centre that share a radius value are taken not to cross: radii 40 and 20
    // against 40 and 30 return 0 at once.
    for (const Fixed r : mine)
      if (r == other->m_ptRadii.x || r == other->m_ptRadii.y) return 0;
  }
  Fixed t0, t1;
  GetAngleSpan(t0, t1);
  const Fixed h = FlatteningStep(t0, t1);
  // Kept because CutAt moves m_ptEnd during the walk, which must still reach the original end. The
  // angles are fixed beforehand for the same reason.
  const LongPoint end = m_ptEnd;

  bool found = false;
  // Until the first crossing each chord meets a copy of the other arc, so that the crossing
  // is known whether or not the other may be cut.
  const auto chord = [&](const LongPoint& a, const LongPoint& b) {
    CEdge line(a, b);
    // After the first crossing the remaining chords only count; without lists neither edge is cut
    // again.
    if (found) return line.SplitAtIntersection(other, nullptr, nullptr, false);
    const std::unique_ptr<CEdge> probe(other->Clone());
    CEdgeList linePieces, probePieces;
    const int result = line.SplitAtIntersection(probe.get(), &linePieces, &probePieces, false);
    if (result > 0) {
      found = true;
      const bool known = !probePieces.IsEmpty() || !linePieces.IsEmpty();
      // A cut edge ends at the crossing, so the point is read from the end of whichever edge was
      // cut.
      const LongPoint crossing = !probePieces.IsEmpty() ? probe->m_ptEnd : line.m_ptEnd;
      if (listOther && !probePieces.IsEmpty()) {
        listOther->AddTail(&probePieces);
        // The pieces now belong to listOther; emptying this list keeps DeleteEdges below from
        // deleting them.
        probePieces.RemoveAll();
        other->m_ptEnd = probe->m_ptEnd;
      }
      // A crossing at one of this arc's own ends would leave a piece without length.
      if (listThis && known && !PointsCoincide(crossing, m_ptStart) && !PointsCoincide(crossing, m_ptEnd))
        CutAt(crossing, listThis);
    }
    DeleteEdges(linePieces);
    DeleteEdges(probePieces);
    return result;
  };

  int total = 0;
  LongPoint from = m_ptStart;
  if (IsClockwise()) {
    // The loop ends before t1, and the chord after it closes the rest. A span from 350 to 370 in
    // steps of 1.5 degrees has 13 inner points, the last at 369.5, and so 14 chords.
    for (Fixed t = t0 - h; t > t1; t -= h) {
      const LongPoint to = PointAtAngle(t);
      total += chord(from, to);
      from = to;
    }
  } else {
    for (Fixed t = t0 + h; t < t1; t += h) {
      const LongPoint to = PointAtAngle(t);
      total += chord(from, to);
      from = to;
    }
  }
  // The last, partial chord, so that a crossing near the end is found too.
  total += chord(from, end);
  return total;
}
