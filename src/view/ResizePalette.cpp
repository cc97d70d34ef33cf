/*
 * Builds the bar from its dialog template, hides the position block and closes the gap it leaves,
 * then treats Enter as a click on Apply. Keys that it does not take go on to the base class.
 */
#include "view/ResizePalette.h"

#include "platform/afx/Controls.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/win/Input.h"
#include "platform/win/WindowStyles.h"

bool CResizePalette::Create(CFrameWnd* frame, CToolTipCtrl* frameTips) {
  if (!CDialogBar::Create(frame, IDD, WS_CHILD | CBRS_TOP | CBRS_FLOATING | CBRS_SIZE_FIXED, kBarId)) return false;
  if (frameTips && frameTips->m_hWnd) {
    for (int id : {IDC_ABSOLUTE, IDC_RELATIVE, IDC_SELECT_POINT, IDC_APPLY})
      if (CWnd* control = GetDlgItem(id)) frameTips->AddTool(control, static_cast<UINT>(id));
  }
  ModifyStyle(WS_VISIBLE, 0);
  for (int id : {IDC_POSITION_LABEL, IDC_POSITION_X_LABEL, IDC_POSITION_Y_LABEL, IDC_POSITION_X, IDC_POSITION_Y})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  for (int id : {IDC_SELECT_POINT, IDC_APPLY}) {
    CWnd* button = GetDlgItem(id);
    if (!button) continue;
    CRect r;
    button->GetWindowRect(&r);
    // A child is placed in its parent's client coordinates, while GetWindowRect gives screen ones.
    // A button at client top 180 moves to 130.
    ScreenToClient(&r);
    button->SetWindowPos(nullptr, r.left, r.top - kPositionBlockHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_sizeDefault.cy -= kPositionBlockHeight;
  SetWindowPos(nullptr, 0, 0, m_sizeDefault.cx, m_sizeDefault.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

BOOL CResizePalette::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_hWnd &&
      (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
    CWnd* apply = GetDlgItem(IDC_APPLY);
    if (apply && apply->IsWindowEnabled()) {
      // The field being typed in gives up the focus (and its value) before Apply runs.
      const HWND previous = ::GetFocus();
      apply->SetFocus();
      // Sent, not posted, so Apply has finished before the idle passes below run and the focus
      // returns.
      SendMessage(WM_COMMAND, MAKEWPARAM(IDC_APPLY, BN_CLICKED), reinterpret_cast<LPARAM>(apply->m_hWnd));
      if (CWinApp* app = AfxGetApp())
        for (long count = 0; app->OnIdle(count); ++count) {
        }
      // The command or the idle work may have destroyed the window that had the focus, hence the
      // test.
      if (previous && ::IsWindow(previous)) ::SetFocus(previous);
      return TRUE;
    }
  }
  return CDialogBar::PreTranslateMessage(msg);
}
