// Associative dimensions at the size of a busy drawing: 100,000 linear dimensions, and 10,000
// each of angular dimensions, radius dimensions and centre marks, drawn into a 2000 x 2000
// image through the drawing context beside QPainter drawing the same primitives (segments,
// arcs, arrowheads and strings), and hit tests of points near each dimension that miss it.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVCenterDim.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "render/DrawContext.h"

namespace {

constexpr int kSize = 2000;
constexpr int kLinearDims = 100000;
constexpr BYTE kArrow = 2;

class InchMapper : public CMapper {
 public:
  Fixed UnitsToFixed(double length) const override { return Fixed::FromRawDoubleTrunc(length * 72.0 * 65536.0 + 0.5); }
};

DimStandard Inches() {
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  return standard;
}

// Where the i-th of many small things sits in the image.
LongPoint Cell(int i, int columns, int width, int height) {
  return LongPoint(10 + width * (i % columns), 40 + height * ((i / columns) % ((kSize - 60) / height)));
}

void PutText(CKVDimStr* text, const char* value) {
  text->m_strValue = value;
  std::strcpy(text->m_font.lfFaceName, "Arial");
  text->m_font.lfCharSet = 0;
  text->m_ptSize = LongPoint(30, 16);
}

// Horizontal dimensions 60 units long with their line 20 units above the points and the
// text on it.
std::vector<std::unique_ptr<CKVLineDim>> MakeLinearDims(int count) {
  const InchMapper mapper;
  DimFormat format;
  format.SetDefaults(DimFormat::kLinear, false);
  std::vector<std::unique_ptr<CKVLineDim>> dims;
  dims.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto dim = std::make_unique<CKVLineDim>(Inches(), format, kArrow, kArrow, CKVLineDim::kindHorizontal, Fixed());
    const LongPoint p = Cell(i, 30, 65, 40);
    dim->SetShapePoint(0, p);
    dim->SetShapePoint(1, p + LongPoint(60, 0));
    dim->SetShapePoint(2, p + LongPoint(30, -20));
    PutText(dim->GetDimStr(), "0.83\"");
    dim->UpdateDimStr(&mapper);
    dims.push_back(std::move(dim));
  }
  return dims;
}

void DrawLinearDims(benchmark::State& state) {
  EnsureBenchApplication();
  const auto dims = MakeLinearDims(kLinearDims);
  BenchTarget target(kSize);
  InchMapper mapper;
  CDrawContext context(&target.dc, &mapper, nullptr, nullptr);
  for (auto _ : state)
    for (const auto& dim : dims) dim->Draw(&context);
  state.SetItemsProcessed(state.iterations() * kLinearDims);
}

// A filled arrowhead at the tip, pointing away from the tail.
void Arrowhead(QPainter& painter, QPointF tip, QPointF tail) {
  const QPointF d = tip - tail;
  const double length = std::hypot(d.x(), d.y());
  if (length == 0) return;
  const QPointF u = d / length * 6.0, n(-u.y() / 3.0, u.x() / 3.0);
  painter.drawPolygon(QPolygonF({tip, tip - u + n, tip - u - n}));
}

QPointF Q(const LongPoint& p) { return QPointF(p.x.ToDouble(), p.y.ToDouble()); }

void QPainterLinearDims(benchmark::State& state) {
  EnsureBenchApplication();
  const auto dims = MakeLinearDims(kLinearDims);
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QFont font("Arial");
  font.setPixelSize(16);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setBrush(Qt::black);
    for (const auto& dim : dims) {
      const LinearDimContext& c = dim->GetContext();
      painter.drawLine(Q(c.witness1Start), Q(c.witness1End));
      painter.drawLine(Q(c.witness2Start), Q(c.witness2End));
      painter.drawLine(Q(c.lineStart), Q(c.lineEnd));
      painter.drawLine(Q(c.lineEnd), Q(c.extensionEnd));
      painter.drawLine(Q(c.extensionEnd), Q(c.leaderEnd));
      Arrowhead(painter, Q(c.lineStart), Q(c.lineEnd));
      Arrowhead(painter, Q(c.lineEnd), Q(c.lineStart));
      const LongPoint* corners = dim->GetDimStr()->GetCorners();
      painter.drawText(Q(corners[3]) + QPointF(3, -3), QString::fromLatin1(dim->GetDimStr()->m_strValue.GetString()));
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kLinearDims);
}

// A point between the measured points, below the dimension line: near every line, on none.
void HitLinearDimsMiss(benchmark::State& state) {
  EnsureBenchApplication();
  const auto dims = MakeLinearDims(kLinearDims);
  const CMapper mapper;
  for (auto _ : state) {
    int hits = 0;
    for (const auto& dim : dims) {
      const POINT near = mapper.ToDevicePoint(dim->GetShapePoint(0) + LongPoint(30, -8));
      hits += dim->HitOutline(near, &mapper) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kLinearDims);
}

constexpr int kOtherDims = 10000;

// Quarter angles of radius 25 with their text inside.
std::vector<std::unique_ptr<CKVAngularDim>> MakeAngularDims() {
  const InchMapper mapper;
  DimFormat format;
  format.SetDefaults(DimFormat::kAngular, false);
  std::vector<std::unique_ptr<CKVAngularDim>> dims;
  for (int i = 0; i < kOtherDims; ++i) {
    auto dim = std::make_unique<CKVAngularDim>(Inches(), format, kArrow, kArrow, true);
    const LongPoint v = Cell(i, 40, 48, 48) + LongPoint(0, 5);
    dim->SetShapePoint(0, v + LongPoint(40, 0));
    dim->SetShapePoint(1, v + LongPoint(0, -40));
    dim->SetShapePoint(2, v + RotateVector(LongPoint(25, 0), Fixed(45)));
    dim->SetShapePoint(12, v);
    PutText(dim->GetDimStr(), "90\xB0");
    dim->UpdateDimStr(&mapper);
    dims.push_back(std::move(dim));
  }
  return dims;
}

// Radius dimensions of radius 15 with the text outside.
std::vector<std::unique_ptr<CKVRadialDim>> MakeRadialDims() {
  const InchMapper mapper;
  DimFormat format;
  format.SetDefaults(DimFormat::kRadial, false);
  std::vector<std::unique_ptr<CKVRadialDim>> dims;
  for (int i = 0; i < kOtherDims; ++i) {
    const LongPoint c = Cell(i, 40, 48, 48) + LongPoint(10, 0);
    auto dim = std::make_unique<CKVRadialDim>(Inches(), format, kArrow, kArrow, false, c, Fixed(15), c + LongPoint(22, -8));
    PutText(dim->GetDimStr(), "R0.21\"");
    dim->UpdateDimStr(&mapper);
    dims.push_back(std::move(dim));
  }
  return dims;
}

std::vector<std::unique_ptr<CKVCenterDim>> MakeCentreMarks() {
  const InchMapper mapper;
  DimFormat format;
  format.SetDefaults(DimFormat::kRadial, false);
  std::vector<std::unique_ptr<CKVCenterDim>> marks;
  for (int i = 0; i < kOtherDims; ++i) {
    auto mark = std::make_unique<CKVCenterDim>(Inches(), format, Cell(i, 40, 48, 48) + LongPoint(14, 0), Fixed(12),
                                               Fixed(12));
    if (i % 4 == 0) mark->SetRotation(Fixed(30));
    mark->UpdateDimStr(&mapper);
    mark->UpdateExtent();
    marks.push_back(std::move(mark));
  }
  return marks;
}

template <class Make>
void DrawDims(benchmark::State& state, Make make) {
  EnsureBenchApplication();
  const auto dims = make();
  BenchTarget target(kSize);
  InchMapper mapper;
  CDrawContext context(&target.dc, &mapper, nullptr, nullptr);
  for (auto _ : state)
    for (const auto& dim : dims) dim->Draw(&context);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(dims.size()));
}

template <class Make, class Paint>
void QPainterDims(benchmark::State& state, Make make, Paint paint) {
  EnsureBenchApplication();
  const auto dims = make();
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QFont font("Arial");
  font.setPixelSize(16);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setBrush(Qt::black);
    for (const auto& dim : dims) paint(painter, *dim);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(dims.size()));
}

template <class Make, class Near>
void HitDimsMiss(benchmark::State& state, Make make, Near near) {
  EnsureBenchApplication();
  const auto dims = make();
  const CMapper mapper;
  for (auto _ : state) {
    int hits = 0;
    for (const auto& dim : dims) hits += dim->HitOutline(mapper.ToDevicePoint(near(*dim)), &mapper) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(dims.size()));
}

void PaintText(QPainter& painter, const CKVDimStr* text) {
  painter.drawText(Q(text->GetCorners()[3]) + QPointF(3, -3), QString::fromLatin1(text->m_strValue.GetString()));
}

void DrawAngularDims(benchmark::State& state) { DrawDims(state, MakeAngularDims); }
void QPainterAngularDims(benchmark::State& state) {
  QPainterDims(state, MakeAngularDims, [](QPainter& painter, const CKVAngularDim& dim) {
    const AngularDimContext& c = dim.GetContext();
    painter.drawLine(Q(c.witness1Start), Q(c.witness1End));
    painter.drawLine(Q(c.witness2Start), Q(c.witness2End));
    const double r = VectorLength(c.lineStart - c.vertex).ToDouble();
    const double a1 = AngleOfVector(c.lineStart - c.vertex).ToDouble(), a2 = AngleOfVector(c.lineEnd - c.vertex).ToDouble();
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(c.vertex.x.ToDouble() - r, c.vertex.y.ToDouble() - r, 2 * r, 2 * r), int(a1 * 16),
                    int((a2 - a1) * 16));
    painter.setBrush(Qt::black);
    Arrowhead(painter, Q(c.lineStart), Q(c.lineStart) + QPointF(0, -6));
    Arrowhead(painter, Q(c.lineEnd), Q(c.lineEnd) + QPointF(6, 0));
    PaintText(painter, dim.GetDimStr());
  });
}
// Between the rays, inside the arc.
void HitAngularDimsMiss(benchmark::State& state) {
  HitDimsMiss(state, MakeAngularDims, [](const CKVAngularDim& dim) { return dim.GetShapePoint(12) + LongPoint(8, -8); });
}

void DrawRadialDims(benchmark::State& state) { DrawDims(state, MakeRadialDims); }
void QPainterRadialDims(benchmark::State& state) {
  QPainterDims(state, MakeRadialDims, [](QPainter& painter, const CKVRadialDim& dim) {
    const LinearDimContext& c = dim.GetContext();
    painter.drawLine(Q(c.lineStart), Q(c.lineEnd));
    painter.drawLine(Q(c.lineEnd), Q(c.extensionEnd));
    painter.drawLine(Q(c.extensionEnd), Q(c.leaderEnd));
    Arrowhead(painter, Q(c.lineEnd), Q(c.lineStart));
    PaintText(painter, dim.GetDimStr());
  });
}
// Beside the centre, off the line.
void HitRadialDimsMiss(benchmark::State& state) {
  HitDimsMiss(state, MakeRadialDims, [](const CKVRadialDim& dim) { return dim.GetShapePoint(0) + LongPoint(6, 8); });
}

void DrawCentreMarks(benchmark::State& state) { DrawDims(state, MakeCentreMarks); }
void QPainterCentreMarks(benchmark::State& state) {
  QPainterDims(state, MakeCentreMarks, [](QPainter& painter, const CKVCenterDim& mark) {
    for (const auto& s : mark.GetSegments()) painter.drawLine(Q(s.first), Q(s.second));
  });
}
// Between the axes.
void HitCentreMarksMiss(benchmark::State& state) {
  HitDimsMiss(state, MakeCentreMarks, [](const CKVCenterDim& mark) { return mark.GetMarkCentre() + LongPoint(9, 7); });
}

BENCHMARK(DrawLinearDims)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterLinearDims)->Unit(benchmark::kMillisecond);
BENCHMARK(HitLinearDimsMiss)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawAngularDims)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterAngularDims)->Unit(benchmark::kMillisecond);
BENCHMARK(HitAngularDimsMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawRadialDims)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterRadialDims)->Unit(benchmark::kMillisecond);
BENCHMARK(HitRadialDimsMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawCentreMarks)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterCentreMarks)->Unit(benchmark::kMillisecond);
BENCHMARK(HitCentreMarksMiss)->Unit(benchmark::kMicrosecond);

}  // namespace
