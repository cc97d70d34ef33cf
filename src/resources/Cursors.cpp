// The program's cursor images, drawn here as 32 x 32 packed DIBs with alpha: a cross-hair
// and, for the object-snap modes and a dimension text sliding along its line, a small mark
// beside it.

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/base/Resource.h"
#include "resources/ProgramResources.h"
#include "resources/DimensionsIds.h"
#include "resources/ShapesIds.h"

namespace {

constexpr int kSize = 32;
constexpr int kHeader = 40;
constexpr POINT kHotSpot{15, 15};

enum class Mark { none, square, triangle, circle, horizontal, vertical };

void Put32(std::vector<BYTE>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// Whether the pixel (x, y) belongs to the figure, before its one-pixel white outline.
bool Inked(int x, int y, Mark mark) {
  if ((x == kHotSpot.x && y >= 4 && y <= 26) || (y == kHotSpot.y && x >= 4 && x <= 26)) return true;
  const int mx = x - 24, my = y - 24;  // the mark sits below right of the cross
  switch (mark) {
    case Mark::none: return false;
    case Mark::square: return std::abs(mx) <= 4 && std::abs(my) <= 4 && (std::abs(mx) == 4 || std::abs(my) == 4);
    case Mark::triangle:
      if (my < -4 || my > 4) return false;
      return my == 4 ? std::abs(mx) <= 4 : std::abs(mx) == (my + 4) / 2;
    case Mark::horizontal: return my == 0 ? std::abs(mx) <= 5 : std::abs(mx) == 5 - std::abs(my) && std::abs(my) <= 2;
    case Mark::vertical: return mx == 0 ? std::abs(my) <= 5 : std::abs(my) == 5 - std::abs(mx) && std::abs(mx) <= 2;
    case Mark::circle: {
      const int d = mx * mx + my * my;
      return d >= 12 && d <= 24;
    }
  }
  return false;
}

std::vector<BYTE> CursorImage(Mark mark) {
  std::vector<BYTE> bytes(kHeader + 4 * kSize * kSize, 0);
  Put32(bytes, 0, kHeader);
  Put32(bytes, 4, kSize);
  Put32(bytes, 8, static_cast<std::uint32_t>(-kSize));  // top-down rows
  bytes[12] = 1;                                        // planes
  bytes[14] = 32;                                       // bits per pixel
  Put32(bytes, 20, 4 * kSize * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      std::uint32_t pixel = 0;  // transparent
      if (Inked(x, y, mark)) {
        pixel = 0xFF000000;  // black
      } else {
        for (int dy = -1; dy <= 1 && !pixel; ++dy)
          for (int dx = -1; dx <= 1 && !pixel; ++dx)
            if (x + dx >= 0 && x + dx < kSize && y + dy >= 0 && y + dy < kSize && Inked(x + dx, y + dy, mark))
              pixel = 0xFFFFFFFF;  // white outline
      }
      Put32(bytes, kHeader + 4 * (static_cast<std::size_t>(y) * kSize + x), pixel);
    }
  }
  return bytes;
}

}  // namespace

void RegisterProgramCursors() {
  AfxRegisterCursor(IDC_TRACK, [] { return CursorImage(Mark::none); }, kHotSpot);
  AfxRegisterCursor(IDC_TRACK_SNAP_END, [] { return CursorImage(Mark::square); }, kHotSpot);
  AfxRegisterCursor(IDC_TRACK_SNAP_MIDDLE, [] { return CursorImage(Mark::triangle); }, kHotSpot);
  AfxRegisterCursor(IDC_TRACK_SNAP_CENTRE, [] { return CursorImage(Mark::circle); }, kHotSpot);
  AfxRegisterCursor(IDC_DIM_SLIDE_HORIZONTAL, [] { return CursorImage(Mark::horizontal); }, kHotSpot);
  AfxRegisterCursor(IDC_DIM_SLIDE_VERTICAL, [] { return CursorImage(Mark::vertical); }, kHotSpot);
}
