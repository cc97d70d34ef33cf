// The report windows' speed: the editor's and the preview's paint of a 1600 x 1000 window over
// reports of 1,000 and 100,000 rows, beside QPainter drawing the same visible texts, lines
// and fills (only the visible rows draw, so both sizes should cost about the same); the
// Export Report's work for 100,000 rows beside one write of the same bytes; a
// report of 2,000 rows printed from its preview to the PDF printer beside QPdfWriter drawing
// the same texts on the same pages; and the preview opened over a drawing of 1,000,000
// shapes beside the report's calculation and one paint of the preview.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MixedShapes.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/files/File.h"
#include "platform/print/Printers.h"
#include "platform/win/Messages.h"
#include "platform/win/PlatformDialogs.h"
#include "platform/win/PlatformUi.h"
#include "reports/KVReport.h"
#include "reports/windows/ReportEditView.h"
#include "reports/windows/ReportFrames.h"
#include "reports/windows/ReportGrid.h"
#include "reports/windows/ReportPreView.h"
#include "resources/AppIds.h"
#include "resources/ProgramResources.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1000;

double Seconds(std::chrono::steady_clock::duration t) { return std::chrono::duration<double>(t).count(); }

struct Program {
  std::unique_ptr<QApplication> qt;
  std::unique_ptr<CWinApp> app;  // printing asks the application for its printer
  CMDIFrameWnd* main = nullptr;
  Program() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_report_windows";
    static char* argv[] = {name, nullptr};
    qt = std::make_unique<QApplication>(argc, argv);
    RegisterProgramResources();
    app = std::make_unique<CWinApp>("VellaraReportWindowsBench");
    main = new CMDIFrameWnd;
    if (!main->Create(nullptr, "Vellara", WS_OVERLAPPEDWINDOW, CRect(0, 0, kWidth + 200, kHeight + 200))) std::abort();
    app->m_pMainWnd = main;
  }
};

Program& TheProgram() {
  static Program program;
  return program;
}

// A report of `rows` rows: a criteria row every 20 rows, result rows and text rows between,
// texts in most cells, one right-aligned text spreading over empty neighbours a row.
struct Reported {
  std::unique_ptr<CVellaraDoc> doc;
  CKVReport* report = nullptr;
  CReportEditView* editor = nullptr;
  CReportPreView* preview = nullptr;
};

template <class View>
View* Open(CVellaraDoc& doc, CRuntimeClass* frameClass, CRuntimeClass* viewClass) {
  CCreateContext context;
  context.m_pNewViewClass = viewClass;
  context.m_pCurrentDoc = &doc;
  auto* frame = dynamic_cast<CFrameWnd*>(frameClass->CreateObject());
  if (!frame || !frame->LoadFrame(IDR_VIEW_TEMPLATE, WS_OVERLAPPEDWINDOW, TheProgram().main, &context)) std::abort();
  frame->InitialUpdateFrame(&doc, TRUE);
  PlatformPumpUntilIdle();
  auto* view = dynamic_cast<View*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
  CRect client, outer;
  view->GetClientRect(&client);
  frame->GetWindowRect(&outer);
  frame->MoveWindow(0, 0, outer.Width() + kWidth - client.Width(), outer.Height() + kHeight - client.Height(), TRUE);
  PlatformPumpUntilIdle();
  return view;
}

CKVReport* EmptyReport(CVellaraDoc& doc) {
  CKVReport* report = doc.AddReport("Bench");
  for (INT_PTR i = 0; i < report->m_rows.GetSize(); ++i) delete report->m_rows[i];
  report->m_rows.RemoveAll();
  doc.m_pCurrentReport = report;
  return report;
}

Reported& ReportOf(int rows) {
  static std::map<int, Reported> made;
  Reported& r = made[rows];
  if (r.doc) return r;
  TheProgram();
  r.doc = std::make_unique<CVellaraDoc>();
  r.doc->m_bAutoDelete = FALSE;
  if (!r.doc->OnNewDocument()) std::abort();
  r.report = EmptyReport(*r.doc);
  for (int i = 0; i < rows; ++i) {
    auto* row = new CKVReportRow;
    if (i % 20 == 0) {
      row->m_nKind = CKVReportRow::kindCriteria;
      const SHORT roles[6] = {1, 2, 0, 0, 6, 128};
      for (int c = 0; c < 6; ++c) row->m_cellFlags[c] = roles[c];
    } else {
      row->m_nKind = i % 3 ? CKVReportRow::kindResult : CKVReportRow::kindText;
      row->m_nFunction = CKVReportRow::fnCount;
      for (int c = 0; c < 5; ++c)
        if (c != 2) row->m_cells[c] = ("Cell " + std::to_string(i) + "." + std::to_string(c)).c_str();
      row->m_cellBytes[3] = CKVReportRow::justifyRight;
    }
    r.report->m_rows.Add(row);
  }
  r.editor = Open<CReportEditView>(*r.doc, RUNTIME_CLASS(CReportEditFrame), RUNTIME_CLASS(CReportEditView));
  r.preview = Open<CReportPreView>(*r.doc, RUNTIME_CLASS(CReportPreFrame), RUNTIME_CLASS(CReportPreView));
  // Scrolled into the middle, where every row above must be passed over.
  r.editor->ScrollToPosition(CPoint(0, r.editor->GetTotalSize().cy / 2));
  r.preview->ScrollToPosition(CPoint(0, r.preview->GetTotalSize().cy / 2));
  PlatformPumpUntilIdle();
  return r;
}

double TimePaint(CView& view) {
  const auto start = std::chrono::steady_clock::now();
  view.Invalidate(FALSE);
  view.UpdateWindow();
  return Seconds(std::chrono::steady_clock::now() - start);
}

// What a grid of `rows` visible rows of `rowHeight` draws: a fill, six texts and seven lines
// a row (the preview: the texts alone).
double TimeQPainter(QImage& image, int rowHeight, bool grid) {
  const auto start = std::chrono::steady_clock::now();
  QPainter painter(&image);
  painter.fillRect(image.rect(), Qt::white);
  QFont font("DejaVu Sans");
  font.setPixelSize(std::max(1, rowHeight - 3));
  painter.setFont(font);
  const QBrush pattern(Qt::Dense4Pattern);
  for (int y = grid ? 16 : 0, i = 0; y < kHeight; y += rowHeight, ++i) {
    const int left = grid ? 100 : 0;
    if (grid) painter.fillRect(QRect(18, y, kWidth - 18, rowHeight), Qt::white);
    for (int c = 0; c < 6; ++c) {
      const QRect cell(left + 80 * c + 1, y, 77, rowHeight);
      painter.drawText(cell, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, QStringLiteral("Cell %1.%2").arg(i).arg(c));
      if (grid) painter.fillRect(QRect(left + 80 * (c + 1) - 1, y, 1, rowHeight), pattern);
    }
    if (grid) painter.fillRect(QRect(left, y + rowHeight - 1, 480, 1), pattern);
  }
  painter.end();
  return Seconds(std::chrono::steady_clock::now() - start);
}

template <class View>
void Paint(benchmark::State& state, View* Reported::*which, bool grid) {
  Reported& r = ReportOf(static_cast<int>(state.range(0)));
  View& view = *(r.*which);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  double paint = 0, qpainter = 0;
  for (auto _ : state) {
    const double p = TimePaint(view);
    qpainter += TimeQPainter(image, view.GetRowHeight(), grid);
    paint += p;
    state.SetIterationTime(p);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["paint_ms"] = paint / n * 1000;
  state.counters["qpainter_ms"] = qpainter / n * 1000;
  state.counters["ratio_to_qpainter"] = paint / qpainter;
}

void EditorPaint(benchmark::State& state) { Paint(state, &Reported::editor, true); }
BENCHMARK(EditorPaint)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void PreviewPaint(benchmark::State& state) { Paint(state, &Reported::preview, false); }
BENCHMARK(PreviewPaint)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Export Report once its file is chosen (the command's work after its save dialog), beside one
// write of the same bytes.
void ExportReport(benchmark::State& state) {
  Reported& r = ReportOf(static_cast<int>(state.range(0)));
  QTemporaryDir folder;
  const QString path = folder.filePath("export.txt"), baselinePath = folder.filePath("baseline.txt");
  const CString target = path.toLocal8Bit().constData();
  const std::string bytes = report_grid::ExportText(*r.report);
  double exported = 0, baseline = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    r.editor->ExportTo(target);
    const double e = Seconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    QFile plain(baselinePath);
    if (!plain.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    plain.write(bytes.data(), static_cast<qint64>(bytes.size()));
    plain.close();
    baseline += Seconds(std::chrono::steady_clock::now() - start);
    exported += e;
    state.SetIterationTime(e);
  }
  if (QFileInfo(path).size() != static_cast<qint64>(bytes.size())) state.SkipWithError("the export wrote other bytes");
  state.counters["ratio_to_one_write"] = exported / baseline;
}
BENCHMARK(ExportReport)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- printing ----

// The PDF printer alone, and a print dialog that chooses it and writes into `file`.
struct PdfPrinting {
  explicit PdfPrinting(const QString& file) {
    PlatformSetPrinters({PlatformPdfPrinter()});
    const CString name = file.toLocal8Bit().constData();
    PlatformSetModalResponder([name](const PlatformModalRequest& request) -> INT_PTR {
      if (std::string(request.kind ? request.kind : "") != "print" || !request.object) std::abort();
      auto& dialog = *static_cast<PlatformPrintDialog*>(request.object);
      if (!dialog.SelectPrinter(PlatformPdfPrinter().name)) std::abort();
      dialog.SetFileName(name);
      return IDOK;
    });
  }
  ~PdfPrinting() {
    PlatformSetModalResponder(nullptr);
    PlatformUseSystemPrinters();
  }
};

// What the preview prints, laid out beforehand for the baseline: each text with its cell in
// device pixels of its page.
struct PrintedText {
  int page;
  QRect cell;
  int flags;
  QString text;
};

std::vector<PrintedText> PrintedTexts(const CKVReport& report, int rowHeight, int rowsPerPage, int dpi) {
  std::vector<PrintedText> out;
  int edges[report_grid::kColumns + 1];
  report_grid::ColumnEdges(report, 0, edges);
  const auto device = [dpi](int v) { return MulDiv(v, dpi, 72); };
  const CKVReportRow* criteria = nullptr;
  for (int r = 0; r < report.m_rows.GetSize(); ++r) {
    const CKVReportRow& row = *report.m_rows[r];
    if (row.m_nKind == CKVReportRow::kindCriteria) {
      criteria = &row;
      continue;
    }
    const int page = r / rowsPerPage, top = (r - page * rowsPerPage) * rowHeight;
    for (int c = 0; c < report_grid::kColumns; ++c) {
      if (edges[c + 1] <= edges[c] || row.m_cells[c].IsEmpty()) continue;
      int from = c, to = c;
      int left = edges[c], right = edges[c + 1];
      if (!report_grid::IsResultCell(row, criteria, c)) {
        report_grid::TextSpan(row, criteria, c, from, to);
        left = edges[from] + 1, right = edges[to + 1] - 2;
      }
      const BYTE justify = row.m_cellBytes[c];
      const int align = justify == CKVReportRow::justifyRight ? Qt::AlignRight
                        : justify == CKVReportRow::justifyCentre ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft;
      out.push_back({page, QRect(QPoint(device(left), device(top)), QPoint(device(right) - 1, device(top + rowHeight) - 1)),
                     align | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromLocal8Bit(row.m_cells[c].GetString())});
    }
  }
  return out;
}

// The 2,000-row report printed from its preview through Print... (the print dialog answered
// with the PDF printer), beside QPdfWriter drawing the same texts on the same pages.
void PrintToPdf(benchmark::State& state) {
  Reported& r = ReportOf(static_cast<int>(state.range(0)));
  QTemporaryDir folder;
  const QString printed = folder.filePath("printed.pdf"), direct = folder.filePath("direct.pdf");
  const PlatformPrinter pdf = PlatformPdfPrinter();
  const PlatformPageGeometry page = PlatformPrinterGeometry(pdf, nullptr);
  const int rowsPerPage = CReportPreView::RowsPerPage(r.preview->GetRowHeight(), page.printableHeight, page.dpi);
  const std::vector<PrintedText> texts = PrintedTexts(*r.report, r.preview->GetRowHeight(), rowsPerPage, page.dpi);
  const LOGFONTA shown = report_grid::ShownFont(*r.report);
  QFont font(QString::fromLocal8Bit(shown.lfFaceName));
  font.setPixelSize(std::max(1, MulDiv(std::abs(shown.lfHeight), page.dpi, 72)));
  font.setKerning(false);
  double program = 0, baseline = 0;
  int pages = 0;
  PdfPrinting printing(printed);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    r.preview->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    const double p = Seconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    {
      QPdfWriter writer(direct);
      writer.setResolution(page.dpi);
      writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
      QPainter painter(&writer);
      painter.setFont(font);
      painter.setPen(Qt::black);
      int at = 0;
      for (const PrintedText& t : texts) {
        for (; at < t.page; ++at) writer.newPage();
        painter.drawText(t.cell, t.flags, t.text);
      }
      pages = at + 1;
      painter.end();
    }
    baseline += Seconds(std::chrono::steady_clock::now() - start);
    program += p;
    state.SetIterationTime(p);
  }
  if (!QFileInfo::exists(printed)) state.SkipWithError("the preview printed no file");
  const double n = static_cast<double>(state.iterations());
  state.counters["print_ms"] = program / n * 1000;
  state.counters["qpdfwriter_ms"] = baseline / n * 1000;
  state.counters["ratio_to_qpdfwriter"] = program / baseline;
  state.counters["pages"] = pages;
  state.counters["bytes"] = static_cast<double>(QFileInfo(printed).size());
  state.counters["qpdfwriter_bytes"] = static_cast<double>(QFileInfo(direct).size());
}
BENCHMARK(PrintToPdf)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- a preview over a large drawing ----

// `shapes` mixed shapes on four layers, a third of them matching the report's criteria, and a
// report of one criteria row (name and field 2, results in column 6) over COUNT, AREA,
// LENGTH, PERIMETER and Total (F2) rows.
std::unique_ptr<CVellaraDoc> LargeDrawing(int shapes) {
  TheProgram();
  auto doc = std::make_unique<CVellaraDoc>();
  doc->m_bAutoDelete = FALSE;
  if (!doc->OnNewDocument()) std::abort();
  constexpr int kLayers = 4;
  while (doc->GetLayerCount() < kLayers) doc->m_layers.Add(new CLayer);
  for (int l = 0; l < kLayers; ++l) doc->GetLayer(l)->m_shapes.SetSize(0, shapes / kLayers + 1);
  for (int i = 0; i < shapes; ++i) {
    CKVShape* shape = MakeMixedShape(i);
    shape->SetInfoFields(i % 3 == 1 ? "Wall" : "Door", i % 3 == 2 ? "7" : "12", "", "", "");
    doc->GetLayer(i % kLayers)->m_shapes.Add(shape);
  }
  CKVReport* report = EmptyReport(*doc);
  auto* criteria = new CKVReportRow;
  criteria->m_nKind = CKVReportRow::kindCriteria;
  const SHORT roles[6] = {CKVReportRow::roleName, 2, 0, 0, 0, CKVReportRow::roleResults};
  for (int c = 0; c < 6; ++c) criteria->m_cellFlags[c] = roles[c];
  report->m_rows.Add(criteria);
  const SHORT functions[] = {CKVReportRow::fnCount, CKVReportRow::fnArea, CKVReportRow::fnLength,
                             CKVReportRow::fnPerimeter, 10};
  for (SHORT function : functions) {
    auto* row = new CKVReportRow;
    row->m_nKind = CKVReportRow::kindResult;
    row->m_nFunction = function;
    row->m_cells[0] = "door";
    row->m_cells[1] = "12";
    report->m_rows.Add(row);
  }
  return doc;
}

// Print Report To Screen as the program opens it: the preview frame made, shown and painted
// once. Baseline in the same run: the report's calculation alone, then one paint of the
// opened preview.
void PreviewOpen(benchmark::State& state) {
  std::unique_ptr<CVellaraDoc> doc = LargeDrawing(static_cast<int>(state.range(0)));
  CKVReport& report = *doc->m_pCurrentReport;
  double open = 0, calculate = 0, paint = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    CReportPreView* preview = Open<CReportPreView>(*doc, RUNTIME_CLASS(CReportPreFrame), RUNTIME_CLASS(CReportPreView));
    const double o = Seconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(report.Calculate(doc.get(), false));
    calculate += Seconds(std::chrono::steady_clock::now() - start);
    paint += TimePaint(*preview);
    preview->GetParentFrame()->DestroyWindow();
    PlatformPumpUntilIdle();
    open += o;
    state.SetIterationTime(o);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = open / n * 1000;
  state.counters["calculate_ms"] = calculate / n * 1000;
  state.counters["paint_ms"] = paint / n * 1000;
  state.counters["ratio_to_calculate_and_paint"] = open / (calculate + paint);
}
BENCHMARK(PreviewOpen)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
