// The main window's tab bar and Show Size palette with 50 drawing windows open in the real
// program: the idle synchronisation with nothing changed (it runs at every idle moment), a
// repaint of the overflowing bar beside QPainter filling and stroking the same tab outlines and
// drawing the same titles into an image of the bar's size in the same run, and one idle
// update of the Show Size palette's four read-outs.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <chrono>
#include <vector>

#include "BenchProgram.h"
#include "MainWindowBench.h"
#include "app/MainFrame.h"
#include "platform/afx/DocTemplate.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace {

constexpr int kDrawings = 50;

struct Drawings {
  CMainFrame* frame = nullptr;
};

Drawings& Open() {
  static Drawings* drawings = [] {
    BenchProgram& program = *new BenchProgram;
    auto* d = new Drawings;
    d->frame = dynamic_cast<CMainFrame*>(program.app->m_pMainFrame);
    if (!d->frame) std::abort();
    d->frame->SetWindowPos(nullptr, 0, 0, 1600, 1000, SWP_NOZORDER | SWP_NOACTIVATE);
    for (int i = 0; i < kDrawings; ++i) program.app->m_pDrawingTemplate->OpenDocumentFile(nullptr, TRUE);
    d->frame->RecalcLayout();
    d->frame->GetTabBar().OnUpdateCmdUI(d->frame, TRUE);
    PlatformPumpUntilIdle();
    return d;
  }();
  return *drawings;
}

// Nothing opened, closed, renamed or activated since the last pass.
void TabBarIdleUnchanged(benchmark::State& state) {
  Drawings& d = Open();
  CTabBar& bar = d.frame->GetTabBar();
  if (bar.GetTabCount() != kDrawings) state.SkipWithError("the drawings have no tabs");
  for (auto _ : state) bar.OnUpdateCmdUI(d.frame, TRUE);
  state.counters["tabs"] = bar.GetTabCount();
}
BENCHMARK(TabBarIdleUnchanged)->Unit(benchmark::kMicrosecond);

// The tabs the bar draws, as QPainter draws them: the outline filled and stroked, the title
// and the close glyph.
struct Scene {
  std::vector<QRect> tabs;
  std::vector<QString> titles;
};

Scene SceneOf(CTabBar& bar) {
  Scene s;
  for (int i = 0; i < bar.GetTabCount(); ++i) {
    CRect r;
    if (!bar.GetTabRect(r, i)) continue;
    s.tabs.emplace_back(r.left, r.top, r.Width(), r.Height());
    CString title;
    bar.GetTabFrame(i)->GetWindowText(title);
    s.titles.push_back(QString::fromLocal8Bit(title.GetString()));
  }
  return s;
}

double TimeQPainter(const Scene& s, QImage& image) {
  const auto start = std::chrono::steady_clock::now();
  QPainter painter(&image);
  painter.fillRect(image.rect(), QColor(240, 240, 240));
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  QFont glyph("DejaVu Sans");
  glyph.setPointSize(10);
  painter.setPen(Qt::black);
  for (size_t i = 0; i < s.tabs.size(); ++i) {
    const QRect& r = s.tabs[i];
    QPainterPath path;
    path.moveTo(r.left() - 5, r.bottom());
    path.lineTo(r.left() + 5, r.top());
    path.lineTo(r.right() - 5, r.top());
    path.lineTo(r.right() + 5, r.bottom());
    painter.fillPath(path, QColor(200, 200, 200));
    painter.drawPath(path);
    painter.setFont(font);
    painter.drawText(r.adjusted(30, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, s.titles[i]);
    painter.setFont(glyph);
    painter.drawText(r.adjusted(10, 1, 10, 1), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u00D7"));
  }
  painter.end();
  return BenchSeconds(std::chrono::steady_clock::now() - start);
}

// The whole bar painted again, with 50 tabs of which the visible ones are drawn.
void TabBarRepaint(benchmark::State& state) {
  Drawings& d = Open();
  CTabBar& bar = d.frame->GetTabBar();
  CRect client;
  bar.GetClientRect(&client);
  QImage image(client.Width(), client.Height(), QImage::Format_ARGB32_Premultiplied);
  const Scene scene = SceneOf(bar);
  RunAgainstBaseline(
      state, "tabbar_ms",
      [&] {
        const auto start = std::chrono::steady_clock::now();
        bar.Invalidate();
        bar.UpdateWindow();
        return BenchSeconds(std::chrono::steady_clock::now() - start);
      },
      [&] { return TimeQPainter(scene, image); });
  state.counters["tabs_drawn"] = static_cast<double>(scene.tabs.size());
  state.counters["overflow"] = bar.GetArrow(CTabBar::kScrollRight).IsWindowVisible() ? 1 : 0;
}
BENCHMARK(TabBarRepaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// The palette's idle update: the four read-outs through the frame's routing to the active view.
void ShowSizeUpdate(benchmark::State& state) {
  Drawings& d = Open();
  CShowSizePalette& palette = d.frame->GetShowSizePalette();
  d.frame->ShowControlBar(&palette, TRUE, FALSE);
  PlatformPumpUntilIdle();
  for (auto _ : state) palette.OnUpdateCmdUI(d.frame, TRUE);
}
BENCHMARK(ShowSizeUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
