// A drawing of 100,000 shapes of mixed kinds (lines, rectangles, rounded rectangles, circles,
// arcs, polygons, Bezier chains, double lines and groups; all stroked, every other one filled)
// drawn through the drawing context into a 2000 x 2000 image, beside QPainter drawing the same
// primitives; and one click on a layer of them.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "document/Layer.h"
#include "geometry/Mapper.h"
#include "platform/files/Collections.h"
#include "platform/gdi/DC.h"
#include "render/DrawContext.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVCircle.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"

namespace {

constexpr int kSize = 2000;
constexpr int kShapes = 100000;
constexpr int kKinds = 9;

LongPoint P(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

// Sets the points in index order and returns the shape with its own type, so the call can wrap a
// new expression.
template <class Shape>
Shape* Placed(Shape* shape, const std::vector<LongPoint>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) shape->SetShapePoint(static_cast<int>(i), points[i]);
  return shape;
}

// Corners go round from (x, y), along the width first. The result is a plain CKVRectangle pointer,
// so the rounded kind has to cast it back to reach its radii.
CKVRectangle* Box(double x, double y, double w, double h, CKVRectangle* shape) {
  return Placed(shape, {P(x, y), P(x + w, y), P(x + w, y + h), P(x, y + h)});
}

// Shape i of the drawing: its kind by i mod 9, its place on a grid over the image.
CKVShape* MakeShape(int i) {
  // Both coordinates stay within 5 to 1964, and no shape reaches more than 26 further, so all lie
  // inside the 2000 pixels. Shape 100 is at x = 3700 mod 1960 + 5 = 1745 and y = 757 + 5 = 762.
  // PaintLikeShape repeats the formula and must change with it.
  const double x = (i * 37) % (kSize - 40) + 5, y = (i * 53 / 7) % (kSize - 40) + 5;
  CKVShape* shape = nullptr;
  switch (i % kKinds) {
    case 0: shape = new CKVLineShape(P(x, y), P(x + 25, y + 12), 0); break;
    case 1: shape = Box(x, y, 24, 14, new CKVRectangle); break;
    case 2: {
      auto* round = static_cast<CKVRndRectangle*>(Box(x, y, 26, 16, new CKVRndRectangle(CKVRndRectangle::cornersCircular)));
      round->SetCornerRadii(P(4, 4));
      shape = round;
      break;
    }
    // The second point lies 10 to the right of the centre, which makes the radius 10.
    case 3: shape = Placed(new CKVCircle(CKVCircle::methodCentreRadius), {P(x + 10, y + 10), P(x + 20, y + 10)}); break;
    // Centre, then the start to its right and the end above it: a quarter turn of radius 12.
    case 4: shape = Placed(new CKVArcShape(CKVArcShape::methodRadius), {P(x + 12, y + 12), P(x + 24, y + 12), P(x + 12, y)}); break;
    case 5:
      shape = Placed(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 5, true),
                     {P(x, y), P(x + 20, y + 2), P(x + 26, y + 14), P(x + 10, y + 22), P(x + 2, y + 12)});
      break;
    case 6:
      shape = Placed(new CKVBezierShape(4), {P(x, y + 20), P(x + 5, y), P(x + 20, y), P(x + 26, y + 20)});
      break;
    case 7: {
      ParallelAttr band(FillModel::kindColor);
      band.fill.value = RGB(200, 200, 255);
      band.width = Fixed(4);
      shape = new CKVParallelLine(P(x, y), P(x + 26, y + 10), band);
      break;
    }
    default: {
      // The list only carries the pointers to the group; it ends with this block, while the two
      // shapes live on.
      CObList members;
      members.AddTail(new CKVLineShape(P(x, y), P(x + 20, y + 20), 0));
      members.AddTail(Box(x + 4, y + 2, 16, 10, new CKVRectangle));
      shape = new CKVGroupShape(members);
      break;
    }
  }
  PenModel pen;
  pen.color = RGB(0, 0, 0);
  shape->SetPenModelRaw(pen);
  if (i % 2 == 1) shape->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(255, 200, 0)));
  if (auto* group = DYNAMIC_DOWNCAST(CKVGroupShape, shape)) {
    group->SetPenModel(pen);
    if (i % 2 == 1) group->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(255, 200, 0)));
  }
  // Comes last, once the points and the pen are set. The caller owns the shape returned.
  shape->UpdateExtent();
  return shape;
}

const std::vector<std::unique_ptr<CKVShape>>& TheDrawing() {
  static const std::vector<std::unique_ptr<CKVShape>> drawing = [] {
    std::vector<std::unique_ptr<CKVShape>> shapes;
    shapes.reserve(kShapes);
    for (int i = 0; i < kShapes; ++i) shapes.emplace_back(MakeShape(i));
    return shapes;
  }();
  return drawing;
}

void DrawShapes(benchmark::State& state) {
  EnsureBenchApplication();
  const auto& shapes = TheDrawing();
  BenchTarget target(kSize);
  CMapper mapper;
  for (auto _ : state) {
    // Made anew in each pass, as the QPainter is in its benchmark, so both times include the
    // setup. Neither clears its image between passes.
    CDrawContext context(&target.dc, &mapper, nullptr, nullptr);
    for (const auto& shape : shapes) shape->Draw(&context);
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
}

// The same primitives, shape by shape, as QPainter draws them.
void PaintLikeShape(QPainter& painter, int i) {
  const double x = (i * 37) % (kSize - 40) + 5, y = (i * 53 / 7) % (kSize - 40) + 5;
  const bool filled = i % 2 == 1;
  const QBrush fill(QColor(255, 200, 0));
  // Set for every shape, because the double line leaves its own brush behind.
  painter.setBrush(filled ? fill : Qt::NoBrush);
  switch (i % kKinds) {
    case 0: painter.drawLine(QPointF(x, y), QPointF(x + 25, y + 12)); break;
    case 1: painter.drawRect(QRectF(x, y, 24, 14)); break;
    case 2: painter.drawRoundedRect(QRectF(x, y, 26, 16), 4, 4); break;
    case 3: painter.drawEllipse(QPointF(x + 10, y + 10), 10, 10); break;
    // Qt counts angles in sixteenths of a degree, anticlockwise from the right, so 90 * 16 is the
    // quarter from the right to the top. The 24 x 24 box gives the radius 12 about (x + 12, y +
    // 12).
    case 4:
      if (filled)
        painter.drawPie(QRectF(x, y, 24, 24), 0, 90 * 16);
      else
        painter.drawArc(QRectF(x, y, 24, 24), 0, 90 * 16);
      break;
    case 5: {
      const QPointF points[] = {{x, y}, {x + 20, y + 2}, {x + 26, y + 14}, {x + 10, y + 22}, {x + 2, y + 12}};
      painter.drawPolygon(points, 5);
      break;
    }
    case 6: {
      QPainterPath path(QPointF(x, y + 20));
      path.cubicTo(QPointF(x + 5, y), QPointF(x + 20, y), QPointF(x + 26, y + 20));
      // Stroking does not fill the path, so a filled curve takes two calls, the outline last to
      // stay on top.
      if (filled) painter.fillPath(path, fill);
      painter.strokePath(path, painter.pen());
      break;
    }
    case 7: {
      // Half of the band's width of 4 goes above and half below the line from (x, y) to (x + 26, y
      // + 10).
      const QPointF band[] = {{x, y - 2}, {x + 26, y + 8}, {x + 26, y + 12}, {x, y + 2}};
      painter.setBrush(QColor(200, 200, 255));
      painter.setPen(Qt::NoPen);
      painter.drawPolygon(band, 4);
      // The black pen must come back before the two long sides are drawn, and for the shapes that
      // follow, which never set one themselves. The band's ends stay without a stroke.
      painter.setPen(QColor(0, 0, 0));
      painter.drawLine(band[0], band[1]);
      painter.drawLine(band[3], band[2]);
      break;
    }
    default:
      // The group's two members in their order in the list; the rectangle covers part of the line
      // when filled.
      painter.drawLine(QPointF(x, y), QPointF(x + 20, y + 20));
      painter.drawRect(QRectF(x + 4, y + 2, 16, 10));
      break;
  }
}

void QPainterShapes(benchmark::State& state) {
  EnsureBenchApplication();
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A new painter starts with default settings, so the pen and the antialiasing are set in every
    // pass.
    painter.setPen(QColor(0, 0, 0));
    for (int i = 0; i < kShapes; ++i) PaintLikeShape(painter, i);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
}

// One click on the drawing, through the layer: the frontmost shape under it.
void HitOneClick(benchmark::State& state) {
  EnsureBenchApplication();
  // The library may call this function several times while it settles the iteration count; the
  // static layer is built once, before the timing, and is kept until the process ends.
  static CLayer* layer = [] {
    auto* made = new CLayer;
    for (int i = 0; i < kShapes; ++i) made->m_shapes.Add(MakeShape(i));
    return made;
  }();
  CMapper mapper;
  // Close to the middle of the area over which the shapes are spread.
  const POINT click{1003, 997};
  for (auto _ : state) benchmark::DoNotOptimize(layer->FindShapeAt(click, &mapper, false, false, nullptr));
}

BENCHMARK(DrawShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(HitOneClick)->Unit(benchmark::kMillisecond);

}  // namespace
