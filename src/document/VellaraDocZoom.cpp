// The zoom of a drawing's views and the conversions between drawing units and their pixels.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/Hints.h"
#include "document/VellaraDoc.h"

// Converts between drawing units and view pixels and changes the zoom. The zoom has two forms: a
// nonzero m_zoomFactor is used as a plain multiplier, while zero means a power of two taken from
// ShiftExponent(), applied by shifting. ChangeZoom keeps the pair consistent, remembers the
// previous zoom and scroll position, and then tells the views.
CRect CVellaraDoc::DocToDeviceRect(const LongRect& r) const {
  const CPoint topLeft = DocToDevice(LongPoint(r.left, r.top));
  const CPoint bottomRight = DocToDevice(LongPoint(r.right, r.bottom));
  return CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

LongRect CVellaraDoc::DeviceToDocRect(const RECT& r) const {
  const LongPoint topLeft = DeviceToDoc(POINT{r.left, r.top});
  const LongPoint bottomRight = DeviceToDoc(POINT{r.right, r.bottom});
  return LongRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

Fixed CVellaraDoc::ZoomFixed(Fixed v) const {
  // The 0.5 is half a raw unit, added before truncation: 3.0 at a factor of 1.5 is raw 196608,
  // which becomes 294912, or 4.5.
  if (m_zoomFactor != 0) return Fixed::FromRawDoubleTrunc(v.Raw() / 65536.0 * m_zoomFactor * 65536.0 + 0.5);
  const int e = ShiftExponent();
  // Shifting by a negative count is undefined, so a negative exponent shifts the other way: -2
  // gives a quarter.
  return e >= 0 ? v << e : v >> -e;
}

Fixed CVellaraDoc::UnzoomFixed(Fixed v) const {
  if (m_zoomFactor != 0) return Fixed::FromRawDoubleTrunc(v.Raw() / 65536.0 / m_zoomFactor * 65536.0 + 0.5);
  const int e = ShiftExponent();
  return e >= 0 ? v >> e : v << -e;
}

int CVellaraDoc::ZoomInt(int v) const {
  // No half is added here, so 5 at a factor of 1.5 gives 7.
  if (m_zoomFactor != 0) return TruncateDouble(v * m_zoomFactor);
  const int e = ShiftExponent();
  return e >= 0 ? fixed_detail::Shl(v, e) : v >> -e;
}

float CVellaraDoc::ScaleByZoomExponent(float v) const { return std::ldexp(v, ShiftExponent()); }

CSize CVellaraDoc::GetZoomedPageSize() const { return CSize(ZoomInt(m_pageSize.cx), ZoomInt(m_pageSize.cy)); }

CSize CVellaraDoc::GetZoomedDrawingSize() const {
  auto capped = [](LONG pages, LONG pageSize) {
    // Multiplied in 64 bits and capped before narrowing, so many large pages cannot overflow the
    // int.
    return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(pages) * pageSize, kMaxGrowPoints));
  };
  return CSize(ZoomInt(capped(m_nPagesAcross, m_pageSize.cx)), ZoomInt(capped(m_nPagesDown, m_pageSize.cy)));
}

double CVellaraDoc::GetFitZoom(int width, int height) const {
  const LongRect extent = GetDrawingExtent(true);
  // Rounded to whole units in 16 bits, a margin of a unit each side; a drawing without
  // shapes (or left of the origin) still divides by a unit.
  auto span = [](Fixed edge) {
    // An edge at 100.5 rounds to 101 and spans 103 with the margins.
    const int units = static_cast<std::int16_t>((static_cast<std::int64_t>(edge.Raw()) + 0x8000) >> 16) + 2;
    return std::max(units, 1);
  };
  // The smaller ratio wins so that both directions fit: ratios of 10 across and 5 down give 5.
  return std::min(static_cast<double>(width) / span(extent.right), static_cast<double>(height) / span(extent.bottom));
}

void CVellaraDoc::ChangeZoom(double multiplier, int exponentStep, int scrollX, int scrollY) {
  const LONG e0 = m_nZoomExponent;
  const double f0 = m_zoomFactor;
  double factor = (f0 != 0 ? f0 : std::ldexp(1.0, ShiftExponent())) * multiplier;
  LONG exponent = e0 + exponentStep;
  auto power = [](LONG e) { return std::ldexp(1.0, static_cast<int>(std::clamp<LONG>(e, -1000, 1000))); };
  // A factor that is exactly the exponent's power of two is dropped, which brings the shifts back
  // into use.
  if (factor == power(exponent)) factor = 0;
  // The limits, in this order.
  if (exponent > m_nMaxZoomExponent) {
    exponent = m_nMaxZoomExponent, factor = 0;
  } else if (factor > power(m_nMaxZoomExponent)) {
    exponent = m_nMaxZoomExponent, factor = 0;
  } else if (exponent < kMinZoomExponent) {
    exponent = kMinZoomExponent, factor = 0;
  } else if (factor != 0 && factor < power(kMinZoomExponent)) {
    exponent = kMinZoomExponent, factor = 0;
  }
  // Also taken when a limit cancels the step, so the remembered previous zoom is not overwritten
  // by an identical one.
  if (exponent == e0 && factor == f0) return;
  m_nZoomExponent = exponent;
  m_zoomFactor = factor;
  m_nPrevZoomExponent = e0;
  m_prevZoomFactor = f0;
  m_prevScrollPosition = POINT{scrollX, scrollY};
  UpdateAllViews(nullptr, HINT_ZOOM);
  SetModifiedFlag(TRUE);
}
