#pragma once
// Selections the drawing context's own operations make for their duration.

#include "render/DrawContext.h"
#include "render/GDI.h"

// Where the device strokes and the context draws: the pen object, then the pen brush.
struct SelectedPen {
  explicit SelectedPen(CDrawContext* context)
      : pen(context->m_pDC, &context->m_penObject), brush(context->m_pDC, &context->m_penBrush) {}
  CGDIObject<CPen> pen;
  CGDIObject<CBrush> brush;
};
