#include "render/DrawPrim.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Region.h"
#include "render/DrawContext.h"
#include "render/GDI.h"
#include "render/PenModel.h"
#include "render/RenderOptions.h"

namespace {

struct DashStyle {
  BYTE count;
  BYTE lengths[8];
};

constexpr std::array<BYTE, kDashStyleCount * kDashEntryBytes> MakeBuiltInTable() {
  constexpr DashStyle kStyles[kDashStyleCount] = {
      {0, {}},
      {2, {6, 2}},
      {2, {12, 2}},
      {2, {24, 3}},
      {2, {48, 4}},
      {4, {6, 2, 1, 2}},
      {4, {12, 2, 1, 2}},
      {4, {24, 3, 2, 3}},
      {4, {48, 4, 2, 4}},
      {6, {6, 2, 1, 2, 1, 2}},
      {6, {12, 2, 1, 2, 1, 2}},
      {6, {24, 3, 2, 2, 2, 3}},
      {6, {48, 4, 2, 2, 2, 4}},
      {8, {12, 2, 1, 2, 1, 2, 1, 2}},
      {8, {24, 3, 2, 2, 2, 2, 2, 3}},
      {8, {48, 4, 2, 3, 2, 3, 2, 4}},
  };
  std::array<BYTE, kDashStyleCount * kDashEntryBytes> table{};
  for (BYTE& b : table) b = kDashEnd;
  for (int s = 0; s < kDashStyleCount; ++s) {
    BYTE* entry = table.data() + s * kDashEntryBytes;
    entry[0] = kStyles[s].count;
    for (int i = 0; i < kStyles[s].count; ++i) entry[1 + i] = kStyles[s].lengths[i];
  }
  return table;
}

constexpr auto kBuiltInDashTable = MakeBuiltInTable();

// At most this many lengths of an entry are used (bytes 1 to 14).
constexpr int kMaxDashElements = 14;
// Steps of a one-pixel dashed line set in one 32 x 32 mask before it is blitted: whatever the
// direction, they stay inside the mask.
constexpr int kMaskBatchSteps = 22;
constexpr int kMaskSize = 32;
constexpr int kMaskRowBytes = kMaskSize / 8;
// Paints the destination's brush where the source bit is set and leaves it elsewhere.
constexpr DWORD kMaskRop = 0x00E20746;

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// The pixel lengths of a dash pattern.
struct DashLengths {
  LONG length[kMaxDashElements] = {};
  int count = 0;
  LONG period = 0;
  bool Solid() const { return count < 2; }
};

// One step along a segment of device pixels: the major coordinate moves by one pixel, the
// minor one by the 16.16 slope from half a pixel in.
struct PixelWalk {
  PixelWalk(POINT from, POINT to) {
    const std::int64_t dx = std::int64_t(to.x) - from.x, dy = std::int64_t(to.y) - from.y;
    xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    majorStart = xMajor ? from.x : from.y;
    minorStart = xMajor ? from.y : from.x;
    sign = major < 0 ? -1 : 1;
    steps = std::llabs(major) + 1;
    const std::int64_t extent = std::llabs(major);
    // minor / major in 16.16, rounded half away from zero as MulDiv does.
    if (extent != 0) {
      const std::int64_t twice = 2 * std::llabs(minor) * 0x10000;
      slope = (twice + extent) / (2 * extent) * (minor < 0 ? -1 : 1);
    }
    exactSlope = extent == 0 ? 0.0 : static_cast<double>(minor) / static_cast<double>(extent);
  }
  POINT At(std::int64_t i) const {
    const std::int64_t major = majorStart + sign * i;
    const std::int64_t minor = ((std::int64_t(minorStart) << 16) + 0x8000 + i * slope) >> 16;
    return xMajor ? POINT{static_cast<LONG>(major), static_cast<LONG>(minor)}
                  : POINT{static_cast<LONG>(minor), static_cast<LONG>(major)};
  }
  void AtExact(std::int64_t i, double& x, double& y) const {
    const double major = static_cast<double>(majorStart) + static_cast<double>(sign * i);
    const double minor = static_cast<double>(minorStart) + static_cast<double>(i) * exactSlope;
    x = xMajor ? major : minor;
    y = xMajor ? minor : major;
  }
  // The steps whose pixels may lie in the box: a segment reaching far beyond the view at
  // high zoom is walked only where it can be seen.
  void StepsInside(const RECT& box, std::int64_t& first, std::int64_t& last) const {
    first = 0;
    last = steps - 1;
    const LONG majorLo = xMajor ? box.left : box.top, majorHi = xMajor ? box.right : box.bottom;
    const LONG minorLo = xMajor ? box.top : box.left, minorHi = xMajor ? box.bottom : box.right;
    auto keep = [&](double a, double b) {
      const double lo = std::floor(std::min(a, b)) - 1, hi = std::ceil(std::max(a, b)) + 1;
      if (lo > static_cast<double>(first)) first = lo > static_cast<double>(steps) ? steps : static_cast<std::int64_t>(lo);
      if (hi < static_cast<double>(last)) last = hi < -1.0 ? -1 : static_cast<std::int64_t>(hi);
    };
    keep(static_cast<double>(sign) * (majorLo - majorStart), static_cast<double>(sign) * (majorHi - majorStart));
    if (slope != 0) {
      const double perStep = slope / 65536.0;
      keep((minorLo - minorStart - 0.5) / perStep, (minorHi - minorStart + 0.5) / perStep);
    } else if (minorStart < minorLo || minorStart > minorHi) {
      last = -1;
    }
  }

  bool xMajor;
  LONG majorStart;
  LONG minorStart;
  int sign;
  std::int64_t steps;
  std::int64_t slope = 0;
  double exactSlope;
};

// The quadrilateral of a thick piece as a GDI+ region, filled with the pen.
void FillPenQuad(CDrawContext* context, const Gdiplus::PointF (&corners)[4]) {
  Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
  path.AddPolygon(corners, 4);
  Gdiplus::Region region(&path);
  context->FillPenGdipRgn(&region);
}

// Restores the context's stroke bounds when the dashes of a segment are done.
class StrokeBoundsScope {
 public:
  StrokeBoundsScope(CDrawContext* context, LongRect* bounds) : m_context(context), m_previous(context->m_pStrokeBounds) {
    context->m_pStrokeBounds = bounds;
  }
  ~StrokeBoundsScope() { m_context->m_pStrokeBounds = m_previous; }
  StrokeBoundsScope(const StrokeBoundsScope&) = delete;
  StrokeBoundsScope& operator=(const StrokeBoundsScope&) = delete;

 private:
  CDrawContext* m_context;
  LongRect* m_previous;
};

// Angles and their cosines and sines as the primitives take them: 16.16, 0.5 added and
// truncated.
std::int32_t ToFixed16(double v) { return TruncateDouble(v * 65536.0 + 0.5); }

}  // namespace

const BYTE* BuiltInDashTable() { return kBuiltInDashTable.data(); }

void CDrawPrim::Init(const BYTE* dashTable) {
  m_pDashTable = dashTable;
  m_nDashIndex = 0;
  m_nRemaining = 0;
  m_nDashStyle = 0;
  m_x = 0;
  m_y = 0;
}

void CDrawPrim::GetDashEntry(int style, BYTE entry[kDashEntryBytes]) const {
  const BYTE* table = m_pDashTable ? m_pDashTable : BuiltInDashTable();
  std::memcpy(entry, table + (style & (kDashStyleCount - 1)) * kDashEntryBytes, kDashEntryBytes);
}

void CDrawPrim::SetDashStart(POINT start, int style) {
  bool restart = false;
  if (start.x != m_x || start.y != m_y) {
    m_x = start.x;
    m_y = start.y;
    restart = true;
  }
  if (style != m_nDashStyle) {
    m_nDashStyle = static_cast<SHORT>(style);
    restart = true;
  }
  if (restart) {
    m_nDashIndex = 0;
    m_nRemaining = 0;
  }
}

void CDrawPrim::LineTo(CDrawContext* context, POINT from, POINT to, bool forceDashes) {
  const PenModel& pen = context->m_pen;
  if (pen.kind == 0) return;
  if (pen.kind != PenModel::kindBitmap && static_cast<LONG>(pen.color) < 0) return;
  const int style = pen.GetDashStyle();
  if (style != 0 && (forceDashes || !GetHideLineStyles())) {
    BYTE entry[kDashEntryBytes];
    GetDashEntry(style, entry);
    SetDashStart(from, style);
    StrokeDashes(context, from, to, entry + 1, pen.width);
    m_x = to.x;
    m_y = to.y;
    return;
  }
  CMapper* mapper = context->GetMapper();
  if (context->m_bPathOpen || context->m_bFeedback ||
      (pen.kind == PenModel::kindColor && mapper->PenWidthToPixels(pen.width) == 1))
    context->m_pDC->LineTo(to);
  else
    StrokeThick(context, from, to);
  context->m_currentPoint = mapper->FromDevicePoint(to);
}

void CDrawPrim::StrokeThick(CDrawContext* context, POINT from, POINT to) {
  CMapper* mapper = context->GetMapper();
  CDC* dc = context->m_pDC;
  const PenModel& pen = context->m_pen;
  const bool round = pen.IsRoundEnds();
  // A segment of no length runs one pixel up (the way the offset treats it), so that its
  // quadrilateral covers pixels.
  POINT end = to;
  if (!round && SamePoint(from, to)) end.y -= 1;
  const LongPoint start = mapper->FromDevicePoint(from);
  const LongPoint finish = mapper->FromDevicePoint(end);
  const Fixed width = mapper->PenWidthToFixed(pen.width);
  LongPoint startA, endA, startB, endB;
  OffsetLine(start, finish, width, 1, startA, endA, startB, endB);
  POINT corners[4] = {mapper->ToDevicePoint(startA), mapper->ToDevicePoint(startB), mapper->ToDevicePoint(endB),
                      mapper->ToDevicePoint(endA)};
  if (SamePoint(corners[0], corners[1])) corners[1] = POINT{corners[1].x - 1, corners[1].y - 1};
  if (SamePoint(corners[3], corners[2])) corners[2] = POINT{corners[2].x - 1, corners[2].y - 1};

  CRgn region;
  if (round) {
    context->ResetJoint();
    {
      CGDIArcDirection direction(dc, AD_CLOCKWISE);
      if (!SamePoint(dc->GetCurrentPosition(), corners[0])) dc->MoveTo(corners[0]);
      dc->BeginPath();
      const Fixed half = width / 2;
      // The caps: half circles about both ends, clockwise from side A to side B and back.
      auto cap = [&](const LongPoint& centre, POINT a, POINT b) {
        const CRect box = mapper->ToDeviceRect(LongRect(centre.x - half, centre.y - half, centre.x + half, centre.y + half));
        dc->ArcTo(&box, a, b);
      };
      cap(start, corners[0], corners[1]);
      dc->LineTo(corners[2]);
      cap(mapper->FromDevicePoint(to), corners[2], corners[3]);
      dc->LineTo(corners[0]);
      dc->EndPath();
    }
    if (region.CreateFromPath(dc)) region.OffsetRgn(-dc->GetViewportOrg());
  } else {
    context->FillJoint(start, corners);
    context->SetJointEnd(mapper->FromDevicePoint(to), corners + 2);
    region.CreatePolygonRgn(corners, 4, ALTERNATE);
  }
  if (region.m_hObject) context->FillPenRgn(&region);
}

bool CDrawPrim::StepPhase(const LONG* lengths, int count) {
  if (m_nRemaining <= 0) {
    if (m_nDashIndex >= count) m_nDashIndex = 0;
    m_nRemaining = lengths[m_nDashIndex++];
  }
  --m_nRemaining;
  return (m_nDashIndex & 1) != 0;
}

void CDrawPrim::SkipPhase(const LONG* lengths, int count, LONG period, std::int64_t steps) {
  auto run = [&](std::int64_t n) {
    const std::int64_t take = std::min<std::int64_t>(n, std::max<LONG>(m_nRemaining, 0));
    m_nRemaining -= static_cast<LONG>(take);
    return n - take;
  };
  std::int64_t left = run(steps);
  // From the end of an element on, whole periods come back to the same phase.
  if (period > 0) left %= period;
  while (left > 0) {
    if (m_nDashIndex >= count) m_nDashIndex = 0;
    m_nRemaining = lengths[m_nDashIndex++];
    left = run(left);
  }
}

void CDrawPrim::StrokeDashes(CDrawContext* context, POINT from, POINT to, const BYTE* elements, int widthCode) {
  CMapper* mapper = context->GetMapper();
  DashLengths dashes;
  int width = 1;
  if (widthCode != 0) width = std::max(1, mapper->PenWidthToPixels(widthCode));
  for (int i = 0; i < kMaxDashElements && elements[i] != kDashEnd; ++i) {
    const LONG pixels = widthCode != 0 ? mapper->ToDeviceLength(Fixed(elements[i])) : elements[i];
    dashes.length[dashes.count++] = std::max<LONG>(1, pixels);
    dashes.period += std::max<LONG>(1, pixels);
  }
  if (widthCode == 0) {
    m_nDashIndex = 0;
    m_nRemaining = 0;
  }
  CDC* dc = context->m_pDC;
  const PixelWalk walk(from, to);
  RECT view{};
  dc->GetClipBox(&view);
  const LONG margin = width + 2;
  view = RECT{view.left - margin, view.top - margin, view.right + margin, view.bottom + margin};
  std::int64_t first = 0, last = walk.steps - 1;
  walk.StepsInside(view, first, last);
  // The phase runs over the whole segment, seen or not.
  auto step = [&]() { return dashes.Solid() || StepPhase(dashes.length, dashes.count); };
  auto skip = [&](std::int64_t n) {
    if (!dashes.Solid()) SkipPhase(dashes.length, dashes.count, dashes.period, n);
  };

  if (width == 1 && !context->IsGradientPen()) {
    CGDIObject<CBrush> brush(dc, &context->m_penBrush);
    // One-bit sources take the text colour for 0 and the background colour for 1.
    CGDITextColor text(dc, RGB(0, 0, 0));
    CGDIBackColor back(dc, RGB(255, 255, 255));
    POINT batch[kMaskBatchSteps];
    int pixels = 0;
    int batchSteps = 0;
    auto flush = [&]() {
      if (pixels > 0) {
        LONG left = batch[0].x, top = batch[0].y;
        for (int k = 1; k < pixels; ++k) {
          left = std::min(left, batch[k].x);
          top = std::min(top, batch[k].y);
        }
        BYTE bits[kMaskSize * kMaskRowBytes] = {};
        for (int k = 0; k < pixels; ++k) {
          const LONG x = batch[k].x - left, y = batch[k].y - top;
          bits[y * kMaskRowBytes + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
        CBitmap mask;
        if (mask.CreateBitmap(kMaskSize, kMaskSize, 1, 1, bits)) {
          CGDIBitmapDC maskDC(dc, &mask);
          dc->BitBlt(left, top, kMaskSize, kMaskSize, &maskDC, 0, 0, kMaskRop);
        }
      }
      pixels = 0;
      batchSteps = 0;
    };
    skip(first);
    for (std::int64_t i = first; i <= last; ++i) {
      if (step()) batch[pixels++] = walk.At(i);
      if (++batchSteps == kMaskBatchSteps) flush();
    }
    flush();
    skip(walk.steps - 1 - std::max(last, first - 1));
    return;
  }

  // Thick dashes, and gradient pens at any width, are filled as quadrilaterals.
  const double length = std::hypot(double(to.x) - from.x, double(to.y) - from.y);
  double ox = width, oy = width;
  if (length > 0) {
    ox = -(double(to.y) - from.y) * width / length;
    oy = (double(to.x) - from.x) * width / length;
  }
  ox /= 2;
  oy /= 2;
  const LONG pad = (width + 1) / 2 + 1;
  const POINT topLeft{std::min(from.x, to.x) - pad, std::min(from.y, to.y) - pad};
  const POINT bottomRight{std::max(from.x, to.x) + pad, std::max(from.y, to.y) + pad};
  const LongPoint boundsTopLeft = mapper->FromDevicePoint(topLeft);
  const LongPoint boundsBottomRight = mapper->FromDevicePoint(bottomRight);
  LongRect bounds(boundsTopLeft.x, boundsTopLeft.y, boundsBottomRight.x, boundsBottomRight.y);
  StrokeBoundsScope scope(context, &bounds);
  auto corner = [](double x, double y) { return Gdiplus::PointF(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y)); };

  if (dashes.Solid()) {
    auto rounded = [](double v) { return static_cast<LONG>(std::lround(v)); };
    const POINT quad[4] = {{rounded(from.x + ox), rounded(from.y + oy)}, {rounded(from.x - ox), rounded(from.y - oy)},
                           {rounded(to.x - ox), rounded(to.y - oy)}, {rounded(to.x + ox), rounded(to.y + oy)}};
    CRgn region;
    if (region.CreatePolygonRgn(quad, 4, ALTERNATE)) context->FillPenRgn(&region);
    return;
  }
  skip(first);
  bool inDash = false;
  double startX = 0, startY = 0;
  auto fillDash = [&](double x, double y) {
    const Gdiplus::PointF quad[4] = {corner(startX + ox, startY + oy), corner(startX - ox, startY - oy),
                                     corner(x - ox, y - oy), corner(x + ox, y + oy)};
    FillPenQuad(context, quad);
  };
  for (std::int64_t i = first; i <= last; ++i) {
    const bool dash = step();
    double x, y;
    walk.AtExact(i, x, y);
    if (dash && !inDash) {
      startX = x;
      startY = y;
    } else if (!dash && inDash) {
      fillDash(x, y);
    }
    inDash = dash;
  }
  if (inDash) {
    double x, y;
    walk.AtExact(last, x, y);
    fillDash(x, y);
  }
  skip(walk.steps - 1 - std::max(last, first - 1));
}

void AdjustEndsForBorder(const CMapper* mapper, const PenModel& pen, int startMark, int endMark, int flags,
                         const LongPoint& start, const LongPoint& end, LongPoint& outStart, LongPoint& outEnd) {
  outStart = start;
  outEnd = end;
  const int border = pen.GetBorderPosition();
  if (border == PenModel::borderCentred || (startMark != 0 && endMark != 0)) return;
  const Fixed d = mapper->PenWidthToFixed(pen.width);
  Fixed shift;
  switch (border) {
    case PenModel::borderOutside: shift = d >> 1; break;
    case PenModel::borderInside: shift = -(d >> 1); break;
    default: shift = Fixed::FromRaw(d.Raw() & ~1); break;
  }
  const double angle = ToFixed16(std::atan2(double(start.y.Raw()) - end.y.Raw(), double(start.x.Raw()) - end.x.Raw())) / 65536.0;
  const std::int32_t cosine = ToFixed16(std::cos(angle)) & ~1;
  const std::int32_t sine = ToFixed16(std::sin(angle)) & ~1;
  const LongPoint move = LongPoint::FromRaw(MulDiv(shift.Raw(), cosine, 0x10000), MulDiv(shift.Raw(), sine, 0x10000));
  if (startMark == 0 && (flags & 0x1000)) outStart = start + move;
  if (endMark == 0 && (flags & 0x2000)) outEnd = end - move;
}
