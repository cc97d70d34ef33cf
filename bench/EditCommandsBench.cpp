// The editing commands that join and combine shapes, on large drawings and outlines:
// - Trim of two selected lines, and the fillet's click on one of its candidates, end to end
//   from the posted command or click to the painted result, in the shared drawing of mixed
//   shapes; beside each, in the same run, the undo snapshot of that drawing and one repaint
//   of its window (the aim: within 1.3 times their sum, so that the command's own work does
//   not grow with the drawing).
// - The chamfer's and Extend's picks of a line by a click: under 10 ms at 1,000,000 shapes,
//   and no hit test asked of 1,000 lines far from the click (counted).
// - Attach's test of a selection of lines forming one chain, shuffled and turned at random:
//   the cost per line should be the same at 100,000 and 1,000,000 lines.
// - Cut of a 1,000-vertex star by a line and by another such star (aim: under 0.1 s).
//
// The view sizes are 100,000 shapes, and 1,000,000 with VELLARA_BENCH_LARGE=1.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "ViewDrawing.h"
#include "document/Layer.h"
#include "document/Hints.h"
#include "document/VellaraDoc.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "support/PlacedShape.h"
#include "tools/CombineContexts.h"
#include "tools/TrimContexts.h"
#include "view/VellaraView.h"

namespace {

using Drawing = BenchViewDrawing;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

void Settle(Drawing& d) {
  PlatformPumpUntilIdle();
  d.view->UpdateWindow();
}

// Lines far from the commands' clicks, scattered over the drawing, that count the hit tests
// asked of them: a pick should ask none.
struct FarLine : CKVLineShape {
  FarLine(const LongPoint& a, const LongPoint& b) : CKVLineShape(a, b, 0) {}
  bool HitTest(POINT devicePoint, const CMapper* mapper) override {
    ++asked;
    return CKVLineShape::HitTest(devicePoint, mapper);
  }
  static inline std::int64_t asked = 0;
};

// The shared drawing with 1,000 far lines and two crossing lines in front, selected alone; no
// steps recorded.
Drawing& WithCrossedLines(int count) {
  Drawing& d = BenchViewDrawingOf(count);
  // The posted clicks go to the window under them.
  ::BringWindowToTop(d.frame->m_hWnd);
  static std::vector<int> prepared;
  if (std::find(prepared.begin(), prepared.end(), count) == prepared.end()) {
    d.view->snapMode = 0;
    // Arcs of the first row reach above the pages: the drawing moves down onto them, as the
    // Position command moves it, so that the commands that check the fit can commit.
    const LongRect extent = d.doc->GetDrawingExtent(true);
    if (extent.top < Fixed(0) || extent.left < Fixed(0)) {
      d.doc->OffsetAllShapes(LongPoint(Fixed(20), Fixed(20)));
      d.doc->FitPagesToDrawing(true);
      d.doc->UpdateAllViews(nullptr, HINT_DOCUMENT);
    }
    // The far lines within the drawing's extent, right of x = 1,000.
    const LongRect within = d.doc->GetDrawingExtent(true);
    CObList far;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> across(1000.0, std::max(1000.0, within.right.ToDouble() - 40.0));
    std::uniform_real_distribution<double> down(within.top.ToDouble(), within.bottom.ToDouble() - 20.0);
    for (int i = 0; i < 1000; ++i) {
      const double x = across(random), y = down(random);
      far.AddTail(PlaceShape(new FarLine(Pt(x, y), Pt(x + 30, y + 10))));
    }
    d.doc->AddShapes(far, nullptr);
    d.doc->AddShape(PlaceShape(new CKVLineShape(Pt(100, 100), Pt(200, 100), 0)), nullptr);
    d.doc->AddShape(PlaceShape(new CKVLineShape(Pt(150, 50), Pt(150, 150), 0)), nullptr);
    prepared.push_back(count);
  }
  d.view->undoPosition = 0;
  d.view->SaveUndo(0);
  d.view->DeselectAll();
  const CKVShapeArray& shapes = d.doc->GetActiveLayer()->m_shapes;
  d.view->SelectShape(shapes[1], true, false);
  d.view->SelectShape(shapes[0], true, false);
  Settle(d);
  return d;
}

// The snapshot and the repaint that every command pays, measured now.
double Baseline(Drawing& d) {
  auto start = Clock::now();
  d.view->SaveUndo(552);
  const double snapshot = Seconds(Clock::now() - start);
  d.view->undoPosition = 0;
  d.view->SaveUndo(0);
  start = Clock::now();
  d.view->Invalidate(FALSE);
  Settle(d);
  return snapshot + Seconds(Clock::now() - start);
}

// Undoes the command's step, leaving the crossed lines as they were.
void Restore(Drawing& d, int count) {
  if (d.view->undoPosition > 0) d.view->Undo();
  WithCrossedLines(count);
}

// Posted input takes time from the last input, so presses never make double clicks.
ULONGLONG NextInputTime() {
  static ULONGLONG t = 0;
  t = std::max(t, PlatformInputTime()) + 1000;
  return t;
}

// A click posted at the drawing point, settled with its repaint; the seconds it took.
double ClickAt(Drawing& d, const LongPoint& point) {
  POINT o;
  d.view->GetScrollOrigin(o, true);
  const CPoint device = d.view->GetDocMapper().ToDevicePoint(point);
  POINT at{device.x - o.x, device.y - o.y};
  ::ClientToScreen(d.view->m_hWnd, &at);
  const ULONGLONG t = NextInputTime();
  const auto start = Clock::now();
  PlatformPostMouse(WM_LBUTTONDOWN, at, t);
  PlatformPostMouse(WM_LBUTTONUP, at, t + 10);
  Settle(d);
  return Seconds(Clock::now() - start);
}

void EditTrim(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Drawing& d = WithCrossedLines(count);
  double command = 0, baseline = 0;
  for (auto _ : state) {
    baseline += Baseline(d);
    const auto start = Clock::now();
    ::PostMessage(d.view->m_hWnd, WM_COMMAND, 41155, 0);
    Settle(d);
    const double took = Seconds(Clock::now() - start);
    command += took;
    state.SetIterationTime(took);
    if (d.view->GetSelection().GetCount() != 4) state.SkipWithError("the lines were not trimmed");
    Restore(d, count);
  }
  state.counters["ratio_to_snapshot_and_repaint"] = command / baseline;
}

void EditFilletClick(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Drawing& d = WithCrossedLines(count);
  double click = 0, baseline = 0;
  for (auto _ : state) {
    baseline += Baseline(d);
    ::PostMessage(d.view->m_hWnd, WM_COMMAND, 41156, 0);
    Settle(d);
    if (!d.view->filletContext->CandidatesShown()) state.SkipWithError("no candidates");
    const double took = ClickAt(d, Pt(170, 120));
    click += took;
    state.SetIterationTime(took);
    if (d.view->filletContext->CandidatesShown()) state.SkipWithError("the click chose no arc");
    Restore(d, count);
  }
  state.counters["ratio_to_snapshot_and_repaint"] = click / baseline;
}

// The drawing with the crossed lines and a command tool armed as the command leaves it: the
// chamfer's with nothing selected, Extend's with the horizontal line selected and "An
// existing line" chosen in its dialog. The far lines' count starts at 0.
Drawing& ArmedForPick(int count, int tool) {
  Drawing& d = WithCrossedLines(count);
  d.view->DeselectAll();
  if (tool == 41154) {
    d.view->SelectShape(d.doc->GetActiveLayer()->m_shapes[1], true, false);
    d.view->extendState = 0;
    d.view->StartCommandTool(41154, 0, 0);
  } else {
    ::PostMessage(d.view->m_hWnd, WM_COMMAND, static_cast<WPARAM>(tool), 0);
  }
  Settle(d);
  FarLine::asked = 0;
  return d;
}

// The chamfer's first pick, with nothing selected: the line under the click is found and
// selected, and the tool waits for the second.
void EditChamferPick(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::int64_t far = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Drawing& d = ArmedForPick(count, 41157);
    state.ResumeTiming();
    const double took = ClickAt(d, Pt(120, 100));
    state.SetIterationTime(took);
    far += FarLine::asked;
    if (d.view->GetSelection().GetCount() != 1 || d.view->commandTool != 41157) state.SkipWithError("no line picked");
  }
  state.counters["far_hit_tests"] = static_cast<double>(far);
}

// Extend's pick of the vertical line as the boundary for the horizontal one, which already
// reaches it: the pick, and the repaint; nothing moves and nothing is recorded.
void EditExtendPick(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::int64_t far = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Drawing& d = ArmedForPick(count, 41154);
    const INT_PTR steps = d.view->undoItems.GetSize();
    state.ResumeTiming();
    const double took = ClickAt(d, Pt(150, 130));
    state.SetIterationTime(took);
    far += FarLine::asked;
    if (d.view->commandTool == 41154 || d.view->undoItems.GetSize() != steps) state.SkipWithError("no line picked, or a step");
  }
  state.counters["far_hit_tests"] = static_cast<double>(far);
}

// Lines joining the points of a serpentine walk over a square grid, selected in random order,
// each turned round at random: one chain.
struct Chain {
  std::vector<std::unique_ptr<CKVShape>> lines;
  CObList selection;
};

Chain& ChainOf(int count) {
  static auto* chains = new std::vector<std::pair<int, std::unique_ptr<Chain>>>;
  for (auto& [n, chain] : *chains)
    if (n == count) return *chain;
  auto chain = std::make_unique<Chain>();
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count + 1))));
  const double step = 0.05;  // well beyond the ends' tolerance
  const auto point = [&](int i) {
    const int row = i / side, column = row % 2 == 0 ? i % side : side - 1 - i % side;
    return Pt(column * step, row * step);
  };
  std::mt19937 random(7);
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), random);
  for (int i : order) {
    const bool turned = (random() & 1) != 0;
    const LongPoint a = point(i), b = point(i + 1);
    chain->lines.push_back(std::unique_ptr<CKVShape>(PlaceShape(new CKVLineShape(turned ? b : a, turned ? a : b, 0))));
    chain->selection.AddTail(chain->lines.back().get());
  }
  chains->emplace_back(count, std::move(chain));
  return *chains->back().second;
}

void EditCanAttach(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Chain& chain = ChainOf(count);
  CAttachContext context;
  for (auto _ : state) {
    if (!context.CanAttach(chain.selection)) state.SkipWithError("the chain did not close up");
  }
  state.counters["ns_per_line"] =
      benchmark::Counter(static_cast<double>(count) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::unique_ptr<CKVShape> Star(double cx, double cy, double turn) {
  constexpr int kVertices = 1000;
  auto star = std::make_unique<CKVPolygonShape>(CKVPolygonShape::kindPolygon, kVertices, true);
  for (int i = 0; i < kVertices; ++i) {
    const double radius = i % 2 == 0 ? 1000.0 : 800.0;
    const double a = turn + 2.0 * std::numbers::pi * i / kVertices;
    star->SetShapePoint(i, Pt(cx + radius * std::cos(a), cy + radius * std::sin(a)));
  }
  star->UpdateExtent();
  return star;
}

void EditCutStar(benchmark::State& state, bool byStar) {
  const auto star = Star(0, 0, 0);
  const auto cutter = byStar ? Star(300, 100, 0.001)
                             : std::unique_ptr<CKVShape>(PlaceShape(new CKVLineShape(Pt(-1200, -300), Pt(1200, 400), 0)));
  std::size_t pieces = 0;
  for (auto _ : state) {
    CSubContext context;
    CObList made;
    if (!context.CutOne(star.get(), cutter.get(), made)) state.SkipWithError("the star was not cut");
    state.PauseTiming();
    pieces = static_cast<std::size_t>(made.GetCount());
    while (!made.IsEmpty()) delete made.RemoveHead();
    state.ResumeTiming();
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000);
  if (std::getenv("VELLARA_BENCH_LARGE")) b->Arg(1000000);
}

BENCHMARK(EditTrim)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EditFilletClick)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
// The set-up of each pick takes a snapshot of the drawing: a fixed count keeps the run short.
BENCHMARK(EditChamferPick)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(EditExtendPick)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(EditCanAttach)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EditCutStar, by_line, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EditCutStar, by_star, true)->Unit(benchmark::kMillisecond);

}  // namespace
