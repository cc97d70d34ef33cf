#include "app/ShellFrame.h"

BEGIN_MESSAGE_MAP(CShellFrame, CMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CShellFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4)) return -1;
  return 0;
}
