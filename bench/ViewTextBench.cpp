// The attribute and text-editing paths of the drawing view: a fill choice given to 100,000
// selected shapes of a large drawing (its undo step, the change and the repaint), beside the
// plain repaint of the same window; and one character typed into a 10,000-character text being
// edited in place (layout and repaint), beside repainting the editor without a change.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "ViewDrawing.h"
#include "shapes/KVText.h"

namespace {

using Drawing = BenchViewDrawing;
Drawing& DrawingOf(int count) { return BenchViewDrawingOf(count); }
double Seconds(std::chrono::steady_clock::duration t) { return BenchSeconds(t); }

// A fill colour chosen for 100,000 selected shapes: the command as the picker sends it, with
// its undo step, and the repaint; beside repainting the whole window unchanged.
void ViewFillChoiceOnSelection(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  CKVShapeArray& shapes = d.doc->GetActiveLayer()->m_shapes;
  d.view->DeselectAll();
  for (INT_PTR i = 0; i < 100000 && i < shapes.GetSize(); ++i) d.view->GetSelection().AddTail(shapes.GetAt(i));
  double command = 0, repaint = 0, change = 0, step = 0;
  UINT colour = 49002;
  for (auto _ : state) {
    d.view->undoPosition = 0;
    d.view->SaveUndo(0);
    auto start = std::chrono::steady_clock::now();
    d.view->SendMessage(WM_COMMAND, colour);
    change += Seconds(std::chrono::steady_clock::now() - start);
    d.view->UpdateWindow();
    const double t = Seconds(std::chrono::steady_clock::now() - start);
    command += t;
    colour = colour == 49002 ? 49003 : 49002;
    start = std::chrono::steady_clock::now();
    d.view->Invalidate(FALSE);
    d.view->UpdateWindow();
    repaint += Seconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    d.view->SaveUndo(515);
    step += Seconds(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(t);
  }
  state.counters["undo_step_ms"] = step / static_cast<double>(state.iterations()) * 1e3;
  d.view->undoPosition = 0;
  d.view->SaveUndo(0);
  d.view->GetSelection().RemoveAll();
  state.counters["ratio_to_repaint"] = command / repaint;
  state.counters["change_ms"] = change / static_cast<double>(state.iterations()) * 1e3;
}

// One character typed at the end of a 10,000-character text under editing, in lines of 100:
// its layout, repaint and caret; beside repainting the editor's box without a change.
void ViewTypeIntoLongText(benchmark::State& state) {
  Drawing& d = DrawingOf(1000);
  auto* text = new CKVText(CKVText::boxAutoSize);
  CStyledTextStyle style;
  style.font = d.doc->m_defaultTextParams.font;
  const int length = static_cast<int>(state.range(0));
  for (int i = 0; i < length; ++i) text->GetStyledText().AppendChar(i % 100 == 99 ? '\n' : static_cast<BYTE>('a' + i % 26), style);
  text->SetTextParamsRaw(d.doc->m_defaultTextParams);
  const auto pt = [](int x, int y) { return LongPoint(Fixed(x), Fixed(y)); };
  PlaceShape(text, {pt(40, 40), pt(200, 40), pt(200, 60), pt(40, 60)});
  d.doc->AddShape(text, nullptr);
  d.view->StartTextEditing(text);
  CInplaceEdit& editor = d.view->inplaceEdit;
  editor.SetSelection(length, length, length);
  PlatformPumpUntilIdle();
  double typing = 0, repaint = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    editor.Char('x');
    const double t = Seconds(std::chrono::steady_clock::now() - start);
    typing += t;
    editor.Char(8);
    RECT box;
    editor.GetBox(box);
    CRect shown(box);
    POINT o;
    d.view->GetScrollOrigin(o, true);
    shown.OffsetRect(-o.x, -o.y);
    start = std::chrono::steady_clock::now();
    d.view->InvalidateRect(&shown, FALSE);
    d.view->UpdateWindow();
    repaint += Seconds(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(t);
  }
  d.view->EndTextEditing();
  state.counters["ratio_to_repaint"] = typing / repaint;
}

// VELLARA_FILL_BENCH_SHAPES sets the drawing's size (1000000 for the large case, run alone).
int DrawingSize() {
  const char* size = std::getenv("VELLARA_FILL_BENCH_SHAPES");
  return size ? std::max(100000, std::atoi(size)) : 100000;
}

}  // namespace

BENCHMARK(ViewFillChoiceOnSelection)->Arg(DrawingSize())->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ViewTypeIntoLongText)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
