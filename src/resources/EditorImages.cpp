// The images of the attribute editors: the two end styles of a thick pen beside the pen
// sample of Attribute Options (32 x 32 icons with alpha), a bar with square ends (322) and
// one with round ends (323); the line style editor's rulers (351 x 21, black on the light grey
// that is mapped to the button face), a unit every 3 pixels as points: inches 216 pixels
// apart with eighths (147), centimetres 85 apart with millimetres (148).

#include <cstdint>
#include <vector>

#include "platform/base/Resource.h"
#include "resources/PixelCanvas.h"
#include "resources/ProgramResources.h"

namespace {

constexpr std::size_t kHeader = 40;
constexpr int kSize = 32;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kClear = 0;

void Put32(std::vector<BYTE>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// A horizontal bar 10 pixels thick from x 6 to 25, its ends square or half discs.
std::vector<BYTE> EndStyleIcon(bool round) {
  std::vector<BYTE> bytes(kHeader + 4 * static_cast<std::size_t>(kSize * kSize), 0);
  Put32(bytes, 0, kHeader);
  Put32(bytes, 4, kSize);
  Put32(bytes, 8, static_cast<std::uint32_t>(-kSize));  // top-down rows
  bytes[12] = 1;
  bytes[14] = 32;
  Put32(bytes, 20, 4 * kSize * kSize);
  constexpr int top = 11, bottom = 20, left = 6, right = 25;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      bool on = y >= top && y <= bottom && x >= left && x <= right;
      if (round && on) {
        // The ends are half discs of the bar's half thickness around the end's middle.
        const double cy = (top + bottom) / 2.0, radius = (bottom - top + 1) / 2.0;
        const double cx = x < left + radius ? left + radius : x > right - radius ? right - radius : x;
        on = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
      }
      Put32(bytes, kHeader + 4 * static_cast<std::size_t>(y * kSize + x), on ? kBlack : kClear);
    }
  return bytes;
}

// Digits 3 x 5 for the rulers' numbers, a row of three bits each from the top.
constexpr BYTE kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                 {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

void Digit(PixelCanvas& c, int left, int top, int digit, COLORREF ink) {
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 3; ++column)
      if (kDigits[digit][row] & (4 >> column)) c.Set(left + column, top + row, ink);
}

// Marks along the bottom edge: the whole units long and numbered, halves middling, the
// smallest divisions short.
std::vector<BYTE> Ruler(double pixelsPerUnit, int divisions) {
  constexpr int kWidth = 351, kHeight = 21;
  constexpr COLORREF kFace = RGB(192, 192, 192), kInk = RGB(0, 0, 0);
  PixelCanvas c(kWidth, kHeight, kFace);
  c.Line(0, kHeight - 1, kWidth - 1, kHeight - 1, kInk);
  const double step = pixelsPerUnit / divisions;
  for (int k = 0; k * step < kWidth; ++k) {
    const int x = static_cast<int>(k * step + 0.5);
    const bool whole = k % divisions == 0, half = (k * 2) % divisions == 0;
    const int length = whole ? 12 : half ? 7 : 4;
    c.Line(x, kHeight - 1 - length, x, kHeight - 1, kInk);
    if (whole) {
      const int unit = k / divisions;
      if (unit < 10) Digit(c, x + 2, 2, unit, kInk);
    }
  }
  return c.Dib24();
}

}  // namespace

void RegisterEditorImages() {
  AfxRegisterIcon(322, [] { return EndStyleIcon(false); });
  AfxRegisterIcon(323, [] { return EndStyleIcon(true); });
  AfxRegisterBitmap(147, [] { return Ruler(216.0, 8); });
  AfxRegisterBitmap(148, [] { return Ruler(72.0 / 2.54 * 3.0, 10); });
}
