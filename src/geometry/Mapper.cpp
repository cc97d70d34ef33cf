/*
 * Converts between Fixed drawing coordinates, 65536 raw steps to the unit, and device pixels. The
 * base mapper takes one unit as one pixel and rounds; the factor mapper subtracts its origin and
 * multiplies on the way to the device, divides and adds the origin on the way back, and truncates
 * to pixels. Pen widths are decoded in the base class and scaled through the virtual ScaleFixed,
 * so both mappers share that code.
 */
#include "geometry/Mapper.h"

#include <cstdint>

IMPLEMENT_DYNAMIC(CMapper, CObject)

namespace {
// Only the low 16 bits of a device coordinate survive the shift, as in the stored formulas.
Fixed DeviceToFixed(LONG v) { return Fixed::FromRaw(static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 16)); }
}  // namespace

CRect CMapper::ToDeviceRect(const LongRect& r) const {
  return CRect(DeviceRound(r.left), DeviceRound(r.top), DeviceRound(r.right), DeviceRound(r.bottom));
}

CPoint CMapper::ToDevicePoint(const LongPoint& p) const { return CPoint(DeviceRound(p.x), DeviceRound(p.y)); }

LongRect CMapper::FromDeviceRect(const RECT& r) const {
  return LongRect(DeviceToFixed(r.left), DeviceToFixed(r.top), DeviceToFixed(r.right), DeviceToFixed(r.bottom));
}

LongPoint CMapper::FromDevicePoint(POINT p) const { return LongPoint(DeviceToFixed(p.x), DeviceToFixed(p.y)); }

Fixed CMapper::FromDeviceLength(int length) const { return DeviceToFixed(length); }

Fixed CMapper::UnitsToFixed(double length) const { return Fixed::FromRawDoubleTrunc(length * 65536.0 + 0.5); }

// The low five bits of 129, 161 and 193 are all 1, so without their own cases they would come out
// as one whole unit. MulDiv rounds 15728.64 to 15729.
Fixed CMapper::BasePenWidthToFixed(int widthCode) {
  switch (widthCode) {
    case 129: return Fixed::FromRaw(MulDiv(24, 65536, 100));
    case 161: return Fixed::FromRaw(0x8000);
    case 193: return Fixed::FromRaw(0xC000);
    default: return Fixed::FromRaw((static_cast<std::int16_t>(widthCode) & 31) << 16);
  }
}

Fixed CMapper::PenWidthToFixed(int widthCode) const { return BasePenWidthToFixed(widthCode); }

// A width that scales to less than a pixel still gives 1: code 193 gives 1 at factor 1 and 3 at
// factor 4.
int CMapper::PenWidthToPixels(int widthCode) const {
  int whole = ScaleFixed(PenWidthToFixed(widthCode)).WholePart();
  return whole == 0 ? 1 : whole;
}

Fixed CFactorMapper::ScaleFixed(Fixed length) const {
  return Fixed::FromRawDoubleTrunc(length.Raw() / 65536.0 * m_factor * 65536.0 + 0.5);
}

int CFactorMapper::ScaleInt(int length) const { return TruncateDouble(length * m_factor); }

CRect CFactorMapper::ToDeviceRect(const LongRect& r) const {
  CPoint tl = ToDevicePoint(LongPoint(r.left, r.top));
  CPoint br = ToDevicePoint(LongPoint(r.right, r.bottom));
  return CRect(tl, br);
}

CPoint CFactorMapper::ToDevicePoint(const LongPoint& p) const {
  return CPoint(ToDeviceLength(p.x - m_origin.x), ToDeviceLength(p.y - m_origin.y));
}

int CFactorMapper::ToDeviceLength(Fixed length) const { return TruncateDouble(length.Raw() / 65536.0 * m_factor); }

LongRect CFactorMapper::FromDeviceRect(const RECT& r) const {
  LongPoint tl = FromDevicePoint(POINT{r.left, r.top});
  LongPoint br = FromDevicePoint(POINT{r.right, r.bottom});
  return LongRect(tl.x, tl.y, br.x, br.y);
}

LongPoint CFactorMapper::FromDevicePoint(POINT p) const {
  return LongPoint(FromDeviceLength(p.x) + m_origin.x, FromDeviceLength(p.y) + m_origin.y);
}

// The factor must not be zero. What truncation dropped does not come back: at factor 2 a length of
// 1.75 becomes 3 pixels, which return as 1.5.
Fixed CFactorMapper::FromDeviceLength(int length) const {
  return Fixed::FromRawDoubleTrunc(length * 65536.0 / m_factor);
}
