// The Add command's union on large outlines: two overlapping star polygons of 1,000 vertices
// each, the second turned a little about a point beside the first's centre, so that their
// spikes cross all round. The time is that of one Add, from the shapes to the new outlines
// (the union's outline, and those of the gaps between spikes that it closes off).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/files/Collections.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/MetaContext.h"

namespace {

constexpr int kVertices = 1000;

std::unique_ptr<CKVPolygonShape> Star(double cx, double cy, double turn) {
  auto star = std::make_unique<CKVPolygonShape>(CKVPolygonShape::kindPolygon, kVertices, true);
  for (int i = 0; i < kVertices; ++i) {
    const double radius = i % 2 == 0 ? 1000.0 : 800.0;
    const double a = turn + 2.0 * std::numbers::pi * i / kVertices;
    star->SetShapePoint(i, LongPoint(Fixed(cx + radius * std::cos(a)), Fixed(cy + radius * std::sin(a))));
  }
  star->UpdateExtent();
  star->SetDatumIndex(CKVShape::datumDefault);
  return star;
}

void BM_UnionOfTwoStars(benchmark::State& state) {
  const auto target = Star(0.0, 0.0, 0.0);
  const auto other = Star(300.0, 100.0, 0.001);
  std::size_t vertices = 0, outlines = 0;
  for (auto _ : state) {
    CObList shapes, results;
    shapes.AddTail(other.get());
    CAddContext context;
    context.Add(target.get(), shapes, results);
    state.PauseTiming();
    if (results.IsEmpty() || results.GetTail() == target.get()) state.SkipWithError("the stars did not merge");
    outlines = static_cast<std::size_t>(results.GetCount());
    vertices = 0;
    while (!results.IsEmpty()) {
      auto* outline = static_cast<CKVShape*>(results.RemoveHead());
      vertices = std::max(vertices, static_cast<std::size_t>(outline->GetNumShapePoints()));
      if (outline != target.get()) delete outline;
    }
    state.ResumeTiming();
  }
  state.counters["outlines"] = static_cast<double>(outlines);
  state.counters["largest"] = static_cast<double>(vertices);
}
BENCHMARK(BM_UnionOfTwoStars)->Unit(benchmark::kMillisecond);

}  // namespace
