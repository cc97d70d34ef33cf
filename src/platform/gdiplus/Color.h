#pragma once
// A 32-bit ARGB colour: alpha in the high byte, then red, green, blue.

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class Color {
 public:
  enum : ARGB { Black = 0xFF000000u, White = 0xFFFFFFFFu, Transparent = 0x00FFFFFFu };
  static constexpr int AlphaShift = 24;
  static constexpr int RedShift = 16;
  static constexpr int GreenShift = 8;
  static constexpr int BlueShift = 0;

  Color() : m_argb(Black) {}
  Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
  Color(ARGB argb) : m_argb(argb) {}

  BYTE GetAlpha() const { return static_cast<BYTE>(m_argb >> AlphaShift); }
  BYTE GetA() const { return GetAlpha(); }
  BYTE GetRed() const { return static_cast<BYTE>(m_argb >> RedShift); }
  BYTE GetR() const { return GetRed(); }
  BYTE GetGreen() const { return static_cast<BYTE>(m_argb >> GreenShift); }
  BYTE GetG() const { return GetGreen(); }
  BYTE GetBlue() const { return static_cast<BYTE>(m_argb >> BlueShift); }
  BYTE GetB() const { return GetBlue(); }
  ARGB GetValue() const { return m_argb; }
  void SetValue(ARGB argb) { m_argb = argb; }
  // A COLORREF holds red in its low byte; the colour becomes opaque.
  void SetFromCOLORREF(COLORREF rgb) { m_argb = MakeARGB(255, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)); }
  COLORREF ToCOLORREF() const { return RGB(GetRed(), GetGreen(), GetBlue()); }

  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return (static_cast<ARGB>(a) << AlphaShift) | (static_cast<ARGB>(r) << RedShift) |
           (static_cast<ARGB>(g) << GreenShift) | (static_cast<ARGB>(b) << BlueShift);
  }

 private:
  ARGB m_argb;
};

}  // namespace Gdiplus
