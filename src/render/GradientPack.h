#pragma once
// A gradient fill: colour stops painted along a straight axis at an angle (linear) or outward
// from a centre (radial). Documents keep their gradients in their packed items; fills of kind 2
// point to them by index.

#include <vector>

#include "platform/files/Collections.h"
#include "platform/base/Rect.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CArchive;
class CDC;
class CFile;
namespace Gdiplus {
class Graphics;
}

class CGradientPack {
 public:
  CGradientPack() = default;
  CGradientPack(const CGradientPack& other) { *this = other; }
  CGradientPack& operator=(const CGradientPack& other);
  virtual ~CGradientPack() = default;

  // Empties both arrays; flag, angle and centre become 0.
  void Reset();
  // Equal up to half a degree of angle and a thousandth of centre and positions.
  BOOL IsEqual(const CGradientPack& other) const;
  // The stops in use: as many as both arrays hold.
  int GetStopCount() const;

  // The form inside the native drawing file (its "GRAD" resource), in memory order.
  void WriteNative(CFile& file) const;
  // False, with the gradient reset, when the bytes run out or hold an impossible count.
  BOOL ReadNative(CFile& file);

  // Painting with an opacity 0-255 that applies to every stop; no stops paint nothing.
  void Paint(CDC* dc, const RECT& rect, int alpha) const;
  void Paint(Gdiplus::Graphics* graphics, const RECT& rect, int alpha) const;
  // Linear at the given angle whatever the flag (the gradient editor).
  void PaintLinear(CDC* dc, const RECT& rect, double angle, int alpha) const;
  void PaintLinear(Gdiplus::Graphics* graphics, const RECT& rect, double angle, int alpha) const;
  void PaintRadial(CDC* dc, const RECT& rect, int alpha) const;
  void PaintRadial(Gdiplus::Graphics* graphics, const RECT& rect, int alpha) const;
  // A new 32 x 32 screen bitmap, white under the gradient; the caller owns it.
  HBITMAP CreatePreview(int alpha) const;

  // The stop list handed to the brushes: position 0 with the first colour, the stops between,
  // position 1 with the last colour; colours as ARGB with the given alpha.
  void GetPaintStops(BYTE alpha, std::vector<Gdiplus::ARGB>& colors, std::vector<Gdiplus::REAL>& positions) const;
  // Where the linear brush runs (p1 first colour, p2 last) and the rectangle it fills.
  static void GetLinearLayout(const RECT& rect, double angle, POINT& p1, POINT& p2, RECT& fill);
  // The square (x, y, side) of the radial brush's circle and its centre.
  static void GetRadialLayout(const RECT& rect, double centerX, double centerY, int& x, int& y, int& side,
                              POINT& center);

  bool m_bRadial = false;
  CArray<double, double> m_positions;  // 0.0 to 1.0, in order
  CArray<COLORREF, COLORREF> m_colors; // one per position, RGB
  double m_angle = 0;                  // degrees, linear gradients
  double m_centerX = 0;                // radial centre: 0 the middle, -0.5 left, 0.5 right
  double m_centerY = 0;                // -0.5 top, 0.5 bottom
};

// The archive form.
void LoadGradientPack(CArchive& ar, CGradientPack& gradient);
void StoreGradientPack(CArchive& ar, const CGradientPack& gradient);

// The "GRAD" resource of the native drawing file: the count as a little-endian int32, then
// every gradient in its native form.
void WriteGradientResource(CFile& file, const CGradientPack* gradients, int count);
// Fills gradients[0 .. n - 1] and returns n; -1 when the count is negative or above
// maxCount or a gradient is damaged.
int ReadGradientResource(CFile& file, CGradientPack* gradients, int maxCount);
