/*
 * Turns slider movement into opacity changes on the view. SetOwner names the view and the target
 * before a drag; each scroll message then passes on the position, and the end of tracking makes
 * the next move a first one again. Setting the position from code sends no scroll message, so
 * SetPosition leaves the drawing alone.
 */
#include "view/TransparencyBar.h"

#include "platform/win/Controls.h"
#include "view/VellaraView.h"

BEGIN_MESSAGE_MAP(CTransparencyBar, CWnd)
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

BOOL CTransparencyBar::Create(CVellaraView* view) {
  m_pView = view;
  if (!CreateEx(WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP | WS_BORDER, 0, 0, 160, 32, view ? view->m_hWnd : nullptr, nullptr))
    return FALSE;
  if (!m_slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(4, 4, 156, 28), this, kSliderId)) return FALSE;
  m_slider.SetRange(0, 100);
  m_slider.SetPageSize(10);
  return TRUE;
}

void CTransparencyBar::SetOwner(CVellaraView* view, int target) {
  m_pView = view;
  m_nTarget = target;
  m_bMoved = false;
}

void CTransparencyBar::SetPosition(int position) { m_slider.SetPos(position); }
int CTransparencyBar::GetPosition() const { return m_slider.GetPos(); }

void CTransparencyBar::ShowAt(CPoint screen) {
  SetWindowPos(nullptr, screen.x, screen.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_SHOWNA);
}

void CTransparencyBar::OnHScroll(UINT code, UINT, CScrollBar*) {
  if (!m_pView) return;
  if (code == TB_ENDTRACK) {
    m_bMoved = false;
    return;
  }
  const int position = m_slider.GetPos();
  // In a drag over 40, 41 and 42 only 40 goes out as first.
  const bool first = !m_bMoved;
  m_bMoved = true;
  m_pView->OnOpacityMoved(m_nTarget, position, first);
}
