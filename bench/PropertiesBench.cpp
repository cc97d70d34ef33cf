// The ribbon's Properties panel and the attribute samples:
// - one idle update's worth of messages to the whole panel (new swatches for the nine panes,
//   the line width, a new dash bitmap, the end marks) and its repaint, set beside QPainter
//   drawing the same images, masks and texts into an image of the panel's size;
// - the pen sample with a pattern pen, set beside QPainter stroking the same line with a
//   pattern brush;
// - a move of the opacity slider over 100,000 and 1,000,000 selected shapes, set beside the
//   view's own ApplyFillOpacity of the same value, both measured in the same run.

#include <benchmark/benchmark.h>

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <chrono>
#include <vector>

#include "MainWindowBench.h"
#include "ViewDrawing.h"
#include "document/RegisteredMessages.h"
#include "document/VellaraDoc.h"
#include "mainwindow/AttribSwatchWnds.h"
#include "mainwindow/RibbonProperties.h"
#include "mainwindow/TransparencyBar.h"
#include "platform/afx/FrameWnd.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/Controls.h"
#include "platform/win/Messages.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "render/PackedItem.h"
#include "resources/PropertiesPanelIds.h"

namespace {

struct Panel {
  CFrameWnd* frame = nullptr;
  CWnd ribbon;
  CRibbonProperties panel;
};

Panel& ThePanel() {
  static Panel* p = [] {
    EnsureBenchWidgets();
    auto* made = new Panel;
    made->frame = new CFrameWnd;
    made->frame->Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1100, 300));
    made->ribbon.CreateEx(0, AfxRegisterWndClass(0), "ribbon", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1100, 140), made->frame,
                          101);
    made->panel.Create(&made->ribbon);
    made->panel.SetWindowPos(nullptr, 0, 25, 1100, 114, SWP_NOZORDER | SWP_SHOWWINDOW);
    made->frame->SetFocus();
    PlatformPumpUntilIdle();
    return made;
  }();
  return *p;
}

HBITMAP SolidBitmap(int w, int h, COLORREF color) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateBitmap(w, h, 1, 32, nullptr);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, w, h, color);
  dc.SelectObject(old);
  return static_cast<HBITMAP>(bitmap.Detach());
}

// What the view's update handlers send the panel in one idle update, then the repaint.
double TimePanelUpdate(Panel& p, int round) {
  const COLORREF color = RGB(round % 256, 90, 200);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 3; i < 6; ++i)
    p.panel.GetPane(i).SendMessage(UM_ATTRIBSETTINGS_UPDATE, 1, reinterpret_cast<LPARAM>(SolidBitmap(22, 12, color)));
  for (int i = 0; i < 3; ++i)
    p.panel.GetPane(i).SendMessage(UM_ATTRIBSETTINGS_UPDATE, 1, reinterpret_cast<LPARAM>(SolidBitmap(16, 16, color)));
  for (int i = 6; i < 9; ++i) p.panel.GetPane(i).SendMessage(UM_ATTRIBSETTINGS_UPDATE, static_cast<WPARAM>(round % 256), 0);
  p.panel.GetLineWidth().SendMessage(UM_LINEWIDTH_UPDATE, 0, 1 + round % 13);
  p.panel.GetDashStyle().SendMessage(UM_SHOWBMP_UPDATE, 1, reinterpret_cast<LPARAM>(SolidBitmap(32, 1, color)));
  p.panel.GetEndmarks().SendMessage(UM_SETCAPS, static_cast<WPARAM>((round % 16) | ((round + 3) % 16) << 16), 0);
  // Everything the messages invalidated is painted, as the queue would before the next input.
  p.panel.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return BenchSeconds(std::chrono::steady_clock::now() - start);
}

// The same picture drawn with QPainter: nine pane images with a masked swatch, three framed
// samples with their labels and bitmaps.
double TimePanelBaseline(int round) {
  static QImage target(1100, 114, QImage::Format_ARGB32_Premultiplied);
  static QImage pane(52, 22, QImage::Format_ARGB32_Premultiplied);
  static QImage mask = [] {
    QImage m(52, 22, QImage::Format_ARGB32_Premultiplied);
    m.fill(Qt::white);
    QPainter p(&m);
    p.fillRect(5, 5, 22, 12, Qt::black);
    return m;
  }();
  const auto start = std::chrono::steady_clock::now();
  QPainter p(&target);
  const QColor color(round % 256, 90, 200);
  for (int i = 0; i < 9; ++i) {
    QImage swatch(22, 12, QImage::Format_ARGB32_Premultiplied);
    swatch.fill(color);
    QPainter q(&pane);
    q.fillRect(pane.rect(), QColor(250, 250, 250));
    q.drawImage(0, 0, mask);
    q.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    q.drawImage(0, 0, mask);
    q.setCompositionMode(QPainter::CompositionMode_SourceOver);
    q.drawImage(5, 5, swatch);
    q.end();
    p.drawImage(40 + 60 * (i % 3), 10 + 30 * (i / 3), pane);
  }
  for (int k = 0; k < 3; ++k) {
    const QRect r(190, 12 + 30 * k, 58, 18);
    p.fillRect(r, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.fillRect(r.adjusted(2, 8, -3, -8), Qt::black);
    p.drawText(r, Qt::AlignCenter, QString::number(1 + round % 13));
  }
  p.end();
  benchmark::DoNotOptimize(target.constBits());
  return BenchSeconds(std::chrono::steady_clock::now() - start);
}

void PanelUpdateBench(benchmark::State& state) {
  Panel& p = ThePanel();
  int round = 0;
  RunAgainstBaseline(
      state, "panel_ms", [&] { return TimePanelUpdate(p, ++round); }, [&] { return TimePanelBaseline(round); });
}
BENCHMARK(PanelUpdateBench)->UseManualTime()->Unit(benchmark::kMillisecond);

struct PenSample {
  std::unique_ptr<CVellaraDoc> doc;
  CWnd host;
  CLineStyleWnd sample;
};

PenSample& ThePenSample() {
  static PenSample* s = [] {
    EnsureBenchWidgets();
    auto* made = new PenSample;
    made->doc = std::make_unique<CVellaraDoc>();
    made->doc->m_bAutoDelete = FALSE;
    made->doc->m_bUsesPrinter = false;
    made->doc->OnNewDocument();
    made->host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0);
    made->sample.Create(CRect(0, 0, 120, 18), &made->host, 32999);
    made->sample.SetDocument(made->doc.get());
    PenModel pen = made->doc->m_defaultPen;
    pen.kind = PenModel::kindPattern;
    pen.color = 3;
    pen.width = 5;
    made->sample.SetPen(pen);
    PlatformPumpUntilIdle();
    return made;
  }();
  return *s;
}

void PenSampleBench(benchmark::State& state) {
  PenSample& s = ThePenSample();
  const CPackedItem* item = s.doc->GetPackedItem(3);
  QImage pattern = item ? QImage(8, 8, QImage::Format_ARGB32_Premultiplied) : QImage();
  if (!pattern.isNull()) pattern.fill(Qt::darkGray);
  QImage target(120, 18, QImage::Format_ARGB32_Premultiplied);
  RunAgainstBaseline(
      state, "sample_ms",
      [&] {
        const auto start = std::chrono::steady_clock::now();
        s.sample.Invalidate();
        s.sample.UpdateWindow();
        return BenchSeconds(std::chrono::steady_clock::now() - start);
      },
      [&] {
        const auto start = std::chrono::steady_clock::now();
        QPainter p(&target);
        p.fillRect(target.rect(), Qt::white);
        p.setPen(QPen(QBrush(pattern), 5));
        p.drawLine(0, 9, 120, 9);
        p.setPen(Qt::black);
        p.drawText(target.rect(), Qt::AlignCenter, QStringLiteral(" 5 "));
        p.end();
        benchmark::DoNotOptimize(target.constBits());
        return BenchSeconds(std::chrono::steady_clock::now() - start);
      });
}
BENCHMARK(PenSampleBench)->UseManualTime()->Unit(benchmark::kMillisecond);

// A slider move on `count` selected shapes against the direct call of the same value.
void SliderMoveBench(benchmark::State& state) {
  BenchViewDrawing& d = BenchViewDrawingOf(static_cast<int>(state.range(0)));
  if (d.view->GetSelection().IsEmpty()) d.view->SelectAllShapes();
  CTransparencyBar& bar = d.view->transparencyBar;
  CString start("50");
  d.view->ShowOpacityPopup(nullptr, &start, CTransparencyBar::modeFill);
  // The first move of an opening records the undo step; the moves measured are the drag's.
  bar.GetSlider().SetPos(49);
  bar.SendMessage(WM_HSCROLL, TB_THUMBTRACK, reinterpret_cast<LPARAM>(bar.GetSlider().m_hWnd));
  int round = 0;
  RunAgainstBaseline(
      state, "slider_ms",
      [&] {
        const int percent = 10 + (++round % 80);
        const auto t0 = std::chrono::steady_clock::now();
        bar.GetSlider().SetPos(percent);
        bar.SendMessage(WM_HSCROLL, TB_THUMBTRACK, reinterpret_cast<LPARAM>(bar.GetSlider().m_hWnd));
        return BenchSeconds(std::chrono::steady_clock::now() - t0);
      },
      [&] {
        const int opacity = OpacityFromPercent(10 + ((round + 40) % 80));
        const auto t0 = std::chrono::steady_clock::now();
        d.view->ApplyFillOpacity(opacity, false, false);
        return BenchSeconds(std::chrono::steady_clock::now() - t0);
      });
  state.counters["ratio_to_direct"] = state.counters["ratio_to_qpainter"];
}
BENCHMARK(SliderMoveBench)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
