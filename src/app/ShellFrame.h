#pragma once
// The program's main window until the main frame of its own exists: an empty multiple-document
// frame with a status bar that opens the files of a command line another start forwarded.

#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/StatusBar.h"

class CShellFrame : public CMDIFrameWnd {
 public:
  CShellFrame() = default;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  // dwData 1000: opens every file of the forwarded command line; 1.
  afx_msg BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);

  CStatusBar m_wndStatusBar;
  DECLARE_MESSAGE_MAP()
};
