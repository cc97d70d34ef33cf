// An A3 page printed to PDF through the page record (the printer's context records the page,
// which plays onto a PDF writer as vector drawing), beside QPainter drawing the same primitives
// into a PDF writer directly. The counters give each file's size; the direct run's time and
// size are what the record's are measured against.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/print/PrintApi.h"
#include "platform/print/Printers.h"

namespace {

constexpr int kDpi = 300;
constexpr int kLines = 100000, kPolygons = 10000, kTexts = 1000;
// A3 at 300 dots per inch.
constexpr int kWidth = 3508, kHeight = 4961;

struct Scene {
  std::vector<POINT> lines;     // pairs
  std::vector<POINT> polygons;  // fours
  std::vector<POINT> texts;
  Scene() {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), d(-60, 60);
    for (int i = 0; i < kLines; ++i) {
      const POINT a{x(rng), y(rng)};
      lines.push_back(a);
      lines.push_back(POINT{a.x + d(rng) * 4, a.y + d(rng) * 4});
    }
    for (int i = 0; i < kPolygons; ++i) {
      const POINT c{x(rng), y(rng)};
      for (int k = 0; k < 4; ++k) polygons.push_back(POINT{c.x + d(rng), c.y + d(rng)});
    }
    for (int i = 0; i < kTexts; ++i) texts.push_back(POINT{x(rng), y(rng)});
  }
};

const Scene& TheScene() {
  static const Scene scene;
  return scene;
}

QApplication& Qt() {
  static int argc = 1;
  static char name[] = "bench_print";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

void ThroughTheRecord(benchmark::State& state) {
  Qt();
  PlatformSetPrinters({PlatformPdfPrinter()});
  QTemporaryDir dir;
  const QByteArray file = dir.filePath("record.pdf").toLocal8Bit();
  const Scene& s = TheScene();
  DEVMODEA dm = PlatformDefaultDevMode(PlatformPdfPrinter());
  dm.dmPaperSize = DMPAPER_A3;
  dm.dmPrintQuality = dm.dmYResolution = kDpi;
  LOGFONTA lf{};
  lf.lfHeight = -40;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  for (auto _ : state) {
    CDC dc;
    dc.CreateDC("winspool", "PDF", "FILE:", &dm);
    DOCINFOA info{sizeof(DOCINFOA), "Bench", file.constData(), nullptr, 0};
    dc.StartDoc(&info);
    dc.StartPage();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc.m_hDC, pen);
    for (size_t i = 0; i < s.lines.size(); i += 2) {
      dc.MoveTo(s.lines[i].x, s.lines[i].y);
      dc.LineTo(s.lines[i + 1].x, s.lines[i + 1].y);
    }
    {
      Gdiplus::Graphics g(dc.m_hDC);
      Gdiplus::SolidBrush brush(Gdiplus::Color(96, 30, 120, 220));
      for (size_t i = 0; i < s.polygons.size(); i += 4) {
        const Gdiplus::Point p[4] = {{s.polygons[i].x, s.polygons[i].y}, {s.polygons[i + 1].x, s.polygons[i + 1].y},
                                     {s.polygons[i + 2].x, s.polygons[i + 2].y}, {s.polygons[i + 3].x, s.polygons[i + 3].y}};
        g.FillPolygon(&brush, p, 4);
      }
    }
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(dc.m_hDC, font);
    dc.SetBkMode(TRANSPARENT);
    for (const POINT& p : s.texts) dc.TextOut(p.x, p.y, CString("Room 101 kitchen"));
    SelectObject(dc.m_hDC, oldFont);
    SelectObject(dc.m_hDC, oldPen);
    DeleteObject(font);
    DeleteObject(pen);
    dc.EndPage();
    dc.EndDoc();
  }
  state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromLocal8Bit(file)).size());
  PlatformUseSystemPrinters();
}
BENCHMARK(ThroughTheRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

void QPainterDirect(benchmark::State& state) {
  Qt();
  QTemporaryDir dir;
  const QString file = dir.filePath("direct.pdf");
  const Scene& s = TheScene();
  QFont font("DejaVu Sans");
  font.setPixelSize(40);
  font.setKerning(false);  // as TextOut sets text
  for (auto _ : state) {
    QPdfWriter writer(file);
    writer.setResolution(kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&writer);
    // A one-pixel pen as a printer context's cosmetic pen plays: flat ends, mitred joins. (Qt's
    // default square ends would make its PDF engine fill a hairline outline of each line
    // instead of stroking it, a different and larger drawing.)
    QPen pen(Qt::black, 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    for (size_t i = 0; i < s.lines.size(); i += 2)
      p.drawLine(QPointF(s.lines[i].x + 0.5, s.lines[i].y + 0.5), QPointF(s.lines[i + 1].x + 0.5, s.lines[i + 1].y + 0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 120, 220, 96));
    for (size_t i = 0; i < s.polygons.size(); i += 4) {
      QPolygonF poly;
      for (int k = 0; k < 4; ++k) poly << QPointF(s.polygons[i + k].x + 0.5, s.polygons[i + k].y + 0.5);
      p.drawPolygon(poly);
    }
    p.setFont(font);
    p.setPen(Qt::black);
    // TextOut's point is the top of the character cell.
    const int ascent = QFontMetrics(font, &writer).ascent();
    for (const POINT& t : s.texts) p.drawText(QPointF(t.x, t.y + ascent), QStringLiteral("Room 101 kitchen"));
    p.end();
  }
  state.counters["bytes"] = static_cast<double>(QFileInfo(file).size());
}
BENCHMARK(QPainterDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
