#pragma once
// Selections the drawing context's own operations make for their duration.

#include <optional>

#include "render/DrawContext.h"
#include "render/GDI.h"

// Where the device strokes and the context draws: the pen object, then the pen brush. Where
// both are selected already (an operation of many segments holds them for all of them) and
// the pen is solid, selecting them again changes nothing that is drawn, and is left out; a
// context whose calls are kept gets every selection as before.
struct SelectedPen {
  explicit SelectedPen(CDrawContext* context) {
    if (Held(*context)) return;
    pen.emplace(context->m_pDC, &context->m_penObject);
    brush.emplace(context->m_pDC, &context->m_penBrush);
  }
  static bool Held(const CDrawContext& context) {
    const CDC* dc = context.m_pDC;
    const auto holds = [&](HDC h) {
      return !h || (::GetCurrentObject(h, OBJ_PEN) == context.m_penObject.m_hObject &&
                    ::GetCurrentObject(h, OBJ_BRUSH) == context.m_penBrush.m_hObject);
    };
    return context.m_solidPen.made && context.m_penObject.m_hObject && context.m_penBrush.m_hObject && holds(dc->m_hDC) &&
           (dc->m_hAttribDC == dc->m_hDC || holds(dc->m_hAttribDC)) && !dc->PlatformRecords();
  }
  std::optional<CGDIObject<CPen>> pen;
  std::optional<CGDIObject<CBrush>> brush;
};

// The pen and brush selected for every segment of an outline, on a context that does not keep
// its calls (there, each segment selects them itself, as it always has).
struct SelectedPenForOutline {
  explicit SelectedPenForOutline(CDrawContext* context) {
    if (!context->m_pDC->PlatformRecords()) held.emplace(context);
  }
  std::optional<SelectedPen> held;
};
