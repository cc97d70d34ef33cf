// The pictures of the editing dialogs: the parallel-line buttons (where the two lines lie
// about the drawn path, which ends are closed, whether corners join) and the bracket that
// links the two factors of Contract and Expand.

#include "platform/base/Resource.h"
#include "resources/EditDialogIds.h"
#include "resources/PixelCanvas.h"
#include "resources/ProgramResources.h"

namespace {

constexpr int kWidth = 32, kHeight = 20;
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kPath = RGB(200, 0, 0);

// The drawn path, dotted, at a height.
void Path(PixelCanvas& c, int y) {
  for (int x = 3; x <= 28; x += 2) c.Set(x, y, kPath);
}

// The two lines of a band between two heights, closed at the ends asked for.
void Band(PixelCanvas& c, int top, int bottom, bool capStart, bool capEnd) {
  c.Line(6, top, 25, top, kInk);
  c.Line(6, bottom, 25, bottom, kInk);
  if (capStart) c.Line(6, top, 6, bottom, kInk);
  if (capEnd) c.Line(25, top, 25, bottom, kInk);
}

std::vector<BYTE> Alignment(int alignment) {
  PixelCanvas c(kWidth, kHeight, kFace);
  // Left of the path going right is above it on the screen.
  const int top = alignment == 0 ? 3 : alignment == 1 ? 6 : 10;
  Band(c, top, top + 7, true, true);
  Path(c, 10);
  return c.Dib24();
}

std::vector<BYTE> Caps(int caps) {
  PixelCanvas c(kWidth, kHeight, kFace);
  Band(c, 6, 13, (caps & 1) != 0, (caps & 2) != 0);
  return c.Dib24();
}

std::vector<BYTE> Joints(bool joined) {
  PixelCanvas c(kWidth, kHeight, kFace);
  // A corner of the band going right, then down.
  if (joined) {
    c.Line(4, 3, 26, 3, kInk);
    c.Line(26, 3, 26, 18, kInk);
    c.Line(4, 9, 20, 9, kInk);
    c.Line(20, 9, 20, 18, kInk);
  } else {
    // Each side kept apart: the lines cross at the corner without meeting.
    c.Line(4, 3, 26, 3, kInk);
    c.Line(4, 9, 26, 9, kInk);
    c.Line(26, 3, 26, 9, kInk);
    c.Line(20, 3, 20, 18, kInk);
    c.Line(26, 3, 26, 18, kInk);
    c.Line(20, 3, 26, 3, kInk);
  }
  c.Line(4, 3, 4, 9, kInk);
  c.Line(20, 18, 26, 18, kInk);
  return c.Dib24();
}

std::vector<BYTE> LinkBracket() {
  PixelCanvas c(12, 26, kFace);
  c.Line(1, 4, 6, 4, kInk);
  c.Line(6, 4, 6, 21, kInk);
  c.Line(1, 21, 6, 21, kInk);
  c.Line(6, 12, 10, 12, kInk);
  c.Line(6, 13, 10, 13, kInk);
  return c.Dib24();
}

}  // namespace

void RegisterEditDialogBitmaps() {
  AfxRegisterBitmap(IDB_PARALLEL_ALIGN_LEFT, [] { return Alignment(0); });
  AfxRegisterBitmap(IDB_PARALLEL_ALIGN_CENTRE, [] { return Alignment(1); });
  AfxRegisterBitmap(IDB_PARALLEL_ALIGN_RIGHT, [] { return Alignment(2); });
  AfxRegisterBitmap(IDB_PARALLEL_CAP_NONE, [] { return Caps(0); });
  AfxRegisterBitmap(IDB_PARALLEL_CAP_START, [] { return Caps(1); });
  AfxRegisterBitmap(IDB_PARALLEL_CAP_END, [] { return Caps(2); });
  AfxRegisterBitmap(IDB_PARALLEL_CAP_BOTH, [] { return Caps(3); });
  AfxRegisterBitmap(IDB_PARALLEL_JOIN_NONE, [] { return Joints(false); });
  AfxRegisterBitmap(IDB_PARALLEL_JOIN_MITRE, [] { return Joints(true); });
  AfxRegisterBitmap(IDB_SCALE_LINKED, [] { return LinkBracket(); });
}
