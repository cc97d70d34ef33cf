// 10,000 filled translucent polygons into a 2000 x 2000 image: through GDI+ and through
// QPainter directly. The ratio of the two is the cost of the GDI+ layer: GdiplusPolygons
// against QPainterPolygons, GdiplusPolygonsOnDC against QPainterPolygonsRGB32.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <random>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

// Times the same random hexagons filled with antialiasing by GDI+ and by QPainter. The points and
// colours are made once from a fixed seed and shared, so each benchmark does the same work in the
// same order. Targets are created outside the timed loops and not cleared between passes, so every
// pass blends over the last one's pixels.
constexpr int kSize = 2000;
constexpr int kPolygons = 10000;
constexpr int kVertices = 6;

struct Shapes {
  std::vector<Gdiplus::Point> points;  // kVertices per polygon
  std::vector<Gdiplus::ARGB> colors;
};

const Shapes& TestShapes() {
  static const Shapes shapes = [] {
    Shapes s;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> at(0, kSize - 1), radius(10, 40), channel(0, 255);
    for (int i = 0; i < kPolygons; ++i) {
      const int cx = at(rng), cy = at(rng), r = radius(rng);
      for (int k = 0; k < kVertices; ++k) {
        // Corners are 60 degrees apart and the whole polygon is turned by i radians, so the edges
        // slope differently from one to the next. For i = 0, centre (100, 100) and r = 10, corner
        // 1 is (105, 108), as the cast drops the fraction of 8.66.
        const double a = k * 2 * M_PI / kVertices + i;
        s.points.emplace_back(cx + static_cast<int>(r * std::cos(a)), cy + static_cast<int>(r * std::sin(a)));
      }
      s.colors.push_back(Gdiplus::Color::MakeARGB(128, static_cast<BYTE>(channel(rng)), static_cast<BYTE>(channel(rng)),
                                                  static_cast<BYTE>(channel(rng))));
    }
    return s;
  }();
  return shapes;
}

void GdiplusPolygons(benchmark::State& state) {
  const Shapes& s = TestShapes();
  Gdiplus::Bitmap bitmap(kSize, kSize, Gdiplus::PixelFormat32bppPARGB);
  Gdiplus::Graphics g(&bitmap);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  for (auto _ : state) {
    for (int i = 0; i < kPolygons; ++i) {
      const Gdiplus::SolidBrush brush{Gdiplus::Color(s.colors[i])};
      // Polygon i owns the six consecutive points from i * 6, so polygon 2 starts at index 12.
      g.FillPolygon(&brush, &s.points[static_cast<size_t>(i) * kVertices], kVertices);
    }
    benchmark::DoNotOptimize(bitmap.PlatformImage().constBits());
  }
  state.SetItemsProcessed(state.iterations() * kPolygons);
}
BENCHMARK(GdiplusPolygons)->Unit(benchmark::kMillisecond);

// As the drawing context paints: a window's image behind a device context, one Graphics per
// polygon.
void GdiplusPolygonsOnDC(benchmark::State& state) {
  const Shapes& s = TestShapes();
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(0xFFFFFFFFu);
  HDC hdc = PlatformCreateImageDC(&image);
  for (auto _ : state) {
    for (int i = 0; i < kPolygons; ++i) {
      // Built inside the loop on purpose: setting up and tearing down a Graphics is part of the
      // cost measured here.
      Gdiplus::Graphics g(hdc);
      g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
      const Gdiplus::SolidBrush brush{Gdiplus::Color(s.colors[i])};
      g.FillPolygon(&brush, &s.points[static_cast<size_t>(i) * kVertices], kVertices);
    }
    benchmark::DoNotOptimize(image.constBits());
  }
  // The context draws into image, so it is deleted while image is still alive.
  DeleteDC(hdc);
  state.SetItemsProcessed(state.iterations() * kPolygons);
}
BENCHMARK(GdiplusPolygonsOnDC)->Unit(benchmark::kMillisecond);

// The pixel format is a parameter so that each GDI+ benchmark has a baseline painting into the
// matching kind of image.
template <QImage::Format format>
void QPainterPolygons(benchmark::State& state) {
  const Shapes& s = TestShapes();
  QImage image(kSize, kSize, format);
  image.fill(0xFFFFFFFFu);
  for (auto _ : state) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kPolygons; ++i) {
      QPolygonF poly;
      for (int k = 0; k < kVertices; ++k) {
        const Gdiplus::Point& pt = s.points[static_cast<size_t>(i) * kVertices + k];
        // GDI+ by default puts integer coordinates at pixel centres, Qt at pixel corners; the half
        // pixel, (10, 20) to (10.5, 20.5), lines the two up.
        poly << QPointF(pt.X + 0.5, pt.Y + 0.5);
      }
      // Both sides pack colours as 0xAARRGGBB; fromRgba keeps the alpha of 128, which the QColor
      // constructor taking a QRgb would ignore.
      p.setBrush(QColor::fromRgba(s.colors[i]));
      p.drawPolygon(poly);
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kPolygons);
}
BENCHMARK(QPainterPolygons<QImage::Format_ARGB32_Premultiplied>)->Name("QPainterPolygons")->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterPolygons<QImage::Format_RGB32>)->Name("QPainterPolygonsRGB32")->Unit(benchmark::kMillisecond);

}  // namespace
