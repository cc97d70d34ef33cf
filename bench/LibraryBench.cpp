// The library storage at the size of large libraries and drawings: opening a library of 1,000
// and 10,000 items with 300 x 150 pictures (open, sort, every picture's size) beside a plain
// loop that reads each name file and the first 4 KB of each picture; and adding and saving an
// item of 100,000 and 1,000,000 mixed shapes beside the installed writer alone on the same
// drawing (here the test fake's archive form, until the Kestova 6 writer is installed).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "LibraryBenchFolders.h"
#include "MixedShapes.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "libraries/Library.h"
#include "libraries/LibraryFolders.h"
#include "libraries/PictureCodec.h"
#include "platform/gdiplus/Image.h"
#include "support/FakeDrawingFiles.h"

namespace fs = std::filesystem;

namespace {

void BM_OpenLibrary(benchmark::State& state) {
  const std::string& path = BenchLibrary(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(BenchOpenLibrary(path));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenLibraryBaseline(benchmark::State& state) {
  const std::string& path = BenchLibrary(static_cast<int>(state.range(0)));
  char buffer[4096];
  for (auto _ : state) {
    std::size_t total = 0;
    for (const auto& entry : fs::directory_iterator(path + "/WickLibrary_Items")) {
      for (const char* file : {"/WickLibraryItem_Name.txt", "/WickLibraryItem_Thumbnail.jpg"}) {
        std::FILE* f = std::fopen((entry.path().native() + file).c_str(), "rb");
        if (!f) continue;
        total += std::fread(buffer, 1, sizeof buffer, f);
        std::fclose(f);
      }
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

CFakeDrawingFiles& Writer() {
  static CFakeDrawingFiles files = [] {
    CFakeDrawingFiles f;
    f.archiveForm = true;
    return f;
  }();
  SetDrawingFiles(&files);
  return files;
}

CVellaraDoc& Drawing(int shapes) {
  static std::map<int, std::unique_ptr<CVellaraDoc>> docs;
  auto& doc = docs[shapes];
  if (doc) return *doc;
  EnsureBenchApplication();
  doc = std::make_unique<CVellaraDoc>();
  auto* layer = new CLayer;
  layer->m_shapes.SetSize(0, shapes);
  for (int i = 0; i < shapes; ++i) layer->m_shapes.Add(MakeMixedShape(i));
  doc->m_layers.Add(layer);
  doc->m_nActiveLayer = 0;
  return *doc;
}

void BM_AddAndSaveItem(benchmark::State& state) {
  Writer();
  CVellaraDoc& doc = Drawing(static_cast<int>(state.range(0)));
  CLibrary library;
  library.m_strPath = (TheBenchLibraryFolder().path + "/New.wicklibrary").c_str();
  for (auto _ : state) {
    auto* item = new CLibraryItem;
    item->m_pThumbnail = new Gdiplus::Bitmap(600, 300, Gdiplus::PixelFormat32bppARGB);
    item->m_pDocument = &doc;
    library.AddItem(item);
    library.Save();
    state.PauseTiming();
    library.m_items.RemoveAll();
    item->m_pDocument = nullptr;  // the drawing serves every round
    DeleteFolderTree(item->m_strFolder);
    delete item;
    state.ResumeTiming();
  }
}

void BM_AddAndSaveItemBaseline(benchmark::State& state) {
  CFakeDrawingFiles& files = Writer();
  CVellaraDoc& doc = Drawing(static_cast<int>(state.range(0)));
  const std::string path = TheBenchLibraryFolder().path + "/drawing.kv60";
  for (auto _ : state) {
    files.WriteKV60Document(doc, path.c_str(), true);
    state.PauseTiming();
    fs::remove(path);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_OpenLibrary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLibraryBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAndSaveItem)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAndSaveItemBaseline)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
