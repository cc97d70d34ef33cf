#pragma once
// What the drawing benchmarks share: the GUI application that fonts need (the benchmarks run
// without a screen), and a 32-bit section selected into a memory context.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"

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

struct BenchTarget {
  explicit BenchTarget(int size) : BenchTarget(size, size) {}
  BenchTarget(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc.Attach(::CreateCompatibleDC(nullptr));
    previous = ::SelectObject(dc.m_hDC, bitmap);
  }
  ~BenchTarget() {
    ::SelectObject(dc.m_hDC, previous);
    ::DeleteObject(bitmap);
  }
  BenchTarget(const BenchTarget&) = delete;
  BenchTarget& operator=(const BenchTarget&) = delete;

  CDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
};
