#include "tools/ZoomSketchers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "document/VellaraDoc.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/Window.h"
#include "view/VellaraView.h"

namespace {

// A drag within this many pixels both ways is a click.
constexpr int kClickSlop = 5;

// The view's drawing clip rectangle in device pixels.
CRect DeviceClip(CVellaraView* view) {
  CRect clip;
  view->GetDrawingClipRect(clip);
  POINT origin;
  view->GetScrollOrigin(origin, true);
  clip.OffsetRect(origin.x, origin.y);
  return clip;
}

}  // namespace

// ---- zoom tool ----

void CZoomSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  m_start = m_current = point;
  m_marquee = 0;
}

void CZoomSketcher::Move(const LongPoint& point) {
  m_current = point;
  const POINT d1 = ToDevice(m_start), d2 = ToDevice(m_current);
  if (std::abs(d1.x - d2.x) <= kClickSlop && std::abs(d1.y - d2.y) <= kClickSlop) {
    m_marquee = 0;
    return;
  }
  m_marquee = 1;
  m_drawn = CRect(std::min(d1.x, d2.x), std::min(d1.y, d2.y), std::max(d1.x, d2.x), std::max(d1.y, d2.y));
  CRect client;
  ::GetClientRect(m_view->m_hWnd, &client);
  const double cw = client.Width(), ch = client.Height();
  const double rw = m_drawn.Width(), rh = m_drawn.Height();
  double rx = rw != 0 ? cw / rw : DBL_MAX;
  double ry = rh != 0 ? ch / rh : DBL_MAX;
  m_factor = std::min(rx, ry);

  const CVellaraDoc* doc = m_view->GetDocument();
  const double z = doc->m_zoomFactor != 0 ? doc->m_zoomFactor : std::ldexp(1.0, static_cast<int>(doc->m_nZoomExponent));
  const double maximum = std::ldexp(1.0, static_cast<int>(doc->m_nMaxZoomExponent));
  const int resolution = doc->GetResolution();
  if (m_factor * z > maximum) {
    m_factor = maximum / z;
  } else if (resolution == 72 || resolution == 86 || resolution == 28) {
    // Only the leading bits of the resulting scale stay: it rounds down to a coarse value.
    std::int64_t n = static_cast<std::int64_t>(resolution * z * m_factor * 65536.0 + 0.5);
    int k = 0;
    while (n > 10) n >>= 1, ++k;
    n <<= k;
    m_factor = static_cast<double>(n) / 65536.0 / (resolution * z);
  }

  m_step = 0;
  while (rx >= 2.0 && ry >= 2.0 && doc->m_nZoomExponent + m_step < doc->m_nMaxZoomExponent) {
    ++m_step;
    rx /= 2.0;
    ry /= 2.0;
  }

  const int width = static_cast<int>(cw / m_factor), height = static_cast<int>(ch / m_factor);
  const int left = m_drawn.left + (m_drawn.Width() - width) / 2;
  const int top = m_drawn.top + (m_drawn.Height() - height) / 2;
  m_shown = CRect(left, top, left + width, top + height);
}

void CZoomSketcher::Draw(CDC* dc) {
  if (!m_marquee) return;
  dc->DrawFocusRect(&m_drawn);
  // The shown rectangle holds the drawn one and shares two of its sides: drawn a pixel
  // further out, so that the shared sides do not cancel each other.
  CRect shown = m_shown;
  shown.InflateRect(1, 1);
  dc->DrawFocusRect(&shown);
}

// ---- zoom to rectangle ----

void CZoomInSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  SIZE area;
  m_view->GetDrawingAreaSize(area);
  const int shift = std::clamp(m_shift, 0, 31);
  m_half = CPoint(area.cx >> shift, area.cy >> shift);
  Move(point);
}

void CZoomInSketcher::Move(const LongPoint& point) {
  m_point = point;
  const POINT d = ToDevice(point);
  m_marquee = CRect(d.x - m_half.x, d.y - m_half.y, d.x + m_half.x, d.y + m_half.y);
  const CRect clip = DeviceClip(m_view);
  if (m_marquee.right > clip.right) m_marquee.OffsetRect(clip.right - m_marquee.right, 0);
  if (m_marquee.bottom > clip.bottom) m_marquee.OffsetRect(0, clip.bottom - m_marquee.bottom);
  if (m_marquee.left < clip.left) m_marquee.OffsetRect(clip.left - m_marquee.left, 0);
  if (m_marquee.top < clip.top) m_marquee.OffsetRect(0, clip.top - m_marquee.top);
}

void CZoomInSketcher::Draw(CDC* dc) { dc->DrawFocusRect(&m_marquee); }

// ---- rulers' zero point ----

void COriginSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  Move(point);
}

void COriginSketcher::Draw(CDC* dc) {
  const CRect clip = DeviceClip(m_view);
  const POINT p = ToDevice(m_point);
  CPen dotted;
  dotted.CreatePen(PS_DOT, 0, RGB(0, 0, 0));
  CPen* old = dc->SelectObject(&dotted);
  // The gaps between the dots stay as they are, so that drawing the cross again erases it.
  const int mode = dc->SetBkMode(TRANSPARENT);
  dc->MoveTo(clip.left, p.y);
  dc->LineTo(clip.right, p.y);
  dc->MoveTo(p.x, clip.top);
  dc->LineTo(p.x, clip.bottom);
  dc->SetBkMode(mode);
  dc->SelectObject(old);
}
