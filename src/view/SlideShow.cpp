/*
 * Shows a drawing's layers one by one in a frame that covers the screen. StartSlideShow lets the
 * dialog store its choices in the document, and the view copies them in OnInitialUpdate, so a
 * later change of the settings does not alter a running show. Timer, mouse and keys all move
 * currentLayer through ShowLayer, which asks for a repaint. Manual stepping closes the show when
 * it passes either end, while the timer wraps round; a nonzero seconds turns manual stepping off.
 */
#include "view/SlideShow.h"

#include <algorithm>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/Mapper.h"
#include "platform/afx/CreateContext.h"
#include "platform/afx/WinApp.h"
#include "platform/win/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "render/DrawContext.h"
#include "view/OutputDialogs.h"

// ---- CSlideShowFrame ----

IMPLEMENT_DYNCREATE(CSlideShowFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CSlideShowFrame, CFrameWnd)
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CRect CSlideShowFrame::FullScreenRect() {
  // Starts from the primary screen and grows by the borders and caption of the frame's style. On a
  // screen 1920 wide with 8-pixel borders, left becomes -8 and the width 1936, so the edges lie
  // outside the screen.
  CRect rect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  ::AdjustWindowRectEx(&rect, static_cast<DWORD>(GetStyle()), FALSE, static_cast<DWORD>(GetExStyle()));
  return rect;
}

void CSlideShowFrame::OnWindowPosChanging(WINDOWPOS* wp) {
  CFrameWnd::OnWindowPosChanging(wp);
  const CRect rect = FullScreenRect();
  wp->x = rect.left;
  wp->y = rect.top;
  wp->cx = rect.Width();
  wp->cy = rect.Height();
  // Without clearing these flags, a call that meant to keep place or size would ignore the
  // rectangle set above.
  wp->flags &= ~static_cast<UINT>(SWP_NOMOVE | SWP_NOSIZE);
}

void CSlideShowFrame::OnGetMinMaxInfo(MINMAXINFO* mmi) {
  const CRect rect = FullScreenRect();
  mmi->ptMaxSize = CPoint(rect.Width(), rect.Height());
  mmi->ptMaxPosition = rect.TopLeft();
  // Equal minimum and maximum leave the frame a single possible size.
  mmi->ptMinTrackSize = mmi->ptMaxSize;
  mmi->ptMaxTrackSize = mmi->ptMaxSize;
}

// ---- CSlideShowView ----

IMPLEMENT_DYNCREATE(CSlideShowView, CView)

BEGIN_MESSAGE_MAP(CSlideShowView, CView)
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CVellaraDoc* CSlideShowView::GetDocument() const { return static_cast<CVellaraDoc*>(m_pDocument); }

int CSlideShowView::LastLayer() const {
  const CVellaraDoc* doc = GetDocument();
  return doc ? std::max(doc->GetLayerCount() - 1, 0) : 0;
}

void CSlideShowView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  const CVellaraDoc* doc = GetDocument();
  seconds = doc ? static_cast<int>(doc->m_nSlideInterval) : 0;
  // A master needs a slide beside it: with one layer, that layer is the show.
  useMaster = doc && doc->m_bFirstLayerIsMasterSlide && doc->GetLayerCount() >= 2 ? 1 : 0;
  // Must follow useMaster, which FirstSlide reads: the show starts at layer index 1 over a master,
  // else at 0.
  currentLayer = FirstSlide();
  if (seconds != 0) timerId = static_cast<int>(SetTimer(kSlideTimer, static_cast<UINT>(seconds) * 1000u, nullptr));
}

void CSlideShowView::OnDraw(CDC* dc) {
  CVellaraDoc* doc = GetDocument();
  if (!doc) return;
  CRect client;
  GetClientRect(&client);
  // Slides are reduced to fit, never enlarged.
  const double zoom = std::min(doc->GetFitZoom(client.Width(), client.Height()), 1.0);
  CFactorMapper mapper(zoom, LongPoint());
  CPalette* palette = doc->GetPalette();
  CPalette* old = palette ? dc->SelectPalette(palette, FALSE) : nullptr;
  if (palette) dc->RealizePalette();
  {
    // The inner block ends the context's life before the old palette goes back into the same DC.
    CDrawContext context(dc, &mapper, doc, doc);
    const int layers = doc->GetLayerCount();
    bool broken = false;
    // When Draw returns true for the master, the slide is not drawn over it.
    if (useMaster && layers > 0) broken = doc->GetLayer(0)->Draw(context, true, false, nullptr);
    if (!broken && currentLayer >= 0 && currentLayer < layers) doc->GetLayer(currentLayer)->Draw(context, true, false, nullptr);
  }
  if (old) dc->SelectPalette(old, FALSE);
}

void CSlideShowView::ShowLayer(int layer) {
  currentLayer = layer;
  Invalidate();
}

void CSlideShowView::CloseShow() {
  // Destroying the frame takes this view with it, so callers return at once and touch no member
  // afterwards.
  if (CFrameWnd* frame = GetParentFrame()) frame->DestroyWindow();
}

void CSlideShowView::OnTimer(UINT_PTR id) {
  if (id != kSlideTimer) {
    CView::OnTimer(id);
    return;
  }
  // With a master and four layers the indexes run 1, 2, 3, 1; without a master the show starts
  // again at 0.
  ShowLayer(currentLayer < LastLayer() ? currentLayer + 1 : FirstSlide());
}

void CSlideShowView::OnLButtonDown(UINT, CPoint) {
  if (seconds != 0) return;
  if (currentLayer >= LastLayer())
    CloseShow();
  else
    ShowLayer(currentLayer + 1);
}

void CSlideShowView::OnRButtonDown(UINT, CPoint) { CloseShow(); }

void CSlideShowView::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == 27 || ch == 3) {
    CloseShow();
    return;
  }
  CView::OnChar(ch, repeat, flags);
}

void CSlideShowView::OnKeyDown(UINT, UINT, UINT) {}

BOOL CSlideShowView::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    const UINT key = static_cast<UINT>(msg->wParam);
    // The closing keys are tested before the timed-mode return below, so they also end a timed
    // show.
    if (key == VK_CANCEL || key == VK_ESCAPE || (key == VK_PAUSE && (::GetKeyState(VK_CONTROL) & 0x8000))) {
      CloseShow();
      return TRUE;
    }
    if (seconds != 0) return TRUE;
    if (key == VK_LEFT) {
      if (currentLayer <= FirstSlide())
        CloseShow();
      else
        ShowLayer(currentLayer - 1);
    } else if (key == VK_RIGHT) {
      if (currentLayer >= LastLayer())
        CloseShow();
      else
        ShowLayer(currentLayer + 1);
    }
    return TRUE;
  }
  // This range covers characters and Alt combinations too, so Alt+F4 does not reach the default
  // handling while the view has the focus.
  if (msg->message >= WM_KEYUP && msg->message <= WM_SYSDEADCHAR) return TRUE;
  return CView::PreTranslateMessage(msg);
}

void CSlideShowView::OnDestroy() {
  CView::OnDestroy();
  if (timerId) KillTimer(static_cast<UINT_PTR>(timerId));
  timerId = 0;
}

// ---- starting ----

CSlideShowFrame* StartSlideShow(CVellaraDoc* doc, CWnd* owner) {
  if (!doc) return nullptr;
  CSlideShowDlg dialog(doc, owner);
  if (dialog.DoModal() != IDOK) return nullptr;
  // Tested after the dialog, so its choices are stored even when no show opens.
  if (doc->GetLayerCount() < 1) return nullptr;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CSlideShowView);
  context.m_pCurrentDoc = doc;
  auto* frame = new CSlideShowFrame;
  if (!frame->Create(nullptr, "Slide Show", WS_POPUP | WS_VISIBLE | WS_CAPTION, CFrameWnd::rectDefault, AfxGetMainWnd(),
                     nullptr, 0, &context))
    return nullptr;  // a frame that failed to create deletes itself
  // Leads to the view's OnInitialUpdate, which picks the first slide and starts the timer.
  frame->InitialUpdateFrame(doc, TRUE);
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  return frame;
}
