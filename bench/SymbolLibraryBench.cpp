// Symbol libraries at the size of large collections: opening and saving ".dsy" files of 1,000
// symbols (100,000 shapes) and 10,000 (1,000,000), each symbol a group of 100 mixed shapes,
// beside the document archive storing and loading one layer of the same groups in the same
// run; and a 100,000-shape symbol through the clipboard block (Copy writes it, Paste makes the
// symbol of it) beside the layer's store and load of those shapes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "MixedShapes.h"
#include "document/Layer.h"
#include "libraries/symbols/SymbolLibraryDoc.h"
#include "libraries/symbols/SymbolLibraryView.h"
#include "platform/afx/CreateContext.h"
#include "platform/afx/FrameWnd.h"
#include "platform/win/PlatformUi.h"
#include "resources/AppIds.h"
#include "resources/ProgramResources.h"
#include "platform/base/GlobalMemory.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/KVGroupShape.h"
#include "support/SymbolLibraries.h"

namespace {

constexpr int kShapesPerSymbol = 100;

// Windows need the widgets' application, made before anything asks for the plain one.
void EnsureBenchApplication() {
  static bool started = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "vellara_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    RegisterProgramResources();
    return true;
  }();
  benchmark::DoNotOptimize(started);
}

std::string FolderPath() {
  static std::string path = [] {
    char pattern[] = "/tmp/bench_symbols-XXXXXX";
    std::string made = ::mkdtemp(pattern) ? pattern : "/tmp/bench_symbols";
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(FolderPath(), error);
    });
    return made;
  }();
  return path;
}

CKVShape* Group(int first, int count) {
  CObList members;
  for (int i = 0; i < count; ++i) members.AddTail(MakeMixedShape(first + i));
  auto* group = new CKVGroupShape(members);
  group->UpdateExtent();
  group->SetDatumIndex(CKVShape::datumDefault);
  return group;
}

// The library of `symbols` groups saved once, by size.
const std::string& LibraryFile(int symbols) {
  static std::map<int, std::string> made;
  std::string& path = made[symbols];
  if (!path.empty()) return path;
  path = FolderPath() + "/lib" + std::to_string(symbols) + ".dsy";
  CSymbolLibraryDoc doc;
  for (int s = 0; s < symbols; ++s) {
    CKVShape* group = Group(s * kShapesPerSymbol, kShapesPerSymbol);
    group->SetInfoFields(("Symbol " + std::to_string(s)).c_str(), "", "", "", "");
    symbol_libraries::Add(doc, group);
  }
  doc.OnSaveDocument(path.c_str());
  return path;
}

// One layer of the same shapes as the symbols: `groups` groups of `members` mixed shapes.
CLayer& LayerOf(int groups, int members) {
  static std::map<std::pair<int, int>, std::unique_ptr<CLayer>> made;
  auto& layer = made[{groups, members}];
  if (layer) return *layer;
  layer = std::make_unique<CLayer>();
  for (int g = 0; g < groups; ++g) layer->m_shapes.Add(Group(g * members, members));
  return *layer;
}

// The layer through the document archive's form in memory, stored and read back.
void StoreAndLoad(benchmark::State& state, CLayer& layer, std::int64_t shapes) {
  for (auto _ : state) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      layer.Serialize(ar);
      ar.Close();
    }
    file.SeekToBegin();
    CLayer read;
    CArchive ar(&file, CArchive::load);
    read.Serialize(ar);
    ar.Close();
    benchmark::DoNotOptimize(read.m_shapes.GetSize());
  }
  state.SetItemsProcessed(state.iterations() * shapes);
}

void BM_SymbolLibraryOpen(benchmark::State& state) {
  EnsureBenchApplication();
  const int symbols = static_cast<int>(state.range(0));
  const std::string& path = LibraryFile(symbols);
  for (auto _ : state) {
    CSymbolLibraryDoc doc;
    if (!doc.OnOpenDocument(path.c_str())) state.SkipWithError("did not open");
    benchmark::DoNotOptimize(doc.GetSymbolCount());
  }
  state.SetItemsProcessed(state.iterations() * symbols * kShapesPerSymbol);
}

void BM_SymbolLibrarySave(benchmark::State& state) {
  EnsureBenchApplication();
  const int symbols = static_cast<int>(state.range(0));
  CSymbolLibraryDoc doc;
  if (!doc.OnOpenDocument(LibraryFile(symbols).c_str())) state.SkipWithError("did not open");
  const std::string path = FolderPath() + "/saved.dsy";
  for (auto _ : state) benchmark::DoNotOptimize(doc.OnSaveDocument(path.c_str()));
  state.SetItemsProcessed(state.iterations() * symbols * kShapesPerSymbol);
}

// The baselines: a layer of the libraries' groups, and of the copied symbol.
void BM_LayerArchiveStoreLoad(benchmark::State& state) {
  EnsureBenchApplication();
  const int symbols = static_cast<int>(state.range(0));
  StoreAndLoad(state, LayerOf(symbols, kShapesPerSymbol), static_cast<std::int64_t>(symbols) * kShapesPerSymbol);
}

void BM_LayerArchiveStoreLoadOneGroup(benchmark::State& state) {
  EnsureBenchApplication();
  StoreAndLoad(state, LayerOf(1, static_cast<int>(state.range(0))), state.range(0));
}

void BM_SymbolCopyPaste(benchmark::State& state) {
  EnsureBenchApplication();
  const int shapes = static_cast<int>(state.range(0));
  CSymbolLibraryDoc doc;
  symbol_libraries::Add(doc, Group(0, shapes));
  for (auto _ : state) {
    HGLOBAL block = MakeSymbolBlock(&doc, *doc.GetSymbol(0), true);
    LONG resolution = 0, scale = 0;
    CKVShape* symbol = MakeSymbolFromBlock(&doc, block, resolution, scale);
    ::GlobalFree(block);
    benchmark::DoNotOptimize(symbol);
    delete symbol;
  }
  state.SetItemsProcessed(state.iterations() * shapes);
}

// A library window of `symbols` one-box symbols, kept to the end.
CSymbolLibraryView* WindowOf(int symbols) {
  static std::map<int, CSymbolLibraryView*> made;
  CSymbolLibraryView*& view = made[symbols];
  if (view) return view;
  auto* doc = new CSymbolLibraryDoc;
  doc->m_bAutoDelete = FALSE;
  for (int s = 0; s < symbols; ++s) {
    CKVShape* shape = MakeMixedShape(s);
    shape->SetInfoFields(("Symbol " + std::to_string((s * 7919) % symbols)).c_str(), "", "", "", "");
    symbol_libraries::Add(*doc, shape);
  }
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CSymbolLibraryView);
  context.m_pCurrentDoc = doc;
  auto* frame = new CFrameWnd;
  frame->Create(nullptr, "Symbols", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 600), nullptr, nullptr, 0, &context);
  frame->InitialUpdateFrame(doc, TRUE);
  PlatformPumpUntilIdle();
  view = static_cast<CSymbolLibraryView*>(frame->GetActiveView());
  return view;
}

void BM_FillSymbolList(benchmark::State& state) {
  EnsureBenchApplication();
  CSymbolLibraryView* view = WindowOf(static_cast<int>(state.range(0)));
  for (auto _ : state) view->FillSymbolList(true);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The baseline: the list box alone taking the same names and data in the entries' order.
void BM_ListBoxAddStrings(benchmark::State& state) {
  EnsureBenchApplication();
  CSymbolLibraryView* view = WindowOf(static_cast<int>(state.range(0)));
  CSymbolLibraryDoc* doc = view->GetDocument();
  for (auto _ : state) {
    view->m_symbolList.ResetContent();
    for (int i = 0; i < doc->GetSymbolCount(); ++i) {
      const int at = view->m_symbolList.AddString(doc->GetSymbol(i)->m_pShape->GetInfoField(0));
      view->m_symbolList.SetItemData(at, static_cast<DWORD_PTR>(i));
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_SymbolLibraryOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SymbolLibrarySave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerArchiveStoreLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SymbolCopyPaste)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerArchiveStoreLoadOneGroup)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillSymbolList)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxAddStrings)->Arg(10000)->Unit(benchmark::kMillisecond);
