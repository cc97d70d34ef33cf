// 100,000 short lines into a 2000 x 2000 image: through the drawing layer's device context
// (Bresenham lines with their raster operation, clip and last-pixel rule) and through QPainter
// directly. GdiLines against QPainterLines is the cost of the layer.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

#include "platform/gdi/DC.h"

namespace {

// Times one fixed list of random segments drawn through a CDC with a solid pen, through a CDC in
// XOR mode, and through QPainter. The list is built once, before the first timed loop, and shared
// by all three. Each benchmark sets up its target and pen outside the loop and leaves the target
// uncleared between passes, so the timing covers the line calls alone.
constexpr int kSize = 2000;
constexpr int kLines = 100000;

struct Segment {
  QPoint a, b;
};

const std::vector<Segment>& TestLines() {
  static const std::vector<Segment> lines = [] {
    std::vector<Segment> s;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> at(0, kSize - 1), step(-12, 12);
    // Starts lie inside the image, but ends may leave it by up to 12 pixels: 1995 + 12 = 2007 is
    // past the last column, 1999, so lines near an edge can need clipping.
    for (int i = 0; i < kLines; ++i) {
      const QPoint a(at(rng), at(rng));
      s.push_back({a, a + QPoint(step(rng), step(rng))});
    }
    return s;
  }();
  return lines;
}

void GdiLines(benchmark::State& state) {
  const auto& lines = TestLines();
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  CDC dc;
  dc.PlatformAttachImage(&image);
  CPen pen(PS_SOLID, 1, RGB(20, 40, 200));
  CPen* old = dc.SelectObject(&pen);
  for (auto _ : state) {
    for (const Segment& s : lines) {
      dc.MoveTo(s.a.x(), s.a.y());
      dc.LineTo(s.b.x(), s.b.y());
    }
    benchmark::DoNotOptimize(image.constBits());
  }
  // The pen is declared after dc and so destroyed before it; it must be deselected by then.
  dc.SelectObject(old);
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(GdiLines)->Unit(benchmark::kMillisecond);

// The same with XOR feedback on a bottom-up DIB section, the other common target.
void GdiXorLinesOnDibSection(benchmark::State& state) {
  const auto& lines = TestLines();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kSize;
  info.bmiHeader.biHeight = kSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc.m_hDC, section);
  dc.SelectStockObject(WHITE_PEN);
  // XOR with white inverts the colour bits, so a second pass over the same lines restores what the
  // first changed.
  dc.SetROP2(R2_XORPEN);
  for (auto _ : state) {
    for (const Segment& s : lines) {
      dc.MoveTo(s.a.x(), s.a.y());
      dc.LineTo(s.b.x(), s.b.y());
    }
    benchmark::DoNotOptimize(bits);
  }
  // GDI's rule is that a bitmap is not deleted while selected, so the old one goes back first.
  SelectObject(dc.m_hDC, oldBitmap);
  dc.DeleteDC();
  DeleteObject(section);
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(GdiXorLinesOnDibSection)->Unit(benchmark::kMillisecond);

void QPainterLines(benchmark::State& state) {
  const auto& lines = TestLines();
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Width 0 is Qt's cosmetic pen, one pixel wide whatever the transform.
  painter.setPen(QPen(QColor(20, 40, 200), 0));
  for (auto _ : state) {
    for (const Segment& s : lines) painter.drawLine(s.a, s.b);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(QPainterLines)->Unit(benchmark::kMillisecond);

}  // namespace
