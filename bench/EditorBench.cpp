// The attribute editors following the mouse. One move of a drag on the dashed line style
// editor's band (the rebuild of the style and the repaints of the band, the tick strip and the
// sample) in the real program, beside QPainter filling the same band, ticks and sample runs
// into images of the same sizes in the same run. One pencil move on the pattern editor's grid
// at 32 x 32 (the pixel, the grid's 1024 cells and the tiled preview) beside QPainter filling
// the same cells and tiling the same preview. One move of a gradient stop with "Preview" on
// over drawings of gradient-filled shapes: the dialog's own redraw, the drawing's repaint that
// follows, and how many repaints of the drawing 20 moves posted at once give.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstring>

#include <chrono>
#include <map>

#include "BenchProgram.h"
#include "ViewDrawing.h"
#include "document/Layer.h"
#include "mainwindow/EditLineStyleDlg.h"
#include "mainwindow/EditPatternDlg.h"
#include "mainwindow/GradientDlg.h"
#include "platform/win/Controls.h"
#include "render/GradientPack.h"
#include "render/PackedItem.h"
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

// The program, once for the editors that need its main frame.
BenchProgram& Program() {
  static BenchProgram* program = new BenchProgram;
  return *program;
}

Editor& Open() {
  static Editor* editor = [] {
    BenchProgram& program = Program();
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

// ---- the pattern editor ----

struct PatternEditor {
  HBITMAP bitmap = nullptr;
  CEditPatternDlg* dialog = nullptr;
  HWND grid = nullptr, preview = nullptr;
  CRect gridRect, previewRect;
};

PatternEditor& OpenPattern() {
  static PatternEditor* editor = [] {
    BenchProgram& program = Program();
    auto* e = new PatternEditor;
    PatternPixels p;
    p.n = 32;
    p.mono = false;
    p.pixels.assign(32 * 32, RGB(255, 255, 255));
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if ((x * y) % 7 == 0) p.Set(x, y, RGB(8 * x, 4 * y, 120));
    e->bitmap = PatternToBitmap(p);
    e->dialog = new CEditPatternDlg(&e->bitmap, program.app->m_pMainFrame);
    if (!e->dialog->Create(CEditPatternDlg::kTemplateId, program.app->m_pMainFrame)) std::abort();
    e->dialog->ShowWindow(SW_SHOW);
    e->grid = ::GetDlgItem(e->dialog->m_hWnd, CEditPatternDlg::kGridId);
    e->preview = ::GetDlgItem(e->dialog->m_hWnd, 1080);
    ::GetClientRect(e->grid, &e->gridRect);
    ::GetClientRect(e->preview, &e->previewRect);
    PlatformPumpUntilIdle();
    // A pencil stroke from the cell (3, 3).
    const int pitch = PatternPitch(32);
    ::SendMessage(e->grid, WM_MOUSEMOVE, 0, MAKELPARAM(3 * pitch + 2, 3 * pitch + 2));
    ::SendMessage(e->grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3 * pitch + 2, 3 * pitch + 2));
    return e;
  }();
  return *editor;
}

// One move of the stroke to a neighbouring cell: the pixel, the grid and the preview.
void PatternPencilMove(benchmark::State& state) {
  PatternEditor& e = OpenPattern();
  const int pitch = PatternPitch(32);
  const PatternPixels& pattern = e.dialog->GetPattern();
  QImage grid(e.gridRect.Width(), e.gridRect.Height(), QImage::Format_RGB32);
  QImage preview(e.previewRect.Width(), e.previewRect.Height(), QImage::Format_RGB32);
  int cell = 4;
  RunAgainstBaseline(
      state, "pencil_ms",
      [&] {
        cell = cell == 4 ? 5 : 4;
        const auto start = std::chrono::steady_clock::now();
        ::SendMessage(e.grid, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(cell * pitch + 2, 3 * pitch + 2));
        return BenchSeconds(std::chrono::steady_clock::now() - start);
      },
      [&] {
        const auto start = std::chrono::steady_clock::now();
        {
          QPainter p(&grid);
          p.fillRect(grid.rect(), QColor(240, 240, 240));
          const int size = PatternCellSize(32);
          for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i) {
              const COLORREF c = pattern.At(i, j);
              p.fillRect(pitch * i, pitch * j, size, size, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
        }
        {
          QImage tile(32, 32, QImage::Format_RGB32);
          for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
              const COLORREF c = pattern.At(x, y);
              tile.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
          QPainter p(&preview);
          p.fillRect(preview.rect(), QBrush(tile));
        }
        benchmark::DoNotOptimize(grid.constBits());
        return BenchSeconds(std::chrono::steady_clock::now() - start);
      });
}
BENCHMARK(PatternPencilMove)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- the gradient editor ----

// Counts the paints a window receives.
struct PaintCounter {
  static inline WNDPROC original = nullptr;
  static inline int paints = 0;
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) ++paints;
    return ::CallWindowProc(original, hwnd, message, wParam, lParam);
  }
};

struct GradientEditor {
  BenchViewDrawing* drawing = nullptr;
  CGradientDlg* dialog = nullptr;
  HWND editor = nullptr;
  int y = 0, from = 0, to = 0;
};

GradientEditor& OpenGradient(int count) {
  static auto* editors = new std::map<int, GradientEditor*>;
  GradientEditor*& slot = (*editors)[count];
  if (slot) return *slot;
  auto* e = slot = new GradientEditor;
  e->drawing = &BenchViewDrawingOf(count);
  CVellaraDoc& doc = *e->drawing->doc;
  int item = -1;
  for (int i = 0; i < doc.GetPackedItemCount() && item < 0; ++i)
    if (doc.GetPackedItem(i) && doc.GetPackedItem(i)->GetGradient()) item = i;
  if (item < 0) std::abort();
  CGradientPack& gradient = *doc.GetPackedItem(item)->GetGradient();
  // Three stops: the middle one is dragged.
  gradient.Reset();
  const std::pair<double, COLORREF> stops[] = {{0.0, RGB(255, 255, 255)}, {0.5, RGB(230, 120, 20)}, {1.0, RGB(20, 30, 120)}};
  for (const auto& [position, colour] : stops) {
    gradient.m_positions.Add(position);
    gradient.m_colors.Add(colour);
  }
  // Every shape filled with the gradient, each repaint of the drawing paints it anew.
  CLayer* layer = doc.GetActiveLayer();
  for (int i = 0; i < layer->m_shapes.GetSize(); ++i)
    layer->m_shapes[i]->SetFillModelRaw(FillModel(FillModel::kindPattern, static_cast<DWORD>(item)));
  e->dialog = new CGradientDlg(&doc, gradient, kGradientEdit, e->drawing->frame);
  if (!e->dialog->Create(CGradientDlg::kTemplateId, e->drawing->frame)) std::abort();
  e->dialog->ShowWindow(SW_SHOW);
  ::SendDlgItemMessage(e->dialog->m_hWnd, 1198, BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessage(e->dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(1198, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(e->dialog->m_hWnd, 1198)));
  PlatformPumpUntilIdle();
  e->editor = e->dialog->m_editor.m_hWnd;
  CRect client;
  ::GetClientRect(e->editor, &client);
  // The middle stop pressed and dragged to and fro between a third and two thirds.
  const CRect marker = e->dialog->m_editor.MarkerRect(1, client.Height());
  e->y = marker.CenterPoint().y;
  const int l = e->dialog->m_editor.m_nLeft, r = e->dialog->m_editor.m_nRight;
  e->from = l + (r - l) / 3;
  e->to = l + (r - l) * 2 / 3;
  ::SendMessage(e->editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(marker.CenterPoint().x, e->y));
  PaintCounter::original = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(e->drawing->view->m_hWnd, GWLP_WNDPROC));
  ::SetWindowLongPtr(e->drawing->view->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintCounter::Proc));
  PlatformPumpUntilIdle();
  return *e;
}

// One move: the stop, the preview and the bar redrawn, the drawing's views told; then the
// drawing's repaint, timed apart.
void GradientStopDragPreview(benchmark::State& state) {
  GradientEditor& e = OpenGradient(static_cast<int>(state.range(0)));
  HWND view = e.drawing->view->m_hWnd;
  bool far = false;
  double dialogTime = 0, drawingTime = 0;
  for (auto _ : state) {
    far = !far;
    const auto start = std::chrono::steady_clock::now();
    ::SendMessage(e.editor, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(far ? e.to : e.from, e.y));
    const auto moved = std::chrono::steady_clock::now();
    ::UpdateWindow(view);
    const auto painted = std::chrono::steady_clock::now();
    dialogTime += BenchSeconds(moved - start);
    drawingTime += BenchSeconds(painted - moved);
    state.SetIterationTime(BenchSeconds(moved - start));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["dialog_ms"] = dialogTime / n * 1000;
  state.counters["drawing_repaint_ms"] = drawingTime / n * 1000;
  // Twenty moves posted before the drawing paints again give one repaint, not twenty.
  PlatformPumpUntilIdle();
  const int before = PaintCounter::paints;
  for (int k = 0; k < 20; ++k)
    ::PostMessage(e.editor, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(k % 2 ? e.to : e.from + k, e.y));
  PlatformPumpUntilIdle();
  state.counters["drawing_paints_per_20_moves"] = PaintCounter::paints - before;
  state.counters["stops"] = e.dialog->Current().GetStopCount();
}
BENCHMARK(GradientStopDragPreview)->Arg(100000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GradientStopDragPreview)->Arg(1000000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
