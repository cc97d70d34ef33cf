// The curve tools through their own tracking loop on posted input in a real view of 1640 x 1080
// over drawings of mixed shapes.
//
// Per handled move, timed from the first move to the last by marks on the input queue:
// - the freehand stroke grown to 1,000 and to 10,000 points, each move adding a point, beside
//   QPainter drawing the two segments of one move;
// - the Bezier tool with 149 anchors (dragged handles) and the cubic tool with 299 points, the
//   last following the pointer, beside QPainter drawing the same curve twice.
//
// The release of a 10,000-point stroke to painted, with its "Creation" step, beside SaveUndo of
// the same drawing.
//
// Drawings of 100,000 shapes by default; VELLARA_BENCH_LARGE=1 adds 1,000,000. Snap To Object
// is off: on, each move's cursor display walks every shape (the snapping's cost).

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "ViewDrawing.h"
#include "tools/Sketcher.h"
#include "tools/ToolFactory.h"

namespace {

constexpr int kMoves = 200;
using Clock = std::chrono::steady_clock;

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
POINT Device(BenchViewDrawing& d, POINT view) {
  POINT origin;
  d.view->GetScrollOrigin(origin, true);
  return POINT{origin.x + view.x, origin.y + view.y};
}

POINT Screen(BenchViewDrawing& d, POINT view) {
  POINT client = view;
  ::ClientToScreen(d.view->m_hWnd, &client);
  return client;
}

void Post(BenchViewDrawing& d, UINT message, POINT view) { PlatformPostMouse(message, Screen(d, view)); }

// The time the tracking loop reaches this point of the posted input.
void PostMark(Clock::time_point* at) {
  PlatformPostAction([at] { *at = Clock::now(); });
}

void Track(BenchViewDrawing& d, UINT tool, POINT press) {
  auto sketcher = Tools().CreateSketcher(tool, SketcherArgs{});
  CRect clip;
  d.view->GetDrawingClipRect(clip);
  sketcher->Track(d.view, Device(d, press), clip, CSketcher::kNoAutoScroll);
}

// `moves` alternating between two points after what is posted already, then the right button
// that cancels; seconds per move.
double TimedMoves(BenchViewDrawing& d, UINT tool, POINT press, POINT a, POINT b) {
  Clock::time_point first, last;
  PostMark(&first);
  for (int i = 0; i < kMoves; ++i) Post(d, WM_MOUSEMOVE, i % 2 ? a : b);
  PostMark(&last);
  // The right button where the last one was not, so that two gestures make no double click.
  static int cancels = 0;
  Post(d, WM_RBUTTONDOWN, POINT{++cancels % 2 ? 200 : 400, 950});
  Track(d, tool, press);
  PlatformSetKeyDown(VK_RBUTTON, false);  // let go without a release: that would open the menu
  PlatformSetKeyDown(VK_LBUTTON, false);
  PlatformPumpUntilIdle();
  return BenchSeconds(last - first) / kMoves;
}

// The stroke's i-th point: a zigzag in rows across the view, back and forth, each point far
// enough from the one before to stay distinct on the grid the points snap to.
POINT StrokePoint(int i) {
  const int row = i / 1400, column = i % 1400;
  return POINT{60 + (row % 2 ? 1400 - column : column), 60 + row * 50 + (i & 1) * 30};
}

// Seconds per move of QPainter doing `paint` twice into an image of the view's size.
template <class Paint>
double PainterBaseline(Paint paint) {
  QImage image(1640, 1080, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  const auto start = Clock::now();
  for (int pass = 0; pass < 2 * kMoves; ++pass) paint(painter);
  return BenchSeconds(Clock::now() - start) / kMoves;
}

void Report(benchmark::State& state, double total, double baseline) {
  const double n = static_cast<double>(state.iterations());
  state.counters["us_per_move"] = total / n * 1e6;
  state.counters["ratio_to_qpainter"] = total / n / baseline;
}

void FreehandMove(benchmark::State& state) {
  BenchViewDrawing& d = Drawing(static_cast<int>(state.range(0)));
  const int points = static_cast<int>(state.range(1));
  double total = 0;
  for (auto _ : state) {
    // The button held from the press; each distinct position adds a point.
    PlatformSetKeyDown(VK_LBUTTON, true);
    for (int i = 1; i < points; ++i) Post(d, WM_MOUSEMOVE, StrokePoint(i));
    const double t = TimedMoves(d, 41038, StrokePoint(0), StrokePoint(points), StrokePoint(points + 1));
    total += t;
    state.SetIterationTime(t);
  }
  const QLineF one(StrokePoint(points).x, StrokePoint(points).y, StrokePoint(points + 1).x, StrokePoint(points + 1).y);
  Report(state, total, PainterBaseline([&](QPainter& p) { p.drawLine(one); }));
}

void BezierMove(benchmark::State& state) {
  BenchViewDrawing& d = Drawing(static_cast<int>(state.range(0)));
  // 148 anchors placed on a grid, each with its handle dragged out; the 149th follows the pointer.
  constexpr int kPlaced = 148;
  std::vector<POINT> anchors, handles;
  for (int j = 0; j < kPlaced; ++j) {
    anchors.push_back(POINT{60 + (j % 15) * 100, 60 + (j / 15) * 95});
    handles.push_back(POINT{anchors.back().x + 30, anchors.back().y + 20});
  }
  const POINT a{1400, 1000}, b{1420, 1010};
  double total = 0;
  for (auto _ : state) {
    PlatformSetKeyDown(VK_LBUTTON, true);
    Post(d, WM_MOUSEMOVE, handles[0]);
    Post(d, WM_LBUTTONUP, handles[0]);
    for (int j = 1; j < kPlaced; ++j) {
      Post(d, WM_MOUSEMOVE, anchors[j]);
      Post(d, WM_LBUTTONDOWN, anchors[j]);
      Post(d, WM_MOUSEMOVE, handles[j]);
      Post(d, WM_LBUTTONUP, handles[j]);
    }
    const double t = TimedMoves(d, 41040, anchors[0], a, b);
    total += t;
    state.SetIterationTime(t);
  }
  // The same curve: each segment from an anchor along its handle to the next anchor, arriving
  // against the mirror of that anchor's handle; the last to the pointer.
  QPainterPath path(QPointF(anchors[0].x, anchors[0].y));
  for (int j = 0; j < kPlaced; ++j) {
    const POINT h = handles[j];
    const POINT next = j + 1 < kPlaced ? anchors[j + 1] : a;
    const POINT g = j + 1 < kPlaced ? handles[j + 1] : a;
    path.cubicTo(h.x, h.y, 2 * next.x - g.x, 2 * next.y - g.y, next.x, next.y);
  }
  Report(state, total, PainterBaseline([&](QPainter& p) { p.drawPath(path); }));
}

void CubicMove(benchmark::State& state) {
  BenchViewDrawing& d = Drawing(static_cast<int>(state.range(0)));
  // 298 points clicked on a grid; the 299th follows the pointer.
  constexpr int kPlaced = 298;
  std::vector<POINT> points;
  for (int j = 0; j < kPlaced; ++j) points.push_back(POINT{60 + (j % 25) * 60, 60 + (j / 25) * 80 + (j % 2) * 25});
  const POINT a{1400, 1000}, b{1420, 1010};
  double total = 0;
  for (auto _ : state) {
    PlatformSetKeyDown(VK_LBUTTON, true);
    Post(d, WM_LBUTTONUP, points[0]);
    for (int j = 1; j < kPlaced; ++j) {
      Post(d, WM_MOUSEMOVE, points[j]);
      Post(d, WM_LBUTTONDOWN, points[j]);
      Post(d, WM_LBUTTONUP, points[j]);
    }
    const double t = TimedMoves(d, 41041, points[0], a, b);
    total += t;
    state.SetIterationTime(t);
  }
  // A smooth curve through the same points: each interior point's controls a sixth of the way
  // from its neighbours' chord.
  std::vector<QPointF> through;
  for (const POINT& p : points) through.emplace_back(p.x, p.y);
  through.emplace_back(a.x, a.y);
  QPainterPath path(through[0]);
  for (size_t i = 1; i < through.size(); ++i) {
    const QPointF before = i + 1 < through.size() ? through[i] - (through[i + 1] - through[i - 1]) / 6 : through[i];
    const QPointF after = i >= 2 ? through[i - 1] + (through[i] - through[i - 2]) / 6 : through[i - 1];
    path.cubicTo(after, before, through[i]);
  }
  Report(state, total, PainterBaseline([&](QPainter& p) { p.drawPath(path); }));
}

void FreehandRelease(benchmark::State& state) {
  BenchViewDrawing& d = Drawing(static_cast<int>(state.range(0)));
  constexpr int kPoints = 10000;
  CKVShapeArray& shapes = d.doc->GetActiveLayer()->m_shapes;
  const INT_PTR before = shapes.GetSize();
  double release = 0, snapshot = 0;
  for (auto _ : state) {
    d.view->undoPosition = 0;
    d.view->SaveUndo(0);
    PlatformSetKeyDown(VK_LBUTTON, true);
    for (int i = 1; i < kPoints; ++i) Post(d, WM_MOUSEMOVE, StrokePoint(i));
    Clock::time_point up;
    PostMark(&up);
    Post(d, WM_LBUTTONUP, StrokePoint(kPoints - 1));
    Track(d, 41038, StrokePoint(0));
    PlatformPumpUntilIdle();
    const double t = BenchSeconds(Clock::now() - up);
    if (shapes.GetSize() != before + 1 || shapes[0]->GetNumShapePoints() != kPoints || d.view->undoItems.GetSize() != 1)
      state.SkipWithError("no stroke of 10,000 points made");
    // The stroke goes again, and its step.
    d.view->DeselectAll();
    CKVShape* made = shapes[0];
    shapes.RemoveAt(0);
    delete made;
    d.view->undoPosition = 0;
    d.view->SaveUndo(0);
    const auto again = Clock::now();
    d.view->SaveUndo(505);
    snapshot += BenchSeconds(Clock::now() - again);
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

void Drawings(benchmark::internal::Benchmark* b) {
  b->Arg(100000);
  if (std::getenv("VELLARA_BENCH_LARGE")) b->Arg(1000000);
}

void StrokeSizes(benchmark::internal::Benchmark* b) {
  for (int points : {1000, 10000}) {
    b->Args({100000, points});
    if (std::getenv("VELLARA_BENCH_LARGE")) b->Args({1000000, points});
  }
}

}  // namespace

BENCHMARK(FreehandMove)->Apply(StrokeSizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BezierMove)->Apply(Drawings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CubicMove)->Apply(Drawings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FreehandRelease)->Apply(Drawings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
