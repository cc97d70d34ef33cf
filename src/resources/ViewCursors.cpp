// The drawing view's cursors, drawn here as 32 x 32 packed DIBs with alpha: black figures with
// a one-pixel white outline. Pointer cursors take their hot spot at the arrow's tip, the tool
// cursors at the centre of a cross-hair, each with a small mark below right that tells the tool.

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/base/Resource.h"
#include "resources/ViewCursorIds.h"

namespace {

constexpr int kSize = 32;
// Size in bytes of the BITMAPINFOHEADER that Image writes ahead of the pixels; both the total size
// and each pixel's offset are counted from it.
constexpr int kHeader = 40;
// Where Cross's two lines meet, and the hot spot of the cursors drawn around it, so the drawing
// and the hot spot must move together.
constexpr POINT kCentre{15, 15};
// The first corner of Pointer's polygon. It lies one pixel in from the edge so that the white
// outline still fits into row 0 and column 0.
constexpr POINT kTip{1, 1};

// A canvas of one bit per pixel. The figures only set ink, and Image derives black, white and
// transparent from the finished whole, so the order of drawing does not matter and overlapping
// figures merge without a white line between them.
class Glyph {
 public:
  // Pixels off the canvas are dropped, so a figure may overhang: the arrow head of
  // IDC_VIEW_CROSS_TURN has a corner at x = 24 + 8 = 32, one column past the last.
  void Set(int x, int y) {
    if (x >= 0 && x < kSize && y >= 0 && y < kSize) ink[static_cast<std::size_t>(y * kSize + x)] = true;
  }
  // Off the canvas reads as blank, which lets Image look at the neighbours of border pixels
  // without a range check of its own.
  bool At(int x, int y) const {
    return x >= 0 && x < kSize && y >= 0 && y < kSize && ink[static_cast<std::size_t>(y * kSize + x)];
  }
  // Bresenham's line with both ends included. A dash of n sets n pixels and skips the next n,
  // beginning at the first end: with 2, steps 0 and 1 are set, 2 and 3 are not. 0 means solid and
  // must be tested before the division.
  void Line(int x0, int y0, int x1, int y1, int dash = 0) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy, step = 0;
    for (;;) {
      if (!dash || (step++ / dash) % 2 == 0) Set(x0, y0);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  // The sides run head to tail and each starts its own dash count, so the four corners are set in
  // a dashed frame too.
  void Frame(int l, int t, int r, int b, int dash = 0) {
    Line(l, t, r, t, dash);
    Line(r, t, r, b, dash);
    Line(r, b, l, b, dash);
    Line(l, b, l, t, dash);
  }
  void Fill(int l, int t, int r, int b) {
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x) Set(x, y);
  }
  // Degrees counter-clockwise from the right, the screen's y pointing down.
  void Arc(int cx, int cy, int radius, double from, double to) {
    // At the largest radius used here, 10, two degrees move about 0.35 pixels, so the curve has no
    // gaps. Nothing is drawn when from exceeds to; an opening at the right is therefore written as
    // 30 to 330.
    for (double a = from; a <= to; a += 2) {
      const double r = a * 3.14159265358979 / 180;
      Set(cx + static_cast<int>(std::lround(radius * std::cos(r))), cy - static_cast<int>(std::lround(radius * std::sin(r))));
    }
  }
  void Polygon(const std::vector<POINT>& p) {
    // Filled by the even-odd rule at pixel centres, then outlined.
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        bool inside = false;
        for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
          const double yi = p[i].y, yj = p[j].y, xi = p[i].x, xj = p[j].x;
          // An edge counts for a row only when exactly one of its ends is below it. That passes
          // over horizontal edges, so yj - yi is not zero here, and keeps a corner shared by two
          // edges from being counted twice.
          if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        if (inside) Set(x, y);
      }
    // The walk begins with the closing edge, last corner to first. The outline adds the boundary
    // pixels that the strict comparisons of the fill leave out.
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) Line(p[j].x, p[j].y, p[i].x, p[i].y);
  }
  void Pointer() { Polygon({{1, 1}, {1, 17}, {5, 13}, {8, 19}, {10, 18}, {7, 12}, {12, 12}}); }
  void Cross() {
    Line(kCentre.x, 4, kCentre.x, 26);
    Line(4, kCentre.y, 26, kCentre.y);
  }
  void Magnifier(int cx, int cy) {
    for (int r = 5; r <= 6; ++r) Arc(cx, cy, r, 0, 360);
    Line(cx + 5, cy + 5, cx + 10, cy + 10);
    Line(cx + 6, cy + 5, cx + 11, cy + 10);
    Line(cx + 5, cy + 6, cx + 10, cy + 11);
  }
  void Plus(int cx, int cy, int r) {
    Line(cx - r, cy, cx + r, cy);
    Line(cx, cy - r, cx, cy + r);
  }
  void Minus(int cx, int cy, int r) { Line(cx - r, cy, cx + r, cy); }
  void Dropper() {
    // Tip at the bottom left, bulb at the top right.
    Line(1, 30, 4, 27);
    Polygon({{4, 25}, {6, 27}, {15, 18}, {13, 16}});
    Fill(14, 12, 19, 17);
    Polygon({{17, 10}, {21, 14}, {26, 9}, {22, 5}});
  }

  // Returns 40 + 4 * 32 * 32 = 4136 bytes: the header, then the rows with four bytes a pixel.
  // Header fields that are not written stay zero.
  std::vector<BYTE> Image() const {
    std::vector<BYTE> bytes(kHeader + 4 * kSize * kSize, 0);
    const auto put = [&bytes](std::size_t at, std::uint32_t v) {
      // Lowest byte first, as a DIB stores its fields; a pixel 0xAARRGGBB thus lands as blue,
      // green, red, alpha.
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    put(0, kHeader);
    put(4, kSize);
    put(8, static_cast<std::uint32_t>(-kSize));  // top-down rows
    bytes[12] = 1;
    bytes[14] = 32;
    put(20, 4 * kSize * kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        std::uint32_t pixel = 0;
        // Ink wins over outline. A blank pixel with ink among its eight neighbours turns opaque
        // white, and the others keep 0, which is fully transparent.
        if (At(x, y)) {
          pixel = 0xFF000000;
        } else {
          for (int dy = -1; dy <= 1 && !pixel; ++dy)
            for (int dx = -1; dx <= 1 && !pixel; ++dx)
              if (At(x + dx, y + dy)) pixel = 0xFFFFFFFF;
        }
        put(kHeader + 4 * (static_cast<std::size_t>(y) * kSize + x), pixel);
      }
    return bytes;
  }

 private:
  std::array<bool, kSize * kSize> ink{};
};

using Drawing = void (*)(Glyph&);

// The hot spot is in image pixels and has to match what draw puts there; nothing checks the two
// against each other.
struct CursorRow {
  UINT id;
  POINT hotSpot;
  Drawing draw;
};

// The mark of a tool cursor sits in the square below right of the cross-hair.
constexpr int kMarkX = 24, kMarkY = 24;

const CursorRow kCursors[] = {
    {IDC_VIEW_ARROW, kTip, [](Glyph& g) { g.Pointer(); }},
    {IDC_VIEW_MARQUEE_ENCLOSE, kTip,
     [](Glyph& g) {
       g.Pointer();
       g.Frame(16, 18, 29, 29, 2);
     }},
    {IDC_VIEW_MARQUEE_TOUCH, kTip,
     [](Glyph& g) {
       g.Pointer();
       g.Frame(16, 18, 29, 29, 2);
       g.Fill(21, 20, 29, 27);
     }},
    {IDC_VIEW_DRAG_BETWEEN, kTip,
     [](Glyph& g) {
       g.Pointer();
       g.Frame(14, 20, 22, 27);
       g.Frame(19, 16, 28, 24);
     }},
    {IDC_VIEW_SELECT_FIRST, kTip,
     [](Glyph& g) {
       g.Pointer();
       g.Line(16, 28, 28, 28);
       g.Line(16, 28, 16, 17);
       g.Line(16, 20, 24, 28, 2);
     }},
    {IDC_VIEW_MOVE, kCentre,
     [](Glyph& g) {
       // The arms end at 4 and 26 while the arrow heads reach in to 6 and 24, so they join without
       // a gap.
       g.Cross();
       g.Polygon({{15, 1}, {11, 6}, {19, 6}});
       g.Polygon({{15, 29}, {11, 24}, {19, 24}});
       g.Polygon({{1, 15}, {6, 11}, {6, 19}});
       g.Polygon({{29, 15}, {24, 11}, {24, 19}});
     }},
    {IDC_VIEW_ROTATE, kCentre,
     [](Glyph& g) {
       for (int r = 9; r <= 10; ++r) g.Arc(15, 15, r, 30, 330);
       g.Polygon({{24, 4}, {25, 12}, {18, 9}});
       g.Set(15, 15);
       g.Plus(15, 15, 2);
     }},
    {IDC_VIEW_CROSS_TURN, kCentre,
     [](Glyph& g) {
       g.Cross();
       g.Arc(kMarkX, kMarkY, 5, 0, 270);
       // Points down at the arc's 0 degree end, (29, 24); the other end, at 270 degrees, stays
       // plain.
       g.Polygon({{kMarkX + 5, kMarkY + 3}, {kMarkX + 2, kMarkY - 1}, {kMarkX + 8, kMarkY - 1}});
     }},
    {IDC_VIEW_PICK, kCentre,
     [](Glyph& g) {
       g.Cross();
       g.Frame(12, 12, 18, 18);
     }},
    {IDC_VIEW_PICK_LINE, kCentre,
     [](Glyph& g) {
       g.Cross();
       g.Line(kMarkX - 4, kMarkY - 4, kMarkX + 4, kMarkY + 4);
       g.Line(kMarkX - 4, kMarkY + 4, kMarkX + 4, kMarkY - 4);
     }},
    {IDC_VIEW_CONSTRAINED, kCentre,
     [](Glyph& g) {
       g.Cross();
       g.Line(kMarkX - 5, kMarkY + 5, kMarkX + 5, kMarkY - 5);
       g.Line(kMarkX - 5, kMarkY + 5, kMarkX + 5, kMarkY + 5);
     }},
    {IDC_VIEW_STAMP, kCentre,
     [](Glyph& g) {
       g.Cross();
       g.Frame(kMarkX - 5, kMarkY - 4, kMarkX + 5, kMarkY + 4);
       // One blank pixel is left between block and frame, which Image turns into a white line.
       g.Fill(kMarkX - 3, kMarkY - 2, kMarkX + 3, kMarkY + 2);
     }},
    {IDC_VIEW_EXTRUDE_ONE, kCentre,
     [](Glyph& g) {
       g.Cross();
       g.Line(kMarkX - 5, kMarkY - 3, kMarkX + 5, kMarkY - 3);
       g.Line(kMarkX - 5, kMarkY + 3, kMarkX + 5, kMarkY + 3);
     }},
    {IDC_VIEW_EXTRUDE_MANY, kCentre,
     [](Glyph& g) {
       g.Cross();
       g.Line(kMarkX - 5, kMarkY + 4, kMarkX - 1, kMarkY - 4);
       g.Line(kMarkX - 1, kMarkY - 4, kMarkX + 5, kMarkY - 4);
       g.Line(kMarkX - 3, kMarkY + 6, kMarkX + 1, kMarkY - 2);
       g.Line(kMarkX + 1, kMarkY - 2, kMarkX + 6, kMarkY - 2);
     }},
    {IDC_VIEW_POINT_TOOL, kCentre,
     [](Glyph& g) {
       g.Cross();
       g.Arc(kMarkX, kMarkY, 4, 0, 360);
     }},
    {IDC_VIEW_POINT_TOOL_ALT, kCentre,
     [](Glyph& g) {
       g.Cross();
       g.Arc(kMarkX, kMarkY, 4, 0, 360);
       g.Fill(kMarkX - 2, kMarkY - 2, kMarkX + 2, kMarkY + 2);
     }},
    {IDC_VIEW_CHAMFER, kCentre,
     [](Glyph& g) {
       g.Cross();
       g.Line(kMarkX - 5, kMarkY + 5, kMarkX - 5, kMarkY - 1);
       g.Line(kMarkX - 5, kMarkY - 1, kMarkX + 1, kMarkY - 5);
       g.Line(kMarkX + 1, kMarkY - 5, kMarkX + 6, kMarkY - 5);
     }},
    {IDC_VIEW_ZOOM_IN, POINT{10, 10},
     [](Glyph& g) {
       g.Magnifier(10, 10);
       g.Plus(10, 10, 3);
     }},
    {IDC_VIEW_ZOOM_OUT, POINT{10, 10},
     [](Glyph& g) {
       g.Magnifier(10, 10);
       g.Minus(10, 10, 3);
     }},
    {IDC_VIEW_DROPPER, POINT{1, 30}, [](Glyph& g) { g.Dropper(); }},
    {IDC_VIEW_DROPPER_ALT, POINT{1, 30},
     [](Glyph& g) {
       g.Dropper();
       g.Minus(25, 25, 4);
     }},
    {IDC_VIEW_DROPPER_SHIFT, POINT{1, 30},
     [](Glyph& g) {
       g.Dropper();
       g.Plus(25, 25, 4);
     }},
    {IDC_VIEW_TEXT, POINT{15, 16},
     [](Glyph& g) {
       g.Line(15, 6, 15, 26);
       // The serifs leave out column 15, so the stem's two ends look split.
       g.Line(11, 5, 14, 5);
       g.Line(16, 5, 19, 5);
       g.Line(11, 27, 14, 27);
       g.Line(16, 27, 19, 27);
     }},
};

}  // namespace

void RegisterViewCursors() {
  for (const CursorRow& row : kCursors) {
    const Drawing draw = row.draw;
    // The callback holds a copy of the function pointer, not the loop's reference, and each call
    // draws on a fresh, blank Glyph.
    AfxRegisterCursor(row.id, [draw] {
      Glyph g;
      draw(g);
      return g.Image();
    }, row.hotSpot);
  }
}
