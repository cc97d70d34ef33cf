// The tool palette's pictures: one strip of 20 x 18 images per tool group, one image per
// variant, drawn on the light grey that the tool bar maps to its face colour, and the 3 x 3
// flyout mark with its mask that the palette puts in the corner of each image of a group
// with variants. The drawings keep clear of the bottom-right corner where the mark goes.

#include <cmath>
#include <functional>
#include <vector>

#include "platform/base/Resource.h"
#include "resources/PixelCanvas.h"
#include "resources/ProgramResources.h"
#include "resources/ToolPaletteIds.h"

namespace {

constexpr COLORREF kClear = RGB(192, 192, 192);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 160);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kW = 20, kH = 18;

// Draws into the image whose left edge is at x = ox.
using Painter = std::function<void(PixelCanvas&, int ox)>;

void Ellipse(PixelCanvas& c, int cx, int cy, int rx, int ry, COLORREF color) {
  for (int a = 0; a < 360; a += 3) {
    const double t = a * 3.14159265358979 / 180.0;
    c.Set(cx + static_cast<int>(std::lround(rx * std::cos(t))), cy - static_cast<int>(std::lround(ry * std::sin(t))), color);
  }
}

void RegularPolygon(PixelCanvas& c, int cx, int cy, int r, int sides, double startDegrees, COLORREF color) {
  int px = 0, py = 0;
  for (int i = 0; i <= sides; ++i) {
    const double t = (startDegrees + 360.0 * i / sides) * 3.14159265358979 / 180.0;
    const int x = cx + static_cast<int>(std::lround(r * std::cos(t)));
    const int y = cy - static_cast<int>(std::lround(r * std::sin(t)));
    if (i) c.Line(px, py, x, y, color);
    px = x, py = y;
  }
}

void Star(PixelCanvas& c, int cx, int cy, int outer, int inner, COLORREF color) {
  int px = 0, py = 0;
  for (int i = 0; i <= 10; ++i) {
    const double t = (90.0 + 36.0 * i) * 3.14159265358979 / 180.0;
    const int r = i % 2 ? inner : outer;
    const int x = cx + static_cast<int>(std::lround(r * std::cos(t)));
    const int y = cy - static_cast<int>(std::lround(r * std::sin(t)));
    if (i) c.Line(px, py, x, y, color);
    px = x, py = y;
  }
}

void RoundRect(PixelCanvas& c, int l, int t, int r, int b, int radius, COLORREF color) {
  c.Line(l + radius, t, r - radius, t, color);
  c.Line(l + radius, b, r - radius, b, color);
  c.Line(l, t + radius, l, b - radius, color);
  c.Line(r, t + radius, r, b - radius, color);
  c.Arc(l + radius, t + radius, radius, 90, 180, color);
  c.Arc(r - radius, t + radius, radius, 0, 90, color);
  c.Arc(l + radius, b - radius, radius, 180, 270, color);
  c.Arc(r - radius, b - radius, radius, 270, 360, color);
}

void Dot(PixelCanvas& c, int x, int y, COLORREF color) { c.Fill(x - 1, y - 1, x + 1, y + 1, color); }

void DashedFrame(PixelCanvas& c, int l, int t, int r, int b) {
  for (int x = l; x <= r; ++x)
    if ((x - l) % 3 != 2) c.Set(x, t, kInk), c.Set(x, b, kInk);
  for (int y = t; y <= b; ++y)
    if ((y - t) % 3 != 2) c.Set(l, y, kInk), c.Set(r, y, kInk);
}

// A line from the lower left at an angle in degrees, with the angle's arc at its foot.
void AngledLine(PixelCanvas& c, int ox, double degrees) {
  const double t = degrees * 3.14159265358979 / 180.0;
  const int x0 = ox + 2, y0 = 15;
  c.Line(x0, y0, x0 + static_cast<int>(std::lround(14 * std::cos(t))), y0 - static_cast<int>(std::lround(14 * std::sin(t))),
         kInk);
  c.Line(x0, y0, ox + 16, y0, kBlue);
  c.Arc(x0, y0, 6, 0, degrees, kBlue);
}

const Painter kArrow[] = {[](PixelCanvas& c, int ox) {
  for (int y = 0; y < 11; ++y) c.Line(ox + 6, 2 + y, ox + 6 + y / 2, 2 + y, kInk);
  c.Line(ox + 6, 2, ox + 12, 12, kInk);
  c.Line(ox + 9, 11, ox + 11, 16, kInk);
  c.Line(ox + 10, 11, ox + 12, 16, kInk);
}};

const Painter kRotate[] = {[](PixelCanvas& c, int ox) {
  c.Arc(ox + 9, 9, 6, 30, 330, kInk);
  c.ArrowHead(ox + 15, 6, 0, -1, 3, kInk);
  Dot(c, ox + 9, 9, kBlue);
}};

const Painter kSelection[] = {
    [](PixelCanvas& c, int ox) { DashedFrame(c, ox + 2, 3, ox + 15, 13); },
    [](PixelCanvas& c, int ox) {
      DashedFrame(c, ox + 2, 3, ox + 15, 13);
      c.Fill(ox + 5, 6, ox + 12, 10, kBlue);
    },
};

const Painter kHand[] = {[](PixelCanvas& c, int ox) {
  for (int f = 0; f < 4; ++f) c.Fill(ox + 5 + 2 * f, 3 + (f == 0 || f == 3 ? 2 : 0), ox + 5 + 2 * f, 9, kInk);
  c.Fill(ox + 5, 9, ox + 12, 14, kInk);
  c.Line(ox + 3, 8, ox + 5, 11, kInk);
  c.Fill(ox + 6, 10, ox + 11, 13, kWhite);
}};

const Painter kLines[] = {
    [](PixelCanvas& c, int ox) { c.Line(ox + 2, 15, ox + 16, 2, kInk); },
    [](PixelCanvas& c, int ox) { AngledLine(c, ox, 90); },
    [](PixelCanvas& c, int ox) { AngledLine(c, ox, 45); },
    [](PixelCanvas& c, int ox) { AngledLine(c, ox, 30); },
    [](PixelCanvas& c, int ox) { AngledLine(c, ox, 15); },
    [](PixelCanvas& c, int ox) { AngledLine(c, ox, 5); },
};

const Painter kSpecialLines[] = {
    // Perpendicular off a picked edge.
    [](PixelCanvas& c, int ox) {
      c.Line(ox + 1, 14, ox + 16, 14, kBlue);
      c.Line(ox + 8, 14, ox + 8, 2, kInk);
      c.Frame(ox + 8, 11, ox + 11, 14, kInk);
    },
    // From a fixed point: perpendicular, parallel, at an angle.
    [](PixelCanvas& c, int ox) {
      c.Line(ox + 1, 14, ox + 16, 14, kBlue);
      Dot(c, ox + 4, 4, kInk);
      c.Line(ox + 4, 4, ox + 4, 13, kInk);
    },
    [](PixelCanvas& c, int ox) {
      c.Line(ox + 1, 14, ox + 16, 14, kBlue);
      Dot(c, ox + 3, 6, kInk);
      c.Line(ox + 3, 6, ox + 16, 6, kInk);
    },
    [](PixelCanvas& c, int ox) {
      c.Line(ox + 1, 14, ox + 16, 14, kBlue);
      Dot(c, ox + 3, 4, kInk);
      c.Line(ox + 3, 4, ox + 12, 13, kInk);
    },
    // From a circle's centre.
    [](PixelCanvas& c, int ox) {
      c.Circle(ox + 7, 9, 5, kBlue);
      Dot(c, ox + 7, 9, kInk);
      c.Line(ox + 7, 9, ox + 16, 2, kInk);
    },
    // Tangent to two circles.
    [](PixelCanvas& c, int ox) {
      c.Circle(ox + 5, 11, 3, kBlue);
      c.Circle(ox + 13, 6, 3, kBlue);
      c.Line(ox + 3, 8, ox + 11, 3, kInk);
    },
    // Off a picked edge at its end.
    [](PixelCanvas& c, int ox) {
      c.Line(ox + 1, 14, ox + 10, 14, kBlue);
      c.Line(ox + 10, 14, ox + 16, 3, kInk);
      Dot(c, ox + 10, 14, kInk);
    },
};

const Painter kRectangles[] = {
    [](PixelCanvas& c, int ox) {
      c.Frame(ox + 2, 3, ox + 15, 13, kInk);
      Dot(c, ox + 2, 3, kBlue);
    },
    [](PixelCanvas& c, int ox) {
      c.Frame(ox + 2, 3, ox + 15, 13, kInk);
      Dot(c, ox + 8, 8, kBlue);
    },
};

const Painter kText[] = {[](PixelCanvas& c, int ox) {
  c.Line(ox + 4, 15, ox + 9, 2, kInk);
  c.Line(ox + 5, 15, ox + 10, 2, kInk);
  c.Line(ox + 10, 2, ox + 15, 15, kInk);
  c.Line(ox + 9, 2, ox + 14, 15, kInk);
  c.Line(ox + 6, 10, ox + 13, 10, kInk);
}};

const Painter kPolygons[] = {
    [](PixelCanvas& c, int ox) { RegularPolygon(c, ox + 9, 9, 7, 3, 90, kInk); },
    [](PixelCanvas& c, int ox) { RegularPolygon(c, ox + 9, 9, 7, 4, 45, kInk); },
    [](PixelCanvas& c, int ox) { RegularPolygon(c, ox + 9, 9, 7, 5, 90, kInk); },
    [](PixelCanvas& c, int ox) { RegularPolygon(c, ox + 9, 9, 7, 6, 0, kInk); },
};

const Painter kRoundRects[] = {
    [](PixelCanvas& c, int ox) { RoundRect(c, ox + 2, 3, ox + 15, 13, 2, kInk); },
    [](PixelCanvas& c, int ox) { RoundRect(c, ox + 2, 3, ox + 15, 13, 4, kInk); },
    [](PixelCanvas& c, int ox) {
      RoundRect(c, ox + 2, 3, ox + 15, 13, 4, kInk);
      Dot(c, ox + 8, 8, kBlue);
    },
};

const Painter kCircles[] = {
    [](PixelCanvas& c, int ox) {
      c.Circle(ox + 9, 9, 7, kInk);
      Dot(c, ox + 9, 9, kBlue);
    },
    [](PixelCanvas& c, int ox) {
      c.Circle(ox + 9, 9, 7, kInk);
      c.Line(ox + 2, 9, ox + 16, 9, kBlue);
    },
    [](PixelCanvas& c, int ox) {
      c.Circle(ox + 9, 9, 7, kInk);
      Dot(c, ox + 9, 2, kBlue), Dot(c, ox + 3, 12, kBlue), Dot(c, ox + 15, 12, kBlue);
    },
    [](PixelCanvas& c, int ox) {
      Ellipse(c, ox + 9, 9, 8, 5, kInk);
      Dot(c, ox + 9, 9, kBlue);
    },
    [](PixelCanvas& c, int ox) {
      Ellipse(c, ox + 9, 9, 8, 5, kInk);
      c.Frame(ox + 1, 4, ox + 17, 14, kBlue);
    },
    [](PixelCanvas& c, int ox) {
      c.Circle(ox + 9, 9, 7, kInk);
      c.Circle(ox + 9, 9, 4, kBlue);
    },
};

const Painter kArcs[] = {
    [](PixelCanvas& c, int ox) {
      c.Arc(ox + 9, 12, 7, 0, 180, kInk);
      Dot(c, ox + 9, 12, kBlue);
    },
    [](PixelCanvas& c, int ox) {
      c.Arc(ox + 9, 12, 7, 0, 180, kInk);
      Dot(c, ox + 2, 12, kBlue), Dot(c, ox + 16, 12, kBlue);
    },
    [](PixelCanvas& c, int ox) {
      c.Arc(ox + 9, 12, 7, 0, 180, kInk);
      Dot(c, ox + 2, 12, kBlue), Dot(c, ox + 9, 5, kBlue), Dot(c, ox + 16, 12, kBlue);
    },
    [](PixelCanvas& c, int ox) {
      c.Arc(ox + 9, 13, 7, 0, 180, kInk);
      c.Arc(ox + 9, 13, 4, 0, 180, kBlue);
    },
};

const Painter kPolylines[] = {
    [](PixelCanvas& c, int ox) {
      c.Line(ox + 2, 14, ox + 5, 3, kInk);
      c.Line(ox + 5, 3, ox + 15, 6, kInk);
      c.Line(ox + 15, 6, ox + 11, 14, kInk);
      c.Line(ox + 11, 14, ox + 2, 14, kInk);
    },
    [](PixelCanvas& c, int ox) {
      c.Line(ox + 2, 14, ox + 5, 3, kInk);
      c.Line(ox + 5, 3, ox + 15, 6, kInk);
      c.Line(ox + 15, 6, ox + 11, 14, kInk);
    },
};

const Painter kCurves[] = {
    [](PixelCanvas& c, int ox) {
      for (int x = 2; x < 16; ++x) c.Set(ox + x, 9 + static_cast<int>(std::lround(4 * std::sin(x * 0.9))), kInk);
    },
    [](PixelCanvas& c, int ox) {
      for (int x = 2; x < 16; ++x) c.Set(ox + x, 9 + static_cast<int>(std::lround(4 * std::sin(x * 0.9))), kInk);
      Dot(c, ox + 2, 9 + static_cast<int>(std::lround(4 * std::sin(1.8))), kBlue);
    },
    [](PixelCanvas& c, int ox) {
      c.Arc(ox + 6, 11, 4, 0, 180, kInk);
      c.Arc(ox + 14, 11, 4, 180, 360, kInk);
      c.Line(ox + 2, 11, ox + 2, 5, kBlue);
      Dot(c, ox + 2, 5, kBlue);
    },
    [](PixelCanvas& c, int ox) {
      c.Arc(ox + 6, 11, 4, 0, 180, kInk);
      c.Arc(ox + 14, 11, 4, 180, 360, kInk);
      Dot(c, ox + 2, 11, kBlue), Dot(c, ox + 10, 11, kBlue);
    },
};

const Painter kParallels[] = {
    [](PixelCanvas& c, int ox) {
      c.Line(ox + 2, 12, ox + 14, 2, kInk);
      c.Line(ox + 4, 15, ox + 16, 5, kInk);
    },
    [](PixelCanvas& c, int ox) {
      c.Frame(ox + 2, 3, ox + 15, 14, kInk);
      c.Frame(ox + 5, 6, ox + 12, 11, kInk);
    },
    [](PixelCanvas& c, int ox) {
      c.Frame(ox + 2, 3, ox + 15, 14, kInk);
      c.Frame(ox + 5, 6, ox + 12, 11, kInk);
      c.Fill(ox + 3, 4, ox + 14, 5, kBlue);
    },
    [](PixelCanvas& c, int ox) {
      c.Frame(ox + 2, 7, ox + 11, 15, kInk);
      c.Line(ox + 2, 7, ox + 7, 2, kInk);
      c.Line(ox + 11, 7, ox + 16, 2, kInk);
      c.Line(ox + 7, 2, ox + 16, 2, kInk);
    },
    [](PixelCanvas& c, int ox) {
      c.Circle(ox + 7, 11, 4, kInk);
      c.Line(ox + 3, 11, ox + 8, 4, kInk);
      c.Line(ox + 11, 11, ox + 16, 4, kInk);
      c.Circle(ox + 12, 5, 2, kInk);
    },
};

const Painter kStars[] = {
    [](PixelCanvas& c, int ox) {
      Star(c, ox + 9, 9, 8, 3, kInk);
      Dot(c, ox + 2, 2, kBlue);
    },
    [](PixelCanvas& c, int ox) {
      Star(c, ox + 9, 9, 8, 3, kInk);
      Dot(c, ox + 9, 9, kBlue);
    },
};

const Painter kMarkers[] = {
    [](PixelCanvas& c, int ox) {
      c.Line(ox + 3, 9, ox + 15, 9, kInk);
      c.Line(ox + 9, 3, ox + 9, 15, kInk);
      c.Circle(ox + 9, 9, 3, kBlue);
    },
    [](PixelCanvas& c, int ox) {
      c.Fill(ox + 2, 2, ox + 9, 8, kWhite), c.Frame(ox + 2, 2, ox + 9, 8, kInk);
      c.Fill(ox + 8, 9, ox + 15, 15, kWhite), c.Frame(ox + 8, 9, ox + 15, 15, kInk);
      c.ArrowHead(ox + 12, 5, 1, 0, 3, kBlue);
    },
};

const Painter kApplicator[] = {[](PixelCanvas& c, int ox) {
  c.Line(ox + 4, 15, ox + 12, 7, kInk);
  c.Line(ox + 5, 15, ox + 13, 7, kInk);
  c.Fill(ox + 12, 2, ox + 16, 6, kBlue);
  c.Frame(ox + 11, 1, ox + 17, 7, kInk);
}};

const Painter kZoom[] = {[](PixelCanvas& c, int ox) {
  c.Circle(ox + 7, 7, 5, kInk);
  c.Line(ox + 11, 11, ox + 16, 16, kInk);
  c.Line(ox + 11, 12, ox + 15, 16, kInk);
  c.Line(ox + 5, 7, ox + 9, 7, kInk);
  c.Line(ox + 7, 5, ox + 7, 9, kInk);
}};

const Painter kOneToOne[] = {[](PixelCanvas& c, int ox) {
  for (int left : {3, 12}) {
    c.Line(ox + left + 1, 4, ox + left + 1, 13, kInk);
    c.Set(ox + left, 5, kInk);
    c.Line(ox + left, 13, ox + left + 2, 13, kInk);
  }
  Dot(c, ox + 9, 6, kInk);
  Dot(c, ox + 9, 11, kInk);
}};

struct Strip {
  UINT id;
  const Painter* images;
  int count;
};

#define VELLARA_STRIP(id, images) {id, images, static_cast<int>(std::size(images))}
const Strip kStrips[] = {
    VELLARA_STRIP(IDB_TOOLS_ARROW, kArrow),
    VELLARA_STRIP(IDB_TOOLS_ROTATE, kRotate),
    VELLARA_STRIP(IDB_TOOLS_SELECTION, kSelection),
    VELLARA_STRIP(IDB_TOOLS_HAND, kHand),
    VELLARA_STRIP(IDB_TOOLS_LINE, kLines),
    VELLARA_STRIP(IDB_TOOLS_SPECIAL_LINE, kSpecialLines),
    VELLARA_STRIP(IDB_TOOLS_RECTANGLE, kRectangles),
    VELLARA_STRIP(IDB_TOOLS_TEXT, kText),
    VELLARA_STRIP(IDB_TOOLS_POLYGON, kPolygons),
    VELLARA_STRIP(IDB_TOOLS_ROUND_RECT, kRoundRects),
    VELLARA_STRIP(IDB_TOOLS_CIRCLE, kCircles),
    VELLARA_STRIP(IDB_TOOLS_ARC, kArcs),
    VELLARA_STRIP(IDB_TOOLS_POLYLINE, kPolylines),
    VELLARA_STRIP(IDB_TOOLS_CURVE, kCurves),
    VELLARA_STRIP(IDB_TOOLS_PARALLEL, kParallels),
    VELLARA_STRIP(IDB_TOOLS_STAR, kStars),
    VELLARA_STRIP(IDB_TOOLS_MARKER, kMarkers),
    VELLARA_STRIP(IDB_TOOLS_APPLICATOR, kApplicator),
    VELLARA_STRIP(IDB_TOOLS_ZOOM, kZoom),
    VELLARA_STRIP(IDB_TOOLS_ONE_TO_ONE, kOneToOne),
};
#undef VELLARA_STRIP

std::vector<BYTE> StripImage(const Strip& strip) {
  PixelCanvas canvas(kW * strip.count, kH, kClear);
  for (int k = 0; k < strip.count; ++k) strip.images[k](canvas, kW * k);
  return canvas.Dib24();
}

// The mark: a small black corner pointing down and right; its mask is black where it is.
PixelCanvas FlyoutMark() { return PixelCanvas(3, 3, kInk); }

std::vector<BYTE> FlyoutMask() {
  PixelCanvas c(3, 3, kWhite);
  c.Set(2, 0, kInk);
  c.Set(1, 1, kInk), c.Set(2, 1, kInk);
  c.Set(0, 2, kInk), c.Set(1, 2, kInk), c.Set(2, 2, kInk);
  return c.DibMonochrome(kInk);
}

}  // namespace

void RegisterToolPaletteBitmaps() {
  for (const Strip& strip : kStrips) {
    const Strip* s = &strip;
    AfxRegisterBitmap(strip.id, [s] { return StripImage(*s); });
  }
  // Black where the mask is black, so SRCAND then SRCPAINT leaves a black corner.
  AfxRegisterBitmap(IDB_TOOL_FLYOUT_MARK, [] { return FlyoutMark().Dib24(); });
  AfxRegisterBitmap(IDB_TOOL_FLYOUT_MASK, [] { return FlyoutMask(); });
}
