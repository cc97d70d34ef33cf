// The ribbon's relayout and repaint after a width change, for every tab at 1920 and at 1000
// pixels, and the Arrange tab shrinking from 1920 to 400 in steps of 40; a hover repaint; one
// update pass of the selected tab's items through the frame's routing. The relayout and
// repaint are set beside QPainter drawing the same rectangles, images and texts into an
// image of the ribbon's size, in the same run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "MainWindowBench.h"
#include "mainwindow/RibbonBar.h"
#include "platform/afx/FrameWnd.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace {

constexpr int kHeight = 140;

class Host : public CFrameWnd, public IRibbonHost {
 public:
  void ShowRibbonMenu(UINT) override {}
};

struct Ribbon {
  Host* host = nullptr;
  CRibbonBar bar;
};

Ribbon& TheRibbon() {
  static Ribbon* ribbon = [] {
    EnsureBenchWidgets();
    auto* r = new Ribbon;
    r->host = new Host;
    r->host->Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1920, 400));
    r->bar.CreateEx(r->host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM, CRect(), 101);
    r->host->RecalcLayout();
    PlatformPumpUntilIdle();
    return r;
  }();
  return *ribbon;
}

// A width change as the frame makes it: the bar moved to the new width, then painted.
double TimeResize(Ribbon& r, int width) {
  const auto start = std::chrono::steady_clock::now();
  r.bar.SetWindowPos(nullptr, 0, 0, width, r.bar.m_nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  r.bar.UpdateWindow();
  return BenchSeconds(std::chrono::steady_clock::now() - start);
}

// What the ribbon draws, as plain primitives: the tab strip, the items' images and labels,
// the group separators.
struct Scene {
  std::vector<QRect> rects;
  std::vector<std::pair<QRect, QImage>> images;
  std::vector<std::pair<QRect, QString>> texts;
};

Scene SceneOf(CRibbonBar& bar) {
  Scene s;
  for (size_t t = 0; t < bar.m_tabs.size(); ++t) {
    const CRect r = bar.GetTabRect(static_cast<int>(t));
    s.rects.emplace_back(r.left, r.top, r.Width(), r.Height());
    s.texts.emplace_back(QRect(r.left, r.top, r.Width(), r.Height()), QString::fromStdU16String(bar.m_tabs[t].m_strName));
  }
  for (const auto& group : bar.m_tabs[static_cast<size_t>(bar.m_nCurTab)].m_groups) {
    s.rects.emplace_back(group.m_nRight, 40, 1, 90);
    for (const auto& item : group.m_items) {
      const CRect& i = item.m_rcImage;
      s.images.emplace_back(QRect(i.left, i.top, i.Width(), i.Height()), QImage(i.Width() > 0 ? i.Width() : 1,
                                                                                 i.Height() > 0 ? i.Height() : 1,
                                                                                 QImage::Format_ARGB32_Premultiplied));
      s.images.back().second.fill(QColor(90, 90, 90, 200));
      const CRect& t = item.m_rcText;
      s.texts.emplace_back(QRect(t.left, t.top, t.Width(), t.Height()), QString::fromStdU16String(item.m_strText));
    }
  }
  return s;
}

double TimeQPainter(const Scene& s, QImage& image) {
  const auto start = std::chrono::steady_clock::now();
  QPainter painter(&image);
  painter.fillRect(image.rect(), QColor(250, 250, 250));
  painter.fillRect(QRect(0, 0, image.width(), 25), Qt::black);
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  painter.setFont(font);
  for (const QRect& r : s.rects) painter.fillRect(r, QColor(255, 255, 255));
  for (const auto& [r, img] : s.images) painter.drawImage(r, img);
  painter.setPen(Qt::black);
  for (const auto& [r, text] : s.texts) painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
  painter.end();
  return BenchSeconds(std::chrono::steady_clock::now() - start);
}

// Every tab at one width: relayout and repaint after the width changes by a pixel.
void RibbonRelayout(benchmark::State& state) {
  Ribbon& r = TheRibbon();
  const int width = static_cast<int>(state.range(0));
  const int tab = static_cast<int>(state.range(1));
  r.bar.SelectTab(tab);
  TimeResize(r, width);
  QImage image(width, kHeight, QImage::Format_ARGB32_Premultiplied);
  const Scene scene = SceneOf(r.bar);
  int flip = 0;
  RunAgainstBaseline(
      state, "ribbon_ms", [&] { return TimeResize(r, width - (flip ^= 1)); },
      [&] { return TimeQPainter(scene, image); });
}
BENCHMARK(RibbonRelayout)
    ->ArgsProduct({{1920, 1000}, {0, 1, 2, 3, 4, 5, 6, 7, 8}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The Arrange tab shrinking from 1920 to 400 in steps of 40; the time per step.
void RibbonArrangeShrink(benchmark::State& state) {
  Ribbon& r = TheRibbon();
  r.bar.SelectTab(4);
  double worst = 0, total = 0;
  int steps = 0;
  for (auto _ : state) {
    double run = 0;
    for (int w = 1920; w >= 400; w -= 40) {
      const double t = TimeResize(r, w);
      worst = std::max(worst, t);
      run += t;
      ++steps;
    }
    total += run;
    state.SetIterationTime(run);
  }
  state.counters["step_ms"] = total / steps * 1000;
  state.counters["worst_step_ms"] = worst * 1000;
}
BENCHMARK(RibbonArrangeShrink)->UseManualTime()->Unit(benchmark::kMillisecond);

// The mouse moving from one item to another: the repaint of the hover.
void RibbonHover(benchmark::State& state) {
  Ribbon& r = TheRibbon();
  r.bar.SelectTab(0);
  TimeResize(r, 1920);
  const auto& items = r.bar.m_tabs[0].m_groups[0].m_items;
  const CPoint a = items[0].m_rcItem.CenterPoint(), b = items[1].m_rcItem.CenterPoint();
  int flip = 0;
  for (auto _ : state) {
    const CPoint p = (flip ^= 1) ? a : b;
    const auto start = std::chrono::steady_clock::now();
    r.bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    r.bar.UpdateWindow();
    state.SetIterationTime(BenchSeconds(std::chrono::steady_clock::now() - start));
  }
}
BENCHMARK(RibbonHover)->UseManualTime()->Unit(benchmark::kMillisecond);

// One update pass of the selected tab's items through the frame's routing.
void RibbonUpdatePass(benchmark::State& state) {
  Ribbon& r = TheRibbon();
  r.bar.SelectTab(4);
  TimeResize(r, 1920);
  for (auto _ : state) r.bar.OnUpdateCmdUI(r.host, TRUE);
}
BENCHMARK(RibbonUpdatePass)->Unit(benchmark::kMicrosecond);

}  // namespace
