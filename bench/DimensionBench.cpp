// Dimension texts at the size of a busy drawing: hit tests of 100,000 texts at points inside
// their boxes, and 10,000 value texts with tolerances drawn into a 2000 x 2000 image through
// the drawing context beside QPainter drawing the same strings in the same font. And an undo
// snapshot of 100,000 dimension lines with their labels (each label a shape of the layer)
// written to and read from an archive, beside one of 100,000 plain lines.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <malloc.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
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

constexpr int kArchivedLines = 100000;

// A layer's shapes, frontmost first: each dimension line before its label.
std::vector<std::unique_ptr<CKVShape>> MakeLines(bool dimensionLines) {
  std::vector<std::unique_ptr<CKVShape>> shapes;
  shapes.reserve(static_cast<std::size_t>(dimensionLines ? 2 * kArchivedLines : kArchivedLines));
  for (int i = 0; i < kArchivedLines; ++i) {
    const LongPoint start(10 * (i % 200), 10 * (i / 200)), end = start + LongPoint(Fixed(40 + i % 7), Fixed(i % 5));
    if (!dimensionLines) {
      shapes.push_back(std::make_unique<CKVLineShape>(start, end, 0));
      shapes.back()->UpdateExtent();
      continue;
    }
    auto line = std::make_unique<CKVDimLine>(start, end, i % 4);
    auto label = std::make_unique<CKVDimStr>(true, nullptr);
    label->m_strValue = Value(i).c_str();
    label->m_ptSize = LongPoint(30, 12);
    label->SetShapePoint(0, start + ((end - start) >> 1));
    line->SetAreaLabel(label.get());
    line->UpdateExtent();
    shapes.push_back(std::move(line));
    shapes.push_back(std::move(label));
  }
  return shapes;
}

// The undo list and the layer's copies as one undo step leaves them.
struct UndoState {
  std::unique_ptr<CMemFile> kept;
  std::vector<CObject*> copies;
  ~UndoState() {
    for (CObject* object : copies) delete object;
  }
};

// One undo step: the layer's shapes written to a snapshot, which the undo list keeps, and the
// snapshot read back; the copies that reading replaces are let go once the new ones are there.
void UndoStep(const std::vector<std::unique_ptr<CKVShape>>& shapes, UndoState& undo) {
  auto snapshot = std::make_unique<CMemFile>(1 << 20);
  {
    CArchive ar(snapshot.get(), CArchive::store);
    ar.WriteCount(shapes.size());
    for (const auto& shape : shapes) ar.WriteObject(shape.get());
    ar.Close();
  }
  snapshot->SeekToBegin();
  std::vector<CObject*> read;
  {
    CArchive ar(snapshot.get(), CArchive::load);
    read.resize(ar.ReadCount());
    for (CObject*& object : read) object = ar.ReadObject(nullptr);
    ar.Close();
  }
  for (CObject* object : undo.copies) delete object;
  undo.copies = std::move(read);
  undo.kept = std::move(snapshot);
}

void ArchiveLines(benchmark::State& state, bool dimensionLines) {
  // The allocator keeps what is freed, as it does in a program that has run a while, rather than
  // handing it back to the system after each step and paying for fresh pages in the next.
  static const bool keepFreed = mallopt(M_TRIM_THRESHOLD, 1 << 30) != 0;
  benchmark::DoNotOptimize(keepFreed);
  const auto shapes = MakeLines(dimensionLines);
  UndoState undo;
  // A running program's heap, not a fresh one: two steps, since a step reads its copies
  // while the last step's copies are still there.
  UndoStep(shapes, undo);
  UndoStep(shapes, undo);
  for (auto _ : state) UndoStep(shapes, undo);
  state.SetItemsProcessed(state.iterations() * kArchivedLines);
  state.counters["bytes_per_line"] = static_cast<double>(undo.kept->GetLength()) / kArchivedLines;
}

void ArchiveDimLines(benchmark::State& state) { ArchiveLines(state, true); }
void ArchivePlainLines(benchmark::State& state) { ArchiveLines(state, false); }

BENCHMARK(HitTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawDimTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveDimLines)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchivePlainLines)->Unit(benchmark::kMillisecond);

}  // namespace
