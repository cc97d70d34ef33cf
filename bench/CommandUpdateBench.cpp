// One whole command-update pass of the drawing view with 100,000 and 1,000,000 mixed shapes
// selected: every rule and pane the view answers (a control for each on a bar that the pass
// updates, as the idle pass updates the program's bars and the ribbon), against the baseline
// of the view's own common-pen walk of the selection (what every idle pass already did),
// measured in the same run. It runs after every burst of input: the aim is under 20 ms at
// 1,000,000 shapes. The pass after a change walks the selection again; the pass after input
// that changed nothing answers from what the view kept.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "ViewDrawing.h"
#include "platform/afx/Controls.h"
#include "resources/PlatformIds.h"

namespace {

// A pane that takes the registered messages and deletes the bitmaps it is handed.
class CSinkPane : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= 0xC000) {
      if ((wParam == 1 || wParam == 2) && lParam) ::DeleteObject(reinterpret_cast<HGDIOBJ>(lParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The command ids of the view's rules, one or a few of each row, and its panes.
std::vector<UINT> RuleIds() {
  std::vector<UINT> ids = {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_CLEAR, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL};
  const UINT ranges[][2] = {{40200, 40203}, {40206, 40213}, {40218, 40219}, {40301, 40314}, {40400, 40402}, {40407, 40407},
                            {40409, 40409}, {40421, 40422}, {40506, 40508}, {40550, 40550}, {40600, 40615}, {40701, 40701},
                            {40800, 40809}, {33000, 33015}, {33730, 33740}, {33750, 33759}, {49000, 49040}, {44000, 44020},
                            {48000, 48040}, {46000, 46020}, {50000, 50010}, {45000, 45010}, {41000, 41113}, {41150, 41154},
                            {41159, 41161}, {41165, 41168}, {41174, 41192}, {41200, 41209}};
  for (const auto& r : ranges)
    for (UINT id = r[0]; id <= r[1]; ++id) ids.push_back(id);
  return ids;
}
const UINT kPaneIds[] = {41120, 1217, 41124, 1218, 41128, 1219, 41123, 41127, 41131, 41132, 41133, 41134, 41116};

struct UpdateBar {
  std::unique_ptr<CWnd> bar;
  std::vector<std::unique_ptr<CWnd>> controls;
};

UpdateBar& BarOf(BenchViewDrawing& d) {
  static auto* bars = new std::map<CVellaraView*, std::unique_ptr<UpdateBar>>;
  auto& slot = (*bars)[d.view];
  if (slot) return *slot;
  slot = std::make_unique<UpdateBar>();
  slot->bar = std::make_unique<CWnd>();
  slot->bar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 40), d.frame, 0xE900);
  for (UINT id : RuleIds()) {
    auto control = std::make_unique<CButton>();
    control->Create("", BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), slot->bar.get(), id);
    slot->controls.push_back(std::move(control));
  }
  for (UINT id : kPaneIds) {
    auto pane = std::make_unique<CSinkPane>();
    pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), slot->bar.get(), id);
    slot->controls.push_back(std::move(pane));
  }
  return *slot;
}

// With `changed`, every pass follows a change of the document (what every command does, as it
// marks the document modified), so the pass walks the selection again; without, it follows
// input that changed nothing (a mouse move, a key that did nothing), as most idle passes do.
void CommandUpdatePass(benchmark::State& state, bool changed) {
  const int count = static_cast<int>(state.range(0));
  BenchViewDrawing& d = BenchViewDrawingOf(count);
  const LongRect all(Fixed(-10), Fixed(-10), Fixed(20010), Fixed(count / 1000 * 20 + 30));
  if (d.view->GetSelection().GetCount() != count) {
    d.view->DeselectAll();
    d.view->SelectInRect(all, true);
  }
  UpdateBar& bar = BarOf(d);
  state.counters["selected"] = static_cast<double>(d.view->GetSelection().GetCount());
  state.counters["controls"] = static_cast<double>(bar.controls.size());
  double pass = 0, walk = 0;
  for (auto _ : state) {
    if (changed) d.view->GetDocument()->SetModifiedFlag(TRUE);
    auto start = std::chrono::steady_clock::now();
    bar.bar->UpdateDialogControls(d.frame, FALSE);
    const double t = BenchSeconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(d.view->GetCommonPenModel().width);
    walk += BenchSeconds(std::chrono::steady_clock::now() - start);
    pass += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["update_pass_ms"] = pass / n * 1000;
  state.counters["common_pen_walk_ms"] = walk / n * 1000;
  state.counters["ratio_to_walk"] = pass / walk;
}
void CommandUpdatePassBench(benchmark::State& state) { CommandUpdatePass(state, false); }
void CommandUpdatePassAfterChangeBench(benchmark::State& state) { CommandUpdatePass(state, true); }
BENCHMARK(CommandUpdatePassBench)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CommandUpdatePassAfterChangeBench)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
