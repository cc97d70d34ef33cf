// The program's small bitmaps, drawn here pixel by pixel and registered as packed DIBs.

#include <cstring>
#include <vector>

#include "platform/base/Resource.h"
#include "platform/gdi/GdiTypes.h"
#include "resources/PixelCanvas.h"
#include "resources/ProgramResources.h"
#include "resources/ToolsInfoIds.h"

namespace {

// A one-bit picture: '#' is colour 1 (white), anything else colour 0 (black). Inverted onto
// the drawing, only the '#' pixels change.
std::vector<BYTE> MonochromeDib(const char* const* rows, int width, int height) {
  const int stride = ((width + 31) / 32) * 4;
  const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), width, height, 1, 1, BI_RGB,
                                static_cast<DWORD>(stride * height), 0, 0, 2, 2};
  const RGBQUAD colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  std::vector<BYTE> dib(sizeof(header) + sizeof(colours) + static_cast<std::size_t>(stride * height));
  std::memcpy(dib.data(), &header, sizeof(header));
  std::memcpy(dib.data() + sizeof(header), colours, sizeof(colours));
  BYTE* bits = dib.data() + sizeof(header) + sizeof(colours);
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up.
    BYTE* row = bits + static_cast<std::size_t>((height - 1 - y) * stride);
    for (int x = 0; x < width; ++x)
      if (rows[y][x] == '#') row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  }
  return dib;
}

constexpr const char* kMarkerA[kMarkerHeight] = {
    "...#...",
    "..#.#..",
    ".#...#.",
    "#.....#",
    "#.....#",
    "#######",
    "#.....#",
    "#.....#",
    "#.....#",
};

constexpr const char* kMarkerB[kMarkerHeight] = {
    "######.",
    "#.....#",
    "#.....#",
    "#.....#",
    "######.",
    "#.....#",
    "#.....#",
    "#.....#",
    "######.",
};

// The Find/Replace dialog's fold button: a small raised square with a triangle pointing up
// (the dialog folds away) or down (it opens again).
std::vector<BYTE> FoldButton(bool pointsUp) {
  PixelCanvas c(13, 13, RGB(212, 208, 200));
  c.Line(0, 0, 12, 0, RGB(255, 255, 255));
  c.Line(0, 0, 0, 12, RGB(255, 255, 255));
  c.Line(12, 0, 12, 12, RGB(128, 128, 128));
  c.Line(0, 12, 12, 12, RGB(128, 128, 128));
  for (int row = 0; row < 4; ++row) {
    const int y = pointsUp ? 4 + row : 8 - row;
    c.Line(6 - row, y, 6 + row, y, RGB(0, 0, 0));
  }
  return c.Dib24();
}

}  // namespace

void RegisterProgramBitmaps() {
  AfxRegisterBitmap(IDB_FIND_EXPANDED, [] { return FoldButton(true); });
  AfxRegisterBitmap(IDB_FIND_COLLAPSED, [] { return FoldButton(false); });
  AfxRegisterBitmap(IDB_MARKER_A, [] { return MonochromeDib(kMarkerA, kMarkerWidth, kMarkerHeight); });
  AfxRegisterBitmap(IDB_MARKER_B, [] { return MonochromeDib(kMarkerB, kMarkerWidth, kMarkerHeight); });
}
