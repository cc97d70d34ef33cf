// One drawing made with the tools alone, as a user makes it: each tool chosen by its command,
// each shape drawn by posted mouse input, one undo step per gesture; stored in the archive form
// and opened again, it shows the same window image.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <QImage>

#include "document/Layer.h"
#include "platform/win/Messages.h"
#include "platform/win/PlatformUi.h"
#include "shapes/KVLineShape.h"
#include "support/ArchiveBytes.h"
#include "tools/SketcherFixture.h"

namespace {

class WholeToolSetTest : public SketcherTest {
 protected:
  void Command(UINT id) {
    ::PostMessage(ViewWindow(), WM_COMMAND, id, 0);
    PlatformPumpUntilIdle();
  }
  // Chooses the tool, lets the gesture run through the view and checks that it left one step
  // and one more shape on the layer.
  void Draw(UINT tool, const std::function<void(GestureScript&)>& gesture) {
    const INT_PTR before = Shapes().GetSize();
    const INT_PTR steps = view->undoItems.GetSize();
    Command(tool);
    GestureScript script = Gesture();
    script.Wait(1000);
    gesture(script);
    Paint();
    EXPECT_EQ(Shapes().GetSize(), before + 1) << tool;
    ASSERT_EQ(view->undoItems.GetSize(), steps + 1) << tool;
    EXPECT_EQ(view->undoItems[steps]->action, 505) << tool;
  }
  void Drag(UINT tool, double x0, double y0, double x1, double y1) {
    Draw(tool, [&](GestureScript& g) {
      g.Down(Client(x0, y0)).Move(Client((x0 + x1) / 2, (y0 + y1) / 2)).Move(Client(x1, y1)).Up(Client(x1, y1));
    });
  }
  QImage Image() {
    RepaintAll();
    const QImage* image = PlatformWindowImage(ViewWindow());
    return image ? image->copy() : QImage();
  }
};

TEST_F(WholeToolSetTest, ADrawingOfEveryToolStoredAndOpenedAgainLooksTheSame) {
  // Row 1: lines, rectangles, polygons.
  Drag(41004, 20, 20, 110, 60);    // free line
  Drag(41005, 20, 80, 110, 84);    // constrained to 90 degrees: level
  Drag(41006, 130, 20, 200, 90);   // 45 degrees
  Drag(41017, 220, 20, 310, 90);   // rectangle by its corners
  Drag(41023, 330, 20, 420, 90);   // rounded rectangle
  Drag(41019, 480, 55, 480, 20);   // regular polygon about its centre
  // Row 2: polygon and polyline by clicks, circles, ellipse.
  Draw(41036, [&](GestureScript& g) {
    g.Down(Client(20, 130)).Move(Client(100, 130)).Up(Client(100, 130)).Move(Client(100, 200)).Click(Client(100, 200))
        .Wait(1000).Move(Client(20, 130)).Down(Client(20, 130));
  });
  Draw(41037, [&](GestureScript& g) {
    g.Down(Client(130, 130)).Move(Client(200, 130)).Up(Client(200, 130)).Move(Client(150, 200)).Click(Client(150, 200))
        .Move(Client(210, 190)).Post(ViewWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  });
  Drag(41026, 270, 165, 305, 165);  // circle by centre and radius
  Drag(41030, 420, 165, 470, 195);  // ellipse about its centre
  // Row 3: arcs and curves.
  Draw(41033, [&](GestureScript& g) {  // arc through three points
    g.Down(Client(20, 300)).Move(Client(60, 260)).Up(Client(60, 260)).Move(Client(100, 300)).Down(Client(100, 300));
  });
  Draw(41032, [&](GestureScript& g) {  // arc by centre, radius and end
    g.Down(Client(160, 290)).Move(Client(200, 290)).Up(Client(200, 290)).Move(Client(200, 280)).Move(Client(160, 250))
        .Down(Client(160, 250));
  });
  Draw(41040, [&](GestureScript& g) {  // Bezier curve
    g.Down(Client(230, 300)).Move(Client(240, 270)).Up(Client(240, 270)).Move(Client(280, 300)).Down(Client(280, 300))
        .Move(Client(290, 270)).Up(Client(290, 270)).Move(Client(320, 260)).Click(Client(320, 260))
        .Post(ViewWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  });
  Draw(41038, [&](GestureScript& g) {  // freehand
    g.Down(Client(350, 300));
    for (int i = 1; i <= 12; ++i) g.Move(Client(350 + 7 * i, 300 - (i % 2 ? 15 : 0) - 2 * i));
    g.Up(Client(434, 276));
  });
  Drag(41047, 500, 290, 525, 290);  // star
  // Row 4: double lines and a text box.
  Drag(41042, 20, 360, 130, 360);  // double line
  Draw(41044, [&](GestureScript& g) {  // double-line polygon
    g.Move(Client(170, 340)).Down(Client(170, 340)).Up(Client(170, 340)).Move(Client(260, 340)).Down(Client(260, 340))
        .Up(Client(260, 340)).Move(Client(260, 420)).Down(Client(260, 420)).Up(Client(260, 420)).Down(Client(260, 420));
  });
  Drag(41052, 300, 340, 400, 380);  // text box
  Gesture().Type(u"Vellara").Key(VK_ESCAPE);
  Paint();
  // A dimension measuring the free line's width.
  Draw(41104, [&](GestureScript& g) {
    g.Move(Client(430, 340)).Down(Client(430, 340)).Up(Client(430, 340)).Move(Client(530, 360)).Down(Client(530, 360))
        .Up(Client(530, 360)).Move(Client(480, 420)).Down(Client(480, 420)).Up(Client(480, 420));
  });
  // The opened drawing shows no selection: nor does this one.
  view->DeselectAll();

  // Stored in the archive form and opened again in a new window.
  const INT_PTR count = Shapes().GetSize();
  const QImage drawn = Image();
  if (const char* folder = std::getenv("VELLARA_DRAWING_SHOT"))
    drawn.save(QString::fromUtf8(folder) + "/whole-tool-set.png");
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { doc->Serialize(ar); }, [&](CArchive& ar) { ar.m_pDocument = doc.get(); });
  frame->DestroyWindow();
  frame = nullptr;
  view = nullptr;
  NewDrawing(false);
  doc->DeleteContents();
  EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { doc->Serialize(ar); }, [&](CArchive& ar) { ar.m_pDocument = doc.get(); }));
  Open(800, 600);
  Grid(0, 1);
  EXPECT_EQ(Shapes().GetSize(), count);
  const QImage opened = Image();
  if (const char* folder = std::getenv("VELLARA_DRAWING_SHOT"))
    opened.save(QString::fromUtf8(folder) + "/whole-tool-set-opened.png");
  ASSERT_EQ(opened.size(), drawn.size());
  EXPECT_TRUE(opened == drawn);
}

}  // namespace
