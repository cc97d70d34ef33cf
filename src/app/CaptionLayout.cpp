/*
 * Works out the caption band and the sizing frame by arithmetic on the numbers passed in; only
 * GetCaptionFrameMetrics asks the system, and its result feeds CaptionHitTest. LayOutCaptionBand
 * decides whether the quick-access icons show, and CaptionClickAt has to be told that same
 * decision for the same width, or clicks will not match the band.
 */
#include "app/CaptionLayout.h"

#include "platform/gdi/Gdi.h"
#include "platform/win/Messages.h"

namespace {

constexpr int kTitleLeftWithQuickAccess = 140;
constexpr int kTitleLeftAlone = 28;
// The title needs this much room beside the icons, and this much beside the glyphs alone.
constexpr int kRoomBesideQuickAccess = 136;
constexpr int kRoomBesideGlyphs = 172;
constexpr int kGlyphsWidth = 3 * kCaptionButtonSize;
// Each quick-access icon's zone runs to the next icon: 52-79, 80-107, 108-135.
constexpr int kQuickAccessZoneWidth = 28;

}  // namespace

CaptionFrameMetrics GetCaptionFrameMetrics() {
  const int border = ::GetSystemMetrics(SM_CXPADDEDBORDER) + ::GetSystemMetrics(SM_CXFRAME);
  return CaptionFrameMetrics{border, ::GetSystemMetrics(SM_CXBORDER) + 2 * border};
}

int CaptionHitTest(int x, int y, int width, int height, const CaptionFrameMetrics& m, bool maximised) {
  if (maximised) return HTCLIENT;
  // Corners reach d pixels along the edge but only b rows deep. With b = 8 and d = 17, the point
  // (12, 4) is a top-left corner, while (4, 12) is the left side.
  if (y < m.border) return x < m.corner ? HTTOPLEFT : x < width - m.corner ? HTTOP : HTTOPRIGHT;
  if (y < height - m.border) return x < m.border ? HTLEFT : x < width - m.border ? HTCLIENT : HTRIGHT;
  return x < m.corner ? HTBOTTOMLEFT : x < width - m.corner ? HTBOTTOM : HTBOTTOMRIGHT;
}

CaptionBandLayout LayOutCaptionBand(int width, int windowTitleWidth, int programTitleWidth) {
  CaptionBandLayout layout;
  layout.titleRight = width - kGlyphsWidth;
  // With a window title of 300 and a program title of 100, the icons show from width 556, the
  // window title alone from 472 and the program title from 272; below that the title stays None.
  if (width - windowTitleWidth - kGlyphsWidth >= kRoomBesideQuickAccess) {
    layout.quickAccess = true;
    layout.title = CaptionTitle::Window;
    layout.titleLeft = kTitleLeftWithQuickAccess;
    return layout;
  }
  layout.titleLeft = kTitleLeftAlone;
  if (width - windowTitleWidth - kRoomBesideGlyphs >= 0)
    layout.title = CaptionTitle::Window;
  else if (width - programTitleWidth - kRoomBesideGlyphs >= 0)
    layout.title = CaptionTitle::Program;
  return layout;
}

CaptionClick CaptionClickAt(int x, int y, int width, bool quickAccessShown) {
  if (y < 0 || y >= kCaptionButtonSize) return CaptionClick::None;
  // The icons are tested before the glyphs. The layout shows them only when the minimise square
  // starts at 136 or further right, just where the Redo zone ends, so the two groups do not
  // overlap.
  if (quickAccessShown) {
    const CaptionClick commands[3] = {CaptionClick::Save, CaptionClick::Undo, CaptionClick::Redo};
    for (int i = 0; i < 3; ++i) {
      const int left = kQuickAccessIconLeft[i];
      if (x >= left && x < left + kQuickAccessZoneWidth) return commands[i];
    }
  }
  if (x >= width - kCaptionButtonSize) return CaptionClick::Close;
  if (x >= width - 2 * kCaptionButtonSize) return CaptionClick::MaximizeRestore;
  if (x >= width - 3 * kCaptionButtonSize) return CaptionClick::Minimize;
  return CaptionClick::Move;
}
