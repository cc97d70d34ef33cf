// The report windows' speed: the editor's and the preview's paint of a 1600 x 1000 window over
// reports of 1,000 and 100,000 rows, beside QPainter drawing the same visible texts, lines
// and fills (only the visible rows draw, so both sizes should cost about the same), and the
// export's text of 100,000 rows written to a file beside one write of the same bytes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "document/VellaraDoc.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/files/File.h"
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
  CMDIFrameWnd* main = nullptr;
  Program() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_report_windows";
    static char* argv[] = {name, nullptr};
    qt = std::make_unique<QApplication>(argc, argv);
    RegisterProgramResources();
    main = new CMDIFrameWnd;
    if (!main->Create(nullptr, "Vellara", WS_OVERLAPPEDWINDOW, CRect(0, 0, kWidth + 200, kHeight + 200))) std::abort();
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

Reported& ReportOf(int rows) {
  static std::map<int, Reported> made;
  Reported& r = made[rows];
  if (r.doc) return r;
  TheProgram();
  r.doc = std::make_unique<CVellaraDoc>();
  r.doc->m_bAutoDelete = FALSE;
  if (!r.doc->OnNewDocument()) std::abort();
  r.report = r.doc->AddReport("Bench");
  for (INT_PTR i = 0; i < r.report->m_rows.GetSize(); ++i) delete r.report->m_rows[i];
  r.report->m_rows.RemoveAll();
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
  r.doc->m_pCurrentReport = r.report;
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

// The export's text built and written through the program's file, beside one write of the
// same bytes.
void ExportReport(benchmark::State& state) {
  Reported& r = ReportOf(static_cast<int>(state.range(0)));
  QTemporaryDir folder;
  const std::string path = folder.filePath("export.txt").toStdString();
  const std::string baselinePath = folder.filePath("baseline.txt").toStdString();
  const std::string bytes = report_grid::ExportText(*r.report);
  double exported = 0, baseline = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    const std::string text = report_grid::ExportText(*r.report);
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    file.Write(text.data(), static_cast<UINT>(text.size()));
    file.Close();
    const double e = Seconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    QFile plain(QString::fromStdString(baselinePath));
    if (!plain.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    plain.write(bytes.data(), static_cast<qint64>(bytes.size()));
    plain.close();
    baseline += Seconds(std::chrono::steady_clock::now() - start);
    exported += e;
    state.SetIterationTime(e);
  }
  state.counters["ratio_to_one_write"] = exported / baseline;
}
BENCHMARK(ExportReport)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
