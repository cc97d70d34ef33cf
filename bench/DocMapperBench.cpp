// The document's mapper at the rate a view paints: 1,000,000 drawing points to pixels and
// back through CDocMapper (a virtual call into the document each way), at a zoom exponent with
// the rulers' band and at a free factor, each beside the same arithmetic written inline.
// "per_point" is the time of one point's round trip.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "document/DocMapper.h"
#include "document/VellaraDoc.h"

namespace {

constexpr int kPoints = 1000000;

const std::vector<LongPoint>& Points() {
  static const std::vector<LongPoint> points = [] {
    std::vector<LongPoint> v(kPoints);
    std::uint32_t seed = 12345;
    for (LongPoint& p : v) {
      seed = seed * 1103515245u + 12345u;
      const auto x = static_cast<std::int32_t>(seed % (4096u << 16));
      seed = seed * 1103515245u + 12345u;
      const auto y = static_cast<std::int32_t>(seed % (4096u << 16));
      p = LongPoint::FromRaw(x, y);
    }
    return v;
  }();
  return points;
}

void Report(benchmark::State& state, std::int64_t sum) {
  benchmark::DoNotOptimize(sum);
  state.counters["per_point"] = benchmark::Counter(kPoints, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}

void SetZoom(CVellaraDoc& doc, bool factor) {
  doc.m_bShowRulers = true;
  doc.m_nZoomExponent = 2;
  doc.m_zoomFactor = factor ? 1.5 : 0;
}

void BM_DocMapperRoundTrip(benchmark::State& state) {
  CVellaraDoc doc;
  SetZoom(doc, state.range(0) != 0);
  CDocMapper docMapper(&doc);
  const CMapper* mapper = &docMapper;
  benchmark::DoNotOptimize(mapper);
  const std::vector<LongPoint>& points = Points();
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (const LongPoint& p : points) {
      const LongPoint back = mapper->FromDevicePoint(mapper->ToDevicePoint(p));
      sum += back.x.Raw() + back.y.Raw();
    }
  }
  Report(state, sum);
}
BENCHMARK(BM_DocMapperRoundTrip)->ArgName("factor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: exponent 2 and rulers, or factor 1.5 and rulers, with nothing looked up.
void BM_InlineRoundTrip(benchmark::State& state) {
  const bool factor = state.range(0) != 0;
  const std::vector<LongPoint>& points = Points();
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (const LongPoint& p : points) {
      int dx, dy;
      if (factor) {
        dx = static_cast<int>(p.x.Raw() / 65536.0 * 1.5) + 18;
        dy = static_cast<int>(p.y.Raw() / 65536.0 * 1.5) + 18;
        sum += static_cast<std::int32_t>((dx - 18) / 1.5 * 65536.0 + 0.5) +
               static_cast<std::int32_t>((dy - 18) / 1.5 * 65536.0 + 0.5);
      } else {
        dx = static_cast<int>((static_cast<std::int64_t>(p.x.Raw()) + (0x7FFF >> 2)) >> 14) + 18;
        dy = static_cast<int>((static_cast<std::int64_t>(p.y.Raw()) + (0x7FFF >> 2)) >> 14) + 18;
        sum += static_cast<std::int32_t>(static_cast<std::uint32_t>(dx - 18) << 14) +
               static_cast<std::int32_t>(static_cast<std::uint32_t>(dy - 18) << 14);
      }
    }
  }
  Report(state, sum);
}
BENCHMARK(BM_InlineRoundTrip)->ArgName("factor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
