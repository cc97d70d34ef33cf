// The dimension and double-line tools' feedback per pointer move, and an extrusion's
// completion, through the tools' own tracking loop on posted input in a real view.
//
// Per move: the linear dimension's placing phase and the angular tool's (geometry, markers,
// witness lines, dimension line or arc, the text's box), over drawings of mixed shapes, set
// beside QPainter drawing the same lines, arcs, arrowheads and a text twice (erased and
// drawn). The cost should not grow with the drawing. The double-line polygon's band at 300
// vertices is set beside QPainter drawing its segments twice.
//
// The extrusion's completion from polygons of 1,000 and 10,000 vertices: the whole gesture's
// end (its undo step, the new outline, the links and the layer), the outline's own work, and
// SaveUndo of the same drawing.
//
// Drawings of 10,000 and 100,000 shapes by default; VELLARA_BENCH_LARGE=1 adds 1,000,000.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "MixedShapes.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/FrameWnd.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "resources/ProgramResources.h"
#include "shapes/Edge.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "tools/DimSketchers.h"
#include "tools/ParallelSketchers.h"
#include "tools/ToolFactory.h"
#include "view/VellaraView.h"

namespace {

constexpr int kMoves = 400;

LongPoint P(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

double Seconds(std::chrono::steady_clock::duration t) { return std::chrono::duration<double>(t).count(); }

void EnsureApplication() {
  static bool started = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "vellara_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    RegisterProgramResources();
    return true;
  }();
  benchmark::DoNotOptimize(started);
}

struct Drawing {
  std::unique_ptr<CVellaraDoc> doc;
  CFrameWnd* frame = nullptr;
  CVellaraView* view = nullptr;
  CSketcherFactory* factory = nullptr;
};

Drawing& DrawingOf(int count) {
  // Kept to the end: the documents outlive the benchmarks, not the program's static tables.
  static auto* drawings = new std::map<int, std::unique_ptr<Drawing>>;
  auto& slot = (*drawings)[count];
  if (slot) {
    // The presses go to the window on top.
    ::BringWindowToTop(slot->frame->m_hWnd);
    PlatformPumpUntilIdle();
    return *slot;
  }
  EnsureApplication();
  slot = std::make_unique<Drawing>();
  Drawing& d = *slot;
  d.doc = std::make_unique<CVellaraDoc>();
  d.doc->m_bAutoDelete = FALSE;
  d.doc->m_bUsesPrinter = false;
  d.doc->OnNewDocument();
  d.doc->SetScaleAndUnits(ScaleUnitsSettings{});
  d.doc->m_pageSize = CVellaraDoc::kDefaultPageSize;
  d.doc->m_nPagesAcross = 36;
  d.doc->m_nPagesDown = count / 1000 * 20 / 780 + 1;
  CLayer* layer = d.doc->GetActiveLayer();
  layer->m_shapes.SetSize(0, count);
  for (int i = 0; i < count; ++i) layer->m_shapes.Add(MakeMixedShape(i));
  d.doc->UpdateMaxZoom();

  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CVellaraView);
  context.m_pCurrentDoc = d.doc.get();
  d.frame = new CFrameWnd;
  d.frame->Create(nullptr, "Drawing", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1640, 1080), nullptr, nullptr, 0, &context);
  d.view = static_cast<CVellaraView*>(d.frame->GetDescendantWindow(AFX_IDW_PANE_FIRST));
  d.frame->InitialUpdateFrame(d.doc.get(), TRUE);
  d.factory = new CSketcherFactory;
  PlatformPumpUntilIdle();
  return d;
}

POINT Screen(Drawing& d, const LongPoint& p) {
  const CPoint device = d.view->GetDocMapper().ToDevicePoint(p);
  POINT origin;
  d.view->GetScrollOrigin(origin, true);
  POINT client{device.x - origin.x, device.y - origin.y};
  ::ClientToScreen(d.view->m_hWnd, &client);
  return client;
}

// Tracks the tool from the press; the seconds the loop took.
double Track(Drawing& d, CViewSketcher& tool, const LongPoint& press, UINT flags = CSketcher::kNoAutoScroll) {
  CRect clip;
  d.view->GetDrawingClipRect(clip);
  const CPoint device = d.view->GetDocMapper().ToDevicePoint(press);
  const auto start = std::chrono::steady_clock::now();
  tool.Track(d.view, POINT{device.x, device.y}, clip, flags);
  return Seconds(std::chrono::steady_clock::now() - start);
}

void PostMoves(Drawing& d, const LongPoint& a, const LongPoint& b, int moves) {
  for (int i = 0; i < moves; ++i) PlatformPostMouse(WM_MOUSEMOVE, Screen(d, i % 2 ? a : b));
}

// QPainter on an image of the view's size: the lines and arcs, two arrowheads and a text, twice.
double PainterBaseline(const std::vector<QLineF>& lines, const std::vector<QRectF>& arcs, const QPointF& textAt) {
  QImage image(1600, 1000, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 0));
  QFont font("Arial");
  font.setPixelSize(12);
  painter.setFont(font);
  const auto start = std::chrono::steady_clock::now();
  for (int pass = 0; pass < 2 * kMoves; ++pass) {
    for (const QLineF& l : lines) painter.drawLine(l);
    for (const QRectF& r : arcs) painter.drawArc(r, 0, 45 * 16);
    for (int k = 0; k < 2; ++k) {
      const QPointF tip = lines.empty() ? QPointF() : (k ? lines.front().p2() : lines.front().p1());
      const QPointF head[3] = {tip, tip + QPointF(8, -3), tip + QPointF(8, 3)};
      painter.drawPolygon(head, 3);
    }
    painter.drawText(textAt, "1' 4 3/8\"");
  }
  return Seconds(std::chrono::steady_clock::now() - start) / (2 * kMoves) * 2;
}

QPointF Q(Drawing& d, const LongPoint& p) {
  const CPoint c = d.view->GetDocMapper().ToDevicePoint(p);
  return QPointF(c.x, c.y);
}

void LinearDimensionMove(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  double tool = 0, painter = 0;
  for (auto _ : state) {
    PlatformPumpUntilIdle();
    auto sketcher = d.factory->CreateSketcher(41104, SketcherArgs{});
    const LongPoint first = P(100, 100), second = P(400, 150);
    PlatformPostMouse(WM_MOUSEMOVE, Screen(d, second));
    PlatformPostMouse(WM_LBUTTONDOWN, Screen(d, second));
    // Ctrl keeps the view's vertex snapping of the cursor display, which walks the drawing's
    // shapes, out of the moves.
    PlatformPostKey(VK_CONTROL, true);
    PostMoves(d, P(250, 300), P(260, 310), kMoves);
    PlatformPostMouse(WM_RBUTTONDOWN, Screen(d, P(260, 310)));
    PlatformPostKey(VK_CONTROL, false);
    // Without the view's snapping, which walks the drawing's shapes at each move.
    const double t = Track(d, *sketcher, first, CSketcher::kNoAutoScroll | CSketcher::kNoSnap) / kMoves;
    if (static_cast<CLineDimSketcher*>(sketcher.get())->Phase() != 1) state.SkipWithError("the second point was not taken");
    // Its last picture, drawn by QPainter.
    auto* dim = static_cast<CLineDimSketcher*>(sketcher.get());
    const LinearDimContext& c = dim->Context();
    const std::vector<QLineF> lines = {QLineF(Q(d, c.lineStart), Q(d, c.lineEnd)),
                                       QLineF(Q(d, c.witness1Start), Q(d, c.witness1End)),
                                       QLineF(Q(d, c.witness2Start), Q(d, c.witness2End)),
                                       QLineF(Q(d, first) + QPointF(-5, -5), Q(d, first) + QPointF(6, 6)),
                                       QLineF(Q(d, first) + QPointF(5, -5), Q(d, first) + QPointF(-6, 6))};
    const std::vector<QRectF> markers = {QRectF(Q(d, first) - QPointF(4, 4), QSizeF(9, 9)),
                                         QRectF(Q(d, second) - QPointF(4, 4), QSizeF(9, 9))};
    const double p = PainterBaseline(lines, markers, Q(d, c.textPoint));
    tool += t, painter += p;
    state.SetIterationTime(t);
  }
  state.counters["us_per_move"] = tool / static_cast<double>(state.iterations()) * 1e6;
  state.counters["ratio_to_qpainter"] = tool / painter;
}

void AngularDimensionMove(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  CLayer* layer = d.doc->GetActiveLayer();
  auto* a = PlaceShape(new CKVLineShape(P(100, 400), P(500, 400), 0));
  auto* b = PlaceShape(new CKVLineShape(P(100, 400), P(400, 100), 0));
  layer->m_shapes.InsertAt(0, a);
  layer->m_shapes.InsertAt(0, b);
  std::unique_ptr<CEdge> edge(a->CreateEdge(0));
  SketcherArgs args;
  args.edge = edge.get();
  args.shape = a;
  // One gesture and its measure of one move.
  const auto gesture = [&] {
    PlatformPumpUntilIdle();
    auto sketcher = d.factory->CreateSketcher(41111, args);
    PlatformPostMouse(WM_MOUSEMOVE, Screen(d, P(250, 250)));
    PlatformPostMouse(WM_LBUTTONDOWN, Screen(d, P(250, 250)));
    // Ctrl keeps the view's snapping (the points' and the cursor display's), which walks the
    // drawing's shapes, out of the moves.
    PlatformPostKey(VK_CONTROL, true);
    PostMoves(d, P(350, 300), P(360, 310), kMoves);
    PlatformPostMouse(WM_RBUTTONDOWN, Screen(d, P(360, 310)));
    PlatformPostKey(VK_CONTROL, false);
    const double t = Track(d, *sketcher, P(300, 400), CSketcher::kNoAutoScroll | CSketcher::kNoSnap) / kMoves;
    if (static_cast<CAngularDimSketcher*>(sketcher.get())->Phase() != 1) state.SkipWithError("the second line was not picked");
    return t;
  };
  // The first pick after the lines came builds the layer's index: not a move's work.
  gesture();
  double tool = 0, painter = 0;
  for (auto _ : state) {
    const double t = gesture();
    const QPointF v = Q(d, P(100, 400));
    const std::vector<QLineF> lines = {QLineF(v, Q(d, P(500, 400))), QLineF(v, Q(d, P(400, 100)))};
    const std::vector<QRectF> arcs = {QRectF(v - QPointF(270, 270), QSizeF(540, 540))};
    const double p = PainterBaseline(lines, arcs, Q(d, P(360, 310)));
    tool += t, painter += p;
    state.SetIterationTime(t);
  }
  layer->m_shapes.RemoveAt(0, 2);
  delete a;
  delete b;
  state.counters["us_per_move"] = tool / static_cast<double>(state.iterations()) * 1e6;
  state.counters["ratio_to_qpainter"] = tool / painter;
}

// The band of a double-line polygon of 300 vertices following the pointer: the loop with and
// without the moves, the difference per move.
void ParallelPolygonBandMove(benchmark::State& state) {
  Drawing& d = DrawingOf(10000);
  std::vector<LongPoint> vertices;
  for (int i = 0; i < 299; ++i) vertices.push_back(P(60 + (i % 30) * 45 + (i / 30 % 2) * 20, 60 + (i / 30) * 80));
  const auto run = [&](int moves) {
    PlatformPumpUntilIdle();
    auto sketcher = d.factory->CreateSketcher(41043, SketcherArgs{});
    for (std::size_t i = 1; i < vertices.size(); ++i) {
      PlatformPostMouse(WM_MOUSEMOVE, Screen(d, vertices[i]));
      PlatformPostMouse(WM_LBUTTONDOWN, Screen(d, vertices[i]));
      PlatformPostMouse(WM_LBUTTONUP, Screen(d, vertices[i]));
    }
    PostMoves(d, P(1200, 900), P(1210, 905), moves);
    PlatformPostMouse(WM_RBUTTONDOWN, Screen(d, P(1210, 905)));
    const double t = Track(d, *sketcher, vertices[0], CSketcher::kNoAutoScroll | CSketcher::kNoSnap);
    if (static_cast<CPolySketcher*>(sketcher.get())->Count() != static_cast<int>(vertices.size()))
      state.SkipWithError("the band did not take every vertex");
    return t;
  };
  double tool = 0;
  for (auto _ : state) {
    const double t = std::max(0.0, run(kMoves) - run(0)) / kMoves;
    tool += t;
    state.SetIterationTime(t);
  }
  // QPainter drawing both sides' segments twice.
  QImage image(1600, 1000, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 0));
  std::vector<QPointF> a, b;
  for (const LongPoint& v : vertices) a.push_back(Q(d, v)), b.push_back(Q(d, v) + QPointF(0, 12));
  const auto start = std::chrono::steady_clock::now();
  for (int pass = 0; pass < 2 * kMoves; ++pass) {
    painter.drawPolyline(a.data(), static_cast<int>(a.size()));
    painter.drawPolyline(b.data(), static_cast<int>(b.size()));
  }
  const double baseline = Seconds(std::chrono::steady_clock::now() - start) / kMoves;
  state.counters["us_per_move"] = tool / static_cast<double>(state.iterations()) * 1e6;
  state.counters["ratio_to_qpainter"] = tool / static_cast<double>(state.iterations()) / baseline;
}

// A closed polygon of n vertices: a long straight top edge, and a zigzag bottom.
CKVPolygonShape* Comb(int n) {
  auto* polygon = new CKVPolygonShape(CKVPolygonShape::kindPolygon, n, true);
  polygon->SetShapePoint(0, P(100, 200));
  polygon->SetShapePoint(1, P(1100, 200));
  const int teeth = n - 2;
  for (int i = 0; i < teeth; ++i)
    polygon->SetShapePoint(2 + i, LongPoint(Fixed(1100) - Fixed::FromRaw(static_cast<std::int32_t>(
                                                               static_cast<std::int64_t>(1000 * 65536) * i / (teeth - 1))),
                                            Fixed(i % 2 ? 600 : 590)));
  return PlaceShape(polygon);
}

void ExtrusionCompletion(benchmark::State& state) {
  Drawing& d = DrawingOf(0);
  const int n = static_cast<int>(state.range(0));
  CLayer* layer = d.doc->GetActiveLayer();
  double complete = 0, outline = 0, undo = 0;
  for (auto _ : state) {
    d.view->DeselectAll();
    for (INT_PTR i = 0; i < layer->m_shapes.GetSize(); ++i) delete layer->m_shapes[i];
    layer->m_shapes.RemoveAll();
    CKVPolygonShape* comb = Comb(n);
    layer->m_shapes.Add(comb);
    d.view->undoPosition = 0;
    d.view->SaveUndo(0);

    // The outline's own work, on the same shape.
    const std::vector<LongPoint> path = {P(600, 200), P(600, 120)};
    auto start = std::chrono::steady_clock::now();
    ExtrudedOutline made = BuildExtrudedOutline(comb, P(100, 200), P(1100, 200), path, d.doc->m_defaultParallelAttr);
    outline += Seconds(std::chrono::steady_clock::now() - start);
    for (CKVShape* shape : made.shapes) delete shape;

    start = std::chrono::steady_clock::now();
    d.view->SaveUndo(555);
    undo += Seconds(std::chrono::steady_clock::now() - start);
    d.view->undoPosition = 0;
    d.view->SaveUndo(0);

    std::unique_ptr<CEdge> edge(comb->CreateEdge(0));
    SketcherArgs args;
    args.edge = edge.get();
    args.shape = comb;
    PlatformPumpUntilIdle();
    auto sketcher = d.factory->CreateSketcher(41045, args);
    PlatformPostMouse(WM_MOUSEMOVE, Screen(d, P(600, 120)));
    PlatformPostMouse(WM_LBUTTONUP, Screen(d, P(600, 120)));
    const double t = Track(d, *sketcher, P(600, 200), CSketcher::kNoAutoScroll | CSketcher::kNoSnap);
    if (layer->m_shapes.GetSize() != 1 || layer->m_shapes[0] == comb) state.SkipWithError("no extrusion");
    complete += t;
    state.SetIterationTime(t);
  }
  const double k = static_cast<double>(state.iterations());
  state.counters["complete_ms"] = complete / k * 1e3;
  state.counters["outline_ms"] = outline / k * 1e3;
  state.counters["save_undo_ms"] = undo / k * 1e3;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(100000);
  if (std::getenv("VELLARA_BENCH_LARGE")) b->Arg(1000000);
}

}  // namespace

BENCHMARK(LinearDimensionMove)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(AngularDimensionMove)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(ParallelPolygonBandMove)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(ExtrusionCompletion)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
