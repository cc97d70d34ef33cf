// Saving a drawing of mixed shapes as ".kv60" and ".kv70" and opening both, each against
// two baselines measured in the same run: copying the file's bytes with memcpy (x_memcpy) and
// the ".v55" writer or reader on the same drawing (x_v55). Aims: within 3 times the ".v55"
// times and 60 times memcpy; 1,000,000 shapes within 12 times 100,000 and under 3 s. Opening a
// ".kv70" also tells the share of its time that reading the texts' RTF takes (rtf_share: the
// RTF of every text of the drawing read on its own, over the whole open). The sizes run are
// 100,000 shapes, and 1,000,000 too with VELLARA_BENCH_LARGE set.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "MixedShapes.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "kvexchange/export/DocumentWriters.h"
#include "kvexchange/kv60/KV60Reader.h"
#include "kvexchange/kv70/KV70Reader.h"
#include "kvexchange/kv70/TextRtf.h"
#include "kvexchange/kv70/WriteContext.h"
#include "shapes/KVText.h"
#include "platform/files/MemFile.h"
#include "resources/ProgramResources.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

CVellaraDoc& Drawing(int n) {
  static std::map<int, CVellaraDoc*> drawings;
  CVellaraDoc*& doc = drawings[n];
  if (!doc) {
    EnsureBenchApplication();
    RegisterProgramResources();
    doc = new CVellaraDoc;
    doc->OnNewDocument();
    CLayer* layer = doc->GetLayer(0);
    layer->m_shapes.SetSize(0, n);
    for (int i = 0; i < n; ++i) layer->m_shapes.Add(MakeMixedShape(i));
  }
  return *doc;
}

enum Format { kV55, kKV60, kKV70 };

std::vector<BYTE> Bytes(CMemFile& file) {
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

void Write(Format format, CVellaraDoc& doc, CMemFile& file) {
  switch (format) {
    case kV55: WriteDrawing(doc, file, MacFormat::v55); break;
    case kKV60: formatKV60::WriteKV60File(doc, file); break;
    case kKV70: formatKV70::WriteKV70File(doc, file); break;
  }
}

const std::vector<BYTE>& FileOf(Format format, int n) {
  static std::map<std::pair<int, int>, std::vector<BYTE>> files;
  std::vector<BYTE>& bytes = files[{format, n}];
  if (bytes.empty()) {
    CMemFile file(1 << 24);
    Write(format, Drawing(n), file);
    bytes = Bytes(file);
  }
  return bytes;
}

double SaveSeconds(Format format, int n) {
  CMemFile file(1 << 24);
  const auto start = Clock::now();
  Write(format, Drawing(n), file);
  return Since(start);
}

double OpenSeconds(Format format, int n) {
  const std::vector<BYTE>& bytes = FileOf(format, n);
  auto doc = std::make_unique<CVellaraDoc>();
  doc->OnNewDocument();
  CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  const auto start = Clock::now();
  const bool read = format == kV55    ? ReadV55Drawing(*doc, file)
                    : format == kKV60 ? formatKV60::ReadKV60File(*doc, file)
                                      : formatKV70::ReadKV70File(*doc, file);
  const double seconds = Since(start);
  if (!read || doc->GetLayer(0)->m_shapes.GetSize() != n) return -1;
  return seconds;
}

double MemcpySeconds(const std::vector<BYTE>& bytes) {
  std::vector<BYTE> copy(bytes.size());
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
    best = std::min(best, Since(start));
  }
  return best;
}

// The best of three runs of the baseline.
template <class F>
double Best(F&& f) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) best = std::min(best, f());
  return best;
}

void Report(benchmark::State& state, Format format, int n, double seconds, double v55) {
  const double each = seconds / static_cast<double>(state.iterations());
  const std::vector<BYTE>& bytes = FileOf(format, n);
  state.counters["x_memcpy"] = each / MemcpySeconds(bytes);
  state.counters["x_v55"] = each / v55;
  state.counters["bytes_per_shape"] = static_cast<double>(bytes.size()) / n;
}

void Save(benchmark::State& state, Format format) {
  const int n = static_cast<int>(state.range(0));
  Drawing(n);
  FileOf(format, n);
  const double v55 = Best([&] { return SaveSeconds(kV55, n); });
  double seconds = 0;
  for (auto _ : state) seconds += SaveSeconds(format, n);
  Report(state, format, n, seconds, v55);
}

void Open(benchmark::State& state, Format format) {
  const int n = static_cast<int>(state.range(0));
  const double v55 = Best([&] { return OpenSeconds(kV55, n); });
  double seconds = 0;
  for (auto _ : state) {
    const double s = OpenSeconds(format, n);
    if (s < 0) state.SkipWithError("not read");
    seconds += s;
  }
  Report(state, format, n, seconds, v55);
}

// The seconds that reading the RTF of every text of the drawing takes, each as the newer
// format keeps it.
double RtfSeconds(int n) {
  CVellaraDoc& doc = Drawing(n);
  formatKV70::write_context ctx;
  ctx.palette = doc.GetPalette();
  std::vector<std::string> texts;
  const CKVShapeArray& shapes = doc.GetLayer(0)->m_shapes;
  for (INT_PTR i = 0; i < shapes.GetSize(); ++i)
    if (auto* text = dynamic_cast<CKVText*>(shapes[i])) texts.push_back(ctx.TextToRtf(text->GetStyledText()));
  CKVText target(CKVText::boxFixed);
  const auto start = Clock::now();
  for (const std::string& rtf : texts) {
    target.GetStyledText().RemoveAll();
    formatKV70::kv_text_rtf_processor reader;
    reader.target = &target;
    reader.Read(rtf);
  }
  return Since(start);
}

void OpenKV70(benchmark::State& state) {
  Open(state, kKV70);
  const int n = static_cast<int>(state.range(0));
  const double open = Best([&] { return OpenSeconds(kKV70, n); });
  state.counters["rtf_share"] = RtfSeconds(n) / open;
}

void SaveKV60(benchmark::State& state) { Save(state, kKV60); }
void SaveKV70(benchmark::State& state) { Save(state, kKV70); }
void OpenKV60(benchmark::State& state) { Open(state, kKV60); }

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000);
  if (std::getenv("VELLARA_BENCH_LARGE")) b->Arg(1000000);
  b->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(SaveKV60)->Apply(Sizes);
BENCHMARK(SaveKV70)->Apply(Sizes);
BENCHMARK(OpenKV60)->Apply(Sizes);
BENCHMARK(OpenKV70)->Apply(Sizes);

}  // namespace
