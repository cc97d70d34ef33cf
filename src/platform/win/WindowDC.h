#pragma once
// Internal: device contexts on windows' backing images.

#include "platform/win/UiState.h"

class QRegion;

namespace ui {
// A context on the window's client image; `clip` limits where it draws (device pixels), and
// `origin` is where device point (0, 0) lies in the image (window coordinates for GetWindowDC).
HDC CreateWindowDC(Window* w, const QRegion* clip, POINT origin);
void ReleaseWindowDC(HDC hdc);
// Fills the part of the window being painted (or its whole client area) with a class brush.
void FillBackground(Window* w, HDC hdc, HBRUSH brush);
}  // namespace ui
