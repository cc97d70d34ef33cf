// The base tools through their own tracking loop on posted input in a real view of 1640 x 1080
// over drawings of mixed shapes.
//
// Per handled move (snap, constrain, erase and draw, Show Size, cursor display, the idle pass),
// timed from the first move to the last by marks on the input queue:
// the line, the rectangle, the polygon holding 299 fixed vertices and a 64-point star, each set
// beside QPainter drawing the same primitives twice into an image of the view's size. The cost
// should not grow with the drawing.
//
// The rectangle's release to painted, with its "Creation" step, beside SaveUndo of the same
// drawing (the snapshot is all that grows with the drawing); and the owner lookup of a copied
// edge, `CLayer::FindShapeWithEdge`, for an edge of the backmost shape.
//
// Drawings of 100,000 shapes by default; VELLARA_BENCH_LARGE=1 adds 1,000,000. Snap To Object
// is off: on, each move's cursor display walks every shape (the snapping's cost).

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ViewDrawing.h"
#include "shapes/Edge.h"
#include "tools/Sketcher.h"
#include "tools/ToolFactory.h"

namespace {

constexpr int kMoves = 200;

CSketcherFactory& Tools() {
  static auto* factory = new CSketcherFactory;
  return *factory;
}

BenchViewDrawing& Drawing(int count) {
  BenchViewDrawing& d = BenchViewDrawingOf(count);
  ::BringWindowToTop(d.frame->m_hWnd);
  d.doc->m_bSnapToObject = false;
  d.view->DeselectAll();
  PlatformPumpUntilIdle();
  return d;
}

// Device pixels of the view, from its top-left corner (below the rulers).
POINT Device(BenchViewDrawing& d, int x, int y) {
  POINT origin;
  d.view->GetScrollOrigin(origin, true);
  return POINT{origin.x + x, origin.y + y};
}

POINT Screen(BenchViewDrawing& d, POINT device) {
  POINT origin;
  d.view->GetScrollOrigin(origin, true);
  POINT client{device.x - origin.x, device.y - origin.y};
  ::ClientToScreen(d.view->m_hWnd, &client);
  return client;
}

double Track(BenchViewDrawing& d, CViewSketcher& tool, POINT press) {
  CRect clip;
  d.view->GetDrawingClipRect(clip);
  const auto start = std::chrono::steady_clock::now();
  tool.Track(d.view, press, clip, CSketcher::kNoAutoScroll);
  return BenchSeconds(std::chrono::steady_clock::now() - start);
}

// Seconds per move of QPainter drawing the polylines twice.
double PainterBaseline(const std::vector<QPolygonF>& lines) {
  QImage image(1640, 1080, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 0));
  const auto start = std::chrono::steady_clock::now();
  for (int pass = 0; pass < 2 * kMoves; ++pass)
    for (const QPolygonF& line : lines) painter.drawPolyline(line);
  return BenchSeconds(std::chrono::steady_clock::now() - start) / kMoves;
}

int cancels = 0;  // the gestures ended by the right button

// The time the tracking loop reaches this point of the posted input.
void PostMark(std::chrono::steady_clock::time_point* at) {
  PlatformPostAction([at] { *at = std::chrono::steady_clock::now(); });
}

// One tool's gesture: `before` posts what comes ahead of the moves (the polygon's vertices),
// then the moves between two points and the right button that cancels. The time from the
// first move to the cancel, per move.
template <class Before>
void PerMove(benchmark::State& state, UINT tool, Before before, const std::vector<QPolygonF>& baseline) {
  BenchViewDrawing& d = Drawing(static_cast<int>(state.range(0)));
  const POINT press = Device(d, 300, 300), a = Device(d, 900, 600), b = Device(d, 910, 640);
  double ours = 0;
  for (auto _ : state) {
    auto sketcher = Tools().CreateSketcher(tool, SketcherArgs{});
    before(d);
    std::chrono::steady_clock::time_point first, last;
    PostMark(&first);
    for (int i = 0; i < kMoves; ++i) PlatformPostMouse(WM_MOUSEMOVE, Screen(d, i % 2 ? a : b));
    PostMark(&last);
    // The right button where the last one was not, so that two gestures make no double click.
    PlatformPostMouse(WM_RBUTTONDOWN, Screen(d, ++cancels % 2 ? a : b));
    Track(d, *sketcher, press);
    PlatformSetKeyDown(VK_RBUTTON, false);  // let go without a release: that would open the menu
    PlatformPumpUntilIdle();
    const double t = BenchSeconds(last - first) / kMoves;
    ours += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["us_per_move"] = ours / n * 1e6;
  state.counters["ratio_to_qpainter"] = ours / n / PainterBaseline(baseline);
}

void Nothing(BenchViewDrawing&) {}

void LineMove(benchmark::State& state) {
  PerMove(state, 41004, Nothing, {QPolygonF({QPointF(300, 300), QPointF(910, 640)})});
}

void RectangleMove(benchmark::State& state) {
  PerMove(state, 41017, Nothing,
          {QPolygonF({QPointF(300, 300), QPointF(910, 300), QPointF(910, 640), QPointF(300, 640), QPointF(300, 300)})});
}

void PolygonMove(benchmark::State& state) {
  // 299 vertices fixed by clicks, a zigzag over the view; the 300th follows the pointer.
  std::vector<POINT> vertices;
  for (int i = 1; i < 299; ++i) vertices.push_back(POINT{40 + (i % 30) * 50, 40 + (i / 30) * 90 + (i % 2) * 20});
  QPolygonF band;
  band << QPointF(300, 300);
  for (const POINT& v : vertices) band << QPointF(v.x, v.y);
  band << QPointF(910, 640);
  PerMove(
      state, 41036,
      [&](BenchViewDrawing& d) {
        for (const POINT& v : vertices) {
          const POINT s = Screen(d, Device(d, v.x, v.y));
          PlatformPostMouse(WM_MOUSEMOVE, s);
          PlatformPostMouse(WM_LBUTTONDOWN, s);
          PlatformPostMouse(WM_LBUTTONUP, s);
        }
      },
      {band});
}

void StarMove(benchmark::State& state) {
  BenchViewDrawing& d = Drawing(static_cast<int>(state.range(0)));
  d.view->starPoints = 64;
  // The star's 128 points about the press, to the pointer's distance.
  QPolygonF outline;
  const double r = std::hypot(910 - 300, 640 - 300);
  for (int j = 0; j <= 128; ++j) {
    const double a = j * 3.14159265358979323846 / 64, k = j % 2 ? 0.5 : 1.0;
    outline << QPointF(300 + k * r * std::cos(a), 300 - k * r * std::sin(a));
  }
  PerMove(state, 41048, Nothing, {outline, QPolygonF({QPointF(300, 300), QPointF(910, 640)})});
  d.view->starPoints = 5;
}

void RectangleRelease(benchmark::State& state) {
  BenchViewDrawing& d = Drawing(static_cast<int>(state.range(0)));
  CKVShapeArray& shapes = d.doc->GetActiveLayer()->m_shapes;
  const INT_PTR before = shapes.GetSize();
  double release = 0, snapshot = 0;
  for (auto _ : state) {
    d.view->undoPosition = 0;
    d.view->SaveUndo(0);
    auto sketcher = Tools().CreateSketcher(41017, SketcherArgs{});
    const POINT press = Device(d, 300, 300), end = Device(d, 500, 400);
    PlatformPostMouse(WM_MOUSEMOVE, Screen(d, end));
    PlatformPostMouse(WM_LBUTTONUP, Screen(d, end));
    const auto start = std::chrono::steady_clock::now();
    Track(d, *sketcher, press);
    PlatformPumpUntilIdle();
    const double t = BenchSeconds(std::chrono::steady_clock::now() - start);
    if (shapes.GetSize() != before + 1 || d.view->undoItems.GetSize() != 1) state.SkipWithError("no rectangle made");
    // The new rectangle goes again, and its step.
    d.view->DeselectAll();
    CKVShape* made = shapes[0];
    shapes.RemoveAt(0);
    delete made;
    d.view->undoPosition = 0;
    d.view->SaveUndo(0);
    const auto again = std::chrono::steady_clock::now();
    d.view->SaveUndo(505);
    snapshot += BenchSeconds(std::chrono::steady_clock::now() - again);
    d.view->undoPosition = 0;
    d.view->SaveUndo(0);
    d.view->Invalidate(TRUE);
    PlatformPumpUntilIdle();
    release += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["release_ms"] = release / n * 1000;
  state.counters["save_undo_ms"] = snapshot / n * 1000;
  state.counters["ratio_to_save_undo"] = release / snapshot;
}

void OwnerOfAnEdge(benchmark::State& state) {
  BenchViewDrawing& d = Drawing(static_cast<int>(state.range(0)));
  CLayer* layer = d.doc->GetActiveLayer();
  // An edge of the backmost line, copied: the layer is searched for its owner.
  CKVShape* owner = nullptr;
  for (INT_PTR i = layer->m_shapes.GetSize() - 1; i >= 0 && !owner; --i)
    if (layer->m_shapes[i]->IsKindOf(RUNTIME_CLASS(CKVLineShape))) owner = layer->m_shapes[i];
  std::unique_ptr<CEdge> edge(owner->CreateEdge(0));
  int first = -1, second = -1;
  for (auto _ : state) {
    CKVShape* found = layer->FindShapeWithEdge(*edge, &first, &second);
    if (found != owner) state.SkipWithError("another owner");
    benchmark::DoNotOptimize(found);
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000);
  if (std::getenv("VELLARA_BENCH_LARGE")) b->Arg(1000000);
}

}  // namespace

BENCHMARK(LineMove)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RectangleMove)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PolygonMove)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StarMove)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RectangleRelease)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(OwnerOfAnEdge)->Apply(Sizes)->Unit(benchmark::kMillisecond);
