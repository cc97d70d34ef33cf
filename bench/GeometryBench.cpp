// Hot helpers of painting and hit testing, in ns per call.

#include <benchmark/benchmark.h>

#include <vector>

#include "geometry/Angles.h"
#include "geometry/HitTest.h"

namespace {

// Products and remainders make a fixed spread of points, the same in each run: i = 1 gives raw
// (7919 - 100000, 104729 - 100000) = (-92081, 4729). The count of 256 goes with the & 255 in the
// loops below; a smaller list would be read past its end.
std::vector<LongPoint> Vectors() {
  std::vector<LongPoint> v;
  for (int i = 0; i < 256; ++i)
    v.push_back(LongPoint::FromRaw((i * 7919) % 200003 - 100000, (i * 104729) % 200003 - 100000));
  return v;
}

void BM_AngleOfVector(benchmark::State& state) {
  const auto vectors = Vectors();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AngleOfVector(vectors[i++ & 255]));
  }
}
BENCHMARK(BM_AngleOfVector);

void BM_RotatePoint(benchmark::State& state) {
  const auto points = Vectors();
  const LongPoint centre(10, 20);
  size_t i = 0;
  for (auto _ : state) {
    const LongPoint& p = points[i++ & 255];
    // The raw angle differs from the previous call's and repeats after 1024 calls, so each point
    // meets four angles.
    benchmark::DoNotOptimize(RotatePoint(p, Fixed::FromRaw(0x1E0000 + int(i & 1023)), centre));
  }
}
BENCHMARK(BM_RotatePoint);

void BM_RotatePointSinCos(benchmark::State& state) {
  const auto points = Vectors();
  // Built before the loop, so its cost stays out of the time.
  const SinCos sc(Fixed(30));
  const LongPoint centre(10, 20);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(RotatePointSinCos(points[i++ & 255], sc, centre));
}
BENCHMARK(BM_RotatePointSinCos);

// One edge step of the crossing test, on a 64-gon around the test point.
void BM_PointInPolygonStep(benchmark::State& state) {
  std::vector<LongPoint> poly;
  // 64 steps of 0x5A000 make 0x1680000, which is 360 * 0x10000: one full turn.
  for (int k = 0; k < 64; ++k) poly.push_back(RotateVector(LongPoint(100, 0), Fixed::FromRaw(k * 0x5A000)));
  const LongPoint p(3, 7);
  size_t k = 0;
  for (auto _ : state) {
    // Edges go in order: n = 0 passes 1, n = 1 to 61 pass 2, n = 62 passes 4 and yields the
    // result. No call at n = 63 keeps n + 1 inside the list.
    const size_t n = k++ & 63;
    if (n == 0)
      PointInPolygonStep(1, p, poly[0], poly[1]);
    else if (n < 62)
      PointInPolygonStep(2, p, poly[n], poly[n + 1]);
    else if (n == 62)
      benchmark::DoNotOptimize(PointInPolygonStep(4, p, poly[62], poly[63]));
  }
}
BENCHMARK(BM_PointInPolygonStep);

void BM_HitLineSegment(benchmark::State& state) {
  int x = 0;
  for (auto _ : state) {
    // 37 is odd, so x visits all 512 values before repeating. The point keeps close to the line y
    // = x / 2: x = 100 gives (100, 53), where the line has y = 50.
    x = (x + 37) & 511;
    benchmark::DoNotOptimize(HitLineSegment(x, x / 2 + 3, 0, 0, 500, 250, 3, 1));
  }
}
BENCHMARK(BM_HitLineSegment);

}  // namespace
