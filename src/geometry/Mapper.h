#pragma once
// Mappers convert between drawing coordinates (Fixed) and device pixels of the device being
// drawn into, and turn pen-width codes into widths. All drawing and device-space hit testing
// goes through a CMapper pointer, so one shape code serves the screen at any zoom, printer
// pages, off-screen bitmaps and pictures.

#include "geometry/Fixed.h"
#include "platform/base/Object.h"
#include "platform/base/Rect.h"

class CMapper : public CObject {
  DECLARE_DYNAMIC(CMapper)

 public:
  CMapper() = default;
  ~CMapper() override = default;

  virtual Fixed ScaleFixed(Fixed length) const { return length; }
  virtual int ScaleInt(int length) const { return length; }
  virtual CRect ToDeviceRect(const LongRect& r) const;
  virtual CPoint ToDevicePoint(const LongPoint& p) const;
  virtual int ToDeviceLength(Fixed length) const { return DeviceRound(length); }
  virtual LongRect FromDeviceRect(const RECT& r) const;
  virtual LongPoint FromDevicePoint(POINT p) const;
  virtual Fixed FromDeviceLength(int length) const;
  // A length in the document's base unit.
  virtual Fixed UnitsToFixed(double length) const;
  virtual int PenWidthToPixels(int widthCode) const;
  virtual Fixed PenWidthToFixed(int widthCode) const;
  virtual float ScaleLineWeight(float weight) const { return weight; }

  // The base mapper's rounding to whole device units: to the nearest unit with halves toward
  // zero, negative values like positive ones.
  static int DeviceRound(Fixed v) {
    std::int32_t raw = v.Raw();
    if (raw >= 0) return static_cast<int>((static_cast<std::int64_t>(raw) + 0x7FFF) >> 16);
    return -static_cast<int>((-static_cast<std::int64_t>(raw) + 0x7FFF) >> 16);
  }
  // The width code's Fixed width, whatever mapper is asked: 129, 161 and 193 are the
  // fractional widths 0.24, 0.5 and 0.75; any other code (code & 31) whole units.
  static Fixed BasePenWidthToFixed(int widthCode);
};

// Multiplies by a factor after subtracting an origin: printing, previews, image export and
// the slide show build one on the stack. It reports CMapper's run-time class.
class CFactorMapper : public CMapper {
 public:
  CFactorMapper(double factor, const LongPoint& origin) : m_factor(factor), m_origin(origin) {}

  double GetFactor() const { return m_factor; }
  const LongPoint& GetOrigin() const { return m_origin; }

  Fixed ScaleFixed(Fixed length) const override;
  int ScaleInt(int length) const override;
  CRect ToDeviceRect(const LongRect& r) const override;
  CPoint ToDevicePoint(const LongPoint& p) const override;
  int ToDeviceLength(Fixed length) const override;
  LongRect FromDeviceRect(const RECT& r) const override;
  LongPoint FromDevicePoint(POINT p) const override;
  Fixed FromDeviceLength(int length) const override;

 private:
  double m_factor;
  LongPoint m_origin;
};
