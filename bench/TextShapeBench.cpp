// Text at the size of a busy drawing: 10,000 two-line text shapes drawn into a 2000 x 2000
// image through the drawing context, beside QPainter drawing the same strings in the same font,
// whole and character by character (the ratios are the cost of laying out and drawing one
// character at a time through GDI); and 1 MB of styled text stored and read back, beside a
// memcpy of the same bytes.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiPlatform.h"
#include "render/DrawContext.h"
#include "shapes/KVText.h"

namespace {

constexpr int kSize = 2000;
constexpr int kTexts = 10000;
constexpr int kStyledBytes = 1 << 20;

CStyledTextStyle BenchStyle() {
  CStyledTextStyle style;
  style.font.lfHeight = -16;  // 12 pixels at the base mapper
  style.font.lfWeight = 400;
  std::strcpy(style.font.lfFaceName, "Arial");
  return style;
}

std::string FirstLine(int i) { return "Room " + std::to_string(i); }
std::string SecondLine(int i) { return std::to_string(10 + i % 40) + " m2"; }

std::vector<std::unique_ptr<CKVText>> MakeTexts() {
  std::vector<std::unique_ptr<CKVText>> texts;
  const CStyledTextStyle style = BenchStyle();
  for (int i = 0; i < kTexts; ++i) {
    auto text = std::make_unique<CKVText>();
    for (char c : FirstLine(i) + "\n" + SecondLine(i)) text->GetStyledText().AppendChar(static_cast<BYTE>(c), style);
    const int x = (i % 100) * 20, y = (i / 100) * 20;
    const LongPoint corners[4] = {LongPoint(x, y), LongPoint(x + 80, y), LongPoint(x + 80, y + 40), LongPoint(x, y + 40)};
    for (int k = 0; k < 4; ++k) text->SetShapePoint(k, corners[k]);
    PenModel pen;
    pen.color = RGB(20, 20, 120);
    text->SetPenModelRaw(pen);
    text->UpdateExtent();
    texts.push_back(std::move(text));
  }
  return texts;
}

void BM_DrawTextShapes(benchmark::State& state) {
  EnsureBenchApplication();
  const auto texts = MakeTexts();
  BenchTarget target(kSize);
  CMapper mapper;
  CDrawContext context(&target.dc, &mapper, nullptr, nullptr);
  for (auto _ : state) {
    for (const auto& text : texts) text->Draw(&context);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_DrawTextShapes)->Unit(benchmark::kMillisecond);

void BM_QPainterSameStrings(benchmark::State& state) {
  EnsureBenchApplication();
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  LOGFONTA lf = BenchStyle().font;
  lf.lfHeight = -12;
  QFont font(PlatformFontFamily(lf));
  font.setPixelSize(12);
  std::vector<QString> first, second;
  for (int i = 0; i < kTexts; ++i) {
    first.push_back(QString::fromStdString(FirstLine(i)));
    second.push_back(QString::fromStdString(SecondLine(i)));
  }
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 120));
    for (int i = 0; i < kTexts; ++i) {
      const int x = (i % 100) * 20 + 3, y = (i / 100) * 20 + 3;
      painter.drawText(x, y + 12, first[static_cast<std::size_t>(i)]);
      painter.drawText(x, y + 26, second[static_cast<std::size_t>(i)]);
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_QPainterSameStrings)->Unit(benchmark::kMillisecond);

// QPainter drawing the same characters one by one, as the drawing context must (each is
// placed at the device's own advance): the floor under the text shapes' time.
void BM_QPainterPerCharacter(benchmark::State& state) {
  EnsureBenchApplication();
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  LOGFONTA lf = BenchStyle().font;
  QFont font(PlatformFontFamily(lf));
  font.setPixelSize(12);
  std::vector<QString> first, second;
  for (int i = 0; i < kTexts; ++i) {
    first.push_back(QString::fromStdString(FirstLine(i)));
    second.push_back(QString::fromStdString(SecondLine(i)));
  }
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 120));
    for (int i = 0; i < kTexts; ++i) {
      const int x = (i % 100) * 20 + 3, y = (i / 100) * 20 + 3;
      for (const auto& [line, baseline] : {std::pair{&first, 12}, std::pair{&second, 26}}) {
        const QString& s = (*line)[static_cast<std::size_t>(i)];
        for (qsizetype k = 0; k < s.size(); ++k) painter.drawText(QPointF(x + 7 * k, y + baseline), QString(s[k]));
      }
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_QPainterPerCharacter)->Unit(benchmark::kMillisecond);

// 1 MB of text in runs of a few styles, as a long pasted text holds it.
CStyledText& BigText() {
  static CStyledText& text = *[] {
    auto* t = new CStyledText;
    CStyledTextStyle styles[4];
    for (int s = 0; s < 4; ++s) {
      styles[s] = BenchStyle();
      styles[s].font.lfHeight = -12 - 2 * s;
    }
    for (int i = 0; i < kStyledBytes; ++i) t->AppendChar(static_cast<BYTE>('a' + i % 26), styles[(i / 64) % 4]);
    return t;
  }();
  return text;
}

void BM_StyledTextArchive(benchmark::State& state) {
  CStyledText& text = BigText();
  std::size_t bytes = 0;
  for (auto _ : state) {
    CMemFile file(1 << 22);
    {
      CArchive ar(&file, CArchive::store);
      text.Serialize(ar);
      ar.Close();
    }
    bytes = static_cast<std::size_t>(file.GetLength());
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CStyledText read;
    read.Serialize(ar);
    ar.Close();
    benchmark::DoNotOptimize(read.GetBytes());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StyledTextArchive)->Unit(benchmark::kMillisecond);

// The stored bytes copied out and back in.
void BM_StyledTextMemcpy(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(kStyledBytes) * 3 + 64 + 6;
  std::vector<BYTE> source(bytes, 1), stored(bytes), read(bytes);
  for (auto _ : state) {
    std::memcpy(stored.data(), source.data(), bytes);
    std::memcpy(read.data(), stored.data(), bytes);
    benchmark::DoNotOptimize(read.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StyledTextMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
