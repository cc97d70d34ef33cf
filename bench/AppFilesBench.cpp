// Saving and opening a large drawing the way the user does: a stationery of 1,000,000 named
// shapes saved in place through the document's DoSave (the archive form, written beside the
// file and renamed over it) and opened through the application's OpenDocumentFile (a new
// drawing window filled from the file), each beside a plain write or read of the same bytes.
// The counters give the plain time and the ratio.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "app/VellaraApp.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/DocTemplate.h"
#include "platform/win/PlatformUi.h"
#include "resources/ProgramResources.h"
#include "shapes/KVShape.h"

namespace {

constexpr int kShapes = 1000000;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

BenchProgram& Program() {
  static BenchProgram program;
  return program;
}

CVellaraDoc* MakeStationery(const std::string& path) {
  auto* doc = static_cast<CVellaraDoc*>(Program().app->m_pDrawingTemplate->OpenDocumentFile(nullptr, TRUE));
  CLayer* layer = doc->GetActiveLayer();
  layer->m_shapes.SetSize(kShapes);
  for (int i = 0; i < kShapes; ++i) {
    auto* shape = new CKVShape;
    char part[16];
    std::snprintf(part, sizeof part, "Part %d", i);
    shape->SetInfoFields(part, "", "", "", "");
    shape->SetExtent(LongRect(Fixed(i % 1000), Fixed(i / 1000), Fixed(i % 1000 + 5), Fixed(i / 1000 + 5)));
    layer->m_shapes[i] = shape;
  }
  doc->SetPathName(path.c_str(), FALSE);
  doc->m_bStationery = true;
  doc->m_bSavedNative = true;
  return doc;
}

std::string StationeryPath() { return Program().folder + "/large.drs"; }

double PlainWrite(const std::vector<char>& bytes, const std::string& path) {
  const auto start = Clock::now();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return Seconds(start);
}

std::vector<char> FileBytes(const std::string& path) {
  std::vector<char> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  std::fseek(f, 0, SEEK_END);
  bytes.resize(static_cast<std::size_t>(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  return bytes;
}

void BM_SaveStationeryThroughDoSave(benchmark::State& state) {
  CVellaraDoc* doc = MakeStationery(StationeryPath());
  double plain = 0, saved = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!doc->DoSave(StationeryPath().c_str())) state.SkipWithError("the save failed");
    const double seconds = Seconds(start);
    state.SetIterationTime(seconds);
    saved += seconds;
    plain += PlainWrite(FileBytes(StationeryPath()), Program().folder + "/plain.bin");
  }
  state.counters["plain_ms"] = plain * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = saved / plain;
  state.counters["bytes"] = static_cast<double>(FileBytes(StationeryPath()).size());
  doc->OnCloseDocument();
}
BENCHMARK(BM_SaveStationeryThroughDoSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenStationeryThroughOpenDocumentFile(benchmark::State& state) {
  MakeStationery(StationeryPath())->DoSave(StationeryPath().c_str());
  Program().app->m_pDrawingTemplate->CloseAllDocuments(FALSE);
  double plain = 0, opened = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    CDocument* doc = Program().app->OpenDocumentFile(StationeryPath().c_str());
    const double seconds = Seconds(start);
    if (!doc || static_cast<CVellaraDoc*>(doc)->GetActiveLayer()->m_shapes.GetSize() != kShapes)
      state.SkipWithError("the open failed");
    state.SetIterationTime(seconds);
    opened += seconds;
    if (doc) doc->OnCloseDocument();
    const auto read = Clock::now();
    benchmark::DoNotOptimize(FileBytes(StationeryPath()).size());
    plain += Seconds(read);
  }
  state.counters["plain_ms"] = plain * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = opened / plain;
}
BENCHMARK(BM_OpenStationeryThroughOpenDocumentFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
