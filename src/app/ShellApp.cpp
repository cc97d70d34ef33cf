#include "app/ShellApp.h"

#include "app/ShellFrame.h"

CShellApp::CShellApp() : CWinApp("Vellara") {}

BOOL CShellApp::InitInstance() {
  auto* frame = new CShellFrame;
  if (!frame->Create(nullptr, m_pszAppName, WS_OVERLAPPEDWINDOW)) return FALSE;
  m_pMainWnd = frame;
  frame->ShowWindow(m_nCmdShow);
  frame->UpdateWindow();
  return TRUE;
}
