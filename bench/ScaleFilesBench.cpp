// Large drawings through the program's own entry points: a drawing of 100,000 or 1,000,000
// lines, rectangles, circles, five-vertex polygons and texts (every other one filled) saved to
// and opened from ".v55" and stationery ".drs" files, its archive form stored and loaded, an
// undo snapshot of it taken again and again, a page of 40,000 of its shapes printed to the PDF
// printer, and the whole 100,000-shape drawing printed onto one page (with the memory that
// takes). Each stands beside its floor in the same run: one write or read of the same bytes, a
// memcpy of them, or QPdfWriter drawing the same primitives. The heap the shapes hold is
// counted by the allocator.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "document/DrawingFiles.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/DC.h"
#include "platform/print/PrintApi.h"
#include "platform/print/Printers.h"
#include "render/DrawContext.h"
#include "shapes/KVCircle.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "support/PlacedShape.h"

namespace {

constexpr COLORREF kFill = RGB(40, 120, 200);
constexpr int kPageShapes = 40000;
constexpr int kPageColumns = 200;

LongPoint Pt(int x, int y) { return LongPoint(Fixed(x), Fixed(y)); }

// Shape i in a cell of a grid `columns` wide; the kinds in turn, every other one of them
// filled (lines have no fill).
CKVShape* MakeScaleShape(int i, int columns) {
  const int x = (i % columns) * 20, y = (i / columns) * 20;
  const bool filled = (i / 5) % 2 == 1;
  CKVShape* shape;
  switch (i % 5) {
    case 0: return PlaceShape(new CKVLineShape(Pt(x, y), Pt(x + 15, y + 10), 0));
    case 1: shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(x, y), Pt(x + 15, y), Pt(x + 15, y + 9), Pt(x, y + 9)}); break;
    case 2: shape = PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {Pt(x + 8, y + 8), Pt(x + 15, y + 8)}); break;
    case 3:
      shape = PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 5, true),
                         {Pt(x, y), Pt(x + 9, y), Pt(x + 15, y + 5), Pt(x + 9, y + 9), Pt(x, y + 9)});
      break;
    default: {
      auto* text = new CKVText(CKVText::boxFixed);
      CStyledTextStyle style;
      style.font.lfHeight = -16;
      std::strcpy(style.font.lfFaceName, "MS PGothic");
      for (char c : {'R', 'o', 'o', 'm', ' ', '1', '2'}) text->GetStyledText().AppendChar(static_cast<BYTE>(c), style);
      shape = PlaceShape(text, {Pt(x, y), Pt(x + 18, y), Pt(x + 18, y + 9), Pt(x, y + 9)});
      break;
    }
  }
  if (filled) shape->SetFillModelRaw(FillModel(FillModel::kindColor, kFill));
  return shape;
}

void FillLayer(CLayer& layer, int count, int columns) {
  layer.m_shapes.SetSize(count);
  for (int i = 0; i < count; ++i) layer.m_shapes[i] = MakeScaleShape(i, columns);
}

std::unique_ptr<CVellaraDoc> NewDocument() {
  EnsureBenchApplication();
  InstallBinaryDrawingFiles();
  auto doc = std::make_unique<CVellaraDoc>();
  doc->OnNewDocument();
  doc->m_bAutoDelete = FALSE;
  return doc;
}

struct Drawing {
  std::unique_ptr<CVellaraDoc> doc;
  std::size_t heapPerShape = 0;
};

std::map<int, Drawing>& Drawings() {
  static std::map<int, Drawing> drawings;
  return drawings;
}

// One drawing of each size for the whole run, and what its shapes took of the heap.
Drawing& TheDrawing(int shapes) {
  Drawing& d = Drawings()[shapes];
  if (!d.doc) {
    d.doc = NewDocument();
    const std::size_t before = mallinfo2().uordblks;
    FillLayer(*d.doc->GetLayer(0), shapes, 1000);
    d.heapPerShape = (mallinfo2().uordblks - before) / static_cast<std::size_t>(shapes);
  }
  return d;
}

// VELLARA_BENCH_KEEP=1 keeps the files written, to look at the pages.
QTemporaryDir& Folder() {
  static QTemporaryDir dir = [] {
    QTemporaryDir made;
    if (std::getenv("VELLARA_BENCH_KEEP")) {
      made.setAutoRemove(false);
      std::fprintf(stderr, "files kept in %s\n", made.path().toLocal8Bit().constData());
    }
    return made;
  }();
  return dir;
}

std::string PathFor(int shapes, const char* ext) {
  return Folder().filePath(QString("drawing-%1.%2").arg(shapes).arg(ext)).toStdString();
}

std::vector<BYTE> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The drawing saved once in the form, for the openings.
const std::string& SavedFile(int shapes, const char* ext) {
  static std::map<std::string, std::string> saved;
  std::string& path = saved[std::to_string(shapes) + ext];
  if (path.empty()) {
    path = PathFor(shapes, ext);
    CVellaraDoc& doc = *TheDrawing(shapes).doc;
    if (std::strcmp(ext, "v55") == 0) {
      doc.WriteV55Document(path.c_str());
    } else {
      doc.m_bStationery = true;
      doc.m_bSavedNative = true;
      doc.DoSave(path.c_str());
      doc.m_bStationery = false;
    }
  }
  return path;
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond); }

// What each kind holds of the heap, counted over 10,000 of it: the object itself and every
// block it owns. Kind k of MakeScaleShape is shape k (unfilled) and k + 5 (filled).
void BM_HeapPerShapeKind(benchmark::State& state) {
  EnsureBenchApplication();
  constexpr int kEach = 10000;
  const char* names[] = {"line", "rectangle", "circle", "polygon", "text"};
  for (auto _ : state) {
    for (int kind = 0; kind < 5; ++kind) {
      for (int filled = 0; filled < 2; ++filled) {
        std::vector<CKVShape*> shapes(kEach);
        const std::size_t before = mallinfo2().uordblks;
        for (int i = 0; i < kEach; ++i) shapes[i] = MakeScaleShape(kind + 5 * filled, 1000);
        const double each = static_cast<double>(mallinfo2().uordblks - before) / kEach;
        for (CKVShape* shape : shapes) delete shape;
        state.counters[std::string(names[kind]) + (filled ? "_filled" : "")] = each;
      }
    }
  }
  state.counters["sizeof_shape_base"] = sizeof(CKVShape);
  state.counters["sizeof_line"] = sizeof(CKVLineShape);
  state.counters["sizeof_rectangle"] = sizeof(CKVRectangle);
  state.counters["sizeof_circle"] = sizeof(CKVCircle);
  state.counters["sizeof_polygon"] = sizeof(CKVPolygonShape);
  state.counters["sizeof_text"] = sizeof(CKVText);
}
BENCHMARK(BM_HeapPerShapeKind)->Iterations(1);

// ---- saving

void BM_V55SaveToFile(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CVellaraDoc& doc = *TheDrawing(n).doc;
  const std::string path = PathFor(n, "save.v55");
  for (auto _ : state) doc.WriteV55Document(path.c_str());
  state.counters["heap_bytes_per_shape"] = static_cast<double>(TheDrawing(n).heapPerShape);
  state.counters["file_bytes"] = static_cast<double>(FileBytes(path).size());
}
BENCHMARK(BM_V55SaveToFile)->Apply(Sizes);

void BM_V55SaveToMemory(benchmark::State& state) {
  CVellaraDoc& doc = *TheDrawing(static_cast<int>(state.range(0))).doc;
  for (auto _ : state) {
    CMemFile file(0x40000);
    WriteDrawing(doc, file, MacFormat::v55);
    benchmark::DoNotOptimize(file.GetLength());
  }
}
BENCHMARK(BM_V55SaveToMemory)->Apply(Sizes);

// The floor of a save: the same bytes into a new file with one write.
void BM_PlainWriteOfV55Bytes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<BYTE> bytes = FileBytes(SavedFile(n, "v55"));
  const std::string path = PathFor(n, "plain");
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
  }
}
BENCHMARK(BM_PlainWriteOfV55Bytes)->Apply(Sizes);

// ---- opening; making and emptying the document are left out

template <class Open>
void Opening(benchmark::State& state, Open open) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CVellaraDoc> doc = NewDocument();
    state.ResumeTiming();
    benchmark::DoNotOptimize(open(*doc));
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
}

void BM_V55OpenFromFile(benchmark::State& state) {
  const std::string& path = SavedFile(static_cast<int>(state.range(0)), "v55");
  Opening(state, [&](CVellaraDoc& doc) { return doc.ReadV55Document(path.c_str()); });
}
BENCHMARK(BM_V55OpenFromFile)->Apply(Sizes);

void BM_V55OpenFromMemory(benchmark::State& state) {
  std::vector<BYTE> bytes = FileBytes(SavedFile(static_cast<int>(state.range(0)), "v55"));
  Opening(state, [&](CVellaraDoc& doc) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    return ReadV55Drawing(doc, file);
  });
}
BENCHMARK(BM_V55OpenFromMemory)->Apply(Sizes);

void BM_DrsOpenFromFile(benchmark::State& state) {
  const std::string& path = SavedFile(static_cast<int>(state.range(0)), "drs");
  Opening(state, [&](CVellaraDoc& doc) { return doc.OnOpenDocument(path.c_str()); });
}
BENCHMARK(BM_DrsOpenFromFile)->Apply(Sizes);

// The document archive's load, from memory.
void BM_DrsOpenFromMemory(benchmark::State& state) {
  std::vector<BYTE> bytes = FileBytes(SavedFile(static_cast<int>(state.range(0)), "drs"));
  Opening(state, [&](CVellaraDoc& doc) {
    doc.DeleteContents();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
    ar.Close();
    return true;
  });
}
BENCHMARK(BM_DrsOpenFromMemory)->Apply(Sizes);

// The floor of an opening: the file's bytes with one read.
void BM_PlainReadOfV55Bytes(benchmark::State& state) {
  const std::string& path = SavedFile(static_cast<int>(state.range(0)), "v55");
  std::vector<BYTE> bytes(FileBytes(path).size());
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
    ::close(fd);
  }
}
BENCHMARK(BM_PlainReadOfV55Bytes)->Apply(Sizes);

// ---- the archive form in memory

// Into a buffer big enough, so that only the archive's own work is measured.
void BM_ArchiveStore(benchmark::State& state) {
  CVellaraDoc& doc = *TheDrawing(static_cast<int>(state.range(0))).doc;
  std::vector<BYTE> buffer(FileBytes(SavedFile(static_cast<int>(state.range(0)), "drs")).size() + 4096);
  for (auto _ : state) {
    CMemFile file(buffer.data(), static_cast<UINT>(buffer.size()));
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
    ar.Close();
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_ArchiveStore)->Apply(Sizes);

// An undo step of a drawing that did not change, taken and let go again and again.
void BM_UndoSnapshot(benchmark::State& state) {
  CVellaraDoc& doc = *TheDrawing(static_cast<int>(state.range(0))).doc;
  for (auto _ : state) {
    std::unique_ptr<CMemFile> file = doc.NewSnapshotFile();
    CArchive ar(file.get(), CArchive::store);
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
    ar.Close();
    benchmark::DoNotOptimize(file->GetLength());
  }
}
BENCHMARK(BM_UndoSnapshot)->Apply(Sizes);

// An undo step restored: the drawing's contents let go and read again from its archive form,
// as Undo does it.
void BM_ArchiveLoad(benchmark::State& state) {
  CVellaraDoc& drawing = *TheDrawing(static_cast<int>(state.range(0))).doc;
  CMemFile stored;
  {
    CArchive ar(&stored, CArchive::store);
    ar.m_pDocument = &drawing;
    drawing.Serialize(ar);
    ar.Close();
  }
  const ULONGLONG length = stored.GetLength();
  std::vector<BYTE> bytes(static_cast<std::size_t>(length));
  stored.SeekToBegin();
  stored.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  std::unique_ptr<CVellaraDoc> doc = NewDocument();
  for (auto _ : state) {
    doc->DeleteContents();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, 4096);
    ar.m_pDocument = doc.get();
    doc->Serialize(ar);
    ar.Close();
  }
  state.counters["shapes"] = static_cast<double>(doc->GetLayer(0)->m_shapes.GetSize());
}
BENCHMARK(BM_ArchiveLoad)->Apply(Sizes);

// The floor of the archive form: its bytes copied once into memory already touched.
void BM_MemcpyOfArchiveBytes(benchmark::State& state) {
  const std::vector<BYTE> bytes = FileBytes(SavedFile(static_cast<int>(state.range(0)), "drs"));
  std::vector<BYTE> out(bytes.size());
  for (auto _ : state) {
    std::memcpy(out.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyOfArchiveBytes)->Apply(Sizes);

// ---- a printed page

// A3 at 300 dots per inch; the 40,000 shapes' 4000 x 4000 units fill its width.
constexpr double kPageFactor = 0.8;

DEVMODEA PageSettings() {
  DEVMODEA dm = PlatformDefaultDevMode(PlatformPdfPrinter());
  dm.dmPaperSize = DMPAPER_A3;
  dm.dmPrintQuality = dm.dmYResolution = 300;
  return dm;
}

CVellaraDoc& PageDocument() {
  static std::unique_ptr<CVellaraDoc> doc = [] {
    std::unique_ptr<CVellaraDoc> d = NewDocument();
    FillLayer(*d->GetLayer(0), kPageShapes, kPageColumns);
    return d;
  }();
  return *doc;
}

// The layer drawn into the printer's context, as printing a page does.
void PrintLayer(CVellaraDoc& doc, const char* file, double factor) {
  const DEVMODEA dm = PageSettings();
  CDC dc;
  dc.CreateDC("winspool", "PDF", "FILE:", &dm);
  DOCINFOA info{sizeof(DOCINFOA), "Bench", file, nullptr, 0};
  dc.StartDoc(&info);
  dc.StartPage();
  CFactorMapper mapper(factor, LongPoint());
  {
    CDrawContext context(&dc, &mapper, &doc, nullptr);
    for (int i = 0; i < doc.GetLayerCount(); ++i) doc.GetLayer(i)->Draw(context, false, false, nullptr);
  }
  dc.EndPage();
  dc.EndDoc();
}

// The peak of the resident set since the last reset, in MB.
double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void ResetPeakResident() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_PdfPageThroughLayer(benchmark::State& state) {
  PlatformSetPrinters({PlatformPdfPrinter()});
  CVellaraDoc& doc = PageDocument();
  const QByteArray file = Folder().filePath("layer.pdf").toLocal8Bit();
  for (auto _ : state) PrintLayer(doc, file.constData(), kPageFactor);
  state.counters["file_bytes"] = static_cast<double>(QFileInfo(QString::fromLocal8Bit(file)).size());
  PlatformUseSystemPrinters();
}
BENCHMARK(BM_PdfPageThroughLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same primitives drawn by QPainter straight into a PDF writer: the lines, the outlines
// and fills, the circles as ellipses and the texts, `count` shapes `columns` to a row.
void DrawPrimitivesDirect(const QString& file, int count, int columns, double f) {
  QPdfWriter writer(file);
  writer.setResolution(300);
  writer.setPageSize(QPageSize(QPageSize::A3));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&writer);
  QFont font("IPAPGothic");
  font.setPixelSize(std::max(1, static_cast<int>(16 * f)));
  p.setFont(font);
  const QPen pen(Qt::black, 1);
  const QBrush fill{QColor(40, 120, 200)};
  for (int i = 0; i < count; ++i) {
    const double x = (i % columns) * 20 * f, y = (i / columns) * 20 * f;
    const bool filled = (i / 5) % 2 == 1;
    p.setPen(pen);
    p.setBrush(filled ? fill : Qt::NoBrush);
    switch (i % 5) {
      case 0: p.drawLine(QPointF(x, y), QPointF(x + 15 * f, y + 10 * f)); break;
      case 1: p.drawRect(QRectF(x, y, 15 * f, 9 * f)); break;
      case 2: p.drawEllipse(QPointF(x + 8 * f, y + 8 * f), 7 * f, 7 * f); break;
      case 3: {
        const QPointF pts[5] = {{x, y}, {x + 9 * f, y}, {x + 15 * f, y + 5 * f}, {x + 9 * f, y + 9 * f}, {x, y + 9 * f}};
        p.drawPolygon(pts, 5);
        break;
      }
      default:
        if (filled) p.fillRect(QRectF(x, y, 18 * f, 9 * f), fill);
        p.drawText(QPointF(x, y + 7 * f), QStringLiteral("Room 12"));
        break;
    }
  }
}

void BM_PdfPageQPdfWriter(benchmark::State& state) {
  EnsureBenchApplication();
  const QString file = Folder().filePath("direct.pdf");
  for (auto _ : state) DrawPrimitivesDirect(file, kPageShapes, kPageColumns, kPageFactor);
  state.counters["file_bytes"] = static_cast<double>(QFileInfo(file).size());
}
BENCHMARK(BM_PdfPageQPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

// A whole 100,000-shape drawing on one page: 20,000 units across onto the A3 sheet's 3508
// dots, each shape a few dots big. The page's memory is the peak of the resident set while it
// prints, above the drawing itself.
constexpr double kWholeFactor = 0.17;

// Prints onto one page into `name` what `print` draws (given the file), with the peak of the
// resident set it took as `peakCounter`.
template <class Print>
void PrintedWhole(benchmark::State& state, const char* name, const char* peakCounter, Print print) {
  PlatformSetPrinters({PlatformPdfPrinter()});
  const QByteArray file = Folder().filePath(name).toLocal8Bit();
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeakResident();
    const double before = PeakResidentMb();
    state.ResumeTiming();
    print(file.constData());
    peak = PeakResidentMb() - before;
  }
  state.counters[peakCounter] = peak;
  state.counters["file_bytes"] = static_cast<double>(QFileInfo(QString::fromLocal8Bit(file)).size());
  PlatformUseSystemPrinters();
}

void BM_PdfWholeDrawingOnePage(benchmark::State& state) {
  CVellaraDoc& doc = *TheDrawing(static_cast<int>(state.range(0))).doc;
  PrintedWhole(state, "whole.pdf", "page_peak_mb", [&](const char* file) { PrintLayer(doc, file, kWholeFactor); });
}
BENCHMARK(BM_PdfWholeDrawingOnePage)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// For comparison with other programs: the ".v55" opened and printed whole onto one page.
void BM_OpenV55AndPrintOnePage(benchmark::State& state) {
  const std::string& path = SavedFile(static_cast<int>(state.range(0)), "v55");
  PrintedWhole(state, "opened.pdf", "peak_mb", [&](const char* file) {
    std::unique_ptr<CVellaraDoc> doc = NewDocument();
    doc->ReadV55Document(path.c_str());
    PrintLayer(*doc, file, kWholeFactor);
  });
}
BENCHMARK(BM_OpenV55AndPrintOnePage)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PdfWholeDrawingOnePageQPdfWriter(benchmark::State& state) {
  EnsureBenchApplication();
  const QString file = Folder().filePath("whole-direct.pdf");
  for (auto _ : state) DrawPrimitivesDirect(file, static_cast<int>(state.range(0)), 1000, kWholeFactor);
  state.counters["file_bytes"] = static_cast<double>(QFileInfo(file).size());
}
BENCHMARK(BM_PdfWholeDrawingOnePageQPdfWriter)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
