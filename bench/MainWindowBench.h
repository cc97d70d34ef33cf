#pragma once
// What the main window's benchmarks share: the widgets' application with the program's
// resources (windows need it; the benchmarks run without a screen), and timing helpers.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>

#include "resources/ProgramResources.h"

inline void EnsureBenchWidgets() {
  static bool started = [] {
    // A benchmark that started the whole program has its application and resources already.
    if (QCoreApplication::instance()) return true;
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

inline double BenchSeconds(std::chrono::steady_clock::duration t) { return std::chrono::duration<double>(t).count(); }

// Runs `measured` (returning its seconds, the iteration's time) and `baseline` each iteration;
// reports both in milliseconds and their ratio.
template <class Measured, class Baseline>
void RunAgainstBaseline(benchmark::State& state, const char* name, Measured measured, Baseline baseline) {
  double ours = 0, base = 0;
  for (auto _ : state) {
    const double t = measured();
    base += baseline();
    ours += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters[name] = ours / n * 1000;
  state.counters["qpainter_ms"] = base / n * 1000;
  state.counters["ratio_to_qpainter"] = ours / base;
}
