// The images of the attribute editors: the two end styles of a thick pen beside the pen
// sample of Attribute Options (32 x 32 icons with alpha), a bar with square ends (322) and
// one with round ends (323); the line style editor's rulers (351 x 21, black on the light grey
// that is mapped to the button face), a unit every 3 pixels as points: inches 216 pixels
// apart with eighths (147), centimetres 85 apart with millimetres (148); the pattern editor's
// tool and operation pictures (20 x 18, black on the light grey of the button face), its stamp
// picture, the blend tool's cursor (a colour picture whose white takes the blend colour, and
// its mask) and the fill bucket's cursor.

#include <cstdint>
#include <cstdlib>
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

constexpr COLORREF kFaceGrey = RGB(192, 192, 192);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr int kToolWidth = 20, kToolHeight = 18;

PixelCanvas ToolCanvas() { return PixelCanvas(kToolWidth, kToolHeight, kFaceGrey); }

void Disc(PixelCanvas& c, int cx, int cy, int radius, COLORREF color) {
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) c.Set(x, y, color);
}

// Invert: a square half black, half white.
std::vector<BYTE> InvertPicture() {
  PixelCanvas c = ToolCanvas();
  c.Fill(4, 3, 9, 14, kInk);
  c.Fill(10, 3, 15, 14, kPaper);
  c.Frame(4, 3, 15, 14, kInk);
  return c.Dib24();
}

// Mirror: a triangle and its image across an upright line.
std::vector<BYTE> MirrorPicture() {
  PixelCanvas c = ToolCanvas();
  for (int y = 2; y <= 15; y += 2) c.Set(10, y, kInk);
  for (int k = 0; k <= 5; ++k) c.Line(3 + k, 4 + k, 3 + k, 14 - k, kInk);
  c.Line(17, 4, 17, 14, kInk);
  c.Line(17, 4, 12, 9, kInk);
  c.Line(12, 9, 17, 14, kInk);
  return c.Dib24();
}

// Flip: the same across a level line.
std::vector<BYTE> FlipPicture() {
  PixelCanvas c = ToolCanvas();
  for (int x = 2; x <= 17; x += 2) c.Set(x, 9, kInk);
  for (int k = 0; k <= 5; ++k) c.Line(5 + k, 2 + k, 15 - k, 2 + k, kInk);
  c.Line(5, 16, 15, 16, kInk);
  c.Line(5, 16, 10, 11, kInk);
  c.Line(10, 11, 15, 16, kInk);
  return c.Dib24();
}

// Pencil: a slanted pencil, its point at the bottom left. Along the pencil u = x - y runs
// from the point to the end, across it v = x + y.
std::vector<BYTE> PencilPicture() {
  PixelCanvas c = ToolCanvas();
  for (int y = 0; y < kToolHeight; ++y)
    for (int x = 0; x < kToolWidth; ++x) {
      const int u = x - y, v = x + y - 20;
      if (u >= -7 && u <= 11 && std::abs(v) <= 2) {
        const bool edge = std::abs(v) == 2 || u == 11 || u == -7 || u >= 8;
        c.Set(x, y, edge ? kInk : kPaper);
      } else if (u >= -13 && u < -7 && 2 * std::abs(v) <= u + 13) {
        c.Set(x, y, kInk);
      }
    }
  return c.Dib24();
}

// Blend: two overlapping discs, the overlap grey.
std::vector<BYTE> BlendPicture() {
  PixelCanvas c = ToolCanvas();
  Disc(c, 7, 9, 5, kInk);
  Disc(c, 13, 9, 5, kPaper);
  for (int y = 4; y <= 14; ++y)
    for (int x = 8; x <= 12; ++x)
      if ((x - 7) * (x - 7) + (y - 9) * (y - 9) <= 25 && (x - 13) * (x - 13) + (y - 9) * (y - 9) <= 25)
        c.Set(x, y, RGB(128, 128, 128));
  c.Circle(13, 9, 5, kInk);
  return c.Dib24();
}

// Fill bucket: a tipped pail pouring a drop.
std::vector<BYTE> BucketPicture() {
  PixelCanvas c = ToolCanvas();
  c.Line(5, 8, 10, 3, kInk);
  c.Line(10, 3, 15, 8, kInk);
  c.Line(15, 8, 10, 13, kInk);
  c.Line(10, 13, 5, 8, kInk);
  for (int y = 5; y <= 11; ++y) c.Line(10 - (4 - std::abs(y - 8)), y, 10 + (4 - std::abs(y - 8)), y, kPaper);
  c.Line(5, 8, 10, 13, kInk);
  c.Fill(3, 9, 4, 13, kInk);
  c.Set(3, 14, kInk);
  return c.Dib24();
}

// Shift: arrows out to the four sides.
std::vector<BYTE> ShiftPicture() {
  PixelCanvas c = ToolCanvas();
  c.Line(3, 9, 16, 9, kInk);
  c.Line(10, 2, 10, 15, kInk);
  c.ArrowHead(3, 9, -1, 0, 3, kInk);
  c.ArrowHead(16, 9, 1, 0, 3, kInk);
  c.ArrowHead(10, 2, 0, -1, 3, kInk);
  c.ArrowHead(10, 15, 0, 1, 3, kInk);
  return c.Dib24();
}

// The stamp: a small checked pattern beside the menu's down arrow.
std::vector<BYTE> StampPicture() {
  PixelCanvas c(28, 18, kFaceGrey);
  c.Fill(3, 3, 16, 14, kPaper);
  for (int y = 3; y <= 14; y += 2)
    for (int x = 3 + (y / 2) % 2; x <= 16; x += 2) c.Set(x, y, kInk);
  c.Frame(2, 2, 17, 15, kInk);
  for (int k = 0; k < 3; ++k) c.Line(20 + k, 7 + k, 26 - k, 7 + k, kInk);
  return c.Dib24();
}

// The blend cursor, 32 x 32: a cross-hair round its click point (7, 7) and a sample disc of
// the blend colour (white here) outlined in black; the mask keeps both and nothing else.
PixelCanvas BlendCursorCanvas(COLORREF background) {
  PixelCanvas c(32, 32, background);
  c.Line(7, 1, 7, 13, kInk);
  c.Line(1, 7, 13, 7, kInk);
  Disc(c, 19, 19, 8, kPaper);
  c.Circle(19, 19, 8, kInk);
  c.Circle(19, 19, 9, kInk);
  return c;
}

std::vector<BYTE> BlendCursorMask() {
  PixelCanvas shape = BlendCursorCanvas(RGB(255, 0, 255));
  PixelCanvas mask(32, 32, kPaper);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (shape.Pixel(x, y) != RGB(255, 0, 255)) mask.Set(x, y, kInk);
  return mask.DibMonochrome(kInk);
}

// The fill bucket's cursor: the pail in black with a white outline, the drop at the click
// point.
std::vector<BYTE> BucketCursor() {
  constexpr int size = 32;
  std::vector<int> ink(size * size, 0);  // 0 clear, 1 black, 2 white
  const auto set = [&](int x, int y, int v) {
    if (x >= 0 && y >= 0 && x < size && y < size) ink[static_cast<size_t>(y * size + x)] = v;
  };
  // The pail: a square turned 45 degrees, its mouth to the lower left.
  for (int y = 4; y <= 22; ++y)
    for (int x = 8; x <= 26; ++x) {
      const int d = std::abs(x - 17) + std::abs(y - 13);
      if (d <= 9) set(x, y, d >= 8 ? 1 : 2);
    }
  for (int k = 0; k <= 9; ++k) set(8 + k, 13 + k, 1);
  // The pouring drop down to the click point (3, 27).
  for (int y = 14; y <= 27; ++y) {
    set(3, y, 1);
    set(4, y, y < 26 ? 1 : 0);
  }
  std::vector<BYTE> bytes(kHeader + 4 * static_cast<std::size_t>(size * size), 0);
  Put32(bytes, 0, kHeader);
  Put32(bytes, 4, size);
  Put32(bytes, 8, static_cast<std::uint32_t>(-size));
  bytes[12] = 1;
  bytes[14] = 32;
  Put32(bytes, 20, 4 * size * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int v = ink[static_cast<size_t>(y * size + x)];
      if (v == 0) {
        // A white rim round the black.
        for (int dy = -1; dy <= 1 && v == 0; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < size && ny < size && ink[static_cast<size_t>(ny * size + nx)] == 1) {
              v = 2;
              break;
            }
          }
      }
      const std::uint32_t pixel = v == 1 ? kBlack : v == 2 ? 0xFFFFFFFF : kClear;
      Put32(bytes, kHeader + 4 * static_cast<std::size_t>(y * size + x), pixel);
    }
  return bytes;
}

}  // namespace

void RegisterEditorImages() {
  AfxRegisterBitmap(262, [] { return BlendPicture(); });
  AfxRegisterBitmap(263, [] { return ShiftPicture(); });
  AfxRegisterBitmap(264, [] { return BucketPicture(); });
  AfxRegisterBitmap(265, [] { return PencilPicture(); });
  AfxRegisterBitmap(266, [] { return FlipPicture(); });
  AfxRegisterBitmap(267, [] { return MirrorPicture(); });
  AfxRegisterBitmap(268, [] { return InvertPicture(); });
  AfxRegisterBitmap(174, [] { return StampPicture(); });
  AfxRegisterBitmap(271, [] { return BlendCursorMask(); });
  AfxRegisterBitmap(5081, [] { return BlendCursorCanvas(kInk).Dib24(); });
  AfxRegisterCursor(141, [] { return BucketCursor(); }, POINT{3, 27});
  AfxRegisterIcon(322, [] { return EndStyleIcon(false); });
  AfxRegisterIcon(323, [] { return EndStyleIcon(true); });
  AfxRegisterBitmap(147, [] { return Ruler(216.0, 8); });
  AfxRegisterBitmap(148, [] { return Ruler(72.0 / 2.54 * 3.0, 10); });
}
