#include "app/ShellFrame.h"

#include "app/ForwardedCommandLine.h"
#include "platform/afx/WinApp.h"
#include "platform/win/Messages.h"

BEGIN_MESSAGE_MAP(CShellFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_COPYDATA()
END_MESSAGE_MAP()

int CShellFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4)) return -1;
  return 0;
}

BOOL CShellFrame::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data) {
  if (!data || data->dwData != kForwardedCommandLineData) return CMDIFrameWnd::OnCopyData(wnd, data);
  // Each file reports its own failure; the others still open.
  for (const CString& file : ForwardedFileNames(*data)) AfxGetApp()->OpenDocumentFile(file);
  return TRUE;
}
