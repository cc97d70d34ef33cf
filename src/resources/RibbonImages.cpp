// The ribbon's pictures: one "IMAGE" PNG per item (32 x 32, the cut, copy and paste ones 15 x 15,
// the alignment ones 18 x 18 and 19 x 19) and the 24 x 24 help, collapse and expand icons,
// drawn here and encoded when first asked for.

#include <FreeImage.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/base/Resource.h"
#include "resources/AppIds.h"
#include "resources/ProgramResources.h"

namespace {

using Paint = std::function<void(QPainter&)>;
// The drawing helpers below compute their angles in radians with this; Qt's arc calls take degrees
// or sixteenths of a degree instead.
constexpr double kPi = 3.14159265358979323846;

const QColor kInk(48, 48, 48);
const QColor kBlue(43, 108, 196);
const QColor kLightBlue(150, 190, 240);
const QColor kOrange(224, 138, 30);
const QColor kGreen(46, 158, 79);
const QColor kRed(200, 55, 45);
const QColor kPaper(255, 255, 255);
const QColor kGrey(150, 150, 150);

// Everything is drawn on a 32-unit square and scaled to the image's size.
QImage Render(int size, const Paint& paint) {
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it has to be cleared before painting. What a picture
  // leaves untouched stays transparent.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // From here on the painter works in 32-unit coordinates, pen widths included. In a 15-pixel
  // image a pen of width 3 comes out about 1.4 pixels wide, which is why the small pictures need
  // sturdier strokes.
  p.scale(size / 32.0, size / 32.0);
  paint(p);
  return image;
}

// Copies the pixels into a FreeImage bitmap and encodes that in memory. Any failure on the way
// gives an empty vector, so callers have no other sign of it.
std::vector<BYTE> Png(const QImage& image) {
  const int w = image.width(), h = image.height();
  FIBITMAP* dib = FreeImage_Allocate(w, h, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
  if (!dib) return {};
  // The rows are read as QRgb values below, which requires this format with its colours not
  // multiplied by alpha.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    BYTE* line = FreeImage_GetScanLine(dib, h - 1 - y);  // bottom-up
    const auto* source = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      // The byte order within a pixel depends on the platform, so the channels are placed through
      // FreeImage's index constants and not copied as a block.
      line[x * 4 + FI_RGBA_RED] = static_cast<BYTE>(qRed(source[x]));
      line[x * 4 + FI_RGBA_GREEN] = static_cast<BYTE>(qGreen(source[x]));
      line[x * 4 + FI_RGBA_BLUE] = static_cast<BYTE>(qBlue(source[x]));
      line[x * 4 + FI_RGBA_ALPHA] = static_cast<BYTE>(qAlpha(source[x]));
    }
  }
  std::vector<BYTE> bytes;
  if (FIMEMORY* memory = FreeImage_OpenMemory()) {
    if (FreeImage_SaveToMemory(FIF_PNG, dib, memory, 0)) {
      BYTE* data = nullptr;
      DWORD size = 0;
      // The acquired pointer refers to memory owned by the stream. The bytes have to be copied out
      // before FreeImage_CloseMemory releases it.
      if (FreeImage_AcquireMemory(memory, &data, &size) && data) bytes.assign(data, data + size);
    }
    FreeImage_CloseMemory(memory);
  }
  // Reached on both success and failure of the encoding, so the bitmap is released either way.
  FreeImage_Unload(dib);
  return bytes;
}

// A 32-bit top-down DIB with alpha, as the icons take it: a 40-byte header, then the pixels.
std::vector<BYTE> IconDib(const QImage& image) {
  const int w = image.width(), h = image.height();
  constexpr size_t kHeader = 40;
  // Starts zeroed, so header fields that are not written below stay 0, among them the compression,
  // for which 0 means plain pixels. A 24 x 24 icon takes 40 + 2304 = 2344 bytes.
  std::vector<BYTE> bytes(kHeader + static_cast<size_t>(4 * w * h), 0);
  // Writes the low byte first, as the header requires, whatever the machine's own order. For 2304,
  // which is 0x900, the bytes are 00 09 00 00.
  auto put32 = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
  };
  put32(0, kHeader);
  put32(4, static_cast<std::uint32_t>(w));
  // The negative height marks the rows as running from top to bottom, which lets the loop below
  // copy them in QImage's order.
  put32(8, static_cast<std::uint32_t>(-h));
  // This field and the next are 16 bits wide; their values fit the low byte, and the high byte is
  // already 0.
  bytes[12] = 1;   // planes
  bytes[14] = 32;  // bits per pixel
  put32(20, static_cast<std::uint32_t>(4 * w * h));
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  // With four bytes per pixel a row is a multiple of four bytes long, so neither side has padding
  // and whole rows can be copied.
  for (int y = 0; y < h; ++y)
    std::memcpy(bytes.data() + kHeader + static_cast<size_t>(4 * w * y), argb.constScanLine(y), static_cast<size_t>(4 * w));
  return bytes;
}

// ---- the pieces the pictures are made of ----

QPen Pen(const QColor& c, double width = 2, Qt::PenStyle style = Qt::SolidLine) {
  // The helpers below set the pen and brush they need and leave them set. Code that draws after a
  // helper call must therefore choose its own again and not count on what was set before.
  return QPen(c, width, style, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet with its top right corner folded. With the default rectangle the top edge stops at x =
// 19, the cut runs to (25, 9), and two more lines through (19, 9) draw the flap.
void Page(QPainter& p, QRectF r = QRectF(7, 3, 18, 25)) {
  QPainterPath path;
  const double fold = 6;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(kPaper);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// The outline and filling are derived from one colour, a darker and a lighter shade of it, so a
// caller can recolour the folder with a single argument.
void Folder(QPainter& p, const QColor& c = kOrange) {
  p.setPen(Pen(c.darker(140), 1.5));
  p.setBrush(c.lighter(120));
  QPainterPath path;
  path.moveTo(3, 9);
  path.lineTo(12, 9);
  path.lineTo(14, 12);
  path.lineTo(29, 12);
  path.lineTo(29, 27);
  path.lineTo(3, 27);
  path.closeSubpath();
  p.drawPath(path);
}

// Draws the shaft, then a filled triangle whose tip lies exactly on the end point. The two rear
// corners lie 5 + width units back from the tip, turned 0.5 radians to either side. For a shaft
// from (16, 16) to (16, 3) with width 2 they are at about (12.6, 9.1) and (19.4, 9.1). The head
// does not shrink with the shaft, so a short arrow shows little more than its head.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double width = 2.5) {
  p.setPen(Pen(c, width));
  p.drawLine(from, to);
  const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
  const double head = 5 + width;
  QPolygonF tip;
  tip << to << QPointF(to.x() - head * std::cos(a - 0.5), to.y() - head * std::sin(a - 0.5))
      << QPointF(to.x() - head * std::cos(a + 0.5), to.y() - head * std::sin(a + 0.5));
  p.setPen(Pen(c, 1));
  p.setBrush(c);
  p.drawPolygon(tip);
}

// Angles are in degrees, counted anticlockwise from three o'clock, so a negative span turns
// clockwise. The head is a short Arrow laid along the tangent at the end of the arc.
void CurvedArrow(QPainter& p, QRectF box, double start, double span, const QColor& c) {
  p.setPen(Pen(c, 2.5));
  p.setBrush(Qt::NoBrush);
  // drawArc takes sixteenths of a degree.
  p.drawArc(box, static_cast<int>(start * 16), static_cast<int>(span * 16));
  const double end = (start + span) * kPi / 180;
  // The sine is subtracted because y grows downwards on the canvas. For a box from (4, 4) to (28,
  // 28), a start of 90 and a span of -270 the end angle is -180 degrees, which gives the point (4,
  // 16).
  const QPointF at(box.center().x() + box.width() / 2 * std::cos(end), box.center().y() - box.height() / 2 * std::sin(end));
  // A quarter turn on from the radius, in the direction of the sweep, gives the heading. In the
  // same example it points straight up, as a clockwise arrow does at nine o'clock.
  const double tangent = end + (span > 0 ? kPi / 2 : -kPi / 2);
  const QPointF dir(std::cos(tangent), -std::sin(tangent));
  Arrow(p, at - dir * 1.0, at + dir * 2.0, c, 2);
}

// The edge is 1.5 units wide and centred on the rectangle, so the box reaches 0.75 units beyond r
// on each side.
void Box(QPainter& p, QRectF r, const QColor& fill, const QColor& edge = kInk) {
  p.setPen(Pen(edge, 1.5));
  p.setBrush(fill);
  p.drawRect(r);
}

// Lines of text: left, centred or right.
void TextLines(QPainter& p, int align, QRectF area = QRectF(5, 6, 22, 20), int count = 5, const QColor& c = kInk) {
  p.setPen(Pen(c, 2));
  // Spreads the lines so that the first and last lie on the area's top and bottom edges; count
  // must therefore be at least 2. The defaults give a step of 5 and lines at y = 6, 11, 16, 21 and
  // 26.
  const double step = area.height() / (count - 1);
  for (int i = 0; i < count; ++i) {
    // Lines with an odd index are shortened to make the alignment visible. In the default area
    // they are 14.3 units long and start at x = 5 for left, 8.85 for centred and 12.7 for right.
    const double len = area.width() * (i % 2 ? 0.65 : 1.0);
    double x = area.left();
    if (align == 1) x = area.center().x() - len / 2;
    if (align == 2) x = area.right() - len;
    p.drawLine(QPointF(x, area.top() + i * step), QPointF(x + len, area.top() + i * step));
  }
}

void Letters(QPainter& p, const QString& text, double size = 17, const QColor& c = kInk, QRectF r = QRectF(0, 0, 32, 32)) {
  // Without the application object the text is skipped and the rest of the picture is still drawn.
  // What counts is whether the object exists when the picture is drawn, not when it is registered.
  if (!QGuiApplication::instance()) return;  // fonts need the application
  QFont font(QStringLiteral("DejaVu Sans"));
  // The size is in canvas units because the painter is already scaled, so letters shrink with the
  // image. A fraction is cut off.
  font.setPixelSize(static_cast<int>(size));
  font.setBold(true);
  p.setFont(font);
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, text);
}

void Magnifier(QPainter& p, const QColor& lens = kLightBlue) {
  p.setPen(Pen(kInk, 2.5));
  p.setBrush(lens);
  p.drawEllipse(QRectF(4, 4, 16, 16));
  p.setPen(Pen(kInk, 4));
  p.drawLine(QPointF(18, 18), QPointF(27, 27));
}

// Sixteen points, 22.5 degrees apart, alternate between the full radius and 0.72 of it, which
// gives eight teeth. With r = 11 the inner points lie at 7.92.
void Gear(QPainter& p, QPointF c = QPointF(16, 16), double r = 11, const QColor& color = kGrey) {
  QPainterPath path;
  for (int i = 0; i < 16; ++i) {
    const double a = i * kPi / 8;
    const double radius = (i % 2) ? r * 0.72 : r;
    const QPointF pt(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
    if (i == 0) path.moveTo(pt); else path.lineTo(pt);
  }
  path.closeSubpath();
  // The circle lies inside the outline, so the odd-even rule leaves it unfilled and the background
  // shows through the hub.
  path.addEllipse(c, r * 0.3, r * 0.3);
  path.setFillRule(Qt::OddEvenFill);
  p.setPen(Pen(color.darker(150), 1.2));
  p.setBrush(color);
  p.drawPath(path);
}

// The shackle is one path: up the left side, clockwise over the top and down on the right. Open,
// the right leg stops at y = 8 in place of 15, and the path is drawn 3 units higher. The shift is
// undone before the body, which is drawn last and covers the feet of a closed shackle.
void Padlock(QPainter& p, bool open) {
  p.setPen(Pen(kInk, 3));
  p.setBrush(Qt::NoBrush);
  QPainterPath shackle;
  shackle.moveTo(10, 15);
  shackle.lineTo(10, 10);
  shackle.arcTo(QRectF(10, 4, 12, 12), 180, -180);
  shackle.lineTo(22, open ? 8 : 15);
  if (open) p.translate(0, -3);
  p.drawPath(shackle);
  if (open) p.translate(0, 3);
  Box(p, QRectF(7, 15, 18, 13), kOrange, kOrange.darker(150));
  p.setPen(Pen(kInk, 2));
  p.drawLine(QPointF(16, 19), QPointF(16, 24));
}

void Grid(QPainter& p, const QColor& c = kGrey, double step = 6) {
  p.setPen(Pen(c, 1));
  // The limit lies slightly above 28 so that rounding of a fractional step cannot drop the last
  // line. The default step gives lines at 4, 10, 16, 22 and 28.
  for (double v = 4; v <= 28.1; v += step) {
    p.drawLine(QPointF(v, 4), QPointF(v, 28));
    p.drawLine(QPointF(4, v), QPointF(28, v));
  }
}

void Ruler(QPainter& p, QRectF r, bool horizontal, const QColor& fill = QColor(245, 220, 140)) {
  Box(p, r, fill, kInk);
  p.setPen(Pen(kInk, 1));
  const double length = horizontal ? r.width() : r.height();
  // Ticks stand every 3 units, and every third one is twice as long. The strict comparison keeps a
  // tick off the far end: a ruler 28 units long has nine ticks, the last at 27.
  for (int i = 1; i * 3 < length; ++i) {
    const double tick = i % 3 ? 3 : 6;
    if (horizontal)
      p.drawLine(QPointF(r.left() + i * 3, r.top()), QPointF(r.left() + i * 3, r.top() + tick));
    else
      p.drawLine(QPointF(r.left(), r.top() + i * 3), QPointF(r.left() + tick, r.top() + i * 3));
  }
}

// The order makes the overlaps: the body hides the lower edge of the sheet behind it, and the
// printed sheet is drawn over the body.
void Printer(QPainter& p) {
  Box(p, QRectF(9, 4, 14, 9), kPaper);
  Box(p, QRectF(4, 12, 24, 11), QColor(120, 120, 130));
  Box(p, QRectF(8, 19, 16, 10), kPaper);
  p.setPen(Pen(kInk, 1));
  p.drawLine(QPointF(11, 23), QPointF(21, 23));
  p.drawLine(QPointF(11, 26), QPointF(19, 26));
}

void Disk(QPainter& p, const QColor& c = kBlue) {
  Box(p, QRectF(4, 4, 24, 24), c, c.darker(150));
  Box(p, QRectF(9, 4, 14, 9), kPaper);
  Box(p, QRectF(8, 17, 16, 11), QColor(220, 220, 220));
}

void Scissors(QPainter& p) {
  p.setPen(Pen(kInk, 3));
  p.drawLine(QPointF(8, 4), QPointF(22, 22));
  p.drawLine(QPointF(24, 4), QPointF(10, 22));
  p.setBrush(Qt::NoBrush);
  p.setPen(Pen(kRed, 3));
  p.drawEllipse(QRectF(3, 21, 8, 8));
  p.drawEllipse(QRectF(21, 21, 8, 8));
}

// Stacked squares, the one drawn on top of the others given.
void Stack(QPainter& p, int front, bool arrowUp, bool oneStep) {
  // front is an index from 0 to 2 into these arrays. The other two squares are drawn first, in
  // index order, and the chosen one last in orange, so it overlaps them. arrowUp has an effect
  // only together with oneStep.
  const QRectF r[3] = {QRectF(4, 4, 14, 14), QRectF(9, 9, 14, 14), QRectF(14, 14, 14, 14)};
  const QColor colours[3] = {kLightBlue, kPaper, kLightBlue};
  for (int i = 0; i < 3; ++i)
    if (i != front) Box(p, r[i], colours[i]);
  Box(p, r[front], kOrange);
  if (oneStep) Arrow(p, QPointF(28, arrowUp ? 11 : 3), QPointF(28, arrowUp ? 3 : 11), kGreen, 2);
}

void DashedRect(QPainter& p, QRectF r, const QColor& c = kInk) {
  QPen pen(c, 1.5, Qt::DashLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
}

// Alignment: objects against a line (side 0 left, 1 right, 2 top, 3 bottom, 4 horizontal
// centre line, 5 vertical centre line).
void AlignPicture(QPainter& p, int side) {
  // In each case the two boxes share the edge or centre that the picture shows. For side 1 their
  // right edges are 6 + 20 and 14 + 12, both 26, next to the line at 28; for side 4 their centres
  // are 4 + 12 and 10 + 6, both 16, on the line itself. Another value of side draws nothing.
  const QColor fill = kLightBlue;
  switch (side) {
    case 0: Box(p, QRectF(6, 5, 20, 8), fill); Box(p, QRectF(6, 18, 12, 8), fill); p.setPen(Pen(kInk, 2.5)); p.drawLine(4, 2, 4, 30); break;
    case 1: Box(p, QRectF(6, 5, 20, 8), fill); Box(p, QRectF(14, 18, 12, 8), fill); p.setPen(Pen(kInk, 2.5)); p.drawLine(28, 2, 28, 30); break;
    case 2: Box(p, QRectF(5, 6, 8, 20), fill); Box(p, QRectF(18, 6, 8, 12), fill); p.setPen(Pen(kInk, 2.5)); p.drawLine(2, 4, 30, 4); break;
    case 3: Box(p, QRectF(5, 6, 8, 20), fill); Box(p, QRectF(18, 14, 8, 12), fill); p.setPen(Pen(kInk, 2.5)); p.drawLine(2, 28, 30, 28); break;
    case 4: Box(p, QRectF(5, 4, 8, 24), fill); Box(p, QRectF(18, 10, 8, 12), fill); p.setPen(Pen(kRed, 2)); p.drawLine(2, 16, 30, 16); break;
    case 5: Box(p, QRectF(4, 5, 24, 8), fill); Box(p, QRectF(10, 18, 12, 8), fill); p.setPen(Pen(kRed, 2)); p.drawLine(16, 2, 16, 30); break;
  }
}

// Three items at an equal pitch of 10 units along the chosen axis. With datum set they are dots
// centred at 6, 16 and 26, otherwise bars 5 units thick that start at 4, 14 and 24.
void DistributePicture(QPainter& p, bool horizontal, bool datum) {
  for (int i = 0; i < 3; ++i) {
    const double at = 4 + i * 10;
    if (datum) {
      p.setPen(Pen(kInk, 1.5));
      p.setBrush(kRed);
      if (horizontal) p.drawEllipse(QPointF(at + 2, 16), 3, 3); else p.drawEllipse(QPointF(16, at + 2), 3, 3);
    } else if (horizontal) {
      Box(p, QRectF(at, 8, 5, 16), kLightBlue);
    } else {
      Box(p, QRectF(8, at, 16, 5), kLightBlue);
    }
  }
  p.setPen(Pen(kGreen, 1.5));
  if (horizontal) p.drawLine(2, 29, 30, 29); else p.drawLine(29, 2, 29, 30);
}

// The text-position pictures: a box with lines at the top, middle or bottom.
void VerticalPosition(QPainter& p, int where) {
  Box(p, QRectF(4, 3, 24, 26), kPaper);
  // 0 is top, 1 middle, and other values bottom. The three lines lie 3 units apart, so the middle
  // case has them at 13, 16 and 19, around the box's centre at 16.
  const double top = where == 0 ? 7 : where == 1 ? 13 : 19;
  TextLines(p, 1, QRectF(8, top, 16, 6), 3, kBlue);
}

void LineSpacing(QPainter& p, double gap) {
  p.setPen(Pen(kInk, 2));
  for (int i = 0; i < 4; ++i) {
    const double y = 6 + i * gap;
    // Wide gaps run out of room before four lines are drawn. A gap of 5 gives lines at 6, 11, 16
    // and 21; a gap of 7.5 stops after 21, because the next would be at 28.5.
    if (y > 28) break;
    p.drawLine(QPointF(5, y), QPointF(27, y));
  }
}

void BorderPosition(QPainter& p, int where) {
  p.setPen(Pen(kGrey, 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(8, 8, 16, 16));
  // Moves the thick blue frame relative to the dashed outline, which runs from 8 to 24. An inset
  // of 3 puts it inside, from 11 to 21; 0 centres it on the outline; -3 puts it outside, from 5 to
  // 27.
  const double inset = where == 0 ? 3 : where == 1 ? 0 : -3;
  p.setPen(QPen(kBlue, 5));
  p.drawRect(QRectF(8 + inset, 8 + inset, 16 - 2 * inset, 16 - 2 * inset));
}

void Swatches(QPainter& p) {
  Box(p, QRectF(4, 4, 11, 11), kRed);
  Box(p, QRectF(17, 4, 11, 11), kGreen);
  Box(p, QRectF(4, 17, 11, 11), kBlue);
  Box(p, QRectF(17, 17, 11, 11), kOrange);
}

void GradientSquare(QPainter& p) {
  QLinearGradient g(4, 4, 28, 28);
  g.setColorAt(0, kBlue);
  g.setColorAt(1, QColor(250, 250, 250));
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(g);
  p.drawRect(QRectF(4, 4, 24, 24));
}

void PatternSquare(QPainter& p) {
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(QBrush(kInk, Qt::DiagCrossPattern));
  p.drawRect(QRectF(4, 4, 24, 24));
}

// Covers the lower right corner, so it has to be drawn after the picture it marks. A sign other
// than "+", "-" or "=" leaves a plain disc.
void Badge(QPainter& p, const QColor& c, const QString& sign) {
  p.setPen(Pen(c.darker(140), 1));
  p.setBrush(c);
  p.drawEllipse(QRectF(18, 18, 13, 13));
  p.setPen(Pen(kPaper, 2));
  if (sign == "+") {
    p.drawLine(QPointF(24.5, 21), QPointF(24.5, 28));
    p.drawLine(QPointF(21, 24.5), QPointF(28, 24.5));
  } else if (sign == "-") {
    p.drawLine(QPointF(21, 24.5), QPointF(28, 24.5));
  } else if (sign == "=") {
    p.drawLine(QPointF(21, 23), QPointF(28, 23));
    p.drawLine(QPointF(21, 26), QPointF(28, 26));
  }
}

void Window(QPainter& p, QRectF r, const QColor& bar = kBlue) {
  Box(p, r, kPaper);
  p.setPen(Qt::NoPen);
  p.setBrush(bar);
  // The offset of 0.75 is half the width of the box's edge, so the title bar fits within the frame
  // and does not paint over it.
  p.drawRect(QRectF(r.left() + 0.75, r.top() + 0.75, r.width() - 1.5, 4));
}

void Palette(QPainter& p, const QColor& c) {
  Box(p, QRectF(8, 3, 16, 26), QColor(235, 235, 235));
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawRect(QRectF(8, 3, 16, 4));
  for (int i = 0; i < 4; ++i) Box(p, QRectF(11, 9 + i * 5, 10, 3.5), i == 0 ? c : kPaper);
}

struct Entry {
  unsigned id;
  // The side of the square image in pixels. It does not affect the coordinates used in paint,
  // which stay on the 32-unit square.
  int size;
  Paint paint;
};

// The table is built on the first call and lives until the program ends. It is constant, so its
// elements keep their addresses, which RegisterRibbonImages relies on.
const std::vector<Entry>& Images() {
  static const std::vector<Entry> images = {
      // File
      {3011, 32, [](QPainter& p) { Page(p); Badge(p, kGreen, "+"); }},
      {3021, 32, [](QPainter& p) { Folder(p); Arrow(p, QPointF(20, 24), QPointF(20, 4), kGreen); }},
      {3028, 32, [](QPainter& p) {
         Folder(p);
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(kPaper);
         p.drawEllipse(QRectF(15, 13, 14, 14));
         p.drawLine(QPointF(22, 20), QPointF(22, 15));
         p.drawLine(QPointF(22, 20), QPointF(26, 20));
       }},
      {3031, 32, [](QPainter& p) { Disk(p); }},
      {3041, 32, [](QPainter& p) { Disk(p, kGreen); Badge(p, kOrange, "="); }},
      {3051, 32, [](QPainter& p) { Page(p); CurvedArrow(p, QRectF(9, 10, 14, 14), 30, 270, kBlue); }},
      {3061, 32, [](QPainter& p) {
         Box(p, QRectF(3, 5, 26, 22), QColor(200, 230, 255));
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         QPolygonF hill;
         hill << QPointF(4, 26) << QPointF(13, 14) << QPointF(19, 21) << QPointF(23, 17) << QPointF(28, 26);
         p.drawPolygon(hill);
         p.setBrush(kOrange);
         p.drawEllipse(QPointF(22, 11), 3, 3);
       }},
      {3081, 32, [](QPainter& p) { Page(p, QRectF(4, 3, 17, 25)); Arrow(p, QPointF(14, 18), QPointF(29, 18), kGreen); }},
      {3101, 32, [](QPainter& p) { Page(p); Ruler(p, QRectF(3, 22, 26, 7), true); }},
      {3111, 32, [](QPainter& p) { Printer(p); }},
      {3125, 32, [](QPainter& p) {
         Box(p, QRectF(5, 3, 14, 26), QColor(180, 120, 70));
         Arrow(p, QPointF(14, 16), QPointF(29, 16), kRed);
       }},
      // Edit
      {3221, 15, [](QPainter& p) { Scissors(p); }},
      {3231, 15, [](QPainter& p) { Page(p, QRectF(3, 3, 16, 20)); Page(p, QRectF(12, 9, 16, 20)); }},
      {3241, 15, [](QPainter& p) {
         Box(p, QRectF(5, 5, 22, 24), QColor(190, 140, 80));
         Box(p, QRectF(11, 2, 10, 6), kGrey);
         Page(p, QRectF(12, 11, 14, 16));
       }},
      {3246, 32, [](QPainter& p) {
         Page(p);
         p.setPen(Pen(kRed, 3.5));
         p.drawLine(QPointF(9, 9), QPointF(23, 23));
         p.drawLine(QPointF(23, 9), QPointF(9, 23));
       }},
      {3251, 32, [](QPainter& p) { Box(p, QRectF(3, 10, 14, 14), kOrange); Arrow(p, QPointF(17, 17), QPointF(29, 17), kInk, 2); Box(p, QRectF(20, 4, 9, 9), kPaper); }},
      {3261, 32, [](QPainter& p) { Box(p, QRectF(15, 10, 14, 14), kOrange); Arrow(p, QPointF(3, 17), QPointF(14, 17), kInk, 2); Box(p, QRectF(3, 4, 9, 9), kOrange); }},
      {3271, 32, [](QPainter& p) { Box(p, QRectF(3, 3, 16, 16), kOrange); Gear(p, QPointF(21, 21), 9); }},
      {3281, 32, [](QPainter& p) { Box(p, QRectF(4, 4, 16, 16), kLightBlue); Box(p, QRectF(12, 12, 16, 16), kOrange); }},
      {3291, 32, [](QPainter& p) { Box(p, QRectF(8, 8, 8, 8), kLightBlue); Box(p, QRectF(17, 15, 8, 8), kOrange); DashedRect(p, QRectF(4, 4, 24, 24)); }},
      {3301, 32, [](QPainter& p) { Box(p, QRectF(8, 8, 8, 8), kLightBlue); Box(p, QRectF(17, 15, 8, 8), kOrange); DashedRect(p, QRectF(4, 4, 24, 24), kGrey); }},
      {3321, 32, [](QPainter& p) {
         Arrow(p, QPointF(16, 16), QPointF(16, 3), kBlue, 2);
         Arrow(p, QPointF(16, 16), QPointF(16, 29), kBlue, 2);
         Arrow(p, QPointF(16, 16), QPointF(3, 16), kBlue, 2);
         Arrow(p, QPointF(16, 16), QPointF(29, 16), kBlue, 2);
       }},
      {3331, 32, [](QPainter& p) {
         Box(p, QRectF(11, 11, 10, 10), kOrange);
         Arrow(p, QPointF(10, 10), QPointF(3, 3), kBlue, 2);
         Arrow(p, QPointF(22, 22), QPointF(29, 29), kBlue, 2);
         Arrow(p, QPointF(22, 10), QPointF(29, 3), kBlue, 2);
         Arrow(p, QPointF(10, 22), QPointF(3, 29), kBlue, 2);
       }},
      {3341, 32, [](QPainter& p) {
         Box(p, QRectF(12, 12, 8, 8), kOrange);
         Arrow(p, QPointF(2, 2), QPointF(10, 10), kBlue, 2);
         Arrow(p, QPointF(30, 30), QPointF(22, 22), kBlue, 2);
         Arrow(p, QPointF(30, 2), QPointF(22, 10), kBlue, 2);
         Arrow(p, QPointF(2, 30), QPointF(10, 22), kBlue, 2);
       }},
      {3351, 32, [](QPainter& p) {
         QPainterPath curve;
         curve.moveTo(4, 26);
         curve.cubicTo(8, 4, 24, 28, 28, 6);
         p.setPen(Pen(kBlue, 2.5));
         p.setBrush(Qt::NoBrush);
         p.drawPath(curve);
         // The middle handle lies on the curve: halfway along, the four control points give (4 + 3
         // * 8 + 3 * 24 + 28) / 8 = 16 for x, and likewise 16 for y. Recompute it when the control
         // points change.
         for (QPointF pt : {QPointF(4, 26), QPointF(16, 16), QPointF(28, 6)}) Box(p, QRectF(pt.x() - 2.5, pt.y() - 2.5, 5, 5), kPaper);
       }},
      // Text
      {3411, 32, [](QPainter& p) { Letters(p, QStringLiteral("A"), 24, kBlue); }},
      {3421, 32, [](QPainter& p) { TextLines(p, 0); }},
      {3431, 32, [](QPainter& p) { TextLines(p, 1); }},
      {3441, 32, [](QPainter& p) { TextLines(p, 2); }},
      {3451, 32, [](QPainter& p) { VerticalPosition(p, 0); }},
      {3461, 32, [](QPainter& p) { VerticalPosition(p, 1); }},
      {3471, 32, [](QPainter& p) { VerticalPosition(p, 2); }},
      {3481, 32, [](QPainter& p) { LineSpacing(p, 5); }},
      {3491, 32, [](QPainter& p) { LineSpacing(p, 7.5); }},
      {3501, 32, [](QPainter& p) { LineSpacing(p, 10); }},
      {3511, 32, [](QPainter& p) { Letters(p, QStringLiteral("AB"), 15); }},
      {3521, 32, [](QPainter& p) { Letters(p, QStringLiteral("ab"), 15); }},
      {3531, 32, [](QPainter& p) { Letters(p, QStringLiteral("Ab"), 15); }},
      {3541, 32, [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kLightBlue);
         p.drawRect(QRectF(3, 4, 26, 24));
         TextLines(p, 0, QRectF(6, 8, 20, 16), 4);
       }},
      {3551, 32, [](QPainter& p) {
         TextLines(p, 0, QRectF(5, 8, 22, 16), 4, kGrey);
         p.setPen(Pen(kRed, 3));
         p.drawLine(QPointF(4, 28), QPointF(28, 4));
       }},
      // Options
      {3611, 32, [](QPainter& p) { BorderPosition(p, 0); }},
      {3621, 32, [](QPainter& p) { BorderPosition(p, 1); }},
      {3631, 32, [](QPainter& p) { BorderPosition(p, 2); }},
      {3691, 32, [](QPainter& p) { Swatches(p); Badge(p, kGreen, "+"); }},
      {3701, 32, [](QPainter& p) { GradientSquare(p); Badge(p, kGreen, "+"); }},
      {3711, 32, [](QPainter& p) { PatternSquare(p); Badge(p, kGreen, "+"); }},
      {3721, 32, [](QPainter& p) { Swatches(p); }},
      {3731, 32, [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(QBrush(kInk, Qt::BDiagPattern));
         p.drawRect(QRectF(3, 3, 16, 16));
         QLinearGradient g(13, 13, 29, 29);
         g.setColorAt(0, kOrange);
         g.setColorAt(1, kPaper);
         p.setBrush(g);
         p.drawRect(QRectF(13, 13, 16, 16));
       }},
      {3741, 32, [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(QBrush(kInk, Qt::BDiagPattern));
         p.drawRect(QRectF(3, 3, 16, 16));
         p.drawRect(QRectF(10, 10, 16, 16));
         Badge(p, kBlue, "+");
       }},
      {3761, 32, [](QPainter& p) {
         p.setPen(Pen(kInk, 2));
         p.drawLine(16, 2, 16, 30);
         p.drawLine(2, 16, 30, 16);
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QPointF(16, 16), 6, 6);
       }},
      {3771, 32, [](QPainter& p) { Gear(p); }},
      // Arrange
      {3811, 32, [](QPainter& p) { Stack(p, 2, true, false); }},
      {3821, 32, [](QPainter& p) { Stack(p, 0, false, false); }},
      {3831, 32, [](QPainter& p) { Stack(p, 1, true, true); }},
      {3841, 32, [](QPainter& p) { Stack(p, 1, false, true); }},
      {3851, 32, [](QPainter& p) {
         Box(p, QRectF(6, 6, 10, 10), kLightBlue);
         Box(p, QRectF(16, 16, 10, 10), kOrange);
         DashedRect(p, QRectF(3, 3, 26, 26));
       }},
      {3861, 32, [](QPainter& p) {
         Box(p, QRectF(3, 3, 10, 10), kLightBlue);
         Box(p, QRectF(19, 19, 10, 10), kOrange);
         DashedRect(p, QRectF(1.5, 1.5, 13, 13), kGrey);
         DashedRect(p, QRectF(17.5, 17.5, 13, 13), kGrey);
       }},
      {3871, 32, [](QPainter& p) { Box(p, QRectF(11, 11, 10, 10), kOrange); CurvedArrow(p, QRectF(4, 4, 24, 24), 90, -270, kBlue); }},
      {3881, 32, [](QPainter& p) {
         Box(p, QRectF(9, 12, 14, 10), kOrange);
         p.setPen(Pen(kInk, 1.5));
         p.drawLine(3, 28, 29, 28);
         CurvedArrow(p, QRectF(4, 2, 24, 24), 45, 90, kBlue);
       }},
      {3891, 32, [](QPainter& p) { CurvedArrow(p, QRectF(3, 3, 20, 20), 90, -270, kBlue); Gear(p, QPointF(23, 23), 8); }},
      {3901, 32, [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(kOrange);
         // The two triangles mirror each other about x = 16, the dashed line: 14 pairs with 18 and
         // 3 with 29. The next entry does the same about y = 16.
         p.drawPolygon(QPolygonF() << QPointF(14, 5) << QPointF(14, 27) << QPointF(3, 27));
         p.setBrush(kPaper);
         p.drawPolygon(QPolygonF() << QPointF(18, 5) << QPointF(18, 27) << QPointF(29, 27));
         p.setPen(Pen(kBlue, 1.5, Qt::DashLine));
         p.drawLine(16, 2, 16, 30);
       }},
      {3911, 32, [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(kOrange);
         p.drawPolygon(QPolygonF() << QPointF(5, 14) << QPointF(27, 14) << QPointF(27, 3));
         p.setBrush(kPaper);
         p.drawPolygon(QPolygonF() << QPointF(5, 18) << QPointF(27, 18) << QPointF(27, 29));
         p.setPen(Pen(kBlue, 1.5, Qt::DashLine));
         p.drawLine(2, 16, 30, 16);
       }},
      {3921, 18, [](QPainter& p) { AlignPicture(p, 3); }},
      {3951, 18, [](QPainter& p) { AlignPicture(p, 0); }},
      {3931, 18, [](QPainter& p) { AlignPicture(p, 2); }},
      {3961, 18, [](QPainter& p) { AlignPicture(p, 1); }},
      {3971, 18, [](QPainter& p) { AlignPicture(p, 4); }},
      {3941, 18, [](QPainter& p) { AlignPicture(p, 5); }},
      {3981, 19, [](QPainter& p) { DistributePicture(p, true, false); }},
      {4001, 19, [](QPainter& p) { DistributePicture(p, false, false); }},
      {3991, 19, [](QPainter& p) { DistributePicture(p, true, true); }},
      {4011, 19, [](QPainter& p) { DistributePicture(p, false, true); }},
      {4041, 32, [](QPainter& p) {
         p.setPen(Pen(kGreen, 2));
         p.drawLine(3, 27, 29, 7);
         for (int i = 0; i < 3; ++i) Box(p, QRectF(4 + i * 9, 19 - i * 7, 6, 6), kOrange);
       }},
      {4051, 32, [](QPainter& p) { Padlock(p, false); }},
      {4061, 32, [](QPainter& p) { Padlock(p, true); }},
      // Layout
      {4211, 32, [](QPainter& p) { Ruler(p, QRectF(2, 11, 28, 10), true); }},
      {4221, 32, [](QPainter& p) { Grid(p, kBlue); }},
      {4231, 32, [](QPainter& p) {
         p.setPen(Pen(kInk, 2));
         p.drawLine(4, 27, 29, 27);
         p.drawLine(4, 27, 22, 6);
         p.setBrush(Qt::NoBrush);
         p.setPen(Pen(kRed, 2));
         // The arc's box is centred on (4, 27), where the two lines meet, so it starts on the
         // horizontal line. The slanted line rises at about 49.4 degrees, and the sweep of 50 ends
         // on it.
         p.drawArc(QRectF(-8, 15, 24, 24), 0, 50 * 16);
       }},
      {4241, 32, [](QPainter& p) { Ruler(p, QRectF(2, 2, 28, 7), true); Ruler(p, QRectF(2, 9, 7, 21), false); }},
      {4251, 32, [](QPainter& p) { Ruler(p, QRectF(2, 6, 28, 9), true, QColor(170, 210, 250)); Letters(p, QStringLiteral("1:2"), 10, kInk, QRectF(0, 16, 32, 16)); }},
      {4261, 32, [](QPainter& p) { Ruler(p, QRectF(2, 11, 28, 10), true, QColor(245, 220, 140)); }},
      {4271, 32, [](QPainter& p) {
         // Flat caps let the red and grey parts of the legs meet cleanly at y = 24. Round caps
         // would push each of them 3 units into the other.
         p.setPen(QPen(kRed, 6, Qt::SolidLine, Qt::FlatCap));
         p.setBrush(Qt::NoBrush);
         p.drawArc(QRectF(6, 4, 20, 20), 0, 180 * 16);
         p.drawLine(QPointF(9, 14), QPointF(9, 24));
         p.drawLine(QPointF(23, 14), QPointF(23, 24));
         p.setPen(QPen(kGrey, 6, Qt::SolidLine, Qt::FlatCap));
         p.drawLine(QPointF(9, 24), QPointF(9, 29));
         p.drawLine(QPointF(23, 24), QPointF(23, 29));
       }},
      {4281, 32, [](QPainter& p) { Grid(p); }},
      {4291, 32, [](QPainter& p) {
         Page(p, QRectF(3, 3, 12, 26));
         Page(p, QRectF(17, 3, 12, 26));
         p.setPen(QPen(kBlue, 1.5, Qt::DashLine));
         p.drawLine(16, 2, 16, 30);
       }},
      {4301, 32, [](QPainter& p) {
         Page(p, QRectF(7, 7, 18, 18));
         Arrow(p, QPointF(16, 6), QPointF(16, 1), kBlue, 1.5);
         Arrow(p, QPointF(26, 16), QPointF(31, 16), kBlue, 1.5);
       }},
      // View
      {4411, 32, [](QPainter& p) { Magnifier(p); }},
      {4421, 32, [](QPainter& p) { Magnifier(p); CurvedArrow(p, QRectF(7, 7, 10, 10), 90, 270, kBlue); }},
      {4431, 32, [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(kOrange);
         p.drawPolygon(QPolygonF() << QPointF(16, 3) << QPointF(29, 15) << QPointF(3, 15));
         Box(p, QRectF(7, 15, 18, 13), kPaper);
         Box(p, QRectF(13, 20, 6, 8), kBlue);
       }},
      {4441, 32, [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.drawLine(10, 2, 10, 18);
         p.drawLine(2, 10, 18, 10);
         Box(p, QRectF(12, 19, 18, 10), QColor(255, 255, 200));
         Letters(p, QStringLiteral("xy"), 9, kInk, QRectF(12, 19, 18, 10));
       }},
      {4451, 32, [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(QBrush(kGreen, Qt::BDiagPattern));
         p.drawPolygon(QPolygonF() << QPointF(4, 26) << QPointF(8, 6) << QPointF(26, 4) << QPointF(28, 22) << QPointF(16, 28));
       }},
      {4461, 32, [](QPainter& p) { Palette(p, kOrange); }},
      {4471, 32, [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.drawLine(5, 8, 5, 24);
         p.drawLine(27, 8, 27, 24);
         Arrow(p, QPointF(16, 16), QPointF(6, 16), kBlue, 1.5);
         Arrow(p, QPointF(16, 16), QPointF(26, 16), kBlue, 1.5);
       }},
      {4491, 32, [](QPainter& p) {
         Box(p, QRectF(3, 9, 26, 14), QColor(235, 235, 235));
         Letters(p, QStringLiteral("W H"), 9, kInk, QRectF(3, 9, 26, 14));
       }},
      {4501, 32, [](QPainter& p) {
         const QColor books[4] = {kRed, kBlue, kGreen, kOrange};
         // Books with an odd index start 3 units lower and are 3 units shorter, so the four stand
         // on a common base at y = 28.
         for (int i = 0; i < 4; ++i) Box(p, QRectF(4 + i * 6, 5 + (i % 2) * 3, 5, 23 - (i % 2) * 3), books[i]);
       }},
      // Window
      {4611, 32, [](QPainter& p) {
         Palette(p, kOrange);
         // Shifts and fades just the second palette. The settings need no undoing, since Render
         // makes a new painter for each image.
         p.translate(-5, 0);
         p.setOpacity(0.6);
         Palette(p, kBlue);
       }},
      {4621, 32, [](QPainter& p) {
         Window(p, QRectF(2, 2, 18, 14));
         Window(p, QRectF(7, 8, 18, 14));
         Window(p, QRectF(12, 14, 18, 14));
       }},
      {4631, 32, [](QPainter& p) {
         Window(p, QRectF(2, 3, 13, 26));
         Window(p, QRectF(17, 3, 13, 26));
       }},
      {4641, 32, [](QPainter& p) {
         for (int r = 0; r < 3; ++r)
           for (int c = 0; c < 3; ++c) Box(p, QRectF(3 + c * 10, 3 + r * 10, 6, 6), r == 2 ? kGrey : kBlue);
       }},
  };
  return images;
}

QImage HelpIcon() {
  return Render(24, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(Pen(kPaper, 3.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath mark;
    mark.moveTo(11, 12);
    // The arc starts at (11, 12), where the path already is, so no joining line appears. It sweeps
    // 230 degrees clockwise over the top and ends near (19.2, 15.8), from where the line runs to
    // the foot of the mark.
    mark.arcTo(QRectF(11, 7, 10, 10), 180, -230);
    mark.lineTo(16, 20);
    p.drawPath(mark);
    p.setBrush(kPaper);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 25), 2.2, 2.2);
  });
}

// The middle point decides the direction: at y = 12 it lies above the ends at 20 and the chevron
// points up, and with the values swapped it points down.
QImage Chevron(bool up) {
  return Render(24, [up](QPainter& p) {
    p.setPen(Pen(QColor(250, 250, 250), 3));
    if (up)
      p.drawPolyline(QPolygonF() << QPointF(8, 20) << QPointF(16, 12) << QPointF(24, 20));
    else
      p.drawPolyline(QPolygonF() << QPointF(8, 12) << QPointF(16, 20) << QPointF(24, 12));
  });
}

// The caption band's quick-access pictures and the program's icon: light on the black band.
QImage QuickSave() {
  return Render(20, [](QPainter& p) { Disk(p, QColor(90, 150, 230)); });
}

QImage QuickUndoRedo(bool redo) {
  return Render(20, [redo](QPainter& p) {
    if (redo) {  // the same arrow, turned the other way
      // Together these map x to 32 - x, so the arrow head, between 1 and 13 for undo, lands
      // between 19 and 31 for redo. The shift has to come before the mirroring, or the picture
      // would fall off the canvas.
      p.translate(32, 0);
      p.scale(-1, 1);
    }
    const QColor light(235, 235, 235);
    // An arc over the top, from the right back down to the left, ending in a head.
    p.setPen(Pen(light, 3.5));
    p.setBrush(Qt::NoBrush);
    // The upper half of an ellipse, which ends at (7, 17). The head below is centred on x = 7 and
    // starts at y = 15, so it covers that end.
    p.drawArc(QRectF(7, 8, 20, 18), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    QPolygonF head;
    head << QPointF(1, 15) << QPointF(13, 15) << QPointF(7, 24);
    p.drawPolygon(head);
  });
}

QImage ProgramIcon() {
  return Render(32, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    // A set square over a drawn line.
    p.setBrush(kPaper);
    QPolygonF square;
    square << QPointF(7, 25) << QPointF(7, 7) << QPointF(25, 25);
    p.drawPolygon(square);
    // The opening in the set square is painted in the background's blue and not cut out, so it has
    // to change along with the background colour.
    p.setBrush(kBlue);
    QPolygonF hole;
    hole << QPointF(11, 21) << QPointF(11, 15) << QPointF(17, 21);
    p.drawPolygon(hole);
    p.setPen(Pen(kOrange, 2.5));
    p.drawLine(QPointF(5, 28), QPointF(28, 28));
  });
}

}  // namespace

void RegisterRibbonImages() {
  for (const Entry& entry : Images()) {
    // The callback holds a pointer into the static table and so avoids a copy of the entry with
    // its paint function. It stays valid after this function returns.
    const Entry* e = &entry;
    AfxRegisterResource("IMAGE", MAKEINTRESOURCE(entry.id), [e] { return Png(Render(e->size, e->paint)); });
  }
  // The icons go through IconDib as raw pixels, unlike the ribbon's items above, which are stored
  // as PNG data.
  AfxRegisterIcon(378, [] { return IconDib(HelpIcon()); });
  AfxRegisterIcon(379, [] { return IconDib(Chevron(true)); });
  AfxRegisterIcon(380, [] { return IconDib(Chevron(false)); });
  AfxRegisterIcon(IDR_MAINFRAME, [] { return IconDib(ProgramIcon()); });
  AfxRegisterIcon(IDI_QUICK_SAVE, [] { return IconDib(QuickSave()); });
  AfxRegisterIcon(IDI_QUICK_UNDO, [] { return IconDib(QuickUndoRedo(false)); });
  AfxRegisterIcon(IDI_QUICK_REDO, [] { return IconDib(QuickUndoRedo(true)); });
}
