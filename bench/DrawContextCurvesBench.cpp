// 10,000 arcs, 10,000 Beziers and 10,000 lines ending in an arrowhead, with a pen 2 pixels
// wide, into a 2000 x 2000 image: through the drawing context and through QPainter directly.
// Arcs of a solid colour pen become one device path each; Beziers are flattened into chords
// stroked as filled regions and joined; arrowheads are filled and framed regions.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "render/DrawContext.h"

namespace {

constexpr int kSize = 2000;
constexpr int kCount = 10000;
constexpr BYTE kWidthCode = 2;  // 2 pixels at the base mapper
constexpr int kArrowhead = 2;   // a short solid arrowhead
constexpr double kPi = 3.141592653589793;

struct Arc {
  QPointF centre;
  double radius, start, sweep;  // degrees, counter-clockwise on the screen
};
struct Curve {
  QPointF p[4];
};
struct Segment {
  QPointF from, to;
};

struct Shapes {
  std::vector<Arc> arcs;
  std::vector<Curve> curves;
  std::vector<Segment> segments;
};

const Shapes& TestShapes() {
  static const Shapes shapes = [] {
    Shapes s;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> at(60, kSize - 60), delta(-50, 50), radius(5, 50), angle(0, 359), sweep(20, 340);
    for (int i = 0; i < kCount; ++i) {
      s.arcs.push_back({QPointF(at(rng), at(rng)), double(radius(rng)), double(angle(rng)), double(sweep(rng))});
      const QPointF a(at(rng), at(rng));
      s.curves.push_back({{a, a + QPointF(delta(rng), delta(rng)), a + QPointF(delta(rng), delta(rng)),
                           a + QPointF(delta(rng), delta(rng))}});
      s.segments.push_back({a, a + QPointF(delta(rng), delta(rng))});
    }
    return s;
  }();
  return shapes;
}

LongPoint Drawing(const QPointF& p) { return LongPoint(Fixed(p.x()), Fixed(p.y())); }

QPointF OnCircle(const Arc& a, double degrees) {
  const double r = degrees * kPi / 180.0;
  return a.centre + QPointF(a.radius * std::cos(r), -a.radius * std::sin(r));
}

enum class Kind { Arcs, Beziers, Arrows };

void DrawContextShapes(benchmark::State& state, Kind kind) {
  const Shapes& shapes = TestShapes();
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  CDC dc;
  dc.PlatformAttachImage(&image);
  CMapper mapper;
  CDrawContext context(&dc, &mapper, nullptr, nullptr);
  PenModel pen;
  pen.color = RGB(30, 60, 200);
  pen.width = kWidthCode;
  context.SetPen(pen);
  for (auto _ : state) {
    switch (kind) {
      case Kind::Arcs:
        for (const Arc& a : shapes.arcs) {
          const LongPoint radii(Fixed(a.radius), Fixed(a.radius));
          context.Arc(Drawing(a.centre), radii, Drawing(OnCircle(a, a.start)), Drawing(OnCircle(a, a.start + a.sweep)), 1,
                      Fixed(), 0, 0, false);
        }
        break;
      case Kind::Beziers:
        for (const Curve& c : shapes.curves) {
          context.ResetJoint();
          context.Bezier(Drawing(c.p[0]), Drawing(c.p[1]), Drawing(c.p[2]), Drawing(c.p[3]), 0, 0);
        }
        break;
      case Kind::Arrows:
        for (const Segment& s : shapes.segments) {
          context.ResetJoint();
          context.MoveTo(Drawing(s.from));
          context.LineTo(Drawing(s.to), 0, kArrowhead, 0);
        }
        break;
    }
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void QPainterShapes(benchmark::State& state, Kind kind) {
  const Shapes& shapes = TestShapes();
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QColor colour(30, 60, 200);
  const QPen pen(colour, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    switch (kind) {
      case Kind::Arcs:
        for (const Arc& a : shapes.arcs)
          painter.drawArc(QRectF(a.centre.x() - a.radius, a.centre.y() - a.radius, 2 * a.radius, 2 * a.radius),
                          static_cast<int>(a.start * 16), static_cast<int>(a.sweep * 16));
        break;
      case Kind::Beziers:
        for (const Curve& c : shapes.curves) {
          QPainterPath path(c.p[0]);
          path.cubicTo(c.p[1], c.p[2], c.p[3]);
          painter.drawPath(path);
        }
        break;
      case Kind::Arrows:
        painter.setBrush(colour);
        for (const Segment& s : shapes.segments) {
          // The line stops at the base of a head 5 long and 6 wide, as the context draws it.
          const QPointF d = s.to - s.from;
          const double length = std::hypot(d.x(), d.y());
          if (length < 1) continue;
          const QPointF u = d / length, n(-u.y(), u.x());
          const QPointF base = s.to - 5 * u;
          painter.drawLine(s.from, base);
          const QPointF head[3] = {s.to, base + 3 * n, base - 3 * n};
          painter.drawPolygon(head, 3);
        }
        break;
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

BENCHMARK_CAPTURE(DrawContextShapes, Arcs, Kind::Arcs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QPainterShapes, Arcs, Kind::Arcs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawContextShapes, Beziers, Kind::Beziers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QPainterShapes, Beziers, Kind::Beziers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawContextShapes, Arrows, Kind::Arrows)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QPainterShapes, Arrows, Kind::Arrows)->Unit(benchmark::kMillisecond);

}  // namespace
