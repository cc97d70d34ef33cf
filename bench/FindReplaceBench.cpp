// Find/Replace and Edit Object Info on large drawings of mixed shapes. Search runs on every
// key typed into a find text, over every layer with "All Layers": its time at 100,000 and
// 1,000,000 shapes, against a plain walk of the same shapes' first strings. Replace All of
// 10,000 found shapes, with its one undo step, in drawings of 100,000 and 1,000,000 shapes:
// the cost per replaced shape. Edit Object Info's OK on 10,000 and 100,000 selected shapes.
// The 1,000,000-shape sizes run with VELLARA_BENCH_LARGE set.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

#include "ViewDrawing.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "shapes/KVRectangle.h"
#include "tools/FindReplaceDlg.h"
#include "tools/ObjectInfoDialogs.h"
#include "view/VellaraView.h"

namespace {

// A drawing of `count` shapes in which every `every`-th is a "Bolt", with a "Nut" square.
struct Drawing : BenchViewDrawing {
  CFindReplaceDlg dialog;
};

CWinApp* App() {
  static CWinApp* app = [] {
    EnsureBenchWidgets();
    return new CWinApp("Vellara");
  }();
  return app;
}

void MarkBolts(CLayer* layer, int every) {
  for (INT_PTR i = 0; i < layer->m_shapes.GetSize(); ++i)
    layer->m_shapes[i]->SetInfoFields(i % every == 0 ? "Bolt" : "", "", "", "", "");
}

Drawing& DrawingOf(int count, int every) {
  static auto* drawings = new std::map<std::pair<int, int>, std::unique_ptr<Drawing>>;
  auto& slot = (*drawings)[{count, every}];
  if (slot) return *slot;
  CWinApp* app = App();
  slot = std::make_unique<Drawing>();
  Drawing& d = *slot;
  OpenBenchViewDrawing(
      d, count,
      [every](CLayer* layer) {
        MarkBolts(layer, every);
        auto* nut = new CKVRectangle(CKVRectangle::methodCorner);
        const LongPoint corners[] = {LongPoint(Fixed(10), Fixed(10)), LongPoint(Fixed(30), Fixed(10)),
                                     LongPoint(Fixed(30), Fixed(30)), LongPoint(Fixed(10), Fixed(30))};
        for (int k = 0; k < 4; ++k) nut->SetShapePoint(k, corners[k]);
        nut->UpdateExtent();
        nut->SetInfoFields("Nut", "", "", "", "");
        layer->m_shapes.Add(nut);
      },
      1);
  app->m_pMainWnd = d.frame;
  d.dialog.Create(d.frame);
  d.dialog.CheckDlgButton(find_replace_ids::IDC_ALL_LAYERS, BST_CHECKED);
  d.dialog.ShowWindow(SW_SHOW);
  PlatformPumpUntilIdle();
  return d;
}

void Target(Drawing& d) {
  App()->m_pMainWnd = d.frame;
  d.dialog.SetActiveWindow();
}

// Search with "All Layers", beside reading every shape's first string once.
void FindReplaceSearch(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Drawing& d = DrawingOf(count, 100);
  Target(d);
  d.dialog.SetDlgItemText(find_replace_ids::IDC_FIND_TEXT_FIRST, "Bolt");
  const CKVShapeArray& shapes = d.doc->GetActiveLayer()->m_shapes;
  double search = 0, walk = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    d.dialog.Search();
    const double s = BenchSeconds(std::chrono::steady_clock::now() - start);
    search += s;
    start = std::chrono::steady_clock::now();
    int bolts = 0;
    for (INT_PTR i = 0; i < shapes.GetSize(); ++i) bolts += shapes[i]->GetInfoField(0).GetLength() == 4 ? 1 : 0;
    benchmark::DoNotOptimize(bolts);
    walk += BenchSeconds(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(s);
  }
  state.counters["found"] = static_cast<double>(d.dialog.m_foundShapes.size());
  state.counters["ratio_to_walk"] = search / walk;
}

// Replace All of 10,000 "Bolt" shapes by copies of the "Nut", with its undo step and the one
// repaint after it; the drawing is put back between runs.
void FindReplaceReplaceAll(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Drawing& d = DrawingOf(count, count / 10000);
  Target(d);
  CLayer* layer = d.doc->GetActiveLayer();
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    d.dialog.SetDlgItemText(find_replace_ids::IDC_FIND_TEXT_FIRST, "Bolt");
    d.dialog.SetDlgItemText(find_replace_ids::IDC_REPLACE_TEXT_FIRST, "Nut");
    d.dialog.Search();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    d.dialog.SendMessage(WM_COMMAND, MAKEWPARAM(find_replace_ids::IDC_REPLACE_ALL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(::GetDlgItem(d.dialog.m_hWnd, find_replace_ids::IDC_REPLACE_ALL)));
    d.view->UpdateWindow();
    const double t = BenchSeconds(std::chrono::steady_clock::now() - start);
    total += t;
    state.SetIterationTime(t);
    state.PauseTiming();
    // The copies become bolts again; the undo steps go.
    d.view->DeselectAll();
    MarkBolts(layer, count / 10000);
    layer->m_shapes[layer->m_shapes.GetSize() - 1]->SetInfoFields("Nut", "", "", "", "");
    d.view->undoPosition = 0;
    d.view->SaveUndo(0);
    state.ResumeTiming();
  }
  state.counters["us_per_replaced"] = total / static_cast<double>(state.iterations()) / 10000 * 1e6;
}

// Edit Object Info's OK on the selected shapes, typed into its F3 field.
void FindReplaceEditObjectInfo(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Drawing& d = DrawingOf(count, 100);
  CLayer* layer = d.doc->GetActiveLayer();
  CShapeList selection;
  for (int i = 0; i < count; ++i) selection.AddTail(layer->m_shapes[i]);
  double ok = 0;
  PlatformSetModalResponder([&](const PlatformModalRequest& request) -> INT_PTR {
    ::SetDlgItemText(request.hwnd, info_dialog_ids::IDC_INFO_VALUE_FIRST + 2, "Steel");
    const auto start = std::chrono::steady_clock::now();
    ::SendMessage(request.hwnd, WM_COMMAND, IDOK, 0);
    ok = BenchSeconds(std::chrono::steady_clock::now() - start);
    return PLATFORM_RUN_MODAL_LOOP;
  });
  for (auto _ : state) {
    CObjectInfoDlg dialog(d.doc.get(), &selection, d.view);
    dialog.DoModal();
    state.SetIterationTime(ok);
  }
  PlatformSetModalResponder(nullptr);
  state.counters["us_per_shape"] = ok / count * 1e6;
}

void Drawings(benchmark::internal::Benchmark* b) {
  b->Arg(100000);
  if (std::getenv("VELLARA_BENCH_LARGE")) b->Arg(1000000);
}

}  // namespace

BENCHMARK(FindReplaceSearch)->Apply(Drawings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FindReplaceReplaceAll)->Apply(Drawings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(FindReplaceEditObjectInfo)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
