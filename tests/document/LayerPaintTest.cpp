// A layer of every shape kind painted into a DIB section, pixel for pixel as the program has
// always painted it: the whole drawing at 1.5 times, and a small window of it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "document/DocumentTestSupport.h"
#include "document/Layer.h"
#include "geometry/Mapper.h"
#include "platform/win/PlatformUi.h"
#include "render/DrawContext.h"
#include "support/EveryKindDrawing.h"
#include "support/GdiTestSupport.h"

namespace {

constexpr int kColumns = 6;

void FillEveryKind(CLayer& layer) {
  for (int i = 0; i < 2 * kEveryKindCount; ++i) {
    const LongPoint corner(Fixed(10 + (i % kColumns) * 62), Fixed(10 + (i / kColumns) * 62));
    layer.m_shapes.Add(MakeEveryKindShape(i % kEveryKindCount, corner, i >= kEveryKindCount));
  }
}

QImage Painted(CLayer& layer, int width, int height, double factor, const LongPoint& origin) {
  DibCanvas canvas(width, height);
  ::PatBlt(canvas.dc.m_hDC, 0, 0, width, height, WHITENESS);
  CFactorMapper mapper(factor, origin);
  CDrawContext dc(&canvas.dc, &mapper, nullptr, nullptr);
  EXPECT_FALSE(layer.Draw(dc, false, false, nullptr));
  QImage image(reinterpret_cast<const uchar*>(canvas.Raw()), width, height, QImage::Format_RGB32);
  return image.copy();
}

void ExpectGolden(const QImage& image, const std::string& name) {
  const std::string path = std::string(VELLARA_TEST_DATA) + "/" + name;
  if (std::getenv("VELLARA_WRITE_GOLDEN")) {
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
  }
  const QImage golden = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(golden.isNull()) << path;
  ASSERT_EQ(golden.size(), image.size());
  int differing = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) != (golden.pixel(x, y) & 0xFFFFFF)) ++differing;
    }
  }
  if (differing) image.save(QString::fromStdString(testing::TempDir() + name));
  EXPECT_EQ(differing, 0) << "painted: " << testing::TempDir() + name;
}

TEST(LayerPaint, EveryKindAsBefore) {
  CLayer layer;
  FillEveryKind(layer);
  ExpectGolden(Painted(layer, 570, 610, 1.5, LongPoint()), "every_kind_paint.png");
  // A window onto the middle: the shapes that reach into it, and only they.
  ExpectGolden(Painted(layer, 160, 120, 2.0, LongPoint(Fixed(130), Fixed(150))), "every_kind_window.png");
}

// The window system's side of a keyboard: a press reaches the program when Qt delivers it.
class CKeyboard : public QObject {
 public:
  void PressCtrlBreak() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    PlatformPostKey(VK_CONTROL, true);
    PlatformPostKey(VK_CANCEL, true);
    return true;
  }
};

// A shape that takes its time to draw; the first one drawn has Ctrl+Break pressed.
class CSlowShape : public CProbeShape {
 public:
  CSlowShape(CKeyboard* keyboard) : CProbeShape(Rect(0, 0, 10, 10)), m_pKeyboard(keyboard) {}
  void Draw(CDrawContext* dc) override {
    CProbeShape::Draw(dc);
    if (m_pKeyboard) m_pKeyboard->PressCtrlBreak();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  CKeyboard* m_pKeyboard;
};

TEST(LayerPaint, CtrlBreakPressedDuringAPaintOnScreenStopsIt) {
  PlatformUseScreen(true);
  CKeyboard keyboard;
  CLayer layer;
  constexpr int kShapes = 20;
  std::vector<CSlowShape*> shapes;
  for (int i = 0; i < kShapes; ++i) {
    shapes.push_back(new CSlowShape(i == kShapes - 1 ? &keyboard : nullptr));
    layer.m_shapes.Add(shapes.back());
  }
  DibCanvas canvas(20, 20);
  CMapper mapper;
  CDrawContext dc(&canvas.dc, &mapper, nullptr, nullptr);
  EXPECT_TRUE(layer.Draw(dc, false, false, nullptr));
  int drawn = 0;
  for (const CSlowShape* shape : shapes) drawn += shape->draws;
  EXPECT_GE(drawn, 1);
  EXPECT_LT(drawn, kShapes);
  PlatformResetUi();
  PlatformUseScreen(false);
}

}  // namespace
