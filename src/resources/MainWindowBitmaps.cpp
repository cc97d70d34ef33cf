// The images of the dimension and alignment palettes' buttons, drawn here on the light grey
// that the tool bars show through.

#include <functional>

#include "platform/base/Resource.h"
#include "resources/MainWindowIds.h"
#include "resources/PixelCanvas.h"
#include "resources/ProgramResources.h"

namespace {

constexpr COLORREF kClear = RGB(192, 192, 192);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kShape = RGB(0, 0, 160);   // the measured object
constexpr COLORREF kBox = RGB(255, 255, 255); // the objects aligned
constexpr int kW = kPaletteButtonImageWidth, kH = kPaletteButtonImageHeight;

using Painter = std::function<void(PixelCanvas&)>;

std::vector<BYTE> Image(const Painter& paint) {
  PixelCanvas canvas(kW, kH, kClear);
  paint(canvas);
  return canvas.Dib24();
}

void HorizontalDimension(PixelCanvas& c, int y) {
  c.Line(3, 3, 3, 15, kInk);
  c.Line(16, 3, 16, 15, kInk);
  c.Line(4, y, 15, y, kInk);
  c.ArrowHead(4, y, -1, 0, 3, kInk);
  c.ArrowHead(15, y, 1, 0, 3, kInk);
}

void VerticalDimension(PixelCanvas& c, int x) {
  c.Line(3, 2, 16, 2, kInk);
  c.Line(3, 15, 16, 15, kInk);
  c.Line(x, 3, x, 14, kInk);
  c.ArrowHead(x, 3, 0, -1, 3, kInk);
  c.ArrowHead(x, 14, 0, 1, 3, kInk);
}

// An object of the alignment images: a white box with a black frame.
void Box(PixelCanvas& c, int left, int top, int right, int bottom) {
  c.Fill(left, top, right, bottom, kBox);
  c.Frame(left, top, right, bottom, kInk);
}

struct Entry {
  UINT id;
  Painter paint;
};

const Entry kImages[] = {
    {IDB_DIM_HORIZONTAL, [](PixelCanvas& c) { HorizontalDimension(c, 8); }},
    {IDB_DIM_VERTICAL, [](PixelCanvas& c) { VerticalDimension(c, 9); }},
    {IDB_DIM_PARALLEL,
     [](PixelCanvas& c) {
       c.Line(2, 13, 11, 4, kShape);
       c.Line(6, 16, 15, 7, kInk);
       c.Line(11, 4, 16, 9, kInk);
       c.Line(2, 13, 6, 17, kInk);
       c.Set(7, 15, kInk), c.Set(8, 15, kInk), c.Set(7, 14, kInk);
       c.Set(14, 8, kInk), c.Set(13, 8, kInk), c.Set(14, 9, kInk);
     }},
    {IDB_DIM_PERPENDICULAR,
     [](PixelCanvas& c) {
       c.Line(2, 15, 17, 15, kShape);
       c.Line(10, 2, 10, 14, kInk);
       c.ArrowHead(10, 3, 0, -1, 3, kInk);
       c.ArrowHead(10, 14, 0, 1, 3, kInk);
       c.Line(6, 2, 14, 2, kInk);
     }},
    {IDB_DIM_DIAMETER,
     [](PixelCanvas& c) {
       c.Circle(9, 9, 7, kShape);
       c.Line(4, 14, 14, 4, kInk);
       c.Set(5, 12, kInk), c.Set(6, 13, kInk), c.Set(5, 13, kInk);
       c.Set(13, 5, kInk), c.Set(12, 4, kInk), c.Set(13, 4, kInk);
     }},
    {IDB_DIM_RADIUS,
     [](PixelCanvas& c) {
       c.Circle(9, 9, 7, kShape);
       c.Fill(8, 8, 10, 10, kInk);
       c.Line(9, 9, 14, 4, kInk);
       c.Set(13, 5, kInk), c.Set(12, 4, kInk), c.Set(13, 4, kInk);
     }},
    {IDB_DIM_CENTER_MARK,
     [](PixelCanvas& c) {
       c.Circle(9, 9, 7, kShape);
       c.Line(9, 5, 9, 13, kInk);
       c.Line(5, 9, 13, 9, kInk);
     }},
    {IDB_DIM_ANGLE,
     [](PixelCanvas& c) {
       c.Line(2, 15, 17, 15, kShape);
       c.Line(2, 15, 13, 2, kShape);
       c.Arc(2, 15, 10, 0, 50, kInk);
       c.ArrowHead(12, 14, 0, 1, 2, kInk);
     }},
    {IDB_ALIGN_BOTTOM,
     [](PixelCanvas& c) {
       Box(c, 3, 4, 8, 14);
       Box(c, 11, 9, 16, 14);
       c.Line(1, 15, 18, 15, kInk);
     }},
    {IDB_ALIGN_TOP,
     [](PixelCanvas& c) {
       Box(c, 3, 3, 8, 13);
       Box(c, 11, 3, 16, 8);
       c.Line(1, 2, 18, 2, kInk);
     }},
    {IDB_ALIGN_CENTER_HORZ,
     [](PixelCanvas& c) {
       Box(c, 3, 3, 8, 14);
       Box(c, 11, 6, 16, 11);
       c.Line(1, 8, 18, 8, kInk);
     }},
    {IDB_DISTRIBUTE_HORZ,
     [](PixelCanvas& c) {
       Box(c, 1, 5, 4, 12);
       Box(c, 8, 5, 11, 12);
       Box(c, 15, 5, 18, 12);
       c.Line(5, 15, 7, 15, kInk);
       c.Line(12, 15, 14, 15, kInk);
     }},
    {IDB_DISTRIBUTE_DATUM_HORZ,
     [](PixelCanvas& c) {
       c.Line(1, 12, 18, 12, kShape);
       for (int x : {3, 9, 15}) {
         c.Fill(x - 1, 7, x + 1, 9, kInk);
         c.Line(x, 10, x, 14, kInk);
       }
     }},
    {IDB_ALIGN_LEFT,
     [](PixelCanvas& c) {
       Box(c, 3, 3, 15, 7);
       Box(c, 3, 10, 10, 14);
       c.Line(2, 1, 2, 16, kInk);
     }},
    {IDB_ALIGN_RIGHT,
     [](PixelCanvas& c) {
       Box(c, 4, 3, 16, 7);
       Box(c, 9, 10, 16, 14);
       c.Line(17, 1, 17, 16, kInk);
     }},
    {IDB_ALIGN_CENTER_VERT,
     [](PixelCanvas& c) {
       Box(c, 3, 3, 16, 7);
       Box(c, 6, 10, 13, 14);
       c.Line(9, 1, 9, 16, kInk);
     }},
    {IDB_DISTRIBUTE_VERT,
     [](PixelCanvas& c) {
       Box(c, 5, 1, 13, 3);
       Box(c, 5, 7, 13, 9);
       Box(c, 5, 13, 13, 15);
       c.Line(16, 4, 16, 6, kInk);
       c.Line(16, 10, 16, 12, kInk);
     }},
    {IDB_DISTRIBUTE_DATUM_VERT,
     [](PixelCanvas& c) {
       c.Line(12, 1, 12, 16, kShape);
       for (int y : {3, 8, 13}) {
         c.Fill(7, y - 1, 9, y + 1, kInk);
         c.Line(10, y, 14, y, kInk);
       }
     }},
};


// ---- the attribute menus' pictures --------------------------------------------------------

// Glyphs 3 pixels wide and 5 high for the line-width labels, rows top to bottom.
struct Glyph {
  char c;
  const char* rows[5];
};
const Glyph kGlyphs[] = {
    {'H', {"X.X", "X.X", "XXX", "X.X", "X.X"}}, {'0', {"XXX", "X.X", "X.X", "X.X", "XXX"}},
    {'1', {".X.", "XX.", ".X.", ".X.", "XXX"}}, {'2', {"XXX", "..X", "XXX", "X..", "XXX"}},
    {'3', {"XXX", "..X", ".XX", "..X", "XXX"}}, {'5', {"XXX", "X..", "XXX", "..X", "XXX"}},
    {'7', {"XXX", "..X", ".X.", ".X.", ".X."}}, {'9', {"XXX", "X.X", "XXX", "..X", "XXX"}},
    {'.', {"...", "...", "...", "...", ".X."}},
};

void Text(PixelCanvas& c, int x, int y, const char* text) {
  for (; *text; ++text) {
    for (const Glyph& g : kGlyphs)
      if (g.c == *text)
        for (int row = 0; row < 5; ++row)
          for (int col = 0; col < 3; ++col)
            if (g.rows[row][col] == 'X') c.Set(x + col, y + row, kInk);
    x += *text == '.' ? 3 : 4;
  }
}

constexpr COLORREF kPaper = RGB(255, 255, 255);

// Eleven 16-pixel cells: the label, then a line of that width.
std::vector<BYTE> LineWidths() {
  PixelCanvas c(70, 16 * kLineWidthCells, kPaper);
  const char* labels[kLineWidthCells] = {"H", "0.5", "0.75", "1", "2", "3", "5", "7", "9", "11", "13"};
  const int widths[kLineWidthCells] = {1, 1, 1, 1, 2, 3, 5, 7, 9, 11, 13};
  for (int i = 0; i < kLineWidthCells; ++i) {
    const int top = 16 * i;
    Text(c, 1, top + 6, labels[i]);
    const int y0 = top + 8 - widths[i] / 2;
    c.Fill(20, y0, 66, y0 + widths[i] - 1, kInk);
  }
  return c.DibMonochrome(kInk);
}

// One end mark pointing along dx (-1 left, 1 right), its tip at (x, y).
void EndMark(PixelCanvas& c, int kind, int x, int y, int dx) {
  const int back = x - 5 * dx;
  switch (kind) {
    case 1: c.ArrowHead(x, y, dx, 0, 6, kInk); break;
    case 2:
      c.Line(x, y, back, y - 3, kInk);
      c.Line(x, y, back, y + 3, kInk);
      break;
    case 3: c.ArrowHead(x, y, dx, 0, 4, kInk); break;
    case 4:
      c.Line(x, y, x - 8 * dx, y - 2, kInk);
      c.Line(x, y, x - 8 * dx, y + 2, kInk);
      c.Line(x - 8 * dx, y - 2, x - 8 * dx, y + 2, kInk);
      break;
    case 5: c.Fill(x - 2, y - 2, x + 2, y + 2, kInk); break;
    case 6: c.Circle(x - 2 * dx, y, 2, kInk); break;
    case 7: c.Line(x - 3, y + 3, x + 3, y - 3, kInk); break;
    case 8: c.Line(x, y - 4, x, y + 4, kInk); break;
    case 9: c.Fill(x - 3 * dx - 2, y - 2, x - 3 * dx + 2, y + 2, kInk); break;
    case 10: c.Frame(x - 3 * dx - 2, y - 2, x - 3 * dx + 2, y + 2, kInk); break;
    case 11:
      c.Line(x, y, x - 3 * dx, y - 3, kInk);
      c.Line(x, y, x - 3 * dx, y + 3, kInk);
      c.Line(x - 6 * dx, y, x - 3 * dx, y - 3, kInk);
      c.Line(x - 6 * dx, y, x - 3 * dx, y + 3, kInk);
      break;
    case 12: c.ArrowHead(back, y, -dx, 0, 6, kInk); break;
    case 13:
      c.ArrowHead(x, y, dx, 0, 4, kInk);
      c.ArrowHead(x - 4 * dx, y, dx, 0, 4, kInk);
      break;
    case 14: c.Line(x, y, back, y - 3, kInk); break;
    case 15:
      c.Line(x - 2, y - 2, x + 2, y + 2, kInk);
      c.Line(x - 2, y + 2, x + 2, y - 2, kInk);
      break;
    default: break;  // kind 0: a plain end
  }
}

// Sixteen 13-pixel rows, each a line with that kind of mark at both ends.
std::vector<BYTE> Endmarks() {
  PixelCanvas c(54, 13 * 16, kPaper);
  for (int kind = 0; kind < 16; ++kind) {
    const int y = 13 * kind + 6;
    c.Line(3, y, 50, y, kInk);
    EndMark(c, kind, 3, y, -1);
    EndMark(c, kind, 50, y, 1);
  }
  return c.DibMonochrome(kInk);
}

}  // namespace

void RegisterMainWindowBitmaps() {
  for (const Entry& entry : kImages) {
    const Painter* paint = &entry.paint;
    AfxRegisterBitmap(entry.id, [paint] { return Image(*paint); });
  }
  AfxRegisterBitmap(IDB_LINE_WIDTHS, [] { return LineWidths(); });
  AfxRegisterBitmap(IDB_ENDMARKS, [] { return Endmarks(); });
}
