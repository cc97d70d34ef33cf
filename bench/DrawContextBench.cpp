// 100,000 solid and 100,000 dashed segments 3 pixels wide into a 2000 x 2000 image: through the
// drawing context and through QPainter directly. The ratio of the two is the cost of stroking
// segment by segment as filled regions through GDI and GDI+.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "render/DrawContext.h"
#include "render/DrawPrim.h"

namespace {

constexpr int kSize = 2000;
constexpr int kSegments = 100000;
constexpr BYTE kWidthCode = 3;  // 3 pixels at the base mapper
constexpr int kDashStyle = 2;   // 12 on, 2 off

struct Segment {
  POINT from;
  POINT to;
};

const std::vector<Segment>& TestSegments() {
  static const std::vector<Segment> segments = [] {
    std::vector<Segment> s;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> at(0, kSize - 1), delta(-40, 40);
    for (int i = 0; i < kSegments; ++i) {
      const POINT a{at(rng), at(rng)};
      s.push_back({a, POINT{a.x + delta(rng), a.y + delta(rng)}});
    }
    return s;
  }();
  return segments;
}

// A 2000 x 2000 section in a memory context.

void DrawContextSegments(benchmark::State& state, int dashStyle) {
  const std::vector<Segment>& segments = TestSegments();
  BenchTarget target(kSize);
  CMapper mapper;
  CDrawContext context(&target.dc, &mapper, nullptr, nullptr);
  PenModel pen;
  pen.color = RGB(200, 30, 30);
  pen.width = kWidthCode;
  pen.flags = static_cast<BYTE>((pen.flags & ~PenModel::dashMask) | dashStyle);
  context.SetPen(pen);
  for (auto _ : state) {
    for (const Segment& s : segments) {
      context.ResetJoint();
      context.m_prim.LineTo(&context, s.from, s.to, false);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}

void QPainterSegments(benchmark::State& state, bool dashed) {
  const std::vector<Segment>& segments = TestSegments();
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPen pen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  // The dash lengths are counted in pen widths.
  if (dashed) pen.setDashPattern({12.0 / 3, 2.0 / 3});
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    for (const Segment& s : segments) painter.drawLine(s.from.x, s.from.y, s.to.x, s.to.y);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}

BENCHMARK_CAPTURE(DrawContextSegments, Solid, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QPainterSegments, Solid, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawContextSegments, Dashed, kDashStyle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QPainterSegments, Dashed, true)->Unit(benchmark::kMillisecond);

}  // namespace
