#pragma once
// Fonts need the GUI application; the benchmarks run without a screen.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

inline void EnsureBenchApplication() {
  static int argc = 1;
  static char name[] = "vellara_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QGuiApplication(argc, argv);
  }();
  benchmark::DoNotOptimize(app);
}
