#pragma once
// Where a floating palette's frame sizes, closes and moves, and how much of a maximised one is
// client area. The frames draw their own caption band: the whole window is client area, the
// band is the top 32 rows, a one-pixel border runs along the other sides, and presses in the
// top 40 rows close the window at the right end or drag it elsewhere.
//
// Sizing zones, with f = padded border + frame and g = 2f + border: the rows y < f and
// y >= h - f size at the top or bottom, their first and last g pixels being corners; between
// them the first and last f columns size at the sides. A size grip widens the bottom-right
// corner to 2g wide and 2f high.

#include <functional>

#include "platform/base/Rect.h"

constexpr int kFloatingCaptionHeight = 32;
// Presses this far down still close or drag (the painted band is shorter).
constexpr int kFloatingPressBandHeight = 40;
constexpr int kFloatingCloseWidth = 40;
constexpr int kFloatingNarrowCloseWidth = 20;
constexpr int kFloatingNarrowGlyphWidth = 24;
constexpr int kFloatingGlyphHeight = 40;
// Below this width the close area and glyph box narrow.
constexpr int kFloatingNarrowWidth = 120;

struct FloatingFrameMetrics {
  int paddedBorder;  // SM_CXPADDEDBORDER
  int frame;         // SM_CXFRAME
  int border;        // SM_CXBORDER
};
FloatingFrameMetrics GetFloatingFrameMetrics();

// The hit-test code (HTCLIENT, HTLEFT ... HTBOTTOMRIGHT) of a client point; a frame that
// cannot be sized, or is maximised, is client area everywhere.
int FloatingFrameHitTest(POINT client, const RECT& clientRect, const FloatingFrameMetrics& metrics, bool sizable,
                         bool sizeGrip, bool maximised);

enum class FloatingFramePress { None, Close, Drag };
// What a left press at a client point of a window `width` wide does.
FloatingFramePress FloatingFramePressAt(POINT client, int width);
// The close area (clicks) and the box the close glyph is centred in (painting), in client
// coordinates of a window `width` wide.
CRect FloatingCloseArea(int width);
CRect FloatingGlyphBox(int right, int top, int width);

// Whether the monitor has an auto-hide task bar on the edge (ABE_LEFT ... ABE_BOTTOM).
using AutoHideBarQuery = std::function<bool(UINT edge, const RECT& monitor)>;
// The client rectangle of a maximised frame: when it covers the whole monitor, the side of the
// first edge (bottom, left, top, right) with an auto-hide bar moves in by a pixel so that the
// bar can still be reached.
RECT FloatingMaximisedClient(RECT client, const RECT& monitor, const AutoHideBarQuery& hasAutoHideBar);
// The desktop's answer: the newer question naming the monitor.
bool DesktopHasAutoHideBar(UINT edge, const RECT& monitor);
