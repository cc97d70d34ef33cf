// Dimension texts at the size of a busy drawing: hit tests of 100,000 texts at points inside
// their boxes, and 10,000 value texts with tolerances drawn into a 2000 x 2000 image through
// the drawing context beside QPainter drawing the same strings in the same font.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "dimensions/KVDimStr.h"
#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "render/DrawContext.h"

namespace {

constexpr int kSize = 2000;
constexpr int kHitTexts = 100000;
constexpr int kDrawnTexts = 10000;

std::string Value(int i) { return std::to_string(100 + i % 900) + ".50"; }

std::vector<std::unique_ptr<CKVDimStr>> MakeTexts(int count) {
  std::vector<std::unique_ptr<CKVDimStr>> texts;
  texts.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto text = std::make_unique<CKVDimStr>(true, nullptr);
    text->m_strValue = Value(i).c_str();
    text->m_strTolerance1 = "+0.1";
    text->m_strTolerance2 = "-0.2";
    std::strcpy(text->m_font.lfFaceName, "Arial");
    text->m_font.lfCharSet = 0;
    text->m_nAlignment = CKVDimStr::alignRight;
    text->m_ptSize = LongPoint(60, 16);
    text->SetRotation(Fixed(i % 4 == 0 ? 30 : 0));
    text->SetShapePoint(0, LongPoint(20 * (i % 90), 20 * ((i / 90) % 95) + 10));
    text->UpdateExtent();
    texts.push_back(std::move(text));
  }
  return texts;
}

void HitTexts(benchmark::State& state) {
  EnsureBenchApplication();
  const auto texts = MakeTexts(kHitTexts);
  CMapper mapper;
  for (auto _ : state) {
    int hits = 0;
    for (const auto& text : texts) {
      const LongRect& box = text->GetExtent();
      const POINT inside = mapper.ToDevicePoint(box.CenterPoint());
      hits += text->HitFill(inside, &mapper) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kHitTexts);
}

void DrawDimTexts(benchmark::State& state) {
  EnsureBenchApplication();
  const auto texts = MakeTexts(kDrawnTexts);
  BenchTarget target(kSize);
  CMapper mapper;
  CDrawContext context(&target.dc, &mapper, nullptr, nullptr);
  PenModel pen;
  context.SetPen(pen);
  for (auto _ : state) {
    for (const auto& text : texts)
      context.DrawDimText(text->m_strValue, text->m_strTolerance1, text->m_strTolerance2, text->GetCorners(),
                          text->GetTextParams());
  }
  state.SetItemsProcessed(state.iterations() * kDrawnTexts);
}

void QPainterTexts(benchmark::State& state) {
  EnsureBenchApplication();
  const auto texts = MakeTexts(kDrawnTexts);
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QFont font("Arial");
  font.setPixelSize(16);
  QFont small = font;
  small.setPixelSize(12);
  for (auto _ : state) {
    QPainter painter(&image);
    for (const auto& text : texts) {
      const LongPoint* c = text->GetCorners();
      const double x = c[0].x.ToDouble(), y = c[0].y.ToDouble();
      painter.save();
      painter.translate(x, y);
      painter.rotate(-text->GetRotation().ToDouble());
      painter.setFont(font);
      painter.drawText(QPointF(3, 12), QString::fromLatin1(text->m_strValue.GetString()));
      painter.setFont(small);
      painter.drawText(QPointF(40, 7), QString::fromLatin1(text->m_strTolerance1.GetString()));
      painter.drawText(QPointF(40, 15), QString::fromLatin1(text->m_strTolerance2.GetString()));
      painter.restore();
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kDrawnTexts);
}

BENCHMARK(HitTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawDimTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterTexts)->Unit(benchmark::kMillisecond);

}  // namespace
