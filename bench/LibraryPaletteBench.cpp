// The library palette at the size of large libraries, in a 320 x 450 palette at the smallest
// cells, each beside a baseline measured in the same run:
// - the first paint of a library of 1,000 and 10,000 items (`SetLibraryPath` until the grid
//   has drawn its first page) beside the storage's own read loop over that folder (open,
//   sort, every picture's size);
// - a scroll through the whole grid page by page from a fresh load, every picture decoded
//   as it comes into view, beside FreeImage decoding every picture of the library once; with
//   the slowest page and the decoded pictures' memory beside their budget;
// - the tree rebuilt over a default library of 1,000 libraries in 100 folders beside a walk
//   of the same folders with std::filesystem;
// - an item of 100,000 mixed shapes (VELLARA_BENCH_LARGE=1 adds 1,000,000) dropped on an empty
//   drawing, from its Kestova 6 file to the repainted view, beside the reader alone on that
//   file;
// - a press and release on that item in the grid (the drag is made ready, and nothing of the
//   drawing is read).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "LibraryBenchFolders.h"
#include "MainWindowBench.h"
#include "TiffFreeImage.h"
#include "libraries/Library.h"
#include "libraries/LibraryDoc.h"
#include "libraries/LibraryItem.h"
#include "libraries/LibraryListView.h"
#include "libraries/LibraryPalette.h"
#include "platform/win/PlatformUi.h"
#include "resources/LibrariesIds.h"
#include "ViewDrawing.h"
#include "kvexchange/SiblingDrawingFiles.h"
#include "platform/win/MessageBox.h"
#include "resources/ViewOutputIds.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Palette {
  CLibraryDoc doc;
  CLibraryFrame* frame = nullptr;
  CLibraryListView* grid = nullptr;
  CLibraryTreeView* tree = nullptr;
  std::string empty;  // a library without items, shown between rounds
};

// The widgets' application, the program's resources, the settings and shared-data folders
// in the benchmark's own folder, and one palette of 320 x 450.
Palette& ThePalette() {
  static Palette* palette = [] {
    const std::string root = TheBenchLibraryFolder().path;
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    EnsureBenchWidgets();
    static CSiblingDrawingFiles files;  // items are real Kestova 6 files
    SetDrawingFiles(&files);
    PlatformSetMessageBoxResponder([](const PlatformMessageBoxRecord&) { return IDNO; });
    auto* p = new Palette;
    p->empty = root + "/Empty.wicklibrary";
    fs::create_directories(p->empty + "/WickLibrary_Items");
    p->doc.m_bAutoDelete = FALSE;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CLibraryMainView);
    context.m_pCurrentDoc = &p->doc;
    p->frame = new CLibraryFrame;
    if (!p->frame->LoadFrame(IDR_LIBRARY_PALETTE, 0, nullptr, &context)) std::abort();
    p->frame->SetWindowPos(nullptr, 0, 0, 320, 450, SWP_NOZORDER | SWP_SHOWWINDOW);
    PlatformPumpUntilIdle();
    p->grid = p->frame->m_pItemGrid;
    p->tree = dynamic_cast<CLibraryTreeView*>(p->doc.m_pTreeWnd);
    if (!p->grid || !p->tree) std::abort();
    return p;
  }();
  return *palette;
}

void Show(Palette& p, const std::string& path) {
  p.grid->SetLibraryPath(path.c_str());
  PlatformPumpUntilIdle();
  p.grid->UpdateWindow();
}

double ReadLoop(const std::string& path) {
  const auto start = Clock::now();
  benchmark::DoNotOptimize(BenchOpenLibrary(path));
  return BenchSeconds(Clock::now() - start);
}

void PaletteFirstPaint(benchmark::State& state) {
  Palette& p = ThePalette();
  const std::string& path = BenchLibrary(static_cast<int>(state.range(0)));
  double shown = 0, read = 0;
  for (auto _ : state) {
    Show(p, p.empty);
    const auto start = Clock::now();
    Show(p, path);
    const double t = BenchSeconds(Clock::now() - start);
    if (!p.grid->LoadedLibrary() || p.grid->LoadedLibrary()->GetItemCount() != state.range(0)) state.SkipWithError("not loaded");
    read += ReadLoop(path);
    shown += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["first_paint_ms"] = shown / n * 1000;
  state.counters["read_loop_ms"] = read / n * 1000;
  state.counters["ratio_to_read_loop"] = shown / read;
}
BENCHMARK(PaletteFirstPaint)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// FreeImage decoding every picture of the library once.
double DecodeAll(const std::string& path) {
  const auto start = Clock::now();
  for (const auto& entry : fs::directory_iterator(path + "/WickLibrary_Items")) {
    const bool loaded = FreeImageLoadFile((entry.path() / kItemThumbnailFile).c_str());
    benchmark::DoNotOptimize(loaded);
  }
  return BenchSeconds(Clock::now() - start);
}

void PaletteScrollAllPages(benchmark::State& state) {
  Palette& p = ThePalette();
  const std::string& path = BenchLibrary(static_cast<int>(state.range(0)));
  double scrolled = 0, decoded = 0, worst = 0;
  int pages = 0;
  std::size_t memory = 0;
  for (auto _ : state) {
    Show(p, p.empty);
    Show(p, path);  // a fresh load: only the first page is decoded
    CRect client;
    p.grid->GetClientRect(&client);
    const int height = p.grid->GetTotalSize().cy;
    double t = 0;
    pages = 0;
    for (int y = client.Height(); y < height; y += client.Height()) {
      const auto start = Clock::now();
      p.grid->ScrollToPosition(CPoint(0, y));
      p.grid->UpdateWindow();
      const double page = BenchSeconds(Clock::now() - start);
      worst = std::max(worst, page);
      t += page;
      ++pages;
    }
    memory = std::max(memory, p.grid->DecodedThumbnailBytes());
    decoded += DecodeAll(path);
    scrolled += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["scroll_ms"] = scrolled / n * 1000;
  state.counters["decode_all_ms"] = decoded / n * 1000;
  state.counters["ratio_to_decode"] = scrolled / decoded;
  state.counters["pages"] = pages;
  state.counters["worst_page_ms"] = worst * 1000;
  state.counters["decoded_MB"] = static_cast<double>(memory) / (1 << 20);
  state.counters["budget_MB"] = static_cast<double>(kDefaultThumbnailBudget) / (1 << 20);
}
BENCHMARK(PaletteScrollAllPages)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// 100 folders of 10 libraries below the default library.
void MakeTreeFolders() {
  static bool made = [] {
    const std::string library = CLibraryDoc::GetDefaultLibraryPath().GetString();
    for (int f = 0; f < 100; ++f)
      for (int l = 0; l < 10; ++l)
        fs::create_directories(library + "/Group " + std::to_string(f) + "/Shelf " + std::to_string(l) + ".wicklibrary/WickLibrary_Items");
    return true;
  }();
  benchmark::DoNotOptimize(made);
}

// The folders the tree shows, walked alone: every folder below the default library, without
// entering libraries.
double WalkFolders(const std::string& top) {
  const auto start = Clock::now();
  int folders = 0;
  std::vector<fs::path> pending{top};
  while (!pending.empty()) {
    const fs::path folder = pending.back();
    pending.pop_back();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      if (!entry.is_directory(error)) continue;
      ++folders;
      if (entry.path().extension() != ".wicklibrary") pending.push_back(entry.path());
    }
  }
  benchmark::DoNotOptimize(folders);
  return BenchSeconds(Clock::now() - start);
}

void PaletteTreeRebuild(benchmark::State& state) {
  Palette& p = ThePalette();
  MakeTreeFolders();
  const std::string library = CLibraryDoc::GetDefaultLibraryPath().GetString();
  Show(p, library);  // the root's library: choosing the root again loads nothing
  double rebuilt = 0, walked = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    p.tree->RebuildTree();
    p.tree->UpdateWindow();
    const double t = BenchSeconds(Clock::now() - start);
    PlatformPumpUntilIdle();
    walked += WalkFolders(library);
    rebuilt += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["nodes"] = static_cast<double>(p.tree->GetTreeCtrl().GetCount());
  state.counters["rebuild_ms"] = rebuilt / n * 1000;
  state.counters["walk_ms"] = walked / n * 1000;
  state.counters["ratio_to_walk"] = rebuilt / walked;
}
BENCHMARK(PaletteTreeRebuild)->UseManualTime()->Unit(benchmark::kMillisecond);

// A library holding one item of `shapes` mixed shapes; its item folder.
const std::string& LargeItem(int shapes) {
  static std::map<int, std::string> made;
  std::string& folder = made[shapes];
  if (!folder.empty()) return folder;
  folder = TheBenchLibraryFolder().path + "/Large" + std::to_string(shapes) + ".wicklibrary/WickLibrary_Items/" +
           NewUuidString().GetString();
  fs::create_directories(folder);
  WriteFileBytes((folder + "/" + kItemNameFile).c_str(), "Large", 5);
  const std::vector<std::uint8_t>& jpeg = BenchItemPicture();
  WriteFileBytes((folder + "/" + kItemThumbnailFile).c_str(), jpeg.data(), jpeg.size());
  CVellaraDoc drawing;
  drawing.m_bUsesPrinter = false;
  drawing.OnNewDocument();
  CLayer* layer = drawing.GetLayer(0);
  layer->m_shapes.SetSize(0, shapes);
  for (int i = 0; i < shapes; ++i) layer->m_shapes.Add(MakeMixedShape(i));
  if (!WriteKV60Document(&drawing, (folder + "/" + kItemDrawingFile).c_str(), true)) std::abort();
  drawing.DeleteContents();
  return folder;
}

BenchViewDrawing& EmptyDrawing() {
  static BenchViewDrawing* d = [] {
    auto* drawing = new BenchViewDrawing;
    OpenBenchViewDrawing(*drawing, 0, [](CLayer*) {});
    drawing->frame->SetWindowPos(nullptr, 400, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // beside the palette
    PlatformPumpUntilIdle();
    return drawing;
  }();
  return *d;
}

void PaletteDropLargeItem(benchmark::State& state) {
  ThePalette();
  const int shapes = static_cast<int>(state.range(0));
  const std::string& folder = LargeItem(shapes);
  BenchViewDrawing& d = EmptyDrawing();
  double dropped = 0, read = 0;
  for (auto _ : state) {
    auto* item = new CLibraryItem;
    item->m_strFolder = folder.c_str();
    item->m_strName = "Large";
    const auto start = Clock::now();
    d.view->SendMessage(UM_DROP_LIBRARY_ITEM, MAKEWPARAM(200, 200), reinterpret_cast<LPARAM>(item));
    const double t = BenchSeconds(Clock::now() - start);
    if (d.doc->GetActiveLayer()->m_shapes.GetSize() != shapes) state.SkipWithError("the shapes did not arrive");
    {
      CVellaraDoc alone;
      alone.m_bUsesPrinter = false;
      alone.OnNewDocument();
      const auto begin = Clock::now();
      ReadKV60Document(&alone, (folder + "/" + kItemDrawingFile).c_str(), true);
      read += BenchSeconds(Clock::now() - begin);
      alone.DeleteContents();
    }
    d.view->DeselectAll();
    d.doc->GetActiveLayer()->DeleteContents();
    dropped += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["drop_ms"] = dropped / n * 1000;
  state.counters["reader_ms"] = read / n * 1000;
  state.counters["ratio_to_reader"] = dropped / read;
  state.counters["us_per_shape"] = dropped / n / shapes * 1e6;
}

void PalettePressOnLargeItem(benchmark::State& state) {
  Palette& p = ThePalette();
  const std::string& folder = LargeItem(100000);
  Show(p, fs::path(folder).parent_path().parent_path().string());
  CLibrary* shown = p.grid->LoadedLibrary();
  if (!shown || shown->GetItemCount() != 1) {
    state.SkipWithError("not loaded");
    return;
  }
  int handedOut = 0;
  for (auto _ : state) {
    const CLibraryItem* before = shown->GetItem(0);
    POINT at = CRect(before->m_cellRect).CenterPoint();
    ::ClientToScreen(p.grid->GetSafeHwnd(), &at);
    const ULONGLONG t = PlatformInputTime() + 1000;  // no double click
    const auto start = Clock::now();
    PlatformPostMouse(WM_LBUTTONDOWN, at, t);
    PlatformPostMouse(WM_LBUTTONUP, at, t + 10);
    PlatformPumpUntilIdle();
    state.SetIterationTime(BenchSeconds(Clock::now() - start));
    // The press hands the item to the drag and leaves a fresh copy in its place.
    if (shown->GetItem(0) != before) ++handedOut;
  }
  state.counters["handed_out"] = static_cast<double>(handedOut) / static_cast<double>(state.iterations());
  if (handedOut == 0) state.SkipWithError("the press reached no item");
}

void LargeItems(benchmark::internal::Benchmark* b) {
  b->Arg(100000);
  if (std::getenv("VELLARA_BENCH_LARGE")) b->Arg(1000000);
}
BENCHMARK(PalettePressOnLargeItem)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PaletteDropLargeItem)->Apply(LargeItems)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
