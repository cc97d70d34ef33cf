#pragma once
// The program's main window until the application shell exists: an empty multiple-document
// frame with a status bar.

#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/StatusBar.h"

class CShellFrame : public CMDIFrameWnd {
 public:
  CShellFrame() = default;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);

  CStatusBar m_wndStatusBar;
  DECLARE_MESSAGE_MAP()
};
