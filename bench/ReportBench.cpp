// Calculating a report over a large drawing: one criteria row (conditions on the name and
// field 2, results in column 6) with COUNT, AREA, LENGTH, PERIMETER and Total (F2) rows, over
// 100,000 and 1,000,000 mixed shapes on four layers at two scales, a third of them matching.
// Baseline: one plain pass over the same layers and shapes making the same criteria and
// measure calls. Also WIDTH over turned shapes, each measured on a turned-back copy.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "BenchSupport.h"
#include "MixedShapes.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "reports/KVReport.h"

namespace {

constexpr int kLayers = 4;
constexpr SHORT kRoles[6] = {CKVReportRow::roleName, 2, 0, 0, 0, CKVReportRow::roleResults};
constexpr SHORT kFunctions[5] = {CKVReportRow::fnCount, CKVReportRow::fnArea, CKVReportRow::fnLength,
                                 CKVReportRow::fnPerimeter, 10};

std::unique_ptr<CVellaraDoc> MakeDocument(int shapes, bool turned) {
  EnsureBenchApplication();
  auto doc = std::make_unique<CVellaraDoc>();
  for (int l = 0; l < kLayers; ++l) {
    auto* layer = new CLayer;
    layer->m_nScaleIndex = 4 + l % 2;  // 1 : 1 and 1 : 2
    layer->m_shapes.SetSize(0, shapes / kLayers + 1);
    doc->m_layers.Add(layer);
  }
  for (int i = 0; i < shapes; ++i) {
    CKVShape* shape = MakeMixedShape(i);
    // A third match both conditions; others fail on one of them.
    shape->SetInfoFields(i % 3 == 1 ? "Wall" : "Door", i % 3 == 2 ? "7" : "12", "", "", "");
    if (turned) shape->Rotate(Fixed(30), CKVShape::pivotExtentCentre, LongPoint());
    doc->GetLayer(i % kLayers)->m_shapes.Add(shape);
  }
  doc->m_nActiveLayer = 0;
  return doc;
}

CVellaraDoc& Document(int shapes, bool turned) {
  static std::map<std::pair<int, bool>, std::unique_ptr<CVellaraDoc>> docs;
  auto& doc = docs[{shapes, turned}];
  if (!doc) doc = MakeDocument(shapes, turned);
  return *doc;
}

void MakeReport(CKVReport& report, const SHORT* functions, int count) {
  auto* criteria = new CKVReportRow;
  criteria->m_nKind = CKVReportRow::kindCriteria;
  for (int c = 0; c < 6; ++c) criteria->m_cellFlags[c] = kRoles[c];
  report.m_rows.Add(criteria);
  for (int i = 0; i < count; ++i) {
    auto* row = new CKVReportRow;
    row->m_nKind = CKVReportRow::kindResult;
    row->m_nFunction = functions[i];
    row->m_cells[0] = "door";
    row->m_cells[1] = "12";
    report.m_rows.Add(row);
  }
}

void BM_Calculate(benchmark::State& state) {
  CVellaraDoc& doc = Document(static_cast<int>(state.range(0)), false);
  CKVReport report(false);
  MakeReport(report, kFunctions, 5);
  for (auto _ : state) benchmark::DoNotOptimize(report.Calculate(&doc, false));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same calls, made in one plain pass.
void BM_CalculateBaseline(benchmark::State& state) {
  CVellaraDoc& doc = Document(static_cast<int>(state.range(0)), false);
  CKVReport report(false);
  MakeReport(report, kFunctions, 5);
  const CKVReportRow& criteria = *report.m_rows[0];
  for (auto _ : state) {
    double sum = 0;
    long long count = 0;
    for (int l = 0; l < doc.GetLayerCount(); ++l) {
      const CLayer* layer = doc.GetLayer(l);
      const LongRatio scale = doc.GetScale(layer->m_nScaleIndex);
      for (INT_PTR s = 0; s < layer->m_shapes.GetSize(); ++s) {
        CKVShape* shape = layer->m_shapes[s];
        for (int r = 1; r <= 5; ++r) {
          if (!shape->MatchesCriteria(criteria.m_cellFlags, report.m_rows[r]->m_cells)) continue;
          switch (r) {
            case 1: ++count; break;
            case 2: sum += shape->GetAreaValue(scale); break;
            case 3: sum += shape->GetLength(scale); break;
            case 4: sum += shape->GetPerimeter(scale); break;
            default: count += shape->GetFieldNumber(10); break;
          }
        }
      }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CalculateWidthOfTurnedShapes(benchmark::State& state) {
  CVellaraDoc& doc = Document(static_cast<int>(state.range(0)), true);
  CKVReport report(false);
  const SHORT width = CKVReportRow::fnWidth;
  MakeReport(report, &width, 1);
  for (auto _ : state) benchmark::DoNotOptimize(report.Calculate(&doc, false));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Calculate)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateBaseline)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateWidthOfTurnedShapes)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
