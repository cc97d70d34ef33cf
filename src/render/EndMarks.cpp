#include "render/EndMarks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Pen.h"
#include "render/DrawContext.h"
#include "render/DrawPrim.h"
#include "render/GDI.h"
#include "render/PenModel.h"
#include "render/PrimMath.h"

namespace {

// The sizes of one row in points: styles 1-2 (length, half width), 3-4 (length, half width,
// setback), then the single size of 7-8, 9-10, 11, 12 and 13.
struct EndMarkRow {
  SHORT widthCode;
  SHORT shortArrow[2];
  SHORT longArrow[3];
  SHORT smallDot, largeDot, shortTick, longTick, cross;
};

constexpr EndMarkRow kRows[kEndMarkRows] = {
    {1, {5, 3}, {9, 3, 2}, 2, 4, 3, 9, 9},         {2, {6, 4}, {10, 3, 2}, 2, 4, 3, 9, 9},
    {3, {7, 4}, {13, 4, 3}, 2, 5, 3, 9, 9},        {4, {9, 6}, {18, 5, 3}, 3, 6, 3, 10, 10},
    {5, {11, 7}, {22, 6, 4}, 4, 8, 4, 11, 11},     {6, {13, 8}, {27, 7, 4}, 4, 9, 4, 12, 12},
    {7, {15, 10}, {31, 8, 5}, 5, 10, 7, 13, 13},   {8, {17, 11}, {36, 9, 6}, 5, 11, 5, 14, 14},
    {9, {19, 12}, {40, 11, 7}, 6, 12, 9, 16, 16},  {11, {24, 15}, {49, 13, 9}, 7, 15, 11, 18, 18},
    {12, {26, 17}, {53, 14, 9}, 8, 16, 6, 19, 19}, {13, {27, 18}, {58, 15, 10}, 8, 17, 13, 20, 20},
    {16, {34, 23}, {71, 18, 12}, 10, 21, 8, 25, 25},
};

constexpr EndMarkEntry MakeEntry(const EndMarkRow& row, int style) {
  using E = EndMarkEntry;
  const SHORT w = row.widthCode;
  auto sized = [w](SHORT kind, SHORT fill, SHORT length, SHORT half, SHORT setback) {
    return E{w, kind, fill, length, half, 0, setback, 0};
  };
  auto single = [&](SHORT kind, SHORT fill, SHORT size) { return sized(kind, fill, size, size, size); };
  const SHORT* a = row.shortArrow;
  const SHORT* b = row.longArrow;
  switch (style) {
    case 1: return sized(E::kindArrow, E::fillHollow, a[0], a[1], 0);
    case 2: return sized(E::kindArrow, E::fillSolid, a[0], a[1], 0);
    case 3: return sized(E::kindArrow, E::fillHollow, b[0], b[1], b[2]);
    case 4: return sized(E::kindArrow, E::fillSolid, b[0], b[1], b[2]);
    case 5: return sized(E::kindArrow, E::fillHollow, b[0], b[1], 0);
    case 6: return sized(E::kindArrow, E::fillSolid, b[0], b[1], 0);
    case 7: return single(E::kindDot, E::fillHollow, row.smallDot);
    case 8: return single(E::kindDot, E::fillSolid, row.smallDot);
    case 9: return single(E::kindDot, E::fillHollow, row.largeDot);
    case 10: return single(E::kindDot, E::fillSolid, row.largeDot);
    case 11: return single(E::kindTick, 0, row.shortTick);
    case 12: return single(E::kindTick, 0, row.longTick);
    case 13: return single(E::kindCross, 0, row.cross);
    case 14: return sized(E::kindOpenArrow, E::fillOpenClosed, b[0], b[1], 0);
    case 15: return sized(E::kindOpenArrow, E::fillOpen, b[0], b[1], 0);
    default: return E{};  // style 0: no mark
  }
}

constexpr std::array<EndMarkEntry, kEndMarkRows * kEndMarkStyles> MakeTable() {
  std::array<EndMarkEntry, kEndMarkRows * kEndMarkStyles> table{};
  for (int r = 0; r < kEndMarkRows; ++r)
    for (int s = 0; s < kEndMarkStyles; ++s) table[static_cast<std::size_t>(r * kEndMarkStyles + s)] = MakeEntry(kRows[r], s);
  return table;
}

// Half a turn and an eighth of one, in 16.16 radians.
constexpr std::int32_t kPi16 = 0x32440;
constexpr std::int32_t kQuarterPi16 = 0xC910;
constexpr std::int32_t kHalfPi16 = 0x19220;

POINT Plus(POINT a, POINT b) { return POINT{a.x + b.x, a.y + b.y}; }
POINT Minus(POINT a, POINT b) { return POINT{a.x - b.x, a.y - b.y}; }

// A length of the table in whole device pixels.
LONG PointsToPixels(const CMapper* mapper, SHORT points) { return mapper->ToDeviceLength(Fixed(points)); }

// The pixel length along a 16.16 direction.
POINT Along(LONG pixels, std::int32_t cosine, std::int32_t sine) {
  return POINT{prim::ScalePixels(pixels, cosine), prim::ScalePixels(pixels, sine)};
}

Gdiplus::Color Opaque(COLORREF c) { return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)); }

// Strokes of one colour and width, through GDI or GDI+.
class MarkPainter {
 public:
  MarkPainter(CDC* dc, bool gdiplus) : m_dc(dc), m_gdiplus(gdiplus) {}

  void Strokes(const POINT* points, int count, COLORREF colour, int width) {
    if (m_gdiplus) {
      Gdiplus::Graphics g(m_dc->m_hDC);
      const Gdiplus::Pen pen(Opaque(colour), static_cast<Gdiplus::REAL>(width));
      std::vector<Gdiplus::Point> pts;
      for (int i = 0; i < count; ++i) pts.emplace_back(points[i].x, points[i].y);
      g.DrawLines(&pen, pts.data(), count);
      return;
    }
    CPen pen;
    if (!pen.CreatePen(PS_SOLID, width, colour)) return;
    CGDIObject<CPen> selected(m_dc, &pen);
    m_dc->MoveTo(points[0]);
    for (int i = 1; i < count; ++i) m_dc->LineTo(points[i]);
  }

  // The arrowhead's polygon, filled and outlined `frame` pixels wide.
  void Polygon(const POINT* points, int count, COLORREF fill, COLORREF outline, int frame) {
    if (m_gdiplus) {
      Gdiplus::Graphics g(m_dc->m_hDC);
      std::vector<Gdiplus::Point> pts;
      for (int i = 0; i < count; ++i) pts.emplace_back(points[i].x, points[i].y);
      const Gdiplus::SolidBrush brush(Opaque(fill));
      g.FillPolygon(&brush, pts.data(), count, Gdiplus::FillModeAlternate);
      const Gdiplus::Pen pen(Opaque(outline), static_cast<Gdiplus::REAL>(frame));
      g.DrawPolygon(&pen, pts.data(), count);
      return;
    }
    CRgn region;
    if (!region.CreatePolygonRgn(points, count, ALTERNATE)) return;
    CBrush fillBrush, frameBrush;
    if (fillBrush.CreateSolidBrush(fill)) m_dc->FillRgn(&region, &fillBrush);
    if (frameBrush.CreateSolidBrush(outline)) m_dc->FrameRgn(&region, &frameBrush, frame, frame);
  }

  // A dot in the box (left, top) to (right, bottom). `brush` null keeps the selected one.
  void Dot(const RECT& box, COLORREF fill, COLORREF outline, int frame, CBrush* brush) {
    if (m_gdiplus) {
      Gdiplus::Graphics g(m_dc->m_hDC);
      const Gdiplus::Rect r(box.left, box.top, box.right - box.left, box.bottom - box.top);
      const Gdiplus::SolidBrush fillBrush(Opaque(fill));
      g.FillEllipse(&fillBrush, r);
      const Gdiplus::Pen pen(Opaque(outline), static_cast<Gdiplus::REAL>(frame));
      g.DrawEllipse(&pen, r);
      return;
    }
    CPen pen;
    if (!pen.CreatePen(PS_SOLID, frame, outline)) return;
    CGDIObject<CPen> selectedPen(m_dc, &pen);
    CGDIObject<CBrush> selectedBrush(m_dc, brush);
    m_dc->Ellipse(&box);
  }

 private:
  CDC* m_dc;
  bool m_gdiplus;
};

}  // namespace

const std::array<EndMarkEntry, kEndMarkRows * kEndMarkStyles> EndMarkTable = MakeTable();

int LookupEndMark(int style, int widthCode) {
  // Styles come from a nibble of the pen; anything wider names no mark.
  const int s = style >= 0 && style < kEndMarkStyles ? style : 0;
  for (int row = 0; row < kEndMarkRows; ++row) {
    const EndMarkEntry& e = EndMarkTable[row * kEndMarkStyles + s];
    if (static_cast<BYTE>(e.widthCode) == static_cast<BYTE>(widthCode)) return row * kEndMarkStyles + s;
  }
  return s;
}

void ShortenSegment(LongPoint& start, LongPoint& end, Fixed startAmount, Fixed endAmount) {
  const std::int32_t angle = prim::DirectionAngle(double(start.y.Raw()) - end.y.Raw(), double(start.x.Raw()) - end.x.Raw());
  const std::int32_t cosine = prim::Cos16(angle);
  const std::int32_t sine = prim::Sin16(angle);
  const bool alongX = start.x != end.x;
  const bool alongY = start.y != end.y;
  auto part = [](Fixed amount, std::int32_t factor) { return Fixed::FromRaw(MulDiv(amount.Raw(), factor, 0x10000)); };
  if (startAmount != 0) {
    if (alongX) start.x -= part(startAmount, cosine);
    if (alongY) start.y -= part(startAmount, sine);
  }
  if (endAmount != 0) {
    if (alongX) end.x += part(endAmount, cosine);
    if (alongY) end.y += part(endAmount, sine);
  }
}

void CDrawPrim::TrimForEndMarks(const CMapper* mapper, const LongPoint& start, const LongPoint& end, int startStyle,
                                int endStyle, int flags, int widthCode, LongPoint& outStart, LongPoint& outEnd) {
  auto amount = [&](int style) {
    if (style == 0) return Fixed();
    const EndMarkEntry& e = EndMarkTable[LookupEndMark(style, widthCode)];
    // An open arrowhead has no notch: the line stops a pen width and a half before its tip.
    if (e.kind == EndMarkEntry::kindOpenArrow)
      return Fixed::FromRaw(MulDiv(mapper->FromDeviceLength(mapper->PenWidthToPixels(widthCode)).Raw(), 0x18000, 0x10000));
    return Fixed(e.length + e.tipOffset - e.setback);
  };
  outStart = start;
  outEnd = end;
  ShortenSegment(outStart, outEnd, (flags & kMarkAtFirst) ? amount(startStyle) : Fixed(),
                 (flags & kMarkAtSecond) ? amount(endStyle) : Fixed());
}

void CDrawPrim::DrawEndMarks(CDrawContext* context, const LongPoint& from, const LongPoint& to, int style, int flags,
                             const PenModel& pen, bool pushOut) {
  if (context->m_pen.kind == 0 || !(flags & (kMarkAtFirst | kMarkAtSecond))) return;
  const CMapper* mapper = context->GetMapper();
  CDC* dc = context->m_pDC;
  const int width = mapper->PenWidthToPixels(pen.width);
  const int frame = std::max(1, mapper->PenWidthToPixels(1));
  const EndMarkEntry& e = EndMarkTable[LookupEndMark(style, pen.width)];

  const POINT f = mapper->ToDevicePoint(from);
  const POINT t = mapper->ToDevicePoint(to);
  const bool atStart = (flags & kMarkAtFirst) != 0;
  const POINT at = atStart ? f : t;
  // Marks are opaque whatever the pen's opacity; patterned pens mark in black.
  const COLORREF colour = pen.kind == PenModel::kindColor ? context->ResolveColor(pen.color) : RGB(0, 0, 0);
  const COLORREF fill = e.fill == EndMarkEntry::fillHollow ? RGB(255, 255, 255) : colour;
  MarkPainter painter(dc, context->m_bAlphaAlways);

  switch (e.kind) {
    case EndMarkEntry::kindArrow:
    case EndMarkEntry::kindOpenArrow: {
      // u points from the to point to the from point: outward at the start, inward at the end.
      std::int32_t angle = prim::DirectionAngle(double(f.y) - t.y, double(f.x) - t.x);
      if (flags & kMarkTurned) angle += kPi16;
      const std::int32_t cosine = prim::Cos16(angle);
      const std::int32_t sine = prim::Sin16(angle);
      const POINT length = Along(PointsToPixels(mapper, e.length), cosine, sine);
      const POINT half = Along(PointsToPixels(mapper, e.halfWidth), cosine, sine);
      const POINT setback = Along(PointsToPixels(mapper, e.setback), cosine, sine);
      const POINT offset = Along(PointsToPixels(mapper, e.tipOffset), cosine, sine);
      POINT tip = atStart ? Minus(f, offset) : Plus(t, offset);
      if (pushOut) {
        const POINT pen = Along(width / 2, cosine, sine);
        const POINT out = Minus(Plus(pen, length), setback);
        tip = atStart ? Plus(tip, out) : Minus(tip, out);
      }
      const POINT base = atStart ? Minus(tip, length) : Plus(tip, length);
      const POINT barb1 = Plus(base, POINT{half.y, -half.x});
      const POINT barb2 = Plus(base, POINT{-half.y, half.x});
      if (e.kind == EndMarkEntry::kindArrow) {
        const POINT notch = atStart ? Plus(base, setback) : Minus(base, setback);
        const POINT head[4] = {tip, barb1, notch, barb2};
        painter.Polygon(head, 4, fill, colour, frame);
      } else {
        const POINT strokes[4] = {barb1, tip, barb2, barb1};
        painter.Strokes(strokes, e.fill == EndMarkEntry::fillOpenClosed ? 4 : 3, colour, std::max(1, (width + 1) / 2));
      }
      break;
    }
    case EndMarkEntry::kindDot: {
      const LONG r = PointsToPixels(mapper, e.length);
      const RECT box{at.x - r, at.y - r, at.x + r + 1, at.y + r + 1};
      // A colour pen's solid dot takes the pen brush the context has selected.
      CBrush stock;
      CBrush* brush = nullptr;
      if (pen.kind != PenModel::kindColor || e.fill == EndMarkEntry::fillHollow) {
        stock.CreateStockObject(e.fill == EndMarkEntry::fillHollow ? WHITE_BRUSH : BLACK_BRUSH);
        brush = &stock;
      }
      painter.Dot(box, fill, colour, frame, brush);
      break;
    }
    case EndMarkEntry::kindTick:
    case EndMarkEntry::kindCross: {
      const LONG a = PointsToPixels(mapper, e.length);
      const std::int32_t direction = prim::DirectionAngle(double(t.y) - f.y, double(t.x) - f.x) + kQuarterPi16;
      auto stroke = [&](std::int32_t angle) {
        const POINT d = Along(a, prim::Cos16(angle), prim::Sin16(angle));
        const POINT line[2] = {POINT{at.x - d.y, at.y + d.x}, POINT{at.x + d.y, at.y - d.x}};
        painter.Strokes(line, 2, colour, width);
      };
      stroke(direction);
      if (e.kind == EndMarkEntry::kindCross) stroke(direction + kHalfPi16);
      break;
    }
    default: break;
  }
}
