#include "mainwindow/ArrowButton.h"

#include "platform/afx/PaintDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

BEGIN_MESSAGE_MAP(CArrowButton, CButton)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CArrowButton::SendCommand() {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

// The button's own press handling stands in for the control's: the command goes at the press,
// not at the release, so the control's click must not follow.
void CArrowButton::OnLButtonDown(UINT, CPoint point) {
  SetCapture();
  m_bPressed = TRUE;
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(point)) SendCommand();
  if (m_bAutoRepeat) SetTimer(kRepeatTimer, kRepeatInterval, nullptr);
  Invalidate();
}

// Quick presses each count.
void CArrowButton::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CArrowButton::OnLButtonUp(UINT, CPoint) {
  KillTimer(kRepeatTimer);
  ReleaseCapture();
  m_bPressed = FALSE;
  Invalidate();
}

void CArrowButton::OnMouseMove(UINT, CPoint point) {
  if (::GetCapture() != m_hWnd) {
    m_nHover = 1;
    // Held to see the mouse leave.
    SetCapture();
    Invalidate();
  }
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point) && !m_bPressed) {
    ReleaseCapture();
    m_nHover = -1;
    Invalidate();
  }
}

void CArrowButton::OnTimer(UINT_PTR id) {
  if (id != kRepeatTimer) {
    CButton::OnTimer(id);
    return;
  }
  if (IsWindowVisible())
    SendCommand();
  else
    KillTimer(kRepeatTimer);
}

BOOL CArrowButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CArrowButton::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, ::GetSysColor(m_bPressed ? COLOR_3DLIGHT : COLOR_BTNFACE));
  const COLORREF edge = ::GetSysColor(m_nHover == 1 ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
  dc.Draw3dRect(&r, edge, edge);
  const int c = (r.left + r.right) / 2 - 1, m = (r.top + r.bottom) / 2;
  const COLORREF black = RGB(0, 0, 0);
  // Three columns of 1, 3 and 5 pixels, the point on the side the arrow shows.
  for (int column = 0; column < 3; ++column) {
    const int half = m_nDirection == 0 ? column : 2 - column;
    for (int y = m - half; y <= m + half; ++y) dc.SetPixel(c + column, y, black);
  }
}
