// The free-rotate dial through its own tracking loop on posted input in a real view.
//
// Per move (timed from the first to the last by marks on the input queue), with 1 and with
// 10,000 shapes selected: the dial and the selection's turned
// outlines erased and drawn again, set beside QPainter drawing the same shapes' turned boxes
// twice (the outlines of these shapes are their boxes or close to them). The cost should
// follow the selection, not the drawing.
//
// The release turning 10,000 shapes: the whole completion (the pending snapshot, the turn, the
// links, the Rotate step) beside SaveUndo of the same drawing alone.
//
// Drawings of 10,000 and 100,000 shapes by default; VELLARA_BENCH_LARGE=1 adds 1,000,000. The
// drawing's Snap To Object is off: on, each move's cursor display walks every shape (the
// snapping's cost, not the dial's).

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ViewDrawing.h"
#include "geometry/Angles.h"
#include "platform/win/Window.h"
#include "tools/RotateSketcher.h"
#include "tools/ToolFactory.h"

namespace {

constexpr int kMoves = 100;

CSketcherFactory& Tools() {
  static auto* factory = new CSketcherFactory;
  return *factory;
}

// The drawing with its first `selected` shapes selected.
BenchViewDrawing& Selected(int count, int selected) {
  BenchViewDrawing& d = BenchViewDrawingOf(count);
  ::BringWindowToTop(d.frame->m_hWnd);
  d.doc->m_bSnapToObject = false;
  CShapeList& selection = d.view->GetSelection();
  selection.RemoveAll();
  CKVShapeArray& shapes = d.doc->GetActiveLayer()->m_shapes;
  for (int i = 0; i < selected && i < shapes.GetSize(); ++i) selection.AddTail(shapes[i]);
  PlatformPumpUntilIdle();
  return d;
}

POINT Screen(BenchViewDrawing& d, POINT device) {
  POINT origin;
  d.view->GetScrollOrigin(origin, true);
  POINT client{device.x - origin.x, device.y - origin.y};
  ::ClientToScreen(d.view->m_hWnd, &client);
  return client;
}

// The dial at the middle of the window, a pointer 100 pixels out at an angle.
POINT Press(BenchViewDrawing& d) {
  POINT origin;
  d.view->GetScrollOrigin(origin, true);
  return POINT{origin.x + 800, origin.y + 500};
}
POINT Pointer(POINT press, double degrees) {
  const double r = degrees * 3.14159265358979323846 / 180;
  return POINT{press.x - 20 + static_cast<int>(100 * std::cos(r)), press.y - static_cast<int>(100 * std::sin(r))};
}

double Track(BenchViewDrawing& d, POINT press) {
  SketcherArgs args;
  args.alt = true;
  auto sketcher = Tools().CreateSketcher(41001, args);
  CRect clip;
  d.view->GetDrawingClipRect(clip);
  const auto start = std::chrono::steady_clock::now();
  sketcher->Track(d.view, press, clip, CSketcher::kNoAutoScroll | CSketcher::kNoSnap);
  return BenchSeconds(std::chrono::steady_clock::now() - start);
}

// QPainter drawing the selected shapes' boxes turned by 10 degrees about their centres, twice
// (erased and drawn), on an image of the view's size; seconds per move.
double PainterBaseline(BenchViewDrawing& d) {
  QImage image(1640, 1080, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 0));
  std::vector<QPolygonF> boxes;
  const CDocMapper& mapper = d.view->GetDocMapper();
  POINT origin;
  d.view->GetScrollOrigin(origin, true);
  CShapeList& selection = d.view->GetSelection();
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    const LongRect& e = selection.GetNext(pos)->GetExtent();
    const LongPoint c = e.CenterPoint();
    QPolygonF box;
    for (const LongPoint& corner : {LongPoint(e.left, e.top), LongPoint(e.right, e.top), LongPoint(e.right, e.bottom),
                                    LongPoint(e.left, e.bottom), LongPoint(e.left, e.top)}) {
      const CPoint p = mapper.ToDevicePoint(RotatePoint(corner, Fixed(10), c));
      box << QPointF(p.x - origin.x, p.y - origin.y);
    }
    boxes.push_back(box);
  }
  const auto start = std::chrono::steady_clock::now();
  for (int pass = 0; pass < 2 * kMoves; ++pass)
    for (const QPolygonF& box : boxes) painter.drawPolyline(box);
  return BenchSeconds(std::chrono::steady_clock::now() - start) / kMoves;
}

// The time the tracking loop reaches this point of the posted input.
void PostMark(std::chrono::steady_clock::time_point* at) {
  PlatformPostAction([at] { *at = std::chrono::steady_clock::now(); });
}

void DialMove(benchmark::State& state) {
  BenchViewDrawing& d = Selected(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const POINT press = Press(d);
  double dial = 0;
  for (auto _ : state) {
    // From the first move to the cancel, per move.
    std::chrono::steady_clock::time_point first, last;
    PostMark(&first);
    for (int i = 0; i < kMoves; ++i) PlatformPostMouse(WM_MOUSEMOVE, Screen(d, Pointer(press, i % 2 ? 10 : 20)));
    PostMark(&last);
    // The right button where the last one was not, so that two gestures make no double click.
    static int cancels = 0;
    PlatformPostMouse(WM_RBUTTONDOWN, Screen(d, Pointer(press, ++cancels % 2 ? 10 : 20)));
    Track(d, press);
    PlatformSetKeyDown(VK_RBUTTON, false);  // let go without a release: that would open the menu
    PlatformPumpUntilIdle();
    const double t = BenchSeconds(last - first) / kMoves;
    dial += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ms_per_move"] = dial / n * 1000;
  state.counters["ratio_to_qpainter"] = dial / n / PainterBaseline(d);
  d.view->GetSelection().RemoveAll();
}

void DialRelease(benchmark::State& state) {
  BenchViewDrawing& d = Selected(static_cast<int>(state.range(0)), 10000);
  const POINT press = Press(d);
  double release = 0, snapshot = 0;
  for (auto _ : state) {
    d.view->undoPosition = 0;
    d.view->SaveUndo(0);
    PlatformPostMouse(WM_MOUSEMOVE, Screen(d, Pointer(press, 30)));
    PlatformPostMouse(WM_LBUTTONUP, Screen(d, Pointer(press, 30)));
    const double t = Track(d, press);
    if (d.view->undoItems.GetSize() != 1 || d.view->undoItems[0]->action != 521) state.SkipWithError("no Rotate step");
    d.view->undoPosition = 0;
    d.view->SaveUndo(0);
    const auto start = std::chrono::steady_clock::now();
    d.view->SaveUndo(521);
    snapshot += BenchSeconds(std::chrono::steady_clock::now() - start);
    d.view->undoPosition = 0;
    d.view->SaveUndo(0);
    PlatformPumpUntilIdle();
    release += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["release_ms"] = release / n * 1000;
  state.counters["save_undo_ms"] = snapshot / n * 1000;
  state.counters["ratio_to_save_undo"] = release / snapshot;
  d.view->GetSelection().RemoveAll();
}

void MoveSizes(benchmark::internal::Benchmark* b) {
  for (int selected : {1, 10000}) {
    b->Args({10000, selected});
    b->Args({100000, selected});
    if (std::getenv("VELLARA_BENCH_LARGE")) b->Args({1000000, selected});
  }
}

void ReleaseSizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000);
  if (std::getenv("VELLARA_BENCH_LARGE")) b->Arg(1000000);
}

}  // namespace

BENCHMARK(DialMove)->Apply(MoveSizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DialRelease)->Apply(ReleaseSizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
