#include "tools/TextSketcher.h"

#include <algorithm>

#include "document/VellaraDoc.h"
#include "platform/gdi/DC.h"
#include "render/DrawContext.h"
#include "shapes/KVText.h"
#include "view/VellaraView.h"

namespace {

constexpr UINT kCreationAction = 505;
// A box narrower than this, in drawing units, is a click.
const Fixed kMinimumBoxWidth(5);
// Where a clicked text's empty box sits from the click: just above and left of it.
const LongPoint kClickOffset(Fixed(-3), Fixed(-6));

// The height of a line of the default text, in pixels at the view's zoom.
int DefaultFontHeight(CVellaraView* view) {
  CVellaraDoc* doc = view->GetDocument();
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CDrawContext context(&memory, &view->GetDocMapper(), doc, doc);
  context.SetTextParams(doc->m_defaultTextParams);
  context.SelectTextFont(doc->m_defaultTextParams, Fixed(), false);
  TEXTMETRIC metrics{};
  context.GetTextMetrics(metrics);
  context.RestoreFont();
  return metrics.tmHeight;
}

}  // namespace

bool CTextSketcher::Complete(CDC* dc, const LongPoint& point) {
  CRubberBandSketcher::Complete(dc, point);
  CVellaraDoc* doc = m_view->GetDocument();
  const Fixed fontHeight(DefaultFontHeight(m_view));
  const bool click = (m_current.x - m_start.x).Abs() < kMinimumBoxWidth || (m_current.y - m_start.y).Abs() < fontHeight;
  if (click) m_current = m_start;
  const LongRect r(Min(m_start.x, m_current.x), Min(m_start.y, m_current.y), Max(m_start.x, m_current.x),
                   Max(m_start.y, m_current.y));
  LongPoint corners[4] = {LongPoint(r.left, r.top), LongPoint(r.right, r.top), LongPoint(r.right, r.bottom),
                          LongPoint(r.left, r.bottom)};
  CKVText* text;
  if (click) {
    text = new CKVText(CKVText::boxAutoSize);
    for (LongPoint& corner : corners) corner += kClickOffset;
  } else {
    m_view->SaveUndo(kCreationAction);
    text = new CKVText(CKVText::boxFixed);
  }
  for (int i = 0; i < 4; ++i) text->SetShapePoint(i, corners[i]);
  text->SetPenModel(doc->m_defaultPen);
  text->SetFillModelRaw(doc->m_defaultFill);
  text->SetTextParamsRaw(doc->m_defaultTextParams);
  text->UpdateExtent();
  text->SetDatumIndex(-3);
  doc->AddShape(text, nullptr);
  m_view->SelectShape(text, false, false);
  m_view->StartTextEditing(text);
  return true;
}
