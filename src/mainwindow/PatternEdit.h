#pragma once
// The fill pattern as the pattern editor works on it: N x N pixels (N of 8, 16 or 32), either
// black and white (one bit a pixel, colours {black, white}) or in colour (32 bits a pixel),
// with the editor's whole-pattern operations, its tools' pixel arithmetic and the grid's
// geometry. Patterns come from drawings: one of another size is rebuilt on opening to the
// smallest of 8, 16 and 32 that holds its larger side (32 when larger), tiled from the
// top-left.

#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

struct PatternPixels {
  int n = 8;
  bool mono = true;
  std::vector<COLORREF> pixels = std::vector<COLORREF>(64, RGB(255, 255, 255));

  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * n + x)]; }
  void Set(int x, int y, COLORREF c) { pixels[static_cast<size_t>(y * n + x)] = c; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < n && y < n; }
  bool operator==(const PatternPixels&) const = default;
};

// The pattern size that holds a bitmap whose larger side is `side`.
int PatternSizeFor(int side);
// A pattern from any w x h pixels (row-major, w * h of them): rebuilt to its pattern size by
// tiling from the top-left; `mono` keeps one bit only when every pixel is black or white.
// Empty or damaged sizes give nothing (false).
bool OpenPattern(const std::vector<COLORREF>& pixels, int width, int height, bool mono, PatternPixels& out);

// The pattern at a new size without scaling: the old one tiled from the top-left, its depth
// kept (a larger size repeats it, a smaller one keeps its top-left corner).
PatternPixels TiledToSize(const PatternPixels& p, int size);
// Painting `colour` into a black-and-white pattern first makes it colour unless the colour is
// black or white; true when that happened.
bool PromoteForColour(PatternPixels& p, COLORREF colour);
// Turned black and white: each pixel black or white by its brightness.
void MakeBlackAndWhite(PatternPixels& p);
void InvertPattern(PatternPixels& p);
void MirrorPattern(PatternPixels& p);
void FlipPattern(PatternPixels& p);
// The 4-connected region of the pixel's colour filled with `colour` (inside the pattern).
void FillRegion(PatternPixels& p, int x, int y, COLORREF colour);
// The shift tool: `before` moved by (dx, dy) cyclically (out(x, y) = in((x - dx) mod N,
// (y - dy) mod N)).
PatternPixels ShiftedPattern(const PatternPixels& before, int dx, int dy);
// Stamping a document pattern: black stamp pixels paint `colour`, white ones leave the
// pattern, others are copied; the stamp repeats from the top-left.
void StampPattern(PatternPixels& p, const PatternPixels& stamp, COLORREF colour);
// The same with a stamp of any size (w x h pixels, row-major); `mono` for a one-bit stamp.
void StampPixels(PatternPixels& p, const std::vector<COLORREF>& stamp, int width, int height, bool mono,
                 COLORREF colour);

// The blend tool at one pixel: the pixel becomes the per-channel mean of the blend colour and
// itself (rounded down), and the blend colour the mean of itself and the new pixel.
struct BlendResult {
  COLORREF pixel, blend;
};
BlendResult BlendStep(COLORREF blend, COLORREF pixel);

// The grid: cells of 23, 11 or 5 pixels with a one-pixel gap (192 pixels across).
int PatternCellSize(int n);
int PatternPitch(int n);
// The cell under a grid pixel (truncating toward zero: the strip left of or above the grid
// maps to cell 0).
int PatternCellAt(int pixel, int n);

// The pattern of a bitmap of any size and depth as the editor opens it (one bit only for a
// one-bit bitmap of black and white pixels); false for no bitmap or one too large to read.
bool PatternFromBitmap(HBITMAP bitmap, PatternPixels& out);
// The pixels of a bitmap of any size and depth (at most 4096 a side), row-major from the top;
// `oneBit` for a one-bit bitmap.
bool BitmapPixels(HBITMAP bitmap, std::vector<COLORREF>& pixels, int& width, int& height, bool& oneBit);
// A device-independent section of the pattern: one bit with the colour table {black, white}
// or 32 bits a pixel. The caller owns it.
HBITMAP PatternToBitmap(const PatternPixels& p);

// The grid's input over a pattern: the cell under the pointer, the anchor where the button went
// down, the Shift constraint (0 free, 1 Shift held and the direction not yet known, 2 column
// fixed, 3 row fixed), the stroke's erase flag and the blend tool's colour. The tools are the
// editor's tool buttons.
class PatternStroke {
 public:
  static constexpr int kPencil = 1112, kBlend = 1113, kBucket = 1114, kShift = 1115;
  enum Constraint { kFree = 0, kUndecided = 1, kColumn = 2, kRow = 3 };

  PatternStroke(PatternPixels& pattern, PatternPixels& before) : m_pattern(pattern), m_before(before) {}

  // The button goes down on the current cell: `before` keeps the pattern as it was, the tool
  // applies; true when the tool takes a drag (pencil, blend and shift; not the eyedropper or
  // the bucket).
  bool Press(int tool, COLORREF& colour, bool shift, bool ctrl, bool alt);
  // The pointer over cell (x, y); the tool applies at a new cell while dragging. True when the
  // cell changed.
  bool Move(int x, int y, int tool, COLORREF& colour, bool ctrl, bool alt);
  void Release();

  int m_cellX = 0, m_cellY = 0, m_anchorX = 0, m_anchorY = 0;
  int m_constraint = kFree;
  bool m_dragging = false, m_erase = false;
  COLORREF m_blend = static_cast<COLORREF>(-1);

 private:
  // Returns whether the tool takes a drag.
  bool Apply(int tool, COLORREF& colour, bool ctrl, bool alt, bool first);
  PatternPixels& m_pattern;
  PatternPixels& m_before;
};
