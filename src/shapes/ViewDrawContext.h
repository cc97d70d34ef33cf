#pragma once
// A drawing context on the view's window, prepared as the view paints: where labels and
// dimension texts are measured outside a paint.

#include "platform/afx/PaintDC.h"
#include "render/DrawContext.h"
#include "shapes/ShapeView.h"

struct ViewDrawContext {
  explicit ViewDrawContext(CShapeView* view)
      : dc(view->GetViewWnd()), draw((view->PrepareViewDC(&dc), &dc), view->GetMapper(), view->GetRenderDocument(),
                                     nullptr) {}
  CClientDC dc;
  CDrawContext draw;
};
