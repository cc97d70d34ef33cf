#pragma once
// The main window's own caption band and frame, in client coordinates of a client area w × h:
// where a point sizes or moves the window, where the band's parts lie for a title of a given
// width, and what a click in the band does.
//
// Hit zones: with b the sizing border (padded border + frame) and d the corner length
// (border + 2 × b), the rows y < b and y >= h - b size the window at the top or bottom, their
// first and last d pixels being corners; between them the first and last b columns size it at
// the sides; the rest is client area. A maximised window is all client area.

#include "platform/base/WinTypes.h"

constexpr int kCaptionBandHeight = 32;
// The glyph squares at the right and the height of the band's click zone.
constexpr int kCaptionButtonSize = 40;
constexpr int kCaptionIconPosition = 4;
constexpr int kCaptionIconSize = 24;
constexpr int kQuickAccessIconSize = 20;
constexpr int kQuickAccessIconTop = 6;
constexpr int kQuickAccessIconLeft[3] = {52, 80, 108};  // Save, Undo, Redo
constexpr int kCaptionSeparatorLeft[2] = {40, 140};
constexpr int kCaptionSeparatorTop = 8;
constexpr int kCaptionSeparatorWidth = 2;
constexpr int kCaptionSeparatorHeight = 16;
// The smallest window the frame can be dragged to.
constexpr int kMinimumTrackWidth = 100;
constexpr int kMinimumTrackHeight = 32;

struct CaptionFrameMetrics {
  int border;  // b
  int corner;  // d
};
// The metrics of the window layer: SM_CXPADDEDBORDER + SM_CXFRAME, SM_CXBORDER + 2 × b.
CaptionFrameMetrics GetCaptionFrameMetrics();

// The hit-test code (HTTOPLEFT ... HTBOTTOMRIGHT, HTCLIENT) of a client point.
int CaptionHitTest(int x, int y, int width, int height, const CaptionFrameMetrics& metrics, bool maximised);

enum class CaptionTitle { Window, Program, None };

struct CaptionBandLayout {
  bool quickAccess = false;
  CaptionTitle title = CaptionTitle::None;
  int titleLeft = 0;   // 140 with the quick-access icons, else 28
  int titleRight = 0;  // the minimise square's left edge
};

// The band for a client width and the widths of the window's title and of the program's.
// Without room for the title beside the icons (width - title - 120 < 136) the quick-access
// icons go; without room at all (width - title - 172 < 0) the program's title stands in, and
// when that does not fit either no title shows.
CaptionBandLayout LayOutCaptionBand(int width, int windowTitleWidth, int programTitleWidth);

enum class CaptionClick { None, Save, Undo, Redo, Close, MaximizeRestore, Minimize, Move };

// What a left click at a client point does: within the top 40 pixels, a shown quick-access
// icon's command, the glyph squares from the right (close, maximise or restore, minimise) and
// moving the window anywhere else; None below.
CaptionClick CaptionClickAt(int x, int y, int width, bool quickAccessShown);
