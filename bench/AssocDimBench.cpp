// Associative dimensions at the size of a busy drawing: 100,000 linear dimensions drawn into
// a 2000 x 2000 image through the drawing context, beside QPainter drawing the same five
// segments, two arrowheads and one string for each, and hit tests of points near each
// dimension that miss its lines.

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
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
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

BENCHMARK(DrawLinearDims)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterLinearDims)->Unit(benchmark::kMillisecond);
BENCHMARK(HitLinearDimsMiss)->Unit(benchmark::kMillisecond);

}  // namespace
