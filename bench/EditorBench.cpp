// The attribute editors following the mouse. One move of a drag on the dashed line style
// editor's band (the rebuild of the style and the repaints of the band, the tick strip and the
// sample) in the real program, beside QPainter filling the same band, ticks and sample runs
// into images of the same sizes in the same run.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstring>

#include "BenchProgram.h"
#include "mainwindow/EditLineStyleDlg.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace {

constexpr int kSurface = 1117;
constexpr int kTickStrip = 1104;
constexpr int kSample = 1105;

struct Editor {
  BYTE entry[kDashEntryBytes] = {6, 10, 4, 2, 4, 30, 6, kDashEnd, kDashEnd, kDashEnd, kDashEnd,
                                 kDashEnd, kDashEnd, kDashEnd, kDashEnd, kDashEnd};
  CEditLineStyleDlg* dialog = nullptr;
  HWND surface = nullptr;
  CRect band, strip, sample;
};

Editor& Open() {
  static Editor* editor = [] {
    BenchProgram& program = *new BenchProgram;
    auto* e = new Editor;
    e->dialog = new CEditLineStyleDlg(e->entry, program.app->m_pMainFrame);
    if (!e->dialog->Create(CEditLineStyleDlg::kTemplateId, program.app->m_pMainFrame)) std::abort();
    e->dialog->ShowWindow(SW_SHOW);
    e->surface = ::GetDlgItem(e->dialog->m_hWnd, kSurface);
    ::GetClientRect(e->surface, &e->band);
    ::GetClientRect(::GetDlgItem(e->dialog->m_hWnd, kTickStrip), &e->strip);
    ::GetClientRect(::GetDlgItem(e->dialog->m_hWnd, kSample), &e->sample);
    PlatformPumpUntilIdle();
    // A press in the lower half at unit 12: the drag lengthens the second dash.
    const int y = e->band.Height() * 3 / 4;
    ::SendMessage(e->surface, WM_MOUSEMOVE, 0, MAKELPARAM(36, y));
    ::SendMessage(e->surface, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(36, y));
    return e;
  }();
  return *editor;
}

// One move of the drag, to and fro between two units so that every move rebuilds the style.
void LineStyleDragMove(benchmark::State& state) {
  Editor& e = Open();
  const int y = e.band.Height() * 3 / 4;
  bool far = false;
  for (auto _ : state) {
    far = !far;
    ::SendMessage(e.surface, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(far ? 150 : 120, y));
  }
  state.counters["total"] = DashTotal(e.dialog->m_work, kDashWorkBytes);
}
BENCHMARK(LineStyleDragMove)->Unit(benchmark::kMicrosecond);

// The same three pictures drawn by QPainter for the same style.
void LineStyleDragQPainter(benchmark::State& state) {
  Editor& e = Open();
  QImage band(e.band.Width(), e.band.Height(), QImage::Format_RGB32);
  QImage strip(e.strip.Width(), e.strip.Height(), QImage::Format_RGB32);
  QImage sample(e.sample.Width(), e.sample.Height(), QImage::Format_RGB32);
  BYTE work[kDashWorkBytes];
  std::memcpy(work, e.dialog->m_work, sizeof work);
  const int k = CEditLineStyleWnd::kPixelsPerUnit;
  for (auto _ : state) {
    {
      QPainter p(&band);
      p.fillRect(band.rect(), QColor(240, 240, 240));
      const int middle = band.height() / 2;
      p.fillRect(0, middle - 3, k * DashTotal(work, kDashWorkBytes) + 1, 7, Qt::black);
      int x = 0;
      for (int i = 1; i <= DashSegmentCount(work, kDashWorkBytes); ++i) {
        if (i % 2 == 0) p.fillRect(x, middle - 2, k * work[i], 5, Qt::white);
        x += k * work[i];
      }
      p.setPen(Qt::black);
      p.drawLine(36, middle + 5, 36, band.height() - 3);
      p.setBrush(Qt::black);
      p.drawRoundedRect(33, middle + 8, 7, band.height() - middle - 11, 4, 5);
    }
    {
      QPainter p(&strip);
      p.fillRect(strip.rect(), QColor(240, 240, 240));
      for (int x : CEditLineStyleDlg::TickPositions(work)) p.fillRect(x, 0, 1, strip.height(), Qt::black);
    }
    {
      QPainter p(&sample);
      p.fillRect(sample.rect(), QColor(240, 240, 240));
      for (const auto& [from, to] : CEditLineStyleDlg::SampleRuns(work, sample.width()))
        p.fillRect(from, sample.height() / 2, to - from, 1, Qt::black);
    }
    benchmark::DoNotOptimize(band.constBits());
  }
}
BENCHMARK(LineStyleDragQPainter)->Unit(benchmark::kMicrosecond);

}  // namespace
