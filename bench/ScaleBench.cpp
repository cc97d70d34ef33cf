// Large drawings: 10,000, 100,000 and 1,000,000 shapes of the scale mix (bench/MixedShapes.h,
// every other closed shape filled) on one layer, seen in a 1600 x 1000 view. A click on empty
// paper and on the back-most shape, through CLayer::FindShapeAt, and one after a nudge of a
// shape; repaints through CLayer::Draw
// of a view showing about 2 % of the shapes (beside QPainter drawing the same visible
// primitives), of an empty part of the plane and of the whole drawing; opening the layer
// from its stored form, with the index its first click builds; the index's memory; and a
// whole-drawing paint with the window layer's screen on.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "MixedShapes.h"
#include "document/Layer.h"
#include "document/ShapeIndexPacking.h"
#include "geometry/Mapper.h"
#include "platform/win/PlatformUi.h"
#include "render/DrawContext.h"
#include "support/ArchiveBytes.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kCell = 20;

CLayer& Drawing(int count) {
  static std::map<int, std::unique_ptr<CLayer>> drawings;
  std::unique_ptr<CLayer>& layer = drawings[count];
  if (!layer) {
    layer = std::make_unique<CLayer>();
    layer->m_shapes.SetSize(count);
    for (int i = 0; i < count; ++i) layer->m_shapes[i] = MakeScaleShape(i);
  }
  return *layer;
}

int Rows(int count) { return (count + 999) / 1000; }

// The zoom at which the view shows about 2 % of the shapes, over the middle of the drawing.
double TwoPercentFactor(int count) {
  const double shown = 0.02 * count, columns = kWidth / double(kCell), rows = kHeight / double(kCell);
  double factor = std::sqrt(columns * rows / shown);
  if (rows / factor > Rows(count)) factor = columns * Rows(count) / shown;  // the view holds every row
  return factor;
}

CFactorMapper TwoPercentView(int count) {
  const double factor = TwoPercentFactor(count);
  const double middleX = 1000 * kCell / 2.0, middleY = Rows(count) * kCell / 2.0;
  const double x = middleX - kWidth / factor / 2, y = std::max(0.0, middleY - kHeight / factor / 2);
  return CFactorMapper(factor, LongPoint(Fixed(x), Fixed(y)));
}

void Repaint(benchmark::State& state, CFactorMapper mapper) {
  EnsureBenchApplication();
  CLayer& layer = Drawing(static_cast<int>(state.range(0)));
  BenchTarget target(kWidth, kHeight);
  layer.GetIndexMemory();  // built as the drawing opened
  for (auto _ : state) {
    CDrawContext dc(&target.dc, &mapper, nullptr, nullptr);
    benchmark::DoNotOptimize(layer.Draw(dc, false, false, nullptr));
  }
}

void RepaintTwoPercent(benchmark::State& state) {
  Repaint(state, TwoPercentView(static_cast<int>(state.range(0))));
}

// Far from every shape: what culling the whole drawing costs.
void RepaintEmptyWindow(benchmark::State& state) { Repaint(state, CFactorMapper(1.0, LongPoint(Fixed(-30000), Fixed(0)))); }

void RepaintFit(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Repaint(state, CFactorMapper(std::min(kWidth / (1000.0 * kCell), kHeight / double(Rows(count) * kCell)), LongPoint()));
}

// What QPainter takes for the primitives the 2 % view shows, placed beforehand.
void QPainterTwoPercent(benchmark::State& state) {
  EnsureBenchApplication();
  const int count = static_cast<int>(state.range(0));
  const CFactorMapper mapper = TwoPercentView(count);
  const double f = mapper.GetFactor();
  const double ox = mapper.GetOrigin().x.ToDouble(), oy = mapper.GetOrigin().y.ToDouble();
  struct Shown {
    int kind;
    bool filled;
    QPointF at;
  };
  std::vector<Shown> shown;
  for (int i = 0; i < count; ++i) {
    const QPointF at(((i % 1000) * kCell - ox) * f, ((i / 1000) * kCell - oy) * f);
    if (at.x() < -kCell * f || at.y() < -kCell * f || at.x() > kWidth || at.y() > kHeight) continue;
    shown.push_back({i % 5, i % 5 != 0 && i % 5 != 4 && (i / 5) % 2 == 1, at});
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QFont font("IPAPGothic");
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(16 * f))));
  const QBrush fill(QColor(255, 200, 0));
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setPen(QColor(0, 0, 0));
    painter.setFont(font);
    for (const Shown& s : shown) {
      const double x = s.at.x(), y = s.at.y();
      painter.setBrush(s.filled ? fill : Qt::NoBrush);
      switch (s.kind) {
        case 0: painter.drawLine(QPointF(x, y), QPointF(x + 15 * f, y + 10 * f)); break;
        case 1: painter.drawRect(QRectF(x, y, 15 * f, 9 * f)); break;
        case 2: painter.drawEllipse(QPointF(x + 8 * f, y + 8 * f), 7 * f, 7 * f); break;
        case 3: {
          const QPointF points[] = {{x, y}, {x + 9 * f, y}, {x + 15 * f, y + 5 * f}, {x + 9 * f, y + 9 * f}, {x, y + 9 * f}};
          painter.drawPolygon(points, 5);
          break;
        }
        default: painter.drawText(QPointF(x, y + 9 * f), QStringLiteral("Label 12")); break;
      }
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["shown"] = static_cast<double>(shown.size());
}

// A click in the gap below and right of a shape in the middle of the drawing, at 4 times.
void ClickEmptyPaper(benchmark::State& state) {
  EnsureBenchApplication();
  const int count = static_cast<int>(state.range(0));
  CLayer& layer = Drawing(count);
  const int middle = count / 2 + 500;
  const CFactorMapper mapper(4.0, LongPoint(Fixed((middle % 1000) * kCell), Fixed((middle / 1000) * kCell)));
  const POINT click{18 * 4, 18 * 4};
  CKVShape* found = layer.FindShapeAt(click, &mapper, false, false, nullptr);
  if (found) state.SkipWithError("the click hit a shape");
  for (auto _ : state) benchmark::DoNotOptimize(layer.FindShapeAt(click, &mapper, false, false, nullptr));
}

// A click on the last shape of the layer, which a walk from the front reaches last.
void ClickBackmostShape(benchmark::State& state) {
  EnsureBenchApplication();
  const int count = static_cast<int>(state.range(0));
  CLayer& layer = Drawing(count);
  const CKVShape* backmost = static_cast<const CKVShapeArray&>(layer.m_shapes)[count - 1];
  CMapper mapper;
  const CPoint click = mapper.ToDevicePoint(backmost->GetExtent().CenterPoint());
  if (layer.FindShapeAt(click, &mapper, false, false, nullptr) != backmost) state.SkipWithError("missed the shape");
  for (auto _ : state) benchmark::DoNotOptimize(layer.FindShapeAt(click, &mapper, false, false, nullptr));
}

// A shape in the middle nudged by one unit and back, a click after each: what an edit costs
// the next answer (the index follows it in place).
void NudgeAndClick(benchmark::State& state) {
  EnsureBenchApplication();
  const int count = static_cast<int>(state.range(0));
  CLayer& layer = Drawing(count);
  CKVShape* shape = static_cast<const CKVShapeArray&>(layer.m_shapes)[count / 2];
  CMapper mapper;
  const CPoint click = mapper.ToDevicePoint(shape->GetExtent().CenterPoint());
  layer.FindShapeAt(click, &mapper, false, false, nullptr);
  const std::uint64_t builds = layer.GetIndexBuilds();
  int step = 1;
  for (auto _ : state) {
    shape->Offset(LongPoint(Fixed(step), Fixed(0)));
    step = -step;
    benchmark::DoNotOptimize(layer.FindShapeAt(click, &mapper, false, false, nullptr));
  }
  if (layer.GetIndexBuilds() != builds) state.SkipWithError("an edit built the index again");
}

// The front shape sent to the back and brought to the front again, as the arrange commands
// rewrite the layer's list, with a click after each: the index moves that one entry.
void SendToBackAndClick(benchmark::State& state) {
  EnsureBenchApplication();
  const int count = static_cast<int>(state.range(0));
  CLayer& layer = Drawing(count);
  CMapper mapper;
  const CPoint click = mapper.ToDevicePoint(static_cast<const CKVShapeArray&>(layer.m_shapes)[0]->GetExtent().CenterPoint());
  layer.FindShapeAt(click, &mapper, false, false, nullptr);
  const std::uint64_t builds = layer.GetIndexBuilds();
  for (auto _ : state) {
    CKVShape** data = layer.m_shapes.GetData();  // the list's revision moves on
    CKVShape* front = data[0];
    std::move(data + 1, data + count, data);
    data[count - 1] = front;
    benchmark::DoNotOptimize(layer.FindShapeAt(click, &mapper, false, false, nullptr));
    data = layer.m_shapes.GetData();
    std::move_backward(data, data + count - 1, data + count);
    data[0] = front;
    benchmark::DoNotOptimize(layer.FindShapeAt(click, &mapper, false, false, nullptr));
  }
  if (layer.GetIndexBuilds() != builds) state.SkipWithError("restacking built the index again");
}

// Reading the layer from its stored form, and the index its first click takes. The layer
// builds its index as the shapes are read: beside it, in the same run, the reading alone
// (the index built by the first click instead), so that the index's share of the open is
// what reading with it takes more, up to the first answer.
void OpenAndIndex(benchmark::State& state) {
  EnsureBenchApplication();
  const int count = static_cast<int>(state.range(0));
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { Drawing(count).Serialize(ar); });
  struct Times {
    double read = 0, answer = 0;
  };
  const auto open = [&](bool whileReading, Times& times) {
    SetShapeIndexReading(whileReading);
    CLayer layer;
    const auto start = std::chrono::steady_clock::now();
    LoadBytes(bytes, [&](CArchive& ar) { layer.Serialize(ar); });
    const auto read = std::chrono::steady_clock::now();
    CMapper mapper;
    benchmark::DoNotOptimize(layer.FindShapeAt(POINT{-100, -100}, &mapper, false, false, nullptr));
    const auto answered = std::chrono::steady_clock::now();
    SetShapeIndexReading(true);
    times.read += std::chrono::duration<double>(read - start).count();
    times.answer += std::chrono::duration<double>(answered - read).count();
    state.counters["bytes_per_shape"] = static_cast<double>(layer.GetIndexMemory()) / count;
  };
  Times plain, indexed;
  for (auto _ : state) {
    open(false, plain);
    open(true, indexed);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["plain_open_ms"] = plain.read / n * 1000;
  state.counters["build_after_ms"] = plain.answer / n * 1000;
  state.counters["open_ms"] = indexed.read / n * 1000;
  state.counters["first_answer_ms"] = indexed.answer / n * 1000;
  state.counters["index_share"] = (indexed.read + indexed.answer - plain.read) / plain.read;
  state.counters["build_after_share"] = plain.answer / plain.read;
}

// The whole 100,000-shape drawing with the window layer's screen on, which asks the window
// system for Ctrl+Break during the paint: run under QT_QPA_PLATFORM=xcb and =offscreen.
void RepaintFitOnScreen(benchmark::State& state) {
  PlatformUseScreen(true);
  RepaintFit(state);
  PlatformUseScreen(false);
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(10000)->Arg(100000)->Arg(1000000); }

BENCHMARK(ClickEmptyPaper)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClickBackmostShape)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(NudgeAndClick)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(SendToBackAndClick)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintTwoPercent)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterTwoPercent)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintEmptyWindow)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintFit)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintFitOnScreen)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndIndex)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
