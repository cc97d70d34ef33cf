#pragma once
// The program object until the application shell exists: it shows the main frame and ends
// when the frame closes.

#include "platform/afx/WinApp.h"

class CShellApp : public CWinApp {
 public:
  CShellApp();
  BOOL InitInstance() override;
};
