// The view's whole-document undo on 100,000 and 1,000,000 mixed shapes: a step's snapshot
// (time, bytes per shape, set beside memcpy of the same bytes), rebuilding the drawing from a
// snapshot (beside memcpy too), the first Undo after a change and its Redo end to end on posted
// commands with the repaint, and the memory 20 "Reselect" steps of an unchanged drawing hold.
// At 1,000,000 shapes: a mouse move over empty paper with Snap To Object on, and the C key's
// snap, both asking every shape.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "MixedShapes.h"
#include "ViewDrawing.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/FrameWnd.h"
#include "platform/files/MemFile.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "resources/PlatformIds.h"
#include "resources/ProgramResources.h"
#include "view/VellaraView.h"

namespace {

using Drawing = BenchViewDrawing;
Drawing& DrawingOf(int count) { return BenchViewDrawingOf(count); }

double Seconds(std::chrono::steady_clock::duration t) { return std::chrono::duration<double>(t).count(); }

void DropSteps(Drawing& d) {
  d.view->undoPosition = 0;
  d.view->SaveUndo(0);
}

// One step's snapshot, beside memcpy of as many bytes.
void UndoSnapshot(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  double snapshot = 0, copy = 0;
  ULONGLONG bytes = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    CMemFile file(1 << 20);
    d.view->SaveSnapshot(file);
    const double t = Seconds(std::chrono::steady_clock::now() - start);
    snapshot += t;
    bytes = file.GetLength();
    std::vector<BYTE> target(static_cast<size_t>(bytes));
    file.SeekToBegin();
    std::vector<BYTE> source(static_cast<size_t>(bytes));
    file.Read(source.data(), static_cast<UINT>(bytes));
    std::memset(target.data(), 0, target.size());  // the pages are the copy's, not its first touch
    start = std::chrono::steady_clock::now();
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    copy += Seconds(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(t);
  }
  state.counters["bytes_per_shape"] = static_cast<double>(bytes) / static_cast<double>(state.range(0));
  state.counters["ratio_to_memcpy"] = snapshot / copy;
}

// Rebuilding the drawing from a step, beside memcpy of the step's bytes.
void UndoRestoreSnapshot(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  CMemFile file(1 << 20);
  d.view->SaveSnapshot(file);
  const auto bytes = static_cast<size_t>(file.GetLength());
  std::vector<BYTE> source(bytes), target(bytes);
  file.SeekToBegin();
  file.Read(source.data(), static_cast<UINT>(bytes));
  double restore = 0, copy = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    d.view->RestoreSnapshot(file);
    const double t = Seconds(std::chrono::steady_clock::now() - start);
    restore += t;
    std::memset(target.data(), 0, bytes);
    start = std::chrono::steady_clock::now();
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    copy += Seconds(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(t);
  }
  state.counters["ratio_to_memcpy"] = restore / copy;
}

// A change with its step (one shape moved), then Edit Undo and Edit Redo as posted commands,
// each until the window has painted.
void UndoFirstUndoAndRedo(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  double edit = 0, undo = 0, redo = 0;
  for (auto _ : state) {
    DropSteps(d);
    auto start = std::chrono::steady_clock::now();
    d.view->SaveUndo(517);
    CKVShape* shape = d.doc->GetActiveLayer()->m_shapes[0];
    shape->Offset(LongPoint(Fixed(5), Fixed(5)));
    shape->UpdateExtent();
    d.view->Invalidate(FALSE);
    d.view->UpdateWindow();
    edit += Seconds(std::chrono::steady_clock::now() - start);

    start = std::chrono::steady_clock::now();
    d.view->PostMessage(WM_COMMAND, ID_EDIT_UNDO);
    PlatformPumpUntilIdle();
    d.view->UpdateWindow();
    const double t = Seconds(std::chrono::steady_clock::now() - start);
    undo += t;

    start = std::chrono::steady_clock::now();
    d.view->PostMessage(WM_COMMAND, ID_EDIT_REDO);
    PlatformPumpUntilIdle();
    d.view->UpdateWindow();
    redo += Seconds(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(t);
  }
  DropSteps(d);
  const double n = static_cast<double>(state.iterations());
  state.counters["edit_with_step_ms"] = edit / n * 1e3;
  state.counters["undo_ms"] = undo / n * 1e3;
  state.counters["redo_ms"] = redo / n * 1e3;
}

// 20 "Reselect" steps of an unchanged drawing: the memory the undo list holds.
void UndoTwentyReselects(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  SetUndoMemoryBudget(~0ULL >> 1);
  double held = 0, per = 0;
  for (auto _ : state) {
    DropSteps(d);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) d.view->SaveUndo(504);
    state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
    held = 0;
    for (INT_PTR i = 0; i < d.view->undoItems.GetSize(); ++i) held += static_cast<double>(d.view->undoItems[i]->Bytes());
    per = held / 20;
  }
  DropSteps(d);
  SetUndoMemoryBudget(0);
  state.counters["held_MB"] = held / 1e6;
  state.counters["bytes_per_step"] = per;
}

// A mouse move's snap over empty paper with Snap To Object on (every shape asked for a vertex
// near the point), and the C key's centre snap over empty paper.
void UndoSnapToObjectMove(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  d.doc->m_bSnapToObject = true;
  // Between the rows of cells, away from every shape.
  LongPoint empty(Fixed(10005), Fixed(10016));
  for (auto _ : state) {
    LongPoint p = empty;
    d.view->SnapPoint(p, false);
    benchmark::DoNotOptimize(p);
  }
  d.doc->m_bSnapToObject = false;
}

void UndoCentreKeySnap(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  LongPoint empty(Fixed(10005), Fixed(10016));
  for (auto _ : state) {
    LongPoint p = empty;
    benchmark::DoNotOptimize(d.view->SnapToObjectPoint(p, 1));
  }
}

}  // namespace

BENCHMARK(UndoSnapshot)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(UndoRestoreSnapshot)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(UndoFirstUndoAndRedo)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(UndoTwentyReselects)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(UndoSnapToObjectMove)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoCentreKeySnap)->Arg(1000000)->Unit(benchmark::kMillisecond);
