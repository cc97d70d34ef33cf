// Snapping of the points the user enters: to the active layer's grid, to nearby vertices, to
// the centre, end or midpoint of a shape while C, E or M is held; lengths rounded to the grid
// and points kept on the pages. Everything is in Fixed drawing coordinates in 32-bit
// arithmetic, wrapping as the stored files' program did rather than overflowing. The centre,
// end and midpoint snaps look at the shapes the layer's index finds near the point, in the
// layer's order.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "platform/win/Input.h"
#include "shapes/Edge.h"
#include "shapes/KVShape.h"
#include "view/VellaraView.h"

namespace {

std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu); }

// Truncating division that cannot trap on the one quotient that does not fit.
std::int32_t Div(std::int32_t a, std::int32_t b) { return b == 0 ? 0 : Wrap(static_cast<std::int64_t>(a) / b); }

}  // namespace

// g brought down to a multiple of the step n/d (in whole units), in the 32-bit steps the
// rule was made of.
std::int32_t CVellaraView::DownToMultiple(std::int32_t g, LONG n, LONG d) {
  if (n == 0 || d == 0) return g;
  if (g < 2147483647 / d) {
    const std::int32_t t = Wrap(Div(Wrap(static_cast<std::int64_t>(d) * g), n) & ~0xFFFF);
    return Div(Wrap(static_cast<std::int64_t>(t) * n), d);
  }
  const std::int32_t t = Wrap(Wrap(static_cast<std::int64_t>(d) * Div(g, n)) & ~0xFFFF);
  return Wrap(static_cast<std::int64_t>(n) * Div(t, d));
}

void CVellaraView::SnapPoint(LongPoint& point, bool allowKeys) {
  if (allowKeys) {
    int mode = 0;
    if (::GetKeyState('C') & 0x8000) mode = 1;
    else if (::GetKeyState('E') & 0x8000) mode = 2;
    else if (::GetKeyState('M') & 0x8000) mode = 3;
    if (mode && SnapToObjectPoint(point, mode)) return;
  }
  if (GetDocument()->m_bSnapToObject && SnapToNearbyVertex(point)) return;
  if (snapMode == 2) SnapToGridPoint(point);
}

void CVellaraView::SnapToGridPoint(LongPoint& point) {
  const LONG n = gridStep.numerator, d = gridStep.denominator;
  if (n == 0 || d == 0) return;
  const std::int32_t half = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) * 32768u / static_cast<std::uint32_t>(d));
  const std::int64_t step = static_cast<std::int64_t>(65536) * n / d;
  auto snap = [&](Fixed& v, Fixed phase) {
    const std::int32_t x = v.Raw();
    std::int32_t p = phase.Raw();
    // A negative coordinate is the mirror image of a positive one, its phase mirrored too.
    if (x < 0 && step > 0) p = static_cast<std::int32_t>(((step - p) % step + step) % step);
    const std::int32_t magnitude = x < 0 ? Wrap(-static_cast<std::int64_t>(x)) : x;
    const std::int32_t h = DownToMultiple(Wrap(static_cast<std::int64_t>(magnitude) + half - p), n, d);
    const std::int32_t snapped = Wrap(static_cast<std::int64_t>(p) + h);
    v = Fixed::FromRaw(x < 0 ? Wrap(-static_cast<std::int64_t>(snapped)) : snapped);
  };
  snap(point.x, gridPhase[0]);
  snap(point.y, gridPhase[1]);
}

void CVellaraView::SnapToGrid(Fixed& length) {
  const LONG n = gridStep.numerator, d = gridStep.denominator;
  if (n == 0 || d == 0) return;
  const std::int32_t a = Wrap(static_cast<std::int64_t>(length.Raw()) + MulDiv(0x8000, n, d));
  length = Fixed::FromRaw(DownToMultiple(a, n, d));
}

void CVellaraView::RoundToStep(Fixed& value, const LongRatio& step) {
  const LONG n = step.numerator, d = step.denominator;
  if (n == 0 || d == 0) return;
  const std::int32_t raw = value.Raw();
  const std::int32_t magnitude = raw < 0 ? Wrap(-static_cast<std::int64_t>(raw)) : raw;
  const std::int32_t a = Wrap(static_cast<std::int64_t>(magnitude) + MulDiv(32768, n, d));
  const std::int32_t r = DownToMultiple(a, n, d);
  value = Fixed::FromRaw(raw < 0 ? Wrap(-static_cast<std::int64_t>(r)) : r);
}

bool CVellaraView::SnapToNearbyVertex(LongPoint& point) {
  CLayer* layer = GetDocument()->GetActiveLayer();
  if (!layer) return false;
  const Fixed t4 = mapper.FromDeviceLength(4), t5 = mapper.FromDeviceLength(5);
  const LongRect search(point.x - t4, point.y - t4, point.x + t5, point.y + t5);
  // Every shape: an arc's defining points may lie far outside what it draws, where no index
  // by drawn bounds would look.
  const CKVShapeArray& shapes = layer->m_shapes;
  for (INT_PTR i = 0; i < shapes.GetSize(); ++i) {
    LongPoint found;
    if (shapes[i]->FindShapePointInRect(found, search, 0) >= 0) {
      point = found;
      return true;
    }
  }
  return false;
}

bool CVellaraView::SnapToObjectPoint(LongPoint& point, int mode) {
  CLayer* layer = GetDocument()->GetActiveLayer();
  if (!layer) return false;
  const CPoint device = mapper.ToDevicePoint(point);
  if (mode == 1) {
    bool found = false;
    LongPoint best;
    Fixed bestDistance;
    const Fixed tiny = Fixed::FromRaw(1);
    std::vector<CKVShape*> near;
    layer->FindShapesNear(LongRect(point.x - tiny, point.y - tiny, point.x + tiny, point.y + tiny), near);
    for (const CKVShape* shape : near) {
      const LongRect& e = shape->GetExtent();
      if (point.x < e.left - tiny || point.x > e.right + tiny || point.y < e.top - tiny || point.y > e.bottom + tiny) continue;
      const LongPoint centre = e.CenterPoint();
      const Fixed distance = VectorLength(centre - point);
      if (!found || distance < bestDistance) best = centre, bestDistance = distance, found = true;
    }
    if (found) point = best;
    return found;
  }
  // An edge is hit within a few pixels of the point, inside the pick square.
  std::vector<CKVShape*> near;
  layer->FindShapesNear(PickArea(device, &mapper), near);
  for (const CKVShape* shape : near) {
    std::unique_ptr<CEdge> edge(shape->FindEdgeAt(device, &mapper));
    if (!edge) continue;
    if (mode == 2) {
      point = VectorLength(edge->m_ptStart - point) < VectorLength(edge->m_ptEnd - point) ? edge->m_ptStart : edge->m_ptEnd;
      return true;
    }
    if (edge->m_nKind == CEdge::kindBezier) continue;
    point = edge->GetMidpoint();
    return true;
  }
  return false;
}

void CVellaraView::SnapLineLength(const LongPoint& start, LongPoint& end) {
  const Fixed angle = AngleOfVector(end - start);
  Fixed length = VectorLength(start - end);
  SnapToGrid(length);
  const double l = length.Raw();
  end = LongPoint(Fixed::FromRawDoubleTrunc(start.x.Raw() + l * CosOfAngle(angle) + 0.5),
                  Fixed::FromRawDoubleTrunc(start.y.Raw() + l * SinOfAngle(angle) + 0.5));
}

void CVellaraView::VectorAngle(Fixed& angle, double dx, double dy) {
  if (dx == 0 && dy == 0) {
    angle = Fixed();
    return;
  }
  constexpr std::int64_t full = 0x1680000;
  const double degrees = std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
  std::int64_t a = static_cast<std::int64_t>(degrees * 65536 + (degrees < 0 ? -0.5 : 0.5));
  if (a < 0) a += full;
  angle = Fixed::FromRaw(static_cast<std::int32_t>((full - a % full) % full));
}

bool CVellaraView::ClampToDrawing(LongPoint& point) {
  const CVellaraDoc* doc = GetDocument();
  const Fixed right(static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(doc->m_nPagesAcross) * doc->m_pageSize.cx, 32767)));
  const Fixed bottom(static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(doc->m_nPagesDown) * doc->m_pageSize.cy, 32767)));
  bool moved = false;
  auto clamp = [&moved](Fixed& v, Fixed limit) {
    if (v > limit) v = limit, moved = true;
    else if (v < Fixed(0)) v = Fixed(0), moved = true;
  };
  clamp(point.x, right);
  clamp(point.y, bottom);
  return moved;
}

bool CVellaraView::IsInsideDrawing(const LongPoint& point) {
  LongPoint p = point;
  return !ClampToDrawing(p);
}

void CVellaraView::SetGridIndex(int gridIndex) {
  CVellaraDoc* doc = GetDocument();
  doc->GetGridStep(gridIndex, gridStep);
  gridPhase[0] = gridPhase[1] = Fixed();
  LongPoint p = doc->m_origin;
  if (!(doc->m_bSnapToObject && SnapToNearbyVertex(p)) && snapMode == 2) SnapToGridPoint(p);
  const LONG n = gridStep.numerator, d = gridStep.denominator;
  const double step = d ? static_cast<double>(n) / d * 65536 : 0;
  const std::int32_t whole = static_cast<std::int32_t>(step + (step < 0 ? -0.5 : 0.5));
  for (int i = 0; i < 2; ++i) {
    std::int32_t phase = Wrap(static_cast<std::int64_t>(i ? doc->m_origin.y.Raw() : doc->m_origin.x.Raw()) -
                              (i ? p.y.Raw() : p.x.Raw()));
    if (phase < 0) phase = Wrap(static_cast<std::int64_t>(phase) + whole);
    gridPhase[i] = Fixed::FromRaw(phase);
  }
}

void CVellaraView::OnGridChoice(UINT id) {
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  if (!layer) return;
  layer->m_nGridIndex = static_cast<LONG>(id - ID_GRID_CHOICE_FIRST);
  SetGridIndex(layer->m_nGridIndex);
  ResetMoveStep();
  doc->SetModifiedFlag(TRUE);
}
