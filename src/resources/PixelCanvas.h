#pragma once
// A small picture drawn pixel by pixel with lines, rectangles and circles, for the program's
// built-in images, and turned into a packed DIB.

#include <vector>

#include "platform/gdi/GdiTypes.h"

class PixelCanvas {
 public:
  PixelCanvas(int width, int height, COLORREF background);
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  COLORREF Pixel(int x, int y) const;
  // Outside the picture nothing is drawn.
  void Set(int x, int y, COLORREF color);
  void Line(int x0, int y0, int x1, int y1, COLORREF color);
  // Inclusive corners.
  void Frame(int left, int top, int right, int bottom, COLORREF color);
  void Fill(int left, int top, int right, int bottom, COLORREF color);
  void Circle(int cx, int cy, int radius, COLORREF color);
  // The part of a circle between two angles in degrees (counter-clockwise from the right).
  void Arc(int cx, int cy, int radius, double fromDegrees, double toDegrees, COLORREF color);
  // A filled triangle pointing along a direction, its tip at (x, y).
  void ArrowHead(int x, int y, int dx, int dy, int length, COLORREF color);

  // A bottom-up 24-bit DIB.
  std::vector<BYTE> Dib24() const;
  // A bottom-up one-bit DIB: `ink` pixels are colour 0 (black), the rest colour 1 (white).
  std::vector<BYTE> DibMonochrome(COLORREF ink) const;

 private:
  int m_width, m_height;
  std::vector<COLORREF> m_pixels;
};
