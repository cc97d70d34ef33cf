// Arcs and ellipses: flattened into chords at fixed angle steps, stroked as filled bands with
// dashes measured along their outer edge, or handed to the device as thin polylines (as
// Bezier curves to a printer, whose page keeps them as curves).

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Pen.h"
#include "render/DrawContext.h"
#include "render/DrawPrim.h"
#include "render/FiloPoly.h"
#include "render/GDI.h"
#include "render/PenModel.h"

namespace {

// Splits of one chord into dash pieces, at most.
constexpr int kMaxSplitsPerStep = 200;

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Cosine and sine of a parameter angle in degrees, as the angle functions take them (sine of
// 360 - a: y grows downward), exact at the quarters.
void CosSinOfDegrees(double degrees, double& cosine, double& sine) {
  const double b = 360.0 - std::fmod(degrees, 360.0);
  if (b == 360.0 || b == 0.0) {
    cosine = 1.0;
    sine = 0.0;
  } else if (b == 90.0) {
    cosine = 0.0;
    sine = 1.0;
  } else if (b == 180.0) {
    cosine = -1.0;
    sine = 0.0;
  } else if (b == 270.0) {
    cosine = 0.0;
    sine = -1.0;
  } else {
    const double r = b * kPi / 180.0;
    cosine = std::cos(r);
    sine = std::sin(r);
  }
}

// The band's width in pixels: the fractional width codes keep their fraction.
double BandWidth(int widthCode, LONG pixels) {
  switch (widthCode) {
    case 129: return 0.24;
    case 161: return 0.5;
    case 193: return 0.75;
    default: return pixels;
  }
}

// The dash pattern of an arc in pixels: dashes first, then gaps and dashes in turn.
struct ArcDashes {
  std::vector<LONG> lengths;
  bool dashed = false;     // a pattern with gaps
  bool invisible = false;  // gaps but no dash to draw
};

ArcDashes ArcDashesOf(const CDrawPrim& prim, const CMapper* mapper, int style) {
  ArcDashes d;
  if (style == 0) return d;
  BYTE entry[kDashEntryBytes];
  prim.GetDashEntry(style, entry);
  for (int i = 1; i <= 14 && entry[i] != kDashEnd; ++i) d.lengths.push_back(std::max(1, mapper->ScaleInt(entry[i])));
  if (d.lengths.size() < 2) return d;
  LONG dashes = 0, gaps = 0;
  for (std::size_t i = 0; i < d.lengths.size(); ++i) (i % 2 == 0 ? dashes : gaps) += d.lengths[i];
  d.dashed = gaps > 0;
  d.invisible = gaps > 0 && dashes == 0;
  return d;
}

}  // namespace

POINT ArcStroke::Transform(double dx, double dy) const {
  const double x = dx * cosine - dy * sine;
  const double y = dx * sine + dy * cosine;
  // 32-bit: at high zoom an offset runs beyond 16 bits.
  return POINT{centreX + RoundHalfAway(x), centreY + RoundHalfAway(y)};
}

POINT ArcStroke::PointAt(double angle, double rx, double ry) const {
  double c, s;
  CosSinOfDegrees(angle, c, s);
  if (rotation == 0) return POINT{centreX + TruncateDouble(rx * c), centreY + TruncateDouble(ry * s)};
  return Transform(rx * c, ry * s);
}

namespace {

// The arc's centre, radii and pen in device terms.
ArcStroke StartArc(const CDrawContext* context, const LongPoint& centre, Fixed radiusX, Fixed radiusY, Fixed rotation) {
  const CMapper* mapper = context->GetMapper();
  ArcStroke arc;
  const POINT c = mapper->ToDevicePoint(centre);
  arc.centreX = c.x;
  arc.centreY = c.y;
  arc.radiusX = mapper->ScaleFixed(radiusX).Raw() / 65536.0;
  arc.radiusY = mapper->ScaleFixed(radiusY).Raw() / 65536.0;
  arc.rotation = rotation;
  arc.penWidth = mapper->PenWidthToPixels(context->m_pen.width);
  arc.border = context->m_pen.GetBorderPosition();
  const SinCos sc(rotation);
  arc.sine = sc.sine;
  arc.cosine = sc.cosine;
  return arc;
}

bool IsTiny(const ArcStroke& arc) { return arc.radiusX < 2 && arc.radiusY < 2; }

// The arc from `first` to `last` degrees (either way round) as cubic Beziers of at most a
// quarter turn each, after the device's current point: three control points a piece, the
// last piece ending on `end`.
std::vector<POINT> ArcBeziers(const ArcStroke& arc, double first, double last, POINT end) {
  const double sweep = last - first;
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 90.0 - 1e-9)));
  const double step = sweep / pieces * kPi / 180.0;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  // The unrotated offset from the centre at a parameter angle (y down), and its derivative.
  auto offset = [&](double a) { return std::pair(arc.radiusX * std::cos(a), -arc.radiusY * std::sin(a)); };
  auto tangent = [&](double a) { return std::pair(-arc.radiusX * std::sin(a), -arc.radiusY * std::cos(a)); };
  std::vector<POINT> points;
  points.reserve(static_cast<std::size_t>(pieces) * 3);
  for (int i = 0; i < pieces; ++i) {
    const double a0 = first * kPi / 180.0 + i * step, a1 = a0 + step;
    const auto [x0, y0] = offset(a0);
    const auto [dx0, dy0] = tangent(a0);
    const auto [x1, y1] = offset(a1);
    const auto [dx1, dy1] = tangent(a1);
    points.push_back(arc.Transform(x0 + k * dx0, y0 + k * dy0));
    points.push_back(arc.Transform(x1 - k * dx1, y1 - k * dy1));
    points.push_back(i + 1 == pieces ? end : arc.Transform(x1, y1));
  }
  return points;
}

}  // namespace

void CDrawPrim::DrawArc(CDrawContext* context, const LongPoint& centre, Fixed radiusX, Fixed radiusY,
                        const LongPoint& start, const LongPoint& end, Fixed rotation, int direction,
                        bool adjustForBorder) {
  if (radiusX < 0 || radiusY < 0) return;
  const CMapper* mapper = context->GetMapper();
  ArcStroke arc = StartArc(context, centre, radiusX, radiusY, rotation);
  arc.start = start;
  arc.end = end;
  arc.startAngle = AngleOfScaledVector(radiusX, radiusY, RotatePoint(start, -rotation, centre), centre);
  arc.endAngle = AngleOfScaledVector(radiusX, radiusY, RotatePoint(end, -rotation, centre), centre);
  arc.direction = direction;
  if (IsTiny(arc)) {
    const POINT from = mapper->ToDevicePoint(start);
    if (!SamePoint(context->m_pDC->GetCurrentPosition(), from)) context->m_pDC->MoveTo(from);
    LineTo(context, from, mapper->ToDevicePoint(end), false);
    return;
  }
  StrokeArc(context, arc, adjustForBorder);
}

void CDrawPrim::DrawEllipse(CDrawContext* context, const LongPoint& centre, Fixed radiusX, Fixed radiusY,
                            Fixed rotation) {
  if (radiusX < 0 || radiusY < 0) return;
  ArcStroke arc = StartArc(context, centre, radiusX, radiusY, rotation);
  arc.start = centre + RotateVector(LongPoint(radiusX, Fixed()), rotation);
  arc.end = arc.start;
  arc.startAngle = Fixed();
  arc.endAngle = kAngle360;
  arc.closed = 1;
  arc.direction = 1;
  if (IsTiny(arc)) {
    // A mark of one pixel.
    const POINT c{arc.centreX, arc.centreY};
    if (!SamePoint(context->m_pDC->GetCurrentPosition(), c)) context->m_pDC->MoveTo(c);
    LineTo(context, c, POINT{c.x + 1, c.y}, false);
    return;
  }
  StrokeArc(context, arc, true);
}

void CDrawPrim::StrokeArc(CDrawContext* context, const ArcStroke& given, bool adjustForBorder) {
  ArcStroke arc = given;
  if (adjustForBorder && arc.penWidth >= 1) {
    const LONG half = arc.penWidth / 2;
    if (arc.border == PenModel::borderInside) {
      arc.radiusX -= half;
      arc.radiusY -= half;
    } else if (arc.border == PenModel::borderOutside) {
      arc.radiusX += half;
      arc.radiusY += half;
    }
  }
  if (context->m_bPathOpen || context->m_bFeedback) {
    PolylineArc(context, arc);
    return;
  }
  const CMapper* mapper = context->GetMapper();
  const PenModel& pen = context->m_pen;

  // The walk always runs counter-clockwise.
  const bool clockwise = arc.direction == kArcClockwise;
  if (clockwise) {
    std::swap(arc.startAngle, arc.endAngle);
    std::swap(arc.start, arc.end);
  }
  const double first = arc.startAngle.ToDouble();
  double last = arc.endAngle.ToDouble();
  while (last < first) last += 360.0;

  const double radius = std::max(arc.radiusX, arc.radiusY);
  double step = ArcStepAngle(static_cast<float>(radius)).ToDouble();
  // A pen wider than its curve (an inside border past the centre) has no edge to measure
  // dashes along: it draws as the solid pen of its width.
  const bool widerThanCurve = arc.radiusX <= 0 || arc.radiusY <= 0;
  const int dashStyle = widerThanCurve ? 0 : pen.GetDashStyle();
  const ArcDashes dashes = ArcDashesOf(*this, mapper, dashStyle);
  if (dashes.invisible) return;
  // Dashes are measured along the chords: they must be short.
  if (dashStyle != 0 && step > 1.0) step = 60.0 / radius;

  const bool gradient = context->IsGradientPen();
  const double band = BandWidth(pen.width, arc.penWidth);
  double half = band / 2;
  if (half <= 0.5 && !gradient) half = 0;
  const double outerX = arc.radiusX + half, outerY = arc.radiusY + half;
  // A band wider than the curve reaches its centre and stops there.
  const double innerX = std::max(0.0, arc.radiusX - half), innerY = std::max(0.0, arc.radiusY - half);
  const bool polyline = band < 2 && !gradient;
  const bool oneEdge = polyline || (band <= 1 && !gradient);
  CKVFiloPoly strip(polyline ? CKVFiloPoly::modePolyline : CKVFiloPoly::modeBand);
  auto add = [&](POINT outer, POINT inner) {
    strip.AddTail(outer, context);
    strip.AddHead(inner, context);
  };

  std::size_t element = 0;
  LONG remaining = dashes.dashed ? dashes.lengths[0] : 0;
  bool inDash = true;
  POINT lastOuter{}, lastInner{};
  POINT firstOuter{}, firstInner{};
  bool started = false;
  auto visit = [&](POINT outer, POINT inner) {
    if (!started) {
      started = true;
      firstOuter = outer;
      firstInner = inner;
      add(outer, inner);
    } else if (!dashes.dashed) {
      add(outer, inner);
    } else {
      double dx = double(outer.x) - lastOuter.x, dy = double(outer.y) - lastOuter.y;
      double distance = std::hypot(dx, dy);
      for (int splits = 0; distance >= remaining && splits < kMaxSplitsPerStep; ++splits) {
        const double t = remaining / distance;
        const POINT splitOuter{lastOuter.x + static_cast<LONG>(std::lround(t * dx)),
                               lastOuter.y + static_cast<LONG>(std::lround(t * dy))};
        const POINT splitInner{lastInner.x + static_cast<LONG>(std::lround(t * (double(inner.x) - lastInner.x))),
                               lastInner.y + static_cast<LONG>(std::lround(t * (double(inner.y) - lastInner.y)))};
        add(splitOuter, splitInner);
        if (inDash) {
          strip.Draw(context);
          strip.Reset();
        }
        element = (element + 1) % dashes.lengths.size();
        remaining = dashes.lengths[element];
        inDash = element % 2 == 0;
        lastOuter = splitOuter;
        lastInner = splitInner;
        dx = double(outer.x) - lastOuter.x;
        dy = double(outer.y) - lastOuter.y;
        distance = std::hypot(dx, dy);
      }
      if (inDash) add(outer, inner);
      remaining = std::max<LONG>(1, remaining - static_cast<LONG>(distance));
    }
    lastOuter = outer;
    lastInner = inner;
  };

  for (double angle = first;; angle += step) {
    const bool end = angle >= last;
    // The last point lies at the end, on the near side of the end angle.
    if (end) angle = std::nextafter(last, -std::numeric_limits<double>::infinity());
    const POINT outer = arc.PointAt(angle, outerX, outerY);
    visit(outer, oneEdge ? outer : arc.PointAt(angle, innerX, innerY));
    if (end) break;
  }
  strip.Draw(context);
  strip.Reset();
  if (dashes.dashed) return;

  if (pen.IsRoundEnds()) {
    auto centreOf = [mapper](POINT a, POINT b) {
      return mapper->FromDevicePoint(POINT{a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2});
    };
    DrawRoundCap(context, centreOf(firstOuter, firstInner), firstInner, firstOuter);
    DrawRoundCap(context, centreOf(lastOuter, lastInner), lastOuter, lastInner);
  }
  // Corners as the straight strokes give them: the side to the right of the drawing
  // direction first at the start, last at the end. Counter-clockwise that is the outer edge.
  if (!clockwise) {
    const POINT startCorners[2] = {firstOuter, firstInner};
    const POINT endCorners[2] = {lastInner, lastOuter};
    context->FillJoint(arc.start, startCorners);
    context->SetJointEnd(arc.end, endCorners);
  } else {
    const POINT startCorners[2] = {lastInner, lastOuter};
    const POINT endCorners[2] = {firstOuter, firstInner};
    context->FillJoint(arc.end, startCorners);
    context->SetJointEnd(arc.start, endCorners);
  }
}

void CDrawPrim::PolylineArc(CDrawContext* context, const ArcStroke& arc) {
  const CMapper* mapper = context->GetMapper();
  CDC* dc = context->m_pDC;
  const bool clockwise = arc.direction == kArcClockwise;
  double first = arc.startAngle.ToDouble();
  double last = arc.endAngle.ToDouble();
  if (clockwise) {
    while (first < last) first += 360.0;
  } else {
    while (last < first) last += 360.0;
  }
  const bool centred = arc.border == PenModel::borderCentred;
  const double step = ArcStepAngle(static_cast<float>(std::max(arc.radiusX, arc.radiusY))).ToDouble();

  std::vector<POINT> points;
  points.push_back(centred ? POINT(mapper->ToDevicePoint(arc.start)) : arc.PointAt(first));
  if (clockwise) {
    for (double a = first - step; a > last; a -= step) points.push_back(arc.PointAt(a));
  } else {
    for (double a = first + step; a < last; a += step) points.push_back(arc.PointAt(a));
  }
  points.push_back(centred ? POINT(mapper->ToDevicePoint(arc.end)) : arc.PointAt(last));

  // A printer's page keeps curves as curves: the device path takes Beziers through the same
  // ends. (Fill outlines, made in feedback mode, and the screen keep the chords.)
  if (!context->m_pGdipPen && !context->m_bFeedback && context->m_bPathOpen &&
      dc->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER) {
    const std::vector<POINT> curve = ArcBeziers(arc, first, last, points.back());
    if (!SamePoint(dc->GetCurrentPosition(), points.front())) dc->MoveTo(points.front());
    dc->PolyBezierTo(curve.data(), static_cast<int>(curve.size()));
    return;
  }
  if (context->m_pGdipPen && !context->m_bFeedback) {
    std::vector<Gdiplus::Point> pts;
    pts.reserve(points.size());
    for (const POINT& p : points) pts.emplace_back(p.x, p.y);
    Gdiplus::Graphics g(dc->m_hDC);
    if (arc.closed)
      g.DrawPolygon(context->m_pGdipPen.get(), pts.data(), static_cast<INT>(pts.size()));
    else
      g.DrawLines(context->m_pGdipPen.get(), pts.data(), static_cast<INT>(pts.size()));
    return;
  }
  if (!SamePoint(dc->GetCurrentPosition(), points.front())) dc->MoveTo(points.front());
  for (std::size_t i = 1; i + 1 < points.size(); ++i) dc->LineTo(points[i]);
  if (points.size() > 1 && !SamePoint(dc->GetCurrentPosition(), points.back())) dc->LineTo(points.back());
}

void CDrawPrim::DrawRoundCap(CDrawContext* context, const LongPoint& centre, POINT from, POINT to) {
  const CMapper* mapper = context->GetMapper();
  CDC* dc = context->m_pDC;
  const Fixed half = mapper->PenWidthToFixed(context->m_pen.width) / 2;
  const CRect box = mapper->ToDeviceRect(LongRect(centre.x - half, centre.y - half, centre.x + half, centre.y + half));
  CRgn region;
  {
    CGDIArcDirection direction(dc, AD_COUNTERCLOCKWISE);
    dc->BeginPath();
    if (!SamePoint(dc->GetCurrentPosition(), to)) dc->MoveTo(to);
    dc->LineTo(from);
    dc->ArcTo(&box, from, to);
    dc->EndPath();
  }
  if (region.CreateFromPath(dc)) {
    region.OffsetRgn(-dc->GetViewportOrg());
    context->FillPenRgn(&region);
  }
}
