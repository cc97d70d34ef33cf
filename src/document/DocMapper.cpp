/*
 * Forwards lengths, points and rectangles to the document's zoom conversions, and works out unit
 * values and pen widths itself. Line weights follow the zoom option, which is read again at each
 * call, so a change takes effect without rebuilding a mapper.
 */
#include "document/DocMapper.h"

#include <cmath>

#include "document/AppOptions.h"
#include "document/VellaraDoc.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Paint.h"

IMPLEMENT_DYNAMIC(CDocMapper, CMapper)

Fixed CDocMapper::ScaleFixed(Fixed length) const { return m_pDoc->ZoomFixed(length); }

int CDocMapper::ScaleInt(int length) const { return m_pDoc->ZoomInt(length); }

CRect CDocMapper::ToDeviceRect(const LongRect& r) const { return m_pDoc->DocToDeviceRect(r); }

CPoint CDocMapper::ToDevicePoint(const LongPoint& p) const { return m_pDoc->DocToDevice(p); }

int CDocMapper::ToDeviceLength(Fixed length) const { return m_pDoc->DocToDeviceLength(length); }

LongRect CDocMapper::FromDeviceRect(const RECT& r) const { return m_pDoc->DeviceToDocRect(r); }

LongPoint CDocMapper::FromDevicePoint(POINT p) const { return m_pDoc->DeviceToDoc(p); }

Fixed CDocMapper::FromDeviceLength(int length) const { return m_pDoc->DeviceToDocLength(length); }

Fixed CDocMapper::UnitsToFixed(double length) const {
  // With a resolution of 28, 10 mm is 280 * 3277 / 32768, about 28.0017 units.
  double units = length * m_pDoc->m_nResolution;
  // A metric value is in millimetres: a tenth of the 28 units of a centimetre, the tenth
  // being 3277/32768 as every metric length of the program has it.
  if (!m_pDoc->m_bEnglish) units *= 3277.0 / 32768.0;
  // Adding a half before truncating rounds a positive length to the nearest 1/65536.
  return Fixed::FromRawDoubleTrunc(units * 65536.0 + 0.5);
}

int CDocMapper::PenWidthToPixels(int widthCode) const {
  Fixed w = BasePenWidthToFixed(widthCode);
  if (GetAppOptions().GetZoomLineWeights()) w = m_pDoc->ZoomFixed(w);
  // Raw values above 0xFFFF are at least one whole pixel, whose fraction is dropped: 2.75 gives 2,
  // while 0.4 gives 1.
  return w.Raw() > 0xFFFF ? w.WholePart() : 1;
}

Fixed CDocMapper::PenWidthToFixed(int widthCode) const {
  const Fixed w = BasePenWidthToFixed(widthCode);
  // Dividing the zoom out here cancels the later zooming, which keeps the width on the screen
  // constant.
  return GetAppOptions().GetZoomLineWeights() ? w : m_pDoc->UnzoomFixed(w);
}

float CDocMapper::ScaleLineWeight(float weight) const {
  return GetAppOptions().GetZoomLineWeights() ? m_pDoc->ScaleByZoomExponent(weight) : weight;
}

double RoundHalfUp(double x) { return std::floor(x + 0.5); }

int GetScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return dpi;
}
