// The view's clipboard and Arrange commands on large drawings of mixed shapes: Copy and Paste
// of every shape (through an in-memory clipboard) beside storing and loading the same shapes
// in the archive form; Select All with the repaint it causes; and Bring To Front and Send To
// Back of every tenth shape, beside a stable partition of the shape array.
// The default sizes are 100,000 shapes; 1,000,000 is run by hand with --benchmark_filter.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "MixedShapes.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/FrameWnd.h"
#include "platform/files/Archive.h"
#include "platform/base/GlobalMemory.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/PlatformUi.h"
#include "resources/PlatformIds.h"
#include "resources/ProgramResources.h"
#include "support/MemoryClipboard.h"
#include "view/VellaraView.h"
#include "ViewDrawing.h"

namespace {

using Drawing = BenchViewDrawing;

Drawing& DrawingOf(int count) { return BenchViewDrawingOf(count); }


void DropSteps(Drawing& d) {
  d.view->undoPosition = 0;
  d.view->SaveUndo(0);
}

// Copy and Paste of every shape, beside the archive store and load of the same shapes.
void ClipboardCopyPaste(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Drawing& d = DrawingOf(count);
  MemoryClipboard clipboard;
  CLayer* layer = d.doc->GetActiveLayer();
  double copy = 0, paste = 0, store = 0, load = 0, block = 0, picture = 0;
  for (auto _ : state) {
    d.view->SelectAllShapes();
    auto start = std::chrono::steady_clock::now();
    d.view->CopySelection();
    copy += BenchSeconds(std::chrono::steady_clock::now() - start);
    // Its two halves apart: the shape list block and the picture.
    start = std::chrono::steady_clock::now();
    ::GlobalFree(d.view->MakeShapeListData(false));
    block += BenchSeconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    ::DeleteEnhMetaFile(d.view->MakeSelectionMetafile());
    picture += BenchSeconds(std::chrono::steady_clock::now() - start);
    const POINT at{200, 200};
    start = std::chrono::steady_clock::now();
    d.view->Paste(false, &at);
    const double p = BenchSeconds(std::chrono::steady_clock::now() - start);
    paste += p;
    // The pasted shapes are the front ones: they go again.
    d.view->GetSelection().RemoveAll();
    for (int i = 0; i < count; ++i) delete layer->m_shapes[i];
    layer->m_shapes.RemoveAt(0, count);
    DropSteps(d);

    CMemFile file(1 << 20);
    start = std::chrono::steady_clock::now();
    {
      CArchive ar(&file, CArchive::store, 4096);
      ar.m_pDocument = d.doc.get();
      layer->m_shapes.Serialize(ar);
      ar.Close();
    }
    store += BenchSeconds(std::chrono::steady_clock::now() - start);
    file.SeekToBegin();
    CKVShapeArray loaded;
    start = std::chrono::steady_clock::now();
    {
      CArchive ar(&file, CArchive::load, 4096);
      ar.m_pDocument = d.doc.get();
      loaded.Serialize(ar);
      ar.Close();
    }
    load += BenchSeconds(std::chrono::steady_clock::now() - start);
    for (INT_PTR i = 0; i < loaded.GetSize(); ++i) delete loaded[i];
    state.SetIterationTime(p);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["copy_ms"] = copy / n * 1000;
  state.counters["paste_ms"] = paste / n * 1000;
  state.counters["copy_to_store"] = copy / store;
  state.counters["block_to_store"] = block / store;
  state.counters["picture_ms"] = picture / n * 1000;
  state.counters["paste_to_load"] = paste / load;
}

// Select All and the repaint of the window it causes.
void ClipboardSelectAll(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    d.view->DeselectAll();
    PlatformPumpUntilIdle();
    const auto start = std::chrono::steady_clock::now();
    ::SendMessage(d.view->m_hWnd, WM_COMMAND, ID_EDIT_SELECT_ALL, 0);
    d.view->UpdateWindow();
    state.SetIterationTime(BenchSeconds(std::chrono::steady_clock::now() - start));
    DropSteps(d);
  }
  d.view->DeselectAll();
}

// Bring To Front, then Send To Back, of every tenth shape, beside a stable partition of the
// same array.
void ClipboardBringToFront(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Drawing& d = DrawingOf(count);
  CLayer* layer = d.doc->GetActiveLayer();
  double arrange = 0, partition = 0;
  for (auto _ : state) {
    d.view->DeselectAll();
    for (int i = 0; i < count; i += 10) d.view->GetSelection().AddTail(layer->m_shapes[i * 7 % count]);
    auto start = std::chrono::steady_clock::now();
    ::SendMessage(d.view->m_hWnd, WM_COMMAND, view_ids::ID_ARRANGE_BRING_TO_FRONT, 0);
    const double front = BenchSeconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    ::SendMessage(d.view->m_hWnd, WM_COMMAND, view_ids::ID_ARRANGE_SEND_TO_BACK, 0);
    const double back = BenchSeconds(std::chrono::steady_clock::now() - start);
    arrange += front + back;
    DropSteps(d);

    std::vector<CKVShape*> order(layer->m_shapes.GetData(), layer->m_shapes.GetData() + count);
    std::vector<char> chosen(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; i += 10) chosen[static_cast<size_t>(i * 7 % count)] = 1;
    std::vector<int> index(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) index[static_cast<size_t>(i)] = i;
    start = std::chrono::steady_clock::now();
    std::stable_partition(index.begin(), index.end(), [&](int i) { return chosen[static_cast<size_t>(i)] != 0; });
    benchmark::DoNotOptimize(index.data());
    partition += BenchSeconds(std::chrono::steady_clock::now() - start) * 2;
    state.SetIterationTime(front);
  }
  state.counters["ratio_to_partition"] = arrange / partition;
  d.view->DeselectAll();
}

}  // namespace

BENCHMARK(ClipboardCopyPaste)->Arg(100000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ClipboardSelectAll)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ClipboardBringToFront)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
