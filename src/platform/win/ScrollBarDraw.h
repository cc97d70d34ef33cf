#pragma once
// Internal: scroll-bar geometry, drawing and tracking.

#include "platform/win/UiState.h"

class QPainter;
class QPoint;
class QRect;

namespace ui {
struct ScrollBarGeometry {
  int arrow = 0;        // length of each arrow button
  int track = 0;        // length between the arrows
  int thumbStart = 0;   // from the bar's start
  int thumbLength = 0;  // 0 when there is nothing to scroll
};
ScrollBarGeometry MeasureScrollBar(const ScrollBarState& bar, int length, int thickness);
void DrawScrollBar(QPainter& p, const QRect& r, bool vertical, const ScrollBarState& bar, bool enabled);
void DrawWindowScrollBars(QPainter& p, Window* w, QPoint windowOrigin);
void TrackScrollBar(HWND hwnd, int bar, POINT screenPt);
void RegisterScrollBarClass();
}  // namespace ui
