// The drawing's output at size: one sheet of a large drawing printed to the PDF printer through
// the view's own page printing (the shapes off the sheet must cost next to nothing: the same
// sheet of a drawing a tenth the size, holding the same shapes on it, is the baseline), and a
// whole drawing exported as an image beside QPainter drawing the same primitives into an
// image of the same size.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "BenchSupport.h"
#include "MixedShapes.h"
#include "ViewDrawing.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/PrintDialog.h"
#include "platform/print/PrintApi.h"
#include "platform/print/Printers.h"

namespace {

const QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// Page 1 of the drawing of `count` mixed shapes (36 sheets across), printed as File Print
// prints it: the view's OnPrint into an A4 PDF page at 300 dots per inch.
void PrintFirstSheet(benchmark::State& state) {
  PlatformSetPrinters({PlatformPdfPrinter()});
  const int count = static_cast<int>(state.range(0));
  BenchViewDrawing& d = BenchViewDrawingOf(count);
  DEVMODEA dm = PlatformDefaultDevMode(PlatformPdfPrinter());
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmPrintQuality = dm.dmYResolution = 300;
  const QByteArray file = QDir(Folder().path()).filePath(QString("sheet-%1.pdf").arg(count)).toLocal8Bit();
  for (auto _ : state) {
    CDC dc;
    dc.CreateDC("winspool", "PDF", "FILE:", &dm);
    DOCINFOA info{sizeof(DOCINFOA), "Bench", file.constData(), nullptr, 0};
    dc.StartDoc(&info);
    dc.StartPage();
    CPrintInfo print;
    print.m_nCurPage = 1;
    d.view->OnPrint(&dc, &print);
    dc.EndPage();
    dc.EndDoc();
  }
  state.counters["file_bytes"] = static_cast<double>(QFileInfo(QString::fromLocal8Bit(file)).size());
  PlatformUseSystemPrinters();
}
// The first sheet holds the shapes of rows 0 to 40 of the grid: the same in both drawings.
BENCHMARK(PrintFirstSheet)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A document of `count` shapes of the scale mix (20-unit cells, 1000 to a row).
CVellaraDoc& ScaleDocument(int count) {
  static auto* documents = new std::map<int, std::unique_ptr<CVellaraDoc>>;
  auto& doc = (*documents)[count];
  if (doc) return *doc;
  EnsureBenchWidgets();
  doc = std::make_unique<CVellaraDoc>();
  doc->m_bAutoDelete = FALSE;
  doc->m_bUsesPrinter = false;
  doc->OnNewDocument();
  doc->m_nPagesAcross = 36;
  doc->m_nPagesDown = count / 1000 * 20 / 780 + 1;
  CLayer* layer = doc->GetActiveLayer();
  layer->m_shapes.SetSize(0, count);
  for (int i = 0; i < count; ++i) layer->m_shapes.Add(MakeScaleShape(i));
  return *doc;
}

// Export File's picture: the whole drawing at one pixel a unit.
void ExportImage(benchmark::State& state) {
  CVellaraDoc& doc = ScaleDocument(static_cast<int>(state.range(0)));
  CSize size;
  for (auto _ : state) {
    HBITMAP image = doc.RenderImage(&size);
    benchmark::DoNotOptimize(image);
    ::DeleteObject(image);
  }
  state.counters["pixels"] = static_cast<double>(size.cx) * size.cy;
}
BENCHMARK(ExportImage)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// QPainter drawing the scale mix's primitives into an image of the export's size.
void QPainterExportImage(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CVellaraDoc& doc = ScaleDocument(count);
  CSize size;
  ::DeleteObject(doc.RenderImage(&size));
  QFont font("IPAPGothic");
  font.setPixelSize(16);
  const QBrush fill(QColor(255, 200, 0));
  for (auto _ : state) {
    QImage image(size.cx, size.cy, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(3, 3);
    painter.setPen(QColor(0, 0, 0));
    painter.setFont(font);
    for (int i = 0; i < count; ++i) {
      const double x = (i % 1000) * 20, y = (i / 1000) * 20;
      const bool filled = i % 5 != 0 && i % 5 != 4 && (i / 5) % 2 == 1;
      painter.setBrush(filled ? fill : Qt::NoBrush);
      switch (i % 5) {
        case 0: painter.drawLine(QPointF(x, y), QPointF(x + 15, y + 10)); break;
        case 1: painter.drawRect(QRectF(x, y, 15, 9)); break;
        case 2: painter.drawEllipse(QPointF(x + 8, y + 8), 7, 7); break;
        case 3: {
          const QPointF points[] = {{x, y}, {x + 9, y}, {x + 15, y + 5}, {x + 9, y + 9}, {x, y + 9}};
          painter.drawPolygon(points, 5);
          break;
        }
        default: painter.drawText(QPointF(x, y + 9), QStringLiteral("Label 12")); break;
      }
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["pixels"] = static_cast<double>(size.cx) * size.cy;
}
BENCHMARK(QPainterExportImage)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
