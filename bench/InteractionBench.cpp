// The drawing view's gestures end to end on posted input, in a drawing of mixed shapes: an
// arrow key's nudge of one selected shape from key-down to painted (snapshot, move, links,
// repaint) and its Undo; a click on empty paper (its "Reselect" step and the marquee); a
// handle drag's press and release. Each is set beside a baseline of the same run: the plain
// repaint of the window after an invalidation (the nudge), the undo snapshot alone (the
// click and the Undo), the press and release on empty paper (the handle drag).
//
// The default sizes are 10,000 and 100,000 shapes; VELLARA_BENCH_LARGE=1 adds 1,000,000.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

#include "MixedShapes.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/FrameWnd.h"
#include "platform/files/MemFile.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "resources/PlatformIds.h"
#include "resources/ProgramResources.h"
#include "view/VellaraView.h"
#include "ViewDrawing.h"

namespace {

using Drawing = BenchViewDrawing;

// The shared drawing, with the snaps off and the focus in its view.
Drawing& DrawingOf(int count) {
  Drawing& d = BenchViewDrawingOf(count);
  static std::map<int, bool> prepared;
  if (!prepared[count]) {
    d.view->snapMode = 0;
    d.view->SetFocus();
    PlatformPumpUntilIdle();
    prepared[count] = true;
  }
  return d;
}


void DropSteps(Drawing& d) {
  d.view->undoPosition = 0;
  d.view->SaveUndo(0);
}

// The screen point of a drawing point.
POINT ScreenOf(Drawing& d, const LongPoint& p) {
  POINT o;
  d.view->GetScrollOrigin(o, true);
  const CPoint device = d.view->GetDocMapper().ToDevicePoint(p);
  POINT client{device.x - o.x, device.y - o.y};
  ::ClientToScreen(d.view->m_hWnd, &client);
  return client;
}

// Posted input takes time from the last input, so presses never make double clicks.
ULONGLONG NextInputTime() {
  static ULONGLONG t = 0;
  t = std::max(t, PlatformInputTime()) + 1000;
  return t;
}

void Settle(Drawing& d) {
  PlatformPumpUntilIdle();
  d.view->UpdateWindow();
}

// The front shape (a line in the top-left cell) selected alone.
CKVShape* SelectFront(Drawing& d) {
  CKVShape* shape = d.doc->GetActiveLayer()->m_shapes[0];
  // The keys go to the focus window: this drawing's.
  d.view->SetFocus();
  d.view->SelectShape(shape, false, false);
  Settle(d);
  return shape;
}

void InteractionNudge(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  SelectFront(d);
  double nudge = 0, repaint = 0, steps = 0;
  for (auto _ : state) {
    DropSteps(d);
    auto start = std::chrono::steady_clock::now();
    d.view->Invalidate(FALSE);
    Settle(d);
    repaint += BenchSeconds(std::chrono::steady_clock::now() - start);

    start = std::chrono::steady_clock::now();
    const ULONGLONG t = NextInputTime();
    PlatformPostKey(VK_RIGHT, true, {}, t);
    PlatformPostKey(VK_RIGHT, false, {}, t + 10);
    Settle(d);
    const double n = BenchSeconds(std::chrono::steady_clock::now() - start);
    nudge += n;
    steps += static_cast<double>(d.view->undoItems.GetSize());
    state.SetIterationTime(n);
  }
  DropSteps(d);
  state.counters["ratio_to_repaint"] = nudge / repaint;
  // 1 when every key press recorded its "Move".
  state.counters["steps_per_press"] = steps / static_cast<double>(state.iterations());
}

void InteractionNudgeUndo(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  double undo = 0, snapshot = 0, undone = 0;
  for (auto _ : state) {
    DropSteps(d);
    SelectFront(d);
    const ULONGLONG t = NextInputTime();
    PlatformPostKey(VK_RIGHT, true, {}, t);
    PlatformPostKey(VK_RIGHT, false, {}, t + 10);
    Settle(d);

    auto start = std::chrono::steady_clock::now();
    CMemFile file(1 << 20);
    d.view->SaveSnapshot(file);
    snapshot += BenchSeconds(std::chrono::steady_clock::now() - start);

    start = std::chrono::steady_clock::now();
    const INT_PTR before = d.view->undoPosition;
    d.view->PostMessage(WM_COMMAND, ID_EDIT_UNDO);
    Settle(d);
    const double u = BenchSeconds(std::chrono::steady_clock::now() - start);
    undo += u;
    undone += before > d.view->undoPosition ? 1 : 0;
    state.SetIterationTime(u);
  }
  DropSteps(d);
  state.counters["ratio_to_snapshot"] = undo / snapshot;
  state.counters["undone_per_press"] = undone / static_cast<double>(state.iterations());
}

void InteractionClickOnEmptyPaper(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  // Between two cells of the first rows, away from every shape.
  const POINT empty = ScreenOf(d, LongPoint(Fixed(17.5), Fixed(15)));
  double click = 0, snapshot = 0;
  for (auto _ : state) {
    DropSteps(d);
    SelectFront(d);
    auto start = std::chrono::steady_clock::now();
    CMemFile file(1 << 20);
    d.view->SaveSnapshot(file);
    snapshot += BenchSeconds(std::chrono::steady_clock::now() - start);

    start = std::chrono::steady_clock::now();
    const ULONGLONG t = NextInputTime();
    PlatformPostMouse(WM_LBUTTONDOWN, empty, t);
    PlatformPostMouse(WM_LBUTTONUP, empty, t + 10);
    Settle(d);
    const double c = BenchSeconds(std::chrono::steady_clock::now() - start);
    click += c;
    state.SetIterationTime(c);
  }
  DropSteps(d);
  state.counters["ratio_to_snapshot"] = click / snapshot;
}

void InteractionHandleDrag(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  const POINT empty = ScreenOf(d, LongPoint(Fixed(17.5), Fixed(15)));
  double drag = 0, plain = 0;
  for (auto _ : state) {
    DropSteps(d);
    CKVShape* line = SelectFront(d);
    // The line's end handle, dragged 3 units on, released.
    const LongPoint end = line->GetShapePoint(1);
    const POINT at = ScreenOf(d, end), to = ScreenOf(d, end + LongPoint(Fixed(3), Fixed(2)));
    auto start = std::chrono::steady_clock::now();
    ULONGLONG t = NextInputTime();
    PlatformPostMouse(WM_LBUTTONDOWN, at, t);
    PlatformPostMouse(WM_MOUSEMOVE, to, t + 10);
    PlatformPostMouse(WM_LBUTTONUP, to, t + 20);
    Settle(d);
    const double g = BenchSeconds(std::chrono::steady_clock::now() - start);
    drag += g;
    state.SetIterationTime(g);

    DropSteps(d);
    SelectFront(d);
    start = std::chrono::steady_clock::now();
    t = NextInputTime();
    PlatformPostMouse(WM_LBUTTONDOWN, empty, t);
    PlatformPostMouse(WM_LBUTTONUP, empty, t + 10);
    Settle(d);
    plain += BenchSeconds(std::chrono::steady_clock::now() - start);
  }
  DropSteps(d);
  state.counters["ratio_to_empty_click"] = drag / plain;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(100000);
  if (const char* large = std::getenv("VELLARA_BENCH_LARGE"); large && *large == '1') b->Arg(1000000);
}

}  // namespace

BENCHMARK(InteractionNudge)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(InteractionNudgeUndo)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(InteractionClickOnEmptyPaper)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(InteractionHandleDrag)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
