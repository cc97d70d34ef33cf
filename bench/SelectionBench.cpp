// The selection on 100,000 and 1,000,000 mixed shapes in a 1600 x 1000 view:
// - a click's selection (SelectAtPoint) over the back-most shape and on empty paper, which the
//   layer's spatial index answers: the time should not grow with the drawing;
// - a marquee touching every shape (SelectInRect) followed by DeselectAll and the one repaint:
//   the cost per shape should be the same at both sizes;
// - the drag-move, per mouse move, with 1 and 10,000 shapes selected: composing the captured
//   window and the faded selection image, set beside memcpy of the window's pixels measured
//   in the same run; and the drag's start (the two renders of the selection image).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "ViewDrawing.h"
#include "document/Hints.h"
#include "platform/win/Window.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1000;

struct Drawing {
  CVellaraDoc* doc = nullptr;
  CVellaraView* view = nullptr;
  int count = 0;
};

// The shared drawing of that size, its view made 1600 x 1000 and without snapping: the
// snap to objects asks every shape at each move, which is the snapping's cost, not the drag's.
Drawing DrawingOf(int count) {
  BenchViewDrawing& shared = BenchViewDrawingOf(count);
  Drawing d{shared.doc.get(), shared.view, count};
  CRect client, outer;
  d.view->GetClientRect(&client);
  if (client.Width() != kWidth || client.Height() != kHeight) {
    shared.frame->GetWindowRect(&outer);
    shared.frame->MoveWindow(outer.left, outer.top, outer.Width() + kWidth - client.Width(),
                             outer.Height() + kHeight - client.Height(), TRUE);
  }
  d.view->snapMode = 0;
  d.doc->m_bSnapToObject = false;
  PlatformPumpUntilIdle();
  return d;
}

double Seconds(std::chrono::steady_clock::duration t) { return std::chrono::duration<double>(t).count(); }

POINT DevicePoint(const Drawing& d, double x, double y) {
  const CPoint p = d.view->GetDocMapper().ToDevicePoint(LongPoint(Fixed(x), Fixed(y)));
  return POINT{p.x, p.y};
}

// A click's selection: range(1) 0 over the back-most shape, 1 on the paper between shapes.
void SelectAtPointBench(benchmark::State& state) {
  Drawing d = DrawingOf(static_cast<int>(state.range(0)));
  CLayer* layer = d.doc->GetActiveLayer();
  // Zoomed in, so that the 5 units between cells are paper a click can hit.
  d.doc->m_nZoomExponent = 2;
  d.doc->m_zoomFactor = 0;
  d.doc->UpdateAllViews(nullptr, HINT_ZOOM);
  const bool paper = state.range(1) == 1;
  // The back-most shape's first point, or the gap below right of the middle shape's cell.
  const int middle = d.count / 2;
  const POINT at = paper ? DevicePoint(d, (middle % 1000) * 20 + 18, (middle / 1000) * 20 + 18)
                         : d.view->GetDocMapper().ToDevicePoint(layer->m_shapes[d.count - 1]->GetShapePoint(0));
  bool found = false;
  for (auto _ : state) {
    found = d.view->SelectAtPoint(at, false);
    benchmark::DoNotOptimize(found);
  }
  state.counters["selected"] = found ? 1 : 0;
  d.doc->m_nZoomExponent = 0;
  d.doc->UpdateAllViews(nullptr, HINT_ZOOM);
  d.view->DeselectAll();
  PlatformPumpUntilIdle();
}
BENCHMARK(SelectAtPointBench)->Args({100000, 0})->Args({100000, 1})->Args({1000000, 0})->Args({1000000, 1})
    ->Unit(benchmark::kMicrosecond);

// Touch every shape, then deselect them all with one repaint: nanoseconds per shape.
void SelectAllThenDeselectBench(benchmark::State& state) {
  Drawing d = DrawingOf(static_cast<int>(state.range(0)));
  const LongRect all(Fixed(-10), Fixed(-10), Fixed(20010), Fixed(static_cast<int>(d.count / 1000 * 20 + 30)));
  double select = 0, deselect = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    d.view->SelectInRect(all, true);
    const double s = Seconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    d.view->DeselectAll();
    d.view->UpdateWindow();
    const double t = Seconds(std::chrono::steady_clock::now() - start);
    select += s;
    deselect += t;
    state.SetIterationTime(s + t);
  }
  const double n = static_cast<double>(state.iterations()) * static_cast<double>(d.count);
  state.counters["select_ns_per_shape"] = select / n * 1e9;
  state.counters["deselect_ns_per_shape"] = deselect / n * 1e9;
}
BENCHMARK(SelectAllThenDeselectBench)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One drag: `moves` posted mouse moves back and forth, then Escape, so the shapes stay.
double TimeDrag(const Drawing& d, const POINT& device, int moves) {
  POINT o;
  d.view->GetScrollOrigin(o, true);
  const POINT client{device.x - o.x, device.y - o.y};
  HWND hwnd = d.view->m_hWnd;
  for (int i = 0; i < moves; ++i) {
    const int dx = 5 + (i % 2) * 40, dy = 3 + (i % 2) * 20;
    ::PostMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x + dx, client.y + dy));
  }
  ::PostMessage(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(d.view->DragMoveSelection(device, false));
  return Seconds(std::chrono::steady_clock::now() - start);
}

// Per mouse move of a drag with range(1) shapes selected (the first ones, along the top).
void DragMoveBench(benchmark::State& state) {
  Drawing d = DrawingOf(static_cast<int>(state.range(0)));
  const int selected = static_cast<int>(state.range(1));
  d.view->ScrollToDocPosition(0, 0);
  d.view->DeselectAll();
  CLayer* layer = d.doc->GetActiveLayer();
  for (int i = 0; i < selected; ++i) d.view->SelectShape(layer->m_shapes[i], true, true);
  PlatformPumpUntilIdle();
  const POINT grab = DevicePoint(d, 100 * 20 + 5, 5);
  constexpr int kMoves = 40;
  std::vector<std::uint32_t> from(static_cast<std::size_t>(kWidth) * kHeight, 0x00FFFFFF), to(from.size());
  double perMove = 0, startCost = 0, copy = 0;
  for (auto _ : state) {
    const double empty = TimeDrag(d, grab, 0);
    const double full = TimeDrag(d, grab, kMoves);
    const double move = std::max(0.0, full - empty) / kMoves;
    const auto c = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    copy += Seconds(std::chrono::steady_clock::now() - c);
    perMove += move;
    startCost += empty;
    state.SetIterationTime(move);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["move_ms"] = perMove / n * 1000;
  state.counters["start_ms"] = startCost / n * 1000;
  state.counters["memcpy_ms"] = copy / n * 1000;
  state.counters["ratio_to_memcpy"] = perMove / copy;
  d.view->DeselectAll();
  PlatformPumpUntilIdle();
}
BENCHMARK(DragMoveBench)->Args({100000, 1})->Args({100000, 10000})->Args({1000000, 1})->Args({1000000, 10000})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

