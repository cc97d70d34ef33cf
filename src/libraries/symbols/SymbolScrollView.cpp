/*
 * Shows one borrowed shape and lets a click move its datum. SetSymbol places the shape and sizes
 * the scroll range, OnDraw paints it, and in datum mode OnLButtonDown writes the new datum into
 * the shape and marks the library modified. The cross is drawn by inversion, so drawing it again
 * at the same spot removes it. A hit on a shape point makes the cross blink, with OnTimer running
 * down the count in m_nBlinks.
 */
#include "libraries/symbols/SymbolScrollView.h"

#include <algorithm>

#include "geometry/Mapper.h"
#include "libraries/symbols/SymbolLibraryDoc.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/WinApp.h"
#include "platform/gdi/DC.h"
#include "platform/win/Cursor.h"
#include "platform/win/Messages.h"
#include "render/DrawContext.h"
#include "resources/SymbolLibraryIds.h"
#include "shapes/KVShape.h"

IMPLEMENT_DYNCREATE(CSymbolScrollView, CScrollView)

BEGIN_MESSAGE_MAP(CSymbolScrollView, CScrollView)
  ON_WM_MOUSEACTIVATE()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
constexpr UINT_PTR kBlinkTimer = 1;
constexpr UINT kBlinkStep = 100;  // ms
constexpr int kMargin = 5;
}  // namespace

CSymbolScrollView::CSymbolScrollView() = default;

void CSymbolScrollView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  // The form may have shown a symbol already.
  if (!m_pShape) SetScrollSizes(MM_TEXT, CSize(1, 1));
}

void CSymbolScrollView::SetSymbol(CKVShape* shape) {
  m_bNormalMode = true;
  m_pShape = shape;
  if (m_nBlinks && m_hWnd) KillTimer(kBlinkTimer);
  m_nBlinks = 0;
  if (shape) {
    LongRect extent = shape->CalcExtent();
    shape->InflateByPenWidth(extent);
    const CMapper mapper;
    const CRect pixels = mapper.ToDeviceRect(extent);
    // The shape itself is moved, not the view: with its pixels starting at (12, -3) it shifts by
    // (-7, 8) and then starts at (5, 5). A width of 100 pixels gives a scroll range of 110.
    shape->Offset(LongPoint(Fixed(kMargin - pixels.left), Fixed(kMargin - pixels.top)));
    if (m_hWnd) SetScrollSizes(MM_TEXT, CSize(pixels.Width() + 2 * kMargin, pixels.Height() + 2 * kMargin));
  } else if (m_hWnd) {
    SetScrollSizes(MM_TEXT, CSize(1, 1));
  }
  if (m_hWnd) Invalidate();
}

void CSymbolScrollView::SetDatumMode(bool normal) {
  m_bNormalMode = normal;
  if (m_hWnd) Invalidate();
}

void CSymbolScrollView::OnDraw(CDC* dc) {
  if (!m_pShape || !m_pLibrary) return;
  CRect client;
  GetClientRect(&client);
  // The device context's origin is already shifted by the scroll position, so the clip rectangle
  // has to be shifted as well.
  client.OffsetRect(GetScrollPosition());
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&client);
  CMapper mapper;
  {
    CDrawContext context(dc, &mapper, m_pLibrary, m_pLibrary);
    m_pShape->Draw(&context);
    if (!m_bNormalMode) m_pShape->DrawHandles(&context);
  }
  if (!m_bNormalMode) InvertCross(dc);
  dc->RestoreDC(saved);
}

void CSymbolScrollView::InvertCross(CDC* dc) {
  const CPoint at = CMapper().ToDevicePoint(m_pShape->GetDatum());
  const int old = dc->SetROP2(R2_NOT);
  // LineTo leaves out its end point, hence 5 after 4: for a datum at (20, 30) the first stroke
  // covers (16, 26) to (24, 34).
  dc->MoveTo(at.x - 4, at.y - 4);
  dc->LineTo(at.x + 5, at.y + 5);
  dc->MoveTo(at.x + 4, at.y - 4);
  dc->LineTo(at.x - 5, at.y + 5);
  dc->SetROP2(old);
}

void CSymbolScrollView::InvertCrossNow() {
  CClientDC dc(this);
  // Drawing outside WM_PAINT has to set the scroll origin itself.
  OnPrepareDC(&dc);
  InvertCross(&dc);
}

// Bypasses CView's handling, which would make the preview the frame's active view in place of the
// form.
int CSymbolScrollView::OnMouseActivate(CWnd*, UINT, UINT) { return MA_ACTIVATE; }

BOOL CSymbolScrollView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (m_bNormalMode || hitTest != HTCLIENT) return CScrollView::OnSetCursor(wnd, hitTest, message);
  ::SetCursor(AfxGetApp()->LoadCursor(IDC_SYMBOL_DATUM_CURSOR));
  return TRUE;
}

void CSymbolScrollView::OnLButtonDown(UINT, CPoint point) {
  if (m_bNormalMode || !m_pShape) return;
  point += GetScrollPosition();
  const CMapper mapper;
  const LongRect& extent = m_pShape->GetExtent();
  CRect pixels = mapper.ToDeviceRect(extent);
  // PtInRect leaves out the right and bottom edges; the extra pixel lets a click on them count.
  pixels.right += 1;
  pixels.bottom += 1;
  if (!pixels.PtInRect(point)) return;
  LongPoint at = mapper.FromDevicePoint(point);
  at.x = std::clamp(at.x, extent.left, extent.right);
  at.y = std::clamp(at.y, extent.top, extent.bottom);
  const LongRect near(at.x - Fixed(2), at.y - Fixed(2), at.x + Fixed(3), at.y + Fixed(3));
  LongPoint found;
  const int index = m_pShape->FindShapePointInRect(found, near, 0);
  if (index < 0) {
    m_pShape->SetDatum(at);
    Invalidate();
  } else {
    if (m_nBlinks) {
      KillTimer(kBlinkTimer);
      // An odd number of inversions left would leave the old cross hidden.
      if (m_nBlinks % 2) InvertCrossNow();
      m_nBlinks = 0;
    }
    // InvertCross reads the datum from the shape, so the old cross has to be inverted before the
    // index changes.
    InvertCrossNow();  // the old cross goes
    m_pShape->SetDatumIndex(static_cast<SHORT>(index));
    // Five inversions 100 ms apart: it blinks and stays.
    InvertCrossNow();
    // The new cross is already visible, and an even number of further inversions leaves it so.
    m_nBlinks = 4;
    SetTimer(kBlinkTimer, kBlinkStep, nullptr);
  }
  if (m_pLibrary) m_pLibrary->SetModifiedFlag(TRUE);
}

void CSymbolScrollView::OnTimer(UINT_PTR id) {
  if (id != kBlinkTimer) return CScrollView::OnTimer(id);
  if (m_nBlinks <= 0 || !m_pShape || m_bNormalMode) {
    KillTimer(kBlinkTimer);
    m_nBlinks = 0;
    return;
  }
  InvertCrossNow();
  if (--m_nBlinks == 0) KillTimer(kBlinkTimer);
}
