// A report's copy into a headless LibreOffice Calc through the bridge: the clone of 100-row and
// 1,000-row reports (every cell written and named, into a new document each time) and Update
// Link of a results-only link (one named cell a result row, found by its name). Baseline in the
// same run: as many bare cell reads by position over a connection to the same office. Items
// are cells, so the rates compare a cell written with a cell read. Without an office the
// benchmarks say so and skip. The office is started before the first benchmark and ended after the last.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "platform/ole/CalcBridge.h"
#include "reports/KVReport.h"
#include "support/CalcTestOffice.h"

namespace {

const std::string& PipeName() {
  static const std::string name = "vellara_bench_" + std::to_string(getpid());
  return name;
}

// A criteria row (name, results in column 6), then result rows of six texts.
std::unique_ptr<CKVReport> MakeReport(int rows) {
  auto report = std::make_unique<CKVReport>(false);
  report->m_strName = "Bench";
  auto* criteria = new CKVReportRow;
  criteria->m_nKind = CKVReportRow::kindCriteria;
  criteria->m_cellFlags[0] = CKVReportRow::roleName;
  criteria->m_cellFlags[5] = CKVReportRow::roleResults;
  report->m_rows.Add(criteria);
  for (int r = 1; r < rows; ++r) {
    auto* row = new CKVReportRow;
    row->m_nKind = CKVReportRow::kindResult;
    row->m_nFunction = CKVReportRow::fnCount;
    const char* texts[6] = {"Door", "12", "North", "Oak", "2.10", "17"};
    for (int c = 0; c < 6; ++c) row->m_cells[c] = texts[c];
    report->m_rows.Add(row);
  }
  return report;
}

// The office for the run: set up once, ended when the program ends.
struct BenchOffice {
  BenchOffice() {
    EnsureBenchApplication();
    available = access(VELLARA_SOFFICE, X_OK) == 0;
    folder = std::filesystem::temp_directory_path() / ("vellara-bench-calc-" + std::to_string(getpid()));
    CalcBridgeSettings settings;
    settings.executable = VELLARA_SOFFICE;
    settings.profileUrl = "file://" + (folder / "profile").string();
    settings.headless = true;
    settings.pipeName = PipeName();
    settings.startTimeoutMs = 120000;
    SetCalcBridgeSettings(settings);
    RegisterCalcAutomationServer();
    // Started here, so that no benchmark pays for the start.
    if (available) MakeReport(2)->SendToExcel(CKVReport::linkNone);
  }
  void End() {
    office.Terminate(60000);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  bool available = false;
  std::filesystem::path folder;
  CalcTestOffice office{PipeName()};
};

BenchOffice& Office() {
  static BenchOffice office;
  return office;
}

bool Ready(benchmark::State& state) {
  if (Office().available) return true;
  state.SkipWithError("no LibreOffice at " VELLARA_SOFFICE ": run scripts/setup");
  return false;
}

void BM_Clone(benchmark::State& state) {
  if (!Ready(state)) return;
  const int rows = static_cast<int>(state.range(0));
  auto report = MakeReport(rows);
  for (auto _ : state) {
    state.PauseTiming();
    if (Office().office.Answers()) Office().office.CloseDocuments();
    state.ResumeTiming();
    report->SendToExcel(CKVReport::linkAll);
    if (report->m_nLinkMode != CKVReport::linkAll) {
      state.SkipWithError("the copy failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * (rows - 1) * 6);
}

void BM_UpdateLinkOfResults(benchmark::State& state) {
  if (!Ready(state)) return;
  const int rows = static_cast<int>(state.range(0));
  auto report = MakeReport(rows);
  if (Office().office.Answers()) Office().office.CloseDocuments();
  report->SendToExcel(CKVReport::linkResults);
  for (auto _ : state) {
    report->SendToExcel(-1);
    if (report->m_nLinkMode != CKVReport::linkResults) {
      state.SkipWithError("the copy failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * (rows - 1));
}

// Baseline: a cell read by position (the cell, then its text) for each cell a copy writes.
void BM_CellReadsBaseline(benchmark::State& state) {
  if (!Ready(state)) return;
  const int cells = static_cast<int>(state.range(0));
  if (!Office().office.Answers() || Office().office.SpreadsheetCount() == 0) {
    auto report = MakeReport(2);
    report->SendToExcel(CKVReport::linkNone);
  }
  for (auto _ : state) benchmark::DoNotOptimize(Office().office.ReadCells("Bench", cells));
  state.SetItemsProcessed(state.iterations() * cells);
}

BENCHMARK(BM_Clone)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdateLinkOfResults)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CellReadsBaseline)->Arg(99 * 6)->Arg(999)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Office().End();
  return 0;
}
