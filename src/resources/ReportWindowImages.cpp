// The report windows' images: the grid's checkerboard (rows alternately 0x55 and 0xAA), the
// row-handle and drop-down glyphs side by side on white (the image list's mask colour), and
// the column-resize cursor, a double bar with arrows to the left and right.

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/Resource.h"
#include "platform/gdi/GdiTypes.h"
#include "resources/PixelCanvas.h"
#include "resources/ProgramResources.h"
#include "resources/ReportWindowsIds.h"

namespace {

std::vector<BYTE> Checkerboard() {
  constexpr int kSide = 8, kStride = 4;
  const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), kSide, kSide, 1, 1, BI_RGB, kStride * kSide, 0, 0, 2, 2};
  const RGBQUAD colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  std::vector<BYTE> dib(sizeof(header) + sizeof(colours) + kStride * kSide, 0);
  std::memcpy(dib.data(), &header, sizeof(header));
  std::memcpy(dib.data() + sizeof(header), colours, sizeof(colours));
  BYTE* bits = dib.data() + sizeof(header) + sizeof(colours);
  for (int y = 0; y < kSide; ++y) bits[(kSide - 1 - y) * kStride] = (y % 2) ? 0xAA : 0x55;  // bottom-up rows
  return dib;
}

std::vector<BYTE> Glyphs() {
  constexpr int s = kReportGlyphSize;
  PixelCanvas c(2 * s, s, RGB(255, 255, 255));
  const COLORREF ink = RGB(0, 0, 0);
  // Row handle: a triangle pointing right.
  for (int i = 0; i < 4; ++i) c.Line(1 + i, i, 1 + i, 6 - i, ink);
  // Drop-down: a triangle pointing down.
  for (int i = 0; i < 4; ++i) c.Line(s + i, 1 + i, s + 6 - i, 1 + i, ink);
  return c.Dib24();
}

void Put32(std::vector<BYTE>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
}

bool ResizeInk(int x, int y) {
  const int dx = x - 15, dy = y - 15;
  if ((dx == -1 || dx == 1) && dy >= -7 && dy <= 7) return true;     // the two bars
  if (dy == 0 && ((dx >= -7 && dx <= -3) || (dx >= 3 && dx <= 7))) return true;  // the shafts
  const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  return ax + ay == 8 && ay <= 2 && ax >= 6;  // the heads, pointing out
}

std::vector<BYTE> ResizeCursor() {
  constexpr int kSize = 32, kHeader = 40;
  std::vector<BYTE> bytes(kHeader + 4 * kSize * kSize, 0);
  Put32(bytes, 0, kHeader);
  Put32(bytes, 4, kSize);
  Put32(bytes, 8, static_cast<std::uint32_t>(-kSize));  // top-down rows
  bytes[12] = 1;
  bytes[14] = 32;
  Put32(bytes, 20, 4 * kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      std::uint32_t pixel = 0;
      if (ResizeInk(x, y)) {
        pixel = 0xFF000000;
      } else {
        for (int dy = -1; dy <= 1 && !pixel; ++dy)
          for (int dx = -1; dx <= 1 && !pixel; ++dx)
            if (ResizeInk(x + dx, y + dy)) pixel = 0xFFFFFFFF;
      }
      Put32(bytes, kHeader + 4 * (static_cast<std::size_t>(y) * kSize + x), pixel);
    }
  return bytes;
}

}  // namespace

void RegisterReportWindowImages() {
  AfxRegisterBitmap(IDB_REPORT_PATTERN, [] { return Checkerboard(); });
  AfxRegisterBitmap(IDB_REPORT_GLYPHS, [] { return Glyphs(); });
  AfxRegisterCursor(IDC_REPORT_COLUMN_RESIZE, [] { return ResizeCursor(); }, POINT{15, 15});
}
