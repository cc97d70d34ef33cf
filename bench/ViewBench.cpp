// The drawing view's whole repaint (surroundings, rulers, grid, page breaks, layers, handles)
// through its own paint message, on 100,000 and 1,000,000 mixed shapes (lines, rectangles,
// circles, polygons, texts; every other one filled) over 2 x 2 pages in a 1600 x 1000 view.
//
// Zoomed in (exponent 3, about 2 % of the drawing visible) the paint is set beside the layer
// repaint of the same rectangle, measured in the same run: the view should add little to it,
// and cost the same at both sizes. At exponent -1 (all visible) it is set beside QPainter
// drawing the same primitives into an image.
//
// VELLARA_BENCH_SCREEN=1 with QT_QPA_PLATFORM=xcb and a display shows the window while it
// paints, so that the same paint is measured with the screen on.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/FrameWnd.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "render/DrawContext.h"
#include "resources/ProgramResources.h"
#include "shapes/KVCircle.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "view/VellaraView.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1000;
// The shapes lie on the part of 2 x 2 pages that the view scrolls.
constexpr double kAreaWidth = 1116, kAreaHeight = 1224;

LongPoint P(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

struct Cell {
  double x, y, size;
};

Cell CellOf(int i, int count) {
  const int columns = static_cast<int>(std::ceil(std::sqrt(count * kAreaWidth / kAreaHeight)));
  const double size = kAreaWidth / columns;
  return Cell{(i % columns) * size, (i / columns) * size, size};
}

bool Filled(int i) { return (i / 5) % 2 == 0 && i % 5 != 0; }

CKVShape* MakeShape(int i, int count) {
  const Cell c = CellOf(i, count);
  const double s = c.size * 0.8, x = c.x, y = c.y;
  CKVShape* shape = nullptr;
  auto place = [](CKVShape* made, std::initializer_list<LongPoint> points) {
    int k = 0;
    for (const LongPoint& p : points) made->SetShapePoint(k++, p);
    return made;
  };
  switch (i % 5) {
    case 0: shape = new CKVLineShape(P(x, y), P(x + s, y + s / 2), 0); break;
    case 1: shape = place(new CKVRectangle(CKVRectangle::methodCorner), {P(x, y), P(x + s, y), P(x + s, y + s / 2), P(x, y + s / 2)}); break;
    case 2: shape = place(new CKVCircle(CKVCircle::methodCentreRadius), {P(x + s / 2, y + s / 2), P(x + s, y + s / 2)}); break;
    case 3:
      shape = place(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 5, true),
                    {P(x, y), P(x + s * 0.7, y), P(x + s, y + s * 0.4), P(x + s * 0.6, y + s * 0.8), P(x, y + s * 0.6)});
      break;
    default: {
      auto* text = new CKVText(CKVText::boxFixed);
      CStyledTextStyle style;
      style.font.lfHeight = -std::max(1, static_cast<int>(s / 2));
      std::strcpy(style.font.lfFaceName, "MS PGothic");
      for (char ch : {'A', 'b', '1'}) text->GetStyledText().AppendChar(static_cast<BYTE>(ch), style);
      shape = place(text, {P(x, y), P(x + s, y), P(x + s, y + s / 2), P(x, y + s / 2)});
      break;
    }
  }
  PenModel pen;
  pen.color = RGB(0, 0, 0);
  shape->SetPenModelRaw(pen);
  if (Filled(i)) shape->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(255, 200, 0)));
  shape->UpdateExtent();
  shape->SetDatumIndex(CKVShape::datumDefault);
  return shape;
}

struct Drawing {
  std::unique_ptr<CVellaraDoc> doc;
  CFrameWnd* frame = nullptr;
  CVellaraView* view = nullptr;
  int count = 0;
};

Drawing& DrawingOf(int count) {
  // Kept to the end: the documents outlive the benchmarks, not the program's static tables.
  static auto* drawings = new std::map<int, std::unique_ptr<Drawing>>;
  auto& slot = (*drawings)[count];
  if (slot) return *slot;
  // Windows need the widgets' application, made before anything asks for the plain one.
  static bool started = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "vellara_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    RegisterProgramResources();
    if (std::getenv("VELLARA_BENCH_SCREEN")) PlatformUseScreen(true);
    return true;
  }();
  benchmark::DoNotOptimize(started);
  slot = std::make_unique<Drawing>();
  Drawing& d = *slot;
  d.count = count;
  d.doc = std::make_unique<CVellaraDoc>();
  d.doc->m_bAutoDelete = FALSE;
  d.doc->m_bUsesPrinter = false;
  d.doc->OnNewDocument();
  d.doc->SetScaleAndUnits(ScaleUnitsSettings{});
  d.doc->m_bShowRulers = true;
  d.doc->m_pageSize = CVellaraDoc::kDefaultPageSize;
  d.doc->m_nPagesAcross = d.doc->m_nPagesDown = 2;
  CLayer* layer = d.doc->GetActiveLayer();
  layer->m_shapes.SetSize(0, count);
  for (int i = 0; i < count; ++i) layer->m_shapes.Add(MakeShape(i, count));
  d.doc->UpdateMaxZoom();

  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CVellaraView);
  context.m_pCurrentDoc = d.doc.get();
  d.frame = new CFrameWnd;
  d.frame->Create(nullptr, "Drawing", WS_OVERLAPPEDWINDOW, CRect(0, 0, kWidth + 40, kHeight + 80), nullptr, nullptr, 0,
                  &context);
  d.view = static_cast<CVellaraView*>(d.frame->GetDescendantWindow(AFX_IDW_PANE_FIRST));
  CRect client, outer;
  d.view->GetClientRect(&client);
  d.frame->GetWindowRect(&outer);
  d.frame->MoveWindow(outer.left, outer.top, outer.Width() + kWidth - client.Width(), outer.Height() + kHeight - client.Height(), TRUE);
  d.frame->InitialUpdateFrame(d.doc.get(), TRUE);
  PlatformPumpUntilIdle();
  return d;
}

// The zoom, scrolled to the drawing's middle, with a few shapes there selected.
void Prepare(Drawing& d, int exponent) {
  d.doc->m_nZoomExponent = std::min<LONG>(exponent, d.doc->m_nMaxZoomExponent);
  d.doc->m_zoomFactor = 0;
  d.doc->UpdateAllViews(nullptr, HINT_ZOOM);
  SIZE area;
  d.view->GetDrawingAreaSize(area);
  d.view->ScrollToDocPosition(std::max<int>(0, (d.view->drawingPixels.cx - area.cx) / 2),
                              std::max<int>(0, (d.view->drawingPixels.cy - area.cy) / 2));
  d.view->GetSelection().RemoveAll();
  CLayer* layer = d.doc->GetActiveLayer();
  for (int k = 0; k < 10; ++k) d.view->SelectShape(layer->m_shapes[d.count / 2 + k * 7], true, true);
  PlatformPumpUntilIdle();
}

double Seconds(std::chrono::steady_clock::duration t) { return std::chrono::duration<double>(t).count(); }

// One whole repaint, as the window system asks for it.
double TimePaint(Drawing& d) {
  const auto start = std::chrono::steady_clock::now();
  d.view->Invalidate(FALSE);
  d.view->UpdateWindow();
  return Seconds(std::chrono::steady_clock::now() - start);
}

// The layers alone over the same rectangle, into an image of the view's size.
double TimeLayers(Drawing& d, BenchTarget& target) {
  CRect clip;
  d.view->GetDrawingClipRect(clip);
  POINT o;
  d.view->GetScrollOrigin(o, true);
  const auto start = std::chrono::steady_clock::now();
  const int saved = target.dc.SaveDC();
  target.dc.IntersectClipRect(&clip);
  target.dc.SetViewportOrg(-o.x, -o.y);
  CDrawContext context(&target.dc, &d.view->GetDocMapper(), d.doc.get(), d.doc.get());
  for (int i = 0; i < d.doc->GetLayerCount(); ++i) d.doc->GetLayer(i)->Draw(context, true, false, nullptr);
  target.dc.RestoreDC(saved);
  return Seconds(std::chrono::steady_clock::now() - start);
}

// The view's paint zoomed in, beside the layers' repaint of the same rectangle.
void ViewPaintZoomedIn(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  Prepare(d, 3);
  BenchTarget target(kWidth);
  double paint = 0, layers = 0;
  for (auto _ : state) {
    const double p = TimePaint(d);
    layers += TimeLayers(d, target);
    paint += p;
    state.SetIterationTime(p);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["paint_ms"] = paint / n * 1000;
  state.counters["layers_ms"] = layers / n * 1000;
  state.counters["ratio_to_layers"] = paint / layers;
}
BENCHMARK(ViewPaintZoomedIn)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same primitives as QPainter draws them, in client pixels of the view.
struct Primitive {
  int kind;
  bool filled;
  QPointF points[5];
  double size;
};

std::vector<Primitive> PrimitivesOf(Drawing& d) {
  std::vector<Primitive> list;
  POINT o;
  d.view->GetScrollOrigin(o, true);
  const CMapper& mapper = d.view->GetDocMapper();
  auto at = [&](double x, double y) {
    const CPoint p = mapper.ToDevicePoint(P(x, y));
    return QPointF(p.x - o.x, p.y - o.y);
  };
  const double zoom = std::ldexp(1.0, static_cast<int>(d.doc->m_nZoomExponent));
  for (int i = 0; i < d.count; ++i) {
    const Cell c = CellOf(i, d.count);
    const double s = c.size * 0.8, x = c.x, y = c.y;
    Primitive p{i % 5, Filled(i), {}, s * zoom};
    switch (p.kind) {
      case 0: p.points[0] = at(x, y), p.points[1] = at(x + s, y + s / 2); break;
      case 1: case 4: p.points[0] = at(x, y), p.points[1] = at(x + s, y + s / 2); break;
      case 2: p.points[0] = at(x + s / 2, y + s / 2); break;
      default:
        p.points[0] = at(x, y), p.points[1] = at(x + s * 0.7, y), p.points[2] = at(x + s, y + s * 0.4);
        p.points[3] = at(x + s * 0.6, y + s * 0.8), p.points[4] = at(x, y + s * 0.6);
        break;
    }
    list.push_back(p);
  }
  return list;
}

double TimeQPainter(const std::vector<Primitive>& list, QImage& image) {
  const auto start = std::chrono::steady_clock::now();
  QPainter painter(&image);
  painter.fillRect(image.rect(), Qt::white);
  painter.setPen(QColor(0, 0, 0));
  const QBrush fill(QColor(255, 200, 0));
  QFont font("DejaVu Sans");
  for (const Primitive& p : list) {
    painter.setBrush(p.filled ? fill : Qt::NoBrush);
    switch (p.kind) {
      case 0: painter.drawLine(p.points[0], p.points[1]); break;
      case 1: painter.drawRect(QRectF(p.points[0], p.points[1])); break;
      case 2: painter.drawEllipse(p.points[0], p.size / 2, p.size / 2); break;
      case 3: painter.drawPolygon(p.points, 5); break;
      default:
        font.setPixelSize(std::max(1, static_cast<int>(p.size / 2)));
        painter.setFont(font);
        painter.drawText(p.points[0], QStringLiteral("Ab1"));
        break;
    }
  }
  painter.end();
  return Seconds(std::chrono::steady_clock::now() - start);
}

// All of the drawing visible: the view's paint beside QPainter drawing the same primitives.
void ViewPaintAllVisible(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  Prepare(d, -1);
  const std::vector<Primitive> list = PrimitivesOf(d);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  double paint = 0, qpainter = 0;
  for (auto _ : state) {
    const double p = TimePaint(d);
    qpainter += TimeQPainter(list, image);
    paint += p;
    state.SetIterationTime(p);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["paint_ms"] = paint / n * 1000;
  state.counters["qpainter_ms"] = qpainter / n * 1000;
  state.counters["ratio_to_qpainter"] = paint / qpainter;
}
BENCHMARK(ViewPaintAllVisible)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
