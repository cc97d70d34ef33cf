#include "resources/PixelCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

PixelCanvas::PixelCanvas(int width, int height, COLORREF background)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width * height), background) {}

COLORREF PixelCanvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  return m_pixels[static_cast<std::size_t>(y * m_width + x)];
}

void PixelCanvas::Set(int x, int y, COLORREF color) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  m_pixels[static_cast<std::size_t>(y * m_width + x)] = color;
}

void PixelCanvas::Line(int x0, int y0, int x1, int y1, COLORREF color) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Set(x0, y0, color);
    if (x0 == x1 && y0 == y1) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void PixelCanvas::Frame(int left, int top, int right, int bottom, COLORREF color) {
  Line(left, top, right, top, color);
  Line(left, bottom, right, bottom, color);
  Line(left, top, left, bottom, color);
  Line(right, top, right, bottom, color);
}

void PixelCanvas::Fill(int left, int top, int right, int bottom, COLORREF color) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) Set(x, y, color);
}

void PixelCanvas::Circle(int cx, int cy, int radius, COLORREF color) { Arc(cx, cy, radius, 0, 360, color); }

void PixelCanvas::Arc(int cx, int cy, int radius, double fromDegrees, double toDegrees, COLORREF color) {
  const int steps = std::max(8, radius * 16);
  int lastX = 0, lastY = 0;
  for (int i = 0; i <= steps; ++i) {
    const double a = (fromDegrees + (toDegrees - fromDegrees) * i / steps) * 3.14159265358979323846 / 180.0;
    const int x = cx + static_cast<int>(std::lround(radius * std::cos(a)));
    const int y = cy - static_cast<int>(std::lround(radius * std::sin(a)));
    if (i > 0) Line(lastX, lastY, x, y, color);
    lastX = x;
    lastY = y;
  }
}

void PixelCanvas::ArrowHead(int x, int y, int dx, int dy, int length, COLORREF color) {
  // Rows across the direction grow by one pixel on each side per step back from the tip.
  for (int step = 0; step < length; ++step) {
    const int bx = x - dx * step, by = y - dy * step;
    for (int side = -step; side <= step; ++side) Set(bx + dy * side, by + dx * side, color);
  }
}

std::vector<BYTE> PixelCanvas::Dib24() const {
  const int stride = (m_width * 3 + 3) / 4 * 4;
  const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), m_width, m_height, 1, 24, BI_RGB,
                                static_cast<DWORD>(stride * m_height), 0, 0, 0, 0};
  std::vector<BYTE> dib(sizeof(header) + static_cast<std::size_t>(stride * m_height));
  std::memcpy(dib.data(), &header, sizeof(header));
  BYTE* bits = dib.data() + sizeof(header);
  for (int y = 0; y < m_height; ++y) {
    BYTE* row = bits + static_cast<std::size_t>((m_height - 1 - y) * stride);
    for (int x = 0; x < m_width; ++x) {
      const COLORREF c = Pixel(x, y);
      row[x * 3] = GetBValue(c);
      row[x * 3 + 1] = GetGValue(c);
      row[x * 3 + 2] = GetRValue(c);
    }
  }
  return dib;
}

std::vector<BYTE> PixelCanvas::DibMonochrome(COLORREF ink) const {
  const int stride = ((m_width + 31) / 32) * 4;
  const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), m_width, m_height, 1, 1, BI_RGB,
                                static_cast<DWORD>(stride * m_height), 0, 0, 2, 2};
  const RGBQUAD colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  std::vector<BYTE> dib(sizeof(header) + sizeof(colours) + static_cast<std::size_t>(stride * m_height));
  std::memcpy(dib.data(), &header, sizeof(header));
  std::memcpy(dib.data() + sizeof(header), colours, sizeof(colours));
  BYTE* bits = dib.data() + sizeof(header) + sizeof(colours);
  for (int y = 0; y < m_height; ++y) {
    BYTE* row = bits + static_cast<std::size_t>((m_height - 1 - y) * stride);
    for (int x = 0; x < m_width; ++x)
      if (Pixel(x, y) != ink) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  }
  return dib;
}
