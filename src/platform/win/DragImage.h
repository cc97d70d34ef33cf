#pragma once
// Internal: the image list's drag image, drawn over a top-level window as it is presented.

#include "platform/base/WinTypes.h"

class QPainter;

namespace ui {
void PaintDragImage(QPainter& painter, HWND topLevel);
}
