// Lines, shapes, paths, fills and block transfers with GDI's pixel rules: lines leave out
// their last pixel, rectangles and ellipses their right and bottom edges, fills include the
// top-left edges of an area and exclude the bottom-right ones.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Raster.h"

namespace gdi {

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- helpers --------------------------------------------------------------------------------

bool HasSurface(const Dc& d) {
  // A surface is an external image that is set and not null for image contexts, or a selected
  // bitmap for memory contexts. Other kinds, metafiles among them, have none: the painting helpers
  // then return early, while the calls can still record what was asked.
  return (d.kind == DcKind::Image && d.external && !d.external->isNull()) ||
         (d.kind == DcKind::Memory && d.s.bitmap);
}

// The sums are made in long long so that growing a point near the limits of LONG cannot overflow,
// and the clamp to 2^28 either way keeps the width of the QRect within int. Both corners are
// inclusive: (5, 9) and (2, 3) grown by 1 give (1, 2) to (6, 10), six pixels wide.
QRect BoxOf(POINT a, POINT b, int grow) {
  auto c = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -(1 << 28), 1 << 28)); };
  return QRect(QPoint(c(std::min<long long>(a.x, b.x) - grow), c(std::min<long long>(a.y, b.y) - grow)),
               QPoint(c(std::max<long long>(a.x, b.x) + grow), c(std::max<long long>(a.y, b.y) + grow)));
}

// Bounds of a list, with the same widening and clamping as the two-point form. A single point
// gives a box of one pixel, since the corners are inclusive; an empty list gives a null QRect.
QRect BoxOf(const std::vector<POINT>& pts, int grow = 0) {
  if (pts.empty()) return QRect();
  long long l = pts[0].x, r = pts[0].x, t = pts[0].y, b = pts[0].y;
  for (const POINT& p : pts) {
    l = std::min<long long>(l, p.x);
    r = std::max<long long>(r, p.x);
    t = std::min<long long>(t, p.y);
    b = std::max<long long>(b, p.y);
  }
  auto c = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -(1 << 28), 1 << 28)); };
  return QRect(QPoint(c(l - grow), c(t - grow)), QPoint(c(r + grow), c(b + grow)));
}

DcRecordEntry Entry(const char* op, std::vector<POINT> pts = {}) {
  DcRecordEntry e;
  e.op = op;
  e.points = std::move(pts);
  return e;
}

COLORREF PenColor(Dc& d) { return d.s.pen ? ResolveColor(d, d.s.pen->color) : 0; }
COLORREF BrushColor(Dc& d, const BrushDesc* b) { return b ? ResolveColor(d, b->color) : 0; }

bool PenVisible(const Dc& d) { return d.s.pen && d.s.pen->Kind() != PS_NULL; }
bool BrushVisible(const Dc& d) { return d.s.brush && d.s.brush->style != BS_NULL; }

// The width follows the horizontal scale alone, whatever the vertical one is. The absolute value
// matters for mappings that mirror x, where ScaleX is negative and would otherwise make a wide pen
// count as thin in ThinPen.
double PenDeviceWidth(const Dc& d) {
  if (!d.s.pen) return 0;
  return d.s.pen->width * std::fabs(ScaleX(d));
}

// Thin pens draw with Bresenham lines; wider ones as filled outlines.
bool ThinPen(const Dc& d) { return !d.s.pen || !d.s.pen->Geometric() || PenDeviceWidth(d) <= 1.0; }

// Lengths in pixels, dash and gap in turn. An empty list means an unbroken line, which is what
// solid and inside-frame pens get through the default case.
std::vector<int> CosmeticDashes(const PenDesc& pen) {
  switch (pen.Kind()) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    case PS_USERSTYLE: {
      std::vector<int> d;
      // The cap at 2^20 keeps the cast from DWORD to int in range.
      for (DWORD v : pen.userStyle) d.push_back(static_cast<int>(std::min<DWORD>(v, 1 << 20)));
      // Lengths have to come in pairs of dash and gap, so an odd list gets its last entry once
      // more: {5, 2, 4} becomes {5, 2, 4, 4}. An empty list has an even size, so back() is not
      // reached for it.
      if (d.size() % 2) d.push_back(d.back());
      return d;
    }
    default: return {};
  }
}

// What goes between the dashes of a cosmetic line: the background colour when the background mode
// is OPAQUE and the pen has gaps at all, a default Paint otherwise.
Paint GapPaint(Dc& d, const PenDesc& pen) {
  Paint gap;
  if (d.s.bkMode == OPAQUE && pen.Kind() != PS_SOLID && pen.Kind() != PS_INSIDEFRAME) {
    gap.kind = Paint::Solid;
    gap.color = ToPixel(ResolveColor(d, d.s.bkColor));
  }
  return gap;
}

// A span is (y, (first, end)) with end exclusive, so {4, {2, 7}} covers columns 2 to 6 of row 4.
// The spans are not cut to the surface's width beforehand; the clip handed to FillSpan does the
// limiting across.
void FillSpans(Dc& d, Target& t, const SpanList& spans, const Paint& paint, int rop2) {
  const Clip& clip = ClipOf(d);
  for (const auto& s : spans) FillSpan(t, clip, s.first, s.second.first, s.second.second, paint, rop2);
}

// Bounds of the spans, used to open a Surface on no more than what will be painted. The exclusive
// ends turn into an inclusive right edge: spans {4, {2, 7}} and {5, {0, 3}} give columns 0 to 6
// and rows 4 to 5. No spans give a null QRect.
QRect SpanBox(const SpanList& spans) {
  if (spans.empty()) return QRect();
  int l = spans[0].second.first, r = spans[0].second.second, t = spans[0].first, b = spans[0].first;
  for (const auto& s : spans) {
    l = std::min(l, s.second.first);
    r = std::max(r, s.second.second);
    t = std::min(t, s.first);
    b = std::max(b, s.first);
  }
  return QRect(QPoint(l, t), QPoint(r - 1, b));
}

// Scan rows limited to the surface (or to the polygons for recordings).
void Scan(Dc& d, const std::vector<QPolygonF>& polys, int fillMode, SpanList& out) {
  // Just the rows are limited here, which keeps a polygon reaching far above or below the surface
  // from producing spans for rows that nobody can see. The columns are left to the clip.
  const QRect u = HasSurface(d) ? QRect(QPoint(0, 0), SurfaceSize(d)) : Universe(d);
  ScanPolygons(polys, fillMode, u.top(), u.bottom(), out);
}

// Draws connected device points with the selected pen.
void StrokePoints(Dc& d, const std::vector<POINT>& pts, bool closed) {
  // Fewer than two points draw nothing, so a curve that Rounded has reduced to a single pixel
  // leaves no mark.
  if (!PenVisible(d) || pts.size() < 2 || !HasSurface(d)) return;
  const PenDesc& pen = *d.s.pen;
  if (ThinPen(d)) {
    Surface surf(d, BoxOf(pts, 1));
    if (!surf.Valid()) return;
    const Clip& clip = ClipOf(d);
    const Paint paint = PenPaint(d, &pen);
    const Paint gap = GapPaint(d, pen);
    const std::vector<int> dashes = CosmeticDashes(pen);
    const size_t n = pts.size();
    // Each segment leaves out its last pixel and the next one begins with it, so a joint is
    // plotted once; with an XOR mix a second plot would erase it. styleStep goes along from
    // segment to segment, which lets the dash pattern run on round the corners. Callers set it to
    // 0 where a new pattern should begin.
    for (size_t i = 0; i + 1 < n; ++i)
      CosmeticLine(surf.t, clip, pts[i], pts[i + 1], paint, d.s.rop2, dashes, d.styleStep, gap);
    // The closing segment plots the last vertex, which the loop left out, and itself leaves out
    // the first vertex, which the first segment has already plotted.
    if (closed) CosmeticLine(surf.t, clip, pts[n - 1], pts[0], paint, d.s.rop2, dashes, d.styleStep, gap);
    return;
  }
  // A wide line is turned into one outline of all its segments and scanned once with the WINDING
  // rule. Where segments overlap at a corner the pixels are thus painted once, as mixes such as
  // XOR need.
  QPainterPath path;
  path.moveTo(pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i].x, pts[i].y);
  if (closed) path.closeSubpath();
  SpanList spans;
  Scan(d, StrokeOutline(path, pen, PenDeviceWidth(d)), WINDING, spans);
  Surface surf(d, SpanBox(spans));
  if (surf.Valid()) FillSpans(d, surf.t, spans, PenPaint(d, &pen), d.s.rop2);
}

// The wide branch of StrokePoints for a ready-made path, which may hold several subpaths. It takes
// the outline whatever the pen's width, so callers test ThinPen first and send thin pens another
// way.
void StrokePath(Dc& d, const QPainterPath& path) {
  if (!PenVisible(d) || !HasSurface(d)) return;
  SpanList spans;
  Scan(d, StrokeOutline(path, *d.s.pen, PenDeviceWidth(d)), WINDING, spans);
  Surface surf(d, SpanBox(spans));
  if (surf.Valid()) FillSpans(d, surf.t, spans, PenPaint(d, d.s.pen), d.s.rop2);
}

// Fills with the selected brush, the current rop2 and the given fill mode. The polygons are in
// device coordinates. The spans are found before the Surface is opened, because their bounds
// decide which part of the surface is asked for.
void FillPolygons(Dc& d, const std::vector<QPolygonF>& polys, int fillMode) {
  if (!BrushVisible(d) || !HasSurface(d)) return;
  SpanList spans;
  Scan(d, polys, fillMode, spans);
  Surface surf(d, SpanBox(spans));
  if (surf.Valid()) FillSpans(d, surf.t, spans, BrushPaint(d, d.s.brush), d.s.rop2);
}

// ---- shapes made of whole rows (rectangles, ellipses, rounded rectangles) -------------------

struct RowShape {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  std::vector<std::pair<int, int>> rows;          // inclusive x range per row; first > second: none
  std::pair<int, int> Row(int y) const {
    // Rows outside the shape come back as the empty range {1, 0}. SplitRows relies on this when it
    // asks for the row above the first and the row below the last.
    if (y < top || y >= bottom) return {1, 0};
    return rows[static_cast<size_t>(y - top)];
  }
};

RowShape EllipseRows(int l, int t, int r, int b, double rx, double ry, bool rounded) {
  RowShape s;
  s.left = l;
  s.top = t;
  s.right = r;
  s.bottom = b;
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
  for (int y = t; y < b; ++y) {
    double dy;
    double centreY = cy;
    // In a rounded rectangle the rows near the top are measured from the arc centres at t + ry and
    // those near the bottom from b - ry. Rows between them take their own height as the centre, so
    // dy is exactly 0 and they get the full width. With ry = 0 that holds for every row, and the
    // shape is a plain rectangle.
    if (rounded) {
      const double py = y + 0.5;
      if (py < t + ry) centreY = t + ry;
      else if (py > b - ry) centreY = b - ry;
      else centreY = py;
      dy = py - centreY;
    } else {
      dy = y + 0.5 - cy;
    }
    std::pair<int, int> row{1, 0};
    if (dy == 0 && rounded) {
      row = {l, r - 1};
    } else if (ry > 0) {
      const double v = 1.0 - (dy / ry) * (dy / ry);
      if (v >= 0) {
        const double half = rx * std::sqrt(v);
        const double edge = rounded ? l + rx - half : cx - half;
        // The small 1e-9 keeps a pixel whose centre lies on the edge in spite of rounding: an edge
        // computed as 2.5000000001 still gives column 2 and not 3.
        const int xs = static_cast<int>(std::ceil(edge - 0.5 - 1e-9));
        // The right end is mirrored from the left one instead of being computed by itself, so the
        // row is symmetric whatever the rounding did: with l = 0, r = 10 and xs = 2 it ends at
        // column 7.
        row = {xs, l + r - 1 - xs};
      }
    }
    s.rows.push_back(row);
  }
  return s;
}

RowShape RectRows(int l, int t, int r, int b) {
  RowShape s;
  s.left = l;
  s.top = t;
  s.right = r;
  s.bottom = b;
  // The max with 0 matters because a negative height turned into size_t would ask for a huge list.
  s.rows.assign(static_cast<size_t>(std::max(0, b - t)), {l, r - 1});
  return s;
}

// Splits a shape into its one-pixel border and its inside.
void SplitRows(const RowShape& s, SpanList& border, SpanList& inside) {
  // A pixel is inside when its left, right, upper and lower neighbours belong to the shape too,
  // and border otherwise. In a 4 by 4 rectangle rows 0 and 3 are border throughout, while rows 1
  // and 2 have columns 1 to 2 inside and columns 0 and 3 as border. The two lists share no pixel,
  // so pen and brush can be mixed with the target without one lying under the other.
  for (int y = s.top; y < s.bottom; ++y) {
    const auto row = s.Row(y);
    if (row.first > row.second) continue;
    const auto above = s.Row(y - 1), below = s.Row(y + 1);
    int a = row.first + 1, b = row.second - 1;
    // Next to an empty row nothing can be inside; the range 1 to 0 sends the row to the a > b case
    // below, where it becomes border as one span.
    if (above.first > above.second || below.first > below.second) {
      a = 1;
      b = 0;
    } else {
      a = std::max({a, above.first, below.first});
      b = std::min({b, above.second, below.second});
    }
    if (a > b) {
      border.push_back({y, {row.first, row.second + 1}});
      continue;
    }
    inside.push_back({y, {a, b + 1}});
    if (a > row.first) border.push_back({y, {row.first, a}});
    if (b < row.second) border.push_back({y, {b + 1, row.second + 1}});
  }
}

void AllRows(const RowShape& s, SpanList& out) {
  for (int y = s.top; y < s.bottom; ++y) {
    const auto row = s.Row(y);
    if (row.first <= row.second) out.push_back({y, {row.first, row.second + 1}});
  }
}

// Fills a shape with the brush and frames it with the pen; `outline` strokes wide pens.
void DrawRowShape(Dc& d, const RowShape& shape, const QPainterPath& outline) {
  // Thin pens take the border pixels from the shape's rows and the brush gets the rest. With a
  // wide pen the brush covers the whole shape first and the stroked outline goes over it. The
  // outline is read for wide pens alone, which is why Rectangle may pass an empty path when there
  // is no visible pen.
  if (!HasSurface(d) || shape.right <= shape.left || shape.bottom <= shape.top) return;
  // A wide outline reaches half its width beyond the shape, so the box opened on the surface is
  // grown by the pen's width and two pixels more on each side.
  Surface surf(d, QRect(QPoint(shape.left, shape.top), QPoint(shape.right - 1, shape.bottom - 1)).adjusted(
                      -PenDeviceWidth(d) - 2, -PenDeviceWidth(d) - 2, PenDeviceWidth(d) + 2, PenDeviceWidth(d) + 2));
  if (!surf.Valid()) return;
  const bool pen = PenVisible(d), brush = BrushVisible(d);
  if (pen && ThinPen(d)) {
    SpanList border, inside;
    SplitRows(shape, border, inside);
    if (brush) FillSpans(d, surf.t, inside, BrushPaint(d, d.s.brush), d.s.rop2);
    FillSpans(d, surf.t, border, PenPaint(d, d.s.pen), d.s.rop2);
    return;
  }
  if (brush) {
    SpanList all;
    AllRows(shape, all);
    FillSpans(d, surf.t, all, BrushPaint(d, d.s.brush), d.s.rop2);
  }
  if (pen) {
    SpanList spans;
    Scan(d, StrokeOutline(outline, *d.s.pen, PenDeviceWidth(d)), WINDING, spans);
    FillSpans(d, surf.t, spans, PenPaint(d, d.s.pen), d.s.rop2);
  }
}

// ---- curves ---------------------------------------------------------------------------------

void FlattenBezier(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3,
                   std::vector<QPointF>& out, int depth = 0) {
  // Splits the curve until it is flat and appends the end of each piece, not its start; the caller
  // has to put the first point into the list. d1 and d2 are the control points' distances from the
  // chord times the chord's length, so the test against 0.0625 * len2 means that the two distances
  // add up to at most a quarter of a pixel.
  const double d1 = std::fabs((p1.x() - p3.x()) * (p0.y() - p3.y()) - (p1.y() - p3.y()) * (p0.x() - p3.x()));
  const double d2 = std::fabs((p2.x() - p3.x()) * (p0.y() - p3.y()) - (p2.y() - p3.y()) * (p0.x() - p3.x()));
  const double len2 = (p3.x() - p0.x()) * (p3.x() - p0.x()) + (p3.y() - p0.y()) * (p3.y() - p0.y());
  const double flat = (d1 + d2) * (d1 + d2);
  // When both ends meet, there is no chord to measure from, and a loop would pass as flat. The
  // length of the control polygon decides in that case: under half a pixel the piece counts as a
  // point.
  const bool degenerate = len2 < 1e-12;
  const double chord = std::hypot(p1.x() - p0.x(), p1.y() - p0.y()) + std::hypot(p2.x() - p1.x(), p2.y() - p1.y()) +
                       std::hypot(p3.x() - p2.x(), p3.y() - p2.y());
  // The depth limit ends the recursion even for coordinates where the flatness tests never
  // succeed; it allows at most 2^16 pieces for one curve.
  if (depth >= 16 || (!degenerate && flat <= 0.0625 * len2) || (degenerate && chord < 0.5)) {
    out.push_back(p3);
    return;
  }
  // Halving by midpoints: m lies on the curve and is the end of the first half and the start of
  // the second. The first half is done first so that the points come out in drawing order.
  const QPointF a = (p0 + p1) / 2, b = (p1 + p2) / 2, c = (p2 + p3) / 2;
  const QPointF ab = (a + b) / 2, bc = (b + c) / 2, m = (ab + bc) / 2;
  FlattenBezier(p0, a, ab, m, out, depth + 1);
  FlattenBezier(m, bc, c, p3, out, depth + 1);
}

// The offsets are divided by the radii, so the result is the ellipse's parameter that ArcPoints
// feeds to cos and sin, not the angle seen on the screen. With radii 10 and 5, the offset (10, -5)
// gives pi/4, and ArcPoints puts that at (7.07, -3.54), on the same ray. y is negated because
// device rows grow downwards, so angles grow counterclockwise as seen. A zero radius counts as a
// zero offset.
double Angle(double x, double y, double cx, double cy, double rx, double ry) {
  const double ux = rx > 0 ? (x - cx) / rx : 0, uy = ry > 0 ? -(y - cy) / ry : 0;
  return std::atan2(uy, ux);
}

// Brings an angle into the turn that starts at 0. fmod keeps the sign of its argument, hence the
// added turn: -pi/2 becomes 3 * pi/2.
double Normalize(double a) {
  a = std::fmod(a, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  return a;
}

// Points of an arc of the ellipse (cx, cy, rx, ry), device pixels with centres at whole numbers.
std::vector<QPointF> ArcPoints(double cx, double cy, double rx, double ry, double start, double sweep) {
  // The step is chosen so that a chord strays from a circle of the larger radius by at most a
  // quarter of a pixel, from r * (1 - cos(step / 2)) = 0.25. For r = 100 the step is about 0.1414,
  // so a full turn takes 45 segments and returns 46 points, the last on top of the first. The
  // floor of 0.5 for r avoids a division by zero, and the clamp keeps between 1 and 4096 segments.
  const double r = std::max({rx, ry, 0.5});
  const double step = 2 * std::acos(std::max(-1.0, 1 - 0.25 / r));
  const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / std::max(step, 1e-3))), 1, 4096);
  std::vector<QPointF> pts;
  for (int i = 0; i <= n; ++i) {
    const double a = start + sweep * i / n;
    pts.emplace_back(cx + rx * std::cos(a), cy - ry * std::sin(a));
  }
  return pts;
}

// The sweep from start to end in the context's arc direction (a full turn when they meet).
double Sweep(const Dc& d, double start, double end) {
  // The sign carries the direction, negative for clockwise, as ArcPoints adds the sweep to the
  // start angle. From 0 to pi/2 the sweep is pi/2 counterclockwise and -3 * pi/2 clockwise.
  if (d.s.arcDirection == AD_CLOCKWISE) {
    double s = Normalize(start - end);
    return -(s == 0 ? 2 * kPi : s);
  }
  double s = Normalize(end - start);
  return s == 0 ? 2 * kPi : s;
}

struct ArcGeometry {
  int l, t, r, b;
  POINT start, end;
};

// Maps the box and the two ray points to device pixels. The box's corners are sorted because a
// mirrored mapping, or a caller giving them the other way round, would otherwise yield negative
// radii.
ArcGeometry MapArc(Dc& d, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  ArcGeometry g;
  POINT a = ToDevice(d, l, t), c = ToDevice(d, r, b);
  g.l = std::min(a.x, c.x);
  g.r = std::max(a.x, c.x);
  g.t = std::min(a.y, c.y);
  g.b = std::max(a.y, c.y);
  g.start = ToDevice(d, xs, ys);
  g.end = ToDevice(d, xe, ye);
  return g;
}

// ---- paths ----------------------------------------------------------------------------------

QPointF DevicePos(Dc& d) {
  const POINT p = ToDevice(d, d.s.pos);
  return QPointF(p.x, p.y);
}

// Gives the figure that further points join. With no figure yet, or after a closed one, a new
// figure starts at the current position, so a line needs no MoveToEx before it.
Figure& OpenFigure(Dc& d) {
  if (d.path.empty() || d.path.back().closed) d.path.push_back(Figure{{DevicePos(d)}, false});
  return d.path.back();
}

// Moves in a row replace the lone point of the open figure, so they do not pile up figures of one
// point. A figure that already has lines is left as it is, open, and a new one begins.
void PathMoveTo(Dc& d, QPointF p) {
  if (!d.path.empty() && !d.path.back().closed && d.path.back().points.size() == 1)
    d.path.back().points[0] = p;
  else
    d.path.push_back(Figure{{p}, false});
}

void PathLineTo(Dc& d, QPointF p) { OpenFigure(d).points.push_back(p); }

// Adds a figure that is complete by itself. Because it is marked closed, a later LineTo does not
// extend it: OpenFigure starts another one.
void PathAddClosed(Dc& d, std::vector<QPointF> pts) {
  if (pts.empty()) return;
  d.path.push_back(Figure{std::move(pts), true});
}

// Figures for filling. The closed flag is left aside, since an area is bounded by the line back to
// its first point in any case, and figures of fewer than three points are dropped because they
// enclose nothing. PathOf, meant for stroking, keeps the flag and the short figures.
std::vector<QPolygonF> PathPolygons(const Dc& d) {
  std::vector<QPolygonF> polys;
  for (const Figure& f : d.path)
    if (f.points.size() >= 3) polys.emplace_back(QList<QPointF>(f.points.begin(), f.points.end()));
  return polys;
}

QPainterPath PathOf(const Dc& d) {
  QPainterPath path;
  for (const Figure& f : d.path) {
    if (f.points.empty()) continue;
    path.moveTo(f.points[0]);
    for (size_t i = 1; i < f.points.size(); ++i) path.lineTo(f.points[i]);
    if (f.closed) path.closeSubpath();
  }
  return path;
}

// pathState is 1 between BeginPath and EndPath, when drawing calls add to the path and paint
// nothing. It is 2 once the path is finished and may be stroked, filled or made a region, and 0
// when there is none.
bool InPath(const Dc& d) { return d.pathState == 1; }

// Calls that build a path are recorded too, so that a recording plays back the same path.
void RecordPathCall(Dc& d, const char* op, std::vector<POINT> pts, std::vector<LONG> values = {}) {
  // Unlike RecordShape this leaves out colours and pen width and does not report an area through
  // NoteDrawn, since nothing is painted until the path is used.
  if (!Recording(d)) return;
  DcRecordEntry e;
  e.op = op;
  e.points = std::move(pts);
  e.values = std::move(values);
  e.rop = static_cast<DWORD>(d.s.rop2);
  Record(d, std::move(e));
}

std::vector<POINT> MapPoints(Dc& d, const POINT* pts, int n) {
  std::vector<POINT> out;
  // The max guards the cast to size_t; a negative count gives an empty list, as the loop does not
  // run either.
  out.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) out.push_back(ToDevice(d, pts[i]));
  return out;
}

// Neighbouring points that round to the same pixel are merged, since a flattened curve can have
// steps shorter than a pixel. StrokePoints then gets no segments of zero length from here.
std::vector<POINT> Rounded(const std::vector<QPointF>& pts) {
  std::vector<POINT> out;
  for (const QPointF& p : pts) {
    const POINT q{static_cast<LONG>(std::lround(p.x())), static_cast<LONG>(std::lround(p.y()))};
    if (out.empty() || out.back().x != q.x || out.back().y != q.y) out.push_back(q);
  }
  return out;
}

// `box` is what the call covers (the points' bounds when empty), widened by half a wide pen.
void RecordShape(Dc& d, const char* op, std::vector<POINT> pts, bool fill, std::vector<LONG> values = {},
                 QRect box = QRect()) {
  // A wide pen lies with half its width outside the points, rounded up to whole pixels: a width of
  // 5 grows the box by 3 on each side. Thin or unseen pens add nothing.
  const int grow = ThinPen(d) || !PenVisible(d) ? 0 : static_cast<int>(std::ceil(PenDeviceWidth(d) / 2));
  if (box.isNull()) box = BoxOf(pts);
  // The area is reported before the test for recording, so contexts that do not record have it
  // noted as well.
  NoteDrawn(d, box.adjusted(-grow, -grow, grow, grow));
  if (!Recording(d)) return;
  DcRecordEntry e = Entry(op, std::move(pts));
  e.colors = {PenColor(d)};
  if (fill) e.colors.push_back(BrushColor(d, d.s.brush));
  e.rop = static_cast<DWORD>(d.s.rop2);
  e.values = std::move(values);
  e.penWidth = ThinPen(d) ? 0 : PenDeviceWidth(d);
  Record(d, std::move(e));
}

// ---- block transfers ------------------------------------------------------------------------

struct BlitSource {
  int width = 0, height = 0;  // the source interval
  // Only the part of the interval that lies over the source's pixels is kept (in interval
  // coordinates), so that a source rectangle far larger than its surface costs nothing more;
  // the rest of the interval has no pixels.
  QRect stored;
  std::vector<uint32_t> pixels;  // of `stored`, top row first
  bool mono = false;

  // Has to run before At is used. `inside` is relative to the interval: for an interval of 100
  // columns that starts at -20 over a surface 50 wide, it covers columns 20 to 69, and 50 pixels a
  // row are stored. They start out as 0.
  void Keep(int w, int h, const QRect& inside) {
    width = w;
    height = h;
    stored = inside.intersected(QRect(0, 0, w, h));
    pixels.assign(static_cast<size_t>(stored.width()) * stored.height(), 0);
  }
  // No bounds check here: x and y must lie in `stored`. Get is the form to use for coordinates
  // that may fall outside it; it returns false then and leaves v alone.
  uint32_t& At(int x, int y) {
    return pixels[static_cast<size_t>(y - stored.top()) * stored.width() + (x - stored.left())];
  }
  bool Get(int x, int y, uint32_t& v) const {
    if (!stored.contains(x, y)) return false;
    v = pixels[static_cast<size_t>(y - stored.top()) * stored.width() + (x - stored.left())];
    return true;
  }
};

// Maps the blitted source pixels as the destination sees them.
void MapMono(BlitSource& src, bool dstMono, Dc& dstDc, bool srcMono, COLORREF srcBk) {
  if (srcMono == dstMono) return;  // colour to colour, or mono to mono: as they are
  const uint32_t text = ToPixel(ResolveColor(dstDc, dstDc.s.textColor));
  const uint32_t bk = ToPixel(ResolveColor(dstDc, dstDc.s.bkColor));
  const uint32_t srcBkPixel = ToPixel(srcBk);
  // From mono to colour, black pixels take the destination's text colour and the others its
  // background colour. From colour to mono, pixels equal to the source's background become white
  // and the rest black. The pixels are changed in place, and the top byte plays no part in the
  // tests.
  for (uint32_t& v : src.pixels) {
    if (srcMono && !dstMono)
      v = (v & 0xFFFFFF) ? bk : text;
    else if (!srcMono && dstMono)
      v = (v & 0xFFFFFF) == srcBkPixel ? 0xFFFFFFu : 0u;
  }
}

void Blit(Dc& d, QRect dest, bool mirrorX, bool mirrorY, const BlitSource* src, int stretchMode, DWORD rop) {
  if (!HasSurface(d) || dest.isEmpty()) return;
  Surface surf(d, dest);
  if (!surf.Valid()) return;
  Target& t = surf.t;
  const Clip& clip = ClipOf(d);
  const bool usesPattern = Rop3UsesPattern(rop);
  const Paint pattern = usesPattern ? BrushPaint(d, d.s.brush) : Paint();
  // An operation that needs the pattern has nothing to work with when the brush paints nothing, so
  // the target stays untouched.
  if (usesPattern && pattern.kind == Paint::None) return;
  const int dw = dest.width(), dh = dest.height();
  // A source of the destination's own size without a pattern (double-buffered windows showing
  // their back buffer, masks laid over a picture): row by row, each pixel as the general path
  // below would put it.
  if (src && !usesPattern && !mirrorX && !mirrorY && src->width == dw && src->height == dh && t.bpp == 32) {
    const QRect& stored = src->stored;
    // Device columns that have source pixels. Parts of the destination beyond them are not visited
    // and keep their contents, just as the general path skips pixels without a source.
    const int left = dest.left() + stored.left(), right = dest.left() + stored.right() + 1;
    for (int sy = stored.top(); sy <= stored.bottom(); ++sy) {
      const int y = dest.top() + sy;
      const uint32_t* from = src->pixels.data() + static_cast<size_t>(sy - stored.top()) * stored.width();
      clip.Span(y, std::max(left, dest.left()), std::min(right, dest.right() + 1), [&](int a, int b) {
        auto* row = reinterpret_cast<uint32_t*>(t.row0 + y * t.stride);
        Rop3Row(rop, 0, from + (a - left), row + a, b - a, t.alphaOr);
      });
    }
    return;
  }
  std::vector<int> sxOf(static_cast<size_t>(dw)), sxEnd(static_cast<size_t>(dw));
  // Averaging is for shrinking in at least one direction; when enlarging in both, HALFTONE picks
  // the nearest source pixel like the other modes.
  const bool halftone = src && stretchMode == HALFTONE && (src->width > dw || src->height > dh);
  if (src) {
    for (int i = 0; i < dw; ++i) {
      // j is the source column under the middle of destination column i, and j0 up to but not
      // including j1 are the columns that i covers. Shrinking 8 columns to 4, i = 1 gives j = 3
      // and the block 2 to 3. Doubling 2 columns to 4 gives j = 0, 0, 1, 1. The products are
      // formed in long long because two large widths can exceed int.
      int j = static_cast<int>((2LL * i + 1) * src->width / (2LL * dw));
      int j0 = static_cast<int>(1LL * i * src->width / dw), j1 = static_cast<int>(1LL * (i + 1) * src->width / dw);
      // When enlarging, several destination columns share one source column and the block may come
      // out empty; it is widened to one column so that an average has something to read.
      if (j1 <= j0) j1 = j0 + 1;
      // Mirroring turns the single column and the block round within the source's width. In the
      // example of 8 columns, j = 3 becomes 4 and the block 2 to 3 becomes 4 to 5, still with an
      // exclusive end.
      if (mirrorX) {
        j = src->width - 1 - j;
        const int m0 = src->width - j1, m1 = src->width - j0;
        j0 = m0;
        j1 = m1;
      }
      sxOf[static_cast<size_t>(i)] = j;
      sxEnd[static_cast<size_t>(i)] = j1;
      // For averaging, sxOf holds the first column of the block instead of the nearest one; sxEnd
      // is read in that case alone.
      if (halftone) sxOf[static_cast<size_t>(i)] = j0;
    }
  }
  for (int y = dest.top(); y <= dest.bottom(); ++y) {
    const int i = y - dest.top();
    int sy = 0, sy0 = 0, sy1 = 1;
    if (src) {
      // Rows are mapped like the columns above, but worked out once for each destination row
      // instead of being kept in tables.
      sy = static_cast<int>((2LL * i + 1) * src->height / (2LL * dh));
      sy0 = static_cast<int>(1LL * i * src->height / dh);
      sy1 = static_cast<int>(1LL * (i + 1) * src->height / dh);
      if (sy1 <= sy0) sy1 = sy0 + 1;
      if (mirrorY) {
        sy = src->height - 1 - sy;
        const int m0 = src->height - sy1, m1 = src->height - sy0;
        sy0 = m0;
        sy1 = m1;
      }
    }
    // The source row the pixels come from, none when the row lies outside its pixels.
    const uint32_t* sourceRow = nullptr;
    if (src && !halftone && sy >= src->stored.top() && sy <= src->stored.bottom())
      sourceRow = src->pixels.data() + static_cast<size_t>(sy - src->stored.top()) * src->stored.width();
    clip.Span(y, dest.left(), dest.right() + 1, [&](int a, int b) {
      for (int x = a; x < b; ++x) {
        uint32_t s = 0, p = 0;
        if (src) {
          const size_t k = static_cast<size_t>(x - dest.left());
          if (halftone) {
            // The four bytes of a pixel, alpha included, are averaged separately. Only pixels that
            // exist are counted, so the edge of the source does not darken towards 0.
            unsigned long long sum[4] = {0, 0, 0, 0};
            int count = 0;
            for (int yy = sy0; yy < sy1; ++yy)
              for (int xx = sxOf[k]; xx < sxEnd[k]; ++xx) {
                uint32_t v;
                if (!src->Get(xx, yy, v)) continue;
                for (int c = 0; c < 4; ++c) sum[c] += (v >> (8 * c)) & 0xFF;
                ++count;
              }
            // A block wholly outside the source's pixels leaves the target as it is. Otherwise
            // half the count is added before dividing, which rounds to nearest: a sum of 21 over 2
            // pixels gives 11.
            if (!count) continue;
            for (int c = 0; c < 4; ++c) s |= static_cast<uint32_t>((sum[c] + count / 2) / count) << (8 * c);
          } else {
            if (!sourceRow) continue;
            const int sx = sxOf[k];
            if (sx < src->stored.left() || sx > src->stored.right()) continue;
            s = sourceRow[sx - src->stored.left()];
          }
        }
        if (usesPattern) {
          // Sample returns false where the brush leaves a pixel open, and the target pixel is then
          // kept whatever the operation would have made of it.
          if (!pattern.Sample(x, y, p)) continue;
          p = TargetColor(t, p);
        }
        t.Put(x, y, Rop3(rop, p, s, t.Get(x, y)));
      }
    });
  }
}

// The pixels of a context's surface in an interval of device pixels.
bool FetchFromDc(Dc& s, int x0, int y0, int w, int h, BlitSource& out) {
  // An empty source of the right size is set up first, so that the early returns below still hand
  // back something usable. A context without a surface is no failure: it just has no pixels to
  // give.
  out.Keep(w, h, QRect());
  if (!HasSurface(s)) return true;
  if (s.kind == DcKind::Memory) FlushText(*s.s.bitmap);
  if (s.kind == DcKind::Image) ReleaseImageText(s.external);
  const QRect box(x0, y0, w, h);
  if (s.kind == DcKind::Memory && !s.s.bitmap->Direct()) {
    // Read the bits themselves: a working copy is only for drawing.
    const Bitmap& b = *s.s.bitmap;
    const QRect inside = box.intersected(QRect(0, 0, b.width, b.height));
    out.Keep(w, h, inside.translated(-x0, -y0));
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      // With no overlap nothing is stored, and At would point outside the list.
      if (inside.isEmpty()) break;
      uint32_t* to = &out.At(inside.left() - x0, y - y0);
      ReadRow(b, y, inside.left(), inside.width(), to);
      for (int k = 0, n = inside.width(); k < n; ++k) to[k] &= 0x00FFFFFF;
    }
    out.mono = b.Mono();
    return true;
  }
  Surface surf(s, box);
  if (!surf.Valid()) return true;
  const QRect inside = box.intersected(QRect(0, 0, surf.t.width, surf.t.height));
  out.Keep(w, h, inside.translated(-x0, -y0));
  const Target& t = surf.t;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    if (inside.isEmpty()) break;
    uint32_t* to = &out.At(inside.left() - x0, y - y0);
    if (t.bpp == 32) {
      // Whole rows of 32-bit pixels, the alpha byte kept only where it is stored.
      const uint32_t* row = reinterpret_cast<const uint32_t*>(t.row0 + y * t.stride) + inside.left();
      // The alpha byte goes along only where the target says that it is raw data; elsewhere it is
      // cleared, as in the branch for bitmaps read directly above.
      const uint32_t keep = t.rawAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
      for (int k = 0, n = inside.width(); k < n; ++k) to[k] = row[k] & keep;
    } else {
      for (int x = inside.left(); x <= inside.right(); ++x) *to++ = t.Source(x, y);
    }
  }
  out.mono = surf.t.mono;
  return true;
}

// The image has the size of the whole interval, so that recorded coordinates fit it without an
// offset. Pixels outside `stored` stay 0. Here the full area is allocated, not just the stored
// part, which is one reason why callers check kMaxBlitPixels first.
QImage SourceImage(const BlitSource& src) {
  QImage img(src.width, src.height, QImage::Format_ARGB32);
  img.fill(0u);
  for (int y = src.stored.top(); y <= src.stored.bottom(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = src.stored.left(); x <= src.stored.right(); ++x) src.Get(x, y, row[x]);
  }
  return img;
}

struct Interval {
  int start = 0, length = 0;
  bool reversed = false;
};

// Turns two mapped edges into a start and a length and remembers their order: 10 and 4 give start
// 4, length 6, reversed. The arguments are long long so that the difference of two far-apart edges
// does not overflow.
Interval IntervalOf(long long a, long long b) {
  Interval iv;
  iv.start = static_cast<int>(std::min(a, b));
  iv.length = static_cast<int>(std::llabs(b - a));
  iv.reversed = b < a;
  return iv;
}

// Limit for the area of a source interval, 2^28 pixels or 1 GiB at four bytes each. StretchBlt and
// StretchDIBits test it before any pixels are stored.
constexpr long long kMaxBlitPixels = 1LL << 28;

bool BlitCommon(Dc& d, int x, int y, int w, int h, BlitSource* src, Interval sx, Interval sy, DWORD rop,
                const char* op, std::vector<POINT> extraPoints, Dc* srcDc) {
  // The common end of the block transfers: maps the destination, adapts the source's colours,
  // records, then paints. A null src means a transfer of pattern and destination only.
  const POINT a = ToDevice(d, x, y), b = ToDevice(d, x + w, y + h);
  const Interval dx = IntervalOf(a.x, b.x), dy = IntervalOf(a.y, b.y);
  const QRect dest(dx.start, dy.start, dx.length, dy.length);
  if (src) {
    // An empty source rectangle fails the call, whereas an empty destination is a success that
    // paints nothing.
    if (sx.length == 0 || sy.length == 0) return FALSE;
    const bool dstMono = d.kind == DcKind::Memory && d.s.bitmap && d.s.bitmap->Mono();
    // Done before recording, so the recorded image already has the colours that the destination
    // shows. A DIB has no source context; white then stands in as its background when the
    // destination is mono.
    MapMono(*src, dstMono, d, src->mono, srcDc ? ResolveColor(*srcDc, srcDc->s.bkColor) : RGB(255, 255, 255));
  }
  // Mirroring counts only when one side is reversed and the other is not. Negative widths for both
  // source and destination cancel out and give a plain copy.
  const bool mirrorX = src && (dx.reversed != sx.reversed), mirrorY = src && (dy.reversed != sy.reversed);
  NoteDrawn(d, dest);
  if (Recording(d)) {
    std::vector<POINT> pts{POINT{dest.left(), dest.top()}, POINT{dest.right() + 1, dest.bottom() + 1}};
    pts.insert(pts.end(), extraPoints.begin(), extraPoints.end());
    DcRecordEntry e = Entry(op, std::move(pts));
    e.rop = rop;
    e.colors = {BrushColor(d, d.s.brush)};
    if (src) e.image = SourceImage(*src);
    e.values = {d.s.stretchMode, mirrorX ? 1 : 0, mirrorY ? 1 : 0};
    Record(d, std::move(e));
  }
  Blit(d, dest, mirrorX, mirrorY, src, d.s.stretchMode, rop);
  return TRUE;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

// ---- position and lines ---------------------------------------------------------------------

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->s.pos;
  d->s.pos = POINT{x, y};
  // A move starts the dash pattern afresh. LineTo does not reset it, so dashes run on over a chain
  // of LineTo calls.
  d->styleStep = 0;
  const POINT p = ToDevice(*d, x, y);
  if (InPath(*d)) PathMoveTo(*d, QPointF(p.x, p.y));
  if (Recording(*d)) Record(*d, Entry("MoveTo", {p}));
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  const POINT from = ToDevice(*d, d->s.pos), to = ToDevice(*d, x, y);
  if (InPath(*d)) {
    // The path grows before s.pos changes below, because OpenFigure may need the old position as
    // the first point of a new figure.
    PathLineTo(*d, QPointF(to.x, to.y));
    if (Recording(*d)) RecordPathCall(*d, "LineTo", {from, to});
  } else {
    if (Recording(*d) || d->kind == DcKind::MetaFile) RecordShape(*d, "LineTo", {from, to}, false);
    if (PenVisible(*d)) {
      if (ThinPen(*d) && HasSurface(*d)) {
        // The common case, kept short.
        Surface surf(*d, BoxOf(from, to, 1));
        if (surf.Valid()) {
          const PenDesc& pen = *d->s.pen;
          CosmeticLine(surf.t, ClipOf(*d), from, to, PenPaint(*d, &pen), d->s.rop2, CosmeticDashes(pen), d->styleStep,
                       GapPaint(*d, pen));
        }
      } else {
        StrokePoints(*d, {from, to}, false);
      }
    }
  }
  // The position is kept in logical units and mapped at each use, so a change of mapping between
  // two calls also moves the start of the next line.
  d->s.pos = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  Dc* d = FindDc(dc);
  if (!d || !points || count < 2) return FALSE;
  std::vector<POINT> pts = MapPoints(*d, points, count);
  if (InPath(*d)) {
    // A polyline is a figure of its own: it neither joins the open figure nor reads or moves the
    // current position.
    d->path.push_back(Figure{{}, false});
    for (const POINT& p : pts) d->path.back().points.emplace_back(p.x, p.y);
    RecordPathCall(*d, "Polyline", pts);
    return TRUE;
  }
  RecordShape(*d, "Polyline", pts, false);
  d->styleStep = 0;
  StrokePoints(*d, pts, false);
  return TRUE;
}

namespace {

BOOL Beziers(HDC dc, const POINT* points, DWORD count, bool fromCurrent) {
  Dc* d = FindDc(dc);
  if (!d || !points) return FALSE;
  // Curves share their end points. From the current position each curve takes three points,
  // otherwise one more is needed to start with, so 7 points make 2 curves. The test for count < 1
  // comes first because count - 1 would wrap round in an unsigned type. PolyBezierTo with no
  // points passes and draws nothing.
  if (fromCurrent ? (count % 3 != 0) : (count < 1 || (count - 1) % 3 != 0)) return FALSE;
  if (count > (1u << 20)) return FALSE;
  std::vector<POINT> pts = MapPoints(*d, points, static_cast<int>(count));
  if (fromCurrent) pts.insert(pts.begin(), ToDevice(*d, d->s.pos));
  // The list starts with the first curve's start, since FlattenBezier appends ends only; the later
  // curves begin where the one before ended.
  std::vector<QPointF> flat{QPointF(pts[0].x, pts[0].y)};
  for (size_t i = 0; i + 3 < pts.size(); i += 3)
    FlattenBezier(QPointF(pts[i].x, pts[i].y), QPointF(pts[i + 1].x, pts[i + 1].y), QPointF(pts[i + 2].x, pts[i + 2].y),
                  QPointF(pts[i + 3].x, pts[i + 3].y), flat);
  if (fromCurrent && count > 0) d->s.pos = points[count - 1];
  if (InPath(*d)) {
    if (fromCurrent) {
      Figure& f = OpenFigure(*d);
      f.points.insert(f.points.end(), flat.begin() + 1, flat.end());
    } else {
      d->path.push_back(Figure{flat, false});
    }
    RecordPathCall(*d, fromCurrent ? "PolyBezierTo" : "PolyBezier", pts);
    return TRUE;
  }
  RecordShape(*d, fromCurrent ? "PolyBezierTo" : "PolyBezier", pts, false);
  StrokePoints(*d, Rounded(flat), false);
  return TRUE;
}

}  // namespace

BOOL PolyBezier(HDC dc, const POINT* points, DWORD count) { return Beziers(dc, points, count, false); }
BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count) { return Beziers(dc, points, count, true); }

// ---- shapes ---------------------------------------------------------------------------------

BOOL Polygon(HDC dc, const POINT* points, int count) {
  Dc* d = FindDc(dc);
  if (!d || !points || count < 2) return FALSE;
  std::vector<POINT> pts = MapPoints(*d, points, count);
  std::vector<QPointF> fpts;
  for (const POINT& p : pts) fpts.emplace_back(p.x, p.y);
  if (InPath(*d)) {
    PathAddClosed(*d, fpts);
    RecordPathCall(*d, "Polygon", pts, {d->s.polyFillMode});
    return TRUE;
  }
  RecordShape(*d, "Polygon", pts, true, {d->s.polyFillMode});
  // The inside is filled first so that the border, closed back to the first vertex, lies on top of
  // it.
  FillPolygons(*d, {QPolygonF(QList<QPointF>(fpts.begin(), fpts.end()))}, d->s.polyFillMode);
  d->styleStep = 0;
  StrokePoints(*d, pts, true);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  const POINT a = ToDevice(*d, left, top), c = ToDevice(*d, right, bottom);
  const int l = std::min(a.x, c.x), r = std::max(a.x, c.x), t = std::min(a.y, c.y), b = std::max(a.y, c.y);
  if (InPath(*d)) {
    PathAddClosed(*d, {QPointF(l, t), QPointF(r, t), QPointF(r, b), QPointF(l, b)});
    RecordPathCall(*d, "Rectangle", {POINT{l, t}, POINT{r, b}});
    return TRUE;
  }
  // The box is given explicitly because the bounds of the two points would include the right
  // column and bottom row, which the shape leaves out.
  RecordShape(*d, "Rectangle", {POINT{l, t}, POINT{r, b}}, true, {}, QRect(l, t, r - l, b - t));
  if (!PenVisible(*d)) {
    // Without a pen the filled area is one pixel smaller each way, as on Windows.
    if (r - l > 1 && b - t > 1) DrawRowShape(*d, RectRows(l, t, r - 1, b - 1), QPainterPath());
    return TRUE;
  }
  QPainterPath outline;
  // A wide pen is centred on the last pixels that belong to the rectangle, r - 1 and b - 1: a box
  // from 0 to 10 is stroked from 0 to 9.
  outline.addPolygon(QPolygonF({QPointF(l, t), QPointF(r - 1, t), QPointF(r - 1, b - 1), QPointF(l, b - 1)}));
  outline.closeSubpath();
  DrawRowShape(*d, RectRows(l, t, r, b), outline);
  return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  const POINT a = ToDevice(*d, left, top), c = ToDevice(*d, right, bottom);
  const int l = std::min(a.x, c.x), r = std::max(a.x, c.x), t = std::min(a.y, c.y), b = std::max(a.y, c.y);
  // The corner size is given as full width and height, so half of it is the radius, and it is
  // limited to the shape's own size. A corner 30 wide on a box 20 wide gives min(30, 20) / 2 = 10,
  // and the two corners just meet.
  const double rx = std::min(std::fabs(width * ScaleX(*d)), static_cast<double>(r - l)) / 2.0;
  const double ry = std::min(std::fabs(height * ScaleY(*d)), static_cast<double>(b - t)) / 2.0;
  QPainterPath outline;
  // The recorded corner size is in device pixels and after limiting, as a full width and height
  // again.
  const LONG cw = static_cast<LONG>(std::lround(rx * 2)), ch = static_cast<LONG>(std::lround(ry * 2));
  if (InPath(*d)) {
    outline.addRoundedRect(QRectF(l, t, r - l, b - t), rx, ry);
    for (const QPolygonF& p : outline.toSubpathPolygons()) PathAddClosed(*d, std::vector<QPointF>(p.begin(), p.end()));
    RecordPathCall(*d, "RoundRect", {POINT{l, t}, POINT{r, b}}, {cw, ch});
    return TRUE;
  }
  RecordShape(*d, "RoundRect", {POINT{l, t}, POINT{r, b}}, true, {cw, ch}, QRect(l, t, r - l, b - t));
  outline.addRoundedRect(QRectF(l, t, r - l - 1, b - t - 1), rx, ry);
  DrawRowShape(*d, EllipseRows(l, t, r, b, rx, ry, true), outline);
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  const POINT a = ToDevice(*d, left, top), c = ToDevice(*d, right, bottom);
  const int l = std::min(a.x, c.x), r = std::max(a.x, c.x), t = std::min(a.y, c.y), b = std::max(a.y, c.y);
  if (InPath(*d)) {
    // In a path the ellipse becomes a polygon over the whole box. Painting goes another way: the
    // rows come from EllipseRows, and the outline, one pixel smaller each way, serves wide pens
    // alone.
    PathAddClosed(*d, ArcPoints((l + r) / 2.0, (t + b) / 2.0, (r - l) / 2.0, (b - t) / 2.0, 0, 2 * kPi));
    RecordPathCall(*d, "Ellipse", {POINT{l, t}, POINT{r, b}});
    return TRUE;
  }
  RecordShape(*d, "Ellipse", {POINT{l, t}, POINT{r, b}}, true, {}, QRect(l, t, r - l, b - t));
  QPainterPath outline;
  outline.addEllipse(QRectF(l, t, r - l - 1, b - t - 1));
  DrawRowShape(*d, EllipseRows(l, t, r, b, (r - l) / 2.0, (b - t) / 2.0, false), outline);
  return TRUE;
}

namespace {

BOOL DrawArc(HDC dc, int l0, int t0, int r0, int b0, int xs, int ys, int xe, int ye, bool to) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  const ArcGeometry g = MapArc(*d, l0, t0, r0, b0, xs, ys, xe, ye);
  // In paths and for wide pens the arc runs on the ellipse inscribed in the box.
  const double cx = (g.l + g.r) / 2.0, cy = (g.t + g.b) / 2.0, rx = (g.r - g.l) / 2.0, ry = (g.b - g.t) / 2.0;
  const double start = Angle(g.start.x, g.start.y, cx, cy, rx, ry), end = Angle(g.end.x, g.end.y, cx, cy, rx, ry);
  const double sweep = Sweep(*d, start, end);
  const std::vector<QPointF> pts = ArcPoints(cx, cy, rx, ry, start, sweep);
  if (to) {
    // The new position is the arc's own end, not the point (xe, ye) given for it, which only sets
    // the direction of a ray from the centre. It goes back to logical units, as s.pos is kept in
    // them.
    const POINT last{static_cast<LONG>(std::lround(pts.back().x())), static_cast<LONG>(std::lround(pts.back().y()))};
    d->s.pos = ToLogical(*d, last.x, last.y);
  }
  if (InPath(*d)) {
    if (to) {
      Figure& f = OpenFigure(*d);
      f.points.insert(f.points.end(), pts.begin(), pts.end());
    } else {
      d->path.push_back(Figure{pts, false});
    }
    RecordPathCall(*d, to ? "ArcTo" : "Arc", {POINT{g.l, g.t}, POINT{g.r, g.b}, g.start, g.end}, {d->s.arcDirection});
    return TRUE;
  }
  RecordShape(*d, to ? "ArcTo" : "Arc", {POINT{g.l, g.t}, POINT{g.r, g.b}, g.start, g.end}, false, {d->s.arcDirection},
              QRect(g.l, g.t, g.r - g.l, g.b - g.t));
  if (!PenVisible(*d) || !HasSurface(*d)) return TRUE;
  if (!ThinPen(*d)) {
    QPainterPath path;
    path.moveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i]);
    StrokePath(*d, path);
    return TRUE;
  }
  // Thin arcs: the ellipse's border pixels within the sweep.
  const RowShape shape = EllipseRows(g.l, g.t, g.r, g.b, rx, ry, false);
  SpanList border, inside;
  SplitRows(shape, border, inside);
  const double pcx = cx, pcy = cy;  // pixel centres sit at +0.5 in this model
  // The border pixels below are tested at their centres, 0.5 to the right and down, so the two
  // rays are taken through the centres of their pixels as well. The angles computed further up
  // lack this shift and serve the outline.
  const double s0 = Angle(g.start.x + 0.5, g.start.y + 0.5, pcx, pcy, rx, ry);
  const double e0 = Angle(g.end.x + 0.5, g.end.y + 0.5, pcx, pcy, rx, ry);
  const double span = std::fabs(Sweep(*d, s0, e0));
  const bool ccw = d->s.arcDirection != AD_CLOCKWISE;
  Surface surf(*d, QRect(QPoint(g.l, g.t), QPoint(g.r, g.b)));
  if (!surf.Valid()) return TRUE;
  const Clip& clip = ClipOf(*d);
  const Paint paint = PenPaint(*d, d->s.pen);
  for (const auto& s : border)
    for (int x = s.second.first; x < s.second.second; ++x) {
      const double a = Angle(x + 0.5, s.first + 0.5, pcx, pcy, rx, ry);
      // How far the pixel lies from the start, measured in the drawing direction and brought into
      // one turn. Counterclockwise from 0 to pi/2, a pixel at pi/4 is off by pi/4 and drawn; one
      // at -pi/4 is off by 7 * pi/4 and left out.
      const double off = ccw ? Normalize(a - s0) : Normalize(s0 - a);
      // The tiny allowance keeps the pixel on the end ray itself when rounding puts it just past
      // the span.
      if (off <= span + 1e-12) PlotPixel(surf.t, clip, x, s.first, paint, d->s.rop2);
    }
  return TRUE;
}

}  // namespace

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArc(dc, l, t, r, b, xs, ys, xe, ye, false);
}

BOOL ArcTo(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  // Inside a path no separate line is needed: DrawArc adds the arc's points to the open figure,
  // and the step to the first of them is the joining line.
  if (!InPath(*d)) {
    // The line from the current position to the start of the arc.
    const ArcGeometry g = MapArc(*d, l, t, r, b, xs, ys, xe, ye);
    const double cx = (g.l + g.r) / 2.0, cy = (g.t + g.b) / 2.0, rx = (g.r - g.l) / 2.0, ry = (g.b - g.t) / 2.0;
    const double a = Angle(g.start.x, g.start.y, cx, cy, rx, ry);
    const POINT s{static_cast<LONG>(std::lround(cx + rx * std::cos(a))), static_cast<LONG>(std::lround(cy - ry * std::sin(a)))};
    // LineTo expects logical units, so the start found on the ellipse in device pixels is mapped
    // back before the call.
    const POINT ls = ToLogical(*d, s.x, s.y);
    LineTo(dc, ls.x, ls.y);
  }
  return DrawArc(dc, l, t, r, b, xs, ys, xe, ye, true);
}

// ---- paths ----------------------------------------------------------------------------------

namespace {

void RecordOp(Dc& d, const char* op) {
  if (!Recording(d)) return;
  DcRecordEntry e = Entry(op);
  e.rop = static_cast<DWORD>(d.s.rop2);
  e.penWidth = ThinPen(d) ? 0 : PenDeviceWidth(d);
  Record(d, std::move(e));
}

}  // namespace

BOOL BeginPath(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  // Any path begun or finished earlier is dropped, with no need for AbortPath first.
  d->path.clear();
  d->pathState = 1;
  RecordOp(*d, "BeginPath");
  return TRUE;
}

BOOL EndPath(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || d->pathState != 1) return FALSE;
  d->pathState = 2;
  RecordOp(*d, "EndPath");
  return TRUE;
}

BOOL AbortPath(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  d->path.clear();
  d->pathState = 0;
  RecordOp(*d, "AbortPath");
  return TRUE;
}

BOOL CloseFigure(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || d->pathState != 1) return FALSE;
  // Sets the flag and adds no point; the closing line is drawn when the path is stroked. Later
  // lines go to a new figure, because OpenFigure does not extend a closed one.
  if (!d->path.empty()) d->path.back().closed = true;
  RecordOp(*d, "CloseFigure");
  return TRUE;
}

BOOL StrokePath(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || d->pathState != 2) return FALSE;
  RecordOp(*d, "StrokePath");
  if (PenVisible(*d) && HasSurface(*d)) {
    if (ThinPen(*d)) {
      for (const Figure& f : d->path) {
        // Each figure of the path starts its own dash pattern.
        d->styleStep = 0;
        StrokePoints(*d, Rounded(f.points), f.closed);
      }
    } else {
      StrokePath(*d, PathOf(*d));
    }
  }
  if (d->kind == DcKind::MetaFile) NoteDrawn(*d, PathOf(*d).boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1));
  // Stroking uses the path up. A second StrokePath or FillPath returns FALSE until another path
  // has been begun and ended.
  d->path.clear();
  d->pathState = 0;
  return TRUE;
}

BOOL FillPath(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || d->pathState != 2) return FALSE;
  RecordOp(*d, "FillPath");
  // The fill mode is the one selected now, not the one in force while the path was built.
  FillPolygons(*d, PathPolygons(*d), d->s.polyFillMode);
  if (d->kind == DcKind::MetaFile) NoteDrawn(*d, PathOf(*d).boundingRect().toAlignedRect());
  d->path.clear();
  d->pathState = 0;
  return TRUE;
}

namespace {

// The outline of polygons in whole device pixels, for the region they make.
std::shared_ptr<const PlatformRegionOutline> OutlineOf(const std::vector<QPolygonF>& polygons, int fillMode) {
  auto outline = std::make_shared<PlatformRegionOutline>();
  outline->fillMode = fillMode;
  std::size_t points = 0;
  // Counts the points that will be kept so that the list is sized once; the rule of at least three
  // points must match the one in the loop below.
  for (const QPolygonF& polygon : polygons) points += polygon.size() < 3 ? 0 : static_cast<std::size_t>(polygon.size());
  outline->points.reserve(points);
  outline->counts.reserve(polygons.size());
  for (const QPolygonF& polygon : polygons) {
    if (polygon.size() < 3) continue;
    for (const QPointF& p : polygon) outline->points.push_back(POINT{static_cast<LONG>(std::lround(p.x())), static_cast<LONG>(std::lround(p.y()))});
    // `points` holds the polygons one after another and `counts` tells where each ends: a triangle
    // and a square give 7 points and counts {3, 4}.
    outline->counts.push_back(static_cast<int>(polygon.size()));
  }
  if (outline->counts.empty()) return nullptr;
  return outline;
}

}  // namespace

HRGN PathToRegion(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || d->pathState != 2) return nullptr;
  const std::vector<QPolygonF> polygons = PathPolygons(*d);
  QRegion made;
  // The polygons are scanned only when RectangleRegion returns false. A region is not tied to a
  // surface, so a wide fixed range of rows takes the place of the surface's height.
  if (!RectangleRegion(polygons, -(1 << 26), 1 << 26, made)) {
    SpanList spans;
    ScanPolygons(polygons, d->s.polyFillMode, -(1 << 26), 1 << 26, spans);
    made = RegionFromSpans(spans);
  }
  // The path may go now because `polygons` is a copy, which OutlineOf still needs below.
  d->path.clear();
  d->pathState = 0;
  HRGN r = PlatformCreateRegion(made);
  SetRegionOutline(r, OutlineOf(polygons, d->s.polyFillMode));
  if (Recording(*d)) {
    DcRecordEntry e = Entry("PathToRegion");
    e.region = PlatformRegion(r);
    e.values = {d->s.polyFillMode};
    Record(*d, std::move(e));
  }
  return r;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  // There is no context here, so the points are taken as they stand; FillRgn and FrameRgn map the
  // region when they use it. The limit on count bounds the work for one region.
  if (!points || count < 2 || count > (1 << 20) || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
  QPolygonF poly;
  for (int i = 0; i < count; ++i) poly << QPointF(points[i].x, points[i].y);
  const std::vector<QPolygonF> polygons{poly};
  QRegion made;
  if (!RectangleRegion(polygons, -(1 << 26), 1 << 26, made)) {
    SpanList spans;
    ScanPolygons(polygons, fillMode, -(1 << 26), 1 << 26, spans);
    made = RegionFromSpans(spans);
  }
  HRGN r = PlatformCreateRegion(made);
  SetRegionOutline(r, OutlineOf(polygons, fillMode));
  return r;
}

// ---- fills ----------------------------------------------------------------------------------

namespace {

Brush* BrushFromHandle(HBRUSH handle) {
  // Brushes may be given as a system colour index plus one.
  const auto value = reinterpret_cast<uintptr_t>(handle);
  // COLOR_WINDOW + 1, for instance, is 6 and gives system colour 5. The added one is what keeps
  // colour 0 apart from a null handle, which goes to the ordinary lookup.
  if (value > 0 && value <= 31) return FindAs<Brush>(GetSysColorBrush(static_cast<int>(value - 1)), OBJ_BRUSH);
  return FindAs<Brush>(handle, OBJ_BRUSH);
}

// Device pixels of a region given in logical coordinates.
QRegion RegionToDevice(Dc& d, const QRegion& r) {
  // In MM_TEXT the mapping is a plain shift, so the region can be moved as a whole. In the other
  // modes each rectangle is mapped by itself and the results are united. QRect's right and bottom
  // are inclusive, hence the + 1 for the exclusive edges that ToDeviceRect gets.
  if (d.s.mapMode == MM_TEXT) {
    QRegion out = r;
    out.translate(d.s.viewportOrg.x - d.s.windowOrg.x, d.s.viewportOrg.y - d.s.windowOrg.y);
    return out;
  }
  QRegion out;
  for (const QRect& rc : r) out += ToDeviceRect(d, rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1);
  return out;
}

void PaintRegion(Dc& d, const QRegion& region, const Paint& paint, DWORD rop) {
  if (!HasSurface(d) || region.isEmpty()) return;
  Surface surf(d, region.boundingRect());
  if (!surf.Valid()) return;
  const Clip& clip = ClipOf(d);
  // A brush copied onto 32-bit pixels: a solid colour in whole runs of the same word, a
  // pattern along its rows without reading the target.
  const bool copy32 = rop == PATCOPY && surf.t.bpp == 32 && paint.kind != Paint::None;
  // These words are stored straight into the row without going through Put, so the conversion to
  // the target's colours and its alphaOr bits are merged in beforehand, once for the whole region.
  const uint32_t solid = copy32 ? TargetColor(surf.t, paint.color) | surf.t.alphaOr : 0;
  const uint32_t fg = copy32 ? TargetColor(surf.t, paint.fg) | surf.t.alphaOr : 0;
  const uint32_t bg = copy32 ? TargetColor(surf.t, paint.bg) | surf.t.alphaOr : 0;
  for (const QRect& r : region)
    for (int y = r.top(); y <= r.bottom(); ++y)
      clip.Span(y, r.left(), r.right() + 1, [&](int a, int b) {
        if (copy32) {
          auto* row = reinterpret_cast<uint32_t*>(surf.t.row0 + y * surf.t.stride);
          if (paint.kind == Paint::Solid) {
            std::fill(row + a, row + b, solid);
            return;
          }
          // The pattern's row once, then its pixels in turn from the first one's column.
          const Pattern& pattern = *paint.pattern;
          // In C++ the remainder of a negative number is negative or zero, which happens for
          // pixels left of or above the brush origin. With a pattern 8 wide and a pixel 3 left of
          // the origin, px is -3 and becomes 5.
          int py = (y - paint.orgY) % pattern.height, px = (a - paint.orgX) % pattern.width;
          if (py < 0) py += pattern.height;
          if (px < 0) px += pattern.width;
          const uint32_t* from = pattern.pixels.data() + static_cast<size_t>(py) * pattern.width;
          for (int x = a; x < b; ++x) {
            const uint32_t v = from[px];
            if (++px == pattern.width) px = 0;
            if (pattern.mono) {
              // In a mono pattern a nonzero entry takes the foreground word, and a zero one takes
              // the background word or, with skipBg, leaves the target pixel alone.
              if (v) row[x] = fg;
              else if (!paint.skipBg) row[x] = bg;
            } else {
              row[x] = (surf.t.mono ? TargetColor(surf.t, v) : v) | surf.t.alphaOr;
            }
          }
          return;
        }
        for (int x = a; x < b; ++x) {
          uint32_t p = 0;
          // InvertRect passes a default Paint: DSTINVERT depends on the target alone, so p may
          // stay 0 without effect.
          if (paint.kind != Paint::None && !paint.Sample(x, y, p)) continue;
          surf.t.Put(x, y, Rop3(rop, TargetColor(surf.t, p), 0, surf.t.Get(x, y)));
        }
      });
}

void RecordFill(Dc& d, const char* op, const QRegion& region, const BrushDesc* brush, DWORD rop, std::vector<LONG> values = {}) {
  NoteDrawn(d, region.boundingRect());
  if (!Recording(d)) return;
  DcRecordEntry e = Entry(op);
  const QRect b = region.boundingRect();
  if (!region.isEmpty()) e.points = {POINT{b.left(), b.top()}, POINT{b.right() + 1, b.bottom() + 1}};
  e.region = region;
  e.rop = rop;
  if (brush) {
    e.colors = {BrushColor(d, brush)};
    // The entry gets its own copy of the brush description, so it does not depend on how long the
    // caller's brush lives.
    auto snap = std::make_shared<DcObjectSnapshot>();
    snap->type = OBJ_BRUSH;
    snap->brush = *brush;
    e.snapshot = snap;
  }
  e.values = std::move(values);
  Record(d, std::move(e));
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Dc* d = FindDc(dc);
  Brush* b = BrushFromHandle(brush);
  if (!d || !rect || !b) return 0;
  const QRect r = ToDeviceRect(*d, rect->left, rect->top, rect->right, rect->bottom);
  RecordFill(*d, "FillRect", QRegion(r), b, PATCOPY);
  PaintRegion(*d, QRegion(r), BrushPaint(*d, b), PATCOPY);
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Dc* d = FindDc(dc);
  Brush* b = BrushFromHandle(brush);
  if (!d || !rect || !b) return 0;
  const QRect r = ToDeviceRect(*d, rect->left, rect->top, rect->right, rect->bottom);
  if (r.isEmpty()) return 1;
  // The frame is the rectangle less the same one shrunk by a pixel on each side. When it is two
  // pixels wide or less, the shrunk one is empty and the whole rectangle is painted.
  const QRegion frame = QRegion(r).subtracted(QRegion(r.adjusted(1, 1, -1, -1)));
  RecordFill(*d, "FrameRect", frame, b, PATCOPY);
  PaintRegion(*d, frame, BrushPaint(*d, b), PATCOPY);
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  Dc* d = FindDc(dc);
  if (!d || !rect) return FALSE;
  const QRect r = ToDeviceRect(*d, rect->left, rect->top, rect->right, rect->bottom);
  RecordFill(*d, "InvertRect", QRegion(r), nullptr, DSTINVERT);
  PaintRegion(*d, QRegion(r), Paint(), DSTINVERT);
  return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  Dc* d = FindDc(dc);
  if (!d || !rect) return FALSE;
  const QRect r = ToDeviceRect(*d, rect->left, rect->top, rect->right, rect->bottom);
  if (r.isEmpty()) return TRUE;
  const QRegion frame = QRegion(r).subtracted(QRegion(r.adjusted(1, 1, -1, -1)));
  RecordFill(*d, "DrawFocusRect", frame, nullptr, PATINVERT);
  if (!HasSurface(*d)) return TRUE;
  // Every other pixel of the frame is inverted; doing it again restores them.
  Surface surf(*d, r);
  if (!surf.Valid()) return TRUE;
  const Clip& clip = ClipOf(*d);
  // The dots go by the sum of the device coordinates, not by the distance along the frame, so a
  // second call picks the same pixels again. The mask leaves the alpha byte as it was.
  for (const QRect& part : frame)
    for (int y = part.top(); y <= part.bottom(); ++y)
      for (int x = part.left(); x <= part.right(); ++x)
        if (((x + y) & 1) == 0 && clip.Contains(x, y)) surf.t.Put(x, y, surf.t.Get(x, y) ^ 0x00FFFFFFu);
  return TRUE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  Dc* d = FindDc(dc);
  Brush* b = BrushFromHandle(brush);
  auto* r = FindAs<Region>(region, OBJ_REGION);
  if (!d || !b || !r) return FALSE;
  const QRegion dev = RegionToDevice(*d, r->rgn);
  RecordFill(*d, "FillRgn", dev, b, PATCOPY);
  PaintRegion(*d, dev, BrushPaint(*d, b), PATCOPY);
  return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
  Dc* d = FindDc(dc);
  Brush* b = BrushFromHandle(brush);
  auto* r = FindAs<Region>(region, OBJ_REGION);
  if (!d || !b || !r || width < 0 || height < 0) return FALSE;
  const QRegion dev = RegionToDevice(*d, r->rgn);
  // At least one pixel, so that a thin frame does not vanish under a mapping that shrinks.
  const int w = std::max(1, static_cast<int>(std::lround(width * std::fabs(ScaleX(*d)))));
  const int h = std::max(1, static_cast<int>(std::lround(height * std::fabs(ScaleY(*d)))));
  // The frame: pixels of the region within w across or h down of a pixel outside it.
  QRegion inner = dev;
  // Each step keeps the pixels whose neighbours k away on both sides are in the region too. For
  // columns 0 to 9 and w = 2, k = 1 leaves 1 to 8 and k = 2 leaves 2 to 7, so the frame is 0, 1, 8
  // and 9. Taking each k in turn also catches holes narrower than w. Thickness ends at 63 pixels.
  for (int k = 1; k <= w && k < 64; ++k) inner &= dev.translated(k, 0) & dev.translated(-k, 0);
  for (int k = 1; k <= h && k < 64; ++k) inner &= dev.translated(0, k) & dev.translated(0, -k);
  const QRegion frame = dev.subtracted(inner);
  RecordFill(*d, "FrameRgn", frame, b, PATCOPY, {width, height});
  PaintRegion(*d, frame, BrushPaint(*d, b), PATCOPY);
  return TRUE;
}

// ---- block transfers ------------------------------------------------------------------------

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  Dc* d = FindDc(dc);
  if (!d || Rop3UsesSource(rop)) return FALSE;
  return BlitCommon(*d, x, y, width, height, nullptr, Interval(), Interval(), rop, "PatBlt", {}, nullptr);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
  Dc* d = FindDc(dest);
  if (!d) return FALSE;
  // Operations that do not use a source never look at src, so it may be null for them, and they
  // are recorded as PatBlt.
  if (!Rop3UsesSource(rop)) return BlitCommon(*d, x, y, width, height, nullptr, Interval(), Interval(), rop, "PatBlt", {}, nullptr);
  Dc* s = FindDc(src);
  if (!s) return FALSE;
  // The source rectangle goes through the source context's own mapping, which can differ from the
  // destination's.
  const POINT a = ToDevice(*s, xSrc, ySrc), b = ToDevice(*s, xSrc + srcWidth, ySrc + srcHeight);
  const Interval sx = IntervalOf(a.x, b.x), sy = IntervalOf(a.y, b.y);
  if (static_cast<long long>(sx.length) * sy.length > kMaxBlitPixels) return FALSE;
  BlitSource source;
  // The pixels are copied out before anything is painted, so a transfer within one surface may
  // overlap itself without reading pixels that it has just written.
  FetchFromDc(*s, sx.start, sy.start, sx.length, sy.length, source);
  const bool same = srcWidth == width && srcHeight == height;
  return BlitCommon(*d, x, y, width, height, &source, sx, sy, rop, same ? "BitBlt" : "StretchBlt", {a, b}, s);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  // The logical sizes are equal, yet the picture may still be scaled or mirrored when the two
  // contexts map differently.
  return StretchBlt(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  Dc* d = FindDc(dc);
  if (!d) return 0;
  if (!Rop3UsesSource(rop)) return BlitCommon(*d, xDest, yDest, destWidth, destHeight, nullptr, Interval(), Interval(), rop, "PatBlt", {}, nullptr) ? std::abs(destHeight) : 0;
  DibFormat f;
  if (!bits || !ReadDibFormat(info, usage, d, f)) return 0;
  const Interval sx = IntervalOf(xSrc, static_cast<long long>(xSrc) + srcWidth);
  Interval sy = IntervalOf(ySrc, static_cast<long long>(ySrc) + srcHeight);
  // Bottom-up DIBs count source rows from the bottom.
  if (!f.topDown) sy.start = f.height - sy.start - sy.length;
  if (static_cast<long long>(sx.length) * sy.length > kMaxBlitPixels) return 0;
  BlitSource source;
  // Only the part of the source rectangle over the DIB's rows and columns has pixels.
  const long long x0 = std::max(0, sx.start), x1 = std::min<long long>(f.width, 1LL * sx.start + sx.length);
  const long long y0 = std::max(0, sy.start), y1 = std::min<long long>(f.height, 1LL * sy.start + sy.length);
  // The overlap is stored relative to the interval: columns -5 to 14 over a DIB 10 wide keep 10
  // columns from interval column 5 on. Without an overlap nothing is kept, and the bits are not
  // read at all.
  source.Keep(sx.length, sy.length,
              x1 > x0 && y1 > y0 ? QRect(static_cast<int>(x0 - sx.start), static_cast<int>(y0 - sy.start),
                                         static_cast<int>(x1 - x0), static_cast<int>(y1 - y0))
                                 : QRect());
  // Layout() points to the colour table inside f, so f has to outlive the decoding below.
  const PixelLayout layout = f.Layout();
  const bool alpha = f.layout.bpp == 32;
  for (int y = source.stored.top(); y <= source.stored.bottom(); ++y) {
    if (source.stored.isEmpty()) break;
    const uint8_t* p = f.Row(bits, sy.start + y);
    uint32_t* to = &source.At(source.stored.left(), y);
    const int n = source.stored.width();
    DecodeRow(layout, p, sx.start + source.stored.left(), n, to);
    if (!alpha)
      for (int k = 0; k < n; ++k) to[k] &= 0x00FFFFFF;
  }
  const POINT s0{sx.start, sy.start}, s1{sx.start + sx.length, sy.start + sy.length};
  return BlitCommon(*d, xDest, yDest, destWidth, destHeight, &source, sx, sy, rop, "StretchDIBits", {s0, s1}, nullptr)
             ? std::abs(destHeight)
             : 0;
}

// ---- pixels ---------------------------------------------------------------------------------

COLORREF GetPixel(HDC dc, int x, int y) {
  Dc* d = FindDc(dc);
  if (!d || !HasSurface(*d)) return CLR_INVALID;
  const POINT p = ToDevice(*d, x, y);
  if (!ClipOf(*d).Contains(p.x, p.y)) return CLR_INVALID;
  Surface surf(*d, QRect(p.x, p.y, 1, 1));
  if (!surf.Valid()) return CLR_INVALID;
  return FromPixel(surf.t.Get(p.x, p.y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Dc* d = FindDc(dc);
  if (!d) return CLR_INVALID;
  const POINT p = ToDevice(*d, x, y);
  NoteDrawn(*d, QRect(p.x, p.y, 1, 1));
  if (Recording(*d)) {
    DcRecordEntry e = Entry("SetPixel", {p});
    e.colors = {ResolveColor(*d, color)};
    Record(*d, std::move(e));
  }
  if (!HasSurface(*d) || !ClipOf(*d).Contains(p.x, p.y)) return CLR_INVALID;
  Surface surf(*d, QRect(p.x, p.y, 1, 1));
  if (!surf.Valid()) return CLR_INVALID;
  // The colour as the target can hold it, which may differ from the one asked for. It is also the
  // one returned.
  const uint32_t v = TargetColor(surf.t, ToPixel(ResolveColor(*d, color)));
  surf.t.Put(p.x, p.y, v);
  return FromPixel(v);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type) {
  Dc* d = FindDc(dc);
  if (!d || !HasSurface(*d) || !BrushVisible(*d)) return FALSE;
  const POINT p = ToDevice(*d, x, y);
  const Clip& clip = ClipOf(*d);
  if (!clip.Contains(p.x, p.y)) return FALSE;
  const QSize size = SurfaceSize(*d);
  // How far the fill will spread is not known yet, so the whole surface is opened.
  Surface surf(*d, QRect(QPoint(0, 0), size));
  if (!surf.Valid()) return FALSE;
  Target& t = surf.t;
  // Brought to the target's colours first, because it is compared with pixels that are already
  // stored that way.
  const uint32_t ref = TargetColor(t, ToPixel(ResolveColor(*d, color)));
  auto inside = [&](int px, int py) {
    const uint32_t v = t.Get(px, py) & 0x00FFFFFF;
    // With FLOODFILLSURFACE the area is the pixels of the given colour; for other types that
    // colour is the border and anything else belongs to the area. A starting pixel outside the
    // area by this rule fails the call.
    return type == FLOODFILLSURFACE ? v == ref : v != ref;
  };
  if (!inside(p.x, p.y)) return FALSE;
  // Find the area first, then paint it, so the brush's own colour cannot leak the fill. The
  // area grows a row span at a time, with a seed for each run of the rows above and below.
  const int w = size.width(), h = size.height();
  // One byte per pixel, which serves as the record of visited pixels during the search and as the
  // area to paint afterwards.
  std::vector<uint8_t> mark(static_cast<size_t>(w) * h, 0);
  auto open = [&](int px, int py) {
    return !mark[static_cast<size_t>(py) * w + px] && clip.Contains(px, py) && inside(px, py);
  };
  std::vector<QPoint> seeds{QPoint(p.x, p.y)};
  while (!seeds.empty()) {
    const QPoint q = seeds.back();
    seeds.pop_back();
    // A seed can have been covered by another span since it was pushed, so it is tested again
    // here.
    if (!open(q.x(), q.y())) continue;
    int a = q.x(), b = q.x();
    while (a > 0 && open(a - 1, q.y())) --a;
    while (b + 1 < w && open(b + 1, q.y())) ++b;
    for (int x = a; x <= b; ++x) mark[static_cast<size_t>(q.y()) * w + x] = 1;
    for (int ny : {q.y() - 1, q.y() + 1}) {
      if (ny < 0 || ny >= h) continue;
      // One seed is enough for a run of open pixels, as the run is widened when the seed is taken.
      // For open, open, shut, open, the first and the fourth column are pushed.
      bool run = false;
      for (int x = a; x <= b; ++x) {
        const bool o = open(x, ny);
        if (o && !run) seeds.emplace_back(x, ny);
        run = o;
      }
    }
  }
  const Paint paint = BrushPaint(*d, d->s.brush);
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      uint32_t v;
      if (mark[static_cast<size_t>(py) * w + px] && paint.Sample(px, py, v)) t.Put(px, py, TargetColor(t, v));
    }
  if (Recording(*d)) {
    DcRecordEntry e = Entry("ExtFloodFill", {p});
    e.colors = {ResolveColor(*d, color), BrushColor(*d, d->s.brush)};
    e.values = {static_cast<LONG>(type)};
    Record(*d, std::move(e));
  }
  return TRUE;
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
  Dc* d = FindDc(dc);
  // Push buttons are the one kind drawn here; other types and states return FALSE with nothing
  // painted or recorded.
  if (!d || !rect || type != DFC_BUTTON || !(state & DFCS_BUTTONPUSH)) return FALSE;
  const QRect r = ToDeviceRect(*d, rect->left, rect->top, rect->right, rect->bottom);
  if (r.isEmpty()) return TRUE;
  auto solid = [&](COLORREF c) {
    Paint p;
    p.kind = Paint::Solid;
    p.color = ToPixel(c);
    return p;
  };
  auto fill = [&](const QRect& q, COLORREF c) { PaintRegion(*d, QRegion(q), solid(c), PATCOPY); };
  // The button is recorded as one entry. The fills that follow use PaintRegion, which does not
  // record, so they add no entries of their own.
  RecordFill(*d, "DrawFrameControl", QRegion(r), nullptr, PATCOPY, {static_cast<LONG>(type), static_cast<LONG>(state)});
  fill(r, GetSysColor(COLOR_BTNFACE));
  if (state & DFCS_PUSHED) {
    const QRegion outer = QRegion(r).subtracted(QRegion(r.adjusted(1, 1, -1, -1)));
    PaintRegion(*d, outer, solid(GetSysColor(COLOR_BTNSHADOW)), PATCOPY);
    return TRUE;
  }
  // Raised: light top and left, dark bottom and right, two pixels deep.
  fill(QRect(r.left(), r.top(), r.width() - 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  fill(QRect(r.left(), r.top(), 1, r.height() - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  // The light lines stop one pixel short, so the bottom-left and top-right corners belong to the
  // dark ones: on a 10 by 10 button the top line covers columns 0 to 8.
  fill(QRect(r.left(), r.bottom(), r.width(), 1), GetSysColor(COLOR_3DDKSHADOW));
  fill(QRect(r.right(), r.top(), 1, r.height()), GetSysColor(COLOR_3DDKSHADOW));
  // The inner shadow is two pixels shorter than the button, so it needs a size above 2 each way to
  // have any length.
  if (r.width() > 2 && r.height() > 2) {
    fill(QRect(r.left() + 1, r.bottom() - 1, r.width() - 2, 1), GetSysColor(COLOR_BTNSHADOW));
    fill(QRect(r.right() - 1, r.top() + 1, 1, r.height() - 2), GetSysColor(COLOR_BTNSHADOW));
  }
  return TRUE;
}
